// The "Outputs" page on its own in a frame, with a Device the tests fill: the
// pulse-mode rows, the pulse time and width kept within the mode's limits,
// the values handed to the Device, verify rows and the configuration groups.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/arrstr.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "ByValue.h"
#include "Device.h"
#include "GuiTestSupport.h"
#include "PageHelpers.h"
#include "PageTestSupport.h"
#include "OutputsTab.h"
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
    pSpinFunction(pSpin->GetHandle(), bUp ? 0 : 1, 1.0);   // GTK_SPIN_STEP_FORWARD / BACKWARD
    PumpEvents(5);
}

using PageTest::Messages;
using PageTest::UnknownPartsBox;

// "Key=Value" lines as a key-to-value map.
std::map<wxString, wxString> KeysOf(const wxString& strLines)
{
    std::map<wxString, wxString> keys;
    for (const wxString& strLine : wxSplit(strLines, '\n'))
        if (!strLine.empty())
            keys[strLine.BeforeFirst('=')] = strLine.AfterFirst('=');
    return keys;
}

std::map<wxString, wxString> GroupKeys(wxConfigBase& config, const wxString& strGroup)
{
    std::map<wxString, wxString> keys;
    config.SetPath(strGroup);
    wxString strKey;
    long nCookie = 0;
    for (bool bMore = config.GetFirstEntry(strKey, nCookie); bMore;
         bMore = config.GetNextEntry(strKey, nCookie))
        keys[strKey] = config.Read(strKey, "");
    config.SetPath("/");
    return keys;
}

const long PULSE = ePULSE_OUTPUT_PROGRAMMABLE;
const long IRIGB = ePULSE_OUTPUT_IRIGB;

class OutputsTabTest : public GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Outputs");
        m_pPage = new OutputsTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &m_Device);
        // The frame holds the whole page, as the notebook does.
        m_pFrame->SetClientSize(m_pPage->GetBestSize());
        m_pFrame->Show();
        PumpEvents(5);
    }

public:
    template <class T> T* Find(long nId)
    {
        T* pControl = dynamic_cast<T*>(wxWindow::FindWindowById(nId, m_pPage));
        EXPECT_NE(nullptr, pControl) << "no control with id " << nId;
        return pControl;
    }
    wxTextCtrl* TimeText() { return Find<wxTextCtrl>(OutputsTab::ID_TEXTCTRL_PULSETIME); }
    wxTextCtrl* WidthText() { return Find<wxTextCtrl>(OutputsTab::ID_TEXTCTRL_PULSEWIDTH); }
    wxSpinButton* TimeSpin() { return Find<wxSpinButton>(OutputsTab::ID_SPINBUTTON_TIME); }
    wxSpinButton* WidthSpin() { return Find<wxSpinButton>(OutputsTab::ID_SPINBUTTON_WIDTH); }
    wxChoice* Choice(long nId) { return Find<wxChoice>(nId); }
    wxCheckBox* Box(long nId) { return Find<wxCheckBox>(nId); }

    void Type(wxTextCtrl* pText, const wxString& strText) { PageTest::Type(pText, strText); }

    void ChooseMode(int nMode)
    {
        PageTest::Choose(Choice(OutputsTab::ID_CHOICE_PROGRAMMABLEPULSE_MODE), nMode);
    }

    // Both outputs and the relay as a clock would report them, shown.
    void ShowDevice(uint8_t ui8Mode, uint32_t ui32TimeSeconds, uint8_t ui8TimeHundredths,
                    uint32_t ui32WidthSeconds = 0, uint8_t ui8WidthHundredths = 50)
    {
        m_Device.m_aPulseOutputs[PULSE] = PulseOutputConfig{
            1, static_cast<uint8_t>(ui8Mode | ePULSE_POLARITY_BIT), ui8TimeHundredths,
            ui8WidthHundredths, ui32TimeSeconds, ui32WidthSeconds};
        m_Device.m_aPulseOutputs[IRIGB] =
            PulseOutputConfig{0, 5 | ePULSE_TIME_REFERENCE_BIT | ePULSE_C37118_BIT, 0, 0, 0, 0};
        m_Device.m_ui8RelayConfig = eRELAY_OUT_OF_LOCK | eRELAY_STABILIZED;
        m_Device.m_abPulseOutputValid[PULSE] = true;
        m_Device.m_abPulseOutputValid[IRIGB] = true;
        m_Device.m_bRelayConfigValid = true;
        m_pPage->SetDialogValues();
    }

    // A Write of the whole window: both pulse records are left out, named
    // for eCause, and the rest of the page is handed over.
    void ExpectPulseRecordsLeftOut(UnknownPartsCause eCause)
    {
        UnknownPartsCollector unknown;
        EXPECT_TRUE(m_pPage->GetDialogValues());
        ASSERT_EQ(2u, unknown.Records().size());
        EXPECT_EQ("Programmable Pulse", unknown.Records()[0].strLabel);
        EXPECT_EQ("IRIG-B", unknown.Records()[1].strLabel);
        for (const UnknownPartsRecord& record : unknown.Records())
            EXPECT_EQ(eCause, record.eCause);
        EXPECT_FALSE(m_Device.m_abPulseOutputValid[PULSE]);
        EXPECT_FALSE(m_Device.m_abPulseOutputValid[IRIGB]);
    }

    std::vector<wxString> VerifyRows()
    {
        wxArrayString aRows;
        m_pPage->CompareControlValues(aRows);
        return std::vector<wxString>(aRows.begin(), aRows.end());
    }

    Device m_Device;
    wxFrame* m_pFrame = nullptr;
    OutputsTab* m_pPage = nullptr;
};

// ---------------------------------------------------------------------------
// Construction and the mode rules

TEST_F(OutputsTabTest, StartsWithOnlyTheModeRowDisabled)
{
    wxChoice* pMode = Choice(OutputsTab::ID_CHOICE_PROGRAMMABLEPULSE_MODE);
    EXPECT_EQ("ID_CHOICE_PROGRAMMABLEPULSE_MODE", pMode->GetName());
    ASSERT_EQ(8u, pMode->GetCount());
    EXPECT_EQ("DCF 77", pMode->GetString(7));
    EXPECT_EQ(wxNOT_FOUND, pMode->GetSelection());
    EXPECT_FALSE(pMode->IsEnabled());
    EXPECT_FALSE(Box(OutputsTab::ID_CHECKBOX4)->IsEnabled());
    EXPECT_TRUE(pMode->IsShown());
    EXPECT_FALSE(Choice(OutputsTab::ID_CHOICE4)->IsShown());
    EXPECT_FALSE(TimeText()->IsShown());
    EXPECT_TRUE(Choice(OutputsTab::ID_CHOICE1)->IsShown());
    // Nothing shows a value before the clock, a file or the technician gave
    // one: not the limits of the time and width, nor unticked relay boxes.
    EXPECT_EQ("", TimeText()->GetValue());
    EXPECT_EQ("", WidthText()->GetValue());
    EXPECT_EQ(1, TimeSpin()->GetValue());
    EXPECT_EQ(1, WidthSpin()->GetValue());
    EXPECT_FALSE(BoxHoldsValue(Box(OutputsTab::ID_CHECKBOX1)));
    EXPECT_FALSE(BoxHoldsValue(Box(OutputsTab::ID_CHECKBOX4)));
}

