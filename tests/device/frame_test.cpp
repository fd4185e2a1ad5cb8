// Frame builder, receive parser and NAK map.
#include "Frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Frames written out by hand from the wire layout.
const Bytes kSessionStart = {0x1E, 0x1E, 0x00, 0x07, 0x11, 0x02, 0x00, 0x00, 0x14};   // 529, PC -> clock
// The last byte is the XOR of those before it. The two sync bytes cancel out, which leaves 0x07
// here.
const Bytes kModelRequest = {0x1E, 0x1E, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x07};   // 0, PC -> clock
// Id and length travel low byte first: 00 04 is 1024 and 06 00 is 6. The checksum is 07 ^ 04 ^ 06
// = 05 for the header, then 05 ^ 07 = 02 with the payload.
const Bytes kAckToPc = {0x1E, 0x1E, 0x07, 0x00, 0x00, 0x04, 0x06, 0x00,               // 1024, tail 01..06
                        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x02};

// Outcome of feeding a byte sequence: results[i] is the parser's answer to byte i, so tests can
// name the exact byte at which a frame was refused.
struct ParseRun
{
    std::vector<FrameParseResult> results;
    int nComplete = 0;
};

// Passes the bytes one at a time to ParseFrameByte. The parser is not reset before or after, so a
// half-received frame carries over into the next call, and several tests depend on that.
ParseRun Feed(FrameParser& parser, const Bytes& bytes, bool bCheckId = true)
{
    ParseRun run;
    for (uint8_t b : bytes)
    {
        run.results.push_back(ParseFrameByte(b, parser, bCheckId));
        if (run.results.back() == eFRAME_COMPLETE)
            ++run.nComplete;
    }
    return run;
}

// Builds a frame with the address and id checks on; the destination comes before the source, as on
// the wire. FRAME_OVERHEAD covers two sync bytes, two addresses, two id bytes, two length bytes
// and the checksum, 9 in total. A wrong size is reported but the buffer is still returned, so the
// caller's comparison fails as well.
Bytes Build(uint8_t dst, uint8_t src, uint16_t id, const Bytes& payload)
{
    Bytes frame(payload.size() + FRAME_OVERHEAD);
    const uint16_t n = BuildFrame(dst, src, id, payload.data(), static_cast<uint16_t>(payload.size()), frame.data(), true);
    EXPECT_EQ(n, frame.size());
    return frame;
}

// Joins frames and stray bytes into one stream, to test what the parser does at the seams.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
}  // namespace

TEST(FrameBuild, GoldenFrames)
{
    EXPECT_EQ(Build(FRAME_ADDRESS_MAIN, FRAME_ADDRESS_PC, 529, {}), kSessionStart);
    EXPECT_EQ(Build(FRAME_ADDRESS_MAIN, FRAME_ADDRESS_PC, 0, {}), kModelRequest);
    EXPECT_EQ(Build(FRAME_ADDRESS_PC, FRAME_ADDRESS_MAIN, FRAME_ID_ACK, {1, 2, 3, 4, 5, 6}), kAckToPc);
    EXPECT_EQ(kAckToPc.size(), 15u);

    // The XOR over an intact frame, checksum included, is 0.
    const Bytes big = Build(1, 7, 300, Bytes(255, 0xA5));
    // The checksum equals the XOR of the bytes before it, so including it cancels the sum to 0.
    // The frame has the longest payload allowed, 255 bytes, which with 9 bytes of overhead gives
    // 264.
    uint8_t x = 0;
    for (uint8_t b : big)
        x ^= b;
    EXPECT_EQ(x, 0);
    EXPECT_EQ(big.size(), 264u);
}

