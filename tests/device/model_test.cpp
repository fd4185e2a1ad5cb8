// The Device model: reset values, validating setters and pulse ranges.
#include <gtest/gtest.h>

#include "ByValue.h"
#include "Device.h"

#include <wx/debug.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
TEST(ModelReset, NewDeviceHoldsDefaultsAndNoValidFlags)
{
    Device device;
    // 254 is the stored form of backlight mode 1, not a mode number.
    EXPECT_EQ(device.m_ui8LCDBacklight, 254);
    // Bit 0 alone is set. The relay setters change single bits of this byte, so the default
    // decides which conditions are on before any of them is called.
    EXPECT_EQ(device.m_ui8RelayConfig, 1);
    EXPECT_EQ(device.m_ui8PowerSupply, 1);
    EXPECT_EQ(device.m_aPulseOutputs[0].ui8Output, 0);
    // The two outputs start differently: output 0 in mode 5 and output 1 in mode 0. The tests
    // below use output 1 for times and widths and so begin from mode 0.
    EXPECT_EQ(device.m_aPulseOutputs[0].ui8Mode, 5);
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8Output, 1);
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8Mode, 0);
    EXPECT_EQ(device.m_DST.ui8Mode, 0);
    EXPECT_EQ(device.m_DST.Start.ui8DayOfWeek, 0);
    // Minutes count from midnight, so 120 is 02:00. Months count from 0, which makes 2 March and
    // 10 November.
    EXPECT_EQ(ByValue(device.m_DST.Start.ui16Minute), 120);
    EXPECT_EQ(device.m_DST.Start.ui8Month, 2);
    EXPECT_EQ(device.m_DST.Start.ui8WeekOfMonth, 2);
    EXPECT_EQ(ByValue(device.m_DST.Stop.ui16Minute), 120);
    EXPECT_EQ(device.m_DST.Stop.ui8Month, 10);
    EXPECT_EQ(device.m_DST.Stop.ui8WeekOfMonth, 0);
    EXPECT_EQ(ByValue(device.m_CableDelay.ui32Delay), 60u);
    EXPECT_EQ(ByValue(device.m_SlewRate.ui32SlewRate), 20000u);
    EXPECT_EQ(ByValue(device.m_SlewRate.ui32SlewLimit), 1000000u);
    EXPECT_FLOAT_EQ(device.m_fAccuracyConfidenceFactor, 2.0f);
    EXPECT_EQ(ByValue(device.m_SpoofDetection.ui16Threshold), 75);
    // Neither of the two port indexes, 0 and 1; the port setters refuse 2.
    EXPECT_EQ(device.m_nConnectedComPort, 2);
    // The loop covers the two ports and also indexes the pulse output flags, which have the same
    // count.
    for (int nPort = 0; nPort < eUART_END_LIST; ++nPort)
    {
        EXPECT_EQ(device.m_aComPortSettings[nPort].ui8Port, nPort);
        EXPECT_EQ(ByValue(device.m_aBroadcast[nPort].ui16Reserved), 1);
        EXPECT_EQ(device.m_aszCustomBroadcastString[nPort][0], '\0');
        EXPECT_FALSE(device.m_abComPortSettingsValid[nPort]);
        EXPECT_FALSE(device.m_abBroadcastValid[nPort]);
        EXPECT_FALSE(device.m_abCustomBroadcastStringValid[nPort]);
        EXPECT_FALSE(device.m_abPulseOutputValid[nPort]);
    }
    // Defaults do not count as valid data: a flag stays false although its record already holds
    // usable values.
    EXPECT_FALSE(device.m_bModelValid);
    EXPECT_FALSE(device.m_bLocalOffsetValid);
    EXPECT_FALSE(device.m_bDSTValid);
    EXPECT_FALSE(device.m_bConnectedComPortValid);
    EXPECT_FALSE(device.m_bDeviceTimeValid);
    EXPECT_FALSE(device.m_bWriteSecurityLevel);
    // These counts bound the indexes that GetSupportedBaudRate and GetSupportedBroadcastMode
    // accept: 0 to 8 and 0 to 9.
    EXPECT_EQ(device.m_nSupportedBaudRates, 9);
    EXPECT_EQ(device.m_nSupportedBroadcastModes, 10);
}

TEST(ModelReset, ResetRestoresRecordsAndKeepsWriteSecurityLevel)
{
    Device device;
    // The setup uses ASSERT, because a setter that failed here would leave the default in place
    // and the checks after the reset would pass without proving anything.
    ASSERT_TRUE(device.SetLocalOffset(60));
    ASSERT_TRUE(device.SetPowerSupply(3));
    ASSERT_TRUE(device.SetNewOperatorPassword("secret"));
    ASSERT_TRUE(device.SetCustomBroadcastString(1, "abc"));
    // The flags are raised by hand so that the reset has something to clear.
    device.m_bLocalOffsetValid = true;
    device.m_abCustomBroadcastStringValid[1] = true;
    device.m_bWriteSecurityLevel = true;
    device.m_nConnectedComPort = 0;

    device.ResetConfiguration();

    EXPECT_EQ(device.m_i16LocalOffset, 0);
    EXPECT_EQ(device.m_ui8PowerSupply, 1);
    EXPECT_EQ(device.m_aszCustomBroadcastString[1][0], '\0');
    EXPECT_FALSE(device.m_bLocalOffsetValid);
    EXPECT_FALSE(device.m_abCustomBroadcastStringValid[1]);
    EXPECT_EQ(device.m_nConnectedComPort, 2);
    const uint8_t aui8Zero[16] = {};
    // All 16 bytes are compared, since a reset that cleared only the first byte would leave the
    // rest of the password in memory.
    EXPECT_EQ(memcmp(device.m_aui8NewOperatorPassword, aui8Zero, 16), 0);
    // The one value set above that outlives the reset. Code that relies on ResetConfiguration for
    // a blank device has to clear this flag itself.
    EXPECT_TRUE(device.m_bWriteSecurityLevel);
}

