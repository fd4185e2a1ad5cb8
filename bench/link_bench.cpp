// link_bench: how close a full read, and a write followed by a verify, come
// to the time the serial line itself needs.
//
// The clock simulator paces every byte at the line rate (both directions).
// The floor of a case is the wire time of every byte exchanged - 10 bits per
// byte at 8N1 - plus the waits the protocol prescribes: 500 ms after the
// first session start, and 1 s before the verify that follows a write.  The
// ratio elapsed / floor shows what the program adds on top.
//
// Output, one line per case:
//     <case> elapsed_s=<x> floor_s=<y> ratio=<x/y>
#include "OperationRunner.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr double kSessionStartWait = 0.5;
constexpr double kVerifyAfterWriteWait = 1.0;
constexpr size_t kFrameOverhead = 9;   // sync, sync, addresses, id, length, checksum
constexpr size_t kResponseTail = 6;

// Bytes on the wire for the requests the clock received and its answers.
// The answer to the first session start arrives during the 500 ms wait and
// is not counted, so the floor stays a lower bound.
size_t WireBytes(const ClockSimulator& sim)
{
    const SimRecordStore store = sim.Records();
    size_t nBytes = 0;
    bool bFirstStart = true;
    for (const SimRequest& rq : sim.ReceivedFrames())
    {
        nBytes += rq.raw.size();
        if (rq.id == 529 && bFirstStart)
        {
            bFirstStart = false;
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
        nBytes += nData + kResponseTail + kFrameOverhead;
    }
    return nBytes;
}

struct Result
{
    double dElapsed;
    double dFloor;
    bool bOk;
};

Result RunCase(long lBaud, bool bWriteVerify)
{
    OperationRunner run(lBaud, true);
    // The clock's port the PC is cabled to runs at the rate under test, so a
    // write of the port settings keeps the link as it is.
    const double dConnected = run.sim.GetField("ConnectedComPort");
    const std::string strPort = "ComPort[" + std::to_string(static_cast<int>(dConnected)) + "].BaudRate";
    run.sim.SetField(strPort, SerialInterface::ConvertToBaudRateIndex(lBaud));

    double dWaits = kSessionStartWait;
    if (bWriteVerify)
    {
        // Fill the program with the clock's values first (not timed).
        run.device.SetOperationMode(eOPERATION_READ);
        run.device.SetOperationKind(eKIND_CONFIGURATION);
        if (!run.Run(&Device::ReadDeviceConfigurationThread))
            return {0, 0, false};
        run.sim.ClearLog();
        run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);
        dWaits += kVerifyAfterWriteWait;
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
        std::fprintf(stderr, "failed: %s\n", static_cast<const char*>(run.strFinalText.utf8_str()));

    const double dFloor = static_cast<double>(WireBytes(run.sim)) * 10.0 / static_cast<double>(lBaud) + dWaits;
    return {dElapsed, dFloor, bOk};
}

}  // namespace

int main()
{
    int nFailed = 0;
    for (long lBaud : {115200L, 9600L})
    {
        for (bool bWriteVerify : {false, true})
        {
            const Result r = RunCase(lBaud, bWriteVerify);
            const std::string strCase = std::string(bWriteVerify ? "write_verify_" : "read_") + std::to_string(lBaud);
            if (!r.bOk)
            {
                std::printf("%s failed\n", strCase.c_str());
                ++nFailed;
                continue;
            }
            std::printf("%s elapsed_s=%.3f floor_s=%.3f ratio=%.3f\n", strCase.c_str(), r.dElapsed, r.dFloor,
                        r.dElapsed / r.dFloor);
            std::fflush(stdout);
        }
    }
    return nFailed == 0 ? 0 : 1;
}
