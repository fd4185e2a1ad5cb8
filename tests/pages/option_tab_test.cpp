// The "Options" page: power supply, auxiliary board and the time and
// frequency monitor, on its own with a Device the tests fill, and inside the
// real frame for its coupling with the COM pages and with the clock
// simulator for a board that changes between two reads.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <vector>

#include "Device.h"
#include "GuiTestSupport.h"
#include "PageTestSupport.h"
#include "OptionTab.h"
#include "UnknownParts.h"
#include "wx5293UtilityFrame.h"
#include "../app/operations_fixture.h"

namespace
{
using PageTest::Captions;
using PageTest::ConfigFromText;
using PageTest::FailingConfig;
using PageTest::Messages;
using PageTest::UnknownPartsBox;

// A clock with the monitor board: 1.5 s deviation, local time, 50 Hz, A and B.
void FillDevice(Device& device, uint8_t ui8BoardType = OptionTab::TIME_MONITOR_BOARD)
{
    device.m_ui8PowerSupply = 3;
    device.m_bPowerSupplyValid = true;
    device.m_AuxBoard.ui8Type = ui8BoardType;
    device.m_AuxBoard.ui8Flags = eAUX_FLAG_INPUT_50HZ;
    device.m_bAuxBoardValid = true;
    device.m_i32AuxBoardTimeDeviation = 1500;
    device.m_bAuxBoardTimeDeviationValid = true;
    device.m_EventInput.ui8AuxBoardTimeReference = 1;
    device.m_bEventInputValid = true;
}

class OptionTabTest : public PageTest::PageFixture<OptionTab>
{
public:
    wxChoice* PowerSupply() { return Find<wxChoice>("ID_CHOICE_POWERSUPPLY_CONFIG"); }
    wxChoice* BoardType() { return Find<wxChoice>("ID_CHOICE_OPTIONBOARD"); }
    wxTextCtrl* Deviation() { return Find<wxTextCtrl>("ID_TEXT_OP41_TIME_DEVIATION"); }
    wxSpinButton* DeviationSpin() { return Find<wxSpinButton>("ID_SPIN_TIMEDEVIATION"); }
    wxChoice* TimeReference() { return Find<wxChoice>("ID_CHOICE2"); }
    wxChoice* InputFrequency() { return Find<wxChoice>("ID_CHOICE3"); }

    void SelectBoard(int nType) { PageTest::Choose(BoardType(), nType); }
    Device& Model() { return *m_pDevice; }

    void TypeDeviation(const wxString& strText) { PageTest::Type(Deviation(), strText); }
};

TEST_F(OptionTabTest, NewPageIsEmptyWithTheMonitorHidden)
{
    EXPECT_EQ(wxNOT_FOUND, PowerSupply()->GetSelection());
    EXPECT_EQ(-1, m_pPage->GetSelectedBoardType());
    EXPECT_FALSE(Deviation()->IsShown());
    EXPECT_FALSE(PowerSupply()->IsEnabled());
    EXPECT_FALSE(BoardType()->IsEnabled());
    EXPECT_EQ(3u, PowerSupply()->GetCount());
    EXPECT_EQ("A Only", PowerSupply()->GetString(0));
    EXPECT_EQ(8u, BoardType()->GetCount());
    EXPECT_EQ("System Time & Frequency", BoardType()->GetString(4));
    EXPECT_EQ(-999999, DeviationSpin()->GetMin());
    EXPECT_EQ(999999, DeviationSpin()->GetMax());
}

TEST_F(OptionTabTest, MonitorRowsOnlyWithTheMonitorBoard)
{
    m_pPage->EnableControls(true);
    SelectBoard(4);
    EXPECT_TRUE(Deviation()->IsShown());
    EXPECT_TRUE(TimeReference()->IsShown());
    EXPECT_TRUE(InputFrequency()->IsShown());
    EXPECT_EQ(4, m_pPage->GetSelectedBoardType());
    SelectBoard(6);
    EXPECT_FALSE(Deviation()->IsShown());
    EXPECT_FALSE(TimeReference()->IsShown());
    EXPECT_FALSE(InputFrequency()->IsShown());
}

TEST_F(OptionTabTest, ShowsTheDeviceAndHandsItBack)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    EXPECT_EQ(2, PowerSupply()->GetSelection());
    EXPECT_EQ(4, BoardType()->GetSelection());
    EXPECT_EQ(1500, DeviationSpin()->GetValue());
    EXPECT_EQ(" +1.500", Deviation()->GetValue());
    EXPECT_EQ(1, TimeReference()->GetSelection());
    EXPECT_EQ(1, InputFrequency()->GetSelection());
    EXPECT_TRUE(Deviation()->IsShown());
    EXPECT_TRUE(Deviation()->IsEnabled());
    EXPECT_TRUE(PowerSupply()->IsEnabled());

