// Fuzz entry point: a firmware archive as the user picks it, loaded from a
// file through the same call as the window's Upload Firmware.
#include "Device.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdlib>

namespace
{
wxString g_strPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    g_strPath = wxFileName::CreateTempFileName("archive_fuzz");
    wxRemoveFile(g_strPath);
    g_strPath += ".zip";
    std::atexit([] { wxRemoveFile(g_strPath); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        wxFFile file(g_strPath, "wb");
        if (!file.IsOpened() || file.Write(pData, nSize) != nSize)
            std::abort();
    }
    Device device;
    wxString strMessage;
    const bool bLoaded = device.LoadFirmwareArchive(g_strPath, strMessage);
    // Loaded or refused with a reason, never both and never neither.
    if (bLoaded != strMessage.empty() || (bLoaded && device.GetFirmwareImageCount() == 0) ||
        device.GetFirmwareImageCount() > 2)
        std::abort();
    return 0;
}
