// Firmware images and archives: HEX files written by objcopy and archives made
// by zip (tests/data/firmware, see make_firmware_data.sh there), and the
// malformed inputs the loader must refuse.
#include "Device.h"
#include "FirmwareImage.h"
#include "firmware_test_data.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Ends with a slash because file names are appended to it directly.
const std::string kDataDir = std::string(TEST_DATA_DIR) + "/firmware/";

// The bytes make_firmware_data.sh gives its binaries: byte i is
// (i * 7 + seed) mod 256, with the tag block written over them.
std::vector<uint8_t> ScriptBinary(size_t size, unsigned seed, size_t tagOffset, const char* model,
                                  const char* target, uint8_t major, uint8_t minor, uint8_t build)
{
    // With seed 3 the bytes start 3, 10, 17, and byte 37 is (259 + 3) mod 256 = 6. A null model
    // leaves this pattern without a tag. Otherwise tagOffset + 31 must not exceed size, as the
    // copy of the tag does not check it.
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t((i * 7 + seed) % 256);
    if (model)
    {
        // Zero filling supplies the padding behind each text. The marker takes bytes 0 to 8, the
        // model starts at 10, the target at 18, and the version takes 28 to 30. For "5293" bytes
        // 14 to 17 stay zero. The model must fit in 8 bytes and the target in 10, or they run into
        // the next field.
        std::vector<uint8_t> tag(31, 0);
        std::memcpy(tag.data(), "*FiLeTaG*", 9);
        std::memcpy(tag.data() + 10, model, std::strlen(model));
        std::memcpy(tag.data() + 18, target, std::strlen(target));
        tag[28] = major, tag[29] = minor, tag[30] = build;
        std::copy(tag.begin(), tag.end(), b.begin() + tagOffset);
    }
    return b;
}

struct Parsed
{
    bool ok = false;
    wxString error;
    FirmwareImage image;
};

// Fills an object owned by the caller, so the image with its raw data pointer is never copied. The
// stream reads straight from the memory of text, which must live until the parser returns.
void Parse(const std::string& text, Parsed& p)
{
    wxMemoryInputStream in(text.data(), text.size());
    p.ok = ParseIntelHex(in, p.image, p.error);
}

// The name is passed separately from the text, so a test can offer the same bytes under different
// entry names and exercise the name rule by itself.
bool LoadText(Device& d, const std::string& text, const wxString& name, wxString& error)
{
    wxMemoryInputStream in(text.data(), text.size());
    return d.LoadFirmwareFromHexFile(&in, name, error);
}

}  // namespace