    m_pDevice->m_ui8PowerSupply = 1;
    m_pDevice->m_AuxBoard = AuxBoardConfig{0, 0};
    m_pDevice->m_i32AuxBoardTimeDeviation = 0;
    m_pDevice->m_EventInput.ui8AuxBoardTimeReference = 0;
    TypeDeviation("-2.25");
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(3, m_pDevice->m_ui8PowerSupply);
    EXPECT_EQ(4, m_pDevice->m_AuxBoard.ui8Type);
    EXPECT_EQ(eAUX_FLAG_INPUT_50HZ, m_pDevice->m_AuxBoard.ui8Flags);
    EXPECT_EQ(-2250, m_pDevice->m_i32AuxBoardTimeDeviation);
    EXPECT_EQ(1, m_pDevice->m_EventInput.ui8AuxBoardTimeReference);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(OptionTabTest, OtherBoardsLeaveTheMonitorValuesAlone)
{
    FillDevice(*m_pDevice, 2);
    m_pPage->SetDialogValues();
    EXPECT_FALSE(Deviation()->IsShown());
    m_pDevice->m_i32AuxBoardTimeDeviation = 77;
    TimeReference()->SetSelection(wxNOT_FOUND);   // would be refused with board 4
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(2, m_pDevice->m_AuxBoard.ui8Type);
    EXPECT_EQ(77, m_pDevice->m_i32AuxBoardTimeDeviation);
}

TEST_F(OptionTabTest, TimeDeviationTextIsNormalised)
{
    struct Case
    {
        const char* typed;
        int milliseconds;
        const char* shown;
    } const cases[] = {
        {"1.5", 1500, " +1.500"},       {"5", 5000, " +5.000"},
        {".5", 500, " +0.500"},         {"-0.25", -250, " -0.250"},
        {"1.23456", 1234, " +1.234"},   {"+1000.000", 999000, "+999.000"},
        {"1000.9999", 999999, "+999.999"}, {".", 0, " +0.000"},
        {"+-", 0, " +0.000"},
        // An empty field holds no deviation; the spin button is left alone.
        {"", 123, ""},
        {"-999.999", -999999, "-999.999"},
    };
    for (const Case& c : cases)
    {
        DeviationSpin()->SetValue(123);
        TypeDeviation(c.typed);
        EXPECT_EQ(c.milliseconds, DeviationSpin()->GetValue()) << "typed '" << c.typed << "'";
        EXPECT_EQ(c.shown, Deviation()->GetValue()) << "typed '" << c.typed << "'";
    }
}

TEST_F(OptionTabTest, SpinStepShowsItsValue)
{
    DeviationSpin()->SetValue(-12345);
    wxSpinEvent event(wxEVT_SPIN, DeviationSpin()->GetId());
    event.SetEventObject(DeviationSpin());
    event.SetPosition(-12345);
    DeviationSpin()->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ("-12.345", Deviation()->GetValue());
}

TEST_F(OptionTabTest, FirstRefusalStopsWithItsItem)
{
    struct Case
    {
        std::function<void(OptionTabTest&)> change;
        wxString message;
    };
    const Case cases[] = {
        {[](OptionTabTest& t) { t.TimeReference()->SetSelection(wxNOT_FOUND); },
         "Invalid value for Time & Frequency Monitor Time Refernce"},
        {[](OptionTabTest& t) { t.InputFrequency()->SetSelection(wxNOT_FOUND); },
         "Invalid value for Time & Frequency Monitor Input Frequency"},
        // The Misc page holds no event input: the record's other part is
        // asked for rather than the entry dropped.
        {[](OptionTabTest& t) { t.Model().m_bEventInputValid = false; },
         "Invalid value for Event Input Mode"},
        // A Verify of a clock that did not report the board's record: its
        // flags cannot be asked for, and the page on its own cannot leave
        // the board out.
        {[](OptionTabTest& t) {
             t.Model().m_bAuxBoardValid = false;
             t.Page()->SetStatusValues(false);
         },
         UnknownPartsBox("Auxiliary Board", UnknownPartsCause::eVERIFY_MISSED)},
    };
    for (const Case& c : cases)
    {
        FillDevice(*m_pDevice);
        m_pPage->SetDialogValues();
        GuiTest::ClearDialogs();
        c.change(*this);
        EXPECT_FALSE(m_pPage->GetDialogValues()) << c.message;
        EXPECT_EQ(std::vector<wxString>{c.message}, Messages());
    }
}

// A cleared page (a read that could not get these records) holds no value:
// a Write leaves the records out and a Save keeps the keys empty.  What the
// technician then enters is held again.  A board chosen while the clock has
// not reported its record has flags nobody gave: on its own the page
// refuses to write or save it, naming the board rather than the input
// frequency nobody picked; in the window the board is left out of the
// Write (the monitor's deviation still goes) and saved as holding no value.
// Once the clock has reported the record, a monitor board without an input
// frequency, or with the event input of the Misc page but no time
// reference, is asked for rather than completed with a value nobody gave,
// and the flags no field shows go back as the clock reported them.
TEST_F(OptionTabTest, AClearedPageHoldsOnlyWhatIsEnteredAfterwards)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    m_pPage->ClearDialogValues();
    m_pDevice->m_bEventInputValid = false;   // the Misc page holds none either
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_pDevice->m_bPowerSupplyValid);
    EXPECT_FALSE(m_pDevice->m_bAuxBoardValid);
    EXPECT_FALSE(m_pDevice->m_bAuxBoardTimeDeviationValid);

    m_pPage->EnableControls(true);
    SelectBoard(4);
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("");
    GuiTest::ClearDialogs();
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ((std::vector<wxString>{
                  UnknownPartsBox("Auxiliary Board", UnknownPartsCause::eNEVER_GIVEN),
                  UnknownPartsBox("Auxiliary Board", UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE)}),
              Messages());
    EXPECT_FALSE(pConfig->HasGroup("/AuxBoard"));
    EXPECT_FALSE(m_pDevice->m_bAuxBoardValid);
    TypeDeviation("0.25");
    GuiTest::ClearDialogs();
    {
        UnknownPartsCollector unknown;
        ASSERT_TRUE(m_pPage->GetDialogValues());
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ(2u, unknown.Records().size());
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_pDevice->m_bAuxBoardValid);
    EXPECT_TRUE(m_pDevice->m_bAuxBoardTimeDeviationValid);
    EXPECT_EQ(250, m_pDevice->m_i32AuxBoardTimeDeviation);
    EXPECT_EQ("", pConfig->Read("/Miscellaneous/PowerSupply", "(missing)"));
    EXPECT_EQ("", pConfig->Read("/AuxBoard/BoardType", "(missing)"));
    for (const char* pszKey : {"TimeDeviation", "InputFrequency", "TimeReference", "BoardFlags"})
        EXPECT_FALSE(pConfig->HasEntry(wxString("/AuxBoard/") + pszKey)) << pszKey;
    EXPECT_EQ(4, BoardType()->GetSelection());
    Deviation()->ChangeValue(wxEmptyString);
    m_pDevice->m_bAuxBoardTimeDeviationValid = false;

    // A Verify brings the clock's board record: another board, flags 0x0F.
    m_pDevice->m_AuxBoard = AuxBoardConfig{2, 0x0F};
    m_pDevice->m_bAuxBoardValid = true;
    m_pPage->SetStatusValues(false);
    m_pDevice->m_AuxBoard = AuxBoardConfig{2, 0x00};
    GuiTest::ClearDialogs();
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for Time & Frequency Monitor Input Frequency"}, Messages());
    PageTest::Choose(InputFrequency(), 0);
    GuiTest::ClearDialogs();
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(m_pDevice->m_bAuxBoardValid);
    EXPECT_EQ(4, m_pDevice->m_AuxBoard.ui8Type);
    EXPECT_EQ(0x0B, m_pDevice->m_AuxBoard.ui8Flags);
    EXPECT_FALSE(m_pDevice->m_bAuxBoardTimeDeviationValid);
    EXPECT_FALSE(m_pDevice->m_bEventInputValid);

    m_pDevice->m_bEventInputValid = true;   // entered on the Misc page
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for Time & Frequency Monitor Time Refernce"}, Messages());
    TypeDeviation("0.25");
    PageTest::Choose(TimeReference(), 0);
    PageTest::Choose(PowerSupply(), 0);
    GuiTest::ClearDialogs();
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(m_pDevice->m_bPowerSupplyValid);
    EXPECT_TRUE(m_pDevice->m_bAuxBoardTimeDeviationValid);
    EXPECT_EQ(250, m_pDevice->m_i32AuxBoardTimeDeviation);
    EXPECT_EQ(0, m_pDevice->m_EventInput.ui8AuxBoardTimeReference);
}

