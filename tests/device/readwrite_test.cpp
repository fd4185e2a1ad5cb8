// Read, verify and write end to end: the real Device worker bodies and
// SerialInterface against the clock simulator over a pseudo-terminal.
#include "OperationRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The read table as the clock sees it: destination, request id, request byte
// (-1 for none).  Written out here, independently of the product's table.
struct WireRequest
{
    // Destination of the request. Entries with the same id can differ only in this: request 30
    // goes to 0 and then to 1, so the id by itself does not identify an entry.
    uint8_t address;
    uint16_t id;
    // An int rather than a byte, so that -1 lies outside the range of real request bytes. Zero is
    // a real one: {0, 6, 0} must arrive with one data byte of 0, while {0, 8, -1} must arrive with
    // no data.
    int parameter;
};

// Position counts here, because the tests compare by index. The first four entries are the ones
// the version checks can stop at, so id 1 (entry 4) is proof that a read got past them. Ids 9, 20
// and 30 occur twice, told apart by request byte or address. The size is written out: one row too
// many would not compile, but a row too few would be zero-filled and then expected on the wire as
// request 0.
const WireRequest kReadTable[51] = {
    {0, 38, -1}, {0, 3, -1},  {0, 30, -1}, {1, 30, -1}, {0, 1, -1},  {0, 2, -1},  {0, 4, -1},  {0, 5, -1},
    {0, 6, 0},   {0, 7, 0},   {0, 8, -1},  {0, 11, -1}, {0, 12, -1}, {0, 13, -1}, {0, 14, -1}, {0, 15, -1},
    {0, 16, -1}, {0, 17, 0},  {0, 18, -1}, {0, 19, -1}, {0, 20, 1},  {0, 20, 0},  {0, 21, -1}, {0, 9, 0},
    {0, 9, 1},   {0, 22, -1}, {0, 23, -1}, {0, 24, -1}, {0, 25, -1}, {0, 26, -1}, {0, 78, -1}, {1, 28, -1},
    {0, 31, -1}, {0, 32, -1}, {0, 33, 0},  {0, 34, -1}, {0, 39, -1}, {1, 73, -1}, {0, 40, -1}, {0, 48, -1},
    {0, 37, -1}, {0, 72, -1}, {0, 67, -1}, {0, 50, -1}, {0, 66, -1}, {0, 75, -1}, {0, 87, -1}, {0, 84, -1},
    {0, 85, -1}, {0, 86, -1}, {0, 98, 0},
};

// The write table in its order, by message id and the simulator record whose
// bytes each carries (COM port entries for a clock cabled to COM 2).
struct WireWrite
{
    uint16_t id;
    // Name handed to RecordBytes, and the key under which the bytes are kept. The id would not do
    // as a key, since 534 and 515 each serve two records.
    const char* record;
};

// These are 25 of the write's 29 steps. The other four (512, 513, 539, 560) go out only on request
// and are covered by ConditionalWriteEntries. Row 564 is conditional too: it is due for auxiliary
// board type 4, which is why some tests below count 25 frames and others 24.
const WireWrite kWriteTable[] = {
    {517, "GNSSSource"},        {528, "Broadcast"},          {531, "CustomBroadcast[0]"},
    {532, "CustomBroadcast[1]"}, {523, "LocalOffset"},        {524, "DST"},
    {525, "OutOfLockTime"},     {534, "PulseOutput[0]"},     {534, "PulseOutput[1]"},
    {533, "RelayConfig"},       {520, "LCDBacklight"},       {521, "CDisplayFormat"},
    {537, "AntennaVoltage"},    {526, "CableDelay"},         {527, "EventInput"},
    {538, "AuxBoard"},          {544, "PowerSupply"},        {564, "AuxBoardTimeDeviation"},
    {546, "FaultMask"},         {561, "FaultLatch"},         {569, "SpoofDetection"},
    {570, "SpoofAutoRelock"},   {571, "SpoofRelock"},        {515, "ComPort[0]"},
    {515, "ComPort[1]"},
};

// Keeps order and repeats, so a comparison against a list of ids also checks the sequence and
// shows a request that was sent twice.
std::vector<uint16_t> Ids(const std::vector<SimRequest>& frames)
{
    std::vector<uint16_t> ids;
    for (const SimRequest& rq : frames)
        ids.push_back(rq.id);
    return ids;
}

bool Contains(const std::vector<uint16_t>& ids, uint16_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Consecutive repeats (the 250 ms re-posts while a response is awaited) folded.
std::vector<int> Folded(const std::vector<int>& values)
{
    // Only neighbours are folded, so {0, 0, 1, 1, 0} becomes {0, 1, 0}. A percentage that ran
    // backwards would therefore still show up in the comparison, which sorting or a set would
    // hide.
    std::vector<int> folded;
    for (int v : values)
        if (folded.empty() || folded.back() != v)
            folded.push_back(v);
    return folded;
}

// Both clock ports at the PC's own settings (115200 8N1), so that writing
// them does not change the link under the test; every record holds a value
// to write.
void KeepLinkSettings(Device& device)
{
    // Call this before a test clears validity flags or makes its own edits, because it gives every
    // record a value again. After a read it has to be called once more if a write follows, since
    // the read replaces the port settings with those of the clock.
    MarkConfigurationGiven(device);
    // The port number is part of the record and travels as its first data byte. The cast is
    // required because an int variable may not narrow to uint8_t inside braces.
    for (int port = 0; port < 2; ++port)
        device.m_aComPortSettings[port] = ComPortSettings{static_cast<uint8_t>(port), eBAUDRATE_115200, eDATABITS_8,
                                                          eSTOPBITS_1, ePARITY_NONE};
}

class ReadWriteTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so simulator settings, passwords and
    // logs start fresh. Within one test, operations share them: a test that looks at the frames or
    // reports of a second operation clears the logs first. Table-driven tests whose cases would
    // disturb each other create their own runner per case instead.
    OperationRunner run;

    // The extra bits are added to the read mode, so Read(eOPERATION_VERIFY) runs with both set.
    // The result is that of the worker; on failure run.strFinalText holds the text the user would
    // see.
    bool Read(uint16_t ui16Extra = 0)
    {
        run.device.SetOperationMode(eOPERATION_READ | ui16Extra);
        run.device.SetOperationKind(eKIND_CONFIGURATION);
        return run.Run(&Device::ReadDeviceConfigurationThread);
    }

    // Unlike Read, the argument replaces the mode altogether. SpecialCommandsAreSentAlone relies
    // on this to run a command without the write bit.
    bool Write(uint16_t ui16Mode = eOPERATION_WRITE)
    {
        run.device.SetOperationMode(ui16Mode);
        run.device.SetOperationKind(eKIND_CONFIGURATION);
        return run.Run(&Device::WriteDeviceConfigurationThread);
    }

    // The write and command frames of the last operation (session messages out).
    std::vector<SimRequest> WriteFrames() const
    {
        // Selects by id range: 512 to 579 are writes and commands, and within it 529 and 530 start
        // and end the session. Refused attempts and repeats stay in, because the simulator logs
        // what arrived and not what it accepted. A log of 529, 529, 0, 10, 517, 530 gives just
        // 517.
        std::vector<SimRequest> frames;
        for (const SimRequest& rq : run.sim.ReceivedFrames())
            if (rq.id >= 512 && rq.id <= 579 && rq.id != 529 && rq.id != 530)
                frames.push_back(rq);
        return frames;
    }
};

