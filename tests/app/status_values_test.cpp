// What the status pages show belongs to the clock last read or verified, or
// is empty: after a Verify against another clock, after a Read that failed
// and after a Read that was forgiven requests it could not get.  The Faults
// page's mask and latch go to a clock only when the page holds them.  The
// real window runs against the clock simulator.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/notebook.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FaultsTab.h"
#include "PageHelpers.h"
#include "PerformanceTab.h"
#include "SecurityTab.h"
#include "StatusTab.h"
#include "UnknownParts.h"
#include "VersionTab.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

namespace
{
// Two clocks, A and B, that differ in every status value the pages show.
// Their settings are the same, but for what a test changes itself.
struct StatusField
{
    const char* pszField;
    double dA, dB;
};
const StatusField STATUS_FIELDS[] = {
    {"RunTime.PowerCycles", 17, 99},
    {"RunTime.Current", 90061, 3600},
    {"RunTime.Previous", 172800, 7200},
    {"RunTime.Total", 31536000, 86400},
    {"TimeQuality", 37.5, 12.5},
    {"AccuracyConfidenceFactor", 3.5, 2.0},
    {"HoldoverTable.Base", 0.75, 1.25},
    {"OscillatorType", 1, 0},   // B gives no 30-day figure
    // A reports faults on rows 5 and 7, B on rows 2, 7 and 8; each with its
    // own detail of the row 2 fault.
    {"FaultStatus", 0x0420, 0x0C04},
    {"DeviceTime.FaultDetail", 0x04, 0x10},
    {"DeviceTime.Seconds", 487686896, 487700000},
    {"ModelVersion", 1, 0},
    {"FirmwareVersion.Minor", 18, 20},
    {"PrimaryFirmwareVersion.Minor", 19, 21},
    {"SecondaryFirmwareVersion.Minor", 14, 15},
    {"PositionLock.Lock", 2, 1},
    {"PositionLearn.Count", 42, 7},
    {"Position.Longitude", -378972000, 100000000},
    {"Position.Latitude", 144054000, -20000000},
    {"Position.Elevation", 162400, 5000},
    {"Position.GpsSatellites", 9, 4},
    {"SignalToNoise.Gps", 44, 30},
    {"PowerSupplyVoltage.A", 12.25, 11.5},
    {"PowerSupplyVoltage.B", 24.5, 23.0},
    {"AntennaStatus.Status", 1, 0},
    {"AntennaStatus.Voltage", 5.0, 4.5},
    {"AntennaStatus.Current", 27.5, 30.0},
};
struct StatusText
{
    const char* pszField;
    const char* pszA;
    const char* pszB;
};
const StatusText STATUS_TEXTS[] = {
    {"SerialNumber", "SN4711236", "SN0000042"},
    {"VersionDate", "2025-11-07.1", "2026-01-02.3"},
    {"GNSSReceiverInfo.FirmwareText", "3.05b", "3.10c"},
    {"GNSSReceiverInfo.HardwareText", "HW-7.2", "HW-8.0"},
};

enum FaultBox
{
    CLEAR,
    MASK,
    LATCH
};
const int FAULT_ROWS = 9;

// Every text of the four status pages by page, window name and place among
// the page's texts of that name, without the blanks around it.
typedef std::map<std::string, std::string> Texts;

class StatusFrame : public OpsFrame
{
public:
    wxWindow* CurrentPage() const { return m_pNotebook->GetCurrentPage(); }
    wxWindow* FaultsPage() const { return m_pFaultsTab; }
    Texts StatusTexts() const
    {
        Texts texts;
        const std::pair<const char*, wxWindow*> aPages[] = {{"Status", m_pStatusTab},
                                                            {"Performance", m_pPerformanceTab},
                                                            {"Faults", m_pFaultsTab},
                                                            {"Version", m_pVersionTab}};
        for (const auto& page : aPages)
        {
            std::map<wxString, int> counts;
            Collect(page.second, page.first, counts, texts);
        }
        return texts;
    }