TEST_F(OptionTabTest, VerifyRows)
{
    struct Case
    {
        std::function<void(OptionTabTest&, Device&)> change;
        std::vector<wxString> rows;
    };
    const Case cases[] = {
        {[](OptionTabTest&, Device&) {}, {}},
        {[](OptionTabTest&, Device& d) { d.m_ui8PowerSupply = 1; },
         {"Power Supply\tA and B\tA Only"}},
        {[](OptionTabTest&, Device& d) { d.m_ui8PowerSupply = 0; },
         {"Power Supply\tA and B\t "}},
        {[](OptionTabTest&, Device& d) { d.m_i32AuxBoardTimeDeviation = -250; },
         {"Time & Frequency Monitor Time Deviation\t +1.500\t -0.250"}},
        {[](OptionTabTest&, Device& d) { d.m_EventInput.ui8AuxBoardTimeReference = 0; },
         {"Time & Frequency Monitor Time Reference\tLocal\tUTC"}},
        {[](OptionTabTest&, Device& d) { d.m_AuxBoard.ui8Flags = 0; },
         {"Time & Frequency Monitor Input Frequency\t50\t60"}},
        // Another board in the clock: no monitor rows.
        {[](OptionTabTest&, Device& d) {
             d.m_AuxBoard.ui8Type = 1;
             d.m_AuxBoard.ui8Flags = 0;
         },
         {"Auxiliary Board Type\tSystem Time & Frequency\t4 Additional Outputs"}},
        {[](OptionTabTest& t, Device& d) {
             t.SelectBoard(0);
             d.m_AuxBoard.ui8Flags = 0;
         },
         {"Auxiliary Board Type\tNone\tSystem Time & Frequency"}},
        // What the verify could not read is not compared.
        {[](OptionTabTest&, Device& d) {
             d.m_ui8PowerSupply = 1;
             d.m_bPowerSupplyValid = false;
             d.m_i32AuxBoardTimeDeviation = -250;
             d.m_bAuxBoardTimeDeviationValid = false;
             d.m_EventInput.ui8AuxBoardTimeReference = 0;
             d.m_bEventInputValid = false;
         },
         {}},
        {[](OptionTabTest&, Device& d) {
             d.m_AuxBoard = AuxBoardConfig{1, 0};
             d.m_bAuxBoardValid = false;
         },
         {}},
    };
    for (const Case& c : cases)
    {
        FillDevice(*m_pDevice);
        m_pPage->SetDialogValues();
        c.change(*this, *m_pDevice);
        EXPECT_EQ(c.rows, VerifyRows());
    }
}

TEST_F(OptionTabTest, ConfigurationRoundTripThroughAFile)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    const wxString strPath = TempPath();
    {
        std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ("AandB", pConfig->Read("/Miscellaneous/PowerSupply", ""));
        EXPECT_EQ("SystemTime&Frequency", pConfig->Read("/AuxBoard/BoardType", ""));
        EXPECT_EQ("1.500", pConfig->Read("/AuxBoard/TimeDeviation", ""));
        EXPECT_EQ("50", pConfig->Read("/AuxBoard/InputFrequency", ""));
        EXPECT_EQ("Local", pConfig->Read("/AuxBoard/TimeReference", ""));
    }
    Device read;
    read.ResetConfiguration();
    OptionTab* pReader = new OptionTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &read);
    {
        std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
        EXPECT_TRUE(pReader->ReadConfiguration(pConfig.get(), 3));
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(3, read.m_ui8PowerSupply);
    EXPECT_EQ(4, read.m_AuxBoard.ui8Type);
    EXPECT_EQ(eAUX_FLAG_INPUT_50HZ, read.m_AuxBoard.ui8Flags);
    EXPECT_EQ(1500, read.m_i32AuxBoardTimeDeviation);
    EXPECT_EQ(1, read.m_EventInput.ui8AuxBoardTimeReference);
    EXPECT_TRUE(read.m_bPowerSupplyValid && read.m_bAuxBoardValid &&
                read.m_bAuxBoardTimeDeviationValid && read.m_bEventInputValid);
}

