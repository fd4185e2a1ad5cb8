// Device worker bodies: reading (or verifying) the clock's whole
// configuration and status, writing the configuration back, and the special
// commands (learn mode, demo learn mode, re-lock).
#include "Device.h"
#include "Cp1252.h"
#include "ReadWriteOptions.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <string.h>

// The records are sent and stored as they lie in memory; the protocol is
// little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are copied to the wire as they lie in memory");

namespace
{

// Special commands, each sent alone instead of the write table.
constexpr uint16_t MSG_START_LEARN = 518;
constexpr uint16_t MSG_RESUME_DEMO_LEARN = 519;
constexpr uint16_t MSG_RELOCK = 572;
constexpr uint16_t MSG_SET_ADMIN_PASSWORD = 512;
constexpr uint16_t MSG_SET_OPERATOR_PASSWORD = 513;
constexpr uint16_t MSG_SET_SECURITY_LEVEL = 539;

constexpr size_t WRITE_TABLE_COM1_ENTRY = 27;
constexpr size_t WRITE_TABLE_COM2_ENTRY = 28;

// The one request byte some read requests carry (which port, which output,
// or the parameter the clock echoes).
const uint8_t s_aui8RequestByte[2] = {0, 1};

const char* SpecialCommandName(uint16_t ui16Message)
{
    switch (ui16Message)
    {
    case MSG_START_LEARN:
        return wxTRANSLATE("Start Learn Mode");
    case MSG_RESUME_DEMO_LEARN:
        return wxTRANSLATE("Resume Demo Learn Mode");
    default:
        return wxTRANSLATE("Re-lock");
    }
}

uint16_t SpecialCommandOf(uint16_t ui16Mode)
{
    if (ui16Mode & eOPERATION_START_LEARN)
        return MSG_START_LEARN;
    if (ui16Mode & eOPERATION_RESUME_DEMO_LEARN)
        return MSG_RESUME_DEMO_LEARN;
    if (ui16Mode & eOPERATION_RELOCK)
        return MSG_RELOCK;
    return 0;
}

bool IsAuthenticationResult(int nResult)
{
    return nResult == eRESULT_PASSWORD_CANCELLED || nResult == eRESULT_AUTHENTICATION_FAILED;
}

// The clock answered and refused the request itself: a NAK other than the two
// that ask for the password authorising it (those end as an authentication
// result).
bool IsRefusal(int nResult)
{
    return nResult <= eRESULT_NAK_0 && nResult >= eRESULT_NAK_OTHER && nResult != eRESULT_NAK_3 &&
           nResult != eRESULT_NAK_4;
}

void WipeText(wxString& str)
{
    for (wxString::iterator it = str.begin(); it != str.end(); ++it)
        *it = wxUniChar(0u);
    str.clear();
}

// Puts a password text into strTarget by exchanging buffers and wipes what
// strTarget held before: an assignment would hand the buffer it replaces, or
// the temporary it copies, back to the heap with the password still in it.
void TakeText(wxString& strTarget, wxString strText)
{
    strTarget.swap(strText);
    WipeText(strText);
}

// Why a step was skipped, in the user's words.
wxString SkipReason(int nResult, const wxString& strError)
{
    if (nResult == eRESULT_PASSWORD_CANCELLED)
        return _("password not given");
    return strError.empty() ? wxString(_("no answer")) : strError;
}

// The bodies run only on the frame's worker, which always passes all three.
bool HasWorkerContext(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread)
{
    wxCHECK_MSG(pEvent != nullptr, false, "pEvent != __null");
    wxCHECK_MSG(pEvtHandler != nullptr, false, "pEvtHandler != __null");
    wxCHECK_MSG(pThread != nullptr, false, "pThread != __null");
    return true;
}

const ReadWriteOptions* OptionsOf(wxEvtHandler* pEvtHandler)
{
    return dynamic_cast<const ReadWriteOptions*>(pEvtHandler);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

std::vector<Device::RequestTableEntry> Device::BuildReadTable() const
{
    const uint8_t* const p0 = &s_aui8RequestByte[0];
    const uint8_t* const p1 = &s_aui8RequestByte[1];
    // address, request, request length, request byte, response, response
    // length, condition, the name a skipped step is reported by
    return {
        {0, 38, 0, nullptr, 294, 2, eSEND_ALWAYS,
         wxTRANSLATE("Version: Communication Protocol")},  // protocol version (checked only)
        {0, 3, 0, nullptr, 259, 3, eSEND_ALWAYS,
         wxTRANSLATE("Version: Firmware")},  // m_FirmwareVersion
        {0, 30, 0, nullptr, 286, 3, eSEND_ALWAYS,
         wxTRANSLATE("Version: Primary Firmware")},  // m_PrimaryFirmwareVersion
        {1, 30, 0, nullptr, 286, 3, eSEND_ALWAYS,
         wxTRANSLATE("Version: Secondary Firmware")},  // m_SecondaryFirmwareVersion
        {0, 1, 0, nullptr, 257, 1, eSEND_ALWAYS,
         wxTRANSLATE("Version: Model Version")},  // m_ui8ModelVersion
        {0, 2, 0, nullptr, 258, 10, eSEND_ALWAYS,
         wxTRANSLATE("Version: Serial Number")},  // m_szSerialNumber
        {0, 4, 0, nullptr, 260, 1, eSEND_ALWAYS,
         wxTRANSLATE("Version: Oscillator Type")},  // m_ui8OscillatorType
        {0, 5, 0, nullptr, 261, 56, eSEND_ALWAYS,
         wxTRANSLATE("Performance: Holdover Estimated Uncertainty")},  // m_afHoldoverTable
        {0, 6, 1, p0, 262, 2, eSEND_ALWAYS,
         wxTRANSLATE("Misc: GNSS Source")},  // m_GNSSSource
        {0, 7, 1, p0, 263, 55, eSEND_ALWAYS,
         wxTRANSLATE("Version: Receiver")},  // m_GNSSReceiverInfo
        {0, 8, 0, nullptr, 264, 12, eSEND_ALWAYS,
         wxTRANSLATE("Version: Version Date")},  // m_szVersionDate
        {0, 11, 0, nullptr, 267, 1, eSEND_ALWAYS,
         wxTRANSLATE("Misc: LCD Backlight")},  // m_ui8LCDBacklight
        {0, 12, 0, nullptr, 268, 1, eSEND_ALWAYS,
         wxTRANSLATE("Keylock Mode")},  // m_ui8KeylockMode
        {0, 13, 0, nullptr, 269, 2, eSEND_ALWAYS,
         wxTRANSLATE("Time: Local Offset")},  // m_i16LocalOffset
        {0, 14, 0, nullptr, 270, 11, eSEND_ALWAYS,
         wxTRANSLATE("Time: Daylight Saving Time")},  // m_DST
        {0, 15, 0, nullptr, 271, 2, eSEND_ALWAYS,
         wxTRANSLATE("Misc: Out of Lock Detection")},  // m_ui16OutOfLockTime
        {0, 16, 0, nullptr, 272, 4, eSEND_ALWAYS,
         wxTRANSLATE("Status: Time Quality")},  // m_fTimeQuality
        {0, 17, 1, p0, 273, 5, eSEND_ALWAYS,
         wxTRANSLATE("Misc: System Delay")},  // m_CableDelay
        {0, 18, 0, nullptr, 274, 4, eSEND_ALWAYS,
         wxTRANSLATE("Misc: Event Input")},  // m_EventInput
        {0, 19, 0, nullptr, 275, 8, eSEND_ALWAYS,
         wxTRANSLATE("COM 1 and COM 2: Broadcast")},  // m_aBroadcast, both ports
        {0, 20, 1, p1, 276, 12, eSEND_ALWAYS,
         wxTRANSLATE("Outputs: Programmable Pulse")},  // m_aPulseOutputs, programmable output
        {0, 20, 1, p0, 276, 12, eSEND_ALWAYS,
         wxTRANSLATE("Outputs: IRIG-B")},  // m_aPulseOutputs, IRIG-B output
        {0, 21, 0, nullptr, 277, 2, eSEND_ALWAYS,
         wxTRANSLATE("Options: Auxiliary Board")},  // m_AuxBoard
        {0, 9, 1, p0, 265, 5, eSEND_ALWAYS,
         wxTRANSLATE("COM 1: Port Setting")},  // m_aComPortSettings, COM 1
        {0, 9, 1, p1, 265, 5, eSEND_ALWAYS,
         wxTRANSLATE("COM 2: Port Setting")},  // m_aComPortSettings, COM 2
        {0, 22, 0, nullptr, 278, 1, eSEND_ALWAYS,
         wxTRANSLATE("Security: Security Level")},  // m_ui8SecurityLevel
        {0, 23, 0, nullptr, 279, 151, eSEND_ALWAYS,
         wxTRANSLATE("COM 1: Broadcast Custom Format")},  // m_aszCustomBroadcastString, COM 1
        {0, 24, 0, nullptr, 280, 151, eSEND_ALWAYS,
         wxTRANSLATE("COM 2: Broadcast Custom Format")},  // m_aszCustomBroadcastString, COM 2
        {0, 25, 0, nullptr, 281, 1, eSEND_ALWAYS,
         wxTRANSLATE("Outputs: Status Relay")},  // m_ui8RelayConfig
        {0, 26, 0, nullptr, 282, 8, eSEND_ALWAYS,
         wxTRANSLATE("Slew Rate")},  // m_SlewRate
        {0, 78, 0, nullptr, 335, 4, eSEND_ALWAYS,
         wxTRANSLATE("Performance: Accuracy Confidence Factor")},  // m_fAccuracyConfidenceFactor
        {1, 28, 0, nullptr, 284, 22, eSEND_ALWAYS,
         wxTRANSLATE("Performance: Run Time")},  // m_RunTime
        {0, 31, 0, nullptr, 287, 1, eSEND_ALWAYS,
         wxTRANSLATE("Misc: C-Display Format")},  // m_ui8CDisplayFormat
        {0, 32, 0, nullptr, 288, 8, eSEND_ALWAYS,
         wxTRANSLATE("Status: Power")},  // m_afPowerSupplyVoltage
        {0, 33, 1, p0, 289, 10, eSEND_ALWAYS,
         wxTRANSLATE("Status: Antenna Status")},  // m_AntennaStatus
        {0, 34, 0, nullptr, 290, 5, eSEND_ALWAYS,
         wxTRANSLATE("Misc: Antenna Voltage")},  // m_AntennaVoltage
        {0, 39, 0, nullptr, 295, 16, eSEND_ALWAYS,
         wxTRANSLATE("Status: Position")},  // m_Position
        {1, 73, 0, nullptr, 330, 9, eSEND_ALWAYS,
         wxTRANSLATE("Status: Position Learning")},  // m_PositionLearn
        {0, 40, 0, nullptr, 296, 2, eSEND_ALWAYS,
         wxTRANSLATE("Status: Position Mode")},  // m_PositionLock
        {0, 48, 0, nullptr, 304, 1, eSEND_ALWAYS,
         wxTRANSLATE("Options: Power Supply")},  // m_ui8PowerSupply
        {0, 37, 0, nullptr, 293, 18, eSEND_ALWAYS,
         wxTRANSLATE("Status: Time")},  // m_DeviceTime, m_DeviceDateTime
        {0, 72, 0, nullptr, 329, 4, eSEND_ALWAYS,
         wxTRANSLATE("Options: Time & Frequency Monitor Time Deviation")},  // m_i32AuxBoardTimeDeviation
        {0, 67, 0, nullptr, 324, 2, eSEND_ALWAYS,
         wxTRANSLATE("Faults: State")},  // m_ui16FaultStatus
        {0, 50, 0, nullptr, 306, 2, eSEND_ALWAYS,
         wxTRANSLATE("Faults: Mask")},  // m_ui16FaultMask
        {0, 66, 0, nullptr, 323, 2, eSEND_ALWAYS,
         wxTRANSLATE("Faults: Latch")},  // m_ui16FaultLatch
        {0, 75, 0, nullptr, 332, 2, eSEND_ALWAYS,
         wxTRANSLATE("Security: Spoofing State")},  // m_ui16SpoofState
        {0, 87, 0, nullptr, 344, 4, eSEND_ALWAYS,
         wxTRANSLATE("Security: Spoofing Status")},  // m_SpoofStatus
        {0, 84, 0, nullptr, 341, 3, eSEND_ALWAYS,
         wxTRANSLATE("Security: Spoof Detection")},  // m_SpoofDetection
        {0, 85, 0, nullptr, 342, 4, eSEND_ALWAYS,
         wxTRANSLATE("Security: Spoof Auto Terminate")},  // m_ui32SpoofAutoRelock
        {0, 86, 0, nullptr, 343, 1, eSEND_ALWAYS,
         wxTRANSLATE("Security: Spoof Re-lock")},  // m_ui8SpoofRelock
        {0, 98, 1, p0, 355, 5, eSEND_ALWAYS,
         wxTRANSLATE("Status: Signal/Noise")},  // m_SignalToNoise
    };
}

std::vector<Device::RequestTableEntry> Device::BuildWriteTable() const
{
    // Each record goes out exactly as it lies in the mirror.
    static_assert(sizeof(m_GNSSSource) == 2 && sizeof(m_aBroadcast) == 8 &&
                  sizeof(m_aszCustomBroadcastString[0]) == 151 && sizeof(m_i16LocalOffset) == 2 &&
                  sizeof(m_DST) == 11 && sizeof(m_ui16OutOfLockTime) == 2 &&
                  sizeof(m_aPulseOutputs[0]) == 12 && sizeof(m_ui8RelayConfig) == 1 &&
                  sizeof(m_ui8LCDBacklight) == 1 && sizeof(m_ui8CDisplayFormat) == 1 &&
                  sizeof(m_AntennaVoltage) == 5 && sizeof(m_CableDelay) == 5 &&
                  sizeof(m_EventInput) == 4 && sizeof(m_AuxBoard) == 2 &&
                  sizeof(m_ui8SecurityLevel) == 1 && sizeof(m_ui8PowerSupply) == 1 &&
                  sizeof(m_i32AuxBoardTimeDeviation) == 4 && sizeof(m_ui16FaultClear) == 2 &&
                  sizeof(m_ui16FaultMask) == 2 && sizeof(m_ui16FaultLatch) == 2 &&
                  sizeof(m_SpoofDetection) == 3 && sizeof(m_ui32SpoofAutoRelock) == 4 &&
                  sizeof(m_ui8SpoofRelock) == 1 && sizeof(m_aui8NewAdministratorPassword) == 16 &&
                  sizeof(m_aui8NewOperatorPassword) == 16 && sizeof(m_aComPortSettings[0]) == 5,
                  "write payloads must match the protocol's record sizes");

    // The last two arguments: the valid flags that say the record holds a
    // value (read, opened or entered), and how many there are.
    auto Entry = [](uint16_t ui16Id, const void* pRecord, uint8_t ui8Length, WriteCondition eCondition,
                    const char* pszName, const bool* pbValid, uint8_t ui8ValidCount) {
        return RequestTableEntry{FRAME_ADDRESS_MAIN, ui16Id,  ui8Length, static_cast<const uint8_t*>(pRecord),
                                 FRAME_ID_ACK,       0,       eCondition, pszName,
                                 pbValid,            ui8ValidCount};
    };
    return {
        Entry(517, &m_GNSSSource, 2, eSEND_ALWAYS, wxTRANSLATE("Misc: GNSS Source"), &m_bGNSSSourceValid, 1),
        // One message carries both ports' broadcast settings.
        Entry(528, m_aBroadcast, 8, eSEND_ALWAYS, wxTRANSLATE("COM 1 and COM 2: Broadcast"), m_abBroadcastValid,
              eUART_END_LIST),
        Entry(531, m_aszCustomBroadcastString[eUART_COM1], 151, eSEND_ALWAYS,
              wxTRANSLATE("COM 1: Broadcast Custom Format"), &m_abCustomBroadcastStringValid[eUART_COM1], 1),
        Entry(532, m_aszCustomBroadcastString[eUART_COM2], 151, eSEND_ALWAYS,
              wxTRANSLATE("COM 2: Broadcast Custom Format"), &m_abCustomBroadcastStringValid[eUART_COM2], 1),
        Entry(523, &m_i16LocalOffset, 2, eSEND_ALWAYS, wxTRANSLATE("Time: Local Offset"), &m_bLocalOffsetValid, 1),
        Entry(524, &m_DST, 11, eSEND_ALWAYS, wxTRANSLATE("Time: Daylight Saving Time"), &m_bDSTValid, 1),
        Entry(525, &m_ui16OutOfLockTime, 2, eSEND_ALWAYS, wxTRANSLATE("Misc: Out of Lock Detection"),
              &m_bOutOfLockTimeValid, 1),
        Entry(534, &m_aPulseOutputs[ePULSE_OUTPUT_IRIGB], 12, eSEND_ALWAYS, wxTRANSLATE("Outputs: IRIG-B"),
              &m_abPulseOutputValid[ePULSE_OUTPUT_IRIGB], 1),
        Entry(534, &m_aPulseOutputs[ePULSE_OUTPUT_PROGRAMMABLE], 12, eSEND_ALWAYS,
              wxTRANSLATE("Outputs: Programmable Pulse"), &m_abPulseOutputValid[ePULSE_OUTPUT_PROGRAMMABLE], 1),
        Entry(533, &m_ui8RelayConfig, 1, eSEND_ALWAYS, wxTRANSLATE("Outputs: Status Relay"), &m_bRelayConfigValid,
              1),
        Entry(520, &m_ui8LCDBacklight, 1, eSEND_ALWAYS, wxTRANSLATE("Misc: LCD Backlight"), &m_bLCDBacklightValid,
              1),
        Entry(521, &m_ui8CDisplayFormat, 1, eSEND_ALWAYS, wxTRANSLATE("Misc: C-Display Format"),
              &m_bCDisplayFormatValid, 1),
        Entry(537, &m_AntennaVoltage, 5, eSEND_ALWAYS, wxTRANSLATE("Misc: Antenna Voltage"),
              &m_bAntennaVoltageValid, 1),
        Entry(526, &m_CableDelay, 5, eSEND_ALWAYS, wxTRANSLATE("Misc: System Delay"), &m_bCableDelayValid, 1),
        Entry(527, &m_EventInput, 4, eSEND_ALWAYS, wxTRANSLATE("Misc: Event Input"), &m_bEventInputValid, 1),
        Entry(538, &m_AuxBoard, 2, eSEND_ALWAYS, wxTRANSLATE("Options: Auxiliary Board"), &m_bAuxBoardValid, 1),
        // The level goes only once the Security page says it was changed.
        Entry(539, &m_ui8SecurityLevel, 1, eSEND_WHEN_WRITE_SECURITY_LEVEL,
              wxTRANSLATE("Security: Security Level"), nullptr, 0),
        Entry(544, &m_ui8PowerSupply, 1, eSEND_ALWAYS, wxTRANSLATE("Options: Power Supply"), &m_bPowerSupplyValid,
              1),
        Entry(564, &m_i32AuxBoardTimeDeviation, 4, eSEND_WHEN_TIME_MONITOR_BOARD,
              wxTRANSLATE("Options: Time & Frequency Monitor Time Deviation"), &m_bAuxBoardTimeDeviationValid, 1),
        // A fault clear and a new password are the technician's own entries.
        Entry(560, &m_ui16FaultClear, 2, eSEND_WHEN_FAULT_CLEAR, wxTRANSLATE("Faults: Clear"), nullptr, 0),
        Entry(546, &m_ui16FaultMask, 2, eSEND_ALWAYS, wxTRANSLATE("Faults: Mask"), &m_bFaultMaskValid, 1),
        Entry(561, &m_ui16FaultLatch, 2, eSEND_ALWAYS, wxTRANSLATE("Faults: Latch"), &m_bFaultLatchValid, 1),
        Entry(569, &m_SpoofDetection, 3, eSEND_ALWAYS, wxTRANSLATE("Security: Spoof Detection"),
              &m_bSpoofDetectionValid, 1),
        Entry(570, &m_ui32SpoofAutoRelock, 4, eSEND_ALWAYS, wxTRANSLATE("Security: Spoof Auto Terminate"),
              &m_bSpoofAutoRelockValid, 1),
        Entry(571, &m_ui8SpoofRelock, 1, eSEND_ALWAYS, wxTRANSLATE("Security: Spoof Re-lock"),
              &m_bSpoofRelockValid, 1),
        Entry(MSG_SET_ADMIN_PASSWORD, m_aui8NewAdministratorPassword, 16, eSEND_WHEN_PASSWORD_PENDING,
              wxTRANSLATE("Security: Administrator Password"), nullptr, 0),
        Entry(MSG_SET_OPERATOR_PASSWORD, m_aui8NewOperatorPassword, 16, eSEND_WHEN_PASSWORD_PENDING,
              wxTRANSLATE("Security: Operator Password"), nullptr, 0),
        Entry(515, &m_aComPortSettings[eUART_COM1], 5, eSEND_ALWAYS, wxTRANSLATE("COM 1: Port Setting"),
              &m_abComPortSettingsValid[eUART_COM1], 1),
        Entry(515, &m_aComPortSettings[eUART_COM2], 5, eSEND_ALWAYS, wxTRANSLATE("COM 2: Port Setting"),
              &m_abComPortSettingsValid[eUART_COM2], 1),
    };
}

bool Device::IsWriteEntrySent(const RequestTableEntry& entry) const
{
    switch (entry.eCondition)
    {
    case eSEND_WHEN_WRITE_SECURITY_LEVEL:
        return m_bWriteSecurityLevel;
    case eSEND_WHEN_TIME_MONITOR_BOARD:
        return m_AuxBoard.ui8Type == 4;
    case eSEND_WHEN_FAULT_CLEAR:
        return m_ui16FaultClear != 0;
    case eSEND_WHEN_PASSWORD_PENDING:
        return entry.pRequest != nullptr && entry.pRequest[0] != 0;
    case eSEND_ALWAYS:
        break;
    }
    return true;
}

bool Device::HasWriteValue(const RequestTableEntry& entry)
{
    for (uint8_t n = 0; n < entry.ui8ValidCount; ++n)
        if (!entry.pbValid[n])
            return false;
    return true;
}

void Device::LeaveOutOfWrite(bool& bValid)
{
    bValid = false;
    m_apLeftOut.push_back(&bValid);
}

void Device::ClearLeftOut()
{
    m_apLeftOut.clear();
}

bool Device::IsLeftOut(const RequestTableEntry& entry) const
{
    for (uint8_t n = 0; n < entry.ui8ValidCount; ++n)
        if (std::find(m_apLeftOut.begin(), m_apLeftOut.end(), &entry.pbValid[n]) != m_apLeftOut.end())
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Helpers shared by both bodies

void Device::ReportTableProgress(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                                 size_t k, size_t n, const wxString& strText)
{
    pEvent->SetInt(static_cast<int>(std::min<size_t>(99, 99 * k / n)));
    pEvent->SetString(strText);
    pEvent->SetExtraLong(ePROGRESS_PERCENT);
    QueueProgress(pEvent, pEvtHandler, pThread);
}

wxString Device::GetSessionPasswordText()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    if (m_pSessionPassword == nullptr)
        return wxString();
    return DecodeCp1252(m_pSessionPassword, strnlen(reinterpret_cast<const char*>(m_pSessionPassword), 16));
}

void Device::RestoreSessionPassword(const wxString& strPassword)
{
    SetPassword(strPassword);   // an empty copy leaves the held password alone
    SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
}

void Device::HoldPasswordBeforeChange(const wxString& strPassword)
{
    // Unlike a restore, an empty copy counts: the new password must not
    // stay held for a next clock that never had it.
    if (strPassword.empty())
        ClearPassword();
    RestoreSessionPassword(strPassword);
}

void Device::NoteSkippedStep(std::vector<SkippedStep>& aSteps, const RequestTableEntry& entry,
                             const wxString& strReason)
{
    const wxString strName = entry.pszName != nullptr ? wxGetTranslation(entry.pszName) : wxString();
    wxCriticalSectionLocker lock(m_CriticalSection);
    aSteps.push_back(SkippedStep{strName, strReason});
}

std::vector<Device::SkippedStep> Device::GetSkippedWriteSteps()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_aSkippedWriteSteps;
}

std::vector<Device::SkippedStep> Device::GetSkippedReadSteps()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_aSkippedReadSteps;
}