    wxCheckBox* Box(int nRow, FaultBox eBox) const
    {
        return wxDynamicCast(m_pFaultsTab->FindWindow(wxString::Format("ID_CHECKBOX%d", 37 + 3 * nRow + eBox)),
                             wxCheckBox);
    }

    // The ticks of every Faults box, and which Clear boxes may be ticked.
    std::vector<bool> Ticks(FaultBox eBox) const
    {
        std::vector<bool> ticks;
        for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
            ticks.push_back(Box(nRow, eBox)->GetValue());
        return ticks;
    }
    // What the window says of the clock besides the status pages' texts:
    // the Security page's spoofing texts, which supply rows show, which
    // faults can be cleared, and the Learn and Re-lock commands.
    Texts ClockState() const
    {
        Texts state;
        for (const char* pszName : {"ID_TEXTCTRL7", "ID_TEXTCTRL8", "ID_TEXTCTRL6"})
        {
            const wxTextCtrl* pText = wxDynamicCast(m_pSecurityTab->FindWindow(pszName), wxTextCtrl);
            state[std::string("Security/") + pszName] =
                pText == nullptr ? "(none)" : std::string(pText->GetValue().Strip(wxString::both).utf8_str());
        }
        for (const char* pszName : {"ID_STATICTEXT21", "ID_STATICTEXT22"})
            state[std::string("Status/") + pszName + " shown"] =
                m_pStatusTab->FindWindow(pszName)->IsShown() ? "yes" : "no";
        std::string strRows;
        for (int nRow : ClearableRows())
            strRows += std::to_string(nRow) + " ";
        state["Faults/clearable"] = strRows;
        const wxMenuItem* pLearn = m_pMenuBar->FindItem(ID_MENU_LEARN_MODE);
        state["Menu/Learn"] =
            std::string(pLearn->GetItemLabelText().utf8_str()) + (pLearn->IsEnabled() ? ", enabled" : "");
        state["Menu/Re-lock"] = MenuEnabled(ID_MENU_RELOCK) ? "enabled" : "disabled";
        state["Tool/Re-lock"] = GetToolBar()->GetToolEnabled(ID_TOOL_RELOCK) ? "enabled" : "disabled";
        return state;
    }

    // Which Mask or Latch boxes show a value (ticked or not).
    std::vector<bool> Holds(FaultBox eBox) const
    {
        std::vector<bool> holds;
        for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
            holds.push_back(BoxHoldsValue(Box(nRow, eBox)));
        return holds;
    }
    std::set<int> ClearableRows() const
    {
        std::set<int> rows;
        for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
            if (Box(nRow, CLEAR)->IsEnabled())
                rows.insert(nRow);
        return rows;
    }

private:
    static void Collect(wxWindow* pWindow, const std::string& strPage, std::map<wxString, int>& counts,
                        Texts& texts)
    {
        for (wxWindow* pChild : pWindow->GetChildren())
        {
            if (wxStaticText* pText = dynamic_cast<wxStaticText*>(pChild))
            {
                const wxString strName = pChild->GetName();
                const std::string strKey =
                    strPage + "/" + std::string(strName.utf8_str()) + "#" + std::to_string(counts[strName]++);
                texts[strKey] = std::string(pText->GetLabel().Strip(wxString::both).utf8_str());
            }
            Collect(pChild, strPage, counts, texts);
        }
    }
};

// Ticks or unticks a box as a click does: through GTK, which tells the
// window as it tells it of a technician's click.
void Click(wxCheckBox* pBox)
{
    static const auto pClicked = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_button_clicked"));
    ASSERT_NE(nullptr, pClicked);
    pClicked(pBox->GetHandle());
    PumpEvents(10);
}

// The texts whose values differ, as "key: expected | shown" lines.
std::vector<std::string> Differing(const Texts& expected, const Texts& shown)
{
    std::vector<std::string> lines;
    for (const auto& entry : expected)
    {
        const auto it = shown.find(entry.first);
        const std::string strShown = it == shown.end() ? "(none)" : it->second;
        if (strShown != entry.second)
            lines.push_back(entry.first + ": " + entry.second + " | " + strShown);
    }
    return lines;
}

class StatusValuesTest : public OperationsTest
{
protected:
    void SetClock(bool bClockB)
    {
        for (const StatusField& field : STATUS_FIELDS)
            ASSERT_TRUE(m_pSim->SetField(field.pszField, bClockB ? field.dB : field.dA)) << field.pszField;
        for (int n = 0; n < 13; ++n)
            ASSERT_TRUE(m_pSim->SetField("HoldoverTable.Term" + std::to_string(n),
                                         bClockB ? 500.0 + 7 * n : 1.5 + 10.0 * n * (n + 1)));
        for (const StatusText& text : STATUS_TEXTS)
            ASSERT_TRUE(m_pSim->SetText(text.pszField, bClockB ? text.pszB : text.pszA)) << text.pszField;
    }

