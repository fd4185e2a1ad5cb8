#include "Config.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "FileNames.h"

namespace Config
{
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
    std::string strName;
    std::string strTarget;
    if (!FileNames::ToBytes(strPath, strName, strReason) ||
        !ResolveTarget(strName, strTarget, strReason))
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
}
