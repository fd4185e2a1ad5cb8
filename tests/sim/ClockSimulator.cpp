/*
 * Plays the clock at the far end of a pseudo-terminal, so that a program can talk to it as to a
 * serial port. A thread polls the master end, feeds the bytes to a frame parser and turns each
 * complete frame into a logged SimRequest, which goes first to a handler a test may install and
 * then to the built-in answers backed by the record store. Answers pass through SendResponse,
 * which applies the scripted faults and appends a six-byte key tail, and then WriteBytes, which
 * paces the bytes and follows what the program will have received. Test threads set up and inspect
 * the simulator while it runs; m_mutex guards what they share with its thread and is not
 * recursive, so methods that take it must not be called with it held. Nothing is answered before
 * Start, and Stop joins the thread.
 */
#include "ClockSimulator.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

using Clock = std::chrono::steady_clock;
using simcodec::kBlockLength;
using simcodec::kTailLength;

// Linux pseudo-terminals force CS8 and clear PARENB in whatever the program
// sets, so on a pty neither the program nor the simulator could see the data
// bits and parity that were asked for, and a program that reads its settings
// back would take the port for one that cannot do 7 bits or parity.  The test
// executables therefore see tcsetattr and tcgetattr through this tap: on pty
// slaves it remembers the requested data bits and parity and reports them
// back, as a real UART would.  It lives in this file so that it is linked
// wherever the simulator is.
namespace
{
// PARODD and CSTOPB are not in this mask, because the pty keeps them and they can be read back
// from it directly.
constexpr tcflag_t kForcedByPty = CSIZE | PARENB;
// Guards both maps below, which any thread that sets or reads a port's settings may reach. They
// are keyed by device number, so every descriptor open on the same slave shares one entry.
std::mutex g_tapMutex;
std::map<dev_t, tcflag_t>& TappedFlags()
{
    // A local static is built at first use, so the tap also works if a port is set up while other
    // globals are still being initialised.
    static std::map<dev_t, tcflag_t> flags;
    return flags;
}
// Rates a pty slave refuses (RefusePcBaudRate).
std::map<dev_t, speed_t>& RefusedSpeeds()
{
    static std::map<dev_t, speed_t> speeds;
    return speeds;
}

// Sets device only when fstat succeeds on a character device, so callers use it only after a true
// result. The master end is not in this range of major numbers, and calls on it pass through the
// tap unchanged.
bool IsPtySlave(int fd, dev_t& device)
{
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    device = st.st_rdev;
    return major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;  // Unix98 pty slaves
}
}  // namespace

