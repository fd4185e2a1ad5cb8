// DeviceRecords.h: the clock's configuration and status records as the serial
// protocol carries them.
//
// Every wire record is packed (no padding), little-endian, floats are IEEE-754
// single precision; a record is exactly the payload of its message, so it can be
// copied to and from a frame byte for byte. The size checks below keep the
// layouts honest.
//
// Members of Device that hold these records (public data members), each with
// its valid flag (bool, cleared by Device::ResetConfiguration):
//
//   Identity and versions (read only)
//     bool m_bModelValid                                (record and flag in one)
//     uint8_t m_ui8ModelVersion                         m_bModelVersionValid
//     char m_szSerialNumber[10]                         m_bSerialNumberValid
//     FirmwareVersion m_FirmwareVersion                 m_bFirmwareVersionValid
//     FirmwareVersion m_PrimaryFirmwareVersion          m_bPrimaryFirmwareVersionValid
//     FirmwareVersion m_SecondaryFirmwareVersion        m_bSecondaryFirmwareVersionValid
//     FirmwareVersion m_BootLoaderVersion               m_bBootLoaderVersionValid
//     char m_szVersionDate[12] (no terminator)          m_bVersionDateValid
//     GNSSReceiverInfo m_GNSSReceiverInfo               m_bGNSSReceiverInfoValid
//   Front panel, local time, daylight saving
//     uint8_t m_ui8LCDBacklight                         m_bLCDBacklightValid
//     uint8_t m_ui8CDisplayFormat                       m_bCDisplayFormatValid
//     uint8_t m_ui8KeylockMode                          m_bKeylockModeValid
//     int16_t m_i16LocalOffset                          m_bLocalOffsetValid
//     DSTConfig m_DST                                   m_bDSTValid
//   Serial ports and broadcast output (index UartIndex)
//     ComPortSettings m_aComPortSettings[2]             m_abComPortSettingsValid[2]
//     int m_nConnectedComPort (0, 1; 2 = unknown)       m_bConnectedComPortValid
//     BroadcastConfig m_aBroadcast[2]                   m_abBroadcastValid[2]
//     char m_aszCustomBroadcastString[2][151]           m_abCustomBroadcastStringValid[2]
//   Outputs and status relay (index 0 IRIG-B, 1 programmable pulse)
//     PulseOutputConfig m_aPulseOutputs[2]              m_abPulseOutputValid[2]
//     uint8_t m_ui8RelayConfig                          m_bRelayConfigValid
//   Reception, antenna, event input, out of lock
//     GNSSSourceConfig m_GNSSSource                     m_bGNSSSourceValid
//     AntennaVoltageConfig m_AntennaVoltage             m_bAntennaVoltageValid
//     CableDelayConfig m_CableDelay                     m_bCableDelayValid
//     EventInputConfig m_EventInput                     m_bEventInputValid
//     uint16_t m_ui16OutOfLockTime                      m_bOutOfLockTimeValid
//   Options board and power supply
//     AuxBoardConfig m_AuxBoard                         m_bAuxBoardValid
//     int32_t m_i32AuxBoardTimeDeviation                m_bAuxBoardTimeDeviationValid
//     uint8_t m_ui8PowerSupply                          m_bPowerSupplyValid
//   Security and spoofing
//     uint8_t m_ui8SecurityLevel                        m_bSecurityLevelValid
//     bool m_bWriteSecurityLevel                        (no flag; not reset)
//     uint8_t m_aui8NewAdministratorPassword[16]        (no flag; empty = none pending)
//     uint8_t m_aui8NewOperatorPassword[16]             (no flag; empty = none pending)
//     SpoofDetectionConfig m_SpoofDetection             m_bSpoofDetectionValid
//     uint32_t m_ui32SpoofAutoRelock                    m_bSpoofAutoRelockValid
//     uint8_t m_ui8SpoofRelock                          m_bSpoofRelockValid
//     SpoofStatusRecord m_SpoofStatus                   m_bSpoofStatusValid
//     uint16_t m_ui16SpoofState                         m_bSpoofStateValid
//   Faults
//     uint16_t m_ui16FaultStatus                        m_bFaultStatusValid
//     uint16_t m_ui16FaultMask                          m_bFaultMaskValid
//     uint16_t m_ui16FaultLatch                         m_bFaultLatchValid
//     uint16_t m_ui16FaultClear                         m_bFaultClearValid
//   Status and performance (read only)
//     DeviceTimeRecord m_DeviceTime                     m_bDeviceTimeValid
//     DeviceDateTime m_DeviceDateTime                   (no flag; follows m_DeviceTime)
//     PositionLockRecord m_PositionLock                 m_bPositionLockValid
//     PositionLearnRecord m_PositionLearn               m_bPositionLearnValid
//     PositionRecord m_Position                         m_bPositionValid
//     SignalToNoiseRecord m_SignalToNoise               m_bSignalToNoiseValid
//     AntennaStatusRecord m_AntennaStatus               m_bAntennaStatusValid
//     float m_afPowerSupplyVoltage[2]                   m_bPowerSupplyVoltageValid
//     float m_fTimeQuality                              m_bTimeQualityValid
//     float m_fAccuracyConfidenceFactor                 m_bAccuracyConfidenceFactorValid
//     uint8_t m_ui8OscillatorType                       m_bOscillatorTypeValid
//     float m_afHoldoverTable[14]                       m_bHoldoverTableValid
//     RunTimeRecord m_RunTime                           m_bRunTimeValid
//     SlewRateRecord m_SlewRate                         m_bSlewRateValid
//
// Supported choice tables (constants, set up by the class's member
// initialisers, so they hold before any constructor body runs):
//     const int32_t* m_pSupportedBaudRates;      int m_nSupportedBaudRates (9)
//     const int32_t* m_pSupportedBroadcastModes; int m_nSupportedBroadcastModes (10)
#pragma once