// A page that keeps nothing of the monitor board beside another board
// removes the monitor's keys.
TEST_F(OptionTabTest, OtherBoardsRemoveTheMonitorKeys)
{
    FillDevice(*m_pDevice, 7);
    m_pDevice->m_AuxBoard.ui8Flags = 0;
    m_pDevice->m_bAuxBoardTimeDeviationValid = false;
    m_pPage->SetDialogValues();
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(
        "[Miscellaneous]\nLocalOffset=0\n"
        "[AuxBoard]\nTimeDeviation=1.000\nInputFrequency=60\nTimeReference=UTC\n");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ("4BNCConnectors", pConfig->Read("/AuxBoard/BoardType", ""));
    EXPECT_FALSE(pConfig->HasEntry("/AuxBoard/TimeDeviation"));
    EXPECT_FALSE(pConfig->HasEntry("/AuxBoard/InputFrequency"));
    EXPECT_FALSE(pConfig->HasEntry("/AuxBoard/TimeReference"));
    EXPECT_TRUE(pConfig->HasEntry("/Miscellaneous/LocalOffset"));
}

TEST_F(OptionTabTest, FailedWriteReportsThatKeyAndEveryLaterOne)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    {
        std::unique_ptr<wxFileConfig> pConfig(new FailingConfig("PowerSupply"));
        EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get()));
        const std::vector<wxString> expected = {
            "There was an error saving the Power Supply Configuration value",
            "There was an error saving the Auxiliary Board Type value",
            "There was an error saving the Auxiliary Board Time Deviation value",
            "There was an error saving the Auxiliary Board Input Frequency value",
            "There was an error saving the Auxiliary Board Time Reference value"};
        EXPECT_EQ(expected, Messages());
        EXPECT_FALSE(pConfig->HasEntry("/AuxBoard/BoardType"));
    }
    GuiTest::ClearDialogs();
    std::unique_ptr<wxFileConfig> pConfig(new FailingConfig("TimeReference"));
    EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ(std::vector<wxString>{"There was an error saving the Auxiliary Board Time Reference value"},
              Messages());
}

// The monitor's time reference and the Misc page's fields of the event
// input are one record: a Save with only some of them (which the Misc page
// has saved just before) is refused as the Write refuses it.
TEST_F(OptionTabTest, SaveRefusesAnEventInputRecordEnteredInPart)
{
    struct Case
    {
        uint8_t ui8BoardType;
        bool bReference;
        const char* eventInput;   // the Misc page's keys
        const char* message;      // null: saved
    } const cases[] = {
        {OptionTab::TIME_MONITOR_BOARD, false, "Mode=Event\nTimeReference=UTC",
         "Invalid value for Time & Frequency Monitor Time Refernce"},
        {OptionTab::TIME_MONITOR_BOARD, true, "Mode=\nTimeReference=", "Invalid value for Event Input Mode"},
        {OptionTab::TIME_MONITOR_BOARD, true, "Mode=Event\nTimeReference=UTC", nullptr},
        {OptionTab::TIME_MONITOR_BOARD, false, "Mode=\nTimeReference=", nullptr},
        // Another board keeps no monitor key.
        {1, false, "Mode=Event\nTimeReference=UTC", nullptr},
    };
    for (const auto& c : cases)
    {
        FillDevice(*m_pDevice, c.ui8BoardType);
        m_pPage->SetDialogValues();
        if (!c.bReference)
            TimeReference()->SetSelection(wxNOT_FOUND);
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(wxString("[EventInput]\n") + c.eventInput + "\n");
        EXPECT_EQ(c.message == nullptr, m_pPage->WriteConfiguration(pConfig.get())) << c.eventInput;
        EXPECT_EQ(c.message == nullptr ? std::vector<wxString>{} : std::vector<wxString>{c.message}, Messages())
            << c.eventInput;
    }
}

const char* const GOOD_FILE =
    "[Miscellaneous]\nPowerSupply=AOnly\n"
    "[AuxBoard]\nBoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60\n"
    "TimeReference=UTC\n";

wxString FileWith(const wxString& strOld, const wxString& strNew)
{
    return PageTest::ReplaceLine(GOOD_FILE, strOld, strNew);
}

