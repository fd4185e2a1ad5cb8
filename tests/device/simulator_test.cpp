// Guards for the clock simulator itself: its codec against a hand-checked
// frame, its cipher against FIPS-197, its record layouts against the message
// table, and its behaviour on the pty as seen by a bare-bones PC side that
// shares no code with the product.
#include "ClockSimulator.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <tuple>

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace
{
// A minimal PC end: raw termios on the slave, frames by hand.
class PcEnd
{
public:
    explicit PcEnd(const std::string& path, speed_t speed = B115200, tcflag_t size = CS8, tcflag_t extra = 0)
    {
        m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(m_fd, &t);
        cfmakeraw(&t);
        t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD | CSTOPB)) | size | extra;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(m_fd, TCSANOW, &t);
    }
    ~PcEnd() { close(m_fd); }
    bool ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    void SendBytes(const Bytes& b) { ASSERT_EQ(write(m_fd, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    void Send(uint16_t id, const Bytes& payload = {}, uint8_t dst = 0)
    {
        // Like the program, start a fresh parser for every answer: the rest
        // of a refused frame (its tail may hold 1E 1E) must not swallow the
        // next answer.
        m_parser.Reset();
        SendBytes(simcodec::BuildFrame(dst, 7, id, payload));
    }

    // The next intact frame (strict parser, as the program's), or nothing.
    std::optional<Bytes> Receive(std::chrono::milliseconds timeout = 1000ms)
    {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end)
        {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0)
                continue;
            uint8_t b;
            while (read(m_fd, &b, 1) == 1)
            {
                ++received;
                if (m_parser.Feed(b) == SimFrameParser::Complete)
                    return m_parser.Frame();
            }
        }
        return std::nullopt;
    }
    size_t received = 0;

private:
    int m_fd = -1;
    SimFrameParser m_parser{true};
};

uint16_t IdOf(const Bytes& f) { return static_cast<uint16_t>(f[4] | (f[5] << 8)); }
Bytes DataOf(const Bytes& f) { return Bytes(f.begin() + 8, f.end() - 7); }  // without tail and checksum
std::array<uint8_t, 6> TailOf(const Bytes& f)
{
    std::array<uint8_t, 6> t{};
    std::copy(f.end() - 7, f.end() - 1, t.begin());
    return t;
}

Bytes PasswordBlock(const std::string& password, const std::array<uint8_t, 6>& tail)
{
    std::array<uint8_t, 10> fixed{};
    EXPECT_TRUE(simcodec::ParseFixedPart(TEST_KEY_FIXED_PART, fixed));
    std::array<uint8_t, 16> plain{};
    std::copy(password.begin(), password.end(), plain.begin());
    auto c = simcodec::AesEncrypt(simcodec::MakeKey(fixed, tail), plain);
    return Bytes(c.begin(), c.end());
}

class SimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sim.Start();
        pc.emplace(sim.SlavePath());
        ASSERT_TRUE(pc->ok());
    }
    Bytes Transact(uint16_t id, const Bytes& payload = {}, uint8_t dst = 0)
    {
        pc->Send(id, payload, dst);
        auto f = pc->Receive();
        EXPECT_TRUE(f.has_value()) << "no answer to " << id;
        return f ? *f : Bytes();
    }
    ClockSimulator sim;
    std::optional<PcEnd> pc;
};
}  // namespace

TEST(SimCodec, SessionStartFrameMatchesTheWireFormat)
{
    EXPECT_EQ(simcodec::BuildFrame(0, 7, 529, {}), (Bytes{0x1E, 0x1E, 0x00, 0x07, 0x11, 0x02, 0x00, 0x00, 0x14}));
}

TEST(SimCodec, AesMatchesFips197AppendixC1)
{
    std::array<uint8_t, 16> key{}, plain{};
    for (int i = 0; i < 16; ++i)
    {
        key[i] = static_cast<uint8_t>(i);
        plain[i] = static_cast<uint8_t>(i * 0x11);
    }
    const std::array<uint8_t, 16> expected = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                              0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
    EXPECT_EQ(simcodec::AesEncrypt(key, plain), expected);
    EXPECT_EQ(simcodec::AesDecrypt(key, expected), plain);
}

