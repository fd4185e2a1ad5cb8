// AES-128 encryption (FIPS-197), byte-oriented, no decryption.
#include "AES_Encrypt.h"

#include <cstring>
#include <string.h>   // explicit_bzero

namespace
{
// Encrypts one 16-byte block in place under a 128-bit key built from two pieces: a fixed part
// given to the constructor and a tail set later. Encrypt expands the key into round keys, copies
// the block into the state, runs the rounds there and copies the result back. The key, round keys
// and state are members shared by all the steps, so one object can't serve two threads at once.
// The free functions at the end handle the fixed part as hex text.
const uint8_t kSBox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

// Round constants for AES-128's ten rounds.
const uint8_t kRcon[11] = {0x8d, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};

constexpr uint32_t kBlockWords = 4;  // Nb

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
inline uint8_t XTime(uint8_t ui8Value)
{
    // The cast drops the bit shifted out of the byte, and the XOR with 0x1b makes up for it: 0x57
    // gives 0xae, and 0xae gives 0x5c ^ 0x1b = 0x47.
    return static_cast<uint8_t>((ui8Value << 1) ^ ((ui8Value & 0x80) ? 0x1b : 0x00));
}

// Gives 0 to 15 for a hex digit of either case, such as 11 for 'b', and -1 for any other
// character, non-ASCII digits included.
int HexDigitValue(wxUniChar ch)
{
    const wxUniChar::value_type v = ch.GetValue();
    if (v >= '0' && v <= '9')
        return static_cast<int>(v - '0');
    if (v >= 'a' && v <= 'f')
        return static_cast<int>(v - 'a' + 10);
    if (v >= 'A' && v <= 'F')
        return static_cast<int>(v - 'A' + 10);
    return -1;
}
}  // namespace

// Key starts zeroed, so bytes not supplied stay zero: the whole key after a null pointer, the tail
// until SetKeyTail is called.
AES_Encrypt::AES_Encrypt(const uint8_t* pFixedPart)
    : Nr(0), Nk(0), state(), RoundKey(), Key()
{
    if (pFixedPart != nullptr)
        std::memcpy(Key, pFixedPart, AES_KEY_FIXED_PART_LENGTH);
}

AES_Encrypt::~AES_Encrypt()
{
    // Unlike a plain memset before the object dies, explicit_bzero is not optimised away.
    explicit_bzero(state, sizeof state);
    explicit_bzero(RoundKey, sizeof RoundKey);
    explicit_bzero(Key, sizeof Key);
}

// Takes effect at the next Encrypt, which expands the key afresh. A null pointer keeps the
// previous tail.
void AES_Encrypt::SetKeyTail(const uint8_t* pKeyTail)
{
    if (pKeyTail != nullptr)
        std::memcpy(Key + AES_KEY_FIXED_PART_LENGTH, pKeyTail, AES_KEY_TAIL_LENGTH);
}

void AES_Encrypt::Encrypt(uint8_t* pBlock)
{
    if (pBlock == nullptr)
        return;
    // Both must be set before KeyExpansion, which divides by Nk and takes its loop bound from Nr;
    // the constructor leaves them at zero.
    Nr = 10;
    Nk = 4;
    KeyExpansion();
    std::memcpy(state, pBlock, sizeof state);
    Cipher();
    std::memcpy(pBlock, state, sizeof state);
    // The state held the clear block: leave nothing of it behind.
    explicit_bzero(state, sizeof state);
}

uint8_t AES_Encrypt::GetSBoxValue(uint8_t ui8Value) const
{
    return kSBox[ui8Value];
}

void AES_Encrypt::KeyExpansion()
{
    std::memcpy(RoundKey, Key, Nk * 4);

    uint8_t aTemp[4];
    // Words 4 to 43 follow the four key words, so RoundKey needs 176 bytes: 16 for each of 11
    // round keys. The index i / Nk runs from 1 to 10, so kRcon[0] is not used.
    for (uint32_t i = Nk; i < kBlockWords * (Nr + 1); ++i)
    {
        std::memcpy(aTemp, RoundKey + (i - 1) * 4, 4);
        if (i % Nk == 0)
        {
            // RotWord, SubWord, then the round constant.
            const uint8_t ui8First = aTemp[0];
            aTemp[0] = static_cast<uint8_t>(GetSBoxValue(aTemp[1]) ^ kRcon[i / Nk]);
            aTemp[1] = GetSBoxValue(aTemp[2]);
            aTemp[2] = GetSBoxValue(aTemp[3]);
            // aTemp[0] is already overwritten here, hence the saved copy.
            aTemp[3] = GetSBoxValue(ui8First);
        }
        for (uint32_t j = 0; j < 4; ++j)
            RoundKey[i * 4 + j] = static_cast<uint8_t>(RoundKey[(i - Nk) * 4 + j] ^ aTemp[j]);
    }
    explicit_bzero(aTemp, sizeof aTemp);
}

