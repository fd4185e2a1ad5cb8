// Fuzz entry point: the receive parser, fed one byte at a time as the serial
// port delivers them.  The first input byte chooses the buffer size (a frame
// that does not fit must be dropped, never written past the buffer) and
// whether message ids are checked.
#include "Frame.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const bool bCheckId = (pData[0] & 0x80) != 0;
    // Exactly sized on the heap, so a write beyond it is caught.
    const uint16_t ui16BufferSize = (pData[0] & 1) ? FRAME_MAX_LENGTH : uint16_t(pData[0] >> 1);
    std::vector<uint8_t> aBuffer(ui16BufferSize);
    FrameParser parser(aBuffer.empty() ? nullptr : aBuffer.data(), ui16BufferSize);
    for (size_t i = 1; i < nSize; ++i)
    {
        const FrameParseResult eResult = ParseFrameByte(pData[i], parser, bCheckId);
        if (eResult != eFRAME_COMPLETE)
            continue;
        // A complete frame lies wholly inside the buffer and says so.
        const uint16_t ui16Length = GetFramePayloadLength(aBuffer.data());
        if (ui16Length > FRAME_MAX_PAYLOAD_LENGTH || ui16Length + FRAME_OVERHEAD > ui16BufferSize ||
            !IsValidAddress(GetFrameDestination(aBuffer.data())) || !IsValidAddress(GetFrameSource(aBuffer.data())) ||
            (bCheckId && !IsValidMessageId(GetFrameMessageId(aBuffer.data()))))
            std::abort();
        IsResponsePayloadLengthValid(GetFrameMessageId(aBuffer.data()), ui16Length);
    }
    return 0;
}