TEST(SimCodec, StrictParserDropsAFrameBehindAStraySyncByte)
{
    Bytes f = simcodec::BuildFrame(7, 0, 1024, {1, 2, 3, 4, 5, 6});
    Bytes stream = {0x1E};
    stream.insert(stream.end(), f.begin(), f.end());
    stream.insert(stream.end(), f.begin(), f.end());
    for (bool strict : {true, false})
    {
        SimFrameParser p(strict);
        int complete = 0;
        for (uint8_t b : stream)
            complete += p.Feed(b) == SimFrameParser::Complete;
        EXPECT_EQ(complete, strict ? 1 : 2) << "strict " << strict;
    }
}

TEST(SimCodec, Cp1252RoundTrip)
{
    const std::string text = "\xE2\x82\xAC" "ab\xC3\xA9";  // euro sign, a, b, e acute
    Bytes b = simcodec::Utf8ToCp1252(text);
    EXPECT_EQ(b, (Bytes{0x80, 'a', 'b', 0xE9}));
    EXPECT_EQ(simcodec::Cp1252ToUtf8(b.data(), b.size()), text);
}

// Every read-table request, with the response id and length the program
// expects, answered from the store.
TEST(SimRecords, LayoutsMatchTheReadTable)
{
    struct Row
    {
        uint8_t address;
        uint16_t request;
        int parameter;
        uint16_t response;
        size_t length;
    };
    const Row rows[] = {
        {0, 38, -1, 294, 2},  {0, 3, -1, 259, 3},   {0, 30, -1, 286, 3},  {1, 30, -1, 286, 3},
        {0, 1, -1, 257, 1},   {0, 2, -1, 258, 10},  {0, 4, -1, 260, 1},   {0, 5, -1, 261, 56},
        {0, 6, 0, 262, 2},    {0, 7, 0, 263, 55},   {0, 8, -1, 264, 12},  {0, 11, -1, 267, 1},
        {0, 12, -1, 268, 1},  {0, 13, -1, 269, 2},  {0, 14, -1, 270, 11}, {0, 15, -1, 271, 2},
        {0, 16, -1, 272, 4},  {0, 17, 0, 273, 5},   {0, 18, -1, 274, 4},  {0, 19, -1, 275, 8},
        {0, 20, 1, 276, 12},  {0, 20, 0, 276, 12},  {0, 21, -1, 277, 2},  {0, 9, 0, 265, 5},
        {0, 9, 1, 265, 5},    {0, 22, -1, 278, 1},  {0, 23, -1, 279, 151}, {0, 24, -1, 280, 151},
        {0, 25, -1, 281, 1},  {0, 26, -1, 282, 8},  {0, 78, -1, 335, 4},  {1, 28, -1, 284, 22},
        {0, 31, -1, 287, 1},  {0, 32, -1, 288, 8},  {0, 33, 0, 289, 10},  {0, 34, -1, 290, 5},
        {0, 39, -1, 295, 16}, {1, 73, -1, 330, 9},  {0, 40, -1, 296, 2},  {0, 48, -1, 304, 1},
        {0, 37, -1, 293, 18}, {0, 72, -1, 329, 4},  {0, 67, -1, 324, 2},  {0, 50, -1, 306, 2},
        {0, 66, -1, 323, 2},  {0, 75, -1, 332, 2},  {0, 87, -1, 344, 4},  {0, 84, -1, 341, 3},
        {0, 85, -1, 342, 4},  {0, 86, -1, 343, 1},  {0, 98, 0, 355, 5},   {0, 0, -1, 256, 2},
        {0, 10, -1, 266, 1},
    };
    SimRecordStore store;
    for (const Row& r : rows)
    {
        const SimRecordDef* d = store.FindByRequest(r.address, r.request, r.parameter);
        ASSERT_NE(d, nullptr) << "request " << r.request;
        EXPECT_EQ(d->responseId, r.response) << d->name;
        EXPECT_EQ(d->length, r.length) << d->name;
        EXPECT_EQ(store.Bytes(d->name).size(), r.length) << d->name;
        size_t sum = 0;
        for (const auto& f : d->fields)
        {
            EXPECT_EQ(f.offset, sum) << f.name;
            sum += f.size;
        }
        EXPECT_EQ(sum, r.length) << d->name;
    }
}