// Takes the place of the C library's function for the whole executable and finds the real one with
// RTLD_NEXT. Anything that is not a pty slave goes straight through.
extern "C" int tcsetattr(int fd, int optionalActions, const struct termios* t) __THROW
{
    using Real = int (*)(int, int, const struct termios*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
    if (!real)
    {
        errno = ENOSYS;
        return -1;
    }
    dev_t device;
    const bool slave = t && IsPtySlave(fd, device);
    if (slave)
    {
        std::lock_guard<std::mutex> lock(g_tapMutex);
        auto it = RefusedSpeeds().find(device);
        // The refusal comes before the real call, so a refused rate leaves the port's settings,
        // and what the tap remembers of them, as they were.
        if (it != RefusedSpeeds().end() && cfgetospeed(t) == it->second)
        {
            errno = EINVAL;
            return -1;
        }
    }
    // The pty is handed only what it keeps: asked for parity while nothing
    // else it keeps changes (reopening a port at its last settings), the
    // real call fails with EINVAL.
    struct termios kept;
    if (slave)
    {
        // Asked for 7 data bits and parity, the pty is given 8 bits and no parity, while the
        // requested pair goes into the map below. Odd parity, stop bits and speed stay in the
        // copy.
        kept = *t;
        kept.c_cflag = (kept.c_cflag & ~kForcedByPty) | CS8;
    }
    int r = real(fd, optionalActions, slave ? &kept : t);
    if (r == 0 && slave)
    {
        // Recorded only after the real call succeeded, so a failed one does not change what
        // tcgetattr reports.
        std::lock_guard<std::mutex> lock(g_tapMutex);
        TappedFlags()[device] = t->c_cflag & kForcedByPty;
    }
    return r;
}

// The counterpart of the function above: it puts the remembered data bits and parity back over
// what the pty reports. A slave that was never set through the tap has no entry and is reported as
// it is.
extern "C" int tcgetattr(int fd, struct termios* t) __THROW
{
    using Real = int (*)(int, struct termios*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcgetattr"));
    if (!real)
    {
        errno = ENOSYS;
        return -1;
    }
    int r = real(fd, t);
    dev_t device;
    if (r == 0 && t && IsPtySlave(fd, device))
    {
        std::lock_guard<std::mutex> lock(g_tapMutex);
        auto it = TappedFlags().find(device);
        if (it != TappedFlags().end())
            t->c_cflag = (t->c_cflag & ~kForcedByPty) | it->second;
    }
    return r;
}

namespace
{
constexpr uint16_t kSessionStart = 529;
constexpr uint16_t kSessionEnd = 530;
constexpr uint16_t kPortChange = 515;
constexpr uint16_t kNewAdministratorPassword = 512;
constexpr uint16_t kNewOperatorPassword = 513;

// NAK codes the simulated clock gives for requests it cannot take.
constexpr uint8_t kNakUnknownRequest = 0;
constexpr uint8_t kNakBadLength = 1;
constexpr uint8_t kNakBadValue = 2;
constexpr uint8_t kNakPasswordRequired = 3;
constexpr uint8_t kNakPasswordInvalid = 4;
constexpr uint8_t kNakUnsupportedForm = 5;

// The clock's baud-rate indices (the PC's table, of which the clock takes 0..8).
constexpr long kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

// On Linux the termios speed codes are not the rates themselves, so both are kept side by side and
// looked up in either direction.
struct SpeedEntry
{
    speed_t code;
    long baud;
};
constexpr SpeedEntry kSpeeds[] = {
    {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B500000, 500000},
    {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000}};

// Gives 0 for a code outside the table, which ByteSeconds takes as no pacing.
long SpeedToBaud(speed_t s)
{
    for (const auto& e : kSpeeds)
        if (e.code == s)
            return e.baud;
    return 0;
}

// Fills a password with zeros to the sixteen bytes of a cipher block, so that it can be enciphered
// and compared with what the program sent. Anything beyond sixteen bytes is cut off.
std::array<uint8_t, 16> Padded(const std::vector<uint8_t>& text)
{
    std::array<uint8_t, 16> b{};
    std::copy_n(text.begin(), std::min<size_t>(text.size(), 16), b.begin());
    return b;
}

// Interruptible sleep: returns early when `running` drops.  It sleeps to an
// absolute instant of CLOCK_MONOTONIC (the steady clock's own), and the
// simulator's thread asks for punctual wake-ups (see Run), so paced bytes
// leave on time without spinning on the clock, which would cost a core per
// paced link and tie the benchmarks' figures to the machine's load.
void SleepUntil(Clock::time_point until, const std::atomic<bool>& running)
{
    for (Clock::time_point now = Clock::now(); running && now < until; now = Clock::now())
    {
        // Sleeping in slices of at most 5 ms bounds how long Stop has to wait for a long delay. A
        // wake-up before its time, for instance by a signal, only leads to another turn of the
        // loop.
        const Clock::time_point wake = std::min(until, now + std::chrono::milliseconds(5));
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wake.time_since_epoch()).count();
        // The instant is split into seconds and the rest: 1500000000 ns becomes 1 s and 500000000
        // ns.
        const timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }
}
}  // namespace

// What the fault script says about the answer to the request in hand.
struct ClockSimulator::Plan
{
    // Unlike the other faults, this one still holds after the first frame of an answer has been
    // dealt with.
    bool silent = false;
    int delayMs = 0;
    int splitAt = -1;  // -1: no split; 0: half
    int splitPauseMs = 0;
    int wrongId = -1;
    // -1 stands for no fault because 0 is itself a NAK code.
    int nakCode = -1;
    bool badChecksum = false;
    bool stray = false;
    int lengthDelta = 0;
    bool used = false;  // applies to the first frame only (silence to all)
};

// Stops at the first zero byte or after all sixteen, since a password that fills the block has no
// terminator.
std::string SimRequest::PasswordText() const
{
    size_t n = 0;
    while (n < passwordDeciphered.size() && passwordDeciphered[n] != 0)
        ++n;
    return simcodec::Cp1252ToUtf8(passwordDeciphered.data(), n);
}

// The simulator keeps the slave end open itself. That lets it read the settings the program has
// made, and keeps the master from reporting a hang-up each time the program closes its port.
ClockSimulator::ClockSimulator() : m_rxParser(false), m_pcMirror(true)
{
    char name[256] = {0};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
    m_slavePath = name;
    for (int fd : {m_master, m_slave})
    {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        cfsetispeed(&t, B115200);
        cfsetospeed(&t, B115200);
        // For the slave this goes through the tap above and so overwrites the data bits and parity
        // that an earlier pty with the same device number may have left there.
        tcsetattr(fd, TCSANOW, &t);
    }
    // A full pty buffer then makes write return at once, so WriteBytes can notice a stop instead
    // of hanging in the call.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Child processes must not inherit the ends, or they would keep the line open after the
    // simulator has closed it.
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    if (pipe(m_wakePipe) != 0)
        throw std::runtime_error("pipe failed");
#ifdef TEST_KEY_FIXED_PART
    simcodec::ParseFixedPart(TEST_KEY_FIXED_PART, m_keyFixed);
#endif
    // Passwords are held in code page 1252, the form in which they are enciphered, and converted
    // only at the UTF-8 interface.
    m_adminPassword = simcodec::Utf8ToCp1252("Admin5293");
    m_operatorPassword = simcodec::Utf8ToCp1252("Oper5293");
}

ClockSimulator::~ClockSimulator()
{
    // The thread uses all of these descriptors, so it has to be gone before they close. The
    // refusal below must also be lifted before the slave closes, as its device number is read from
    // the open descriptor.
    Stop();
    RefusePcBaudRate(0);   // a later pty may get the same device number
    for (int fd : {m_master, m_slave, m_wakePipe[0], m_wakePipe[1]})
        if (fd >= 0)
            close(fd);
}

void ClockSimulator::Start()
{
    // The exchange makes a second Start do nothing; assigning to a thread that is still joinable
    // would end the program.
    if (m_running.exchange(true))
        return;
    m_thread = std::thread(&ClockSimulator::Run, this);
}

// The flag drops first and the byte in the pipe then ends the poll at once. A call on a stopped
// simulator does nothing. A request handler must not call this, since the thread would be joining
// itself.
void ClockSimulator::Stop()
{
    if (!m_running.exchange(false))
        return;
    char c = 0;
    if (write(m_wakePipe[1], &c, 1) < 0)
    {
        // The thread also wakes by its poll time-out.
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool ClockSimulator::IsRunning() const { return m_running; }

// Closing the master is what the program sees as a lost line. The thread is stopped first so that
// it does not poll a closed descriptor, and the -1 keeps the destructor from closing the number
// again.
void ClockSimulator::HangUp()
{
    Stop();
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

std::string ClockSimulator::SlavePath() const { return m_slavePath; }

// ---------------------------------------------------------------------------
// Line settings and pacing

SimLineSettings ClockSimulator::PcLineSettings() const
{
    SimLineSettings s;
    termios t{};
    if (tcgetattr(m_slave, &t) != 0)
        return s;
    s.baud = SpeedToBaud(cfgetospeed(&t));
    const tcflag_t cflag = t.c_cflag;
    switch (cflag & CSIZE)
    {
    case CS5:
        s.dataBits = 5;
        break;
    case CS6:
        s.dataBits = 6;
        break;
    case CS7:
        s.dataBits = 7;
        break;
    default:
        s.dataBits = 8;
        break;
    }
    // PARODD counts only while PARENB is set, so a leftover odd bit without parity still reads as
    // N.
    s.parity = (cflag & PARENB) ? ((cflag & PARODD) ? 'O' : 'E') : 'N';
    s.stopBits = (cflag & CSTOPB) ? 2 : 1;
    return s;
}

std::optional<SimLineSettings> ClockSimulator::ClockLineSettings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clockLine;
}

// An empty value means the clock has no settings of its own: it then understands the program at
// any speed, and pacing follows the program's settings.
void ClockSimulator::SetClockLineSettings(std::optional<SimLineSettings> settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clockLine = settings;
}

// At most one rate is refused at a time, because the earlier entry is erased first. Passing 0, or
// a rate that is not in the table, therefore just lifts the refusal.
void ClockSimulator::RefusePcBaudRate(long baud)
{
    dev_t device;
    if (!IsPtySlave(m_slave, device))
        return;
    std::lock_guard<std::mutex> lock(g_tapMutex);
    RefusedSpeeds().erase(device);
    for (const auto& e : kSpeeds)
        if (baud != 0 && e.baud == baud)
            RefusedSpeeds()[device] = e.code;
}

void ClockSimulator::SetPacing(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pacing = on;
}

// Seconds one character takes on the line, 0 without pacing.
double ClockSimulator::ByteSeconds() const
{
    // The settings are copied under the lock and used after it is released. Ten bits per character
    // at 9600 baud give about 1.04 ms for each byte.
    std::optional<SimLineSettings> line;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pacing)
            return 0.0;
        line = m_clockLine;
    }
    SimLineSettings s = line ? *line : PcLineSettings();
    return s.baud > 0 ? static_cast<double>(s.BitsPerCharacter()) / static_cast<double>(s.baud) : 0.0;
}

void ClockSimulator::WaitLine(Clock::time_point until) { SleepUntil(until, m_running); }

// ---------------------------------------------------------------------------
// Receiving

void ClockSimulator::Run()
{
    // SendResponse and SetRequestHandler compare with this id to tell whether they were called
    // from inside a request.
    m_threadId = std::this_thread::get_id();
    // The default slack of 50 us would make every paced byte up to that late
    // (a byte lasts 87 us at 115200 baud).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    uint8_t buf[512];
    while (m_running)
    {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        // The time-out covers a wake-up byte that could not be written: the running flag is looked
        // at no later than after 50 ms without input.
        int r = poll(fds, 2, 50);
        if (r <= 0)
            continue;
        if (fds[1].revents & POLLIN)
        {
            char c;
            if (read(m_wakePipe[0], &c, 1) < 0)
            {
                // Nothing to do: the loop condition decides.
            }
        }
        if (fds[0].revents & POLLIN)
        {
            ssize_t n = read(m_master, buf, sizeof buf);
            if (n > 0)
                OnBytes(buf, static_cast<size_t>(n));
        }
    }
}

void ClockSimulator::OnBytes(const uint8_t* bytes, size_t n)
{
    // Worked out before the lock below because ByteSeconds takes the same mutex.
    const double byteSeconds = ByteSeconds();
    bool sevenBits = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (byteSeconds > 0)
        {
            // The bytes are taken to arrive back to back on the line.
            m_rxLineFree = std::max(m_rxLineFree, Clock::now()) +
                           std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(byteSeconds * static_cast<double>(n)));
        }
        // Only the clock's own settings count here; without them the bytes are taken whole.
        sevenBits = m_clockLine && m_clockLine->dataBits == 7;
    }
    for (size_t i = 0; i < n; ++i)
    {
        uint8_t b = sevenBits ? static_cast<uint8_t>(bytes[i] & 0x7F) : bytes[i];
        // One read may hold several frames or a part of one. The parser keeps its state between
        // calls, and each complete frame is answered before the next byte is looked at.
        SimFrameParser::Result r = m_rxParser.Feed(b);
        if (r == SimFrameParser::Complete)
            OnFrame(m_rxParser.Frame());
        else if (r == SimFrameParser::Refused || r == SimFrameParser::BadChecksum)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_badFrames;
        }
    }
}

