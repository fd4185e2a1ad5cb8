// How the bytes of a settings or configuration file become its text, by the
// rules of Config::StoreKind.
#pragma once

#include <wx/string.h>
#include <string>

#include "Config.h"

namespace Config
{
// The text of a store's bytes; false with the reason, worded for a message,
// when the bytes are no text the program reads.  bByteOrderMark tells
// whether the bytes began with UTF-8's mark, which is not part of the text.
bool DecodeStoreBytes(const std::string& strBytes, StoreKind eKind, wxString& strText,
                      bool& bByteOrderMark, wxString& strProblem);
}