TEST(SimRecords, FieldsAreLittleEndianAtTheirOffsets)
{
    SimRecordStore s;
    EXPECT_EQ(s.Bytes("DST"), (Bytes{2, 6, 150, 0, 3, 1, 5, 180, 0, 9, 4}));
    ASSERT_TRUE(s.SetField("DST.StopMinute", 1439));
    EXPECT_EQ(s.Bytes("DST")[7], 0x9F);
    EXPECT_EQ(s.Bytes("DST")[8], 0x05);
    ASSERT_TRUE(s.SetField("LocalOffset", -720));
    EXPECT_EQ(s.Bytes("LocalOffset"), (Bytes{0x30, 0xFD}));
    EXPECT_EQ(s.GetField("LocalOffset"), -720);
    ASSERT_TRUE(s.SetField("AccuracyConfidenceFactor", 1.0));
    EXPECT_EQ(s.Bytes("AccuracyConfidenceFactor"), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_FALSE(s.SetField("LCDBacklight", 256));
    EXPECT_FALSE(s.SetField("NoSuchField", 1));
    EXPECT_EQ(s.GetText("SerialNumber"), "SN4711236");
}

TEST_F(SimulatorTest, SessionMessagesAndTails)
{
    Bytes ack = Transact(529);
    ASSERT_EQ(ack.size(), 15u);
    EXPECT_EQ(IdOf(ack), 1024);
    EXPECT_EQ(ack[2], 7);
    EXPECT_EQ(ack[3], 0);

    Bytes model = Transact(0);
    EXPECT_EQ(IdOf(model), 256);
    EXPECT_EQ(DataOf(model), (Bytes{0xAD, 0x14}));  // 5293
    EXPECT_NE(TailOf(model), TailOf(ack));
    EXPECT_EQ(sim.CurrentKeyTail(), TailOf(model));

    EXPECT_EQ(DataOf(Transact(10)), Bytes{0});
    sim.SetSecurityLevel(5);
    EXPECT_EQ(DataOf(Transact(22)), Bytes{5});
    EXPECT_EQ(IdOf(Transact(530)), 1024);
    EXPECT_EQ(sim.SessionStarts(), 1);
    EXPECT_EQ(sim.SessionEnds(), 1);
    EXPECT_FALSE(sim.InSession());

    auto frames = sim.ReceivedFrames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].raw, simcodec::BuildFrame(0, 7, 529, {}));
    EXPECT_EQ(frames[1].id, 0);
    EXPECT_EQ(frames[1].src, 7);
    EXPECT_FALSE(frames[1].hasPasswordBlock);
}

