// Firmware images: one Intel HEX (or raw binary) image per processor, as the
// firmware archive delivers them, turned into a flat memory image that the
// upload operations send block by block.
//
// The pieces here do not need a Device: the HEX parser, the tag scan and the
// entry-name rule are free functions so that they can be used and tested on
// their own.  Device (DeviceFirmware.cpp) owns the list of loaded images and
// wraps these functions with its model number.
#pragma once

#include <wx/string.h>
#include <wx/stream.h>
#include <cstdint>
#include <cstddef>
#include <memory>

#include "DeviceRecords.h"  // FirmwareVersion

enum FirmwareImageType
{
    eFIRMWARE_NONE = 0,
    eFIRMWARE_PRIMARY = 1,
    eFIRMWARE_SECONDARY = 2,
    eFIRMWARE_RECEIVER = 3  // only named by the frame's image list; no loader makes one
};

// Largest memory image the loaders accept.  The primary processor has well
// under 1 MiB of flash and the secondary board less; a HEX file whose records
// reach beyond this is corrupt or meant for another device, and refusing it
// keeps a crafted file from making us allocate gigabytes.
constexpr uint32_t kFirmwareImageSizeLimit = 4u * 1024u * 1024u;

// Largest HEX text (in bytes) the loader reads for one image.  An image of the
// size limit written with one data byte per record (15 characters with CR LF)
// and its address records stays below it, so no real file comes near; what is
// longer is refused before it is read to the end, which also keeps the line
// count far from overflowing.
constexpr uint64_t kFirmwareHexTextLimit = 16ull * kFirmwareImageSizeLimit;

// The refusal of a HEX text longer than kFirmwareHexTextLimit.
wxString FirmwareTextTooLargeMessage();

// The description block that every image carries somewhere in its data.
constexpr size_t kFirmwareTagSize = 31;
constexpr size_t kFirmwareTagModelOffset = 10;
constexpr size_t kFirmwareTagModelLength = 8;
constexpr size_t kFirmwareTagTargetOffset = 18;
constexpr size_t kFirmwareTagVersionOffset = 28;
extern const uint8_t kFirmwareTagMarker[10];  // "*FiLeTaG*" and a zero byte

// Upload block granularity: the primary boot loader takes 128-byte blocks with
// a status every fourth block, the secondary board 16-byte blocks with a status
// poll every KiB.
constexpr uint32_t kPrimaryPadding = 512;
constexpr uint32_t kSecondaryPadding = 1024;
constexpr uint32_t kImageBufferGranularity = 1024;

// One loaded image.  It owns its memory image.
struct FirmwareImage
{
    uint8_t bValid = 0;             // 1 when the image may be uploaded
    uint32_t ui32DataSize = 0;      // highest address + 1 covered by a data record
    uint8_t ui8Type = eFIRMWARE_NONE;
    FirmwareVersion ImageVersion{};  // from the tag; 0.0.0 without one
    uint8_t* pui8Data = nullptr;    // ui32DataSize rounded up to 1 KiB, unused bytes 0xFF
    uint32_t ui32PaddedDataSize = 0;  // bytes the upload sends
    uint8_t bTagFound = 0;

    FirmwareImage() = default;
    ~FirmwareImage() { delete[] pui8Data; }
    FirmwareImage(const FirmwareImage&) = delete;
    FirmwareImage& operator=(const FirmwareImage&) = delete;
};

// Rounds value up to a multiple of granularity (granularity > 0).  Callers keep
// value within kFirmwareImageSizeLimit, so this cannot overflow.
uint32_t RoundUpFirmwareSize(uint32_t value, uint32_t granularity);

// The type an archive entry name stands for: the part before the name's last
// '.' must be "m<model>" (primary) or "<model>_kvx" (secondary), compared
// case-sensitively.  Anything else, including a name without '.', gives
// eFIRMWARE_NONE.
FirmwareImageType FirmwareTypeFromEntryName(const wxString& strEntryName, unsigned nModelNumber);

// Parses Intel HEX text (record types 0, 1, 2 and 4; others are ignored) into
// image: ui32DataSize, the 0xFF-filled memory image pui8Data and, for the tag
// scan, ui32PaddedDataSize = the buffer size.  On failure strError holds the
// reason, the image's data fields are left empty and false is returned; a
// stream that ends without an end-of-file record also fails, with its own
// text.
bool ParseIntelHex(wxInputStream& stream, FirmwareImage& image, wxString& strError);

// Scans the first ui32PaddedDataSize bytes of the memory image for tag blocks
// (only blocks that lie wholly inside that range count; the last one decides)
// and sets bValid, ImageVersion, ui8Type and bTagFound.  A secondary image is
// valid without a tag, but not with a tag that names another model.
bool ScanFirmwareTag(FirmwareImage& image, unsigned nModelNumber);

// Sort order of the image list: by type, primary first.
int CompareFirmwareImageTypes(const FirmwareImage* pA, const FirmwareImage* pB);