    StatusFrame* StartQuiet()
    {
        StatusFrame* pFrame = Start<StatusFrame>();
        pFrame->m_bDisplayOperationSuccessMessage = false;
        return pFrame;
    }
};

// Windows of the value texts named in the tables below.
const char* const STATUS_TIME = "Status/ID_STATICTEXT27#0";
const char* const STATUS_ANTENNA_POWER = "Status/ID_STATICTEXT4#0";
const char* const VERSION_PRIMARY = "Version/ID_STATICTEXT4#0";
const char* const VERSION_RECEIVER_FIRMWARE = "Version/ID_STATICTEXT10#0";
const char* const VERSION_RECEIVER_HARDWARE = "Version/ID_STATICTEXT22#0";
const char* const FAULTS_ROW_2_STATE = "Faults/ID_STATICTEXT30#0";
// The hold-over value cell of an interval (cells read down three groups of
// five intervals; each grid row holds a name and a value cell per group).
std::string HoldoverValue(int nInterval)
{
    return "Performance/staticText#" + std::to_string((nInterval % 5) * 6 + (nInterval / 5) * 2 + 1);
}
std::string HoldoverName(int nInterval)
{
    return "Performance/staticText#" + std::to_string((nInterval % 5) * 6 + (nInterval / 5) * 2);
}

TEST_F(StatusValuesTest, AVerifyOfAnotherClockShowsItsStateAndKeepsTheSettingsUnderEdit)
{
    SetClock(false);
    StatusFrame* pFrame = StartQuiet();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ((std::set<int>{5, 7}), pFrame->ClearableRows());

    // Clear asked for both of A's faults, and one mask changed.
    Click(pFrame->Box(5, CLEAR));
    Click(pFrame->Box(7, CLEAR));
    Click(pFrame->Box(2, MASK));
    const std::vector<bool> mask = pFrame->Ticks(MASK);
    const std::vector<bool> latch = pFrame->Ticks(LATCH);
    ASSERT_TRUE(mask[2]);

    SetClock(true);
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    ASSERT_EQ(1u, Dialogs().size());   // the changed mask
    EXPECT_EQ("Verify Configuration Results", Dialogs()[0].strCaption);
    const Texts verified = pFrame->StatusTexts();

    // The settings under edit stay; only B's faults can be cleared, and the
    // clear asked for A's fault that B does not report is gone.
    EXPECT_EQ(mask, pFrame->Ticks(MASK));
    EXPECT_EQ(latch, pFrame->Ticks(LATCH));
    EXPECT_EQ((std::set<int>{2, 7, 8}), pFrame->ClearableRows());
    EXPECT_EQ((std::vector<bool>{false, false, false, false, false, false, false, true, false}),
              pFrame->Ticks(CLEAR));

    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    ASSERT_EQ(1u, Count(560));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x04}), m_pSim->FramesWithId(560)[0].data);

    // What a Read of B shows, the Verify showed.
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    const Texts read = pFrame->StatusTexts();
    ASSERT_EQ("Fault Detected: Flash Failure", read.at(FAULTS_ROW_2_STATE));
    ASSERT_EQ("", read.at(HoldoverValue(12)));
    EXPECT_EQ(std::vector<std::string>{}, Differing(read, verified));
}

