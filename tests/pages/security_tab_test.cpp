// The "Security" page on its own with a Device the tests fill: level
// descriptions, the new-password dialogs (the password never shown, kept or
// saved by the page), spoofing controls, verify rows and the configuration
// groups.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>
#include <wx/wfstream.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ByValue.h"
#include "Device.h"
#include "GuiTestSupport.h"
#include "PageHelpers.h"
#include "PageTestSupport.h"
#include "SecurityTab.h"

namespace
{
using PageTest::Captions;
using PageTest::ConfigFromText;
using PageTest::FailingConfig;
using PageTest::Messages;

// Fills the security and spoofing records together with their valid flags, so a page shown from
// this device has nothing missing. Tests start here and then change single values or flags to
// stand for another clock or a partial read. Pending passwords and the write flag for the level
// are not touched.
void FillDevice(Device& device)
{
    // The level number doubles as the index in the level choice, so 3 selects the entry whose
    // keypad text is "TIME and Status Related".
    device.m_ui8SecurityLevel = 3;
    device.m_bSecurityLevelValid = true;
    // The enable flag comes first and the threshold second: detection on, limit 120.
    device.m_SpoofDetection = SpoofDetectionConfig{1, 120};
    device.m_bSpoofDetectionValid = true;
    device.m_ui32SpoofAutoRelock = 60;
    device.m_bSpoofAutoRelockValid = true;
    device.m_ui8SpoofRelock = 1;
    device.m_bSpoofRelockValid = true;
    // On the page the first number appears as the composite value "42" and the second, 1, as the
    // receiver status "Failure"; a second number of 0 reads "Running".
    device.m_SpoofStatus = SpoofStatusRecord{42, 1, 0};
    device.m_bSpoofStatusValid = true;
    device.m_ui16SpoofState = 1;
    device.m_bSpoofStateValid = true;
}

// Reads a pending password out of its fixed-size byte field. The length is capped at the field
// size, so a field filled to its last byte without a terminating zero is not read past its end; a
// field that starts with zero gives an empty string.
wxString PendingPassword(const uint8_t* pui8Field)
{
    return wxString::FromAscii(reinterpret_cast<const char*>(pui8Field),
                               strnlen(reinterpret_cast<const char*>(pui8Field), NEW_PASSWORD_FIELD));
}

// Finds the page's controls by window name, so the tests depend on those names rather than on the
// page's members. The numbers in the names do not follow the roles: ID_TEXTCTRL6 is the composite
// value, while 7 and 8 are the two status texts. The helpers are public because the case tables
// call them through a SecurityTabTest reference from lambdas in derived test classes, where C++
// would refuse protected members.
class SecurityTabTest : public PageTest::PageFixture<SecurityTab>
{
public:
    wxCheckBox* LevelBox() { return Find<wxCheckBox>("ID_SECURITY_LEVEL_CHECKBOX"); }
    wxChoice* Level() { return Find<wxChoice>("ID_CHOICE_SECURITY_LEVEL"); }
    wxTextCtrl* LCD() { return Find<wxTextCtrl>("ID_TEXTCTRL1"); }
    wxTextCtrl* Keypad() { return Find<wxTextCtrl>("ID_TEXTCTRL2"); }
    wxTextCtrl* Commands() { return Find<wxTextCtrl>("ID_TEXTCTRL3"); }
    wxCheckBox* AdminBox() { return Find<wxCheckBox>("ID_ADMINISTRATOR_PASSWORD_CHECKBOX"); }
    wxTextCtrl* AdminText() { return Find<wxTextCtrl>("ID_TEXTCTRL4"); }
    wxCheckBox* OperatorBox() { return Find<wxCheckBox>("ID_OPERATOR_PASSWORD_CHECKBOX"); }
    wxTextCtrl* OperatorText() { return Find<wxTextCtrl>("ID_TEXTCTRL5"); }
    wxCheckBox* Spoof() { return Find<wxCheckBox>("ID_ANTI_SPOOF"); }
    wxSpinCtrl* Threshold() { return Find<wxSpinCtrl>("ID_SPINCTRL1"); }
    wxCheckBox* Relock() { return Find<wxCheckBox>("ID_ANTI_SPOOF_RELOCK"); }
    wxCheckBox* AutoRelock() { return Find<wxCheckBox>("ID_ANTI_SPOOF_AUTO_RELOCK"); }
    wxSpinCtrl* Seconds() { return Find<wxSpinCtrl>("ID_SPINCTRL2"); }
    wxTextCtrl* Status() { return Find<wxTextCtrl>("ID_TEXTCTRL7"); }
    wxTextCtrl* ReceiverStatus() { return Find<wxTextCtrl>("ID_TEXTCTRL8"); }
    wxTextCtrl* Composite() { return Find<wxTextCtrl>("ID_TEXTCTRL6"); }

    // Lets the case tables write t.Click(...). The namespace must be spelled out here: the plain
    // name would find this member first and call itself without end.
    void Click(wxCheckBox* pBox, bool bValue) { PageTest::Click(pBox, bValue); }

    // Works without a lookup because the position in the choice equals the level, 0 to 5.
    void ChooseLevel(int nLevel) { PageTest::Choose(Level(), nLevel); }
};

// No spoofing value is shown before a clock, a file or the technician gives
// one: the boxes are undetermined and the fields empty.
TEST_F(SecurityTabTest, NewPageIsEmptyAndDisabled)
{
    for (wxCheckBox* pBox : {LevelBox(), AdminBox(), OperatorBox(), Spoof(), Relock(), AutoRelock()})
    {
        // An undetermined box also counts as not ticked, so this check alone cannot tell "off"
        // from "no value"; the next loop does that for the spoofing boxes.
        EXPECT_FALSE(BoxTicked(pBox));
        EXPECT_FALSE(pBox->IsEnabled());
    }
    for (wxCheckBox* pBox : {Spoof(), Relock(), AutoRelock()})
        EXPECT_FALSE(BoxHoldsValue(pBox)) << pBox->GetName();
    EXPECT_EQ(wxNOT_FOUND, Level()->GetSelection());
    for (wxTextCtrl* pText : {LCD(), Keypad(), Commands(), AdminText(), OperatorText(), Status(),
                              ReceiverStatus(), Composite()})
        EXPECT_EQ("", pText->GetValue());
    // The text is compared, not the number: GetValue returns an integer in any case and so cannot
    // show that the field is empty.
    EXPECT_EQ("", Threshold()->GetTextValue());
    EXPECT_EQ("", Seconds()->GetTextValue());
    // The lower limit is 0 while no automatic re-lock is set, since 0 stands for "off"; it rises
    // to 1 once the box is ticked.
    EXPECT_EQ(0, Seconds()->GetMin());
    EXPECT_EQ(8553600, Seconds()->GetMax());
    EXPECT_TRUE(AdminText()->HasFlag(wxTE_PASSWORD));
}

// The password fields show sixteen of the toolkit's own mask characters
// (asked of GTK itself, not assumed); no field may be narrower than them.
TEST_F(SecurityTabTest, PasswordFieldsHoldTheWholeMask)
{
    // A signature declared by hand, so the test needs no GTK headers. The entry is passed as a
    // plain pointer and the character comes back as a 32-bit code point.
    typedef uint32_t (*InvisibleCharFunction)(void*);
    const InvisibleCharFunction pInvisibleChar =
        reinterpret_cast<InvisibleCharFunction>(dlsym(RTLD_DEFAULT, "gtk_entry_get_invisible_char"));
    // A fatal check, because the pointer is called in the loop below and a null one would crash
    // the whole test program.
    ASSERT_NE(nullptr, pInvisibleChar);
    for (wxTextCtrl* pText : {AdminText(), OperatorText()})
    {
        // The expected text is built from the character GTK would draw for this very entry, and
        // its width is measured in the field's own font. The field must be strictly wider, since
        // its size includes the border around the text.
        const wxString strMask(wxUniChar(pInvisibleChar(pText->GetHandle())), 16);
        EXPECT_GT(pText->GetSize().x, pText->GetTextExtent(strMask).x) << pText->GetName();
    }
}

TEST_F(SecurityTabTest, LevelDescriptions)
{
    // Neighbouring levels can differ in a single text: 1 and 2 share the LCD and keypad texts and
    // part only at the commands. That is why the three fields are compared for each level.
    struct Case
    {
        int level;
        const char* lcd;
        const char* keypad;
        const char* commands;
    } const cases[] = {
        {0, "Enabled", "All Enabled", "All Enabled"},
        {1, "Enabled", "Non-Configuration Only", "Limited Configuration"},
        {2, "Enabled", "Non-Configuration Only", "Configuration Disabled"},
        {3, "Enabled", "TIME and Status Related", "Non-Configuration Only"},
        {4, "Enabled", "TIME Only", "All Disabled"},
        {5, "Disabled", "All Disabled", "All Disabled"},
    };
    for (const Case& c : cases)
    {
        // The device was not filled, so the texts can come only from the level just chosen.
        ChooseLevel(c.level);
        EXPECT_EQ(c.lcd, LCD()->GetValue()) << c.level;
        EXPECT_EQ(c.keypad, Keypad()->GetValue()) << c.level;
        EXPECT_EQ(c.commands, Commands()->GetValue()) << c.level;
    }
}

// Showing a level that was read must not tick the level box, because the tick is the request to
// write a level to the clock. The page therefore shows level 3 with the box open but unticked and
// the choice closed.
TEST_F(SecurityTabTest, ShowsTheDeviceButNotTheLevelBox)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    EXPECT_EQ(3, Level()->GetSelection());
    EXPECT_EQ("TIME and Status Related", Keypad()->GetValue());
    EXPECT_FALSE(LevelBox()->GetValue());
    EXPECT_FALSE(Level()->IsEnabled());
    EXPECT_TRUE(LevelBox()->IsEnabled());
    EXPECT_TRUE(Spoof()->GetValue());
    EXPECT_EQ(120, Threshold()->GetValue());
    EXPECT_TRUE(AutoRelock()->GetValue());
    EXPECT_EQ(60, Seconds()->GetValue());
    // The device's 60 seconds mean that the automatic re-lock is on, so 0, which means "off", is
    // no longer within the field's range.
    EXPECT_EQ(1, Seconds()->GetMin());
    EXPECT_TRUE(Relock()->GetValue());
    EXPECT_TRUE(Seconds()->IsEnabled());
    EXPECT_EQ("Spoofing Detected", Status()->GetValue());
    EXPECT_EQ("Failure", ReceiverStatus()->GetValue());
    EXPECT_EQ("42", Composite()->GetValue());