// Tells a request with a password block from one without by length alone. If a request takes 2
// data bytes and 18 arrive, the last 16 are the block; a length that fits no such sum is taken as
// plain data, for the length check to judge later. If both readings fit, the password block wins.
size_t ClockSimulator::ExpectedDataLength(const SimRequest& rq, size_t payloadLength) const
{
    std::vector<size_t> lengths = SimRecordStore::RequestDataLengths(rq.id);
    for (size_t l : lengths)
        if (payloadLength == l + kBlockLength)
            return l;
    return payloadLength;
}

void ClockSimulator::OnFrame(const std::vector<uint8_t>& frame)
{
    SimRequest rq;
    rq.time = Clock::now();
    rq.raw = frame;
    rq.dst = frame[2];
    rq.src = frame[3];
    // The low byte comes first: 0x11 and 0x02 make 0x0211, which is 529, the session start.
    rq.id = static_cast<uint16_t>(frame[4] | (frame[5] << 8));
    // Eight bytes stand before the payload and the checksum after it, so neither gets into the
    // request's data.
    rq.payload.assign(frame.begin() + 8, frame.end() - 1);
    const size_t dataLength = ExpectedDataLength(rq, rq.payload.size());
    rq.data.assign(rq.payload.begin(), rq.payload.begin() + static_cast<long>(dataLength));
    rq.hasPasswordBlock = dataLength + kBlockLength == rq.payload.size();

    Clock::time_point arrived;
    bool silent;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Noted now because the next answer replaces the accepted tail, while this request was
        // enciphered with the tail in force when it was sent.
        rq.keyTail = m_acceptedTail;
        if (rq.hasPasswordBlock)
        {
            std::copy(rq.payload.begin() + static_cast<long>(dataLength), rq.payload.end(), rq.passwordBlock.begin());
            rq.passwordDeciphered = simcodec::AesDecrypt(simcodec::MakeKey(m_keyFixed, rq.keyTail), rq.passwordBlock);
        }
        arrived = m_rxLineFree;
        silent = m_silent;
    }
    // These two calls take the mutex or go through the tap, so they stand between the locked
    // sections.
    std::optional<SimLineSettings> line = ClockLineSettings();
    rq.line = PcLineSettings();
    // Without settings of its own the clock never sees a mismatch.
    rq.lineMismatch = line && *line != rq.line;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The program starts a fresh parser for every response it waits for.
        m_pcMirror.Reset();
        // Logged before it is decided whether to answer, so a test also finds the requests that
        // met silence or wrong line settings. The session counters move at this point for the same
        // reason.
        m_log.push_back(rq);
        if (rq.id == kSessionStart)
        {
            ++m_sessionStarts;
            m_inSession = true;
        }
        else if (rq.id == kSessionEnd)
        {
            ++m_sessionEnds;
            m_inSession = false;
        }
    }
    m_frameCv.notify_all();
    // With pacing on, the bytes came through the pty faster than a real line would carry them;
    // waiting here keeps the answer from starting before the request would have ended.
    if (arrived > Clock::now())
        WaitLine(arrived);
    // Returning here also leaves the fault script untouched, as faults are used up only in Handle.
    if (rq.lineMismatch || silent)
        return;
    Handle(rq);
}