TEST_F(OutputsTabTest, ModeDecidesTheRowsAndTheTimeLabel)
{
    struct RowCase
    {
        int nMode;
        bool bPolarity, bTime, bWidth, bTimeReference, bC37;
        const char* pszLabel;
    };
    const RowCase aCases[] = {
        {0, false, false, false, false, false, ""},
        {1, true, true, true, true, false, "Seconds Per Pulse\n(seconds)"},
        {2, true, true, true, true, false, "Seconds After Hour\n(seconds)"},
        {3, true, true, true, true, false, "Pulse Time\n(hh:mm:ss.ss)"},
        {4, true, true, false, true, false, "Trigger Time\n(day:hh:mm:ss.ss)"},
        {5, false, false, false, true, true, ""},
        {6, true, false, false, true, false, ""},
        // DCF 77 has no time-reference row: the mode predicate leaves it out.
        {7, true, false, false, false, false, ""},
        {-1, false, false, false, false, false, ""},
    };
    for (const RowCase& c : aCases)
    {
        ChooseMode(c.nMode);
        EXPECT_EQ(c.bPolarity, Choice(OutputsTab::ID_CHOICE4)->IsShown()) << c.nMode;
        EXPECT_EQ(c.bPolarity, Find<wxStaticText>(OutputsTab::ID_STATICTEXT4)->IsShown());
        EXPECT_EQ(c.bTime, TimeText()->IsShown()) << c.nMode;
        EXPECT_EQ(c.bTime, TimeSpin()->IsShown()) << c.nMode;
        EXPECT_EQ(c.bTime, Find<wxStaticText>(OutputsTab::ID_STATICTEXT7)->IsShown()) << c.nMode;
        EXPECT_EQ(c.bWidth, WidthText()->IsShown()) << c.nMode;
        EXPECT_EQ(c.bWidth, WidthSpin()->IsShown()) << c.nMode;
        EXPECT_EQ(c.bTimeReference, Choice(OutputsTab::ID_CHOICE5)->IsShown()) << c.nMode;
        EXPECT_EQ(c.bC37, Choice(OutputsTab::ID_CHOICE6)->IsShown()) << c.nMode;
        EXPECT_EQ(c.bC37, Find<wxStaticText>(OutputsTab::ID_STATICTEXT6)->IsShown()) << c.nMode;
        EXPECT_EQ(c.pszLabel, Find<wxStaticText>(OutputsTab::ID_STATICTEXT7)->GetLabel())
            << c.nMode;
        // The IRIG-B and relay groups never depend on the mode.
        EXPECT_TRUE(Choice(OutputsTab::ID_CHOICE2)->IsShown());
        EXPECT_TRUE(Box(OutputsTab::ID_CHECKBOX1)->IsShown());
    }
}

TEST_F(OutputsTabTest, TimeAndWidthStayWithinTheModesLimits)
{
    struct LimitCase
    {
        int nMode;
        bool bTime;   // else the width
        const char* pszTyped;
        const char* pszShown;
        int nSpinState;
    };
    const LimitCase aCases[] = {
        {2, true, "4000", "3599", 2},
        {2, true, "3598", "3598", 1},
        {2, true, "0", "0", 0},
        {1, true, "1.75", "1.75", 1},
        {1, true, "0.99", "1", 0},
        {2, true, "1.75", "1.75", 1},
        {2, true, "3599.01", "3599", 2},
        {1, true, "90000", "60000", 2},
        {3, true, "3600.5", "01:00:00.50", 1},
        {3, true, "1:30", "00:01:30.00", 1},
        {3, true, "24:00:00", "23:59:59.99", 2},
        {4, true, "0", "001:00:00:00.00", 0},
        {4, true, "3600", "001:01:00:00.00", 1},
        {4, true, "2:00:00:00", "002:00:00:00.00", 1},
        {4, true, "366:23:59:59.99", "366:23:59:59.99", 2},
        // Without a day the trigger time is refused like an unreadable text,
        // not clamped to the last day of the range.
        {4, true, "12:00:00", "001:00:00:00.00", 0},
        {4, true, "000:12:00:00", "001:00:00:00.00", 0},
        {0, true, "12", "0", 2},
        {2, false, "abc", "0.01", 0},
        {2, false, "600", "600.00", 2},
        {2, false, "1.5", "1.50", 1},
        {4, false, "5", "0.01", 2},
        // A negative entry lies below the range, not above it.
        {3, false, "-5", "0.01", 0},
        {1, false, "-5", "0.01", 0},
        {2, true, "-5", "0", 0},
        {4, true, "1:-5", "001:00:00:00.00", 0},
    };
    for (const LimitCase& c : aCases)
    {
        ShowDevice(2, 100, 0, 1, 0);
        ChooseMode(c.nMode);
        wxTextCtrl* pText = c.bTime ? TimeText() : WidthText();
        Type(pText, c.pszTyped);
        EXPECT_EQ(c.pszShown, pText->GetValue()) << c.nMode << " " << c.pszTyped;
        EXPECT_EQ(c.nSpinState, (c.bTime ? TimeSpin() : WidthSpin())->GetValue())
            << c.nMode << " " << c.pszTyped;
    }
}

TEST_F(OutputsTabTest, WidthFollowsThePeriodInModeOne)
{
    ShowDevice(1, 10, 0, 5, 0);
    EXPECT_EQ("10", TimeText()->GetValue());
    EXPECT_EQ("5.00", WidthText()->GetValue());
    EXPECT_EQ(2, WidthSpin()->GetValue());

    // Lowering the period re-clamps the width at once.
    Type(TimeText(), "1");
    EXPECT_EQ("0.50", WidthText()->GetValue());
    Type(WidthText(), "2");
    EXPECT_EQ("0.50", WidthText()->GetValue());

    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(1u, ByValue(m_Device.m_aPulseOutputs[PULSE].ui32TimeSeconds));
    EXPECT_EQ(0u, ByValue(m_Device.m_aPulseOutputs[PULSE].ui32WidthSeconds));
    EXPECT_EQ(50, m_Device.m_aPulseOutputs[PULSE].ui8WidthHundredths);
}

TEST_F(OutputsTabTest, ArrowsStepWithinTheLimits)
{
    struct StepCase
    {
        int nMode;
        bool bTime;
        const char* pszStart;
        bool bUp;
        const char* pszShown;
        int nSpinState;
    };
    const StepCase aCases[] = {
        {1, true, "10", true, "11", 1},
        {2, true, "10.50", false, "9.50", 1},   // the hundredths stay
        {1, true, "2", false, "1", 0},
        {2, true, "3598", true, "3599", 2},
        {3, true, "0", true, "00:00:00.01", 1},
        {3, true, "00:00:00.01", false, "00:00:00.00", 0},
        {4, true, "366:23:59:59.98", true, "366:23:59:59.99", 2},
        {2, false, "0.02", false, "0.01", 0},
        {2, false, "1.00", true, "1.01", 1},
        {3, false, "-5", true, "0.02", 1},
    };
    for (const StepCase& c : aCases)
    {
        ShowDevice(2, 100, 0, 1, 0);
        ChooseMode(c.nMode);
        wxTextCtrl* pText = c.bTime ? TimeText() : WidthText();
        wxSpinButton* pSpin = c.bTime ? TimeSpin() : WidthSpin();
        Type(pText, c.pszStart);
        ClickSpinArrow(pSpin, c.bUp);
        EXPECT_EQ(c.pszShown, pText->GetValue()) << c.nMode << " " << c.pszStart;
        EXPECT_EQ(c.nSpinState, pSpin->GetValue()) << c.nMode << " " << c.pszStart;
    }

    // At a limit the arrow goes no further.
    ChooseMode(2);
    Type(TimeText(), "3599");
    ClickSpinArrow(TimeSpin(), true);
    EXPECT_EQ("3599", TimeText()->GetValue());
    ClickSpinArrow(TimeSpin(), false);
    EXPECT_EQ("3598", TimeText()->GetValue());
}

TEST_F(OutputsTabTest, ArrowFromAnUncheckedEntryStaysWithinTheLimits)
{
    // Typed, not yet left: the step must not leave a value the clock refuses.
    ShowDevice(2, 100, 0, 1, 0);
    TimeText()->ChangeValue("4000");
    ClickSpinArrow(TimeSpin(), false);
    EXPECT_EQ("3598", TimeText()->GetValue());

    auto pConfig = PageTest::ConfigFromText("");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ(3598, pConfig->ReadLong("/ProgrammablePulse/SecondsAfterHour", -1));
}

TEST_F(OutputsTabTest, ClearEmptiesThePage)
{
    ShowDevice(3, 3600, 50);
    m_pPage->ClearDialogValues();
    EXPECT_EQ(wxNOT_FOUND, Choice(OutputsTab::ID_CHOICE_PROGRAMMABLEPULSE_MODE)->GetSelection());
    EXPECT_EQ(wxNOT_FOUND, Choice(OutputsTab::ID_CHOICE1)->GetSelection());
    EXPECT_EQ("", TimeText()->GetValue());
    EXPECT_EQ("", WidthText()->GetValue());
    EXPECT_EQ(1, TimeSpin()->GetValue());
    EXPECT_EQ(1, WidthSpin()->GetValue());
    EXPECT_FALSE(TimeText()->IsShown());
    EXPECT_FALSE(BoxHoldsValue(Box(OutputsTab::ID_CHECKBOX1)));
    EXPECT_TRUE(Choice(OutputsTab::ID_CHOICE1)->IsEnabled());

    // A cleared page holds no value: it hands nothing over and refuses
    // nothing, and a write leaves the three records out.
    m_Device.m_ui8RelayConfig = 0;
    EXPECT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(0, m_Device.m_ui8RelayConfig);
    EXPECT_FALSE(m_Device.m_abPulseOutputValid[PULSE]);
    EXPECT_FALSE(m_Device.m_abPulseOutputValid[IRIGB]);
    EXPECT_FALSE(m_Device.m_bRelayConfigValid);

    // A mode picked shows its rows with the time and width still empty.
    ChooseMode(3);
    EXPECT_TRUE(TimeText()->IsShown());
    EXPECT_EQ("", TimeText()->GetValue());
    EXPECT_EQ("", WidthText()->GetValue());
}

