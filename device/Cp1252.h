// Windows-1252, the code page the clock's texts and passwords use.
//
// The conversion is table driven and does not depend on the PC's locale, so
// that a password or a text sent to the clock has the same bytes on every PC.
#pragma once

#include <wx/string.h>
#include <cstddef>
#include <cstdint>
#include <string>

// The Windows-1252 byte of one character; false when it has none.
bool EncodeCp1252Char(wxUniChar ch, uint8_t& ui8Byte);

// Appends the Windows-1252 bytes of strText to strBytes.  Returns false, and
// leaves strBytes as it was, when a character has no Windows-1252 byte.
bool EncodeCp1252(const wxString& strText, std::string& strBytes);

// The text of nLength Windows-1252 bytes.  The five byte values that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) come out as the C1
// control of the same value, as the platform's own conversion does.
wxString DecodeCp1252(const uint8_t* pBytes, size_t nLength);
