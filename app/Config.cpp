#include "Config.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

wxFileConfig* CreateStore(const wxString& strApplication)
{
    const wxString strPath = GetSettingsFilePath(strApplication);
    // wxFileConfig writes the file but does not create its folder.
    wxFileName::Mkdir(wxFileName(strPath).GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxFileConfig* pConfig = new wxFileConfig(strApplication, VENDOR_NAME, strPath,
                                             wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // The file may hold the cipher key's fixed part: keep it private.
    pConfig->SetUmask(0077);
    // Paths are stored as the user chose them; a "$" in one is no variable.
    pConfig->SetExpandEnvVars(false);
    return pConfig;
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
}

bool WriteStore(wxFileConfig& config, const wxString& strPath, wxString& strReason,
                bool bOwnerOnly)
{
    strReason.clear();
    // The library's own writing goes through a temporary file that it leaves
    // behind, with the permissions of whatever holds the path, when the
    // final rename fails; and it reports failures only to its log, which
    // this program keeps off.  Saving to memory instead also marks the store
    // as written, so deleting it later does not write again.
    wxMemoryOutputStream text;
    if (!config.Save(text, wxConvAuto()))
    {
        // A stream in memory fails only when memory runs out.
        strReason = wxSysErrorMsgStr(ENOMEM);
        return false;
    }
    const wxStreamBuffer* pBuffer = text.GetOutputStreamBuffer();
    const char* pData = static_cast<const char*>(pBuffer->GetBufferStart());
    const size_t nLength = static_cast<size_t>(text.GetLength());

    const std::string strTarget(strPath.fn_str().data());
    std::string strTemp = strTarget + ".XXXXXX";
    // mkstemp creates the file readable and writable by its owner only: the
    // settings hold the cipher key's fixed part.
    const int fd = ::mkstemp(&strTemp[0]);
    if (fd < 0)
    {
        strReason = wxSysErrorMsgStr(errno);
        return false;
    }
    int nError = 0;
    // Synced before it replaces the old file, so that a crash cannot leave
    // an empty settings file where a good one was.
    if (!WriteAll(fd, pData, nLength) || ::fsync(fd) != 0)
        nError = errno;
    // An existing file keeps the permissions its owner gave it; a new one
    // that holds no secret gets what the user's mask gives new files.
    struct stat st;
    mode_t mode = 0;
    if (::stat(strTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    else if (!bOwnerOnly)
    {
        const mode_t mask = ::umask(0077);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (nError == 0 && mode != 0 && ::fchmod(fd, mode) != 0)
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
    wxConfigBase* pConfig = CreateStore(strApplication);
    ReadKeyFixedPart(pConfig, aKey);
    // Nothing was changed, so nothing is written back.
    delete pConfig;
}
}
