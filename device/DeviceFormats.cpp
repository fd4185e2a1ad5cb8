// Clock time, firmware versions, angles and the on/off words of the
// configuration files.
#include "Device.h"

#include <wx/intl.h>

namespace
{
// Row 0 holds common years and row 1 leap years; the unused first entry lets months 1 to 12 index
// a row directly.
const uint8_t kDaysInMonth[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

bool IsLeapYear(unsigned int uYear)
{
    return (uYear % 4 == 0 && uYear % 100 != 0) || uYear % 400 == 0;
}

// Compares whole texts; "1" and "0" are compared exactly by the caller.
bool WordMatches(const wxString& strText, const char* pszWord, bool bCaseSensitive)
{
    return bCaseSensitive ? strText == pszWord : strText.CmpNoCase(pszWord) == 0;
}
}  // namespace

// Fills the calendar fields from ui32Seconds, i16Offset and i8LeapSeconds of the same record, so
// those must be set first. The offset is in minutes; a negative one works by wraparound: -60 adds
// 2^32 - 3600, which equals subtracting 3600.
void SecondsToDate(DeviceDateTime& dt)
{
    // The clock counts from 2011-01-01 00:00:00; the arithmetic is 32-bit
    // unsigned on purpose, as the clock's own.
    uint32_t t = dt.ui32Seconds + static_cast<uint32_t>(60 * static_cast<int32_t>(dt.i16Offset)) -
                 static_cast<uint32_t>(static_cast<int32_t>(dt.i8LeapSeconds));

    unsigned int uYear = 2011;
    // Takes off whole years until t is the second within uYear. A 32-bit t spans about 136 years,
    // so the loop ends soon.
    for (;;)
    {
        const uint32_t ui32YearSeconds = (IsLeapYear(uYear) ? 366u : 365u) * 86400u;
        if (t < ui32YearSeconds)
            break;
        t -= ui32YearSeconds;
        ++uYear;
    }
    dt.ui16Year = static_cast<uint16_t>(uYear);
    dt.ui32SecondsOfYear = t;
    dt.ui16DayOfYear = static_cast<uint16_t>(t / 86400 + 1);
    dt.ui8Second = static_cast<uint8_t>(t % 60);
    dt.ui8Hour = static_cast<uint8_t>((t % 86400) / 3600);
    dt.ui8Minute = static_cast<uint8_t>((t % 3600) / 60);

    const uint8_t* pDays = kDaysInMonth[IsLeapYear(uYear) ? 1 : 0];
    unsigned int uMonth = 1;
    unsigned int uDay = dt.ui16DayOfYear;
    // Day 60 of a common year: 60 - 31 = 29, 29 - 28 = 1, so March 1; in a leap year 29 stays
    // within February. The month test keeps the index inside the row.
    while (uMonth < 12 && uDay > pDays[uMonth])
    {
        uDay -= pDays[uMonth];
        ++uMonth;
    }
    dt.ui8Month = static_cast<uint8_t>(uMonth);
    dt.ui8Day = static_cast<uint8_t>(uDay);

    const unsigned int y = uYear - 1;
    // Counts one weekday step per past year plus one per leap day. For 2011-01-01, y = 2010 gives
    // k = 2497, and 2498 % 7 = 6, a Saturday; 0 is Sunday.
    const unsigned int k = y + y / 4 + y / 400 - y / 100;
    dt.ui8DayOfWeek = static_cast<uint8_t>((dt.ui16DayOfYear + k) % 7);
}

// The angle is in thousandths of an arc second, 3600000 to the degree. -3661001 gives ui8Positive
// 0 and 1 degree, 1 minute, 1 second, 1 thousandth; zero counts as positive.
void AngleToDMS(int32_t i32Angle, AngleDMS* pDMS)
{
    if (pDMS == nullptr)
        return;
    // 64-bit magnitude: the magnitude of the most negative 32-bit angle does
    // not fit in 32 signed bits.
    const int64_t a = i32Angle < 0 ? -static_cast<int64_t>(i32Angle) : i32Angle;
    pDMS->ui8Positive = i32Angle >= 0 ? 1 : 0;
    pDMS->ui16Degrees = static_cast<uint16_t>(a / 3600000);
    pDMS->ui8Minutes = static_cast<uint8_t>((a % 3600000) / 60000);
    pDMS->ui8Seconds = static_cast<uint8_t>((a % 60000) / 1000);
    pDMS->ui16Thousandths = static_cast<uint16_t>(a % 1000);
}

wxString Device::FormatDeviceTime() const
{
    return wxString::Format(wxGetTranslation("UTC %04d-%02d-%02d %02d:%02d:%02d"),
                            m_DeviceDateTime.ui16Year, m_DeviceDateTime.ui8Month,
                            m_DeviceDateTime.ui8Day, m_DeviceDateTime.ui8Hour,
                            m_DeviceDateTime.ui8Minute, m_DeviceDateTime.ui8Second);
}

// The lowest byte is the major number, then minor, then build; the top byte is ignored. 0x00030201
// gives "01.02-03", and a zero build drops the suffix.
wxString Device::FormatVersion(uint32_t ui32Version)
{
    const int nMajor = ui32Version & 0xFF;
    const int nMinor = (ui32Version >> 8) & 0xFF;
    const int nBuild = (ui32Version >> 16) & 0xFF;
    wxString strText = wxString::Format(wxGetTranslation("%02d.%02d"), nMajor, nMinor);
    if (nBuild != 0)
        strText += wxString::Format(wxGetTranslation("-%02d"), nBuild);
    return strText;
}

wxString Device::FormatVersion(const FirmwareVersion& version)
{
    return FormatVersion(static_cast<uint32_t>(version.ui8Major) |
                         static_cast<uint32_t>(version.ui8Minor) << 8 |
                         static_cast<uint32_t>(version.ui8Build) << 16);
}

// Returns true only for a recognised word. Unknown text, including a word with spaces around it,
// stores ui8Default and returns false, so the caller can tell a default from a real "off". A null
// pointer returns false with nothing stored.
bool Device::ParseEnabledText(const wxString& strText, uint8_t* pui8Value, bool bCaseSensitive,
                              uint8_t ui8Default)
{
    if (pui8Value == nullptr)
        return false;
    static const char* const kOnWords[] = {"Enabled", "Enable", "True", "T", "Yes", "Y", "On"};
    static const char* const kOffWords[] = {"Disabled", "Disable", "False", "F", "No", "N", "Off"};
    for (const char* pszWord : kOnWords)
    {
        if (WordMatches(strText, pszWord, bCaseSensitive))
        {
            *pui8Value = 1;
            return true;
        }
    }
    if (strText == "1")
    {
        *pui8Value = 1;
        return true;
    }
    for (const char* pszWord : kOffWords)
    {
        if (WordMatches(strText, pszWord, bCaseSensitive))
        {
            *pui8Value = 0;
            return true;
        }
    }
    if (strText == "0")
    {
        *pui8Value = 0;
        return true;
    }
    *pui8Value = ui8Default;
    return false;
}
