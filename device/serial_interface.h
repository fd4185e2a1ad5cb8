// SerialInterface: the PC end of the serial line to the clock.
//
// It finds the PC's serial ports, remembers the chosen port and its framing,
// opens and configures the port (POSIX termios: raw, CLOCAL|CREAD, no flow
// control, exclusive use through flock), and writes and reads bytes with
// time-outs derived from the line rate.
//
// Bytes cross this interface as strings holding one character per byte
// (character code = byte value, 0..255).  Use SerialBytesToString and
// SerialStringToBytes to convert; never go through a locale or UTF-8
// conversion, which would mangle bytes of 0x80 and above.
//
// Port names: a port's path is its device node (e.g. "/dev/ttyUSB0"); its
// name, as shown and stored in the settings, is the path without "/dev/"
// ("ttyUSB0", "pts/3"), case kept.
#pragma once

#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/thread.h>

#include <cstddef>
#include <cstdint>
#include <vector>

enum BaudRateIndex
{
    eBAUDRATE_1200 = 0,
    eBAUDRATE_2400,
    eBAUDRATE_4800,
    eBAUDRATE_9600,
    eBAUDRATE_19200,
    eBAUDRATE_38400,
    eBAUDRATE_57600,
    eBAUDRATE_115200,
    eBAUDRATE_230400,
    eBAUDRATE_460800,
    eBAUDRATE_921600,
    eBAUDRATE_END_LIST,
    eBAUDRATE_DEFAULT = eBAUDRATE_115200
};

enum DataBitsIndex
{
    eDATABITS_7 = 0,
    eDATABITS_8,
    eDATABITS_END_LIST
};

enum ParityIndex
{
    ePARITY_NONE = 0,
    ePARITY_EVEN,
    ePARITY_ODD,
    ePARITY_END_LIST
};

enum StopBitsIndex
{
    eSTOPBITS_1 = 0,
    eSTOPBITS_2,
    eSTOPBITS_END_LIST
};

// Result codes of SerialInterface (a space of their own, not DeviceResult).
enum SerialResult
{
    eSERIAL_OK = 0,                  // Open: opened and configured, or already open
    eSERIAL_EMPTY_PATH = -1,         // Open
    eSERIAL_NO_RX_BUFFER = -1,       // Receive: read buffer could not be allocated
    eSERIAL_OPEN_FAILED = -2,        // Open: the port could not be opened (missing, busy, no access, path too long)
    eSERIAL_NOT_OPEN = -2,           // CompareSettings, SetBaudRate, SetOpenPortSettings
    eSERIAL_BAD_BAUDRATE = -3,       // Open: baud-rate index has no table entry
    eSERIAL_BAD_PARITY = -4,         // Open
    eSERIAL_BAD_DATABITS = -5,       // Open
    eSERIAL_SETTINGS_REFUSED = -6,   // Open, SetOpenPortSettings: the port refused the line settings
    eSERIAL_RATE_NOT_IN_TABLE = -6,  // SetBaudRate
    eSERIAL_EVENT_FAILED = -7,       // Open (kept for the code space; not produced on POSIX)
    eSERIAL_SAME_RATE = -7,          // SetBaudRate
    eSERIAL_TIMEOUTS_FAILED = -8,    // Open (kept for the code space; not produced on POSIX)
    eSERIAL_SETUP_FAILED = -9,       // Open (kept for the code space; not produced on POSIX)
    eSERIAL_SETTINGS_EQUAL = -9,     // CompareSettings
    eSERIAL_NO_TX_BUFFER = -11,      // Send: send buffer could not be built
    eSERIAL_RX_TIMEOUT = -12,        // Receive: nothing read before the time-out
    eSERIAL_THREAD_DELETED = -13,    // SendRepeated: the worker thread is being deleted
    // Receive, Send, SendRepeated: the port failed or hung up (an adapter
    // unplugged); it will bring nothing more.  The value is that of
    // eRESULT_PORT_LOST, so the code passes through Device::SendRequest as
    // the matching DeviceResult instead of posing as a NAK code.
    eSERIAL_PORT_LOST = -25
};