    // With detection off the status texts stay empty.
    m_pDevice->m_SpoofDetection.ui8Enable = 0;
    // A status of 0 would read "Running", and the spoofing state is still 1 with its record valid.
    // The empty texts below therefore come from the enable flag being 0, not from missing records.
    m_pDevice->m_SpoofStatus.ui8Status = 0;
    m_pPage->SetDialogValues();
    EXPECT_EQ("", Status()->GetValue());
    EXPECT_EQ("", ReceiverStatus()->GetValue());
    EXPECT_EQ("", Composite()->GetValue());
    EXPECT_FALSE(Threshold()->IsEnabled());
}

// After clock A was shown, the spoofing state, receiver status and composite
// value are clock B's as far as B reported them, and empty where it did not
// (a verify that skipped a record, or failed before it): nothing of A stays.
// The settings under edit stay as they were.
TEST_F(SecurityTabTest, TheSpoofingStateShownIsTheLastClocksOrNothing)
{
    struct Case
    {
        const char* name;
        // Applied after the device was given clock B's plain values (state 0, status 0, composite
        // 77), so an entry states only how B departs from a full report.
        std::function<void(Device&)> clockB;
        std::vector<wxString> texts;   // status, receiver status, composite value
    };
    // The detection record governs the three texts together: when it is missing or says "off",
    // they are empty even though the state and status records are valid. Without it, each record
    // answers for its own texts: the state for the first, the status record for the other two.
    const Case cases[] = {
        {"everything reported", [](Device&) {}, {"Normal", "Running", "77"}},
        {"no spoofing state", [](Device& d) { d.m_bSpoofStateValid = false; }, {"", "Running", "77"}},
        {"no spoofing status", [](Device& d) { d.m_bSpoofStatusValid = false; }, {"Normal", "", ""}},
        {"no detection record", [](Device& d) { d.m_bSpoofDetectionValid = false; }, {"", "", ""}},
        {"detection off", [](Device& d) { d.m_SpoofDetection.ui8Enable = 0; }, {"", "", ""}},
        {"nothing reported", [](Device& d) { d.ClearReadRecordFlags(); }, {"", "", ""}},
    };
    // Reads the texts in the order the table lists them, so one comparison covers the three.
    auto shown = [this]() {
        return std::vector<wxString>{Status()->GetValue(), ReceiverStatus()->GetValue(), Composite()->GetValue()};
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FillDevice(*m_pDevice);   // A: spoofing detected, receiver failure, 42
        // Drops what the previous round left, such as the threshold edited to 150, before clock A
        // is shown again.
        m_pPage->ClearDialogValues();
        m_pPage->SetDialogValues();
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas. The check is fatal because the round proves nothing unless A's texts were there
        // to be replaced.
        ASSERT_EQ((std::vector<wxString>{"Spoofing Detected", "Failure", "42"}), shown());
        // The edit exists in the control alone while the device still holds 120. If
        // SetStatusValues reloaded the settings, the field would go back to 120 and the check
        // below would notice.
        Threshold()->SetValue(150);   // an edit

        m_pDevice->m_ui16SpoofState = 0;
        m_pDevice->m_SpoofStatus = SpoofStatusRecord{77, 0, 0};
        c.clockB(*m_pDevice);
        m_pPage->SetStatusValues();
        EXPECT_EQ(c.texts, shown());
        EXPECT_EQ(150, Threshold()->GetValue());
        // Holds even in the round where clock B reports detection off: that flag empties the
        // texts, but the box is a setting under edit and keeps its tick.
        EXPECT_TRUE(BoxTicked(Spoof()));
        // Closing and opening the controls must not bring back texts the page had before, for
        // instance A's "42" where B gave no status record.
        m_pPage->EnableControls(false);
        m_pPage->EnableControls(true);
        EXPECT_EQ(c.texts, shown());
        // The full reload follows the same rules for the texts as the status update, so both ways
        // of showing a clock must agree.
        m_pPage->SetDialogValues();
        EXPECT_EQ(c.texts, shown());
    }
}

// One missing record is enough to keep the controls closed, even the spoofing state, which the
// technician cannot edit. The values that did arrive are shown all the same.
TEST_F(SecurityTabTest, StaysDisabledUnlessTheClockReportedEverything)
{
    FillDevice(*m_pDevice);
    m_pDevice->m_bSpoofStateValid = false;
    m_pPage->SetDialogValues();
    EXPECT_FALSE(Spoof()->IsEnabled());
    EXPECT_EQ(3, Level()->GetSelection());   // what it did report is shown
    m_pDevice->m_bSpoofStateValid = true;
    // The same call that shows the values also opens the controls once the set is complete; no
    // separate EnableControls is needed here.
    m_pPage->SetDialogValues();
    EXPECT_TRUE(Spoof()->IsEnabled());
}

