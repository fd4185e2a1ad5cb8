// Value tables: every text as given, value -> text -> value round trips and
// the blank-free forms the configuration files use.
#include <gtest/gtest.h>

#include "Device.h"

#include <utility>
#include <vector>

namespace
{
// Drives both tests' subject from data: each row pairs a text function with its reverse and the
// pairs they must agree on, so one loop can put every table through the same checks. The second
// test calls the Device functions directly instead, to pin single cases of the matching rules. A
// new value table needs only a new row here to get the full round trip.
struct Table
{
    const char* pszName;
    // A plain function pointer fits because the Device functions are static members, so no Device
    // object is needed.
    wxString (*pText)(int);
    // The first flag ignores case; the second compares against the table's text with its blanks
    // taken out.
    int (*pFromText)(const wxString&, bool, bool);
    // Result for a text that matches nothing. In each row it equals the number of entries, so it
    // has to grow when an entry is added.
    int nUnknown;
    // The first member is the value itself, not a position: LCDBacklight holds 0, 254 and 30.
    std::vector<std::pair<int, const char*>> entries;
};

// The expected texts, written out independently of the implementation.
const std::vector<Table>& Tables()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<Table> tables = {
        {"HoldoverInterval", &Device::GetHoldoverIntervalText, &Device::GetHoldoverIntervalFromText, 13,
         {{0, "15 minutes"}, {1, "30 minutes"}, {2, "60 minutes"}, {3, "2 hours"}, {4, "4 hours"}, {5, "8 hours"}, {6, "12 hours"}, {7, "24 hours"}, {8, "2 days"}, {9, "4 days"}, {10, "7 days"}, {11, "14 days"}, {12, "30 days"}}},
        {"Month", &Device::GetMonthText, &Device::GetMonthFromText, 12,
         {{0, "January"}, {1, "February"}, {2, "March"}, {3, "April"}, {4, "May"}, {5, "June"}, {6, "July"}, {7, "August"}, {8, "September"}, {9, "October"}, {10, "November"}, {11, "December"}}},
        {"BroadcastMode", &Device::GetBroadcastModeText, &Device::GetBroadcastModeFromText, 19,
         {{0, "Interrogate"}, {1, "ASCII Standard"}, {2, "Vorne Standard"}, {3, "Event Data"}, {4, "Status"}, {5, "Extended ASCII"}, {6, "ASCII + Quality"}, {7, "Year + ASCII"}, {8, "Custom"}, {9, "Time & Frequency Monitor 1PPS"}, {10, "?Opt41 TT?"}, {11, "Extended Vorne"}, {12, "PATEK PHILIPPE"}, {13, "DATUM DEVELCO"}, {14, "NMEA183GLL"}, {15, "NMEA183ZDA"}, {16, "ABB_SPA_MSG"}, {17, "MERSTOVAL"}, {18, "Display Buffer"}}},
        {"OffOn", &Device::GetOffOnText, &Device::GetOffOnFromText, 2,
         {{0, "Off"}, {1, "On"}}},
        {"EventInputMode", &Device::GetEventInputModeText, &Device::GetEventInputModeFromText, 2,
         {{0, "PPS Deviation"}, {1, "Event"}}},
        {"InputFrequency", &Device::GetInputFrequencyText, &Device::GetInputFrequencyFromText, 2,
         {{0, "60"}, {1, "50"}}},
        {"Polarity", &Device::GetPolarityText, &Device::GetPolarityFromText, 2,
         {{0, "Positive"}, {1, "Negative"}}},
        {"TimeReference", &Device::GetTimeReferenceText, &Device::GetTimeReferenceFromText, 2,
         {{0, "UTC"}, {1, "Local"}}},
        {"ModelVersion", &Device::GetModelVersionText, &Device::GetModelVersionFromText, 2,
         {{0, "B"}, {1, "C"}}},
        {"DSTMode", &Device::GetDSTModeText, &Device::GetDSTModeFromText, 3,
         {{0, "Off"}, {1, "On"}, {2, "Auto"}}},
        {"OscillatorType", &Device::GetOscillatorTypeText, &Device::GetOscillatorTypeFromText, 3,
         {{0, "Halvoro"}, {1, "Vectron"}, {2, "Rubidium"}}},
        {"LCDBacklight", &Device::GetLCDBacklightText, &Device::GetLCDBacklightFromText, 3,
         {{0, "Off"}, {254, "On"}, {30, "Auto"}}},
        {"CDisplayFormat", &Device::GetCDisplayFormatText, &Device::GetCDisplayFormatFromText, 3,
         {{0, "Disabled"}, {1, "MM/DD/YY"}, {2, "DD/MM/YY"}}},
        {"LockState", &Device::GetLockStateText, &Device::GetLockStateFromText, 3,
         {{0, "Acquiring Time"}, {1, "Unlocked"}, {2, "Locked"}}},
        {"PowerSupply", &Device::GetPowerSupplyText, &Device::GetPowerSupplyFromText, 4,
         {{0, "None"}, {1, "A Only"}, {2, "B Only"}, {3, "A and B"}}},
        {"AntennaStatus", &Device::GetAntennaStatusText, &Device::GetAntennaStatusFromText, 6,
         {{0, "Unknown"}, {1, "Good"}, {2, "Short"}, {3, "Open"}, {4, "Voltage High"}, {5, "Voltage Low"}}},
        {"WeekOfMonth", &Device::GetWeekOfMonthText, &Device::GetWeekOfMonthFromText, 6,
         {{0, "first"}, {1, "second"}, {2, "third"}, {3, "last"}, {4, "second to last"}, {5, "third to last"}}},
        {"PositionMode", &Device::GetPositionModeText, &Device::GetPositionModeFromText, 6,
         {{0, "Position Hold Off"}, {1, "Learn"}, {2, "Normal"}, {3, "Demo Position Hold Off"}, {4, "Demo Learn"}, {5, "Demo Normal"}}},
        {"DayOfWeek", &Device::GetDayOfWeekText, &Device::GetDayOfWeekFromText, 7,
         {{0, "Sunday"}, {1, "Monday"}, {2, "Tuesday"}, {3, "Wednesday"}, {4, "Thursday"}, {5, "Friday"}, {6, "Saturday"}}},
        {"PulseMode", &Device::GetPulseModeText, &Device::GetPulseModeFromText, 8,
         {{0, "Off"}, {1, "Seconds Per Pulse"}, {2, "Pulse Per Hour"}, {3, "Pulse Per Day"}, {4, "Single Trigger"}, {5, "IRIG-B"}, {6, "Slow Code"}, {7, "DCF 77"}}},
        {"AuxBoardType", &Device::GetAuxBoardTypeText, &Device::GetAuxBoardTypeFromText, 8,
         {{0, "None"}, {1, "4 Additional Outputs"}, {2, "4 Additional Fiber Outputs"}, {3, "8 High Drive Outputs"}, {4, "System Time & Frequency"}, {5, "4 Outputs & 2 Solid State Relays"}, {6, "NTP/PTP Server"}, {7, "4 BNC Connectors"}}},
    };
    return tables;
}

