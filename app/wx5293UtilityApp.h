// The application object: builds and shows the main window.
#pragma once

#include <wx/app.h>

class wx5293UtilityApp : public wxApp
{
public:
    bool OnInit() override;
};

wxDECLARE_APP(wx5293UtilityApp);
