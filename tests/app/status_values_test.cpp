// What the status pages show belongs to the clock last read or verified, or
// is empty: after a Verify against another clock, after a Read that failed
// and after a Read that was forgiven requests it could not get.  The Faults
// page's mask and latch go to a clock only when the page holds them.  The
// real window runs against the clock simulator.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FaultsTab.h"
#include "PerformanceTab.h"
#include "StatusTab.h"
#include "VersionTab.h"
#include "operations_fixture.h"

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

// A mask or latch the clock did not report is neither written nor compared,
// until the technician changes it.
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
    EXPECT_EQ(std::vector<bool>(FAULT_ROWS, false), pFrame->Ticks(MASK));
    EXPECT_EQ(std::vector<bool>(FAULT_ROWS, false), pFrame->Ticks(LATCH));

    // Verify compares neither word: not while the clock does not report
    // them, nor once it does, since the page holds none.
    pFrame->m_bDisplayOperationSuccessMessage = true;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY, 60000));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES +
                                       "\n\nThese settings could not be compared, since the clock did not "
                                       "report them:" +
                                       strUnread},
              Shown());
    m_pSim->ClearFaults();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());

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

    // The mask the technician ticked is the page's own: the rows as shown.
    Click(pFrame->Box(8, MASK));
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{strNotWritten + strLatchNotWritten}, Shown());
    EXPECT_EQ(0x0800, m_pSim->GetField("FaultMask"));
    EXPECT_EQ(0u, Count(561));
}
}
