// The wire format between the PC and the clock: frame builder, byte-by-byte
// receive parser and the NAK code map.
//
// A frame is
//   0x1E 0x1E | destination | source | id (LE16) | length n (LE16) | payload[n] | XOR
// where the XOR covers every byte before it, so the XOR of an intact frame,
// checksum included, is 0.  There is no byte stuffing; receivers accept only
// n <= 255.
#pragma once

#include <cstddef>
#include <cstdint>

// Frame geometry.
constexpr uint8_t FRAME_SYNC_BYTE = 0x1E;
constexpr uint16_t FRAME_HEADER_LENGTH = 8;     // sync, sync, dst, src, id, length
constexpr uint16_t FRAME_OVERHEAD = 9;          // header + checksum
constexpr uint16_t FRAME_MAX_PAYLOAD_LENGTH = 255;
constexpr uint16_t FRAME_MAX_LENGTH = FRAME_MAX_PAYLOAD_LENGTH + FRAME_OVERHEAD;  // 264

// Stations.
constexpr uint8_t FRAME_ADDRESS_MAIN = 0;       // the clock's main processor
constexpr uint8_t FRAME_ADDRESS_SECONDARY = 1;  // the clock's secondary processor board
constexpr uint8_t FRAME_ADDRESS_PC = 7;         // source of every request
constexpr uint8_t FRAME_ADDRESS_MAX = 26;

// Message ids with a fixed meaning.
constexpr uint16_t FRAME_ID_ACK = 1024;
constexpr uint16_t FRAME_ID_NAK = 1025;
constexpr uint16_t FRAME_RESPONSE_ID_OFFSET = 256;  // get request k is answered by k + 256

// Every response payload ends with this many bytes: the cipher's next key
// tail.  They are not data.
constexpr uint16_t FRAME_RESPONSE_TAIL_LENGTH = 6;

// Result of one parser step.
enum FrameParseResult
{
    eFRAME_IN_PROGRESS = 0,      // byte accepted, frame not complete yet
    eFRAME_COMPLETE = 1,         // checksum byte accepted and the frame's XOR is 0
    eFRAME_BAD_SYNC = 2,         // not 0x1E where a sync byte was expected
    eFRAME_BAD_ADDRESS = 3,      // destination or source above 26
    eFRAME_BAD_MESSAGE_ID = 4,   // id invalid (id check on)
    eFRAME_TOO_LONG = 5,         // length high byte not 0
    eFRAME_BAD_CHECKSUM = 6,     // checksum byte accepted, frame's XOR not 0
    eFRAME_NO_BUFFER = 7         // no buffer, buffer too small, or a corrupt state
};

// State of the receive parser.  The buffer belongs to the caller; the parser
// writes every accepted byte at its frame offset and never at or beyond
// ui16BufferSize (a frame that does not fit is dropped with
// eFRAME_NO_BUFFER).  A buffer of FRAME_MAX_LENGTH bytes holds every frame the
// parser accepts.  The caller may swap in a larger buffer (copying what is
// there) with SetBuffer while the frame is arriving, e.g. right after the
// length was accepted (state 8, index 8).
struct FrameParser
{
    uint8_t ui8State = 0;        // 0..9: the next byte expected
    uint8_t ui8RunningXor = 0;   // XOR of the bytes accepted so far in this frame
    uint16_t ui16Index = 0;      // next payload write position (8 .. 8 + n); 16 bits so that n = 255 cannot wrap it
    uint8_t* pBuffer = nullptr;
    uint16_t ui16BufferSize = 0;

    FrameParser() = default;
    FrameParser(uint8_t* pFrameBuffer, uint16_t ui16Size) : pBuffer(pFrameBuffer), ui16BufferSize(ui16Size) {}

    void SetBuffer(uint8_t* pFrameBuffer, uint16_t ui16Size)
    {
        pBuffer = pFrameBuffer;
        ui16BufferSize = ui16Size;
    }
    // The payload length announced by the frame in progress (valid from state 8 on).
    uint16_t GetAnnouncedLength() const;
};

// True for an address the protocol knows (0..26).
bool IsValidAddress(uint8_t ui8Address);

// True for an id in one of the protocol's ranges: 0..98, 256..355, 512..579,
// 768..807, 1024, 1025.
bool IsValidMessageId(uint16_t ui16MessageId);

// Writes the frame into pFrame (which must hold ui16PayloadLength + 9 bytes)
// and returns its length.  Returns 0 and writes nothing when pFrame is null,
// the payload is longer than 255 bytes or missing with a non-zero length, or,
// with bCheck, when an address is above 26 or the id is invalid.
uint16_t BuildFrame(uint8_t ui8Destination, uint8_t ui8Source, uint16_t ui16MessageId,
                    const uint8_t* pPayload, uint16_t ui16PayloadLength, uint8_t* pFrame, bool bCheck);

// Builds with the check on.  When *ppFrame is null a zero-filled buffer of
// exactly ui16PayloadLength + 9 bytes is allocated with new[] (the caller
// releases it with delete[]) and *ppFrame and *pui16FrameBufferSize are set;
// on allocation failure the size becomes 0 and the result is false.  When
// *ppFrame is given, the frame is built into it only if *pui16FrameBufferSize
// is at least ui16PayloadLength + 9.  Null ppFrame or pui16FrameBufferSize,
// or a refused frame, gives false.
bool BuildFrameAlloc(uint8_t ui8Destination, uint8_t ui8Source, uint16_t ui16MessageId,
                     const uint8_t* pPayload, uint16_t ui16PayloadLength,
                     uint8_t** ppFrame, uint16_t* pui16FrameBufferSize);

// Rewrites the last byte of a finished frame of ui16FrameLength bytes as the
// XOR of all bytes before it.
void SetFrameChecksum(uint8_t* pFrame, uint16_t ui16FrameLength);

// One step of the receive state machine.  A refused byte is not looked at
// again as a possible first sync byte; every refusal and every finished
// frame leave the parser in state 0.
FrameParseResult ParseFrameByte(uint8_t ui8Byte, FrameParser& parser, bool bCheckMessageId);

// Field access on a complete frame held in a buffer.
inline uint8_t GetFrameDestination(const uint8_t* pFrame) { return pFrame[2]; }
inline uint8_t GetFrameSource(const uint8_t* pFrame) { return pFrame[3]; }
inline uint16_t GetFrameMessageId(const uint8_t* pFrame) { return static_cast<uint16_t>(pFrame[4] | (pFrame[5] << 8)); }
inline uint16_t GetFramePayloadLength(const uint8_t* pFrame) { return static_cast<uint16_t>(pFrame[6] | (pFrame[7] << 8)); }
inline const uint8_t* GetFramePayload(const uint8_t* pFrame) { return pFrame + FRAME_HEADER_LENGTH; }

// False for a response payload too short to hold its 6-byte tail (and, for a
// NAK, its code byte as well): such a frame is damaged and must be skipped
// before its tail or data length is taken.
bool IsResponsePayloadLengthValid(uint16_t ui16MessageId, uint16_t ui16PayloadLength);

// The DeviceResult for a NAK code received while another response was
// expected: -(11 + code) for codes 0..7 (eRESULT_NAK_0 .. eRESULT_NAK_7),
// -19 (eRESULT_NAK_OTHER) for every higher code.
int NakCodeToDeviceResult(uint8_t ui8NakCode);