// ---- Read ----

// A few fields of every record: the simulator's value and the Device's.
struct FieldCheck
{
    // Looked up with GetField in the simulator, so it has to match the name used there.
    const char* field;
    // A double holds all 8, 16 and 32-bit integers exactly, so one signature serves integer and
    // floating-point members without loss.
    std::function<double(const Device&)> value;
};

// Compares decoded members with the simulator's own values, so a wrong offset, width, sign or byte
// order in a record's decoding shows as a mismatch of the named field. Fields are mostly picked
// from different places within a record for that reason.
TEST_F(ReadWriteTest, FullReadFillsEveryRecordWithTheClocksValues)
{
    ASSERT_TRUE(Read()) << run.strFinalText;

    const FieldCheck checks[] = {
        {"FirmwareVersion.Minor", [](const Device& d) { return d.m_FirmwareVersion.ui8Minor; }},
        {"FirmwareVersion.Build", [](const Device& d) { return d.m_FirmwareVersion.ui8Build; }},
        {"PrimaryFirmwareVersion.Major", [](const Device& d) { return d.m_PrimaryFirmwareVersion.ui8Major; }},
        {"PrimaryFirmwareVersion.Build", [](const Device& d) { return d.m_PrimaryFirmwareVersion.ui8Build; }},
        {"SecondaryFirmwareVersion.Minor", [](const Device& d) { return d.m_SecondaryFirmwareVersion.ui8Minor; }},
        {"ModelVersion", [](const Device& d) { return d.m_ui8ModelVersion; }},
        {"OscillatorType", [](const Device& d) { return d.m_ui8OscillatorType; }},
        {"HoldoverTable.Term0", [](const Device& d) { return d.m_afHoldoverTable[0]; }},
        {"HoldoverTable.Term12", [](const Device& d) { return d.m_afHoldoverTable[12]; }},
        {"HoldoverTable.Base", [](const Device& d) { return d.m_afHoldoverTable[13]; }},
        {"GNSSSource.Mask", [](const Device& d) { return d.m_GNSSSource.ui8Mask; }},
        {"GNSSReceiverInfo.Kind", [](const Device& d) { return d.m_GNSSReceiverInfo.ui8Kind; }},
        {"LCDBacklight", [](const Device& d) { return d.m_ui8LCDBacklight; }},
        {"KeylockMode", [](const Device& d) { return d.m_ui8KeylockMode; }},
        {"LocalOffset", [](const Device& d) { return d.m_i16LocalOffset; }},
        {"DST.Mode", [](const Device& d) { return d.m_DST.ui8Mode; }},
        {"DST.StartDayOfWeek", [](const Device& d) { return d.m_DST.Start.ui8DayOfWeek; }},
        {"DST.StartMinute", [](const Device& d) { return d.m_DST.Start.ui16Minute; }},
        {"DST.StartWeek", [](const Device& d) { return d.m_DST.Start.ui8WeekOfMonth; }},
        {"DST.StopMinute", [](const Device& d) { return d.m_DST.Stop.ui16Minute; }},
        {"DST.StopMonth", [](const Device& d) { return d.m_DST.Stop.ui8Month; }},
        {"OutOfLockTime", [](const Device& d) { return d.m_ui16OutOfLockTime; }},
        {"TimeQuality", [](const Device& d) { return d.m_fTimeQuality; }},
        {"CableDelay.Nanoseconds", [](const Device& d) { return d.m_CableDelay.ui32Delay; }},
        {"EventInput.EventTimeReference", [](const Device& d) { return d.m_EventInput.ui8TimeReference; }},
        {"EventInput.MonitorTimeReference",
         [](const Device& d) { return d.m_EventInput.ui8AuxBoardTimeReference; }},
        {"Broadcast.Com1Mode", [](const Device& d) { return d.m_aBroadcast[0].ui8Mode; }},
        {"Broadcast.Com1Reserved", [](const Device& d) { return d.m_aBroadcast[0].ui16Reserved; }},
        {"Broadcast.Com2Mode", [](const Device& d) { return d.m_aBroadcast[1].ui8Mode; }},
        {"PulseOutput[1].ModeByte", [](const Device& d) { return d.m_aPulseOutputs[1].ui8Mode; }},
        {"PulseOutput[1].TimeSeconds", [](const Device& d) { return d.m_aPulseOutputs[1].ui32TimeSeconds; }},
        {"PulseOutput[1].WidthHundredths", [](const Device& d) { return d.m_aPulseOutputs[1].ui8WidthHundredths; }},
        {"PulseOutput[0].ModeByte", [](const Device& d) { return d.m_aPulseOutputs[0].ui8Mode; }},
        {"AuxBoard.Type", [](const Device& d) { return d.m_AuxBoard.ui8Type; }},
        {"ComPort[0].BaudRate", [](const Device& d) { return d.m_aComPortSettings[0].ui8BaudRate; }},
        {"ComPort[1].BaudRate", [](const Device& d) { return d.m_aComPortSettings[1].ui8BaudRate; }},
        {"ComPort[1].StopBits", [](const Device& d) { return d.m_aComPortSettings[1].ui8StopBits; }},
        {"ComPort[1].Parity", [](const Device& d) { return d.m_aComPortSettings[1].ui8Parity; }},
        {"SecurityLevel", [](const Device& d) { return d.m_ui8SecurityLevel; }},
        {"RelayConfig", [](const Device& d) { return d.m_ui8RelayConfig; }},
        {"SlewRate.Rate", [](const Device& d) { return d.m_SlewRate.ui32SlewRate; }},
        {"SlewRate.Limit", [](const Device& d) { return d.m_SlewRate.ui32SlewLimit; }},
        {"AccuracyConfidenceFactor", [](const Device& d) { return d.m_fAccuracyConfidenceFactor; }},
        {"RunTime.PowerCycles", [](const Device& d) { return d.m_RunTime.ui16PowerCycles; }},
        {"RunTime.Total", [](const Device& d) { return d.m_RunTime.ui32TotalRunTime; }},
        {"CDisplayFormat", [](const Device& d) { return d.m_ui8CDisplayFormat; }},
        {"PowerSupplyVoltage.B", [](const Device& d) { return d.m_afPowerSupplyVoltage[1]; }},
        {"AntennaStatus.Status", [](const Device& d) { return d.m_AntennaStatus.ui8Status; }},
        {"AntennaStatus.Current", [](const Device& d) { return d.m_AntennaStatus.fCurrent; }},
        {"AntennaVoltage.Volts", [](const Device& d) { return d.m_AntennaVoltage.fVoltage; }},
        {"Position.Longitude", [](const Device& d) { return d.m_Position.i32Longitude; }},
        {"Position.Elevation", [](const Device& d) { return d.m_Position.i32Elevation; }},
        {"Position.BeidouSatellites", [](const Device& d) { return d.m_Position.ui8SatellitesBeiDou; }},
        {"PositionLearn.Count", [](const Device& d) { return d.m_PositionLearn.ui32LearnCount; }},
        {"PositionLearn.Total", [](const Device& d) { return d.m_PositionLearn.ui32LearnTotal; }},
        {"PositionLock.Lock", [](const Device& d) { return d.m_PositionLock.ui8LockState; }},
        {"PowerSupply", [](const Device& d) { return d.m_ui8PowerSupply; }},
        {"DeviceTime.Seconds", [](const Device& d) { return d.m_DeviceTime.ui32Seconds; }},
        {"AuxBoardTimeDeviation", [](const Device& d) { return d.m_i32AuxBoardTimeDeviation; }},
        {"FaultStatus", [](const Device& d) { return d.m_ui16FaultStatus; }},
        {"FaultMask", [](const Device& d) { return d.m_ui16FaultMask; }},
        {"FaultLatch", [](const Device& d) { return d.m_ui16FaultLatch; }},
        {"SpoofState", [](const Device& d) { return d.m_ui16SpoofState; }},
        {"SpoofStatus.Figure", [](const Device& d) { return d.m_SpoofStatus.ui16Value; }},
        {"SpoofDetection.Threshold", [](const Device& d) { return d.m_SpoofDetection.ui16Threshold; }},
        {"SpoofAutoRelock", [](const Device& d) { return d.m_ui32SpoofAutoRelock; }},
        {"SpoofRelock", [](const Device& d) { return d.m_ui8SpoofRelock; }},
        {"SignalToNoise.Beidou", [](const Device& d) { return d.m_SignalToNoise.ui8BeiDou; }},
        {"SignalToNoise.Galileo", [](const Device& d) { return d.m_SignalToNoise.ui8Galileo; }},
        {"ConnectedComPort", [](const Device& d) { return d.m_nConnectedComPort; }},
    };
    // The NaN check comes first so that a field name the simulator has no number for is reported
    // as such. The comparison after it has no tolerance: a floating-point field passes only if
    // both sides hold the value at the same precision.
    for (const FieldCheck& c : checks)
    {
        const double expected = run.sim.GetField(c.field);
        ASSERT_FALSE(std::isnan(expected)) << c.field;
        EXPECT_EQ(c.value(run.device), expected) << c.field;
    }

    const Device& d = run.device;
    EXPECT_STREQ(d.m_szSerialNumber, run.sim.GetText("SerialNumber").c_str());
    // Built with an explicit length of 12, so the comparison covers exactly that many characters
    // and does not depend on where a terminating zero stands.
    EXPECT_EQ(std::string(d.m_szVersionDate, 12), run.sim.GetText("VersionDate"));
    EXPECT_STREQ(d.m_GNSSReceiverInfo.Text.szFirmwareVersion, run.sim.GetText("GNSSReceiverInfo.FirmwareText").c_str());
    EXPECT_STREQ(d.m_aszCustomBroadcastString[0], run.sim.GetText("CustomBroadcast[0]").c_str());
    EXPECT_STREQ(d.m_aszCustomBroadcastString[1], run.sim.GetText("CustomBroadcast[1]").c_str());
    EXPECT_EQ(d.FormatDeviceTime(), "UTC 2026-06-15 12:34:41");   // the clock's count less 15 s

    // A record can hold the right bytes and still be unusable, since writes leave out records
    // whose flag is false. A failure prints only the position in this list, so keep the order
    // stable and count from 0.
    const bool flags[] = {
        d.m_bModelValid, d.m_bModelVersionValid, d.m_bSerialNumberValid, d.m_bFirmwareVersionValid,
        d.m_bPrimaryFirmwareVersionValid, d.m_bSecondaryFirmwareVersionValid, d.m_bVersionDateValid,
        d.m_bGNSSReceiverInfoValid, d.m_bLCDBacklightValid, d.m_bCDisplayFormatValid, d.m_bKeylockModeValid,
        d.m_bLocalOffsetValid, d.m_bDSTValid, d.m_abComPortSettingsValid[0], d.m_abComPortSettingsValid[1],
        d.m_bConnectedComPortValid, d.m_abBroadcastValid[0], d.m_abBroadcastValid[1],
        d.m_abCustomBroadcastStringValid[0], d.m_abCustomBroadcastStringValid[1], d.m_abPulseOutputValid[0],
        d.m_abPulseOutputValid[1], d.m_bRelayConfigValid, d.m_bGNSSSourceValid, d.m_bAntennaVoltageValid,
        d.m_bCableDelayValid, d.m_bEventInputValid, d.m_bOutOfLockTimeValid, d.m_bAuxBoardValid,
        d.m_bAuxBoardTimeDeviationValid, d.m_bPowerSupplyValid, d.m_bSecurityLevelValid, d.m_bSpoofDetectionValid,
        d.m_bSpoofAutoRelockValid, d.m_bSpoofRelockValid, d.m_bSpoofStatusValid, d.m_bSpoofStateValid,
        d.m_bFaultStatusValid, d.m_bFaultMaskValid, d.m_bFaultLatchValid, d.m_bDeviceTimeValid,
        d.m_bPositionLockValid, d.m_bPositionLearnValid, d.m_bPositionValid, d.m_bSignalToNoiseValid,
        d.m_bAntennaStatusValid, d.m_bPowerSupplyVoltageValid, d.m_bTimeQualityValid,
        d.m_bAccuracyConfidenceFactorValid, d.m_bOscillatorTypeValid, d.m_bHoldoverTableValid, d.m_bRunTimeValid,
        d.m_bSlewRateValid};
    for (size_t i = 0; i < sizeof(flags) / sizeof(flags[0]); ++i)
        EXPECT_TRUE(flags[i]) << "flag " << i;
    // A configuration read does not fetch the boot loader version, so its flag has to stay false;
    // this also shows that flags are not simply all set at once.
    EXPECT_FALSE(d.m_bBootLoaderVersionValid);
    EXPECT_EQ(run.device.GetPhase(), ePHASE_IDLE);
}