// The tick on the level box decides whether GetDialogValues passes a level on: it then copies the
// chosen level into the device and raises the write flag. Without the tick the call succeeds and
// the flag stays down.
TEST_F(SecurityTabTest, LevelGoesToTheClockOnlyWhenChecked)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_FALSE(m_pDevice->m_bWriteSecurityLevel);

    Click(LevelBox(), true);
    EXPECT_TRUE(Level()->IsEnabled());
    ChooseLevel(5);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(m_pDevice->m_bWriteSecurityLevel);
    EXPECT_EQ(5, m_pDevice->m_ui8SecurityLevel);
    // GetDialogValues has just stored the 5 in the device, so page and device agree and the ticked
    // level gives no row.
    EXPECT_TRUE(VerifyRows().empty());

    // Unchecking shows the clock's level again.
    m_pDevice->m_ui8SecurityLevel = 2;
    // The device was set to 2 just before, a number the page has not shown yet. Seeing 2
    // afterwards proves that the level is fetched from the device again and is neither the picked
    // 5 nor the 3 shown first.
    Click(LevelBox(), false);
    EXPECT_EQ(2, Level()->GetSelection());
    EXPECT_EQ("Configuration Disabled", Commands()->GetValue());
    EXPECT_FALSE(Level()->IsEnabled());
}

// GetDialogValues does not stop at the refused level. It reports it, leaves the write flag down,
// returns false and still copies the spoofing settings, so a false result does not mean that the
// device is unchanged.
TEST_F(SecurityTabTest, RefusedLevelStillStoresTheSpoofSettings)
{
    // The device has no records here, so the controls are opened by hand and the level choice has
    // no selection. Ticking the level box is then what makes the level invalid.
    m_pPage->EnableControls(true);
    Click(LevelBox(), true);
    Click(Spoof(), true);
    Threshold()->SetValue(200);
    Click(Relock(), true);
    Click(AutoRelock(), true);
    // Set after the box is ticked, because the tick itself changes the field's range and may
    // change its value.
    Seconds()->SetValue(900);
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for Security Level"}, Messages());
    EXPECT_EQ(std::vector<wxString>{"Message"}, Captions());
    EXPECT_FALSE(m_pDevice->m_bWriteSecurityLevel);
    EXPECT_EQ(1, m_pDevice->m_SpoofDetection.ui8Enable);
    EXPECT_EQ(200, ByValue(m_pDevice->m_SpoofDetection.ui16Threshold));
    EXPECT_EQ(900u, m_pDevice->m_ui32SpoofAutoRelock);
    EXPECT_EQ(1, m_pDevice->m_ui8SpoofRelock);
}

// A clock that has detection, re-locking and the automatic re-lock off.
TEST_F(SecurityTabTest, SpoofingControlsFollowTheirBoxes)
{
    FillDevice(*m_pDevice);
    m_pDevice->m_SpoofDetection = SpoofDetectionConfig{0, 50};
    // Zero seconds is how the device says that there is no automatic re-lock.
    m_pDevice->m_ui32SpoofAutoRelock = 0;
    m_pDevice->m_ui8SpoofRelock = 0;
    m_pPage->SetDialogValues();
    m_pPage->EnableControls(true);
    EXPECT_FALSE(Threshold()->IsEnabled());
    // The controls open as a chain: detection opens the threshold and the re-lock box, re-locking
    // opens the automatic re-lock, and that opens the seconds. After this first step the automatic
    // box must still be closed.
    Click(Spoof(), true);
    EXPECT_TRUE(Threshold()->IsEnabled());
    EXPECT_TRUE(Relock()->IsEnabled());
    EXPECT_FALSE(AutoRelock()->IsEnabled());
    Click(Relock(), true);
    EXPECT_TRUE(AutoRelock()->IsEnabled());
    EXPECT_FALSE(Seconds()->IsEnabled());
    // In place of the clock's "off", ticking offers an hour.
    Click(AutoRelock(), true);
    // The clock's 0 cannot stay, since a ticked box sets the lower limit to 1; 3600 takes its
    // place. This holds for a record the clock gave: with no record at all the field stays empty
    // until a number is entered.
    EXPECT_TRUE(Seconds()->IsEnabled());
    EXPECT_EQ(3600, Seconds()->GetValue());
    EXPECT_EQ(1, Seconds()->GetMin());
    Click(AutoRelock(), false);
    // Unticking puts the 0 for "off" back, which requires the lower limit to drop from 1 to 0 as
    // well.
    EXPECT_EQ(0, Seconds()->GetValue());
    EXPECT_EQ(0, Seconds()->GetMin());
    EXPECT_FALSE(Seconds()->IsEnabled());
    // The re-lock box is still ticked at this point, yet it closes along with the controls behind
    // it: detection stands at the head of the chain.
    Click(Spoof(), false);
    EXPECT_FALSE(Relock()->IsEnabled());
    EXPECT_FALSE(AutoRelock()->IsEnabled());
    EXPECT_FALSE(Status()->IsEnabled());
}

// Ticking a password box opens the dialogs from within the click, so the answers must be queued
// beforehand, in the order the dialogs appear. A mismatch shows a message and then starts again
// with the first dialog instead of giving up.
TEST_F(SecurityTabTest, NewPasswordAfterAMismatch)
{
    m_pPage->EnableControls(true);
    GuiTest::ScriptText("Secret1");
    GuiTest::ScriptText("Secret2");
    GuiTest::ScriptAnswer(wxID_OK);   // "Passwords Did Not Match"
    GuiTest::ScriptText("Secret1");
    GuiTest::ScriptText("Secret1");
    Click(AdminBox(), true);

    const std::vector<wxString> captions = {"New Administrator Password",
                                            "Confirm Administrator Password", "Message",
                                            "New Administrator Password",
                                            "Confirm Administrator Password"};
    EXPECT_EQ(captions, Captions());
    // Captions and messages are recorded side by side, one entry for each dialog, so index 2 is
    // the message box third in the list above.
    EXPECT_EQ("Passwords Did Not Match", Messages()[2]);
    EXPECT_EQ("Secret1", PendingPassword(m_pDevice->m_aui8NewAdministratorPassword));
    // The administrator dialogs must leave the operator's field alone; a first byte of zero means
    // that no password is pending.
    EXPECT_EQ(0, m_pDevice->m_aui8NewOperatorPassword[0]);
    // The field shows sixteen mask characters, never the password.
    EXPECT_TRUE(AdminBox()->GetValue());
    EXPECT_TRUE(AdminText()->IsEnabled());
    // The text behind the mask is a filler of sixteen zeros whatever the password is. With the
    // seven characters of "Secret1" in mind, the field gives away neither the password nor its
    // length.
    EXPECT_EQ(wxString('0', 16), AdminText()->GetValue());

    // Unchecking drops the pending password.
    Click(AdminBox(), false);
    // The device holds the pending password, so the page must empty it there; clearing the text
    // field alone would leave the password waiting to be written.
    EXPECT_EQ(0, m_pDevice->m_aui8NewAdministratorPassword[0]);
    EXPECT_EQ("", AdminText()->GetValue());
    EXPECT_FALSE(AdminText()->IsEnabled());
}

