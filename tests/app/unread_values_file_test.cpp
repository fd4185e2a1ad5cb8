// Settings a Read forgave, carried through a configuration file: Save keeps
// them as settings without a value, the file opens in a fresh window without
// a word, and a Write then leaves exactly those settings out (and names
// them) while it sends every other one as the clock reported it.  The real
// window runs against the clock simulator.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "operations_fixture.h"

namespace
{
// A request the clock refuses, the settings the Write after the Open then
// names, and the clock's records it leaves alone.  Each record of every
// configuration page is refused in one of two reads, and read in the other.
struct Missed
{
    int read;   // 0 or 1
    uint16_t requestId;
    std::vector<std::string> names;
    std::vector<std::string> records;
};

const Missed MISSED[] = {
    {0, 13, {"Time: Local Offset"}, {"LocalOffset"}},
    {1, 14, {"Time: Daylight Saving Time"}, {"DST"}},
    {0, 20, {"Outputs: IRIG-B", "Outputs: Programmable Pulse"}, {"PulseOutput[0]", "PulseOutput[1]"}},
    {1, 25, {"Outputs: Status Relay"}, {"RelayConfig"}},
    {0, 9, {"COM 1: Port Setting", "COM 2: Port Setting"}, {"ComPort[0]", "ComPort[1]"}},
    {1, 19, {"COM 1 and COM 2: Broadcast"}, {"Broadcast"}},
    {0, 23, {"COM 1: Broadcast Custom Format"}, {"CustomBroadcast[0]"}},
    {0, 24, {"COM 2: Broadcast Custom Format"}, {"CustomBroadcast[1]"}},
    {0, 11, {"Misc: LCD Backlight"}, {"LCDBacklight"}},
    {1, 31, {"Misc: C-Display Format"}, {"CDisplayFormat"}},
    {0, 34, {"Misc: Antenna Voltage"}, {"AntennaVoltage"}},
    {1, 17, {"Misc: System Delay"}, {"CableDelay"}},
    {0, 18, {"Misc: Event Input"}, {"EventInput"}},
    {0, 15, {"Misc: Out of Lock Detection"}, {"OutOfLockTime"}},
    {1, 6, {"Misc: GNSS Source"}, {"GNSSSource"}},
    {0, 48, {"Options: Power Supply"}, {"PowerSupply"}},
    // The time deviation goes only to the monitor board, which the file
    // then does not name.
    {0, 21, {"Options: Auxiliary Board"}, {"AuxBoard", "AuxBoardTimeDeviation"}},
    {1, 72, {"Options: Time & Frequency Monitor Time Deviation"}, {"AuxBoardTimeDeviation"}},
    {0, 84, {"Security: Spoof Detection"}, {"SpoofDetection"}},
    {1, 85, {"Security: Spoof Auto Terminate"}, {"SpoofAutoRelock"}},
    {0, 86, {"Security: Spoof Re-lock"}, {"SpoofRelock"}},
    {0, 50, {"Faults: Mask"}, {"FaultMask"}},
    {1, 66, {"Faults: Latch"}, {"FaultLatch"}},
};

const char* const NOT_WRITTEN = "Device Configuration was written, except for these settings:";

// A clock every setting of which a file keeps exactly: both ports broadcast
// in the Custom mode, the pulse per hour runs whole seconds, the fault mask
// has only named bits, and what no file holds is as an opened file leaves it.
const std::pair<const char*, double> FILE_EXACT[] = {
    {"Broadcast.Com1Mode", 8},
    {"Broadcast.Com2Mode", 8},
    {"PulseOutput[1].TimeHundredths", 0},
    {"PulseOutput[0].WidthHundredths", 0},
    {"FaultMask", 0x0002},
};

class UnreadValuesFileTest : public OperationsTest
{
protected:
    // What the last Write did otherwise than sending each record of `served`
    // once and leaving out the records in `skipped`, and every record the
    // clock now holds otherwise than it served it.
    std::vector<std::string> Differences(const SimRecordStore& served, const std::set<std::string>& skipped) const
    {
        std::vector<std::string> problems;
        std::map<std::string, int> sent;
        for (const SimRequest& write : m_pSim->Writes())
        {
            const SimRecordDef* def = served.FindByWrite(write.id, write.data);
            if (def != nullptr)
                ++sent[def->name];
        }
        const SimRecordStore now = m_pSim->Records();
        for (const SimRecordDef& def : served.Definitions())
        {
            // The security level goes only once the technician chose to set it.
            const bool bExpected = def.writeId != 0 && def.name != "SecurityLevel" && skipped.count(def.name) == 0;
            if (sent[def.name] != (bExpected ? 1 : 0))
                problems.push_back(def.name + " sent " + std::to_string(sent[def.name]) + " times");
            if (now.Bytes(def.name) != served.Bytes(def.name))
                problems.push_back(def.name + " changed");
        }
        return problems;
    }
};

TEST_F(UnreadValuesFileTest, SettingsAForgivenReadMissedStayOutOfTheNextClockThroughAFile)
{
    for (const auto& field : FILE_EXACT)
        ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    const SimRecordStore served = m_pSim->Records();

    for (int nRead = 0; nRead < 2; ++nRead)
    {
        std::set<std::string> expectedNames;
        std::set<std::string> skipped;
        m_pSim->ClearFaults();
        for (const Missed& missed : MISSED)
        {
            if (missed.read != nRead)
                continue;
            m_pSim->AddFault(missed.requestId, 0, SimFault::NakCode(5));
            for (const std::string& strName : missed.names)
                expectedNames.insert(strName + " (no value was read, opened or entered)");
            skipped.insert(missed.records.begin(), missed.records.end());
        }

        OpsFrame* pFrame = Start();
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        pFrame->m_nAfterWriteDeviceOperation = 0;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        m_pSim->ClearFaults();
        const wxString strPath = m_strDir + wxString::Format("/forgiven%d.5293", nRead);
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
        ASSERT_TRUE(wxFileExists(strPath));
        ASSERT_TRUE(CloseWindow(pFrame));

        pFrame = Start();
        pFrame->m_nAfterWriteDeviceOperation = 0;
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        EXPECT_EQ(1u, Dialogs().size()) << "read " << nRead << ": " << Shown().back();   // the file dialog

        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        // The box names each setting left out, once.
        ASSERT_EQ(1u, Shown().size()) << "read " << nRead;
        std::istringstream box(Shown()[0]);
        std::string strLine;
        std::getline(box, strLine);
        EXPECT_EQ(std::string("Message: ") + NOT_WRITTEN, strLine);
        std::multiset<std::string> names;
        while (std::getline(box, strLine))
            names.insert(strLine);
        EXPECT_EQ(std::multiset<std::string>(expectedNames.begin(), expectedNames.end()), names)
            << "read " << nRead;
        EXPECT_EQ(std::vector<std::string>{}, Differences(served, skipped)) << "read " << nRead;
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}
}