// Checks the whole conversation, so a request added, dropped, repeated or moved in the product's
// table fails here first. The total is 5 opening frames, 51 table entries and 1 closing frame, 57
// in all.
TEST_F(ReadWriteTest, ReadWireOrderIsTheReadTable)
{
    ASSERT_TRUE(Read()) << run.strFinalText;
    const std::vector<SimRequest> frames = run.sim.ReceivedFrames();
    // Session start (twice), model, connected port, security level ...
    ASSERT_EQ(frames.size(), 5u + 51u + 1u);
    // The braces build a temporary vector from the first five frames. The size was asserted
    // beforehand, so neither this range nor the index 5 + k below can run past the end. Security
    // level (22) is asked here and again as entry 25 of the table.
    EXPECT_EQ(Ids({frames.begin(), frames.begin() + 5}), (std::vector<uint16_t>{529, 529, 0, 10, 22}));
    for (size_t k = 0; k < 51; ++k)
    {
        const SimRequest& rq = frames[5 + k];
        EXPECT_EQ(rq.dst, kReadTable[k].address) << "entry " << k;
        EXPECT_EQ(rq.id, kReadTable[k].id) << "entry " << k;
        // Comparing the whole data vector checks its length as well: a request without a parameter
        // must be empty, and one with a parameter must carry one byte and no more.
        const std::vector<uint8_t> data =
            kReadTable[k].parameter < 0 ? std::vector<uint8_t>{}
                                        : std::vector<uint8_t>{static_cast<uint8_t>(kReadTable[k].parameter)};
        EXPECT_EQ(rq.data, data) << "entry " << k;
        EXPECT_FALSE(rq.hasPasswordBlock);
    }
    // ... and the end of the session.
    EXPECT_EQ(frames.back().id, 530);
    // The clock must have seen the session end and the PC must have let go of the port; otherwise
    // the next operation would start from a half-open state.
    EXPECT_FALSE(run.sim.InSession());
    EXPECT_FALSE(run.serial.IsOpen());
}

