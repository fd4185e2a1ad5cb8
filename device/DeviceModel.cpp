// Device model: record defaults, validating setters and the ranges the pages
// offer.
//
// Every setter checks its argument at the width it was given before narrowing
// it into the record, so that a value out of range is refused instead of being
// wrapped into a different, valid one.  A refused call changes nothing.
#include "Device.h"
#include "Cp1252.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// In both tables entry n is n, so a position in the list and the code found there are the same
// number.
const int32_t Device::s_ai32SupportedBaudRates[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const int32_t Device::s_ai32SupportedBroadcastModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// These two lines give the in-class constants storage, which is needed once one is bound to a
// reference or has its address taken.
const int Device::s_nSupportedBaudRates;
const int Device::s_nSupportedBroadcastModes;

namespace
{
// Both ends are included. The long long parameters hold every long and uint32_t argument
// unchanged, so limits such as 3162239999 compare correctly.
inline bool InRange(long long nValue, long long nMin, long long nMax)
{
    return nValue >= nMin && nValue <= nMax;
}

// The setters call this before using the port as an array index. eUART_END_LIST itself is refused;
// ResetConfiguration stores it to mean that no port is connected.
inline bool IsPort(long nPort)
{
    return nPort >= eUART_COM1 && nPort < eUART_END_LIST;
}

inline bool IsOutput(long nOutput)
{
    return nOutput >= ePULSE_OUTPUT_IRIGB && nOutput < ePULSE_OUTPUT_END_LIST;
}

// Pulse time limits in hundredths of a second by pulse mode.
void PulseTimeRange(unsigned int uMode, uint32_t& ui32Min, uint32_t& ui32Max)
{
    switch (uMode)
    {
    case 1:   // Seconds Per Pulse: at least 1 s, at most 60000 s
        ui32Min = 100;
        ui32Max = 6000000;
        break;
    case 2:   // Pulse Per Hour: up to 3599.00 s after the hour
        ui32Min = 0;
        ui32Max = 359900;
        break;
    case 3:   // Pulse Per Day: one day less one hundredth
        ui32Min = 0;
        ui32Max = 8639999;
        break;
    // 366 * 86400 * 100 - 1 = 3162239999, which fits in 32 bits only when unsigned.
    case 4:   // Single Trigger: 366 days less one hundredth
        ui32Min = 0;
        ui32Max = 3162239999u;
        break;
    // With both limits 0, SetPulseOutputTime accepts only 0 in these modes.
    default:  // the mode has no pulse time
        ui32Min = 0;
        ui32Max = 0;
        break;
    }
}

// Wipes bytes in a way the compiler may not drop as a dead store.
void WipeBytes(void* p, size_t n)
{
    explicit_bzero(p, n);
}
}  // namespace

// Marks the records as not read but leaves their values in place. The flags for the model, boot
// loader version, connected port and fault clear word are not touched here; ResetConfiguration
// clears those itself. A new record with such a flag needs a line here, or its old flag would
// survive a reset.
void Device::ClearReadRecordFlags()
{
    m_bModelVersionValid = false;
    m_bSerialNumberValid = false;
    m_bFirmwareVersionValid = false;
    m_bPrimaryFirmwareVersionValid = false;
    m_bSecondaryFirmwareVersionValid = false;
    m_bVersionDateValid = false;
    m_bGNSSReceiverInfoValid = false;
    m_bLCDBacklightValid = false;
    m_bCDisplayFormatValid = false;
    m_bKeylockModeValid = false;
    m_bLocalOffsetValid = false;
    m_bDSTValid = false;
    for (int nPort = eUART_COM1; nPort < eUART_END_LIST; ++nPort)
    {
        m_abComPortSettingsValid[nPort] = false;
        m_abBroadcastValid[nPort] = false;
        m_abCustomBroadcastStringValid[nPort] = false;
    }
    for (bool& bValid : m_abPulseOutputValid)
        bValid = false;
    m_bRelayConfigValid = false;
    m_bGNSSSourceValid = false;
    m_bAntennaVoltageValid = false;
    m_bCableDelayValid = false;
    m_bEventInputValid = false;
    m_bOutOfLockTimeValid = false;
    m_bAuxBoardValid = false;
    m_bAuxBoardTimeDeviationValid = false;
    m_bPowerSupplyValid = false;
    m_bSecurityLevelValid = false;
    m_bSpoofDetectionValid = false;
    m_bSpoofAutoRelockValid = false;
    m_bSpoofRelockValid = false;
    m_bSpoofStatusValid = false;
    m_bSpoofStateValid = false;
    m_bFaultStatusValid = false;
    m_bFaultMaskValid = false;
    m_bFaultLatchValid = false;
    m_bDeviceTimeValid = false;
    m_bPositionLockValid = false;
    m_bPositionLearnValid = false;
    m_bPositionValid = false;
    m_bSignalToNoiseValid = false;
    m_bAntennaStatusValid = false;
    m_bPowerSupplyVoltageValid = false;
    m_bTimeQualityValid = false;
    m_bAccuracyConfidenceFactorValid = false;
    m_bOscillatorTypeValid = false;
    m_bHoldoverTableValid = false;
    m_bRunTimeValid = false;
    m_bSlewRateValid = false;
}

// Months count from 0, so 2 is March and 10 is November; 120 is minutes after midnight.
DSTConfig Device::ResetDST()
{
    // Daylight saving off; the rule defaults to the second Sunday of March
    // and the first Sunday of November, both at 02:00.
    return DSTConfig{0, DSTRule{0, 120, 2, 2}, DSTRule{0, 120, 10, 0}};
}

// Brings every record back to its default and clears the valid flags, so the defaults are not
// taken for values read from the clock. The attached serial interface is left alone.
void Device::ResetConfiguration()
{
    ClearReadRecordFlags();
    m_bModelValid = false;
    m_ui8ModelVersion = 0;
    memset(m_szSerialNumber, 0, sizeof(m_szSerialNumber));
    m_FirmwareVersion = FirmwareVersion{0, 0, 0};
    m_PrimaryFirmwareVersion = FirmwareVersion{0, 0, 0};
    m_SecondaryFirmwareVersion = FirmwareVersion{0, 0, 0};
    m_BootLoaderVersion = FirmwareVersion{0, 0, 0};
    m_bBootLoaderVersionValid = false;
    memset(m_szVersionDate, 0, sizeof(m_szVersionDate));
    memset(&m_GNSSReceiverInfo, 0, sizeof(m_GNSSReceiverInfo));

    // 254 is the value that LCDBacklightValueToMode turns into mode 1.
    m_ui8LCDBacklight = 254;
    m_ui8CDisplayFormat = 0;
    m_ui8KeylockMode = 0;
    m_i16LocalOffset = 0;
    m_DST = ResetDST();

    for (int nPort = eUART_COM1; nPort < eUART_END_LIST; ++nPort)
    {
        // Each record carries its own port number in the first member, so it must be rebuilt per
        // port and not simply zeroed.
        m_aComPortSettings[nPort] = ComPortSettings{static_cast<uint8_t>(nPort), 0, 0, 0, 0};
        m_aBroadcast[nPort] = BroadcastConfig{0, 0, 1};
        memset(m_aszCustomBroadcastString[nPort], 0, CUSTOM_BROADCAST_STRING_FIELD);
    }
    // One past the last port: IsPort refuses this value, so it cannot be used as an index through
    // the setters.
    m_nConnectedComPort = eUART_END_LIST;
    m_bConnectedComPortValid = false;

    // As with the ports, the first member is the output's own number; the second is the mode byte.
    m_aPulseOutputs[ePULSE_OUTPUT_IRIGB] = PulseOutputConfig{ePULSE_OUTPUT_IRIGB, 5, 0, 0, 0, 0};
    m_aPulseOutputs[ePULSE_OUTPUT_PROGRAMMABLE] =
        PulseOutputConfig{ePULSE_OUTPUT_PROGRAMMABLE, 0, 0, 0, 0, 0};
    m_ui8RelayConfig = eRELAY_OUT_OF_LOCK;

    m_GNSSSource = GNSSSourceConfig{0, 0};
    m_AntennaVoltage = AntennaVoltageConfig{0, 0.0f};
    m_CableDelay = CableDelayConfig{0, 60};
    m_EventInput = EventInputConfig{0, 0, 0, 0};
    m_ui16OutOfLockTime = 0;

    m_AuxBoard = AuxBoardConfig{0, 0};
    m_i32AuxBoardTimeDeviation = 0;
    // Not 0, because SetPowerSupply takes only 1 to 3.
    m_ui8PowerSupply = 1;

    m_ui8SecurityLevel = 0;
    // Passwords are wiped through WipeBytes so that the clearing is kept even if nothing reads the
    // fields afterwards.
    WipeBytes(m_aui8NewAdministratorPassword, sizeof(m_aui8NewAdministratorPassword));
    WipeBytes(m_aui8NewOperatorPassword, sizeof(m_aui8NewOperatorPassword));
    m_SpoofDetection = SpoofDetectionConfig{0, 75};
    m_ui32SpoofAutoRelock = 0;
    m_ui8SpoofRelock = 0;
    m_SpoofStatus = SpoofStatusRecord{0, 0, 0};
    m_ui16SpoofState = 0;

    m_ui16FaultStatus = 0;
    m_ui16FaultMask = 0;
    m_ui16FaultLatch = 0;
    m_ui16FaultClear = 0;
    m_bFaultClearValid = false;

    memset(&m_DeviceTime, 0, sizeof(m_DeviceTime));
    memset(&m_DeviceDateTime, 0, sizeof(m_DeviceDateTime));
    memset(&m_PositionLock, 0, sizeof(m_PositionLock));
    memset(&m_PositionLearn, 0, sizeof(m_PositionLearn));
    memset(&m_Position, 0, sizeof(m_Position));
    memset(&m_SignalToNoise, 0, sizeof(m_SignalToNoise));
    memset(&m_AntennaStatus, 0, sizeof(m_AntennaStatus));
    m_afPowerSupplyVoltage[0] = 0.0f;
    m_afPowerSupplyVoltage[1] = 0.0f;
    m_fTimeQuality = 0.0f;
    m_fAccuracyConfidenceFactor = 2.0f;
    m_ui8OscillatorType = 0;
    for (float& f : m_afHoldoverTable)
        f = 0.0f;
    memset(&m_RunTime, 0, sizeof(m_RunTime));
    m_SlewRate = SlewRateRecord{20000, 1000000};
}

// ---- Front panel, local time, daylight saving ----

uint8_t Device::LCDBacklightModeToValue(long nMode)
{
    if (nMode == 1)
        return 254;
    if (nMode == 2)
        return 30;
    return 0;
}

// Reverse of LCDBacklightModeToValue for the values 254, 30 and 0. Any other value, such as 100,
// reads as mode 0, so converting it back gives 0 and not 100.
uint8_t Device::LCDBacklightValueToMode(long nValue)
{
    if (nValue == 30)
        return 2;
    if (nValue == 254)
        return 1;
    return 0;
}

// The range check matters here because the conversion turns every unknown mode into 0: without it,
// mode 7 would be accepted as mode 0. Like the other setters in this file, it changes the stored
// value and not the record's valid flag.
bool Device::SetLCDBacklightMode(long nMode)
{
    if (!InRange(nMode, 0, 2))
        return false;
    m_ui8LCDBacklight = LCDBacklightModeToValue(nMode);
    return true;
}

bool Device::SetCDisplayFormat(long nFormat)
{
    if (!InRange(nFormat, 0, 2))
        return false;
    m_ui8CDisplayFormat = static_cast<uint8_t>(nFormat);
    return true;
}

// Minutes, at most 12 hours either way.
bool Device::SetLocalOffset(long nMinutes)
{
    if (!InRange(nMinutes, -720, 720))
        return false;
    m_i16LocalOffset = static_cast<int16_t>(nMinutes);
    return true;
}

bool Device::SetDSTMode(long nMode)
{
    if (!InRange(nMode, 0, 2))
        return false;
    m_DST.ui8Mode = static_cast<uint8_t>(nMode);
    return true;
}

// Minutes after midnight, 0 to 1439, so the latest is 23:59. The other members of the rule stay as
// they are, as in each of the DST setters.
bool Device::SetDSTStartMinute(long nMinute)
{
    if (!InRange(nMinute, 0, 1439))
        return false;
    m_DST.Start.ui16Minute = static_cast<uint16_t>(nMinute);
    return true;
}

bool Device::SetDSTStopMinute(long nMinute)
{
    if (!InRange(nMinute, 0, 1439))
        return false;
    m_DST.Stop.ui16Minute = static_cast<uint16_t>(nMinute);
    return true;
}

bool Device::SetDSTStartWeek(long nWeek)
{
    if (!InRange(nWeek, 0, 5))
        return false;
    m_DST.Start.ui8WeekOfMonth = static_cast<uint8_t>(nWeek);
    return true;
}

bool Device::SetDSTStopWeek(long nWeek)
{
    if (!InRange(nWeek, 0, 5))
        return false;
    m_DST.Stop.ui8WeekOfMonth = static_cast<uint8_t>(nWeek);
    return true;
}

// Days run from 0 to 6, with 0 for Sunday as in the defaults of ResetDST.
bool Device::SetDSTStartDayOfWeek(long nDay)
{
    if (!InRange(nDay, 0, 6))
        return false;
    m_DST.Start.ui8DayOfWeek = static_cast<uint8_t>(nDay);
    return true;
}

bool Device::SetDSTStopDayOfWeek(long nDay)
{
    if (!InRange(nDay, 0, 6))
        return false;
    m_DST.Stop.ui8DayOfWeek = static_cast<uint8_t>(nDay);
    return true;
}

// Months are zero-based here, unlike ui8Month in DeviceDateTime: December is 11, and 12 is
// refused.
bool Device::SetDSTStartMonth(long nMonth)
{
    if (!InRange(nMonth, 0, 11))
        return false;
    m_DST.Start.ui8Month = static_cast<uint8_t>(nMonth);
    return true;
}

bool Device::SetDSTStopMonth(long nMonth)
{
    if (!InRange(nMonth, 0, 11))
        return false;
    m_DST.Stop.ui8Month = static_cast<uint8_t>(nMonth);
    return true;
}

// ---- Reception, antenna, event input, out of lock ----

bool Device::SetOutOfLockTime(long nSeconds)
{
    // 5940 seconds is 99 minutes.
    if (!InRange(nSeconds, 0, 5940))
        return false;
    m_ui16OutOfLockTime = static_cast<uint16_t>(nSeconds);
    return true;
}

// Only the delay is replaced; the first member of the record keeps its value. The limit is one
// nanosecond short of a millisecond.
bool Device::SetCableDelay(long long nNanoseconds)
{
    if (!InRange(nNanoseconds, 0, 999999))
        return false;
    m_CableDelay.ui32Delay = static_cast<uint32_t>(nNanoseconds);
    return true;
}

namespace
{
// Volts to the whole hundredths the clock keeps, truncated; the small
// tolerance keeps values such as 1.05 V, whose binary form lies just below,
// from losing a hundredth.  False unless 1.00 to 6.00 V.
bool AntennaVoltageHundredths(double dVolts, double* pdHundredths)
{
    if (!std::isfinite(dVolts))
        return false;
    *pdHundredths = std::floor(dVolts * 100.0 + 0.001);
    // The limits apply after truncation: 6.005 V becomes 600 and passes, 0.995 V becomes 99 and is
    // refused. The result may already be written when this returns false, so callers must test the
    // return value first.
    return *pdHundredths >= 100.0 && *pdHundredths <= 600.0;
}
}  // namespace

// Uses the same conversion as SetAntennaVoltage, so a voltage accepted here is accepted there too.
bool Device::IsAntennaVoltageAccepted(double dVolts)
{
    double dHundredths = 0.0;
    return AntennaVoltageHundredths(dVolts, &dHundredths);
}

// Stores the truncated voltage, not the one passed in: 1.239 V is kept as 1.23 V.
bool Device::SetAntennaVoltage(double dVolts)
{
    double dHundredths = 0.0;
    if (!AntennaVoltageHundredths(dVolts, &dHundredths))
        return false;
    m_AntennaVoltage.ui8Parameter = 0;
    m_AntennaVoltage.fVoltage = static_cast<float>(dHundredths / 100.0);
    return true;
}

// Any one-byte mask is accepted, including 0 with no bit set.
bool Device::SetGNSSSourceMask(long nMask)
{
    if (!InRange(nMask, 0, 0xFF))
        return false;
    m_GNSSSource.ui8Parameter = 0;
    m_GNSSSource.ui8Mask = static_cast<uint8_t>(nMask);
    return true;
}

bool Device::SetEventInputMode(long nMode)
{
    if (!InRange(nMode, 0, 1))
        return false;
    m_EventInput.ui8Mode = static_cast<uint8_t>(nMode);
    return true;
}

bool Device::SetEventInputTimeReference(long nRef)
{
    if (!InRange(nRef, 0, 1))
        return false;
    m_EventInput.ui8TimeReference = static_cast<uint8_t>(nRef);
    return true;
}

// ---- Options board and power supply ----

bool Device::SetAuxBoardType(long nType)
{
    if (!InRange(nType, 0, 7))
        return false;
    m_AuxBoard.ui8Type = static_cast<uint8_t>(nType);
    return true;
}

// Takes 0 or 1 and changes just the one flag; the other bits of ui8Flags are kept.
bool Device::SetAuxBoardInputFrequency(long nValue)
{
    if (!InRange(nValue, 0, 1))
        return false;
    if (nValue)
        m_AuxBoard.ui8Flags |= eAUX_FLAG_INPUT_50HZ;
    else
        m_AuxBoard.ui8Flags &= static_cast<uint8_t>(~eAUX_FLAG_INPUT_50HZ);
    return true;
}

// This setting lives in the event input record, beside the event input's own time reference, and
// not in m_AuxBoard. Whoever changes it changes m_EventInput.
bool Device::SetAuxBoardTimeReference(long nRef)
{
    if (!InRange(nRef, 0, 1))
        return false;
    m_EventInput.ui8AuxBoardTimeReference = static_cast<uint8_t>(nRef);
    return true;
}

// The limits correspond to 999.999 seconds either way.
bool Device::SetAuxBoardTimeDeviation(long long nMilliseconds)
{
    if (!InRange(nMilliseconds, -999999, 999999))
        return false;
    m_i32AuxBoardTimeDeviation = static_cast<int32_t>(nMilliseconds);
    return true;
}

// Checks only that the result fits in 32 bits; the narrower limit is applied by
// SetAuxBoardTimeDeviation. For example, 1000.0 s converts to 1000000 here, but that setter
// refuses it. On failure the target is not written.
bool Device::TimeDeviationSecondsToMilliseconds(double dSeconds, int32_t* pi32Milliseconds)
{
    if (pi32Milliseconds == nullptr || !std::isfinite(dSeconds))
        return false;
    // Rounded, not truncated: 0.001 s is 0.99999... ms in binary.
    const double dMilliseconds = std::round(dSeconds * 1000.0);
    // The check must come before the cast, because converting a double outside the integer's range
    // is undefined behaviour.
    if (dMilliseconds < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        dMilliseconds > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return false;
    *pi32Milliseconds = static_cast<int32_t>(dMilliseconds);
    return true;
}

bool Device::SetPowerSupply(long nValue)
{
    if (!InRange(nValue, 1, 3))
        return false;
    m_ui8PowerSupply = static_cast<uint8_t>(nValue);
    return true;
}

// ---- Serial ports and broadcast output ----

void Device::SetSerialInterface(SerialInterface* pSerialInterface)
{
    if (pSerialInterface == nullptr)
        return;
    // Attached once at start-up; a second link is a programming error, but
    // the newer interface is the one in use from then on.
    wxASSERT_MSG(m_pSerialInterface == nullptr, "m_pSerialInterface == __null");
    m_pSerialInterface = pSerialInterface;
}

// Returns -1 past either end, which is not a code in the table, so a caller can loop until it
// appears.
int Device::GetSupportedBaudRate(int n) const
{
    if (n < 0 || n >= m_nSupportedBaudRates)
        return -1;
    return m_pSupportedBaudRates[n];
}

// Compares real speeds by converting each listed code to bits per second, whereas
// SetComPortBaudRate takes a position in the list.
bool Device::IsSupportedBaudRate(long nBitsPerSecond) const
{
    for (int i = 0; i < m_nSupportedBaudRates; ++i)
    {
        if (SerialInterface::ConvertToBaudRateLong(m_pSupportedBaudRates[i]) == nBitsPerSecond)
            return true;
    }
    return false;
}

int Device::GetSupportedBroadcastMode(int n) const
{
    // Past either end the result is a number no entry of s_ai32SupportedBroadcastModes has.
    if (n < 0 || n >= m_nSupportedBroadcastModes)
        return 19;   // the number of broadcast-mode texts
    return m_pSupportedBroadcastModes[n];
}

// nIndex is a position in the supported list, not a speed: 9600 is refused. IsPort is tested first
// here and in the setters below, before nPort indexes an array.
bool Device::SetComPortBaudRate(long nPort, long nIndex)
{
    if (!IsPort(nPort) || !InRange(nIndex, 0, m_nSupportedBaudRates - 1))
        return false;
    m_aComPortSettings[nPort].ui8BaudRate = static_cast<uint8_t>(nIndex);
    return true;
}

// An index of 0 or 1, not the number of bits, so passing 8 fails.
bool Device::SetComPortDataBits(long nPort, long nIndex)
{
    if (!IsPort(nPort) || !InRange(nIndex, 0, 1))
        return false;
    m_aComPortSettings[nPort].ui8DataBits = static_cast<uint8_t>(nIndex);
    return true;
}

bool Device::SetComPortParity(long nPort, long nIndex)
{
    if (!IsPort(nPort) || !InRange(nIndex, 0, 2))
        return false;
    m_aComPortSettings[nPort].ui8Parity = static_cast<uint8_t>(nIndex);
    return true;
}

bool Device::SetComPortStopBits(long nPort, long nIndex)
{
    if (!IsPort(nPort) || !InRange(nIndex, 0, 1))
        return false;
    m_aComPortSettings[nPort].ui8StopBits = static_cast<uint8_t>(nIndex);
    return true;
}

// The upper limit follows the count of supported modes, so a shorter list narrows what is
// accepted.
bool Device::SetBroadcastMode(long nPort, long nMode)
{
    if (!IsPort(nPort) || !InRange(nMode, 0, m_nSupportedBroadcastModes - 1))
        return false;
    m_aBroadcast[nPort].ui8Mode = static_cast<uint8_t>(nMode);
    return true;
}

bool Device::SetBroadcastTimeReference(long nPort, long nRef)
{
    if (!IsPort(nPort) || !InRange(nRef, 0, 1))
        return false;
    m_aBroadcast[nPort].ui8TimeReference = static_cast<uint8_t>(nRef);
    return true;
}

// All checks come before the first write, so a refused text leaves the old string intact. The
// length is tested in characters first and again in bytes after encoding, because the field holds
// bytes. Text that cannot be encoded is refused.
bool Device::SetCustomBroadcastString(long nPort, const wxString& strText)
{
    if (!IsPort(nPort) || strText.length() > CUSTOM_BROADCAST_STRING_MAX)
        return false;
    // A NUL inside the text would end it early on the clock.
    if (strText.find(wxUniChar(0)) != wxString::npos)
        return false;
    std::string strBytes;
    if (!EncodeCp1252(strText, strBytes) || strBytes.size() > CUSTOM_BROADCAST_STRING_MAX)
        return false;
    char* pField = m_aszCustomBroadcastString[nPort];
    // Clears the whole field first; otherwise "XY" written over "ABCDE" would read "XYCDE".
    memset(pField, 0, CUSTOM_BROADCAST_STRING_FIELD);
    memcpy(pField, strBytes.data(), strBytes.size());
    return true;
}

// ---- Outputs and status relay ----

bool Device::SetRelayBit(bool bOn, uint8_t ui8Bit)
{
    if (bOn)
        m_ui8RelayConfig |= ui8Bit;
    else
        m_ui8RelayConfig &= static_cast<uint8_t>(~ui8Bit);
    return true;
}

bool Device::SetRelayOnOutOfLock(bool bOn)
{
    return SetRelayBit(bOn, eRELAY_OUT_OF_LOCK);
}

bool Device::SetRelayOnFault(bool bOn)
{
    return SetRelayBit(bOn, eRELAY_FAULT);
}

bool Device::SetRelayOnAlarm(bool bOn)
{
    return SetRelayBit(bOn, eRELAY_ALARM);
}

bool Device::SetRelayOnStabilized(bool bOn)
{
    return SetRelayBit(bOn, eRELAY_STABILIZED);
}

// Replaces only the mode bits; time reference, C37118 and polarity in the same byte are kept. The
// stored time and width are not adjusted, and their setters check against the stored mode, so set
// the mode first, then the time, then the width.
bool Device::SetPulseOutputMode(long nOutput, long nMode)
{
    if (!IsOutput(nOutput) || !InRange(nMode, 0, 7))
        return false;
    uint8_t& ui8ModeByte = m_aPulseOutputs[nOutput].ui8Mode;
    ui8ModeByte = static_cast<uint8_t>((ui8ModeByte & ~ePULSE_MODE_MASK) | nMode);
    return true;
}

// Shared by the three setters below. nValue must be 0 or 1 and says whether ui8Bit is cleared or
// set; the mode number in the same byte is not disturbed.
bool Device::SetPulseOutputModeBit(long nOutput, long nValue, uint8_t ui8Bit)
{
    if (!IsOutput(nOutput) || !InRange(nValue, 0, 1))
        return false;
    uint8_t& ui8ModeByte = m_aPulseOutputs[nOutput].ui8Mode;
    if (nValue)
        ui8ModeByte |= ui8Bit;
    else
        ui8ModeByte &= static_cast<uint8_t>(~ui8Bit);
    return true;
}

bool Device::SetPulseOutputTimeReference(long nOutput, long nRef)
{
    return SetPulseOutputModeBit(nOutput, nRef, ePULSE_TIME_REFERENCE_BIT);
}

bool Device::SetPulseOutputC37118(long nOutput, long nOn)
{
    return SetPulseOutputModeBit(nOutput, nOn, ePULSE_C37118_BIT);
}

bool Device::SetPulseOutputPolarity(long nOutput, long nNegative)
{
    return SetPulseOutputModeBit(nOutput, nNegative, ePULSE_POLARITY_BIT);
}

// Does not check ui8Output, so the caller must pass a valid output. 50000000 s would be 5000000000
// hundredths, more than 32 bits hold, and returns 0xFFFFFFFE.
uint32_t Device::GetPulseOutputTimeHundredths(uint8_t ui8Output) const
{
    const PulseOutputConfig& output = m_aPulseOutputs[ui8Output];
    // Kept in 64 bits: whole seconds from the clock may exceed what fits in
    // 32-bit hundredths; such a period is clamped, which still yields the
    // largest width.
    const uint64_t ui64 = static_cast<uint64_t>(output.ui32TimeSeconds) * 100u +
                          output.ui8TimeHundredths;
    return ui64 > 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<uint32_t>(ui64);
}

// Gives limits in hundredths of a second. PULSE_MODE_CURRENT selects the mode stored for the
// output; another value asks about that mode without storing it. On a null pointer or a bad output
// nothing is written.
bool Device::GetPulseOutputTimeRange(uint32_t* pui32Min, uint32_t* pui32Max, long nOutput,
                                     unsigned int uMode) const
{
    if (pui32Min == nullptr || pui32Max == nullptr || !IsOutput(nOutput))
        return false;
    if (uMode == PULSE_MODE_CURRENT)
        uMode = m_aPulseOutputs[nOutput].ui8Mode & ePULSE_MODE_MASK;
    PulseTimeRange(uMode, *pui32Min, *pui32Max);
    return true;
}

// The two pointers are inputs as well as outputs, as CalcPulseOutputWidthRange reads them in mode
// 1, so both must be initialised before the call.
bool Device::GetPulseOutputWidthRange(uint32_t* pui32Min, uint32_t* pui32Max, long nOutput,
                                      unsigned int uMode) const
{
    if (pui32Min == nullptr || pui32Max == nullptr || !IsOutput(nOutput))
        return false;
    return CalcPulseOutputWidthRange(pui32Min, pui32Max, static_cast<uint8_t>(nOutput), uMode);
}

// Expects valid pointers and a valid output; GetPulseOutputWidthRange and SetPulseOutputWidth
// check what needs checking beforehand.
bool Device::CalcPulseOutputWidthRange(uint32_t* pui32Min, uint32_t* pui32Max,
                                       uint8_t ui8Output, unsigned int uMode) const
{
    if (uMode == PULSE_MODE_CURRENT)
        uMode = m_aPulseOutputs[ui8Output].ui8Mode & ePULSE_MODE_MASK;
    switch (uMode)
    {
    case 1:
    {
        // The page passes the period it is editing in max, marked by a min
        // of all ones; otherwise the stored pulse time is the period.
        const uint32_t ui32Period =
            *pui32Min == 0xFFFFFFFFu ? *pui32Max : GetPulseOutputTimeHundredths(ui8Output);
        // The pulse may fill at most half the period, capped at 600 s. A period of 100 gives
        // widths 1 to 50; 200000 gives 100000, cut to 60000.
        uint32_t ui32Max = ui32Period / 2;
        if (ui32Max > 60000)
            ui32Max = 60000;
        // A period of 0 or 1 halves to 0; raising it to 1 keeps the maximum from falling below the
        // minimum.
        if (ui32Max < 1)
            ui32Max = 1;
        *pui32Min = 1;
        *pui32Max = ui32Max;
        break;
    }
    case 2:
    case 3:
        *pui32Min = 1;
        *pui32Max = 60000;
        break;
    // Every other mode, mode 4 included, offers the single width of one hundredth.
    default:
        *pui32Min = 1;
        *pui32Max = 1;
        break;
    }
    return true;
}

// The records keep whole seconds and hundredths apart: 12345 becomes 123 and 45.
void Device::SplitHundredths(uint32_t ui32Hundredths, uint32_t& ui32Seconds,
                             uint8_t& ui8Hundredths)
{
    ui32Seconds = ui32Hundredths / 100;
    ui8Hundredths = static_cast<uint8_t>(ui32Hundredths % 100);
}

// The value is checked against the range of the stored mode: in mode 3 the largest, 8639999, is
// stored as 86399 s and 99 hundredths. The stored width is not checked again, and in mode 1 its
// limit depends on this time.
bool Device::SetPulseOutputTime(long nOutput, long long nHundredths)
{
    uint32_t ui32Min = 0, ui32Max = 0;
    if (!GetPulseOutputTimeRange(&ui32Min, &ui32Max, nOutput, PULSE_MODE_CURRENT) ||
        !InRange(nHundredths, ui32Min, ui32Max))
        return false;
    // The record is packed: its fields cannot be bound to references.
    PulseOutputConfig& output = m_aPulseOutputs[nOutput];
    uint32_t ui32Seconds = 0;
    uint8_t ui8Hundredths = 0;
    SplitHundredths(static_cast<uint32_t>(nHundredths), ui32Seconds, ui8Hundredths);
    output.ui32TimeSeconds = ui32Seconds;
    output.ui8TimeHundredths = ui8Hundredths;
    return true;
}

bool Device::SetPulseOutputWidth(long nOutput, long long nHundredths)
{
    if (!IsOutput(nOutput))
        return false;
    // The minimum must not start as 0xFFFFFFFF: that would make the calculation take the maximum
    // as the period. With 0 it uses the stored pulse time.
    uint32_t ui32Min = 0, ui32Max = 0;
    CalcPulseOutputWidthRange(&ui32Min, &ui32Max, static_cast<uint8_t>(nOutput),
                              PULSE_MODE_CURRENT);
    if (!InRange(nHundredths, ui32Min, ui32Max))
        return false;
    PulseOutputConfig& output = m_aPulseOutputs[nOutput];
    uint32_t ui32Seconds = 0;
    uint8_t ui8Hundredths = 0;
    SplitHundredths(static_cast<uint32_t>(nHundredths), ui32Seconds, ui8Hundredths);
    output.ui32WidthSeconds = ui32Seconds;
    output.ui8WidthHundredths = ui8Hundredths;
    return true;
}

// ---- Security and spoofing ----

bool Device::SetSecurityLevel(long nLevel)
{
    if (!InRange(nLevel, 0, 5))
        return false;
    m_ui8SecurityLevel = static_cast<uint8_t>(nLevel);
    return true;
}

// pui8Field must have room for NEW_PASSWORD_FIELD bytes. An empty password passes the checks and
// leaves the field all zero; a refused one leaves the earlier password in place.
bool Device::SetNewPassword(uint8_t* pui8Field, const wxString& strPassword)
{
    if (strPassword.length() > NEW_PASSWORD_MAX)
        return false;
    for (wxString::const_iterator it = strPassword.begin(); it != strPassword.end(); ++it)
    {
        // Printable ASCII only, as the C locale's isprint has it.
        const wxUint32 u = (*it).GetValue();
        // Stricter than the encoding needs: a letter such as U+00E9 exists in code page 1252 but
        // is refused here.
        if (u < 0x20 || u > 0x7E)
            return false;
    }
    std::string strBytes;
    if (!EncodeCp1252(strPassword, strBytes) || strBytes.size() > NEW_PASSWORD_MAX)
        return false;
    // The full field is cleared, not just the new length, so no tail of a longer earlier password
    // remains.
    WipeBytes(pui8Field, NEW_PASSWORD_FIELD);
    memcpy(pui8Field, strBytes.data(), strBytes.size());
    // The encoded copy is wiped before the string gives up its memory.
    WipeBytes(&strBytes[0], strBytes.size());
    return true;
}

bool Device::SetNewAdministratorPassword(const wxString& strPassword)
{
    return SetNewPassword(m_aui8NewAdministratorPassword, strPassword);
}

bool Device::SetNewOperatorPassword(const wxString& strPassword)
{
    return SetNewPassword(m_aui8NewOperatorPassword, strPassword);
}

// Both arguments are checked before either is stored, so a bad threshold cannot leave a new enable
// value paired with the old threshold.
bool Device::SetSpoofDetection(long nEnable, long nThreshold)
{
    if (!InRange(nEnable, 0, 0xFF) || !InRange(nThreshold, 0, 0xFFFF))
        return false;
    m_SpoofDetection.ui8Enable = static_cast<uint8_t>(nEnable);
    m_SpoofDetection.ui16Threshold = static_cast<uint16_t>(nThreshold);
    return true;
}

// The parameter is long long because the limit, 4294967295, does not fit in a 32-bit long.
bool Device::SetSpoofAutoRelock(long long nSeconds)
{
    if (!InRange(nSeconds, 0, 0xFFFFFFFFll))
        return false;
    m_ui32SpoofAutoRelock = static_cast<uint32_t>(nSeconds);
    return true;
}

// Accepts any byte value, not just 0 and 1.
bool Device::SetSpoofRelock(long nEnable)
{
    if (!InRange(nEnable, 0, 0xFF))
        return false;
    m_ui8SpoofRelock = static_cast<uint8_t>(nEnable);
    return true;
}

// ---- Faults ----

bool Device::SetFaultMask(long nWord)
{
    // 0xFFFF is what the clock reports for "no mask set"; never send it.
    if (!InRange(nWord, 0, 0xFFFE))
        return false;
    m_ui16FaultMask = static_cast<uint16_t>(nWord);
    return true;
}

bool Device::SetFaultLatch(long nWord)
{
    // Same upper limit as the fault mask: 0xFFFF is refused.
    if (!InRange(nWord, 0, 0xFFFE))
        return false;
    m_ui16FaultLatch = static_cast<uint16_t>(nWord);
    return true;
}

// Unlike the mask and the latch, this word may be 0xFFFF, so all sixteen bits can be given at
// once. m_bFaultClearValid is not set here.
bool Device::SetFaultClearMask(long nWord)
{
    if (!InRange(nWord, 0, 0xFFFF))
        return false;
    m_ui16FaultClear = static_cast<uint16_t>(nWord);
    return true;
}
