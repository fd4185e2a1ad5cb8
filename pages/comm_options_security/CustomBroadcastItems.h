// The vocabulary of a custom broadcast format string: the item types a string
// is composed of, their codes, the option lists that qualify some of them, and
// the record that holds one item with its data.
//
// The lookups are free functions without state.  Text functions give an empty
// text for a value outside their list; reverse functions give the list's count
// (25 for item types and codes) when nothing matches.  With bRemoveSpaces the
// blanks are removed from the list's texts only, never from the given text.
#pragma once

#include <wx/string.h>
#include <wx/arrstr.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

enum FormatItemType : uint32_t
{
    eITEM_PLAIN_TEXT = 0,
    eITEM_CHECKSUM = 1,
    eITEM_DAY_OF_MONTH = 2,
    eITEM_DAY_OF_YEAR = 3,
    eITEM_GPS_ELEVATION = 4,
    eITEM_FRACTIONAL_SECONDS = 5,
    eITEM_HEX_VALUE = 6,
    eITEM_HOUR = 7,
    eITEM_LCD_TEXT = 8,
    eITEM_MINUTE = 9,
    eITEM_MONTH = 10,
    eITEM_LOCAL_OFFSET = 11,
    eITEM_LATITUDE = 12,
    eITEM_LONGITUDE = 13,
    eITEM_CRLF = 14,
    eITEM_STRING_TYPE = 15,
    eITEM_SECONDS = 16,
    eITEM_ON_TIME_CHARACTER = 17,
    eITEM_UNLOCK_TIME = 18,
    eITEM_VALUE_TYPE = 19,
    eITEM_DAY_OF_WEEK = 20,
    eITEM_YEAR = 21,
    eITEM_LCD_MODE = 22,
    eITEM_TRUE_FALSE_CONDITIONAL = 23,
    eITEM_ORDINAL_CONDITIONAL = 24,
    eITEM_END_LIST = 25  // the count, and "no type"
};

// Item types and their codes (option list 1).
wxString GetItemTypeText(int nValue);
int GetItemTypeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetItemTypeCode(int nValue);
int GetItemTypeFromCode(const wxString& strCode, bool bIgnoreCase, bool bRemoveSpaces);

// Option lists 2 to 14, one pair each.
wxString GetLcdLineText(int nValue);                 // list 2
int GetLcdLineFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetOffsetUnitText(int nValue);              // list 3
int GetOffsetUnitFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetLatitudeFieldText(int nValue);           // list 4
int GetLatitudeFieldFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetLongitudeFieldText(int nValue);          // list 5
int GetLongitudeFieldFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetStringTypeText(int nValue);              // list 6
int GetStringTypeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetValueTypeText(int nValue);               // list 7
int GetValueTypeFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetYearFormatText(int nValue);              // list 8
int GetYearFormatFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetTrueFalseConditionText(int nValue);      // list 9
int GetTrueFalseConditionFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetOrdinalConditionText(int nValue);        // list 10
int GetOrdinalConditionFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetTrueFalseText(int nValue);               // list 11
int GetTrueFalseFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetTimeQualityText(int nValue);             // list 12
int GetTimeQualityFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetTrueTimeQualityText(int nValue);         // list 13
int GetTrueTimeQualityFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);
wxString GetTimeZoneIndicatorText(int nValue);       // list 14
int GetTimeZoneIndicatorFromText(const wxString& strText, bool bIgnoreCase, bool bRemoveSpaces);

// The numbered option lists as one table: list n (1..14) is its text function
// for the values 0 to count - 1.  List 0 means "no options".
enum { OPTION_LIST_COUNT = 14 };
struct OptionList
{
    wxString (*pfnText)(int nValue);
    int nCount;
};
// Null for a list number outside 1..14.
const OptionList* GetOptionList(int nList);
// The texts of list nList in value order (empty for list 0 and unknown lists).
wxArrayString GetOptionListTexts(int nList);

// The option list that qualifies an item type (0 for a type without one):
// the list of the item's own option, and the condition value or level list of
// the two conditional types.
int GetItemOptionList(int nType);
int GetItemConditionList(int nType);
// The level list of an Ordinal Conditional's quantity (list 10 value): 12, 13
// or 14; 0 for a value outside list 10.
int GetOrdinalLevelList(int nQuantity);

// ---------------------------------------------------------------------------
// Format items

struct FormatItem;

// Checksum: the range of the broadcast message the checksum covers.
struct ChecksumRange
{
    uint8_t ui8Start = 0;
    uint8_t ui8Length = 0;
};

// The data of the two conditional types: the condition value (or level) and
// the nested items (5 for True/False, 14 for Ordinal).
struct ConditionalItem
{
    uint32_t ui32Value = 0;
    std::vector<FormatItem> listChildren;
};

// What an item of each type owns: nothing; a text (Plain Text); a checksum
// range; one byte (Hex Value, On Time Character); an option index; or a
// conditional record.
typedef std::variant<std::monostate, wxString, ChecksumRange, uint8_t, int32_t, ConditionalItem>
    FormatItemData;

// One item of a format string.  A new item has no type (eITEM_END_LIST) and
// no data; CustomBroadcastStringAssistant::SetItemType gives it both.
struct FormatItem
{
    FormatItem();
    ~FormatItem();
    FormatItem(FormatItem&&) noexcept;
    FormatItem& operator=(FormatItem&&) noexcept;

    uint32_t ui32Type;
    std::unique_ptr<FormatItemData> pData;  // null for types without data
};
