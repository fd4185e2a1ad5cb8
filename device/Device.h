// Device: the program's model of the one 5293 clock the PC talks to, and the
// protocol operations that run on the worker thread.
//
// Several areas of the class are declared in their own marked sections below;
// their definitions live in Device*.cpp files of the same area.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>
#include <wx/event.h>
#include <wx/arrstr.h>
#include <cstdint>
#include <vector>

#include "AES_Encrypt.h"
#include "Frame.h"
#include "serial_interface.h"
#include "DeviceRecords.h"
#include "FirmwareImage.h"

// ==== BEGIN SECTION: types (core) ====
#include <chrono>
#include <functional>
#include <wx/defs.h>

// The worker posts its reports as clones of one wxThreadEvent that the frame
// builds; the frame's event table routes them by this id.  A constant (not a
// generated id) so that static event tables in other translation units see
// its value whatever the order of static initialisation.
constexpr int ID_WORKER_THREAD = wxID_HIGHEST + 1;

typedef wxThreadEvent ProgressEvent;

// What the running worker operation does (bits of Device::m_ui16OperationMode).
enum OperationMode
{
    eOPERATION_READ                     = 0x01,
    eOPERATION_WRITE                    = 0x02,
    eOPERATION_VERIFY                   = 0x04,
    eOPERATION_START_LEARN              = 0x08,
    eOPERATION_RESUME_DEMO_LEARN        = 0x10,
    eOPERATION_RELOCK                   = 0x20,
    eOPERATION_IGNORE_PROTOCOL_VERSION  = 0x40,
    eOPERATION_IGNORE_FIRMWARE_VERSION  = 0x80
};

// What the running worker operation works on (bits of m_ui16OperationKind).
enum OperationKind
{
    eKIND_CONFIGURATION      = 0x01,
    eKIND_PRIMARY_FIRMWARE   = 0x04,
    eKIND_SECONDARY_FIRMWARE = 0x08,
    eKIND_FIRMWARE_MASK      = 0x1C
};

// Low byte of m_ui16AuthState: how far the password exchange has got.  The
// high byte holds only the marker eAUTH_ADMIN_PASSWORD_CHANGED.
enum AuthState
{
    eAUTH_NONE                   = 0,
    eAUTH_PROMPTING              = 1,
    eAUTH_PASSWORD_HELD          = 2,
    eAUTH_SEND_PASSWORD          = 3,
    eAUTH_FAILED                 = 4,
    eAUTH_CANCELLED              = 5,
    eAUTH_ADMIN_PASSWORD_CHANGED = 0x100
};

// Phase of the running worker operation; the password prompt words itself by it.
enum DevicePhase
{
    ePHASE_IDLE               = 0,
    ePHASE_ESTABLISHING       = 1,
    ePHASE_CONNECTED          = 2,
    ePHASE_READING            = 3,
    ePHASE_READ_DONE          = 4,
    ePHASE_WRITING            = 5,
    ePHASE_WRITE_DONE         = 6,
    ePHASE_FIRMWARE_WRITING   = 7,
    ePHASE_FIRMWARE_WRITTEN   = 8,
    ePHASE_FIRMWARE_VERIFYING = 9,
    ePHASE_FIRMWARE_VERIFIED  = 10,
    ePHASE_ENDING_SESSION     = 19,
    ePHASE_SESSION_ENDED      = 20
};

// Result of every protocol operation: eRESULT_OK or a negative failure code
// (a few operations also return 0 for a failure without a code of its own).
// A NAK with code c (0..7) maps to -(11 + c).
enum DeviceResult
{
    eRESULT_OK                     = 1,
    eRESULT_BAD_ARGUMENT           = -1,
    eRESULT_NO_MEMORY              = -2,
    eRESULT_PORT_NOT_OPEN          = -3,
    eRESULT_WRONG_MODEL            = -4,
    eRESULT_TIMEOUT                = -5,
    eRESULT_UNEXPECTED_RESPONSE    = -6,
    eRESULT_RESPONSE_TOO_LONG      = -7,
    eRESULT_CHECKSUM               = -8,   // reserved: a damaged frame is skipped
    eRESULT_SEND_FAILED            = -9,
    eRESULT_PASSWORD_CANCELLED     = -10,
    eRESULT_NAK_0                  = -11,
    eRESULT_NAK_1                  = -12,
    eRESULT_NAK_2                  = -13,
    eRESULT_NAK_3                  = -14,  // password required
    eRESULT_NAK_4                  = -15,  // password invalid
    eRESULT_NAK_5                  = -16,
    eRESULT_NAK_6                  = -17,
    eRESULT_NAK_7                  = -18,
    eRESULT_AUTHENTICATION_FAILED  = -15,
    eRESULT_NAK_OTHER              = -19,
    eRESULT_INVALID_VALUE          = -20,
    eRESULT_FIRMWARE_INCOMPATIBLE  = -22,
    eRESULT_PRIMARY_INCOMPATIBLE   = -23,
    eRESULT_SECONDARY_INCOMPATIBLE = -24,
    // The PC port failed or hung up during an exchange (an adapter pulled
    // out); the same value as the SerialInterface's eSERIAL_PORT_LOST.
    eRESULT_PORT_LOST              = -25
};

// GetExtraLong of a ProgressEvent.
enum ProgressStatus
{
    ePROGRESS_INDETERMINATE     = 0,
    ePROGRESS_PERCENT           = 1,
    ePROGRESS_FAILED            = -1,
    ePROGRESS_PASSWORD_REQUIRED = -3,
    ePROGRESS_PASSWORD_INVALID  = -4
};

