// SerialInterface on POSIX termios: opening and probing ports, line settings,
// and input and output.  The port list is in serial_port_list.cpp.

// The port is opened non-blocking and used in raw mode with VMIN = VTIME = 0,
// so a read returns at once with whatever has arrived.  Waiting is done on
// the descriptor (ppoll) against a deadline on the steady clock, never in
// fixed sleep steps, so reception keeps up with the line.
#include "serial_interface.h"

#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using SteadyClock = std::chrono::steady_clock;

namespace
{
// ---------------------------------------------------------------------------
// Tables: the texts are the only source of the numbers.
const char* const kBaudRateTexts[eBAUDRATE_END_LIST] = {
    "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"};
const speed_t kBaudRateSpeeds[eBAUDRATE_END_LIST] = {
    B1200, B2400, B4800, B9600, B19200, B38400, B57600, B115200, B230400, B460800, B921600};
const char* const kDataBitsTexts[eDATABITS_END_LIST] = {"7-Bits", "8-Bits"};
const long kDataBitsValues[eDATABITS_END_LIST] = {7, 8};
const char* const kParityTexts[ePARITY_END_LIST] = {"None", "Even", "Odd"};
const char* const kStopBitsTexts[eSTOPBITS_END_LIST] = {"1-Bit", "2-Bits"};
const long kStopBitsValues[eSTOPBITS_END_LIST] = {1, 2};

constexpr unsigned long kReceiveMinimumTimeoutMs = 25;
constexpr unsigned int kSendTimeoutPermille = 1250;     // 125 % of the line time
constexpr unsigned int kReceiveTimeoutPermille = 1500;  // 150 %
constexpr auto kProgressRepeat = std::chrono::milliseconds(250);

bool IsIndexIn(int nIndex, int nEnd)
{
    return nIndex >= 0 && nIndex < nEnd;
}

// Lookups in the tables above; out-of-range input gives "", 0 or -1.
template <size_t N>
wxString TableText(const char* const (&aTexts)[N], int nIndex)
{
    return IsIndexIn(nIndex, static_cast<int>(N)) ? wxString(aTexts[nIndex]) : wxString();
}

template <size_t N>
long TableValue(const long (&aValues)[N], int nIndex)
{
    return IsIndexIn(nIndex, static_cast<int>(N)) ? aValues[nIndex] : 0;
}

template <size_t N>
int TableIndex(const long (&aValues)[N], long lValue)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (aValues[i] == lValue)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The POSIX port layer.  Every call reports a result code; errno holds the
// cause of an ePORT_ERR_FAIL.
enum PortResult
{
    ePORT_OK = 0,
    ePORT_ERR_ARG = -1,    // invalid argument
    ePORT_ERR_FAIL = -2,   // the system call failed (see errno)
    ePORT_ERR_SUPP = -4    // the port did not take the settings asked for
};

struct LineSettings
{
    speed_t speed;
    long lDataBits;    // 7 or 8
    int nParity;       // ParityIndex
    long lStopBits;    // 1 or 2
};

PortResult PortOpen(const char* pszPath, int& nFd)
{
    nFd = -1;
    if (pszPath == nullptr || *pszPath == '\0')
        return ePORT_ERR_ARG;
    int fd;
    do
        fd = ::open(pszPath, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return ePORT_ERR_FAIL;
    // No sharing: a second user of the port (another instance, a terminal
    // program using flock) gets EWOULDBLOCK.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int nError = errno;
        ::close(fd);
        errno = nError;
        return ePORT_ERR_FAIL;
    }
    nFd = fd;
    return ePORT_OK;
}

PortResult PortClose(int& nFd)
{
    if (nFd < 0)
        return ePORT_ERR_ARG;
    const int nResult = ::close(nFd);   // also drops the flock
    nFd = -1;
    return nResult == 0 || errno == EINTR ? ePORT_OK : ePORT_ERR_FAIL;
}

// The line settings of the four indices: eSERIAL_OK, or the SerialResult of
// the first index outside its table.  Stop bits other than 2 are 1.
int MakeLineSettings(int nBaudRateIndex, int nDataBitsIndex, int nParityIndex, int nStopBitsIndex,
                     LineSettings& settings)
{
    if (SerialInterface::ConvertToBaudRateLong(nBaudRateIndex) < 0)
        return eSERIAL_BAD_BAUDRATE;
    if (!IsIndexIn(nParityIndex, ePARITY_END_LIST))
        return eSERIAL_BAD_PARITY;
    settings.lDataBits = SerialInterface::ConvertToDataBitsLong(nDataBitsIndex);
    if (settings.lDataBits == 0)
        return eSERIAL_BAD_DATABITS;
    settings.speed = kBaudRateSpeeds[nBaudRateIndex];
    settings.nParity = nParityIndex;
    settings.lStopBits = nStopBitsIndex == eSTOPBITS_2 ? 2 : 1;
    return eSERIAL_OK;
}

PortResult PortConfigure(int nFd, const LineSettings& settings)
{
    termios tio{};
    if (::tcgetattr(nFd, &tio) != 0)
        return ePORT_ERR_FAIL;

    ::cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNPAR | PARMRK);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag |= settings.lDataBits == 7 ? CS7 : CS8;
    if (settings.nParity == ePARITY_EVEN)
        tio.c_cflag |= PARENB;
    else if (settings.nParity == ePARITY_ODD)
        tio.c_cflag |= PARENB | PARODD;
    if (settings.lStopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, settings.speed) != 0 || ::cfsetospeed(&tio, settings.speed) != 0)
        return ePORT_ERR_ARG;
    if (::tcsetattr(nFd, TCSANOW, &tio) != 0)
        return ePORT_ERR_FAIL;

    // tcsetattr succeeds when any part of the request was taken: read back.
    termios actual{};
    if (::tcgetattr(nFd, &actual) != 0)
        return ePORT_ERR_FAIL;
    const tcflag_t kLineBits = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | CREAD;
    if ((actual.c_cflag & kLineBits) != (tio.c_cflag & kLineBits)
        || ::cfgetispeed(&actual) != settings.speed || ::cfgetospeed(&actual) != settings.speed)
        return ePORT_ERR_SUPP;
    return ePORT_OK;
}

