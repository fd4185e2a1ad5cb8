// Paths as the system takes them.  On Linux a file's name is bytes; the
// program's paths are texts, and they reach the system in UTF-8, the
// encoding the desktop gives file names.  The toolkit's own file-name
// conversion stands a character from U+100000 to U+1000FF in for a byte
// that is no UTF-8, and so turns such a character, which a name may hold,
// into that single byte (U+100000 into the zero that ends the name): the
// program would read or write another file than the one named.  Every path
// the program itself hands to the system goes through here instead.
#pragma once

#include <wx/string.h>
#include <string>
#include <sys/types.h>

namespace FileNames
{
// strPath's bytes in UTF-8; false, with the reason worded for a message,
// when it holds a character that no name can (a zero character, or half of
// a surrogate pair).
bool ToBytes(const wxString& strPath, std::string& strBytes, wxString& strReason);

// Creates the folder strPath and every missing folder above it, each with
// mode; true when the folder is there afterwards.
bool MakeFolders(const wxString& strPath, mode_t mode);
}