// Asks the user for a password when a transaction runs without a worker
// context (no thread to pause, no frame to post to).  Returns false when the
// user cancels.  The shell installs one with Device::SetPasswordPrompter, so
// that this library needs no GUI.
typedef std::function<bool(const wxString& strPrompt, wxString& strAnswer)> PasswordPrompter;
// ==== END SECTION: types (core) ====

class Device : private AES_Encrypt
{
public:
// ==== BEGIN SECTION: core (object, state, progress, sessions) ====
    // pKeyFixedPart: the cipher key's 10-byte fixed part; null takes the
    // build default.
    explicit Device(const uint8_t* pKeyFixedPart = nullptr);
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Operation words, read and written under the Device lock.
    void SetOperationMode(uint16_t ui16Bits, bool bOrIn = false);
    uint16_t GetOperationMode();
    void SetOperationKind(uint16_t ui16Bits, bool bOrIn = false);
    uint16_t GetOperationKind();
    // bHigh false: the low byte (AuthState) becomes ui16Value's low byte;
    // bHigh true: the high byte (the marker) becomes ui16Value's high byte.
    void SetAuthState(uint16_t ui16Value, bool bHigh = false);
    uint16_t GetAuthState(bool bHigh = false);
    void SetPhase(int nPhase);
    int GetPhase();

    // The session password, kept as 16 bytes of Windows-1252 text padded with
    // zeros.  Returns false, and keeps the previous password, when the text is
    // empty, does not convert or takes more than 15 bytes.
    bool SetPassword(const wxString& strPassword);
    // Why SetPassword would refuse a text, for telling the user.
    enum PasswordRefusal
    {
        ePASSWORD_FITS,
        ePASSWORD_EMPTY,
        ePASSWORD_TOO_LONG,
        ePASSWORD_UNKNOWN_CHARACTER   // none in the clock's code page, or a zero
    };
    static PasswordRefusal CheckPassword(const wxString& strPassword);
    static size_t GetMaxPasswordLength();
    void ClearPassword();
    bool HasPassword();
    void SetPasswordPrompter(const PasswordPrompter& prompter);

    // Sessions and transactions.  pThread, pEvent and pEvtHandler are given
    // together (worker context) or all null.
    int SendRequest(uint8_t ui8Destination, uint16_t ui16Id, const uint8_t* pPayload,
                    uint16_t ui16Length, wxString& strError, const uint8_t* pPassword,
                    wxThread* pThread, ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                    uint32_t ui32TimeoutMs = 0);
    // pui16Id and pui16Length: expected response id and data length on the
    // way in; received id and data length on the way out.
    int ReceiveResponse(uint8_t* pui8Source, uint16_t* pui16Id, uint8_t* pData,
                        uint16_t* pui16Length, wxString& strError, wxThread* pThread,
                        ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                        uint32_t ui32ByteTimeoutMs);
    // pui16ResponseId null: no response is awaited.
    int Transact(uint8_t ui8Destination, uint16_t ui16RequestId, const uint8_t* pRequest,
                 uint16_t ui16RequestLength, uint8_t* pui8Source, uint16_t* pui16ResponseId,
                 uint8_t* pResponse, uint16_t* pui16ResponseLength, wxString& strError,
                 ProgressEvent* pEvent = nullptr, wxEvtHandler* pEvtHandler = nullptr,
                 wxThread* pThread = nullptr, bool bEncipherRequest = false);
    int EstablishCommunications(const wxString& strStatus, wxString& strError,
                                ProgressEvent* pEvent = nullptr,
                                wxEvtHandler* pEvtHandler = nullptr,
                                wxThread* pThread = nullptr);
    int EndSession(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                   bool bSendEnd);
// ==== END SECTION: core ====

// ==== BEGIN SECTION: model (records, setters, formats, tables) ====
    // ---- Configuration and status records (layouts in DeviceRecords.h) ----
    // Each record has its valid flag; ResetConfiguration clears every flag and
    // puts every record back to its default.  The setters below never touch a
    // flag: the configuration-file readers set them themselves.

    // Constants: the oldest firmware versions accepted and the choices the
    // clock accepts.  Not touched by ResetConfiguration.
    FirmwareVersion m_MinimumFirmwareVersion = {1, 16, 0};
    FirmwareVersion m_MinimumPrimaryFirmwareVersion = {1, 16, 0};
    FirmwareVersion m_MinimumSecondaryFirmwareVersion = {1, 13, 0};
    const int32_t* m_pSupportedBaudRates = s_ai32SupportedBaudRates;
    int m_nSupportedBaudRates = s_nSupportedBaudRates;
    const int32_t* m_pSupportedBroadcastModes = s_ai32SupportedBroadcastModes;
    int m_nSupportedBroadcastModes = s_nSupportedBroadcastModes;

    // Identity and versions (read only).
    bool m_bModelValid;   // the model response carried our model number
    uint8_t m_ui8ModelVersion;                     bool m_bModelVersionValid;
    char m_szSerialNumber[10];                     bool m_bSerialNumberValid;
    FirmwareVersion m_FirmwareVersion;             bool m_bFirmwareVersionValid;
    FirmwareVersion m_PrimaryFirmwareVersion;      bool m_bPrimaryFirmwareVersionValid;
    FirmwareVersion m_SecondaryFirmwareVersion;
    bool m_bSecondaryFirmwareVersionValid;
    FirmwareVersion m_BootLoaderVersion;           bool m_bBootLoaderVersionValid;
    char m_szVersionDate[12];                      bool m_bVersionDateValid;  // no NUL
    GNSSReceiverInfo m_GNSSReceiverInfo;           bool m_bGNSSReceiverInfoValid;

