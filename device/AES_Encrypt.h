// AES-128 block cipher, encryption direction only (FIPS-197), used to send the
// session password as one enciphered 16-byte block.
//
// The key is a 10-byte fixed part that the PC shares with the clock, followed
// by a 6-byte key tail that is replaced by the tail of every response frame
// received.  The fixed part is a setting handed in at construction; the
// program holds no key of its own.  Key material is never logged or shown
// and is wiped when the object goes away.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

constexpr size_t AES_KEY_FIXED_PART_LENGTH = 10;
constexpr size_t AES_KEY_TAIL_LENGTH = 6;
constexpr size_t AES_BLOCK_LENGTH = 16;

class AES_Encrypt
{
public:
    // pFixedPart: the 10 fixed key bytes (a null pointer gives zeros).  The
    // key tail starts as six zero bytes.
    explicit AES_Encrypt(const uint8_t* pFixedPart);
    ~AES_Encrypt();

    AES_Encrypt(const AES_Encrypt&) = delete;
    AES_Encrypt& operator=(const AES_Encrypt&) = delete;

    // Copies 6 bytes into key bytes 10..15.
    void SetKeyTail(const uint8_t* pKeyTail);

    // Enciphers one 16-byte block in place with the current key.
    void Encrypt(uint8_t* pBlock);

protected:
    uint8_t GetSBoxValue(uint8_t ui8Value) const;
    void KeyExpansion();
    void AddRoundKey(uint32_t ui32Round);
    void SubBytes();
    void ShiftRows();
    void MixColumns();
    void Cipher();

    uint32_t Nr;             // rounds: 0 until the first Encrypt, then 10
    uint32_t Nk;             // key length in 32-bit words: 0 until the first Encrypt, then 4
    uint8_t state[16];       // byte r + 4c is row r, column c
    uint8_t RoundKey[176];   // 11 round keys
    uint8_t Key[16];         // fixed part, then key tail
};

// Parses the fixed key part from its setting text: exactly 20 hex digits
// (either case).  Anything else returns false and leaves aOut untouched.
bool ParseKeyFixedPart(const wxString& strHex, uint8_t aOut[AES_KEY_FIXED_PART_LENGTH]);

// The build-time default of the fixed key part setting, as 20 hex digits.
wxString GetDefaultKeyFixedPartHex();
