/*
 * Runs Device worker bodies against the simulated clock and records what they report. The
 * constructor starts the simulator and points the serial interface at its port, then hands that
 * interface to the device. RunSequence starts a joinable thread that passes the runner itself as
 * event handler, so reports arrive in QueueEvent on the thread that queues them. QueueEvent stores
 * them under a mutex and settles password prompts through the device's authentication state before
 * it returns.
 */
#include "OperationRunner.h"

#include <wx/init.h>
#include <wx/thread.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace
{

// wxThread and the thread events need the library initialised once per process.
void EnsureWxInitialised()
{
    static std::unique_ptr<wxInitializer> s_pInit;
    static std::once_flag s_once;
    // A throw leaves the flag unset, so the next caller tries again instead of going on without
    // the library.
    std::call_once(s_once, [] {
        s_pInit.reset(new wxInitializer);
        if (!s_pInit->IsOk())
            throw std::runtime_error("wxWidgets could not be initialised");
    });
}

class BodyThread : public wxThread
{
public:
    // Joinable, so the object may live on the caller's stack and its result can be read after
    // Wait(); a detached wxThread deletes itself.
    BodyThread(std::function<bool(wxThread*)> body) : wxThread(wxTHREAD_JOINABLE), m_body(std::move(body)) {}
    bool bResult = false;

protected:
    ExitCode Entry() override
    {
        bResult = m_body(this);
        return nullptr;
    }

private:
    std::function<bool(wxThread*)> m_body;
};

}  // namespace

const uint8_t* TestKeyFixedPart()
{
    static uint8_t s_aui8Key[10];
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        const char* pszHex = TEST_KEY_FIXED_PART;
        for (int i = 0; i < 10; ++i)
        {
            // Each byte takes two hex digits: for i = 1 characters 2 and 3 are used, and "3A"
            // gives 58. The literal therefore needs at least 20 digits.
            const char szByte[3] = {pszHex[2 * i], pszHex[2 * i + 1], 0};
            s_aui8Key[i] = static_cast<uint8_t>(std::strtoul(szByte, nullptr, 16));
        }
    });
    return s_aui8Key;
}

// The comma operator initialises wxWidgets before Device is constructed, then passes on the key
// pointer. The members sim and serial are declared earlier and so are already built by then.
OperationRunner::OperationRunner(long lBaudRate, bool bPacing)
    : device((EnsureWxInitialised(), TestKeyFixedPart()))
{
    sim.SetPacing(bPacing);
    sim.Start();
    // Only the simulator's pty, never the machine's own ports.
    SerialInterface::SetSystemPortScan(false);
    // The path must be registered before the enumeration, since the selection by name below fails
    // for an unlisted port.
    SerialInterface::AddCandidatePortPath(wxString::FromUTF8(sim.SlavePath().c_str()));
    serial.EnumerateSerialPorts(false);
    wxString strName = wxString::FromUTF8(sim.SlavePath().c_str());
    // Ports are selected by name without the directory: "/dev/pts/3" becomes "pts/3". A path
    // without the prefix stays as it is.
    strName.StartsWith("/dev/", &strName);
    if (!serial.SetSerialPortByName(strName))
        throw std::runtime_error("the simulator's port is not listed");
    serial.SetBaudRateIndex(SerialInterface::ConvertToBaudRateIndex(lBaudRate));
    serial.SetDataBitsIndex(eDATABITS_8);
    serial.SetParityIndex(ePARITY_NONE);
    serial.SetStopBitsIndex(eSTOPBITS_1);
    device.SetSerialInterface(&serial);
}

OperationRunner::~OperationRunner()
{
    serial.Close(true);
    sim.Stop();
}

bool OperationRunner::Run(Body body)
{
    return RunSequence({body});
}

