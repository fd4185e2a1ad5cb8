// Support for the GUI tests: they run the real windows in-process under an X
// display (Xvfb in CI).  The test program's main() (GuiTestMain.cpp) gives
// every test process its own temporary HOME and XDG_CONFIG_HOME, starts
// wxWidgets with a plain test application, installs the dialog hook below and
// runs GoogleTest.
//
// Modal dialogs never wait for a person: every dialog shown through
// ShowModal (including wxMessageBox, which is a wxMessageDialog) is recorded
// and answered from a script, or with wxID_OK when nothing is scripted.
#pragma once

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class wx5293UtilityFrame;

namespace GuiTest
{
// One dialog as it was shown.
struct DialogRecord
{
    wxString strClass;     // the dialog's class name, e.g. "wxMessageDialog"
    wxString strCaption;   // its title
    wxString strMessage;   // message (and extended message) or static texts
    // A message box's button labels as it shows them, in the order Yes, No,
    // OK, Cancel, Help of those its style has: the first of a Yes/No box is
    // the one that answers wxID_YES.  Empty for other dialogs.
    std::vector<wxString> astrButtons;
};

// One scripted answer.
struct DialogAnswer
{
    // The id ShowModal returns (wxID_OK, wxID_CANCEL, wxID_YES, ...).  With
    // bShow the dialog is really shown and this id is ignored.
    int nId = wxID_OK;
    // Text entry and password dialogs: the text "typed" before OK.
    wxString strText;
    bool bHasText = false;
    // Runs before answering, with the dialog (e.g. to tick a check box).
    std::function<void(wxDialog*)> configure;
    // Show the dialog for real and run whileShown from inside its modal loop
    // (the test then ends it, e.g. with EndModal or a close request).
    bool bShow = false;
    std::function<void(wxDialog*)> whileShown;
};

// The dialogs shown so far, oldest first.
const std::vector<DialogRecord>& Dialogs();
void ClearDialogs();
// Queues an answer for the next dialog; answers are used in order.
void ScriptAnswer(const DialogAnswer& answer);
void ScriptAnswer(int nId);
void ScriptText(const wxString& strText, int nId = wxID_OK);
// Answers still queued (a test may check that all were used).
size_t PendingAnswers();

// Lets wxWidgets process events, timers and idle time for about nMs
// milliseconds (at least one round).
void PumpEvents(int nMs = 50);
// Pumps until pred() holds or nTimeoutMs has passed; returns pred().
bool PumpUntil(const std::function<bool()>& pred, int nTimeoutMs = 5000);

// A function of the toolkit under wxWidgets, looked up at run time; null
// when there is none.  Some things GTK alone knows, such as which widget
// really holds the keyboard focus, and some edits are made in GTK, as
// keystrokes make them.
void* GtkSymbol(const char* pszName);
template <class F> F GtkFunction(const char* pszName)
{
    return reinterpret_cast<F>(GtkSymbol(pszName));
}

// Gives the window the keyboard focus as a click would, and waits until GTK
// itself has moved it there.  The tests share the display, so another
// window may hold the focus for a while.  False when it never got there.
bool GiveFocus(wxWindow* pWindow);

// Sends a command (menu item or tool) to a window as the menu or tool bar
// would, and processes it at once.
void SendCommand(wxWindow* pWindow, int nId);

// The program's settings file in this test process's private folder.
wxString SettingsFilePath();
// Removes the settings file.
void RemoveSettings();
// Writes the settings file (top-level keys) before a frame is built.
void WriteSettings(const std::map<wxString, wxString>& values);
// The keys and values of the settings file as the program left it; empty
// when there is no file.
std::map<wxString, wxString> ReadSettings();

// A pseudo-terminal whose slave the program lists as a serial port.  Port
// names of pseudo-terminals ("pts/N") sort before every real serial device
// node, so while one exists it is the first port the program finds.
class PseudoPort
{
public:
    PseudoPort();
    ~PseudoPort();
    PseudoPort(const PseudoPort&) = delete;
    PseudoPort& operator=(const PseudoPort&) = delete;

    bool IsOk() const { return m_nMaster >= 0; }
    int GetMaster() const { return m_nMaster; }
    const wxString& GetPath() const { return m_strPath; }   // /dev/pts/N
    wxString GetName() const;                                // pts/N

private:
    int m_nMaster;
    wxString m_strPath;
};

// Builds and shows the program's main window as start-up does.
wx5293UtilityFrame* StartMainWindow();
// Closes a window as the user would (a close request) and lets wxWidgets
// destroy it.  Returns true when it is gone.
bool CloseWindow(wxWindow* pWindow);
// Destroys every top-level window still open.
void DestroyAllWindows();

// Base fixture: fresh settings, no scripted answers, no windows left behind.
class GuiTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
}