TEST_F(ReadWriteTest, ReadReportsPercentagesBelowOneHundred)
{
    ASSERT_TRUE(Read()) << run.strFinalText;
    // Integer division truncates: step 1 gives 99 * 1 / 51 = 1, step 2 gives 198 / 51 = 3, and
    // step 50 gives 4950 / 51 = 97. Each step adds almost 2, so no two steps share a percentage
    // and folding leaves exactly 51 values. The percentage is reported from the index of the step,
    // which is why the last one stays below 99.
    std::vector<int> expected;
    for (int k = 0; k < 51; ++k)
        expected.push_back(99 * k / 51);
    EXPECT_EQ(Folded(run.Percentages()), expected);
    EXPECT_EQ(expected[1], 1);
    EXPECT_EQ(expected[2], 3);
    EXPECT_EQ(expected.back(), 97);
    for (const ProgressReport& r : run.Reports())
    {
        if (r.lStatus == ePROGRESS_PERCENT)
        {
            EXPECT_EQ(r.strText, "Reading Device Configuration");
        }
    }
}

TEST_F(ReadWriteTest, VerifyReadsWithItsOwnText)
{
    // Verify runs the same worker as a read; the mode alone selects the text. It is set directly
    // here because Read() would add the read bit.
    run.device.SetOperationMode(eOPERATION_VERIFY);
    run.device.SetOperationKind(eKIND_CONFIGURATION);
    ASSERT_TRUE(run.Run(&Device::ReadDeviceConfigurationThread)) << run.strFinalText;
    const std::vector<ProgressReport> reports = run.Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().strText, "Verifying Device Configuration");
}

// A value outside the accepted range is treated as a failed read, not stored and not clamped. The
// refusal names the value so that the user can see what the clock sent.
TEST_F(ReadWriteTest, RefusedValueStopsTheReadAtItsEntry)
{
    run.sim.SetField("LCDBacklight", 200);
    EXPECT_FALSE(Read());
    EXPECT_EQ(run.strFinalText, "Unexpected Backlight value [200]");
    // Records before the entry are kept; nothing after it is asked for.
    EXPECT_TRUE(run.device.m_bVersionDateValid);
    EXPECT_FALSE(run.device.m_bLCDBacklightValid);
    const std::vector<uint16_t> ids = Ids(run.sim.ReceivedFrames());
    EXPECT_FALSE(Contains(ids, 12));
    // Even a failed read ends the session properly, with 530 as the last frame.
    EXPECT_EQ(ids.back(), 530);
}

TEST_F(ReadWriteTest, ShortAnswerIsRefusedNotPadded)
{
    // The clock's firmware version arrives one byte short.
    run.sim.AddFault(3, 0, SimFault::Shorter(1));
    EXPECT_FALSE(Read());
    // The response id is the request id plus 256, so request 3 is answered by 259. The record
    // needs 3 data bytes and the simulator held back 1, which leaves the 2 in the text.
    EXPECT_EQ(run.strFinalText, "Incomplete response 259 from the device: 2 of 3 data bytes received");
    EXPECT_FALSE(run.device.m_bFirmwareVersionValid);
    EXPECT_EQ(run.device.m_FirmwareVersion.ui8Build, 0);
}

TEST_F(ReadWriteTest, AnAdapterPulledOutDuringAReadIsNamedAtOnce)
{
    // The clock is quiet about one request while the adapter is pulled out.
    run.sim.AddFault(12, 0, SimFault::Silence());
    // Runs beside the read, because Read() blocks until it is over. It waits until request 12 has
    // reached the clock, then a further 100 ms so that the PC is already waiting for the answer
    // when the line drops. The 10 second limit keeps the thread from waiting for ever if the
    // request never comes; it then hangs up all the same.
    std::thread unplug([this] {
        const auto tLimit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (run.sim.FramesWithId(12).empty() && std::chrono::steady_clock::now() < tLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.sim.HangUp();
    });
    const auto tStart = std::chrono::steady_clock::now();
    // An EXPECT and not an ASSERT: leaving the test before join() would destroy a running
    // std::thread, which terminates the whole test program.
    EXPECT_FALSE(Read());
    const auto tTaken = std::chrono::steady_clock::now() - tStart;
    unplug.join();
    EXPECT_EQ(run.strFinalText, "Lost the connection to serial port " + GetPortNameFromPath(run.sim.SlavePath()));
    // The bound has to stay below the receive time-out of about 3 seconds. A device that merely
    // waited out the silence would pass the other checks but not this one.
    EXPECT_LT(tTaken, std::chrono::seconds(2));
}

struct VersionRefusal
{
    const char* field;
    double value;
    // Compared as a whole, line breaks included, so a change of wording in the product has to be
    // made here too.
    const char* text;
};

TEST_F(ReadWriteTest, VersionRefusalsStopTheReadWithTheirTexts)
{
    // The firmware cases sit one minor version below what their text demands: 15 against v01.16,
    // and 12 against v01.13 for the secondary processor.
    const VersionRefusal cases[] = {
        {"ProtocolVersion", 18,
         "Communication Protocol Incompatibility\n\nPlease upgrade the device's firmware to use a newer "
         "communication protocol"},
        {"FirmwareVersion.Minor", 15, "Incompatible Firmware Version\n\nPlease upgrade the device's firmware to v01.16 or newer"},
        {"PrimaryFirmwareVersion.Major", 1,
         "Incompatible Primary Firmware Version\n\nPlease upgrade the device's primary firmware to v01.16 or newer"},
        {"SecondaryFirmwareVersion.Minor", 12,
         "Incompatible Secondary Firmware Version\n\nPlease upgrade the device's secondary firmware to v01.13 or "
         "newer"},
    };
    for (const VersionRefusal& c : cases)
    {
        // A runner of its own per case, so that the lowered version of one case cannot stop the
        // next case at the wrong entry.
        OperationRunner fresh;
        ASSERT_TRUE(fresh.sim.SetField(c.field, c.value));
        // Major version 1 is not refused by itself, since v01.16 is acceptable. The minor version
        // has to go down to 15 as well before the clock counts as too old.
        if (std::string(c.field) == "PrimaryFirmwareVersion.Major")
            fresh.sim.SetField("PrimaryFirmwareVersion.Minor", 15);
        fresh.device.SetOperationMode(eOPERATION_READ);
        fresh.device.SetOperationKind(eKIND_CONFIGURATION);
        EXPECT_FALSE(fresh.Run(&Device::ReadDeviceConfigurationThread)) << c.field;
        EXPECT_EQ(fresh.strFinalText, c.text) << c.field;
        EXPECT_FALSE(Contains(Ids(fresh.sim.ReceivedFrames()), 1)) << c.field;   // stopped before entry 4

        // The matching ignore bit lets the same clock be read.
        fresh.sim.ClearLog();
        // There is one bit for the protocol version and one shared by all three firmware versions.
        // The clock still reports the old version, so success here comes from the bit alone.
        fresh.device.SetOperationMode(eOPERATION_READ | (std::string(c.field) == "ProtocolVersion"
                                                             ? eOPERATION_IGNORE_PROTOCOL_VERSION
                                                             : eOPERATION_IGNORE_FIRMWARE_VERSION));
        EXPECT_TRUE(fresh.Run(&Device::ReadDeviceConfigurationThread)) << c.field << ": " << fresh.strFinalText;
    }
}

// ---- Write ----

TEST_F(ReadWriteTest, ReadThenWriteEchoesEveryWritableRecord)
{
    ASSERT_TRUE(Read()) << run.strFinalText;
    // The clock is cabled to COM 1 (port 0): its entry goes last.
    std::map<std::string, std::vector<uint8_t>> before;
    // Taken before the write, because the write changes the simulator's records: compared
    // afterwards, a wrong byte would be compared with itself. The log is then cleared so that only
    // the write's frames are counted.
    for (const WireWrite& w : kWriteTable)
        before[w.record] = run.sim.RecordBytes(w.record);
    run.sim.ClearLog();
    run.ClearReports();

    ASSERT_TRUE(Write()) << run.strFinalText;
    const std::vector<SimRequest> frames = WriteFrames();
    std::vector<WireWrite> expected(std::begin(kWriteTable), std::end(kWriteTable));
    // The table lists the ports for a clock cabled to COM 2, with port 1 last. This clock is on
    // port 0, so the last two rows change places.
    std::swap(expected[expected.size() - 1], expected[expected.size() - 2]);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].id, expected[i].id) << "write " << i;
        EXPECT_EQ(frames[i].dst, 0);
        // Equal bytes mean that decoding on the read and encoding on the write undo each other,
        // reserved fields included. A read followed by an unedited write therefore leaves the
        // clock's settings as they were.
        EXPECT_EQ(frames[i].data, before[expected[i].record]) << "write " << i << " " << expected[i].record;
    }
    // 29 steps, although only 25 frames go out: the four steps that were not asked for are counted
    // too. Step 28 gives 99 * 28 / 29 = 95, the last value reported.
    std::vector<int> percent;
    for (int k = 0; k < 29; ++k)
        percent.push_back(99 * k / 29);
    EXPECT_EQ(Folded(run.Percentages()), percent);
    for (const ProgressReport& r : run.Reports())
    {
        if (r.lStatus == ePROGRESS_PERCENT)
        {
            EXPECT_EQ(r.strText, "Writing Device Configuration");
        }
    }
    EXPECT_EQ(Ids(run.sim.ReceivedFrames()).back(), 530);
    EXPECT_EQ(run.device.GetPhase(), ePHASE_IDLE);
}