void Device::EndOperationSession(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                                 int nResult)
{
    const int nPhase = GetPhase();
    // A session whose start was refused for the password has nothing to end.
    const bool bSendEnd = nPhase == ePHASE_CONNECTED ? !IsAuthenticationResult(nResult)
                                                     : nPhase > ePHASE_CONNECTED;
    SetPhase(ePHASE_ENDING_SESSION);
    EndSession(pEvent, pEvtHandler, pThread, bSendEnd);
    SetPhase(ePHASE_SESSION_ENDED);
}

// ---------------------------------------------------------------------------
// Read and verify

bool Device::ReadDeviceConfigurationThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                                           wxThread* pThread)
{
    if (!HasWorkerContext(pEvent, pEvtHandler, pThread))
        return false;

    const ReadWriteOptions* pOptions = OptionsOf(pEvtHandler);
    wxString strError;
    int nResult = eRESULT_OK;

    {
        wxCriticalSectionLocker lock(m_CriticalSection);
        m_aSkippedReadSteps.clear();
    }
    // Only what this read brings counts as the clock's: a value left from
    // an earlier clock, a file or a write is neither shown nor compared.
    ClearReadRecordFlags();
    SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
    const uint16_t ui16Mode = GetOperationMode();
    if (ui16Mode & eOPERATION_WRITE)
    {
        // The write before this read left the session open; give the clock
        // time to settle its new settings.
        wxMilliSleep(1000);
    }
    else
    {
        SetPhase(ePHASE_ESTABLISHING);
        nResult = EstablishCommunications(wxString(), strError, pEvent, pEvtHandler, pThread);
        SetPhase(ePHASE_CONNECTED);
    }

    if (nResult == eRESULT_OK)
    {
        wxString strPasswordCopy = GetSessionPasswordText();
        SetPhase(ePHASE_READING);

        const wxString strText = wxString::Format(_("%s Device Configuration"),
                                                  (ui16Mode & eOPERATION_READ) ? "Reading" : "Verifying");
        const std::vector<RequestTableEntry> aTable = BuildReadTable();
        uint8_t aui8Response[256];
        bool bComplete = true;
        for (size_t k = 0; k < aTable.size(); ++k)
        {
            const RequestTableEntry& entry = aTable[k];
            ReportTableProgress(pEvent, pEvtHandler, pThread, k, aTable.size(), strText);

            uint8_t ui8Source = FRAME_ADDRESS_PC;
            uint16_t ui16Id = entry.ui16ResponseId;
            uint16_t ui16Length = entry.ui16ResponseLength;
            std::memset(aui8Response, 0, sizeof(aui8Response));
            const int nTransact = Transact(entry.ui8Address, entry.ui16RequestId, entry.pRequest,
                                           entry.ui8RequestLength, &ui8Source, &ui16Id, aui8Response,
                                           &ui16Length, strError, pEvent, pEvtHandler, pThread);
            if (nTransact == eRESULT_OK)
            {
                strError.clear();
                nResult = ProcessResponse(ui8Source, ui16Id, strError, aui8Response,
                                          std::min<uint16_t>(ui16Length, entry.ui16ResponseLength));
                if (nResult != eRESULT_OK)
                {
                    bComplete = false;
                    break;
                }
            }
            else if (pOptions != nullptr && pOptions->GetIgnoreSecondaryFirmwareReadErrors())
            {
                // Forgiven, but the result must still say what is missing.
                NoteSkippedStep(m_aSkippedReadSteps, entry, SkipReason(nTransact, strError));
                strError.clear();
            }
            else
            {
                nResult = nTransact;
                bComplete = false;
                break;
            }
        }

        if (bComplete)
            SetPhase(ePHASE_READ_DONE);
        if (IsAuthenticationResult(nResult))
            RestoreSessionPassword(strPasswordCopy);
        WipeText(strPasswordCopy);
    }

    EndOperationSession(pEvent, pEvtHandler, pThread, nResult);

    if (IsAuthenticationResult(nResult))
    {
        strError = nResult == eRESULT_PASSWORD_CANCELLED ? "Authentication Required" : "Authentication Failed";
        // After the write before it changed this clock's administrator
        // password, the new one is this clock's whatever this read met.
        if (!m_bSessionPasswordChanged)
            ClearPassword();
        SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
    }
    if (nResult != eRESULT_OK)
        pEvent->SetString(strError);
    if (m_bRestorePasswordAfterRead)
    {
        // The bulk password change's write asked for this (see there).
        m_bRestorePasswordAfterRead = false;
        HoldPasswordBeforeChange(m_strPasswordBeforeChange);
        WipeText(m_strPasswordBeforeChange);
    }
    SetPhase(ePHASE_IDLE);
    return nResult == eRESULT_OK;
}

