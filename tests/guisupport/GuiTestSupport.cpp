/*
 * Drives real windows from test code without a person. A registered modal hook sees each dialog as
 * ShowModal begins, appends a record of it, takes the next queued answer and either returns that
 * answer's id or lets the dialog really run. Records and answers are process-wide state, emptied
 * around each test by the fixture. The event pump does the waiting: focus, closing and start-up
 * are requested first and then pumped until they have taken effect. The rest prepares the settings
 * file and pseudo-terminals that the program under test reads.
 */
#include "GuiTestSupport.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "Config.h"
#include "serial_interface.h"
#include "wx5293UtilityFrame.h"

namespace GuiTest
{
namespace
{
// A function-local static is built on first use, so the order of static initialisation across
// source files does not matter.
std::vector<DialogRecord>& Records()
{
    static std::vector<DialogRecord> s_records;
    return s_records;
}

std::deque<DialogAnswer>& Answers()
{
    static std::deque<DialogAnswer> s_answers;
    return s_answers;
}

// Static texts of a dialog that is not a message dialog, top to bottom.
wxString CollectTexts(wxWindow* pWindow)
{
    // Depth first in child order: labels "A", then a panel holding "B" and "C", give "A\nB\nC".
    wxString strText;
    for (wxWindow* pChild : pWindow->GetChildren())
    {
        if (wxStaticText* pStatic = dynamic_cast<wxStaticText*>(pChild))
        {
            if (!strText.empty())
                strText += "\n";
            strText += pStatic->GetLabel();
        }
        const wxString strInner = CollectTexts(pChild);
        // Children without text add nothing, so no blank lines appear.
        if (!strInner.empty())
            strText += (strText.empty() ? "" : "\n") + strInner;
    }
    return strText;
}

// wxWidgets calls Enter() before a modal dialog is shown. Any result but wxID_NONE becomes
// ShowModal's return value, and the dialog never appears.
class ScriptedDialogHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* pDialog) override
    {
        DialogRecord record;
        if (pDialog->GetClassInfo())
            record.strClass = pDialog->GetClassInfo()->GetClassName();
        record.strCaption = pDialog->GetTitle();
        if (wxMessageDialogBase* pMessage = dynamic_cast<wxMessageDialogBase*>(pDialog))
        {
            record.strMessage = pMessage->GetMessage();
            if (!pMessage->GetExtendedMessage().empty())
                record.strMessage += "\n" + pMessage->GetExtendedMessage();
            const long nStyle = pMessage->GetMessageDialogStyle();
            if (nStyle & wxYES_NO)
            {
                record.astrButtons.push_back(pMessage->GetYesLabel());
                record.astrButtons.push_back(pMessage->GetNoLabel());
            }
            if (nStyle & wxOK)
                record.astrButtons.push_back(pMessage->GetOKLabel());
            if (nStyle & wxCANCEL)
                record.astrButtons.push_back(pMessage->GetCancelLabel());
            if (nStyle & wxHELP)
                record.astrButtons.push_back(pMessage->GetHelpLabel());
        }
        else
            record.strMessage = CollectTexts(pDialog);
        // Recorded before the answer is applied, so the record shows the dialog as the program set
        // it up, and whileShown already finds it in Dialogs().
        Records().push_back(record);

        // With an empty queue the defaults stand: wxID_OK, no text, not shown.
        DialogAnswer answer;
        if (!Answers().empty())
        {
            // Copied and removed before any callback runs, so a dialog opened from a callback
            // takes the next answer, not this one again.
            answer = Answers().front();
            Answers().pop_front();
        }
        if (answer.configure)
            answer.configure(pDialog);
        // Comes after configure, so scripted text replaces whatever configure entered.
        if (answer.bHasText)
        {
            if (wxTextEntryDialog* pEntry = dynamic_cast<wxTextEntryDialog*>(pDialog))
                pEntry->SetValue(answer.strText);
        }
        if (answer.bShow)
        {
            if (answer.whileShown)
            {
                // The lambda needs its own copy: answer is gone by the time the modal loop runs
                // the queued call.
                std::function<void(wxDialog*)> fn = answer.whileShown;
                wxTheApp->CallAfter([fn, pDialog]() { fn(pDialog); });
            }
            // wxID_NONE tells wxWidgets to go on and show the dialog; its own result then counts.
            return wxID_NONE;
        }
        return answer.nId;
    }