struct ConditionalCase
{
    const char* name;
    // Runs after KeepLinkSettings and before the write, so its edits are the last word on the
    // device's state. An ASSERT that fails inside it leaves only the lambda; the failure is
    // recorded, but the case goes on.
    std::function<void(Device&)> setup;
    uint16_t id;
    bool sent;
};

// Each condition is tried both ways, since a step that is always sent or never sent would pass one
// half. The unwanted direction matters most: a password, fault clear or security level must not
// reach a clock unless the user asked for it.
TEST_F(ReadWriteTest, ConditionalWriteEntries)
{
    const ConditionalCase cases[] = {
        {"no new administrator password", [](Device&) {}, 512, false},
        {"new administrator password", [](Device& d) { ASSERT_TRUE(d.SetNewAdministratorPassword("N")); }, 512,
         true},
        {"no new operator password", [](Device&) {}, 513, false},
        {"new operator password", [](Device& d) { ASSERT_TRUE(d.SetNewOperatorPassword("Op-2")); }, 513, true},
        {"fault clear 0", [](Device& d) { d.SetFaultClearMask(0); }, 560, false},
        {"fault clear", [](Device& d) { d.SetFaultClearMask(0x0440); }, 560, true},
        {"board type 3", [](Device& d) { d.SetAuxBoardType(3); }, 564, false},
        {"board type 4", [](Device& d) { d.SetAuxBoardType(4); }, 564, true},
        {"security level untouched", [](Device&) {}, 539, false},
        {"security level edited", [](Device& d) { d.m_bWriteSecurityLevel = true; }, 539, true},
    };
    for (const ConditionalCase& c : cases)
    {
        // New passwords, masks and the security flag stay in the device, so a shared runner would
        // let one case's edit send a message that the next case expects to be absent.
        OperationRunner fresh;
        KeepLinkSettings(fresh.device);
        c.setup(fresh.device);
        fresh.device.SetOperationMode(eOPERATION_WRITE);
        fresh.device.SetOperationKind(eKIND_CONFIGURATION);
        ASSERT_TRUE(fresh.Run(&Device::WriteDeviceConfigurationThread)) << c.name << ": " << fresh.strFinalText;
        const std::vector<uint16_t> ids = Ids(fresh.sim.ReceivedFrames());
        EXPECT_EQ(Contains(ids, c.id), c.sent) << c.name;
        // Skipped entries still count for the progress.
        EXPECT_EQ(Folded(fresh.Percentages()).size(), 29u) << c.name;
    }
}

// A record that holds no value (never read from this clock, opened or
// entered) is left out of the write and named, whatever the record holds.
TEST_F(ReadWriteTest, RecordsWithoutAValueAreNotWrittenButNamed)
{
    KeepLinkSettings(run.device);
    // Board type 4 makes 564 due. Without it the message would be left out because of the board,
    // and the test would not show that a lacking value has the same effect.
    ASSERT_TRUE(run.device.SetAuxBoardType(4));
    run.device.m_bLocalOffsetValid = false;
    run.device.m_bAntennaVoltageValid = false;
    run.device.m_abBroadcastValid[eUART_COM2] = false;   // the message carries both ports
    run.device.m_bAuxBoardTimeDeviationValid = false;
    ASSERT_TRUE(Write()) << run.strFinalText;

    const std::vector<uint16_t> ids = Ids(WriteFrames());
    for (uint16_t id : {523, 537, 528, 564})
        EXPECT_FALSE(Contains(ids, id)) << id;
    // 25 rows less the four held back. One cleared port flag is enough to hold back 528 for both
    // ports, because half of the message would be unknown.
    EXPECT_EQ(ids.size(), 21u);
    std::vector<std::string> names;
    for (const Device::SkippedStep& step : run.device.GetSkippedWriteSteps())
    {
        names.push_back(step.strName.ToStdString());
        EXPECT_EQ(step.strReason, "no value was read, opened or entered");
    }
    // Skipped steps are listed in the order of the write table, not in the order the flags were
    // cleared above: 528, 523, 537, 564.
    EXPECT_EQ(names, (std::vector<std::string>{"COM 1 and COM 2: Broadcast", "Time: Local Offset",
                                                "Misc: Antenna Voltage",
                                                "Options: Time & Frequency Monitor Time Deviation"}));
    const Device::WriteOutcome outcome = run.device.GetWriteOutcome();
    // Records without a value are not counted as due, so 21 of 21 is complete although four
    // settings were left out. Whoever shows the result has to look at the skipped steps as well.
    EXPECT_EQ(outcome.nDue, 21u);
    EXPECT_EQ(outcome.nApplied, 21u);
    EXPECT_TRUE(outcome.bComplete);
}