TEST_F(OptionTabTest, ReadErrorsAndTheirFlags)
{
    struct Case
    {
        wxString text;
        const char* message;   // null: read without a message
        bool power, board, deviation, eventInput;
    };
    const Case cases[] = {
        {GOOD_FILE, nullptr, true, true, true, true},
        {FileWith("PowerSupply=AOnly", "PowerSupply=aonly"), nullptr, true, true, true, true},
        {FileWith("PowerSupply=AOnly", "PowerSupply=A Only"),
         "Invalid 'PowerSupply' value (A Only) in 'Miscellaneous' section", false, true, true, true},
        {FileWith("PowerSupply=AOnly", "PowerSupply=None"),
         "Invalid 'PowerSupply' value (None) in 'Miscellaneous' section", false, true, true, true},
        // An empty key is a setting saved without a value.
        {FileWith("PowerSupply=AOnly", "PowerSupply="), nullptr, false, true, true, true},
        // A board type saved without a value holds no monitor keys either;
        // beside one that holds a value it is refused as empty.
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60\nTimeReference=UTC",
                  "BoardType=\nTimeDeviation=\nInputFrequency=\nTimeReference="),
         nullptr, true, false, true, true},
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60\nTimeReference=UTC",
                  "BoardType=\nTimeReference=Local"),
         "Invalid 'BoardType' value () in 'AuxBoard' section", true, false, true, true},
        // So does the whole deviation or the flags beside empty keys.
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60\nTimeReference=UTC",
                  "BoardType=\nTimeDeviation=\nInputFrequency=\nTimeReference=\nTimeDeviationExact=1234.567"),
         "Invalid 'BoardType' value () in 'AuxBoard' section", true, false, true, true},
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60\nTimeReference=UTC",
                  "BoardType=\nTimeDeviation=\nInputFrequency=\nTimeReference=\nBoardFlags=5"),
         "Invalid 'BoardType' value () in 'AuxBoard' section", true, false, true, true},
        {FileWith("BoardType=SystemTime&Frequency", "BoardType="),
         "Invalid 'BoardType' value () in 'AuxBoard' section", true, false, true, true},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation="), nullptr, true, true, false, true},
        // Not beside a Misc page event input that holds a value.
        {FileWith("TimeReference=UTC", "TimeReference="),
         "Invalid 'TimeReference' value () in 'AuxBoard' section", true, true, true, false},
        {FileWith("[AuxBoard]", "[Aux]"), "Error reading 'AuxBoard' section", true, true, true, true},
        {FileWith("BoardType=SystemTime&Frequency", ""),
         "Error reading 'BoardType' value from 'AuxBoard' section", true, false, true, true},
        {FileWith("TimeDeviation=-0.250", ""),
         "Error reading 'TimeDeviation' value from 'AuxBoard' section", true, false, false, false},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=soon"),
         "Error reading 'TimeDeviation' value from 'AuxBoard' section", true, false, false, false},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=1000"),
         "Invalid 'TimeDeviation' value (1000.000) in 'AuxBoard' section", true, false, false, false},
        {FileWith("InputFrequency=60", "InputFrequency=55"),
         "Invalid 'InputFrequency' value (55) in 'AuxBoard' section", true, false, true, false},
        {FileWith("TimeReference=UTC", ""),
         "Error reading 'TimeReference' value from 'AuxBoard' section", true, true, true, false},
        // Another board: its input frequency and time reference are not read
        // at all; a deviation kept beside it is read as any other.
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60",
                  "BoardType=ntp/ptpserver\nInputFrequency=junk"),
         nullptr, true, true, true, true},
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60",
                  "BoardType=ntp/ptpserver\nTimeDeviation=junk"),
         "Error reading 'TimeDeviation' value from 'AuxBoard' section", true, false, false, false},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        // Flags the read must leave alone start out set.
        m_pDevice->m_bPowerSupplyValid = m_pDevice->m_bAuxBoardValid = true;
        m_pDevice->m_bAuxBoardTimeDeviationValid = m_pDevice->m_bEventInputValid = true;
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(c.text);
        EXPECT_EQ(c.message == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.text;
        if (c.message == nullptr)
            EXPECT_TRUE(Messages().empty()) << c.text;
        else
            EXPECT_EQ(std::vector<wxString>{c.message}, Messages()) << c.text;
        EXPECT_EQ(c.power, m_pDevice->m_bPowerSupplyValid) << c.text;
        EXPECT_EQ(c.board, m_pDevice->m_bAuxBoardValid) << c.text;
        EXPECT_EQ(c.deviation, m_pDevice->m_bAuxBoardTimeDeviationValid) << c.text;
        EXPECT_EQ(c.eventInput, m_pDevice->m_bEventInputValid) << c.text;
    }

    // Beside an event input without a value, the time reference holds none
    // either, empty or not: the record is one.
    for (const char* pszReference : {"TimeReference=", "TimeReference=UTC"})
    {
        m_pDevice->ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig =
            ConfigFromText(FileWith("TimeReference=UTC", pszReference) + "[EventInput]\nMode=\nTimeReference=\n");
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << pszReference;
        EXPECT_TRUE(Messages().empty()) << pszReference;
        EXPECT_TRUE(m_pDevice->m_bAuxBoardValid && m_pDevice->m_bAuxBoardTimeDeviationValid);
        EXPECT_FALSE(m_pDevice->m_bEventInputValid) << pszReference;
    }
}

// The board's record and the monitor's deviation as the clock or a file gave
// them go into a file whole: the flags no field shows (and, beside another
// board, the monitor's input frequency) and a deviation beyond the page's
// range under keys older files never hold, written only when the older keys
// cannot give them; the deviation the page keeps beside another board under
// its own key.  Read back, each gives what the page held.  A Verify that
// missed the board's record since changes none of it: the page still knows
// the flags it held.
TEST_F(OptionTabTest, WhatThePageKeepsOfTheBoardGoesThroughAFile)
{
    const struct
    {
        uint8_t ui8Type, ui8Flags;
        bool bDeviation;
        int32_t i32Deviation;
        std::vector<std::pair<const char*, const char*>> keys;   // "(missing)": absent
    } aCases[] = {
        {4, 0x04, true, 1500,
         {{"TimeDeviation", "1.500"}, {"TimeDeviationExact", "(missing)"}, {"InputFrequency", "50"},
          {"BoardFlags", "(missing)"}}},
        {4, 0x15, true, 1234567,
         {{"TimeDeviation", "999.999"}, {"TimeDeviationExact", "1234.567"}, {"InputFrequency", "50"},
          {"BoardFlags", "21"}}},
        {4, 0x80, true, -2147483647 - 1,
         {{"TimeDeviation", "-999.999"}, {"TimeDeviationExact", "-2147483.648"}, {"InputFrequency", "60"},
          {"BoardFlags", "128"}}},
        {2, 0x05, true, -250,
         {{"TimeDeviation", "-0.250"}, {"InputFrequency", "(missing)"}, {"TimeReference", "(missing)"},
          {"BoardFlags", "5"}}},
        {6, 0x00, false, 0,
         {{"TimeDeviation", "(missing)"}, {"InputFrequency", "(missing)"}, {"BoardFlags", "(missing)"}}},
    };
    for (const auto& c : aCases)
    {
        for (bool bVerifyMissed : {false, true})
        {
            SCOPED_TRACE(c.keys[0].second);
            SCOPED_TRACE(bVerifyMissed ? "after a Verify that missed the board" : "as given");
            m_pPage->ClearDialogValues();
            FillDevice(*m_pDevice, c.ui8Type);
            m_pDevice->m_AuxBoard.ui8Flags = c.ui8Flags;
            m_pDevice->m_i32AuxBoardTimeDeviation = c.i32Deviation;
            m_pDevice->m_bAuxBoardTimeDeviationValid = c.bDeviation;
            m_pPage->SetDialogValues();
            if (bVerifyMissed)
            {
                m_pDevice->m_bAuxBoardValid = false;
                m_pPage->SetStatusValues(false);
                m_pDevice->m_bAuxBoardValid = true;
            }
            const wxString strPath = TempPath();
            {
                std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
                ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
                for (const auto& key : c.keys)
                    EXPECT_EQ(key.second, pConfig->Read(wxString("/AuxBoard/") + key.first, "(missing)")) << key.first;
            }
            Device read;
            OptionTab* pReader = new OptionTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &read);
            std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
            EXPECT_TRUE(pReader->ReadConfiguration(pConfig.get(), 3));
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(c.ui8Type, read.m_AuxBoard.ui8Type);
            EXPECT_EQ(c.ui8Flags, read.m_AuxBoard.ui8Flags);
            EXPECT_EQ(c.bDeviation, read.m_bAuxBoardTimeDeviationValid);
            EXPECT_EQ(c.i32Deviation, c.bDeviation ? read.m_i32AuxBoardTimeDeviation : 0);
            pReader->Destroy();
        }
    }
}

