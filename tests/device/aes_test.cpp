// The password block cipher against published AES-128 vectors and OpenSSL.
#include "AES_Encrypt.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace
{
using Block = std::array<uint8_t, 16>;

// Each byte comes from two digits, so "69c4..." gives 0x69, then 0xc4. The text must hold at least
// 32 hex digits: std::stoi throws once substr runs out of digits, and anything after the 32nd
// digit is ignored.
Block FromHex(const std::string& strHex)
{
    Block block{};
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(std::stoi(strHex.substr(2 * i, 2), nullptr, 16));
    return block;
}

// Splits a 16-byte key into the cipher's fixed part and key tail.
Block EncryptWithKey(const Block& key, Block block)
{
    // The constructor gets the start of the whole key, but the tail is handed over separately
    // below. The result therefore does not depend on whether the constructor looks beyond the
    // fixed part.
    AES_Encrypt cipher(key.data());
    cipher.SetKeyTail(key.data() + AES_KEY_FIXED_PART_LENGTH);
    // Encrypt overwrites the block in place. The parameter was taken by value, so the caller's
    // plaintext stays intact and can be given to OpenSslEncrypt afterwards.
    cipher.Encrypt(block.data());
    return block;
}

// Reference result for a single block. ECB has no chaining and no IV, so one 16-byte block in ECB
// mode is exactly the bare AES-128 transform that Encrypt is compared with.
Block OpenSslEncrypt(const Block& key, const Block& block)
{
    Block out{};
    EVP_CIPHER_CTX* pCtx = EVP_CIPHER_CTX_new();
    int nLength = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(pCtx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr), 1);
    // A whole block comes out of EVP_EncryptUpdate at once. With padding off there is nothing left
    // for a final call to emit, so none is made.
    EVP_CIPHER_CTX_set_padding(pCtx, 0);
    EXPECT_EQ(EVP_EncryptUpdate(pCtx, out.data(), &nLength, block.data(), 16), 1);
    EXPECT_EQ(nLength, 16);
    EVP_CIPHER_CTX_free(pCtx);
    return out;
}

// Looks at the cipher's inner state.
class InspectableCipher : public AES_Encrypt
{
public:
    using AES_Encrypt::AES_Encrypt;
    // These counters are 0 after construction and become 10 and 4 with the first Encrypt, which is
    // how the tests see when the key schedule is set up.
    uint32_t Rounds() const { return Nr; }
    uint32_t KeyWords() const { return Nk; }
    Block CurrentKey() const
    {
        // Left uninitialised because the copy below fills all 16 bytes.
        Block key;
        std::memcpy(key.data(), Key, 16);
        return key;
    }
};

// The fixed part the tests use (never the program's default).
Block TestFixedPart()
{
    uint8_t aFixed[AES_KEY_FIXED_PART_LENGTH];
    EXPECT_TRUE(ParseKeyFixedPart(TEST_KEY_FIXED_PART, aFixed));
    // Zero initialisation matters: ParseKeyFixedPart delivers 10 bytes, and the remaining 6 must
    // be zero because callers use this block as the key with an empty tail.
    Block key{};
    std::memcpy(key.data(), aFixed, sizeof aFixed);
    return key;
}
}  // namespace

