// Intel HEX parsing, the firmware tag scan and the entry-name rule.
#include "FirmwareImage.h"

#include <wx/intl.h>
#include <algorithm>
#include <cstring>
#include <vector>

const uint8_t kFirmwareTagMarker[10] = {'*', 'F', 'i', 'L', 'e', 'T', 'a', 'G', '*', 0};

uint32_t RoundUpFirmwareSize(uint32_t value, uint32_t granularity)
{
    return static_cast<uint32_t>(((uint64_t(value) + granularity - 1) / granularity) * granularity);
}

FirmwareImageType FirmwareTypeFromEntryName(const wxString& strEntryName, unsigned nModelNumber)
{
    // BeforeLast gives "" for a name without '.', which matches neither.
    const wxString strBase = strEntryName.BeforeLast('.');
    if (strBase == wxString::Format("m%u", nModelNumber))
        return eFIRMWARE_PRIMARY;
    if (strBase == wxString::Format("%u_kvx", nModelNumber))
        return eFIRMWARE_SECONDARY;
    return eFIRMWARE_NONE;
}

wxString FirmwareTextTooLargeMessage()
{
    return wxString::Format(_("Firmware file is too large (more than %u MiB of HEX text)"),
                            unsigned(kFirmwareHexTextLimit / (1024 * 1024)));
}

namespace
{

// A HEX record is at most 521 characters (255 data bytes).  Anything much
// longer cannot be a record; stopping there keeps a corrupt entry from making
// us buffer it whole.
constexpr size_t kMaxLineLength = 1024;

// Reads text lines from a stream.  HEX files are ASCII; a byte-order mark is
// honoured (UTF-8 is skipped over, UTF-16 in either order is narrowed), and
// lines may end in CR LF (as objcopy writes them), LF or CR.
class HexLineReader
{
public:
    explicit HexLineReader(wxInputStream& stream) : m_Stream(stream) {}

    enum Result { eLINE, eEND, eTOO_LONG, eREAD_ERROR, eTEXT_TOO_LARGE };

    Result ReadLine(std::string& strLine)
    {
        strLine.clear();
        if (!m_bStarted)
            DetectEncoding();
        bool bAny = false;
        for (;;)
        {
            int c = NextChar();
            if (c < 0)
            {
                if (m_bTooLarge)
                    return eTEXT_TOO_LARGE;
                if (m_bReadError)
                    return eREAD_ERROR;
                return bAny ? eLINE : eEND;
            }
            bAny = true;
            if (c == '\n')
                return eLINE;
            if (c == '\r')
            {
                int d = PeekChar();
                if (d == '\n')
                    NextChar();
                return eLINE;
            }
            if (strLine.size() >= kMaxLineLength)
                return eTOO_LONG;
            strLine.push_back(static_cast<char>(c));
        }
    }

private:
    enum Encoding { eBYTES, eUTF16LE, eUTF16BE };

    int NextByte()
    {
        if (m_nPos == m_nFill)
        {
            if (m_bEnd)
                return -1;
            m_Stream.Read(m_aBuffer, sizeof(m_aBuffer));
            m_nFill = m_Stream.LastRead();
            m_nPos = 0;
            m_ui64Total += m_nFill;
            if (m_ui64Total > kFirmwareHexTextLimit)
            {
                m_bEnd = m_bTooLarge = true;
                m_nFill = 0;
                return -1;
            }
            if (m_nFill == 0)
            {
                m_bEnd = true;
                const wxStreamError err = m_Stream.GetLastError();
                if (err != wxSTREAM_NO_ERROR && err != wxSTREAM_EOF)
                    m_bReadError = true;
                return -1;
            }
        }
        return m_aBuffer[m_nPos++];
    }

    int NextRawChar()
    {
        int a = NextByte();
        if (a < 0 || m_Encoding == eBYTES)
            return a;
        int b = NextByte();
        if (b < 0)
            return -1;
        const int nUnit = m_Encoding == eUTF16LE ? (a | (b << 8)) : ((a << 8) | b);
        // Nothing beyond ASCII belongs in a HEX file; keep such characters
        // recognisably wrong rather than folding them onto ASCII.
        return nUnit < 0x80 ? nUnit : 0xFF;
    }

    int NextChar()
    {
        if (m_nPeeked >= 0)
        {
            int c = m_nPeeked;
            m_nPeeked = -1;
            return c;
        }
        return NextRawChar();
    }

    int PeekChar()
    {
        if (m_nPeeked < 0)
            m_nPeeked = NextRawChar();
        return m_nPeeked;
    }

