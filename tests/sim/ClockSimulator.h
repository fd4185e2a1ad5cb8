// A model 5293 clock on the far end of a pseudo-terminal, for end-to-end tests
// and benchmarks of the real SerialInterface and Device code.
//
// It is deliberately independent of the product: it has its own frame codec
// (SimCodec.h), uses OpenSSL's AES as the reference cipher for the password
// blocks, and builds every record payload byte by byte from named field values
// (SimRecords.h), so that a layout slip in the product shows up as a failing
// test instead of being mirrored.
//
// Typical use:
//
//     ClockSimulator sim;              // defaults: model 5293, connected port 0
//     sim.Start();
//     SerialInterface::AddCandidatePortPath(sim.SlavePath());
//     SerialInterface si;
//     si.EnumerateSerialPorts(true);   // selects the pty
//     ... run the Device against si (with the cipher's fixed key part set to
//     TEST_KEY_FIXED_PART, which the simulator uses) ...
//     EXPECT_EQ(sim.FramesWithId(529).size(), 2u);
//
// Line settings: Linux ptys keep the baud rate and stop bits the program sets
// but force 8 data bits and no parity.  This file taps tcsetattr/tcgetattr in
// the test executables so that a pty slave remembers and reports the data bits
// and parity that were asked for, as a real UART does; PcLineSettings reads
// them.  Pacing, when on, uses them too.
//
// Threading: the simulator answers on its own thread.  Every public function
// may be called from any thread; the request handler (below) runs on the
// simulator's thread without any of the simulator's locks held, so it may call
// every public function too.
//
// Extension hook (boot loader, secondary-board modes; see SimFirmware.h):
//
//     sim.SetRequestHandler([](const SimRequest& rq, ClockSimulator& s) {
//         if (rq.id == 776) { s.SendResponse(777, 0, {1, 2, 3}); return true; }
//         return false;                      // built-in handling
//     });
//
// The handler sees every intact request frame before the built-in handling
// and before the password policy (call `CheckPasswordPolicy` to apply it).
// Return true when it has handled the request (answered or stayed silent on
// purpose); false passes the request on.  While a request is being handled,
// the fault script's plan for that request applies to every frame sent with
// `SendResponse`, `SendAck` and `SendNak` (a "no answer" fault drops them).
#pragma once

#include "SimCodec.h"
#include "SimRecords.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Line settings of one side of the link.
struct SimLineSettings
{
    long baud = 115200;   // bits per second; 0 when the speed is not a standard one
    int dataBits = 8;     // 5..8
    char parity = 'N';    // 'N', 'E' or 'O'
    int stopBits = 1;     // 1 or 2

    int BitsPerCharacter() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
    bool operator==(const SimLineSettings& o) const
    {
        return baud == o.baud && dataBits == o.dataBits && parity == o.parity && stopBits == o.stopBits;
    }
    bool operator!=(const SimLineSettings& o) const { return !(*this == o); }
};

// One intact frame the simulator received from the program.
struct SimRequest
{
    std::chrono::steady_clock::time_point time;  // when its last byte was read
    std::vector<uint8_t> raw;        // the whole frame as it arrived
    uint8_t dst = 0;                 // destination address (0 main, 1 secondary)
    uint8_t src = 0;                 // source address (7 for the PC)
    uint16_t id = 0;
    std::vector<uint8_t> payload;    // the whole payload
    std::vector<uint8_t> data;       // the payload without the password block
    bool hasPasswordBlock = false;   // a 16-byte block followed the data
    std::array<uint8_t, 16> passwordBlock{};     // the block as sent (enciphered)
    std::array<uint8_t, 16> passwordDeciphered{};// the block deciphered with keyTail
    std::array<uint8_t, 6> keyTail{};  // the key tail in force when it arrived
    SimLineSettings line;            // the PC's line settings when it arrived
    bool lineMismatch = false;       // the PC's line settings differed from the clock's
                                     // (the clock then cannot understand it; no answer)

