// main() of every GUI test program: a private settings folder, wxWidgets on
// the X display with a plain test application, the dialog hook, GoogleTest.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include "serial_interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include "GuiTestSupport.h"

namespace GuiTest
{
void InstallDialogHook();
void UninstallDialogHook();
}

namespace
{
class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        // Windows are created and destroyed by the tests; losing the last
        // one must not end anything.
        SetExitOnFrameDelete(false);
        wxInitAllImageHandlers();
        return true;
    }

    // The tests dispatch events through this loop, so it plays the main
    // loop (windows tell the main loop from nested, modal ones).
    void UseAsMainLoop(wxEventLoopBase* pLoop) { m_mainLoop = pLoop; }
};

// Failed consistency checks are printed, not shown in a box that would wait
// for a person.
void PrintAssert(const wxString& strFile, int nLine, const wxString& strFunc,
                 const wxString& strCond, const wxString& strMsg)
{
    std::fprintf(stderr, "wx assertion: %s:%d %s: %s %s\n", (const char*)strFile.utf8_str(),
                 nLine, (const char*)strFunc.utf8_str(), (const char*)strCond.utf8_str(),
                 (const char*)strMsg.utf8_str());
}

int RemoveEntry(const char* pszPath, const struct stat*, int, struct FTW*)
{
    return ::remove(pszPath);
}

bool OnlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery needs neither a display nor wxWidgets.
    if (OnlyListing(argc, argv))
        return RUN_ALL_TESTS();

    // Tests see only the pseudo-terminals they make, never the machine's own
    // serial ports (on a VM one of them can be the console).
    SerialInterface::SetSystemPortScan(false);

    // Every test process keeps its settings and desktop data in a folder of
    // its own, so the tests neither see nor touch the user's or each other's.
    char szHome[] = "/tmp/gui-test-home-XXXXXX";
    if (!::mkdtemp(szHome))
    {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string strHome = szHome;
    ::setenv("HOME", strHome.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (strHome + "/.config").c_str(), 1);
    // Opening a file as the command line does registers the file type there.
    ::setenv("XDG_DATA_HOME", (strHome + "/.local/share").c_str(), 1);

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    {
        std::fprintf(stderr, "GUI tests need an X display (run them under xvfb-run).\n");
        ::nftw(strHome.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        return 2;
    }

    TestApp* pApp = new TestApp;
    wxApp::SetInstance(pApp);
    int nWxArgc = 1;
    char* apWxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(nWxArgc, apWxArgv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "wxWidgets could not start on this display.\n");
        ::nftw(strHome.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        return 2;
    }
    wxSetAssertHandler(PrintAssert);

    // Events are dispatched by the tests themselves through this loop.
    wxGUIEventLoop* pLoop = new wxGUIEventLoop;
    wxEventLoopBase::SetActive(pLoop);
    pApp->UseAsMainLoop(pLoop);
    GuiTest::InstallDialogHook();

    const int nResult = RUN_ALL_TESTS();

    GuiTest::DestroyAllWindows();
    GuiTest::UninstallDialogHook();
    pApp->UseAsMainLoop(nullptr);
    wxEventLoopBase::SetActive(nullptr);
    delete pLoop;
    wxTheApp->OnExit();
    wxEntryCleanup();
    ::nftw(strHome.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return nResult;
}