TEST_F(StatusValuesTest, AFailedReadLeavesEveryStatusValueEmpty)
{
    StatusFrame* pFrame = StartQuiet();
    const Texts unread = pFrame->StatusTexts();
    ASSERT_EQ("", unread.at(HoldoverValue(0)));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_NE("", pFrame->StatusTexts().at(HoldoverValue(0)));

    m_pSim->HangUp();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(1u, Dialogs().size());   // the error
    EXPECT_EQ(std::vector<std::string>{}, Differing(unread, pFrame->StatusTexts()));
}

// After a Read of A, a Verify or Read of B that was forgiven some requests
// shows for every status value what a full Read of B shows, or nothing.  A
// Verify leaves A's records in the model where B's did not come; a Read
// starts from an empty model.
TEST_F(StatusValuesTest, AForgivenReadShowsNothingItDidNotBring)
{
    struct Request
    {
        uint16_t ui16Id;
        uint8_t ui8Address;
    };
    const struct
    {
        long nOperation;
        std::vector<Request> aSilent;
        std::vector<std::string> astrEmpty;
        std::map<std::string, std::string> otherTexts;   // neither B's nor empty
    } aCases[] = {
        // hold-over table, clock time, antenna status, primary firmware
        // version, receiver
        {wxUtilityFrame::ID_MENU_VERIFY,
         {{5, 0}, {37, 0}, {33, 0}, {30, 0}, {7, 0}},
         {HoldoverValue(0), HoldoverValue(11), STATUS_TIME, STATUS_ANTENNA_POWER, VERSION_PRIMARY,
          VERSION_RECEIVER_FIRMWARE, VERSION_RECEIVER_HARDWARE},
         {{FAULTS_ROW_2_STATE, "Fault Detected"}}},
        // oscillator type
        {wxUtilityFrame::ID_MENU_VERIFY, {{4, 0}}, {HoldoverName(12), HoldoverValue(12)}, {}},
        {wxUtilityFrame::ID_MENU_READ, {{5, 0}}, {HoldoverValue(0), HoldoverValue(11)}, {}},
    };

    StatusFrame* pFrame = StartQuiet();
    SetClock(true);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    const Texts clockB = pFrame->StatusTexts();

    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.astrEmpty.back());
        SetClock(false);
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

        SetClock(true);
        for (const Request& request : c.aSilent)
            m_pSim->AddFault(request.ui16Id, request.ui8Address, SimFault::Silence());
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, c.nOperation, 60000));
        m_pSim->ClearFaults();
        ASSERT_EQ(1u, Dialogs().size());   // what could not be read
        EXPECT_EQ("Message", Dialogs()[0].strCaption);

        const Texts shown = pFrame->StatusTexts();
        for (const std::string& strKey : c.astrEmpty)
            EXPECT_EQ("", shown.at(strKey)) << strKey;
        Texts expected = clockB;
        for (const auto& entry : shown)
            if (entry.second.empty())
                expected[entry.first] = "";
        for (const auto& entry : c.otherTexts)
            expected[entry.first] = entry.second;
        EXPECT_EQ(std::vector<std::string>{}, Differing(expected, shown));
    }
}

