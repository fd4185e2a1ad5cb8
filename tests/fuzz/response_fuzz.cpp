// Fuzz entry point: one response, as the link hands it over after the frame
// was accepted, processed into a fresh model.  Input: source (1 byte),
// response id (2 bytes, little-endian), then the data bytes.
#include "Device.h"

#include <wx/init.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3 || nSize - 3 > 0xFFFF)
        return 0;
    Device device;
    wxString strMessage;
    const uint16_t ui16Id = uint16_t(pData[1] | (pData[2] << 8));
    // Exactly sized on the heap, so a read beyond the data is caught.
    const std::vector<uint8_t> aPayload(pData + 3, pData + nSize);
    device.ProcessResponse(pData[0], ui16Id, strMessage, aPayload.empty() ? nullptr : aPayload.data(),
                           uint16_t(aPayload.size()));
    return 0;
}
