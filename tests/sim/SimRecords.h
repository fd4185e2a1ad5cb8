// The simulated clock's records: one byte image per message payload, laid out
// field by field (little-endian, packed) from a table of named fields.  The
// defaults are plausible, in range, and differ from field to field where the
// ranges allow it, so a test can tell that each field landed in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class SimFieldType
{
    U8,
    U16,
    U32,
    I16,
    I32,
    F32,
    Text,   // fixed-size text field, zero filled
    Bytes,  // fixed-size opaque bytes
};

struct SimFieldDef
{
    std::string name;    // full name, e.g. "DST.StartMinute" or "LCDBacklight"
    SimFieldType type;
    size_t offset;
    size_t size;         // bytes
};

struct SimRecordDef
{
    std::string name;        // e.g. "ComPort[1]"
    uint8_t address = 0;     // 0 main processor, 1 secondary board
    uint16_t requestId = 0;
    int requestParameter = -1;  // the one request byte, -1 when the request has none
    bool parameterSelects = false;  // the byte picks this record among several
                                    // (and the write names it in its first byte)
    uint16_t responseId = 0;
    uint16_t writeId = 0;    // 0 when the record cannot be written
    size_t length = 0;
    std::vector<SimFieldDef> fields;
};

class SimRecordStore
{
public:
    SimRecordStore();  // every record at its default

    const std::vector<SimRecordDef>& Definitions() const { return m_defs; }
    const SimRecordDef* Find(const std::string& record) const;
    // The record that answers this request; `parameter` is -1 without a request byte.
    const SimRecordDef* FindByRequest(uint8_t address, uint16_t requestId, int parameter) const;
    // The record that this write request (id and data) updates, or null.
    const SimRecordDef* FindByWrite(uint16_t writeId, const std::vector<uint8_t>& data) const;

    std::vector<uint8_t> Bytes(const std::string& record) const;
    bool SetBytes(const std::string& record, size_t offset, const std::vector<uint8_t>& bytes);

    std::vector<std::string> FieldNames() const;
    const SimFieldDef* Field(const std::string& name) const;
    bool SetField(const std::string& name, double value);
    bool SetText(const std::string& name, const std::string& text);
    double GetField(const std::string& name) const;  // NaN for unknown or text fields
    std::string GetText(const std::string& name) const;  // up to the first zero byte

    // The data lengths a request with this id may carry (without a password
    // block); empty when the id is unknown to the simulator.
    static std::vector<size_t> RequestDataLengths(uint16_t requestId);

private:
    struct Builder;
    std::vector<SimRecordDef> m_defs;
    std::map<std::string, std::vector<uint8_t>> m_bytes;
    std::map<std::string, std::pair<std::string, size_t>> m_fieldIndex;  // field -> record, index
};