// The two refusals come at different points. An empty entry is refused with a message before any
// confirmation, while one that is too long is confirmed first and then leads back to the first
// dialog without a message. The caption list below pins down that order.
TEST_F(SecurityTabTest, EmptyTooLongAndCancelledPasswords)
{
    m_pPage->EnableControls(true);
    GuiTest::ScriptText("");
    GuiTest::ScriptAnswer(wxID_OK);                 // "Invalid Operator Password"
    GuiTest::ScriptText("0123456789abcdef");        // 16 characters: the clock takes 15
    GuiTest::ScriptText("0123456789abcdef");
    GuiTest::ScriptAnswer(wxID_CANCEL);             // asked again at once; cancelled
    Click(OperatorBox(), true);

    const std::vector<wxString> captions = {"New Operator Password", "Message",
                                            "New Operator Password", "Confirm Operator Password",
                                            "New Operator Password"};
    EXPECT_EQ(captions, Captions());
    EXPECT_EQ("Invalid Operator Password", Messages()[1]);
    // A cancelled entry takes the tick back, so a ticked box keeps meaning that a password is
    // pending.
    EXPECT_FALSE(OperatorBox()->GetValue());
    EXPECT_EQ("", OperatorText()->GetValue());
    EXPECT_FALSE(OperatorText()->IsEnabled());
    EXPECT_EQ(0, m_pDevice->m_aui8NewOperatorPassword[0]);

    // Cancel in the confirmation dialog ends without a password too.
    GuiTest::ClearDialogs();
    // The first dialog gets a good password and the second is cancelled, so nothing may be stored
    // before the confirmation has succeeded.
    GuiTest::ScriptText("abc");
    GuiTest::ScriptAnswer(wxID_CANCEL);
    Click(OperatorBox(), true);
    EXPECT_FALSE(OperatorBox()->GetValue());
    EXPECT_EQ(0, m_pDevice->m_aui8NewOperatorPassword[0]);
}

// Looks inside the open password dialog and reads the characters its text validator admits, then
// cancels. Nothing is typed, so the test checks the filter itself rather than its effect on one
// input.
TEST_F(SecurityTabTest, PasswordDialogsAdmitNoBlanks)
{
    m_pPage->EnableControls(true);
    GuiTest::DialogAnswer answer;
    answer.nId = wxID_CANCEL;
    wxString strIncludes;
    // Runs on the dialog while it is up and writes into the local string by reference, which is
    // why the string must outlive the click. Children that are not text controls, or have no text
    // validator, are passed over; if none fits, the string stays empty and the length check fails.
    answer.configure = [&strIncludes](wxDialog* pDialog) {
        for (wxWindow* pChild : pDialog->GetChildren())
            if (wxTextCtrl* pText = dynamic_cast<wxTextCtrl*>(pChild))
                if (wxTextValidator* pValidator = dynamic_cast<wxTextValidator*>(pText->GetValidator()))
                    strIncludes = pValidator->GetCharIncludes();
    };
    GuiTest::ScriptAnswer(answer);
    Click(AdminBox(), true);
    // The printable ASCII characters without the blank run from '!' (33) to '~' (126), which makes
    // 126 - 33 + 1 = 94. The length together with both ends and the missing blank describes that
    // set.
    EXPECT_EQ(94u, strIncludes.length());
    EXPECT_EQ(wxNOT_FOUND, strIncludes.Find(' '));
    EXPECT_NE(wxNOT_FOUND, strIncludes.Find('!'));
    EXPECT_NE(wxNOT_FOUND, strIncludes.Find('~'));
}

// Clearing the page must reach the device as well, for both passwords, since the pending copies
// live there and not in the controls.
TEST_F(SecurityTabTest, ClearDropsPendingPasswords)
{
    m_pPage->EnableControls(true);
    GuiTest::ScriptText("Admin9");
    GuiTest::ScriptText("Admin9");
    Click(AdminBox(), true);
    GuiTest::ScriptText("Oper8");
    GuiTest::ScriptText("Oper8");
    Click(OperatorBox(), true);
    // Makes sure that a password is really pending; otherwise the zeros checked below could have
    // been there from the start.
    ASSERT_EQ("Oper8", PendingPassword(m_pDevice->m_aui8NewOperatorPassword));

    m_pPage->ClearDialogValues();
    EXPECT_FALSE(AdminBox()->GetValue());
    EXPECT_FALSE(OperatorBox()->GetValue());
    // Checks the whole field, not just the first byte: a zero at the start would make the password
    // read as empty while its other characters stayed in memory.
    for (size_t n = 0; n < NEW_PASSWORD_FIELD; ++n)
    {
        EXPECT_EQ(0, m_pDevice->m_aui8NewAdministratorPassword[n]);
        EXPECT_EQ(0, m_pDevice->m_aui8NewOperatorPassword[n]);
    }
}

TEST_F(SecurityTabTest, VerifyRows)
{
    struct Case
    {
        // Runs after the page was filled from the device, so whatever it alters on either side is
        // the whole difference between them.
        std::function<void(SecurityTabTest&, Device&)> change;
        // The expected rows: name, the page's value and the device's value, parted by tabs. In
        // "Security Level\t4\t1" the technician picked 4 and the clock has 1.
        std::vector<wxString> rows;
    };
    const Case cases[] = {
        {[](SecurityTabTest&, Device&) {}, {}},
        // No level row while the box is unchecked.
        {[](SecurityTabTest&, Device& d) { d.m_ui8SecurityLevel = 1; }, {}},
        {[](SecurityTabTest& t, Device& d) {
             t.Click(t.LevelBox(), true);
             t.ChooseLevel(4);
             d.m_ui8SecurityLevel = 1;
         },
         {"Security Level\t4\t1"}},
        {[](SecurityTabTest&, Device& d) { d.m_SpoofDetection = SpoofDetectionConfig{0, 400}; },
         {"Spoof Detection\tEnabled\tDisabled", "Spoof Limit\t120\t400"}},
        {[](SecurityTabTest&, Device& d) { d.m_ui32SpoofAutoRelock = 8553600; },
         {"Spoof Auto Terminate\t60\t8553600"}},
        {[](SecurityTabTest&, Device& d) { d.m_ui8SpoofRelock = 0; },
         {"Spoof Re-lock\tEnabled\tDisabled"}},
        // A page without the records compares them as holding no value (an
        // empty cell), never as the values a cleared page would otherwise
        // show.
        {[](SecurityTabTest& t, Device&) { t.Page()->ClearDialogValues(); },
         {"Spoof Detection\t \tEnabled", "Spoof Limit\t \t120", "Spoof Auto Terminate\t \t60",
          "Spoof Re-lock\t \tEnabled"}},
        {[](SecurityTabTest& t, Device&) {
             // Ticking gives the two switches a value that equals the clock's, so their rows
             // vanish. It does not fill the threshold or the seconds, and those rows stay with an
             // empty page cell.
             t.Page()->ClearDialogValues();
             t.Page()->EnableControls(true);
             t.Click(t.Spoof(), true);
             t.Click(t.Relock(), true);
             t.Click(t.AutoRelock(), true);
         },
         {"Spoof Limit\t \t120", "Spoof Auto Terminate\t \t60"}},
        // What the verify could not read is not compared.
        {[](SecurityTabTest& t, Device& d) {
             // The level, threshold, seconds and switches are made to differ from the page, for
             // example level 4 against 3 and threshold 120 against 400. The list of rows stays
             // empty only because the valid flags are down, so it is the flags that end the
             // comparison.
             t.Click(t.LevelBox(), true);
             t.ChooseLevel(4);
             d.m_bSecurityLevelValid = false;
             d.m_SpoofDetection = SpoofDetectionConfig{0, 400};
             d.m_bSpoofDetectionValid = false;
             d.m_ui32SpoofAutoRelock = 8553600;
             d.m_bSpoofAutoRelockValid = false;
             d.m_ui8SpoofRelock = 0;
             d.m_bSpoofRelockValid = false;
         },
         {}},
    };
    for (const Case& c : cases)
    {
        // Each round needs page and device equal again: this restores the values and flags the
        // last case changed, and the two calls after it take away its tick on the level box before
        // showing the device afresh.
        FillDevice(*m_pDevice);
        m_pPage->ClearDialogValues();
        m_pPage->SetDialogValues();
        c.change(*this, *m_pDevice);
        EXPECT_EQ(c.rows, VerifyRows());
    }
}