// One row per single-value setter: its lowest and highest accepted value,
// and how to read back what it stores.
struct Bounds
{
    const char* pszName;
    // The value is passed as long long so that a test can offer numbers wider than the field. The
    // getter returns the same type, which lets signed and unsigned fields be compared without
    // conversion surprises.
    std::function<bool(Device&, long long)> set;
    std::function<long long(const Device&)> get;
    long long nMin;
    long long nMax;
};

// Builds the table for BoundsAcceptedNeighboursRefused. Setters that also take a port or output
// get a fixed index inside the lambda, so a row varies one value only. A new single-value setter
// is covered by adding a row here.
std::vector<Bounds> SetterBounds()
{
    // Fields that share a byte are read back with a shift or mask: in the pulse mode byte the low
    // four bits hold the mode, bit 5 the time reference, bit 6 C37118 and bit 7 the polarity,
    // while the input frequency is bit 2 of the auxiliary board flags. The auxiliary board's time
    // reference is stored in m_EventInput, not in m_AuxBoard. Power supply is the row that starts
    // at 1, so 0 is refused there. The fault mask and latch end at 0xFFFE, but the clear mask may
    // use all 16 bits.
    return {
        {"CDisplayFormat", [](Device& d, long long v) { return d.SetCDisplayFormat(v); },
         [](const Device& d) { return d.m_ui8CDisplayFormat; }, 0, 2},
        {"LocalOffset", [](Device& d, long long v) { return d.SetLocalOffset(v); },
         [](const Device& d) { return d.m_i16LocalOffset; }, -720, 720},
        {"DSTMode", [](Device& d, long long v) { return d.SetDSTMode(v); },
         [](const Device& d) { return d.m_DST.ui8Mode; }, 0, 2},
        {"DSTStartMinute", [](Device& d, long long v) { return d.SetDSTStartMinute(v); },
         [](const Device& d) { return d.m_DST.Start.ui16Minute; }, 0, 1439},
        {"DSTStopMinute", [](Device& d, long long v) { return d.SetDSTStopMinute(v); },
         [](const Device& d) { return d.m_DST.Stop.ui16Minute; }, 0, 1439},
        {"DSTStartWeek", [](Device& d, long long v) { return d.SetDSTStartWeek(v); },
         [](const Device& d) { return d.m_DST.Start.ui8WeekOfMonth; }, 0, 5},
        {"DSTStopWeek", [](Device& d, long long v) { return d.SetDSTStopWeek(v); },
         [](const Device& d) { return d.m_DST.Stop.ui8WeekOfMonth; }, 0, 5},
        {"DSTStartDayOfWeek", [](Device& d, long long v) { return d.SetDSTStartDayOfWeek(v); },
         [](const Device& d) { return d.m_DST.Start.ui8DayOfWeek; }, 0, 6},
        {"DSTStopDayOfWeek", [](Device& d, long long v) { return d.SetDSTStopDayOfWeek(v); },
         [](const Device& d) { return d.m_DST.Stop.ui8DayOfWeek; }, 0, 6},
        {"DSTStartMonth", [](Device& d, long long v) { return d.SetDSTStartMonth(v); },
         [](const Device& d) { return d.m_DST.Start.ui8Month; }, 0, 11},
        {"DSTStopMonth", [](Device& d, long long v) { return d.SetDSTStopMonth(v); },
         [](const Device& d) { return d.m_DST.Stop.ui8Month; }, 0, 11},
        {"OutOfLockTime", [](Device& d, long long v) { return d.SetOutOfLockTime(v); },
         [](const Device& d) { return d.m_ui16OutOfLockTime; }, 0, 5940},
        {"CableDelay", [](Device& d, long long v) { return d.SetCableDelay(v); },
         [](const Device& d) { return d.m_CableDelay.ui32Delay; }, 0, 999999},
        {"GNSSSourceMask", [](Device& d, long long v) { return d.SetGNSSSourceMask(v); },
         [](const Device& d) { return d.m_GNSSSource.ui8Mask; }, 0, 255},
        {"EventInputMode", [](Device& d, long long v) { return d.SetEventInputMode(v); },
         [](const Device& d) { return d.m_EventInput.ui8Mode; }, 0, 1},
        {"EventInputTimeReference",
         [](Device& d, long long v) { return d.SetEventInputTimeReference(v); },
         [](const Device& d) { return d.m_EventInput.ui8TimeReference; }, 0, 1},
        {"AuxBoardType", [](Device& d, long long v) { return d.SetAuxBoardType(v); },
         [](const Device& d) { return d.m_AuxBoard.ui8Type; }, 0, 7},
        {"AuxBoardInputFrequency",
         [](Device& d, long long v) { return d.SetAuxBoardInputFrequency(v); },
         [](const Device& d) { return (d.m_AuxBoard.ui8Flags >> 2) & 1; }, 0, 1},
        {"AuxBoardTimeReference",
         [](Device& d, long long v) { return d.SetAuxBoardTimeReference(v); },
         [](const Device& d) { return d.m_EventInput.ui8AuxBoardTimeReference; }, 0, 1},
        {"AuxBoardTimeDeviation",
         [](Device& d, long long v) { return d.SetAuxBoardTimeDeviation(v); },
         [](const Device& d) { return d.m_i32AuxBoardTimeDeviation; }, -999999, 999999},
        {"PowerSupply", [](Device& d, long long v) { return d.SetPowerSupply(v); },
         [](const Device& d) { return d.m_ui8PowerSupply; }, 1, 3},
        {"SecurityLevel", [](Device& d, long long v) { return d.SetSecurityLevel(v); },
         [](const Device& d) { return d.m_ui8SecurityLevel; }, 0, 5},
        {"SpoofThreshold", [](Device& d, long long v) { return d.SetSpoofDetection(1, v); },
         [](const Device& d) { return d.m_SpoofDetection.ui16Threshold; }, 0, 0xFFFF},
        {"SpoofAutoRelock", [](Device& d, long long v) { return d.SetSpoofAutoRelock(v); },
         [](const Device& d) { return d.m_ui32SpoofAutoRelock; }, 0, 0xFFFFFFFFll},
        {"SpoofRelock", [](Device& d, long long v) { return d.SetSpoofRelock(v); },
         [](const Device& d) { return d.m_ui8SpoofRelock; }, 0, 255},
        {"FaultMask", [](Device& d, long long v) { return d.SetFaultMask(v); },
         [](const Device& d) { return d.m_ui16FaultMask; }, 0, 0xFFFE},
        {"FaultLatch", [](Device& d, long long v) { return d.SetFaultLatch(v); },
         [](const Device& d) { return d.m_ui16FaultLatch; }, 0, 0xFFFE},
        {"FaultClearMask", [](Device& d, long long v) { return d.SetFaultClearMask(v); },
         [](const Device& d) { return d.m_ui16FaultClear; }, 0, 0xFFFF},
        {"COM2BaudRate", [](Device& d, long long v) { return d.SetComPortBaudRate(1, v); },
         [](const Device& d) { return d.m_aComPortSettings[1].ui8BaudRate; }, 0, 8},
        {"COM1DataBits", [](Device& d, long long v) { return d.SetComPortDataBits(0, v); },
         [](const Device& d) { return d.m_aComPortSettings[0].ui8DataBits; }, 0, 1},
        {"COM1Parity", [](Device& d, long long v) { return d.SetComPortParity(0, v); },
         [](const Device& d) { return d.m_aComPortSettings[0].ui8Parity; }, 0, 2},
        {"COM2StopBits", [](Device& d, long long v) { return d.SetComPortStopBits(1, v); },
         [](const Device& d) { return d.m_aComPortSettings[1].ui8StopBits; }, 0, 1},
        {"COM1BroadcastMode", [](Device& d, long long v) { return d.SetBroadcastMode(0, v); },
         [](const Device& d) { return d.m_aBroadcast[0].ui8Mode; }, 0, 9},
        {"COM2BroadcastTimeReference",
         [](Device& d, long long v) { return d.SetBroadcastTimeReference(1, v); },
         [](const Device& d) { return d.m_aBroadcast[1].ui8TimeReference; }, 0, 1},
        {"PulseMode", [](Device& d, long long v) { return d.SetPulseOutputMode(1, v); },
         [](const Device& d) { return d.m_aPulseOutputs[1].ui8Mode & 0x0F; }, 0, 7},
        {"PulseTimeReference",
         [](Device& d, long long v) { return d.SetPulseOutputTimeReference(1, v); },
         [](const Device& d) { return (d.m_aPulseOutputs[1].ui8Mode >> 5) & 1; }, 0, 1},
        {"PulseC37118", [](Device& d, long long v) { return d.SetPulseOutputC37118(0, v); },
         [](const Device& d) { return (d.m_aPulseOutputs[0].ui8Mode >> 6) & 1; }, 0, 1},
        {"PulsePolarity", [](Device& d, long long v) { return d.SetPulseOutputPolarity(1, v); },
         [](const Device& d) { return (d.m_aPulseOutputs[1].ui8Mode >> 7) & 1; }, 0, 1},
    };
}

