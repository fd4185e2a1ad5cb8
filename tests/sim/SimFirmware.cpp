// Boot-loader and secondary-board modes of the clock simulator.
#include "SimFirmware.h"

#include <algorithm>

namespace
{
constexpr uint16_t kFaultBootLoaderMissing = 0x0800;
constexpr size_t kPrimaryBlock = 128;
constexpr size_t kSecondaryBlock = 16;
constexpr size_t kPasswordBlock = 16;
// Addresses beyond this are refused (no answer) instead of growing the flash.
constexpr size_t kFlashLimit = 8u * 1024u * 1024u;

// Does not check bounds; callers first pass the payload through DataOfLength, which guarantees the
// four address bytes.
uint32_t GetLE32(const std::vector<uint8_t>& v, size_t at)
{
    return uint32_t(v[at]) | (uint32_t(v[at + 1]) << 8) | (uint32_t(v[at + 2]) << 16) | (uint32_t(v[at + 3]) << 24);
}

void PutLE32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// The request's data: its payload without a trailing password block.
bool DataOfLength(const SimRequest& rq, size_t length, std::vector<uint8_t>& data)
{
    // Exactly two sizes pass: for a length of 4, a payload of 4 or 20 bytes. The extra block is
    // cut off without being looked at.
    if (rq.payload.size() != length && rq.payload.size() != length + kPasswordBlock)
        return false;
    data.assign(rq.payload.begin(), rq.payload.begin() + long(length));
    return true;
}

void Write(std::vector<uint8_t>& flash, uint32_t address, const uint8_t* bytes, size_t n)
{
    // A gap before the address is filled with 0xFF, the same value Read gives for bytes never
    // written. Writing 16 bytes at 32 into an empty flash makes it 48 bytes long, the first 32 of
    // them 0xFF.
    if (flash.size() < address + n)
        flash.resize(address + n, 0xFF);
    std::copy(bytes, bytes + n, flash.begin() + address);
}

std::vector<uint8_t> Read(const std::vector<uint8_t>& flash, uint32_t address, size_t n)
{
    // Starting from 0xFF lets a read run partly or wholly past the stored bytes and still return n
    // bytes.
    std::vector<uint8_t> out(n, 0xFF);
    for (size_t i = 0; i < n; ++i)
        if (address + i < flash.size())
            out[i] = flash[address + i];
    return out;
}
}  // namespace

SimFirmware::SimFirmware(ClockSimulator& sim) : m_sim(sim)
{
    // The handler captures this, so the object must stay at its address while registered, and the
    // simulator must outlive it.
    m_sim.SetRequestHandler([this](const SimRequest& rq, ClockSimulator& s) { return OnRequest(rq, s); });
}

SimFirmware::~SimFirmware()
{
    m_sim.SetRequestHandler(nullptr);
}

// Counts requests with the chosen id and is true for the nth one only; later ones pass again. Zero
// or a negative nth turns it off. Callers must hold m_mutex.
bool SimFirmware::Dropped(uint16_t id)
{
    if (m_dropNth <= 0 || id != m_dropId)
        return false;
    return ++m_dropSeen == m_dropNth;
}

bool SimFirmware::OnRequest(const SimRequest& rq, ClockSimulator& sim)
{
    bool inBootLoader;
    {
        // The lock covers only this read, because OnBootLoader takes the same non-recursive mutex
        // itself and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(m_mutex);
        inBootLoader = m_bootLoader;
    }
    if (inBootLoader)
        return OnBootLoader(rq, sim);
    if (rq.dst != 0)
        return false;
    if (rq.id == 774)
    {
        if (!sim.CheckPasswordPolicy(rq))
            return true;
        std::lock_guard<std::mutex> lock(m_mutex);
        // With this switch on, the request is acknowledged but the mode does not change, so later
        // requests are still handled as normal ones.
        if (m_ackEntry)
        {
            sim.SendAck(0);
            return true;
        }
        // The main processor hands over to its boot loader and says nothing.
        m_bootLoader = true;
        // Each entry starts the hello exchange over, so the first 776 is refused again.
        m_helloAnswered = false;
        ++m_entries;
        return true;
    }
    // 781 and 783 are left out because they are the ids this class answers with, not requests.
    if (rq.id >= 778 && rq.id <= 785 && rq.id != 781 && rq.id != 783)
        return OnSecondary(rq, sim);
    return false;
}

