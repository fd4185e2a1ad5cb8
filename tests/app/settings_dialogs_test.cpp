// The Preferences and Serial Port Settings dialogs: their texts and lists,
// the rules between their controls, and how the main frame loads them from
// its members and takes the values back only on OK.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/richmsgdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>

#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "GuiTestSupport.h"
#include "Preferences.h"
#include "SerialPortSettings.h"
#include "wx5293UtilityFrame.h"

using namespace GuiTest;

namespace
{
// Opens the frame's handlers and status bar to the tests.
class SettingsFrame : public wx5293UtilityFrame
{
public:
    // The frame has no parent, and its title is empty because the tests never look at it.
    SettingsFrame() : wx5293UtilityFrame(nullptr, wxID_ANY, wxEmptyString) {}

    // The tests read field 2 for the port name, field 3 for the baud rate and field 4 for the
    // frame format, such as "8O1".
    wxString StatusText(int nField) const { return GetStatusBar()->GetStatusText(nField); }
};

// Builds and shows a real main frame, then lets pending events run so that start-up work is done
// before a test looks at it. A test that needs a serial port must create it before calling this.
SettingsFrame* Start()
{
    SettingsFrame* pFrame = new SettingsFrame;
    pFrame->Show();
    wxTheApp->SetTopWindow(pFrame);
    PumpEvents(30);
    return pFrame;
}

// Looks the id up among the dialog's descendants and checks the control's type. A missing window
// or a wrong type records a failure but still returns null, since an ASSERT cannot be used in a
// function that returns a value. Callers that go on to use the pointer must allow for that.
template <class T>
T* Find(wxWindow* pDialog, long nId)
{
    T* pWindow = dynamic_cast<T*>(pDialog->FindWindow(nId));
    EXPECT_NE(nullptr, pWindow) << "window id " << nId;
    return pWindow;
}

// What the user does: the control changes, then its event goes out.
void Tick(wxCheckBox* pBox, bool bValue)
{
    // SetValue changes the box without sending an event, so the event has to be built and sent by
    // hand for the dialog's handler to run.
    pBox->SetValue(bValue);
    wxCommandEvent event(wxEVT_CHECKBOX, pBox->GetId());
    event.SetEventObject(pBox);
    event.SetInt(bValue ? 1 : 0);
    pBox->GetEventHandler()->ProcessEvent(event);
}

// Selects by text and then sends the event itself, as SetStringSelection sends none. The event
// goes out even when the item was already selected, which the high-baud-rate test relies on when
// it picks 230400 again. An unknown item fails the assertion and leaves only this helper, so the
// calling test runs on.
void Choose(wxChoice* pChoice, const wxString& strItem)
{
    ASSERT_TRUE(pChoice->SetStringSelection(strItem)) << strItem;
    wxCommandEvent event(wxEVT_CHOICE, pChoice->GetId());
    event.SetEventObject(pChoice);
    event.SetInt(pChoice->GetSelection());
    event.SetString(strItem);
    pChoice->GetEventHandler()->ProcessEvent(event);
}

// Sends the button's event straight to its handler, with no mouse input. A dialog under ShowModal
// is ended this way from inside its own loop.
void Click(wxWindow* pDialog, long nId)
{
    wxButton* pButton = Find<wxButton>(pDialog, nId);
    ASSERT_NE(nullptr, pButton);
    wxCommandEvent event(wxEVT_BUTTON, nId);
    event.SetEventObject(pButton);
    pButton->GetEventHandler()->ProcessEvent(event);
}

// A null choice gives an empty array, so a failed lookup shows up as a list mismatch and not as a
// crash.
wxArrayString Items(const wxChoice* pChoice)
{
    return pChoice ? pChoice->GetStrings() : wxArrayString();
}

// Makes a wxArrayString from literals so that a whole list, including its order and length, can be
// compared in one EXPECT_EQ.
wxArrayString Strings(std::initializer_list<const char*> items)
{
    wxArrayString a;
    for (const char* p : items)
        a.push_back(p);
    return a;
}

// A dialog answered by really showing it and running fn inside its loop.
DialogAnswer WhileShown(const std::function<void(wxDialog*)>& fn)
{
    // The function passed in has to end the dialog itself, as the callers here do with a Click on
    // OK or Cancel. Otherwise ShowModal would not return.
    DialogAnswer answer;
    answer.bShow = true;
    answer.whileShown = fn;
    return answer;
}

// The high-baud-rate warning, answered with its check box ticked or not.
DialogAnswer AnswerWarning(bool bDontShowAgain)
{
    DialogAnswer answer;
    // The flag is captured by value because the lambda runs later, when the warning appears and
    // this function has long returned.
    answer.configure = [bDontShowAgain](wxDialog* pDialog) {
        wxRichMessageDialog* pRich = dynamic_cast<wxRichMessageDialog*>(pDialog);
        ASSERT_NE(nullptr, pRich);
        EXPECT_EQ("Don't show warning again", pRich->GetCheckBoxText());
        EXPECT_FALSE(pRich->IsCheckBoxChecked());
        // ShowCheckBox is also the way to set the tick: calling it again with the same text keeps
        // the label and replaces the state.
        pRich->ShowCheckBox(pRich->GetCheckBoxText(), bDontShowAgain);
    };
    return answer;
}

class SettingsDialogsTest : public GuiTestBase
{
protected:
    // Stays null in the tests that call Start() directly, which therefore run without a pseudo
    // port.
    std::unique_ptr<PseudoPort> m_pPort;
    SettingsFrame* m_pFrame = nullptr;