// For each setter: the bounds are stored; the values just outside and values
// that would wrap into the range when narrowed to the field's width are
// refused and leave the field as it was.
TEST(ModelSetters, BoundsAcceptedNeighboursRefused)
{
    for (const Bounds& row : SetterBounds())
    {
        SCOPED_TRACE(row.pszName);
        // A new device per row keeps one setter's result from influencing the next.
        Device device;
        EXPECT_TRUE(row.set(device, row.nMin));
        EXPECT_EQ(row.get(device), row.nMin);
        // The maximum is stored last, so the refusals below can be recognised by the field still
        // holding nMax.
        EXPECT_TRUE(row.set(device, row.nMax));
        EXPECT_EQ(row.get(device), row.nMax);

        // The added powers of two vanish when cut to 8, 16 or 32 bits. For a one-byte mode with
        // range 0 to 2, 256 would become 0 and look valid if the setter narrowed before checking.
        // For the local offset, -720 + 65536 = 64816 would turn back into -720 in 16 bits.
        const long long anRefused[] = {row.nMin - 1, row.nMax + 1,
                                       row.nMin + 0x100, row.nMin + 0x10000,
                                       row.nMin + 0x100000000ll, row.nMin - 0x100};
        for (long long nValue : anRefused)
        {
            // For example, the cable delay reaches 999999, so 256 and 65536 are ordinary values
            // for it and prove nothing about wrapping.
            if (nValue >= row.nMin && nValue <= row.nMax)
                continue;   // a wide field holds it legitimately
            EXPECT_FALSE(row.set(device, nValue)) << nValue;
            EXPECT_EQ(row.get(device), row.nMax) << nValue;
        }
    }
}

