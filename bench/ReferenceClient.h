// The benchmarks' yardstick: a minimal client that replays the requests the
// program sent, over a simulator's pseudo-terminal, with nothing but termios,
// write, poll and read - no Device, no locking, no events.  It waits for the
// same answer lengths and the same prescribed pauses, so the line, the pty
// hand-over and the machine's wake-up latency weigh on it as on the program,
// and program / reference shows what the program itself loses.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// One request as the program sent it, and what the program did after it.
struct ReplayStep
{
    std::vector<uint8_t> request;
    size_t responseBytes = 0;   // the answer's frame length; 0: none awaited
    double pauseAfter = 0;      // seconds the protocol prescribes after the answer
    bool purgeAfter = false;    // the pause ends by throwing away what came meanwhile
};

// The line time of every byte sent and awaited plus the prescribed pauses:
// what no client can beat.
inline double FloorSeconds(const std::vector<ReplayStep>& steps, double bitsPerByte, double baud)
{
    size_t bytes = 0;
    double pauses = 0;
    for (const ReplayStep& s : steps)
    {
        bytes += s.request.size() + s.responseBytes;
        pauses += s.pauseAfter;
    }
    return double(bytes) * bitsPerByte / baud + pauses;
}

// Replays the steps on the port at `path`, raw 8N1 at `speed`.  Returns the
// seconds taken, opening the port included, or -1 when the port failed or
// an answer did not come within a second.
inline double ReplaySeconds(const std::string& path, speed_t speed, const std::vector<ReplayStep>& steps)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios t{};
    bool ok = tcgetattr(fd, &t) == 0;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ok = ok && cfsetispeed(&t, speed) == 0 && cfsetospeed(&t, speed) == 0 && tcsetattr(fd, TCSANOW, &t) == 0;
    tcflush(fd, TCIOFLUSH);

    uint8_t buf[512];
    for (const ReplayStep& s : steps)
    {
        for (size_t sent = 0; ok && sent < s.request.size();)
        {
            const ssize_t n = write(fd, s.request.data() + sent, s.request.size() - sent);
            pollfd p{fd, POLLOUT, 0};
            ok = n > 0 || (n < 0 && errno == EAGAIN && poll(&p, 1, 1000) > 0);
            sent += n > 0 ? size_t(n) : 0;
        }
        for (size_t got = 0; ok && got < s.responseBytes;)
        {
            const ssize_t n = read(fd, buf, std::min(sizeof buf, s.responseBytes - got));
            pollfd p{fd, POLLIN, 0};
            ok = n > 0 || (n < 0 && errno == EAGAIN && poll(&p, 1, 1000) > 0);
            got += n > 0 ? size_t(n) : 0;
        }
        if (!ok)
            break;
        std::this_thread::sleep_for(std::chrono::duration<double>(s.pauseAfter));
        if (s.purgeAfter)
            tcflush(fd, TCIFLUSH);
    }
    close(fd);
    return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

// Times the program and then the reference `rounds` times in turn and keeps
// the best of each: on a shared machine a burst of load slows whichever runs
// during it, and taking turns gives both the same chance of a quiet stretch.
// Each callable returns seconds, or a value <= 0 when it failed.
template <class Program, class Reference>
bool BestOfRounds(int rounds, Program program, Reference reference, double& bestProgram, double& bestReference)
{
    bestProgram = bestReference = HUGE_VAL;
    for (int i = 0; i < rounds; ++i)
    {
        const double programSeconds = program();
        const double referenceSeconds = programSeconds > 0 ? reference() : -1;
        if (referenceSeconds <= 0)
            return false;
        bestProgram = std::min(bestProgram, programSeconds);
        bestReference = std::min(bestReference, referenceSeconds);
    }
    return true;
}