// A mask or latch the clock did not report shows no value and is not
// written.  A box ticked on it is not written either: the word has bits no
// row shows, which nobody can enter.  Once a clock reports the word, a Verify
// compares each box against it, an empty one as holding no value.
TEST_F(StatusValuesTest, AFaultWordNobodyGaveIsNeitherWrittenNorCompared)
{
    const std::string strUnread = "\nFaults: Mask (Communication Receive Error)"
                                  "\nFaults: Latch (Communication Receive Error)";
    StatusFrame* pFrame = StartQuiet();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));   // A: mask 0x0102, latch 0x0440

    ASSERT_TRUE(m_pSim->SetField("FaultMask", 0x0003));
    ASSERT_TRUE(m_pSim->SetField("FaultLatch", 0x0801));
    m_pSim->AddFault(50, 0, SimFault::Silence());
    m_pSim->AddFault(66, 0, SimFault::Silence());
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ, 60000));
    EXPECT_EQ(std::vector<std::string>{"Message: Device Configuration was read, except for these values:" +
                                       strUnread},
              Shown());
    EXPECT_EQ(std::vector<bool>(FAULT_ROWS, false), pFrame->Holds(MASK));
    EXPECT_EQ(std::vector<bool>(FAULT_ROWS, false), pFrame->Holds(LATCH));

    // Verify compares neither word while the clock does not report them.
    pFrame->m_bDisplayOperationSuccessMessage = true;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY, 60000));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES +
                                       "\n\nThese settings could not be compared, since the clock did not "
                                       "report them:" +
                                       strUnread},
              Shown());

    const std::string strNotWritten = "Message: Device Configuration was written, except for these settings:";
    const std::string strMaskNotWritten = "\nFaults: Mask (no value was read, opened or entered)";
    const std::string strLatchNotWritten = "\nFaults: Latch (no value was read, opened or entered)";
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{strNotWritten + strMaskNotWritten + strLatchNotWritten}, Shown());
    EXPECT_EQ(0u, Count(546));
    EXPECT_EQ(0u, Count(561));
    EXPECT_EQ(0x0003, m_pSim->GetField("FaultMask"));
    EXPECT_EQ(0x0801, m_pSim->GetField("FaultLatch"));

    // A mask box ticked on it: the Write asks whether to leave the mask
    // out, and nothing is sent unless the technician agrees.
    Click(pFrame->Box(8, MASK));
    ASSERT_EQ((std::vector<bool>{false, false, false, false, false, false, false, false, true}),
              pFrame->Holds(MASK));
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{UnknownPartsQuestion({{"Fault Mask", UnknownPartsCause::eNEVER_GIVEN}})},
              Shown());
    EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
    EXPECT_EQ(0x0003, m_pSim->GetField("FaultMask"));

    // Reported, both words are compared: the boxes without a value as such.
    m_pSim->ClearFaults();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Verify Configuration Results", Dialogs()[0].strCaption);
    wxArrayString aRows;
    pFrame->CompareControlValues(aRows);
    std::vector<std::string> faultRows;
    for (const wxString& strRow : aRows)
        if (strRow.EndsWith("Enabled") || strRow.EndsWith("Disabled"))
            faultRows.push_back(std::string(strRow.utf8_str()));
    EXPECT_EQ((std::vector<std::string>{
                  "KVX Com Mask\t \tEnabled", "KVX Com Latch\t \tEnabled", "8MHz Mask\t \tEnabled",
                  "8MHz Latch\t \tDisabled", "HO GNSS Mask\t \tDisabled", "HO GNSS Latch\t \tDisabled",
                  "WD Timer Mask\t \tDisabled", "WD Timer Latch\t \tDisabled", "Brown Out Mask\t \tDisabled",
                  "Brown Out Latch\t \tDisabled", "Power Supply Mask\t \tDisabled",
                  "Power Supply Latch\t \tDisabled", "Antenna Mask\t \tDisabled", "Antenna Latch\t \tDisabled",
                  "PP Overload Mask\t \tDisabled", "PP Overload Latch\t \tDisabled",
                  "Internal Mask\tEnabled\tDisabled", "Internal Latch\t \tEnabled"}),
              faultRows);
}
}

namespace
{
// After a Read of A, a Verify of B and a Write: the fault words and the
// board's record go to B with the rows and fields the pages show, and with
// the bits no row or field shows as B reported them.  Where the Verify could
// not get B's record, the page cannot say what those bits are: the Write asks
// whether to leave the record out, and sends nothing unless told to.
TEST_F(StatusValuesTest, AWriteAfterAVerifyGivesTheClockItsOwnBitsThatNoRowShows)
{
    struct Word
    {
        const char* pszField;
        double dA, dB;   // the same shown bits, other bits no row shows
    };
    const Word WORDS[] = {
        {"FaultMask", 0x0093, 0x0213},
        {"FaultLatch", 0x1425, 0x8425},
        {"AuxBoard.Flags", 0x14, 0x05},   // bit 2: the monitor's input frequency
    };
    const UnknownPartsCause eMissed = UnknownPartsCause::eVERIFY_MISSED;
    const struct
    {
        uint16_t ui16Silent;   // the request B leaves unanswered, 0: none
        std::string strBox;    // the Write's box
    } aCases[] = {
        {0, "Message: Successfully Wrote Device Configuration"},
        {50, UnknownPartsQuestion({{"Fault Mask", eMissed}})},
        {66, UnknownPartsQuestion({{"Fault Latch", eMissed}})},
        {21, UnknownPartsQuestion({{"Auxiliary Board", eMissed}})},
    };
    StatusFrame* pFrame = Start<StatusFrame>();
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ui16Silent);
        for (const Word& word : WORDS)
            ASSERT_TRUE(m_pSim->SetField(word.pszField, word.dA));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