TEST(ModelSetters, PortAndOutputOutsideRangeAreRefused)
{
    Device device;
    // The first index below the range, the first above it, and 256, which would become 0 if it
    // were cut to one byte.
    for (long nBad : {-1L, 2L, 256L})
    {
        EXPECT_FALSE(device.SetComPortBaudRate(nBad, 0));
        EXPECT_FALSE(device.SetComPortDataBits(nBad, 0));
        EXPECT_FALSE(device.SetComPortParity(nBad, 0));
        EXPECT_FALSE(device.SetComPortStopBits(nBad, 0));
        EXPECT_FALSE(device.SetBroadcastMode(nBad, 0));
        EXPECT_FALSE(device.SetBroadcastTimeReference(nBad, 0));
        EXPECT_FALSE(device.SetCustomBroadcastString(nBad, "x"));
        EXPECT_FALSE(device.SetPulseOutputMode(nBad, 0));
        EXPECT_FALSE(device.SetPulseOutputTimeReference(nBad, 0));
        EXPECT_FALSE(device.SetPulseOutputC37118(nBad, 0));
        EXPECT_FALSE(device.SetPulseOutputPolarity(nBad, 0));
        // Time 0 and width 1 are acceptable for a new output in mode 0, so only the index can
        // cause these refusals.
        EXPECT_FALSE(device.SetPulseOutputTime(nBad, 0));
        EXPECT_FALSE(device.SetPulseOutputWidth(nBad, 1));
        // The marker 7 shows that a refused range query leaves both results untouched. A caller
        // must look at the return value before using them.
        uint32_t ui32Min = 7, ui32Max = 7;
        EXPECT_FALSE(device.GetPulseOutputTimeRange(&ui32Min, &ui32Max, nBad, 1));
        EXPECT_FALSE(device.GetPulseOutputWidthRange(&ui32Min, &ui32Max, nBad, 1));
        EXPECT_EQ(ui32Min, 7u);
        EXPECT_EQ(ui32Max, 7u);
    }
}

TEST(ModelSetters, LCDBacklightModeMapsToClockValues)
{
    Device device;
    // Mode 1 comes last on purpose: its 254 is the value the refused calls must leave in place.
    EXPECT_TRUE(device.SetLCDBacklightMode(2));
    EXPECT_EQ(device.m_ui8LCDBacklight, 30);
    EXPECT_TRUE(device.SetLCDBacklightMode(0));
    EXPECT_EQ(device.m_ui8LCDBacklight, 0);
    EXPECT_TRUE(device.SetLCDBacklightMode(1));
    EXPECT_EQ(device.m_ui8LCDBacklight, 254);
    EXPECT_FALSE(device.SetLCDBacklightMode(3));
    EXPECT_FALSE(device.SetLCDBacklightMode(-1));
    // 257 would become the valid mode 1 if it were narrowed to a byte before the check.
    EXPECT_FALSE(device.SetLCDBacklightMode(257));
    EXPECT_EQ(device.m_ui8LCDBacklight, 254);

    EXPECT_EQ(Device::LCDBacklightValueToMode(30), 2);
    EXPECT_EQ(Device::LCDBacklightValueToMode(254), 1);
    // The lookup compares exact values: 31 is not rounded to 30 but falls back to mode 0.
    EXPECT_EQ(Device::LCDBacklightValueToMode(31), 0);
    // An unknown mode gives 0, the same as mode 0, and no error. The setter therefore cannot rely
    // on this function to detect a bad mode and has to check the range itself.
    EXPECT_EQ(Device::LCDBacklightModeToValue(5), 0);
}

