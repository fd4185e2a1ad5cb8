#include "Config.h"

#include <wx/convauto.h>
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
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "AES_Encrypt.h"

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
// for a message; empty when the text may be parsed.  The text ends at its
// first NUL, as it does for the toolkit.
wxString StoreTextProblem(const wxString& strText)
{
    int nLines = 0;
    int nGroups = 0;
    int nKeys = 0;
    const wxString::const_iterator end = strText.end();
    wxString::const_iterator it = strText.begin();
    while (it != end && *it != '\0')
    {
        // Lines end at CR, LF or both, as the toolkit splits them.
        wxString::const_iterator eol = it;
        while (eol != end && *eol != '\0' && *eol != '\n' && *eol != '\r')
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
        strProblem = wxString::Format(_("Larger than %ld KB"), STORE_FILE_SIZE_LIMIT / 1024);
        return StoreFileState::eTOO_LARGE;
    }
    return StoreFileState::eREAD;
}
}

std::unique_ptr<wxFileConfig> ReadStoreFile(const wxString& strPath, StoreFileState* peState,
                                            wxString* pstrProblem)
{
    std::string strBytes;
    wxString strProblem;
    StoreFileState eState = ReadStoreBytes(strPath, strBytes, strProblem);
    if (eState == StoreFileState::eREAD)
    {
        // Checked as the toolkit will see it: the same converter on the same
        // bytes, with the terminating NUL it reads them with.
        const wxWCharBuffer text =
            wxConvAuto().cMB2WC(strBytes.c_str(), strBytes.size() + 1, nullptr);
        strProblem = StoreTextProblem(text.data() ? wxString(text.data()) : wxString());
        if (!strProblem.empty())
            eState = StoreFileState::eREFUSED;
    }
    if (eState != StoreFileState::eREAD)
        strBytes.clear();
    wxMemoryInputStream stream(strBytes.data(), strBytes.size());
    std::unique_ptr<wxFileConfig> pConfig(new wxFileConfig(stream, wxConvAuto()));
    pConfig->SetExpandEnvVars(false);
    if (peState != nullptr)
        *peState = eState;
    if (pstrProblem != nullptr)
        *pstrProblem = strProblem;
    return pConfig;
}

wxFileConfig* CreateStore(const wxString& strApplication, wxString* pstrProblem)
{
    const wxString strPath = GetSettingsFilePath(strApplication);
    wxFileName::Mkdir(wxFileName(strPath).GetPath(), 0700, wxPATH_MKDIR_FULL);
    StoreFileState eState = StoreFileState::eMISSING;
    std::unique_ptr<wxFileConfig> pConfig = ReadStoreFile(strPath, &eState, pstrProblem);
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

bool WriteStore(wxFileConfig& config, const wxString& strPath, wxString& strReason,
                bool bOwnerOnly)
{
    strReason.clear();
    // The library's own writing goes through a temporary file that it leaves
    // behind, with the permissions of whatever holds the path, when the
    // final rename fails; and it reports failures only to its log, which
    // this program keeps off.  Saving to memory instead also marks the store
    // as written.
    wxMemoryOutputStream text;
    if (!config.Save(text, wxConvAuto()))
    {
        // A stream in memory fails only when memory runs out.
        strReason = wxSysErrorMsgStr(ENOMEM);
        return false;
    }
    const wxStreamBuffer* pBuffer = text.GetOutputStreamBuffer();
    return WriteFileReplacing(strPath, static_cast<const char*>(pBuffer->GetBufferStart()),
                              static_cast<size_t>(text.GetLength()), bOwnerOnly, strReason);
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