TEST(FrameBuild, RefusalsWriteNothing)
{
    // check switches the address and id tests in BuildFrame on or off; nullPayload passes a null
    // pointer while keeping the stated length.
    struct Case
    {
        const char* what;
        uint8_t dst, src;
        uint16_t id, length;
        bool check;
        bool nullPayload;
        bool refused;
    };
    // Turning the check off admits id 99 and address 200, but the payload limit of 255 stays in
    // force. The last row puts the highest address, the highest id of its range and the longest
    // payload together, and is accepted.
    const Case cases[] = {
        {"destination 27", 27, 7, 0, 0, true, false, true},
        {"source 27", 0, 27, 0, 0, true, false, true},
        {"id 99", 0, 7, 99, 0, true, false, true},
        {"id 580", 0, 7, 580, 0, true, false, true},
        {"id 356", 0, 7, 356, 0, true, false, true},
        {"id 99 unchecked", 0, 7, 99, 0, false, false, false},
        {"address 200 unchecked", 200, 7, 0, 0, false, false, false},
        {"payload 256 unchecked", 0, 7, 0, 256, false, false, true},
        {"payload 1000", 0, 7, 512, 1000, true, false, true},
        {"payload missing", 0, 7, 512, 3, true, true, true},
        {"address 26, id 807", 26, 26, 807, 255, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes payload(c.length, 0x33);
        // The buffer has four spare bytes and a fill of 0xEE, so a refused call that wrote even
        // one header byte would show up in the comparison below.
        Bytes frame(c.length + FRAME_OVERHEAD + 4, 0xEE);
        const uint16_t n = BuildFrame(c.dst, c.src, c.id, c.nullPayload ? nullptr : payload.data(), c.length,
                                      frame.data(), c.check);
        if (c.refused)
        {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(frame, Bytes(frame.size(), 0xEE));
        }
        else
        {
            EXPECT_EQ(n, c.length + FRAME_OVERHEAD);
        }
    }
    // A null output buffer is refused with 0, although the addresses, id and length are valid.
    EXPECT_EQ(BuildFrame(0, 7, 0, nullptr, 0, nullptr, true), 0);
}

TEST(FrameBuild, AllocOwnsOrChecksTheBuffer)
{
    const Bytes payload = {9, 8, 7};

    // A null pointer on entry asks BuildFrameAlloc to allocate. The caller then owns the array and
    // must release it with delete[].
    uint8_t* pFrame = nullptr;
    uint16_t ui16Size = 0;
    // ASSERT rather than EXPECT, because the lines below dereference pFrame.
    ASSERT_TRUE(BuildFrameAlloc(0, 7, 512, payload.data(), 3, &pFrame, &ui16Size));
    EXPECT_EQ(ui16Size, 12);
    EXPECT_EQ(Bytes(pFrame, pFrame + ui16Size), Build(0, 7, 512, payload));

    // A buffer that is too small is left alone; a large enough one is used.
    std::memset(pFrame, 0xEE, ui16Size);
    // With a non-null pointer the size is an input that states the buffer's capacity. The frame
    // needs 3 + 9 = 12 bytes, so 11 is one too few.
    ui16Size = 11;
    EXPECT_FALSE(BuildFrameAlloc(0, 7, 512, payload.data(), 3, &pFrame, &ui16Size));
    EXPECT_EQ(Bytes(pFrame, pFrame + 11), Bytes(11, 0xEE));
    ui16Size = 12;
    EXPECT_TRUE(BuildFrameAlloc(0, 7, 512, payload.data(), 3, &pFrame, &ui16Size));
    delete[] pFrame;

    // Refused frames, a missing size and an oversize payload give false.
    pFrame = nullptr;
    EXPECT_FALSE(BuildFrameAlloc(0, 7, 99, nullptr, 0, &pFrame, &ui16Size));
    // delete[] accepts null, so this line is right whether or not the refused call left an
    // allocation behind. Resetting the pointer afterwards makes the next call start without a
    // buffer again.
    delete[] pFrame;
    pFrame = nullptr;
    EXPECT_FALSE(BuildFrameAlloc(0, 7, 512, payload.data(), 3, &pFrame, nullptr));
    EXPECT_EQ(pFrame, nullptr);
    Bytes huge(300, 1);
    EXPECT_FALSE(BuildFrameAlloc(0, 7, 512, huge.data(), 300, &pFrame, &ui16Size));
    EXPECT_EQ(pFrame, nullptr);
    // Without a place to return the pointer there is nothing to allocate into, so the call gives
    // false.
    EXPECT_FALSE(BuildFrameAlloc(0, 7, 512, payload.data(), 3, nullptr, &ui16Size));
}

TEST(FrameBuild, SetFrameChecksumRewritesLastByte)
{
    Bytes frame = kAckToPc;
    frame.back() = 0x99;
    // The size passed includes the checksum byte: the XOR runs over the 14 bytes before it and
    // replaces the 0x99.
    SetFrameChecksum(frame.data(), static_cast<uint16_t>(frame.size()));
    EXPECT_EQ(frame, kAckToPc);
}

TEST(FrameIds, RangesAndAddresses)
{
    // Valid ids lie in five separate ranges: 0-98, 256-355, 512-579, 768-807 and 1024-1025. The
    // table takes the edges of the ranges and their refused neighbours.
    const std::pair<uint16_t, bool> ids[] = {
        {0, true},    {98, true},   {99, false},  {255, false},  {256, true},  {355, true},
        {356, false}, {511, false}, {512, true},  {579, true},   {580, false}, {767, false},
        {768, true},  {807, true},  {808, false}, {1023, false}, {1024, true}, {1025, true},
        {1026, false}, {0xFFFF, false}};
    for (const auto& c : ids)
        EXPECT_EQ(IsValidMessageId(c.first), c.second) << c.first;
    EXPECT_TRUE(IsValidAddress(0));
    EXPECT_TRUE(IsValidAddress(26));
    EXPECT_FALSE(IsValidAddress(27));
    // 0x1E is the sync byte. As it lies above the highest address, 26, a sync byte that slips into
    // an address position is always refused.
    EXPECT_FALSE(IsValidAddress(0x1E));
    EXPECT_FALSE(IsValidAddress(255));
}

TEST(FrameParse, ReceivesGoldenFramesWhole)
{
    // The last frame's payload consists of 255 sync bytes. It must still arrive whole, because the
    // parser counts payload bytes and does not look for a new start among them.
    for (const Bytes& golden : {kSessionStart, kModelRequest, kAckToPc, Build(7, 1, 300, Bytes(255, 0x1E))})
    {
        std::array<uint8_t, FRAME_MAX_LENGTH> buffer{};
        FrameParser parser(buffer.data(), FRAME_MAX_LENGTH);
        const ParseRun run = Feed(parser, golden);
        ASSERT_EQ(run.nComplete, 1);
        EXPECT_EQ(run.results.back(), eFRAME_COMPLETE);
        // Writing i + 1 < size leaves out the final byte and does not wrap around when the list is
        // empty.
        for (size_t i = 0; i + 1 < run.results.size(); ++i)
            EXPECT_EQ(run.results[i], eFRAME_IN_PROGRESS) << i;
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + golden.size()), golden);
        // Completion returns the state to 0 but leaves the frame in the buffer, where the caller
        // can read it until the next frame overwrites it.
        EXPECT_EQ(parser.ui8State, 0);
    }
}