// ---------------------------------------------------------------------------
// Fault script

void ClockSimulator::AddFault(uint16_t requestId, uint8_t address, SimFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative count never runs out, because TakePlan counts down only from positive values and
    // drops entries that stand at zero.
    m_faults.push_back({false, requestId, address, fault, count});
}

void ClockSimulator::AddFaultNext(SimFault fault, int requests)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.push_back({true, 0, 0, fault, requests});
}

void ClockSimulator::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

void ClockSimulator::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

// Merges every entry that fits the request into one plan and uses up one turn of each. Delays and
// length changes add up, so two delays of 100 and 200 ms wait 300 ms, while for the other kinds
// that carry a value the last entry wins.
ClockSimulator::Plan ClockSimulator::TakePlan(uint16_t id, uint8_t address)
{
    Plan p;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& e : m_faults)
    {
        // Entries for any request match without looking at id or address.
        if (e.remaining == 0 || (!e.anyRequest && (e.id != id || e.address != address)))
            continue;
        if (e.remaining > 0)
            --e.remaining;
        const SimFault& f = e.fault;
        switch (f.kind)
        {
        case SimFault::NoAnswer:
            p.silent = true;
            break;
        case SimFault::Delay:
            p.delayMs += f.value;
            break;
        case SimFault::Split:
            p.splitAt = f.value;
            p.splitPauseMs = f.pauseMs;
            break;
        case SimFault::WrongId:
            p.wrongId = f.value;
            break;
        case SimFault::Nak:
            p.nakCode = f.value;
            break;
        case SimFault::BadChecksum:
            p.badChecksum = true;
            break;
        case SimFault::StrayByte:
            p.stray = true;
            break;
        case SimFault::ShortPayload:
            // Shortening and lengthening share one signed figure: 3 bytes short and 1 byte long
            // leave the payload 2 bytes short.
            p.lengthDelta -= f.value;
            break;
        case SimFault::LongPayload:
            p.lengthDelta += f.value;
            break;
        }
    }
    // Done after the loop, since erasing inside it would invalidate the iteration.
    m_faults.erase(std::remove_if(m_faults.begin(), m_faults.end(), [](const FaultEntry& e) { return e.remaining == 0; }),
                   m_faults.end());
    return p;
}

// ---------------------------------------------------------------------------
// Sending

std::array<uint8_t, 6> ClockSimulator::NextTail()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nextTail)
    {
        // A tail set by a test serves one response only; after that the counter goes on where it
        // stood.
        std::array<uint8_t, 6> t = *m_nextTail;
        m_nextTail.reset();
        return t;
    }
    // An odd multiplier permutes the low 48 bits, so no tail repeats.
    uint64_t v = (++m_tailCounter) * 0x9E3779B97F4BULL;
    // The low byte goes first, so a counter value of 1 gives the bytes 4B 7F B9 79 37 9E.
    std::array<uint8_t, 6> t{};
    for (size_t i = 0; i < 6; ++i)
        t[i] = static_cast<uint8_t>(v >> (8 * i));
    return t;
}

