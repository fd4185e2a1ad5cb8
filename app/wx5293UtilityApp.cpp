#include "wx5293UtilityApp.h"

#include <wx/image.h>

#include "wx5293UtilityFrame.h"

bool wx5293UtilityApp::OnInit()
{
    wxInitAllImageHandlers();

    wx5293UtilityFrame* pFrame = new wx5293UtilityFrame(nullptr, wxID_ANY, wxEmptyString);
    pFrame->Show();
    SetTopWindow(pFrame);

    // One argument is a configuration file to open once the window shows,
    // by the name the system gave: the toolkit reads it in the locale's
    // encoding, and drops it when it cannot.  The toolkit's own count, which
    // leaves out its options (such as --display), decides when there were
    // more.
    if (!GetTopWindow())
        return true;
    if (s_aArguments.size() == 2)
        pFrame->OpenCommandLineFile(s_aArguments[1]);
    else if (argc == 2)
        pFrame->OpenConfigurationFile(argv[1]);
    return true;
}

std::vector<std::string> wx5293UtilityApp::s_aArguments;

void wx5293UtilityApp::KeepArguments(int argc, char** argv)
{
    s_aArguments.assign(argv, argv + argc);
}