TEST(AesEncrypt, PublishedVectors)
{
    struct Vector
    {
        const char* source;
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // Most rows hold either the key or the plaintext at zero and vary the other, so a mismatch
    // hints at whether the key expansion or the rounds are wrong. The source text is printed with
    // a failure to identify the row.
    const Vector vectors[] = {
        {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"FIPS-197 B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"GFSbox128 0", "00000000000000000000000000000000", "f34481ec3cc627bacd5dc3fb08f273e6",
         "0336763e966d92595a567cc9ce537f5e"},
        {"GFSbox128 1", "00000000000000000000000000000000", "9798c4640bad75c7c3227db910174e72",
         "a9a1631bf4996954ebc093957b234589"},
        {"KeySbox128 0", "10a58869d74be5a374cf867cfb473859", "00000000000000000000000000000000",
         "6d251e6944b051e04eaa6fb4dbf78465"},
        {"KeySbox128 1", "caea65cdbb75e9169ecd22ebe6e54675", "00000000000000000000000000000000",
         "6e29201190152df4ee058139def610bb"},
        {"VarTxt128 0", "00000000000000000000000000000000", "80000000000000000000000000000000",
         "3ad78e726c1ec02b7ebfe92b23d9ec34"},
        {"VarTxt128 127", "00000000000000000000000000000000", "ffffffffffffffffffffffffffffffff",
         "3f5b8cc9ea855a0afa7347d23e8d664e"},
        {"VarKey128 0", "80000000000000000000000000000000", "00000000000000000000000000000000",
         "0edd33d3c621e546455bd8ba1418bec8"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(EncryptWithKey(FromHex(v.key), FromHex(v.plain)), FromHex(v.cipher)) << v.source;
}

TEST(AesEncrypt, AgreesWithOpenSsl)
{
    // The fixed seed repeats the same keys and blocks on each run with a given standard library,
    // so the index printed on failure leads back to the same pair.
    std::mt19937 rng(5293);
    // The distribution works on int because the standard does not allow 8-bit types for it. Values
    // are narrowed to bytes when stored.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 500; ++i)
    {
        Block key, plain;
        for (auto& b : key)
            b = static_cast<uint8_t>(byte(rng));
        for (auto& b : plain)
            b = static_cast<uint8_t>(byte(rng));
        ASSERT_EQ(EncryptWithKey(key, plain), OpenSslEncrypt(key, plain)) << i;
    }
}

TEST(AesEncrypt, KeyIsFixedPartThenTail)
{
    const Block fixedOnly = TestFixedPart();   // tail bytes are zero
    InspectableCipher cipher(fixedOnly.data());
    EXPECT_EQ(cipher.Rounds(), 0u);
    EXPECT_EQ(cipher.KeyWords(), 0u);
    EXPECT_EQ(cipher.CurrentKey(), fixedOnly);

    // Before any response the tail is six zero bytes.
    Block password = FromHex("73656372657400000000000000000000");
    // Encrypt works in place, so each round of the test encrypts a copy and keeps the password for
    // the OpenSSL comparison.
    Block first = password;
    cipher.Encrypt(first.data());
    EXPECT_EQ(cipher.Rounds(), 10u);
    EXPECT_EQ(cipher.KeyWords(), 4u);
    EXPECT_EQ(first, OpenSslEncrypt(fixedOnly, password));

    // Each new tail changes the block for the same password.
    const uint8_t aTail[6] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
    // The new tail has to show up in the key at once, and the next Encrypt has to use round keys
    // derived from it. Keeping the schedule from the first Encrypt would make the comparison with
    // withTail fail.
    cipher.SetKeyTail(aTail);
    Block withTail = fixedOnly;
    // The tail occupies key bytes 10 to 15, directly after the 10 fixed ones.
    std::memcpy(withTail.data() + 10, aTail, 6);
    EXPECT_EQ(cipher.CurrentKey(), withTail);
    Block second = password;
    cipher.Encrypt(second.data());
    EXPECT_EQ(second, OpenSslEncrypt(withTail, password));
    EXPECT_NE(second, first);
}

TEST(AesEncrypt, DestructorWipesKeyMaterial)
{
    const Block fixedPart = TestFixedPart();
    // The object is built in a local byte array so that its memory can still be inspected once the
    // destructor has run. The alignment is needed for placement new.
    alignas(InspectableCipher) unsigned char storage[sizeof(InspectableCipher)];
    auto* pCipher = new (storage) InspectableCipher(fixedPart.data());
    Block block{};
    // Encrypting first fills the state and the round keys. Without this call there would be little
    // for the destructor to wipe and the count below would prove nothing.
    pCipher->Encrypt(block.data());
    pCipher->~InspectableCipher();
    const auto* pBegin = storage;
    const auto* pEnd = storage + sizeof storage;
    // std::search returns the end when nothing matches, so equality means the 10 fixed key bytes
    // appear nowhere in the old object.
    EXPECT_EQ(std::search(pBegin, pEnd, fixedPart.begin(), fixedPart.begin() + 10), pEnd);
    // State, round keys and key: 208 bytes, all wiped.
    EXPECT_GE(std::count(pBegin, pEnd, 0), 16 + 176 + 16) << "round keys or state left behind";
}

TEST(AesKeySetting, ParsesExactlyTwentyHexDigits)
{
    uint8_t aOut[AES_KEY_FIXED_PART_LENGTH];
    ASSERT_TRUE(ParseKeyFixedPart("00112233445566778899", aOut));
    const uint8_t aExpected[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    EXPECT_EQ(std::memcmp(aOut, aExpected, sizeof aOut), 0);
    // Upper and lower case may be mixed even within one byte: "aA" gives 0xAA at index 0 and "fF"
    // gives 0xFF at index 5.
    ASSERT_TRUE(ParseKeyFixedPart("aAbBcCdDeEfF00000000", aOut));
    EXPECT_EQ(aOut[0], 0xAA);
    EXPECT_EQ(aOut[5], 0xFF);

    // Three entries have the wrong length (0, 19 and 21 digits) and one has a leading space before
    // 20 good digits. The other three are exactly 20 characters long, so only the check of each
    // character can refuse them.
    const char* const refused[] = {"", "0011223344556677889", "001122334455667788990", "0x112233445566778899",
                                   "00112233445566778 99", "0011223344556677889g", " 00112233445566778899"};
    for (const char* pszText : refused)
    {
        uint8_t aUntouched[AES_KEY_FIXED_PART_LENGTH];
        // The fill value reveals partial writes. The entry ending in "g" is wrong only in its last
        // digit, so a parser that stored bytes as it went would already have changed nine of them.
        std::memset(aUntouched, 0x5C, sizeof aUntouched);
        EXPECT_FALSE(ParseKeyFixedPart(pszText, aUntouched)) << pszText;
        EXPECT_EQ(std::count(aUntouched, aUntouched + sizeof aUntouched, 0x5C), 10) << pszText;
    }
    // Non-ASCII digits are not hex digits.
    uint8_t aUntouched[AES_KEY_FIXED_PART_LENGTH] = {};
    // The three UTF-8 bytes are one character, the fullwidth zero U+FF10. With the 19 digits after
    // it the text is 20 characters long, so it must be refused for its kind of digit and not for
    // its length.
    EXPECT_FALSE(ParseKeyFixedPart(wxString::FromUTF8("\xEF\xBC\x90") + "0112233445566778899", aUntouched));
}

TEST(AesKeySetting, DefaultIsAValidSetting)
{
    uint8_t aOut[AES_KEY_FIXED_PART_LENGTH];
    EXPECT_TRUE(ParseKeyFixedPart(GetDefaultKeyFixedPartHex(), aOut));
}