// The keys a file gives beside the older ones: each is read only where the
// older keys hold a value, must be valid, and stands only while it agrees
// with them; older keys that say otherwise were changed since (by hand, or
// by a program that does not know the new key), and hold.
TEST_F(OptionTabTest, TheBoardsKeysBesideTheOlderOnes)
{
    const wxString strBoard2 = "BoardType=4BNCConnectors\n";
    const struct
    {
        wxString text;
        const char* message;   // null: read without a box
        int flags;
        int32_t deviation;     // the deviation read; 0: none
    } aCases[] = {
        {GOOD_FILE, nullptr, 0x00, -250},
        {FileWith("TimeReference=UTC", "BoardFlags=17\nTimeReference=UTC"), nullptr, 0x11, -250},
        {FileWith("InputFrequency=60", "InputFrequency=50\nBoardFlags=21"), nullptr, 0x15, -250},
        {FileWith("InputFrequency=60", "InputFrequency=60\nBoardFlags=21"), nullptr, 0x00, -250},
        {FileWith("InputFrequency=60", "InputFrequency=50\nBoardFlags=17"), nullptr, 0x04, -250},
        {FileWith("TimeReference=UTC", "BoardFlags=256\nTimeReference=UTC"),
         "Invalid 'BoardFlags' value (256) in 'AuxBoard' section", -1, 0},
        {FileWith("TimeReference=UTC", "BoardFlags=\nTimeReference=UTC"),
         "Error reading 'BoardFlags' value from 'AuxBoard' section", -1, 0},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=999.999\nTimeDeviationExact=1234.567"), nullptr, 0x00,
         1234567},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=-999.999\nTimeDeviationExact=-2147483.648"), nullptr,
         0x00, -2147483647 - 1},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=-0.250\nTimeDeviationExact=1234.567"), nullptr, 0x00,
         -250},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=-0.250\nTimeDeviationExact=soon"),
         "Error reading 'TimeDeviationExact' value from 'AuxBoard' section", -1, 0},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=999.999\nTimeDeviationExact=3000000"),
         "Invalid 'TimeDeviationExact' value (3000000.000) in 'AuxBoard' section", -1, 0},
        {FileWith("TimeDeviation=-0.250", "TimeDeviation=\nTimeDeviationExact=soon"), nullptr, 0x00, 0},
        // Beside another board: the flags the file gives, and a deviation
        // only where the file keeps one.
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60",
                  strBoard2 + "BoardFlags=5"),
         nullptr, 0x05, 0},
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60",
                  strBoard2 + "TimeDeviation=999.999\nTimeDeviationExact=1000"),
         nullptr, 0x00, 1000000},
        {FileWith("BoardType=SystemTime&Frequency\nTimeDeviation=-0.250\nInputFrequency=60",
                  strBoard2 + "TimeDeviation="),
         nullptr, 0x00, 0},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.text);
        m_pDevice->ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(c.text);
        EXPECT_EQ(c.message == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_EQ(c.message ? std::vector<wxString>{c.message} : std::vector<wxString>{}, Messages());
        if (c.message != nullptr)
            continue;
        EXPECT_TRUE(m_pDevice->m_bAuxBoardValid);
        EXPECT_EQ(c.flags, m_pDevice->m_AuxBoard.ui8Flags);
        EXPECT_EQ(c.deviation != 0, m_pDevice->m_bAuxBoardTimeDeviationValid);
        if (c.deviation != 0)
        {
            EXPECT_EQ(c.deviation, m_pDevice->m_i32AuxBoardTimeDeviation);
        }
    }
}

// A deviation the clock gives beyond the page's range is shown whole and
// goes back whole; the page's range holds again for a deviation typed or
// stepped in its place.
TEST_F(OptionTabTest, ADeviationBeyondThePagesRangeIsShownAndGoesBackAsGiven)
{
    const struct
    {
        int32_t i32Given;
        const char* pszShown;
    } aCases[] = {{1234567, "+1234.567"}, {-2147483647 - 1, "-2147483.648"}, {999999, "+999.999"}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszShown);
        FillDevice(*m_pDevice);
        m_pDevice->m_i32AuxBoardTimeDeviation = c.i32Given;
        m_pPage->SetDialogValues();
        EXPECT_EQ(c.pszShown, Deviation()->GetValue());
        EXPECT_EQ(std::vector<wxString>{}, VerifyRows());
        // Leaving the field, or a Write with the focus in it, keeps it.
        TypeDeviation(c.pszShown);
        m_pDevice->m_i32AuxBoardTimeDeviation = 0;
        ASSERT_TRUE(m_pPage->GetDialogValues());
        EXPECT_EQ(c.i32Given, m_pDevice->m_i32AuxBoardTimeDeviation);
        EXPECT_EQ(c.pszShown, Deviation()->GetValue());

        TypeDeviation("1234.5");
        EXPECT_EQ("+999.500", Deviation()->GetValue());
        ASSERT_TRUE(m_pPage->GetDialogValues());
        EXPECT_EQ(999500, m_pDevice->m_i32AuxBoardTimeDeviation);
    }
}