bool SimFirmware::OnBootLoader(const SimRequest& rq, ClockSimulator& sim)
{
    // The boot loader runs its UART at 115200 8N1 only; anything else reaches
    // it garbled.
    const SimLineSettings line = sim.PcLineSettings();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before any check, so requests sent at a wrong rate show up in BootLoaderRates too.
    m_rates.push_back(line.baud);
    // The order matters: a request with wrong line settings or another destination never reaches
    // Dropped and does not count towards its nth. A dropped request is not carried out either, so
    // flash and mode stay as they were.
    if (line != SimLineSettings{} || rq.dst != 0 || Dropped(rq.id))
        return true;
    std::vector<uint8_t> data;
    switch (rq.id)
    {
    case 776:
        // The first hello after entry gets a NAK and later ones get the version, so a caller has
        // to ask at least twice.
        if (!m_helloAnswered)
        {
            m_helloAnswered = true;
            sim.SendNak(0, 0);
        }
        else
            sim.SendResponse(777, 0, {m_version[0], m_version[1], m_version[2]});
        break;
    case 772:
    {
        // A wrong size gets silence here, whereas OnSecondary answers it with a NAK.
        if (!DataOfLength(rq, 4 + kPrimaryBlock, data))
            break;
        const uint32_t address = GetLE32(data, 0);
        if (address + kPrimaryBlock > kFlashLimit)
            break;
        Write(m_primary, address, data.data() + 4, kPrimaryBlock);
        ++m_primaryBlocks;
        // Every fourth block of a 512-byte group is answered with a status, the others with a
        // plain ACK: addresses 0, 128 and 256 get the ACK, 384 gets the 773.
        if ((address / kPrimaryBlock) % 4 == 3)
        {
            uint8_t status = 3;
            // The configured status replaces the default 3 at every such block when the address is
            // -1, otherwise only at the matching one. The data has been stored by then whatever
            // the status says.
            if (m_writeStatusAt == -1 || m_writeStatusAt == int64_t(address))
                status = m_writeStatus;
            sim.SendResponse(773, 0, {status});
        }
        else
            sim.SendAck(0);
        break;
    }
    case 770:
    {
        if (!DataOfLength(rq, 4, data))
            break;
        const uint32_t address = GetLE32(data, 0);
        std::vector<uint8_t> out;
        // The offset falsifies only the address reported back; the bytes still come from the
        // requested one.
        PutLE32(out, uint32_t(int64_t(address) + m_addressOffset));
        std::vector<uint8_t> bytes = Read(m_primary, address, kPrimaryBlock);
        // Flips the lowest bit in the outgoing copy only, so PrimaryFlash still shows what was
        // written. With m_corruptAt at 130, the read at 128 has its third byte changed.
        if (m_corruptAt >= int64_t(address) && m_corruptAt < int64_t(address + kPrimaryBlock))
            bytes[size_t(m_corruptAt - address)] ^= 0x01;
        out.insert(out.end(), bytes.begin(), bytes.end());
        sim.SendResponse(771, 0, out);
        break;
    }
    case 775:
        // Restart into the clock's firmware.
        m_bootLoader = false;
        ++m_reboots;
        break;
    default:
        break;  // the boot loader knows nothing else
    }
    return true;
}

bool SimFirmware::OnSecondary(const SimRequest& rq, ClockSimulator& sim)
{
    // Checked before the lock is taken, and before Dropped, so a request that fails here is not
    // counted.
    if (!sim.CheckPasswordPolicy(rq))
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Dropped(rq.id))
        return true;
    std::vector<uint8_t> data;
    switch (rq.id)
    {
    case 778:
    {
        // Outside an erase the board status is reported as set; during one it is replaced by 0 for
        // busy or 1 for ready.
        uint8_t status = m_boardStatus;
        if (m_erasing)
        {
            ++m_erasePolls;
            ++m_erasePollsTotal;
            // With a limit of 3 the first two polls answer 0 and the third answers 1, after which
            // the board status applies again. A negative limit keeps the erase running forever.
            if (m_eraseReadyAfter >= 0 && m_erasePolls >= m_eraseReadyAfter)
                m_erasing = false;
            status = m_erasing ? 0 : 1;
        }
        sim.SendResponse(781, 0, {status});
        break;
    }
    case 785:
        // An empty vector reads back as 0xFF throughout, which is how the erased state is
        // represented.
        m_secondary.clear();
        m_erasing = true;
        // Only the count for this erase restarts; m_erasePollsTotal keeps adding up over all
        // erases.
        m_erasePolls = 0;
        ++m_erases;
        sim.SendAck(0);
        break;
    case 784:
    {
        if (!DataOfLength(rq, 4 + kSecondaryBlock, data))
        {
            sim.SendNak(1, 0);
            break;
        }
        const uint32_t address = GetLE32(data, 0);
        // The NAK codes tell the two refusals apart: 1 for a wrong length, 2 for an address beyond
        // the limit.
        if (address + kSecondaryBlock > kFlashLimit)
        {
            sim.SendNak(2, 0);
            break;
        }
        Write(m_secondary, address, data.data() + 4, kSecondaryBlock);
        ++m_secondaryBlocks;
        sim.SendAck(0);
        break;
    }
    case 780:
    {
        // Notes how many blocks had been written at each poll, so a test can see after which
        // blocks the caller asked.
        m_writePollBlocks.push_back(m_secondaryBlocks);
        ++m_writePolls;
        const bool ready = m_writeReadyAfter >= 0 && m_writePolls >= m_writeReadyAfter;
        // Starting over makes the next wait just as long: with a limit of 2 the answers run 0, 1,
        // 0, 1.
        if (ready)
            m_writePolls = 0;
        sim.SendResponse(781, 0, {uint8_t(ready ? 1 : 0)});
        break;
    }
    case 782:
    {
        if (!DataOfLength(rq, 4, data))
        {
            sim.SendNak(1, 0);
            break;
        }
        const uint32_t address = GetLE32(data, 0);
        std::vector<uint8_t> out;
        PutLE32(out, uint32_t(int64_t(address) + m_addressOffset));
        std::vector<uint8_t> bytes = Read(m_secondary, address, kSecondaryBlock);
        // The same corrupt address and offset settings serve both flashes.
        if (m_corruptAt >= int64_t(address) && m_corruptAt < int64_t(address + kSecondaryBlock))
            bytes[size_t(m_corruptAt - address)] ^= 0x01;
        out.insert(out.end(), bytes.begin(), bytes.end());
        sim.SendResponse(783, 0, out);
        break;
    }
    case 779:
        ++m_finishes;
        sim.SendResponse(781, 0, {m_finishStatus});
        break;
    default:
        return false;
    }
    return true;
}