void AES_Encrypt::AddRoundKey(uint32_t ui32Round)
{
    for (uint32_t i = 0; i < 16; ++i)
        state[i] ^= RoundKey[ui32Round * 16 + i];
}

void AES_Encrypt::SubBytes()
{
    for (uint8_t& ui8Byte : state)
        ui8Byte = GetSBoxValue(ui8Byte);
}

void AES_Encrypt::ShiftRows()
{
    // Row r moves r columns to the left; byte r + 4c is row r, column c.
    uint8_t ui8Temp = state[1];
    state[1] = state[5];
    state[5] = state[9];
    state[9] = state[13];
    state[13] = ui8Temp;

    ui8Temp = state[2];
    state[2] = state[10];
    state[10] = ui8Temp;
    ui8Temp = state[6];
    state[6] = state[14];
    state[14] = ui8Temp;

    // Three columns to the left equals one to the right, so this row rotates the other way with a
    // single temporary.
    ui8Temp = state[3];
    state[3] = state[15];
    state[15] = state[11];
    state[11] = state[7];
    state[7] = ui8Temp;
}

void AES_Encrypt::MixColumns()
{
    for (uint32_t c = 0; c < 4; ++c)
    {
        uint8_t* pColumn = state + 4 * c;
        const uint8_t a0 = pColumn[0], a1 = pColumn[1], a2 = pColumn[2], a3 = pColumn[3];
        const uint8_t ui8All = static_cast<uint8_t>(a0 ^ a1 ^ a2 ^ a3);
        // Equals 2*a0 ^ 3*a1 ^ a2 ^ a3 in the field: a0 ^ ui8All leaves a1 ^ a2 ^ a3, and XTime
        // adds 2*(a0 ^ a1). The other rows follow cyclically.
        pColumn[0] = static_cast<uint8_t>(a0 ^ ui8All ^ XTime(static_cast<uint8_t>(a0 ^ a1)));
        pColumn[1] = static_cast<uint8_t>(a1 ^ ui8All ^ XTime(static_cast<uint8_t>(a1 ^ a2)));
        pColumn[2] = static_cast<uint8_t>(a2 ^ ui8All ^ XTime(static_cast<uint8_t>(a2 ^ a3)));
        pColumn[3] = static_cast<uint8_t>(a3 ^ ui8All ^ XTime(static_cast<uint8_t>(a3 ^ a0)));
    }
}

void AES_Encrypt::Cipher()
{
    AddRoundKey(0);
    for (uint32_t ui32Round = 1; ui32Round < Nr; ++ui32Round)
    {
        SubBytes();
        ShiftRows();
        MixColumns();
        AddRoundKey(ui32Round);
    }
    // The last round has no MixColumns, as AES defines it, so it stands outside the loop.
    SubBytes();
    ShiftRows();
    AddRoundKey(Nr);
}

bool ParseKeyFixedPart(const wxString& strHex, uint8_t aOut[AES_KEY_FIXED_PART_LENGTH])
{
    if (aOut == nullptr || strHex.length() != 2 * AES_KEY_FIXED_PART_LENGTH)
        return false;
    // Decoding into a local buffer leaves aOut untouched when a later digit proves invalid.
    uint8_t aBytes[AES_KEY_FIXED_PART_LENGTH];
    for (size_t i = 0; i < AES_KEY_FIXED_PART_LENGTH; ++i)
    {
        const int nHigh = HexDigitValue(strHex[2 * i]);
        const int nLow = HexDigitValue(strHex[2 * i + 1]);
        if (nHigh < 0 || nLow < 0)
        {
            explicit_bzero(aBytes, sizeof aBytes);
            return false;
        }
        aBytes[i] = static_cast<uint8_t>((nHigh << 4) | nLow);
    }
    std::memcpy(aOut, aBytes, sizeof aBytes);
    explicit_bzero(aBytes, sizeof aBytes);
    return true;
}

wxString GetDefaultKeyFixedPartHex()
{
    return wxString::FromAscii(UTILITY_KEY_FIXED_PART_DEFAULT);
}
