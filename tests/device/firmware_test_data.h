// Helpers shared by the firmware tests: the committed inputs under
// tests/data/firmware (made by make_firmware_data.sh there) and what the
// loader makes of them.
#pragma once

#include "Device.h"
#include "FirmwareImage.h"
#include "OperationRunner.h"

#include <wx/mstream.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string ReadFirmwareData(const std::string& name)
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/firmware/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The memory image the HEX parser builds from a data file, cut to the bytes
// an upload sends.
inline std::vector<uint8_t> FirmwareImageBytes(const std::string& hexFile, uint32_t padded)
{
    const std::string text = ReadFirmwareData(hexFile);
    wxMemoryInputStream in(text.data(), text.size());
    FirmwareImage image;
    wxString error;
    if (!ParseIntelHex(in, image, error) || image.ui32PaddedDataSize < padded)
        return {};
    return std::vector<uint8_t>(image.pui8Data, image.pui8Data + padded);
}

// Loads a data file into the Device as the archive entry `entry`.
inline bool LoadFirmwareData(Device& device, const std::string& hexFile, const wxString& entry)
{
    const std::string text = ReadFirmwareData(hexFile);
    wxMemoryInputStream in(text.data(), text.size());
    wxString error;
    return device.LoadFirmwareFromHexFile(&in, entry, error);
}

inline bool HasReport(const OperationRunner& run, const wxString& text)
{
    for (const ProgressReport& r : run.Reports())
        if (r.strText == text)
            return true;
    return false;
}