        for (const Word& word : WORDS)
            ASSERT_TRUE(m_pSim->SetField(word.pszField, word.dB));
        if (c.ui16Silent != 0)
            m_pSim->AddFault(c.ui16Silent, 0, SimFault::Silence());
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY, 60000));
        m_pSim->ClearFaults();

        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{c.strBox}, Shown());
        EXPECT_EQ(c.ui16Silent == 0 ? 1u : 0u, Count(546));
        EXPECT_EQ(c.ui16Silent == 0 ? 1u : 0u, Count(538));
        for (const Word& word : WORDS)
            EXPECT_EQ(word.dB, m_pSim->GetField(word.pszField)) << word.pszField;
    }
}
}

namespace
{
// A Verify of B brings the fault words and the board's record while the
// pages hold none of them; a Write to C then leaves them out, and the Verify
// after it could not get C's.  The bits no row or field shows are then
// not C's: rows or a board entered afterwards are not sent to C with B's
// bits.
TEST_F(StatusValuesTest, AWriteThatLeftARecordOutDoesNotMakeTheVerifiedClocksBitsTheNextOnes)
{
    const UnknownPartsCause eMissed = UnknownPartsCause::eVERIFY_MISSED;
    const struct
    {
        const char* pszField;
        double dB, dC;   // other bits than the rows or fields show
    } WORDS[] = {{"FaultMask", 0x0213, 0x0093}, {"FaultLatch", 0x8425, 0x1425}, {"AuxBoard.Flags", 0x05, 0x14}};
    const uint16_t aui16Unread[] = {50, 66, 21};
    const struct
    {
        int nEntered;   // 0: the mask rows, 1: the latch rows, 2: a board type
        std::string strBox;
    } aCases[] = {
        {0, UnknownPartsQuestion({{"Fault Mask", eMissed}})},
        {1, UnknownPartsQuestion({{"Fault Latch", eMissed}})},
        {2, UnknownPartsQuestion({{"Auxiliary Board", eMissed}})},
    };
    StatusFrame* pFrame = StartQuiet();
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    wxWindow* pOptions = wxWindow::FindWindowByName("ID_CHOICE_OPTIONBOARD", pFrame)->GetParent();
    wxChoice* pBoard = PageTest::Find<wxChoice>(pOptions, "ID_CHOICE_OPTIONBOARD");
    ASSERT_NE(nullptr, pBoard);
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nEntered);
        // A, without the three records.
        for (uint16_t ui16Id : aui16Unread)
            m_pSim->AddFault(ui16Id, 0, SimFault::NakCode(5));
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        m_pSim->ClearFaults();
        ASSERT_EQ(std::vector<bool>(FAULT_ROWS, false), pFrame->Holds(MASK));
        ASSERT_EQ(wxNOT_FOUND, pBoard->GetSelection());

        // B reports them all.
        for (const auto& word : WORDS)
            ASSERT_TRUE(m_pSim->SetField(word.pszField, word.dB));
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));

        // C: a Write without them and a Verify that does not get them.
        for (const auto& word : WORDS)
            ASSERT_TRUE(m_pSim->SetField(word.pszField, word.dC));
        for (uint16_t ui16Id : aui16Unread)
            m_pSim->AddFault(ui16Id, 0, SimFault::NakCode(5));
        pFrame->m_nAfterWriteDeviceOperation = 1;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
        pFrame->m_nAfterWriteDeviceOperation = 0;
        m_pSim->ClearFaults();

        if (c.nEntered == 2)
            PageTest::Choose(pBoard, 1);
        else
            for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
                Click(pFrame->Box(nRow, c.nEntered == 0 ? MASK : LATCH));
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{c.strBox}, Shown());
        EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
        for (const auto& word : WORDS)
            EXPECT_EQ(word.dC, m_pSim->GetField(word.pszField)) << word.pszField;
    }
}
}