// A password is pending in the device while the page is saved, the one moment when it could slip
// into the file. The text on disk is searched for it, and a second page then reads the file to
// show that the settings come back whole.
TEST_F(SecurityTabTest, ConfigurationRoundTripNeverHoldsAPassword)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    GuiTest::ScriptText("Hush42");
    GuiTest::ScriptText("Hush42");
    Click(AdminBox(), true);
    const wxString strPath = TempPath();
    {
        // The block matters: wxFileConfig writes its changes to disk when it is destroyed, so the
        // object must be gone before the file is read back.
        std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    }
    wxString strFile;
    {
        wxFileInputStream input(strPath);
        wxStringOutputStream output(&strFile);
        input.Read(output);
    }
    // Searched in the raw text instead of by key, so the password would be found under any name.
    // The two checks after it show that the file does hold the settings and is not simply empty.
    EXPECT_EQ(wxNOT_FOUND, strFile.Find("Hush42"));
    EXPECT_NE(wxNOT_FOUND, strFile.Find("SecurityLevel=3"));
    EXPECT_NE(wxNOT_FOUND, strFile.Find("AutoRelock=60"));

    Device read;
    // A second device, so the values checked below can have come from the file alone and not from
    // the one that was saved.
    read.ResetConfiguration();
    SecurityTab* pReader = new SecurityTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &read);
    {
        std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
        EXPECT_TRUE(pReader->ReadConfiguration(pConfig.get(), 3));
    }
    EXPECT_EQ(3, read.m_ui8SecurityLevel);
    EXPECT_EQ(1, read.m_SpoofDetection.ui8Enable);
    EXPECT_EQ(120, ByValue(read.m_SpoofDetection.ui16Threshold));
    EXPECT_EQ(60u, read.m_ui32SpoofAutoRelock);
    EXPECT_EQ(1, read.m_ui8SpoofRelock);
    // Reading a file raises the valid flags just as a clock's report does; without them the page
    // would treat the values as not given.
    EXPECT_TRUE(read.m_bSecurityLevelValid && read.m_bSpoofDetectionValid &&
                read.m_bSpoofAutoRelockValid && read.m_bSpoofRelockValid);
    EXPECT_EQ(0, read.m_aui8NewAdministratorPassword[0]);
}

// A threshold or re-lock time the clock gives beyond the page's range is
// shown and goes back as given, to the clock and into a file (the key at the
// range's end, as older programs read it, and the value whole beside it); a
// value within the range goes as always.  Once the technician changes it,
// the page's range holds again.
TEST_F(SecurityTabTest, AValueBeyondThePagesRangeIsShownAndGoesBackAsGiven)
{
    const struct
    {
        uint16_t ui16Threshold;
        uint32_t ui32AutoRelock;
        // The keys expected in the file. For a threshold of 500 the plain key holds the limit 400
        // and the Exact key the 500; for 120 the Exact key must be absent. The last case uses the
        // largest 16-bit threshold and the largest number a signed 32-bit spin control can hold.
        std::vector<std::pair<const char*, const char*>> keys;   // "(missing)": absent
    } aCases[] = {
        {120, 60, {{"Threshold", "120"}, {"ThresholdExact", "(missing)"},
                   {"AutoRelock", "60"}, {"AutoRelockExact", "(missing)"}}},
        {500, 9000000, {{"Threshold", "400"}, {"ThresholdExact", "500"},
                        {"AutoRelock", "8553600"}, {"AutoRelockExact", "9000000"}}},
        {65535, 2147483647, {{"Threshold", "400"}, {"ThresholdExact", "65535"},
                             {"AutoRelock", "8553600"}, {"AutoRelockExact", "2147483647"}}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ui16Threshold);
        m_pPage->ClearDialogValues();
        FillDevice(*m_pDevice);
        m_pDevice->m_SpoofDetection.ui16Threshold = c.ui16Threshold;
        m_pDevice->m_ui32SpoofAutoRelock = c.ui32AutoRelock;
        m_pPage->SetDialogValues();
        // Compared as text, which also shows that the control was not held to its usual limits,
        // 400 and 8553600, when the value was set.
        EXPECT_EQ(wxString::Format("%u", unsigned(c.ui16Threshold)), Threshold()->GetTextValue());
        EXPECT_EQ(wxString::Format("%u", c.ui32AutoRelock), Seconds()->GetTextValue());
        // A value out of range must not look like a difference: the page holds 500 as given and
        // not the 400 it would allow.
        EXPECT_EQ(std::vector<wxString>{}, VerifyRows());

        // Wiped so that the values checked next must have been put there by GetDialogValues from
        // the page.
        m_pDevice->m_SpoofDetection.ui16Threshold = 0;
        m_pDevice->m_ui32SpoofAutoRelock = 0;
        ASSERT_TRUE(m_pPage->GetDialogValues());
        EXPECT_EQ(c.ui16Threshold, ByValue(m_pDevice->m_SpoofDetection.ui16Threshold));
        EXPECT_EQ(c.ui32AutoRelock, m_pDevice->m_ui32SpoofAutoRelock);

        const wxString strPath = TempPath();
        {
            std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
            ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
            // The default "(missing)" tells an absent key from one that is present but empty.
            for (const auto& key : c.keys)
                EXPECT_EQ(key.second, pConfig->Read(wxString("/Spoof/") + key.first, "(missing)")) << key.first;
        }
        Device read;
        SecurityTab* pReader = new SecurityTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &read);
        {
            std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
            EXPECT_TRUE(pReader->ReadConfiguration(pConfig.get(), 3));
        }
        // The reader page works on this round's local device, so it is taken down before that
        // device goes out of scope.
        pReader->Destroy();
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(c.ui16Threshold, ByValue(read.m_SpoofDetection.ui16Threshold));
        EXPECT_EQ(c.ui32AutoRelock, read.m_ui32SpoofAutoRelock);
    }

    // Changed by the technician, by a step of the arrows or a number typed
    // and not yet taken in, the fields take the page's range again.
    Threshold()->SetValue(65534);
    // SetValue on a spin control sends no event, so the one a click on the arrows would cause is
    // sent by hand. The 65534 set just before is one step below the 65535 of the last case and
    // still far above 400; the event brings it down to 400.
    wxSpinEvent step(wxEVT_SPINCTRL, Threshold()->GetId());
    step.SetEventObject(Threshold());
    Threshold()->GetEventHandler()->ProcessEvent(step);
    EXPECT_EQ(400, Threshold()->GetValue());
    // No event follows this time, as with a number typed and not yet taken in. GetDialogValues
    // must therefore apply the limit itself: 2147483646 becomes 8553600, both in the device and in
    // the field.
    Seconds()->SetValue(2147483646);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(400, ByValue(m_pDevice->m_SpoofDetection.ui16Threshold));
    EXPECT_EQ(8553600u, m_pDevice->m_ui32SpoofAutoRelock);
    EXPECT_EQ("8553600", Seconds()->GetTextValue());
}

// The level choice shows the level of the clock last read or verified while
// the level box is unticked, and nothing when that clock did not report one;
// a level the technician ticked and picked stays.
TEST_F(SecurityTabTest, TheLevelShownIsTheVerifiedClocksUnlessTheTechnicianPickedOne)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    ASSERT_EQ(3, Level()->GetSelection());

    // SetStatusValues leaves the spoofing settings alone but does take the level along while the
    // level box is unticked, since the level shown is then a report and not an edit.
    m_pDevice->m_ui8SecurityLevel = 5;
    m_pPage->SetStatusValues();
    EXPECT_EQ(5, Level()->GetSelection());
    EXPECT_EQ("All Disabled", Keypad()->GetValue());

    m_pDevice->m_bSecurityLevelValid = false;
    m_pPage->SetStatusValues();
    // The choice is emptied instead of keeping the 5 of before, and the three descriptions go with
    // it, because they describe the selected level.
    EXPECT_EQ(wxNOT_FOUND, Level()->GetSelection());
    EXPECT_EQ("", LCD()->GetValue());
    EXPECT_EQ("", Keypad()->GetValue());
    EXPECT_EQ("", Commands()->GetValue());

    Click(LevelBox(), true);
    ChooseLevel(1);
    // The clock now reports level 4, validly, yet the ticked box makes the choice the
    // technician's: the picked 1 and its text must survive the status update.
    m_pDevice->m_ui8SecurityLevel = 4;
    m_pDevice->m_bSecurityLevelValid = true;
    m_pPage->SetStatusValues();
    EXPECT_EQ(1, Level()->GetSelection());
    EXPECT_EQ("Limited Configuration", Commands()->GetValue());
}

