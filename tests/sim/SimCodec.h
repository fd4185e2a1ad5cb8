// The simulator's own wire codec and reference cipher.  Written apart from the
// product's frame code on purpose: a test that passes both sides through the
// same code would prove nothing about the format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace simcodec
{
constexpr uint8_t kSync = 0x1E;
constexpr uint8_t kMaxAddress = 26;
constexpr uint8_t kPcAddress = 7;
constexpr uint16_t kAck = 1024;
constexpr uint16_t kNak = 1025;
constexpr size_t kTailLength = 6;
constexpr size_t kBlockLength = 16;

// A whole frame: sync, sync, dst, src, id (LE), length (LE), payload, XOR.
std::vector<uint8_t> BuildFrame(uint8_t dst, uint8_t src, uint16_t id, const std::vector<uint8_t>& payload);

// The message ids the program's receiver accepts.
bool IsKnownMessageId(uint16_t id);

// Little-endian field helpers, byte by byte.
void PutLE(std::vector<uint8_t>& out, size_t offset, uint64_t value, size_t width);
uint64_t GetLE(const std::vector<uint8_t>& in, size_t offset, size_t width);

// AES-128 (ECB, one block, no padding) through OpenSSL.
std::array<uint8_t, 16> AesEncrypt(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& block);
std::array<uint8_t, 16> AesDecrypt(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& block);
// The password key: 10 fixed bytes, then the 6-byte tail.
std::array<uint8_t, 16> MakeKey(const std::array<uint8_t, 10>& fixedPart, const std::array<uint8_t, 6>& tail);
// 20 hex digits to 10 bytes; false on anything else.
bool ParseFixedPart(const std::string& hex, std::array<uint8_t, 10>& out);

// UTF-8 <-> Windows-1252 (characters outside it become '?').
std::vector<uint8_t> Utf8ToCp1252(const std::string& text);
std::string Cp1252ToUtf8(const uint8_t* bytes, size_t n);
}  // namespace simcodec

// Byte-by-byte frame parser.  Two flavours: the simulator's own receiver
// (forgiving: a refused 0x1E is looked at again as a possible frame start)
// and a model of the program's receiver (strict, ids checked), which tells
// the simulator which of its frames the program will have taken in whole.
class SimFrameParser
{
public:
    enum Result
    {
        InProgress,
        Complete,    // Frame() holds an intact frame
        Refused,     // the bytes so far formed no frame
        BadChecksum, // Frame() holds the damaged frame
    };

    explicit SimFrameParser(bool strictProgramModel = false) : m_strict(strictProgramModel) {}
    Result Feed(uint8_t byte);
    const std::vector<uint8_t>& Frame() const { return m_frame; }
    bool Idle() const { return m_frame.empty() || m_done; }
    void Reset()
    {
        m_frame.clear();
        m_expected = 0;
        m_done = false;
    }

private:
    Result Refuse(uint8_t byte);
    bool m_strict;
    std::vector<uint8_t> m_frame;
    size_t m_expected = 0;  // total frame length once the length is known
    bool m_done = false;    // Frame() holds a finished frame
};
