// Value tables: every enumerated setting of the clock as the text shown in
// the pages and stored (without blanks) in configuration files, and back.
//
// The texts are the clock's vocabulary and are not translated.
#include "Device.h"

namespace
{
// One row pairs a number with its text. Both lookups scan the rows from the top, so the number
// need not match the row's position in its table.
struct ValueText
{
    int nValue;
    // Plain ASCII only, because both lookups convert it with wxString::FromAscii.
    const char* pszText;
};

// Scans for the first row with nValue and converts its text. N is deduced from the array
// reference, so a table can gain or lose rows without a separate count to maintain.
template <size_t N>
wxString TextOf(const ValueText (&table)[N], int nValue)
{
    for (const ValueText& entry : table)
    {
        if (entry.nValue == nValue)
            return wxString::FromAscii(entry.pszText);
    }
    // A number without a row gives an empty string, so a caller can tell it from a known value: no
    // table holds an empty text.
    return wxString();
}

// The first entry, in table order, whose text (without its blanks when
// bRemoveSpaces) equals strText; the number of entries when none does.
template <size_t N>
int ValueOf(const ValueText (&table)[N], const wxString& strText, bool bIgnoreCase,
            bool bRemoveSpaces)
{
    // A linear scan is enough for tables this short, and it makes the earlier row win if two texts
    // become equal once blanks or case are ignored.
    for (const ValueText& entry : table)
    {
        wxString strEntry = wxString::FromAscii(entry.pszText);
        // Only the table's text loses its blanks; strText is compared as passed. With
        // bRemoveSpaces set, "DisplayBuffer" matches "Display Buffer", but "Display Buffer" itself
        // does not, being 14 characters against 13.
        if (bRemoveSpaces)
            strEntry.Replace(" ", "");
        // Texts of different length cannot be equal, so this skips the comparison and the two
        // lower-case copies it may need.
        if (strEntry.length() != strText.length())
            continue;
        if (bIgnoreCase ? strEntry.Lower() == strText.Lower() : strEntry == strText)
            return entry.nValue;
    }
    // The row count serves as the "not found" result, so no row may use it as its value. Adding a
    // row also changes this result for that table.
    return static_cast<int>(N);
}

// The numbers are codes in rising order of duration, not amounts of time: 3 stands for "2 hours".
// An equivalent spelling such as "120 minutes" is not recognised and gives 13.
const ValueText kHoldoverInterval[] = {
    {0, "15 minutes"}, {1, "30 minutes"}, {2, "60 minutes"}, {3, "2 hours"}, {4, "4 hours"},
    {5, "8 hours"}, {6, "12 hours"}, {7, "24 hours"}, {8, "2 days"}, {9, "4 days"},
    {10, "7 days"}, {11, "14 days"}, {12, "30 days"},
};
// Months count from 0, so a calendar month needs 1 subtracted first: 12 has no row, while 11 is
// December.
const ValueText kMonth[] = {
    {0, "January"}, {1, "February"}, {2, "March"}, {3, "April"}, {4, "May"}, {5, "June"},
    {6, "July"}, {7, "August"}, {8, "September"}, {9, "October"}, {10, "November"},
    {11, "December"},
};
// Punctuation takes part in the match; only blanks can be dropped. "ASCII + Quality" becomes
// "ASCII+Quality", and the question marks in entry 10 are literal characters.
const ValueText kBroadcastMode[] = {
    {0, "Interrogate"}, {1, "ASCII Standard"}, {2, "Vorne Standard"}, {3, "Event Data"},
    {4, "Status"}, {5, "Extended ASCII"}, {6, "ASCII + Quality"}, {7, "Year + ASCII"},
    {8, "Custom"}, {9, "Time & Frequency Monitor 1PPS"}, {10, "?Opt41 TT?"},
    {11, "Extended Vorne"}, {12, "PATEK PHILIPPE"}, {13, "DATUM DEVELCO"}, {14, "NMEA183GLL"},
    {15, "NMEA183ZDA"}, {16, "ABB_SPA_MSG"}, {17, "MERSTOVAL"}, {18, "Display Buffer"},
};
const ValueText kOffOn[] = {
    {0, "Off"}, {1, "On"},
};
const ValueText kEventInputMode[] = {
    {0, "PPS Deviation"}, {1, "Event"},
};
// The value is a code and the text holds the figure: "60" maps to 0 and "50" to 1. Looking up the
// number 60 finds no row and gives an empty text.
const ValueText kInputFrequency[] = {
    {0, "60"}, {1, "50"},
};
const ValueText kPolarity[] = {
    {0, "Positive"}, {1, "Negative"},
};
const ValueText kTimeReference[] = {
    {0, "UTC"}, {1, "Local"},
};
const ValueText kModelVersion[] = {
    {0, "B"}, {1, "C"},
};
const ValueText kDSTMode[] = {
    {0, "Off"}, {1, "On"}, {2, "Auto"},
};
const ValueText kOscillatorType[] = {
    {0, "Halvoro"}, {1, "Vectron"}, {2, "Rubidium"},
};
// The values are neither consecutive nor in order, so the row position cannot stand in for them.
// "On" is 254 here but 1 in kOffOn, so codes must not be carried between tables. An unknown text
// gives 3, which must stay unused as a value.
const ValueText kLCDBacklight[] = {
    {0, "Off"}, {254, "On"}, {30, "Auto"},
};
const ValueText kCDisplayFormat[] = {
    {0, "Disabled"}, {1, "MM/DD/YY"}, {2, "DD/MM/YY"},
};
const ValueText kLockState[] = {
    {0, "Acquiring Time"}, {1, "Unlocked"}, {2, "Locked"},
};
// The values combine like bits: 1 for A, 2 for B, and 3 for both.
const ValueText kPowerSupply[] = {
    {0, "None"}, {1, "A Only"}, {2, "B Only"}, {3, "A and B"},
};
const ValueText kAntennaStatus[] = {
    {0, "Unknown"}, {1, "Good"}, {2, "Short"}, {3, "Open"}, {4, "Voltage High"},
    {5, "Voltage Low"},
};
// Values 3 to 5 count back from the end of the month, so a larger number does not mean a later
// week. The texts are lower case, so "First" matches only when case is ignored.
const ValueText kWeekOfMonth[] = {
    {0, "first"}, {1, "second"}, {2, "third"}, {3, "last"}, {4, "second to last"},
    {5, "third to last"},
};
// Each demo mode is its plain counterpart plus 3: "Learn" is 1 and "Demo Learn" is 4.
const ValueText kPositionMode[] = {
    {0, "Position Hold Off"}, {1, "Learn"}, {2, "Normal"}, {3, "Demo Position Hold Off"},
    {4, "Demo Learn"}, {5, "Demo Normal"},
};
// Days count from Sunday as 0, so Saturday is 6 and an unknown name gives 7.
const ValueText kDayOfWeek[] = {
    {0, "Sunday"}, {1, "Monday"}, {2, "Tuesday"}, {3, "Wednesday"}, {4, "Thursday"},
    {5, "Friday"}, {6, "Saturday"},
};
const ValueText kPulseMode[] = {
    {0, "Off"}, {1, "Seconds Per Pulse"}, {2, "Pulse Per Hour"}, {3, "Pulse Per Day"},
    {4, "Single Trigger"}, {5, "IRIG-B"}, {6, "Slow Code"}, {7, "DCF 77"},
};
const ValueText kAuxBoardType[] = {
    {0, "None"}, {1, "4 Additional Outputs"}, {2, "4 Additional Fiber Outputs"},
    {3, "8 High Drive Outputs"}, {4, "System Time & Frequency"},
    {5, "4 Outputs & 2 Solid State Relays"}, {6, "NTP/PTP Server"}, {7, "4 BNC Connectors"},
};
}  // namespace