// Why a port that exists cannot be opened by this program, as found by
// enumeration (per listed port) and by the last Open.
enum SerialPortAccess
{
    eSERIAL_ACCESS_OK = 0,       // opens, or failed for another reason
    eSERIAL_ACCESS_DENIED,       // the system refused this user (EACCES, EPERM)
    eSERIAL_ACCESS_IN_USE        // another program holds it (its lock, or exclusive mode)
};

// Port paths are refused (eSERIAL_OPEN_FAILED) from this length on.
constexpr size_t SERIAL_PORT_PATH_LIMIT = 512;
constexpr int SERIAL_MAX_PORTS = 254;

class SerialInterface
{
public:
    SerialInterface();
    ~SerialInterface();   // closes the port

    SerialInterface(const SerialInterface&) = delete;
    SerialInterface& operator=(const SerialInterface&) = delete;

    // ---- Port list -------------------------------------------------------
    // Opens and closes every candidate device node once (without changing
    // its settings) and keeps the terminals that opened, in natural order;
    // returns their count.  Ports that exist but are refused to this user or
    // held by another program are kept too, with that reason
    // (GetAvailableSerialPortAccess), so the user learns why.  With
    // bSelectFirst and at least one port, the first port this user can open
    // is selected (port 0 when there is none); otherwise the selection is
    // left as it was.  The port must be closed.
    int EnumerateSerialPorts(bool bSelectFirst);
    int GetNumberOfAvailableSerialPorts() const;
    wxString GetAvailableSerialPortName(int nIndex) const;   // "" when out of range
    SerialPortAccess GetAvailableSerialPortAccess(int nIndex) const;   // OK when out of range
    bool SelectSerialPort(int nIndex);                         // no index check
    bool SetSerialPortByIndex(int nIndex);
    bool SetSerialPortByName(const wxString& strName);        // exact, case-sensitive
    int GetSerialPortIndex() const;                            // -1 when none / not listed
    wxString GetSerialPortName() const;
    wxString GetSerialPortPath() const;

    // Test hooks, shared by all instances: extra device paths (e.g. a
    // pseudo-terminal's slave) that enumeration tries besides the serial
    // device nodes, and a switch that leaves the machine's own serial device
    // nodes out of enumeration (on by default), so that tests never touch a
    // real port such as a virtual machine's console.
    static void AddCandidatePortPath(const wxString& strPath);
    static void ClearCandidatePortPaths();
    static void SetSystemPortScan(bool bEnabled);

    // ---- Settings (take effect at the next open) -------------------------
    bool SetBaudRateIndex(int nIndex);
    bool SetDataBitsIndex(int nIndex);
    bool SetParityIndex(int nIndex);
    bool SetStopBitsIndex(int nIndex);
    int GetBaudRateIndex() const;     // -1 when outside its table
    int GetDataBitsIndex() const;
    int GetParityIndex() const;
    int GetStopBitsIndex() const;
    long GetBaudRate() const;
    long GetDataBits() const;
    long GetStopBits() const;
    wxString GetBaudRateString() const;
    wxString GetDataBitsString() const;
    wxString GetParityString() const;
    wxString GetStopBitsString() const;
    wxString GetFramingString() const;

    // Changes the rate of the open port at once.  -2 port closed, -7 same as
    // the stored rate, -6 not in the table; else the new rate, or the
    // previous rate when the port refused it (the stored index keeps the new
    // value either way).
    long SetBaudRate(long lBaudRate);

    // Puts the open port at once on the given settings and, when it takes
    // them, keeps them as the selected settings (0).  -2 port closed; -3, -4,
    // -5 or -6 an index outside its table (baud rate, parity, data bits, stop
    // bits); -6 the port refused them: it is put back on the selected
    // settings, which stay as they were.
    int SetOpenPortSettings(int nBaudRateIndex, int nDataBitsIndex, int nParityIndex,
                            int nStopBitsIndex);

    // ---- Static conversions ----------------------------------------------
    static wxString ConvertToBaudRateString(int nIndex);     // "" out of range
    static long ConvertToBaudRateLong(int nIndex);           // -1 out of range
    static int ConvertToBaudRateIndex(long lBaudRate);       // -1 out of range
    static wxString ConvertToDataBitsString(int nIndex);
    static long ConvertToDataBitsLong(int nIndex);           // 0 out of range
    static int ConvertToDataBitsIndex(long lDataBits);
    static wxString ConvertToParityString(int nIndex);
    static int ConvertToParityIndex(const wxString& strParity, bool bCaseSensitive);
    static wxString ConvertToStopBitsString(int nIndex);
    static long ConvertToStopBitsLong(int nIndex);           // 0 out of range
    static int ConvertToStopBitsIndex(long lStopBits);
    static wxString ConvertToFramingString(int nDataBitsIndex, int nParityIndex, int nStopBitsIndex);