// What the technician enters into a record nobody gave: the relay has a box
// for every condition and asks for the ones left without a value; the two
// pulse records hold parts no field shows (mode-byte bits, and the choices,
// time and width the mode hides), so an entry alone is not written at all,
// and the box names the record, not a part of it nobody touched.
TEST_F(OutputsTabTest, EntriesIntoRecordsNobodyGaveAreNeverCompletedWithDefaults)
{
    const std::vector<wxString> NEEDS_READ_IRIGB{UnknownPartsBox("IRIG-B", UnknownPartsCause::eNEVER_GIVEN)};
    const std::vector<wxString> NEEDS_READ_PULSE{
        UnknownPartsBox("Programmable Pulse", UnknownPartsCause::eNEVER_GIVEN)};
    struct Case
    {
        const char* pszName;
        std::function<void(OutputsTabTest&)> enter;
        std::vector<wxString> astrMessages;   // empty: the write goes ahead
    };
    const Case aCases[] = {
        {"one relay box",
         [](OutputsTabTest& t) { PageTest::Click(t.Box(OutputsTab::ID_CHECKBOX2), true); },
         {"Invalid value for Relay on Out of Lock"}},
        {"three relay boxes",
         [](OutputsTabTest& t) {
             for (long nId : {OutputsTab::ID_CHECKBOX1, OutputsTab::ID_CHECKBOX2,
                              OutputsTab::ID_CHECKBOX4})
                 PageTest::Click(t.Box(nId), nId != OutputsTab::ID_CHECKBOX1);
         },
         {"Invalid value for Relay on Alarm"}},
        {"every relay box",
         [](OutputsTabTest& t) {
             for (long nId : {OutputsTab::ID_CHECKBOX1, OutputsTab::ID_CHECKBOX2,
                              OutputsTab::ID_CHECKBOX3, OutputsTab::ID_CHECKBOX4})
                 PageTest::Click(t.Box(nId), nId == OutputsTab::ID_CHECKBOX2);
         },
         {}},
        {"both IRIG-B choices",
         [](OutputsTabTest& t) {
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE1), 1);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE2), 0);
         },
         NEEDS_READ_IRIGB},
        {"one IRIG-B choice", [](OutputsTabTest& t) { PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE2), 0); },
         NEEDS_READ_IRIGB},
        {"every shown pulse field",
         [](OutputsTabTest& t) {
             t.ChooseMode(1);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE4), 0);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE5), 0);
             t.Type(t.TimeText(), "10");
             t.Type(t.WidthText(), "1");
         },
         NEEDS_READ_PULSE},
        {"a pulse mode alone", [](OutputsTabTest& t) { t.ChooseMode(0); }, NEEDS_READ_PULSE},
        {"a pulse mode and its polarity",
         [](OutputsTabTest& t) {
             t.ChooseMode(3);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE4), 0);
         },
         NEEDS_READ_PULSE},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ShowDevice(3, 3600, 50);
        m_pPage->ClearDialogValues();
        ClearDialogs();
        // What an earlier clock left in the Device.
        const PulseOutputConfig aEarlier[] = {m_Device.m_aPulseOutputs[IRIGB],
                                              m_Device.m_aPulseOutputs[PULSE]};
        m_Device.m_ui8RelayConfig = 0x0F;
        c.enter(*this);
        EXPECT_EQ(c.astrMessages.empty(), m_pPage->GetDialogValues());
        EXPECT_EQ(c.astrMessages, Messages());
        EXPECT_EQ(0, memcmp(aEarlier, m_Device.m_aPulseOutputs, sizeof(aEarlier)));
        EXPECT_EQ(c.astrMessages.empty() ? eRELAY_FAULT : 0x0F, m_Device.m_ui8RelayConfig);
    }

    // A Save names such a record as the Write does, rather than the time
    // the entry leaves empty: given it, the record would still have no
    // parts for what no field shows.
    m_pPage->ClearDialogValues();
    ClearDialogs();
    ChooseMode(3);
    PageTest::Choose(Choice(OutputsTab::ID_CHOICE4), 0);
    PageTest::Choose(Choice(OutputsTab::ID_CHOICE5), 0);
    auto pConfig = PageTest::ConfigFromText("");
    EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ(std::vector<wxString>{UnknownPartsBox("Programmable Pulse", UnknownPartsCause::eNEVER_GIVEN,
                                                    UnknownPartsAction::eSAVE)},
              Messages());

    // The window's Write leaves such records out, names them, and writes
    // the rest of the page.
    ClearDialogs();
    PageTest::Choose(Choice(OutputsTab::ID_CHOICE1), 1);
    for (long nId : {OutputsTab::ID_CHECKBOX1, OutputsTab::ID_CHECKBOX2, OutputsTab::ID_CHECKBOX3,
                     OutputsTab::ID_CHECKBOX4})
        PageTest::Click(Box(nId), nId == OutputsTab::ID_CHECKBOX4);
    m_Device.m_ui8RelayConfig = 0;
    ExpectPulseRecordsLeftOut(UnknownPartsCause::eNEVER_GIVEN);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(m_Device.m_bRelayConfigValid);
    EXPECT_EQ(eRELAY_STABILIZED, m_Device.m_ui8RelayConfig);
}

// ---------------------------------------------------------------------------
// Values and verify

TEST_F(OutputsTabTest, ShowsTheDeviceInTheModesForm)
{
    ShowDevice(3, 3600, 50, 2, 150);
    EXPECT_EQ(3, Choice(OutputsTab::ID_CHOICE_PROGRAMMABLEPULSE_MODE)->GetSelection());
    EXPECT_EQ("Negative", Choice(OutputsTab::ID_CHOICE4)->GetStringSelection());
    EXPECT_EQ("UTC", Choice(OutputsTab::ID_CHOICE5)->GetStringSelection());
    EXPECT_EQ("01:00:00.50", TimeText()->GetValue());
    EXPECT_EQ("2.99", WidthText()->GetValue());   // hundredths above 99 count as 99
    EXPECT_EQ("Local", Choice(OutputsTab::ID_CHOICE1)->GetStringSelection());
    EXPECT_EQ("On", Choice(OutputsTab::ID_CHOICE2)->GetStringSelection());
    EXPECT_TRUE(Box(OutputsTab::ID_CHECKBOX1)->GetValue());
    EXPECT_FALSE(Box(OutputsTab::ID_CHECKBOX2)->GetValue());
    EXPECT_TRUE(Box(OutputsTab::ID_CHECKBOX4)->GetValue());
    EXPECT_TRUE(Choice(OutputsTab::ID_CHOICE4)->IsEnabled());
    EXPECT_TRUE(VerifyRows().empty());

    // Records without their flag leave the controls as they are.
    m_Device.m_abPulseOutputValid[PULSE] = false;
    m_Device.m_abPulseOutputValid[IRIGB] = false;
    m_Device.m_bRelayConfigValid = false;
    m_Device.m_aPulseOutputs[PULSE].ui8Mode = 1;
    m_Device.m_ui8RelayConfig = 0;
    m_pPage->SetDialogValues();
    EXPECT_EQ("01:00:00.50", TimeText()->GetValue());
    EXPECT_TRUE(Box(OutputsTab::ID_CHECKBOX1)->GetValue());

    // A count of seconds too large for hundredths in 32 bits does not wrap
    // into a small time: it ends at the mode's maximum.
    ShowDevice(1, 42949673, 0, 1, 0);
    EXPECT_EQ("60000", TimeText()->GetValue());

    // A mode outside the list selects nothing and hides the rows.
    m_Device.m_abPulseOutputValid[PULSE] = true;
    m_Device.m_aPulseOutputs[PULSE].ui8Mode = 9;
    m_pPage->SetDialogValues();
    EXPECT_EQ(wxNOT_FOUND, Choice(OutputsTab::ID_CHOICE_PROGRAMMABLEPULSE_MODE)->GetSelection());
    EXPECT_FALSE(TimeText()->IsShown());
}