// Takes its argument by value, so the caller's text keeps its blanks and can be used again for the
// next check.
wxString WithoutBlanks(wxString str)
{
    // Replaces every occurrence, not just the first: "second to last" becomes "secondtolast".
    str.Replace(" ", "");
    return str;
}

TEST(ValueTables, TextsAndRoundTrips)
{
    for (const Table& table : Tables())
    {
        // Adds the table's name to any failure below, since the same lines run for every row.
        SCOPED_TRACE(table.pszName);
        for (const auto& entry : table.entries)
        {
            const wxString strText = table.pText(entry.first);
            EXPECT_EQ(strText, wxString(entry.second)) << entry.first;
            // Needs the texts within a table to be distinct, otherwise two values would share a
            // text and one could not come back.
            EXPECT_EQ(table.pFromText(strText, false, false), entry.first) << strText;
            // Configuration files: written without blanks, read with remove blanks.
            EXPECT_EQ(table.pFromText(WithoutBlanks(strText), false, true), entry.first)
                << strText;
            // Texts already in capitals or digits, such as "UTC" or "60", are unchanged by
            // Upper(); the lower-case check below is what exercises case for "UTC".
            EXPECT_EQ(table.pFromText(strText.Upper(), true, false), entry.first) << strText;
            EXPECT_EQ(table.pFromText(WithoutBlanks(strText).Lower(), true, true), entry.first)
                << strText;
        }
        // Neither -1 nor 1000 is a value in any row, the largest being 254, so both must give an
        // empty text.
        EXPECT_EQ(table.pText(-1), wxString());
        EXPECT_EQ(table.pText(1000), wxString());
        // Both flags are on, so even the loosest matching must not find an entry.
        EXPECT_EQ(table.pFromText("no such text", true, true), table.nUnknown);
        // An empty text counts as unknown, so the empty result for a bad value does not turn into
        // a valid one.
        EXPECT_EQ(table.pFromText("", false, false), table.nUnknown);
    }
}

TEST(ValueTables, MatchingRules)
{
    EXPECT_EQ(Device::GetPulseModeText(5), "IRIG-B");
    EXPECT_EQ(Device::GetPulseModeText(4), "Single Trigger");
    // 8 is also what the reverse lookup gives for an unknown pulse mode, so that result turns into
    // an empty text.
    EXPECT_EQ(Device::GetPulseModeText(8), "");

    // Blanks are removed from the table's text only when asked.
    EXPECT_EQ(Device::GetWeekOfMonthFromText("secondtolast", false, true), 4);
    // The table's text keeps its blanks here, so nothing matches and the result is 6, the entry
    // count.
    EXPECT_EQ(Device::GetWeekOfMonthFromText("secondtolast", false, false), 6);
    // ... and never from the given text.
    EXPECT_EQ(Device::GetWeekOfMonthFromText("second to last", false, true), 6);

    EXPECT_EQ(Device::GetMonthFromText("MAY", true, false), 4);
    // Without the case flag "MAY" differs from "May", giving 12, one past December.
    EXPECT_EQ(Device::GetMonthFromText("MAY", false, false), 12);
    // Whole texts only: a prefix or a longer text does not match.
    EXPECT_EQ(Device::GetMonthFromText("Ma", true, false), 12);
    EXPECT_EQ(Device::GetMonthFromText("Mayday", true, false), 12);

    // Only blanks go; the "&" must still be in the given text.
    EXPECT_EQ(Device::GetBroadcastModeFromText("Time&FrequencyMonitor1PPS", false, true), 9);
    // "Auto" is the third entry, yet the result is its value 30, not its position 2.
    EXPECT_EQ(Device::GetLCDBacklightFromText("Auto", false, false), 30);
    EXPECT_EQ(Device::GetLCDBacklightText(254), "On");
    // 1 would be a valid position but is no value of this table, so the text is empty.
    EXPECT_EQ(Device::GetLCDBacklightText(1), "");
    EXPECT_EQ(Device::GetLCDBacklightFromText("Dim", false, false), 3);

    // "Off" is the first entry of both DSTMode and OffOn; "On" differs by value.
    EXPECT_EQ(Device::GetDSTModeFromText("on", true, false), 1);
    // Differs from "On" only in case, which is enough to miss: 2 is the unknown result here,
    // though in DSTMode 2 means "Auto".
    EXPECT_EQ(Device::GetOffOnFromText("ON", false, false), 2);
}
}  // namespace