// Every built-in answer, ACK and NAK passes through here. The order matters: NAK and id are
// settled first, then the tail is added, the payload lengthened or cut, the frame built around it,
// and only then are the faults of the finished frame applied.
void ClockSimulator::SendResponse(uint16_t id, uint8_t srcAddress, const std::vector<uint8_t>& data)
{
    Plan none;
    const bool onSimThread = std::this_thread::get_id() == m_threadId;
    // The plan belongs to the request the simulator's thread is handling. A frame sent from
    // another thread gets an empty plan and does not touch m_plan, which no lock guards.
    Plan& p = (onSimThread && m_plan && !m_plan->used) ? *m_plan : none;
    // Checked apart from the used mark, so that a silent request stays silent however many frames
    // its handler sends.
    if (onSimThread && m_plan && m_plan->silent)
        return;
    p.used = true;

    std::vector<uint8_t> body = data;
    if (p.nakCode >= 0)
    {
        id = simcodec::kNak;
        body = {static_cast<uint8_t>(p.nakCode)};
    }
    // Comes after the NAK, so with both faults set the frame carries the NAK's body under the
    // wrong id.
    if (p.wrongId >= 0)
        id = static_cast<uint16_t>(p.wrongId);
    std::array<uint8_t, 6> tail = NextTail();
    std::vector<uint8_t> payload = body;
    payload.insert(payload.end(), tail.begin(), tail.end());
    if (p.lengthDelta < 0)
    {
        // Fewer data bytes; once the data run out the cut goes into the tail.
        size_t cut = std::min(payload.size(), static_cast<size_t>(-p.lengthDelta));
        // With 4 data bytes and a cut of 5, all 4 data bytes go and 1 comes off the six-byte tail,
        // leaving a payload of 5.
        size_t fromData = std::min(cut, body.size());
        payload.erase(payload.begin() + static_cast<long>(body.size() - fromData),
                      payload.begin() + static_cast<long>(body.size()));
        payload.resize(payload.size() - (cut - fromData));
    }
    else if (p.lengthDelta > 0)
    {
        std::vector<uint8_t> extra;
        for (int i = 0; i < p.lengthDelta; ++i)
            extra.push_back(static_cast<uint8_t>(0xA5 + i));
        // The extra bytes go between data and tail, so the last six bytes are still the tail and
        // the program's next key stays right.
        payload.insert(payload.begin() + static_cast<long>(body.size()), extra.begin(), extra.end());
    }
    std::vector<uint8_t> frame = simcodec::BuildFrame(simcodec::kPcAddress, srcAddress, id, payload);
    // Flipping bits with a nonzero value changes the checksum whatever it was.
    if (p.badChecksum)
        frame.back() ^= 0x5A;
    if (p.stray)
        frame.insert(frame.begin(), simcodec::kSync);

    // The wait comes before WriteBytes and so without the write lock: another thread can still
    // send during the delay.
    if (p.delayMs > 0)
        SleepUntil(Clock::now() + std::chrono::milliseconds(p.delayMs), m_running);
    if (p.splitAt >= 0)
    {
        // A value of 0 means half, so a frame of 17 bytes goes out as 8 and 9. A split point
        // beyond the end is held to the frame's size and leaves the second part empty.
        size_t at = p.splitAt == 0 ? frame.size() / 2 : std::min(frame.size(), static_cast<size_t>(p.splitAt));
        WriteBytes(std::vector<uint8_t>(frame.begin(), frame.begin() + static_cast<long>(at)));
        SleepUntil(Clock::now() + std::chrono::milliseconds(p.splitPauseMs), m_running);
        WriteBytes(std::vector<uint8_t>(frame.begin() + static_cast<long>(at), frame.end()));
    }
    else
        WriteBytes(frame);
}

void ClockSimulator::SendAck(uint8_t srcAddress) { SendResponse(simcodec::kAck, srcAddress, {}); }

void ClockSimulator::SendNak(uint8_t code, uint8_t srcAddress) { SendResponse(simcodec::kNak, srcAddress, {code}); }

// Sends the bytes without a tail, a checksum or any scripted fault; pacing and the 7-bit mask
// still apply.
void ClockSimulator::SendRaw(const std::vector<uint8_t>& bytes) { WriteBytes(bytes); }

