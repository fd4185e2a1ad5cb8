// Firmware modes of the clock simulator: the main processor's boot loader and
// the secondary board behind it, plugged into ClockSimulator's request hook.
//
//     ClockSimulator sim;  sim.Start();
//     SimFirmware fw(sim);                 // installs the hook
//     ... run Device::UploadVerifyXMegaFirmwareThread ...
//     EXPECT_EQ(fw.PrimaryFlash(image.size()), image);
//
// Boot loader: request 774 makes the clock silent and starts the boot loader,
// which then speaks only at 115200 baud, 8N1 (checked with tcgetattr on the
// PC's end for every request; a request at another rate gets no answer, like
// a garbled one).  Its first 776 is answered with a NAK, later ones with 777
// and the boot-loader version; 772 writes a 128-byte block (ACK, or 773 with
// the write status for every fourth block: block address / 128 mod 4 == 3);
// 770 reads one back (771); 775 restarts the clock (no answer).
//
// Secondary board (always, outside the boot loader): 778 status (781), 785
// erase (ACK, then ready after k status polls), 784 writes a 16-byte block
// (ACK), 780 write status (781; ready after j polls), 782 reads one back
// (783), 779 finish (781 with the finish status).  These apply the simulator's
// password policy like any other request.
//
// Both flashes are kept, so a test compares them with the image; flash that
// was never written reads 0xFF.
#pragma once

#include "ClockSimulator.h"

#include <cstdint>
#include <mutex>
#include <vector>

class SimFirmware
{
public:
    explicit SimFirmware(ClockSimulator& sim);
    ~SimFirmware();  // removes the hook
    SimFirmware(const SimFirmware&) = delete;
    SimFirmware& operator=(const SimFirmware&) = delete;

    // ---- flash contents ---------------------------------------------------
    // The first `size` bytes of each flash (0xFF where nothing was written).
    std::vector<uint8_t> PrimaryFlash(size_t size) const;
    std::vector<uint8_t> SecondaryFlash(size_t size) const;
    // Preset a flash (for verify-only runs).
    void SetPrimaryFlash(const std::vector<uint8_t>& bytes);
    void SetSecondaryFlash(const std::vector<uint8_t>& bytes);

    // ---- what happened ----------------------------------------------------
    bool InBootLoader() const;
    int BootLoaderEntries() const;     // 774 obeyed
    int Reboots() const;               // 775 received in the boot loader
    // The PC's line rate at each request the boot loader received.
    std::vector<long> BootLoaderRates() const;
    int BlocksWritten(bool secondary) const;
    int Erases() const;
    int ErasePolls() const;            // 778 while erasing
    // Block counts (of 784) at which each 780 poll arrived.
    std::vector<int> WriteStatusPollBlocks() const;
    int Finishes() const;              // 779

    // ---- behaviour and fault switches ---------------------------------------
    // Fault word bit 11: the clock says its boot loader is missing.
    void SetBootLoaderMissing(bool missing);
    // Answer 774 with an ACK and stay in normal mode (no boot loader entry).
    void SetAckBootLoaderEntry(bool ack);
    // The 773 status for the status block at this block address (-1: every
    // status block).  The default status is 3 (written).
    void SetWriteStatus(uint8_t status, int64_t atAddress = -1);
    // Read-back answers: flip the byte at this address; answer with the
    // block address plus `offset` instead of the one asked for.
    void CorruptReadBack(uint32_t address);
    void SetReadBackAddressOffset(int32_t offset);
    // Say nothing to the nth (1-based) request with this id from now on.
    void DropReply(uint16_t id, int nth);
    // 778 outside an erase (1 = ready).
    void SetBoardStatus(uint8_t status);
    // The erase is over after k status polls (k < 0: never); default 3.
    void SetEraseReadyAfterPolls(int k);
    // Each KiB's write status is ready after j polls of 780 (j < 0: never);
    // default 1.
    void SetWriteReadyAfterPolls(int j);
    // The status 779 answers (0 = done).
    void SetFinishStatus(uint8_t status);
    // The boot-loader version 777 reports.
    void SetBootLoaderVersion(uint8_t major, uint8_t minor, uint8_t build);

private:
    bool OnRequest(const SimRequest& rq, ClockSimulator& sim);
    bool OnBootLoader(const SimRequest& rq, ClockSimulator& sim);
    bool OnSecondary(const SimRequest& rq, ClockSimulator& sim);
    bool Dropped(uint16_t id);  // under m_mutex

    ClockSimulator& m_sim;
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_primary;
    std::vector<uint8_t> m_secondary;
    bool m_bootLoader = false;
    bool m_helloAnswered = false;
    int m_entries = 0;
    int m_reboots = 0;
    std::vector<long> m_rates;
    int m_primaryBlocks = 0;
    int m_secondaryBlocks = 0;
    bool m_ackEntry = false;
    uint8_t m_writeStatus = 3;
    int64_t m_writeStatusAt = -2;  // -2: no fault
    int64_t m_corruptAt = -1;
    int32_t m_addressOffset = 0;
    uint16_t m_dropId = 0;
    int m_dropNth = 0;
    int m_dropSeen = 0;
    uint8_t m_boardStatus = 1;
    bool m_erasing = false;
    int m_erasePolls = 0;
    int m_erasePollsTotal = 0;
    int m_eraseReadyAfter = 3;
    int m_erases = 0;
    int m_writeReadyAfter = 1;
    int m_writePolls = 0;
    std::vector<int> m_writePollBlocks;
    uint8_t m_finishStatus = 0;
    int m_finishes = 0;
    uint8_t m_version[3] = {1, 4, 0};
};
