// Clock time, firmware versions, angles and on/off words.
#include <gtest/gtest.h>

#include "ByValue.h"
#include "Device.h"

#include <limits>

namespace
{
// One table row: the three inputs SecondsToDate reads, then the calendar fields it must produce.
// The offset counts in minutes and the leap seconds are taken off the count, as the rows show:
// 84600 s with offset 60 gives 88200 s, which is 00:30 on the second day.
struct DateCase
{
    uint32_t ui32Seconds;
    int16_t i16Offset;
    int8_t i8LeapSeconds;
    // nDayOfYear starts at 1 for 1 January, while nDayOfWeek starts at 0 for Sunday, so Saturday
    // is 6.
    int nYear, nMonth, nDay, nHour, nMinute, nSecond, nDayOfYear, nDayOfWeek;
};

TEST(ClockTime, SecondsToDate)
{
    // 31536000 is 365 days, the length of 2011. Adding 59 days (31 + 28) reaches 29 February 2012,
    // day 60 of a leap year.
    const DateCase aCases[] = {
        // The epoch, a Saturday.
        {0, 0, 0, 2011, 1, 1, 0, 0, 0, 1, 6},
        // The clock reports 15 s ahead of UTC.
        {15, 0, 15, 2011, 1, 1, 0, 0, 0, 1, 6},
        {31535999, 0, 0, 2011, 12, 31, 23, 59, 59, 365, 6},
        {31536000, 0, 0, 2012, 1, 1, 0, 0, 0, 1, 0},
        {31536000 + 59 * 86400, 0, 0, 2012, 2, 29, 0, 0, 0, 60, 3},
        {31536000 + 60 * 86400 + 3661, 0, 0, 2012, 3, 1, 1, 1, 1, 61, 4},
        {31536000 + 365 * 86400 + 43200, 0, 0, 2012, 12, 31, 12, 0, 0, 366, 1},
        // An offset of one hour moves the date on.
        {86400 - 1800, 60, 0, 2011, 1, 2, 0, 30, 0, 2, 0},
        // 2100 is not a leap year: February has 28 days.
        {2813702399u, 0, 0, 2100, 2, 28, 23, 59, 59, 59, 0},
        {2813702400u, 0, 0, 2100, 3, 1, 0, 0, 0, 60, 1},
        // The last second the count can hold.
        {4294967295u, 0, 0, 2147, 2, 7, 6, 28, 15, 38, 2},
    };
    for (const DateCase& c : aCases)
    {
        SCOPED_TRACE(c.ui32Seconds);
        DeviceDateTime dt = {};
        dt.ui32Seconds = c.ui32Seconds;
        dt.i16Offset = c.i16Offset;
        dt.i8LeapSeconds = c.i8LeapSeconds;
        // The conversion works in place, so the inputs must be set before this call.
        SecondsToDate(dt);
        EXPECT_EQ(ByValue(dt.ui16Year), c.nYear);
        EXPECT_EQ(dt.ui8Month, c.nMonth);
        EXPECT_EQ(dt.ui8Day, c.nDay);
        EXPECT_EQ(dt.ui8Hour, c.nHour);
        EXPECT_EQ(dt.ui8Minute, c.nMinute);
        EXPECT_EQ(dt.ui8Second, c.nSecond);
        EXPECT_EQ(ByValue(dt.ui16DayOfYear), c.nDayOfYear);
        EXPECT_EQ(dt.ui8DayOfWeek, c.nDayOfWeek);
    }
}

TEST(ClockTime, FormatDeviceTime)
{
    Device device;
    // 3723 s is 1 h, 2 min and 3 s, added to the start of 29 February 2012.
    device.m_DeviceDateTime.ui32Seconds = 31536000 + 59 * 86400 + 3723;
    SecondsToDate(device.m_DeviceDateTime);
    EXPECT_EQ(device.FormatDeviceTime(), "UTC 2012-02-29 01:02:03");
}

TEST(Versions, FormatVersion)
{
    // The third number is appended after a hyphen only when it is not 0. Two digits are a minimum
    // width, so 255 is printed in full.
    EXPECT_EQ(Device::FormatVersion(FirmwareVersion{1, 16, 0}), "01.16");
    EXPECT_EQ(Device::FormatVersion(FirmwareVersion{1, 16, 3}), "01.16-03");
    // A packed version is read from its lowest byte up: 0x01, 0x02, then 0x10, which is 16 in
    // decimal.
    EXPECT_EQ(Device::FormatVersion(0x00100201u), "01.02-16");
    EXPECT_EQ(Device::FormatVersion(0xFF000000u), "00.00");   // byte 3 is not part of it
    EXPECT_EQ(Device::FormatVersion(FirmwareVersion{255, 255, 255}), "255.255-255");
}

TEST(Angles, AngleToDMS)
{
    // nPositive carries the sign and the other fields the magnitude, so -1 and 1 differ only in
    // that flag. Zero counts as positive.
    struct Case
    {
        int32_t i32Angle;
        int nPositive, nDegrees, nMinutes, nSeconds, nThousandths;
    };
    // Angles are in thousandths of a second of arc. 123456789 holds 34 degrees of 3600000, leaving
    // 1056789; that is 17 minutes of 60000 and 36.789 seconds.
    const Case aCases[] = {
        {-123456789, 0, 34, 17, 36, 789},
        {0, 1, 0, 0, 0, 0},
        {648000000, 1, 180, 0, 0, 0},
        {-1, 0, 0, 0, 0, 1},
        // The extremes of 32 bits: no overflow, no wrapped degrees.
        {std::numeric_limits<int32_t>::max(), 1, 596, 31, 23, 647},
        {std::numeric_limits<int32_t>::min(), 0, 596, 31, 23, 648},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.i32Angle);
        AngleDMS dms = {};
        AngleToDMS(c.i32Angle, &dms);
        EXPECT_EQ(dms.ui8Positive, c.nPositive);
        EXPECT_EQ(ByValue(dms.ui16Degrees), c.nDegrees);
        EXPECT_EQ(dms.ui8Minutes, c.nMinutes);
        EXPECT_EQ(dms.ui8Seconds, c.nSeconds);
        EXPECT_EQ(ByValue(dms.ui16Thousandths), c.nThousandths);
    }
    AngleToDMS(5, nullptr);   // nothing to fill, nothing happens
}