#include <cstdint>
#include <cstddef>

// The clock's two serial ports; eUART_END_LIST is their number.
enum UartIndex
{
    eUART_COM1 = 0,
    eUART_COM2 = 1,
    eUART_END_LIST = 2
};

// Pulse outputs of the clock (index of m_aPulseOutputs).
enum PulseOutputIndex
{
    ePULSE_OUTPUT_IRIGB = 0,
    ePULSE_OUTPUT_PROGRAMMABLE = 1,
    ePULSE_OUTPUT_END_LIST = 2
};

// Bits of PulseOutputConfig::ui8Mode.
enum PulseModeBits : uint8_t
{
    ePULSE_MODE_MASK = 0x0F,
    ePULSE_TIME_REFERENCE_BIT = 0x20,
    ePULSE_C37118_BIT = 0x40,
    ePULSE_POLARITY_BIT = 0x80
};

// Bits of m_ui8RelayConfig.
enum RelayConfigBits : uint8_t
{
    eRELAY_OUT_OF_LOCK = 0x01,
    eRELAY_FAULT = 0x02,
    eRELAY_ALARM = 0x04,
    eRELAY_STABILIZED = 0x08
};

// Bits of GNSSSourceConfig::ui8Mask.
enum GNSSSourceBits : uint8_t
{
    eGNSS_GPS = 0x01,
    eGNSS_GLONASS = 0x02,
    eGNSS_GALILEO = 0x04,
    eGNSS_BEIDOU = 0x08,
    eGNSS_GPS_COMPANION = 0x40   // written together with GPS by the Misc page
};

// Bit 2 of AuxBoardConfig::ui8Flags: monitor input frequency (0 60 Hz, 1 50 Hz).
enum : uint8_t { eAUX_FLAG_INPUT_50HZ = 0x04 };

// Length of the custom broadcast format text and of its NUL-terminated field.
enum : unsigned
{
    CUSTOM_BROADCAST_STRING_MAX = 150,
    CUSTOM_BROADCAST_STRING_FIELD = 151,
    NEW_PASSWORD_FIELD = 16,
    NEW_PASSWORD_MAX = 15
};

#pragma pack(push, 1)

struct FirmwareVersion
{
    uint8_t ui8Major;
    uint8_t ui8Minor;
    uint8_t ui8Build;   // 0 = release
};
static_assert(sizeof(FirmwareVersion) == 3, "FirmwareVersion layout");

// Response 263, receiver kind 0: NUL-terminated version texts.
struct GNSSReceiverText
{
    char szFirmwareVersion[30];   // bytes 2..31
    char szHardwareVersion[23];   // bytes 32..54
};

// Response 263, any other receiver kind: fixed-width fields without terminators.
struct GNSSReceiverFixed
{
    char achFirmwareVersion[12];  // bytes 2..13
    char achFirmwareRevision[11]; // bytes 14..24
    char achModelNumber[15];      // bytes 25..39
    char achSerialNumber[15];     // bytes 40..54
};