wxString Device::GetHoldoverIntervalText(int nValue)
{
    return TextOf(kHoldoverInterval, nValue);
}

int Device::GetHoldoverIntervalFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kHoldoverInterval, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetMonthText(int nValue)
{
    return TextOf(kMonth, nValue);
}

// "march" gives 2 with bIgnoreCase set; without it the same text gives 12, the "not found" result.
int Device::GetMonthFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kMonth, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetBroadcastModeText(int nValue)
{
    return TextOf(kBroadcastMode, nValue);
}

int Device::GetBroadcastModeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kBroadcastMode, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetOffOnText(int nValue)
{
    return TextOf(kOffOn, nValue);
}

int Device::GetOffOnFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kOffOn, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetEventInputModeText(int nValue)
{
    return TextOf(kEventInputMode, nValue);
}

int Device::GetEventInputModeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kEventInputMode, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetInputFrequencyText(int nValue)
{
    return TextOf(kInputFrequency, nValue);
}

// Returns the code, not the frequency: "50" gives 1, and an unlisted "55" gives 2.
int Device::GetInputFrequencyFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kInputFrequency, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetPolarityText(int nValue)
{
    return TextOf(kPolarity, nValue);
}

int Device::GetPolarityFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kPolarity, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetTimeReferenceText(int nValue)
{
    return TextOf(kTimeReference, nValue);
}