// A read forgiven its unanswered requests leaves those records without a
// value, although an earlier clock's values are still in them: a write
// afterwards leaves the second clock's own settings alone.
TEST_F(ReadWriteTest, ValuesAForgivenReadMissedAreNotWrittenFromAnEarlierClock)
{
    // Differs from the 60 set below, so a value left over from the first read would be
    // recognisable if it were written.
    ASSERT_TRUE(run.sim.SetField("LocalOffset", -420));
    ASSERT_TRUE(Read()) << run.strFinalText;
    ASSERT_TRUE(run.device.m_bLocalOffsetValid);

    // Despite its name, the option also forgives silent requests to address 0, here 13 and 15, and
    // not only those to the secondary processor.
    run.bIgnoreSecondaryFirmwareReadErrors = true;
    ASSERT_TRUE(run.sim.SetField("LocalOffset", 60));
    ASSERT_TRUE(run.sim.SetField("OutOfLockTime", 1230));
    for (uint16_t id : {13, 15})
        run.sim.AddFault(id, 0, SimFault::Silence());
    ASSERT_TRUE(Read(eOPERATION_VERIFY)) << run.strFinalText;
    // The first read set these flags. The second has to take them back when the request stays
    // unanswered, because the old values are still in the members and the flag is all that keeps
    // them from being written.
    EXPECT_FALSE(run.device.m_bLocalOffsetValid);
    EXPECT_FALSE(run.device.m_bOutOfLockTimeValid);
    EXPECT_EQ(run.device.GetSkippedReadSteps().size(), 2u);

    run.sim.ClearFaults();
    run.sim.ClearLog();
    KeepLinkSettings(run.device);
    // KeepLinkSettings has just marked every record as given, so the state the forgiven read left
    // behind is restored by hand. Without these two lines the write would send both records.
    run.device.m_bLocalOffsetValid = false;
    run.device.m_bOutOfLockTimeValid = false;
    ASSERT_TRUE(Write()) << run.strFinalText;
    EXPECT_TRUE(run.sim.FramesWithId(523).empty());
    EXPECT_TRUE(run.sim.FramesWithId(525).empty());
    EXPECT_EQ(run.sim.GetField("LocalOffset"), 60);
    EXPECT_EQ(run.sim.GetField("OutOfLockTime"), 1230);
}

// How far a write got is kept for the result: the settings the clock
// acknowledged before the write stopped.
TEST_F(ReadWriteTest, AWriteThatStopsPartWayCountsWhatReachedTheClock)
{
    KeepLinkSettings(run.device);
    run.sim.AddFault(524, 0, SimFault::Silence());   // the sixth setting
    EXPECT_FALSE(Write());
    const Device::WriteOutcome outcome = run.device.GetWriteOutcome();
    // The five acknowledged settings are 517, 528, 531, 532 and 523. Message 524 was sent but not
    // acknowledged, so it does not count.
    EXPECT_EQ(outcome.nApplied, 5u);
    // The 25 rows without 564, as no board of type 4 has been set. The count covers the whole
    // write and not just the part that was reached.
    EXPECT_EQ(outcome.nDue, 24u);
    EXPECT_FALSE(outcome.bComplete);

    // A later read does not change it; a later write starts afresh.
    run.sim.ClearFaults();
    ASSERT_TRUE(Read(eOPERATION_VERIFY)) << run.strFinalText;
    EXPECT_EQ(run.device.GetWriteOutcome().nApplied, 5u);
    // The verify loaded the clock's own port settings, and writing those could change the link, so
    // the PC's settings are put back first.
    KeepLinkSettings(run.device);
    ASSERT_TRUE(Write()) << run.strFinalText;
    // Compared with each other and not with a number, because the read also took over the clock's
    // board type, which decides whether 564 is due.
    EXPECT_EQ(run.device.GetWriteOutcome().nApplied, run.device.GetWriteOutcome().nDue);
    EXPECT_TRUE(run.device.GetWriteOutcome().bComplete);
}

// The clock's port the PC is cabled to takes its new settings, then the PC's
// port cannot follow: the write fails, but the clock has taken every setting,
// that last one included.
TEST_F(ReadWriteTest, APortChangeTheClockAcknowledgedCountsAsTakenWhenThePcCannotFollow)
{
    run.sim.SetConnectedPort(0);
    KeepLinkSettings(run.device);
    // Only the connected port changes, and it is written last. The clock acknowledges at the old
    // speed and then switches; the PC's attempt to switch to 57600 is what the next line makes
    // fail.
    run.device.m_aComPortSettings[eUART_COM1].ui8BaudRate = eBAUDRATE_57600;
    run.sim.RefusePcBaudRate(57600);
    EXPECT_FALSE(Write());
    EXPECT_EQ(run.sim.GetField("ComPort[0].BaudRate"), eBAUDRATE_57600);
    const Device::WriteOutcome outcome = run.device.GetWriteOutcome();
    EXPECT_FALSE(outcome.bComplete);
    // All due settings were applied, yet the outcome is not complete. The two are separate facts,
    // so bComplete must not be worked out by comparing the counts.
    EXPECT_EQ(outcome.nApplied, outcome.nDue);
}

TEST_F(ReadWriteTest, NewPasswordsTravelEnciphered)
{
    KeepLinkSettings(run.device);
    // One character here and fifteen in the next line, so that both a nearly empty and a long
    // password have to survive enciphering and deciphering.
    ASSERT_TRUE(run.device.SetNewAdministratorPassword("A"));
    ASSERT_TRUE(run.device.SetNewOperatorPassword("Operator-15char"));
    ASSERT_TRUE(Write()) << run.strFinalText;

    const std::vector<SimPasswordChange> changes = run.sim.PasswordChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, 512);
    EXPECT_EQ(changes[0].password, "A");
    EXPECT_TRUE(changes[0].accepted);
    EXPECT_EQ(changes[1].id, 513);
    EXPECT_EQ(changes[1].password, "Operator-15char");
    EXPECT_TRUE(changes[1].accepted);
    // Plain text would start with the letter and its terminating zero. The check above shows that
    // the simulator deciphers the message correctly, and this one that there was something to
    // decipher.
    for (const SimRequest& rq : run.sim.FramesWithId(512))
        EXPECT_NE(std::vector<uint8_t>(rq.data.begin(), rq.data.begin() + 2), (std::vector<uint8_t>{'A', 0}));
    EXPECT_EQ(run.sim.AdministratorPassword(), "A");
    EXPECT_EQ(run.device.GetAuthState(true), eAUTH_ADMIN_PASSWORD_CHANGED);
}

TEST_F(ReadWriteTest, NewPasswordIsEncipheredAgainAfterAPasswordRefusal)
{
    // The clock demands the administrator password for 512 only: the retry
    // after its NAK must carry the new password under the NAK's tail, or the
    // clock would store whatever the stale block deciphers to.
    KeepLinkSettings(run.device);
    run.sim.RequirePassword(512, SimRole::Administrator);
    // Copied before the write and captured by value, because the write changes the simulator's
    // password while the prompt must be answered with the one that was in force before.
    const std::string strAdmin = run.sim.AdministratorPassword();
    run.answerPassword = [strAdmin](const ProgressReport&, wxString& strPassword) {
        strPassword = wxString::FromUTF8(strAdmin.c_str());
        return true;
    };
    ASSERT_TRUE(run.device.SetNewAdministratorPassword("NewAdmin7"));
    ASSERT_TRUE(Write()) << run.strFinalText;

    EXPECT_EQ(run.PasswordPrompts().size(), 1u);
    const std::vector<SimPasswordChange> changes = run.sim.PasswordChanges();
    // Only the last change is judged; how many attempts the simulator logs is left open, since the
    // first one is refused.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().password, "NewAdmin7");
    EXPECT_TRUE(changes.back().accepted);
    EXPECT_EQ(run.sim.AdministratorPassword(), "NewAdmin7");
}

