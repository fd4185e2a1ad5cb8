// Private to the OutputsTab sources in pages/time_outputs/: what the page's
// fields and its configuration-file keys both need to know of the two pulse
// records and the status relay.
#pragma once

#include <wx/string.h>

#include <algorithm>
#include <cstdint>

#include "Device.h"
#include "DeviceRecords.h"
#include "PageHelpers.h"

namespace OutputsTabShared
{
const long PULSE = ePULSE_OUTPUT_PROGRAMMABLE;
const long IRIGB = ePULSE_OUTPUT_IRIGB;
const int PULSE_MODE_COUNT = 8;           // modes 0..7 can be chosen
const uint32_t ONE_DAY_SECONDS = 86400;   // trigger times count their day from 1

// Bit 4 of a mode byte, which no setting uses.
const uint8_t UNUSED_MODE_BIT = 0x10;
// The bits of the IRIG-B output's mode byte that the page shows.
const uint8_t IRIGB_SHOWN_BITS = ePULSE_TIME_REFERENCE_BIT | ePULSE_C37118_BIT;

// The status relay: its check boxes in order, with file key, item names and
// Device bit.  The save-error item keeps the spelling that files and users
// have always seen.
struct RelayKey
{
    const char* pszKey;
    const char* pszItem;
    const char* pszSaveItem;
    uint8_t ui8Bit;
    bool (Device::*pSetter)(bool);
};

const RelayKey RELAY_KEYS[] = {
    {"OutOfLock", "Relay on Out of Lock", "Relay on Out of Lock", eRELAY_OUT_OF_LOCK,
     &Device::SetRelayOnOutOfLock},
    {"Fault", "Relay on Fault", "Relay on Fault", eRELAY_FAULT, &Device::SetRelayOnFault},
    {"Alarm", "Relay on Alarm", "Relay on Alarm", eRELAY_ALARM, &Device::SetRelayOnAlarm},
    {"Stabilized", "Relay on Stabilized", "Relay on Stablized", eRELAY_STABILIZED,
     &Device::SetRelayOnStabilized},
};

inline uint8_t ModeBits(const PulseOutputConfig& output)
{
    return output.ui8Mode & ePULSE_MODE_MASK;
}

// The bits of the programmable pulse output's mode byte that no choice shows
// in a mode: bit 4, and the polarity, time reference and C37.118.1 bits of a
// mode that has no such row.
inline uint8_t HiddenPulseBits(unsigned uMode)
{
    uint8_t ui8Bits = UNUSED_MODE_BIT;
    if (!PulseModeHasPolarity(uMode))
        ui8Bits |= ePULSE_POLARITY_BIT;
    if (!PulseModeHasTimeReference(uMode))
        ui8Bits |= ePULSE_TIME_REFERENCE_BIT;
    if (!PulseModeHasC37(uMode))
        ui8Bits |= ePULSE_C37118_BIT;
    return ui8Bits;
}

// hh:mm:ss.ff (mode 3) or ddd:hh:mm:ss.ff with the day counted from 1
// (mode 4) of a count of hundredths.
inline wxString ColonTimeText(uint64_t ui64Hundredths, bool bTrigger)
{
    uint64_t ui64Seconds = ui64Hundredths / 100;
    if (bTrigger)
        ui64Seconds += ONE_DAY_SECONDS;
    return FormatTime(static_cast<uint32_t>(std::min<uint64_t>(ui64Seconds, UINT32_MAX)),
                      static_cast<uint16_t>(ui64Hundredths % 100), true, false, bTrigger, true, 2,
                      true);
}
} // namespace OutputsTabShared