TEST(FrameParse, EmptyPayloadGoesFromLengthToChecksum)
{
    std::array<uint8_t, FRAME_MAX_LENGTH> buffer{};
    FrameParser parser(buffer.data(), FRAME_MAX_LENGTH);
    Feed(parser, Bytes(kSessionStart.begin(), kSessionStart.end() - 1));
    // State 9 waits for the checksum. A zero length goes straight there and skips state 8, which
    // collects payload.
    EXPECT_EQ(parser.ui8State, 9);
    EXPECT_EQ(ParseFrameByte(kSessionStart.back(), parser, true), eFRAME_COMPLETE);

    // Right after a non-zero length: state 8, index 8, length announced.
    Feed(parser, Bytes(kAckToPc.begin(), kAckToPc.begin() + 8));
    EXPECT_EQ(parser.ui8State, 8);
    // The header fills indexes 0 to 7, so the first payload byte goes to index 8.
    EXPECT_EQ(parser.ui16Index, 8);
    EXPECT_EQ(parser.GetAnnouncedLength(), 6);
}

TEST(FrameParse, RefusalTable)
{
    // refusedAt is the index of the byte that must be refused; the bytes before it must be
    // answered with eFRAME_IN_PROGRESS.
    struct Case
    {
        const char* what;
        Bytes bytes;
        size_t refusedAt;
        FrameParseResult result;
    };
    // Two-byte fields are judged when their high byte arrives: 0x44 alone could belong to a valid
    // id, but 0x44, 0x02 is 580. Ids are therefore refused at index 5 and lengths at index 7,
    // before any payload is stored.
    const Case cases[] = {
        {"first sync", {0x00}, 0, eFRAME_BAD_SYNC},
        {"second sync", {0x1E, 0x1F}, 1, eFRAME_BAD_SYNC},
        {"destination 27", {0x1E, 0x1E, 27}, 2, eFRAME_BAD_ADDRESS},
        {"source 27", {0x1E, 0x1E, 0, 27}, 3, eFRAME_BAD_ADDRESS},
        {"request id 99", {0x1E, 0x1E, 0, 7, 99, 0}, 5, eFRAME_BAD_MESSAGE_ID},
        {"request id 580", {0x1E, 0x1E, 0, 7, 0x44, 0x02}, 5, eFRAME_BAD_MESSAGE_ID},
        {"response id 356", {0x1E, 0x1E, 7, 0, 0x64, 0x01}, 5, eFRAME_BAD_MESSAGE_ID},
        {"length 256", {0x1E, 0x1E, 7, 0, 0x00, 0x01, 0x00, 0x01}, 7, eFRAME_TOO_LONG},
        {"length 0xFFFF", {0x1E, 0x1E, 7, 0, 0x00, 0x01, 0xFF, 0xFF}, 7, eFRAME_TOO_LONG},
        {"bad checksum", {0x1E, 0x1E, 0, 7, 0x11, 0x02, 0x00, 0x00, 0x15}, 8, eFRAME_BAD_CHECKSUM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::array<uint8_t, FRAME_MAX_LENGTH> buffer{};
        FrameParser parser(buffer.data(), FRAME_MAX_LENGTH);
        const ParseRun run = Feed(parser, c.bytes);
        // This must stop the test on a mismatch, since refusedAt is used as an index into the
        // results below.
        ASSERT_EQ(run.results.size(), c.refusedAt + 1);
        for (size_t i = 0; i < c.refusedAt; ++i)
            EXPECT_EQ(run.results[i], eFRAME_IN_PROGRESS) << i;
        EXPECT_EQ(run.results[c.refusedAt], c.result);
        EXPECT_EQ(parser.ui8State, 0);
        // The parser is ready for the next frame at once.
        EXPECT_EQ(Feed(parser, kSessionStart).nComplete, 1);
    }
}

TEST(FrameParse, IdCheckOffAcceptsAnyId)
{
    std::array<uint8_t, FRAME_MAX_LENGTH> buffer{};
    FrameParser parser(buffer.data(), FRAME_MAX_LENGTH);
    // 99 is 0x63, and 0x07 ^ 0x63 = 0x64, so the checksum is right and the id alone decides the
    // result.
    const Bytes frame = {0x1E, 0x1E, 0, 7, 99, 0, 0, 0, 0x64};
    EXPECT_EQ(Feed(parser, frame, false).nComplete, 1);
    EXPECT_EQ(Feed(parser, frame, true).nComplete, 0);
}

TEST(FrameParse, RefusedByteIsNotRetriedAsSync)
{
    std::array<uint8_t, FRAME_MAX_LENGTH> buffer{};
    FrameParser parser(buffer.data(), FRAME_MAX_LENGTH);
    // A stray 0x1E makes the frame's second sync byte the destination (30).
    const ParseRun run = Feed(parser, Concat({{0x1E}, kSessionStart, kModelRequest}));
    EXPECT_EQ(run.results[2], eFRAME_BAD_ADDRESS);
    // The refused byte is dropped, not looked at again as a possible first sync. What is left of
    // the frame holds no 0x1E, so those bytes fail one by one and the parser is back in step when
    // the second frame begins.
    for (size_t i = 3; i < 1 + kSessionStart.size(); ++i)
        EXPECT_EQ(run.results[i], eFRAME_BAD_SYNC) << i;
    EXPECT_EQ(run.nComplete, 1);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 9), kModelRequest);
}

