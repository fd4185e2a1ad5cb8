// The "Time" page on its own in a frame, with a Device the tests fill: the
// offset and rule fields as the user edits them, the values handed to the
// Device, verify rows and the configuration-file keys.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>

#include <memory>

#include "ByValue.h"
#include "Device.h"
#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "TimeTab.h"
#include "UnknownParts.h"

using namespace GuiTest;

namespace
{
// Clicks a spin button's arrow through GTK itself, so the toolkit's own order
// of stepping and event sending is what the page sees.
void ClickSpinArrow(wxSpinButton* pSpin, bool bUp)
{
    typedef void (*SpinFunction)(void*, int, double);
    static const SpinFunction pSpinFunction =
        reinterpret_cast<SpinFunction>(dlsym(RTLD_DEFAULT, "gtk_spin_button_spin"));
    ASSERT_NE(nullptr, pSpinFunction);
    const int GTK_SPIN_STEP_FORWARD = 0;
    const int GTK_SPIN_STEP_BACKWARD = 1;
    pSpinFunction(pSpin->GetHandle(), bUp ? GTK_SPIN_STEP_FORWARD : GTK_SPIN_STEP_BACKWARD, 1.0);
    PumpEvents(5);
}

// The message boxes shown so far as "caption: text".
std::vector<wxString> Messages()
{
    std::vector<wxString> astrShown;
    const std::vector<wxString> astrCaptions = PageTest::Captions();
    const std::vector<wxString> astrMessages = PageTest::Messages();
    for (size_t n = 0; n < astrMessages.size(); ++n)
        astrShown.push_back(astrCaptions[n] + ": " + astrMessages[n]);
    return astrShown;
}

// The box a page on its own shows for a daylight-saving record whose rules
// it does not know, and which it therefore cannot write or save whole, as
// Messages() lists it.
wxString UnknownRulesBox(UnknownPartsCause eCause, UnknownPartsAction eAction)
{
    return "Message: " + PageTest::UnknownPartsBox("Daylight Saving Time", eCause, eAction);
}

wxString ConfigText(wxFileConfig& config)
{
    wxStringOutputStream stream;
    config.Save(stream);
    return stream.GetString();
}

class TimeTabTest : public GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Time");
        m_pPage = new TimeTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &m_Device);
        m_pFrame->Show();
        PumpEvents(5);
    }

public:
    template <class T> T* Find(long nId)
    {
        T* pControl = wxDynamicCast(wxWindow::FindWindowById(nId, m_pPage), T);
        EXPECT_NE(nullptr, pControl) << "no control with id " << nId;
        return pControl;
    }
    wxTextCtrl* Text(long nId) { return Find<wxTextCtrl>(nId); }
    wxSpinButton* Spin(long nId) { return Find<wxSpinButton>(nId); }
    wxChoice* Choice(long nId) { return Find<wxChoice>(nId); }

    // Types into a field and leaves it.
    void Type(long nId, const wxString& strText) { PageTest::Type(Text(nId), strText); }

    // Chooses an item as the user would.
    void Choose(long nId, int nItem) { PageTest::Choose(Choice(nId), nItem); }

    bool RulesShown() { return Text(TimeTab::ID_TEXT_DSTSTART)->IsShown(); }

    // Offset -330 and the rule 02:00 on the second Sunday of March to 03:00
    // on the last Sunday of October, shown on the page.
    void ShowEuropeanRule()
    {
        m_Device.m_i16LocalOffset = -330;
        m_Device.m_bLocalOffsetValid = true;
        m_Device.m_DST = DSTConfig{2, {0, 120, 2, 1}, {0, 180, 9, 3}};
        m_Device.m_bDSTValid = true;
        m_pPage->SetDialogValues();
    }

    Device m_Device;
    wxFrame* m_pFrame = nullptr;
    TimeTab* m_pPage = nullptr;
};

// ---------------------------------------------------------------------------
// Construction and showing values

TEST_F(TimeTabTest, StartsDisabledWithTheRulesHidden)
{
    EXPECT_EQ("ID_TEXT_LOCALOFFSET", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetName());
    EXPECT_EQ("ID_CHOICE7", Choice(TimeTab::ID_CHOICE7)->GetName());
    EXPECT_FALSE(Text(TimeTab::ID_TEXT_LOCALOFFSET)->IsEnabled());
    EXPECT_FALSE(Choice(TimeTab::ID_CHOICE_DSTMODE)->IsEnabled());
    EXPECT_FALSE(RulesShown());
    EXPECT_EQ(wxNOT_FOUND, Choice(TimeTab::ID_CHOICE_DSTMODE)->GetSelection());

    wxChoice* pMode = Choice(TimeTab::ID_CHOICE_DSTMODE);
    ASSERT_EQ(3u, pMode->GetCount());
    EXPECT_EQ("Auto", pMode->GetString(2));
    EXPECT_EQ("second to last", Choice(TimeTab::ID_CHOICE5)->GetString(4));
    EXPECT_EQ("Saturday", Choice(TimeTab::ID_CHOICE3)->GetString(6));
    EXPECT_EQ("December", Choice(TimeTab::ID_CHOICE4)->GetString(11));
}

