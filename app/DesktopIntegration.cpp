#include "DesktopIntegration.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace DesktopIntegration
{
const char* const DESKTOP_ID = "halvoro-5293utility";
const char* const MIME_TYPE = "application/x-halvoro-5293-configuration";
const char* const DOCUMENT_ICON = "application-x-halvoro-5293-configuration";
const int ICON_SIZE = 48;

namespace
{
// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF), as
// a desktop entry must be.
bool IsUtf8(const std::string& str)
{
    size_t i = 0;
    while (i < str.size())
    {
        const unsigned char c = static_cast<unsigned char>(str[i]);
        size_t nFollow = 0;
        unsigned char lo = 0x80, hi = 0xBF;   // allowed range of the second byte
        if (c < 0x80)
            nFollow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            nFollow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            nFollow = 2;
            lo = (c == 0xE0) ? 0xA0 : 0x80;
            hi = (c == 0xED) ? 0x9F : 0xBF;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            nFollow = 3;
            lo = (c == 0xF0) ? 0x90 : 0x80;
            hi = (c == 0xF4) ? 0x8F : 0xBF;
        }
        else
            return false;
        if (i + nFollow >= str.size() + (nFollow == 0 ? 1 : 0))
            return false;
        for (size_t k = 1; k <= nFollow; ++k)
        {
            const unsigned char b = static_cast<unsigned char>(str[i + k]);
            if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80)
                return false;
        }
        i += nFollow + 1;
    }
    return true;
}

bool MakeFolders(const std::string& strPath)
{
    for (size_t nPos = 1; nPos <= strPath.size(); ++nPos)
    {
        if (nPos < strPath.size() && strPath[nPos] != '/')
            continue;
        const std::string strPart = strPath.substr(0, nPos);
        if (::mkdir(strPart.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameContent(const std::string& strPath, const std::string& content)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad() && current == content;
}

bool WriteAll(int fd, const std::string& content)
{
    size_t nDone = 0;
    while (nDone < content.size())
    {
        const ssize_t n = ::write(fd, content.data() + nDone, content.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// A reader never sees a half-written file: the content goes to a hidden
// temporary file in the same folder, which then replaces the old one.
// bWritten tells whether the file had to be written at all.
bool StoreIfChanged(const std::string& strFolder, const std::string& strName,
                    const std::string& content, bool& bWritten)
{
    bWritten = false;
    if (content.empty())
        return false;   // a resource missing from the build: an empty file would be broken
    const std::string strPath = strFolder + "/" + strName;
    if (SameContent(strPath, content))
        return true;
    if (!MakeFolders(strFolder))
        return false;
    std::string strTemp = strFolder + "/." + strName + ".XXXXXX";
    const int fd = ::mkstemp(&strTemp[0]);
    if (fd < 0)
        return false;
    const bool bOk = WriteAll(fd, content) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !bOk || ::rename(strTemp.c_str(), strPath.c_str()) != 0)
    {
        ::unlink(strTemp.c_str());
        return false;
    }
    bWritten = true;
    return true;
}

// Runs a cache tool found on PATH on strFolder, without a shell and without
// letting it print anything; a missing tool is no error.
void RunTool(const char* pszTool, const std::string& strFolder)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string strTool = pszTool;
    std::string strArg = strFolder;
    char* argv[] = {&strTool[0], &strArg[0], nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, pszTool, &actions, nullptr, argv, environ) == 0)
    {
        int nStatus = 0;
        while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
        {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

std::string ReplaceAll(std::string str, const std::string& strFrom, const std::string& strTo)
{
    for (size_t nPos = str.find(strFrom); nPos != std::string::npos;
         nPos = str.find(strFrom, nPos + strTo.size()))
        str.replace(nPos, strFrom.size(), strTo);
    return str;
}
}

std::string UserDataHome()
{
    const char* pszData = std::getenv("XDG_DATA_HOME");
    if (pszData && pszData[0] == '/')
        return pszData;
    const char* pszHome = std::getenv("HOME");
    if (pszHome && pszHome[0] == '/')
        return std::string(pszHome) + "/.local/share";
    return std::string();
}

std::string QuoteExecArgument(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/' || !IsUtf8(strPath))
        return std::string();
    // Two layers of escaping: inside the quotes ", `, $ and \ take a
    // backslash, and the key file's own string rule then doubles every
    // backslash.  A percent sign is doubled so it is never a field code.
    std::string strQuoted = "\"";
    for (char c : strPath)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::string();
        switch (c)
        {
        case '"':
        case '`':
        case '$':
            strQuoted += "\\\\";
            strQuoted += c;
            break;
        case '\\':
            strQuoted += "\\\\\\\\";
            break;
        case '%':
            strQuoted += "%%";
            break;
        default:
            strQuoted += c;
        }
    }
    return strQuoted + "\"";
}

bool Register(const std::string& strDataHome, const std::string& strExecutable,
              const Content& content)
{
    if (strDataHome.empty() || strDataHome[0] != '/')
        return false;
    const std::string strId = DESKTOP_ID;
    const std::string strIcons = strDataHome + "/icons/hicolor/" + std::to_string(ICON_SIZE) + "x" +
                                 std::to_string(ICON_SIZE);
    bool bAll = true;
    bool bWritten = false;

    const std::string strMime = strDataHome + "/mime";
    bAll &= StoreIfChanged(strMime + "/packages", strId + ".xml", content.strMimePackage, bWritten);
    if (bWritten)
        RunTool("update-mime-database", strMime);

    // A path that cannot be quoted safely gets no entry rather than one
    // that would run something else.
    const std::string strExec = QuoteExecArgument(strExecutable);
    const std::string strApplications = strDataHome + "/applications";
    if (strExec.empty())
        bAll = false;
    else
    {
        bAll &= StoreIfChanged(strApplications, strId + ".desktop",
                               ReplaceAll(content.strDesktopEntryTemplate, "@EXEC@", strExec),
                               bWritten);
        if (bWritten)
            RunTool("update-desktop-database", strApplications);
    }

    bAll &= StoreIfChanged(strIcons + "/apps", strId + ".png", content.strProgramIcon, bWritten);
    bAll &= StoreIfChanged(strIcons + "/mimetypes", std::string(DOCUMENT_ICON) + ".png",
                           content.strDocumentIcon, bWritten);
    return bAll;
}
}