TEST_F(ReadWriteTest, ConnectedPortIsWrittenLast)
{
    // Tried with both ports, because with a fixed order one of the two would come out right by
    // chance. New settings can alter the link, so whatever followed the connected port's entry
    // might no longer arrive.
    for (uint8_t connected : {0, 1})
    {
        OperationRunner fresh;
        fresh.sim.SetConnectedPort(connected);
        KeepLinkSettings(fresh.device);
        fresh.device.SetOperationMode(eOPERATION_WRITE);
        fresh.device.SetOperationKind(eKIND_CONFIGURATION);
        ASSERT_TRUE(fresh.Run(&Device::WriteDeviceConfigurationThread)) << fresh.strFinalText;
        const std::vector<SimRequest> ports = fresh.sim.FramesWithId(515);
        ASSERT_EQ(ports.size(), 2u);
        EXPECT_EQ(ports[0].data[0], connected == 0 ? 1 : 0);
        EXPECT_EQ(ports[1].data[0], connected);
        // Nothing but the end of the session follows them.
        const std::vector<uint16_t> ids = Ids(fresh.sim.ReceivedFrames());
        // The size is unsigned, so ids.size() - 3 would wrap round to a huge index if fewer than
        // three frames had arrived.
        ASSERT_GE(ids.size(), 3u);
        EXPECT_EQ(ids[ids.size() - 3], 515);
        EXPECT_EQ(ids[ids.size() - 2], 515);
        EXPECT_EQ(ids.back(), 530);
    }
}

TEST_F(ReadWriteTest, WriteWithVerifyIsOneSession)
{
    ASSERT_TRUE(Read()) << run.strFinalText;
    run.sim.ClearLog();
    // Both bits go in before the sequence starts, so each worker can tell that it is part of a
    // pair: the write leaves the session open and the read closes it. Two separate sessions would
    // show four 529 frames and two 530 frames.
    run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);
    run.device.SetOperationKind(eKIND_CONFIGURATION);
    ASSERT_TRUE(run.RunSequence({&Device::WriteDeviceConfigurationThread, &Device::ReadDeviceConfigurationThread}))
        << run.strFinalText;
    const std::vector<uint16_t> ids = Ids(run.sim.ReceivedFrames());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 529), 2);   // one session start (sent twice)
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 530), 1);
    EXPECT_EQ(ids.back(), 530);
}

TEST_F(ReadWriteTest, SpecialCommandsAreSentAlone)
{
    // When learn start and relock are both set, learn start wins and relock is not sent. The kind
    // is still configuration in these runs, yet nothing of the write table goes out.
    const std::pair<uint16_t, uint16_t> commands[] = {
        {eOPERATION_START_LEARN, 518},
        {eOPERATION_RESUME_DEMO_LEARN, 519},
        {eOPERATION_RELOCK, 572},
        {eOPERATION_START_LEARN | eOPERATION_RELOCK, 518},
        {eOPERATION_RELOCK | eOPERATION_READ, 572},   // no read follows a command
    };
    for (const auto& c : commands)
    {
        // All commands share one runner, so both logs are emptied before each pass. The checks
        // below expect exactly one command, and the list returned by Commands() has to be fresh
        // for that.
        run.sim.ClearLog();
        run.ClearReports();
        ASSERT_TRUE(Write(c.first)) << run.strFinalText;
        EXPECT_EQ(Ids(WriteFrames()), std::vector<uint16_t>{c.second});
        EXPECT_EQ(Ids(run.sim.ReceivedFrames()).back(), 530);
        // A command is a single step, reported at 0 percent.
        EXPECT_EQ(Folded(run.Percentages()), std::vector<int>{0});
        EXPECT_EQ(run.sim.Commands(), std::vector<uint16_t>{c.second});
    }
}

// ---- Passwords ----

TEST_F(ReadWriteTest, CancelledPasswordAtLevelZeroSkipsTheStep)
{
    // At level 0 a cancelled prompt costs only the current step; the next test shows that at level
    // 2 it ends the write.
    run.sim.SetSecurityLevel(0);
    run.sim.RequirePassword(533, SimRole::Administrator);
    KeepLinkSettings(run.device);
    run.answerPassword = [](const ProgressReport&, wxString&) { return false; };

    ASSERT_TRUE(Write()) << run.strFinalText;
    const std::vector<ProgressReport> prompts = run.PasswordPrompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].strText,
              "The current step requires an Administrator password.\nCANCEL will skip this step and continue the "
              "operation.");
    const std::vector<uint16_t> ids = Ids(WriteFrames());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 533), 1);   // asked once, refused, skipped
    EXPECT_TRUE(Contains(ids, 520));                         // the entry after it went out
    // No board of type 4 is set, so 24 and not 25. The refused 533 is included because the log
    // records what was sent.
    EXPECT_EQ(ids.size(), 24u);                              // every entry due, 533 among them

    // The skipped step is kept for the result, by the name the user knows.
    const std::vector<Device::SkippedStep> skipped = run.device.GetSkippedWriteSteps();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].strName, "Outputs: Status Relay");
    EXPECT_EQ(skipped[0].strReason, "password not given");
}

TEST_F(ReadWriteTest, CancelledPasswordAtOtherLevelsStopsTheWrite)
{
    // The port settings can be left alone in this test: the write stops at 533, and the port
    // entries come at the very end of the table.
    MarkConfigurationGiven(run.device);
    run.sim.SetSecurityLevel(2);
    run.sim.RequirePassword(533, SimRole::Administrator);
    run.answerPassword = [](const ProgressReport&, wxString&) { return false; };

    EXPECT_FALSE(Write());
    EXPECT_EQ(run.strFinalText, "Authentication Required");
    const std::vector<uint16_t> ids = Ids(WriteFrames());
    EXPECT_EQ(ids.back(), 533);
    // Cancelling leaves nothing behind, so the next operation starts without a password and asks
    // again.
    EXPECT_FALSE(run.device.HasPassword());
    EXPECT_EQ(run.device.GetAuthState(), eAUTH_NONE);
    EXPECT_EQ(run.device.GetAuthState(true), 0);
}

TEST_F(ReadWriteTest, CancelledPasswordStopsTheRead)
{
    // Request 13 comes after thirteen entries that are answered without a password, so the prompt
    // appears in the middle of a read. Unlike a write at level 0, a read offers no way to skip the
    // step; its text speaks of aborting.
    run.sim.RequirePassword(13, SimRole::Operator);
    run.answerPassword = [](const ProgressReport&, wxString&) { return false; };
    EXPECT_FALSE(Read());
    EXPECT_EQ(run.strFinalText, "Authentication Required");
    ASSERT_EQ(run.PasswordPrompts().size(), 1u);
    EXPECT_EQ(run.PasswordPrompts()[0].strText,
              "Reading the device configuration requires at least an Operator password.\nCANCEL will abort the operation.");
    EXPECT_FALSE(Contains(Ids(run.sim.ReceivedFrames()), 14));
    EXPECT_EQ(Ids(run.sim.ReceivedFrames()).back(), 530);
}

