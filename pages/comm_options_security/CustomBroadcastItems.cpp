/*
 * Holds the fixed texts and codes of the format string vocabulary and answers lookups on them in
 * both directions. Each list is a constant array, and a value is nothing more than a position in
 * its array. Two templates do the work, one from value to text and one from text to value, and a
 * macro stamps out a named pair of functions per list. A numbered table then gathers the text
 * functions, so a dialog can fill a control from a list number alone. The remaining functions map
 * an item type to the numbers of the lists that qualify it.
 */
#include "CustomBroadcastItems.h"

#include <iterator>

namespace
{
// Value i of a list is entry i.  These texts are the clock's vocabulary and
// are shown as they stand, untranslated.
const wchar_t* const ITEM_TYPE_TEXTS[] = {
    L"Plain Text",
    L"Checksum",
    L"Day of Month",
    L"Day of Year",
    L"GPS Elevation",
    L"Fractional Seconds",
    L"Hex Value",
    L"Hour",
    L"Front Panel LCD Text",
    L"Minute",
    L"Month",
    L"Local Offset",
    L"Latitude",
    L"Longitude",
    L"Carriage Return and Line Feed",
    L"String Type",
    L"Seconds",
    L"On Time Character",
    L"Unlock Time",
    L"Value Type",
    L"Day of Week",
    L"Year",
    L"Front Panel LCD Mode",
    L"True/False Conditional",
    L"Ordinal Conditional",
};

// Letter case matters: "/H" and "/h" are different codes.
const wchar_t* const ITEM_TYPE_CODES[] = {
    L"",          L"/C", L"/D", L"/d", L"/e", L"/f", L"/H", L"/h", L"/L",
    L"/m",        L"/M", L"/O", L"/P", L"/p", L"/r", L"/S", L"/s", L"/T",
    L"/U",        L"/v", L"/W", L"/y", L"/z", L"/[01?/:/]",
    L"/{01?/}",
};
// These checks catch a missing or extra entry, but not two entries in the wrong order. A new item
// type needs its enum value, its text and its code at the same position.
static_assert(std::size(ITEM_TYPE_TEXTS) == eITEM_END_LIST, "one text per item type");
static_assert(std::size(ITEM_TYPE_CODES) == eITEM_END_LIST, "one code per item type");

const wchar_t* const LCD_LINE_TEXTS[] = {L"Top Line", L"Bottom Line"};
const wchar_t* const OFFSET_UNIT_TEXTS[] = {L"Hours", L"Minutes"};
const wchar_t* const LATITUDE_FIELD_TEXTS[] = {L"Degrees", L"Minutes", L"Fractional Minutes",
                                               L"Seconds", L"Fractional Seconds", L"North/South"};
const wchar_t* const LONGITUDE_FIELD_TEXTS[] = {L"Degrees", L"Minutes", L"Fractional Minutes",
                                                L"Seconds", L"Fractional Seconds", L"East/West"};
const wchar_t* const STRING_TYPE_TEXTS[] = {L"Status Change", L"Vorne", L"ASCII", L"True Time"};
const wchar_t* const VALUE_TYPE_TEXTS[] = {L"Time Deviation", L"Frequency",
                                           L"Frequency Deviation", L"Amplitude", L"Phase Angle"};
const wchar_t* const YEAR_FORMAT_TEXTS[] = {L"YY (Two Digits)", L"YYYY (Four Digits)"};
const wchar_t* const TRUE_FALSE_CONDITION_TEXTS[] = {
    L"Locked", L"Status Change", L"Fault", L"DST Change Pending", L"Unlocked LED Status"};
// GetOrdinalLevelList picks a level list by position in this array, so the two must change
// together.
const wchar_t* const ORDINAL_CONDITION_TEXTS[] = {L"Time Quality", L"True Time Quality",
                                                  L"Time Zone Indicator"};
// True is value 0 and False is value 1, the reverse of a C++ bool.
const wchar_t* const TRUE_FALSE_TEXTS[] = {L"True", L"False"};
const wchar_t* const TIME_QUALITY_TEXTS[] = {
    L"Normal Operation",     L"Time within 1ns",      L"Time within 10ns",
    L"Time within 100ns",    L"Time within 1\u00B5s", L"Time within 10\u00B5s",
    L"Time within 100\u00B5s", L"Time within 1ms",    L"Time within 10ms",
    L"Time within 100ms",    L"Time within 1s",       L"Time within 10s",
    L"Fault"};
const wchar_t* const TRUE_TIME_QUALITY_TEXTS[] = {L"Max Accuracy", L"Error < 1\u00B5s",
                                                  L"Error < 10\u00B5s", L"Error < 100\u00B5s",
                                                  L"Error > 100\u00B5s"};
const wchar_t* const TIME_ZONE_INDICATOR_TEXTS[] = {L"DST Active", L"DST Not Active", L"UTC"};

// N is deduced from the array reference, so the bound follows the array when entries are added.
template <size_t N>
wxString TextOf(const wchar_t* const (&aTexts)[N], int nValue)
{
    // The negative test comes first, because a negative value cast to size_t would turn into a
    // huge number.
    if (nValue < 0 || static_cast<size_t>(nValue) >= N)
        return wxString();
    return wxString(aTexts[nValue]);
}

// The first entry equal to strText; N when none is.
template <size_t N>
int ValueOf(const wchar_t* const (&aTexts)[N], const wxString& strText, bool bIgnoreCase,
            bool bRemoveSpaces)
{
    for (size_t i = 0; i < N; ++i)
    {
        wxString strEntry(aTexts[i]);
        // Only the copy of the entry loses its blanks. With the flag set, "TopLine" finds "Top
        // Line" as value 0, while "Top Line" itself finds nothing.
        if (bRemoveSpaces)
            strEntry.Replace(" ", "");
        // The second argument of IsSameAs asks for a case-sensitive comparison, hence the
        // negation.
        if (strEntry.length() == strText.length() && strEntry.IsSameAs(strText, !bIgnoreCase))
            return static_cast<int>(i);
    }
    return static_cast<int>(N);
}
}

