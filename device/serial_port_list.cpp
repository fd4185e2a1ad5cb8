// SerialInterface's port list: finding the PC's serial ports, naming them,
// and choosing one.  Opening, line settings and I/O are in serial_interface.cpp.
#include "serial_interface.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include <glob.h>

namespace
{
// Device nodes of the serial ports a technician may use.
const char* const kPortPatterns[] = {"/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*", "/dev/ttyAMA*", "/dev/rfcomm*"};

const wxString kDevPrefix = wxS("/dev/");

// Guards both CandidatePaths() and SystemPortScan(). A function-local static is built on first
// use, so a call made while other globals are still being initialised finds it ready.
std::mutex& CandidateMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

// Handed out by reference and shared by the whole process, so hold CandidateMutex() for as long as
// the reference is in use.
wxArrayString& CandidatePaths()
{
    static wxArrayString s_aPaths;
    return s_aPaths;
}

bool& SystemPortScan()
{
    static bool s_bEnabled = true;
    return s_bEnabled;
}

// Compares two digit runs as numbers of any length.
int CompareDigitRuns(const wxString& strA, const wxString& strB)
{
    // A run of zeros only makes find_first_not_of return npos; std::min turns that into the
    // length, so "0" and "00" both become empty and compare equal.
    const size_t nA = std::min(strA.find_first_not_of(wxS('0')), strA.length());
    const size_t nB = std::min(strB.find_first_not_of(wxS('0')), strB.length());
    const wxString strSignificantA = strA.Mid(nA);
    const wxString strSignificantB = strB.Mid(nB);
    // Without leading zeros the longer run is the larger number: "10" beats "9" by length alone.
    // Nothing is converted to an integer, so a long run cannot overflow.
    if (strSignificantA.length() != strSignificantB.length())
        return strSignificantA.length() < strSignificantB.length() ? -1 : 1;
    return strSignificantA.Cmp(strSignificantB);
}

bool IsAsciiDigit(wxUniChar ch)
{
    return ch.GetValue() >= '0' && ch.GetValue() <= '9';
}

// Needs nPos below the length. It then moves nPos forward by at least one character, which is what
// ends the loop in ComparePortNames. "ttyUSB10" yields "ttyUSB", then "10".
wxString NextRun(const wxString& strName, size_t& nPos)
{
    const size_t nStart = nPos;
    const bool bDigits = IsAsciiDigit(strName[nPos]);
    while (nPos < strName.length() && IsAsciiDigit(strName[nPos]) == bDigits)
        ++nPos;
    return strName.Mid(nStart, nPos - nStart);
}
}  // namespace

// ===========================================================================
// Free helpers

wxString GetPortNameFromPath(const wxString& strPath)
{
    if (strPath.empty())
        return wxString();
    if (strPath.StartsWith(kDevPrefix))
        return strPath.Mid(kDevPrefix.length());
    // Outside /dev/, leading punctuation is dropped: "\\.\COM3" becomes "COM3". A path with no
    // letter or digit gives an empty name.
    size_t nPos = 0;
    while (nPos < strPath.length() && !wxIsalnum(strPath[nPos]))
        ++nPos;
    return strPath.Mid(nPos);
}

// Orders names run by run, so ttyS2 comes before ttyS10: the text runs "ttyS" match, then 2 is
// less than 10. A plain string comparison would put ttyS10 first.
int ComparePortNames(const wxString& strPathA, const wxString& strPathB)
{
    const wxString strA = GetPortNameFromPath(strPathA);
    const wxString strB = GetPortNameFromPath(strPathB);
    size_t nPosA = 0, nPosB = 0;
    while (nPosA < strA.length() && nPosB < strB.length())
    {
        const bool bDigitsA = IsAsciiDigit(strA[nPosA]);
        const bool bDigitsB = IsAsciiDigit(strB[nPosB]);
        const wxString strRunA = NextRun(strA, nPosA);
        const wxString strRunB = NextRun(strB, nPosB);
        const int nResult = bDigitsA && bDigitsB ? CompareDigitRuns(strRunA, strRunB) : strRunA.Cmp(strRunB);
        if (nResult != 0)
            return nResult;
    }
    // All shared runs were equal, so the name with text left over sorts last: "ttyS" before
    // "ttyS0".
    if (nPosA < strA.length())
        return 1;
    if (nPosB < strB.length())
        return -1;
    return 0;
}

// ===========================================================================
// SerialInterface

// ---- Port list -------------------------------------------------------------

void SerialInterface::AddCandidatePortPath(const wxString& strPath)
{
    // The duplicate check and the Add share one lock, so two threads cannot both add the same
    // path.
    std::lock_guard<std::mutex> lock(CandidateMutex());
    if (!strPath.empty() && CandidatePaths().Index(strPath) == wxNOT_FOUND)
        CandidatePaths().Add(strPath);
}

void SerialInterface::ClearCandidatePortPaths()
{
    std::lock_guard<std::mutex> lock(CandidateMutex());
    CandidatePaths().Clear();
}

void SerialInterface::SetSystemPortScan(bool bEnabled)
{
    std::lock_guard<std::mutex> lock(CandidateMutex());
    SystemPortScan() = bEnabled;
}

