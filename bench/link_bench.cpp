// link_bench: how close a full read, and a write followed by a verify, come
// to the time the serial line itself needs.
//
// The clock simulator paces every byte at the line rate (both directions).
// The floor of a case is the wire time of every byte exchanged - 10 bits per
// byte at 8N1 - plus the waits the protocol prescribes: 500 ms after the
// first session start, and 1 s before the verify that follows a write.  The
// ratio elapsed / floor shows what the program adds on top.
//
// Beside it, a minimal reference client (ReferenceClient.h) replays the same
// requests over a fresh simulator at the same rate; elapsed / reference is
// what the program loses, whatever the machine's pty and wake-up latency.
// Program and reference take three turns each; the best of each is shown.
//
// Output, one line per case:
//     <case> elapsed_s=<x> floor_s=<y> ratio=<x/y> ref_s=<r> vs_ref=<x/r>
#include "OperationRunner.h"
#include "ReferenceClient.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int kRounds = 3;
constexpr double kSessionStartWait = 0.5;
constexpr double kVerifyAfterWriteWait = 1.0;
constexpr size_t kFrameOverhead = 9;   // sync, sync, addresses, id, length, checksum
constexpr size_t kResponseTail = 6;

// The requests the clock received, each with the answer the program waited
// for and the prescribed waits.  The answer to a session's first start
// arrives during the 500 ms wait and is thrown away, so it is not counted.
std::vector<ReplayStep> StepsOf(const ClockSimulator& sim)
{
    const SimRecordStore store = sim.Records();
    std::vector<ReplayStep> steps;
    bool bFirstStart = true;
    bool bWritten = false;
    for (const SimRequest& rq : sim.ReceivedFrames())
    {
        // A verify that follows a write first gives the clock time to settle.
        if (rq.id <= 98 && bWritten && !steps.empty())
            steps.back().pauseAfter += kVerifyAfterWriteWait;
        if (rq.id <= 98)
            bWritten = false;
        else if (rq.id != 529 && rq.id != 530)
            bWritten = true;
        ReplayStep step{rq.raw, 0, 0, false};
        if (rq.id == 529 && bFirstStart)
        {
            bFirstStart = false;
            step.pauseAfter = kSessionStartWait;
            step.purgeAfter = true;
            steps.push_back(step);
            continue;
        }
        if (rq.id == 530)
            bFirstStart = true;
        size_t nData = 0;
        if (rq.id <= 98)
        {
            const int nParameter = rq.data.empty() ? -1 : rq.data[0];
            const SimRecordDef* pDef = store.FindByRequest(rq.dst, rq.id, nParameter);
            nData = pDef != nullptr ? pDef->length : 1;   // a NAK carries its code
        }
        step.responseBytes = nData + kResponseTail + kFrameOverhead;
        steps.push_back(step);
    }
    return steps;
}

// The clock's port the PC is cabled to runs at the rate under test, so a
// write of the port settings keeps the link as it is.
void CableAt(ClockSimulator& sim, long lBaud)
{
    const double dConnected = sim.GetField("ConnectedComPort");
    const std::string strPort = "ComPort[" + std::to_string(static_cast<int>(dConnected)) + "].BaudRate";
    sim.SetField(strPort, SerialInterface::ConvertToBaudRateIndex(lBaud));
}

// The reference client's time for the steps, on a simulator of its own.
double ReferenceSeconds(long lBaud, const std::vector<ReplayStep>& steps)
{
    ClockSimulator sim;
    sim.SetPacing(true);
    CableAt(sim, lBaud);
    sim.Start();
    const double dSeconds = ReplaySeconds(sim.SlavePath(), lBaud == 9600 ? B9600 : B115200, steps);
    if (dSeconds <= 0 || sim.ReceivedFrames().size() != steps.size())
    {
        std::fprintf(stderr, "the reference client's replay failed\n");
        return 0;
    }
    return dSeconds;
}

// One timed run of the program; the seconds it took (0 when it failed) and
// the steps it made.
double ProgramSeconds(long lBaud, bool bWriteVerify, std::vector<ReplayStep>& steps)
{
    OperationRunner run(lBaud, true);
    CableAt(run.sim, lBaud);

    if (bWriteVerify)
    {
        // Fill the program with the clock's values first (not timed).
        run.device.SetOperationMode(eOPERATION_READ);
        run.device.SetOperationKind(eKIND_CONFIGURATION);
        if (!run.Run(&Device::ReadDeviceConfigurationThread))
            return 0;
        run.sim.ClearLog();
        run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);
    }
    else
        run.device.SetOperationMode(eOPERATION_READ);
    run.device.SetOperationKind(eKIND_CONFIGURATION);

    const auto tStart = std::chrono::steady_clock::now();
    const bool bOk = bWriteVerify ? run.RunSequence({&Device::WriteDeviceConfigurationThread,
                                                     &Device::ReadDeviceConfigurationThread})
                                  : run.Run(&Device::ReadDeviceConfigurationThread);
    const double dElapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    if (!bOk)
    {
        std::fprintf(stderr, "failed: %s\n", static_cast<const char*>(run.strFinalText.utf8_str()));
        return 0;
    }
    steps = StepsOf(run.sim);
    return dElapsed;
}

}  // namespace

int main()
{
    int nFailed = 0;
    for (long lBaud : {115200L, 9600L})
    {
        for (bool bWriteVerify : {false, true})
        {
            std::vector<ReplayStep> steps;
            double dElapsed = 0, dReference = 0;
            const std::string strCase = std::string(bWriteVerify ? "write_verify_" : "read_") + std::to_string(lBaud);
            if (!BestOfRounds(
                    kRounds, [&] { return ProgramSeconds(lBaud, bWriteVerify, steps); },
                    [&] { return ReferenceSeconds(lBaud, steps); }, dElapsed, dReference))
            {
                std::printf("%s failed\n", strCase.c_str());
                ++nFailed;
                continue;
            }
            const double dFloor = FloorSeconds(steps, 10.0, double(lBaud));
            std::printf("%s elapsed_s=%.3f floor_s=%.3f ratio=%.3f ref_s=%.3f vs_ref=%.3f\n", strCase.c_str(),
                        dElapsed, dFloor, dElapsed / dFloor, dReference, dElapsed / dReference);
            std::fflush(stdout);
        }
    }
    return nFailed == 0 ? 0 : 1;
}
