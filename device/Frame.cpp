// Frame builder, receive parser and NAK code map.
#include "Frame.h"

#include <cstring>
#include <new>

namespace
{
// Parser states: the byte expected next.
enum ParserState : uint8_t
{
    // The values are used as numbers: states 1 to 7 double as the buffer offset of the byte they
    // expect, so inserting or reordering a state moves where header bytes are stored.
    eSTATE_SYNC_1 = 0,
    eSTATE_SYNC_2,
    eSTATE_DESTINATION,
    eSTATE_SOURCE,
    eSTATE_ID_LOW,
    eSTATE_ID_HIGH,
    eSTATE_LENGTH_LOW,
    eSTATE_LENGTH_HIGH,
    eSTATE_PAYLOAD,
    eSTATE_CHECKSUM,
    eSTATE_LAST = eSTATE_CHECKSUM
};

// Stores one accepted byte at its frame offset.  A buffer that cannot hold
// it drops the frame instead of writing past its end.
bool StoreByte(FrameParser& parser, uint16_t ui16Offset, uint8_t ui8Byte)
{
    // Tested before the write and the XOR, so a byte that does not fit changes nothing but the
    // state.
    if (ui16Offset >= parser.ui16BufferSize)
    {
        parser.ui8State = eSTATE_SYNC_1;
        return false;
    }
    parser.pBuffer[ui16Offset] = ui8Byte;
    parser.ui8RunningXor ^= ui8Byte;
    return true;
}

// Only the state is reset. The index, the XOR and the bytes already stored stay stale until the
// next frame sets them again.
FrameParseResult Refuse(FrameParser& parser, FrameParseResult eResult)
{
    parser.ui8State = eSTATE_SYNC_1;
    return eResult;
}
}  // namespace

uint16_t FrameParser::GetAnnouncedLength() const
{
    // This only ensures that bytes 6 and 7 exist in the buffer, not that they have arrived. Before
    // state 8 the result is whatever the buffer held there.
    if (pBuffer == nullptr || ui16BufferSize < FRAME_HEADER_LENGTH)
        return 0;
    return GetFramePayloadLength(pBuffer);
}

bool IsValidAddress(uint8_t ui8Address)
{
    return ui8Address <= FRAME_ADDRESS_MAX;
}

bool IsValidMessageId(uint16_t ui16MessageId)
{
    return ui16MessageId <= 98
        || (ui16MessageId >= 256 && ui16MessageId <= 355)
        || (ui16MessageId >= 512 && ui16MessageId <= 579)
        || (ui16MessageId >= 768 && ui16MessageId <= 807)
        || ui16MessageId == FRAME_ID_ACK
        || ui16MessageId == FRAME_ID_NAK;
}

uint16_t BuildFrame(uint8_t ui8Destination, uint8_t ui8Source, uint16_t ui16MessageId,
                    const uint8_t* pPayload, uint16_t ui16PayloadLength, uint8_t* pFrame, bool bCheck)
{
    // All refusals come before the first write, so a refused call leaves the caller's buffer
    // untouched.
    if (pFrame == nullptr || ui16PayloadLength > FRAME_MAX_PAYLOAD_LENGTH
        || (pPayload == nullptr && ui16PayloadLength != 0))
        return 0;
    if (bCheck && (!IsValidAddress(ui8Destination) || !IsValidAddress(ui8Source)
                   || !IsValidMessageId(ui16MessageId)))
        return 0;

    pFrame[0] = FRAME_SYNC_BYTE;
    pFrame[1] = FRAME_SYNC_BYTE;
    pFrame[2] = ui8Destination;
    pFrame[3] = ui8Source;
    pFrame[4] = static_cast<uint8_t>(ui16MessageId & 0xFF);
    pFrame[5] = static_cast<uint8_t>(ui16MessageId >> 8);
    pFrame[6] = static_cast<uint8_t>(ui16PayloadLength & 0xFF);
    pFrame[7] = static_cast<uint8_t>(ui16PayloadLength >> 8);
    if (ui16PayloadLength != 0)
        std::memcpy(pFrame + FRAME_HEADER_LENGTH, pPayload, ui16PayloadLength);

    const uint16_t ui16FrameLength = static_cast<uint16_t>(ui16PayloadLength + FRAME_OVERHEAD);
    SetFrameChecksum(pFrame, ui16FrameLength);
    return ui16FrameLength;
}

bool BuildFrameAlloc(uint8_t ui8Destination, uint8_t ui8Source, uint16_t ui16MessageId,
                     const uint8_t* pPayload, uint16_t ui16PayloadLength,
                     uint8_t** ppFrame, uint16_t* pui16FrameBufferSize)
{
    if (ppFrame == nullptr || pui16FrameBufferSize == nullptr || ui16PayloadLength > FRAME_MAX_PAYLOAD_LENGTH)
        return false;

    // The length limit tested above keeps this sum at 264 or less, so the cast loses nothing.
    const uint16_t ui16Needed = static_cast<uint16_t>(ui16PayloadLength + FRAME_OVERHEAD);
    if (*ppFrame == nullptr)
    {
        *ppFrame = new (std::nothrow) uint8_t[ui16Needed]();
        if (*ppFrame == nullptr)
        {
            *pui16FrameBufferSize = 0;
            return false;
        }
        *pui16FrameBufferSize = ui16Needed;
    }
    else if (*pui16FrameBufferSize < ui16Needed)
    {
        return false;
    }
    // A bad address, a bad id or a missing payload is found only here, after the allocation. The
    // new buffer then stays in *ppFrame, and the caller must release it even though the result is
    // false.
    return BuildFrame(ui8Destination, ui8Source, ui16MessageId, pPayload, ui16PayloadLength, *ppFrame, true) != 0;
}