    // Front panel, local time and daylight saving.
    uint8_t m_ui8LCDBacklight;                     bool m_bLCDBacklightValid;
    uint8_t m_ui8CDisplayFormat;                   bool m_bCDisplayFormatValid;
    uint8_t m_ui8KeylockMode;                      bool m_bKeylockModeValid;
    int16_t m_i16LocalOffset;                      bool m_bLocalOffsetValid;
    DSTConfig m_DST;                               bool m_bDSTValid;

    // Serial ports and broadcast output, indexed by UartIndex.
    ComPortSettings m_aComPortSettings[eUART_END_LIST];
    bool m_abComPortSettingsValid[eUART_END_LIST];
    // Clock port the PC is cabled to: 0 COM 1, 1 COM 2, 2 unknown (the
    // response carries one byte).
    int m_nConnectedComPort;                       bool m_bConnectedComPortValid;
    BroadcastConfig m_aBroadcast[eUART_END_LIST];
    bool m_abBroadcastValid[eUART_END_LIST];
    // Windows-1252 text, NUL-terminated and zero-filled.
    char m_aszCustomBroadcastString[eUART_END_LIST][CUSTOM_BROADCAST_STRING_FIELD];
    bool m_abCustomBroadcastStringValid[eUART_END_LIST];

    // Outputs (index PulseOutputIndex) and status relay.
    PulseOutputConfig m_aPulseOutputs[ePULSE_OUTPUT_END_LIST];
    bool m_abPulseOutputValid[ePULSE_OUTPUT_END_LIST];
    uint8_t m_ui8RelayConfig;                      bool m_bRelayConfigValid;

    // Reception, antenna, event input and out-of-lock detection.
    GNSSSourceConfig m_GNSSSource;                 bool m_bGNSSSourceValid;
    AntennaVoltageConfig m_AntennaVoltage;         bool m_bAntennaVoltageValid;
    CableDelayConfig m_CableDelay;                 bool m_bCableDelayValid;
    EventInputConfig m_EventInput;                 bool m_bEventInputValid;
    uint16_t m_ui16OutOfLockTime;                  bool m_bOutOfLockTimeValid;

    // Options board and power supply.
    AuxBoardConfig m_AuxBoard;                     bool m_bAuxBoardValid;
    int32_t m_i32AuxBoardTimeDeviation;            bool m_bAuxBoardTimeDeviationValid;
    uint8_t m_ui8PowerSupply;                      bool m_bPowerSupplyValid;

    // Security and spoofing.
    uint8_t m_ui8SecurityLevel;                    bool m_bSecurityLevelValid;
    bool m_bWriteSecurityLevel = false;   // send the level in the next write
    // Pending new passwords: Windows-1252, zero-filled; empty = none pending.
    uint8_t m_aui8NewAdministratorPassword[NEW_PASSWORD_FIELD];
    uint8_t m_aui8NewOperatorPassword[NEW_PASSWORD_FIELD];
    SpoofDetectionConfig m_SpoofDetection;         bool m_bSpoofDetectionValid;
    uint32_t m_ui32SpoofAutoRelock;                bool m_bSpoofAutoRelockValid;
    uint8_t m_ui8SpoofRelock;                      bool m_bSpoofRelockValid;
    SpoofStatusRecord m_SpoofStatus;               bool m_bSpoofStatusValid;
    uint16_t m_ui16SpoofState;                     bool m_bSpoofStateValid;

    // Faults (one bit assignment for all four words).
    uint16_t m_ui16FaultStatus;                    bool m_bFaultStatusValid;
    uint16_t m_ui16FaultMask;                      bool m_bFaultMaskValid;
    uint16_t m_ui16FaultLatch;                     bool m_bFaultLatchValid;
    uint16_t m_ui16FaultClear;                     bool m_bFaultClearValid;

    // Status and performance (read only).
    DeviceTimeRecord m_DeviceTime;                 bool m_bDeviceTimeValid;
    DeviceDateTime m_DeviceDateTime;          // follows m_DeviceTime
    PositionLockRecord m_PositionLock;             bool m_bPositionLockValid;
    PositionLearnRecord m_PositionLearn;           bool m_bPositionLearnValid;
    PositionRecord m_Position;                     bool m_bPositionValid;
    SignalToNoiseRecord m_SignalToNoise;           bool m_bSignalToNoiseValid;
    AntennaStatusRecord m_AntennaStatus;           bool m_bAntennaStatusValid;
    float m_afPowerSupplyVoltage[2];               bool m_bPowerSupplyVoltageValid;
    float m_fTimeQuality;                          bool m_bTimeQualityValid;
    float m_fAccuracyConfidenceFactor;             bool m_bAccuracyConfidenceFactorValid;
    uint8_t m_ui8OscillatorType;                   bool m_bOscillatorTypeValid;
    float m_afHoldoverTable[14];                   bool m_bHoldoverTableValid;
    RunTimeRecord m_RunTime;                       bool m_bRunTimeValid;
    SlewRateRecord m_SlewRate;                     bool m_bSlewRateValid;

    // Puts every record above back to its default and clears every valid
    // flag; the constants, m_bWriteSecurityLevel, the session password, the
    // operation words and the firmware images are left alone.
    void ResetConfiguration();
    // Clears the valid flag of every record the read table fills, keeping
    // the values: afterwards a flag says that this read brought the value,
    // not an earlier clock or the pages.  ResetConfiguration clears them
    // through it.
    void ClearReadRecordFlags();

    // ---- Validating setters: true when stored; a refusal changes nothing ----
    // Arguments are taken wide and checked before narrowing, so that an
    // out-of-range value is refused rather than wrapped into a valid one.
    // Ports are UartIndex values, outputs PulseOutputIndex values.
    void SetSerialInterface(SerialInterface* pSerialInterface);

