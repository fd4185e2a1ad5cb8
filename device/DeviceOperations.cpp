// Device response processing: every response the clock sends for the read
// table and the session start is checked here before it becomes part of the
// configuration mirror.
#include "Device.h"
#include "Cp1252.h"

#include <wx/intl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace
{

// Builds the value byte by byte, so a field may start at an odd offset of the payload and the
// host's byte order plays no part: bytes 34 12 give 0x1234. The caller makes sure that two bytes
// are there.
uint16_t GetLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetLE32(const uint8_t* p)
{
    // Each byte is widened to 32 bits unsigned before its shift; left as int, a top byte of 0x80
    // or more shifted by 24 would run into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Takes the four bytes as a little-endian bit pattern, so 00 00 80 3F gives 1.0. The result can be
// a NaN or an infinity; callers that need a range must check for it.
float GetLEFloat(const uint8_t* p)
{
    const uint32_t ui32Bits = GetLE32(p);
    float f;
    // Copying the bits avoids reading an integer object through a float pointer, which the
    // language leaves undefined.
    std::memcpy(&f, &ui32Bits, sizeof(f));
    return f;
}

// Data bytes each response must carry: the size of the record it fills (or,
// for the responses that are only checked, of the value checked).  A shorter
// response is refused; anything beyond is never looked at.
struct ResponseLength
{
    uint16_t ui16Id;
    uint16_t ui16Length;
};

// ProcessResponse reads its payload without further bounds checks, on the strength of this table:
// a row smaller than what its case reads or copies would let that case run past the received data.
// An id without a row is refused before the switch.
const ResponseLength s_aResponseLengths[] = {
    {256, 2},  {257, 1},   {258, 10},  {259, 3},   {260, 1},  {261, 56}, {262, 2},
    {263, 55}, {264, 12},  {265, 5},   {266, 1},   {267, 1},  {268, 1},  {269, 2},
    {270, 11}, {271, 2},   {272, 4},   {273, 5},   {274, 4},  {275, 8},  {276, 12},
    {277, 2},  {278, 1},   {279, 151}, {280, 151}, {281, 1},  {282, 8},  {284, 22},
    {286, 3},  {287, 1},   {288, 8},   {289, 10},  {290, 5},  {293, 18}, {294, 2},
    {295, 16}, {296, 2},   {304, 1},   {306, 2},   {323, 2},  {324, 2},  {329, 4},
    {330, 9},  {332, 2},   {335, 4},   {341, 3},   {342, 4},  {343, 1},  {344, 4},
    {355, 5},  {FRAME_ID_ACK, 0}, {FRAME_ID_NAK, 1},
};

// -1 for an id this program does not handle.
int GetResponseLength(uint16_t ui16Id)
{
    for (const ResponseLength& entry : s_aResponseLengths)
    {
        if (entry.ui16Id == ui16Id)
            return entry.ui16Length;
    }
    return -1;
}

// Reads the longest leading part of a text that forms a decimal number, the
// way the C library does in the "C" locale whatever the program's locale.
double LeadingNumber(const char* pszText)
{
    // Created on the first call and kept for the life of the program. Without the fixed locale,
    // one with a decimal comma would read "3.01" as 3.
    static locale_t s_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char* pEnd = nullptr;
    // If the locale could not be created, the conversion falls back on the program's current
    // locale.
    const double d = s_CLocale ? strtod_l(pszText, &pEnd, s_CLocale) : std::strtod(pszText, &pEnd);
    // An end pointer still at the start means that no number was found, so a text such as "abc"
    // counts as 0, while "3.01 x" gives 3.01.
    return pEnd == pszText ? 0.0 : d;
}

}  // namespace

// Checks one response and stores it in the member its id stands for, setting that member's valid
// flag, which later decides whether a write may send the record back. A refused value normally
// leaves the earlier one and its flag alone; the model number, the broadcast settings, the custom
// texts and the firmware versions differ, as their cases show. strMessage is emptied first and is
// filled for most refusals.
int Device::ProcessResponse(uint8_t ui8Source, uint16_t ui16ResponseId, wxString& strMessage,
                            const uint8_t* pPayload, uint16_t ui16Length)
{
    strMessage.clear();
    // A null payload is accepted only with length 0. The length check below then lets through just
    // the ids that need no data, so the null pointer is never read.
    if (ui16Length != 0 && pPayload == nullptr)
    {
        strMessage = "Parse Error";
        return eRESULT_BAD_ARGUMENT;
    }

    const int nNeeded = GetResponseLength(ui16ResponseId);
    if (nNeeded < 0)
    {
        strMessage = "Unhandled Return Code";
        return eRESULT_INVALID_VALUE;
    }
    if (ui16Length < nNeeded)
    {
        // The clock's answer stopped early: what is missing is unknown, so
        // nothing of it is taken as the clock's value.
        strMessage = wxString::Format(_("Incomplete response %u from the device: %u of %d data bytes received"),
                                      static_cast<unsigned>(ui16ResponseId),
                                      static_cast<unsigned>(ui16Length), nNeeded);
        return eRESULT_INVALID_VALUE;
    }

    const uint8_t* const p = pPayload;

    switch (ui16ResponseId)
    {
    case FRAME_ID_ACK:
        return eRESULT_OK;

    case FRAME_ID_NAK:
        // Codes 0 to 7 map to consecutive negative results: code 0 gives -11, code 3 gives -14 and
        // code 7 gives -18. Higher codes share one result. IsRefusal in the write body relies on
        // these results forming one unbroken range.
        return p[0] <= 7 ? -(11 + p[0]) : eRESULT_NAK_OTHER;

    case 256:
        // The number is compared with the expected one and not stored. A mismatch also withdraws
        // an earlier confirmation, so m_bModelValid reflects the latest answer.
        if (GetLE16(p) != m_ui16ModelNumber)
        {
            m_bModelValid = false;
            strMessage = wxString::Format(_("Device is not a model %d"), static_cast<int>(m_ui16ModelNumber));
            return eRESULT_INVALID_VALUE;
        }
        m_bModelValid = true;
        return eRESULT_OK;

    case 257:
        if (p[0] > 1)
        {
            strMessage = wxString::Format(_("Unexpected Model Version [%u]"), static_cast<unsigned>(p[0]));
            return eRESULT_INVALID_VALUE;
        }
        m_ui8ModelVersion = p[0];
        m_bModelVersionValid = true;
        return eRESULT_OK;

    case 258:
        std::memcpy(m_szSerialNumber, p, sizeof(m_szSerialNumber));
        // The last of the copied bytes gives way to the terminator, so the serial number is a
        // proper C string even when the clock fills the whole field.
        m_szSerialNumber[sizeof(m_szSerialNumber) - 1] = '\0';
        m_bSerialNumberValid = true;
        return eRESULT_OK;

    case 259:
        // The true argument lets version 0.0.0 pass whatever the minimum is; the two processor
        // versions under id 286 get no such exception.
        return StoreVersion(m_FirmwareVersion, m_bFirmwareVersionValid, p, m_MinimumFirmwareVersion,
                            "Firmware", eRESULT_FIRMWARE_INCOMPATIBLE, true, strMessage);

    case 260:
        if (p[0] > 2)
        {
            strMessage = wxString::Format(_("Unexpected Hold-Over Oscillator Type [%d]"), static_cast<int>(p[0]));
            return eRESULT_INVALID_VALUE;
        }
        m_ui8OscillatorType = p[0];
        m_bOscillatorTypeValid = true;
        return eRESULT_OK;

    case 261:
        // The floats are copied as they lie in the payload, which holds only on a little-endian
        // host. No range is checked.
        std::memcpy(m_afHoldoverTable, p, sizeof(m_afHoldoverTable));
        m_bHoldoverTableValid = true;
        return eRESULT_OK;

    case 262:
        std::memcpy(&m_GNSSSource, p, sizeof(m_GNSSSource));
        m_bGNSSSourceValid = true;
        return eRESULT_OK;

    case 263:
        std::memcpy(&m_GNSSReceiverInfo, p, sizeof(m_GNSSReceiverInfo));
        m_bGNSSReceiverInfoValid = true;
        return eRESULT_OK;

    case 264:
        std::memcpy(m_szVersionDate, p, sizeof(m_szVersionDate));
        m_bVersionDateValid = true;
        return eRESULT_OK;

    case 265:
    {
        const char* pszRefusal = nullptr;
        // Byte 0 later selects the array element, so it has to be checked before the copy. The
        // order of the other checks decides only which message is shown when several bytes are
        // wrong.
        if (p[0] > 1)
            pszRefusal = "Unexpected COM Port";
        else if (p[1] >= m_nSupportedBaudRates)
            pszRefusal = "Unexpected Baud Rate";
        else if (p[4] > 2)
            pszRefusal = "Unexpected Parity Bits";
        else if (p[3] > 1)
            pszRefusal = "Unexpected Stop Bits";
        else if (p[2] > 1)
            pszRefusal = "Unexpected Word Length";
        if (pszRefusal)
        {
            strMessage = pszRefusal;
            return eRESULT_INVALID_VALUE;
        }
        // The whole record is kept, port byte included, because the write table sends it back
        // unchanged and both ports share one message id.
        std::memcpy(&m_aComPortSettings[p[0]], p, sizeof(ComPortSettings));
        m_abComPortSettingsValid[p[0]] = true;
        return eRESULT_OK;
    }

    case 266:
        if (p[0] > 1)
        {
            strMessage = wxString::Format(_("Unexpected Connected COM Port [%d]"), static_cast<int>(p[0]));
            return eRESULT_INVALID_VALUE;
        }
        m_nConnectedComPort = p[0];
        m_bConnectedComPortValid = true;
        return eRESULT_OK;

    case 267:
        // Accepted are 0 to 30 and the single value 254; 31 to 253 and 255 are refused.
        if (p[0] > 30 && p[0] != 254)
        {
            strMessage = wxString::Format(_("Unexpected Backlight value [%u]"), static_cast<unsigned>(p[0]));
            return eRESULT_INVALID_VALUE;
        }
        m_ui8LCDBacklight = p[0];
        m_bLCDBacklightValid = true;
        return eRESULT_OK;

    case 268:
        if (p[0] > 2)
        {
            strMessage = "Unexpected Keylock Mode";
            return eRESULT_INVALID_VALUE;
        }
        m_ui8KeylockMode = p[0];
        m_bKeylockModeValid = true;
        return eRESULT_OK;

    case 269:
    {
        // The cast brings back the sign: bytes D4 FE are 0xFED4, which becomes -300. Checked as
        // unsigned, every negative offset would look far too large.
        const int16_t i16Offset = static_cast<int16_t>(GetLE16(p));
        if (i16Offset < -720 || i16Offset > 720)
        {
            strMessage = "Unexpected Local Offset value";
            return eRESULT_INVALID_VALUE;
        }
        m_i16LocalOffset = i16Offset;
        m_bLocalOffsetValid = true;
        return eRESULT_OK;
    }

    case 270:
    {
        if (p[0] > 2)
        {
            strMessage = "Unexpected DST Mode";
            return eRESULT_INVALID_VALUE;
        }
        // Each rule: day of week, minute (16 bits), month, week of month.
        static const char* const s_apszRule[2] = {"Start", "Stop"};
        // Both rules are checked whatever the mode in byte 0 says, and nothing is copied until
        // both pass, so m_DST never holds one new rule beside one old one.
        for (int nRule = 0; nRule < 2; ++nRule)
        {
            // A rule takes five bytes after the mode byte: the first starts at offset 1, the
            // second at 6, which ends the record at 11 bytes.
            const uint8_t* pRule = p + 1 + 5 * nRule;
            const char* pszFormat = nullptr;
            if (pRule[0] > 6)
                pszFormat = "Unexpected Day of Week for DST %s";
            else if (pRule[4] > 5)
                pszFormat = "Unexpected Week of Month for DST %s";
            else if (GetLE16(pRule + 1) > 1439)
                pszFormat = "Unexpected Minute for DST %s";
            else if (pRule[3] > 11)
                pszFormat = "Unexpected Month for DST %s";
            if (pszFormat)
            {
                // The format is chosen at run time, so it is looked up through wxGetTranslation
                // here; the rule's name is inserted untranslated.
                strMessage = wxString::Format(wxGetTranslation(pszFormat), s_apszRule[nRule]);
                return eRESULT_INVALID_VALUE;
            }
        }
        std::memcpy(&m_DST, p, sizeof(m_DST));
        m_bDSTValid = true;
        return eRESULT_OK;
    }

    case 271:
        // The upper limit itself is accepted: 5940 passes and 5941 is refused.
        if (GetLE16(p) > 5940)
        {
            strMessage = "Unexpected Out of Lock Time";
            return eRESULT_INVALID_VALUE;
        }
        m_ui16OutOfLockTime = GetLE16(p);
        m_bOutOfLockTimeValid = true;
        return eRESULT_OK;

    case 272:
        m_fTimeQuality = GetLEFloat(p);
        m_bTimeQualityValid = true;
        return eRESULT_OK;

    case 273:
        // The delay starts at byte 1, behind the parameter byte. That byte is stored as well,
        // since the write table sends the record back whole.
        if (GetLE32(p + 1) > 999999)
        {
            strMessage = "Unexpected Cable Delay value";
            return eRESULT_INVALID_VALUE;
        }
        m_CableDelay.ui8Parameter = p[0];
        m_CableDelay.ui32Delay = GetLE32(p + 1);
        m_bCableDelayValid = true;
        return eRESULT_OK;

    case 274:
    {
        const char* pszRefusal = nullptr;
        if (p[0] > 1)
            pszRefusal = "Unexpected Time Reference for Event/Deviation";
        else if (p[1] > 1)
            pszRefusal = "Unexpected Mode for Event/Deviation";
        else if (p[2] > 1)
            pszRefusal = "Unexpected Time Reference for Op41";
        if (pszRefusal)
        {
            strMessage = pszRefusal;
            return eRESULT_INVALID_VALUE;
        }
        m_EventInput.ui8TimeReference = p[0];
        m_EventInput.ui8Mode = p[1];
        m_EventInput.ui8AuxBoardTimeReference = p[2];
        // The fourth byte is set to 0 instead of being copied, so a later write sends 0 there
        // whatever the clock reported.
        m_EventInput.ui8Reserved = 0;
        m_bEventInputValid = true;
        return eRESULT_OK;
    }

    case 275:
        // Both ports' halves are checked before either is stored: a port
        // flagged as read must hold the bytes the clock sent for it, and
        // they are stored only when both pass.
        for (int nPort = eUART_COM1; nPort < eUART_END_LIST; ++nPort)
        {
            // Each port has four bytes: COM 1 starts at offset 0 and COM 2 at 4.
            const uint8_t ui8TimeReference = p[4 * nPort];
            const uint8_t ui8Mode = p[4 * nPort + 1];
            if (ui8TimeReference > 1)
            {
                strMessage = wxString::Format(_("Unexpected Time Reference for Broadcast on COM Port %d"), nPort + 1);
                // Only the failing port loses its flag; the other keeps the state it had. That is
                // enough to stop a write, because the one message that carries both ports needs
                // both flags.
                m_abBroadcastValid[nPort] = false;
                return eRESULT_INVALID_VALUE;
            }
            if (ui8Mode > 9)
            {
                strMessage = wxString::Format(_("Unexpected Broadcast Mode [%u] on COM Port %d"),
                                              static_cast<unsigned>(ui8Mode), nPort + 1);
                m_abBroadcastValid[nPort] = false;
                return eRESULT_INVALID_VALUE;
            }
        }
        std::memcpy(m_aBroadcast, p, sizeof(m_aBroadcast));
        for (int nPort = eUART_COM1; nPort < eUART_END_LIST; ++nPort)
            m_abBroadcastValid[nPort] = true;
        return eRESULT_OK;

    case 276:
        // The byte selects the array element and must be checked before the copy. The slot follows
        // the output named in the response, not the one that was asked for.
        if (p[0] > 1)
            return eRESULT_INVALID_VALUE;
        std::memcpy(&m_aPulseOutputs[p[0]], p, sizeof(PulseOutputConfig));
        m_abPulseOutputValid[p[0]] = true;
        return eRESULT_OK;

    case 277:
        if (p[0] > 7)
        {
            strMessage = "Unexpected Option Board";
            return eRESULT_INVALID_VALUE;
        }
        // This record also steers a later write: IsWriteEntrySent sends the time deviation only
        // while m_AuxBoard.ui8Type is 4.
        std::memcpy(&m_AuxBoard, p, sizeof(m_AuxBoard));
        m_bAuxBoardValid = true;
        return eRESULT_OK;

    case 278:
        m_ui8SecurityLevel = p[0];
        m_bSecurityLevelValid = true;
        return eRESULT_OK;

    case 279:
    case 280:
    {
        const int nPort = ui16ResponseId == 279 ? eUART_COM1 : eUART_COM2;
        // The text may fill its field without a terminator, so the search for one is bounded by
        // the field size.
        const size_t nText = strnlen(reinterpret_cast<const char*>(p), CUSTOM_BROADCAST_STRING_FIELD);
        // A text the setter refuses (too long, unconvertible) keeps the
        // previous one, which must then not pass for the clock's.
        m_abCustomBroadcastStringValid[nPort] = SetCustomBroadcastString(nPort, DecodeCp1252(p, nText));
        return eRESULT_OK;
    }

    case 281:
        if (p[0] > 15)
        {
            strMessage = "Unexpected Relay Config value";
            return eRESULT_INVALID_VALUE;
        }
        m_ui8RelayConfig = p[0];
        m_bRelayConfigValid = true;
        return eRESULT_OK;

    case 282:
    {
        const uint32_t ui32Rate = GetLE32(p);
        const uint32_t ui32Limit = GetLE32(p + 4);
        // Both values are checked before either is stored, so rate and limit always come from the
        // same response. The bounds themselves are accepted, and so is a limit of 0.
        if (ui32Rate < 2000 || ui32Rate > 10000000)
        {
            strMessage = "Unexpected Slew Rate";
            return eRESULT_INVALID_VALUE;
        }
        if (ui32Limit > 250000000)
        {
            strMessage = "Unexpected Slew Limit";
            return eRESULT_INVALID_VALUE;
        }
        m_SlewRate.ui32SlewRate = ui32Rate;
        m_SlewRate.ui32SlewLimit = ui32Limit;
        m_bSlewRateValid = true;
        return eRESULT_OK;
    }

    case 284:
        std::memcpy(&m_RunTime, p, sizeof(m_RunTime));
        m_bRunTimeValid = true;
        return eRESULT_OK;

    case 286:
        // The main and the secondary processor answer with the same id, so only the sender's
        // address tells which version this is. Any other sender is refused and nothing is stored.
        if (ui8Source == FRAME_ADDRESS_MAIN)
            return StoreVersion(m_PrimaryFirmwareVersion, m_bPrimaryFirmwareVersionValid, p,
                                m_MinimumPrimaryFirmwareVersion, "Primary Firmware",
                                eRESULT_PRIMARY_INCOMPATIBLE, false, strMessage);
        if (ui8Source == FRAME_ADDRESS_SECONDARY)
            return StoreVersion(m_SecondaryFirmwareVersion, m_bSecondaryFirmwareVersionValid, p,
                                m_MinimumSecondaryFirmwareVersion, "Secondary Firmware",
                                eRESULT_SECONDARY_INCOMPATIBLE, false, strMessage);
        return eRESULT_INVALID_VALUE;

    case 287:
        if (p[0] > 2)
        {
            strMessage = "Unexpected C Display Format";
            return eRESULT_INVALID_VALUE;
        }
        m_ui8CDisplayFormat = p[0];
        m_bCDisplayFormatValid = true;
        return eRESULT_OK;

    case 288:
        std::memcpy(m_afPowerSupplyVoltage, p, sizeof(m_afPowerSupplyVoltage));
        m_bPowerSupplyVoltageValid = true;
        return eRESULT_OK;

    case 289:
        if (p[1] > 5)
        {
            strMessage = "Unexpected Antenna Status";
            return eRESULT_INVALID_VALUE;
        }
        // Byte 0 repeats the request parameter and is not kept.
        m_AntennaStatus.ui8Status = p[1];
        // The floats start at offsets 2 and 6, which need not be aligned in memory; GetLEFloat
        // assembles them from single bytes.
        m_AntennaStatus.fVoltage = GetLEFloat(p + 2);
        m_AntennaStatus.fCurrent = GetLEFloat(p + 6);
        m_bAntennaStatusValid = true;
        return eRESULT_OK;

    case 290:
        std::memcpy(&m_AntennaVoltage, p, sizeof(m_AntennaVoltage));
        m_bAntennaVoltageValid = true;
        return eRESULT_OK;

    case 293:
        std::memcpy(&m_DeviceTime, p, sizeof(m_DeviceTime));
        // Starting from a fresh object clears what an earlier response left in it. SecondsToDate
        // works on this object, so the seconds, offset and leap seconds are set before the call.
        m_DeviceDateTime = DeviceDateTime();
        m_DeviceDateTime.ui32Seconds = m_DeviceTime.ui32Seconds;
        m_DeviceDateTime.i16Offset = 0;
        m_DeviceDateTime.i8LeapSeconds = 15;
        SecondsToDate(m_DeviceDateTime);
        m_bDeviceTimeValid = true;
        return eRESULT_OK;

    case 294:
        // Version 19 is the lowest accepted unless the operation mode waives the check. The
        // version is not stored. The read table asks for it first, so a refusal ends the read
        // before any other record is requested.
        if ((GetOperationMode() & eOPERATION_IGNORE_PROTOCOL_VERSION) == 0 && GetLE16(p) <= 18)
        {
            strMessage = "Communication Protocol Incompatibility\n\n"
                         "Please upgrade the device's firmware to use a newer communication protocol";
            return eRESULT_INVALID_VALUE;
        }
        return eRESULT_OK;

    case 295:
        std::memcpy(&m_Position, p, sizeof(m_Position));
        m_bPositionValid = true;
        return eRESULT_OK;

    case 296:
        std::memcpy(&m_PositionLock, p, sizeof(m_PositionLock));
        m_bPositionLockValid = true;
        return eRESULT_OK;

    case 304:
        // Unlike most of the choice bytes here, 0 is not a valid value.
        if (p[0] < 1 || p[0] > 3)
        {
            strMessage = wxString::Format(_("Unexpected Power Supply Config value %u"), static_cast<unsigned>(p[0]));
            return eRESULT_INVALID_VALUE;
        }
        m_ui8PowerSupply = p[0];
        m_bPowerSupplyValid = true;
        return eRESULT_OK;

    case 306:
        // An answer with all bits set is stored as an empty mask, and that 0 is also what a later
        // write sends back.
        m_ui16FaultMask = GetLE16(p) == 0xFFFF ? 0 : GetLE16(p);
        m_bFaultMaskValid = true;
        return eRESULT_OK;

    case 323:
        // An answer with all bits set is replaced here too, but by 0x0040 and not by 0. Any other
        // value is kept unchanged.
        m_ui16FaultLatch = GetLE16(p) == 0xFFFF ? 0x0040 : GetLE16(p);
        m_bFaultLatchValid = true;
        return eRESULT_OK;

    case 324:
        m_ui16FaultStatus = GetLE16(p);
        m_bFaultStatusValid = true;
        return eRESULT_OK;

    case 329:
        // The cast restores the sign, so four bytes of FF give -1.
        m_i32AuxBoardTimeDeviation = static_cast<int32_t>(GetLE32(p));
        m_bAuxBoardTimeDeviationValid = true;
        return eRESULT_OK;

    case 330:
        std::memcpy(&m_PositionLearn, p, sizeof(m_PositionLearn));
        m_bPositionLearnValid = true;
        return eRESULT_OK;

    case 332:
        m_ui16SpoofState = GetLE16(p);
        m_bSpoofStateValid = true;
        return eRESULT_OK;

    case 335:
    {
        const float fFactor = GetLEFloat(p);
        // The condition is written as "not inside the range" because every comparison with a NaN
        // is false: this form refuses a NaN, while a test for below 1 or above 6 would let it
        // through.
        if (!(fFactor >= 1.0f && fFactor <= 6.0f))
        {
            strMessage = "Unexpected Accuracy Confidence Factor";
            return eRESULT_INVALID_VALUE;
        }
        m_fAccuracyConfidenceFactor = fFactor;
        m_bAccuracyConfidenceFactorValid = true;
        return eRESULT_OK;
    }

    case 341:
        std::memcpy(&m_SpoofDetection, p, sizeof(m_SpoofDetection));
        m_bSpoofDetectionValid = true;
        return eRESULT_OK;

    case 342:
        m_ui32SpoofAutoRelock = GetLE32(p);
        m_bSpoofAutoRelockValid = true;
        return eRESULT_OK;

    case 343:
        m_ui8SpoofRelock = p[0];
        m_bSpoofRelockValid = true;
        return eRESULT_OK;

    case 344:
        std::memcpy(&m_SpoofStatus, p, sizeof(m_SpoofStatus));
        m_bSpoofStatusValid = true;
        return eRESULT_OK;

    case 355:
        std::memcpy(&m_SignalToNoise, p, sizeof(m_SignalToNoise));
        m_bSignalToNoiseValid = true;
        return eRESULT_OK;
    }

    // Reached only by an id that has a row in the length table but no case above. A new response
    // needs both.
    strMessage = "Unhandled Return Code";
    return eRESULT_INVALID_VALUE;
}

// Stores the version before judging it, so a version that is too old can still be shown. nRefusal
// lets the caller tell which of the three firmwares was refused.
int Device::StoreVersion(FirmwareVersion& version, bool& bValid, const uint8_t* pPayload,
                         const FirmwareVersion& minimum, const wxString& strName, int nRefusal,
                         bool bAllowZero, wxString& strMessage)
{
    std::memcpy(&version, pPayload, sizeof(version));
    bValid = true;
    // With the check waived the method returns before the name is put into strMessage, which stays
    // as ProcessResponse left it: empty.
    if (GetOperationMode() & eOPERATION_IGNORE_FIRMWARE_VERSION)
        return eRESULT_OK;
    // strMessage carries the name into the check and comes back either empty or holding the full
    // refusal text.
    strMessage = strName;
    return CheckVersionCompatible(version, minimum, strMessage, bAllowZero) ? eRESULT_OK : nRefusal;
}

bool Device::CheckVersionCompatible(const FirmwareVersion& actual, const FirmwareVersion& minimum,
                                    wxString& strMessage, bool bAllowZero)
{
    bool bCompatible;
    if (bAllowZero && actual.ui8Major == 0 && actual.ui8Minor == 0 && actual.ui8Build == 0)
        bCompatible = true;
    else if (actual.ui8Major != minimum.ui8Major)
        bCompatible = actual.ui8Major > minimum.ui8Major;
    else if (actual.ui8Minor != minimum.ui8Minor)
        bCompatible = actual.ui8Minor > minimum.ui8Minor;
    else if (actual.ui8Build == minimum.ui8Build || actual.ui8Build == 0)
        bCompatible = true;   // the release itself
    else if (minimum.ui8Build == 0)
        bCompatible = false;  // a pre-release of the minimum release
    else
        bCompatible = actual.ui8Build >= minimum.ui8Build;

    if (bCompatible)
    {
        strMessage.clear();
        return true;
    }
    // The name is copied first because the same string is overwritten with the message below.
    const wxString strName = strMessage;
    const wxString strLower = strName.Lower();
    strMessage = wxString::Format(_("Incompatible %s Version"), strName);
    // A build number is shown only when the minimum has one: 2.5.0 appears as v02.05 and 2.5.3 as
    // v02.05.03.
    if (minimum.ui8Build == 0)
        strMessage += wxString::Format(_("\n\nPlease upgrade the device's %s to v%02d.%02d or newer"),
                                       strLower, static_cast<int>(minimum.ui8Major),
                                       static_cast<int>(minimum.ui8Minor));
    else
        strMessage += wxString::Format(_("\n\nPlease upgrade the device's %s to v%02d.%02d.%02d or newer"),
                                       strLower, static_cast<int>(minimum.ui8Major),
                                       static_cast<int>(minimum.ui8Minor),
                                       static_cast<int>(minimum.ui8Build));
    return false;
}

// Tells whether the receiver's version is at least 3.01. It relies on the record stored from
// response 263 and answers false while that has not been read, when the kind is not 0, or when the
// text does not begin with a number.
bool Device::HasNewGNSSReceiver() const
{
    if (!m_bGNSSReceiverInfoValid || m_GNSSReceiverInfo.ui8Kind != 0)
        return false;
    // The version text runs from byte 2 to its NUL or the end of the record.
    const size_t nMax = sizeof(m_GNSSReceiverInfo) - 2;
    const char* pText = reinterpret_cast<const char*>(&m_GNSSReceiverInfo) + 2;
    // One byte larger than the longest possible text and filled with zeros, so the copy ends in a
    // NUL even when the record's text has none. LeadingNumber needs that end.
    char szVersion[sizeof(m_GNSSReceiverInfo) - 1] = {};
    std::memcpy(szVersion, pText, strnlen(pText, nMax));
    // The version is compared as a decimal number and not part by part: "3.1" counts as 3.10 and
    // passes, while "3.009" does not.
    return LeadingNumber(szVersion) >= 3.01;
}
