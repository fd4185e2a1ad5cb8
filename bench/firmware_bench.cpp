// Times firmware upload + verify against the clock simulator pacing its line
// at 115200 baud, 8N1: a 64 KiB primary image through the boot loader and a
// 16 KiB secondary image through the main processor.
//
// For each case it prints
//     <case> elapsed_s=<x> floor_s=<y> ratio=<x/y> ref_s=<r> vs_ref=<x/r>
// where the floor is the line time of every byte of every request sent and
// every response awaited, plus the waits the operations prescribe (the
// session start's 500 ms, the receive time-out that confirms the boot-loader
// entry, the pauses after 775, 785 and 779 and before the final 530).  The
// reference is a minimal client (ReferenceClient.h) replaying the same
// requests over a fresh simulator: with 2,000 short exchanges the machine's
// pty and wake-up latency move the floor ratio a lot, and the reference
// pays them too, so elapsed / reference is what the program loses.  Program
// and reference take three turns each; the best of each is shown.
#include "Device.h"
#include "FirmwareImage.h"
#include "OperationRunner.h"
#include "ReferenceClient.h"
#include "SimFirmware.h"

#include <wx/mstream.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kRounds = 3;
constexpr double kBaud = 115200.0;
constexpr double kBitsPerByte = 10.0;  // start, 8 data, stop

// Intel HEX text of `data` at address 0, 16 bytes a record.
std::string HexOf(const std::vector<uint8_t>& data)
{
    std::string out;
    char line[64];
    for (size_t at = 0; at < data.size(); at += 16)
    {
        const size_t n = std::min<size_t>(16, data.size() - at);
        unsigned sum = unsigned(n) + unsigned(at >> 8) + unsigned(at & 0xFF);
        int len = std::snprintf(line, sizeof line, ":%02X%04X00", unsigned(n), unsigned(at));
        for (size_t i = 0; i < n; ++i)
        {
            len += std::snprintf(line + len, sizeof line - size_t(len), "%02X", data[at + i]);
            sum += data[at + i];
        }
        std::snprintf(line + len, sizeof line - size_t(len), "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out += line;
    }
    out += ":00000001FF\r\n";
    return out;
}

std::vector<uint8_t> ImageData(size_t size, const char* target)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 13 + 7);
    const uint8_t tag[] = "*FiLeTaG*\0" "5293\0\0\0\0" "\0\0\0\0\0\0\0\0\0\0" "\x01\x11";
    std::memcpy(data.data() + 256, tag, sizeof(tag));
    std::memcpy(data.data() + 256 + 18, target, std::strlen(target));
    return data;
}

// The frame length of the response the program waits for after this
// request (0: none awaited).  A response frame is 9 bytes plus its data
// plus the 6-byte tail.
size_t AwaitedResponseBytes(const SimRequest& rq, bool& firstSessionStart, bool& firstHello)
{
    auto frame = [](size_t data) { return 9 + data + 6; };
    switch (rq.id)
    {
    case 529:
        if (firstSessionStart)
        {
            firstSessionStart = false;  // sent without waiting
            return 0;
        }
        return frame(0);
    case 0: return frame(2);
    case 10: return frame(1);
    case 22: return frame(1);
    case 67: return frame(2);
    case 30: return frame(3);
    case 7: return rq.data.empty() ? frame(1) : frame(55);  // NAK 5, then the second form
    case 774: return 0;
    case 775: return 0;
    case 776:
        if (firstHello)
        {
            firstHello = false;
            return frame(1);  // NAK
        }
        return frame(3);
    case 772: return ((rq.data[0] | (rq.data[1] << 8)) / 128) % 4 == 3 ? frame(1) : frame(0);
    case 770: return frame(132);
    case 778: case 779: case 780: return frame(1);
    case 782: return frame(20);
    case 784: case 785: case 530: return frame(0);
    default: return frame(0);
    }
}

