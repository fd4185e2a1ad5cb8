// Response processing: the range checks, the version checks and what each
// accepted response leaves in the configuration mirror.
#include "ByValue.h"
#include "Device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

// Emits the low byte first whatever the host's byte order; the casts drop the higher bits. 5293 is
// 0x14AD and becomes {0xAD, 0x14}. Negative values go in through a cast to uint16_t, so -720
// becomes 0xFD30 and then {0x30, 0xFD}.
std::vector<uint8_t> LE16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// Same order as LE16 over four bytes: 999999 is 0x000F423F and becomes {0x3F, 0x42, 0x0F, 0x00}.
std::vector<uint8_t> LE32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// Builds the payload from the bit pattern of the float, not from its rounded value: 6.0f is
// 0x40C00000 and becomes {0x00, 0x00, 0xC0, 0x40}.
std::vector<uint8_t> Float(float f)
{
    uint32_t u;
    // Copying the bytes reads the representation without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&u, &f, 4);
    return LE32(u);
}

// Joins the parts in argument order with no padding, so the caller is responsible for the exact
// record length. Single bytes are given as braced lists: Cat({{7}, LE32(999999)}) gives 5 bytes.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A DST record: mode, then start and stop as day of week, minute, month, week.
std::vector<uint8_t> Dst(uint8_t mode, uint8_t startDay, uint16_t startMinute, uint8_t startMonth, uint8_t startWeek,
                         uint8_t stopDay, uint16_t stopMinute, uint8_t stopMonth, uint8_t stopWeek)
{
    // The pieces add up to 11 bytes, the length ShortResponseIsRefusedAndStoresNothing names as
    // complete for response 270. A changed field width here would turn the range cases into length
    // failures.
    return Cat({{mode, startDay}, LE16(startMinute), {startMonth, startWeek, stopDay}, LE16(stopMinute),
                {stopMonth, stopWeek}});
}

class ResponseTest : public ::testing::Test
{
protected:
    // The toolkit builds a new fixture for each test, so records and valid flags start afresh and
    // no test depends on another having run.
    Device dev;
    // Lives as long as the fixture, so text left by one call is still here when the next one
    // starts. Tests that expect an empty message after a failure rely on ProcessResponse resetting
    // it.
    wxString strMessage;

    // Returns the result of ProcessResponse unchanged and leaves its text in strMessage. The
    // source address matters to response 286, which uses it to tell primary from secondary
    // firmware.
    int Process(uint16_t id, const std::vector<uint8_t>& data, uint8_t source = 0)
    {
        // data() of an empty vector may or may not be null, so the null pointer is passed
        // explicitly to make "no payload" the same on every library.
        return dev.ProcessResponse(source, id, strMessage, data.empty() ? nullptr : data.data(),
                                   static_cast<uint16_t>(data.size()));
    }
};

// One range check: the payload, the expected result and message.
struct RangeCase
{
    // Becomes the last part of the test name, so it must be unique within the list and made of
    // letters and digits, or the toolkit rejects the suite.
    const char* name;
    uint16_t id;
    std::vector<uint8_t> data;
    int result;
    // An empty text does not imply success: PulseOutput2, Nak2 and Nak9 fail without a message.
    const char* message;   // "" for none
};

// Printed by name: the toolkit's byte dump of a case holds pointers, so the
// listed test names would change from run to run.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Combines the fixture with GetParam(). Each case runs on its own Device, so the order of the list
// has no influence on the results.
class RangeCheckTest : public ResponseTest, public ::testing::WithParamInterface<RangeCase>
{
};

// The message is compared for accepted cases too, so a stray text beside a result of 1 also fails.
TEST_P(RangeCheckTest, ResultAndMessage)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(Process(c.id, c.data), c.result);
    EXPECT_EQ(strMessage, wxString::FromUTF8(c.message));
}

const std::vector<uint8_t> kGoodDst = Dst(1, 0, 120, 2, 2, 6, 1439, 11, 5);

