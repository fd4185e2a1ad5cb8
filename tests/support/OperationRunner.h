// OperationRunner: runs a Device worker body (read, write, firmware) the way
// the main frame does - on a joinable worker thread, with an event handler
// that receives the progress reports and answers password prompts - against
// the clock simulator over its pseudo-terminal.
//
//     OperationRunner run;                 // simulator started, port selected
//     run.sim.SetField("LCDBacklight", 254);
//     run.device.SetOperationMode(eOPERATION_READ);
//     run.device.SetOperationKind(eKIND_CONFIGURATION);
//     bool ok = run.Run(&Device::ReadDeviceConfigurationThread);
//     run.Percentages();                   // the ePROGRESS_PERCENT reports
#pragma once

#include "ClockSimulator.h"
#include "Device.h"
#include "ReadWriteOptions.h"
#include "serial_interface.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <mutex>
#include <vector>

struct ProgressReport
{
    wxString strText;
    int nPercent;
    long lStatus;
};

class OperationRunner : public wxEvtHandler, public ReadWriteOptions
{
public:
    // Starts the simulator (pacing its bytes at the line rate when asked)
    // and selects its port at lBaudRate, 8N1.
    explicit OperationRunner(long lBaudRate = 115200, bool bPacing = false);
    ~OperationRunner() override;

    ClockSimulator sim;
    SerialInterface serial;
    Device device;

    // ReadWriteOptions, as the frame's preferences.
    bool bIgnoreSecondaryFirmwareReadErrors = false;
    bool bRememberPreviousAdministratorPassword = false;
    bool GetIgnoreSecondaryFirmwareReadErrors() const override { return bIgnoreSecondaryFirmwareReadErrors; }
    bool GetRememberPreviousAdministratorPassword() const override
    {
        return bRememberPreviousAdministratorPassword;
    }

    // Answers a password prompt (on the worker thread, as the frame's handler
    // would after pausing it): true with the password to send, false to
    // cancel.  Without one every prompt is cancelled.
    std::function<bool(const ProgressReport& prompt, wxString& strPassword)> answerPassword;
    // Every prompt is answered with strPassword after the adapter has been
    // pulled out while the prompt was open.
    void AnswerPasswordAfterHangUp(const wxString& strPassword);

    using Body = bool (Device::*)(ProgressEvent*, wxEvtHandler*, wxThread*);
    // Runs the body on a worker thread and waits for it; the event's final
    // string is kept in strFinalText.
    bool Run(Body body);
    // Runs several bodies one after the other on one worker thread, as the
    // frame's worker does for a write followed by a verify; stops at the
    // first that fails.
    bool RunSequence(const std::vector<Body>& aBodies);

    wxString strFinalText;
    std::vector<ProgressReport> Reports() const;
    std::vector<int> Percentages() const;   // of the ePROGRESS_PERCENT reports, in order
    std::vector<ProgressReport> PasswordPrompts() const;
    void ClearReports();

    void QueueEvent(wxEvent* pEvent) override;

private:
    mutable std::mutex m_mutex;
    std::vector<ProgressReport> m_aReports;
};

// Marks every record a configuration write sends as holding a value, as a
// Read, an Open or the pages would; a write from a fresh model then sends
// the whole table instead of skipping every record.
void MarkConfigurationGiven(Device& device);

// The cipher key's fixed part the simulator uses by default (TEST_KEY_FIXED_PART).
const uint8_t* TestKeyFixedPart();