TEST_F(OutputsTabTest, HandsEverySettingToTheDevice)
{
    ShowDevice(1, 10, 50, 2, 0);
    EXPECT_EQ("10.50", TimeText()->GetValue());
    Choice(OutputsTab::ID_CHOICE4)->SetSelection(0);
    Choice(OutputsTab::ID_CHOICE5)->SetSelection(1);
    Choice(OutputsTab::ID_CHOICE1)->SetSelection(0);
    Box(OutputsTab::ID_CHECKBOX3)->SetValue(true);
    Box(OutputsTab::ID_CHECKBOX4)->SetValue(false);
    // A Verify brought an IRIG-B record with a polarity no field shows.
    m_Device.m_aPulseOutputs[IRIGB].ui8Mode = 5 | ePULSE_POLARITY_BIT | ePULSE_C37118_BIT;
    m_pPage->SetStatusValues(false);

    ASSERT_TRUE(m_pPage->GetDialogValues());
    const PulseOutputConfig& pulse = m_Device.m_aPulseOutputs[PULSE];
    EXPECT_EQ(1 | ePULSE_TIME_REFERENCE_BIT, pulse.ui8Mode);
    // Mode 1 shows the clock's hundredths; left as shown, they go back.
    EXPECT_EQ(10u, ByValue(pulse.ui32TimeSeconds));
    EXPECT_EQ(50, pulse.ui8TimeHundredths);
    EXPECT_EQ(2u, ByValue(pulse.ui32WidthSeconds));
    // The IRIG-B output keeps its mode and polarity.
    EXPECT_EQ(5 | ePULSE_POLARITY_BIT | ePULSE_C37118_BIT, m_Device.m_aPulseOutputs[IRIGB].ui8Mode);
    EXPECT_EQ(eRELAY_OUT_OF_LOCK | eRELAY_ALARM, m_Device.m_ui8RelayConfig);
    EXPECT_TRUE(Dialogs().empty());
}

// The whole-second modes show a time's hundredths where it has any; the
// time handed over is the one shown, also after a mode or the seconds changed.
TEST_F(OutputsTabTest, ThePulseTimeHandedOverIsTheOneShown)
{
    struct Case
    {
        uint8_t clockMode;
        uint32_t seconds;
        uint8_t hundredths;
        int newMode;          // -1: left as shown
        const char* typed;    // nullptr: left as shown
        const char* shown;
        uint32_t sent;        // hundredths handed to the Device
    } const cases[] = {
        {1, 10, 50, -1, nullptr, "10.50", 1050},
        {2, 60, 25, -1, nullptr, "60.25", 6025},
        {1, 10, 0, -1, nullptr, "10", 1000},
        {1, 10, 50, -1, "11", "11", 1100},
        {2, 60, 0, -1, "60.5", "60.50", 6050},
        {1, 10, 50, 2, nullptr, "10.50", 1050},
        {3, 10, 50, 1, nullptr, "10.50", 1050},
    };
    for (const Case& c : cases)
    {
        ShowDevice(c.clockMode, c.seconds, c.hundredths, 0, 50);
        if (c.newMode >= 0)
            ChooseMode(c.newMode);
        if (c.typed != nullptr)
            Type(TimeText(), c.typed);
        EXPECT_EQ(c.shown, TimeText()->GetValue()) << int(c.clockMode) << " " << c.newMode;
        ASSERT_TRUE(m_pPage->GetDialogValues());
        const PulseOutputConfig& pulse = m_Device.m_aPulseOutputs[PULSE];
        EXPECT_EQ(c.sent, pulse.ui32TimeSeconds * 100 + pulse.ui8TimeHundredths)
            << int(c.clockMode) << " " << c.newMode << " " << (c.typed ? c.typed : "");
    }
}

// The parts of the programmable pulse record the mode shows in no field go
// back as the Device holds them (as the clock or the file gave them, or as a
// Verify since brought them), while the mode is the one given; only a mode
// the technician picks brings its hidden time and width within its limits.
TEST_F(OutputsTabTest, PartsTheModeHidesGoBackAsGiven)
{
    struct Case
    {
        const char* pszName;
        uint8_t ui8ModeByte;   // as given, with time 3600.50 and width 2.50
        int nNewMode;          // -1: left as given
        std::function<void(Device&)> verified;   // what a Verify brought since
        uint8_t ui8SentModeByte;
        uint32_t ui32SentTime;
        uint32_t ui32SentWidth;
    };
    const uint8_t UNUSED_BIT = 0x10;
    const Case aCases[] = {
        {"Off", UNUSED_BIT | ePULSE_POLARITY_BIT | ePULSE_C37118_BIT, -1, nullptr,
         UNUSED_BIT | ePULSE_POLARITY_BIT | ePULSE_C37118_BIT, 360050, 250},
        {"single trigger, no width", 4 | ePULSE_TIME_REFERENCE_BIT, -1, nullptr,
         4 | ePULSE_TIME_REFERENCE_BIT, 360050, 250},
        {"IRIG-B, no polarity", 5 | ePULSE_POLARITY_BIT, -1, nullptr, 5 | ePULSE_POLARITY_BIT,
         360050, 250},
        {"hidden bits a Verify brought", 3, -1,
         [](Device& d) { d.m_aPulseOutputs[PULSE].ui8Mode = 3 | ePULSE_C37118_BIT; },
         3 | ePULSE_C37118_BIT, 360050, 250},
        // Another mode: what it shows goes as shown, what it hides keeps the
        // given bits, and a time and width it has no room for are its limits.
        {"Pulse Per Day to Off", 3 | ePULSE_POLARITY_BIT, 0, nullptr, 0 | ePULSE_POLARITY_BIT, 0, 1},
        {"Off to IRIG-B", ePULSE_POLARITY_BIT, 5, nullptr, 5 | ePULSE_POLARITY_BIT, 0, 1},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_Device.m_aPulseOutputs[PULSE] = PulseOutputConfig{1, c.ui8ModeByte, 50, 50, 3600, 2};
        m_Device.m_abPulseOutputValid[PULSE] = true;
        m_pPage->ClearDialogValues();
        m_pPage->SetDialogValues();
        if (c.nNewMode >= 0)
        {
            ChooseMode(c.nNewMode);
            for (long nId : {OutputsTab::ID_CHOICE5, OutputsTab::ID_CHOICE6})
                if (Choice(nId)->IsShown())
                    PageTest::Choose(Choice(nId), 0);
        }
        if (c.verified)
        {
            c.verified(m_Device);
            m_pPage->SetStatusValues(false);
        }
        ASSERT_TRUE(m_pPage->GetDialogValues());
        const PulseOutputConfig& sent = m_Device.m_aPulseOutputs[PULSE];
        EXPECT_EQ(c.ui8SentModeByte, sent.ui8Mode);
        EXPECT_EQ(c.ui32SentTime, sent.ui32TimeSeconds * 100 + sent.ui8TimeHundredths);
        EXPECT_EQ(c.ui32SentWidth, sent.ui32WidthSeconds * 100 + sent.ui8WidthHundredths);
    }
    EXPECT_TRUE(Dialogs().empty());
}

// After a Verify the parts no field shows are the verified clock's: as it
// reported them, or, where it did not report the records, as the write just
// before the Verify gave them to it.  Otherwise the page does not have them
// for this clock and writes neither record: the window's Write leaves both
// out and goes on.  A Save keeps the records the page last held, with what
// the fields show, also where the Verify emptied the fields the mode hides.
TEST_F(OutputsTabTest, AfterAVerifyThePartsNoFieldShowsAreTheVerifiedClocks)
{
    // By output: the IRIG-B output, then the programmable pulse in Off.  The
    // two clocks have the same shown settings (the IRIG-B time reference
    // Local, C37.118.1 Off) and differ in everything else.
    const PulseOutputConfig aRead[] = {{0, 0x95 | ePULSE_TIME_REFERENCE_BIT, 0, 1, 0, 0},
                                       {1, 0xF0, 50, 50, 3600, 2}};
    const PulseOutputConfig aVerified[] = {{0, 0x13 | ePULSE_TIME_REFERENCE_BIT, 34, 0, 12, 1},
                                           {1, 0x30, 0, 1, 7, 0}};
    const struct
    {
        const char* pszName;
        bool bReported;   // the Verify brought both records
        bool bWritten;    // the same operation's write gave them before it
        const PulseOutputConfig* pSent;    // null: not written
        const PulseOutputConfig* pSaved;
    } aCases[] = {
        {"reported", true, false, aVerified, aVerified},
        {"written before the Verify", false, true, aRead, aRead},
        {"neither", false, false, nullptr, aRead},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ClearDialogs();
        memcpy(m_Device.m_aPulseOutputs, aRead, sizeof(aRead));
        m_Device.m_abPulseOutputValid[PULSE] = m_Device.m_abPulseOutputValid[IRIGB] = true;
        m_Device.m_bRelayConfigValid = false;
        m_pPage->ClearDialogValues();
        m_pPage->SetDialogValues();
        if (c.bWritten)
            ASSERT_TRUE(m_pPage->GetDialogValues());
        else
            memcpy(m_Device.m_aPulseOutputs, aVerified, sizeof(aVerified));
        m_Device.m_abPulseOutputValid[PULSE] = m_Device.m_abPulseOutputValid[IRIGB] = c.bReported;
        m_pPage->SetStatusValues(c.bWritten);

        if (c.pSent == nullptr)
        {
            // The polarity Off hides shows no value, so that a mode that
            // shows it asks for it.
            EXPECT_EQ(wxNOT_FOUND, Choice(OutputsTab::ID_CHOICE4)->GetSelection());
            EXPECT_FALSE(m_pPage->GetDialogValues());
            EXPECT_EQ(std::vector<wxString>{UnknownPartsBox("Programmable Pulse", UnknownPartsCause::eVERIFY_MISSED)},
                      Messages());
            ClearDialogs();
            ExpectPulseRecordsLeftOut(UnknownPartsCause::eVERIFY_MISSED);
        }
        else
        {
            EXPECT_TRUE(m_pPage->GetDialogValues());
            EXPECT_EQ(0, memcmp(c.pSent, m_Device.m_aPulseOutputs, sizeof(aRead)));
        }
        EXPECT_TRUE(Dialogs().empty());

        auto pConfig = PageTest::ConfigFromText("");
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        Device opened;
        m_pPage->SetDevice(&opened);
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        m_pPage->SetDevice(&m_Device);
        EXPECT_EQ(0, memcmp(c.pSaved, opened.m_aPulseOutputs, sizeof(aRead)));
        EXPECT_TRUE(Dialogs().empty());
    }
}