int Device::GetTimeReferenceFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kTimeReference, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetModelVersionText(int nValue)
{
    return TextOf(kModelVersion, nValue);
}

int Device::GetModelVersionFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kModelVersion, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetDSTModeText(int nValue)
{
    return TextOf(kDSTMode, nValue);
}

int Device::GetDSTModeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kDSTMode, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetOscillatorTypeText(int nValue)
{
    return TextOf(kOscillatorType, nValue);
}

int Device::GetOscillatorTypeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kOscillatorType, strText, bIgnoreCase, bRemoveSpaces);
}

// Only 0, 30 and 254 have a text; a level in between, such as 100, gives an empty string.
wxString Device::GetLCDBacklightText(int nValue)
{
    return TextOf(kLCDBacklight, nValue);
}

// "Auto" gives 30, and an unknown text gives 3, which is not a backlight value.
int Device::GetLCDBacklightFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kLCDBacklight, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetCDisplayFormatText(int nValue)
{
    return TextOf(kCDisplayFormat, nValue);
}

int Device::GetCDisplayFormatFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kCDisplayFormat, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetLockStateText(int nValue)
{
    return TextOf(kLockState, nValue);
}

int Device::GetLockStateFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kLockState, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetPowerSupplyText(int nValue)
{
    return TextOf(kPowerSupply, nValue);
}

int Device::GetPowerSupplyFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kPowerSupply, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetAntennaStatusText(int nValue)
{
    return TextOf(kAntennaStatus, nValue);
}

int Device::GetAntennaStatusFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kAntennaStatus, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetWeekOfMonthText(int nValue)
{
    return TextOf(kWeekOfMonth, nValue);
}

int Device::GetWeekOfMonthFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kWeekOfMonth, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetPositionModeText(int nValue)
{
    return TextOf(kPositionMode, nValue);
}

int Device::GetPositionModeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kPositionMode, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetDayOfWeekText(int nValue)
{
    return TextOf(kDayOfWeek, nValue);
}

int Device::GetDayOfWeekFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kDayOfWeek, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetPulseModeText(int nValue)
{
    return TextOf(kPulseMode, nValue);
}

int Device::GetPulseModeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kPulseMode, strText, bIgnoreCase, bRemoveSpaces);
}

wxString Device::GetAuxBoardTypeText(int nValue)
{
    return TextOf(kAuxBoardType, nValue);
}

// With bRemoveSpaces set, the text must arrive without blanks, as in "NTP/PTPServer" for 6. An
// unknown board gives 8, one past the last value.
int Device::GetAuxBoardTypeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(kAuxBoardType, strText, bIgnoreCase, bRemoveSpaces);
}