// Most cases sit on either side of a limit, such as 5940 and 5941. Those with two bad fields fix
// the order of the checks, since only the first failure is reported: {0, 0, 2, 2, 0} has a bad
// word length and bad stop bits and must name the stop bits, so reordering checks breaks them. NaN
// needs its own case because it compares false with both limits; a test for "below 1 or above 6"
// would let it through.
INSTANTIATE_TEST_SUITE_P(
    AllResponses, RangeCheckTest,
    ::testing::Values(
        RangeCase{"ModelOk", 256, LE16(5293), 1, ""},
        RangeCase{"ModelWrong", 256, LE16(5292), -20, "Device is not a model 5293"},
        RangeCase{"ModelVersion1", 257, {1}, 1, ""},
        RangeCase{"ModelVersion2", 257, {2}, -20, "Unexpected Model Version [2]"},
        RangeCase{"Oscillator2", 260, {2}, 1, ""},
        RangeCase{"Oscillator200", 260, {200}, -20, "Unexpected Hold-Over Oscillator Type [200]"},
        RangeCase{"ComPortOk", 265, {1, 8, 1, 1, 2}, 1, ""},
        RangeCase{"ComPortPort", 265, {2, 0, 0, 0, 0}, -20, "Unexpected COM Port"},
        RangeCase{"ComPortBaud", 265, {0, 9, 0, 0, 0}, -20, "Unexpected Baud Rate"},
        RangeCase{"ComPortParityBeforeStop", 265, {0, 0, 0, 2, 3}, -20, "Unexpected Parity Bits"},
        RangeCase{"ComPortStopBeforeWord", 265, {0, 0, 2, 2, 0}, -20, "Unexpected Stop Bits"},
        RangeCase{"ComPortWord", 265, {0, 0, 2, 0, 0}, -20, "Unexpected Word Length"},
        RangeCase{"ConnectedPort1", 266, {1}, 1, ""},
        RangeCase{"ConnectedPort2", 266, {2}, -20, "Unexpected Connected COM Port [2]"},
        RangeCase{"Backlight30", 267, {30}, 1, ""},
        RangeCase{"Backlight254", 267, {254}, 1, ""},
        RangeCase{"Backlight31", 267, {31}, -20, "Unexpected Backlight value [31]"},
        RangeCase{"Backlight253", 267, {253}, -20, "Unexpected Backlight value [253]"},
        RangeCase{"Backlight255", 267, {255}, -20, "Unexpected Backlight value [255]"},
        RangeCase{"Keylock3", 268, {3}, -20, "Unexpected Keylock Mode"},
        RangeCase{"OffsetMin", 269, LE16(static_cast<uint16_t>(-720)), 1, ""},
        RangeCase{"OffsetBelow", 269, LE16(static_cast<uint16_t>(-721)), -20, "Unexpected Local Offset value"},
        RangeCase{"OffsetAbove", 269, LE16(721), -20, "Unexpected Local Offset value"},
        RangeCase{"DstOk", 270, kGoodDst, 1, ""},
        RangeCase{"DstMode", 270, Dst(3, 0, 0, 0, 0, 0, 0, 0, 0), -20, "Unexpected DST Mode"},
        RangeCase{"DstStartDay", 270, Dst(0, 7, 0, 0, 0, 0, 0, 0, 0), -20, "Unexpected Day of Week for DST Start"},
        RangeCase{"DstStartWeekBeforeMinute", 270, Dst(0, 0, 1440, 0, 6, 0, 0, 0, 0), -20,
                  "Unexpected Week of Month for DST Start"},
        RangeCase{"DstStartMinuteBeforeMonth", 270, Dst(0, 0, 1440, 12, 0, 0, 0, 0, 0), -20,
                  "Unexpected Minute for DST Start"},
        RangeCase{"DstStartMonth", 270, Dst(0, 0, 0, 12, 0, 0, 0, 0, 0), -20, "Unexpected Month for DST Start"},
        RangeCase{"DstStopMinute", 270, Dst(0, 0, 0, 0, 0, 0, 1440, 0, 0), -20, "Unexpected Minute for DST Stop"},
        RangeCase{"DstStopDay", 270, Dst(0, 0, 0, 0, 0, 9, 0, 0, 0), -20, "Unexpected Day of Week for DST Stop"},
        RangeCase{"OutOfLock5940", 271, LE16(5940), 1, ""},
        RangeCase{"OutOfLock5941", 271, LE16(5941), -20, "Unexpected Out of Lock Time"},
        RangeCase{"CableDelayMax", 273, Cat({{0}, LE32(999999)}), 1, ""},
        RangeCase{"CableDelayOver", 273, Cat({{0}, LE32(1000000)}), -20, "Unexpected Cable Delay value"},
        RangeCase{"EventRef", 274, {2, 0, 0, 0}, -20, "Unexpected Time Reference for Event/Deviation"},
        RangeCase{"EventMode", 274, {0, 2, 0, 0}, -20, "Unexpected Mode for Event/Deviation"},
        RangeCase{"EventMonitorRef", 274, {0, 0, 2, 0}, -20, "Unexpected Time Reference for Op41"},
        RangeCase{"BroadcastRef1", 275, {2, 0, 0, 0, 0, 0, 0, 0}, -20,
                  "Unexpected Time Reference for Broadcast on COM Port 1"},
        RangeCase{"BroadcastMode2", 275, {0, 9, 0, 0, 1, 10, 0, 0}, -20,
                  "Unexpected Broadcast Mode [10] on COM Port 2"},
        RangeCase{"PulseOutput2", 276, std::vector<uint8_t>(12, 2), -20, ""},
        RangeCase{"Board7", 277, {7, 0}, 1, ""},
        RangeCase{"Board8", 277, {8, 0}, -20, "Unexpected Option Board"},
        RangeCase{"Relay15", 281, {15}, 1, ""},
        RangeCase{"Relay16", 281, {16}, -20, "Unexpected Relay Config value"},
        RangeCase{"SlewRateLow", 282, Cat({LE32(1999), LE32(0)}), -20, "Unexpected Slew Rate"},
        RangeCase{"SlewRateHigh", 282, Cat({LE32(10000001), LE32(0)}), -20, "Unexpected Slew Rate"},
        RangeCase{"SlewLimit", 282, Cat({LE32(2000), LE32(250000001)}), -20, "Unexpected Slew Limit"},
        RangeCase{"CDisplay200", 287, {200}, -20, "Unexpected C Display Format"},
        RangeCase{"AntennaStatus6", 289, Cat({{0, 6}, Float(5), Float(1)}), -20, "Unexpected Antenna Status"},
        RangeCase{"Protocol18", 294, LE16(18), -20,
                  "Communication Protocol Incompatibility\n\nPlease upgrade the device's firmware to use a newer "
                  "communication protocol"},
        RangeCase{"Protocol19", 294, LE16(19), 1, ""},
        RangeCase{"PowerSupply0", 304, {0}, -20, "Unexpected Power Supply Config value 0"},
        RangeCase{"PowerSupply4", 304, {4}, -20, "Unexpected Power Supply Config value 4"},
        RangeCase{"Confidence6", 335, Float(6.0f), 1, ""},
        RangeCase{"Confidence601", 335, Float(6.01f), -20, "Unexpected Accuracy Confidence Factor"},
        RangeCase{"Confidence099", 335, Float(0.99f), -20, "Unexpected Accuracy Confidence Factor"},
        RangeCase{"ConfidenceNaN", 335, Float(std::numeric_limits<float>::quiet_NaN()), -20,
                  "Unexpected Accuracy Confidence Factor"},
        RangeCase{"Ack", 1024, {}, 1, ""},
        RangeCase{"Nak2", 1025, {2}, -13, ""},
        RangeCase{"Nak9", 1025, {9}, -19, ""},
        RangeCase{"RequestId", 30, {1, 2, 3}, -20, "Unhandled Return Code"},
        RangeCase{"UnknownResponse", 283, {0, 0}, -20, "Unhandled Return Code"}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// A refused answer must not disturb an earlier good one, so both halves first store a valid record
// and then send a bad one.
TEST_F(ResponseTest, RefusedValueLeavesTheRecordAndItsFlag)
{
    ASSERT_EQ(Process(267, {30}), 1);
    EXPECT_EQ(Process(267, {31}), -20);
    EXPECT_EQ(dev.m_ui8LCDBacklight, 30);
    EXPECT_TRUE(dev.m_bLCDBacklightValid);

    ASSERT_EQ(Process(270, kGoodDst), 1);
    // Differs from kGoodDst only in the stop minute, 1440 instead of 1439. All start fields pass,
    // so copying the record before its last check would show up as 1440 below.
    EXPECT_EQ(Process(270, Dst(1, 0, 120, 2, 2, 6, 1440, 11, 5)), -20);
    EXPECT_EQ(ByValue(dev.m_DST.Stop.ui16Minute), 1439);
}

// Neighbouring fields mostly get different values, so that a swapped or shifted field is noticed.
TEST_F(ResponseTest, StoresEachRecordFromItsPayload)
{
    // Ten letters without a NUL must come out as nine: the last position is given to the
    // terminator and the 'J' is lost.
    EXPECT_EQ(Process(258, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}), 1);
    EXPECT_STREQ(dev.m_szSerialNumber, "ABCDEFGHI");

    // The first byte selects the array slot, so only slot 1 may be flagged. The rest is baud rate
    // 8, word length 0, stop bits 1 and parity 2.
    EXPECT_EQ(Process(265, {1, 8, 0, 1, 2}), 1);
    EXPECT_TRUE(dev.m_abComPortSettingsValid[1]);
    EXPECT_FALSE(dev.m_abComPortSettingsValid[0]);
    EXPECT_EQ(dev.m_aComPortSettings[1].ui8BaudRate, 8);
    EXPECT_EQ(dev.m_aComPortSettings[1].ui8StopBits, 1);
    EXPECT_EQ(dev.m_aComPortSettings[1].ui8Parity, 2);

    EXPECT_EQ(Process(273, Cat({{7}, LE32(999999)}), 0), 1);
    EXPECT_EQ(dev.m_CableDelay.ui8Parameter, 7);
    EXPECT_EQ(ByValue(dev.m_CableDelay.ui32Delay), 999999u);

    // The last byte sent is 9, yet the reserved field must read 0, so this record is not a plain
    // copy of the payload.
    EXPECT_EQ(Process(274, {1, 1, 1, 9}), 1);
    EXPECT_EQ(dev.m_EventInput.ui8AuxBoardTimeReference, 1);
    EXPECT_EQ(dev.m_EventInput.ui8Reserved, 0);

    // Twelve bytes: the first picks the output, the fourth (50) is the width in hundredths, and 60
    // is the first of two 32-bit values.
    const std::vector<uint8_t> pulse = Cat({{1, 0xA2, 25, 50}, LE32(60), LE32(2)});
    EXPECT_EQ(Process(276, pulse), 1);
    EXPECT_TRUE(dev.m_abPulseOutputValid[ePULSE_OUTPUT_PROGRAMMABLE]);
    EXPECT_FALSE(dev.m_abPulseOutputValid[ePULSE_OUTPUT_IRIGB]);
    EXPECT_EQ(ByValue(dev.m_aPulseOutputs[1].ui32TimeSeconds), 60u);
    EXPECT_EQ(dev.m_aPulseOutputs[1].ui8WidthHundredths, 50);

    // 4.5 and 27.5 are exact in binary, so the comparison involves no rounding; voltage comes
    // before current.
    EXPECT_EQ(Process(289, Cat({{9, 3}, Float(4.5f), Float(27.5f)})), 1);
    EXPECT_EQ(dev.m_AntennaStatus.ui8Status, 3);
    EXPECT_FLOAT_EQ(ByValue(dev.m_AntennaStatus.fVoltage), 4.5f);
    EXPECT_FLOAT_EQ(ByValue(dev.m_AntennaStatus.fCurrent), 27.5f);

    // -300 travels as 0xFED4 and has to be read back as signed; taken as unsigned it would be
    // 65236.
    EXPECT_EQ(Process(269, LE16(static_cast<uint16_t>(-300))), 1);
    EXPECT_EQ(dev.m_i16LocalOffset, -300);

    EXPECT_EQ(Process(329, LE32(static_cast<uint32_t>(-1234))), 1);
    EXPECT_EQ(dev.m_i32AuxBoardTimeDeviation, -1234);
}

// 0xFFFF is translated differently by the two responses: 306 turns it into no bits at all, 323
// into the single bit 0x0040.
TEST_F(ResponseTest, FaultWordsMapTheAllOnesValue)
{
    EXPECT_EQ(Process(306, LE16(0xFFFF)), 1);
    EXPECT_EQ(dev.m_ui16FaultMask, 0);
    EXPECT_EQ(Process(323, LE16(0xFFFF)), 1);
    EXPECT_EQ(dev.m_ui16FaultLatch, 0x0040);
    // Any translation is limited to the all-ones word here: 0x0102 is stored unchanged, and its
    // unequal bytes also prove the byte order.
    EXPECT_EQ(Process(323, LE16(0x0102)), 1);
    EXPECT_EQ(dev.m_ui16FaultLatch, 0x0102);
}

// Unlike a refused backlight value, which leaves its flag set, a wrong model withdraws the flag
// that an earlier correct answer had set.
TEST_F(ResponseTest, ModelMismatchClearsTheModelFlag)
{
    ASSERT_EQ(Process(256, LE16(5293)), 1);
    EXPECT_TRUE(dev.m_bModelValid);
    EXPECT_EQ(Process(256, LE16(5294)), -20);
    EXPECT_FALSE(dev.m_bModelValid);
}

// One answer carries four bytes per port: time reference, mode and a 16-bit reserved word, COM 1
// first.
TEST_F(ResponseTest, BroadcastFlagsAreSetOnlyWithTheBytesOfBothPorts)
{
    // COM 1 passes, COM 2's mode 10 is refused: the record stays as it was,
    // and no port is flagged as holding what this answer carried.
    const BroadcastConfig before = dev.m_aBroadcast[1];
    EXPECT_EQ(Process(275, {1, 9, 0, 0, 1, 10, 0, 0}), -20);
    EXPECT_FALSE(dev.m_abBroadcastValid[0]);
    EXPECT_FALSE(dev.m_abBroadcastValid[1]);
    // Mode 9 for COM 1 was acceptable in itself, but must not be stored once the other half of the
    // answer fails.
    EXPECT_EQ(dev.m_aBroadcast[0].ui8Mode, 0);
    EXPECT_EQ(dev.m_aBroadcast[1].ui8Mode, before.ui8Mode);

    EXPECT_EQ(Process(275, {1, 3, 0x0B, 0x0A, 0, 7, 0x0D, 0x0C}), 1);
    EXPECT_TRUE(dev.m_abBroadcastValid[1]);
    // Bytes 0x0B, 0x0A read low byte first give 0x0A0B. The reserved word is kept here, whereas
    // the event input record shows 0 for its reserved byte.
    EXPECT_EQ(ByValue(dev.m_aBroadcast[0].ui16Reserved), 0x0A0B);
    EXPECT_EQ(dev.m_aBroadcast[1].ui8Mode, 7);
}

// With all other bytes zero, a first byte of 15 has to display as midnight: 15 seconds in, 15
// taken off, 00:00:00 shown. FormatDeviceTime works from the stored time, so the response must be
// processed first.
TEST_F(ResponseTest, ClockTimeIsShownFifteenSecondsEarlier)
{
    std::vector<uint8_t> time(18, 0);
    time[0] = 15;
    ASSERT_EQ(Process(293, time), 1);
    EXPECT_TRUE(dev.m_bDeviceTimeValid);
    EXPECT_EQ(dev.FormatDeviceTime(), "UTC 2011-01-01 00:00:00");
}

// ---- Versions ----

TEST_F(ResponseTest, PrimaryAndSecondaryVersionsAreCheckedByAddress)
{
    EXPECT_EQ(Process(286, {1, 16, 0}, 0), 1);
    EXPECT_EQ(dev.m_PrimaryFirmwareVersion.ui8Minor, 16);

    // Address 1 is held to a lower minimum than address 0: 1.13 instead of 1.16. Version 1.12.9
    // misses it, and the result -24 differs from the -23 of the primary firmware.
    EXPECT_EQ(Process(286, {1, 12, 9}, 1), -24);
    EXPECT_EQ(strMessage, "Incompatible Secondary Firmware Version\n\n"
                          "Please upgrade the device's secondary firmware to v01.13 or newer");
    EXPECT_TRUE(dev.m_bSecondaryFirmwareVersionValid);   // stored and flagged all the same
    EXPECT_EQ(dev.m_SecondaryFirmwareVersion.ui8Build, 9);

    // The build number cannot make up for a lower minor number, so 1.15.9 is still older than
    // 1.16.
    EXPECT_EQ(Process(286, {1, 15, 9}, 0), -23);
    EXPECT_EQ(strMessage, "Incompatible Primary Firmware Version\n\n"
                          "Please upgrade the device's primary firmware to v01.16 or newer");

    // Address 2 belongs to neither firmware. The text of the previous failure is still in
    // strMessage before this call, so the empty string expected next proves that it is cleared.
    EXPECT_EQ(Process(286, {9, 9, 9}, 2), -20);
    EXPECT_EQ(strMessage, "");
}

// Response 259 accepts 0.0.0, as CheckVersionCompatible does when its last argument is true;
// response 286 refuses the same three bytes.
TEST_F(ResponseTest, FirmwareVersionZeroPassesOnlyForTheClockVersion)
{
    EXPECT_EQ(Process(259, {0, 0, 0}), 1);
    EXPECT_EQ(Process(259, {1, 15, 0}), -22);
    EXPECT_EQ(strMessage, "Incompatible Firmware Version\n\nPlease upgrade the device's firmware to v01.16 or newer");
    EXPECT_EQ(Process(286, {0, 0, 0}, 0), -23);
}

// Each ignore bit lifts only its own check, so both are tried separately against both kinds of
// response.
TEST_F(ResponseTest, IgnoreBitsPassTheVersionChecks)
{
    dev.SetOperationMode(eOPERATION_READ | eOPERATION_IGNORE_FIRMWARE_VERSION);
    EXPECT_EQ(Process(259, {1, 0, 0}), 1);
    EXPECT_EQ(Process(286, {1, 0, 0}, 1), 1);
    EXPECT_EQ(Process(294, LE16(18)), -20);   // the protocol check has its own bit

    // Replaces the mode instead of adding to it: the firmware bit is gone again, which is why
    // 1.0.0 fails with -22 below.
    dev.SetOperationMode(eOPERATION_READ | eOPERATION_IGNORE_PROTOCOL_VERSION);
    EXPECT_EQ(Process(294, LE16(3)), 1);
    EXPECT_EQ(Process(259, {1, 0, 0}), -22);
}

struct VersionCase
{
    FirmwareVersion actual;
    FirmwareVersion minimum;
    bool compatible;
};

// Build 0 is a release and ranks above every other build of the same major and minor number. So
// 1.16.3 is older than 1.16.0, and 1.13.0 satisfies a minimum of 1.13.4, while 1.13.3 does not.
// Major and minor are compared first, which lets 1.17.2 pass.
TEST(CheckVersionCompatible, OrdersReleasesAndPreReleases)
{
    const VersionCase cases[] = {
        {{1, 15, 9}, {1, 16, 0}, false}, {{1, 16, 3}, {1, 16, 0}, false}, {{1, 16, 0}, {1, 16, 0}, true},
        {{1, 17, 2}, {1, 16, 0}, true},  {{2, 0, 0}, {1, 16, 0}, true},   {{0, 99, 0}, {1, 16, 0}, false},
        {{1, 13, 0}, {1, 13, 4}, true},  {{1, 13, 4}, {1, 13, 4}, true},  {{1, 13, 3}, {1, 13, 4}, false},
        {{1, 13, 5}, {1, 13, 4}, true},  {{0, 0, 0}, {1, 16, 0}, false},
    };
    for (const VersionCase& c : cases)
    {
        // Goes in as the name of the component and comes out as the complete message, or empty
        // when compatible. It therefore has to be set again for each case.
        wxString strMessage = "Firmware";
        EXPECT_EQ(Device::CheckVersionCompatible(c.actual, c.minimum, strMessage, false), c.compatible)
            << int(c.actual.ui8Major) << "." << int(c.actual.ui8Minor) << "." << int(c.actual.ui8Build);
        EXPECT_EQ(strMessage.empty(), c.compatible);
    }
    wxString strMessage = "Firmware";
    EXPECT_TRUE(Device::CheckVersionCompatible({0, 0, 0}, {1, 16, 0}, strMessage, true));
    // The name appears as given in the heading and in lower case in the sentence. The build is
    // shown only when the minimum has one: v01.13.04 here, v01.16 for a minimum of 1.16.0.
    strMessage = "Primary Firmware";
    EXPECT_FALSE(Device::CheckVersionCompatible({1, 13, 3}, {1, 13, 4}, strMessage, false));
    EXPECT_EQ(strMessage, "Incompatible Primary Firmware Version\n\n"
                          "Please upgrade the device's primary firmware to v01.13.04 or newer");
}

// ---- Receiver kind ----

TEST_F(ResponseTest, NewReceiverByVersionText)
{
    // For kind 0 the text must start with a number above 3.00: trailing letters are tolerated, as
    // in "3.05b", but a leading one is not. Kind 1 is not new even with a version that would pass
    // for kind 0.
    struct
    {
        uint8_t kind;
        const char* text;
        bool expected;
    } cases[] = {{0, "3.01", true},  {0, "3.05b", true}, {0, "3.00", false}, {0, "b3.05", false},
                 {0, "12", true},    {0, "", false},     {1, "3.05", false}};
    EXPECT_FALSE(dev.HasNewGNSSReceiver());   // never read
    for (const auto& c : cases)
    {
        // The record is 55 bytes, with the kind at index 1 and the text from index 2. The zero
        // fill supplies the terminator that the copy below leaves out.
        std::vector<uint8_t> info(55, 0);
        info[1] = c.kind;
        std::memcpy(&info[2], c.text, std::strlen(c.text));
        // All cases share one device, so each answer must replace the previous one; a false
        // expected after a true would reveal leftovers.
        ASSERT_EQ(Process(263, info), 1);
        EXPECT_EQ(dev.HasNewGNSSReceiver(), c.expected) << c.text;
    }
}

TEST_F(ResponseTest, ReceiverVersionTextMayFillTheRecord)
{
    // No NUL anywhere: the text ends with the record, not beyond it.
    std::vector<uint8_t> info(55, '9');
    info[0] = 0;
    // Kind 0 is required for the text to count at all. The 53 nines that remain exceed any 64-bit
    // integer, and still have to rate as new.
    info[1] = 0;
    ASSERT_EQ(Process(263, info), 1);
    EXPECT_TRUE(dev.HasNewGNSSReceiver());
}

// ---- Incomplete responses are refused, never padded ----

TEST_F(ResponseTest, ShortResponseIsRefusedAndStoresNothing)
{
    // Pairs each response with its complete length; the loop sends one byte less.
    struct
    {
        uint16_t id;
        size_t full;
    } cases[] = {{259, 3}, {262, 2}, {263, 55}, {272, 4}, {286, 3}, {258, 10}, {270, 11}, {279, 151}, {293, 18}};
    for (const auto& c : cases)
    {
        // A new device and message per case keep one refusal from hiding behind the state of
        // another.
        Device fresh;
        wxString strText;
        // Parentheses are needed: braces would make a vector of two bytes instead of full - 1
        // copies of 0x31.
        const std::vector<uint8_t> data(c.full - 1, 0x31);
        EXPECT_EQ(fresh.ProcessResponse(0, c.id, strText, data.data(), static_cast<uint16_t>(data.size())), -20)
            << c.id;
        // For response 259 this reads "Incomplete response 259 from the device: 2 of 3 data bytes
        // received". The casts match the size_t values to %u.
        EXPECT_EQ(strText, wxString::Format("Incomplete response %u from the device: %u of %u data bytes received",
                                            c.id, unsigned(c.full - 1), unsigned(c.full)));
    }
    // Nothing of the short answer reached the records.
    std::vector<uint8_t> partial = {2, 1};
    // Major 2, minor 1 would pass the version check if the missing build were taken as zero, so
    // only the length check can refuse it.
    EXPECT_EQ(Process(259, partial), -20);
    EXPECT_FALSE(dev.m_bFirmwareVersionValid);
    EXPECT_EQ(dev.m_FirmwareVersion.ui8Major, 0);
    EXPECT_EQ(Process(272, {0, 0}), -20);
    EXPECT_FALSE(dev.m_bTimeQualityValid);
}

TEST_F(ResponseTest, LengthWithoutPayloadIsAParseError)
{
    // Calls the device directly because Process pairs a null pointer with length 0 only. The
    // result -1 keeps this case apart from a short answer, -20.
    EXPECT_EQ(dev.ProcessResponse(0, 267, strMessage, nullptr, 1), -1);
    EXPECT_EQ(strMessage, "Parse Error");
    EXPECT_EQ(Process(267, {}), -20);   // no payload and no length: too short
}

// ---- Custom broadcast strings ----

TEST_F(ResponseTest, CustomBroadcastStringIsValidOnlyWhenAccepted)
{
    // 151 bytes are room for 150 characters and a NUL; the zero fill terminates the shorter text
    // copied in.
    std::vector<uint8_t> text(151, 0);
    const char* pszText = "<UTC> %H:%M:%S";
    std::memcpy(text.data(), pszText, std::strlen(pszText));
    // The response number selects the port: 280 fills COM 2 and 279 fills COM 1.
    EXPECT_EQ(Process(280, text), 1);
    EXPECT_TRUE(dev.m_abCustomBroadcastStringValid[eUART_COM2]);
    EXPECT_STREQ(dev.m_aszCustomBroadcastString[eUART_COM2], pszText);
    EXPECT_FALSE(dev.m_abCustomBroadcastStringValid[eUART_COM1]);

    // 151 characters without a terminator: the setter refuses them, so the
    // port keeps its old text and the flag says it is not the clock's.
    const std::vector<uint8_t> tooLong(151, 'x');
    // The response still counts as processed, so the result alone does not tell whether the text
    // was taken; callers have to look at the flag, which was true before this call.
    EXPECT_EQ(Process(280, tooLong), 1);
    EXPECT_FALSE(dev.m_abCustomBroadcastStringValid[eUART_COM2]);
    EXPECT_STREQ(dev.m_aszCustomBroadcastString[eUART_COM2], pszText);

    // Exactly 150 characters and the NUL are accepted.
    std::vector<uint8_t> full(151, 'y');
    // Turns the last 'y' into the terminator, leaving the longest text that fits.
    full[150] = 0;
    EXPECT_EQ(Process(279, full), 1);
    EXPECT_TRUE(dev.m_abCustomBroadcastStringValid[eUART_COM1]);
    EXPECT_EQ(std::strlen(dev.m_aszCustomBroadcastString[eUART_COM1]), 150u);
}

}  // namespace