// Both functions of a pair are built from the same array, so a text and its value cannot drift
// apart. The name is pasted into the function names and must give the names declared in the
// header.
#define ITEM_LIST_FUNCTIONS(name, texts)                                                  \
    wxString Get##name##Text(int nValue) { return TextOf(texts, nValue); }               \
    int Get##name##FromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces) \
    {                                                                                     \
        return ValueOf(texts, strText, bIgnoreCase, bRemoveSpaces);                       \
    }

ITEM_LIST_FUNCTIONS(ItemType, ITEM_TYPE_TEXTS)
ITEM_LIST_FUNCTIONS(LcdLine, LCD_LINE_TEXTS)
ITEM_LIST_FUNCTIONS(OffsetUnit, OFFSET_UNIT_TEXTS)
ITEM_LIST_FUNCTIONS(LatitudeField, LATITUDE_FIELD_TEXTS)
ITEM_LIST_FUNCTIONS(LongitudeField, LONGITUDE_FIELD_TEXTS)
ITEM_LIST_FUNCTIONS(StringType, STRING_TYPE_TEXTS)
ITEM_LIST_FUNCTIONS(ValueType, VALUE_TYPE_TEXTS)
ITEM_LIST_FUNCTIONS(YearFormat, YEAR_FORMAT_TEXTS)
ITEM_LIST_FUNCTIONS(TrueFalseCondition, TRUE_FALSE_CONDITION_TEXTS)
ITEM_LIST_FUNCTIONS(OrdinalCondition, ORDINAL_CONDITION_TEXTS)
ITEM_LIST_FUNCTIONS(TrueFalse, TRUE_FALSE_TEXTS)
ITEM_LIST_FUNCTIONS(TimeQuality, TIME_QUALITY_TEXTS)
ITEM_LIST_FUNCTIONS(TrueTimeQuality, TRUE_TIME_QUALITY_TEXTS)
ITEM_LIST_FUNCTIONS(TimeZoneIndicator, TIME_ZONE_INDICATOR_TEXTS)

#undef ITEM_LIST_FUNCTIONS

wxString GetItemTypeCode(int nValue)
{
    return TextOf(ITEM_TYPE_CODES, nValue);
}

// Pass bIgnoreCase as false to tell all codes apart. When case is ignored the first match wins, so
// "/h" gives 6 (Hex Value) instead of 7 (Hour), and "/M" gives 9 (Minute) instead of 10 (Month).
int GetItemTypeFromCode(const wxString& strCode, bool bIgnoreCase, bool bRemoveSpaces)
{
    return ValueOf(ITEM_TYPE_CODES, strCode, bIgnoreCase, bRemoveSpaces);
}

