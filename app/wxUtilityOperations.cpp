// wxUtilityFrame: device operations: starting one, the worker thread's body,
// progress and password prompts, and finishing with its results.
#include "wxUtilityMain.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "SecurityTab.h"
#include "VerifyResults.h"
#include "wxUtilityFrameShared.h"

// ---------------------------------------------------------------------------
// Device operations

namespace
{
// Overwrites a string's characters before it is released, for password texts.
void WipeText(wxString& strText)
{
    for (wxString::iterator it = strText.begin(); it != strText.end(); ++it)
        *it = ' ';
    strText.clear();
}

const uint16_t FIRMWARE_KINDS = eKIND_PRIMARY_FIRMWARE | eKIND_SECONDARY_FIRMWARE;
const uint16_t SPECIAL_COMMANDS =
    eOPERATION_START_LEARN | eOPERATION_RESUME_DEMO_LEARN | eOPERATION_RELOCK;
// Prompts for one password request at most: an answer the Device cannot
// keep is asked for again, and after the last one the request counts as
// cancelled.
const int PASSWORD_PROMPTS = 3;
// At most 20 progress reports a second reach the dialog.
const int PROGRESS_INTERVAL_MS = 50;

// Counts a handler that may update the progress dialog (which yields to the
// event loop) while it runs.
class UpdateDepth
{
public:
    explicit UpdateDepth(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    ~UpdateDepth() { --m_nDepth; }
    UpdateDepth(const UpdateDepth&) = delete;
    UpdateDepth& operator=(const UpdateDepth&) = delete;

private:
    int& m_nDepth;
};

// The box of a configuration write that went through.
wxString WriteSuccessText(uint16_t ui16Mode)
{
    return wxString::Format(_("Successfully Wrote %sDevice Configuration"),
                            (ui16Mode & eOPERATION_VERIFY) ? "and Verified " : "");
}

wxString ListSkippedSteps(const wxString& strHeading, const std::vector<Device::SkippedStep>& aSteps)
{
    if (aSteps.empty())
        return wxString();
    wxString strList = strHeading;
    for (const Device::SkippedStep& step : aSteps)
        strList += "\n" + wxString::Format(_("%s (%s)"), step.strName, step.strReason);
    return strList;
}

// What a successful operation passed over (a write step whose password was
// not given at security level 0, a read step forgiven by the preference),
// for the result box.  A success line that the skipped steps make untrue
// is taken out of strMessage: the write's or the command's when the write
// skipped a step and no read follows, the read's when the read did.  A read
// after a write that skipped nothing then still begins by saying that the
// write went through.
wxString SkippedStepsNotice(Device& device, uint16_t ui16Mode, uint16_t ui16Kind, wxString& strMessage)
{
    const bool bConfiguration = ui16Kind == eKIND_CONFIGURATION;
    const bool bCommand = ui16Kind == 0 && (ui16Mode & SPECIAL_COMMANDS) != 0;
    const bool bReadAfter = bConfiguration && (ui16Mode & (eOPERATION_READ | eOPERATION_VERIFY)) != 0;

    wxString strNotWritten;
    if (bCommand)
        strNotWritten = ListSkippedSteps(_("The command was not sent:"), device.GetSkippedWriteSteps());
    else if (bConfiguration && (ui16Mode & eOPERATION_WRITE) != 0)
        strNotWritten = ListSkippedSteps(_("Device Configuration was written, except for these settings:"),
                                         device.GetSkippedWriteSteps());
    // A verify compares only what it read; what it could not read it could
    // not compare either.
    const wxString strNotRead =
        !bReadAfter ? wxString()
        : (ui16Mode & eOPERATION_READ) != 0
            ? ListSkippedSteps(_("Device Configuration was read, except for these values:"),
                               device.GetSkippedReadSteps())
            : ListSkippedSteps(_("These settings could not be compared, since the clock did not report them:"),
                               device.GetSkippedReadSteps());

    const bool bReadSkipped = !strNotRead.empty() && (ui16Mode & eOPERATION_READ) != 0;
    if ((!strNotWritten.empty() && !bReadAfter) || bReadSkipped)
        strMessage.clear();
    if (strNotWritten.empty() && bReadSkipped && (ui16Mode & eOPERATION_WRITE) != 0)
        strNotWritten = WriteSuccessText(ui16Mode);
    if (strNotWritten.empty() || strNotRead.empty())
        return strNotWritten + strNotRead;
    return strNotWritten + "\n\n" + strNotRead;
}

// Which password the program holds after a write that changed this clock's
// password, by the preferences (bForgetPassword clears it after the box).
wxString HeldPasswordSentence(Device& device, bool bForgetPassword, bool bAdministrator)
{
    if (bForgetPassword || !device.HasPassword())
        return _("The program holds no password now.");
    if (device.HoldsNewPassword(bAdministrator))
        return _("The program holds the new one.");
    return bAdministrator ? _("The program holds the earlier one again, for the next clock.")
                          : _("The program holds the one it held before.");
}

// What a write did, or may have done, to this clock's passwords and level,
// and which password the program holds since; empty when it did nothing of
// the kind.  bStopped: the write did not go through.
wxString PasswordChangeNotice(Device& device, bool bForgetPassword, bool bStopped)
{
    const Device::WriteOutcome outcome = device.GetWriteOutcome();
    const wxString strWhen = bStopped ? wxString(_(" before the write stopped")) : wxString();
    wxString strNotice;
    auto Add = [&strNotice](const wxString& strText) {
        strNotice += (strNotice.empty() ? wxString() : wxString(" ")) + strText;
    };
    if (outcome.bAdministratorPasswordTaken)
        Add(wxString::Format(_("The clock took the new Administrator Password%s: it is this clock's Administrator "
                               "Password now."),
                             strWhen) +
            " " + HeldPasswordSentence(device, bForgetPassword, true));
    else if (outcome.bAdministratorPasswordMaybeTaken)
        Add(_("The clock may have taken the new Administrator Password: its answer did not arrive intact, and "
              "the clock did not show which password it has.") +
            " " + HeldPasswordSentence(device, bForgetPassword, true));
    if (outcome.bOperatorPasswordTaken)
    {
        Add(wxString::Format(_("The clock took the new Operator Password%s: it is this clock's Operator Password "
                               "now."),
                             strWhen));
        if (outcome.bOperatorPasswordHeld)
            Add(HeldPasswordSentence(device, bForgetPassword, false));
    }
    else if (outcome.bOperatorPasswordMaybeTaken)
    {
        Add(_("The clock may have taken the new Operator Password: its answer did not arrive intact."));
        if (!outcome.bAdministratorPasswordTaken && !outcome.bAdministratorPasswordMaybeTaken)
            Add(HeldPasswordSentence(device, bForgetPassword, false));
    }
    if (outcome.bSecurityLevelMaybeStored)
    {
        Add(wxString::Format(_("The clock may have stored the new Security Level %u: its answer did not arrive "
                               "intact."),
                             static_cast<unsigned>(outcome.ui8SecurityLevel)));
        // From level 2 up the Security page says the COM ports take no
        // configuration commands.
        const wxString strCommands = SecurityTab::ComPortCommandsText(outcome.ui8SecurityLevel);
        if (outcome.ui8SecurityLevel >= 2 && !strCommands.empty())
            Add(wxString::Format(_("At that level the COM Ports Commands are \"%s\": writing again over a COM port "
                                   "cannot complete the configuration."),
                                 strCommands));
    }
    return strNotice;
}

// The box of a configuration write that failed says what the clock now
// holds: the whole new configuration when only the read or verify after it
// failed, part of it when the write stopped after some settings had gone.
// The count is of the settings the clock acknowledged: one whose answer was
// lost may have been taken too.  When the clock refused a setting or a new
// password, writing again meets the same refusal, so the box names it
// instead of promising that writing again completes the configuration.  A
// new password the clock took is this clock's now, whatever else failed;
// the box says so, and which password the program holds afterwards
// (bForgetPassword: the preference that clears it after the box; what the
// other one, Remember original, kept is what the Device holds).
wxString WriteFailureMessage(Device& device, uint16_t ui16Mode, const wxString& strError, bool bForgetPassword)
{
    const Device::WriteOutcome outcome = device.GetWriteOutcome();
    if (outcome.bComplete)
    {
        wxString strMessage = wxString::Format(
            _("Device Configuration was written, but the %s that followed failed:\n\n%s"),
            (ui16Mode & eOPERATION_READ) != 0 ? _("Read") : _("Verify"), strError);
        const wxString strNotWritten = ListSkippedSteps(
            _("Device Configuration was written, except for these settings:"), device.GetSkippedWriteSteps());
        if (!strNotWritten.empty())
            strMessage += "\n\n" + strNotWritten;
        const wxString strPasswords = PasswordChangeNotice(device, bForgetPassword, false);
        if (!strPasswords.empty())
            strMessage += "\n\n" + strPasswords;
        return strMessage;
    }
    // How much reached the clock is told only when part of it did: with
    // nothing the error says it all.
    wxString strPart;
    if (outcome.nApplied != 0 && outcome.nApplied < outcome.nDue)
        strPart = wxString::Format(
                      _("The write stopped after the clock had acknowledged %lu of %lu settings: it now holds "
                        "part of the new configuration."),
                      static_cast<unsigned long>(outcome.nApplied), static_cast<unsigned long>(outcome.nDue)) +
                  " ";
    if (outcome.eRefusedPassword != Device::eREFUSED_NONE)
        strPart += wxString::Format(
            _("The clock refused the new %s Password."),
            outcome.eRefusedPassword == Device::eREFUSED_ADMINISTRATOR ? _("Administrator") : _("Operator"));
    else if (!outcome.strRefusedSetting.empty())
        strPart += wxString::Format(_("The clock refused the setting %s."), outcome.strRefusedSetting);
    else if (!strPart.empty() && !outcome.bAdministratorPasswordMaybeTaken && !outcome.bOperatorPasswordMaybeTaken &&
             !outcome.bSecurityLevelMaybeStored)
        strPart += _("Writing again completes it.");
    strPart.Trim();
    // With all of it, only the PC's side failed after the clock acknowledged
    // the last setting (the port it is cabled to goes last): beside the
    // error, the box says that the rest was written, and what was left out.
    if (strPart.empty() && outcome.nApplied != 0 && outcome.nApplied == outcome.nDue)
    {
        strPart = ListSkippedSteps(_("Device Configuration was written, except for these settings:"),
                                   device.GetSkippedWriteSteps());
        if (strPart.empty())
            strPart = _("Device Configuration was written.");
    }

    wxString strPasswords = PasswordChangeNotice(device, bForgetPassword, true);

    wxString strMessage = strError;
    for (const wxString* pParagraph : {&strPart, &strPasswords})
        if (!pParagraph->empty())
            strMessage += (strMessage.empty() ? wxString() : wxString("\n\n")) + *pParagraph;
    return strMessage;
}

// What an image of the clock was left as, for the box of an upload that
// stopped after it touched the clock's firmware.
wxString UploadedImageText(Device::UploadedImage eImage, const wxString& strImage)
{
    switch (eImage)
    {
    case Device::eIMAGE_ERASED:
        return wxString::Format(_("The clock's %s firmware image is erased."), strImage);
    case Device::eIMAGE_PARTLY_WRITTEN:
        return wxString::Format(_("The clock's %s firmware image is only partly written."), strImage);
    case Device::eIMAGE_NOT_VERIFIED:
        return wxString::Format(_("The clock's %s firmware image was written, but the verify did not confirm it."),
                                strImage);
    case Device::eIMAGE_NOT_FINISHED:
        return wxString::Format(_("The clock's %s firmware image was written, but the clock did not confirm it "
                                  "complete."),
                                strImage);
    case Device::eIMAGE_UPLOADED:
        return wxString::Format(_("The clock's %s firmware image was uploaded."), strImage);
    case Device::eIMAGE_AS_BEFORE:
        break;
    }
    return wxString::Format(_("The clock's %s firmware image was not written."), strImage);
}

// The box of an upload that stopped after it touched the clock's firmware:
// the error, then what the clock is left with, which a Read of it could not
// tell (a clock in its boot loader does not answer one), and that only
// another upload mends it.  bCleared: the entries the pages held are gone.
wxString UploadFailureMessage(const Device::FirmwareOutcome& outcome, const wxString& strError, bool bCleared)
{
    wxString strState;
    if (outcome.bBootLoaderEntered)
    {
        if (!outcome.bBootLoaderLeft)
            strState = _("The clock is still in its boot loader.") + " ";
        else if (outcome.ePrimary != Device::eIMAGE_UPLOADED)
            strState = _("The clock was told to leave its boot loader, but may still be in it.") + " ";
        strState += UploadedImageText(outcome.ePrimary, _("primary"));
    }
    if (outcome.eSecondary != Device::eIMAGE_AS_BEFORE)
    {
        if (!strState.empty())
            strState += " ";
        strState += UploadedImageText(outcome.eSecondary, _("secondary"));
    }
    strState += wxString(" ") + _("Upload the firmware to this clock again.");

    wxString strMessage = strError;
    if (!strMessage.empty())
        strMessage += "\n\n";
    strMessage += strState;
    if (bCleared)
        strMessage += wxString("\n\n") + _("The entries on the pages were cleared.");
    return strMessage;
}

// Why the Device cannot keep a typed password, for asking again.
wxString PasswordRefusalText(Device::PasswordRefusal eRefusal)
{
    switch (eRefusal)
    {
    case Device::ePASSWORD_EMPTY:
        return _("The password is empty.");
    case Device::ePASSWORD_TOO_LONG:
        return wxString::Format(_("The password is too long: a password has at most %lu characters."),
                                static_cast<unsigned long>(Device::GetMaxPasswordLength()));
    case Device::ePASSWORD_UNKNOWN_CHARACTER:
        return _("The password holds a character the clock does not know.");
    case Device::ePASSWORD_FITS:
        break;
    }
    return wxString();
}
}

bool wxUtilityFrame::GetIgnoreSecondaryFirmwareReadErrors() const
{
    return m_bIgnoreSecondaryFirmwareReadErrors;
}

bool wxUtilityFrame::GetRememberPreviousAdministratorPassword() const
{
    return m_bRememberPreviousAdministratorPassword;
}

wxThread* wxUtilityFrame::GetWorkerThread()
{
    wxCriticalSectionLocker lock(m_critSection);
    return m_thread;
}

void wxUtilityFrame::OnOperation(wxCommandEvent& event)
{
    // The progress dialog is application-modal, so no command arrives while
    // an operation runs; should one arrive anyway, the running operation's
    // words and model stay untouched.
    if (m_pProgressDialog)
        return;
    // Nor does one start while the window is closing and waiting for the
    // last worker.
    if (m_bClosing)
        return;

    const int nId = event.GetId();
    uint16_t ui16Ignore = 0;
    if (m_bIgnoreFirmwareVersionIncompatibilities)
        ui16Ignore |= eOPERATION_IGNORE_FIRMWARE_VERSION;
    if (m_bIgnoreCommunicationProtocolIncompatibilities)
        ui16Ignore |= eOPERATION_IGNORE_PROTOCOL_VERSION;
    const uint16_t ui16AfterWrite =
        m_nAfterWriteDeviceOperation == 0
            ? 0
            : (m_nAfterWriteDeviceOperation == 1 ? eOPERATION_VERIFY : eOPERATION_READ);

    wxString strTitle;
    if (nId == ID_MENU_READ || nId == ID_TOOL_READ)
    {
        m_Device.ResetConfiguration();
        m_Device.SetOperationMode(eOPERATION_READ);
        m_Device.SetOperationKind(eKIND_CONFIGURATION);
        m_Device.SetOperationMode(ui16Ignore, true);
        strTitle = _("Reading Device Configuration");
    }
    else if (nId == ID_MENU_WRITE || nId == ID_TOOL_WRITE)
    {
        m_Device.SetOperationMode(eOPERATION_WRITE);
        m_Device.SetOperationKind(eKIND_CONFIGURATION);
        strTitle = _("Writing Device Configuration");
        m_Device.SetOperationMode(ui16AfterWrite, true);
        m_Device.SetOperationMode(ui16Ignore, true);
        if (!GetDialogValues(eTAB_ALL))
        {
            ClearOperation();
            return;
        }
    }
    else if (nId == ID_MENU_VERIFY || nId == ID_TOOL_VERIFY)
    {
        m_Device.SetOperationMode(eOPERATION_VERIFY);
        m_Device.SetOperationKind(eKIND_CONFIGURATION);
        strTitle = _("Verifying Device Configuration");
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else if (nId == ID_MENU_UPLOAD_FIRMWARE || nId == ID_TOOL_UPLOAD_FIRMWARE)
    {
        bool bVerify = false;
        if (!LoadFirmwareFile() || !ConfirmFirmwareUpload(bVerify))
        {
            m_Device.ClearFirmwareList();
            ClearOperation();
            return;
        }
        m_Device.SetOperationMode(eOPERATION_WRITE);
        strTitle = _("Uploading Firmware");
        if (bVerify)
            m_Device.SetOperationMode(eOPERATION_VERIFY, true);
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else if (nId == ID_MENU_LEARN_MODE || nId == ID_TOOL_LEARN_MODE)
    {
        if (!PrepareLearnMode(strTitle))
        {
            ClearOperation();
            return;
        }
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else if (nId == ID_MENU_RELOCK || nId == ID_TOOL_RELOCK)
    {
        wxMessageDialog dialog(this, _("Are you sure you want to attempt a Re-lock?"),
                               _("Attempt Re-lock"), wxYES_NO | wxCENTRE);
        if (dialog.ShowModal() != wxID_YES)
        {
            ClearOperation();
            return;
        }
        m_Device.SetOperationMode(eOPERATION_RELOCK);
        m_Device.SetOperationKind(0);
        strTitle = _("Attempt to force Re-lock");
        m_Device.SetOperationMode(ui16AfterWrite, true);
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else
        return;

    StartOperation(strTitle);
}

void wxUtilityFrame::ClearOperation()
{
    m_Device.SetOperationMode(0);
    m_Device.SetOperationKind(0);
}

bool wxUtilityFrame::ConfirmFirmwareUpload(bool& bVerify)
{
    const unsigned int nImages = m_Device.GetFirmwareImageCount();
    const bool bSeveral = nImages >= 2;

    wxString strDetails;
    for (unsigned int i = 0; i < nImages; ++i)
    {
        wxString strVersion;
        if (m_Device.HasFirmwareImageTag(i))
        {
            const FirmwareVersion version = m_Device.GetFirmwareImageVersion(i);
            strVersion = wxString::Format(_("Version: %02u.%02u"), unsigned(version.ui8Major),
                                          unsigned(version.ui8Minor));
            if (version.ui8Build != 0)
                strVersion += wxString::Format("-%02u", unsigned(version.ui8Build));
            strVersion += "\n      ";
        }
        wxString strType;
        switch (m_Device.GetFirmwareImageType(i))
        {
        case 1:
            strType = _("Primary");
            break;
        case 2:
            strType = _("Secondary");
            break;
        case 3:
            strType = _("Receiver");
            break;
        default:
            strType = _("Unknown");
            break;
        }
        if (i > 0)
            strDetails += "\n";
        strDetails += wxString::Format(_("Image #%d - %s Firmware\n      %sSize: %lu bytes"),
                                       int(i + 1), strType, strVersion,
                                       static_cast<unsigned long>(m_Device.GetFirmwareImageSize(i)));
    }

    wxRichMessageDialog dialog(
        this,
        wxString::Format(_("Successfully loaded %lu firmware image%s"),
                         static_cast<unsigned long>(nImages), bSeveral ? "s" : ""),
        _("Upload Firmware"), wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    dialog.SetOKLabel(_(" Upload to Device "));
    // The program does not track whether the entries were saved since they
    // were read or opened, so any entries count as unsaved.
    if (m_pMenuWrite->IsEnabled())
        dialog.SetExtendedMessage(_("Once the upload has begun to change the clock's firmware, the entries on "
                                    "the pages are cleared, whether it succeeds or not. To keep them, Cancel and "
                                    "save them first (File > Save)."));
    dialog.ShowCheckBox(
        wxString::Format(_("Perform verify after %supload"), bSeveral ? "each " : ""), true);
    dialog.ShowDetailedText(strDetails);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    bVerify = dialog.IsCheckBoxChecked();
    return true;
}

bool wxUtilityFrame::PrepareLearnMode(wxString& strTitle)
{
    strTitle.clear();
    // Before a read there is no position mode to go by.
    if (!m_Device.m_bPositionLockValid)
        return false;
    const uint8_t ui8Mode = m_Device.m_PositionLock.ui8PositionMode;

    if (ui8Mode == 3)
    {
        wxMessageDialog dialog(this, _("Would you like to START or RESUME Demo Learn Mode?"),
                               _("Start or Resume Demo Learn Mode"),
                               wxYES_NO | wxCANCEL | wxCENTRE);
        dialog.SetYesNoCancelLabels(_("Start"), _("Resume"), _("Cancel"));
        const int nAnswer = dialog.ShowModal();
        if (nAnswer == wxID_YES)
        {
            strTitle = _("Starting Demo Learn Mode");
            m_Device.SetOperationMode(eOPERATION_START_LEARN);
        }
        else if (nAnswer == wxID_NO)
        {
            strTitle = _("Resuming Demo Learn Mode");
            m_Device.SetOperationMode(eOPERATION_RESUME_DEMO_LEARN);
        }
        else
            return false;
        m_Device.SetOperationKind(0);
        return true;
    }

    const wxString strDemo = ui8Mode > 2 ? wxString("Demo ") : wxString();
    wxString strCaption;
    wxString strQuestion;
    wxString strStartTitle;
    if (ui8Mode == 0)
    {
        strCaption = wxString::Format(_("Start %sLearn Mode"), wxEmptyString);
        strQuestion = wxString::Format(_("Are you sure you want to start %sLearn Mode?"),
                                       wxEmptyString);
        strStartTitle = wxString::Format(_("Starting %sLearn Mode"), wxEmptyString);
    }
    else
    {
        strCaption = wxString::Format(_("Restart %sLearn Mode"), strDemo);
        strQuestion = wxString::Format(_("Are you sure you want to restart %sLearn Mode?"), strDemo);
        strStartTitle = wxString::Format(_("Restarting %sLearn Mode"), strDemo);
    }
    // Learn mode throws away the clock's position, so only an explicit Yes
    // starts it; closing the box or Esc starts nothing.
    wxMessageDialog dialog(this, strQuestion, strCaption, wxYES_NO | wxCENTRE);
    if (dialog.ShowModal() != wxID_YES)
        return false;
    strTitle = strStartTitle;
    m_Device.SetOperationMode(eOPERATION_START_LEARN);
    m_Device.SetOperationKind(0);
    return true;
}

void wxUtilityFrame::StartOperation(const wxString& strTitle)
{
    // What the pages and menus were before, to go back to when no worker
    // can be started.
    const bool bWasEnabled = m_pMenuWrite->IsEnabled();
    m_bEntriesBeforeOperation = bWasEnabled;

    EnableControls(false, eTAB_ALL);
    UpdateMenus(false);

    if (m_pProgressDialog)
        return;
    if (m_Device.GetOperationMode() == 0)
        return;

    // The previous operation's thread has sent its final report; join it
    // before its object goes.
    JoinFinishedWorker();

    if (CreateThread(wxTHREAD_JOINABLE) != wxTHREAD_NO_ERROR)
    {
        AbandonStart(strTitle, bWasEnabled, false);
        return;
    }

    m_pProgressDialog = new wxProgressDialog(strTitle, wxString::Format("%s...", strTitle), 100,
                                             this, wxPD_APP_MODAL | wxPD_AUTO_HIDE);

    wxThread* pThread = GetWorkerThread();
    if (!pThread || pThread->Run() != wxTHREAD_NO_ERROR)
    {
        m_pProgressDialog->Destroy();
        m_pProgressDialog = nullptr;
        AbandonStart(strTitle, bWasEnabled, true);
    }
}

void wxUtilityFrame::JoinFinishedWorker()
{
    wxThread* pThread = nullptr;
    {
        wxCriticalSectionLocker lock(m_critSection);
        pThread = m_thread;
        m_thread = nullptr;
    }
    if (!pThread)
        return;
    pThread->Wait();
    delete pThread;
}

void wxUtilityFrame::AbandonStart(const wxString& strTitle, bool bWasEnabled,
                                  bool bThreadCreated)
{
    // The thread object goes; a thread that was made but never ran is told
    // to end without running the body, and joined.
    wxThread* pThread = nullptr;
    {
        wxCriticalSectionLocker lock(m_critSection);
        pThread = m_thread;
        m_thread = nullptr;
    }
    if (pThread)
    {
        if (bThreadCreated)
            pThread->Delete();
        delete pThread;
    }
    if ((m_Device.GetOperationKind() & FIRMWARE_KINDS) != 0)
        m_Device.ClearFirmwareList();
    ClearOperation();
    EnableControls(bWasEnabled, eTAB_ALL);
    UpdateMenus(bWasEnabled);
    wxMessageBox(wxString::Format(_("Error %s"), strTitle), _("Message"), wxOK | wxCENTRE | wxICON_ERROR);
}

wxThread::ExitCode wxUtilityFrame::Entry()
{
    wxThreadEvent event(wxEVT_THREAD, ID_WORKER_THREAD);
    event.SetString(wxEmptyString);
    event.SetInt(-1);
    event.SetExtraLong(-1);

    const uint16_t ui16Mode = m_Device.GetOperationMode();
    const uint16_t ui16Kind = m_Device.GetOperationKind();
    wxThread* pThread = GetWorkerThread();

    bool bOk = false;
    if ((ui16Kind & eKIND_CONFIGURATION) != 0)
    {
        bOk = true;
        if ((ui16Mode & eOPERATION_WRITE) != 0)
        {
            bOk = m_Device.WriteDeviceConfigurationThread(&event, this, pThread);
            m_Device.SetAuthState(0, true);
        }
        if (bOk && (ui16Mode & (eOPERATION_READ | eOPERATION_VERIFY)) != 0)
            bOk = m_Device.ReadDeviceConfigurationThread(&event, this, pThread);
    }
    else if ((ui16Kind & FIRMWARE_KINDS) != 0)
    {
        bOk = true;
        if ((ui16Kind & eKIND_PRIMARY_FIRMWARE) != 0)
            bOk = m_Device.UploadVerifyXMegaFirmwareThread(&event, this, pThread);
        if (bOk && (ui16Kind & eKIND_SECONDARY_FIRMWARE) != 0)
            bOk = m_Device.UploadVerifyKVXFirmwareThread(&event, this, pThread);
    }
    else if (ui16Kind == 0 && (ui16Mode & SPECIAL_COMMANDS) != 0)
    {
        bOk = m_Device.WriteDeviceConfigurationThread(&event, this, pThread);
        m_Device.SetAuthState(0, true);
    }

    if (bOk)
    {
        event.SetInt(100);
        event.SetExtraLong(ePROGRESS_PERCENT);
        event.SetString(event.GetString() + " ");
    }
    else
    {
        event.SetInt(-1);
        event.SetExtraLong(ePROGRESS_FAILED);
    }
    QueueEvent(event.Clone());
    return 0;
}

void wxUtilityFrame::OnThreadUpdate(wxThreadEvent& event)
{
    UpdateDepth depth(m_nThreadUpdateDepth);

    const int nPercent = event.GetInt();
    const long lStatus = event.GetExtraLong();
    const bool bPasswordRequest =
        lStatus == ePROGRESS_PASSWORD_REQUIRED || lStatus == ePROGRESS_PASSWORD_INVALID;

    if (!bPasswordRequest && nPercent == 100 && lStatus >= 0)
    {
        ShowHeldProgress();
        FinishOperation(event, true);
        return;
    }
    if (!bPasswordRequest && lStatus < 0)
    {
        ShowHeldProgress();
        FinishOperation(event, false);
        return;
    }

    if (bPasswordRequest)
    {
        ShowHeldProgress();
        AnswerPasswordRequest(event.GetString());
        ShowProgress(nPercent, lStatus, wxEmptyString);
        return;
    }
    HoldProgress(nPercent, lStatus, event.GetString());
}

void wxUtilityFrame::HoldProgress(int nPercent, long lStatus, const wxString& strText)
{
    if (!m_pProgressDialog)
        return;
    // A report with neither a pulse nor a percentage changes nothing.
    if (lStatus != ePROGRESS_INDETERMINATE && nPercent < 0)
        return;

    HeldProgress& held = m_HeldProgress;
    if (!held.bHeld || !strText.empty())
        held.strText = strText;
    held.nPercent = nPercent;
    held.lStatus = lStatus;
    held.bHeld = true;

    const long long nSinceMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - held.tShown)
                                   .count();
    if (nSinceMs >= PROGRESS_INTERVAL_MS)
        ShowHeldProgress();
    else if (!m_ProgressTimer.IsRunning())
        m_ProgressTimer.StartOnce(static_cast<int>(PROGRESS_INTERVAL_MS - nSinceMs));
}

void wxUtilityFrame::ProgressTimer::Notify()
{
    UpdateDepth depth(m_Frame.m_nThreadUpdateDepth);
    m_Frame.ShowHeldProgress();
}

void wxUtilityFrame::ShowHeldProgress()
{
    m_ProgressTimer.Stop();
    HeldProgress& held = m_HeldProgress;
    if (!held.bHeld)
        return;
    held.bHeld = false;
    wxString strText;
    strText.swap(held.strText);
    ShowProgress(held.nPercent, held.lStatus, strText);
}

void wxUtilityFrame::ShowProgress(int nPercent, long lStatus, const wxString& strText)
{
    if (!m_pProgressDialog)
        return;
    if (lStatus == ePROGRESS_INDETERMINATE)
        m_pProgressDialog->Pulse(strText);
    else if (nPercent >= 0)
        m_pProgressDialog->Update(nPercent, strText);
    m_HeldProgress.tShown = std::chrono::steady_clock::now();

    // Fitting lays the whole dialog out again; only a message of another
    // extent needs it.
    if (!m_pProgressDialog)
        return;
    const wxString strMessage = m_pProgressDialog->GetMessage();
    if (strMessage == m_HeldProgress.strFittedMessage)
        return;
    m_HeldProgress.strFittedMessage = strMessage;
    wxClientDC dc(m_pProgressDialog);
    dc.SetFont(m_pProgressDialog->GetFont());
    const wxSize sizeMessage = dc.GetMultiLineTextExtent(strMessage);
    if (sizeMessage == m_HeldProgress.sizeFittedMessage)
        return;
    m_HeldProgress.sizeFittedMessage = sizeMessage;
    m_pProgressDialog->Fit();
}

void wxUtilityFrame::AnswerPasswordRequest(const wxString& strPrompt)
{
    wxThread* pThread = GetWorkerThread();
    if (pThread)
        pThread->Pause();

    const wxString strInvalid = _("Please enter a valid password");
    wxString strMessage = strPrompt.empty() ? strInvalid : strPrompt;
    bool bSend = false;
    for (int nPrompt = 0; nPrompt < PASSWORD_PROMPTS && !bSend; ++nPrompt)
    {
        wxPasswordEntryDialog dialog(this, strMessage, _("Password Required"), wxEmptyString,
                                     wxOK | wxCANCEL | wxCENTRE);
        if (ShowPasswordPrompt(dialog) != wxID_OK)
            break;
        wxString strAnswer = dialog.GetValue();
        dialog.SetValue(wxEmptyString);
        // An answer the Device cannot keep (empty, too long, a character the
        // clock's code page lacks) is asked for again, with the reason,
        // rather than sent.
        const Device::PasswordRefusal eRefusal = Device::CheckPassword(strAnswer);
        bSend = eRefusal == Device::ePASSWORD_FITS && m_Device.SetPassword(strAnswer);
        WipeText(strAnswer);
        const wxString strReason = PasswordRefusalText(eRefusal);
        const bool bOwnPrompt = !strPrompt.empty() && strPrompt != strInvalid;
        if (!strReason.empty())
            strMessage = strReason + "\n" + (bOwnPrompt ? strPrompt : strInvalid);
        else if (bOwnPrompt)
            strMessage = strInvalid + "\n" + strPrompt;
    }
    m_Device.SetAuthState(bSend ? eAUTH_SEND_PASSWORD : eAUTH_CANCELLED);

    if (pThread)
        pThread->Resume();
}

void wxUtilityFrame::FinishOperation(wxThreadEvent& event, bool bSuccess)
{
    const uint16_t ui16Mode = m_Device.GetOperationMode();
    const uint16_t ui16Kind = m_Device.GetOperationKind();
    const bool bConfiguration = ui16Kind == eKIND_CONFIGURATION;

    wxString strMessage;
    bool bEnable = false;
    bool bReset = false;
    bool bClear = false;
    bool bShow = false;

    if (bSuccess)
    {
        if ((ui16Mode & eOPERATION_READ) && (ui16Kind & eKIND_CONFIGURATION))
        {
            strMessage = _("Successfully Read Device Configuration");
            bEnable = bClear = bShow = true;
        }
        else if ((ui16Mode & eOPERATION_WRITE) && bConfiguration)
        {
            strMessage = WriteSuccessText(ui16Mode);
            bEnable = true;
        }
        else if ((ui16Mode & eOPERATION_VERIFY) && bConfiguration)
            bEnable = true;
        else if ((ui16Mode & (eOPERATION_WRITE | eOPERATION_VERIFY)) && (ui16Kind & FIRMWARE_KINDS))
        {
            const bool bWrite = (ui16Mode & eOPERATION_WRITE) != 0;
            const bool bVerify = (ui16Mode & eOPERATION_VERIFY) != 0;
            strMessage = wxString::Format(_("Successfully %s Firmware"),
                                          bWrite && bVerify ? "Uploaded and Verified"
                                          : bWrite          ? "Uploaded"
                                                            : "Verified");
            if (bWrite)
                strMessage += wxString::Format(_("\nPlease cycle power on the Halvoro %d"),
                                               MODEL_NUMBER);
            bReset = bClear = true;
        }
        else
        {
            if (ui16Mode & eOPERATION_RESUME_DEMO_LEARN)
                strMessage = _("Successfully Resumed Demo Learn Mode");
            else if (ui16Mode & eOPERATION_START_LEARN)
                strMessage = m_Device.m_PositionLock.ui8PositionMode > 2
                                 ? _("Successfully Started Demo Learn Mode")
                                 : _("Successfully Started Learn Mode");
            else if (ui16Mode & eOPERATION_RELOCK)
                strMessage = _("Successfully Sent Re-lock Command");
            bEnable = true;
        }
    }
    else
    {
        strMessage = event.GetString();
        if ((ui16Mode & eOPERATION_WRITE) && bConfiguration)
            strMessage = WriteFailureMessage(m_Device, ui16Mode, strMessage, m_bClearPasswordAfterEachOperation);
        if ((ui16Mode & 0x07) == eOPERATION_READ && (ui16Kind & eKIND_CONFIGURATION))
            bReset = bClear = true;
        else if ((ui16Mode & eOPERATION_WRITE) && (ui16Kind & FIRMWARE_KINDS))
        {
            // An upload that stopped before it touched the clock's firmware
            // (a cancelled prompt, a refused password, no answer before the
            // boot loader) changed nothing: the window stays as it was.
            const Device::FirmwareOutcome outcome = m_Device.GetFirmwareOutcome();
            if (outcome.Touched())
            {
                bReset = bClear = true;
                strMessage = UploadFailureMessage(outcome, strMessage, m_bEntriesBeforeOperation);
            }
            else
                bEnable = m_bEntriesBeforeOperation;
        }
        else
            bEnable = true;
    }

    // What a successful operation skipped is always told, as a warning; a
    // write that skipped steps tells as well what it did to the passwords.
    wxString strSkipped = bSuccess ? SkippedStepsNotice(m_Device, ui16Mode, ui16Kind, strMessage) : wxString();
    if (!strSkipped.empty() && bConfiguration && (ui16Mode & eOPERATION_WRITE) &&
        !m_Device.GetSkippedWriteSteps().empty())
    {
        const wxString strPasswords = PasswordChangeNotice(m_Device, m_bClearPasswordAfterEachOperation, false);
        if (!strPasswords.empty())
            strSkipped += "\n\n" + strPasswords;
    }

    if (m_pProgressDialog)
    {
        if (bSuccess)
            m_pProgressDialog->Update(100, event.GetString());
        else
            m_pProgressDialog->Fit();
        m_pProgressDialog->Destroy();
        m_pProgressDialog = nullptr;
    }
    m_ProgressTimer.Stop();
    m_HeldProgress = HeldProgress();

    // A write may have moved the PC's port to new settings along with the
    // clock's port it is cabled to.
    UpdateSerialStatus(m_SerialInterface.GetNumberOfAvailableSerialPorts() <= 0);

    // A Verify, or the Read or Verify after a Write, that stopped part-way
    // has already dropped what the clock read before reported: the status
    // pages show this clock's records, or nothing, as after a Verify.
    const bool bReadStarted = (ui16Mode & (eOPERATION_READ | eOPERATION_VERIFY)) &&
                              (!(ui16Mode & eOPERATION_WRITE) || m_Device.GetWriteOutcome().bComplete);
    if (!bSuccess && !bClear && bConfiguration && bReadStarted)
        SetStatusValues();

    if (bSuccess && (ui16Mode & eOPERATION_VERIFY) && bConfiguration)
    {
        wxArrayString aRows;
        CompareControlValues(aRows);
        SetStatusValues();
        if (!aRows.empty())
        {
            VerifyResults dialog(this, -1, wxDefaultPosition, wxDefaultSize);
            dialog.m_strVerifyConfigPath = m_strVerifyConfigPath;
            dialog.SetGridText(wxArrayString(aRows));
            dialog.ShowModal();
            m_strVerifyConfigPath = dialog.m_strVerifyConfigPath;
            strMessage.clear();
        }
        else
            strMessage = _("No Differences.\nDevice Settings match current program settings.");
    }

    if (!strSkipped.empty())
        wxMessageBox(strMessage.empty() ? strSkipped : strMessage + "\n\n" + strSkipped, _("Message"),
                     wxOK | wxCENTRE | wxICON_WARNING);
    else if (!strMessage.empty() && (!bSuccess || m_bDisplayOperationSuccessMessage))
        wxMessageBox(strMessage, _("Message"),
                     wxOK | wxCENTRE | (bSuccess ? wxICON_INFORMATION : wxICON_ERROR));

    ClearOperation();

    if (m_bClearPasswordAfterEachOperation)
    {
        m_Device.ClearPassword();
        m_Device.SetAuthState(eAUTH_NONE);
        m_Device.SetAuthState(0, true);
    }
    else if (m_Device.HasPassword())
        m_Device.SetAuthState(eAUTH_PASSWORD_HELD);

    if (bReset)
        m_Device.ResetConfiguration();
    if (bClear)
        ClearDialogValues(eTAB_ALL);
    if (bShow)
        SetDialogValues(eTAB_ALL);
    EnableControls(bEnable, eTAB_ALL);
    UpdateMenus(bEnable);

    UpdatePasswordStatus();
    UpdateConnectionIcons();
    wxWakeUpIdle();
}