TEST(ModelSetters, BitSettersKeepTheOtherBits)
{
    Device device;
    // 0xF3 has the four high bits set and mode 3 in the low ones. Writing mode 7 must give 0xF7,
    // and clearing the polarity bit then gives 0x77.
    device.m_aPulseOutputs[1].ui8Mode = 0xF3;
    EXPECT_FALSE(device.SetPulseOutputMode(1, 8));
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8Mode, 0xF3);
    EXPECT_TRUE(device.SetPulseOutputMode(1, 7));
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8Mode, 0xF7);
    EXPECT_TRUE(device.SetPulseOutputPolarity(1, 0));
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8Mode, 0x77);

    device.m_AuxBoard.ui8Flags = 0xFF;
    EXPECT_TRUE(device.SetAuxBoardInputFrequency(0));
    // Only bit 2 is cleared: 0xFF without 0x04 is 0xFB.
    EXPECT_EQ(device.m_AuxBoard.ui8Flags, 0xFB);

    device.m_ui8RelayConfig = 0;
    EXPECT_TRUE(device.SetRelayOnFault(true));
    EXPECT_TRUE(device.SetRelayOnStabilized(true));
    // Fault is bit 1 and stabilized bit 3, together 0x0A. Switching fault off and adding
    // out-of-lock and alarm, which use bits 0 and 2, leads to 0x0D with the stabilized bit kept.
    EXPECT_EQ(device.m_ui8RelayConfig, 0x0A);
    EXPECT_TRUE(device.SetRelayOnFault(false));
    EXPECT_TRUE(device.SetRelayOnOutOfLock(true));
    EXPECT_TRUE(device.SetRelayOnAlarm(true));
    EXPECT_EQ(device.m_ui8RelayConfig, 0x0D);

    device.m_CableDelay.ui8Parameter = 9;
    EXPECT_TRUE(device.SetCableDelay(500));
    // The delay setter leaves the parameter beside it alone, whereas SetAntennaVoltage sets its
    // own parameter to 0.
    EXPECT_EQ(device.m_CableDelay.ui8Parameter, 9);
}