// Response 263: GNSS receiver information. Byte 1 tells which layout follows.
struct GNSSReceiverInfo
{
    uint8_t ui8Parameter;
    uint8_t ui8Kind;        // 0: GNSSReceiverText; other: GNSSReceiverFixed
    union
    {
        GNSSReceiverText Text;
        GNSSReceiverFixed Fixed;
    };
};
static_assert(sizeof(GNSSReceiverInfo) == 55, "GNSSReceiverInfo layout");

struct DSTRule
{
    uint8_t ui8DayOfWeek;    // 0 Sunday .. 6 Saturday
    uint16_t ui16Minute;     // minute of the day 0..1439
    uint8_t ui8Month;        // 0 January .. 11 December
    uint8_t ui8WeekOfMonth;  // 0..5
};
static_assert(sizeof(DSTRule) == 5, "DSTRule layout");

// Messages 270 / 524.
struct DSTConfig
{
    uint8_t ui8Mode;   // 0 Off, 1 On, 2 Auto
    DSTRule Start;
    DSTRule Stop;
};
static_assert(sizeof(DSTConfig) == 11, "DSTConfig layout");

// Messages 265 / 515, one per port.
struct ComPortSettings
{
    uint8_t ui8Port;       // UartIndex
    uint8_t ui8BaudRate;   // BaudRateIndex
    uint8_t ui8DataBits;   // DataBitsIndex
    uint8_t ui8StopBits;   // StopBitsIndex
    uint8_t ui8Parity;     // ParityIndex
};
static_assert(sizeof(ComPortSettings) == 5, "ComPortSettings layout");

// Messages 275 / 528 carry both ports, COM 1 first.
struct BroadcastConfig
{
    uint8_t ui8TimeReference;  // 0 UTC, 1 Local
    uint8_t ui8Mode;           // broadcast mode
    uint16_t ui16Reserved;     // kept as read, written back unchanged
};
static_assert(sizeof(BroadcastConfig) == 4, "BroadcastConfig layout");

// Messages 276 / 534, one per output.
struct PulseOutputConfig
{
    uint8_t ui8Output;            // 0 IRIG-B, 1 programmable
    uint8_t ui8Mode;              // PulseModeBits
    uint8_t ui8TimeHundredths;
    uint8_t ui8WidthHundredths;
    uint32_t ui32TimeSeconds;
    uint32_t ui32WidthSeconds;
};
static_assert(sizeof(PulseOutputConfig) == 12, "PulseOutputConfig layout");

// Messages 262 / 517.
struct GNSSSourceConfig
{
    uint8_t ui8Parameter;
    uint8_t ui8Mask;   // GNSSSourceBits
};
static_assert(sizeof(GNSSSourceConfig) == 2, "GNSSSourceConfig layout");

// Messages 290 / 537.
struct AntennaVoltageConfig
{
    uint8_t ui8Parameter;
    float fVoltage;   // volts
};
static_assert(sizeof(AntennaVoltageConfig) == 5, "AntennaVoltageConfig layout");

// Messages 273 / 526.
struct CableDelayConfig
{
    uint8_t ui8Parameter;
    uint32_t ui32Delay;   // nanoseconds, 0..999999
};
static_assert(sizeof(CableDelayConfig) == 5, "CableDelayConfig layout");

// Messages 274 / 527.
struct EventInputConfig
{
    uint8_t ui8TimeReference;          // 0 UTC, 1 Local
    uint8_t ui8Mode;                   // 0 PPS Deviation, 1 Event
    uint8_t ui8AuxBoardTimeReference;  // time and frequency monitor: 0 UTC, 1 Local
    uint8_t ui8Reserved;               // always 0
};
static_assert(sizeof(EventInputConfig) == 4, "EventInputConfig layout");

// Messages 277 / 538.
struct AuxBoardConfig
{
    uint8_t ui8Type;    // 0..7
    uint8_t ui8Flags;   // eAUX_FLAG_INPUT_50HZ
};
static_assert(sizeof(AuxBoardConfig) == 2, "AuxBoardConfig layout");

// Messages 341 / 569.
struct SpoofDetectionConfig
{
    uint8_t ui8Enable;
    uint16_t ui16Threshold;
};
static_assert(sizeof(SpoofDetectionConfig) == 3, "SpoofDetectionConfig layout");

// Response 344.
struct SpoofStatusRecord
{
    uint16_t ui16Value;    // shown as "%d"
    uint8_t ui8Status;     // 0 Running, other Failure
    uint8_t ui8Unused;
};
static_assert(sizeof(SpoofStatusRecord) == 4, "SpoofStatusRecord layout");