    void DetectEncoding()
    {
        m_bStarted = true;
        // Gather the first three bytes (a stream may hand them out singly) and
        // step over a byte-order mark among them.
        while (m_nFill < 3 && !m_bEnd)
        {
            m_Stream.Read(m_aBuffer + m_nFill, sizeof(m_aBuffer) - m_nFill);
            const size_t nRead = m_Stream.LastRead();
            if (nRead == 0)
            {
                m_bEnd = true;
                const wxStreamError err = m_Stream.GetLastError();
                if (err != wxSTREAM_NO_ERROR && err != wxSTREAM_EOF)
                    m_bReadError = true;
            }
            m_nFill += nRead;
            m_ui64Total += nRead;
        }
        const uint8_t* h = m_aBuffer;
        if (m_nFill >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF)
            m_nPos = 3;
        else if (m_nFill >= 2 && h[0] == 0xFF && h[1] == 0xFE)
            m_Encoding = eUTF16LE, m_nPos = 2;
        else if (m_nFill >= 2 && h[0] == 0xFE && h[1] == 0xFF)
            m_Encoding = eUTF16BE, m_nPos = 2;
    }

    wxInputStream& m_Stream;
    uint8_t m_aBuffer[8192];
    size_t m_nFill = 0;
    size_t m_nPos = 0;
    bool m_bEnd = false;
    bool m_bReadError = false;
    bool m_bTooLarge = false;
    uint64_t m_ui64Total = 0;  // bytes taken from the stream
    bool m_bStarted = false;
    int m_nPeeked = -1;
    Encoding m_Encoding = eBYTES;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte spelled by the two characters at pos, or -1.
int HexByte(const std::string& s, size_t pos)
{
    if (pos + 1 >= s.size())
        return -1;
    int hi = HexDigit(s[pos]);
    int lo = HexDigit(s[pos + 1]);
    return (hi < 0 || lo < 0) ? -1 : (hi << 4) | lo;
}

}  // namespace

bool ParseIntelHex(wxInputStream& stream, FirmwareImage& image, wxString& strError)
{
    delete[] image.pui8Data;
    image.pui8Data = nullptr;
    image.ui32DataSize = 0;
    image.ui32PaddedDataSize = 0;

    // Data records are written into this buffer as they come, which gives the
    // same image as collecting them and copying them in file order at the end,
    // and bounds the memory by the image size limit.
    std::vector<uint8_t> aImage;
    uint32_t ui32DataSize = 0;
    uint64_t ui64Base = 0;
    HexLineReader reader(stream);
    std::string strLine;

    // Every line read is at least 11 characters long or ends the parse, so
    // the text limit keeps the count far below INT_MAX.
    for (int nLine = 1;; ++nLine)
    {
        const HexLineReader::Result res = reader.ReadLine(strLine);
        if (res == HexLineReader::eTEXT_TOO_LARGE)
        {
            strError = FirmwareTextTooLargeMessage();
            return false;
        }
        if (res == HexLineReader::eEND)
        {
            strError = _("Missing end of file record");
            return false;
        }
        if (res == HexLineReader::eREAD_ERROR)
        {
            strError = wxString::Format(_("Failed to read firmware file at line %d"), nLine);
            return false;
        }
        // Trailing blanks are not part of the record.
        while (!strLine.empty() && (strLine.back() == ' ' || strLine.back() == '\t'))
            strLine.pop_back();
        if (res == HexLineReader::eTOO_LONG || strLine.size() < 11)
        {
            strError = wxString::Format(_("Incorrect format at line %d"), nLine);
            return false;
        }
        if (strLine[0] != ':')
        {
            strError = wxString::Format(_("Missing start code at line %d"), nLine);
            return false;
        }
        const int nCount = HexByte(strLine, 1);
        if (nCount < 0)
        {
            strError = wxString::Format(_("Illegal value at line %d"), nLine);
            return false;
        }
        // Address (2), type (1), data (n) and checksum (1) must all be there.
        if (strLine.size() < size_t(2 * nCount + 11))
        {
            strError = wxString::Format(_("Record shorter than its byte count at line %d"), nLine);
            return false;
        }
        uint8_t aRecord[4 + 255];  // address, type, data; the checksum only adds up
        unsigned nSum = unsigned(nCount);
        for (int nPos = 3, i = 0; nPos <= 2 * nCount + 9; nPos += 2, ++i)
        {
            const int b = HexByte(strLine, nPos);
            if (b < 0)
            {
                strError = wxString::Format(_("Illegal value (offset=%d) at line %d"), nPos, nLine);
                return false;
            }
            nSum += unsigned(b);
            if (i < int(sizeof(aRecord)))
                aRecord[i] = uint8_t(b);
        }
        if ((nSum & 0xFF) != 0)
        {
            strError = wxString::Format(_("Checksum failed at line %d"), nLine);
            return false;
        }
        const unsigned nAddress = (unsigned(aRecord[0]) << 8) | aRecord[1];
        const int nType = aRecord[2];
        const uint8_t* pData = aRecord + 3;

        if (nType == 0)
        {
            const uint64_t ui64Start = ui64Base + nAddress;
            const uint64_t ui64End = ui64Start + unsigned(nCount);
            if (ui64End > kFirmwareImageSizeLimit)
            {
                strError = wxString::Format(
                    _("Data beyond the %u KiB image size limit at line %d"),
                    unsigned(kFirmwareImageSizeLimit / 1024), nLine);
                return false;
            }
            if (ui64End > ui32DataSize)
                ui32DataSize = uint32_t(ui64End);
            const size_t nNeeded = RoundUpFirmwareSize(uint32_t(ui64End), kImageBufferGranularity);
            if (aImage.size() < nNeeded)
                aImage.resize(nNeeded, 0xFF);
            if (nCount > 0)
                std::memcpy(aImage.data() + ui64Start, pData, size_t(nCount));
        }
        else if (nType == 2)
        {
            const long lValue = (long(pData[0]) << 8) | pData[1];
            if (nCount != 2)
            {
                strError = wxString::Format(_("Illegal segment address record (len=%ld) at line %d"),
                                            long(nCount), nLine);
                return false;
            }
            if (lValue & 0xF)
            {
                strError = wxString::Format(_("Illegal segment address record (offset=%ld) at line %d"),
                                            lValue, nLine);
                return false;
            }
            ui64Base = uint64_t(lValue) * 16;
        }
        else if (nType == 4)
        {
            if (nCount != 2)
            {
                strError = wxString::Format(
                    _("Illegal extended linear address record (len=%ld) at line %d"), long(nCount), nLine);
                return false;
            }
            ui64Base = ((uint64_t(pData[0]) << 8) | pData[1]) << 16;
        }
        else if (nType == 1)
        {
            break;
        }
        // Types 3 and 5 (start addresses) and anything else carry nothing
        // the image needs.
    }

    const uint32_t ui32BufferSize = RoundUpFirmwareSize(ui32DataSize, kImageBufferGranularity);
    aImage.resize(ui32BufferSize, 0xFF);
    if (ui32BufferSize > 0)
    {
        image.pui8Data = new uint8_t[ui32BufferSize];
        std::memcpy(image.pui8Data, aImage.data(), ui32BufferSize);
    }
    image.ui32DataSize = ui32DataSize;
    image.ui32PaddedDataSize = ui32BufferSize;
    return true;
}

bool ScanFirmwareTag(FirmwareImage& image, unsigned nModelNumber)
{
    bool bResult = false;
    bool bLastNamesOtherModel = false;
    const uint32_t ui32Size = image.pui8Data ? image.ui32PaddedDataSize : 0;
    // Only a block that lies wholly inside the scanned bytes counts.
    for (uint32_t off = 0; ui32Size >= kFirmwareTagSize && off <= ui32Size - kFirmwareTagSize; ++off)
    {
        const uint8_t* pTag = image.pui8Data + off;
        if (std::memcmp(pTag, kFirmwareTagMarker, sizeof(kFirmwareTagMarker)) != 0)
            continue;
        unsigned long ulModel = 0;
        for (size_t i = 0; i < kFirmwareTagModelLength; ++i)
        {
            const uint8_t c = pTag[kFirmwareTagModelOffset + i];
            if (c < '0' || c > '9')
                break;
            ulModel = ulModel * 10 + (c - '0');
        }
        image.bTagFound = 1;
        if (ulModel == nModelNumber)
        {
            image.bValid = 1;
            std::memcpy(&image.ImageVersion, pTag + kFirmwareTagVersionOffset, sizeof(FirmwareVersion));
            const uint8_t* pTarget = pTag + kFirmwareTagTargetOffset;
            if (std::memcmp(pTarget, "Xmega", 5) == 0)
                image.ui8Type = eFIRMWARE_PRIMARY;
            else if (std::memcmp(pTarget, "KVX", 3) == 0)
                image.ui8Type = eFIRMWARE_SECONDARY;
            bResult = true;
            bLastNamesOtherModel = false;
        }
        else
        {
            image.bValid = 0;
            bResult = false;
            bLastNamesOtherModel = true;
        }
    }
    // The secondary board's images may come without a tag; one that names
    // another model is still refused, since it was built for another clock.
    if (image.ui8Type == eFIRMWARE_SECONDARY && !bLastNamesOtherModel)
    {
        image.bValid = 1;
        bResult = true;
    }
    return bResult;
}

int CompareFirmwareImageTypes(const FirmwareImage* pA, const FirmwareImage* pB)
{
    return int(pA->ui8Type) - int(pB->ui8Type);
}
