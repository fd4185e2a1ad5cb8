/*
 * Keeps the simulated clock's state as raw little-endian record bytes, beside a table of the
 * messages that read and write each record. The constructor lays out each record through a
 * Builder, which registers the definition, the field index and the default bytes together. Message
 * lookups then find a record by request or write id, while named access goes from a field name
 * through the index to an offset in the bytes. Both routes share the same bytes, so a value set by
 * name shows up in the next raw read. Nothing here locks, so callers on several threads must do
 * so.
 */
#include "SimRecords.h"

#include "SimCodec.h"

#include <cmath>
#include <cstring>
#include <limits>

using simcodec::GetLE;
using simcodec::PutLE;

namespace
{
// Copies the bits with memcpy because reading a float through an integer pointer breaks the
// aliasing rules. For example, 3.25f gives 0x40500000, which is stored as 00 00 50 40.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

size_t TypeWidth(SimFieldType t)
{
    switch (t)
    {
    case SimFieldType::U8:
        return 1;
    case SimFieldType::U16:
    case SimFieldType::I16:
        return 2;
    // The four-byte types U32, I32 and F32 land here. Text and Bytes fields don't, as their
    // Builder methods take an explicit size.
    default:
        return 4;
    }
}
}  // namespace

// Appends one record, field after field, writing each default byte by byte.
struct SimRecordStore::Builder
{
    SimRecordStore& store;
    SimRecordDef def;
    // Doubles as the write position: its size before an append is the next field's offset, so call
    // order alone decides the layout and no padding is added.
    std::vector<uint8_t> bytes;

    Builder(SimRecordStore& s, const std::string& name, uint8_t address, uint16_t request, int parameter,
            bool selects, uint16_t response, uint16_t write)
        : store(s)
    {
        def.name = name;
        def.address = address;
        def.requestId = request;
        def.requestParameter = parameter;
        def.parameterSelects = selects;
        def.responseId = response;
        def.writeId = write;
    }
    // Registration happens here, once the chained calls have filled in the fields. A Builder must
    // therefore not be copied, or each copy would register the record again. Record names must be
    // unique: a repeated name would overwrite the index and bytes but add a second definition, of
    // which Find returns the first.
    ~Builder()
    {
        def.length = bytes.size();
        for (size_t i = 0; i < def.fields.size(); ++i)
            store.m_fieldIndex[def.fields[i].name] = {def.name, i};
        store.m_bytes[def.name] = bytes;
        store.m_defs.push_back(def);
    }
    std::string FullName(const char* field) const
    {
        // An empty field name makes the field share its record's name, so a one-value record is
        // addressed as "LCDBacklight" and a member of a larger one as "GNSSSource.Mask".
        return *field ? def.name + "." + field : def.name;
    }
    Builder& Num(const char* field, SimFieldType type, uint64_t raw)
    {
        size_t w = TypeWidth(type);
        // The offset must be taken before PutLE extends the bytes.
        def.fields.push_back({FullName(field), type, bytes.size(), w});
        PutLE(bytes, bytes.size(), raw, w);
        return *this;
    }
    Builder& U8(const char* f, uint8_t v) { return Num(f, SimFieldType::U8, v); }
    Builder& U16(const char* f, uint16_t v) { return Num(f, SimFieldType::U16, v); }
    Builder& U32(const char* f, uint32_t v) { return Num(f, SimFieldType::U32, v); }
    // Going through uint16_t keeps the sign from spreading over the 64-bit raw value: -300 becomes
    // 0xFED4, not 0xFFFFFFFFFFFFFED4.
    Builder& I16(const char* f, int16_t v) { return Num(f, SimFieldType::I16, static_cast<uint16_t>(v)); }
    Builder& I32(const char* f, int32_t v) { return Num(f, SimFieldType::I32, static_cast<uint32_t>(v)); }
    Builder& F32(const char* f, float v) { return Num(f, SimFieldType::F32, FloatBits(v)); }
    Builder& Text(const char* field, size_t size, const char* text)
    {
        def.fields.push_back({FullName(field), SimFieldType::Text, bytes.size(), size});
        size_t n = std::strlen(text);
        // Pads short text with zeros and cuts long text at the field size. Text that fills the
        // field has no terminator, as with the 12 characters of VersionDate.
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(i < n ? static_cast<uint8_t>(text[i]) : 0);
        return *this;
    }
    Builder& Bytes(const char* field, size_t size, uint8_t fill)
    {
        def.fields.push_back({FullName(field), SimFieldType::Bytes, bytes.size(), size});
        bytes.insert(bytes.end(), size, fill);
        return *this;
    }
};