    void Exit(wxDialog*) override {}
};

ScriptedDialogHook& Hook()
{
    static ScriptedDialogHook s_hook;
    return s_hook;
}
}

// Called by main() once wxWidgets runs.
void InstallDialogHook()
{
    Hook().Register();
}

void UninstallDialogHook()
{
    Hook().Unregister();
}

const std::vector<DialogRecord>& Dialogs()
{
    return Records();
}

void ClearDialogs()
{
    Records().clear();
    // Unused answers vanish too, so PendingAnswers() has to be checked before this call.
    Answers().clear();
}

void ScriptAnswer(const DialogAnswer& answer)
{
    Answers().push_back(answer);
}

void ScriptAnswer(int nId)
{
    DialogAnswer answer;
    answer.nId = nId;
    ScriptAnswer(answer);
}

void ScriptText(const wxString& strText, int nId)
{
    DialogAnswer answer;
    answer.nId = nId;
    answer.strText = strText;
    // A flag of its own, so that an empty string can be typed as well.
    answer.bHasText = true;
    ScriptAnswer(answer);
}

size_t PendingAnswers()
{
    return Answers().size();
}

void PumpEvents(int nMs)
{
    wxStopWatch watch;
    do
    {
        // Asked anew each round: inside a modal dialog the active loop is the dialog's, not
        // main()'s.
        wxEventLoopBase* pLoop = wxEventLoopBase::GetActive();
        if (pLoop)
        {
            // Dispatch() waits when there is no event, hence the Pending() test before each call.
            while (pLoop->Pending())
                pLoop->Dispatch();
        }
        if (wxTheApp)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        wxMilliSleep(2);
    } while (watch.Time() < nMs);
}

bool PumpUntil(const std::function<bool()>& pred, int nTimeoutMs)
{
    wxStopWatch watch;
    while (!pred())
    {
        // The time is checked only between pumps, so a slow event handler can stretch the wait
        // beyond nTimeoutMs.
        if (watch.Time() > nTimeoutMs)
            return pred();
        PumpEvents(5);
    }
    return true;
}

void* GtkSymbol(const char* pszName)
{
    return dlsym(RTLD_DEFAULT, pszName);
}

bool GiveFocus(wxWindow* pWindow)
{
    static const auto pHasFocus = GtkFunction<int (*)(void*)>("gtk_widget_has_focus");
    if (pHasFocus == nullptr)
        return false;
    // A multi-line text field's handle is the scrolled window around its
    // text, which takes the focus in its place.
    const wxTextCtrl* pText = dynamic_cast<const wxTextCtrl*>(pWindow);
    const bool bMultiLine = pText != nullptr && pText->IsMultiLine();
    // Each try raises the window again, as another may have taken the focus meanwhile. Failure
    // takes about 5 x 2000 ms = 10 s.
    for (int nTry = 0; nTry < 5; ++nTry)
    {
        wxGetTopLevelParent(pWindow)->Raise();
        pWindow->SetFocus();
        if (PumpUntil([&]() {
                return bMultiLine ? wxWindow::FindFocus() == pWindow : pHasFocus(pWindow->GetHandle()) != 0;
            },
                      2000))
            return true;
    }
    return false;
}

void SendCommand(wxWindow* pWindow, int nId)
{
    wxCommandEvent event(wxEVT_MENU, nId);
    event.SetEventObject(pWindow);
    // ProcessEvent() runs the handlers before returning, so a test can check the effect directly
    // afterwards.
    pWindow->GetEventHandler()->ProcessEvent(event);
}

wxString SettingsFilePath()
{
    return Config::GetSettingsFilePath();
}

void RemoveSettings()
{
    const wxString strPath = SettingsFilePath();
    if (wxFileExists(strPath))
        wxRemoveFile(strPath);
}