TEST_F(SimulatorTest, PasswordPolicyAndPasswordChange)
{
    sim.SetPasswords("Admin#1", "op");
    sim.RequirePassword(11, SimRole::Operator);
    sim.RequirePassword(520, SimRole::Administrator);

    Bytes nak = Transact(11);
    EXPECT_EQ(IdOf(nak), 1025);
    EXPECT_EQ(nak[8], 3);
    Bytes nak4 = Transact(11, PasswordBlock("wrong", TailOf(nak)));
    EXPECT_EQ(nak4[8], 4);
    Bytes ok = Transact(11, PasswordBlock("op", TailOf(nak4)));
    EXPECT_EQ(IdOf(ok), 267);
    EXPECT_EQ(sim.FramesWithId(11).back().PasswordText(), "op");

    // The operator may not write what needs the administrator.
    Bytes w = {0};
    Bytes withOp = w;
    Bytes b = PasswordBlock("op", TailOf(ok));
    withOp.insert(withOp.end(), b.begin(), b.end());
    Bytes refused = Transact(520, withOp);
    EXPECT_EQ(refused[8], 4);
    Bytes withAdmin = w;
    b = PasswordBlock("Admin#1", TailOf(refused));
    withAdmin.insert(withAdmin.end(), b.begin(), b.end());
    EXPECT_EQ(IdOf(Transact(520, withAdmin)), 1024);
    EXPECT_EQ(sim.GetField("LCDBacklight"), 0);

    // A new operator password, enciphered under the current key.
    Bytes change = PasswordBlock("newop", sim.CurrentKeyTail());
    EXPECT_EQ(IdOf(Transact(513, change)), 1024);
    ASSERT_EQ(sim.PasswordChanges().size(), 1u);
    EXPECT_EQ(sim.PasswordChanges()[0].password, "newop");
    EXPECT_EQ(sim.OperatorPassword(), "newop");
    // Enciphered under a stale key it deciphers to rubbish and is refused.
    Bytes stale = PasswordBlock("other", {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Transact(512, stale)[8], 2);
    EXPECT_EQ(sim.AdministratorPassword(), "Admin#1");

    // Every request at or above a security level.
    sim.ClearPasswordPolicy();
    sim.RequirePasswordAtSecurityLevel(2, SimRole::Operator);
    sim.SetSecurityLevel(1);
    EXPECT_EQ(IdOf(Transact(1)), 257);
    sim.SetSecurityLevel(2);
    EXPECT_EQ(Transact(1)[8], 3);
}

TEST_F(SimulatorTest, WritesUpdateTheStoreAndAreLogged)
{
    EXPECT_EQ(IdOf(Transact(524, {1, 0, 120, 0, 2, 2, 0, 120, 0, 10, 0})), 1024);
    EXPECT_EQ(DataOf(Transact(14)), (Bytes{1, 0, 120, 0, 2, 2, 0, 120, 0, 10, 0}));
    EXPECT_EQ(IdOf(Transact(534, {1, 0x01, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0})), 1024);
    EXPECT_EQ(sim.GetField("PulseOutput[1].TimeSeconds"), 10);
    EXPECT_EQ(sim.GetField("PulseOutput[0].ModeByte"), 0x45);
    EXPECT_EQ(IdOf(Transact(572)), 1024);
    EXPECT_EQ(sim.Commands(), std::vector<uint16_t>{572});
    EXPECT_EQ(Transact(520, {1, 2})[8], 1);  // wrong length
    EXPECT_EQ(Transact(534, Bytes(12, 2))[8], 2);  // no output 2
    EXPECT_EQ(sim.Writes().size(), 3u);
}

TEST_F(SimulatorTest, ReceiverQueryFirstForm)
{
    Bytes nak = Transact(7);
    EXPECT_EQ(IdOf(nak), 1025);
    EXPECT_EQ(nak[8], 5);
    sim.SetReceiverInfoFirstFormSupported(true);
    EXPECT_EQ(DataOf(Transact(7)).size(), 25u);
    EXPECT_EQ(DataOf(Transact(7, {0})).size(), 55u);
}

TEST_F(SimulatorTest, FaultScript)
{
    sim.AddFault(0, 0, SimFault::Silence(), 1);
    pc->Send(0);
    EXPECT_FALSE(pc->Receive(300ms));
    EXPECT_EQ(IdOf(Transact(0)), 256);  // count used up

    sim.AddFaultNext(SimFault::NakCode(7));
    EXPECT_EQ(Transact(1)[8], 7);
    sim.AddFaultNext(SimFault::AnswerId(300));
    EXPECT_EQ(IdOf(Transact(1)), 300);
    sim.AddFaultNext(SimFault::Shorter(1));
    EXPECT_EQ(Transact(0).size(), 16u);
    sim.AddFaultNext(SimFault::Longer(2));
    EXPECT_EQ(Transact(0).size(), 19u);

    // Frames the program's parser cannot take leave its key tail alone.
    auto tail = sim.CurrentKeyTail();
    for (SimFault f : {SimFault::Checksum(), SimFault::Stray()})
    {
        sim.AddFaultNext(f);
        pc->Send(0);
        EXPECT_FALSE(pc->Receive(300ms));
        EXPECT_EQ(sim.CurrentKeyTail(), tail);
    }

    sim.AddFaultNext(SimFault::SplitAt(5, 200));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(IdOf(Transact(0)), 256);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 190ms);

    sim.AddFault(1, 0, SimFault::DelayMs(150));
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(IdOf(Transact(1)), 257);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 140ms);
}