namespace
{
// Read A, then Verify B: a Verify that went through, one forgiven requests
// under the preference, and one that stopped at an unanswered request.
// Afterwards the window shows of the clock only what B reported: what a Read
// of B with the same requests unanswered shows, and where the Verify stopped
// nothing.  Re-lock, offered for A's spoofing, is not offered for B.
TEST_F(StatusValuesTest, AfterAVerifyTheWindowShowsNothingOfThePreviousClock)
{
    // A: spoofing detected with detection and re-locking on, receiver
    // running, composite value 12, supply A only, demo position hold off.
    // B: no spoofing, receiver failure, 77, both supplies, position hold off.
    const StatusField CLOCK_FIELDS[] = {{"SpoofState", 1, 0},        {"SpoofStatus.Detector", 0, 1},
                                        {"SpoofStatus.Figure", 12, 77}, {"PowerSupply", 1, 3},
                                        {"PositionLock.Mode", 3, 0}};
    enum Outcome
    {
        CLEAN,
        FORGIVEN,
        FAILED
    };
    const struct
    {
        Outcome eOutcome;
        std::vector<uint16_t> aUnanswered;
    } aCases[] = {
        {CLEAN, {}},
        // spoofing state, oscillator type, power supply, accuracy
        {FORGIVEN, {75, 4, 48, 78}},
        // the fault state
        {FAILED, {67}},
    };

    StatusFrame* pFrame = StartQuiet();
    auto setClock = [this](bool bClockB, const StatusField* pFields, size_t nFields) {
        SetClock(bClockB);
        for (size_t n = 0; n < nFields; ++n)
            ASSERT_TRUE(m_pSim->SetField(pFields[n].pszField, bClockB ? pFields[n].dB : pFields[n].dA));
    };
    auto state = [pFrame]() {
        Texts texts = pFrame->StatusTexts();
        const Texts clock = pFrame->ClockState();
        texts.insert(clock.begin(), clock.end());
        return texts;
    };
    const size_t nFields = sizeof CLOCK_FIELDS / sizeof CLOCK_FIELDS[0];
    setClock(true, CLOCK_FIELDS, nFields);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    const Texts clockB = state();
    ASSERT_EQ("Normal", clockB.at("Security/ID_TEXTCTRL7"));

    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.eOutcome);
        setClock(false, CLOCK_FIELDS, nFields);
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        const Texts clockA = state();
        ASSERT_EQ("Spoofing Detected", clockA.at("Security/ID_TEXTCTRL7"));
        ASSERT_EQ("Running", clockA.at("Security/ID_TEXTCTRL8"));
        ASSERT_EQ("12", clockA.at("Security/ID_TEXTCTRL6"));
        ASSERT_EQ("no", clockA.at("Status/ID_STATICTEXT22 shown"));
        ASSERT_EQ("enabled", clockA.at("Menu/Re-lock"));