void ClockSimulator::WriteBytes(const std::vector<uint8_t>& input)
{
    // Held for the whole call, so that frames from different threads do not mix on the line. It is
    // taken before m_mutex, and that order has to be kept.
    std::lock_guard<std::mutex> writeLock(m_writeMutex);
    std::vector<uint8_t> bytes = input;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_clockLine && m_clockLine->dataBits == 7)
            for (auto& b : bytes)
                b &= 0x7F;
    }
    const double byteSeconds = ByteSeconds();
    const Clock::time_point start = Clock::now();
    size_t sent = 0;
    while (sent < bytes.size() && m_running)
    {
        // A byte reaches the other end when its last bit has gone out.
        size_t due = bytes.size();
        if (byteSeconds > 0)
        {
            double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // At 1.04 ms a byte, 3.2 ms after the start 3 bytes are due. Without pacing all of
            // them are due at once.
            due = std::min(bytes.size(), static_cast<size_t>(elapsed / byteSeconds));
        }
        if (due > sent)
        {
            // What the program's receiver makes of these bytes decides its
            // key tail.  The lock is taken before the bytes go, so that
            // nobody who has already read them from the other end can ask
            // for the tail before it follows them.
            std::unique_lock<std::mutex> lock(m_mutex);
            ssize_t n = write(m_master, bytes.data() + sent, due - sent);
            if (n > 0)
            {
                for (ssize_t i = 0; i < n; ++i)
                {
                    // The mirror sees just the bytes the pty accepted, after any 7-bit masking. A
                    // frame with a wrong checksum therefore leaves the tail as it was, as it does
                    // in the program.
                    if (m_pcMirror.Feed(bytes[sent + static_cast<size_t>(i)]) == SimFrameParser::Complete)
                    {
                        const std::vector<uint8_t>& f = m_pcMirror.Frame();
                        // Nine bytes are not payload: the eight before it and the checksum. A
                        // payload too short to hold a tail leaves the previous one in force.
                        size_t payloadLength = f.size() - 9;
                        if (payloadLength >= kTailLength)
                            std::copy(f.end() - 1 - kTailLength, f.end() - 1, m_acceptedTail.begin());
                    }
                }
                // The pty may take only a part; the loop then goes on from the first byte it left.
                sent += static_cast<size_t>(n);
                continue;
            }
            // Released before waiting for room, so that tests can go on reading the simulator's
            // state while the program is slow to read.
            lock.unlock();
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return;
            // The short time-out brings the loop back to its check of m_running even if nobody
            // reads the other end.
            pollfd pfd{m_master, POLLOUT, 0};
            poll(&pfd, 1, 20);
            continue;
        }
        // Each instant is counted from the start of the call and not from the byte before, so late
        // wake-ups do not add up over a long frame.
        auto next = start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(byteSeconds * static_cast<double>(sent + 1)));
        SleepUntil(next, m_running);
    }
}

// ---------------------------------------------------------------------------
// Handling

void ClockSimulator::Handle(const SimRequest& rq)
{
    // Taken before the handler runs, so the faults also apply to what a handler sends with
    // SendResponse. It is dropped at the end, so nothing carries over to the next request.
    m_plan = std::make_unique<Plan>(TakePlan(rq.id, rq.dst));
    RequestHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The handler is copied and called without the lock, because it gets the simulator itself
        // and may call methods that take the lock.
        handler = m_handler;
        m_inHandler = static_cast<bool>(handler);
    }
    // A result of true means the handler has dealt with the request, possibly by not answering at
    // all; false passes it on to the built-in answers.
    bool handled = handler && handler(rq, *this);
    handler = nullptr;  // drop what the handler captured before saying it is done
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inHandler = false;
    }
    m_handlerDone.notify_all();
    if (!handled)
        HandleBuiltIn(rq);
    m_plan.reset();
}

// Called with m_mutex held, which is why it asks the store directly and not through GetField. When
// both a rule for the id and the security-level rule apply, the higher role counts.
SimRole ClockSimulator::RequiredRole(uint16_t id) const
{
    SimRole role = SimRole::None;
    auto it = m_passwordById.find(id);
    if (it != m_passwordById.end())
        role = it->second;
    if (m_passwordAtLevelRole != SimRole::None && m_store.GetField("SecurityLevel") >= m_passwordMinLevel)
        role = std::max(role, m_passwordAtLevelRole);
    return role;
}

// Sends the NAK itself, so on false the caller has only to return. That happens after the locked
// block, since sending takes the mutex again.
bool ClockSimulator::CheckPasswordPolicy(const SimRequest& rq)
{
    bool ok = true;
    uint8_t nak = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SimRole role = RequiredRole(rq.id);
        if (role != SimRole::None)
        {
            if (!rq.hasPasswordBlock)
            {
                ok = false;
                nak = kNakPasswordRequired;
            }
            else
            {
                // The clock enciphers what it expects and compares the blocks.
                const std::array<uint8_t, 16> key = simcodec::MakeKey(m_keyFixed, rq.keyTail);
                bool admin = simcodec::AesEncrypt(key, Padded(m_adminPassword)) == rq.passwordBlock;
                bool oper = simcodec::AesEncrypt(key, Padded(m_operatorPassword)) == rq.passwordBlock;
                // The administrator's password is accepted where the operator's is asked for, but
                // not the other way round.
                ok = admin || (role == SimRole::Operator && oper);
                nak = kNakPasswordInvalid;
            }
        }
    }
    if (!ok)
        SendNak(nak, rq.dst);
    return ok;
}