    bool SetLCDBacklightMode(long nMode);          // choice 0 Off, 1 On, 2 Auto
    bool SetCDisplayFormat(long nFormat);          // 0..2
    bool SetLocalOffset(long nMinutes);            // -720..720
    bool SetDSTMode(long nMode);                   // 0..2
    bool SetDSTStartMinute(long nMinute);          // 0..1439
    bool SetDSTStopMinute(long nMinute);
    bool SetDSTStartWeek(long nWeek);              // 0..5
    bool SetDSTStopWeek(long nWeek);
    bool SetDSTStartDayOfWeek(long nDay);          // 0..6
    bool SetDSTStopDayOfWeek(long nDay);
    bool SetDSTStartMonth(long nMonth);            // 0..11
    bool SetDSTStopMonth(long nMonth);
    // The daylight-saving record of a reset Device, without building one.
    static DSTConfig ResetDST();

    bool SetOutOfLockTime(long nSeconds);          // 0..5940
    bool SetCableDelay(long long nNanoseconds);    // 0..999999
    // Volts to whole hundredths (a thousandth of a hundredth of tolerance
    // absorbs binary rounding, so 1.05 V is 105); 100..600 accepted; NaN and
    // infinities refused.
    bool SetAntennaVoltage(double dVolts);
    // Whether SetAntennaVoltage takes the volts, without a Device to set.
    static bool IsAntennaVoltageAccepted(double dVolts);
    bool SetGNSSSourceMask(long nMask);            // any 8-bit mask
    bool SetEventInputMode(long nMode);            // 0 PPS Deviation, 1 Event
    bool SetEventInputTimeReference(long nRef);    // 0 UTC, 1 Local

    bool SetAuxBoardType(long nType);              // 0..7
    bool SetAuxBoardInputFrequency(long nValue);   // 0 60 Hz, 1 50 Hz
    bool SetAuxBoardTimeReference(long nRef);      // 0 UTC, 1 Local
    bool SetAuxBoardTimeDeviation(long long nMilliseconds);  // -999999..999999
    // Seconds (as typed or read from a file) to whole milliseconds, rounded
    // to the nearest; false for NaN, infinities and values beyond 32 bits.
    static bool TimeDeviationSecondsToMilliseconds(double dSeconds, int32_t* pi32Milliseconds);
    bool SetPowerSupply(long nValue);              // 1..3

    bool SetComPortBaudRate(long nPort, long nIndex);   // index below m_nSupportedBaudRates
    bool SetComPortDataBits(long nPort, long nIndex);   // 0..1
    bool SetComPortParity(long nPort, long nIndex);     // 0..2
    bool SetComPortStopBits(long nPort, long nIndex);   // 0..1
    bool SetBroadcastMode(long nPort, long nMode);      // below m_nSupportedBroadcastModes
    bool SetBroadcastTimeReference(long nPort, long nRef);  // 0 UTC, 1 Local
    // At most 150 characters that all have a Windows-1252 byte (no NUL);
    // stored NUL-terminated and zero-filled.  Anything else is refused.
    bool SetCustomBroadcastString(long nPort, const wxString& strText);

    bool SetRelayOnOutOfLock(bool bOn);
    bool SetRelayOnFault(bool bOn);
    bool SetRelayOnAlarm(bool bOn);
    bool SetRelayOnStabilized(bool bOn);

    bool SetPulseOutputMode(long nOutput, long nMode);           // 0..7
    bool SetPulseOutputTimeReference(long nOutput, long nRef);   // 0 UTC, 1 Local
    bool SetPulseOutputC37118(long nOutput, long nOn);           // 0 Off, 1 On
    bool SetPulseOutputPolarity(long nOutput, long nNegative);   // 0 Positive, 1 Negative
    // Hundredths of a second, within the range of the output's current mode.
    bool SetPulseOutputTime(long nOutput, long long nHundredths);
    bool SetPulseOutputWidth(long nOutput, long long nHundredths);

    bool SetSecurityLevel(long nLevel);            // 0..5
    // At most 15 printable ASCII characters; "" clears the pending password.
    // The old bytes are wiped before the new ones are stored.
    bool SetNewAdministratorPassword(const wxString& strPassword);
    bool SetNewOperatorPassword(const wxString& strPassword);
    // No range of their own: refused only when the value does not fit its
    // field (enable 8 bits, threshold 16 bits, seconds 32 bits).
    bool SetSpoofDetection(long nEnable, long nThreshold);
    bool SetSpoofAutoRelock(long long nSeconds);
    bool SetSpoofRelock(long nEnable);

    bool SetFaultMask(long nWord);                 // 0..0xFFFE
    bool SetFaultLatch(long nWord);                // 0..0xFFFE
    bool SetFaultClearMask(long nWord);            // 0..0xFFFF

    // ---- Choices and ranges for the pages ----
    int GetSupportedBaudRate(int n) const;         // BaudRateIndex, -1 out of range
    bool IsSupportedBaudRate(long nBitsPerSecond) const;
    int GetSupportedBroadcastMode(int n) const;    // 19 out of range
    static uint8_t LCDBacklightModeToValue(long nMode);
    static uint8_t LCDBacklightValueToMode(long nValue);
    // Mode PULSE_MODE_CURRENT takes the output's current mode.  The width
    // range functions read *pui32Min == 0xFFFFFFFF on entry as "the period
    // is in *pui32Max".
    enum { PULSE_MODE_CURRENT = 11 };
    bool GetPulseOutputTimeRange(uint32_t* pui32Min, uint32_t* pui32Max, long nOutput,
                                 unsigned int uMode) const;
    bool GetPulseOutputWidthRange(uint32_t* pui32Min, uint32_t* pui32Max, long nOutput,
                                  unsigned int uMode) const;
    bool CalcPulseOutputWidthRange(uint32_t* pui32Min, uint32_t* pui32Max, uint8_t ui8Output,
                                   unsigned int uMode) const;