        setClock(true, CLOCK_FIELDS, nFields);
        // A refusal is forgiven alike and answered at once; the Verify that
        // stops waits for its answer.
        for (uint16_t ui16Id : c.aUnanswered)
            m_pSim->AddFault(ui16Id, 0, c.eOutcome == FAILED ? SimFault::Silence() : SimFault::NakCode(5));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = c.eOutcome == FORGIVEN;
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY, 60000));
        const Texts verified = state();
        EXPECT_EQ("disabled", verified.at("Menu/Re-lock"));
        EXPECT_EQ("disabled", verified.at("Tool/Re-lock"));
        EXPECT_EQ("yes", verified.at("Status/ID_STATICTEXT21 shown"));
        EXPECT_EQ("yes", verified.at("Status/ID_STATICTEXT22 shown"));

        if (c.eOutcome == FAILED)
        {
            EXPECT_EQ(std::vector<std::string>{"Message: Communication Receive Error"}, Shown());
            EXPECT_EQ("", verified.at("Faults/clearable"));
            EXPECT_EQ("", verified.at("Security/ID_TEXTCTRL7"));
            EXPECT_EQ("", verified.at("Security/ID_TEXTCTRL8"));
            // B's position mode came before the request that stopped it.
            EXPECT_EQ(clockB.at("Menu/Learn"), verified.at("Menu/Learn"));
            Texts expected = clockB;
            for (const auto& entry : verified)
                if (entry.second.empty())
                    expected[entry.first] = "";
            EXPECT_EQ(std::vector<std::string>{}, Differing(expected, verified));
        }
        else
        {
            EXPECT_EQ(c.eOutcome == CLEAN ? "Normal" : "", verified.at("Security/ID_TEXTCTRL7"));
            EXPECT_EQ("Failure", verified.at("Security/ID_TEXTCTRL8"));
            EXPECT_EQ("77", verified.at("Security/ID_TEXTCTRL6"));
            ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ, 60000));
            EXPECT_EQ(std::vector<std::string>{}, Differing(state(), verified));
        }
        m_pSim->ClearFaults();
    }
}
}

namespace
{
// A Save never gives a file a record in a form that opens as values the
// program did not hold.  Rows of a fault word the clock did not report
// would open as a word without the bits no row shows, and a board picked on
// a board record it did not report as one without the flags no field shows:
// the Save asks, naming both, and writes no file unless told to go on; it
// then saves both records as holding no value.
TEST_F(StatusValuesTest, ASaveNeverGivesAFileRecordsThePagesDoNotHoldWhole)
{
    StatusFrame* pFrame = StartQuiet();
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    m_pSim->AddFault(50, 0, SimFault::NakCode(5));
    m_pSim->AddFault(21, 0, SimFault::NakCode(5));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    m_pSim->ClearFaults();
    wxWindow* pOptions = wxWindow::FindWindowByName("ID_CHOICE_OPTIONBOARD", pFrame)->GetParent();
    wxChoice* pBoard = PageTest::Find<wxChoice>(pOptions, "ID_CHOICE_OPTIONBOARD");
    wxChoice* pFrequency = PageTest::Find<wxChoice>(pOptions, "ID_CHOICE3");
    ASSERT_TRUE(pBoard != nullptr && pFrequency != nullptr);
    ASSERT_EQ(wxNOT_FOUND, pBoard->GetSelection());

    const wxString strPath = m_strDir + "/partial.5293";
    auto save = [&](int nAnswer) {
        ClearDialogs();
        ScriptAnswer(ChooseFile(strPath));
        ScriptAnswer(nAnswer);
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
        std::vector<std::string> boxes = Shown();
        if (!boxes.empty())
            boxes.erase(boxes.begin());   // the file dialog
        return boxes;
    };
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
        Click(pFrame->Box(nRow, MASK));
    PageTest::Choose(pBoard, 4);
    PageTest::Choose(pFrequency, 1);
    const std::string strAsked = UnknownPartsQuestion(
        {{"Fault Mask", UnknownPartsCause::eNEVER_GIVEN}, {"Auxiliary Board", UnknownPartsCause::eNEVER_GIVEN}},
        UnknownPartsAction::eSAVE);
    EXPECT_EQ(std::vector<std::string>{strAsked}, save(wxID_NO));
    EXPECT_FALSE(wxFileExists(strPath));
    // The first page named comes to the front, as after a refusal.
    EXPECT_EQ(pFrame->FaultsPage(), pFrame->CurrentPage());

    EXPECT_EQ(std::vector<std::string>{strAsked}, save(wxID_YES));
    ASSERT_TRUE(wxFileExists(strPath));
    // The entries stay on the pages.
    EXPECT_EQ(std::vector<bool>(FAULT_ROWS, true), pFrame->Holds(MASK));
    EXPECT_EQ(4, pBoard->GetSelection());
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
    EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    EXPECT_EQ(std::vector<bool>(FAULT_ROWS, false), pFrame->Holds(MASK));
    EXPECT_EQ(wxNOT_FOUND, pBoard->GetSelection());
}
}
