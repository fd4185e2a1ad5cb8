/*
 * Encodes a path's text as UTF-8 bytes by hand and creates folder chains from those bytes.
 * MakeFolders passes its path through ToBytes first, so a name that cannot be encoded fails before
 * the disk is touched.
 */
#include "FileNames.h"

#include <wx/intl.h>
#include <cerrno>
#include <cstdint>
#include <sys/stat.h>

namespace FileNames
{
bool ToBytes(const wxString& strPath, std::string& strBytes, wxString& strReason)
{
    strBytes.clear();
    strBytes.reserve(strPath.length());
    for (wxString::const_iterator it = strPath.begin(); it != strPath.end(); ++it)
    {
        const uint32_t u = static_cast<uint32_t>((*it).GetValue());
        if (u == 0 || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF)
        {
            // Drops what was already encoded, so a failure never leaves a shortened path behind.
            strBytes.clear();
            strReason = _("The name holds a character that no file name can hold");
            return false;
        }
        if (u < 0x80)
            strBytes += static_cast<char>(u);
        else if (u < 0x800)
        {
            strBytes += static_cast<char>(0xC0 | (u >> 6));
            strBytes += static_cast<char>(0x80 | (u & 0x3F));
        }
        else if (u < 0x10000)
        {
            // U+20AC, for example, becomes E2 82 AC.
            strBytes += static_cast<char>(0xE0 | (u >> 12));
            strBytes += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            strBytes += static_cast<char>(0x80 | (u & 0x3F));
        }
        else
        {
            strBytes += static_cast<char>(0xF0 | (u >> 18));
            strBytes += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            strBytes += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            strBytes += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return true;
}

bool MakeFolders(const wxString& strPath, mode_t mode)
{
    std::string strBytes;
    wxString strReason;
    if (!ToBytes(strPath, strBytes, strReason) || strBytes.empty())
        return false;
    // Starts at 1 so that a leading slash yields no empty prefix; "/a/b" makes "/a", then "/a/b"
    // when nPos reaches the size.
    for (size_t nPos = 1; nPos <= strBytes.size(); ++nPos)
    {
        if (nPos < strBytes.size() && strBytes[nPos] != '/')
            continue;
        if (::mkdir(strBytes.substr(0, nPos).c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir reports for a plain file, so only this check proves that the last
    // name is a folder.
    struct stat st;
    return ::stat(strBytes.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}