// A Save that would give a file the Open refuses asks for the missing part,
// with the box the Write shows, and writes no key.  The time reference is
// one record with the Misc page's event input, which that page saved first.
// A monitor board the clock or a file never gave, entered whole, is named
// by the box about its flags instead.
TEST_F(OptionTabTest, ASaveThatWouldNotOpenAgainAsksForTheMissingPart)
{
    const wxString strUnknownFlags =
        UnknownPartsBox("Auxiliary Board", UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE);
    const struct
    {
        int nFrequency, nReference;   // wxNOT_FOUND: none selected
        const char* pszEventInput;    // the Misc page's group as saved, null: none
        wxString message;             // empty: saved
        bool bGiven;                  // the board's record was given
    } aCases[] = {
        {wxNOT_FOUND, 0, nullptr, "Invalid value for Time & Frequency Monitor Input Frequency", true},
        {0, wxNOT_FOUND, "Mode=Event\nTimeReference=UTC", "Invalid value for Time & Frequency Monitor Time Refernce",
         true},
        {0, 1, "Mode=\nTimeReference=", "Invalid value for Event Input Mode", true},
        {0, wxNOT_FOUND, "Mode=\nTimeReference=", "", true},
        {0, 1, "Mode=Event\nTimeReference=UTC", "", true},
        {0, wxNOT_FOUND, nullptr, "", true},
        {0, 1, "Mode=Event\nTimeReference=UTC", strUnknownFlags, false},
        {wxNOT_FOUND, 0, nullptr, strUnknownFlags, false},
    };
    m_pPage->EnableControls(true);
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.message.empty() ? wxString("saved") : c.message);
        m_pPage->ClearDialogValues();
        if (c.bGiven)
        {
            FillDevice(*m_pDevice);
            m_pPage->SetDialogValues();
        }
        SelectBoard(4);
        InputFrequency()->SetSelection(c.nFrequency);
        TimeReference()->SetSelection(c.nReference);
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig =
            ConfigFromText(c.pszEventInput ? wxString("[EventInput]\n") + c.pszEventInput + "\n" : wxString());
        EXPECT_EQ(c.message.empty(), m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ(c.message.empty() ? std::vector<wxString>{} : std::vector<wxString>{c.message}, Messages());
        EXPECT_EQ(c.message.empty(), pConfig->HasGroup("/AuxBoard"));
    }
}

// Inside the program's window: the board type decides what both COM pages
// offer, and the frame asks this page for it.
class OptionTabInFrameTest : public GuiTest::GuiTestBase
{
};

TEST_F(OptionTabInFrameTest, BoardTypeRebuildsTheComPagesBroadcastModes)
{
    wx5293UtilityFrame* pFrame = GuiTest::StartMainWindow();
    ASSERT_NE(nullptr, pFrame);
    wxNotebook* pNotebook = dynamic_cast<wxNotebook*>(pFrame->FindWindow("ID_NOTEBOOK1"));
    ASSERT_NE(nullptr, pNotebook);
    OptionTab* pOptions = dynamic_cast<OptionTab*>(pNotebook->GetPage(9));
    ASSERT_NE(nullptr, pOptions);
    wxChoice* pBoard = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("ID_CHOICE_OPTIONBOARD", pOptions));
    ASSERT_NE(nullptr, pBoard);
    std::vector<wxChoice*> apModes;
    for (size_t nPage : {4u, 5u})
    {
        apModes.push_back(dynamic_cast<wxChoice*>(
            wxWindow::FindWindowByName("ID_CHOICE_BROADCASTMODE", pNotebook->GetPage(nPage))));
        ASSERT_NE(nullptr, apModes.back());
    }
    auto offersMonitorMode = [](wxChoice* pChoice) {
        return pChoice->FindString("Time & Frequency Monitor 1PPS") != wxNOT_FOUND;
    };

    for (int nType : {2, 4, 0})
    {
        PageTest::Choose(pBoard, nType);
        EXPECT_EQ(nType, pFrame->GetSelectedBoardType(0));
        for (wxChoice* pModes : apModes)
            EXPECT_EQ(nType == 4, offersMonitorMode(pModes)) << nType;
    }
    // No board selected: the COM pages offer every mode.
    pOptions->ClearDialogValues();
    EXPECT_EQ(-1, pFrame->GetSelectedBoardType(0));
    for (wxChoice* pModes : apModes)
        EXPECT_TRUE(offersMonitorMode(pModes));
    EXPECT_TRUE(GuiTest::CloseWindow(pFrame));
}

// The clock had the monitor board at one read and another board at the next;
// the user then fits the monitor board again.  The page was disabled for the
// read while the monitor controls were shown, and enabled again while they
// were hidden: once shown they must be as usable as the rest of the page, and
// a write must send the deviation the user entered there.
class OptionTabWithClockTest : public OperationsTest
{
};

TEST_F(OptionTabWithClockTest, MonitorControlsChosenAfterAReadAreUsableAndWritten)
{
    const int nMonitorBoard = OptionTab::TIME_MONITOR_BOARD;
    OpsFrame* pFrame = Start();
    wxNotebook* pNotebook = wxDynamicCast(pFrame->FindWindow("ID_NOTEBOOK1"), wxNotebook);
    ASSERT_NE(nullptr, pNotebook);
    wxWindow* pOptions = pNotebook->GetPage(9);
    ASSERT_NE(nullptr, dynamic_cast<OptionTab*>(pOptions));
    wxChoice* pBoard = PageTest::Find<wxChoice>(pOptions, "ID_CHOICE_OPTIONBOARD");
    wxTextCtrl* pDeviation = PageTest::Find<wxTextCtrl>(pOptions, "ID_TEXT_OP41_TIME_DEVIATION");
    ASSERT_TRUE(pBoard && pDeviation);
    const std::vector<wxWindow*> apMonitor = {
        pDeviation, PageTest::Find<wxWindow>(pOptions, "ID_SPIN_TIMEDEVIATION"),
        PageTest::Find<wxWindow>(pOptions, "ID_CHOICE2"),
        PageTest::Find<wxWindow>(pOptions, "ID_CHOICE3")};

    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(nMonitorBoard, pBoard->GetSelection());

    ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 2));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(2, pBoard->GetSelection());

    PageTest::Choose(pBoard, nMonitorBoard);
    for (wxWindow* pControl : apMonitor)
    {
        EXPECT_TRUE(pControl->IsShown()) << pControl->GetName();
        EXPECT_TRUE(pControl->IsEnabled()) << pControl->GetName();
    }

    PageTest::Type(pDeviation, "2.5");
    EXPECT_EQ(" +2.500", pDeviation->GetValue());
    KeepLinkSettings(pFrame->m_Device);
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"}, Shown());
    EXPECT_EQ(nMonitorBoard, m_pSim->GetField("AuxBoard.Type"));
    EXPECT_EQ(2500, m_pSim->GetField("AuxBoardTimeDeviation"));
}
} // namespace

