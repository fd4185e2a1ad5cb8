/*
 * Builds and parses wire frames for the clock simulator and supplies the byte, AES-128 and text
 * conversions around them. BuildFrame closes a frame with a byte that makes the XOR of the whole
 * frame zero, and SimFrameParser::Feed tests the same property on the way back. The parser takes
 * one byte per call and uses the number of bytes held so far as its state. Refuse may run rejected
 * bytes through Feed again, so the two call each other. A finished frame stays readable until the
 * next Feed or Reset.
 */
#include "SimCodec.h"

#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>

namespace simcodec
{
std::vector<uint8_t> BuildFrame(uint8_t dst, uint8_t src, uint16_t id, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> f;
    // Eight header bytes plus the closing XOR byte.
    f.reserve(payload.size() + 9);
    f.push_back(kSync);
    f.push_back(kSync);
    f.push_back(dst);
    f.push_back(src);
    f.push_back(static_cast<uint8_t>(id & 0xFF));
    f.push_back(static_cast<uint8_t>(id >> 8));
    f.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
    // The parser accepts only a zero high byte here, so a payload over 255 bytes gives a frame
    // that Feed refuses.
    f.push_back(static_cast<uint8_t>((payload.size() >> 8) & 0xFF));
    f.insert(f.end(), payload.begin(), payload.end());
    // The XOR runs over the header as well as the payload; the two equal sync bytes cancel each
    // other out.
    uint8_t x = 0;
    for (uint8_t b : f)
        x ^= b;
    f.push_back(x);
    return f;
}

bool IsKnownMessageId(uint16_t id)
{
    return id <= 98 || (id >= 256 && id <= 355) || (id >= 512 && id <= 579) || (id >= 768 && id <= 807) ||
           id == kAck || id == kNak;
}

// Grows the buffer with zeros when the field lies past its end, and never shrinks it. On an empty
// buffer, offset 4, value 0x1234 and width 2 give 00 00 00 00 34 12. Width must not exceed 8, the
// size of the value.
void PutLE(std::vector<uint8_t>& out, size_t offset, uint64_t value, size_t width)
{
    if (out.size() < offset + width)
        out.resize(offset + width, 0);
    for (size_t i = 0; i < width; ++i)
        out[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

uint64_t GetLE(const std::vector<uint8_t>& in, size_t offset, size_t width)
{
    uint64_t v = 0;
    // Bytes beyond the end count as zero, so a short buffer gives a partial value instead of an
    // error: 34 alone, read with width 2, is 0x0034.
    for (size_t i = 0; i < width && offset + i < in.size(); ++i)
        v |= static_cast<uint64_t>(in[offset + i]) << (8 * i);
    return v;
}

static std::array<uint8_t, 16> Aes(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& block,
                                   bool encrypt)
{
    std::array<uint8_t, 16> out{};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        throw std::runtime_error("EVP_CIPHER_CTX_new failed");
    int n = 0;
    // Padding must be off: with it on, OpenSSL holds back the last block when decrypting, and n
    // would not be 16 after the update.
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, out.data(), &n, block.data(), 16) == 1 && n == 16;
    // Freed before the result is tested, so the throw below does not leak the context.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw std::runtime_error("AES-128 through OpenSSL failed");
    return out;
}

std::array<uint8_t, 16> AesEncrypt(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& block)
{
    return Aes(key, block, true);
}

std::array<uint8_t, 16> AesDecrypt(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& block)
{
    return Aes(key, block, false);
}

std::array<uint8_t, 16> MakeKey(const std::array<uint8_t, 10>& fixedPart, const std::array<uint8_t, 6>& tail)
{
    std::array<uint8_t, 16> k{};
    std::memcpy(k.data(), fixedPart.data(), 10);
    std::memcpy(k.data() + 10, tail.data(), 6);
    return k;
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseFixedPart(const std::string& hex, std::array<uint8_t, 10>& out)
{
    if (hex.size() != 20)
        return false;
    // Digits go into a local array first, so the caller's array is untouched when a bad digit
    // turns up halfway.
    std::array<uint8_t, 10> r{};
    for (size_t i = 0; i < 10; ++i)
    {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        r[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = r;
    return true;
}

// Windows-1252 0x80..0x9F; 0 marks the five unassigned codes.
static const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

static uint8_t CodePointToCp1252(uint32_t cp)
{
    // These ranges have the same numbers in both encodings. Everything else must be in the table:
    // 0x20AC is at index 0 and becomes 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    return '?';
}

// Decodes one character per pass; E2 82 AC gives 0x20AC and then the single byte 0x80. Malformed
// input yields '?' and moves on by one byte only, so the bytes after a bad lead are examined
// again. A text ending in E2 82 therefore gives two '?'.
std::vector<uint8_t> Utf8ToCp1252(const std::string& text)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < text.size())
    {
        uint8_t c = static_cast<uint8_t>(text[i]);
        uint32_t cp;
        size_t extra;
        if (c < 0x80)
            cp = c, extra = 0;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, extra = 3;
        else
        {
            out.push_back('?');
            ++i;
            continue;
        }
        bool bad = false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if (i + k >= text.size() || (static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80)
            {
                bad = true;
                break;
            }
            cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        }
        if (bad)
        {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(CodePointToCp1252(cp));
        i += extra + 1;
    }
    return out;
}

std::string Cp1252ToUtf8(const uint8_t* bytes, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t cp = bytes[i];
        // Unassigned codes become U+FFFD, the replacement character. No value here exceeds 16
        // bits, so three output bytes are enough.
        if (cp >= 0x80 && cp < 0xA0)
            cp = kCp1252High[cp - 0x80] ? kCp1252High[cp - 0x80] : 0xFFFD;
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
}  // namespace simcodec

// Frame offsets: 0,1 sync; 2 dst; 3 src; 4,5 id; 6,7 length; 8.. payload; then XOR.
SimFrameParser::Result SimFrameParser::Refuse(uint8_t byte)
{
    const bool hadBytes = !m_frame.empty();
    std::vector<uint8_t> seen;
    // The oldest byte is given up for good; the rest may still hold the start of a frame.
    if (hadBytes)
        seen.assign(m_frame.begin() + 1, m_frame.end());
    // Feed takes its position from m_frame, so this must be empty before the replay below.
    m_frame.clear();
    m_expected = 0;
    // The program's receiver drops the refused byte.  The simulator slides on by
    // one byte and looks again, so a stray byte costs it no more than that byte.
    if (!m_strict && hadBytes)
    {
        seen.push_back(byte);
        // For 1E 1E 1E the third byte is no valid address. The first is dropped, the other two are
        // replayed as a sync pair, and the next byte is taken as dst.
        for (uint8_t b : seen)
            Feed(b);  // cannot complete: a refusal happens before the length is known
    }
    return Refused;
}

SimFrameParser::Result SimFrameParser::Feed(uint8_t byte)
{
    if (m_done)
    {
        m_frame.clear();
        m_done = false;
    }
    const size_t pos = m_frame.size();
    switch (pos)
    {
    case 0:
    case 1:
        if (byte != simcodec::kSync)
            return Refuse(byte);
        break;
    case 2:
    case 3:
        if (byte > simcodec::kMaxAddress)
            return Refuse(byte);
        break;
    case 5:
        // The id can be checked only now that its high byte has arrived; the low byte is already
        // at index 4.
        if (m_strict && !simcodec::IsKnownMessageId(static_cast<uint16_t>(m_frame[4] | (byte << 8))))
            return Refuse(byte);
        break;
    case 7:
        if (byte != 0)
            return Refuse(byte);
        // Header, payload and XOR byte: a length of 5 gives 14 bytes in total, and 255 gives the
        // maximum of 264.
        m_expected = 8 + m_frame[6] + 1;
        break;
    default:
        break;
    }
    m_frame.push_back(byte);
    // Zero means the length field has not been reached yet.
    if (m_expected == 0 || m_frame.size() < m_expected)
        return InProgress;
    uint8_t x = 0;
    for (uint8_t b : m_frame)
        x ^= b;
    m_expected = 0;
    Result r = x == 0 ? Complete : BadChecksum;
    // The caller reads Frame() right away; the next Feed starts afresh.
    m_done = true;
    return r;
}