    // ---- Formats ----
    // "UTC %04d-%02d-%02d %02d:%02d:%02d" of m_DeviceDateTime.
    wxString FormatDeviceTime() const;
    // Byte 0 major, byte 1 minor, byte 2 build: "%02d.%02d" and "-%02d"
    // when the build is not 0.
    static wxString FormatVersion(uint32_t ui32Version);
    static wxString FormatVersion(const FirmwareVersion& version);
    // On/off words of the configuration files; see DeviceFormats.cpp.
    static bool ParseEnabledText(const wxString& strText, uint8_t* pui8Value,
                                 bool bCaseSensitive, uint8_t ui8Default);

    // ---- Value tables: value -> text ("" when unknown) and text -> value
    // (the table's size when unknown).  bRemoveSpaces drops the blanks of the
    // table's texts (configuration files store them so).
    static wxString GetHoldoverIntervalText(int nValue);
    static int GetHoldoverIntervalFromText(const wxString& strText, bool bIgnoreCase = false,
                                           bool bRemoveSpaces = false);
    static wxString GetMonthText(int nValue);
    static int GetMonthFromText(const wxString& strText, bool bIgnoreCase = false,
                                bool bRemoveSpaces = false);
    static wxString GetBroadcastModeText(int nValue);
    static int GetBroadcastModeFromText(const wxString& strText, bool bIgnoreCase = false,
                                        bool bRemoveSpaces = false);
    static wxString GetOffOnText(int nValue);
    static int GetOffOnFromText(const wxString& strText, bool bIgnoreCase = false,
                                bool bRemoveSpaces = false);
    static wxString GetEventInputModeText(int nValue);
    static int GetEventInputModeFromText(const wxString& strText, bool bIgnoreCase = false,
                                         bool bRemoveSpaces = false);
    static wxString GetInputFrequencyText(int nValue);
    static int GetInputFrequencyFromText(const wxString& strText, bool bIgnoreCase = false,
                                         bool bRemoveSpaces = false);
    static wxString GetPolarityText(int nValue);
    static int GetPolarityFromText(const wxString& strText, bool bIgnoreCase = false,
                                   bool bRemoveSpaces = false);
    static wxString GetTimeReferenceText(int nValue);
    static int GetTimeReferenceFromText(const wxString& strText, bool bIgnoreCase = false,
                                        bool bRemoveSpaces = false);
    static wxString GetModelVersionText(int nValue);
    static int GetModelVersionFromText(const wxString& strText, bool bIgnoreCase = false,
                                       bool bRemoveSpaces = false);
    static wxString GetDSTModeText(int nValue);
    static int GetDSTModeFromText(const wxString& strText, bool bIgnoreCase = false,
                                  bool bRemoveSpaces = false);
    static wxString GetOscillatorTypeText(int nValue);
    static int GetOscillatorTypeFromText(const wxString& strText, bool bIgnoreCase = false,
                                         bool bRemoveSpaces = false);
    static wxString GetLCDBacklightText(int nValue);
    static int GetLCDBacklightFromText(const wxString& strText, bool bIgnoreCase = false,
                                       bool bRemoveSpaces = false);
    static wxString GetCDisplayFormatText(int nValue);
    static int GetCDisplayFormatFromText(const wxString& strText, bool bIgnoreCase = false,
                                         bool bRemoveSpaces = false);
    static wxString GetLockStateText(int nValue);
    static int GetLockStateFromText(const wxString& strText, bool bIgnoreCase = false,
                                    bool bRemoveSpaces = false);
    static wxString GetPowerSupplyText(int nValue);
    static int GetPowerSupplyFromText(const wxString& strText, bool bIgnoreCase = false,
                                      bool bRemoveSpaces = false);
    static wxString GetAntennaStatusText(int nValue);
    static int GetAntennaStatusFromText(const wxString& strText, bool bIgnoreCase = false,
                                        bool bRemoveSpaces = false);
    static wxString GetWeekOfMonthText(int nValue);
    static int GetWeekOfMonthFromText(const wxString& strText, bool bIgnoreCase = false,
                                      bool bRemoveSpaces = false);
    static wxString GetPositionModeText(int nValue);
    static int GetPositionModeFromText(const wxString& strText, bool bIgnoreCase = false,
                                       bool bRemoveSpaces = false);
    static wxString GetDayOfWeekText(int nValue);
    static int GetDayOfWeekFromText(const wxString& strText, bool bIgnoreCase = false,
                                    bool bRemoveSpaces = false);
    static wxString GetPulseModeText(int nValue);
    static int GetPulseModeFromText(const wxString& strText, bool bIgnoreCase = false,
                                    bool bRemoveSpaces = false);
    static wxString GetAuxBoardTypeText(int nValue);
    static int GetAuxBoardTypeFromText(const wxString& strText, bool bIgnoreCase = false,
                                       bool bRemoveSpaces = false);
// ==== END SECTION: model ====

// ==== BEGIN SECTION: operations (response processing, read/verify/write) ====
    // ---- Response processing (DeviceOperations.cpp) ----
    // Checks one accepted response and stores it in its record, setting the
    // record's valid flag.  ui8Source is the address that answered (0 main,
    // 1 secondary processor), ui16Length the number of data bytes received.
    // Returns eRESULT_OK, or a negative DeviceResult with the reason in
    // strMessage (emptied first); a refused response leaves its record as it
    // was.  A response shorter than its record is refused, never padded.
    int ProcessResponse(uint8_t ui8Source, uint16_t ui16ResponseId, wxString& strMessage,
                        const uint8_t* pPayload, uint16_t ui16Length);
    // strMessage holds the name of what is checked on entry ("Firmware",
    // "Primary Firmware", "Secondary Firmware"); on return it is empty when
    // actual is compatible with minimum, else the refusal text.  bAllowZero
    // accepts 0.0.0 (a clock that does not report a version).
    static bool CheckVersionCompatible(const FirmwareVersion& actual,
                                       const FirmwareVersion& minimum,
                                       wxString& strMessage, bool bAllowZero);
    // Whether the clock's GNSS receiver is the newer kind (Galileo capable).
    bool HasNewGNSSReceiver() const;