// Rebuilds the list and returns its size. The selected path is left alone unless bSelectFirst is
// set and a port was found, so it may name a port that is no longer listed.
int SerialInterface::EnumerateSerialPorts(bool bSelectFirst)
{
    wxCHECK_MSG(!IsOpen(), GetNumberOfAvailableSerialPorts(), "the port must be closed for enumeration");
    // These two arrays run in parallel: an index into one must mean the same port in the other, so
    // change them together.
    m_aAvailableSerialPortPaths.Clear();
    m_aAvailableSerialPortAccess.clear();

    wxArrayString aCandidates;
    bool bScanSystem;
    {
        // Copied under the lock so that the globbing and probing below run without holding it.
        std::lock_guard<std::mutex> lock(CandidateMutex());
        bScanSystem = SystemPortScan();
        aCandidates = CandidatePaths();
    }
    for (const char* pszPattern : kPortPatterns)
    {
        if (!bScanSystem)
            break;
        // Zeroed so that globfree has a valid structure even when glob matches nothing or fails.
        glob_t globbed{};
        if (::glob(pszPattern, 0, nullptr, &globbed) == 0)
        {
            for (size_t i = 0; i < globbed.gl_pathc; ++i)
                aCandidates.Add(wxString(globbed.gl_pathv[i], wxConvFile));
        }
        ::globfree(&globbed);
    }

    std::vector<std::pair<wxString, SerialPortAccess>> aFound;
    wxArrayString aProbed;
    for (const wxString& strPath : aCandidates)
    {
        // The cap applies before sorting, so candidate order decides which ports make the list;
        // added paths come ahead of scanned ones.
        if (aFound.size() >= static_cast<size_t>(SERIAL_MAX_PORTS))
            break;
        if (aProbed.Index(strPath) != wxNOT_FOUND)
            continue;   // each port is opened once
        // Recorded before the probe, so a path that fails is not tried again either.
        aProbed.Add(strPath);
        SerialPortAccess eAccess = eSERIAL_ACCESS_OK;
        if (ProbePort(strPath, eAccess))
            aFound.emplace_back(strPath, eAccess);
    }
    // Different paths can compare equal, such as tty1 and tty01; the stable sort keeps those in
    // the order they were found.
    std::stable_sort(aFound.begin(), aFound.end(), [](const auto& a, const auto& b) {
        return ComparePortNames(a.first, b.first) < 0;
    });
    for (const auto& found : aFound)
    {
        m_aAvailableSerialPortPaths.Add(found.first);
        m_aAvailableSerialPortAccess.push_back(found.second);
    }

    if (bSelectFirst && !m_aAvailableSerialPortPaths.empty())
    {
        // The first port this user can open; a refused one only when no
        // other is listed, so that its reason gets shown.
        const auto usable = std::find(m_aAvailableSerialPortAccess.begin(), m_aAvailableSerialPortAccess.end(),
                                      eSERIAL_ACCESS_OK);
        SelectSerialPort(usable == m_aAvailableSerialPortAccess.end()
                             ? 0
                             : static_cast<int>(usable - m_aAvailableSerialPortAccess.begin()));
    }
    return GetNumberOfAvailableSerialPorts();
}

int SerialInterface::GetNumberOfAvailableSerialPorts() const
{
    return static_cast<int>(m_aAvailableSerialPortPaths.size());
}

wxString SerialInterface::GetAvailableSerialPortName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetNumberOfAvailableSerialPorts() || nIndex > SERIAL_MAX_PORTS)
        return wxString();
    return GetPortNameFromPath(m_aAvailableSerialPortPaths[nIndex]);
}

SerialPortAccess SerialInterface::GetAvailableSerialPortAccess(int nIndex) const
{
    // An index outside the list also answers eSERIAL_ACCESS_OK, so this result alone does not show
    // that a port exists.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aAvailableSerialPortAccess.size())
        return eSERIAL_ACCESS_OK;
    return m_aAvailableSerialPortAccess[static_cast<size_t>(nIndex)];
}

bool SerialInterface::SelectSerialPort(int nIndex)
{
    // The callers check the index; an index beyond the list selects nothing
    // rather than reading past it.
    if (nIndex < 0 || nIndex >= GetNumberOfAvailableSerialPorts())
        return false;
    // The path is stored rather than the index, because a later enumeration can move the port to
    // another position.
    m_strSerialPortPath = m_aAvailableSerialPortPaths[nIndex];
    return true;
}

bool SerialInterface::SetSerialPortByIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetNumberOfAvailableSerialPorts())
        return false;
    return SelectSerialPort(nIndex);
}

// Expects the short name in exact case, "ttyUSB0" and not "/dev/ttyUSB0". Without a match the
// earlier selection stays.
bool SerialInterface::SetSerialPortByName(const wxString& strName)
{
    if (strName.empty())
        return false;
    for (size_t i = 0; i < m_aAvailableSerialPortPaths.size(); ++i)
    {
        if (GetPortNameFromPath(m_aAvailableSerialPortPaths[i]) == strName)
            return SelectSerialPort(static_cast<int>(i));
    }
    return false;
}

int SerialInterface::GetSerialPortIndex() const
{
    if (m_strSerialPortPath.empty())
        return -1;
    // Looked up afresh on each call. A selected port missing from the current list gives
    // wxNOT_FOUND, which is -1, the same answer as no selection.
    return m_aAvailableSerialPortPaths.Index(m_strSerialPortPath, true);
}

wxString SerialInterface::GetSerialPortName() const
{
    return GetPortNameFromPath(m_strSerialPortPath);
}

wxString SerialInterface::GetSerialPortPath() const
{
    return m_strSerialPortPath;
}