void WriteSettings(const std::map<wxString, wxString>& values)
{
    // wxFileConfig loads an existing file first, so old keys would otherwise survive beside the
    // new ones.
    RemoveSettings();
    wxFileName::Mkdir(wxFileName(SettingsFilePath()).GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxFileConfig config(wxEmptyString, wxEmptyString, SettingsFilePath(), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    config.SetExpandEnvVars(false);
    for (const auto& kv : values)
        config.Write("/" + kv.first, kv.second);
    config.Flush();
}

std::map<wxString, wxString> ReadSettings()
{
    std::map<wxString, wxString> values;
    if (!wxFileExists(SettingsFilePath()))
        return values;
    wxFileInputStream stream(SettingsFilePath());
    wxFileConfig config(stream);
    // Otherwise Read() would replace text such as $HOME with the variable's value instead of
    // returning what is stored.
    config.SetExpandEnvVars(false);
    wxString strKey;
    long lIndex = 0;
    for (bool bMore = config.GetFirstEntry(strKey, lIndex); bMore;
         bMore = config.GetNextEntry(strKey, lIndex))
        values[strKey] = config.Read(strKey, wxEmptyString);
    // Groups would mean keys outside the top level.
    wxString strGroup;
    // A group appears as a key such as "[Name]" with an empty value, so comparing the whole map
    // exposes it.
    for (bool bMore = config.GetFirstGroup(strGroup, lIndex); bMore;
         bMore = config.GetNextGroup(strGroup, lIndex))
        values["[" + strGroup + "]"] = wxString();
    return values;
}

// m_nMaster stays -1 until every step has succeeded, which is what IsOk() reports.
PseudoPort::PseudoPort() : m_nMaster(-1)
{
    const int nMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (nMaster < 0)
        return;
    // The slave side can be opened only after both calls.
    if (::grantpt(nMaster) != 0 || ::unlockpt(nMaster) != 0)
    {
        ::close(nMaster);
        return;
    }
    const char* pszName = ::ptsname(nMaster);
    if (!pszName)
    {
        ::close(nMaster);
        return;
    }
    m_nMaster = nMaster;
    // ptsname() returns a static buffer that a later call may overwrite, so the name is copied.
    m_strPath = wxString(pszName, wxConvFile);
    SerialInterface::AddCandidatePortPath(m_strPath);
}

PseudoPort::~PseudoPort()
{
    SerialInterface::ClearCandidatePortPaths();
    if (m_nMaster >= 0)
        ::close(m_nMaster);
}

wxString PseudoPort::GetName() const
{
    // "/dev/pts/3" becomes "pts/3"; a port that failed to open gives an empty name.
    return m_strPath.StartsWith("/dev/") ? m_strPath.Mid(5) : m_strPath;
}

wx5293UtilityFrame* StartMainWindow()
{
    wx5293UtilityFrame* pFrame = new wx5293UtilityFrame(nullptr, wxID_ANY, wxEmptyString);
    pFrame->Show();
    wxTheApp->SetTopWindow(pFrame);
    PumpEvents(30);
    return pFrame;
}

namespace
{
bool IsTopLevelAlive(wxWindow* pWindow)
{
    // Only compares the pointer with the list, so it may be asked about a window already deleted.
    return wxTopLevelWindows.Find(pWindow) != nullptr;
}
}

bool CloseWindow(wxWindow* pWindow)
{
    if (!pWindow || !IsTopLevelAlive(pWindow))
        return true;
    // Close(false) lets the window veto. It then stays in the list, and the wait below ends with
    // false after 5 s.
    pWindow->Close(false);
    return PumpUntil([pWindow]() { return !IsTopLevelAlive(pWindow); }, 5000);
}

void DestroyAllWindows()
{
    // The list is read afresh each time, because deleting one window can take its child windows
    // out of the list too.
    while (!wxTopLevelWindows.empty())
    {
        wxWindow* pWindow = wxTopLevelWindows.GetFirst()->GetData();
        // Destroy() only schedules top-level windows; delete at once.
        delete pWindow;
    }
    PumpEvents(5);
}

void GuiTestBase::SetUp()
{
    ClearDialogs();
    RemoveSettings();
}

void GuiTestBase::TearDown()
{
    DestroyAllWindows();
    // Checked after the windows are gone but before ClearDialogs() empties the queue.
    EXPECT_EQ(0u, PendingAnswers()) << "scripted dialog answers left unused";
    ClearDialogs();
}
}