    // The deciphered block up to its first zero byte, Windows-1252 decoded to UTF-8.
    std::string PasswordText() const;
};

// One change of a password through 512 (administrator) or 513 (operator).
struct SimPasswordChange
{
    uint16_t id = 0;                      // 512 or 513
    std::array<uint8_t, 16> deciphered{}; // the new-password block deciphered
    std::string password;                 // up to the first zero byte, as UTF-8
    bool accepted = false;                // 1..15 printable characters, zero filled
};

// Who a password block must come from.
enum class SimRole
{
    None = 0,           // no password needed
    Operator = 1,       // the operator's or the administrator's password
    Administrator = 2,  // the administrator's password only
};

// One entry of the fault script: what goes wrong with the answer.
struct SimFault
{
    // The request itself is still carried out (a write is stored, a port
    // change applied); only what goes back to the PC is affected.
    enum Kind
    {
        NoAnswer,       // say nothing
        Delay,          // wait `value` ms before answering
        Split,          // send the first `value` bytes (0: half), pause `pauseMs`, then the rest
        WrongId,        // answer with id `value` instead
        Nak,            // answer NAK with code `value` instead
        BadChecksum,    // flip the checksum byte
        StrayByte,      // one 0x1E before the frame
        ShortPayload,   // `value` data bytes fewer (taken from the tail when the data run out)
        LongPayload,    // `value` extra data bytes (0xA5, 0xA6, ...)
    };
    Kind kind = NoAnswer;
    int value = 0;
    int pauseMs = 0;

    static SimFault Silence() { return {NoAnswer, 0, 0}; }
    static SimFault DelayMs(int ms) { return {Delay, ms, 0}; }
    static SimFault SplitAt(int firstBytes, int pause) { return {Split, firstBytes, pause}; }
    static SimFault AnswerId(int id) { return {WrongId, id, 0}; }
    static SimFault NakCode(int code) { return {Nak, code, 0}; }
    static SimFault Checksum() { return {BadChecksum, 0, 0}; }
    static SimFault Stray() { return {StrayByte, 0, 0}; }
    static SimFault Shorter(int n) { return {ShortPayload, n, 0}; }
    static SimFault Longer(int n) { return {LongPayload, n, 0}; }
};

class ClockSimulator
{
public:
    // Opens the pseudo-terminal pair (both ends raw) and fills the record store
    // with its defaults.  Throws std::runtime_error when no pty can be had.
    ClockSimulator();
    ~ClockSimulator();  // stops the thread and closes the pty
    ClockSimulator(const ClockSimulator&) = delete;
    ClockSimulator& operator=(const ClockSimulator&) = delete;

    // ---- core -------------------------------------------------------------
    void Start();
    void Stop();
    bool IsRunning() const;
    // Stops and closes the clock's end of the line for good, as when a USB
    // adapter is pulled out: the program's end sees a hang-up.
    void HangUp();
    // The path the program opens (e.g. /dev/pts/7).
    std::string SlavePath() const;

    // The line settings the program has set on its end (tcgetattr on the slave).
    SimLineSettings PcLineSettings() const;
    // The clock's own line settings: nullopt (the default) means "whatever the
    // PC set", so any setting works; once set (by a port-change request 515 for
    // the connected port or by the test) a frame that arrives while the PC's
    // settings differ is taken as garbled and not answered.
    std::optional<SimLineSettings> ClockLineSettings() const;
    void SetClockLineSettings(std::optional<SimLineSettings> settings);
    // Makes the program's end refuse this rate (its tcsetattr fails with
    // EINVAL), as a serial adapter does with a rate it cannot make; 0 takes
    // every rate again.
    void RefusePcBaudRate(long baud);

    // Pace the simulator's bytes, and its reading of the program's bytes, at the
    // line rate in force (bits per character from data, parity and stop bits),
    // so benchmarks see real wire time.  Off by default.
    void SetPacing(bool on);