// Each temporary Builder is destroyed at the end of its statement, which registers its record.
// Statement order is thus the order of m_defs, which the searches and FieldNames follow. The float
// defaults are all exactly representable, so they read back without rounding.
SimRecordStore::SimRecordStore()
{
    using B = Builder;
    // Marks records whose request has no parameter; it lies outside the range of a parameter byte.
    const int none = -1;
    // Session queries.
    B(*this, "ModelNumber", 0, 0, none, false, 256, 0).U16("", 5293);
    B(*this, "ConnectedComPort", 0, 10, none, false, 266, 0).U8("", 0);

    // The read table, in its order.
    B(*this, "ProtocolVersion", 0, 38, none, false, 294, 0).U16("", 21);
    B(*this, "FirmwareVersion", 0, 3, none, false, 259, 0).U8("Major", 1).U8("Minor", 18).U8("Build", 3);
    B(*this, "PrimaryFirmwareVersion", 0, 30, none, false, 286, 0).U8("Major", 2).U8("Minor", 19).U8("Build", 5);
    // Shares request 30 and response 286 with the primary version; only the address, 1 instead of
    // 0, tells them apart.
    B(*this, "SecondaryFirmwareVersion", 1, 30, none, false, 286, 0).U8("Major", 1).U8("Minor", 14).U8("Build", 2);
    B(*this, "ModelVersion", 0, 1, none, false, 257, 0).U8("", 1);
    B(*this, "SerialNumber", 0, 2, none, false, 258, 0).Text("", 10, "SN4711236");
    B(*this, "OscillatorType", 0, 4, none, false, 260, 0).U8("", 1);
    {
        // Needs a named Builder for the loop. The enclosing braces end its life here, so the
        // record is registered before the next one and keeps its place in the order.
        B b(*this, "HoldoverTable", 0, 5, none, false, 261, 0);
        static const char* terms[13] = {"Term0", "Term1", "Term2", "Term3", "Term4", "Term5", "Term6",
                                        "Term7", "Term8", "Term9", "Term10", "Term11", "Term12"};
        for (int i = 0; i < 13; ++i)
            b.F32(terms[i], 1.5f + 10.0f * static_cast<float>(i * (i + 1)));  // 1.5, 21.5, 61.5, ...
        b.F32("Base", 0.75f);
    }
    B(*this, "GNSSSource", 0, 6, 0, false, 262, 517).U8("Parameter", 0).U8("Mask", 0x4B);
    // Request 7 may come with or without its parameter byte. As the parameter doesn't select a
    // record, both forms find this one.
    B(*this, "GNSSReceiverInfo", 0, 7, 0, false, 263, 0)
        .U8("Parameter", 0)
        .U8("Kind", 0)
        .Text("FirmwareText", 30, "3.05b")
        .Text("HardwareText", 23, "HW-7.2");
    B(*this, "VersionDate", 0, 8, none, false, 264, 0).Text("", 12, "2025-11-07.1");
    B(*this, "LCDBacklight", 0, 11, none, false, 267, 520).U8("", 30);
    B(*this, "KeylockMode", 0, 12, none, false, 268, 0).U8("", 2);
    B(*this, "LocalOffset", 0, 13, none, false, 269, 523).I16("", -300);
    // Fields are packed, so StartMinute sits at offset 2 and StopMinute at offset 7. The total of
    // 11 bytes must equal the length RequestDataLengths lists for write 524.
    B(*this, "DST", 0, 14, none, false, 270, 524)
        .U8("Mode", 2)
        .U8("StartDayOfWeek", 6)
        .U16("StartMinute", 150)
        .U8("StartMonth", 3)
        .U8("StartWeek", 1)
        .U8("StopDayOfWeek", 5)
        .U16("StopMinute", 180)
        .U8("StopMonth", 9)
        .U8("StopWeek", 4);
    B(*this, "OutOfLockTime", 0, 15, none, false, 271, 525).U16("", 1200);
    B(*this, "TimeQuality", 0, 16, none, false, 272, 0).F32("", 37.5f);
    B(*this, "CableDelay", 0, 17, 0, false, 273, 526).U8("Parameter", 0).U32("Nanoseconds", 245);
    B(*this, "EventInput", 0, 18, none, false, 274, 527)
        .U8("EventTimeReference", 1)
        .U8("EventMode", 0)
        .U8("MonitorTimeReference", 1)
        .U8("Reserved", 0);
    B(*this, "Broadcast", 0, 19, none, false, 275, 528)
        .U8("Com1TimeReference", 1)
        .U8("Com1Mode", 3)
        .U16("Com1Reserved", 0x0A0B)
        .U8("Com2TimeReference", 0)
        .U8("Com2Mode", 7)
        .U16("Com2Reserved", 0x0C0D);
    // Output 1: pulse per hour, local time, negative, 60.25 s after the hour, 2.50 s wide.
    B(*this, "PulseOutput[1]", 0, 20, 1, true, 276, 534)
        .U8("Output", 1)
        .U8("ModeByte", 0xA2)
        .U8("TimeHundredths", 25)
        .U8("WidthHundredths", 50)
        .U32("TimeSeconds", 60)
        .U32("WidthSeconds", 2);
    // Output 0: IRIG-B with the C37.118.1 extension; no pulse time, the one allowed width.
    B(*this, "PulseOutput[0]", 0, 20, 0, true, 276, 534)
        .U8("Output", 0)
        .U8("ModeByte", 0x45)
        .U8("TimeHundredths", 0)
        .U8("WidthHundredths", 1)
        .U32("TimeSeconds", 0)
        .U32("WidthSeconds", 0);
    B(*this, "AuxBoard", 0, 21, none, false, 277, 538).U8("Type", 4).U8("Flags", 0x00);
    // COM 1 at 115200 8N1 (the PC's default), COM 2 at 19200 8O2.
    B(*this, "ComPort[0]", 0, 9, 0, true, 265, 515)
        .U8("Port", 0)
        .U8("BaudRate", 7)
        .U8("DataBits", 1)
        .U8("StopBits", 0)
        .U8("Parity", 0);
    B(*this, "ComPort[1]", 0, 9, 1, true, 265, 515)
        .U8("Port", 1)
        .U8("BaudRate", 4)
        .U8("DataBits", 1)
        .U8("StopBits", 1)
        .U8("Parity", 2);
    B(*this, "SecurityLevel", 0, 22, none, false, 278, 539).U8("", 3);
    // The two texts have their own request and write ids, so no parameter has to select between
    // them. With 151 bytes, a text of 150 characters still leaves room for a closing zero.
    B(*this, "CustomBroadcast[0]", 0, 23, none, false, 279, 531).Text("", 151, "COM1 custom <1>");
    B(*this, "CustomBroadcast[1]", 0, 24, none, false, 280, 532).Text("", 151, "COM2 custom <2>");
    B(*this, "RelayConfig", 0, 25, none, false, 281, 533).U8("", 11);
    B(*this, "SlewRate", 0, 26, none, false, 282, 0).U32("Rate", 50000).U32("Limit", 2000000);
    B(*this, "AccuracyConfidenceFactor", 0, 78, none, false, 335, 0).F32("", 3.5f);
    B(*this, "RunTime", 1, 28, none, false, 284, 0)
        .U16("PowerCycles", 17)
        .U32("Current", 90061)
        .U32("Previous", 172800)
        .U32("Total", 31536000)
        .Bytes("Reserved", 8, 0);
    B(*this, "CDisplayFormat", 0, 31, none, false, 287, 521).U8("", 2);
    B(*this, "PowerSupplyVoltage", 0, 32, none, false, 288, 0).F32("A", 12.25f).F32("B", 24.5f);
    B(*this, "AntennaStatus", 0, 33, 0, false, 289, 0)
        .U8("Parameter", 0)
        .U8("Status", 1)
        .F32("Voltage", 5.0f)
        .F32("Current", 27.5f);
    B(*this, "AntennaVoltage", 0, 34, none, false, 290, 537).U8("Parameter", 0).F32("Volts", 3.25f);
    B(*this, "Position", 0, 39, none, false, 295, 0)
        .I32("Longitude", -378972000)
        .I32("Latitude", 144054000)
        .I32("Elevation", 162400)
        .U8("GpsSatellites", 9)
        .U8("GlonassSatellites", 7)
        .U8("GalileoSatellites", 5)
        .U8("BeidouSatellites", 6);
    B(*this, "PositionLearn", 1, 73, none, false, 330, 0).U8("Mode", 1).U32("Count", 42).U32("Total", 3600);
    B(*this, "PositionLock", 0, 40, none, false, 296, 0).U8("Mode", 3).U8("Lock", 2);
    B(*this, "PowerSupply", 0, 48, none, false, 304, 544).U8("", 3);
    // 2026-06-15 12:34:56 in seconds since 2011-01-01.
    B(*this, "DeviceTime", 0, 37, none, false, 293, 0)
        .U32("Seconds", 487686896)
        .U8("FaultDetail", 0)
        .Bytes("Reserved", 13, 0);
    B(*this, "AuxBoardTimeDeviation", 0, 72, none, false, 329, 564).I32("", -1234);
    B(*this, "FaultStatus", 0, 67, none, false, 324, 0).U16("", 0x0020);
    B(*this, "FaultMask", 0, 50, none, false, 306, 546).U16("", 0x0102);
    B(*this, "FaultLatch", 0, 66, none, false, 323, 561).U16("", 0x0440);
    B(*this, "SpoofState", 0, 75, none, false, 332, 0).U16("", 0);
    B(*this, "SpoofStatus", 0, 87, none, false, 344, 0).U16("Figure", 321).U8("Detector", 0).U8("Reserved", 0);
    B(*this, "SpoofDetection", 0, 84, none, false, 341, 569).U8("Enable", 1).U16("Threshold", 80);
    B(*this, "SpoofAutoRelock", 0, 85, none, false, 342, 570).U32("", 900);
    B(*this, "SpoofRelock", 0, 86, none, false, 343, 571).U8("", 1);
    // Beidou comes before Galileo here, the reverse of Position. Access by name hides the
    // difference, but code using raw offsets must respect it.
    B(*this, "SignalToNoise", 0, 98, 0, false, 355, 0)
        .U8("Parameter", 0)
        .U8("Gps", 44)
        .U8("Glonass", 41)
        .U8("Beidou", 39)
        .U8("Galileo", 37);
}

