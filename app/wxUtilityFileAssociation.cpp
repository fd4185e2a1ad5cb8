// Making the desktop open .5293 files with this program.  On Linux that is
// a set of files in the user's data folder (see DesktopIntegration); the
// program writes them from what it carries inside, so no installation is
// needed for a double-click on a configuration file to start it.

#include <wx/stdpaths.h>

#include <climits>
#include <string>
#include <unistd.h>

#include "DesktopIntegration.h"
#include "FileNames.h"
#include "wxUtilityMain.h"

// Generated at build time from app/resources.
const unsigned char* FindEmbeddedResource(const char* name, size_t* size);

namespace
{
std::string EmbeddedBytes(const char* pszName)
{
    size_t nSize = 0;
    const unsigned char* pData = FindEmbeddedResource(pszName, &nSize);
    return pData ? std::string(reinterpret_cast<const char*>(pData), nSize) : std::string();
}

// The program's path as the system names it.  Through the toolkit's text a
// folder name that is no UTF-8 would come back as another name, and the
// desktop would be told to start a program that is not there; taken as it
// is, such a path gets no entry (DesktopIntegration::QuoteExecArgument).
std::string ExecutableBytes()
{
    char aPath[PATH_MAX];
    const ssize_t nLength = ::readlink("/proc/self/exe", aPath, sizeof(aPath));
    if (nLength > 0 && static_cast<size_t>(nLength) < sizeof(aPath))
        return std::string(aPath, static_cast<size_t>(nLength));
    std::string strBytes;
    wxString strReason;
    FileNames::ToBytes(wxStandardPaths::Get().GetExecutablePath(), strBytes, strReason);
    return strBytes;
}
}

// Nothing here may keep the file from opening: a folder that cannot be
// written, or a cache tool that is missing, leaves the desktop as it was
// and says nothing.  The user's own default applications (mimeapps.list)
// are never touched.
void wxUtilityFrame::RegisterFileAssociation()
{
    DesktopIntegration::Content content;
    content.strMimePackage = EmbeddedBytes("mime_package");
    content.strDesktopEntryTemplate = EmbeddedBytes("desktop_entry");
    content.strProgramIcon = EmbeddedBytes("IDI_ICON_AA");
    content.strDocumentIcon = EmbeddedBytes("IDI_ICON_AB");
    DesktopIntegration::Register(DesktopIntegration::UserDataHome(), ExecutableBytes(), content);
}