const OptionList* GetOptionList(int nList)
{
    // The order of the rows defines the list numbers, which GetItemOptionList,
    // GetItemConditionList and GetOrdinalLevelList return as plain literals. Moving a row means
    // changing those too.
    static const OptionList s_aOptionLists[OPTION_LIST_COUNT] = {
        {GetItemTypeText, static_cast<int>(std::size(ITEM_TYPE_TEXTS))},
        {GetLcdLineText, static_cast<int>(std::size(LCD_LINE_TEXTS))},
        {GetOffsetUnitText, static_cast<int>(std::size(OFFSET_UNIT_TEXTS))},
        {GetLatitudeFieldText, static_cast<int>(std::size(LATITUDE_FIELD_TEXTS))},
        {GetLongitudeFieldText, static_cast<int>(std::size(LONGITUDE_FIELD_TEXTS))},
        {GetStringTypeText, static_cast<int>(std::size(STRING_TYPE_TEXTS))},
        {GetValueTypeText, static_cast<int>(std::size(VALUE_TYPE_TEXTS))},
        {GetYearFormatText, static_cast<int>(std::size(YEAR_FORMAT_TEXTS))},
        {GetTrueFalseConditionText, static_cast<int>(std::size(TRUE_FALSE_CONDITION_TEXTS))},
        {GetOrdinalConditionText, static_cast<int>(std::size(ORDINAL_CONDITION_TEXTS))},
        {GetTrueFalseText, static_cast<int>(std::size(TRUE_FALSE_TEXTS))},
        {GetTimeQualityText, static_cast<int>(std::size(TIME_QUALITY_TEXTS))},
        {GetTrueTimeQualityText, static_cast<int>(std::size(TRUE_TIME_QUALITY_TEXTS))},
        {GetTimeZoneIndicatorText, static_cast<int>(std::size(TIME_ZONE_INDICATOR_TEXTS))},
    };
    if (nList < 1 || nList > OPTION_LIST_COUNT)
        return nullptr;
    // List numbers start at 1 and rows at 0: list 12 is row 11, the 13 time quality texts. The
    // table is static, so the pointer stays valid and the caller must not delete it.
    return &s_aOptionLists[nList - 1];
}

wxArrayString GetOptionListTexts(int nList)
{
    wxArrayString astrTexts;
    if (const OptionList* pList = GetOptionList(nList))
        for (int i = 0; i < pList->nCount; ++i)
            astrTexts.Add(pList->pfnText(i));
    return astrTexts;
}

// For a conditional type this is the list of its conditions or quantities; the value it is
// compared with comes from GetItemConditionList.
int GetItemOptionList(int nType)
{
    switch (nType)
    {
    case eITEM_LCD_TEXT: return 2;
    case eITEM_LOCAL_OFFSET: return 3;
    case eITEM_LATITUDE: return 4;
    case eITEM_LONGITUDE: return 5;
    case eITEM_STRING_TYPE: return 6;
    case eITEM_VALUE_TYPE: return 7;
    case eITEM_YEAR: return 8;
    case eITEM_TRUE_FALSE_CONDITIONAL: return 9;
    case eITEM_ORDINAL_CONDITIONAL: return 10;
    default: return 0;
    }
}

int GetItemConditionList(int nType)
{
    switch (nType)
    {
    case eITEM_TRUE_FALSE_CONDITIONAL: return 11;
    // A new Ordinal Conditional starts with its first quantity, Time Quality.
    case eITEM_ORDINAL_CONDITIONAL: return GetOrdinalLevelList(0);
    default: return 0;
    }
}

int GetOrdinalLevelList(int nQuantity)
{
    switch (nQuantity)
    {
    case 0: return 12;
    case 1: return 13;
    case 2: return 14;
    // GetOrdinalConditionFromText gives 3 for an unknown text, which ends here as "no list".
    default: return 0;
    }
}

// The type starts as eITEM_END_LIST and not 0, because 0 is Plain Text and SetItemType would then
// return early without creating the text data.
FormatItem::FormatItem() : ui32Type(eITEM_END_LIST)
{
}

// An item's data can hold a vector of further items, so these members are defined where all the
// types involved are complete.
FormatItem::~FormatItem() = default;
// Declaring the moves rules out copying, so each item is the sole owner of its data. Being
// noexcept, they let a vector move its items when it grows. A moved-from item has null data but
// keeps its type number.
FormatItem::FormatItem(FormatItem&&) noexcept = default;
FormatItem& FormatItem::operator=(FormatItem&&) noexcept = default;