const SimRecordDef* SimRecordStore::Find(const std::string& record) const
{
    for (const auto& d : m_defs)
        if (d.name == record)
            return &d;
    return nullptr;
}

// The parameter counts only for records that it selects. Request 9 with parameter 1 finds
// ComPort[1], and with parameter 2 finds nothing, whereas request 6 finds GNSSSource whatever the
// parameter.
const SimRecordDef* SimRecordStore::FindByRequest(uint8_t address, uint16_t requestId, int parameter) const
{
    for (const auto& d : m_defs)
    {
        if (d.address != address || d.requestId != requestId)
            continue;
        if (d.parameterSelects ? parameter == d.requestParameter : true)
            return &d;
    }
    return nullptr;
}

// A write must carry the whole record, so a length mismatch finds nothing. For selecting records
// the first data byte picks the instance: write 534 with 12 bytes starting with 1 goes to
// PulseOutput[1].
const SimRecordDef* SimRecordStore::FindByWrite(uint16_t writeId, const std::vector<uint8_t>& data) const
{
    for (const auto& d : m_defs)
    {
        if (d.writeId != writeId || data.size() != d.length)
            continue;
        // Reading data[0] relies on the length check above: every record has at least one byte, so
        // empty data never gets this far.
        if (!d.parameterSelects || data[0] == d.requestParameter)
            return &d;
    }
    return nullptr;
}

