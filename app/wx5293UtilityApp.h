// The application object: builds and shows the main window.
#pragma once

#include <wx/app.h>

#include <string>
#include <vector>

class wx5293UtilityApp : public wxApp
{
public:
    bool OnInit() override;

    // The command line as the system gave it, kept by main before the
    // toolkit reads it into texts in the locale's encoding.
    static void KeepArguments(int argc, char** argv);

private:
    static std::vector<std::string> s_aArguments;
};

wxDECLARE_APP(wx5293UtilityApp);