    // ---- Worker bodies (DeviceReadWrite.cpp) ----
    // Read (or verify) every record, or write the configuration / send the
    // special command the operation mode names.  Each runs a whole session
    // (a read that follows a write in the same operation continues the
    // write's session).  True on success; on failure the event's string holds
    // the reason.  Event, handler and thread must all be given; the handler
    // may implement ReadWriteOptions (ReadWriteOptions.h) for the user's
    // preferences.
    bool ReadDeviceConfigurationThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                                       wxThread* pThread);
    bool WriteDeviceConfigurationThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                                        wxThread* pThread);

    // A step a body passed over while still ending in success: a write step
    // whose password prompt was cancelled at security level 0, or a read
    // step forgiven by the ignore-read-errors preference.  Both texts are in
    // the user's words (page and setting, and why).
    struct SkippedStep
    {
        wxString strName;
        wxString strReason;
    };
    // The steps the last write (or special command) and the last read
    // skipped, in table order; each body empties its own list as it starts.
    std::vector<SkippedStep> GetSkippedWriteSteps();
    std::vector<SkippedStep> GetSkippedReadSteps();

    // Leaves a record out of the next configuration write, since the
    // clock's own settings in it that no field shows are not known: bValid,
    // the record's valid flag (or one of its flags), is cleared, and the
    // write names the record with that reason rather than as holding no
    // value.  ClearLeftOut forgets every such record, before the pages hand
    // over the values of the next write.
    void LeaveOutOfWrite(bool& bValid);
    void ClearLeftOut();

    // How far the last configuration write got: the settings it had to send
    // (entries due and holding a value), how many of them the clock
    // acknowledged, and whether the write went through to its end.  When the
    // write stopped because the clock refused a new password itself (a NAK
    // other than for the password that authorises the step), which one; when
    // it refused another setting, that setting's name (page and setting): the
    // same write would stop there again.  Which new passwords the clock
    // acknowledged, and so now has.  A read or verify that follows does not
    // change it.
    enum RefusedPassword
    {
        eREFUSED_NONE,
        eREFUSED_ADMINISTRATOR,
        eREFUSED_OPERATOR
    };
    struct WriteOutcome
    {
        size_t nDue = 0;
        size_t nApplied = 0;
        bool bComplete = false;
        RefusedPassword eRefusedPassword = eREFUSED_NONE;
        wxString strRefusedSetting;
        bool bAdministratorPasswordTaken = false;
        bool bOperatorPasswordTaken = false;
        // The clock may have taken the request although its answer did not
        // arrive intact (cut short, damaged, another id, or none after the
        // request went out), and nothing later in the session told whether
        // it did.
        bool bAdministratorPasswordMaybeTaken = false;
        bool bOperatorPasswordMaybeTaken = false;
        bool bSecurityLevelMaybeStored = false;
        uint8_t ui8SecurityLevel = 0;   // the level sent, for the above
        // The held password served this clock's reads only, and the new
        // operator password took its place.
        bool bOperatorPasswordHeld = false;
    };
    WriteOutcome GetWriteOutcome();
    // Whether the session password is the pending new administrator
    // (bAdministrator) or operator password.
    bool HoldsNewPassword(bool bAdministrator);
// ==== END SECTION: operations ====

// ==== BEGIN SECTION: firmware (images, primary and secondary upload) ====
    // Firmware images (DeviceFirmware.cpp).  The loaders append to the image
    // list and return true, or return false with the reason in strError.
    bool LoadFirmwareFromHexFile(wxInputStream* pStream, const wxString& strEntryName, wxString& strError);
    bool LoadFirmwareFromBinaryFile(wxInputStream* pStream, const wxString& strEntryName, wxString& strError);
    bool ValidateFirmwareTag(FirmwareImage* pImage);
    // Loads the firmware zip archive at strPath (one or two HEX entries, each
    // read from the zip stream itself), sorts the images and adds the kind
    // bit of each image's type to the operation kind.  False with the text to
    // show in strMessage, and an empty image list, when the archive is
    // refused.  The file dialog and the message box are the caller's.
    bool LoadFirmwareArchive(const wxString& strPath, wxString& strMessage);
    void ClearFirmwareList();
    void SortFirmwareImages();
    // Accessors of image n; n must be below GetFirmwareImageCount().
    unsigned int GetFirmwareImageCount() const;
    bool HasFirmwareImageTag(unsigned int n) const;
    uint32_t GetFirmwareImageSize(unsigned int n) const;
    FirmwareVersion GetFirmwareImageVersion(unsigned int n) const;
    uint8_t GetFirmwareImageType(unsigned int n) const;

    // Worker operations: upload and/or verify (by the operation mode) the
    // primary image through the clock's boot loader, and the secondary image
    // through the main processor.  True on success; on failure the event's
    // string holds the error text.
    bool UploadVerifyXMegaFirmwareThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread);
    bool UploadVerifyKVXFirmwareThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread);

    // What the last upload did to the clock's firmware, for its result box
    // and for whether the window's entries go with it.  The boot loader
    // counts as entered once the clock went silent after being told to enter
    // it, and as left once the request to leave it went out.  An image is
    // erased once the request to erase it went out, partly written once a
    // block went out.
    enum UploadedImage
    {
        eIMAGE_AS_BEFORE,
        eIMAGE_ERASED,
        eIMAGE_PARTLY_WRITTEN,
        eIMAGE_NOT_VERIFIED,   // every block written, the verify failed
        eIMAGE_NOT_FINISHED,   // every block written, the board did not confirm the end
        eIMAGE_UPLOADED
    };
    struct FirmwareOutcome
    {
        bool bBootLoaderEntered = false;
        bool bBootLoaderLeft = false;
        UploadedImage ePrimary = eIMAGE_AS_BEFORE;
        UploadedImage eSecondary = eIMAGE_AS_BEFORE;
        // Whether the clock's firmware may have changed at all.
        bool Touched() const { return bBootLoaderEntered || eSecondary != eIMAGE_AS_BEFORE; }
    };
    FirmwareOutcome GetFirmwareOutcome();
