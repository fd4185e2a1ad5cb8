// Fuzz entry point: Intel HEX text as one archive entry, loaded as the
// primary and as the secondary image (parser, tag scan and image list).
#include "Device.h"
#include "FirmwareImage.h"

#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    Device device;
    for (const char* pszName : {"m5293.hex", "5293_kvx.hex"})
    {
        wxMemoryInputStream in(pData, nSize);
        wxString strError;
        if (!device.LoadFirmwareFromHexFile(&in, pszName, strError))
            continue;
        // An accepted image covers what the upload sends.
        const unsigned n = device.GetFirmwareImageCount() - 1;
        if (device.GetFirmwareImageSize(n) > kFirmwareImageSizeLimit)
            std::abort();
    }
    device.SortFirmwareImages();
    return 0;
}