    // ---- Port ------------------------------------------------------------
    // 0 opened (or already open: nothing changes), else a negative SerialResult.
    // After eSERIAL_OPEN_FAILED, GetOpenFailureAccess tells a refusal or a
    // port in use from a missing one.
    int Open(const wxString& strPath, int nBaudRateIndex, int nDataBitsIndex, int nParityIndex,
             int nStopBitsIndex);
    // Opens the selected port with the stored settings unless already open;
    // true when the port is open afterwards.
    bool Reopen();
    bool IsOpen() const;
    SerialPortAccess GetOpenFailureAccess() const;
    void Close(bool bPurge);
    void Purge();
    // -1 means "do not compare".  -2 port closed, 1 a setting differs, -9 all equal.
    int CompareSettings(int nBaudRateIndex, int nDataBitsIndex, int nParityIndex,
                        int nStopBitsIndex) const;

    // ---- Input and output ------------------------------------------------
    // Writes the bytes of strData; time-out 0 = 125 % of the line time (at
    // least 1 ms).  Returns the number of bytes written, -11, or -25 when
    // the port fails or hangs up.
    long Send(const wxString& strData, unsigned long ulTimeoutMs = 0);

    // Send, up to nCount times, until the whole text is out, re-queuing a
    // clone of pProgressEvent to pEventHandler every 250 ms.  Returns the
    // last Send's result (at once when it is -25), -1 when nCount <= 0, or
    // -13 when the worker thread (pWorkerThread, else the calling thread) is
    // being deleted.
    long SendRepeated(const wxString& strData, wxThread* pWorkerThread, const wxThreadEvent* pProgressEvent,
                      wxEvtHandler* pEventHandler, unsigned long ulTimeoutMs, int nCount);

    // Reads what arrives within the time-out (0 = 150 % of the line time of
    // the bytes wanted, at least 25 ms) and appends it to strRxData: in raw
    // mode one character per byte, in text mode the bytes up to the first
    // zero byte, trimmed.  Wants ulExpectedResponseLength minus the text's
    // current length bytes (1 when ulExpectedResponseLength is 0).  Returns
    // the number of bytes read, -1, -12, or -25 at once when the port fails
    // or hangs up with nothing read.
    long Receive(wxString& strRxData, bool bRaw, unsigned long ulExpectedResponseLength,
                 unsigned long ulTimeoutMs = 0);

private:
    unsigned long ComputeTimeout(size_t nCharacters, unsigned int uiPercentTimesTen) const;
    // Whether a device node is a port to list, and how far this user may use
    // it; beside the port layer that opens it.
    static bool ProbePort(const wxString& strPath, SerialPortAccess& eAccess);

    wxArrayString m_aAvailableSerialPortPaths;
    std::vector<SerialPortAccess> m_aAvailableSerialPortAccess;   // one per listed path
    wxString m_strSerialPortPath;
    int m_nBaudRateIndex;
    int m_nDataBitsIndex;
    int m_nParityIndex;
    int m_nStopBitsIndex;
    SerialPortAccess m_eOpenFailureAccess;   // why the last Open failed
    int m_nPortFd;          // the open port; -1 while closed
};

// Byte <-> string conversions across the SerialInterface boundary.
wxString SerialBytesToString(const uint8_t* pBytes, size_t nLength);
// False (and aBytes cleared) when a character is above 0xFF.
bool SerialStringToBytes(const wxString& strData, std::vector<uint8_t>& aBytes);

// The port name of a path: "" for an empty path; the path without a leading
// "/dev/"; any other path without its leading characters that are neither
// letters nor digits.
wxString GetPortNameFromPath(const wxString& strPath);

// Natural-order comparison of two ports' names (ttyS2 before ttyS10);
// negative, 0 or positive.  Usable with wxArrayString::Sort.
int ComparePortNames(const wxString& strPathA, const wxString& strPathB);

// Sleeps the given number of milliseconds.
void SleepMilliseconds(unsigned long ulMilliseconds);