// Returns a copy, so changing it leaves the store alone. An empty result can only mean an unknown
// record, since no record is empty.
std::vector<uint8_t> SimRecordStore::Bytes(const std::string& record) const
{
    auto it = m_bytes.find(record);
    return it == m_bytes.end() ? std::vector<uint8_t>() : it->second;
}

// Overwrites part or all of a record without checking field values, unlike SetField. A range
// running past the end is refused as a whole, so a record never changes length.
bool SimRecordStore::SetBytes(const std::string& record, size_t offset, const std::vector<uint8_t>& bytes)
{
    auto it = m_bytes.find(record);
    if (it == m_bytes.end() || offset + bytes.size() > it->second.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), it->second.begin() + static_cast<long>(offset));
    return true;
}

std::vector<std::string> SimRecordStore::FieldNames() const
{
    std::vector<std::string> names;
    for (const auto& d : m_defs)
        for (const auto& f : d.fields)
            names.push_back(f.name);
    return names;
}

// The index holds a record name and a position rather than a pointer, so it survives m_defs
// growing during construction. The returned pointer leads into m_defs, to which nothing is added
// after the constructor.
const SimFieldDef* SimRecordStore::Field(const std::string& name) const
{
    auto it = m_fieldIndex.find(name);
    if (it == m_fieldIndex.end())
        return nullptr;
    const SimRecordDef* d = Find(it->second.first);
    return d ? &d->fields[it->second.second] : nullptr;
}