// DTR and RTS are not used as control lines: hold them off.  Devices without
// modem lines (pseudo-terminals) refuse the call, which is fine.
PortResult PortLowerControlLines(int nFd)
{
    int nBits = TIOCM_DTR | TIOCM_RTS;
    return ::ioctl(nFd, TIOCMBIC, &nBits) == 0 ? ePORT_OK : ePORT_ERR_FAIL;
}

PortResult PortSetSpeed(int nFd, speed_t speed)
{
    termios tio{};
    if (::tcgetattr(nFd, &tio) != 0)
        return ePORT_ERR_FAIL;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return ePORT_ERR_ARG;
    if (::tcsetattr(nFd, TCSANOW, &tio) != 0)
        return ePORT_ERR_FAIL;
    termios actual{};
    if (::tcgetattr(nFd, &actual) != 0)
        return ePORT_ERR_FAIL;
    return ::cfgetospeed(&actual) == speed ? ePORT_OK : ePORT_ERR_SUPP;
}

PortResult PortPurge(int nFd)
{
    return ::tcflush(nFd, TCIOFLUSH) == 0 ? ePORT_OK : ePORT_ERR_FAIL;
}

// Non-blocking write; "would block" is a write of 0 bytes.
PortResult PortWrite(int nFd, const uint8_t* pData, size_t nLength, size_t& nWritten)
{
    nWritten = 0;
    const ssize_t n = ::write(nFd, pData, nLength);
    if (n >= 0)
    {
        nWritten = static_cast<size_t>(n);
        return ePORT_OK;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? ePORT_OK : ePORT_ERR_FAIL;
}

// Waits until everything written has left the PC.
PortResult PortDrain(int nFd)
{
    int nResult;
    do
        nResult = ::tcdrain(nFd);
    while (nResult != 0 && errno == EINTR);
    return nResult == 0 ? ePORT_OK : ePORT_ERR_FAIL;
}

// Non-blocking read; nothing there yet is a read of 0 bytes.
PortResult PortRead(int nFd, uint8_t* pData, size_t nLength, size_t& nRead)
{
    nRead = 0;
    const ssize_t n = ::read(nFd, pData, nLength);
    if (n >= 0)
    {
        nRead = static_cast<size_t>(n);
        return ePORT_OK;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? ePORT_OK : ePORT_ERR_FAIL;
}

// Waits on the descriptor for nEvents until the deadline.  bHangup reports a
// port that has gone away (or an error condition on it).
PortResult PortWait(int nFd, short nEvents, SteadyClock::time_point deadline, bool& bHangup)
{
    bHangup = false;
    const auto remaining = deadline - SteadyClock::now();
    if (remaining <= SteadyClock::duration::zero())
        return ePORT_OK;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    pollfd pfd{nFd, nEvents, 0};
    const int nResult = ::ppoll(&pfd, 1, &ts, nullptr);
    if (nResult < 0)
        return errno == EINTR ? ePORT_OK : ePORT_ERR_FAIL;
    bHangup = nResult > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    return ePORT_OK;
}

// Converts a path for the system; refuses paths the system could not name
// exactly (too long, holding a NUL, not convertible).
bool PathToSystem(const wxString& strPath, wxCharBuffer& buffer)
{
    if (strPath.length() >= SERIAL_PORT_PATH_LIMIT || strPath.find(wxUniChar(0)) != wxString::npos)
        return false;
    buffer = strPath.fn_str();
    return buffer.data() != nullptr && buffer.length() != 0;
}

// Why PortOpen failed, as far as the user can act on it.  A port in exclusive
// mode (TIOCEXCL) refuses with EBUSY, one locked by another program with
// EWOULDBLOCK.
SerialPortAccess AccessFromError(int nError)
{
    if (nError == EACCES || nError == EPERM)
        return eSERIAL_ACCESS_DENIED;
    if (nError == EWOULDBLOCK || nError == EAGAIN || nError == EBUSY)
        return eSERIAL_ACCESS_IN_USE;
    return eSERIAL_ACCESS_OK;
}

bool IsCharacterDevice(const char* pszPath)
{
    struct stat st{};
    return ::stat(pszPath, &st) == 0 && S_ISCHR(st.st_mode);
}

// The serial driver creates nodes for every UART slot (ttyS0..ttyS31) whether
// or not a UART sits behind it; an empty slot reports type 0 (unknown).  Only
// a port that could not be opened needs this: one that opens is asked
// directly.
bool IsEmptyUartSlot(const wxString& strPath)
{
    const wxString strName = strPath.AfterLast(wxS('/'));
    if (!strName.StartsWith(wxS("ttyS")))
        return false;
    std::ifstream type(std::string("/sys/class/tty/") + strName.ToStdString() + "/type");
    int nType = -1;
    return (type >> nType) && nType == 0;
}

// Overwrites bytes that may have held a password block.
void WipeBytes(std::vector<uint8_t>& aBytes)
{
    if (!aBytes.empty())
        explicit_bzero(aBytes.data(), aBytes.size());
}
}  // namespace

// ===========================================================================
// Free helpers

wxString SerialBytesToString(const uint8_t* pBytes, size_t nLength)
{
    if (pBytes == nullptr || nLength == 0)
        return wxString();
    std::wstring ws(nLength, L'\0');
    // The bytes may be a password block on its way out: the working copy is
    // overwritten once the result has been made from it.
    struct Wiper
    {
        std::wstring& ws;
        ~Wiper() { explicit_bzero(&ws[0], ws.size() * sizeof(wchar_t)); }
    } wiper{ws};
    for (size_t i = 0; i < nLength; ++i)
        ws[i] = static_cast<wchar_t>(pBytes[i]);
    return wxString(ws.data(), ws.size());
}

bool SerialStringToBytes(const wxString& strData, std::vector<uint8_t>& aBytes)
{
    aBytes.clear();
    aBytes.reserve(strData.length());
    for (wxString::const_iterator it = strData.begin(); it != strData.end(); ++it)
    {
        const wxUniChar::value_type v = (*it).GetValue();
        if (v > 0xFF)
        {
            aBytes.clear();
            return false;
        }
        aBytes.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

void SleepMilliseconds(unsigned long ulMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ulMilliseconds));
}

// ===========================================================================
// SerialInterface

SerialInterface::SerialInterface()
    : m_nBaudRateIndex(eBAUDRATE_DEFAULT),
      m_nDataBitsIndex(eDATABITS_8),
      m_nParityIndex(ePARITY_NONE),
      m_nStopBitsIndex(eSTOPBITS_1),
      m_eOpenFailureAccess(eSERIAL_ACCESS_OK),
      m_nPortFd(-1)
{
}

SerialInterface::~SerialInterface()
{
    Close(false);
}

// Whether a path is a port to list, and how far this user may use it.  The
// probe leaves the port exactly as it was: a device node may be in use by
// something that does not lock it (a console, a daemon), whose line settings
// and queued data must survive our enumeration.  A port that exists but is
// refused to this user or held by another program is listed with that
// reason, so the user learns why it cannot be used; without a descriptor to
// ask, it must at least be a device node with a UART behind it.
bool SerialInterface::ProbePort(const wxString& strPath, SerialPortAccess& eAccess)
{
    eAccess = eSERIAL_ACCESS_OK;
    wxCharBuffer systemPath;
    if (!PathToSystem(strPath, systemPath))
        return false;
    int nFd = -1;
    if (PortOpen(systemPath.data(), nFd) != ePORT_OK)
    {
        eAccess = AccessFromError(errno);
        return eAccess != eSERIAL_ACCESS_OK && IsCharacterDevice(systemPath.data()) && !IsEmptyUartSlot(strPath);
    }
    termios tio{};
    const bool bTerminal = ::tcgetattr(nFd, &tio) == 0;
    PortClose(nFd);
    return bTerminal;
}

// ---- Settings ---------------------------------------------------------------

bool SerialInterface::SetBaudRateIndex(int nIndex)
{
    if (!IsIndexIn(nIndex, eBAUDRATE_END_LIST))
        return false;
    m_nBaudRateIndex = nIndex;
    return true;
}

bool SerialInterface::SetDataBitsIndex(int nIndex)
{
    if (!IsIndexIn(nIndex, eDATABITS_END_LIST))
        return false;
    m_nDataBitsIndex = nIndex;
    return true;
}

bool SerialInterface::SetParityIndex(int nIndex)
{
    if (!IsIndexIn(nIndex, ePARITY_END_LIST))
        return false;
    m_nParityIndex = nIndex;
    return true;
}

bool SerialInterface::SetStopBitsIndex(int nIndex)
{
    if (!IsIndexIn(nIndex, eSTOPBITS_END_LIST))
        return false;
    m_nStopBitsIndex = nIndex;
    return true;
}

int SerialInterface::GetBaudRateIndex() const
{
    return IsIndexIn(m_nBaudRateIndex, eBAUDRATE_END_LIST) ? m_nBaudRateIndex : -1;
}

int SerialInterface::GetDataBitsIndex() const
{
    return IsIndexIn(m_nDataBitsIndex, eDATABITS_END_LIST) ? m_nDataBitsIndex : -1;
}

int SerialInterface::GetParityIndex() const
{
    return IsIndexIn(m_nParityIndex, ePARITY_END_LIST) ? m_nParityIndex : -1;
}

int SerialInterface::GetStopBitsIndex() const
{
    return IsIndexIn(m_nStopBitsIndex, eSTOPBITS_END_LIST) ? m_nStopBitsIndex : -1;
}

long SerialInterface::GetBaudRate() const
{
    return ConvertToBaudRateLong(m_nBaudRateIndex);
}

long SerialInterface::GetDataBits() const
{
    return ConvertToDataBitsLong(m_nDataBitsIndex);
}

long SerialInterface::GetStopBits() const
{
    return ConvertToStopBitsLong(m_nStopBitsIndex);
}

wxString SerialInterface::GetBaudRateString() const
{
    return ConvertToBaudRateString(m_nBaudRateIndex);
}

wxString SerialInterface::GetDataBitsString() const
{
    return ConvertToDataBitsString(m_nDataBitsIndex);
}

wxString SerialInterface::GetParityString() const
{
    return ConvertToParityString(m_nParityIndex);
}

wxString SerialInterface::GetStopBitsString() const
{
    return ConvertToStopBitsString(m_nStopBitsIndex);
}

wxString SerialInterface::GetFramingString() const
{
    return ConvertToFramingString(m_nDataBitsIndex, m_nParityIndex, m_nStopBitsIndex);
}

long SerialInterface::SetBaudRate(long lBaudRate)
{
    if (!IsOpen())
        return eSERIAL_NOT_OPEN;
    const long lPrevious = GetBaudRate();
    if (lBaudRate == lPrevious)
        return eSERIAL_SAME_RATE;
    const int nIndex = ConvertToBaudRateIndex(lBaudRate);
    if (nIndex < 0)
        return eSERIAL_RATE_NOT_IN_TABLE;
    m_nBaudRateIndex = nIndex;
    if (PortSetSpeed(m_nPortFd, kBaudRateSpeeds[nIndex]) != ePORT_OK)
        return lPrevious;
    return lBaudRate;
}

int SerialInterface::SetOpenPortSettings(int nBaudRateIndex, int nDataBitsIndex, int nParityIndex,
                                         int nStopBitsIndex)
{
    if (!IsOpen())
        return eSERIAL_NOT_OPEN;
    LineSettings settings{};
    int nResult = MakeLineSettings(nBaudRateIndex, nDataBitsIndex, nParityIndex, nStopBitsIndex, settings);
    if (nResult == eSERIAL_OK && !IsIndexIn(nStopBitsIndex, eSTOPBITS_END_LIST))
        nResult = eSERIAL_SETTINGS_REFUSED;
    if (nResult != eSERIAL_OK)
        return nResult;
    if (PortConfigure(m_nPortFd, settings) != ePORT_OK)
    {
        // A port may have taken part of the request: back to what it ran at.
        LineSettings previous{};
        if (MakeLineSettings(m_nBaudRateIndex, m_nDataBitsIndex, m_nParityIndex, m_nStopBitsIndex, previous)
            == eSERIAL_OK)
            PortConfigure(m_nPortFd, previous);
        return eSERIAL_SETTINGS_REFUSED;
    }
    m_nBaudRateIndex = nBaudRateIndex;
    m_nDataBitsIndex = nDataBitsIndex;
    m_nParityIndex = nParityIndex;
    m_nStopBitsIndex = nStopBitsIndex;
    return eSERIAL_OK;
}

// ---- Static conversions -----------------------------------------------------

wxString SerialInterface::ConvertToBaudRateString(int nIndex)
{
    return TableText(kBaudRateTexts, nIndex);
}

long SerialInterface::ConvertToBaudRateLong(int nIndex)
{
    long lRate = -1;
    if (!ConvertToBaudRateString(nIndex).ToLong(&lRate))
        return -1;
    return lRate;
}

int SerialInterface::ConvertToBaudRateIndex(long lBaudRate)
{
    for (int i = 0; i < eBAUDRATE_END_LIST; ++i)
    {
        if (ConvertToBaudRateLong(i) == lBaudRate)
            return i;
    }
    return -1;
}

wxString SerialInterface::ConvertToDataBitsString(int nIndex)
{
    return TableText(kDataBitsTexts, nIndex);
}

long SerialInterface::ConvertToDataBitsLong(int nIndex)
{
    return TableValue(kDataBitsValues, nIndex);
}

int SerialInterface::ConvertToDataBitsIndex(long lDataBits)
{
    return TableIndex(kDataBitsValues, lDataBits);
}

wxString SerialInterface::ConvertToParityString(int nIndex)
{
    return TableText(kParityTexts, nIndex);
}

int SerialInterface::ConvertToParityIndex(const wxString& strParity, bool bCaseSensitive)
{
    for (int i = 0; i < ePARITY_END_LIST; ++i)
    {
        const wxString strText(kParityTexts[i]);
        if (strText.length() == strParity.length() && strText.IsSameAs(strParity, bCaseSensitive))
            return i;
    }
    return -1;
}

wxString SerialInterface::ConvertToStopBitsString(int nIndex)
{
    return TableText(kStopBitsTexts, nIndex);
}

long SerialInterface::ConvertToStopBitsLong(int nIndex)
{
    return TableValue(kStopBitsValues, nIndex);
}

int SerialInterface::ConvertToStopBitsIndex(long lStopBits)
{
    return TableIndex(kStopBitsValues, lStopBits);
}

wxString SerialInterface::ConvertToFramingString(int nDataBitsIndex, int nParityIndex, int nStopBitsIndex)
{
    const long lDataBits = ConvertToDataBitsLong(nDataBitsIndex);
    const long lStopBits = ConvertToStopBitsLong(nStopBitsIndex);
    const wxString strParity = ConvertToParityString(nParityIndex);
    if (strParity.empty())   // no letter for an invalid parity
        return wxString::Format("%ld", lDataBits) + wxString::Format("%ld", lStopBits);
    return wxString::Format(wxGetTranslation("%ld%c%ld"), lDataBits, strParity[0], lStopBits);
}

// ---- Port -------------------------------------------------------------------

int SerialInterface::Open(const wxString& strPath, int nBaudRateIndex, int nDataBitsIndex, int nParityIndex,
                          int nStopBitsIndex)
{
    if (strPath.empty())
        return eSERIAL_EMPTY_PATH;
    if (IsOpen())
        return eSERIAL_OK;

    m_eOpenFailureAccess = eSERIAL_ACCESS_OK;
    wxCharBuffer systemPath;
    if (!PathToSystem(strPath, systemPath))
        return eSERIAL_OPEN_FAILED;
    int nFd = -1;
    if (PortOpen(systemPath.data(), nFd) != ePORT_OK)
    {
        m_eOpenFailureAccess = AccessFromError(errno);
        return eSERIAL_OPEN_FAILED;
    }

    LineSettings settings{};
    int nResult = MakeLineSettings(nBaudRateIndex, nDataBitsIndex, nParityIndex, nStopBitsIndex, settings);
    if (nResult == eSERIAL_OK && PortConfigure(nFd, settings) != ePORT_OK)
        nResult = eSERIAL_SETTINGS_REFUSED;
    if (nResult != eSERIAL_OK)
    {
        PortClose(nFd);
        return nResult;
    }

    PortLowerControlLines(nFd);   // refused by ports without modem lines
    m_nPortFd = nFd;
    return eSERIAL_OK;
}

bool SerialInterface::Reopen()
{
    if (IsOpen())
        return true;
    Open(m_strSerialPortPath, GetBaudRateIndex(), GetDataBitsIndex(), GetParityIndex(), GetStopBitsIndex());
    return IsOpen();
}

bool SerialInterface::IsOpen() const
{
    return m_nPortFd >= 0;
}

SerialPortAccess SerialInterface::GetOpenFailureAccess() const
{
    return m_eOpenFailureAccess;
}

void SerialInterface::Close(bool bPurge)
{
    if (!IsOpen())
        return;
    if (bPurge)
        Purge();
    PortClose(m_nPortFd);
}

void SerialInterface::Purge()
{
    if (IsOpen())
        PortPurge(m_nPortFd);
}

int SerialInterface::CompareSettings(int nBaudRateIndex, int nDataBitsIndex, int nParityIndex,
                                     int nStopBitsIndex) const
{
    if (!IsOpen())
        return eSERIAL_NOT_OPEN;
    const auto differs = [](int nGiven, int nStored, int nEnd) {
        return nGiven != -1 && (!IsIndexIn(nStored, nEnd) || nGiven != nStored);
    };
    if (differs(nBaudRateIndex, m_nBaudRateIndex, eBAUDRATE_END_LIST)
        || differs(nDataBitsIndex, m_nDataBitsIndex, eDATABITS_END_LIST)
        || differs(nParityIndex, m_nParityIndex, ePARITY_END_LIST)
        || differs(nStopBitsIndex, m_nStopBitsIndex, eSTOPBITS_END_LIST))
        return 1;
    return eSERIAL_SETTINGS_EQUAL;
}

// ---- Input and output -------------------------------------------------------

unsigned long SerialInterface::ComputeTimeout(size_t nCharacters, unsigned int uiPermille) const
{
    // Line time per character: data bits + 2 + stop bits (start bit and one
    // more, whatever the parity), held in single precision.
    long lBaudRate = GetBaudRate();
    if (lBaudRate <= 0)
        lBaudRate = ConvertToBaudRateLong(eBAUDRATE_DEFAULT);
    const float fCharacterTime =
        static_cast<float>(static_cast<double>(GetDataBits() + 2 + GetStopBits()) / static_cast<double>(lBaudRate));
    return static_cast<unsigned long>(fCharacterTime * static_cast<float>(nCharacters) * static_cast<float>(uiPermille)
                                      + 0.5);
}

long SerialInterface::Send(const wxString& strData, unsigned long ulTimeoutMs)
{
    if (ulTimeoutMs == 0)
    {
        // A short frame at a high rate computes to 0 ms; it must still go out.
        ulTimeoutMs = std::max(1UL, ComputeTimeout(strData.length(), kSendTimeoutPermille));
    }

    std::vector<uint8_t> aBytes;
    try
    {
        if (!SerialStringToBytes(strData, aBytes))
            return eSERIAL_NO_TX_BUFFER;
    }
    catch (const std::bad_alloc&)
    {
        return eSERIAL_NO_TX_BUFFER;
    }
    if (!IsOpen())
    {
        WipeBytes(aBytes);
        return 0;
    }

    const auto start = SteadyClock::now();
    const auto deadline = start + std::chrono::milliseconds(ulTimeoutMs);
    size_t nTotal = 0;
    // A tty refuses writes and drains only once it has failed or hung up.
    bool bLost = false;
    while (nTotal < aBytes.size() && SteadyClock::now() < deadline)
    {
        size_t nWritten = 0;
        if (PortWrite(m_nPortFd, aBytes.data() + nTotal, aBytes.size() - nTotal, nWritten) != ePORT_OK)
        {
            bLost = true;
            break;
        }
        if (nWritten > 0)
        {
            nTotal += nWritten;
            // A write is complete once the bytes have left the PC.
            if (PortDrain(m_nPortFd) != ePORT_OK)
            {
                bLost = true;
                break;
            }
            continue;
        }
        bool bHangup = false;
        if (PortWait(m_nPortFd, POLLOUT, deadline, bHangup) != ePORT_OK)
            break;
        if (bHangup)
        {
            bLost = true;
            break;
        }
    }
    // A request may carry a password block: leave no copy of it behind.
    WipeBytes(aBytes);
    return bLost ? static_cast<long>(eSERIAL_PORT_LOST) : static_cast<long>(nTotal);
}

long SerialInterface::SendRepeated(const wxString& strData, wxThread* pWorkerThread,
                                   const wxThreadEvent* pProgressEvent, wxEvtHandler* pEventHandler,
                                   unsigned long ulTimeoutMs, int nCount)
{
    // Called on the worker thread; on the GUI thread there is no thread to
    // be deleted.
    wxThread* pThread = pWorkerThread != nullptr ? pWorkerThread : wxThread::This();
    const long lLength = static_cast<long>(strData.length());
    long lResult = -1;
    auto lastReport = SteadyClock::now();

    while (pThread == nullptr || !pThread->TestDestroy())
    {
        if (lResult == lLength || lResult == eSERIAL_PORT_LOST || nCount <= 0)
            return lResult;
        const auto now = SteadyClock::now();
        if (now - lastReport > kProgressRepeat && pProgressEvent != nullptr && pEventHandler != nullptr)
        {
            pEventHandler->QueueEvent(pProgressEvent->Clone());
            lastReport = now;
        }
        lResult = strData.empty() ? 0 : Send(strData, ulTimeoutMs);
        --nCount;
    }
    return eSERIAL_THREAD_DELETED;
}

long SerialInterface::Receive(wxString& strRxData, bool bRaw, unsigned long ulExpectedResponseLength,
                              unsigned long ulTimeoutMs)
{
    // What is already in the text counts towards the expected length; a
    // text that already holds it wants nothing more.
    const size_t nHave = strRxData.length();
    size_t nWanted = 1;
    if (ulExpectedResponseLength != 0)
        nWanted = ulExpectedResponseLength > nHave ? ulExpectedResponseLength - nHave : 0;

    if (ulTimeoutMs == 0)
        ulTimeoutMs = std::max(kReceiveMinimumTimeoutMs, ComputeTimeout(nWanted, kReceiveTimeoutPermille));

    std::vector<uint8_t> aBuffer;
    try
    {
        aBuffer.assign(nWanted + 1, 0);
    }
    catch (const std::exception&)
    {
        return eSERIAL_NO_RX_BUFFER;
    }

    size_t nRead = 0;
    // A port that failed or hung up (an unplugged adapter) will bring nothing
    // more: that is said at once, not as a time-out the caller would wait out.
    bool bLost = false;
    if (IsOpen())
    {
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ulTimeoutMs);
        bool bHangup = false;
        while (nRead < nWanted)
        {
            size_t nChunk = 0;
            if (PortRead(m_nPortFd, aBuffer.data() + nRead, nWanted - nRead, nChunk) != ePORT_OK)
            {
                bLost = true;
                break;
            }
            if (nChunk > 0)
            {
                nRead += nChunk;
                continue;
            }
            // Nothing yet; after a hang-up the read above was the last word.
            if (bHangup)
            {
                bLost = true;
                break;
            }
            if (SteadyClock::now() >= deadline)
                break;
            if (PortWait(m_nPortFd, POLLIN, deadline, bHangup) != ePORT_OK)
                break;
        }
    }
    if (nRead == 0)
        return bLost ? eSERIAL_PORT_LOST : eSERIAL_RX_TIMEOUT;

    if (bRaw)
    {
        strRxData += SerialBytesToString(aBuffer.data(), nRead);
    }
    else
    {
        const size_t nText = static_cast<size_t>(
            std::find(aBuffer.begin(), aBuffer.begin() + static_cast<std::ptrdiff_t>(nRead), 0) - aBuffer.begin());
        wxString strText = SerialBytesToString(aBuffer.data(), nText);
        strText.Trim(true).Trim(false);
        strRxData += strText;
    }
    return static_cast<long>(nRead);
}