// ==== END SECTION: firmware ====

private:
// ==== BEGIN SECTION: core private members ====
    // Progress reports.  QueueProgress queues a clone of the event; with a
    // thread it first waits (briefly sleeping) while that thread is paused.
    // RepostProgressIfDue queues the unchanged event again when more than
    // 250 ms have passed since tLastReport, and then moves tLastReport on.
    // Both do nothing without an event and a handler.
    static void QueueProgress(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                              wxThread* pThread);
    static void RepostProgressIfDue(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                                    wxThread* pThread,
                                    std::chrono::steady_clock::time_point& tLastReport);
    // Low byte of the authentication word, read under the lock.
    uint8_t GetAuthStateLocked();
    // The password prompt for a refused request, worded by the phase.
    wxString BuildPasswordPrompt(uint16_t ui16RequestId);
    // Asks for a password after a password NAK; returns eRESULT_OK when the
    // request should be tried again, eRESULT_PASSWORD_CANCELLED on cancel.
    // bHeldRefused: the clock refused the password the program held, and the
    // prompt says so.
    int AskForPassword(int nNakResult, uint16_t ui16RequestId, ProgressEvent* pEvent,
                       wxEvtHandler* pEvtHandler, wxThread* pThread, bool bHeldRefused = false);
    void ReleasePasswordLocked();
    // A password typed at a prompt is held on trial until the clock accepts a
    // request that carries it: the first prompt of a trial keeps what was held
    // before it (none included), an accepted request ends the trial, and a
    // refusal, a cancel or the end of the session while still on trial puts
    // the kept password back (and the authentication state with it).
    void KeepPasswordBeforePrompt();
    void AcceptPromptedPassword();
    void DropPromptedPassword();
    // Wipes what the trial kept and ends it.
    void EndPasswordTrialLocked();
    // After the clock acknowledged new settings with 8 data bits for the port
    // the PC is cabled to: moves the open PC port to them.  When the port
    // refuses, closes it and returns eRESULT_PORT_NOT_OPEN with a text that
    // names the clock's new settings.
    int FollowConnectedPortChange(const uint8_t* pSettings, wxString& strError);
    // Whether the clock accepted the last request Transact sent, even when
    // Transact then failed on the PC's side (a port that cannot follow).
    bool m_bRequestAcknowledged = false;
    // Whether the last attempt's request went out whole (so the clock may
    // have carried it out whatever came back), and whether the clock took it
    // only with the password, after asking for it.
    bool m_bRequestSent = false;
    bool m_bPasswordProven = false;
    // This session: a prompt was cancelled, and this clock's administrator
    // password was changed (or may have been).  After a cancel nothing more
    // is asked once the password changed, nor at the session's end.
    bool m_bPromptCancelled = false;
    bool m_bSessionPasswordChanged = false;
    bool MayAskForPassword();
    // A change of the administrator password whose answer did not arrive
    // intact: the new password is held, and when the clock refuses it, the
    // one it had before is sent once without asking.  A request the clock
    // took only with one of them, after asking, tells which it has.
    enum UncertainChange
    {
        eCHANGE_NONE,
        eCHANGE_UNCERTAIN,
        eCHANGE_TAKEN,
        eCHANGE_NOT_TAKEN
    };
    UncertainChange m_eUncertainChange = eCHANGE_NONE;
    uint8_t* m_pPasswordIfNotTaken = nullptr;
    bool m_bTriedPasswordIfNotTaken = false;
    void BeginUncertainChange();
    bool TryPasswordIfNotTaken();
    void SettleUncertainChange();
    void EndUncertainChange();
    // After the session's end: what it told about a change left uncertain,
    // and the password held by it (bPasswordChanged false when the clock
    // turned out not to have taken it).
    void SettleLostPasswordAnswer(const wxString& strNewAdministrator, bool& bPasswordChanged);
    // A new session starts with none of the above.
    void ResetSessionPasswordState();

    // The model number, the minimum firmware versions, the supported-value
    // tables, the connected clock port and the firmware image list are
    // declared with the records and the firmware images.
    uint16_t m_ui16ModelNumber;
    uint16_t m_ui16OperationMode;
    uint16_t m_ui16OperationKind;
    uint16_t m_ui16AuthState;
    int m_nPhase;
    wxCriticalSection m_CriticalSection;
    SerialInterface* m_pSerialInterface;
    uint8_t* m_pSessionPassword;
    // What was held before a prompted password's trial (null: none), and
    // whether a trial is running.
    uint8_t* m_pPasswordBeforePrompt = nullptr;
    bool m_bPromptedPasswordOnTrial = false;
    uint8_t m_ui8SessionSecurityLevel;
    PasswordPrompter m_PasswordPrompter;
