// Process entry: hands the command line to wxWidgets, which creates the
// application object.
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/log.h>

#include "wx5293UtilityApp.h"

// The application factory lives with main() so that linking the program
// pulls the application class out of the window library.
wxIMPLEMENT_APP_NO_MAIN(wx5293UtilityApp);

int main(int argc, char** argv)
{
    // Internal consistency checks only make their function return early;
    // no assertion report is ever shown to the user.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wx5293UtilityApp::KeepArguments(argc, argv);
    return wxEntry(argc, argv);
}