// A page cleared after a read that could not get these records holds no
// value: a Write sends no level and leaves the spoofing records out, a Save
// keeps every key empty.  A ticked level box without a level is refused; a
// spoofing record the technician gives whole is held again.
TEST_F(SecurityTabTest, AClearedPageHoldsOnlyWhatIsEnteredAfterwards)
{
    FillDevice(*m_pDevice);
    // Shows real values first, so that clearing has something to remove; the flags are lowered
    // afterwards as a read that lost these records would leave them.
    m_pPage->SetDialogValues();
    m_pDevice->m_bSecurityLevelValid = false;
    m_pDevice->m_bSpoofDetectionValid = false;
    m_pDevice->m_bSpoofAutoRelockValid = false;
    m_pDevice->m_bSpoofRelockValid = false;
    m_pPage->ClearDialogValues();
    // Opened by hand, because the device lacks records and the page would not open its controls
    // for it by itself.
    m_pPage->EnableControls(true);
    EXPECT_EQ(wxNOT_FOUND, Level()->GetSelection());

    // Saves into an empty configuration and returns five keys. "(missing)" would mean that a key
    // was not written, while an empty string means it was written without a value; the second is
    // expected for records the page does not hold.
    auto saved = [this]() {
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("");
        EXPECT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        std::vector<wxString> values;
        for (const char* pszKey : {"/Miscellaneous/SecurityLevel", "/Spoof/Enable", "/Spoof/Threshold",
                                   "/Spoof/AutoRelock", "/Spoof/Relock"})
            values.push_back(pConfig->Read(pszKey, "(missing)"));
        return values;
    };
    ASSERT_TRUE(m_pPage->GetDialogValues());
    // With nothing held and the level box unticked, the Write is still accepted: it simply has no
    // level and no spoofing records to send.
    EXPECT_FALSE(m_pDevice->m_bWriteSecurityLevel);
    EXPECT_FALSE(m_pDevice->m_bSpoofDetectionValid || m_pDevice->m_bSpoofAutoRelockValid ||
                 m_pDevice->m_bSpoofRelockValid);
    EXPECT_EQ(std::vector<wxString>(5, ""), saved());

    // The tick asks for a level to be written while the choice is empty, so the same call that
    // succeeded above is now refused.
    Click(LevelBox(), true);
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for Security Level"}, Messages());
    EXPECT_FALSE(m_pDevice->m_bWriteSecurityLevel);

    Click(Spoof(), true);
    // Needed along with the tick: detection and threshold form one record, and with the threshold
    // empty the Write would be refused.
    Threshold()->SetValue(120);
    GuiTest::ClearDialogs();
    // Without the tick no level is asked for, which removes the earlier refusal and leaves the
    // spoofing record as the only thing entered.
    Click(LevelBox(), false);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(m_pDevice->m_bSpoofDetectionValid);
    EXPECT_EQ(1, m_pDevice->m_SpoofDetection.ui8Enable);
    EXPECT_EQ(120, ByValue(m_pDevice->m_SpoofDetection.ui16Threshold));
    EXPECT_FALSE(m_pDevice->m_bSpoofAutoRelockValid || m_pDevice->m_bSpoofRelockValid);
    // The two re-lock records were not touched by the technician, so their keys stay empty beside
    // the complete detection record.
    EXPECT_EQ((std::vector<wxString>{"", "Enable", "120", "", ""}), saved());
}

// An entry into part of a spoofing record nobody gave makes the record the
// page's, and the part still empty is asked for by the Write and by a Save
// alike; nothing completes it.  A threshold that detection switched off would
// close stays open while it is needed.
TEST_F(SecurityTabTest, ARecordEnteredInPartIsAskedForWhole)
{
    struct Case
    {
        const char* name;
        // Plays the technician's entries on a cleared page; the checks inside it look at the state
        // in between, which the final comparison could no longer see.
        std::function<void(SecurityTabTest&)> enter;
        const char* refusal;   // the part asked for; null when the entries make whole records
        int enable, threshold;          // -1: the detection record is left out
        // Wide enough for any 32-bit number of seconds as well as the -1 that marks a record left
        // out.
        long long autoRelock;           // -1: left out
        int relock;                     // -1: left out
    };
    const Case cases[] = {
        {"detection ticked",
         [](SecurityTabTest& t) {
             t.Click(t.Spoof(), true);
             EXPECT_EQ("", t.Threshold()->GetTextValue());
         },
         "Spoof Threshold", -1, -1, -1, -1},
        {"detection ticked, then unticked",
         [](SecurityTabTest& t) {
             t.Click(t.Spoof(), true);
             // The box started undetermined, so going back to unticked is not going back to "no
             // value": it now says "off", and the threshold is still owed. That is why the
             // threshold stays open, although detection is off.
             t.Click(t.Spoof(), false);
             EXPECT_TRUE(t.Threshold()->IsEnabled());
         },
         "Spoof Threshold", -1, -1, -1, -1},
        {"detection unticked with its threshold",
         [](SecurityTabTest& t) {
             // Unticking an undetermined box counts as an entry too. With 120 beside it the record
             // is whole and is stored as detection off, threshold 120.
             t.Click(t.Spoof(), false);
             EXPECT_TRUE(t.Threshold()->IsEnabled());
             t.Threshold()->SetValue(120);
         },
         nullptr, 0, 120, -1, -1},
        {"automatic re-lock ticked",
         [](SecurityTabTest& t) {
             t.Click(t.Spoof(), true);
             // Zero is a threshold like any other and completes the record; only an empty field
             // counts as missing.
             t.Threshold()->SetValue(0);
             t.Click(t.Relock(), true);
             t.Click(t.AutoRelock(), true);
             // The tick opens the seconds but suggests nothing, as no clock gave this record. The
             // refusal then concerns this record alone: detection (1 and 0) and re-locking (1) are
             // complete and are stored all the same.
             EXPECT_TRUE(t.Seconds()->IsEnabled());
             EXPECT_EQ("", t.Seconds()->GetTextValue());
         },
         "Spoof Auto Re-lock", 1, 0, -1, 1},
        {"automatic re-lock ticked with its seconds, re-locking then unticked",
         [](SecurityTabTest& t) {
             t.Click(t.Spoof(), true);
             t.Threshold()->SetValue(400);
             t.Click(t.Relock(), true);
             t.Click(t.AutoRelock(), true);
             t.Seconds()->SetValue(600);
             // Unticking re-locking after the seconds were entered does not take them back: the
             // 600 is stored together with a re-lock value of 0.
             t.Click(t.Relock(), false);
         },
         nullptr, 1, 400, 600, 0},
        {"automatic re-lock unticked",
         [](SecurityTabTest& t) {
             t.Click(t.Spoof(), true);
             t.Threshold()->SetValue(80);
             t.Click(t.Relock(), true);
             // Saying "off" needs no number: the record is complete with 0 seconds, so nothing is
             // asked for.
             t.Click(t.AutoRelock(), false);
         },
         nullptr, 1, 80, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pPage->ClearDialogValues();
        m_pPage->EnableControls(true);
        GuiTest::ClearDialogs();
        c.enter(*this);
        // A case without a refusal text must be accepted and one with it refused; the flags
        // checked below show which records were stored in either event.
        EXPECT_EQ(c.refusal == nullptr, m_pPage->GetDialogValues());
        const Device& d = *m_pDevice;
        EXPECT_EQ(c.enable >= 0, d.m_bSpoofDetectionValid);
        if (c.enable >= 0)
        {
            EXPECT_EQ(c.enable, d.m_SpoofDetection.ui8Enable);
            EXPECT_EQ(c.threshold, ByValue(d.m_SpoofDetection.ui16Threshold));
        }
        EXPECT_EQ(c.autoRelock >= 0, d.m_bSpoofAutoRelockValid);
        if (c.autoRelock >= 0)
        {
            EXPECT_EQ(c.autoRelock, static_cast<long long>(d.m_ui32SpoofAutoRelock));
        }
        EXPECT_EQ(c.relock >= 0, d.m_bSpoofRelockValid);
        if (c.relock >= 0)
        {
            EXPECT_EQ(c.relock, d.m_ui8SpoofRelock);
        }

        // A Save refuses what the Write refuses, and writes no key.
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("");
        EXPECT_EQ(c.refusal == nullptr, m_pPage->WriteConfiguration(pConfig.get()));
        std::vector<wxString> expected;
        if (c.refusal != nullptr)
        {
            // The same message is expected twice, once from the Write above and once from the
            // Save, which both ask for the missing part.
            expected.assign(2, wxString("Invalid value for ") + c.refusal);
            // The refusal must come before the first key is written, or a half-filled group would
            // remain in the file.
            EXPECT_FALSE(pConfig->HasGroup("/Spoof"));
        }
        EXPECT_EQ(expected, Messages());
    }
}

// The toolkit takes a spin control's text in when the focus leaves it.  An
// empty field of a record entered in part, passed through on the way to
// another control, stays empty: the part is still asked for, not taken as
// the lowest number the field allows.  The page showed another clock's
// values before it was cleared.
TEST_F(SecurityTabTest, EmptyFieldsStayEmptyWhenTheFocusPassesThrough)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    m_pPage->ClearDialogValues();
    m_pPage->EnableControls(true);
    Click(Spoof(), true);
    Click(Relock(), true);
    Click(AutoRelock(), true);
    // The list type is spelled out because the braces mix spin controls and a check box, from
    // which no common type is deduced. The order matters too: the last step to the box makes the
    // seconds field lose the focus as well.
    for (wxWindow* pControl : std::initializer_list<wxWindow*>{Threshold(), Seconds(), Spoof()})
        ASSERT_TRUE(GuiTest::GiveFocus(pControl)) << pControl->GetName();
    // Gives the toolkit time to handle the focus changes; checking at once could miss a number it
    // fills in late.
    GuiTest::PumpEvents(100);
    EXPECT_EQ("", Threshold()->GetTextValue());
    EXPECT_EQ("", Seconds()->GetTextValue());
    EXPECT_FALSE(m_pPage->GetDialogValues());
    // The seconds are empty too, but one refusal is reported, for the threshold, which comes
    // first.
    EXPECT_EQ(std::vector<wxString>{"Invalid value for Spoof Threshold"}, Messages());
    EXPECT_FALSE(m_pDevice->m_bSpoofDetectionValid || m_pDevice->m_bSpoofAutoRelockValid);
}

