#include "wx5293UtilityApp.h"

#include <wx/image.h>

#include "wx5293UtilityFrame.h"

bool wx5293UtilityApp::OnInit()
{
    wxInitAllImageHandlers();

    wx5293UtilityFrame* pFrame = new wx5293UtilityFrame(nullptr, wxID_ANY, wxEmptyString);
    pFrame->Show();
    SetTopWindow(pFrame);

    // One argument is a configuration file to open once the window shows.
    // The toolkit's count leaves out its own options (such as --display) and
    // any argument it could not read; the name is taken as the system gave it.
    if ((argc == 2 || s_aArguments.size() == 2) && s_aArguments.size() >= 2 && GetTopWindow())
        pFrame->OpenCommandLineFile(s_aArguments.back());
    return true;
}

std::vector<std::string> wx5293UtilityApp::s_aArguments;

void wx5293UtilityApp::KeepArguments(int argc, char** argv)
{
    s_aArguments.assign(argv, argv + argc);
}
