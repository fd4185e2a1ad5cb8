#include "Config.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "AES_Encrypt.h"
#include "Cp1252.h"

namespace Config
{
const char* const VENDOR_NAME = "Halvoro";
const char* const APPLICATION_NAME = "5293Utility";

const char* const KEY_SERIAL_PORT = "SerialPort";
const char* const KEY_BAUD_RATE = "BaudRate";
const char* const KEY_DATA_BITS = "DataBits";
const char* const KEY_PARITY = "Parity";
const char* const KEY_STOP_BITS = "StopBits";
const char* const KEY_FILE_SAVE_PATH = "FileSavePath";
const char* const KEY_FILE_SAVE_NAME = "FileSaveName";
const char* const KEY_FIRMWARE_PATH = "FirmwarePath";
const char* const KEY_FIRMWARE_NAME = "FirmwareName";
const char* const KEY_VERIFY_CONFIG_PATH = "VerifyConfigPath";
const char* const KEY_WINDOW_WIDTH = "WindowWidth";
const char* const KEY_WINDOW_HEIGHT = "WindowHeight";
const char* const KEY_WINDOW_X_POSITION = "WindowXPosition";
const char* const KEY_WINDOW_Y_POSITION = "WindowYPosition";
const char* const KEY_WARN_HIGH_BAUD_RATE = "WarnHighBaudRate";
const char* const KEY_WARN_CONNECTED_COM_PORT_DATA_BITS = "WarnConnectedCOMPortDataBits";
const char* const KEY_CLEAR_PASSWORD_AFTER_EACH_OPERATION = "ClearPasswordAfterEachOperation";
const char* const KEY_DISPLAY_OPERATION_SUCCESS_MESSAGE = "DisplayOperationSuccessMessage";
const char* const KEY_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD =
    "RememberPreviousAdministratorPasswordAfterAdministratorPasswordChange";
const char* const KEY_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS = "IgnoreSecondaryFirmwareReadErrors";
const char* const KEY_AFTER_WRITE_DEVICE_OPERATION = "AfterWriteDeviceOperation";
const char* const KEY_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES =
    "IgnoreCommunicationProtocolIncompatibilities";
const char* const KEY_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES =
    "IgnoreFirmwareVersionIncompatibilities";
const char* const KEY_VERSION = "Version";
const char* const KEY_KEY_FIXED_PART = "KeyFixedPart";

wxString GetConfigFolder()
{
    wxString strBase;
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (wxGetEnv("XDG_CONFIG_HOME", &strBase) && wxFileName(strBase).IsAbsolute())
        return strBase;
    return wxFileName(wxGetHomeDir(), wxEmptyString).GetPath() + "/.config";
}

wxString GetSettingsFilePath(const wxString& strApplication)
{
    wxFileName fn(GetConfigFolder(), wxEmptyString);
    fn.AppendDir(VENDOR_NAME);
    fn.SetFullName(strApplication);
    return fn.GetFullPath();
}

namespace
{
// What in a store's text the program does not take in, worded as a reason
// for a message; empty when the text may be parsed.
wxString StoreTextProblem(const wxString& strText)
{
    int nLines = 0;
    int nGroups = 0;
    int nKeys = 0;
    const wxString::const_iterator end = strText.end();
    wxString::const_iterator it = strText.begin();
    while (it != end)
    {
        // Lines end at CR, LF or both, as the toolkit splits them.
        wxString::const_iterator eol = it;
        while (eol != end && *eol != '\n' && *eol != '\r')
            ++eol;
        if (++nLines > STORE_MAX_LINES)
            return wxString::Format(_("More than %d lines"), STORE_MAX_LINES);
        wxString::const_iterator pos = it;
        while (pos != eol && wxIsspace(*pos))
            ++pos;
        if (pos != eol && *pos == '[')
        {
            if (++nGroups > STORE_MAX_GROUPS)
                return wxString::Format(_("More than %d groups"), STORE_MAX_GROUPS);
            // Every '/' of the name, escaped or not, can open a level; the
            // name ends at the first ']' that no backslash escapes.
            int nDepth = 1;
            for (++pos; pos != eol && *pos != ']'; ++pos)
            {
                if (*pos == '\\' && pos + 1 != eol)
                    ++pos;
                if (*pos == '/')
                    ++nDepth;
            }
            if (nDepth > STORE_MAX_GROUP_DEPTH)
                return wxString::Format(_("Groups nested more than %d levels deep"),
                                        STORE_MAX_GROUP_DEPTH);
        }
        else if (pos != eol && *pos != ';' && *pos != '#' && ++nKeys > STORE_MAX_KEYS)
            return wxString::Format(_("More than %d keys"), STORE_MAX_KEYS);

        it = eol;
        if (it != end && *it == '\r')
            ++it;
        if (it != end && *it == '\n')
            ++it;
    }
    return wxString();
}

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

// The text of a store's bytes, by the rules of StoreKind; false with the
// reason when the bytes are no text the program reads.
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

// A name as the toolkit's parser reads it: the backslashes that escape a
// character taken out, and one at the end dropped.
wxString Unescaped(const wxString& strTyped)
{
    wxString strName;
    for (wxString::const_iterator it = strTyped.begin(); it != strTyped.end(); ++it)
    {
        if (*it == '\\' && ++it == strTyped.end())
            break;
        strName += *it;
    }
    return strName;
}

// A group header's path as the toolkit resolves it: its name unescaped,
// below the root, with "." and ".." applied.  The root's path is empty.
wxString HeaderPath(wxFileConfig& probe, const wchar_t* pName, const wchar_t* pEnd)
{
    probe.SetPath("/" + Unescaped(wxString(pName, pEnd - pName)));
    return probe.GetPath();
}

// The line of strText that begins at it, which moves on past the line's
// end: lines end at CR, LF or both, as the toolkit splits them.
wxString TakeLine(wxString::const_iterator& it, const wxString::const_iterator& end)
{
    wxString::const_iterator eol = it;
    while (eol != end && *eol != '\n' && *eol != '\r')
        ++eol;
    const wxString strLine(it, eol);
    it = eol;
    if (it != end && *it == '\r')
        ++it;
    if (it != end && *it == '\n')
        ++it;
    return strLine;
}

// Where the toolkit's parser ends the name of a group header whose '[' is
// at pStart: at the first ']' that no backslash escapes.  Null when the
// line has none; the parser then passes over the line.
const wchar_t* HeaderNameEnd(const wchar_t* pStart)
{
    const wchar_t* pEnd = pStart;
    while (*++pEnd != ']')
    {
        if (*pEnd == '\\')
            ++pEnd;
        if (*pEnd == '\0')
            return nullptr;
    }
    return pEnd;
}

// Where the parser ends the name of a key that begins at pStart: at the
// first '=' that no backslash escapes, or at the end of the line.
const wchar_t* KeyNameEnd(const wchar_t* pStart)
{
    const wchar_t* pEnd = pStart;
    while (*pEnd != '\0' && *pEnd != '=')
    {
        if (*pEnd == '\\' && *++pEnd == '\0')
            break;
        ++pEnd;
    }
    return pEnd;
}

// Names and paths compared as the toolkit compares them: in any case.
struct NoCaseLess
{
    bool operator()(const wxString& strLeft, const wxString& strRight) const
    {
        return strLeft.CmpNoCase(strRight) < 0;
    }
};

// A key that the text gives again with a leading '!' in a group that
// already has it, worded as a reason for a message; empty when there is
// none.  The '!' marks a key whose value nothing may change, and a later
// line without it leaves that value as it is.  But the toolkit's parser
// looks the key of a line with the mark up by the name with the mark, never
// finds the key given before, and keeps a second one of the same name
// beside it: which of the two a read then finds depends on how many other
// keys the group holds, and changes once the program writes a key of its
// own.  Such a text holds no one value for the key, and is refused like
// any other text the program cannot read.  Lines are told apart exactly as
// the toolkit's parser does.
wxString RepeatedKeyProblem(const wxString& strText)
{
    // Resolves header paths with the toolkit's own rules; bound to no file.
    wxFileConfig probe(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    // The names of each group's keys as the parser keeps them, by the
    // group's path.
    std::map<wxString, std::set<wxString, NoCaseLess>, NoCaseLess> mapKeys;
    wxString strPath;
    int nLine = 0;
    const wxString::const_iterator end = strText.end();
    wxString::const_iterator it = strText.begin();
    while (it != end)
    {
        const wxString strLine = TakeLine(it, end);
        ++nLine;
        const wxWCharBuffer buffer(strLine.wc_str());
        const wchar_t* pStart = buffer.data();
        while (wxIsspace(*pStart))
            ++pStart;
        if (*pStart == '\0' || *pStart == ';' || *pStart == '#')
            continue;
        if (*pStart == '[')
        {
            const wchar_t* const pEnd = HeaderNameEnd(pStart);
            if (pEnd != nullptr)
                strPath = HeaderPath(probe, pStart + 1, pEnd);
            continue;
        }
        const wchar_t* const pEnd = KeyNameEnd(pStart);
        const wchar_t* pEqual = pEnd;
        while (wxIsspace(*pEqual))
            ++pEqual;
        if (*pEqual != '=')
            continue;
        const wxString strName = Unescaped(wxString(pStart, pEnd - pStart).Trim());
        std::set<wxString, NoCaseLess>& setKeys = mapKeys[strPath];
        // The parser looks a key up by the line's name as it stands, mark
        // and all: it finds a key named so before (whose value a line
        // without the mark replaces unless the key is marked), and one that
        // a line "!!name" named "!name".
        if (setKeys.count(strName) != 0)
            continue;
        if (!strName.StartsWith("!"))
            setKeys.insert(strName);
        else if (!setKeys.insert(strName.Mid(1)).second)
            return wxString::Format(_("Line %d gives the key '%s' again, with a leading '!'"),
                                    nLine, strName.Mid(1));
    }
    return wxString();
}

// Lines whose text the store was given otherwise than the file has it, by
// the text given: each is written back as the file had it.
typedef std::map<wxString, wxString> TypedLines;

// The store's text as it is handed to the toolkit's parser, line by line:
// a backslash in a value that begins none of the escapes the toolkit writes
// is doubled, so that the parser, which would drop it and the character
// after it, keeps it (the line as typed goes into mapTyped); and the groups
// the caller writes anew are left out and opened again at the end.  Lines
// are told apart exactly as the toolkit's parser does.
wxString PrepareStoreText(const wxString& strText, const std::vector<wxString>& astrReplaced,
                          TypedLines& mapTyped)
{
    // Resolves header paths with the toolkit's own rules; bound to no file.
    wxFileConfig probe(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    wxString strOut;
    strOut.reserve(strText.length() + 16);
    bool bReplaced = false;
    const wxString::const_iterator end = strText.end();
    wxString::const_iterator it = strText.begin();
    while (it != end)
    {
        const wxString strLine = TakeLine(it, end);
        const wxWCharBuffer buffer(strLine.wc_str());
        const wchar_t* const pLine = buffer.data();
        const wchar_t* pStart = pLine;
        while (wxIsspace(*pStart))
            ++pStart;
        if (*pStart == '\0' || *pStart == ';' || *pStart == '#')
        {
            strOut << strLine << '\n';
            continue;
        }
        if (*pStart == '[')
        {
            const wchar_t* const pEnd = HeaderNameEnd(pStart);
            // A header without its ']' is no header: the group goes on.
            if (pEnd != nullptr)
            {
                const wxString strPath = HeaderPath(probe, pStart + 1, pEnd);
                const wxString strTop = strPath.Mid(1).BeforeFirst('/');
                bReplaced = false;
                for (const wxString& strGroup : astrReplaced)
                    bReplaced = bReplaced || (!strTop.empty() && strTop.CmpNoCase(strGroup) == 0);
                if (bReplaced)
                    continue;
            }
            strOut << strLine << '\n';
            continue;
        }

        const wchar_t* pEnd = KeyNameEnd(pStart);
        while (wxIsspace(*pEnd))
            ++pEnd;
        if (*pEnd != '=')
        {
            // No key: the parser passes over it, and so does this.
            strOut << strLine << '\n';
            continue;
        }
        if (bReplaced)
            continue;
        ++pEnd;
        while (wxIsspace(*pEnd))
            ++pEnd;
        wxString strGiven(pLine, pEnd - pLine);
        for (const wchar_t* pc = pEnd; *pc != '\0'; ++pc)
        {
            if (*pc != '\\')
                strGiven << *pc;
            else if (pc[1] != '\0' && wcschr(L"nrt\\\"", pc[1]) != nullptr)
            {
                strGiven << pc[0] << pc[1];
                ++pc;
            }
            else
                strGiven << "\\\\";
        }
        if (strGiven != strLine)
            mapTyped[strGiven] = strLine;
        strOut << strGiven << '\n';
    }
    for (const wxString& strGroup : astrReplaced)
        strOut << '[' << strGroup << "]\n";
    return strOut;
}

// The toolkit's store, which also reads numbers of any kind with blanks
// around them (it does so for whole numbers only), and keeps what it needs
// to write its file's text back as it was: whether the file began with a
// byte-order mark, and the lines it was given otherwise.
class Store : public wxFileConfig
{
public:
    Store(wxInputStream& stream, const wxMBConv& conv, bool bByteOrderMark, TypedLines& mapTyped)
        : wxFileConfig(stream, conv), m_bByteOrderMark(bByteOrderMark)
    {
        SetExpandEnvVars(false);
        m_mapTyped.swap(mapTyped);
    }
    bool HasByteOrderMark() const { return m_bByteOrderMark; }
    // A line of the store's text as it goes into the file.
    const wxString& FileLine(const wxString& strLine) const
    {
        const TypedLines::const_iterator it = m_mapTyped.find(strLine);
        return it == m_mapTyped.end() ? strLine : it->second;
    }
    bool HasTypedLines() const { return !m_mapTyped.empty(); }

protected:
    bool DoReadDouble(const wxString& strKey, double* pdValue) const override
    {
        wxString strText;
        if (!Read(strKey, &strText))
            return false;
        strText.Trim(true).Trim(false);
        return strText.ToCDouble(pdValue) || strText.ToDouble(pdValue);
    }

private:
    const bool m_bByteOrderMark;
    TypedLines m_mapTyped;
};

std::unique_ptr<wxFileConfig> MakeStore(const wxString& strText, bool bByteOrderMark,
                                        TypedLines& mapTyped)
{
    // The toolkit hands its converter one byte more than the stream holds.
    // A NUL ends the text before that byte, whatever it is, and a converter
    // that never fails on a stray byte keeps it from costing the whole text.
    std::string strBytes(strText.utf8_str());
    strBytes.push_back('\0');
    wxMemoryInputStream stream(strBytes.data(), strBytes.size());
    const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return std::unique_ptr<wxFileConfig>(new Store(stream, conv, bByteOrderMark, mapTyped));
}

// Reads the file behind fd to its end, or until more than nLimit bytes are
// in; false with errno set when a read fails.
bool ReadAll(int fd, std::string& strBytes, size_t nLimit)
{
    char aBuffer[16384];
    while (strBytes.size() <= nLimit)
    {
        const ssize_t nRead = ::read(fd, aBuffer, sizeof(aBuffer));
        if (nRead < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (nRead == 0)
            break;
        strBytes.append(aBuffer, static_cast<size_t>(nRead));
    }
    return true;
}

wxString TooLargeProblem()
{
    return wxString::Format(_("Larger than %ld KB"), STORE_FILE_SIZE_LIMIT / 1024);
}

StoreFileState ReadStoreBytes(const wxString& strPath, std::string& strBytes,
                              wxString& strProblem)
{
    const std::string strName(strPath.fn_str().data());
    struct stat st;
    if (::stat(strName.c_str(), &st) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return StoreFileState::eMISSING;
        strProblem = wxSysErrorMsgStr(errno);
        return StoreFileState::eUNREADABLE;
    }
    // A folder or a device at the name holds no settings; whether something
    // can be written there is for the writer to find out.
    if (!S_ISREG(st.st_mode))
        return StoreFileState::eMISSING;
    const int fd = ::open(strName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return StoreFileState::eMISSING;
        strProblem = wxSysErrorMsgStr(errno);
        return StoreFileState::eUNREADABLE;
    }
    const size_t nLimit = static_cast<size_t>(STORE_FILE_SIZE_LIMIT);
    const bool bRead = ReadAll(fd, strBytes, nLimit);
    const int nError = errno;
    ::close(fd);
    if (!bRead)
    {
        strProblem = wxSysErrorMsgStr(nError);
        return StoreFileState::eUNREADABLE;
    }
    if (strBytes.size() > nLimit)
    {
        strProblem = TooLargeProblem();
        return StoreFileState::eTOO_LARGE;
    }
    return StoreFileState::eREAD;
}

// The store of a file's bytes (none unless eState is eREAD), with the state
// and the reason that ReadStoreFile gives.
std::unique_ptr<wxFileConfig> StoreOf(const std::string& strBytes, StoreFileState eState,
                                      StoreKind eKind, StoreFileState* peState,
                                      wxString* pstrProblem,
                                      const std::vector<wxString>& astrReplacedGroups,
                                      wxString strProblem)
{
    const size_t nLimit = static_cast<size_t>(STORE_FILE_SIZE_LIMIT);
    if (eState == StoreFileState::eREAD && strBytes.size() > nLimit)
    {
        strProblem = TooLargeProblem();
        eState = StoreFileState::eTOO_LARGE;
    }
    // Its text is checked before the toolkit parses it.
    wxString strText;
    bool bByteOrderMark = false;
    if (eState == StoreFileState::eREAD)
    {
        if (DecodeStoreBytes(strBytes, eKind, strText, bByteOrderMark, strProblem))
            strProblem = StoreTextProblem(strText);
        // The groups the caller writes anew checked as well: a file is
        // taken in or refused alike however it is read.
        if (strProblem.empty())
            strProblem = RepeatedKeyProblem(strText);
        if (!strProblem.empty())
            eState = StoreFileState::eREFUSED;
    }
    if (eState != StoreFileState::eREAD)
    {
        strText.clear();
        bByteOrderMark = false;
    }
    TypedLines mapTyped;
    const wxString strGiven = PrepareStoreText(strText, astrReplacedGroups, mapTyped);
    std::unique_ptr<wxFileConfig> pConfig = MakeStore(strGiven, bByteOrderMark, mapTyped);
    if (peState != nullptr)
        *peState = eState;
    if (pstrProblem != nullptr)
        *pstrProblem = strProblem;
    return pConfig;
}
}

std::unique_ptr<wxFileConfig> ReadStoreFile(const wxString& strPath, StoreKind eKind,
                                            StoreFileState* peState, wxString* pstrProblem,
                                            const std::vector<wxString>& astrReplacedGroups)
{
    std::string strBytes;
    wxString strProblem;
    const StoreFileState eState = ReadStoreBytes(strPath, strBytes, strProblem);
    return StoreOf(strBytes, eState, eKind, peState, pstrProblem, astrReplacedGroups, strProblem);
}

std::unique_ptr<wxFileConfig> ReadStoreText(const std::string& strBytes, StoreKind eKind,
                                            StoreFileState* peState, wxString* pstrProblem,
                                            const std::vector<wxString>& astrReplacedGroups)
{
    return StoreOf(strBytes, StoreFileState::eREAD, eKind, peState, pstrProblem,
                   astrReplacedGroups, wxString());
}

wxFileConfig* CreateStore(const wxString& strApplication, wxString* pstrProblem)
{
    const wxString strPath = GetSettingsFilePath(strApplication);
    wxFileName::Mkdir(wxFileName(strPath).GetPath(), 0700, wxPATH_MKDIR_FULL);
    StoreFileState eState = StoreFileState::eMISSING;
    std::unique_ptr<wxFileConfig> pConfig =
        ReadStoreFile(strPath, StoreKind::eSETTINGS, &eState, pstrProblem);
    if (eState != StoreFileState::eREAD && eState != StoreFileState::eMISSING)
        return nullptr;
    return pConfig.release();
}

namespace
{
bool WriteAll(int fd, const char* pData, size_t nLength)
{
    while (nLength > 0)
    {
        const ssize_t nWritten = ::write(fd, pData, nLength);
        if (nWritten < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        pData += nWritten;
        nLength -= static_cast<size_t>(nWritten);
    }
    return true;
}

// Creates a new file with a short hidden name in strFolder: it fits wherever
// the final name fits, however long that is.  The system applies the user's
// mask to mode, as for any new file, so the process's mask is neither read
// nor changed.
int CreateTemporaryFile(const std::string& strFolder, mode_t mode, std::string& strTemp)
{
    static const char CHARACTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        strTemp = strFolder + "/." + APPLICATION_NAME + "-";
        for (int i = 0; i < 8; ++i)
            strTemp += CHARACTERS[random() % (sizeof(CHARACTERS) - 1)];
        const int fd =
            ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file that writing to strPath is meant to change: strPath itself, or the
// file at the end of the chain of links that strPath is.  False, with the
// reason, when strPath is a link that leads nowhere.
bool ResolveTarget(const std::string& strPath, std::string& strTarget, wxString& strReason)
{
    strTarget = strPath;
    struct stat st;
    if (::lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return true;
    char* pszResolved = ::realpath(strPath.c_str(), nullptr);
    if (pszResolved != nullptr)
    {
        strTarget = pszResolved;
        std::free(pszResolved);
        return true;
    }
    const int nError = errno;
    char aLink[PATH_MAX];
    const ssize_t nLink = ::readlink(strPath.c_str(), aLink, sizeof(aLink) - 1);
    if (nError == ENOENT && nLink >= 0)
        strReason = wxString::Format(_("Symbolic link to '%s', which does not exist"),
                                     wxString(std::string(aLink, static_cast<size_t>(nLink))));
    else
        strReason = wxSysErrorMsgStr(nError);
    return false;
}
}

bool WriteFileReplacing(const wxString& strPath, const char* pData, size_t nLength,
                        bool bOwnerOnly, wxString& strReason)
{
    strReason.clear();
    std::string strTarget;
    if (!ResolveTarget(std::string(strPath.fn_str().data()), strTarget, strReason))
        return false;

    // An existing file keeps the permissions its owner gave it.
    struct stat st;
    bool bExists = false;
    if (::stat(strTarget.c_str(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
        {
            strReason = wxSysErrorMsgStr(EISDIR);
            return false;
        }
        if (!S_ISREG(st.st_mode))
        {
            strReason = _("Not a regular file");
            return false;
        }
        // Replacing a file needs only the right to write its folder: a file
        // its owner made read-only would lose its protection unasked.
        // Opening it for writing changes nothing in it.
        const int fdOld = ::open(strTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fdOld < 0)
        {
            strReason = errno == EACCES ? _("The file is read-only") : wxSysErrorMsgStr(errno);
            return false;
        }
        ::close(fdOld);
        bExists = true;
    }

    const size_t nSlash = strTarget.rfind('/');
    const std::string strFolder =
        nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : strTarget.substr(0, nSlash);
    std::string strTemp;
    // Owner-only from the start: the settings hold the cipher key's fixed part.
    const int fd = CreateTemporaryFile(strFolder, bOwnerOnly ? 0600 : 0666, strTemp);
    if (fd < 0)
    {
        strReason = wxSysErrorMsgStr(errno);
        return false;
    }
    int nError = 0;
    // Synced before it replaces the old file, so that a crash cannot leave
    // an empty file where a good one was.
    if (!WriteAll(fd, pData, nLength) || ::fsync(fd) != 0)
        nError = errno;
    if (nError == 0 && bExists && ::fchmod(fd, st.st_mode & 07777) != 0)
        nError = errno;
    if (::close(fd) != 0 && nError == 0)
        nError = errno;
    if (nError == 0 && ::rename(strTemp.c_str(), strTarget.c_str()) != 0)
        nError = errno;
    if (nError == 0)
        return true;
    ::unlink(strTemp.c_str());
    strReason = wxSysErrorMsgStr(nError);
    return false;
}

bool StoreBytes(wxFileConfig& config, std::string& strBytes, wxString& strReason)
{
    strReason.clear();
    strBytes.clear();
    // The library's own writing goes through a temporary file that it leaves
    // behind, with the permissions of whatever holds the path, when the
    // final rename fails; and it reports failures only to its log, which
    // this program keeps off.  Saving to memory instead also marks the store
    // as written.
    wxMemoryOutputStream text;
    if (!config.Save(text, wxConvUTF8))
    {
        // A stream in memory fails only when memory runs out.
        strReason = wxSysErrorMsgStr(ENOMEM);
        return false;
    }
    const Store* pStore = dynamic_cast<const Store*>(&config);
    const wxStreamBuffer* pBuffer = text.GetOutputStreamBuffer();
    const char* const pText = static_cast<const char*>(pBuffer->GetBufferStart());
    const size_t nText = static_cast<size_t>(text.GetLength());
    // A text that begins with the character a byte-order mark is made of
    // needs a mark before it, or the next read takes that character for one.
    static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
    if ((pStore != nullptr && pStore->HasByteOrderMark()) ||
        (nText >= 3 && std::memcmp(pText, BYTE_ORDER_MARK, 3) == 0))
        strBytes = BYTE_ORDER_MARK;
    if (pStore == nullptr || !pStore->HasTypedLines())
        strBytes.append(pText, nText);
    else
    {
        // Every line ends in LF, as the toolkit writes them.
        const wxString strText = wxString::FromUTF8(pText, nText);
        wxString strFile;
        strFile.reserve(strText.length());
        size_t nStart = 0;
        for (size_t nEnd = strText.find('\n'); nEnd != wxString::npos;
             nStart = nEnd + 1, nEnd = strText.find('\n', nStart))
            strFile << pStore->FileLine(strText.substr(nStart, nEnd - nStart)) << '\n';
        strBytes.append(strFile.utf8_str());
    }
    // Written, it would be refused at the next start or Open: a file grown
    // past the limits by what the program added to it.
    wxString strProblem;
    if (strBytes.size() > static_cast<size_t>(STORE_FILE_SIZE_LIMIT))
        strProblem = TooLargeProblem();
    else
        strProblem = StoreTextProblem(wxString::FromUTF8(pText, nText));
    if (!strProblem.empty())
    {
        strReason = wxString::Format(_("The program could not read it back (%s)"), strProblem);
        strBytes.clear();
        return false;
    }
    return true;
}

bool WriteStore(wxFileConfig& config, const wxString& strPath, wxString& strReason,
                bool bOwnerOnly)
{
    std::string strBytes;
    return StoreBytes(config, strBytes, strReason) &&
           WriteFileReplacing(strPath, strBytes.data(), strBytes.size(), bOwnerOnly, strReason);
}

int ParseGeometryValue(const wxString& strValue)
{
    const wxString::const_iterator end = strValue.end();
    wxString::const_iterator it = strValue.begin();
    while (it != end && (*it == ' ' || *it == '\t' || *it == '\n' || *it == '\r' ||
                         *it == '\v' || *it == '\f'))
        ++it;
    bool bNegative = false;
    if (it != end && (*it == '+' || *it == '-'))
    {
        bNegative = (*it == '-');
        ++it;
    }
    long long llValue = 0;
    for (; it != end && *it >= '0' && *it <= '9'; ++it)
    {
        llValue = llValue * 10 + (*it - '0');
        if (llValue > INT_MAX)
        {
            llValue = INT_MAX;
            break;
        }
    }
    if (bNegative)
        return 0;
    return static_cast<int>(llValue);
}

uint8_t FoldAfterWriteDeviceOperation(long lValue)
{
    if (lValue < 1)
        return 0;
    return lValue == 1 ? 1 : 2;
}

bool IsFirmwareArchiveName(const wxString& strName)
{
    return strName.AfterLast('.').IsSameAs("zip", false);
}

void ReadKeyFixedPart(wxConfigBase* pConfig, uint8_t aKey[10])
{
    wxString strHex;
    if (pConfig && pConfig->Read(wxString("/") + KEY_KEY_FIXED_PART, &strHex) &&
        ParseKeyFixedPart(strHex, aKey))
        return;
    if (!ParseKeyFixedPart(GetDefaultKeyFixedPartHex(), aKey))
        std::memset(aKey, 0, 10);
}

void ReadKeyFixedPart(const wxString& strApplication, uint8_t aKey[10])
{
    // A settings file that cannot be taken in gives the build default; the
    // frame says why when it opens the store.
    std::unique_ptr<wxConfigBase> pConfig(CreateStore(strApplication));
    ReadKeyFixedPart(pConfig.get(), aKey);
}
}