TEST(EnabledText, Words)
{
    struct Case
    {
        const char* pszText;
        bool bCaseSensitive;
        bool bResult;
        uint8_t ui8Value;
    };
    // Only whole words match: a blank at either end or a leading zero makes the text unknown. With
    // case sensitivity on, "Yes" passes and "yes" does not.
    const Case aCases[] = {
        {"yes", false, true, 1},      {"yes", true, false, 9},    {"Yes", true, true, 1},
        {"ENABLED", false, true, 1},  {"Enable", true, true, 1},  {"t", false, true, 1},
        {"On", true, true, 1},        {"1", false, true, 1},      {"Disabled", true, true, 0},
        {"off", false, true, 0},      {"N", true, true, 0},       {"false", false, true, 0},
        {"0", true, true, 0},         {"maybe", false, false, 9}, {"", false, false, 9},
        {" On", false, false, 9},     {"Enabled ", false, false, 9}, {"01", false, false, 9},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        // Starting at 5 tells an untouched value from the fallback 9, which is written when the
        // text is not recognised.
        uint8_t ui8Value = 5;
        EXPECT_EQ(Device::ParseEnabledText(c.pszText, &ui8Value, c.bCaseSensitive, 9), c.bResult);
        EXPECT_EQ(ui8Value, c.ui8Value);
    }
    EXPECT_FALSE(Device::ParseEnabledText("On", nullptr, false, 0));
}
}  // namespace