TEST_F(OutputsTabTest, RefusedChoiceStopsTheHandOver)
{
    ShowDevice(2, 100, 0, 1, 0);
    Choice(OutputsTab::ID_CHOICE4)->SetSelection(wxNOT_FOUND);
    ChooseMode(3);
    TimeText()->ChangeValue("25:00:00");
    m_Device.m_ui8RelayConfig = 0;
    m_Device.m_aPulseOutputs[PULSE].ui32TimeSeconds = 7;

    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for Programmable Pulse Polarity"}, Messages());
    EXPECT_EQ(3, m_Device.m_aPulseOutputs[PULSE].ui8Mode & ePULSE_MODE_MASK);
    EXPECT_EQ(7u, ByValue(m_Device.m_aPulseOutputs[PULSE].ui32TimeSeconds));
    EXPECT_EQ(0, m_Device.m_ui8RelayConfig);
    // The texts were still brought within the mode's limits.
    EXPECT_EQ("23:59:59.99", TimeText()->GetValue());
}

TEST_F(OutputsTabTest, VerifyListsDifferingItems)
{
    struct VerifyCase
    {
        const char* pszName;
        uint8_t ui8Mode;
        uint32_t ui32TimeSeconds;
        uint8_t ui8TimeHundredths;
        std::function<void(Device&, OutputsTabTest&)> change;
        std::vector<wxString> astrRows;
    };
    const VerifyCase aCases[] = {
        {"same", 3, 3600, 50, [](Device&, OutputsTabTest&) {}, {}},
        // Modes 1 and 2 show and compare hundredths where there are any.
        {"mode 1 hundredths", 1, 10, 50, [](Device&, OutputsTabTest&) {}, {}},
        {"mode 1 other hundredths", 1, 10, 50,
         [](Device& d, OutputsTabTest&) { d.m_aPulseOutputs[PULSE].ui8TimeHundredths = 0; },
         {"Programmable Pulse Seconds Per Pulse\t10.50\t10"}},
        {"mode 2 typed", 2, 10, 50,
         [](Device&, OutputsTabTest& t) { t.Type(t.TimeText(), "11"); },
         {"Programmable Pulse Seconds After Hour\t11\t10.50"}},
        {"clamped time", 2, 3600, 0, [](Device&, OutputsTabTest&) {},
         {"Programmable Pulse Seconds After Hour\t3599\t3600"}},
        {"trigger time", 4, 0, 0,
         [](Device& d, OutputsTabTest&) { d.m_aPulseOutputs[PULSE].ui32TimeSeconds = 86399; },
         {"Programmable Pulse Trigger Time\t001:00:00:00.00\t001:23:59:59.00"}},
        {"width", 3, 3600, 50,
         [](Device& d, OutputsTabTest&) { d.m_aPulseOutputs[PULSE].ui32WidthSeconds = 3; },
         {"Programmable Pulse Width\t0.50\t3.50"}},
        {"polarity", 6, 0, 0,
         [](Device& d, OutputsTabTest&) { d.m_aPulseOutputs[PULSE].ui8Mode = 6; },
         {"Programmable Pulse Polarity\tNegative\tPositive"}},
        // A different mode hides the mode's own rows; IRIG-B and relay stay.
        {"mode", 3, 3600, 50,
         [](Device& d, OutputsTabTest&) {
             d.m_aPulseOutputs[PULSE].ui8Mode = 5;
             d.m_aPulseOutputs[IRIGB].ui8Mode = 5;
             d.m_ui8RelayConfig = eRELAY_OUT_OF_LOCK;
         },
         {"Programmable Pulse Mode\tPulse Per Day\tIRIG-B", "IRIG-B Time Reference\tLocal\tUTC",
          "IRIG-B C37.118.1\tOn\tOff", "Relay on Stabilized\tEnabled\tDisabled"}},
        {"mode outside the list", 3, 3600, 50,
         [](Device& d, OutputsTabTest&) { d.m_aPulseOutputs[PULSE].ui8Mode = 12; },
         {"Programmable Pulse Mode\tPulse Per Day\t "}},
        {"relay", 3, 3600, 50,
         [](Device&, OutputsTabTest& t) { PageTest::Click(t.Box(OutputsTab::ID_CHECKBOX2), true); },
         {"Relay on Fault\tEnabled\tDisabled"}},
        // Fields without a value are compared as holding none, not as the
        // limits or unticked boxes.
        {"entries into a page without values", 3, 3600, 50,
         [](Device&, OutputsTabTest& t) {
             t.m_pPage->ClearDialogValues();
             t.ChooseMode(3);
             PageTest::Click(t.Box(OutputsTab::ID_CHECKBOX2), true);
         },
         {"Programmable Pulse Polarity\t \tNegative", "Programmable Pulse Time Reference\t \tUTC",
          "Programmable Pulse Pulse Time\t \t01:00:00.50", "Programmable Pulse Width\t \t0.50",
          "IRIG-B Time Reference\t \tLocal", "IRIG-B C37.118.1\t \tOn",
          "Relay on Out of Lock\t \tEnabled", "Relay on Fault\tEnabled\tDisabled",
          "Relay on Alarm\t \tDisabled", "Relay on Stabilized\t \tEnabled"}},
        // Mode 5 shows no polarity, but its C37.118.1 choice.
        {"pulse C37", 5, 0, 0,
         [](Device& d, OutputsTabTest&) {
             d.m_aPulseOutputs[PULSE].ui8Mode = 5 | ePULSE_C37118_BIT;
         },
         {"Programmable Pulse C37.118.1\tOff\tOn"}},
    };
    for (const VerifyCase& c : aCases)
    {
        ShowDevice(c.ui8Mode, c.ui32TimeSeconds, c.ui8TimeHundredths);
        c.change(m_Device, *this);
        EXPECT_EQ(c.astrRows, VerifyRows()) << c.pszName;
    }
}

// ---------------------------------------------------------------------------
// Configuration groups

