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
    if (argc == 2 && GetTopWindow())
        pFrame->OpenConfigurationFile(argv[1]);
    return true;
}