// Every objcopy image is rebuilt byte for byte, with 0xFF wherever no record
// wrote, in a buffer rounded up to 1 KiB; type-02 and type-04 records place
// the data above 64 KiB and 1 MiB.
TEST(FirmwareHex, ObjcopyImagesLoadToTheirBinaries)
{
    struct Case
    {
        const char* file;
        uint32_t base;
        std::vector<uint8_t> binary;
    } cases[] = {
        {"m5293.hex", 0, ScriptBinary(4500, 3, 512, "5293", "Xmega", 1, 17, 3)},
        {"5293_kvx.hex", 0, ScriptBinary(2000, 11, 256, "5293", "KVX", 1, 13, 2)},
        {"primary_at_64k.hex", 0x10000, ScriptBinary(1500, 29, 700, "5293", "Xmega", 1, 20, 1)},
        {"primary_at_1m.hex", 0x100000, ScriptBinary(1200, 31, 100, "5293", "Xmega", 1, 21, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Parsed p;
        Parse(ReadFirmwareData(c.file), p);
        ASSERT_TRUE(p.ok) << p.error;
        // The image starts at address 0 and not at the first record, so its size includes the gap
        // below base: 0x10000 + 1500 = 67036 for the 64 KiB case.
        const uint32_t end = c.base + uint32_t(c.binary.size());
        EXPECT_EQ(p.image.ui32DataSize, end);
        // Rounds up to whole KiB: 4500 + 1023 = 5523, divided by 1024 gives 5, so the buffer has
        // 5120 bytes. A size that is already a multiple of 1024 stays as it is.
        const uint32_t buffer = (end + 1023) / 1024 * 1024;
        EXPECT_EQ(p.image.ui32PaddedDataSize, buffer);
        for (uint32_t a = 0; a < buffer; ++a)
        {
            // Both the gap below base and the rest of the last KiB must read as 0xFF.
            const uint8_t expected = (a >= c.base && a < end) ? c.binary[a - c.base] : 0xFF;
            // ASSERT stops at the first wrong byte, since a shifted image would otherwise report
            // thousands of failures.
            ASSERT_EQ(p.image.pui8Data[a], expected) << "address " << a;
        }
    }
}

// Name rule, tag verdict, version and upload size of each image as the
// Device loads it.
TEST(FirmwareHex, DeviceLoadsByNameAndTag)
{
    // The field file chooses the bytes and entry the name they are loaded under. A secondary image
    // without a tag is accepted with version 0.0.0, while a primary one without a tag is refused.
    // The last rows pair good content with names that differ in case, lack the extension, have an
    // extra part or carry a folder, so only the name can be the reason for refusal.
    struct Case
    {
        const char* file;
        const char* entry;
        bool ok;
        const char* error;
        uint8_t type;
        uint32_t size;
        uint32_t padded;
        FirmwareVersion version;
        bool tag;
    } cases[] = {
        {"m5293.hex", "m5293.hex", true, "", eFIRMWARE_PRIMARY, 4500, 4608, {1, 17, 3}, true},
        {"5293_kvx.hex", "5293_kvx.hex", true, "", eFIRMWARE_SECONDARY, 2000, 2048, {1, 13, 2}, true},
        {"secondary_untagged.hex", "5293_kvx.hex", true, "", eFIRMWARE_SECONDARY, 1024, 1024, {0, 0, 0}, false},
        {"primary_at_64k.hex", "m5293.hex", true, "", eFIRMWARE_PRIMARY, 0x10000 + 1500, 0x10600, {1, 20, 1}, true},
        // The tag decides over the name when it names the other target.
        {"m5293.hex", "5293_kvx.hex", true, "", eFIRMWARE_PRIMARY, 4500, 4608, {1, 17, 3}, true},
        {"secondary_other_model.hex", "5293_kvx.hex", false, "Invalid firmware image", 0, 0, 0, {}, false},
        {"primary_untagged.hex", "m5293.hex", false, "Invalid firmware image", 0, 0, 0, {}, false},
        {"primary_two_tags.hex", "m5293.hex", false, "Invalid firmware image", 0, 0, 0, {}, false},
        {"primary_far.hex", "m5293.hex", false, "Data beyond the 4096 KiB image size limit at line 2", 0, 0, 0, {},
         false},
        {"m5293.hex", "M5293.hex", false, "Failed to load firmware", 0, 0, 0, {}, false},
        {"m5293.hex", "m5293", false, "Failed to load firmware", 0, 0, 0, {}, false},
        {"m5293.hex", "m5293.backup.hex", false, "Failed to load firmware", 0, 0, 0, {}, false},
        {"m5293.hex", "fw/m5293.hex", false, "Failed to load firmware", 0, 0, 0, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " as " + c.entry);
        Device d;
        // The preset text shows that a successful load leaves the message alone.
        wxString error = "untouched";
        const bool ok = LoadText(d, ReadFirmwareData(c.file), c.entry, error);
        ASSERT_EQ(ok, c.ok) << error;
        if (!ok)
        {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(d.GetFirmwareImageCount(), 0u);
            // A refused file leaves no image, so the getters for index 0 below must not be
            // reached.
            continue;
        }
        EXPECT_EQ(error, "untouched");
        ASSERT_EQ(d.GetFirmwareImageCount(), 1u);
        EXPECT_EQ(d.GetFirmwareImageType(0), c.type);
        EXPECT_EQ(d.GetFirmwareImageSize(0), c.size);
        EXPECT_EQ(d.HasFirmwareImageTag(0), c.tag);
        const FirmwareVersion v = d.GetFirmwareImageVersion(0);
        EXPECT_EQ(v.ui8Major, c.version.ui8Major);
        EXPECT_EQ(v.ui8Minor, c.version.ui8Minor);
        EXPECT_EQ(v.ui8Build, c.version.ui8Build);
    }
}

// Malformed HEX text: each gets its own text and leaves no image behind,
// while an image loaded before stays.
TEST(FirmwareHex, MalformedRecordsAreRefused)
{
    // Four data bytes at address 0. The checksum makes all bytes add up to 0 mod 256: 04 + 01 + 02
    // + 03 + 04 = 0x0E, and 0x100 - 0x0E = 0xF2.
    const std::string good = ":0400000001020304F2\r\n";
    const std::string eof = ":00000001FF\r\n";
    // Apart from the row that tests the checksum, the complete address and data records have
    // correct checksums, so the check being tested is the one that fires. Cutting good after 17
    // characters keeps the colon and 16 digits and drops its F2. The reported offset counts the
    // colon as 0, so the X in ":0400X..." is at 5. Line numbers start at 1.
    struct Case
    {
        std::string text;
        const char* error;
    } cases[] = {
        {good, "Missing end of file record"},
        {good.substr(0, 17) + "F3\r\n" + eof, "Checksum failed at line 1"},
        {good + ":10000000AABBCC\r\n" + eof, "Record shorter than its byte count at line 2"},
        {good + ":0400000001020304\r\n" + eof, "Record shorter than its byte count at line 2"},
        {"0400000001020304F2\r\n" + eof, "Missing start code at line 1"},
        {":G400000001020304F2\r\n" + eof, "Illegal value at line 1"},
        {":0400X00001020304F2\r\n" + eof, "Illegal value (offset=5) at line 1"},
        {":00000001F\r\n", "Incorrect format at line 1"},
        {good + "\r\n" + eof, "Incorrect format at line 2"},
        {":020000021001EB\r\n" + eof, "Illegal segment address record (offset=4097) at line 1"},
        {":03000002100000EB\r\n" + eof, "Illegal segment address record (len=3) at line 1"},
        {":03000004000100F8\r\n" + eof, "Illegal extended linear address record (len=3) at line 1"},
        // 0x0040 << 16 = 4 MiB: one byte there is already beyond the limit.
        {":020000040040BA\r\n:0100000055AA\r\n" + eof, "Data beyond the 4096 KiB image size limit at line 2"},
        // Base 0xFFFF0000 plus address 0xFFFF plus one byte must not wrap
        // around 32 bits to 0.
        {":02000004FFFFFC\r\n:01FFFF0055AC\r\n" + eof, "Data beyond the 4096 KiB image size limit at line 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Device d;
        wxString error;
        // A valid primary image is loaded first. The bad text is then offered under the secondary
        // name, which is itself acceptable, so the refusal comes from the content and the
        // surviving image can be told apart by its type.
        ASSERT_TRUE(LoadText(d, ReadFirmwareData("m5293.hex"), "m5293.hex", error)) << error;
        // Emptied so that the text compared below can come only from the second load.
        error.clear();
        EXPECT_FALSE(LoadText(d, c.text, "5293_kvx.hex", error));
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(d.GetFirmwareImageCount(), 1u);
        EXPECT_EQ(d.GetFirmwareImageType(0), eFIRMWARE_PRIMARY);
    }
}

TEST(FirmwareHex, SegmentBaseAndIgnoredRecordTypes)
{
    // 0x1000 sets the base to 0x10000; types 03 and 05 (start addresses) are
    // skipped; lone LF and lone CR end lines too.
    Parsed p;
    // The segment value 0x1000 is multiplied by 16, so the two data bytes land at 0x10000 and
    // 0x10001 and the size becomes 0x10002. The end record has no line ending, so the last line
    // must be parsed without one.
    Parse(":020000021000EC\n:0400000300001000E9\r:0400000500001000E7\n:020000005AA5FF\r\n:00000001FF", p);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.image.ui32DataSize, 0x10002u);
    EXPECT_EQ(p.image.pui8Data[0x10000], 0x5A);
    EXPECT_EQ(p.image.pui8Data[0x10001], 0xA5);
    EXPECT_EQ(p.image.pui8Data[0x0FFFF], 0xFF);
}

TEST(FirmwareHex, ByteOrderMarks)
{
    const std::string hex = ReadFirmwareData("m5293.hex");
    std::string utf8 = "\xEF\xBB\xBF" + hex;
    // In UTF-16 little endian each ASCII character is its own byte followed by a zero byte, so
    // appending zeros is enough to convert HEX text.
    std::string utf16le = "\xFF\xFE";
    for (char c : hex)
        utf16le += c, utf16le += '\0';
    for (const std::string* text : {&utf8, &utf16le})
    {
        Parsed p;
        Parse(*text, p);
        ASSERT_TRUE(p.ok) << p.error;
        // The same size as without a mark shows that the mark and the zero bytes were not taken as
        // part of the records.
        EXPECT_EQ(p.image.ui32DataSize, 4500u);
    }
}

TEST(FirmwareHex, EmptyImages)
{
    Device d;
    wxString error;
    // Text with only an end record is well formed, so the refusal comes after parsing. A primary
    // image fails because it has no tag; a secondary one may lack a tag and therefore needs the
    // separate check for missing data below.
    EXPECT_FALSE(LoadText(d, ":00000001FF\r\n", "m5293.hex", error));
    EXPECT_EQ(error, "Invalid firmware image");
    // An empty secondary image would erase the board and write nothing.
    EXPECT_FALSE(LoadText(d, ":00000001FF\r\n", "5293_kvx.hex", error));
    EXPECT_EQ(error, "Firmware image contains no data");
    EXPECT_EQ(d.GetFirmwareImageCount(), 0u);
    wxString none;
    // A null stream must be reported as an error and not dereferenced. A fresh string is used so
    // that no text from the earlier loads can be mistaken for this one.
    EXPECT_FALSE(d.LoadFirmwareFromHexFile(nullptr, "m5293.hex", none));
    EXPECT_EQ(none, "Invalid input stream");
}

// Only a tag block that fits wholly inside the scanned bytes counts.
TEST(FirmwareTag, BlockMustFitInsideTheImage)
{
    // The block is 31 bytes long. At 993 it ends exactly with the buffer and counts; at 994 its
    // last byte is cut off; at 1014 only the marker and the zero after it fit.
    for (uint32_t offset : {1024u - 31u, 1024u - 30u, 1024u - 10u})
    {
        SCOPED_TRACE(offset);
        FirmwareImage image;
        image.ui8Type = eFIRMWARE_PRIMARY;
        image.ui32PaddedDataSize = 1024;
        image.pui8Data = new uint8_t[1024];
        std::memset(image.pui8Data, 0xFF, 1024);
        // The literal is 30 characters and its closing zero serves as the build number, giving 31
        // bytes and version 1.17.0. It is split after the first \0 because "\052" would be read as
        // a single octal escape and swallow two digits of the model.
        const uint8_t tag[] = "*FiLeTaG*\0" "5293\0\0\0\0" "Xmega\0\0\0\0\0" "\x01\x11";
        // The length is clipped so that the copy itself never writes past the 1024 bytes: 31, 30
        // and 10 bytes for the three offsets.
        std::memcpy(image.pui8Data + offset, tag, std::min<size_t>(sizeof(tag), 1024 - offset));
        EXPECT_EQ(ScanFirmwareTag(image, 5293), offset == 1024u - 31u);
        EXPECT_EQ(image.bTagFound != 0, offset == 1024u - 31u);
    }
}

TEST(FirmwareBinary, RawImageLoader)
{
    Device d;
    wxString error;
    std::vector<uint8_t> bin = ScriptBinary(700, 3, 40, "5293", "Xmega", 1, 17, 0);
    wxMemoryInputStream in(bin.data(), bin.size());
    ASSERT_TRUE(d.LoadFirmwareFromBinaryFile(&in, "m5293.bin", error)) << error;
    // The reported size is the exact number of bytes read, with no rounding.
    EXPECT_EQ(d.GetFirmwareImageSize(0), 700u);
    wxMemoryInputStream empty("", 0);
    EXPECT_FALSE(d.LoadFirmwareFromBinaryFile(&empty, "m5293.bin", error));
    EXPECT_EQ(error, "Failed to load firmware");
    EXPECT_FALSE(d.LoadFirmwareFromBinaryFile(&in, "", error));
    EXPECT_EQ(error, "Empty input stream");
}

// Archives made by zip.
TEST(FirmwareArchive, LoadsAndSortsEntries)
{
    // In types the primary image comes first, and kind has one bit for each image that was loaded.
    // The upper-case row shows that the .ZIP extension is matched without regard to case, whereas
    // a HEX file given as an archive is refused as unrecognized. A missing file and one that is no
    // archive end with the same message.
    struct Case
    {
        const char* file;
        bool ok;
        const char* message;
        std::vector<uint8_t> types;
        uint16_t kind;
    } cases[] = {
        {"both.zip", true, "", {eFIRMWARE_PRIMARY, eFIRMWARE_SECONDARY},
         eKIND_PRIMARY_FIRMWARE | eKIND_SECONDARY_FIRMWARE},
        {"primary_only.zip", true, "", {eFIRMWARE_PRIMARY}, eKIND_PRIMARY_FIRMWARE},
        {"PRIMARY_ONLY_UPPER.ZIP", true, "", {eFIRMWARE_PRIMARY}, eKIND_PRIMARY_FIRMWARE},
        {"secondary_only.zip", true, "", {eFIRMWARE_SECONDARY}, eKIND_SECONDARY_FIRMWARE},
        {"misnamed.zip", false, "Failed to load firmware", {}, 0},
        {"three_entries.zip", false, "Zip file contains too many files (3)", {}, 0},
        {"with_folder.zip", false, "Zip file contains too many files (3)", {}, 0},
        {"not_an_archive.zip", false, "Zip file contains no firmware files", {}, 0},
        {"m5293.hex", false, "Unrecognized Firmware File", {}, 0},
        {"no_such_file.zip", false, "Zip file contains no firmware files", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Device d;
        wxString message;
        // A list from an earlier archive never survives a new load.
        ASSERT_TRUE(d.LoadFirmwareArchive(kDataDir + "primary_only.zip", message)) << message;
        // The first load has already set the primary bit. Without this reset it would still be
        // there in the rows that expect 0.
        d.SetOperationKind(0);
        EXPECT_EQ(d.LoadFirmwareArchive(kDataDir + c.file, message), c.ok);
        EXPECT_EQ(message, c.message);
        // Rows that fail expect 0 images, which proves that the one loaded before was dropped. The
        // count is asserted because the loop below uses it as the range of valid indexes.
        ASSERT_EQ(d.GetFirmwareImageCount(), c.types.size());
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(d.GetFirmwareImageType(unsigned(i)), c.types[i]);
        EXPECT_EQ(d.GetOperationKind(), c.kind);
    }
}

TEST(FirmwareArchive, DamagedArchiveLeavesNoImages)
{
    std::string zip = ReadFirmwareData("both.zip");
    // Corrupt the compressed data of the second entry (it begins after the
    // first entry's local header and data; the middle of the file is inside
    // it).
    const size_t middle = zip.size() * 3 / 5;
    // XOR with a value other than zero changes each of the 40 bytes for certain, whatever they
    // were.
    for (size_t i = middle; i < middle + 40; ++i)
        zip[i] = char(zip[i] ^ 0x5A);
    // The extension is added because the archive loader goes by it and turns away other files
    // before looking inside.
    const wxString path = wxFileName::CreateTempFileName("fwdamaged") + ".zip";
    {
        // The inner block closes the stream, so all bytes are on disk before the loader opens the
        // file.
        std::ofstream out(path.ToStdString(), std::ios::binary);
        out << zip;
    }
    Device d;
    wxString message;
    EXPECT_FALSE(d.LoadFirmwareArchive(path, message));
    // Only some message is required, as its wording may depend on where the damage is noticed.
    EXPECT_FALSE(message.empty());
    // The first entry is intact, yet it must not be kept when a later one fails: an archive is
    // loaded whole or not at all.
    EXPECT_EQ(d.GetFirmwareImageCount(), 0u);
    std::remove(path.ToStdString().c_str());
}

namespace
{

// An archive written by the toolkit's zip writer, as bytes.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxMemoryOutputStream mem;
    {
        // The inner block ends the zip stream before the bytes are taken out. Its destructor
        // writes the central directory, without which the archive would be incomplete.
        wxZipOutputStream zip(mem);
        for (const auto& entry : entries)
        {
            zip.PutNextEntry(entry.first);
            zip.Write(entry.second.data(), entry.second.size());
        }
    }
    std::string bytes(mem.GetSize(), '\0');
    mem.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Overwrites bytes in place, lowest first, as zip headers store numbers: 0x1234 in two bytes
// becomes 34 12. The string does not grow, so offset + nBytes must lie within it.
void PutLE(std::string& bytes, size_t offset, uint32_t value, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// Valid HEX text that rewrites the first record of m5293.hex over and over
// until it is longer than the loader reads, then ends properly.
std::string OversizedHexText()
{
    const std::string primary = ReadFirmwareData("m5293.hex");
    // Up to and including the line feed, so that repeated copies stay separate lines.
    const std::string first = primary.substr(0, primary.find('\n') + 1);
    // The end record is cut off here and put back at the very end, since records added after it
    // would not belong to the image.
    std::string text = primary.substr(0, primary.rfind(":00000001FF"));
    text.reserve(kFirmwareHexTextLimit + 2 * first.size());
    // Runs until the text is strictly longer than the limit. The repeated record writes to the
    // same addresses each time, so the image itself stays at its small size and the length of the
    // text is the only thing to object to.
    while (text.size() <= kFirmwareHexTextLimit)
        text += first;
    return text + ":00000001FF\r\n";
}

// Endless valid data records: the loader must stop on its own.
class EndlessHexStream : public wxInputStream
{
protected:
    // Fills the whole request and never reports an end, so a caller that waits for the end of the
    // stream would not return.
    size_t OnSysRead(void* buffer, size_t size) override
    {
        static const char kLine[] = ":0400000001020304F2\n";
        char* p = static_cast<char*>(buffer);
        // The line is 20 characters without its closing zero, and the position runs from 0 to 19.
        // It is kept between calls, so a record split by one read goes on correctly in the next
        // and the text stays valid throughout.
        for (size_t i = 0; i < size; ++i, m_nPos = (m_nPos + 1) % (sizeof(kLine) - 1))
            p[i] = kLine[m_nPos];
        return size;
    }

private:
    size_t m_nPos = 0;
};

}  // namespace

// Archives built to make the loader read or keep more than a firmware
// delivery ever holds: each is refused with its reason and leaves no image.
TEST(FirmwareArchive, HostileArchivesAreRefused)
{
    const std::string primary = ReadFirmwareData("m5293.hex");
    const std::string secondary = ReadFirmwareData("5293_kvx.hex");
    const std::string oversized = OversizedHexText();
    struct Case
    {
        const char* name;
        // Each archive is built only when its case runs, so the large ones are not all held in
        // memory together. The lambdas refer to the strings above, which outlive the table.
        std::function<std::string()> make;
        wxString message;
    } cases[] = {
        {"directory claims one of three entries",
         [&] {
             std::string zip = MakeZip({{"m5293.hex", primary}, {"5293_kvx.hex", secondary}, {"extra.hex", primary}});
             // The end record of the directory is the last structure in the archive, hence the
             // search from the back. Its entry counts, for this disk and in total, are two-byte
             // numbers at offsets 8 and 10. Both are set to 1, yet the expected message says 3, so
             // the loader must count the entries it really finds.
             const size_t end = zip.rfind("PK\x05\x06");
             PutLE(zip, end + 8, 1, 2);
             PutLE(zip, end + 10, 1, 2);
             return zip;
         },
         "Zip file contains too many files (3)"},
        {"two primary images", [&] { return MakeZip({{"m5293.hex", primary}, {"m5293.hex", primary}}); },
         "Zip file contains more than one primary firmware image"},
        {"two secondary images", [&] { return MakeZip({{"5293_kvx.hex", secondary}, {"5293_kvx.hex", secondary}}); },
         "Zip file contains more than one secondary firmware image"},
        {"entry inflating past the text limit", [&] { return MakeZip({{"m5293.hex", oversized}}); },
         FirmwareTextTooLargeMessage()},
        {"entry whose headers understate its size",
         [&] {
             std::string zip = MakeZip({{"m5293.hex", oversized}});
             // The uncompressed size is stored twice: at offset 22 of the local header, which
             // starts the archive, and at offset 24 of the directory entry. Both now give the size
             // of the normal file, so the limit has to be applied to the bytes actually inflated
             // and not to the declared size.
             PutLE(zip, 22, uint32_t(primary.size()), 4);
             PutLE(zip, zip.rfind("PK\x01\x02") + 24, uint32_t(primary.size()), 4);
             return zip;
         },
         FirmwareTextTooLargeMessage()},
    };
    const wxString path = wxFileName::CreateTempFileName("fwhostile") + ".zip";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // One path serves all cases, and truncating keeps bytes of a longer earlier archive
            // from remaining behind a shorter one. The block closes the file before it is loaded.
            std::ofstream out(path.ToStdString(), std::ios::binary | std::ios::trunc);
            out << c.make();
        }
        Device d;
        wxString message;
        EXPECT_FALSE(d.LoadFirmwareArchive(path, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(d.GetFirmwareImageCount(), 0u);
        // A refused archive must not mark any firmware kind either, even if its first entry was
        // good.
        EXPECT_EQ(d.GetOperationKind(), 0);
    }
    std::remove(path.ToStdString().c_str());
}

// HEX text without end is read only up to the limit.
TEST(FirmwareHex, EndlessTextStopsAtTheLimit)
{
    EndlessHexStream in;
    FirmwareImage image;
    wxString error;
    // Returning at all is half of the check, because the stream never ends and its records are all
    // valid.
    EXPECT_FALSE(ParseIntelHex(in, image, error));
    EXPECT_EQ(error, "Firmware file is too large (more than 64 MiB of HEX text)");
    // The records read before the limit was reached must not leave a buffer behind in the image.
    EXPECT_EQ(image.pui8Data, nullptr);
}
