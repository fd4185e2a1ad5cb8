// progress_bench: CPU time the GUI thread spends while the real main window
// reads the whole configuration from the clock simulator, progress dialog
// and result handling included.
//
// The window runs in a real event loop (which sleeps while nothing is due),
// so the figure is what the GUI thread itself uses: the time is read with
// CLOCK_THREAD_CPUTIME_ID on that thread from the command until the window
// is idle again.  Needs an X display (xvfb-run).
//
// Usage: progress_bench [runs]   (default 9; the simulator paces its bytes at
// the line rate, 115200 baud, as a real clock does)
//
// Output: one line per run, then the medians.  read_cpu_ms runs from the
// command to the arrival of the final report (start, progress, prompts);
// total_cpu_ms goes on until the window is idle again (result handling and
// refilling every page included).
//     run=<n> read_cpu_ms=<r> total_cpu_ms=<t> wall_ms=<w> reports=<z>
//     median read_cpu_ms=<r> total_cpu_ms=<t> wall_ms=<w>
//     least read_cpu_ms=<r> total_cpu_ms=<t>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClockSimulator.h"
#include "serial_interface.h"
#include "wx5293UtilityFrame.h"

namespace
{
class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetExitOnFrameDelete(false);
        wxInitAllImageHandlers();
        return true;
    }
};

double ThreadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Notes the GUI thread's CPU time when the final report arrives.
class BenchFrame : public wx5293UtilityFrame
{
public:
    BenchFrame() : wx5293UtilityFrame(nullptr, wxID_ANY, wxEmptyString) {}
    bool IsIdle() { return m_pProgressDialog == nullptr && m_Device.GetOperationMode() == 0; }
    int nReports = 0;
    double dFinalCpuMs = 0;
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_THREAD)
        {
            ++nReports;
            const wxThreadEvent& report = static_cast<const wxThreadEvent&>(event);
            const long lStatus = report.GetExtraLong();
            if ((report.GetInt() == 100 && lStatus >= 0) ||
                (lStatus < 0 && lStatus != ePROGRESS_PASSWORD_REQUIRED && lStatus != ePROGRESS_PASSWORD_INVALID))
                dFinalCpuMs = ThreadCpuMs();
        }
        return wx5293UtilityFrame::ProcessEvent(event);
    }
};

double WallMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the loop until the window has finished its operation.  The loop is
// active all along: the progress dialog must end under the loop it began in.
void RunUntilIdle(wxGUIEventLoop& loop, BenchFrame* pFrame)
{
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (pFrame->IsIdle())
            loop.Exit();
    });
    timer.Start(100);
    loop.Run();
}
}

int main(int argc, char** argv)
{
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    char szHome[] = "/tmp/progress-bench-XXXXXX";
    if (!::mkdtemp(szHome))
        return 2;
    ::setenv("HOME", szHome, 1);
    ::setenv("XDG_CONFIG_HOME", (std::string(szHome) + "/.config").c_str(), 1);

    ClockSimulator sim;
    sim.SetPacing(true);
    sim.Start();
    SerialInterface::SetSystemPortScan(false);
    SerialInterface::AddCandidatePortPath(sim.SlavePath());

    wxApp::SetInstance(new BenchApp);
    int nWxArgc = 1;
    char* apWxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(nWxArgc, apWxArgv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "progress_bench needs an X display\n");
        return 2;
    }

    wxSetAssertHandler([](const wxString& strFile, int nLine, const wxString&, const wxString& strCond,
                          const wxString& strMsg) {
        std::fprintf(stderr, "wx assertion: %s:%d %s %s\n", (const char*)strFile.utf8_str(), nLine,
                     (const char*)strCond.utf8_str(), (const char*)strMsg.utf8_str());
    });
    wxGUIEventLoop loop;
    wxEventLoopBase::SetActive(&loop);

    BenchFrame* pFrame = new BenchFrame;
    pFrame->Show();
    pFrame->m_bDisplayOperationSuccessMessage = false;

    std::vector<double> aCpu, aRead, aWall;
    for (int nRun = 0; nRun <= nRuns; ++nRun)
    {
        pFrame->nReports = 0;
        const double dCpu0 = ThreadCpuMs();
        const double dWall0 = WallMs();
        wxCommandEvent event(wxEVT_MENU, wxUtilityFrame::ID_MENU_READ);
        pFrame->GetEventHandler()->ProcessEvent(event);
        RunUntilIdle(loop, pFrame);
        const double dCpu = ThreadCpuMs() - dCpu0;
        const double dRead = pFrame->dFinalCpuMs - dCpu0;
        const double dWall = WallMs() - dWall0;
        if (!pFrame->m_Device.m_bSignalToNoiseValid)
        {
            std::fprintf(stderr, "run %d: the read did not complete\n", nRun);
            return 1;
        }
        // The first run warms caches and fonts; it is not counted.
        if (nRun == 0)
            continue;
        aCpu.push_back(dCpu);
        aRead.push_back(dRead);
        aWall.push_back(dWall);
        std::printf("run=%d read_cpu_ms=%.1f total_cpu_ms=%.1f wall_ms=%.0f reports=%d\n", nRun, dRead, dCpu,
                    dWall, pFrame->nReports);
    }
    std::printf("median read_cpu_ms=%.1f total_cpu_ms=%.1f wall_ms=%.0f\n", Median(aRead), Median(aCpu),
                Median(aWall));
    // Other load on the machine only ever adds CPU time: the least is the
    // steadiest figure.
    std::printf("least read_cpu_ms=%.1f total_cpu_ms=%.1f\n", *std::min_element(aRead.begin(), aRead.end()),
                *std::min_element(aCpu.begin(), aCpu.end()));

    pFrame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();   // deletes the destroyed window
    wxEventLoopBase::SetActive(nullptr);
    wxEntryCleanup();
    wxFileName::Rmdir(szHome, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