// On failure the stored bytes stay as they were. Text and Bytes fields are refused; SetText
// handles those.
bool SimRecordStore::SetField(const std::string& name, double value)
{
    const SimFieldDef* f = Field(name);
    if (!f)
        return false;
    // Field has already found the name, so operator[] can't insert an empty entry here.
    std::vector<uint8_t>& b = m_bytes[m_fieldIndex[name].first];
    // Demands a whole number within the type's range. NaN fails the comparisons, so it is refused
    // too.
    auto fits = [&](double lo, double hi) { return value >= lo && value <= hi && value == std::floor(value); };
    switch (f->type)
    {
    case SimFieldType::U8:
        if (!fits(0, 255))
            return false;
        break;
    case SimFieldType::U16:
        if (!fits(0, 65535))
            return false;
        break;
    case SimFieldType::U32:
        if (!fits(0, 4294967295.0))
            return false;
        break;
    case SimFieldType::I16:
        if (!fits(-32768, 32767))
            return false;
        // Signed types return from their own case because converting a negative double straight to
        // uint64_t, as the shared write below does, is undefined.
        PutLE(b, f->offset, static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
        return true;
    case SimFieldType::I32:
        if (!fits(-2147483648.0, 2147483647.0))
            return false;
        PutLE(b, f->offset, static_cast<uint32_t>(static_cast<int32_t>(value)), 4);
        return true;
    case SimFieldType::F32:
        // Rounds to the nearest float, so 0.1 reads back as about 0.10000000149 and should not be
        // compared with the double.
        PutLE(b, f->offset, FloatBits(static_cast<float>(value)), 4);
        return true;
    default:
        return false;
    }
    PutLE(b, f->offset, static_cast<uint64_t>(value), f->size);
    return true;
}

bool SimRecordStore::SetText(const std::string& name, const std::string& text)
{
    const SimFieldDef* f = Field(name);
    if (!f || (f->type != SimFieldType::Text && f->type != SimFieldType::Bytes) || text.size() > f->size)
        return false;
    std::vector<uint8_t>& b = m_bytes[m_fieldIndex[name].first];
    // Rewrites the whole field so that no tail of a longer old text remains: "SN1" set over
    // "SN4711236" must not read back as "SN1711236".
    for (size_t i = 0; i < f->size; ++i)
        b[f->offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    return true;
}

double SimRecordStore::GetField(const std::string& name) const
{
    const SimFieldDef* f = Field(name);
    // NaN marks an unknown name or a field that isn't numeric. It never equals anything, itself
    // included, so callers need std::isnan to detect it.
    if (!f)
        return std::numeric_limits<double>::quiet_NaN();
    const std::vector<uint8_t>& b = m_bytes.at(m_fieldIndex.at(name).first);
    uint64_t raw = GetLE(b, f->offset, f->size);
    switch (f->type)
    {
    case SimFieldType::U8:
    case SimFieldType::U16:
    case SimFieldType::U32:
        return static_cast<double>(raw);
    case SimFieldType::I16:
        // Narrowing to 16 bits before the signed cast restores the sign: raw 65236 (0xFED4) reads
        // as -300.
        return static_cast<int16_t>(static_cast<uint16_t>(raw));
    case SimFieldType::I32:
        return static_cast<int32_t>(static_cast<uint32_t>(raw));
    case SimFieldType::F32:
        return BitsFloat(static_cast<uint32_t>(raw));
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

std::string SimRecordStore::GetText(const std::string& name) const
{
    const SimFieldDef* f = Field(name);
    if (!f)
        return {};
    const std::vector<uint8_t>& b = m_bytes.at(m_fieldIndex.at(name).first);
    std::string s;
    // Stops at the first zero or at the field's end, whichever comes first, as a full field has no
    // terminator. Bytes that SetText stored after an embedded zero are not returned.
    for (size_t i = 0; i < f->size && b[f->offset + i] != 0; ++i)
        s.push_back(static_cast<char>(b[f->offset + i]));
    return s;
}

// Gives the data lengths allowed for a request id. {0} means the request is known and carries no
// data, while an empty list means the id is unknown.
std::vector<size_t> SimRecordStore::RequestDataLengths(uint16_t id)
{
    struct Entry
    {
        uint16_t id;
        std::vector<size_t> lengths;
    };
    // Lengths of record writes must match the layouts built in the constructor, since FindByWrite
    // compares sizes exactly. Block writes have four bytes on top of the block: 132 = 4 + 128 for
    // 772 and 20 = 4 + 16 for 784.
    static const Entry kTable[] = {
        // Get requests that carry one byte; 7 also goes without it (its first form).
        {6, {1}}, {9, {1}}, {17, {1}}, {20, {1}}, {33, {1}}, {98, {1}}, {7, {0, 1}},
        // Writes and commands.
        {512, {16}}, {513, {16}}, {515, {5}}, {517, {2}}, {518, {0}}, {519, {0}}, {520, {1}},
        {521, {1}}, {523, {2}}, {524, {11}}, {525, {2}}, {526, {5}}, {527, {4}}, {528, {8}},
        {529, {0}}, {530, {0}}, {531, {151}}, {532, {151}}, {533, {1}}, {534, {12}}, {537, {5}},
        {538, {2}}, {539, {1}}, {544, {1}}, {546, {2}}, {560, {2}}, {561, {2}}, {564, {4}},
        {569, {3}}, {570, {4}}, {571, {1}}, {572, {0}},
        // Boot loader and secondary board.
        {770, {4}}, {772, {132}}, {774, {0}}, {775, {0}}, {776, {0}}, {778, {0}}, {779, {0}},
        {780, {0}}, {782, {4}}, {784, {20}}, {785, {0}},
    };
    for (const Entry& e : kTable)
        if (e.id == id)
            return e.lengths;
    // Must follow the table search, because ids such as 6 and 20 are also below 98 but carry a
    // byte. Id 38 gives {0} here, and 99 falls through to the empty list.
    if (id <= 98)
        return {0};
    return {};
}