namespace
{
// A forgiven Read that could not get the board's record leaves the board
// type empty.  A board picked then is not written: the record's flags show
// in no field, and the clock would lose them.  The Write asks whether to go
// on without the board: a Cancel sends nothing, going on sends the rest.
// Once a Verify has brought the record, the board goes with the clock's
// flags as they are.
TEST_F(OptionTabWithClockTest, ABoardPickedOnARecordTheClockDidNotReportIsNotWritten)
{
    ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 1));
    ASSERT_TRUE(m_pSim->SetField("AuxBoard.Flags", 0x04));
    m_pSim->AddFault(21, 0, SimFault::NakCode(5));
    OpsFrame* pFrame = Start();
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    wxWindow* pOptions = wxDynamicCast(pFrame->FindWindow("ID_NOTEBOOK1"), wxNotebook)->GetPage(9);
    wxChoice* pBoard = PageTest::Find<wxChoice>(pOptions, "ID_CHOICE_OPTIONBOARD");
    ASSERT_NE(nullptr, pBoard);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(wxNOT_FOUND, pBoard->GetSelection());

    PageTest::Choose(pBoard, 1);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    const std::string strAsk = UnknownPartsQuestion({"Auxiliary Board"}, UnknownPartsCause::eNEVER_GIVEN);
    EXPECT_EQ(std::vector<std::string>{strAsk}, Shown());
    EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
    EXPECT_EQ((std::vector<std::string>{strAsk, WrittenExcept({"Options: Auxiliary Board"})}),
              WriteAnswering(pFrame, wxID_YES));
    EXPECT_EQ(0u, Count(538));
    EXPECT_EQ(1u, Count(544));
    EXPECT_EQ(0x04, m_pSim->GetField("AuxBoard.Flags"));

    m_pSim->ClearFaults();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"}, Shown());
    ASSERT_EQ(1u, Count(538));
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x04}), m_pSim->FramesWithId(538)[0].data);
}
} // namespace

namespace
{
// A clock with another board whose record still holds the monitor's input
// frequency and deviation, the deviation beyond the page's range.  The
// technician fits the monitor board again: after a Read, and after a Save
// and an Open in a fresh window, the Write gives the clock the same board
// record and deviation, the flags no field shows and the deviation whole.
TEST_F(OptionTabWithClockTest, WhatThePageKeepsOfTheMonitorBeneathAnotherBoardSurvivesAFile)
{
    const std::pair<const char*, double> CLOCK[] = {
        {"AuxBoard.Type", 2}, {"AuxBoard.Flags", 0x15}, {"AuxBoardTimeDeviation", -1234567},
        {"EventInput.MonitorTimeReference", 0}};
    const std::pair<const char*, double> OTHER_CLOCK[] = {
        {"AuxBoard.Type", 1}, {"AuxBoard.Flags", 0x00}, {"AuxBoardTimeDeviation", 0}};
    auto setClock = [this](const std::pair<const char*, double>* pFields, size_t nFields) {
        for (size_t n = 0; n < nFields; ++n)
            ASSERT_TRUE(m_pSim->SetField(pFields[n].first, pFields[n].second)) << pFields[n].first;
    };
    auto options = [](OpsFrame* pFrame) {
        return wxDynamicCast(pFrame->FindWindow("ID_NOTEBOOK1"), wxNotebook)->GetPage(9);
    };
    // Fits the monitor board, writes, and gives the board's record and the
    // deviation the clock received.
    auto fitMonitorAndWrite = [&](OpsFrame* pFrame) {
        wxWindow* pOptions = options(pFrame);
        PageTest::Choose(PageTest::Find<wxChoice>(pOptions, "ID_CHOICE_OPTIONBOARD"), OptionTab::TIME_MONITOR_BOARD);
        EXPECT_EQ("-1234.567", PageTest::Find<wxTextCtrl>(pOptions, "ID_TEXT_OP41_TIME_DEVIATION")->GetValue());
        EXPECT_EQ(1, PageTest::Find<wxChoice>(pOptions, "ID_CHOICE3")->GetSelection());
        KeepLinkSettings(pFrame->m_Device);
        m_pSim->ClearLog();
        ClearDialogs();
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        // After the Open, the custom formats the file does not hold are named.
        EXPECT_EQ(1u, Shown().size());
        EXPECT_EQ(std::string::npos, Shown().back().find("Options:")) << Shown().back();
        std::vector<std::vector<uint8_t>> frames;
        for (uint16_t ui16Id : {538, 564})
            for (const SimRequest& request : m_pSim->FramesWithId(ui16Id))
                frames.push_back(request.data);
        return frames;
    };
    const std::vector<std::vector<uint8_t>> expected = {{0x04, 0x15}, {0x79, 0x29, 0xED, 0xFF}};

    setClock(CLOCK, 4);
    OpsFrame* pFrame = Start();
    pFrame->m_bDisplayOperationSuccessMessage = false;
    pFrame->m_nAfterWriteDeviceOperation = 0;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    const wxString strPath = m_strDir + "/board2.5293";
    ScriptAnswer(ChooseFile(strPath));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    ASSERT_TRUE(wxFileExists(strPath));
    pFrame->m_bDisplayOperationSuccessMessage = true;
    EXPECT_EQ(expected, fitMonitorAndWrite(pFrame));
    ASSERT_TRUE(CloseWindow(pFrame));

    setClock(OTHER_CLOCK, 3);
    pFrame = Start();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    ClearDialogs();
    ScriptAnswer(ChooseFile(strPath));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
    ASSERT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    EXPECT_EQ(expected, fitMonitorAndWrite(pFrame));
    ASSERT_TRUE(CloseWindow(pFrame));
}
} // namespace
