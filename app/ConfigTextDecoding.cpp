#include "ConfigTextDecoding.h"

#include <wx/intl.h>
#include <cstdint>

#include "Cp1252.h"

namespace Config
{
namespace
{
// The number (from 1) of the line that holds byte nOffset; lines end at CR,
// LF or both.
int LineOfByte(const std::string& strBytes, size_t nOffset)
{
    int nLine = 1;
    for (size_t i = 0; i < nOffset && i < strBytes.size(); ++i)
        if (strBytes[i] == '\n' || (strBytes[i] == '\r' && (i + 1 >= strBytes.size() ||
                                                             strBytes[i + 1] != '\n')))
            ++nLine;
    return nLine;
}

// The length of the well-formed UTF-8 sequence at p, of at most nLength
// bytes, with its code point in *pu; 0 when there is none there (an
// overlong form, a surrogate and a code point beyond U+10FFFF are none).
size_t Utf8Sequence(const unsigned char* p, size_t nLength, uint32_t* pu)
{
    const unsigned c = p[0];
    if (c < 0x80)
    {
        *pu = c;
        return 1;
    }
    // The lead byte gives the length, its own bits of the code point and
    // the least code point that needs that length.
    size_t nBytes = 0;
    uint32_t u = 0;
    uint32_t uLeast = 0;
    if (c >= 0xC2 && c <= 0xDF)
    {
        nBytes = 2;
        u = c & 0x1F;
        uLeast = 0x80;
    }
    else if (c >= 0xE0 && c <= 0xEF)
    {
        nBytes = 3;
        u = c & 0x0F;
        uLeast = 0x800;
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        nBytes = 4;
        u = c & 0x07;
        uLeast = 0x10000;
    }
    if (nBytes == 0 || nLength < nBytes)
        return 0;
    for (size_t k = 1; k < nBytes; ++k)
    {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        u = (u << 6) | (p[k] & 0x3F);
    }
    if (u < uLeast || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return 0;
    *pu = u;
    return nBytes;
}

// The characters of UTF-8 bytes.  False, with *pnBad at the first byte that
// begins no well-formed sequence, when the bytes are not UTF-8 in full;
// *pbMultiByte then tells whether other characters were of more than one
// byte, as no text in a one-byte code page is likely to be.
bool DecodeUtf8(const unsigned char* p, size_t nLength, wxString& strText, size_t* pnBad,
                bool* pbMultiByte)
{
    std::wstring text;
    text.reserve(nLength);
    bool bBad = false;
    *pbMultiByte = false;
    for (size_t i = 0; i < nLength;)
    {
        uint32_t u = 0;
        const size_t nBytes = Utf8Sequence(p + i, nLength - i, &u);
        if (nBytes == 0)
        {
            if (!bBad)
                *pnBad = i;
            bBad = true;
            ++i;
            continue;
        }
        *pbMultiByte = *pbMultiByte || nBytes > 1;
        text += static_cast<wchar_t>(u);
        i += nBytes;
    }
    if (bBad)
        return false;
    strText = wxString(text);
    return true;
}
}

bool DecodeStoreBytes(const std::string& strBytes, StoreKind eKind, wxString& strText,
                      bool& bByteOrderMark, wxString& strProblem)
{
    static const struct
    {
        const char* pszMark;
        size_t nLength;
        const char* pszEncoding;
    } WIDE_MARKS[] = {{"\x00\x00\xFE\xFF", 4, "UTF-32"},
                      {"\xFF\xFE\x00\x00", 4, "UTF-32"},
                      {"\xFE\xFF", 2, "UTF-16"},
                      {"\xFF\xFE", 2, "UTF-16"}};
    for (const auto& mark : WIDE_MARKS)
        if (strBytes.compare(0, mark.nLength, mark.pszMark, mark.nLength) == 0)
        {
            strProblem = wxString::Format(_("Its text is encoded as %s, which this program "
                                            "does not read"),
                                          mark.pszEncoding);
            return false;
        }

    bByteOrderMark = strBytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const size_t nStart = bByteOrderMark ? 3 : 0;
    // The toolkit would end the text there, and what follows would be lost
    // at the next save.
    const size_t nNul = strBytes.find('\0', nStart);
    if (nNul != std::string::npos)
    {
        strProblem = wxString::Format(_("Line %d holds a NUL character"),
                                      LineOfByte(strBytes, nNul));
        return false;
    }

    const unsigned char* p = reinterpret_cast<const unsigned char*>(strBytes.data()) + nStart;
    const size_t nLength = strBytes.size() - nStart;
    size_t nBad = 0;
    bool bMultiByte = false;
    if (DecodeUtf8(p, nLength, strText, &nBad, &bMultiByte))
        return true;
    // A file that is UTF-8 but for a stray byte would come out garbled in
    // the code page, and be saved so.
    if (eKind == StoreKind::eCONFIGURATION && !bByteOrderMark && !bMultiByte)
    {
        strText = DecodeCp1252(p, nLength);
        return true;
    }
    strProblem = wxString::Format(_("Line %d is not UTF-8 text (byte 0x%02X)"),
                                  LineOfByte(strBytes, nStart + nBad),
                                  static_cast<unsigned>(p[nBad]));
    return false;
}
}