TEST_F(OutputsTabTest, ConfigurationRoundTripThroughAFile)
{
    struct FileCase
    {
        uint8_t ui8Mode;
        uint32_t ui32TimeSeconds;
        uint8_t ui8TimeHundredths;
        const char* pszGroup;   // the "ProgrammablePulse" group as written
    };
    const FileCase aCases[] = {
        {1, 60, 0,
         "Mode=SecondsPerPulse\nPolarity=Negative\nSecondsPerPulse=60\nPulseWidth=0.50\n"
         "TimeReference=UTC\n"},
        {2, 1800, 0,
         "Mode=PulsePerHour\nPolarity=Negative\nSecondsAfterHour=1800\nPulseWidth=0.50\n"
         "TimeReference=UTC\n"},
        // Hundredths of the whole-second modes follow a point, a form no
        // file without them holds; the width fits half the period.
        {1, 1, 50,
         "Mode=SecondsPerPulse\nPolarity=Negative\nSecondsPerPulse=1.50\nPulseWidth=0.50\n"
         "TimeReference=UTC\n"},
        {2, 30, 50,
         "Mode=PulsePerHour\nPolarity=Negative\nSecondsAfterHour=30.50\nPulseWidth=0.50\n"
         "TimeReference=UTC\n"},
        {3, 45296, 78,
         "Mode=PulsePerDay\nPolarity=Negative\nPulseTime=12:34:56.78\nPulseWidth=0.50\n"
         "TimeReference=UTC\n"},
        // What the mode shows in no field follows under keys of its own: the
        // width of 0.50 (a file without it reads the mode's shortest), and
        // the polarity bit of the modes without a polarity row.
        {4, 0, 0,
         "Mode=SingleTrigger\nPolarity=Negative\nTriggerTime=001:00:00:00.00\nTimeReference=UTC\n"
         "UnusedPulseWidth=0.50\n"},
        {4, 31622399, 99,
         "Mode=SingleTrigger\nPolarity=Negative\nTriggerTime=366:23:59:59.99\nTimeReference=UTC\n"
         "UnusedPulseWidth=0.50\n"},
        {5, 0, 0,
         "Mode=IRIG-B\nTimeReference=UTC\nC37.118.1=Off\nModeByte=133\nUnusedPulseWidth=0.50\n"},
        {7, 0, 0, "Mode=DCF77\nPolarity=Negative\nUnusedPulseWidth=0.50\n"},
        {0, 0, 0, "Mode=Off\nModeByte=128\nUnusedPulseWidth=0.50\n"},
    };
    const wxString strPath = wxFileName::CreateTempFileName("outputs_tab_test");
    for (const FileCase& c : aCases)
    {
        ShowDevice(c.ui8Mode, c.ui32TimeSeconds, c.ui8TimeHundredths);
        {
            // Each save goes over the previous one: keys of other modes go.
            wxFileConfig config("", "", strPath, "", wxCONFIG_USE_LOCAL_FILE);
            ASSERT_TRUE(m_pPage->WriteConfiguration(&config));
            ASSERT_TRUE(config.Flush());
        }
        wxFileConfig config("", "", strPath, "", wxCONFIG_USE_LOCAL_FILE);
        EXPECT_EQ(KeysOf(c.pszGroup), GroupKeys(config, "/ProgrammablePulse")) << int(c.ui8Mode);
        EXPECT_EQ("Local", config.Read("/IRIG-B/TimeReference", ""));
        EXPECT_EQ("On", config.Read("/IRIG-B/C37.118.1", ""));
        EXPECT_EQ("Enable", config.Read("/Relay/OutOfLock", ""));
        EXPECT_EQ("Disable", config.Read("/Relay/Fault", ""));
        EXPECT_EQ("Disable", config.Read("/Relay/Alarm", ""));
        EXPECT_EQ("Enable", config.Read("/Relay/Stabilized", ""));

        // Read into a reset Device, as an Open does, the file gives both
        // records as they were shown, byte for byte.
        Device loaded;
        OutputsTab* pReader =
            new OutputsTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &loaded);
        ASSERT_TRUE(pReader->ReadConfiguration(&config, 3)) << int(c.ui8Mode);
        pReader->Destroy();
        EXPECT_EQ(0, memcmp(m_Device.m_aPulseOutputs, loaded.m_aPulseOutputs,
                            sizeof(loaded.m_aPulseOutputs)))
            << int(c.ui8Mode);
        EXPECT_EQ(5 | ePULSE_TIME_REFERENCE_BIT | ePULSE_C37118_BIT,
                  loaded.m_aPulseOutputs[IRIGB].ui8Mode);
        EXPECT_EQ(eRELAY_OUT_OF_LOCK | eRELAY_STABILIZED, loaded.m_ui8RelayConfig);
        EXPECT_TRUE(loaded.m_abPulseOutputValid[PULSE]);
        EXPECT_TRUE(loaded.m_abPulseOutputValid[IRIGB]);
        EXPECT_TRUE(loaded.m_bRelayConfigValid);
    }
    EXPECT_TRUE(Dialogs().empty());
    wxRemoveFile(strPath);
}

// A Save of entries into records nobody gave.  The relay, whose every part
// shows, is saved once whole and asked for in part, with the box the Write
// shows for the part, since the file would not open again.  A pulse record
// would open with the built-in parts of what no field shows, which nobody
// gave: however much of it was entered, the box names the record, and once
// the window's Save agrees it is saved as holding no value.
TEST_F(OutputsTabTest, SaveNamesARecordWithoutItsUnshownPartsAndAsksForOneEnteredInPart)
{
    struct Case
    {
        const char* pszName;
        std::function<void(OutputsTabTest&)> enter;
        const char* pszUnknown;   // the record left out, or null
        const char* pszRefused;   // a part asked for, or null
    };
    const Case aCases[] = {
        {"a pulse mode alone", [](OutputsTabTest& t) { t.ChooseMode(0); }, "Programmable Pulse", nullptr},
        {"every shown pulse field",
         [](OutputsTabTest& t) {
             t.ChooseMode(1);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE4), 1);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE5), 0);
             t.Type(t.TimeText(), "10");
             t.Type(t.WidthText(), "1");
         },
         "Programmable Pulse", nullptr},
        {"no pulse width",
         [](OutputsTabTest& t) {
             t.ChooseMode(2);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE4), 1);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE5), 0);
             t.Type(t.TimeText(), "10");
         },
         "Programmable Pulse", nullptr},
        {"no C37.118.1",
         [](OutputsTabTest& t) {
             t.ChooseMode(5);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE5), 1);
         },
         "Programmable Pulse", nullptr},
        {"both IRIG-B choices",
         [](OutputsTabTest& t) {
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE1), 1);
             PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE2), 0);
         },
         "IRIG-B", nullptr},
        {"one IRIG-B choice", [](OutputsTabTest& t) { PageTest::Choose(t.Choice(OutputsTab::ID_CHOICE1), 1); },
         "IRIG-B", nullptr},
        {"three relay boxes",
         [](OutputsTabTest& t) {
             for (long nId : {OutputsTab::ID_CHECKBOX1, OutputsTab::ID_CHECKBOX2,
                              OutputsTab::ID_CHECKBOX4})
                 PageTest::Click(t.Box(nId), true);
         },
         nullptr, "Invalid value for Relay on Alarm"},
        {"every relay box",
         [](OutputsTabTest& t) {
             for (long nId : {OutputsTab::ID_CHECKBOX1, OutputsTab::ID_CHECKBOX2,
                              OutputsTab::ID_CHECKBOX3, OutputsTab::ID_CHECKBOX4})
                 PageTest::Click(t.Box(nId), nId == OutputsTab::ID_CHECKBOX3);
         },
         nullptr, nullptr},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ShowDevice(3, 3600, 50);
        m_pPage->ClearDialogValues();
        ClearDialogs();
        c.enter(*this);
        if (c.pszUnknown != nullptr)
        {
            // On its own, the page shows the box and writes no file.
            auto pRefused = PageTest::ConfigFromText("");
            EXPECT_FALSE(m_pPage->WriteConfiguration(pRefused.get()));
            EXPECT_EQ(std::vector<wxString>{UnknownPartsBox(c.pszUnknown, UnknownPartsCause::eNEVER_GIVEN,
                                                            UnknownPartsAction::eSAVE)},
                      Messages());
            ClearDialogs();
        }
        UnknownPartsCollector unknown;
        auto pConfig = PageTest::ConfigFromText("");
        EXPECT_EQ(c.pszRefused == nullptr, m_pPage->WriteConfiguration(pConfig.get()));
        if (c.pszRefused != nullptr)
        {
            EXPECT_EQ(std::vector<wxString>{c.pszRefused}, Messages());
            continue;
        }
        EXPECT_TRUE(Dialogs().empty());
        ASSERT_EQ(c.pszUnknown != nullptr ? 1u : 0u, unknown.Records().size());
        if (c.pszUnknown != nullptr)
        {
            EXPECT_EQ(c.pszUnknown, unknown.Records()[0].strLabel);
        }
        for (const char* pszGroup : {"/ProgrammablePulse", "/IRIG-B"})
            for (const char* pszKey : {"ModeByte", "UnusedPulseTime", "UnusedPulseWidth"})
                EXPECT_FALSE(pConfig->HasEntry(wxString(pszGroup) + "/" + pszKey)) << pszKey;
        // The file opens without a box, and holds no value for the pulse
        // records.
        Device opened;
        m_pPage->SetDevice(&opened);
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        m_pPage->SetDevice(&m_Device);
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_FALSE(opened.m_abPulseOutputValid[PULSE]);
        EXPECT_FALSE(opened.m_abPulseOutputValid[IRIGB]);
        EXPECT_EQ(c.pszUnknown == nullptr, opened.m_bRelayConfigValid);
        if (c.pszUnknown == nullptr)
        {
            EXPECT_EQ(eRELAY_ALARM, opened.m_ui8RelayConfig);
        }
    }

    // A record a Verify brought to a page that held none: a mode picked asks
    // for the time it shows, at a Save as at a Write.
    ShowDevice(3, 3600, 50);
    m_pPage->ClearDialogValues();
    m_pPage->SetStatusValues(false);
    ClearDialogs();
    ChooseMode(4);
    PageTest::Choose(Choice(OutputsTab::ID_CHOICE4), 0);
    PageTest::Choose(Choice(OutputsTab::ID_CHOICE5), 0);
    auto pConfig = PageTest::ConfigFromText("");
    EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_FALSE(m_pPage->GetDialogValues());
    const wxString strRefused = "Invalid value for Programmable Pulse Trigger Time\n(day:hh:mm:ss.ss)";
    EXPECT_EQ((std::vector<wxString>{strRefused, strRefused}), Messages());
}