    // Every intact frame received, oldest first.
    std::vector<SimRequest> ReceivedFrames() const;
    std::vector<SimRequest> FramesWithId(uint16_t id) const;
    // Frames whose bytes did not form a frame (bad sync, address, length or checksum).
    size_t BadFrameCount() const;
    // Forgets the frames, writes, commands, password changes and bad-frame
    // count (not the session counters).
    void ClearLog();
    // Wait until `count` frames have been received in all (true) or the time is up.
    bool WaitForFrames(size_t count, std::chrono::milliseconds timeout) const;

    // ---- fault script -----------------------------------------------------
    // For requests with this id at this destination address; count < 0: always.
    void AddFault(uint16_t requestId, uint8_t address, SimFault fault, int count = -1);
    // For the next `requests` requests, whatever their id.
    void AddFaultNext(SimFault fault, int requests = 1);
    void ClearFaults();
    // Ignore every request (log it, carry out nothing, answer nothing) until cleared.
    void SetSilent(bool silent);

    // ---- session and identity ---------------------------------------------
    // Model number (256), connected port (266) and security level (278) are
    // record-store fields: "ModelNumber", "ConnectedComPort", "SecurityLevel".
    // The connected port's record ("ComPort[n]") is what a configuration write
    // sends back with 515; when the PC runs at other settings than that record
    // says (default 115200 8N1), a write switches the clock's line to the
    // record's settings, so set the record to match (see bench/link_bench).
    void SetModelNumber(uint16_t model);
    void SetConnectedPort(uint8_t port);
    void SetSecurityLevel(uint8_t level);
    int SessionStarts() const;   // 529 received
    int SessionEnds() const;     // 530 received
    bool InSession() const;      // a 529 came after the last 530

    // ---- passwords --------------------------------------------------------
    // The clock's two passwords (UTF-8, sent as Windows-1252, at most 15 bytes).
    // Defaults: administrator "Admin5293", operator "Oper5293".
    void SetPasswords(const std::string& administrator, const std::string& oper);
    std::string AdministratorPassword() const;
    std::string OperatorPassword() const;
    // The fixed part of the cipher key (10 bytes); default TEST_KEY_FIXED_PART.
    void SetKeyFixedPart(const std::array<uint8_t, 10>& fixedPart);
    // Demand a password of `role` for this request id (SimRole::None removes it).
    void RequirePassword(uint16_t requestId, SimRole role);
    // Demand a password of `role` for every request while the security level is
    // at least `minimumLevel`; SimRole::None switches the rule off.
    void RequirePasswordAtSecurityLevel(uint8_t minimumLevel, SimRole role);
    void ClearPasswordPolicy();
    // The tail of the last response the program's parser received intact: the
    // key tail the program enciphers with now.
    std::array<uint8_t, 6> CurrentKeyTail() const;
    // The tail that the next response will carry (instead of the counter).
    void SetNextTail(const std::array<uint8_t, 6>& tail);
    std::vector<SimPasswordChange> PasswordChanges() const;

    // Applies the password policy to a request as the built-in handling does:
    // returns true when the request may proceed; otherwise it has answered NAK 3
    // (no block) or NAK 4 (wrong block) and returns false.
    bool CheckPasswordPolicy(const SimRequest& request);