// The configuration refuses the Threshold key. There is no message for the level or the detection
// switch, which come before it, while the threshold and the two keys after it are reported as not
// saved.
TEST_F(SecurityTabTest, FailedWriteReportsThatKeyAndEveryLaterOne)
{
    std::unique_ptr<wxFileConfig> pConfig(new FailingConfig("Threshold"));
    EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get()));
    const std::vector<wxString> expected = {"There was an error saving the Spoof Threshold value",
                                            "There was an error saving the Spoof Auto Re-lock value",
                                            "There was an error saving the Spoof Re-lock value"};
    EXPECT_EQ(expected, Messages());
    // The re-lock key itself would not have been refused, so its absence shows that writing
    // stopped at the failed key instead of going on behind it.
    EXPECT_FALSE(pConfig->HasEntry("/Spoof/Relock"));
}

// A file that reads without a message: level 2, detection on, threshold 100, 600 seconds,
// re-locking off. The cases below change as little of it as they can, so a message can be traced
// to that change.
const char* const GOOD_FILE = "[Miscellaneous]\nSecurityLevel=2\n"
                              "[Spoof]\nEnable=Enable\nThreshold=100\nAutoRelock=600\nRelock=Disable\n";

// An empty replacement takes the key out, and one with a line break in it adds a second key, as
// the Exact cases do.
wxString FileWith(const wxString& strOld, const wxString& strNew)
{
    return PageTest::ReplaceLine(GOOD_FILE, strOld, strNew);
}