std::vector<uint8_t> SimFirmware::PrimaryFlash(size_t size) const
{
    // The result always has the requested size, cut short or padded with 0xFF as needed.
    std::lock_guard<std::mutex> lock(m_mutex);
    return Read(m_primary, 0, size);
}

std::vector<uint8_t> SimFirmware::SecondaryFlash(size_t size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Read(m_secondary, 0, size);
}

void SimFirmware::SetPrimaryFlash(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_primary = bytes;
}

void SimFirmware::SetSecondaryFlash(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_secondary = bytes;
}

bool SimFirmware::InBootLoader() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bootLoader;
}

int SimFirmware::BootLoaderEntries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

int SimFirmware::Reboots() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reboots;
}

std::vector<long> SimFirmware::BootLoaderRates() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rates;
}

int SimFirmware::BlocksWritten(bool secondary) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts write requests carried out, so writing the same address twice counts as two.
    return secondary ? m_secondaryBlocks : m_primaryBlocks;
}

int SimFirmware::Erases() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_erases;
}

int SimFirmware::ErasePolls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_erasePollsTotal;
}

std::vector<int> SimFirmware::WriteStatusPollBlocks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writePollBlocks;
}

int SimFirmware::Finishes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finishes;
}

void SimFirmware::SetBootLoaderMissing(bool missing)
{
    // Reads the word first and changes one bit, so other faults survive: 0x0001 becomes 0x0801 and
    // goes back to 0x0001.
    uint16_t word = uint16_t(m_sim.GetField("FaultStatus"));
    word = missing ? uint16_t(word | kFaultBootLoaderMissing) : uint16_t(word & ~kFaultBootLoaderMissing);
    m_sim.SetField("FaultStatus", word);
}

void SimFirmware::SetAckBootLoaderEntry(bool ack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ackEntry = ack;
}

void SimFirmware::SetWriteStatus(uint8_t status, int64_t atAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeStatus = status;
    // All negative addresses are folded into -1, the one value OnBootLoader takes to mean every
    // status reply.
    m_writeStatusAt = atAddress < 0 ? -1 : atAddress;
}

void SimFirmware::CorruptReadBack(uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_corruptAt = address;
}

void SimFirmware::SetReadBackAddressOffset(int32_t offset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_addressOffset = offset;
}

void SimFirmware::DropReply(uint16_t id, int nth)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropId = id;
    m_dropNth = nth;
    // Counting starts afresh, so an nth of 1 means the next matching request. Only one id can be
    // armed at a time, and 774 is never tested against it.
    m_dropSeen = 0;
}

void SimFirmware::SetBoardStatus(uint8_t status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boardStatus = status;
}

void SimFirmware::SetEraseReadyAfterPolls(int k)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zero acts like 1, since the poll is counted before the comparison.
    m_eraseReadyAfter = k;
}

void SimFirmware::SetWriteReadyAfterPolls(int j)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Polls already counted since the last ready answer are kept, so lowering the limit can make
    // the very next poll ready.
    m_writeReadyAfter = j;
}

void SimFirmware::SetFinishStatus(uint8_t status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finishStatus = status;
}

void SimFirmware::SetBootLoaderVersion(uint8_t major, uint8_t minor, uint8_t build)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version[0] = major, m_version[1] = minor, m_version[2] = build;
}