// The checks run in a fixed order: station, password, known request, length, and then the value. A
// request that is wrong in several ways gets the NAK of the first check it fails, so one without
// its password is not told about a bad length.
void ClockSimulator::HandleBuiltIn(const SimRequest& rq)
{
    if (rq.dst > 1)
        return;  // no such station: nobody answers
    if (!CheckPasswordPolicy(rq))
        return;
    const std::vector<size_t> lengths = SimRecordStore::RequestDataLengths(rq.id);
    if (lengths.empty())
    {
        SendNak(kNakUnknownRequest, rq.dst);
        return;
    }
    // ExpectedDataLength hands back an unfitting payload as it came, and it is refused here. The
    // handlers further down rely on this check when they index into the data.
    if (std::find(lengths.begin(), lengths.end(), rq.data.size()) == lengths.end())
    {
        SendNak(kNakBadLength, rq.dst);
        return;
    }
    if (rq.id <= 98)
    {
        // The first data byte selects a record where a request takes a parameter; -1 marks a
        // request without one and cannot be mistaken for a byte.
        const int parameter = rq.data.empty() ? -1 : rq.data[0];
        std::vector<uint8_t> bytes;
        uint16_t responseId = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (rq.id == 7 && parameter < 0 && !m_receiverFirstForm)
            {
                responseId = 0;  // NAK below
            }
            else if (const SimRecordDef* d = m_store.FindByRequest(rq.dst, rq.id, parameter))
            {
                responseId = d->responseId;
                bytes = m_store.Bytes(d->name);
                // Without a parameter, request 7 is answered with 25 bytes, whatever the length of
                // the stored record.
                if (rq.id == 7 && parameter < 0)
                    bytes.resize(25);
            }
        }
        // A response id of 0 means no record was found or the form is not supported. The answer
        // goes out after the lock is released because sending takes it.
        if (responseId != 0)
            SendResponse(responseId, rq.dst, bytes);
        else if (rq.id == 7 && parameter < 0)
            SendNak(kNakUnsupportedForm, rq.dst);
        else
            SendNak(kNakBadValue, rq.dst);
        return;
    }
    // Station 1 answers reads only; the requests from here on are taken at address 0 alone.
    if (rq.dst != 0)
    {
        SendNak(kNakUnknownRequest, rq.dst);
        return;
    }
    if (rq.id >= 512 && rq.id <= 579)
    {
        HandleWrite(rq);
        return;
    }
    SendNak(kNakUnknownRequest, rq.dst);  // boot-loader requests need SimFirmware
}

void ClockSimulator::HandleWrite(const SimRequest& rq)
{
    switch (rq.id)
    {
    case kNewAdministratorPassword:
    case kNewOperatorPassword:
        HandlePasswordChange(rq);
        return;
    case kPortChange:
        HandlePortChange(rq);
        return;
    default:
        break;
    }
    // Only accepted requests reach m_writes. Commands and session messages are in it too although
    // they change no record, while m_commands holds the ids of the three commands alone.
    bool ok = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (rq.id == 518 || rq.id == 519 || rq.id == 572)
            m_commands.push_back(rq.id);
        else if (rq.id == kSessionStart || rq.id == kSessionEnd || rq.id == 560)
        {
            // Session messages and the fault clear change no record.
        }
        else if (const SimRecordDef* d = m_store.FindByWrite(rq.id, rq.data))
            m_store.SetBytes(d->name, 0, rq.data);
        else
            ok = false;
        if (ok)
            m_writes.push_back(rq);
    }
    if (ok)
        SendAck(rq.dst);
    else
        SendNak(kNakBadValue, rq.dst);
}

void ClockSimulator::HandlePortChange(const SimRequest& rq)
{
    const std::vector<uint8_t>& d = rq.data;  // port, baud, data bits, stop bits, parity (indices)
    // The range check has to come first, as d[1] then indexes the rate table. The values 0, 7, 1,
    // 0, 0 mean port 0 at 115200 baud, 8 data bits, 1 stop bit and no parity.
    if (d[0] > 1 || d[1] > 8 || d[2] > 1 || d[3] > 1 || d[4] > 2)
    {
        SendNak(kNakBadValue, rq.dst);
        return;
    }
    SimLineSettings line;
    line.baud = kBaudRates[d[1]];
    line.dataBits = d[2] == 0 ? 7 : 8;
    line.stopBits = d[3] == 0 ? 1 : 2;
    line.parity = d[4] == 0 ? 'N' : (d[4] == 1 ? 'E' : 'O');
    bool connected;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_store.SetBytes(d[0] == 0 ? "ComPort[0]" : "ComPort[1]", 0, d);
        // The record of either port is changed, but only the port the program is connected to
        // affects the running line.
        connected = m_store.GetField("ConnectedComPort") == d[0];
        m_writes.push_back(rq);
    }
    // The clock answers at the old settings and then switches; at 7 data bits
    // it cannot frame an answer at all.
    if (!(connected && line.dataBits == 7))
        SendAck(rq.dst);
    // Comes after the ACK because WriteBytes uses the clock's settings at the time of sending; the
    // other way round the ACK would leave at the new speed. The switch also happens when no ACK
    // was sent.
    if (connected)
        SetClockLineSettings(line);
}

void ClockSimulator::HandlePasswordChange(const SimRequest& rq)
{
    SimPasswordChange change;
    change.id = rq.id;
    std::array<uint8_t, 16> block{};
    std::copy_n(rq.data.begin(), 16, block.begin());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Uses the tail noted when the request arrived, the one the program had when it enciphered
        // the new password.
        change.deciphered = simcodec::AesDecrypt(simcodec::MakeKey(m_keyFixed, rq.keyTail), block);
        size_t n = 0;
        // Counts the printable ASCII characters at the start. A block is accepted only if 1 to 15
        // of them are followed by nothing but zeros: three letters and thirteen zeros pass,
        // sixteen letters do not.
        while (n < 16 && change.deciphered[n] >= 0x20 && change.deciphered[n] <= 0x7E)
            ++n;
        bool zeroFilled = true;
        for (size_t i = n; i < 16; ++i)
            zeroFilled = zeroFilled && change.deciphered[i] == 0;
        change.accepted = n >= 1 && n <= 15 && zeroFilled;
        change.password = simcodec::Cp1252ToUtf8(change.deciphered.data(), n);
        // Refused changes are logged as well, with the printable beginning as their password, so a
        // test can see what the block deciphered to.
        m_passwordChanges.push_back(change);
        if (change.accepted)
        {
            // Stored without the zeros, which Padded adds again when a later request is checked.
            std::vector<uint8_t> pw(change.deciphered.begin(), change.deciphered.begin() + static_cast<long>(n));
            (rq.id == kNewAdministratorPassword ? m_adminPassword : m_operatorPassword) = pw;
            m_writes.push_back(rq);
        }
    }
    // A block that does not decipher to a password means the two sides used
    // different keys; the clock refuses it rather than lock the user out.
    if (change.accepted)
        SendAck(rq.dst);
    else
        SendNak(kNakBadValue, rq.dst);
}

