/*
 * Finds the settings file, opens its content as a store detached from the disk, and folds raw
 * stored values into ranges the program can use. CreateStore gets its path from
 * GetSettingsFilePath, makes the folder, then lets ReadStoreFile take in the text. The folding
 * helpers keep no state and give a result for every input. ReadKeyFixedPart works on a store it is
 * given or opens one itself, and falls back until the key array is filled.
 */
#include "Config.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "AES_Encrypt.h"
#include "FileNames.h"

namespace Config
{
const char* const VENDOR_NAME = "Halvoro";
const char* const APPLICATION_NAME = "5293Utility";

// These texts are the names inside existing settings files: changing one makes the value saved
// under the old name read as missing.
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
    // In UTF-8, as every path the program hands to the system (FileNames),
    // whatever the locale.  The XDG rules ignore a relative XDG_CONFIG_HOME.
    const char* const pszBase = std::getenv("XDG_CONFIG_HOME");
    const wxString strBase = pszBase != nullptr ? wxString::FromUTF8(pszBase) : wxString();
    // An unset variable, or bytes that are not valid UTF-8, give an empty string here, which is
    // not absolute and so takes the same fallback as a relative path.
    if (wxFileName(strBase).IsAbsolute())
        return strBase;
    return wxFileName(wxGetHomeDir(), wxEmptyString).GetPath() + "/.config";
}

wxString GetSettingsFilePath(const wxString& strApplication)
{
    // The empty name makes the whole first argument a folder; otherwise its last part would be
    // taken for a file name.
    wxFileName fn(GetConfigFolder(), wxEmptyString);
    fn.AppendDir(VENDOR_NAME);
    fn.SetFullName(strApplication);
    return fn.GetFullPath();
}

wxFileConfig* CreateStore(const wxString& strApplication, wxString* pstrProblem)
{
    const wxString strPath = GetSettingsFilePath(strApplication);
    FileNames::MakeFolders(wxFileName(strPath).GetPath(), 0700);
    StoreFileState eState = StoreFileState::eMISSING;
    std::unique_ptr<wxFileConfig> pConfig =
        ReadStoreFile(strPath, StoreKind::eSETTINGS, &eState, pstrProblem);
    // A missing file is an ordinary first run and gives an empty store. In the other failing
    // states the unique_ptr frees whatever was returned.
    if (eState != StoreFileState::eREAD && eState != StoreFileState::eMISSING)
        return nullptr;
    return pConfig.release();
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
        // Clamping inside the loop keeps the next multiplication from overflowing: "99999999999"
        // reaches 9999999999 at its tenth digit, becomes INT_MAX and stops there.
        if (llValue > INT_MAX)
        {
            llValue = INT_MAX;
            break;
        }
    }
    // "-25" therefore gives 0, and GEOMETRY_MISSING (-1) can never come from a stored text.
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
    // "fw.ZIP" passes and "fw.zip.bak" does not, as only the part after the last dot counts.
    return strName.AfterLast('.').IsSameAs("zip", false);
}

void ReadKeyFixedPart(wxConfigBase* pConfig, uint8_t aKey[10])
{
    wxString strHex;
    // The leading slash makes the lookup absolute, whatever group the store has selected.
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
    // A null store is accepted and leads straight to the default.
    ReadKeyFixedPart(pConfig.get(), aKey);
}
}