    // ---- record store -----------------------------------------------------
    // Field access by name, e.g. "LCDBacklight", "DST.StartMinute",
    // "ComPort[1].BaudRate", "FirmwareVersion.Minor" (names in SimRecords.cpp;
    // SimRecordStore::FieldNames lists them).  Set* return false for an unknown
    // name or a value that does not fit the field's type.
    bool SetField(const std::string& name, double value);
    bool SetText(const std::string& name, const std::string& text);
    double GetField(const std::string& name) const;   // NaN for an unknown name
    std::string GetText(const std::string& name) const;
    // Raw access by offset into a record's payload.
    bool SetRecordBytes(const std::string& record, size_t offset, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> RecordBytes(const std::string& record) const;
    // A copy of the whole store (for field lists and layouts).
    SimRecordStore Records() const;
    // Request 7 without its parameter byte (the receiver query's first form)
    // is answered with NAK 5 (the default) or with the record's first 25 bytes.
    void SetReceiverInfoFirstFormSupported(bool supported);

    // Accepted write and command requests (ids 512..579), oldest first.
    std::vector<SimRequest> Writes() const;
    // Special commands 518, 519 and 572 received.
    std::vector<uint16_t> Commands() const;

    // ---- extension hook and primitives --------------------------------------
    using RequestHandler = std::function<bool(const SimRequest&, ClockSimulator&)>;
    // Replaces the handler (an empty one removes it).  Called from another
    // thread it returns only when no call of the old handler is running.
    void SetRequestHandler(RequestHandler handler);

    // Send a response frame from `srcAddress` to the PC: `data` plus the 6-byte
    // tail.  The current request's fault plan applies (see above).
    void SendResponse(uint16_t id, uint8_t srcAddress, const std::vector<uint8_t>& data);
    void SendAck(uint8_t srcAddress = 0);
    void SendNak(uint8_t code, uint8_t srcAddress = 0);
    // Send bytes as they are (paced when pacing is on; no fault plan).
    void SendRaw(const std::vector<uint8_t>& bytes);

private:
    struct Plan;
    struct FaultEntry
    {
        bool anyRequest;
        uint16_t id;
        uint8_t address;
        SimFault fault;
        int remaining;
    };

    void Run();
    void OnBytes(const uint8_t* bytes, size_t n);
    void OnFrame(const std::vector<uint8_t>& frame);
    void Handle(const SimRequest& request);
    void HandleBuiltIn(const SimRequest& request);
    void HandleWrite(const SimRequest& request);
    void HandlePortChange(const SimRequest& request);
    void HandlePasswordChange(const SimRequest& request);
    Plan TakePlan(uint16_t id, uint8_t address);
    void SendFrameBytes(std::vector<uint8_t> frame, bool isResponse);
    void WriteBytes(const std::vector<uint8_t>& bytes);
    void WaitLine(std::chrono::steady_clock::time_point until);
    double ByteSeconds() const;
    std::array<uint8_t, 6> NextTail();
    size_t ExpectedDataLength(const SimRequest& request, size_t payloadLength) const;
    SimRole RequiredRole(uint16_t id) const;

    int m_master = -1;
    int m_slave = -1;
    int m_wakePipe[2] = {-1, -1};
    std::string m_slavePath;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_running{false};

    mutable std::mutex m_mutex;               // everything below
    mutable std::condition_variable m_frameCv;
    std::mutex m_writeMutex;                  // the master's output side
    SimFrameParser m_rxParser;                // the program's requests
    SimFrameParser m_pcMirror;                // what the program's parser makes of our bytes
    std::vector<SimRequest> m_log;
    size_t m_badFrames = 0;
    std::vector<FaultEntry> m_faults;
    bool m_silent = false;
    bool m_pacing = false;
    std::optional<SimLineSettings> m_clockLine;
    std::chrono::steady_clock::time_point m_rxLineFree{};
    int m_sessionStarts = 0;
    int m_sessionEnds = 0;
    bool m_inSession = false;
    std::array<uint8_t, 10> m_keyFixed{};
    std::array<uint8_t, 6> m_acceptedTail{};
    std::optional<std::array<uint8_t, 6>> m_nextTail;
    uint64_t m_tailCounter = 0;
    std::vector<uint8_t> m_adminPassword;     // Windows-1252 bytes
    std::vector<uint8_t> m_operatorPassword;
    std::map<uint16_t, SimRole> m_passwordById;
    uint8_t m_passwordMinLevel = 0;
    SimRole m_passwordAtLevelRole = SimRole::None;
    std::vector<SimPasswordChange> m_passwordChanges;
    std::vector<uint16_t> m_commands;
    std::vector<SimRequest> m_writes;
    bool m_receiverFirstForm = false;
    SimRecordStore m_store;
    RequestHandler m_handler;
    bool m_inHandler = false;
    std::condition_variable m_handlerDone;
    std::unique_ptr<Plan> m_plan;             // the request being answered (sim thread)
};