TEST(FrameParse, CorruptFrameIsSkippedAndNextOneReceived)
{
    Bytes corrupt = kAckToPc;
    // Index 10 is the third payload byte. The header stays intact, so the parser still counts the
    // right length, notices the damage only at the checksum and starts the next frame on its first
    // byte.
    corrupt[10] ^= 0x40;
    std::array<uint8_t, FRAME_MAX_LENGTH> buffer{};
    FrameParser parser(buffer.data(), FRAME_MAX_LENGTH);
    const ParseRun run = Feed(parser, Concat({corrupt, kAckToPc}));
    EXPECT_EQ(run.results[corrupt.size() - 1], eFRAME_BAD_CHECKSUM);
    EXPECT_EQ(run.nComplete, 1);
    EXPECT_EQ(run.results.back(), eFRAME_COMPLETE);
}

TEST(FrameParse, NeverWritesPastItsBuffer)
{
    // A 20-byte buffer inside a guarded area; the frame needs 59 bytes.
    std::array<uint8_t, 100> area;
    area.fill(0xCC);
    // The parser may write to area[10] up to area[29]; the bytes on both sides are guards.
    uint8_t* pBuffer = area.data() + 10;
    FrameParser parser(pBuffer, 20);
    const Bytes big = Build(7, 0, 256, Bytes(50, 0x42));
    const ParseRun run = Feed(parser, big);
    // Bytes 0 to 19 fill the buffer and byte 20 is refused. The remaining bytes of the frame
    // contain no sync byte, so the parser is idle when the next frame comes.
    EXPECT_EQ(run.results[20], eFRAME_NO_BUFFER);
    EXPECT_EQ(run.nComplete, 0);
    for (size_t i = 0; i < area.size(); ++i)
    {
        if (i < 10 || i >= 30)
        {
            EXPECT_EQ(area[i], 0xCC) << i;
        }
    }
    // Afterwards a frame that fits is received normally.
    EXPECT_EQ(Feed(parser, kAckToPc).nComplete, 1);

    // Without a buffer nothing happens; a corrupt state is reset.
    FrameParser none;
    EXPECT_EQ(ParseFrameByte(0x1E, none, true), eFRAME_NO_BUFFER);
    EXPECT_EQ(none.ui8State, 0);
    // 9 is the last state in use. A value beyond it must not be acted on, so the parser refuses
    // the byte and goes back to 0.
    parser.ui8State = 10;
    EXPECT_EQ(ParseFrameByte(0x1E, parser, true), eFRAME_NO_BUFFER);
    EXPECT_EQ(parser.ui8State, 0);
}