// The requests the clock received, each with its awaited answer and the
// wait the operation prescribes after it: the session start's 500 ms (which
// swallows the first start's answer), the 3 s receive time-out that
// confirms the boot-loader entry (774), 0.1 s after 775 and 1 s before the
// final 530, 0.05 s after 785 and 0.1 s after 779.
std::vector<ReplayStep> StepsOf(const ClockSimulator& sim)
{
    std::vector<ReplayStep> steps;
    bool firstSessionStart = true, firstHello = true;
    for (const SimRequest& rq : sim.ReceivedFrames())
    {
        const bool sessionStart = rq.id == 529 && firstSessionStart;
        ReplayStep step{rq.raw, AwaitedResponseBytes(rq, firstSessionStart, firstHello), 0, sessionStart};
        switch (rq.id)
        {
        case 529: step.pauseAfter = sessionStart ? 0.5 : 0; break;
        case 774: step.pauseAfter = 3.0; break;
        case 775: step.pauseAfter = 0.1; break;
        case 785: step.pauseAfter = 0.05; break;
        case 779: step.pauseAfter = 0.1; break;
        case 530:
            if (!steps.empty())
                steps.back().pauseAfter += 1.0;
            break;
        default: break;
        }
        steps.push_back(step);
    }
    return steps;
}

bool Load(Device& device, const std::vector<uint8_t>& data, const char* entry)
{
    const std::string hex = HexOf(data);
    wxMemoryInputStream in(hex.data(), hex.size());
    wxString error;
    if (!device.LoadFirmwareFromHexFile(&in, entry, error))
    {
        std::fprintf(stderr, "load failed: %s\n", static_cast<const char*>(error.utf8_str()));
        return false;
    }
    return true;
}

// The reference client's time for the steps, on a simulator of its own that
// must end with the same flash.
double ReferenceSeconds(const char* name, const std::vector<ReplayStep>& steps, const std::vector<uint8_t>& data,
                        bool primary)
{
    ClockSimulator sim;
    SimFirmware fw(sim);
    sim.SetPacing(true);
    sim.Start();
    const double seconds = ReplaySeconds(sim.SlavePath(), B115200, steps);
    const std::vector<uint8_t> flash = primary ? fw.PrimaryFlash(data.size()) : fw.SecondaryFlash(data.size());
    if (seconds <= 0 || sim.ReceivedFrames().size() != steps.size() || flash != data)
    {
        std::fprintf(stderr, "%s: the reference client's replay failed\n", name);
        return 0;
    }
    return seconds;
}

// One timed run of the program; the seconds it took (0 when it failed) and
// the steps it made.
double ProgramSeconds(const char* name, const std::vector<uint8_t>& data, bool primary,
                      std::vector<ReplayStep>& steps)
{
    OperationRunner run(115200, true);
    SimFirmware fw(run.sim);
    if (!Load(run.device, data, primary ? "m5293.hex" : "5293_kvx.hex"))
        return 0;
    run.device.SetOperationKind(primary ? eKIND_PRIMARY_FIRMWARE : eKIND_SECONDARY_FIRMWARE);
    run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);

    const auto start = std::chrono::steady_clock::now();
    const bool ok = primary ? run.Run(&Device::UploadVerifyXMegaFirmwareThread)
                            : run.Run(&Device::UploadVerifyKVXFirmwareThread);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok)
    {
        std::fprintf(stderr, "%s failed: %s\n", name, static_cast<const char*>(run.strFinalText.utf8_str()));
        return 0;
    }
    const std::vector<uint8_t> flash = primary ? fw.PrimaryFlash(data.size()) : fw.SecondaryFlash(data.size());
    if (flash != data)
    {
        std::fprintf(stderr, "%s: flash differs from the image\n", name);
        return 0;
    }
    steps = StepsOf(run.sim);
    return elapsed;
}

int RunCase(const char* name, size_t size, bool primary)
{
    const std::vector<uint8_t> data = ImageData(size, primary ? "Xmega" : "KVX");
    std::vector<ReplayStep> steps;
    double elapsed = 0, reference = 0;
    if (!BestOfRounds(
            kRounds, [&] { return ProgramSeconds(name, data, primary, steps); },
            [&] { return ReferenceSeconds(name, steps, data, primary); }, elapsed, reference))
        return 1;
    const double floor = FloorSeconds(steps, kBitsPerByte, kBaud);
    std::printf("%s elapsed_s=%.3f floor_s=%.3f ratio=%.3f ref_s=%.3f vs_ref=%.3f\n", name, elapsed, floor,
                elapsed / floor, reference, elapsed / reference);
    std::fflush(stdout);
    return 0;
}

}  // namespace

// With an argument, runs only the case of that name.
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    int rc = 0;
    if (only.empty() || only == "primary_64k")
        rc |= RunCase("primary_64k", 64 * 1024, true);
    if (only.empty() || only == "secondary_16k")
        rc |= RunCase("secondary_16k", 16 * 1024, false);
    return rc;
}