TEST_F(TimeTabTest, ShowsTheDeviceAndHandsItBack)
{
    ShowEuropeanRule();
    EXPECT_TRUE(Text(TimeTab::ID_TEXT_LOCALOFFSET)->IsEnabled());
    EXPECT_EQ("-05:30", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue());
    EXPECT_EQ(-330, Spin(TimeTab::ID_SPINBUTTON1)->GetValue());
    EXPECT_EQ(2, Choice(TimeTab::ID_CHOICE_DSTMODE)->GetSelection());
    EXPECT_TRUE(RulesShown());
    EXPECT_EQ("02:00", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
    EXPECT_EQ(120, Spin(TimeTab::ID_SPIN_DSTSTARTTIME)->GetValue());
    EXPECT_EQ("second", Choice(TimeTab::ID_CHOICE2)->GetStringSelection());
    EXPECT_EQ("Sunday", Choice(TimeTab::ID_CHOICE3)->GetStringSelection());
    EXPECT_EQ("March", Choice(TimeTab::ID_CHOICE4)->GetStringSelection());
    EXPECT_EQ("03:00", Text(TimeTab::ID_TEXT_DSTSTOP)->GetValue());
    EXPECT_EQ("last", Choice(TimeTab::ID_CHOICE5)->GetStringSelection());
    EXPECT_EQ("October", Choice(TimeTab::ID_CHOICE7)->GetStringSelection());

    m_Device.m_i16LocalOffset = 0;
    m_Device.m_DST = DSTConfig{};
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(-330, m_Device.m_i16LocalOffset);
    EXPECT_EQ(2, m_Device.m_DST.ui8Mode);
    EXPECT_EQ(120, ByValue(m_Device.m_DST.Start.ui16Minute));
    EXPECT_EQ(1, m_Device.m_DST.Start.ui8WeekOfMonth);
    EXPECT_EQ(0, m_Device.m_DST.Start.ui8DayOfWeek);
    EXPECT_EQ(2, m_Device.m_DST.Start.ui8Month);
    EXPECT_EQ(180, ByValue(m_Device.m_DST.Stop.ui16Minute));
    EXPECT_EQ(3, m_Device.m_DST.Stop.ui8WeekOfMonth);
    EXPECT_EQ(9, m_Device.m_DST.Stop.ui8Month);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TimeTabTest, RecordsWithoutValidFlagLeaveTheControlsAlone)
{
    ShowEuropeanRule();
    m_Device.m_i16LocalOffset = 60;
    m_Device.m_DST.ui8Mode = 0;
    m_Device.m_bLocalOffsetValid = false;
    m_Device.m_bDSTValid = false;
    m_pPage->SetDialogValues();
    EXPECT_EQ("-05:30", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue());
    EXPECT_EQ(2, Choice(TimeTab::ID_CHOICE_DSTMODE)->GetSelection());

    // A value from the clock that names no item leaves the choice empty.
    m_Device.m_DST.ui8Mode = 2;
    m_Device.m_DST.Start.ui8Month = 12;
    m_Device.m_bDSTValid = true;
    m_pPage->SetDialogValues();
    EXPECT_EQ(wxNOT_FOUND, Choice(TimeTab::ID_CHOICE4)->GetSelection());
}

TEST_F(TimeTabTest, ClearEmptiesTheFieldsAndHidesTheRules)
{
    ShowEuropeanRule();
    m_pPage->ClearDialogValues();
    EXPECT_EQ("", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue());
    EXPECT_EQ("", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
    EXPECT_EQ(wxNOT_FOUND, Choice(TimeTab::ID_CHOICE_DSTMODE)->GetSelection());
    EXPECT_EQ(wxNOT_FOUND, Choice(TimeTab::ID_CHOICE7)->GetSelection());
    EXPECT_FALSE(RulesShown());
    EXPECT_TRUE(Text(TimeTab::ID_TEXT_LOCALOFFSET)->IsEnabled());
    // Nor do the spin buttons keep the last clock's values.
    EXPECT_EQ(0, Spin(TimeTab::ID_SPINBUTTON1)->GetValue());
    EXPECT_EQ(0, Spin(TimeTab::ID_SPIN_DSTSTARTTIME)->GetValue());

    // A cleared page holds no value: it hands nothing over and refuses
    // nothing, and a write leaves both records out.
    m_Device.m_i16LocalOffset = 0;
    EXPECT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0, m_Device.m_i16LocalOffset);
    EXPECT_FALSE(m_Device.m_bLocalOffsetValid);
    EXPECT_FALSE(m_Device.m_bDSTValid);
    EXPECT_EQ("", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue());
    EXPECT_TRUE(Dialogs().empty());

    // What the technician enters is his: it is handed over, and a rule he
    // leaves without a time is refused.
    Type(TimeTab::ID_TEXT_LOCALOFFSET, "1:00");
    Choose(TimeTab::ID_CHOICE_DSTMODE, 2);
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(60, m_Device.m_i16LocalOffset);
    EXPECT_TRUE(m_Device.m_bLocalOffsetValid);
    EXPECT_EQ("", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
    EXPECT_EQ(std::vector<wxString>{"Message: Invalid value for DST Start Time"}, Messages());
}

// Off and On show no rules, yet a write sends the clock a whole record: the
// rules the clock or the file gave, or those the technician entered in full.
// A mode picked for a rule nobody gave would send rules nobody chose: on its
// own the page names the record and refuses; in the window's Write the
// record is left out and the rest of the page goes.
TEST_F(TimeTabTest, OffOrOnGoesWithRulesSomebodyGave)
{
    const DSTConfig european{2, {0, 120, 2, 1}, {0, 180, 9, 3}};
    const DSTConfig clocks{0, {1, 90, 3, 4}, {6, 1439, 8, 5}};
    const DSTConfig earlier{1, {5, 5, 5, 5}, {5, 5, 5, 5}};   // bytes an earlier clock left
    const DSTConfig verified{0, {2, 60, 4, 0}, {3, 60, 7, 1}};  // another clock, verified since
    struct Case
    {
        const char* pszName;
        bool bGiven;             // the clock's record shown first (else a cleared page)
        bool bEnterRules;        // the European rules typed in under Auto first
        int nMode;
        DSTConfig before;        // the Device's record when the write starts
        bool bWritten;
        DSTConfig expected;      // the Device's record after the write
    };
    const Case aCases[] = {
        {"Off, nothing given", false, false, 0, earlier, false, earlier},
        {"On, nothing given", false, false, 1, earlier, false, earlier},
        {"On, rules entered in full", false, true, 1, earlier, true,
         {1, european.Start, european.Stop}},
        {"Off given, On picked", true, false, 1, clocks, true, {1, clocks.Start, clocks.Stop}},
        // Rules no field shows go to a clock as that clock reported them.
        {"Off given, another clock verified", true, false, 1, verified, true,
         {1, verified.Start, verified.Stop}},
        {"Off given, rules typed, On", true, true, 1, verified, true,
         {1, european.Start, european.Stop}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ClearDialogs();
        m_pPage->ClearDialogValues();
        if (c.bGiven)
        {
            m_Device.m_DST = clocks;
            m_Device.m_bDSTValid = true;
            m_pPage->SetDialogValues();
        }
        if (c.bEnterRules)
        {
            Choose(TimeTab::ID_CHOICE_DSTMODE, 2);
            Type(TimeTab::ID_TEXT_DSTSTART, "2:00");
            Type(TimeTab::ID_TEXT_DSTSTOP, "3:00");
            const std::pair<long, int> aChoices[] = {
                {TimeTab::ID_CHOICE2, 1}, {TimeTab::ID_CHOICE3, 0}, {TimeTab::ID_CHOICE4, 2},
                {TimeTab::ID_CHOICE5, 3}, {TimeTab::ID_CHOICE6, 0}, {TimeTab::ID_CHOICE7, 9}};
            for (const auto& choice : aChoices)
                Choose(choice.first, choice.second);
        }
        Choose(TimeTab::ID_CHOICE_DSTMODE, c.nMode);
        EXPECT_FALSE(RulesShown());
        m_Device.m_DST = c.before;
        if (memcmp(&c.before, &verified, sizeof(DSTConfig)) == 0)
            m_pPage->SetStatusValues(false);   // the Verify brought them

        EXPECT_EQ(c.bWritten, m_pPage->GetDialogValues());
        if (c.bWritten)
            EXPECT_TRUE(Dialogs().empty());
        else
            EXPECT_EQ(std::vector<wxString>{UnknownRulesBox(UnknownPartsCause::eNEVER_GIVEN,
                                                            UnknownPartsAction::eWRITE)},
                      Messages());
        if (c.bWritten)
        {
            EXPECT_EQ(0, memcmp(&c.expected, &m_Device.m_DST, sizeof(DSTConfig)));
            continue;
        }
        EXPECT_EQ(0, memcmp(&earlier, &m_Device.m_DST, sizeof(DSTConfig)));

        // Left out of the window's Write: nothing of the record goes, the
        // offset typed beside it does, and the mode picked stays.
        Type(TimeTab::ID_TEXT_LOCALOFFSET, "-3:00");
        UnknownPartsCollector unknown;
        ClearDialogs();
        EXPECT_TRUE(m_pPage->GetDialogValues());
        EXPECT_TRUE(Dialogs().empty());
        ASSERT_EQ(1u, unknown.Records().size());
        EXPECT_EQ("Daylight Saving Time", unknown.Records()[0].strLabel);
        EXPECT_EQ(UnknownPartsCause::eNEVER_GIVEN, unknown.Records()[0].eCause);
        EXPECT_FALSE(m_Device.m_bDSTValid);
        EXPECT_EQ(0, memcmp(&earlier, &m_Device.m_DST, sizeof(DSTConfig)));
        EXPECT_TRUE(m_Device.m_bLocalOffsetValid);
        EXPECT_EQ(-180, m_Device.m_i16LocalOffset);
        EXPECT_EQ(c.nMode, Choice(TimeTab::ID_CHOICE_DSTMODE)->GetSelection());
    }
}

// After a Verify the rules Off and On hide are the verified clock's: as it
// reported them, or, where it did not report the record, as the write just
// before the Verify gave them to it; otherwise the page does not know this
// clock's, and a Write names the record as one the Verify missed.  A Save
// keeps the rules the page last held, never a file that opens as other
// rules.  Rules the page shows under Auto are settings under edit.
TEST_F(TimeTabTest, AfterAVerifyTheRulesOffAndOnHideAreTheVerifiedClocks)
{
    const DSTConfig read{0, {1, 90, 3, 4}, {6, 1439, 8, 5}};
    const DSTConfig verified{0, {2, 60, 4, 0}, {3, 60, 7, 1}};
    const wxString strReadKeys =
        "StartTime=01:30\nStartWeekOfMonth=SecondToLast\nStartDayOfWeek=Monday\nStartMonth=April\n"
        "StopTime=23:59\nStopWeekOfMonth=ThirdToLast\nStopDayOfWeek=Saturday\nStopMonth=September\n";
    const wxString strVerifiedKeys =
        "StartTime=01:00\nStartWeekOfMonth=First\nStartDayOfWeek=Tuesday\nStartMonth=May\n"
        "StopTime=01:00\nStopWeekOfMonth=Second\nStopDayOfWeek=Wednesday\nStopMonth=August\n";
    const struct
    {
        const char* pszName;
        int nMode;          // the page's mode, Off as read, or Auto
        bool bReported;     // the Verify brought the record
        bool bWritten;      // the same operation's write gave it before
        const DSTConfig* pSent;   // null: not written
        wxString strSaved;        // the "DST" group a Save writes
    } aCases[] = {
        {"reported", 0, true, false, &verified, "Mode=Off\n" + strVerifiedKeys},
        {"written before the Verify", 0, false, true, &read, ""},
        {"neither", 0, false, false, nullptr, "Mode=Off\n" + strReadKeys},
        {"reported, Auto shown", 2, true, false, nullptr, ""},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ClearDialogs();
        m_pPage->ClearDialogValues();
        m_Device.m_DST = read;
        m_Device.m_bDSTValid = true;
        m_pPage->SetDialogValues();
        if (c.nMode != 0)
            Choose(TimeTab::ID_CHOICE_DSTMODE, c.nMode);
        if (c.bWritten)
            ASSERT_TRUE(m_pPage->GetDialogValues());
        else
            m_Device.m_DST = verified;
        m_Device.m_bDSTValid = c.bReported;
        m_pPage->SetStatusValues(c.bWritten);

        if (!c.strSaved.empty())
        {
            std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText("");
            ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
            EXPECT_EQ("[Miscellaneous]\nLocalOffset=\n[DST]\n" + c.strSaved, ConfigText(*pConfig));
        }
        if (c.nMode == 2)
        {
            // Shown, the rules stay as read; Off picked then goes with the
            // verified clock's.
            EXPECT_EQ("01:30", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
            ASSERT_TRUE(m_pPage->GetDialogValues());
            EXPECT_EQ(0, memcmp(&read.Start, &m_Device.m_DST.Start, 2 * sizeof(DSTRule)));
            Choose(TimeTab::ID_CHOICE_DSTMODE, 0);
            ASSERT_TRUE(m_pPage->GetDialogValues());
            EXPECT_EQ(0, memcmp(&verified, &m_Device.m_DST, sizeof(DSTConfig)));
            continue;
        }
        EXPECT_EQ(c.pSent != nullptr, m_pPage->GetDialogValues());
        if (c.pSent != nullptr)
            EXPECT_EQ(0, memcmp(c.pSent, &m_Device.m_DST, sizeof(DSTConfig)));
        else
            EXPECT_EQ(std::vector<wxString>{UnknownRulesBox(UnknownPartsCause::eVERIFY_MISSED,
                                                            UnknownPartsAction::eWRITE)},
                      Messages());
    }

    // Picked after that Verify, Auto starts from the verified clock's rules.
    Choose(TimeTab::ID_CHOICE_DSTMODE, 0);
    m_Device.m_DST = verified;
    m_Device.m_bDSTValid = true;
    m_pPage->SetStatusValues(false);
    Choose(TimeTab::ID_CHOICE_DSTMODE, 2);
    EXPECT_EQ("01:00", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
    EXPECT_EQ(7, Choice(TimeTab::ID_CHOICE7)->GetSelection());
}

// A Save refuses rules entered in part with the box the Write shows, since
// the file would not open again: under Auto the first part left empty is
// asked for; beside On, with no rules given, the rest is what nobody gave,
// and the record is named as such.  Rules entered in full go with Off or On
// as the Write sends them.
TEST_F(TimeTabTest, SaveRefusesRulesEnteredInPart)
{
    const std::pair<long, int> aStart[] = {
        {TimeTab::ID_CHOICE2, 1}, {TimeTab::ID_CHOICE3, 0}, {TimeTab::ID_CHOICE4, 2}};
    const std::pair<long, int> aStop[] = {
        {TimeTab::ID_CHOICE5, 3}, {TimeTab::ID_CHOICE6, 0}, {TimeTab::ID_CHOICE7, 9}};
    struct Case
    {
        const char* pszName;
        bool bStartTime, bStartChoices, bStopTime, bStopChoices;
        int nMode;
        wxString strSave;    // the Save's box, empty: saved
        wxString strWrite;   // the Write's box
    };
    const Case aCases[] = {
        {"Auto without the start time", false, true, true, true, 2,
         "Message: Invalid value for DST Start Time", "Message: Invalid value for DST Start Time"},
        {"Auto without the stop choices", true, true, true, false, 2,
         "Message: Invalid value for DST Stop Week of Month",
         "Message: Invalid value for DST Stop Week of Month"},
        {"On after the start rule alone", true, true, false, false, 1,
         UnknownRulesBox(UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE),
         UnknownRulesBox(UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eWRITE)},
        {"On after both rules", true, true, true, true, 1, "", ""},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ClearDialogs();
        m_pPage->ClearDialogValues();
        Choose(TimeTab::ID_CHOICE_DSTMODE, 2);
        if (c.bStartTime)
            Type(TimeTab::ID_TEXT_DSTSTART, "2:00");
        if (c.bStopTime)
            Type(TimeTab::ID_TEXT_DSTSTOP, "3:00");
        for (const auto& choice : aStart)
            if (c.bStartChoices)
                Choose(choice.first, choice.second);
        for (const auto& choice : aStop)
            if (c.bStopChoices)
                Choose(choice.first, choice.second);
        Choose(TimeTab::ID_CHOICE_DSTMODE, c.nMode);

        std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText("");
        EXPECT_EQ(c.strSave.empty(), m_pPage->WriteConfiguration(pConfig.get()));
        if (!c.strSave.empty())
        {
            EXPECT_FALSE(m_pPage->GetDialogValues());
            EXPECT_EQ((std::vector<wxString>{c.strSave, c.strWrite}), Messages());
            continue;
        }
        Device opened;
        m_pPage->SetDevice(&opened);
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        m_pPage->SetDevice(&m_Device);
        ASSERT_TRUE(m_pPage->GetDialogValues());
        EXPECT_EQ(0, memcmp(&m_Device.m_DST, &opened.m_DST, sizeof(DSTConfig)));
        EXPECT_EQ(1, opened.m_DST.ui8Mode);
        EXPECT_EQ(180, ByValue(opened.m_DST.Stop.ui16Minute));
        EXPECT_TRUE(Messages().empty());
    }
}

// Off and On hide the rule fields: one the technician emptied is not asked
// for there and keeps the given rule's part, while what he entered in the
// others goes, at Write and at Save alike.  Auto shows it again, empty, and
// asks for it.
TEST_F(TimeTabTest, ARuleFieldEmptiedAndHiddenKeepsTheGivenPart)
{
    ShowEuropeanRule();
    Type(TimeTab::ID_TEXT_DSTSTART, "");
    Choose(TimeTab::ID_CHOICE7, 8);   // stop in September
    Choose(TimeTab::ID_CHOICE_DSTMODE, 1);
    const DSTConfig expected{1, {0, 120, 2, 1}, {0, 180, 8, 3}};
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0, memcmp(&expected, &m_Device.m_DST, sizeof(DSTConfig)));

    std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText("");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    Device opened;
    m_pPage->SetDevice(&opened);
    EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    m_pPage->SetDevice(&m_Device);
    EXPECT_EQ(0, memcmp(&expected, &opened.m_DST, sizeof(DSTConfig)));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ("", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());

    Choose(TimeTab::ID_CHOICE_DSTMODE, 2);
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Message: Invalid value for DST Start Time"}, Messages());
}

// ---------------------------------------------------------------------------
// Editing

struct EntryCase
{
    const char* pszTyped;
    const char* pszShown;
};

TEST_F(TimeTabTest, OffsetEntriesRoundToQuarterHours)
{
    const EntryCase aCases[] = {
        {"0:7", "+00:00"},   {"0:8", "+00:15"},   {"-0:8", "-00:15"},  {"5:7", "+05:00"},
        {"12:07", "+12:00"}, {"7", "+00:00"},     {"-12:00", "-12:00"},
        // Refused or unreadable: the last good value returns.
        {"12:08", "+01:00"}, {":", "+01:00"},     {"abc", "+01:00"},
        {"-12:08", "+01:00"}, {"99999999:00", "+01:00"}, {"1092:16", "+01:00"},
        // Emptied, it stays empty: the offset is asked for.
        {"", ""},
    };
    m_Device.m_i16LocalOffset = 60;
    m_Device.m_bLocalOffsetValid = true;
    for (const EntryCase& c : aCases)
    {
        m_pPage->SetDialogValues();
        Type(TimeTab::ID_TEXT_LOCALOFFSET, c.pszTyped);
        EXPECT_EQ(c.pszShown, Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue()) << c.pszTyped;
    }
}

TEST_F(TimeTabTest, RuleTimeEntriesStayWithinTheDay)
{
    const EntryCase aCases[] = {
        {"23:59", "23:59"}, {"0:0", "00:00"}, {"90", "01:30"},  {"-0:00", "00:00"},
        {"24:00", "02:00"}, {"-1", "02:00"},  {":", "02:00"},   {"1092:16", "02:00"},
    };
    ShowEuropeanRule();
    for (const EntryCase& c : aCases)
    {
        m_pPage->SetDialogValues();
        Type(TimeTab::ID_TEXT_DSTSTART, c.pszTyped);
        EXPECT_EQ(c.pszShown, Text(TimeTab::ID_TEXT_DSTSTART)->GetValue()) << c.pszTyped;
    }

    Type(TimeTab::ID_TEXT_DSTSTOP, "23:59");
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(1439, ByValue(m_Device.m_DST.Stop.ui16Minute));
}

TEST_F(TimeTabTest, WriteNormalisesTheFieldsFirst)
{
    // An offset of 7 minutes from the clock is shown as it is, and goes
    // back as it is while the field is left alone ...
    m_Device.m_i16LocalOffset = 7;
    m_Device.m_bLocalOffsetValid = true;
    m_Device.m_DST.ui8Mode = 1;
    m_Device.m_bDSTValid = true;
    m_pPage->SetDialogValues();
    EXPECT_EQ("+00:07", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue());
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(7, m_Device.m_i16LocalOffset);
    EXPECT_EQ("+00:07", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue());
    // ... while a typed offset goes to the nearest quarter hour.
    Text(TimeTab::ID_TEXT_LOCALOFFSET)->ChangeValue("-7:28");
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(-450, m_Device.m_i16LocalOffset);
    EXPECT_EQ("-07:30", Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue());

    // Typed but not yet left: the write takes the typed rule time.
    ShowEuropeanRule();
    Text(TimeTab::ID_TEXT_DSTSTART)->ChangeValue("4:30");
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(270, ByValue(m_Device.m_DST.Start.ui16Minute));
}

TEST_F(TimeTabTest, OffsetArrowsStepByQuarterHours)
{
    struct ArrowCase
    {
        int nStart;
        bool bUp;
        const char* pszShown;
        int nValue;
    };
    const ArrowCase aCases[] = {
        {330, true, "+05:45", 345},  {330, false, "+05:15", 315}, {7, true, "+00:15", 15},
        {7, false, "+00:00", 0},     {0, false, "-00:15", -15},   {-7, false, "-00:15", -15},
        {-7, true, "+00:00", 0},     {710, true, "+12:00", 720},  {-710, false, "-12:00", -720},
    };
    for (const ArrowCase& c : aCases)
    {
        m_Device.m_i16LocalOffset = static_cast<int16_t>(c.nStart);
        m_Device.m_bLocalOffsetValid = true;
        m_pPage->SetDialogValues();
        ClickSpinArrow(Spin(TimeTab::ID_SPINBUTTON1), c.bUp);
        EXPECT_EQ(c.pszShown, Text(TimeTab::ID_TEXT_LOCALOFFSET)->GetValue()) << c.nStart;
        EXPECT_EQ(c.nValue, Spin(TimeTab::ID_SPINBUTTON1)->GetValue()) << c.nStart;
    }

    // At the end of the range the arrow does not move, and a write sends the
    // end value.
    m_Device.m_i16LocalOffset = 720;
    m_Device.m_DST.ui8Mode = 0;
    m_Device.m_bDSTValid = true;
    m_pPage->SetDialogValues();
    ClickSpinArrow(Spin(TimeTab::ID_SPINBUTTON1), true);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(720, m_Device.m_i16LocalOffset);
}

TEST_F(TimeTabTest, RuleTimeArrowsStepByMinutes)
{
    ShowEuropeanRule();
    ClickSpinArrow(Spin(TimeTab::ID_SPIN_DSTSTARTTIME), true);
    EXPECT_EQ("02:01", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
    ClickSpinArrow(Spin(TimeTab::ID_SPIN_DSTSTOPTIME), false);
    EXPECT_EQ("02:59", Text(TimeTab::ID_TEXT_DSTSTOP)->GetValue());
    EXPECT_EQ("02:01", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
}

TEST_F(TimeTabTest, ModeDecidesWhetherTheRulesApply)
{
    ShowEuropeanRule();
    Choose(TimeTab::ID_CHOICE_DSTMODE, 1);
    EXPECT_FALSE(RulesShown());
    EXPECT_EQ("02:00", Text(TimeTab::ID_TEXT_DSTSTART)->GetValue());
    EXPECT_EQ(1, Choice(TimeTab::ID_CHOICE2)->GetSelection());

    // Off or On hands over only the offset and the mode.
    m_Device.m_DST.Start.ui16Minute = 999;
    m_pPage->ClearDialogValues();
    m_pPage->SetDialogValues();
    Choose(TimeTab::ID_CHOICE_DSTMODE, 0);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0, m_Device.m_DST.ui8Mode);
    EXPECT_EQ(999, ByValue(m_Device.m_DST.Start.ui16Minute));

    Choose(TimeTab::ID_CHOICE_DSTMODE, 2);
    EXPECT_TRUE(RulesShown());
}

TEST_F(TimeTabTest, FirstRefusedRuleValueIsNamed)
{
    ShowEuropeanRule();
    Choice(TimeTab::ID_CHOICE6)->SetSelection(wxNOT_FOUND);
    m_Device.m_DST = DSTConfig{};
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Message: Invalid value for DST Stop Day of Week"}, Messages());
    // Everything before the refusal went over, nothing after it.
    EXPECT_EQ(2, m_Device.m_DST.Start.ui8Month);
    EXPECT_EQ(180, ByValue(m_Device.m_DST.Stop.ui16Minute));
    EXPECT_EQ(3, m_Device.m_DST.Stop.ui8WeekOfMonth);
    EXPECT_EQ(0, m_Device.m_DST.Stop.ui8Month);
}

// ---------------------------------------------------------------------------
// Verify

TEST_F(TimeTabTest, VerifyListsDifferingItems)
{
    struct VerifyCase
    {
        const char* pszName;
        std::function<void(Device&, TimeTabTest&)> change;
        std::vector<wxString> astrRows;
    };
    const VerifyCase aCases[] = {
        {"same", [](Device&, TimeTabTest&) {}, {}},
        {"offset", [](Device& d, TimeTabTest&) { d.m_i16LocalOffset = 60; },
         {"Local Offset\t-05:30\t+01:00"}},
        // Only the mode is compared unless both sides run Auto.
        {"mode", [](Device& d, TimeTabTest&) { d.m_DST.ui8Mode = 1; d.m_DST.Start.ui8Month = 5; },
         {"DST Mode\tAuto\tOn"}},
        {"mode outside the list", [](Device& d, TimeTabTest&) { d.m_DST.ui8Mode = 7; },
         {"DST Mode\tAuto\t "}},
        {"stop rule",
         [](Device& d, TimeTabTest&) { d.m_DST.Stop.ui8Month = 10; },
         {"DST Stop\t03:00 last Sunday October\t03:00 last Sunday November"}},
        // The field's text as it stands, not yet rewritten.
        {"unnormalised field",
         [](Device&, TimeTabTest& t) { t.Text(TimeTab::ID_TEXT_DSTSTART)->ChangeValue("2:00"); },
         {"DST Start\t2:00 second Sunday March\t02:00 second Sunday March"}},
        // Fields without a value are compared as empty, not as blanks.
        {"page without values, Auto picked",
         [](Device&, TimeTabTest& t) {
             t.m_pPage->ClearDialogValues();
             t.Choose(TimeTab::ID_CHOICE_DSTMODE, 2);
         },
         {"Local Offset\t \t-05:30", "DST Start\t \t02:00 second Sunday March",
          "DST Stop\t \t03:00 last Sunday October"}},
    };
    for (const VerifyCase& c : aCases)
    {
        ShowEuropeanRule();
        c.change(m_Device, *this);
        wxArrayString aRows;
        m_pPage->CompareControlValues(aRows);
        EXPECT_EQ(c.astrRows, std::vector<wxString>(aRows.begin(), aRows.end())) << c.pszName;
    }
}

// ---------------------------------------------------------------------------
// Configuration file

TEST_F(TimeTabTest, ConfigurationRoundTripThroughAFile)
{
    ShowEuropeanRule();
    const wxString strPath = wxFileName::CreateTempFileName("time_tab_test");
    {
        wxFileConfig config("", "", strPath, "", wxCONFIG_USE_LOCAL_FILE);
        ASSERT_TRUE(m_pPage->WriteConfiguration(&config));
        ASSERT_TRUE(config.Flush());
    }

    wxFileConfig config("", "", strPath, "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ("-05:30", config.Read("/Miscellaneous/LocalOffset", ""));
    const std::pair<const char*, const char*> aExpected[] = {
        {"Mode", "Auto"},          {"StartTime", "02:00"},
        {"StartWeekOfMonth", "Second"}, {"StartDayOfWeek", "Sunday"},
        {"StartMonth", "March"},   {"StopTime", "03:00"},
        {"StopWeekOfMonth", "Last"}, {"StopDayOfWeek", "Sunday"},
        {"StopMonth", "October"}};
    for (const auto& key : aExpected)
        EXPECT_EQ(key.second, config.Read(wxString("/DST/") + key.first, "")) << key.first;

    Device loaded;
    TimeTab* pReader = new TimeTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &loaded);
    ASSERT_TRUE(pReader->ReadConfiguration(&config, 3));
    EXPECT_TRUE(loaded.m_bLocalOffsetValid);
    EXPECT_TRUE(loaded.m_bDSTValid);
    EXPECT_EQ(-330, loaded.m_i16LocalOffset);
    EXPECT_EQ(0, memcmp(&m_Device.m_DST, &loaded.m_DST, sizeof(DSTConfig)));
    EXPECT_TRUE(Dialogs().empty());
    pReader->Destroy();
    wxRemoveFile(strPath);
}

TEST_F(TimeTabTest, WeekTextsAndLateTimesSurviveTheFile)
{
    ShowEuropeanRule();
    const char* const apszWeeks[] = {"First", "Second", "Third", "Last", "SecondToLast",
                                     "ThirdToLast"};
    for (int nWeek = 0; nWeek < 6; ++nWeek)
    {
        Choice(TimeTab::ID_CHOICE5)->SetSelection(nWeek);
        Type(TimeTab::ID_TEXT_DSTSTART, "23:59");
        std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText("");
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ(apszWeeks[nWeek], pConfig->Read("/DST/StopWeekOfMonth", ""));
        EXPECT_EQ("23:59", pConfig->Read("/DST/StartTime", ""));

        m_Device.m_DST = DSTConfig{};
        ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_EQ(nWeek, m_Device.m_DST.Stop.ui8WeekOfMonth);
        EXPECT_EQ(1439, ByValue(m_Device.m_DST.Start.ui16Minute));
    }
}

// Beside Off and On a file keeps the rules whenever a file without them
// (which reads back a reset Device's rules) would give the clock others; a
// file that holds nothing more is written as files always were, and an
// earlier save's rule keys do not linger.
TEST_F(TimeTabTest, RulesBesideOffOrOnAreKeptWhereAFileWithoutThemWouldLoseThem)
{
    const Device reset;
    const wxString strEuropean =
        "StartTime=02:00\nStartWeekOfMonth=Second\nStartDayOfWeek=Sunday\nStartMonth=March\n"
        "StopTime=03:00\nStopWeekOfMonth=Last\nStopDayOfWeek=Sunday\nStopMonth=October\n";
    struct Case
    {
        const char* pszName;
        DSTConfig shown;     // the record shown (mode On)
        wxString strRules;   // the rule keys written beside Mode=On
    };
    const Case aCases[] = {
        {"other rules", {1, {0, 120, 2, 1}, {0, 180, 9, 3}}, strEuropean},
        {"a reset Device's rules", {1, reset.m_DST.Start, reset.m_DST.Stop}, ""},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ShowEuropeanRule();
        std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText("");
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        m_Device.m_DST = c.shown;
        m_pPage->SetDialogValues();
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ("[Miscellaneous]\nLocalOffset=-05:30\n[DST]\nMode=On\n" + c.strRules,
                  ConfigText(*pConfig));

        // Read into a reset Device, as an Open does, the file gives the
        // rules shown.
        Device opened;
        m_pPage->SetDevice(&opened);
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        m_pPage->SetDevice(&m_Device);
        EXPECT_TRUE(opened.m_bDSTValid);
        EXPECT_EQ(0, memcmp(&c.shown, &opened.m_DST, sizeof(DSTConfig)));
    }
    EXPECT_TRUE(Messages().empty());

    // A file written before rules were kept beside On sets the mode and
    // leaves the rules as the Device has them.
    std::unique_ptr<wxFileConfig> pConfig =
        PageTest::ConfigFromText("[Miscellaneous]\nLocalOffset=+00:00\n[DST]\nMode=On\n");
    m_Device.m_DST.Start.ui16Minute = 5;
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_EQ(1, m_Device.m_DST.ui8Mode);
    EXPECT_EQ(5, ByValue(m_Device.m_DST.Start.ui16Minute));

    // A page never filled writes an empty offset and mode, which read back
    // as holding no value.
    m_pPage->ClearDialogValues();
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ("[Miscellaneous]\nLocalOffset=\n[DST]\nMode=\n", ConfigText(*pConfig));
    m_Device.m_bLocalOffsetValid = m_Device.m_bDSTValid = true;
    EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_Device.m_bLocalOffsetValid);
    EXPECT_FALSE(m_Device.m_bDSTValid);

    // Off picked for a rule nobody gave would open as a reset Device's rules,
    // which nobody gave either.  On its own the page names the record and
    // saves nothing; in the window's Save the record is saved as holding no
    // value, and the mode picked stays on the page.
    Choose(TimeTab::ID_CHOICE_DSTMODE, 0);
    std::unique_ptr<wxFileConfig> pRefused = PageTest::ConfigFromText("");
    EXPECT_FALSE(m_pPage->WriteConfiguration(pRefused.get()));
    EXPECT_EQ(std::vector<wxString>{UnknownRulesBox(UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE)},
              Messages());
    EXPECT_FALSE(pRefused->HasEntry("/DST/Mode"));
    ClearDialogs();
    pConfig = PageTest::ConfigFromText("[Miscellaneous]\nLocalOffset=-05:30\n[DST]\nMode=On\n" + strEuropean);
    {
        UnknownPartsCollector unknown;
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        ASSERT_EQ(1u, unknown.Records().size());
        EXPECT_EQ("Daylight Saving Time", unknown.Records()[0].strLabel);
    }
    EXPECT_EQ("[Miscellaneous]\nLocalOffset=\n[DST]\nMode=\n", ConfigText(*pConfig));
    EXPECT_EQ(0, Choice(TimeTab::ID_CHOICE_DSTMODE)->GetSelection());
    m_Device.m_bDSTValid = true;
    EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_Device.m_bDSTValid);
}

// An empty key is a setting saved without a value: it is read as none, with
// no box.  Only a key present and empty counts (a missing one is refused).
TEST_F(TimeTabTest, EmptyKeysHoldNoValue)
{
    struct Case
    {
        const char* pszFile;
        bool bOffsetValid;
        bool bDSTValid;
    };
    const Case aCases[] = {
        {"[Miscellaneous]\nLocalOffset=\n[DST]\nMode=Off\n", false, true},
        {"[Miscellaneous]\nLocalOffset=-02:00\n[DST]\nMode=\nStartTime=\nStopMonth=\n", true,
         false},
    };
    for (const Case& c : aCases)
    {
        std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText(c.pszFile);
        // Each flag starts as the opposite of what the read must leave.
        m_Device.m_bLocalOffsetValid = !c.bOffsetValid;
        m_Device.m_bDSTValid = !c.bDSTValid;
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.pszFile;
        EXPECT_EQ(c.bOffsetValid, m_Device.m_bLocalOffsetValid) << c.pszFile;
        EXPECT_EQ(c.bDSTValid, m_Device.m_bDSTValid) << c.pszFile;
    }
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TimeTabTest, ReadingAcceptsFileValuesAsTheyAre)
{
    struct GoodCase
    {
        const char* pszOffset;
        int nOffset;
    };
    const GoodCase aCases[] = {{"+00:07", 7}, {"05:30", 330}, {"-12:00", -720}, {"90", 90}};
    for (const GoodCase& c : aCases)
    {
        std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText(
            wxString::Format("[Miscellaneous]\nLocalOffset=%s\n[DST]\nMode=auto\n"
                             "StartTime=2:00\nStartWeekOfMonth=thirdtolast\nStartDayOfWeek=MONDAY\n"
                             "StartMonth=march\nStopTime=0\nStopWeekOfMonth=SecondToLast\n"
                             "StopDayOfWeek=Friday\nStopMonth=December\n",
                             c.pszOffset));
        ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.pszOffset;
        EXPECT_EQ(c.nOffset, m_Device.m_i16LocalOffset) << c.pszOffset;
        EXPECT_EQ(2, m_Device.m_DST.ui8Mode);
        EXPECT_EQ(120, ByValue(m_Device.m_DST.Start.ui16Minute));
        EXPECT_EQ(5, m_Device.m_DST.Start.ui8WeekOfMonth);
        EXPECT_EQ(1, m_Device.m_DST.Start.ui8DayOfWeek);
        EXPECT_EQ(2, m_Device.m_DST.Start.ui8Month);
        EXPECT_EQ(0, ByValue(m_Device.m_DST.Stop.ui16Minute));
        EXPECT_EQ(4, m_Device.m_DST.Stop.ui8WeekOfMonth);
        EXPECT_EQ(11, m_Device.m_DST.Stop.ui8Month);
    }
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(TimeTabTest, BrokenFilesAreRefusedWithTheirReason)
{
    const wxString strRules = "StartTime=02:00\nStartWeekOfMonth=Second\nStartDayOfWeek=Sunday\n"
                              "StartMonth=March\nStopTime=03:00\nStopWeekOfMonth=Last\n"
                              "StopDayOfWeek=Sunday\nStopMonth=October\n";
    const wxString strGood = "[Miscellaneous]\nLocalOffset=+01:00\n[DST]\nMode=Auto\n" + strRules;
    struct BrokenCase
    {
        wxString strFrom;
        wxString strTo;
        wxString strMessage;
        bool bOffsetValid;   // the flags after the refusal; both are set before
        bool bDSTValid;
    };
    const BrokenCase aCases[] = {
        {"[Miscellaneous]", "[Other]", "Error reading 'Miscellaneous' section", true, true},
        {"LocalOffset=+01:00", "Offset=+01:00",
         "Error reading 'LocalOffset' value from 'Miscellaneous' section", false, true},
        {"+01:00", "+12:30", "Invalid 'LocalOffset' value (+12:30) in 'Miscellaneous' section",
         false, true},
        {"+01:00", "soon", "Invalid 'LocalOffset' value (soon) in 'Miscellaneous' section", false,
         true},
        // 65536 minutes are not 0 minutes.
        {"+01:00", "-1092:16", "Invalid 'LocalOffset' value (-1092:16) in 'Miscellaneous' section",
         false, true},
        {"[DST]", "[Daylight]", "Error reading 'DST' section", true, true},
        {"Mode=Auto", "Mode=Sometimes", "Invalid 'Mode' value (Sometimes) in 'DST' section", true,
         false},
        {"Mode=Auto", "Style=Auto", "Error reading 'Mode' value from 'DST' section", true, false},
        {"StopTime=03:00\n", "", "Error reading 'StopTime' value from 'DST' section", true, false},
        {"StartWeekOfMonth=Second", "StartWeekOfMonth=third to last",
         "Invalid 'StartWeekOfMonth' value (third to last) in 'DST' section", true, false},
        {"StartTime=02:00", "StartTime=24:00", "Invalid 'StartTime' value (24:00) in 'DST' section",
         true, false},
        {"StartTime=02:00", "StartTime=1092:16",
         "Invalid 'StartTime' value (1092:16) in 'DST' section", true, false},
        {"StartTime=02:00", "StartTime=:", "Invalid 'StartTime' value (:) in 'DST' section", true,
         false},
        // A part that does not read is not left out of the time.
        {"+01:00", "+5:3O", "Invalid 'LocalOffset' value (+5:3O) in 'Miscellaneous' section",
         false, true},
        {"StartTime=02:00", "StartTime=02:00.5",
         "Invalid 'StartTime' value (02:00.5) in 'DST' section", true, false},
        {"StopTime=03:00", "StopTime=::180", "Invalid 'StopTime' value (::180) in 'DST' section",
         true, false},
        {"StopMonth=October", "StopMonth=Oct", "Invalid 'StopMonth' value (Oct) in 'DST' section",
         true, false},
        {"StopDayOfWeek=Sunday", "StopDayOfWeek=",
         "Invalid 'StopDayOfWeek' value () in 'DST' section", true, false},
        // Records only partly empty: an empty mode beside rules, or rules
        // beside Off or On that are not all there.
        {"Mode=Auto", "Mode=", "Invalid 'Mode' value () in 'DST' section", true, false},
        {"Mode=Auto\nStartTime=02:00", "Mode=On\nStartTime=",
         "Invalid 'StartTime' value () in 'DST' section", true, false},
        {"Mode=Auto\nStartTime=02:00\nStartWeekOfMonth=Second",
         "Mode=Off\nStartTime=02:00",
         "Error reading 'StartWeekOfMonth' value from 'DST' section", true, false},
    };
    for (const BrokenCase& c : aCases)
    {
        wxString strText = strGood;
        ASSERT_TRUE(strText.Replace(c.strFrom, c.strTo) > 0) << c.strFrom;
        std::unique_ptr<wxFileConfig> pConfig = PageTest::ConfigFromText(strText);
        ClearDialogs();
        m_Device.m_bLocalOffsetValid = true;
        m_Device.m_bDSTValid = true;
        EXPECT_FALSE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.strTo;
        EXPECT_EQ(std::vector<wxString>{"Message: " + c.strMessage}, Messages()) << c.strTo;
        EXPECT_EQ(c.bOffsetValid, m_Device.m_bLocalOffsetValid) << c.strTo;
        EXPECT_EQ(c.bDSTValid, m_Device.m_bDSTValid) << c.strTo;
    }
    ClearDialogs();
}

TEST_F(TimeTabTest, SaveErrorsNameEveryUnsavedKey)
{
    ShowEuropeanRule();
    PageTest::FailingConfig config("Mode");
    EXPECT_FALSE(m_pPage->WriteConfiguration(&config));
    const char* const apszItems[] = {"DST Mode", "DST Start Time", "DST Start Week of Month",
                                     "DST Start Day of Week", "DST Start Month", "DST Stop Time",
                                     "DST Stop Week of Month", "DST Stop Day of Week",
                                     "DST Stop Month"};
    std::vector<wxString> astrExpected;
    for (const char* pszItem : apszItems)
        astrExpected.push_back(
            wxString::Format("Message: There was an error saving the %s value", pszItem));
    EXPECT_EQ(astrExpected, Messages());
    EXPECT_FALSE(config.HasEntry("/DST/StartTime"));
    EXPECT_EQ("-05:30", config.Read("/Miscellaneous/LocalOffset", ""));

    EXPECT_FALSE(m_pPage->WriteConfiguration(nullptr));
    EXPECT_FALSE(m_pPage->ReadConfiguration(nullptr, 3));
}
} // namespace