TEST_F(SimulatorTest, LineSettingsAndPortChange)
{
    pc.reset();
    pc.emplace(sim.SlavePath(), B9600, CS8, PARENB | PARODD | CSTOPB);
    SimLineSettings s = sim.PcLineSettings();
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.parity, 'O');
    EXPECT_EQ(s.stopBits, 2);

    // The connected port (COM 1) to 19200 8E1: answered at the old settings,
    // then only a PC at the new ones is understood.
    EXPECT_EQ(IdOf(Transact(515, {0, 4, 1, 0, 1})), 1024);
    // The simulator switches right after the answer's last byte is out, which
    // the test can see a moment before the switch.
    for (auto t = std::chrono::steady_clock::now();
         !sim.ClockLineSettings() && std::chrono::steady_clock::now() - t < 1s;)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(sim.ClockLineSettings());
    EXPECT_EQ(sim.ClockLineSettings()->baud, 19200);
    EXPECT_EQ(sim.GetField("ComPort[0].BaudRate"), 4);
    pc->Send(0);
    EXPECT_FALSE(pc->Receive(300ms));
    EXPECT_TRUE(sim.ReceivedFrames().back().lineMismatch);
    pc.reset();
    pc.emplace(sim.SlavePath(), B19200, CS8, PARENB);
    EXPECT_EQ(IdOf(Transact(0)), 256);

    // 7 data bits on the connected port: no answer at all.
    pc->Send(515, {0, 4, 0, 0, 1});
    EXPECT_FALSE(pc->Receive(300ms));
    EXPECT_EQ(sim.ClockLineSettings()->dataBits, 7);
}

TEST_F(SimulatorTest, PacingTakesTheLineTime)
{
    pc.reset();
    pc.emplace(sim.SlavePath(), B1200);
    sim.SetPacing(true);
    auto t0 = std::chrono::steady_clock::now();
    Bytes f = Transact(258 - 256);  // 9-byte request, 25-byte answer: 34 bytes at 120 per second
    EXPECT_EQ(f.size(), 25u);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 270ms);
}

// The benchmarks' floor assumes that no byte reaches the PC before its last
// bit would be out on a real line: the answer starts once the request's last
// bit is in, and byte k of it is out k character times later.
TEST_F(SimulatorTest, PacingReleasesNoByteBeforeItsLastBitIsOut)
{
    pc.reset();
    pc.emplace(sim.SlavePath(), B1200);
    sim.SetPacing(true);
    const long characterUs = 8333;  // 10 bits at 1200 baud, rounded down
    const auto t0 = std::chrono::steady_clock::now();
    pc->Send(258 - 256);  // 9-byte request, 25-byte answer
    std::vector<long> arrivals;  // microseconds after the request went out
    while (arrivals.size() < 25 && std::chrono::steady_clock::now() - t0 < 2s)
    {
        pollfd p{pc->fd(), POLLIN, 0};
        uint8_t b;
        if (poll(&p, 1, 10) > 0 && read(pc->fd(), &b, 1) == 1)
            arrivals.push_back(static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count()));
    }
    ASSERT_EQ(arrivals.size(), 25u);
    for (size_t k = 1; k <= arrivals.size(); ++k)
        EXPECT_GE(arrivals[k - 1], static_cast<long>(9 + k) * characterUs) << "byte " << k;
}

TEST_F(SimulatorTest, RequestHandlerComesFirst)
{
    sim.SetRequestHandler([](const SimRequest& rq, ClockSimulator& s) {
        if (rq.id != 776)
            return false;
        s.SendResponse(777, 0, {1, 2, 3});
        return true;
    });
    EXPECT_EQ(DataOf(Transact(776)), (Bytes{1, 2, 3}));
    EXPECT_EQ(IdOf(Transact(0)), 256);
    sim.AddFault(776, 0, SimFault::Silence(), 1);
    pc->Send(776);
    EXPECT_FALSE(pc->Receive(300ms));
}