// Volts are taken to hundredths with a small tolerance for binary
// representation (1.05 is 1.0499999... in binary).
TEST(ModelSetters, AntennaVoltageHundredths)
{
    struct Case
    {
        double dVolts;
        bool bAccepted;
        float fStored;
    };
    // The accepted range is 1.00 to 6.00 V. Digits beyond hundredths are cut, not rounded: 4.567
    // becomes 4.56, and 0.999 becomes 0.99 and is refused. NaN, the infinities and 1e300 have to
    // be caught before any conversion to an integer, because C++ leaves that conversion undefined
    // for them.
    const Case aCases[] = {
        {1.05, true, 1.05f},   {1.05f, true, 1.05f}, {1.0, true, 1.0f},
        {6.0, true, 6.0f},     {4.567, true, 4.56f}, {0.999, false, 0},
        {0.99, false, 0},      {6.01, false, 0},     {-1.0, false, 0},
        {std::nan(""), false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {-std::numeric_limits<double>::infinity(), false, 0},
        {1e300, false, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.dVolts);
        Device device;
        // Both fields start with values that differ from what success would store, so the test
        // sees whether a refusal changed either of them.
        device.m_AntennaVoltage.ui8Parameter = 3;
        device.m_AntennaVoltage.fVoltage = 2.5f;
        EXPECT_EQ(device.SetAntennaVoltage(c.dVolts), c.bAccepted);
        if (c.bAccepted)
        {
            EXPECT_FLOAT_EQ(ByValue(device.m_AntennaVoltage.fVoltage), c.fStored);
            // A successful call also resets the parameter to 0; the 3 set above does not survive.
            EXPECT_EQ(device.m_AntennaVoltage.ui8Parameter, 0);
        }
        else
        {
            EXPECT_FLOAT_EQ(ByValue(device.m_AntennaVoltage.fVoltage), 2.5f);
            EXPECT_EQ(device.m_AntennaVoltage.ui8Parameter, 3);
        }
    }
}

TEST(ModelSetters, TimeDeviationSecondsAreRoundedToMilliseconds)
{
    struct Case
    {
        double dSeconds;
        bool bOk;
        int32_t i32Milliseconds;
    };
    // 1.001 has no exact binary form, and its product with 1000 can fall just below 1001, where
    // cutting the fraction would give 1000. Rounding must work in both directions, as -12.345
    // shows. 3e9 s would be 3e12 ms, far more than 32 bits hold, and is refused.
    const Case aCases[] = {
        {1.001, true, 1001},  {-1.001, true, -1001}, {0.001, true, 1},
        {1.5, true, 1500},    {-12.345, true, -12345}, {999.999, true, 999999},
        {0.0, true, 0},       {std::nan(""), false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {3e9, false, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.dSeconds);
        int32_t i32 = 77;
        EXPECT_EQ(Device::TimeDeviationSecondsToMilliseconds(c.dSeconds, &i32), c.bOk);
        // On failure the output keeps the 77 it had on entry.
        EXPECT_EQ(i32, c.bOk ? c.i32Milliseconds : 77);
    }
    // A null output gives false even though 1.0 converts without trouble.
    EXPECT_FALSE(Device::TimeDeviationSecondsToMilliseconds(1.0, nullptr));
}

TEST(ModelRanges, PulseTimeRangeByMode)
{
    struct Case
    {
        unsigned int uMode;
        uint32_t ui32Min;
        uint32_t ui32Max;
    };
    // Limits are hundredths of a second. Mode 1 runs from 1 s to 60000 s and mode 2 ends at 3599
    // s. Mode 3 ends one hundredth short of a day, and mode 4 one hundredth short of 366 days (366
    // * 8640000 - 1), which needs an unsigned 32-bit type. Modes without a time have the range 0
    // to 0.
    const Case aCases[] = {{0, 0, 0},          {1, 100, 6000000}, {2, 0, 359900},
                           {3, 0, 8639999},    {4, 0, 3162239999u}, {5, 0, 0},
                           {7, 0, 0},          {0xFFFFFFFFu, 0, 0}};
    Device device;
    for (const Case& c : aCases)
    {
        uint32_t ui32Min = 1234, ui32Max = 1234;
        // An unknown mode still returns true, with both limits 0. The return value reports a bad
        // output index or a null pointer, not a bad mode.
        EXPECT_TRUE(device.GetPulseOutputTimeRange(&ui32Min, &ui32Max, 1, c.uMode));
        EXPECT_EQ(ui32Min, c.ui32Min) << c.uMode;
        EXPECT_EQ(ui32Max, c.ui32Max) << c.uMode;
    }
    uint32_t ui32 = 0;
    EXPECT_FALSE(device.GetPulseOutputTimeRange(nullptr, &ui32, 1, 1));
    EXPECT_FALSE(device.GetPulseOutputTimeRange(&ui32, nullptr, 1, 1));

    // Mode 11 takes the output's own mode.
    ASSERT_TRUE(device.SetPulseOutputMode(1, 2));
    uint32_t ui32Min = 0, ui32Max = 0;
    // The mode argument is now a placeholder, so the limit of 359900 must come from the mode 2 set
    // just before.
    EXPECT_TRUE(device.GetPulseOutputTimeRange(&ui32Min, &ui32Max, 1, Device::PULSE_MODE_CURRENT));
    EXPECT_EQ(ui32Max, 359900u);
}

TEST(ModelRanges, PulseWidthRange)
{
    Device device;
    struct Case
    {
        // The mode is passed to the range query and not set on the device, so these rows do not
        // depend on the output's stored settings.
        unsigned int uMode;
        uint32_t ui32Period;
        uint32_t ui32Max;
    };
    // Mode 1 with the period passed in max (min all ones on entry).
    const Case aCases[] = {{1, 3, 1},       {1, 0, 1},         {1, 1000, 500},
                           {1, 120000, 60000}, {1, 6000000, 60000}, {2, 0, 60000},
                           {3, 0, 60000},   {4, 0, 1},         {0, 0, 1}};
    for (const Case& c : aCases)
    {
        // ui32Max works in both directions: the period goes in and the limit comes out. In mode 1
        // the limit is half the period, at least 1 and at most 60000: 3 gives 1, 1000 gives 500
        // and 6000000 gives 60000. It must be set again before each call, since the previous one
        // overwrote it.
        uint32_t ui32Min = 0xFFFFFFFFu, ui32Max = c.ui32Period;
        EXPECT_TRUE(device.GetPulseOutputWidthRange(&ui32Min, &ui32Max, 1, c.uMode));
        EXPECT_EQ(ui32Min, 1u);
        EXPECT_EQ(ui32Max, c.ui32Max) << c.uMode << " " << c.ui32Period;
    }

    // Without the marker the stored pulse time is the period.
    ASSERT_TRUE(device.SetPulseOutputMode(1, 1));
    // The mode has to be set first, because SetPulseOutputTime checks against the current mode and
    // mode 0 accepts nothing but 0.
    ASSERT_TRUE(device.SetPulseOutputTime(1, 1000));
    // The minimum is 0 here, so the 5 must be ignored; taken as a period it would give 2 and not
    // 500.
    uint32_t ui32Min = 0, ui32Max = 5;
    EXPECT_TRUE(device.CalcPulseOutputWidthRange(&ui32Min, &ui32Max, 1, Device::PULSE_MODE_CURRENT));
    EXPECT_EQ(ui32Max, 500u);
}

TEST(ModelSetters, PulseTimeAndWidthFollowTheCurrentMode)
{
    Device device;
    // Mode 0: only 0.
    EXPECT_TRUE(device.SetPulseOutputTime(1, 0));
    // A new device has output 1 in mode 0, whose time range is 0 to 0.
    EXPECT_FALSE(device.SetPulseOutputTime(1, 1));

    ASSERT_TRUE(device.SetPulseOutputMode(1, 1));
    EXPECT_FALSE(device.SetPulseOutputTime(1, 99));
    EXPECT_TRUE(device.SetPulseOutputTime(1, 100));
    EXPECT_TRUE(device.SetPulseOutputTime(1, 6000000));
    EXPECT_FALSE(device.SetPulseOutputTime(1, 6000001));
    EXPECT_TRUE(device.SetPulseOutputTime(1, 1234));
    // The setter splits hundredths into two fields: 1234 / 100 = 12 whole seconds and 34 left
    // over.
    EXPECT_EQ(ByValue(device.m_aPulseOutputs[1].ui32TimeSeconds), 12u);
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8TimeHundredths, 34);
    // Period 12.34 s: widths 0.01 .. 6.17 s.
    EXPECT_FALSE(device.SetPulseOutputWidth(1, 0));
    // 617 is exactly half of 1234. The width limit follows the stored time, so in mode 1 the time
    // must be set before the width.
    EXPECT_TRUE(device.SetPulseOutputWidth(1, 617));
    EXPECT_FALSE(device.SetPulseOutputWidth(1, 618));
    EXPECT_EQ(ByValue(device.m_aPulseOutputs[1].ui32WidthSeconds), 6u);
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8WidthHundredths, 17);

    // Changing the mode changes the range for later calls, and the time must then be set anew
    // under the new limits.
    ASSERT_TRUE(device.SetPulseOutputMode(1, 2));
    EXPECT_TRUE(device.SetPulseOutputTime(1, 359900));
    EXPECT_FALSE(device.SetPulseOutputTime(1, 359901));

    // Single trigger: the whole unsigned 32-bit range is checked, not wrapped.
    ASSERT_TRUE(device.SetPulseOutputMode(1, 4));
    // The value lies above the signed 32-bit maximum, so a setter that went through int would see
    // a negative number.
    EXPECT_TRUE(device.SetPulseOutputTime(1, 3162239999ll));
    EXPECT_EQ(ByValue(device.m_aPulseOutputs[1].ui32TimeSeconds), 31622399u);
    EXPECT_EQ(device.m_aPulseOutputs[1].ui8TimeHundredths, 99);
    EXPECT_FALSE(device.SetPulseOutputTime(1, 3162240000ll));
    // Cut to 32 bits this would be 5, a valid time. It has to be refused before narrowing.
    EXPECT_FALSE(device.SetPulseOutputTime(1, 0x100000000ll + 5));
    EXPECT_FALSE(device.SetPulseOutputTime(1, -1));
    // The three refused calls leave the last accepted time in place.
    EXPECT_EQ(ByValue(device.m_aPulseOutputs[1].ui32TimeSeconds), 31622399u);
    // In mode 4 the width range is 1 to 1, whatever time is stored.
    EXPECT_TRUE(device.SetPulseOutputWidth(1, 1));
    EXPECT_FALSE(device.SetPulseOutputWidth(1, 2));
}