TEST_F(ReadWriteTest, RefusedPasswordsFailTheReadAndAreForgotten)
{
    run.sim.RequirePassword(13, SimRole::Operator);
    // Gives the same wrong answer however often it is asked, so the test ends only because the
    // device gives up by itself. The number of prompts is deliberately not fixed below.
    run.answerPassword = [](const ProgressReport&, wxString& strPassword) {
        strPassword = "wrong";
        return true;
    };
    EXPECT_FALSE(Read());
    EXPECT_EQ(run.strFinalText, "Authentication Failed");
    EXPECT_FALSE(run.PasswordPrompts().empty());
    // A refused password must not be kept, or the next operation would open with it and be refused
    // again.
    EXPECT_FALSE(run.device.HasPassword());
    EXPECT_EQ(run.device.GetAuthState(), eAUTH_NONE);
    EXPECT_FALSE(Contains(Ids(run.sim.ReceivedFrames()), 14));
}

TEST_F(ReadWriteTest, APortLostAtThePasswordPromptIsNamedAndThePasswordDropped)
{
    run.sim.SetSecurityLevel(2);
    run.sim.RequirePassword(533, SimRole::Administrator);
    KeepLinkSettings(run.device);
    // The adapter is pulled out while the prompt is open; then the right
    // password is given.
    run.AnswerPasswordAfterHangUp("Admin5293");

    EXPECT_FALSE(Write());
    EXPECT_EQ(run.PasswordPrompts().size(), 1u);
    // The text tells a lost line from a refused password. Reporting an authentication failure here
    // would send the user looking for another password when the cable is the cause.
    EXPECT_EQ(run.strFinalText, "Lost the connection to serial port " + GetPortNameFromPath(run.sim.SlavePath()));
    // A lost port is no wrong password, but no clock accepted the answer
    // either: what was held before the prompt (nothing) is held again.
    EXPECT_FALSE(run.device.HasPassword());
    EXPECT_EQ(run.device.GetAuthState(), eAUTH_NONE);
}

TEST_F(ReadWriteTest, AcceptedPasswordIsKeptForTheSession)
{
    run.sim.RequirePassword(13, SimRole::Operator);
    run.answerPassword = [](const ProgressReport&, wxString& strPassword) {
        strPassword = "Oper5293";
        return true;
    };
    ASSERT_TRUE(Read()) << run.strFinalText;
    EXPECT_EQ(run.PasswordPrompts().size(), 1u);
    EXPECT_TRUE(run.device.m_bLocalOffsetValid);
    EXPECT_TRUE(run.device.HasPassword());
    // Every request after the prompt carries the block; the end of the
    // session goes without it.
    EXPECT_TRUE(run.sim.FramesWithId(14).at(0).hasPasswordBlock);
    EXPECT_FALSE(run.sim.ReceivedFrames().back().hasPasswordBlock);
}

TEST_F(ReadWriteTest, RememberedAdministratorPasswordOutlivesTheChange)
{
    // Every request needs the administrator's password; the session holds it.
    for (bool bRemember : {false, true})
    {
        OperationRunner fresh;
        fresh.sim.RequirePasswordAtSecurityLevel(0, SimRole::Administrator);
        KeepLinkSettings(fresh.device);
        // The right password is set beforehand, so a prompt during the write could only mean that
        // the device went on using the old one after 512 had changed it.
        ASSERT_TRUE(fresh.device.SetPassword("Admin5293"));
        ASSERT_TRUE(fresh.device.SetNewAdministratorPassword("Changed1"));
        fresh.bRememberPreviousAdministratorPassword = bRemember;
        fresh.device.SetOperationMode(eOPERATION_WRITE);
        fresh.device.SetOperationKind(eKIND_CONFIGURATION);
        ASSERT_TRUE(fresh.Run(&Device::WriteDeviceConfigurationThread)) << fresh.strFinalText;
        EXPECT_EQ(fresh.sim.AdministratorPassword(), "Changed1");
        EXPECT_TRUE(fresh.PasswordPrompts().empty());
        // The entries after 512 went out under the new password.
        EXPECT_TRUE(fresh.sim.FramesWithId(513).empty());
        // The port entries are at the end of the write, far behind 512, so the last of them shows
        // which password the rest of the session used.
        EXPECT_EQ(fresh.sim.FramesWithId(515).back().PasswordText(), "Changed1");

        // The next operation sends the password the session held: the old
        // one when remembered (the next clock of a bulk change), else the new.
        fresh.sim.SetPasswords("Changed1", "Oper5293");
        // Refuses to help, so that a prompt turns into a failed read. Without remembering, the
        // device sends the new password, sees no prompt and succeeds; with remembering it sends
        // the old one, is prompted and fails. That is why both checks below expect !bRemember.
        fresh.answerPassword = [](const ProgressReport&, wxString&) { return false; };
        fresh.device.SetOperationMode(eOPERATION_READ);
        fresh.sim.ClearLog();
        EXPECT_EQ(fresh.Run(&Device::ReadDeviceConfigurationThread), !bRemember) << fresh.strFinalText;
        EXPECT_EQ(fresh.PasswordPrompts().empty(), !bRemember);
    }
}

// A bulk password change with a verify after the write: the verify of the
// clock that was just given the new password runs under it; the old one is
// held again once the operation is over, for the next clock.
TEST_F(ReadWriteTest, RememberedPasswordComesBackAfterTheVerifyOfTheChangedClock)
{
    run.sim.RequirePasswordAtSecurityLevel(0, SimRole::Administrator);
    run.sim.SetPasswords("OLD", "Oper5293");
    KeepLinkSettings(run.device);
    ASSERT_TRUE(run.device.SetPassword("OLD"));
    ASSERT_TRUE(run.device.SetNewAdministratorPassword("NEW"));
    run.bRememberPreviousAdministratorPassword = true;
    // With the verify bit set the operation does not end with the write. Putting the old password
    // back already at that point would make the verify fail on the clock that was just changed.
    run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);
    run.device.SetOperationKind(eKIND_CONFIGURATION);
    ASSERT_TRUE(run.RunSequence({&Device::WriteDeviceConfigurationThread, &Device::ReadDeviceConfigurationThread}))
        << run.strFinalText;
    EXPECT_EQ(run.sim.AdministratorPassword(), "NEW");
    EXPECT_TRUE(run.PasswordPrompts().empty());
    // Request 50 belongs to the read table only, so its last frame must come from the verify.
    EXPECT_EQ(run.sim.FramesWithId(50).back().PasswordText(), "NEW");   // the verify's requests

    // The next clock still has the old password and is served without a prompt.
    run.sim.SetPasswords("OLD", "Oper5293");
    run.sim.ClearLog();
    ASSERT_TRUE(Read()) << run.strFinalText;
    EXPECT_TRUE(run.PasswordPrompts().empty());
    EXPECT_EQ(run.sim.FramesWithId(50).back().PasswordText(), "OLD");
}

}  // namespace
