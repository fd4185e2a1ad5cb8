// How a Linux desktop learns that .5293 files open with this program: a
// shared-mime-info package for the file type, a desktop entry naming the
// program as its handler, and the two icons, all in the user's own data
// folder.  No widgets here, so the tests can lay the files out anywhere.
#pragma once

#include <string>

namespace DesktopIntegration
{
// Stable names: the desktop entry, the MIME package and the program icon are
// all called DESKTOP_ID; the document icon is named after the type.
extern const char* const DESKTOP_ID;
extern const char* const MIME_TYPE;
extern const char* const DOCUMENT_ICON;
// Edge length of both icons and so their hicolor size folder.
extern const int ICON_SIZE;

// What one registration writes.  The desktop entry template holds "@EXEC@"
// where the quoted program path goes.
struct Content
{
    std::string strMimePackage;
    std::string strDesktopEntryTemplate;
    std::string strProgramIcon;
    std::string strDocumentIcon;
};

// The per-user data folder: $XDG_DATA_HOME when it is an absolute path,
// otherwise $HOME/.local/share; empty when neither is usable.
std::string UserDataHome();

// strPath as the program argument of an Exec line: in double quotes, with
// the characters that would end the quote, start an expansion or a field
// code escaped.  Empty when the path cannot be written safely (not
// absolute, not UTF-8, or holding control characters).
std::string QuoteExecArgument(const std::string& strPath);

// Lays out the files under strDataHome, each only when it is missing or its
// content differs, and refreshes the desktop's caches of what changed.
// Returns true when every file is in place.
bool Register(const std::string& strDataHome, const std::string& strExecutable,
              const Content& content);
}