    // The port is created before the frame, so the frame can find it while starting: one test
    // expects its name in the status bar straight away. If the port is not usable, the assertion
    // leaves only this helper and m_pFrame stays null.
    void StartWithPort()
    {
        m_pPort.reset(new PseudoPort);
        ASSERT_TRUE(m_pPort->IsOk());
        m_pFrame = Start();
    }
    void TearDown() override
    {
        // The base class cleans up first and the port is released last, so the port exists for as
        // long as anything in that cleanup may still use it.
        GuiTestBase::TearDown();
        m_pPort.reset();
    }
};

// ---------------------------------------------------------------------------
// Preferences

TEST_F(SettingsDialogsTest, PreferencesShowsItsTextsAndStartsCleared)
{
    m_pFrame = Start();
    // Built directly, without the frame's menu command, so the checks below see the dialog's own
    // starting state and none of the frame's stored preferences.
    Preferences dialog(m_pFrame);
    EXPECT_EQ("Application Preferences", dialog.GetTitle());
    wxChoice* pChoice = Find<wxChoice>(&dialog, Preferences::ID_CHOICE1);
    ASSERT_NE(nullptr, pChoice);
    EXPECT_EQ(Strings({"do nothing", "perform Verify Device", "perform Read Device"}), Items(pChoice));
    EXPECT_EQ(0, pChoice->GetSelection());
    EXPECT_EQ("After Write Device operation",
              Find<wxStaticText>(&dialog, Preferences::ID_STATICTEXT1)->GetLabel());

    // The numbered ids do not follow the order of the boxes, so each is tied to its label here.
    // ID_CHECKBOX1 is the secondary read errors box and ID_CHECKBOX3 the protocol one, which the
    // frame test below depends on.
    const struct
    {
        long nId;
        const char* pszLabel;
    } aBoxes[] = {
        {Preferences::ID_CLEAR_PASSWORD, "Forget password after each operation"},
        {Preferences::ID_REMEMBER_NEW_PASSWORD,
         "Remember original Administrator Password after\nchanging Administrator Password (Bulk "
         "Password Change)"},
        {Preferences::ID_VERIFY_DURING_UPLOAD_FIRMWARE,
         "Verify Firmware during Upload Firmware operation"},
        {Preferences::ID_OPERATION_SUCCESS_MESSAGE, "Display operation success messages"},
        {Preferences::ID_WARN_HIGH_BAUD_RATE, "Display High Baud Rate Compatibility warning"},
        {Preferences::ID_WARN_CONNECTED_DATA_BITS, "Display 7 Data Bits on Connected COM Port warning"},
        {Preferences::ID_CHECKBOX3, "Ignore Communication Protocol Incompatibilities (not recommended)"},
        {Preferences::ID_CHECKBOX2, "Ignore Firmware Version Incompatibilities (not recommended)"},
        {Preferences::ID_CHECKBOX1, "Ignore Secondary Firmware Read Errors (not recommended)"},
    };
    for (const auto& box : aBoxes)
    {
        wxCheckBox* pBox = Find<wxCheckBox>(&dialog, box.nId);
        ASSERT_NE(nullptr, pBox);
        EXPECT_EQ(box.pszLabel, pBox->GetLabel());
        EXPECT_FALSE(pBox->GetValue()) << box.pszLabel;
        EXPECT_TRUE(pBox->IsEnabled()) << box.pszLabel;
    }
}

TEST_F(SettingsDialogsTest, PreferencesAfterWriteChoiceFoldsValues)
{
    m_pFrame = Start();
    Preferences dialog(m_pFrame);
    // Each pair is the value set and the value read back. The choice has positions 0 to 2, so a
    // stored number outside them goes to the nearer end: -4 gives 0, while 5 and 255 give 2.
    const int aCases[][2] = {{-4, 0}, {0, 0}, {1, 1}, {2, 2}, {5, 2}, {255, 2}};
    for (const auto& c : aCases)
    {
        dialog.SetAfterWriteDeviceOperation(c[0]);
        EXPECT_EQ(c[1], dialog.GetAfterWriteDeviceOperation()) << c[0];
    }
}

TEST_F(SettingsDialogsTest, PreferencesPasswordBoxesExcludeEachOther)
{
    m_pFrame = Start();
    Preferences dialog(m_pFrame);
    wxCheckBox* pForget = Find<wxCheckBox>(&dialog, Preferences::ID_CLEAR_PASSWORD);
    wxCheckBox* pRemember = Find<wxCheckBox>(&dialog, Preferences::ID_REMEMBER_NEW_PASSWORD);
    ASSERT_TRUE(pForget && pRemember);

    // Both stored as true: the remember setter runs last and wins.
    dialog.SetClearPasswordAfterEachOperation(true);
    dialog.SetRememberPreviousAdministratorPassword(true);
    EXPECT_TRUE(pRemember->GetValue());
    EXPECT_TRUE(pRemember->IsEnabled());
    // Setting one option both clears and greys the other, so the two getters can never both report
    // true after this sequence of calls.
    EXPECT_FALSE(pForget->GetValue());
    EXPECT_FALSE(pForget->IsEnabled());
    EXPECT_FALSE(dialog.GetClearPasswordAfterEachOperation());
    EXPECT_TRUE(dialog.GetRememberPreviousAdministratorPassword());

    // The user unticks remember: forget becomes usable, still unticked.
    Tick(pRemember, false);
    EXPECT_TRUE(pForget->IsEnabled());
    EXPECT_FALSE(pForget->GetValue());

    // Ticking forget clears and greys remember; unticking gives it back
    // without ticking it again.
    Tick(pRemember, true);
    // Tick does not look at whether a box is enabled, so the next step exercises the forget box's
    // handler whatever the tick on remember did to its state.
    dialog.SetClearPasswordAfterEachOperation(false);
    Tick(pForget, true);
    EXPECT_FALSE(pRemember->GetValue());
    EXPECT_FALSE(pRemember->IsEnabled());
    Tick(pForget, false);
    EXPECT_TRUE(pRemember->IsEnabled());
    EXPECT_FALSE(pRemember->GetValue());
}

// ---------------------------------------------------------------------------
// Serial port settings

TEST_F(SettingsDialogsTest, SerialPortDialogListsPortRatesParityAndStopBits)
{
    StartWithPort();
    SerialInterface& port = m_pFrame->m_SerialInterface;
    // The port's settings are made before the dialog is built, because the dialog takes its
    // selections from the port at construction. Each differs from the list's first item, so a
    // selection that was simply left at the top would be noticed.
    port.SetBaudRateIndex(eBAUDRATE_9600);
    port.SetParityIndex(ePARITY_ODD);
    port.SetStopBitsIndex(eSTOPBITS_2);

    SerialPortSettings dialog(m_pFrame, &m_pFrame->m_Device, &port, true);
    // With a port present, building the dialog shows no message box. The test without ports sees
    // the opposite.
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ("Serial Port Settings", dialog.GetTitle());
    EXPECT_EQ(m_pPort->GetName(), dialog.GetPortChoice()->GetStringSelection());
    EXPECT_EQ(Strings({"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"}),
              Items(dialog.GetBaudRateChoice()));
    EXPECT_EQ("9600", dialog.GetBaudRateChoice()->GetStringSelection());
    EXPECT_EQ(Strings({"None", "Even", "Odd"}), Items(dialog.GetParityChoice()));
    EXPECT_EQ("Odd", dialog.GetParityChoice()->GetStringSelection());
    EXPECT_EQ(Strings({"1-Bit", "2-Bits"}), Items(dialog.GetStopBitsChoice()));
    EXPECT_EQ("2-Bits", dialog.GetStopBitsChoice()->GetStringSelection());
    // Data bits are a fixed text and not a choice, which matches OK storing 8 whatever the port
    // held before.
    EXPECT_EQ("8-Bits", Find<wxStaticText>(&dialog, SerialPortSettings::ID_STATICTEXT1)->GetLabel());
    EXPECT_EQ("Refresh", Find<wxButton>(&dialog, SerialPortSettings::ID_BTN_REFRESH)->GetLabel());
    EXPECT_TRUE(dialog.GetPortChoice()->IsEnabled());

    // Refresh takes every selection afresh from the serial interface.
    dialog.GetParityChoice()->SetSelection(ePARITY_EVEN);
    // SetSelection sends no event and nothing here stores the change, so the port still holds 9600
    // and odd parity for Refresh to bring back.
    dialog.GetBaudRateChoice()->SetSelection(eBAUDRATE_1200);
    Click(&dialog, SerialPortSettings::ID_BTN_REFRESH);
    EXPECT_EQ("Odd", dialog.GetParityChoice()->GetStringSelection());
    EXPECT_EQ("9600", dialog.GetBaudRateChoice()->GetStringSelection());
}

TEST_F(SettingsDialogsTest, SerialPortDialogWithoutPortsWarnsAndDisablesChoices)
{
    m_pFrame = Start();
    SerialInterface& port = m_pFrame->m_SerialInterface;
    // Values that differ from what an emptied dialog might store: after OK the data bits must have
    // moved from 7 to 8, while the even parity must be untouched.
    port.SetDataBitsIndex(eDATABITS_7);
    port.SetParityIndex(ePARITY_EVEN);

    // Answers are used in the order they are scripted. This one goes to the warning raised by the
    // constructor and the next to ShowModal, so both must be queued before the dialog is built.
    ScriptAnswer(wxID_OK);   // the box shown while the dialog is built
    ScriptAnswer(WhileShown([](wxDialog* pDialog) { Click(pDialog, SerialPortSettings::ID_OK); }));
    SerialPortSettings dialog(m_pFrame, &m_pFrame->m_Device, &port, true);
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Warning", Dialogs()[0].strCaption);
    EXPECT_EQ("No Serial Ports Found!", Dialogs()[0].strMessage);
    for (wxChoice* pChoice : {dialog.GetPortChoice(), dialog.GetBaudRateChoice(),
                              dialog.GetParityChoice(), dialog.GetStopBitsChoice()})
    {
        EXPECT_FALSE(pChoice->IsEnabled());
        EXPECT_EQ(0u, pChoice->GetCount());
    }

    // OK still ends with OK, and only the 8 data bits are stored.
    EXPECT_EQ(wxID_OK, dialog.ShowModal());
    EXPECT_EQ(eDATABITS_8, port.GetDataBitsIndex());
    EXPECT_EQ(ePARITY_EVEN, port.GetParityIndex());
}

TEST_F(SettingsDialogsTest, SerialPortDialogOkStoresTheSelections)
{
    StartWithPort();
    SerialInterface& port = m_pFrame->m_SerialInterface;
    // Starts at 7 so that the 8 found after OK must have been stored by the dialog.
    port.SetDataBitsIndex(eDATABITS_7);

    ScriptAnswer(WhileShown([](wxDialog* pDialog) {
        SerialPortSettings* pSettings = static_cast<SerialPortSettings*>(pDialog);
        Choose(pSettings->GetBaudRateChoice(), "19200");
        Choose(pSettings->GetParityChoice(), "Even");
        Choose(pSettings->GetStopBitsChoice(), "2-Bits");
        Click(pDialog, SerialPortSettings::ID_OK);
    }));
    SerialPortSettings dialog(m_pFrame, &m_pFrame->m_Device, &port, true);
    EXPECT_EQ(wxID_OK, dialog.ShowModal());
    // The script never picks a port, so this name comes from the selection the dialog made by
    // itself when it filled the list.
    EXPECT_EQ(m_pPort->GetName(), port.GetSerialPortName());
    EXPECT_EQ(19200, port.GetBaudRate());
    EXPECT_EQ(eDATABITS_8, port.GetDataBitsIndex());
    EXPECT_EQ(ePARITY_EVEN, port.GetParityIndex());
    EXPECT_EQ(eSTOPBITS_2, port.GetStopBitsIndex());
}

TEST_F(SettingsDialogsTest, SerialPortDialogShowsWhyAPortIsInUseAndStoresItsName)
{
    StartWithPort();
    SerialInterface& port = m_pFrame->m_SerialInterface;
    PseudoPort held;   // another program has it open and locked
    ASSERT_TRUE(held.IsOk());
    // O_NOCTTY keeps the pseudo terminal from becoming the test process's controlling terminal.
    const int nLockFd = ::open(held.GetPath().fn_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nLockFd, 0);
    // An flock lock belongs to the open file description and not to the process. A separate open
    // of the same port therefore meets the lock even from this process, which lets the test play
    // the other program.
    ASSERT_EQ(0, ::flock(nLockFd, LOCK_EX));
    const wxString strHeld = held.GetName() + " (in use by another program)";

    ScriptAnswer(WhileShown([strHeld](wxDialog* pDialog) {
        Choose(static_cast<SerialPortSettings*>(pDialog)->GetPortChoice(), strHeld);
        Click(pDialog, SerialPortSettings::ID_OK);
    }));
    SerialPortSettings dialog(m_pFrame, &m_pFrame->m_Device, &port, true);
    wxArrayString aExpected;
    aExpected.Add(m_pPort->GetName());
    aExpected.Add(strHeld);
    // The system picks the pseudo terminals' names, so either may sort first. The expected list
    // starts as own port, held port, and is swapped when the held one compares lower.
    if (ComparePortNames(held.GetPath(), m_pPort->GetPath()) < 0)
        std::swap(aExpected[0], aExpected[1]);
    EXPECT_EQ(aExpected, Items(dialog.GetPortChoice()));
    EXPECT_EQ(wxID_OK, dialog.ShowModal());
    // The list shows the name with its "in use" note, but only the bare name may reach the port.
    EXPECT_EQ(held.GetName(), port.GetSerialPortName());

    // Shown again, the stored port is the one selected.
    SerialPortSettings again(m_pFrame, &m_pFrame->m_Device, &port, true);
    // The stored bare name has to be matched back to an entry that carries the note. The lock is
    // still held here, as the descriptor is closed only afterwards, so the note is still part of
    // the text.
    EXPECT_EQ(strHeld, again.GetPortChoice()->GetStringSelection());
    ::close(nLockFd);
}

TEST_F(SettingsDialogsTest, SerialPortDialogWarnsAboveRateOf115200UntilDeclined)
{
    StartWithPort();
    SerialPortSettings dialog(m_pFrame, &m_pFrame->m_Device, &m_pFrame->m_SerialInterface, true);

    // 115200 is the limit itself and raises no warning; 230400 is the one listed rate above it.
    Choose(dialog.GetBaudRateChoice(), "115200");
    EXPECT_TRUE(Dialogs().empty());

    ScriptAnswer(AnswerWarning(false));
    Choose(dialog.GetBaudRateChoice(), "230400");
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Warning", Dialogs()[0].strCaption);
    EXPECT_EQ("Baud Rates higher than 115200 may not be supported by all serial interfaces.",
              Dialogs()[0].strMessage);
    // Answered without the tick, the warning stays switched on, and the chosen rate is kept in
    // either case.
    EXPECT_TRUE(dialog.m_bWarnHighBaudRate);
    EXPECT_EQ("230400", dialog.GetBaudRateChoice()->GetStringSelection());

    ScriptAnswer(AnswerWarning(true));
    Choose(dialog.GetBaudRateChoice(), "230400");
    // The record of dialogs is not cleared in this test, so the count adds up: one from the first
    // choice of 230400 and one from this one.
    EXPECT_EQ(2u, Dialogs().size());
    EXPECT_FALSE(dialog.m_bWarnHighBaudRate);

    // No answer is scripted because no box may appear: the count has to stay at 2 now that the
    // flag is off.
    Choose(dialog.GetBaudRateChoice(), "230400");
    EXPECT_EQ(2u, Dialogs().size());
}

// ---------------------------------------------------------------------------
// Through the main window

TEST_F(SettingsDialogsTest, PreferencesLoadFromTheFrameAndStoreOnlyOnOk)
{
    m_pFrame = Start();
    // The members are a mix of true and false, so that a box loaded from the wrong member is
    // likely to show. Forget is true and remember false, since the dialog does not let both be
    // ticked.
    m_pFrame->m_bWarnHighBaudRate = false;
    m_pFrame->m_bWarnConnectedCOMPortDataBits = true;
    m_pFrame->m_bClearPasswordAfterEachOperation = true;
    m_pFrame->m_bDisplayOperationSuccessMessage = false;
    m_pFrame->m_bRememberPreviousAdministratorPassword = false;
    m_pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    m_pFrame->m_nAfterWriteDeviceOperation = 2;
    m_pFrame->m_bIgnoreCommunicationProtocolIncompatibilities = false;
    m_pFrame->m_bIgnoreFirmwareVersionIncompatibilities = true;

    // The user changes every box, then cancels: nothing changes.
    DialogAnswer cancel;
    cancel.nId = wxID_CANCEL;
    cancel.configure = [](wxDialog* pDialog) {
        Preferences* pPrefs = dynamic_cast<Preferences*>(pDialog);
        ASSERT_NE(nullptr, pPrefs);
        // These checks run before any change, so they see exactly what the frame loaded into the
        // dialog.
        EXPECT_FALSE(pPrefs->GetWarnHighBaudRate());
        EXPECT_TRUE(pPrefs->GetWarnConnectedCOMPortDataBits());
        EXPECT_TRUE(pPrefs->GetClearPasswordAfterEachOperation());
        EXPECT_FALSE(pPrefs->GetDisplayOperationSuccessMessage());
        EXPECT_FALSE(pPrefs->GetRememberPreviousAdministratorPassword());
        EXPECT_TRUE(pPrefs->GetIgnoreSecondaryFirmwareReadErrors());
        EXPECT_EQ(2, pPrefs->GetAfterWriteDeviceOperation());
        EXPECT_FALSE(pPrefs->GetIgnoreCommunicationProtocolIncompatibilities());
        EXPECT_TRUE(pPrefs->GetIgnoreFirmwareVersionIncompatibilities());
        // Four boxes are flipped from their loaded state: the baud rate warning and the protocol
        // box go from off to on, forget and the read errors box from on to off.
        for (long nId : {Preferences::ID_WARN_HIGH_BAUD_RATE, Preferences::ID_CLEAR_PASSWORD,
                         Preferences::ID_CHECKBOX1, Preferences::ID_CHECKBOX3})
        {
            wxCheckBox* pBox = Find<wxCheckBox>(pDialog, nId);
            Tick(pBox, !pBox->GetValue());
        }
        pPrefs->SetAfterWriteDeviceOperation(0);
    };
    ScriptAnswer(cancel);
    SendCommand(m_pFrame, wxUtilityFrame::ID_MENU_PREFERENCES);
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Application Preferences", Dialogs()[0].strCaption);
    EXPECT_FALSE(m_pFrame->m_bWarnHighBaudRate);
    EXPECT_TRUE(m_pFrame->m_bClearPasswordAfterEachOperation);
    EXPECT_TRUE(m_pFrame->m_bIgnoreSecondaryFirmwareReadErrors);
    EXPECT_FALSE(m_pFrame->m_bIgnoreCommunicationProtocolIncompatibilities);
    EXPECT_EQ(2, m_pFrame->m_nAfterWriteDeviceOperation);

    // The same changes with OK are stored; the firmware-verify box is not
    // kept anywhere.
    DialogAnswer ok = cancel;
    ok.nId = wxID_OK;
    // Runs the cancel steps again, including their checks of the loaded values. Those checks pass
    // only if the cancelled changes left no trace in the frame.
    ok.configure = [cancel](wxDialog* pDialog) {
        cancel.configure(pDialog);
        // This has to come after the shared steps: they untick forget, which frees the remember
        // box that forget had greyed.
        Tick(Find<wxCheckBox>(pDialog, Preferences::ID_REMEMBER_NEW_PASSWORD), true);
        Tick(Find<wxCheckBox>(pDialog, Preferences::ID_VERIFY_DURING_UPLOAD_FIRMWARE), true);
    };
    ScriptAnswer(ok);
    SendCommand(m_pFrame, wxUtilityFrame::ID_MENU_PREFERENCES);
    // The flipped boxes arrive as stored values, for example this one from false to true and the
    // after-write choice from 2 to 0. Members whose boxes were not touched keep what they had,
    // such as the data bits warning.
    EXPECT_TRUE(m_pFrame->m_bWarnHighBaudRate);
    EXPECT_TRUE(m_pFrame->m_bWarnConnectedCOMPortDataBits);
    EXPECT_FALSE(m_pFrame->m_bClearPasswordAfterEachOperation);
    EXPECT_FALSE(m_pFrame->m_bDisplayOperationSuccessMessage);
    EXPECT_TRUE(m_pFrame->m_bRememberPreviousAdministratorPassword);
    EXPECT_FALSE(m_pFrame->m_bIgnoreSecondaryFirmwareReadErrors);
    EXPECT_EQ(0, m_pFrame->m_nAfterWriteDeviceOperation);
    EXPECT_TRUE(m_pFrame->m_bIgnoreCommunicationProtocolIncompatibilities);
    EXPECT_TRUE(m_pFrame->m_bIgnoreFirmwareVersionIncompatibilities);

    // A third opening, ended with Cancel so that it changes nothing, to see that the box ticked
    // before the last OK starts cleared again.
    DialogAnswer look;
    look.nId = wxID_CANCEL;
    look.configure = [](wxDialog* pDialog) {
        EXPECT_FALSE(Find<wxCheckBox>(pDialog, Preferences::ID_VERIFY_DURING_UPLOAD_FIRMWARE)->GetValue());
    };
    ScriptAnswer(look);
    SendCommand(m_pFrame, wxUtilityFrame::ID_MENU_PREFERENCES);
}

TEST_F(SettingsDialogsTest, SerialPortSettingsFromTheFrame)
{
    StartWithPort();
    SerialInterface& port = m_pFrame->m_SerialInterface;
    // The port name and rate are in the status bar right after start-up, before any dialog has
    // been opened.
    EXPECT_EQ(m_pPort->GetName(), m_pFrame->StatusText(2));
    EXPECT_EQ("115200", m_pFrame->StatusText(3));

    // Cancel stores nothing, but declining the warning counts.
    ScriptAnswer(WhileShown([](wxDialog* pDialog) {
        SerialPortSettings* pSettings = static_cast<SerialPortSettings*>(pDialog);
        // Queued from inside the running dialog, and before the choice that needs it: Choose
        // raises the warning at once, while the settings dialog is still open.
        ScriptAnswer(AnswerWarning(true));
        Choose(pSettings->GetBaudRateChoice(), "230400");
        Choose(pSettings->GetParityChoice(), "Even");
        Click(pDialog, wxID_CANCEL);
    }));
    SendCommand(m_pFrame, wxUtilityFrame::ID_MENU_SERIAL_PORT);
    // The settings dialog and the warning nested in it.
    EXPECT_EQ(2u, Dialogs().size());
    // The warning flag travels back to the frame even though the dialog was cancelled, unlike the
    // rate and parity, which keep their old values below.
    EXPECT_FALSE(m_pFrame->m_bWarnHighBaudRate);
    EXPECT_EQ(eBAUDRATE_115200, port.GetBaudRateIndex());
    EXPECT_EQ(ePARITY_NONE, port.GetParityIndex());
    EXPECT_EQ("115200", m_pFrame->StatusText(3));

    // OK stores and the status bar follows; the warning stays off.
    ClearDialogs();
    ScriptAnswer(WhileShown([](wxDialog* pDialog) {
        SerialPortSettings* pSettings = static_cast<SerialPortSettings*>(pDialog);
        // No warning is scripted this time. The flag turned off in the cancelled dialog has been
        // passed into this new one, so the same rate opens no box and the count below is 1.
        Choose(pSettings->GetBaudRateChoice(), "230400");
        Choose(pSettings->GetParityChoice(), "Odd");
        Click(pDialog, SerialPortSettings::ID_OK);
    }));
    SendCommand(m_pFrame, wxUtilityFrame::ID_MENU_SERIAL_PORT);
    EXPECT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Serial Port Settings", Dialogs()[0].strCaption);
    EXPECT_EQ(eBAUDRATE_230400, port.GetBaudRateIndex());
    EXPECT_EQ(m_pPort->GetName(), m_pFrame->StatusText(2));
    EXPECT_EQ("230400", m_pFrame->StatusText(3));
    // Eight data bits, odd parity and one stop bit. The script leaves the stop bits alone, so the
    // 1 is the value the port already had.
    EXPECT_EQ("8O1", m_pFrame->StatusText(4));
}
}