// ---------------------------------------------------------------------------
// Write and the special commands

bool Device::WriteDeviceConfigurationThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                                            wxThread* pThread)
{
    if (!HasWorkerContext(pEvent, pEvtHandler, pThread))
        return false;

    const ReadWriteOptions* pOptions = OptionsOf(pEvtHandler);
    const uint16_t ui16Mode = GetOperationMode();
    const uint16_t ui16Special = SpecialCommandOf(ui16Mode);
    wxString strError;
    wxString strPasswordCopy;
    // The password the administrator password change went out under: held
    // from the start or typed at a prompt of this write, maybe at that very
    // step.
    wxString strAuthorisingPassword;
    // What was held when the write began; a bulk change holds it again for
    // the next clock (or, with none, the one the change went out under).
    wxString strHeldAtStart;
    TakeText(strHeldAtStart, GetSessionPasswordText());
    wxString strNewAdministrator;
    // This clock's administrator password is the new one now, or may be.
    bool bPasswordChanged = false;
    // A step of the write was taken only with the password, after the clock
    // asked for it: the held password is the administrator's.
    bool bPasswordNeeded = false;

    {
        wxCriticalSectionLocker lock(m_CriticalSection);
        m_aSkippedWriteSteps.clear();
        m_WriteOutcome = WriteOutcome();
    }
    m_bRestorePasswordAfterRead = false;
    WipeText(m_strPasswordBeforeChange);
    SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
    SetPhase(ePHASE_ESTABLISHING);
    int nResult = EstablishCommunications(wxString(), strError, pEvent, pEvtHandler, pThread);
    SetPhase(ePHASE_CONNECTED);

    bool bContinueSession = false;
    if (nResult == eRESULT_OK)
    {
        TakeText(strPasswordCopy, GetSessionPasswordText());
        SetPhase(ePHASE_WRITING);

        const std::vector<RequestTableEntry> aTable = BuildWriteTable();
        const size_t nEntries = ui16Special != 0 ? 1 : aTable.size();
        // The port the PC is cabled to goes last: its new settings change the
        // PC's side of the link too.
        const bool bCom1Last = m_nConnectedComPort == eUART_COM1;
        const wxString strText = "Writing Device Configuration";

        // Whether the held password is the administrator's shows only when
        // a step asks for it; one sent with every request since the session
        // started proves nothing.  That matters when the operator password
        // changes (see after the loop).
        const bool bOperatorChangeDue =
            ui16Special == 0 && m_aui8NewOperatorPassword[0] != 0 && GetAuthStateLocked() == eAUTH_SEND_PASSWORD;
        if (bOperatorChangeDue)
            SetAuthState(eAUTH_PASSWORD_HELD);

        size_t nDue = nEntries;
        if (ui16Special == 0)
            nDue = std::count_if(aTable.begin(), aTable.end(), [this](const RequestTableEntry& entry) {
                return IsWriteEntrySent(entry) && HasWriteValue(entry);
            });
        WriteOutcome outcome;
        outcome.nDue = nDue;

        for (size_t k = 0; k < nEntries; ++k)
        {
            ReportTableProgress(pEvent, pEvtHandler, pThread, k, nEntries, strText);

            RequestTableEntry entry;
            if (ui16Special != 0)
                entry = RequestTableEntry{FRAME_ADDRESS_MAIN, ui16Special, 0, nullptr, FRAME_ID_ACK, 0,
                                          eSEND_ALWAYS, SpecialCommandName(ui16Special)};
            else
            {
                size_t nIndex = k;
                if (bCom1Last && k == WRITE_TABLE_COM1_ENTRY)
                    nIndex = WRITE_TABLE_COM2_ENTRY;
                else if (bCom1Last && k == WRITE_TABLE_COM2_ENTRY)
                    nIndex = WRITE_TABLE_COM1_ENTRY;
                entry = aTable[nIndex];
                if (!IsWriteEntrySent(entry))
                    continue;
                if (!HasWriteValue(entry))
                {
                    // Whatever the record holds was never read from this
                    // clock, opened or entered: sending it would give the
                    // clock a value nobody gave it.
                    NoteSkippedStep(m_aSkippedWriteSteps, entry,
                                    IsLeftOut(entry)
                                        ? _("left out: the clock's own settings in it that no field shows are not known")
                                        : _("no value was read, opened or entered"));
                    continue;
                }
            }

            // A new password travels enciphered under the key of the moment;
            // Transact enciphers it for each attempt it makes.
            const bool bPassword = entry.ui16RequestId == MSG_SET_ADMIN_PASSWORD ||
                                   entry.ui16RequestId == MSG_SET_OPERATOR_PASSWORD;

            uint8_t ui8Source = FRAME_ADDRESS_PC;
            uint16_t ui16Id = entry.ui16ResponseId;
            uint16_t ui16Length = 0;
            nResult = Transact(entry.ui8Address, entry.ui16RequestId, entry.pRequest, entry.ui8RequestLength,
                               &ui8Source, &ui16Id, nullptr, &ui16Length, strError, pEvent, pEvtHandler,
                               pThread, bPassword);

            // The clock may have carried out a request whose answer did not
            // arrive intact.
            const bool bMaybeTaken = nResult != eRESULT_OK && m_bRequestSent && !IsRefusal(nResult) &&
                                     !IsAuthenticationResult(nResult);
            if (nResult == eRESULT_OK && m_bPasswordProven)
                bPasswordNeeded = true;
            if (entry.ui16RequestId == MSG_SET_ADMIN_PASSWORD && (nResult == eRESULT_OK || bMaybeTaken))
            {
                // From here on every request to this clock carries the new
                // password: a cancel, a failure or the session's end never
                // brings back one the clock may no longer have.  When the
                // answer was lost, the session's end finds out which one the
                // clock has, if the clock asks for it.
                TakeText(strAuthorisingPassword, GetSessionPasswordText());
                if (nResult == eRESULT_OK)
                    outcome.bAdministratorPasswordTaken = true;
                else
                {
                    outcome.bAdministratorPasswordMaybeTaken = true;
                    BeginUncertainChange();
                }
                const uint8_t* pNew = m_aui8NewAdministratorPassword;
                TakeText(strNewAdministrator,
                         DecodeCp1252(pNew, strnlen(reinterpret_cast<const char*>(pNew), NEW_PASSWORD_FIELD)));
                SetPassword(strNewAdministrator);
                TakeText(strPasswordCopy, GetSessionPasswordText());
                if (nResult != eRESULT_OK)
                    SetAuthState(eAUTH_PASSWORD_HELD);
                SetAuthState(eAUTH_ADMIN_PASSWORD_CHANGED, true);
                bPasswordChanged = true;
                m_bSessionPasswordChanged = true;
            }
            if (nResult == eRESULT_OK)
            {
                ++outcome.nApplied;
                if (entry.ui16RequestId == MSG_SET_OPERATOR_PASSWORD)
                    outcome.bOperatorPasswordTaken = true;
            }
            else if (nResult == eRESULT_PASSWORD_CANCELLED && m_ui8SessionSecurityLevel == 0)
            {
                // At security level 0 only this step needs the password:
                // skip it and go on, and have the result say so.
                NoteSkippedStep(m_aSkippedWriteSteps, entry, SkipReason(nResult, strError));
                RestoreSessionPassword(strPasswordCopy);
                strError.clear();
                nResult = eRESULT_OK;
            }
            else if (nResult == eRESULT_TIMEOUT && entry.ui16RequestId == MSG_RELOCK)
            {
                // The clock may start re-locking before it answers.
                strError.clear();
                nResult = eRESULT_OK;
                ++outcome.nApplied;
            }
            else
            {
                // The clock may have taken the request although the PC's
                // side then failed (its port could not follow new settings).
                if (m_bRequestAcknowledged)
                    ++outcome.nApplied;
                if (bMaybeTaken && entry.ui16RequestId == MSG_SET_OPERATOR_PASSWORD)
                    outcome.bOperatorPasswordMaybeTaken = true;
                if (bMaybeTaken && entry.ui16RequestId == MSG_SET_SECURITY_LEVEL)
                {
                    outcome.bSecurityLevelMaybeStored = true;
                    outcome.ui8SecurityLevel = m_ui8SecurityLevel;
                }
                // Writing again would send the same value to the same
                // refusal.
                if (bPassword && IsRefusal(nResult))
                    outcome.eRefusedPassword = entry.ui16RequestId == MSG_SET_ADMIN_PASSWORD
                                                   ? eREFUSED_ADMINISTRATOR
                                                   : eREFUSED_OPERATOR;
                else if (IsRefusal(nResult) && entry.pszName != nullptr)
                    outcome.strRefusedSetting = wxGetTranslation(entry.pszName);
                break;
            }
        }

        outcome.bComplete = nResult == eRESULT_OK;
        if (outcome.bOperatorPasswordTaken && !bPasswordChanged && !bPasswordNeeded && HasPassword())
        {
            // No step of this write needed the held password: it served this
            // clock's reads only, which its new operator password serves now.
            const uint8_t* pNew = m_aui8NewOperatorPassword;
            wxString strNew = DecodeCp1252(pNew, strnlen(reinterpret_cast<const char*>(pNew), NEW_PASSWORD_FIELD));
            SetPassword(strNew);
            TakeText(strPasswordCopy, strNew);
            outcome.bOperatorPasswordHeld = true;
        }
        {
            wxCriticalSectionLocker lock(m_CriticalSection);
            m_WriteOutcome = outcome;
        }
        SetPhase(ePHASE_WRITE_DONE);
        if (IsAuthenticationResult(nResult))
        {
            SetAuthState(eAUTH_SEND_PASSWORD);
            SetPassword(strPasswordCopy);
            WipeText(strPasswordCopy);
        }
        bContinueSession = nResult == eRESULT_OK && ui16Special == 0 &&
                           (GetOperationKind() & eKIND_CONFIGURATION) != 0 &&
                           (ui16Mode & (eOPERATION_READ | eOPERATION_VERIFY)) != 0;
    }

    if (!bContinueSession)
    {
        EndOperationSession(pEvent, pEvtHandler, pThread, nResult);
        if (m_eUncertainChange != eCHANGE_NONE)
            SettleLostPasswordAnswer(strNewAdministrator, bPasswordChanged);
        if (IsAuthenticationResult(nResult))
        {
            strError = nResult == eRESULT_PASSWORD_CANCELLED ? "Authentication Required" : "Authentication Failed";
            if (bPasswordChanged)
            {
                // Whatever was refused or cancelled after the change, the
                // new password is this clock's.
                SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
            }
            else
            {
                ClearPassword();
                SetAuthState(eAUTH_NONE);
                SetAuthState(0, true);
            }
        }
        if (nResult != eRESULT_OK)
            pEvent->SetString(strError);
    }

    if (pOptions != nullptr && pOptions->GetRememberPreviousAdministratorPassword() &&
        (GetAuthState(true) & eAUTH_ADMIN_PASSWORD_CHANGED) != 0)
    {
        // Bulk password change: the next clock still knows the original
        // password, whether or not this write then went through.  That is
        // the one held when the write began; with none, the one the change
        // went out under, unless it was the new one already (typed only to
        // reach a clock that had it).  A read or verify of this clock in the
        // same session still needs the new one, so the original comes back
        // only after it.
        wxString strOriginal;
        if (!strHeldAtStart.empty())
            TakeText(strOriginal, strHeldAtStart);
        else if (strAuthorisingPassword != strNewAdministrator)
            TakeText(strOriginal, strAuthorisingPassword);
        if (bContinueSession)
        {
            TakeText(m_strPasswordBeforeChange, strOriginal);
            m_bRestorePasswordAfterRead = true;
        }
        else
            HoldPasswordBeforeChange(strOriginal);
        WipeText(strOriginal);
        SetAuthState(0, true);
    }
    EndUncertainChange();
    WipeText(strPasswordCopy);
    WipeText(strAuthorisingPassword);
    WipeText(strHeldAtStart);
    WipeText(strNewAdministrator);
    SetPhase(ePHASE_IDLE);
    return nResult == eRESULT_OK;
}

void Device::SettleLostPasswordAnswer(const wxString& strNewAdministrator, bool& bPasswordChanged)
{
    const UncertainChange eChange = m_eUncertainChange;
    EndUncertainChange();
    if (eChange == eCHANGE_NOT_TAKEN)
    {
        // The clock took the session's end under the password it had before,
        // which is held again: nothing changed.
        bPasswordChanged = false;
        SetAuthState(0, true);
    }
    else if (eChange != eCHANGE_TAKEN)
    {
        // Still open: the new password stays held, as the clock most
        // likely carried out a request that went out whole.
        SetPassword(strNewAdministrator);
        SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
    }
    wxCriticalSectionLocker lock(m_CriticalSection);
    if (eChange == eCHANGE_TAKEN || eChange == eCHANGE_NOT_TAKEN)
    {
        m_WriteOutcome.bAdministratorPasswordMaybeTaken = false;
        m_WriteOutcome.bAdministratorPasswordTaken = eChange == eCHANGE_TAKEN;
    }
}

Device::WriteOutcome Device::GetWriteOutcome()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_WriteOutcome;
}