TEST(ModelSetters, CustomBroadcastString)
{
    Device device;
    // 150 characters is the longest text accepted; the terminating zero takes the 151st byte.
    const wxString str150(wxUniChar('x'), 150);
    EXPECT_TRUE(device.SetCustomBroadcastString(0, str150));
    EXPECT_EQ(std::string(device.m_aszCustomBroadcastString[0]), std::string(150, 'x'));
    EXPECT_EQ(device.m_aszCustomBroadcastString[0][150], '\0');

    // One character too many is refused outright. The text is not shortened to fit, and the old
    // one stays.
    EXPECT_FALSE(device.SetCustomBroadcastString(0, wxString(wxUniChar('y'), 151)));
    EXPECT_EQ(std::string(device.m_aszCustomBroadcastString[0]), std::string(150, 'x'));

    // Windows-1252 bytes, zero fill behind a shorter text.
    EXPECT_TRUE(device.SetCustomBroadcastString(0, wxString::FromUTF8("%H:%M \xE2\x82\xAC\xC3\xA9")));
    // The euro sign and the accented e take five bytes in UTF-8 but one each here, 0x80 and 0xE9,
    // so the stored text is 8 bytes long.
    EXPECT_EQ(std::string(device.m_aszCustomBroadcastString[0]), "%H:%M \x80\xE9");
    // The zeros must reach the end of the field, or characters of the earlier 150-character text
    // would remain behind the new one.
    for (int i = 8; i < 151; ++i)
        ASSERT_EQ(device.m_aszCustomBroadcastString[0][i], '\0') << i;

    // A text without a single-byte form, or with a NUL inside, is refused
    // whole: the stored text stays and no flag is touched.
    EXPECT_FALSE(device.SetCustomBroadcastString(0, wxString::FromUTF8("ok \xE4\xB8\xAD")));
    // The explicit length keeps the NUL inside the string; without it the text would end after "a"
    // and be accepted.
    EXPECT_FALSE(device.SetCustomBroadcastString(0, wxString("a\0b", 3)));
    EXPECT_EQ(std::string(device.m_aszCustomBroadcastString[0]), "%H:%M \x80\xE9");
    // The accepted calls above did not raise the flag either: storing a text does not mark it as
    // valid.
    EXPECT_FALSE(device.m_abCustomBroadcastStringValid[0]);

    // An empty text is a legal value and not an error.
    EXPECT_TRUE(device.SetCustomBroadcastString(1, ""));
    EXPECT_EQ(device.m_aszCustomBroadcastString[1][0], '\0');
}