// ==== END SECTION: core private members ====

// ==== BEGIN SECTION: model private members ====
    // The clock's supported choices, fixed tables that the m_pSupported...
    // members point at.
    static const int32_t s_ai32SupportedBaudRates[];
    static const int s_nSupportedBaudRates = 9;
    static const int32_t s_ai32SupportedBroadcastModes[];
    static const int s_nSupportedBroadcastModes = 10;

    // Bit setters for a pulse output's mode byte and the relay word.
    bool SetPulseOutputModeBit(long nOutput, long nValue, uint8_t ui8Bit);
    bool SetRelayBit(bool bOn, uint8_t ui8Bit);
    // Stores hundredths as whole seconds and hundredths.
    static void SplitHundredths(uint32_t ui32Hundredths, uint32_t& ui32Seconds,
                                uint8_t& ui8Hundredths);
    // The output's stored pulse time in hundredths.
    uint32_t GetPulseOutputTimeHundredths(uint8_t ui8Output) const;
    bool SetNewPassword(uint8_t* pui8Field, const wxString& strPassword);
// ==== END SECTION: model private members ====

// ==== BEGIN SECTION: operations private members ====
    // One transaction of the read or write table.  Response ids are each
    // entry's own (not derived from the request id).
    enum WriteCondition : uint8_t
    {
        eSEND_ALWAYS,
        eSEND_WHEN_WRITE_SECURITY_LEVEL,   // m_bWriteSecurityLevel set
        eSEND_WHEN_TIME_MONITOR_BOARD,     // option board type 4
        eSEND_WHEN_FAULT_CLEAR,            // m_ui16FaultClear not 0
        eSEND_WHEN_PASSWORD_PENDING        // first byte of the new password not 0
    };
    struct RequestTableEntry
    {
        uint8_t ui8Address;
        uint16_t ui16RequestId;
        uint8_t ui8RequestLength;
        const uint8_t* pRequest;       // null when ui8RequestLength is 0
        uint16_t ui16ResponseId;
        uint16_t ui16ResponseLength;   // data bytes expected
        WriteCondition eCondition;
        const char* pszName = nullptr;   // page and setting, untranslated
        // Write entries: the valid flags that must all be set for the record
        // to hold a value read from the clock, opened from a file or entered
        // on a page; none for the entries whose condition already says so.
        const bool* pbValid = nullptr;
        uint8_t ui8ValidCount = 0;
    };
    // Built afresh for every operation, from the records as they stand.
    std::vector<RequestTableEntry> BuildReadTable() const;
    std::vector<RequestTableEntry> BuildWriteTable() const;
    bool IsWriteEntrySent(const RequestTableEntry& entry) const;
    static bool HasWriteValue(const RequestTableEntry& entry);
    // Before table entry k of n: percentage, text and status, then a clone
    // of the event to the handler.
    void ReportTableProgress(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                             wxThread* pThread, size_t k, size_t n, const wxString& strText);
    // Restores the session password from a copy kept at the start of the
    // operation and sets the authentication state from what is then held.
    void RestoreSessionPassword(const wxString& strPassword);
    // The bulk password change's rule, after the clock took the new
    // administrator password: the password the change was authorised with
    // is held again for the next clock, and none when it needed none.
    void HoldPasswordBeforeChange(const wxString& strPassword);
    wxString GetSessionPasswordText();
    void EndOperationSession(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                             wxThread* pThread, int nResult);
    // Notes a skipped step in one of the lists below, under the lock.
    void NoteSkippedStep(std::vector<SkippedStep>& aSteps, const RequestTableEntry& entry,
                         const wxString& strReason);
    std::vector<SkippedStep> m_aSkippedWriteSteps;
    std::vector<SkippedStep> m_aSkippedReadSteps;
    // The valid flags of the records LeaveOutOfWrite left out.
    std::vector<const bool*> m_apLeftOut;
    bool IsLeftOut(const RequestTableEntry& entry) const;
    WriteOutcome m_WriteOutcome;
    // Bulk password change with a read or verify after the write: the
    // password the change was authorised with, put back once that read has
    // run under the new one.
    wxString m_strPasswordBeforeChange;
    bool m_bRestorePasswordAfterRead = false;
    // The stored bytes of a version response, then its compatibility check.
    int StoreVersion(FirmwareVersion& version, bool& bValid, const uint8_t* pPayload,
                     const FirmwareVersion& minimum, const wxString& strName,
                     int nRefusal, bool bAllowZero, wxString& strMessage);
// ==== END SECTION: operations private members ====

// ==== BEGIN SECTION: firmware private members ====
    const FirmwareImage* FindFirmwareImage(uint8_t ui8Type) const;
    bool AppendFirmwareImage(std::unique_ptr<FirmwareImage> pImage, wxString& strError);
    // An upload's end when the clock refused a request for its password or
    // the prompt was cancelled: the held password is dropped, as after any
    // other operation, and strError says which of the two it was.
    void EndUploadAuthentication(int nResult, wxString& strError);
    void StoreFirmwareOutcome(const FirmwareOutcome& outcome);
    FirmwareOutcome m_FirmwareOutcome;

    std::vector<std::unique_ptr<FirmwareImage>> m_aFirmwareImages;  // owned, in load (later sorted) order
// ==== END SECTION: firmware private members ====
};
