// Private to the MiscellaneousTab sources: what the page and its file
// reading and writing share.
#pragma once

#include <wx/intl.h>
#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ConfigGroups.h"

namespace MiscellaneousPage
{
// Longest out-of-lock delay the clock takes: 99 minutes.
const int MAX_OUT_OF_LOCK_SECONDS = 5940;
const int MAX_OUT_OF_LOCK_MINUTES = 99;

inline void ShowInvalidValue(const wxString& strItem)
{
    ShowPageMessage(wxString::Format(_("Invalid value for %s"), strItem));
}

// Volts to the nearest hundredth, as the field shows them.  A value halfway
// between two hundredths goes up even when its binary form lies just below
// the half.
inline double RoundVolts(double dVolts)
{
    return std::floor(dVolts * 100.0 + 0.5 + 1e-6) / 100.0;
}

// The out-of-lock time that a number of minutes alone stands for: detection
// on without a delay is one second, as 0 would switch it off.
inline uint16_t MinutesToOutOfLockSeconds(int nMinutes)
{
    if (nMinutes <= 0)
        return 1;
    return static_cast<uint16_t>(std::min(nMinutes * 60, MAX_OUT_OF_LOCK_SECONDS));
}
} // namespace MiscellaneousPage