TEST(ModelSetters, NewPasswordsAreZeroFilled)
{
    Device device;
    // The field has 16 bytes but takes at most 15 characters, so its last byte is always zero.
    EXPECT_FALSE(device.SetNewAdministratorPassword("0123456789ABCDEF"));
    EXPECT_TRUE(device.SetNewAdministratorPassword("0123456789ABCDE"));
    // The comparison covers 16 bytes and so includes the zero behind the 15 characters.
    EXPECT_EQ(memcmp(device.m_aui8NewAdministratorPassword, "0123456789ABCDE\0", 16), 0);

    // A shorter password leaves nothing of the longer one behind.
    EXPECT_TRUE(device.SetNewAdministratorPassword("ab"));
    // The elements not listed are zero, so the comparison also fails if any of "23456789ABCDE" is
    // left over.
    const uint8_t aui8Expected[16] = {'a', 'b'};
    EXPECT_EQ(memcmp(device.m_aui8NewAdministratorPassword, aui8Expected, 16), 0);

    // Printable ASCII only; a refusal keeps the pending password.
    EXPECT_FALSE(device.SetNewAdministratorPassword("tab\there"));
    // The accented letter is refused here although a broadcast string takes it: passwords are
    // limited to ASCII, broadcast texts to what Windows-1252 can express.
    EXPECT_FALSE(device.SetNewAdministratorPassword(wxString::FromUTF8("caf\xC3\xA9")));
    EXPECT_EQ(memcmp(device.m_aui8NewAdministratorPassword, aui8Expected, 16), 0);

    // Blank and tilde are the first and last printable ASCII characters, so this tests both ends
    // of the range.
    EXPECT_TRUE(device.SetNewOperatorPassword(" ~"));
    EXPECT_EQ(device.m_aui8NewOperatorPassword[1], '~');
    // An empty password is accepted and is stored as 16 zero bytes, the same content that a reset
    // leaves.
    EXPECT_TRUE(device.SetNewOperatorPassword(""));
    const uint8_t aui8Zero[16] = {};
    EXPECT_EQ(memcmp(device.m_aui8NewOperatorPassword, aui8Zero, 16), 0);
}

TEST(ModelRanges, SupportedChoices)
{
    Device device;
    // For indexes in range the code equals the index. Outside it the baud rate query answers -1,
    // while the broadcast mode query answers 19, so a caller needs a different test for each.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(device.GetSupportedBaudRate(n), n);
    EXPECT_EQ(device.GetSupportedBaudRate(9), -1);
    EXPECT_EQ(device.GetSupportedBaudRate(-1), -1);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(device.GetSupportedBroadcastMode(n), n);
    EXPECT_EQ(device.GetSupportedBroadcastMode(10), 19);
    EXPECT_EQ(device.GetSupportedBroadcastMode(-1), 19);

    // This query takes the speed in bits per second, not the code that SetComPortBaudRate expects.
    EXPECT_TRUE(device.IsSupportedBaudRate(1200));
    EXPECT_TRUE(device.IsSupportedBaudRate(230400));
    EXPECT_FALSE(device.IsSupportedBaudRate(460800));
    EXPECT_FALSE(device.IsSupportedBaudRate(-1));
}

// Programming errors are reported by assertions whose texts are the ones the
// program has always raised; the call then goes on or returns as it did.
std::vector<std::string> g_astrAssertMessages;

// Matches wxWidgets' assert handler signature and keeps only the message. It returns normally, so
// the code under test runs on past the failed assertion and its return value can be checked too.
void RecordAssert(const wxString&, int, const wxString&, const wxString&, const wxString& strMessage)
{
    g_astrAssertMessages.push_back(strMessage.ToStdString());
}

TEST(ModelAssertions, TextsOfMisuse)
{
    // These objects are shared by the rows and captured by reference, so they must outlive the
    // loop. They live on the stack and are used again after a Device is gone, so a Device must not
    // delete the link it was given.
    SerialInterface first, second;
    ProgressEvent event;
    wxEvtHandler handler;
    struct Case
    {
        const char* pszName;
        std::function<void(Device&)> call;
        const char* pszMessage;   // "" for no assertion
    };
    // __null is what NULL stands for in GCC and Clang, and it appears in the expected texts where
    // the asserted condition is quoted. The read and write rows omit one argument each and also
    // expect the call to return false.
    const Case aCases[] = {
        {"FirstLink", [&](Device& d) { d.SetSerialInterface(&first); }, ""},
        {"NullLinkIgnored", [&](Device& d) {
             d.SetSerialInterface(&first);
             // A null link after a real one raises no assertion, unlike the second real link in
             // the next row.
             d.SetSerialInterface(nullptr);
         }, ""},
        {"SecondLink", [&](Device& d) {
             d.SetSerialInterface(&first);
             d.SetSerialInterface(&second);
         }, "m_pSerialInterface == __null"},
        {"ReadWithoutEvent",
         [&](Device& d) { EXPECT_FALSE(d.ReadDeviceConfigurationThread(nullptr, &handler, nullptr)); },
         "pEvent != __null"},
        {"ReadWithoutHandler",
         [&](Device& d) { EXPECT_FALSE(d.ReadDeviceConfigurationThread(&event, nullptr, nullptr)); },
         "pEvtHandler != __null"},
        {"WriteWithoutThread",
         [&](Device& d) { EXPECT_FALSE(d.WriteDeviceConfigurationThread(&event, &handler, nullptr)); },
         "pThread != __null"},
    };
    // The handler applies to the whole process, so the previous one is kept and put back after the
    // loop. Otherwise later tests would have their assertions recorded here silently.
    wxAssertHandler_t previous = wxSetAssertHandler(RecordAssert);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Cleared before the call, so that a row sees only its own messages.
        g_astrAssertMessages.clear();
        // A new device has no link yet, which the rows that set a first link depend on.
        Device device;
        c.call(device);
        // An empty expected text means that no assertion may be raised. Otherwise the list must
        // hold exactly one message, so an extra assertion fails the row as well.
        if (*c.pszMessage == '\0')
            EXPECT_TRUE(g_astrAssertMessages.empty());
        else
            EXPECT_EQ(g_astrAssertMessages, std::vector<std::string>{c.pszMessage});
    }
    wxSetAssertHandler(previous);
}
}  // namespace