TEST(FrameParse, BufferMayGrowOnceTheLengthIsKnown)
{
    const Bytes big = Build(7, 0, 300, Bytes(200, 0x5A));
    std::vector<uint8_t> small(15);
    FrameParser parser(small.data(), static_cast<uint16_t>(small.size()));
    std::vector<uint8_t> large;
    int nComplete = 0;
    for (uint8_t b : big)
    {
        nComplete += ParseFrameByte(b, parser, true) == eFRAME_COMPLETE;
        // This is the one moment between the length and the first payload byte. The announced 200
        // bytes plus 9 exceed the 15 available, so the buffer has to be exchanged now.
        if (parser.ui8State == 8 && parser.ui16Index == 8 && parser.GetAnnouncedLength() + 9u > parser.ui16BufferSize)
        {
            // The header received so far must move along, because the finished frame is read from
            // the new buffer. resize keeps these bytes but may move the storage, so data() is
            // taken only after it.
            large.assign(small.begin(), small.end());
            large.resize(parser.GetAnnouncedLength() + 15u);
            // SetBuffer exchanges the memory without disturbing state and index, and the frame
            // continues with the next byte.
            parser.SetBuffer(large.data(), static_cast<uint16_t>(large.size()));
        }
    }
    EXPECT_EQ(nComplete, 1);
    EXPECT_EQ(Bytes(large.begin(), large.begin() + big.size()), big);
}

TEST(FrameResponse, ShortPayloadsAreDamaged)
{
    // The length is a minimum that depends on the id: an ACK needs 6 bytes and a NAK 7.
    EXPECT_TRUE(IsResponsePayloadLengthValid(FRAME_ID_ACK, 6));
    EXPECT_FALSE(IsResponsePayloadLengthValid(FRAME_ID_ACK, 5));
    EXPECT_FALSE(IsResponsePayloadLengthValid(FRAME_ID_ACK, 0));
    EXPECT_TRUE(IsResponsePayloadLengthValid(FRAME_ID_NAK, 7));
    EXPECT_FALSE(IsResponsePayloadLengthValid(FRAME_ID_NAK, 6));
    EXPECT_TRUE(IsResponsePayloadLengthValid(256, 8));
    EXPECT_FALSE(IsResponsePayloadLengthValid(256, 1));
}

TEST(FrameResponse, NakCodesMapToDeviceResults)
{
    // Codes 0 to 8 give -11 minus the code, so 3 gives -14. Higher codes share -19 with code 8.
    const std::pair<uint8_t, int> cases[] = {{0, -11}, {1, -12}, {2, -13}, {3, -14}, {4, -15},
                                             {5, -16}, {6, -17}, {7, -18}, {8, -19}, {9, -19}, {255, -19}};
    // The cast prints the code as a number; a uint8_t would be streamed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(NakCodeToDeviceResult(c.first), c.second) << int(c.first);
}
