#include "Config.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wxcrt.h>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfigTextDecoding.h"
#include "FileNames.h"

namespace Config
{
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

// UTF-8 up to the first NUL.  The toolkit hands its converter one byte more
// than the stream holds: the NUL that ends the text keeps that byte, whatever
// it is, from costing the whole text.  The toolkit's converter that forgives
// a stray byte would do the same, but it reads the characters U+100000 to
// U+1000FF, which it stands in for such bytes, as the bytes they are made of.
class TextUpToNul : public wxMBConvStrictUTF8
{
public:
    size_t ToWChar(wchar_t* pDst, size_t nDstLength, const char* pSrc,
                   size_t nSrcLength) const override
    {
        if (nSrcLength != wxNO_LEN)
        {
            const void* pNul = std::memchr(pSrc, '\0', nSrcLength);
            if (pNul != nullptr)
                nSrcLength = static_cast<size_t>(static_cast<const char*>(pNul) - pSrc) + 1;
        }
        return wxMBConvStrictUTF8::ToWChar(pDst, nDstLength, pSrc, nSrcLength);
    }
    wxMBConv* Clone() const override { return new TextUpToNul; }
};

std::unique_ptr<wxFileConfig> MakeStore(const wxString& strText, bool bByteOrderMark,
                                        TypedLines& mapTyped)
{
    std::string strBytes(strText.utf8_str());
    strBytes.push_back('\0');
    wxMemoryInputStream stream(strBytes.data(), strBytes.size());
    const TextUpToNul conv;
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
    // A name no file can have names no file there either; the writer
    // refuses it with the same reason.
    std::string strName;
    if (!FileNames::ToBytes(strPath, strName, strProblem))
        return StoreFileState::eMISSING;
    struct stat st;
    if (::stat(strName.c_str(), &st) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return StoreFileState::eMISSING;
        strProblem = wxSysErrorMsgStr(errno);
        return StoreFileState::eUNREADABLE;
    }
    // A folder or a device at the name holds no settings; whether something
    // can be written there is for the writer to find out.  The reason is
    // given for one who wanted to read it.
    if (!S_ISREG(st.st_mode))
    {
        strProblem = S_ISDIR(st.st_mode) ? wxSysErrorMsgStr(EISDIR) : _("Not a regular file");
        return StoreFileState::eMISSING;
    }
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
}