// Response 293.
struct DeviceTimeRecord
{
    uint32_t ui32Seconds;     // since 2011-01-01 00:00:00
    uint8_t ui8FaultDetail;   // detail of fault bit 2
    uint8_t aui8Unused[13];
};
static_assert(sizeof(DeviceTimeRecord) == 18, "DeviceTimeRecord layout");

// Response 296.
struct PositionLockRecord
{
    uint8_t ui8PositionMode;  // 0..5
    uint8_t ui8LockState;     // 0 Acquiring Time, 1 Unlocked, 2 Locked
};
static_assert(sizeof(PositionLockRecord) == 2, "PositionLockRecord layout");

// Response 330.
struct PositionLearnRecord
{
    uint8_t ui8PositionMode;
    uint32_t ui32LearnCount;
    uint32_t ui32LearnTotal;
};
static_assert(sizeof(PositionLearnRecord) == 9, "PositionLearnRecord layout");

// Response 295.
struct PositionRecord
{
    int32_t i32Longitude;   // thousandths of an arc-second, east positive
    int32_t i32Latitude;    // thousandths of an arc-second, north positive
    int32_t i32Elevation;   // centimetres
    uint8_t ui8SatellitesGPS;
    uint8_t ui8SatellitesGLONASS;
    uint8_t ui8SatellitesGalileo;
    uint8_t ui8SatellitesBeiDou;
};
static_assert(sizeof(PositionRecord) == 16, "PositionRecord layout");

// Response 355.
struct SignalToNoiseRecord
{
    uint8_t ui8Parameter;
    uint8_t ui8GPS;
    uint8_t ui8GLONASS;
    uint8_t ui8BeiDou;
    uint8_t ui8Galileo;
};
static_assert(sizeof(SignalToNoiseRecord) == 5, "SignalToNoiseRecord layout");

// Response 289 without its first byte (the request parameter is not kept).
struct AntennaStatusRecord
{
    uint8_t ui8Status;   // 0..5
    float fVoltage;      // volts
    float fCurrent;      // milliamperes
};
static_assert(sizeof(AntennaStatusRecord) == 9, "AntennaStatusRecord layout");

// Response 284.
struct RunTimeRecord
{
    uint16_t ui16PowerCycles;
    uint32_t ui32CurrentRunTime;    // seconds
    uint32_t ui32PreviousRunTime;   // seconds
    uint32_t ui32TotalRunTime;      // seconds
    uint8_t aui8Unused[8];
};
static_assert(sizeof(RunTimeRecord) == 22, "RunTimeRecord layout");

// Response 282.
struct SlewRateRecord
{
    uint32_t ui32SlewRate;    // 2000..10000000
    uint32_t ui32SlewLimit;   // 0..250000000
};
static_assert(sizeof(SlewRateRecord) == 8, "SlewRateRecord layout");

#pragma pack(pop)

// The clock's time broken down into calendar fields (not a wire record).
struct DeviceDateTime
{
    uint32_t ui32Seconds;        // input: seconds since 2011-01-01 00:00:00
    int16_t i16Offset;           // input: minutes added before conversion
    int8_t i8LeapSeconds;        // input: seconds subtracted before conversion
    uint16_t ui16Year;
    uint8_t ui8Month;            // 1..12
    uint8_t ui8Day;              // 1..31
    uint8_t ui8Hour;
    uint8_t ui8Minute;
    uint8_t ui8Second;
    uint16_t ui16DayOfYear;      // 1..366
    uint8_t ui8DayOfWeek;        // 0 Sunday .. 6 Saturday
    uint32_t ui32SecondsOfYear;
};

// An angle split for display. Degrees are 16 bits wide so that any 32-bit
// input (up to 596 degrees) is represented without wrapping.
struct AngleDMS
{
    uint8_t ui8Positive;         // 1 when the angle is 0 or more
    uint16_t ui16Degrees;
    uint8_t ui8Minutes;
    uint8_t ui8Seconds;
    uint16_t ui16Thousandths;    // 0..999
};

// Fills the calendar fields of dt from its seconds, offset and leap seconds.
void SecondsToDate(DeviceDateTime& dt);

// Splits an angle in thousandths of an arc-second; does nothing without pDMS.
void AngleToDMS(int32_t i32Angle, AngleDMS* pDMS);