// ---------------------------------------------------------------------------
// Log

std::vector<SimRequest> ClockSimulator::ReceivedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returned as a copy, so the caller can go through it while the thread goes on logging.
    return m_log;
}

std::vector<SimRequest> ClockSimulator::FramesWithId(uint16_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SimRequest> r;
    for (const auto& f : m_log)
        if (f.id == id)
            r.push_back(f);
    return r;
}

size_t ClockSimulator::BadFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_badFrames;
}

// The session counters and the session state are left alone, so they run on across a cleared log.
void ClockSimulator::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
    m_writes.clear();
    m_commands.clear();
    m_passwordChanges.clear();
    m_badFrames = 0;
}

// The count is the total since the log was last cleared, not the number of new frames. A frame
// counts once it is logged, which is before its answer has been sent.
bool ClockSimulator::WaitForFrames(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_frameCv.wait_for(lock, timeout, [&] { return m_log.size() >= count; });
}

std::vector<SimRequest> ClockSimulator::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

std::vector<uint16_t> ClockSimulator::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

// ---------------------------------------------------------------------------
// Session, identity, passwords

void ClockSimulator::SetModelNumber(uint16_t model) { SetField("ModelNumber", model); }
// Decides which port's change also switches the clock's line settings.
void ClockSimulator::SetConnectedPort(uint8_t port) { SetField("ConnectedComPort", port); }
void ClockSimulator::SetSecurityLevel(uint8_t level) { SetField("SecurityLevel", level); }

int ClockSimulator::SessionStarts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionStarts;
}

int ClockSimulator::SessionEnds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionEnds;
}

bool ClockSimulator::InSession() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inSession;
}

void ClockSimulator::SetPasswords(const std::string& administrator, const std::string& oper)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_adminPassword = simcodec::Utf8ToCp1252(administrator);
    m_operatorPassword = simcodec::Utf8ToCp1252(oper);
}

std::string ClockSimulator::AdministratorPassword() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return simcodec::Cp1252ToUtf8(m_adminPassword.data(), m_adminPassword.size());
}

std::string ClockSimulator::OperatorPassword() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return simcodec::Cp1252ToUtf8(m_operatorPassword.data(), m_operatorPassword.size());
}

// The ten bytes here and the six of the tail make up the sixteen-byte key. The change counts from
// the next block that is deciphered or checked.
void ClockSimulator::SetKeyFixedPart(const std::array<uint8_t, 10>& fixedPart)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keyFixed = fixedPart;
}

void ClockSimulator::RequirePassword(uint16_t requestId, SimRole role)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (role == SimRole::None)
        m_passwordById.erase(requestId);
    else
        m_passwordById[requestId] = role;
}

// Applies to every request id while the SecurityLevel field is at or above the minimum, session
// messages included. A role of None switches the rule off.
void ClockSimulator::RequirePasswordAtSecurityLevel(uint8_t minimumLevel, SimRole role)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_passwordMinLevel = minimumLevel;
    m_passwordAtLevelRole = role;
}

void ClockSimulator::ClearPasswordPolicy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_passwordById.clear();
    // The minimum level may stay as it was, since it is not looked at while the role is None.
    m_passwordAtLevelRole = SimRole::None;
}

// The tail of the last complete frame written to the program, not the one prepared for the next
// answer.
std::array<uint8_t, 6> ClockSimulator::CurrentKeyTail() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_acceptedTail;
}

void ClockSimulator::SetNextTail(const std::array<uint8_t, 6>& tail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextTail = tail;
}

std::vector<SimPasswordChange> ClockSimulator::PasswordChanges() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_passwordChanges;
}

// ---------------------------------------------------------------------------
// Record store

bool ClockSimulator::SetField(const std::string& name, double value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_store.SetField(name, value);
}

bool ClockSimulator::SetText(const std::string& name, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_store.SetText(name, text);
}

double ClockSimulator::GetField(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_store.GetField(name);
}

std::string ClockSimulator::GetText(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_store.GetText(name);
}

bool ClockSimulator::SetRecordBytes(const std::string& record, size_t offset, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_store.SetBytes(record, offset, bytes);
}

std::vector<uint8_t> ClockSimulator::RecordBytes(const std::string& record) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_store.Bytes(record);
}

// A copy of the whole store, so several fields can be compared as they stood at one moment;
// separate GetField calls could fall on both sides of a write.
SimRecordStore ClockSimulator::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_store;
}

void ClockSimulator::SetReceiverInfoFirstFormSupported(bool supported)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // When false, request 7 without a parameter gets the NAK for an unsupported form, while the
    // form with a parameter is still answered.
    m_receiverFirstForm = supported;
}

void ClockSimulator::SetRequestHandler(RequestHandler handler)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A request already being handled works with its own copy of the old handler, so the
    // replacement counts from the next request. Called from inside a handler, the method does not
    // wait, as it would be waiting for itself.
    m_handler = std::move(handler);
    // Once this returns on another thread, the old handler is no longer running,
    // so the object behind it may go.
    if (std::this_thread::get_id() != m_threadId)
        m_handlerDone.wait(lock, [this] { return !m_inHandler; });
}