// The keys of what no field shows: the whole mode byte, and a time and width
// the mode does not use.  The mode byte stands for the record only while
// the group's other keys agree with it (a program that does not know it may
// have changed them); the time and width only where the mode does not use
// its own.
TEST_F(OutputsTabTest, KeysOfWhatNoFieldShowsAreReadWhereTheyAgreeWithTheOthers)
{
    struct Case
    {
        const char* pszName;
        const char* pszPulse;
        const char* pszIrig;
        PulseOutputConfig pulse;
        PulseOutputConfig irig;
    };
    const Case aCases[] = {
        {"every key",
         "Mode=Off\nModeByte=240\nUnusedPulseTime=3600.50\nUnusedPulseWidth=2.5\n",
         "TimeReference=Local\nC37.118.1=Off\nModeByte=181\nUnusedPulseTime=12.34\n"
         "UnusedPulseWidth=0.01\n",
         {1, 0xF0, 50, 50, 3600, 2}, {0, 0xB5, 34, 1, 12, 0}},
        {"another mode, another time reference",
         "Mode=DCF77\nPolarity=Positive\nModeByte=240\nUnusedPulseWidth=2.50\n",
         "TimeReference=UTC\nC37.118.1=Off\nModeByte=181\n",
         {1, 7, 0, 50, 0, 2}, {0, 5, 0, 0, 0, 0}},
        {"a mode with a time and width of its own",
         "Mode=PulsePerDay\nPolarity=Negative\nPulseTime=01:00:00.00\nPulseWidth=0.50\n"
         "TimeReference=UTC\nUnusedPulseTime=7\nUnusedPulseWidth=9\n",
         "TimeReference=UTC\nC37.118.1=On\n",
         {1, 0x83, 0, 50, 3600, 0}, {0, 0x45, 0, 0, 0, 0}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_Device.ResetConfiguration();   // as an Open starts
        auto pConfig = PageTest::ConfigFromText(
            wxString("[ProgrammablePulse]\n") + c.pszPulse + "[IRIG-B]\n" + c.pszIrig +
            "[Relay]\nOutOfLock=Enable\nFault=Disable\nAlarm=Disable\nStabilized=Enable\n");
        ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_EQ(0, memcmp(&c.pulse, &m_Device.m_aPulseOutputs[PULSE], sizeof(c.pulse)));
        EXPECT_EQ(0, memcmp(&c.irig, &m_Device.m_aPulseOutputs[IRIGB], sizeof(c.irig)));
    }
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(OutputsTabTest, PageWithoutValuesWritesAFileThatHoldsNone)
{
    ShowDevice(3, 3600, 50);
    m_pPage->ClearDialogValues();
    auto pConfig = PageTest::ConfigFromText("");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    pConfig->SetPath("/ProgrammablePulse");
    EXPECT_EQ(1u, pConfig->GetNumberOfEntries());
    EXPECT_EQ("", pConfig->Read("Mode", "missing"));
    // Choices without a selection and relay boxes nobody set say nothing.
    EXPECT_EQ("", pConfig->Read("/IRIG-B/TimeReference", "missing"));
    EXPECT_EQ("", pConfig->Read("/IRIG-B/C37.118.1", "missing"));
    EXPECT_EQ("", pConfig->Read("/Relay/OutOfLock", "missing"));
    EXPECT_EQ("", pConfig->Read("/Relay/Stabilized", "missing"));

    // Read back, such a file holds no value for any of the three records.
    m_Device.m_abPulseOutputValid[PULSE] = m_Device.m_abPulseOutputValid[IRIGB] = true;
    m_Device.m_bRelayConfigValid = true;
    EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_Device.m_abPulseOutputValid[PULSE]);
    EXPECT_FALSE(m_Device.m_abPulseOutputValid[IRIGB]);
    EXPECT_FALSE(m_Device.m_bRelayConfigValid);
}

TEST_F(OutputsTabTest, ReadingAcceptsTheFileForms)
{
    struct ReadCase
    {
        const char* pszPulse;
        int nMode;
        uint32_t ui32Seconds;
        uint8_t ui8Hundredths;
    };
    const ReadCase aCases[] = {
        // Older files keep every mode's time as PulseTime.
        {"Mode=SecondsPerPulse\nPolarity=positive\nPulseTime=00:01:00\nPulseWidth=0.5\n"
         "TimeReference=local\n",
         1, 60, 0},
        {"Mode=pulseperday\nPolarity=Positive\nPulseTime=0\nPulseWidth=1\nTimeReference=UTC\n", 3,
         0, 0},
        // Hundredths of the whole-second modes follow a point, read by the
        // readers of every file; a width may then be half such a period.
        {"Mode=SecondsPerPulse\nPolarity=Positive\nSecondsPerPulse=1.50\nPulseWidth=0.75\n"
         "TimeReference=UTC\n",
         1, 1, 50},
        {"Mode=PULSEPERHOUR\nPolarity=Positive\nSecondsAfterHour=1799.5\nPulseWidth=1\n"
         "TimeReference=UTC\n",
         2, 1799, 50},
        {"Mode=IRIG-B\nTimeReference=UTC\nC37.118.1=on\n", 5, 0, 0},
        {"Mode=SingleTrigger\nPolarity=Positive\nTriggerTime=2:00:00:00.5\nTimeReference=UTC\n", 4,
         86400, 50},
    };
    const wxString strRest = "[IRIG-B]\nTimeReference=UTC\nC37.118.1=Off\n"
                             "[Relay]\nOutOfLock=yes\nFault=Y\nAlarm=TRUE\nStabilized=1\n";
    for (const ReadCase& c : aCases)
    {
        m_Device.ResetConfiguration();   // as an Open starts
        auto pConfig =
            PageTest::ConfigFromText(wxString("[ProgrammablePulse]\n") + c.pszPulse + strRest);
        ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.pszPulse;
        const PulseOutputConfig& pulse = m_Device.m_aPulseOutputs[PULSE];
        EXPECT_EQ(c.nMode, pulse.ui8Mode & ePULSE_MODE_MASK) << c.pszPulse;
        EXPECT_EQ(ByValue(c.ui32Seconds), ByValue(pulse.ui32TimeSeconds)) << c.pszPulse;
        EXPECT_EQ(c.ui8Hundredths, pulse.ui8TimeHundredths) << c.pszPulse;
        EXPECT_EQ(0x0F, m_Device.m_ui8RelayConfig);
    }
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(OutputsTabTest, BrokenFilesAreRefusedWithTheirReason)
{
    const wxString strGood =
        "[ProgrammablePulse]\nMode=SecondsPerPulse\nPolarity=Negative\nSecondsPerPulse=10\n"
        "PulseWidth=0.50\nTimeReference=UTC\n"
        "[IRIG-B]\nTimeReference=Local\nC37.118.1=On\n"
        "[Relay]\nOutOfLock=Enable\nFault=Disable\nAlarm=Disable\nStabilized=Enable\n";
    struct BrokenCase
    {
        const char* pszFrom;
        const char* pszTo;
        const char* pszMessage;
        bool bPulseValid, bIrigValid, bRelayValid;   // all three are set before
    };
    const BrokenCase aCases[] = {
        {"[ProgrammablePulse]", "[Pulse]", "Error reading 'ProgrammablePulse' section", false,
         false, false},
        {"Mode=SecondsPerPulse", "Mode=Seconds Per Pulse",
         "Invalid 'Mode' value (Seconds Per Pulse) in 'ProgrammablePulse' section", false, false,
         false},
        {"Polarity=Negative", "Polarity=Up",
         "Invalid 'Polarity' value (Up) in 'ProgrammablePulse' section", false, false, false},
        {"SecondsPerPulse=10", "Seconds=10",
         "Error reading 'SecondsPerPulse' value from 'ProgrammablePulse' section", false, false,
         false},
        {"SecondsPerPulse=10", "SecondsPerPulse=0",
         "Invalid 'SecondsPerPulse' value (0) in 'ProgrammablePulse' section", false, false,
         false},
        {"SecondsPerPulse=10", "PulseTime=60001",
         "Invalid 'SecondsPerPulse' value (60001) in 'ProgrammablePulse' section", false, false,
         false},
        {"PulseWidth=0.50", "PulseWidth=5.01",
         "Invalid 'PulseWidth' value (5.01) in 'ProgrammablePulse' section", false, false, false},
        {"PulseWidth=0.50", "PulseWidth=wide",
         "Invalid 'PulseWidth' value (wide) in 'ProgrammablePulse' section", false, false, false},
        // A time that does not read is no time, even where 0 would fit.
        {"Mode=SecondsPerPulse\nPolarity=Negative\nSecondsPerPulse=10",
         "Mode=PulsePerHour\nPolarity=Negative\nSecondsAfterHour=abc",
         "Invalid 'SecondsAfterHour' value (abc) in 'ProgrammablePulse' section", false, false,
         false},
        {"Mode=SecondsPerPulse\nPolarity=Negative\nSecondsPerPulse=10",
         "Mode=PulsePerDay\nPolarity=Negative\nPulseTime=noon",
         "Invalid 'PulseTime' value (noon) in 'ProgrammablePulse' section", false, false, false},
        {"Mode=SecondsPerPulse\nPolarity=Negative\nSecondsPerPulse=10",
         "Mode=PulsePerDay\nPolarity=Negative\nPulseTime=12:3O:00.00",
         "Invalid 'PulseTime' value (12:3O:00.00) in 'ProgrammablePulse' section", false, false,
         false},
        // Nor is a long field cut short.
        {"SecondsPerPulse=10", "SecondsPerPulse=000000010",
         "Invalid 'SecondsPerPulse' value (000000010) in 'ProgrammablePulse' section", false,
         false, false},
        {"PulseWidth=0.50", "PulseWidth=1.5x",
         "Invalid 'PulseWidth' value (1.5x) in 'ProgrammablePulse' section", false, false, false},
        // A mode left empty beside the other keys is a record only partly
        // empty, not one saved without a value.
        {"Mode=SecondsPerPulse", "Mode=",
         "Invalid 'Mode' value () in 'ProgrammablePulse' section", false, false, false},
        {"SecondsPerPulse=10", "SecondsPerPulse=",
         "Invalid 'SecondsPerPulse' value () in 'ProgrammablePulse' section", false, false,
         false},
        {"TimeReference=UTC", "TimeReference=GPS",
         "Invalid 'TimeReference' value (GPS) in 'ProgrammablePulse' section", false, false,
         false},
        {"[IRIG-B]", "[IRIG]", "Error reading 'IRIG-B' section", true, false, false},
        {"C37.118.1=On", "C37.118.1=Maybe", "Invalid 'C37.118.1' value (Maybe) in 'IRIG-B' section",
         true, false, false},
        // A record only partly empty is no record saved without a value.
        {"C37.118.1=On", "C37.118.1=", "Invalid 'C37.118.1' value () in 'IRIG-B' section", true,
         false, false},
        {"[Relay]", "[Relays]", "Error reading 'Relay' section", true, true, false},
        {"Alarm=Disable", "Alarm=", "Invalid 'Alarm' value () in 'Relay' section", true, true,
         false},
        {"Alarm=Disable", "Alarm=Sometimes", "Invalid 'Alarm' value (Sometimes) in 'Relay' section",
         true, true, false},
        {"Stabilized=Enable\n", "", "Error reading 'Stabilized' value from 'Relay' section", true,
         true, false},
        // The keys of what no field shows, where they are read, must hold a
        // value, as every key must; beside an empty record they make it a
        // record only partly empty.
        {"TimeReference=UTC", "TimeReference=UTC\nModeByte=256",
         "Invalid 'ModeByte' value (256) in 'ProgrammablePulse' section", false, false, false},
        {"TimeReference=UTC", "TimeReference=UTC\nModeByte=x1",
         "Invalid 'ModeByte' value (x1) in 'ProgrammablePulse' section", false, false, false},
        {"Mode=SecondsPerPulse\nPolarity=Negative\nSecondsPerPulse=10\nPulseWidth=0.50",
         "Mode=SlowCode\nPolarity=Negative\nUnusedPulseTime=.5",
         "Invalid 'UnusedPulseTime' value (.5) in 'ProgrammablePulse' section", false, false, false},
        {"C37.118.1=On", "C37.118.1=On\nUnusedPulseWidth=1:00",
         "Invalid 'UnusedPulseWidth' value (1:00) in 'IRIG-B' section", true, false, false},
        {"C37.118.1=On", "C37.118.1=On\nUnusedPulseTime=4294967296",
         "Invalid 'UnusedPulseTime' value (4294967296) in 'IRIG-B' section", true, false, false},
        {"TimeReference=Local\nC37.118.1=On", "TimeReference=\nC37.118.1=\nModeByte=5",
         "Invalid 'TimeReference' value () in 'IRIG-B' section", true, false, false},
    };
    for (const BrokenCase& c : aCases)
    {
        wxString strText = strGood;
        ASSERT_TRUE(strText.Replace(c.pszFrom, c.pszTo) > 0) << c.pszFrom;
        auto pConfig = PageTest::ConfigFromText(strText);
        ClearDialogs();
        m_Device.m_abPulseOutputValid[PULSE] = true;
        m_Device.m_abPulseOutputValid[IRIGB] = true;
        m_Device.m_bRelayConfigValid = true;
        EXPECT_FALSE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.pszTo;
        EXPECT_EQ(std::vector<wxString>{c.pszMessage}, Messages()) << c.pszTo;
        EXPECT_EQ(c.bPulseValid, m_Device.m_abPulseOutputValid[PULSE]) << c.pszTo;
        EXPECT_EQ(c.bIrigValid, m_Device.m_abPulseOutputValid[IRIGB]) << c.pszTo;
        EXPECT_EQ(c.bRelayValid, m_Device.m_bRelayConfigValid) << c.pszTo;
    }
    ClearDialogs();

    // A trigger time without its day is a day short, before the first one.
    auto pConfig = PageTest::ConfigFromText(
        "[ProgrammablePulse]\nMode=SingleTrigger\nPolarity=Positive\nTriggerTime=12:00:00.00\n");
    EXPECT_FALSE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_EQ(std::vector<wxString>{
                  "Invalid 'TriggerTime' value (12:00:00.00) in 'ProgrammablePulse' section"},
              Messages());
    ClearDialogs();

    // An IRIG-B group sets the IRIG-B mode even when its keys are missing.
    m_Device.m_aPulseOutputs[IRIGB].ui8Mode = 0;
    pConfig = PageTest::ConfigFromText("[ProgrammablePulse]\nMode=Off\n[IRIG-B]\n");
    EXPECT_FALSE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_EQ(5, m_Device.m_aPulseOutputs[IRIGB].ui8Mode & ePULSE_MODE_MASK);
    ClearDialogs();
}

TEST_F(OutputsTabTest, SaveErrorsNameEveryUnsavedKey)
{
    ShowDevice(3, 3600, 50);
    PageTest::FailingConfig config("Alarm");
    EXPECT_FALSE(m_pPage->WriteConfiguration(&config));
    EXPECT_EQ((std::vector<wxString>{"There was an error saving the Relay on Alarm value",
                                     "There was an error saving the Relay on Stablized value"}),
              Messages());
    EXPECT_FALSE(config.HasEntry("/Relay/Stabilized"));
    ClearDialogs();

    // A failure early in the pulse group names every key the mode would
    // have written after it.
    PageTest::FailingConfig earlyFailure("PulseTime");
    EXPECT_FALSE(m_pPage->WriteConfiguration(&earlyFailure));
    const std::vector<wxString> astrItems = Messages();
    ASSERT_EQ(9u, astrItems.size());
    EXPECT_EQ("There was an error saving the Programmable Pulse Time value", astrItems[0]);
    EXPECT_EQ("There was an error saving the Programmable Pulse Width value", astrItems[1]);
    EXPECT_EQ("There was an error saving the IRIG-B Time Reference value", astrItems[3]);
    EXPECT_EQ("There was an error saving the Relay on Stablized value", astrItems[8]);
    ClearDialogs();

    EXPECT_FALSE(m_pPage->WriteConfiguration(nullptr));
    EXPECT_FALSE(m_pPage->ReadConfiguration(nullptr, 3));
    EXPECT_TRUE(Dialogs().empty());
}
} // namespace