void SetFrameChecksum(uint8_t* pFrame, uint16_t ui16FrameLength)
{
    if (pFrame == nullptr || ui16FrameLength == 0)
        return;
    uint8_t ui8Xor = 0;
    for (uint16_t i = 0; i + 1 < ui16FrameLength; ++i)
        ui8Xor ^= pFrame[i];
    pFrame[ui16FrameLength - 1] = ui8Xor;
}

FrameParseResult ParseFrameByte(uint8_t ui8Byte, FrameParser& parser, bool bCheckMessageId)
{
    if (parser.pBuffer == nullptr)
        return eFRAME_NO_BUFFER;
    if (parser.ui8State > eSTATE_LAST)
        return Refuse(parser, eFRAME_NO_BUFFER);

    switch (parser.ui8State)
    {
    case eSTATE_SYNC_1:
        if (ui8Byte != FRAME_SYNC_BYTE)
            return eFRAME_BAD_SYNC;
        // Cleared before the store, because StoreByte folds this sync byte into the XOR.
        parser.ui8RunningXor = 0;
        if (!StoreByte(parser, 0, ui8Byte))
            return eFRAME_NO_BUFFER;
        parser.ui8State = eSTATE_SYNC_2;
        return eFRAME_IN_PROGRESS;

    case eSTATE_SYNC_2:
        if (ui8Byte != FRAME_SYNC_BYTE)
            return Refuse(parser, eFRAME_BAD_SYNC);
        break;

    case eSTATE_DESTINATION:
    case eSTATE_SOURCE:
        if (!IsValidAddress(ui8Byte))
            return Refuse(parser, eFRAME_BAD_ADDRESS);
        break;

    case eSTATE_ID_HIGH:
        // The id can be judged only now that both halves are known: low byte 0x01 and high byte
        // 0x04 give 1025, a NAK.
        if (bCheckMessageId
            && !IsValidMessageId(static_cast<uint16_t>(parser.pBuffer[4] | (ui8Byte << 8))))
            return Refuse(parser, eFRAME_BAD_MESSAGE_ID);
        break;

    case eSTATE_LENGTH_HIGH:
        if (ui8Byte != 0)
            return Refuse(parser, eFRAME_TOO_LONG);
        // Stored here instead of by the common code below, because the next state depends on the
        // length: a frame without payload goes straight to its checksum.
        if (!StoreByte(parser, eSTATE_LENGTH_HIGH, 0))
            return eFRAME_NO_BUFFER;
        parser.ui16Index = FRAME_HEADER_LENGTH;
        parser.ui8State = parser.pBuffer[6] != 0 ? eSTATE_PAYLOAD : eSTATE_CHECKSUM;
        return eFRAME_IN_PROGRESS;

    case eSTATE_PAYLOAD:
        if (!StoreByte(parser, parser.ui16Index, ui8Byte))
            return eFRAME_NO_BUFFER;
        ++parser.ui16Index;
        // The last payload byte sits at offset n + 7. With n = 3 the bytes go to 8, 9 and 10; the
        // index then becomes 11, which is above 10, and 11 is where the checksum is stored.
        if (parser.ui16Index > parser.pBuffer[6] + 7)
            parser.ui8State = eSTATE_CHECKSUM;
        return eFRAME_IN_PROGRESS;

    case eSTATE_CHECKSUM:
        if (!StoreByte(parser, parser.ui16Index, ui8Byte))
            return eFRAME_NO_BUFFER;
        // The finished frame stays in the buffer, but the next frame is written over it from
        // offset 0, so the caller must use it before feeding more bytes.
        parser.ui8State = eSTATE_SYNC_1;
        return parser.ui8RunningXor == 0 ? eFRAME_COMPLETE : eFRAME_BAD_CHECKSUM;

    default:   // id low byte, length low byte: always accepted
        break;
    }

    // Header bytes 1..6 sit at the offset that equals their state.
    if (!StoreByte(parser, parser.ui8State, ui8Byte))
        return eFRAME_NO_BUFFER;
    // Reached in states 1 to 6 only; the other states set their successor themselves.
    ++parser.ui8State;
    return eFRAME_IN_PROGRESS;
}

bool IsResponsePayloadLengthValid(uint16_t ui16MessageId, uint16_t ui16PayloadLength)
{
    // A NAK needs 7 bytes, its code and the tail; other responses need 6, which means no data at
    // all.
    const uint16_t ui16Minimum = ui16MessageId == FRAME_ID_NAK ? FRAME_RESPONSE_TAIL_LENGTH + 1
                                                               : FRAME_RESPONSE_TAIL_LENGTH;
    return ui16PayloadLength >= ui16Minimum;
}

int NakCodeToDeviceResult(uint8_t ui8NakCode)
{
    // Code 0 gives -11 and code 7 gives -18; from code 8 on the result stays at -19.
    return ui8NakCode <= 7 ? -(11 + ui8NakCode) : -19;
}