bool OperationRunner::RunSequence(const std::vector<Body>& aBodies)
{
    // One event serves all bodies, so strFinalText is the string left when the sequence ended. An
    // empty list succeeds.
    ProgressEvent event(wxEVT_THREAD, ID_WORKER_THREAD);
    BodyThread thread([&](wxThread* pThread) {
        for (Body body : aBodies)
        {
            if (!(device.*body)(&event, this, pThread))
                return false;
        }
        return true;
    });
    if (thread.Run() != wxTHREAD_NO_ERROR)
        return false;
    // The lambda refers to locals of this function, and bResult is written by the worker, so both
    // depend on waiting here.
    thread.Wait();
    strFinalText = event.GetString();
    return thread.bResult;
}

void OperationRunner::QueueEvent(wxEvent* pEvent)
{
    // The handler owns a queued event, so it is deleted on every return path, including for events
    // that are not thread events.
    std::unique_ptr<wxEvent> pOwned(pEvent);
    wxThreadEvent* pThreadEvent = dynamic_cast<wxThreadEvent*>(pEvent);
    if (pThreadEvent == nullptr)
        return;
    const ProgressReport report{pThreadEvent->GetString(), pThreadEvent->GetInt(), pThreadEvent->GetExtraLong()};
    {
        // The lock ends before the prompt is answered, so answerPassword may call Reports()
        // without deadlocking.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aReports.push_back(report);
    }
    if (report.lStatus == ePROGRESS_PASSWORD_REQUIRED || report.lStatus == ePROGRESS_PASSWORD_INVALID)
    {
        wxString strPassword;
        if (answerPassword && answerPassword(report, strPassword))
        {
            // The password is set before the state that announces it.
            device.SetPassword(strPassword);
            device.SetAuthState(eAUTH_SEND_PASSWORD);
        }
        else
            device.SetAuthState(eAUTH_CANCELLED);
    }
}

void OperationRunner::AnswerPasswordAfterHangUp(const wxString& strPassword)
{
    // The password is captured by value because the handler outlives this call.
    answerPassword = [this, strPassword](const ProgressReport&, wxString& strAnswer) {
        sim.HangUp();
        strAnswer = strPassword;
        return true;
    };
}

std::vector<ProgressReport> OperationRunner::Reports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aReports;
}

std::vector<int> OperationRunner::Percentages() const
{
    std::vector<int> aPercent;
    for (const ProgressReport& r : Reports())
        if (r.lStatus == ePROGRESS_PERCENT)
            aPercent.push_back(r.nPercent);
    return aPercent;
}

std::vector<ProgressReport> OperationRunner::PasswordPrompts() const
{
    std::vector<ProgressReport> aPrompts;
    for (const ProgressReport& r : Reports())
        if (r.lStatus == ePROGRESS_PASSWORD_REQUIRED || r.lStatus == ePROGRESS_PASSWORD_INVALID)
            aPrompts.push_back(r);
    return aPrompts;
}

void OperationRunner::ClearReports()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aReports.clear();
}

void MarkConfigurationGiven(Device& device)
{
    // The list holds addresses so that the loop sets the device's own flags, not copies.
    for (bool* pbValid : {&device.m_bGNSSSourceValid, &device.m_bLocalOffsetValid, &device.m_bDSTValid,
                          &device.m_bOutOfLockTimeValid, &device.m_bRelayConfigValid, &device.m_bLCDBacklightValid,
                          &device.m_bCDisplayFormatValid, &device.m_bAntennaVoltageValid,
                          &device.m_bCableDelayValid, &device.m_bEventInputValid, &device.m_bAuxBoardValid,
                          &device.m_bPowerSupplyValid, &device.m_bAuxBoardTimeDeviationValid,
                          &device.m_bFaultMaskValid, &device.m_bFaultLatchValid, &device.m_bSpoofDetectionValid,
                          &device.m_bSpoofAutoRelockValid, &device.m_bSpoofRelockValid})
        *pbValid = true;
    for (int nPort = eUART_COM1; nPort < eUART_END_LIST; ++nPort)
    {
        device.m_abBroadcastValid[nPort] = true;
        device.m_abCustomBroadcastStringValid[nPort] = true;
        device.m_abComPortSettingsValid[nPort] = true;
    }
    for (bool& bValid : device.m_abPulseOutputValid)
        bValid = true;
}
