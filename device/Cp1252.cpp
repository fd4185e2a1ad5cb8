/*
 * Converts text to and from single bytes with one 32-entry table serving both directions: encoding
 * searches it for the character, decoding indexes it by the byte minus 0x80.
 */
#include "Cp1252.h"

namespace
{
// Characters of bytes 0x80..0x9F; 0 marks the bytes the code page leaves
// undefined.  Every other byte is the Unicode code point of the same value.
const uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

bool EncodeCp1252Char(wxUniChar ch, uint8_t& ui8Byte)
{
    const uint32_t u = ch.GetValue();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
    {
        ui8Byte = static_cast<uint8_t>(u);
        return true;
    }
    for (int i = 0; i < 32; ++i)
    {
        // An undefined slot matches the control character of its own byte value, so U+0081 gives
        // 0x81; a defined slot matches its table character alone, so U+20AC gives 0x80 while
        // U+0080 is refused.
        if (kHighControls[i] == 0 ? u == 0x80u + i : u == kHighControls[i])
        {
            ui8Byte = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

bool EncodeCp1252(const wxString& strText, std::string& strBytes)
{
    // Collected apart from strBytes, because a later character may still fail after earlier ones
    // have converted.
    std::string strOut;
    strOut.reserve(strText.length());
    for (wxString::const_iterator it = strText.begin(); it != strText.end(); ++it)
    {
        uint8_t ui8Byte;
        if (!EncodeCp1252Char(*it, ui8Byte))
            return false;
        strOut.push_back(static_cast<char>(ui8Byte));
    }
    strBytes += strOut;
    return true;
}

wxString DecodeCp1252(const uint8_t* pBytes, size_t nLength)
{
    wxString strText;
    if (pBytes == nullptr)
        return strText;
    strText.reserve(nLength);
    for (size_t i = 0; i < nLength; ++i)
    {
        const uint8_t b = pBytes[i];
        // Byte 0x93 takes slot 19 and gives U+201C; 0x81 finds a 0 there and keeps its own value.
        if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0)
            strText += wxUniChar(kHighControls[b - 0x80]);
        else
            strText += wxUniChar(static_cast<unsigned int>(b));
    }
    return strText;
}
