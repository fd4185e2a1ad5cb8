// The program's own settings: where they live, every key and every default.
// The main frame reads them once at start-up and writes them once at close;
// everything else goes through the frame's members.
#pragma once

#include <wx/string.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxConfigBase;
class wxFileConfig;

namespace Config
{
// Store location: a text file "<vendor>/<application>" in the user's XDG
// configuration folder ($XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config).
extern const char* const VENDOR_NAME;        // "Halvoro"
extern const char* const APPLICATION_NAME;   // "5293Utility"

wxString GetConfigFolder();
wxString GetSettingsFilePath(const wxString& strApplication = APPLICATION_NAME);

// What the program takes in from a settings or configuration file.  The
// toolkit's parser makes one object per level of a group's path and takes
// them apart again by recursion, and it keeps groups and keys in sorted
// arrays that grow by insertion: a file nested deeper, or far more crowded,
// than any file of this program could crash it or keep it busy for long.
// Such a file is refused before the toolkit sees it.  The program's own
// files use one level, a few dozen groups and a few hundred keys, and take a
// few kilobytes: a file far larger (an archive or an image chosen with "All
// Files") is not even read into memory.
constexpr long STORE_FILE_SIZE_LIMIT = 1024 * 1024;   // bytes
constexpr int STORE_MAX_GROUP_DEPTH = 8;   // levels of one group path
constexpr int STORE_MAX_GROUPS = 256;      // group headers
constexpr int STORE_MAX_KEYS = 4096;       // key lines
constexpr int STORE_MAX_LINES = 65536;     // lines of any kind

enum class StoreFileState
{
    eREAD,         // the file's content was taken in
    eMISSING,      // no file of that name (or a folder, or a device)
    eTOO_LARGE,    // larger than STORE_FILE_SIZE_LIMIT
    eUNREADABLE,   // the system refused to read it
    eREFUSED       // its text is shaped, or encoded, as no file of this program is
};

// Which file a store's text comes from, for how its bytes are decoded.  Both
// are UTF-8, with or without a byte-order mark (kept when the store is
// written back).  A configuration file without a character of more than
// one byte in UTF-8 and with a byte that is no UTF-8 is read in
// Windows-1252, the code page the clock's own texts use, as such files are
// saved on Windows; the five bytes that code page leaves undefined become
// the C1 controls of the same value, as they do for the clock's texts.  Any
// other text that is not UTF-8 in full (a settings file, which only this
// program writes, or a UTF-8 file with a stray byte) is refused, rather than
// guessed at and saved garbled.
enum class StoreKind
{
    eSETTINGS,
    eCONFIGURATION
};

// A settings or configuration file's content as a store of its own: empty
// unless the file was read, and bound to no file, so that nothing reaches
// the disk but through WriteStore.  Values are taken as written: a "$NAME"
// in a text is never replaced by an environment variable, and a backslash
// that begins none of the escapes that the store writes (\\, \n, \r, \t and
// \") stays a backslash.  Numbers with blanks around them are read as numbers.
// A text that gives a key again with a leading '!' (the mark of a key whose
// value nothing may change) in a group that already has the key is refused:
// the toolkit would keep two keys of that name and read either.
// *pstrProblem, when given, says why an existing file was not taken in, and
// why nothing was read from a name that holds no file (a folder, a device,
// or a name that no file can have); it is empty when nothing is there.
//
// astrReplacedGroups names top-level groups that the caller is going to
// write anew: every header and key of theirs (a key given twice, a header
// given twice and the groups below them included) is left out, and each
// is opened empty at the end of the text in the order given, so that what
// the caller writes into them is all the file will hold of them.  Groups
// left empty should be deleted before the store is written.  Never null.
std::unique_ptr<wxFileConfig> ReadStoreFile(const wxString& strPath, StoreKind eKind,
                                            StoreFileState* peState,
                                            wxString* pstrProblem = nullptr,
                                            const std::vector<wxString>& astrReplacedGroups = {});

// The same from a file's bytes held in memory.
std::unique_ptr<wxFileConfig> ReadStoreText(const std::string& strBytes, StoreKind eKind,
                                            StoreFileState* peState,
                                            wxString* pstrProblem = nullptr,
                                            const std::vector<wxString>& astrReplacedGroups = {});

// Opens the settings store of an application (creating its folder when
// needed).  The caller owns it; nothing is written until WriteStore.  Null
// when a settings file exists but cannot be taken in: its content would be
// lost if it were replaced, so this run has no store, and *pstrProblem says
// why.
wxFileConfig* CreateStore(const wxString& strApplication = APPLICATION_NAME,
                          wxString* pstrProblem = nullptr);

// Writes nLength bytes to strPath (named to the system by its UTF-8 bytes,
// see FileNames; a name no file can have is refused with the reason) through
// a temporary file beside the file (beside its final target when strPath is
// a symbolic link, which stays as it was) that takes the file's place once it
// is complete.  On failure the file is left as it was, the temporary file is
// removed, and strReason holds the reason.  A link to nothing, a folder, a
// device or a file that the user may not write (a read-only file) is not
// replaced.  An existing file keeps its permissions; a new one is its
// owner's alone, or gets what the user's mask gives new files when
// bOwnerOnly is false.
bool WriteFileReplacing(const wxString& strPath, const char* pData, size_t nLength,
                        bool bOwnerOnly, wxString& strReason);

// The bytes of the store's whole content as WriteStore writes them: UTF-8,
// after a byte-order mark when the file read had one.  False, with the
// reason, when they are more than STORE_FILE_SIZE_LIMIT: the program never
// writes a file that it would refuse to read.
bool StoreBytes(wxFileConfig& config, std::string& strBytes, wxString& strReason);

// Writes StoreBytes to strPath with WriteFileReplacing.  Once its content
// has been taken the store counts as written, even when the file could not
// be.
bool WriteStore(wxFileConfig& config, const wxString& strPath, wxString& strReason,
                bool bOwnerOnly = true);

// Keys, all at the top level of the store, in the order they are read.
extern const char* const KEY_SERIAL_PORT;
extern const char* const KEY_BAUD_RATE;
extern const char* const KEY_DATA_BITS;
extern const char* const KEY_PARITY;
extern const char* const KEY_STOP_BITS;
extern const char* const KEY_FILE_SAVE_PATH;
extern const char* const KEY_FILE_SAVE_NAME;
extern const char* const KEY_FIRMWARE_PATH;
extern const char* const KEY_FIRMWARE_NAME;
extern const char* const KEY_VERIFY_CONFIG_PATH;
extern const char* const KEY_WINDOW_WIDTH;
extern const char* const KEY_WINDOW_HEIGHT;
extern const char* const KEY_WINDOW_X_POSITION;
extern const char* const KEY_WINDOW_Y_POSITION;
extern const char* const KEY_WARN_HIGH_BAUD_RATE;
extern const char* const KEY_WARN_CONNECTED_COM_PORT_DATA_BITS;
extern const char* const KEY_CLEAR_PASSWORD_AFTER_EACH_OPERATION;
extern const char* const KEY_DISPLAY_OPERATION_SUCCESS_MESSAGE;
extern const char* const KEY_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD;
extern const char* const KEY_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS;
extern const char* const KEY_AFTER_WRITE_DEVICE_OPERATION;
extern const char* const KEY_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES;
extern const char* const KEY_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES;
extern const char* const KEY_VERSION;
// Read only, never written back: the cipher key's fixed part, 20 hex digits.
extern const char* const KEY_KEY_FIXED_PART;

// Defaults of the preferences (missing keys read as these).
constexpr bool DEFAULT_WARN_HIGH_BAUD_RATE = true;
constexpr bool DEFAULT_WARN_CONNECTED_COM_PORT_DATA_BITS = true;
constexpr bool DEFAULT_CLEAR_PASSWORD_AFTER_EACH_OPERATION = false;
constexpr bool DEFAULT_DISPLAY_OPERATION_SUCCESS_MESSAGE = true;
constexpr bool DEFAULT_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD = false;
constexpr bool DEFAULT_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS = false;
constexpr uint8_t DEFAULT_AFTER_WRITE_DEVICE_OPERATION = 0;
constexpr bool DEFAULT_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES = false;
constexpr bool DEFAULT_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES = false;
// A window geometry key that is missing.
constexpr int GEOMETRY_MISSING = -1;

// Fold-back rules.
// Window geometry is stored as text; like the C library's integer reading
// it takes the leading (optionally signed) decimal digits, 0 when there are
// none; out-of-range values saturate.  A negative value becomes 0.
int ParseGeometryValue(const wxString& strValue);
// Below 1 -> 0 (nothing), 1 -> 1 (verify), above 1 -> 2 (read).
uint8_t FoldAfterWriteDeviceOperation(long lValue);
// A firmware archive name is kept only when it ends in ".zip" (any case); a
// name without a dot is compared whole.
bool IsFirmwareArchiveName(const wxString& strName);

// Reads the cipher key's fixed part from the store into aKey; a missing or
// malformed value gives the build default.  The value is never logged.
void ReadKeyFixedPart(wxConfigBase* pConfig, uint8_t aKey[10]);
// The same from an application's store at its usual place.
void ReadKeyFixedPart(const wxString& strApplication, uint8_t aKey[10]);
}