// A value the file gives badly ends the read with its box, as in every other
// group: nothing is made up in its place.
TEST_F(SecurityTabTest, ReadingTheFile)
{
    struct Case
    {
        wxString text;
        const char* message;   // null: no message, and the read succeeds
        // Checked for failed reads too. The level is handled before the spoofing group, so a bad
        // spoofing key leaves the level valid, while a bad level leaves it invalid.
        bool levelValid;
        // After a successful read:
        int enable = 0;
        int threshold = 0;
        unsigned autoRelock = 0;
        int relock = 0;
    };
    const char* const SPOOF_INVALID = "Invalid '%s' value (%s) in 'Spoof' section";
    const char* const SPOOF_UNREADABLE = "Error reading '%s' value from 'Spoof' section";
    // Used for a value that was read but is not acceptable; the other helper builds the message
    // for a key that is absent, empty or not a number.
    auto invalid = [SPOOF_INVALID](const char* pszKey, const char* pszValue) {
        return wxString::Format(SPOOF_INVALID, pszKey, pszValue);
    };
    auto unreadable = [SPOOF_UNREADABLE](const char* pszKey) {
        return wxString::Format(SPOOF_UNREADABLE, pszKey);
    };
    // The cases refer to these messages by position, so a new one belongs at the end; inserted
    // earlier, it would shift the numbers used below.
    const wxString astrMessages[] = {
        invalid("Enable", "sometimes"), unreadable("Enable"),    invalid("Threshold", "500"),
        unreadable("Threshold"),        invalid("AutoRelock", "9000000"), invalid("AutoRelock", "-5"),
        unreadable("AutoRelock"),       invalid("Relock", "maybe"), unreadable("Relock"),
        invalid("ThresholdExact", "65536"), unreadable("ThresholdExact"),
        invalid("AutoRelockExact", "4294967296"), unreadable("AutoRelockExact"),
    };
    // The limits are tried from both sides. A threshold of 400 is taken and 500 is not;
    // ThresholdExact refuses 65536, one more than 16 bits hold; AutoRelockExact takes 4294967295
    // and refuses 4294967296, one more than 32 bits hold. An Exact value counts only beside a key
    // at the range's end: with Threshold=100 and ThresholdExact=500 the result is 100.
    const Case cases[] = {
        {GOOD_FILE, nullptr, true, 1, 100, 600, 0},
        {FileWith("Enable=Enable", "Enable=yes"), nullptr, true, 1, 100, 600, 0},
        {FileWith("Enable=Enable", "Enable=ON"), nullptr, true, 1, 100, 600, 0},
        {FileWith("Relock=Disable", "Relock=1"), nullptr, true, 1, 100, 600, 1},
        {FileWith("AutoRelock=600", "AutoRelock=0"), nullptr, true, 1, 100, 0, 0},
        {FileWith("Threshold=100", "Threshold=400"), nullptr, true, 1, 400, 600, 0},
        {FileWith("[Spoof]", "[Other]"), "Error reading 'Spoof' section", true},
        {FileWith("SecurityLevel=2", "SecurityLevel=7"),
         "Invalid 'SecurityLevel' value (7) in 'Miscellaneous' section", false},
        {FileWith("SecurityLevel=2", "SecurityLevel=-1"),
         "Invalid 'SecurityLevel' value (-1) in 'Miscellaneous' section", false},
        {FileWith("SecurityLevel=2", "SecurityLevel=high"),
         "Error reading 'SecurityLevel' value from 'Miscellaneous' section", false},
        {FileWith("[Miscellaneous]", "[Misc]"), "Error reading 'Miscellaneous' section", false},
        {FileWith("Enable=Enable", "Enable=sometimes"), astrMessages[0], true},
        {FileWith("Enable=Enable", ""), astrMessages[1], true},
        // Detection and its threshold are one record: one without the other
        // is not a record saved without a value.
        {FileWith("Enable=Enable", "Enable="), astrMessages[1], true},
        {FileWith("Threshold=100", "Threshold=500"), astrMessages[2], true},
        {FileWith("Threshold=100", "Threshold=many"), astrMessages[3], true},
        {FileWith("Threshold=100", ""), astrMessages[3], true},
        {FileWith("Threshold=100", "Threshold="), astrMessages[3], true},
        // So is a record whose keys are empty beside its whole value.
        {PageTest::ReplaceLine(FileWith("Enable=Enable", "Enable="), "Threshold=100",
                               "Threshold=\nThresholdExact=500"),
         astrMessages[1], true},
        {FileWith("AutoRelock=600", "AutoRelock=\nAutoRelockExact=9000000"), astrMessages[6], true},
        {FileWith("AutoRelock=600", "AutoRelock=9000000"), astrMessages[4], true},
        {FileWith("AutoRelock=600", "AutoRelock=-5"), astrMessages[5], true},
        {FileWith("AutoRelock=600", ""), astrMessages[6], true},
        {FileWith("Relock=Disable", "Relock=maybe"), astrMessages[7], true},
        {FileWith("Relock=Disable", ""), astrMessages[8], true},
        // A value beyond the page's range stands whole beside its key while
        // the key holds the range's end; a key that says otherwise was
        // changed since, and holds.
        {FileWith("Threshold=100", "Threshold=400\nThresholdExact=500"), nullptr, true, 1, 500, 600, 0},
        {FileWith("Threshold=100", "Threshold=100\nThresholdExact=500"), nullptr, true, 1, 100, 600, 0},
        {FileWith("AutoRelock=600", "AutoRelock=8553600\nAutoRelockExact=4294967295"), nullptr, true, 1, 100,
         4294967295u, 0},
        {FileWith("AutoRelock=600", "AutoRelock=600\nAutoRelockExact=9000000"), nullptr, true, 1, 100, 600, 0},
        {FileWith("Threshold=100", "Threshold=400\nThresholdExact=65536"), astrMessages[9], true},
        {FileWith("Threshold=100", "Threshold=400\nThresholdExact="), astrMessages[10], true},
        {FileWith("AutoRelock=600", "AutoRelock=8553600\nAutoRelockExact=4294967296"), astrMessages[11], true},
        {FileWith("AutoRelock=600", "AutoRelock=8553600\nAutoRelockExact=soon"), astrMessages[12], true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts each round without the values of the last one, so a flag found raised was raised
        // by this read.
        m_pDevice->ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(c.text);
        EXPECT_EQ(c.message == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_EQ(c.levelValid, m_pDevice->m_bSecurityLevelValid);
        if (c.message != nullptr)
        {
            // Exactly one message is expected: the read ends at the first bad value and does not
            // go on to report others.
            EXPECT_EQ(std::vector<wxString>{c.message}, Messages());
            continue;
        }
        EXPECT_TRUE(Messages().empty());
        const Device& d = *m_pDevice;
        EXPECT_TRUE(d.m_bSpoofDetectionValid && d.m_bSpoofAutoRelockValid && d.m_bSpoofRelockValid);
        EXPECT_EQ(c.enable, d.m_SpoofDetection.ui8Enable);
        EXPECT_EQ(c.threshold, ByValue(d.m_SpoofDetection.ui16Threshold));
        EXPECT_EQ(c.autoRelock, d.m_ui32SpoofAutoRelock);
        EXPECT_EQ(c.relock, d.m_ui8SpoofRelock);
    }

    // Without its group, the spoofing records keep what they held.
    m_pDevice->m_SpoofDetection = SpoofDetectionConfig{0xFF, 0xFFFF};
    // The 0xFF and 0xFFFF set just before are markers that the file could not have supplied, so
    // finding them afterwards shows that the failed read left both the record and its flag alone.
    m_pDevice->m_bSpoofDetectionValid = true;
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(FileWith("[Spoof]", "[Other]"));
    EXPECT_FALSE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_TRUE(m_pDevice->m_bSpoofDetectionValid);
    EXPECT_EQ(0xFF, m_pDevice->m_SpoofDetection.ui8Enable);
}

// A record whose keys are all present and empty was saved without a value:
// no default stands in for it and no box is shown.
TEST_F(SecurityTabTest, EmptyKeysHoldNoValue)
{
    struct Case
    {
        // Keys whose values are cut while the keys themselves stay. Enable and Threshold are
        // emptied together because they form one record; emptying just one of them is an error.
        std::vector<const char*> keys;   // emptied
        bool level, detection, autoRelock, relock;   // the valid flags after the read
    };
    const Case cases[] = {
        {{"SecurityLevel"}, false, true, true, true},
        {{"Enable", "Threshold"}, true, false, true, true},
        {{"AutoRelock"}, true, true, false, true},
        {{"Relock"}, true, true, true, false},
        {{"Enable", "Threshold", "AutoRelock", "Relock"}, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        wxString strText = GOOD_FILE;
        for (const char* pszKey : c.keys)
        {
            const wxString strKey = wxString(pszKey) + "=";
            // The line break in front keeps "Relock=" from matching inside "AutoRelock=". Find
            // gives -1 when there is no match, which the added 1 turns into 0, so the next check
            // catches a key that is not in the text.
            const int nStart = strText.Find("\n" + strKey) + 1;
            ASSERT_GT(nStart, 0) << pszKey;
            const size_t nEnd = strText.find('\n', nStart);
            // Joins the text up to the key, the key with its equals sign, and the rest from the
            // line's end: "Relock=Disable" becomes "Relock=".
            strText = strText.substr(0, nStart) + strKey + strText.substr(nEnd);
        }
        SCOPED_TRACE(strText);
        m_pDevice->ResetConfiguration();
        // Markers put in after the reset, none of which the good file contains, so a record the
        // read passed over can be told from one it filled.
        m_pDevice->m_SpoofDetection = SpoofDetectionConfig{0xFF, 0xFFFF};
        m_pDevice->m_ui32SpoofAutoRelock = 0xFFFFFFFF;
        m_pDevice->m_ui8SpoofRelock = 0xFF;
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(strText);
        // Empty records are not an error: the read succeeds without a message, and the lowered
        // flags alone say that there is no value.
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_TRUE(Messages().empty());
        const Device& d = *m_pDevice;
        // The four flags are compared as one list, so a failure shows them side by side. The outer
        // parentheses guard the commas from the macro.
        EXPECT_EQ((std::vector<bool>{c.level, c.detection, c.autoRelock, c.relock}),
                  (std::vector<bool>{d.m_bSecurityLevelValid, d.m_bSpoofDetectionValid, d.m_bSpoofAutoRelockValid,
                                     d.m_bSpoofRelockValid}));
        // A record without a value keeps what the model held.
        EXPECT_EQ(c.detection ? 1 : 0xFF, d.m_SpoofDetection.ui8Enable);
        // Where the key was empty the marker must still be there; otherwise the good file's 600 is
        // expected. Re-locking works the same way: its stored 0 means "off", and the marker 0xFF
        // keeps that apart from "not read".
        EXPECT_EQ(c.autoRelock ? 600u : 0xFFFFFFFFu, d.m_ui32SpoofAutoRelock);
        EXPECT_EQ(c.relock ? 0 : 0xFF, d.m_ui8SpoofRelock);
    }
}
} // namespace
