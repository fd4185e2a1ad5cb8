// Device: the two firmware worker operations, the primary processor's upload
// through its boot loader and the secondary board's upload through the main processor.
#include "Device.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------
// Upload operations

namespace
{

// Boot-loader and secondary-board messages.
enum : uint16_t
{
    eMSG_FAULT_STATUS = 67,
    eMSG_FAULT_STATUS_RESPONSE = 324,
    eMSG_FIRMWARE_VERSION = 30,
    eMSG_FIRMWARE_VERSION_RESPONSE = 286,
    eMSG_RECEIVER_INFO = 7,
    eMSG_RECEIVER_INFO_RESPONSE = 263,
    eMSG_BOOT_READ = 770,
    eMSG_BOOT_READ_RESPONSE = 771,
    eMSG_BOOT_WRITE = 772,
    eMSG_BOOT_WRITE_STATUS = 773,
    eMSG_BOOT_ENTER = 774,
    eMSG_BOOT_LEAVE = 775,
    // Sent twice in a row on entering the boot loader: the first is expected to be answered by
    // eMSG_NAK, the second by eMSG_BOOT_VERSION.
    eMSG_BOOT_HELLO = 776,
    eMSG_BOOT_VERSION = 777,
    eMSG_SECONDARY_STATUS = 778,
    eMSG_SECONDARY_FINISH = 779,
    eMSG_SECONDARY_WRITE_STATUS = 780,
    // Answers three different requests, eMSG_SECONDARY_STATUS, eMSG_SECONDARY_FINISH and
    // eMSG_SECONDARY_WRITE_STATUS, so the meaning of its single status byte depends on which one
    // was asked: 1 is awaited after the two status requests, 0 after the finish.
    eMSG_SECONDARY_STATUS_RESPONSE = 781,
    eMSG_SECONDARY_READ = 782,
    eMSG_SECONDARY_READ_RESPONSE = 783,
    eMSG_SECONDARY_WRITE = 784,
    eMSG_SECONDARY_ERASE = 785,
    eMSG_ACK = 1024,
    eMSG_NAK = 1025
};

constexpr uint8_t kMainProcessor = 0;
// Tested against the two answer bytes joined low byte first, so an answer of 00 08 gives 0x0800
// and stops the upload.
constexpr uint16_t kFaultMissingBootLoader = 0x0800;
// Data bytes in one primary frame, without the four address bytes before them. It also sizes the
// answer buffer in VerifyBlock, which both boards share, so it must not drop below
// kSecondaryBlock.
constexpr uint32_t kPrimaryBlock = 128;
constexpr uint32_t kSecondaryBlock = 16;
// Counted in bytes written, not in blocks: with 16-byte blocks the write status is polled after
// every 64th block.
constexpr uint32_t kSecondaryPollEvery = 1024;
// A number of polls, not a time. PollUntilReady does not pause between them, so the real wait
// depends on how long the exchanges take.
constexpr int kEraseMaxPolls = 150;
constexpr int kWriteStatusMaxPolls = 20;
constexpr long kBootLoaderBaudRate = 115200;

// Writes the low byte first whatever the host's byte order, as the address in front of a block
// needs: 0x00000180 becomes 80 01 00 00.
void PutLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t GetLE32(const uint8_t* p)
{
    // The casts must come before the shifts: a plain uint8_t is promoted to a signed int, and a
    // top byte of 0x80 or more shifted by 24 would not fit in it.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// floor((b - 1) / B * 99), at most 99.
int BlockPercent(uint32_t b, uint32_t B)
{
    // Blocks count from 1, and b is the block about to be sent, so the first shows 0: with B =
    // 1000, block 501 gives 500 * 99 / 1000 = 49 and block 1000 gives 98. The 64-bit product
    // cannot overflow. B must not be 0; the callers' loops do not run in that case.
    const int n = int((uint64_t(b - 1) * 99) / B);
    return n > 99 ? 99 : n;
}

// The worker context of one operation, with the time of its last report.
struct Reporter
{
    ProgressEvent* pEvent;
    wxEvtHandler* pEvtHandler;
    wxThread* pThread;
    // Starts at the time of construction, so block reports are held back for the first 250 ms as
    // if a report had just gone out.
    std::chrono::steady_clock::time_point tLast = std::chrono::steady_clock::now();

    bool Due() const
    {
        // The steady clock does not jump when the system time is set, so a clock change on the
        // host cannot stall or flood the reports.
        return std::chrono::steady_clock::now() - tLast > std::chrono::milliseconds(250);
    }
};

// The shared mechanics of both operations: reports, reposts and exchanges
// with the clock, each exchange checked for the answer's full length.
class FirmwareSession
{
public:
    // The two function pointers are Device's own progress functions, handed in because this class
    // sits outside Device. The event, handler and thread are borrowed and are not released here;
    // the session lives on the stack of one operation and must not outlast them.
    FirmwareSession(Device& device, ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                    void (*pQueue)(ProgressEvent*, wxEvtHandler*, wxThread*),
                    void (*pRepost)(ProgressEvent*, wxEvtHandler*, wxThread*,
                                    std::chrono::steady_clock::time_point&))
        : m_Device(device), m_Rep{pEvent, pEvtHandler, pThread}, m_pQueue(pQueue), m_pRepost(pRepost)
    {
    }

    void Report(int nPercent, long lStatus, const wxString& strText)
    {
        // Without an event or a handler the operation runs on silently, so callers need not test
        // for a listener before reporting.
        if (!m_Rep.pEvent || !m_Rep.pEvtHandler)
            return;
        m_Rep.pEvent->SetString(strText);
        m_Rep.pEvent->SetInt(nPercent);
        m_Rep.pEvent->SetExtraLong(lStatus);
        m_pQueue(m_Rep.pEvent, m_Rep.pEvtHandler, m_Rep.pThread);
        // Restarts the 250 ms interval, so a report just sent also delays the next block report.
        m_Rep.tLast = std::chrono::steady_clock::now();
    }

    // A block's report goes out when 250 ms have passed, and always for the
    // last block.
    void ReportBlock(const wxString& strFormat, int nStep, int nTotal, uint32_t b, uint32_t B)
    {
        // With many short blocks this keeps the event queue from filling up. The call comes before
        // the block is sent, so the text names the block in progress, not one already done.
        if (b == B || m_Rep.Due())
            Report(BlockPercent(b, B), ePROGRESS_PERCENT, wxString::Format(strFormat, nStep, nTotal, b, B));
    }

    void RepostIfDue()
    {
        // tLast is passed by reference, so the repost function works on the same time stamp as
        // Report and ReportBlock.
        if (m_Rep.pEvent && m_Rep.pEvtHandler)
            m_pRepost(m_Rep.pEvent, m_Rep.pEvtHandler, m_Rep.pThread, m_Rep.tLast);
    }

    // One request and its response.  A response with fewer data bytes than
    // expected is not taken: what follows would read the frame's tail as data.
    int Exchange(uint16_t ui16Id, const uint8_t* pRequest, uint16_t ui16Length, uint16_t ui16ResponseId,
                 uint8_t* pResponse, uint16_t ui16ResponseLength, wxString& strError)
    {
        // Done before each exchange, so that long runs without a new text, such as the erase
        // polls, still give the listener a sign of life.
        RepostIfDue();
        uint8_t ui8Source = 0;
        // The identifier and the length go to Transact by address: they carry in what is expected,
        // and the length is read afterwards as what really arrived.
        uint16_t ui16Id2 = ui16ResponseId;
        uint16_t ui16Len = ui16ResponseLength;
        int nResult = m_Device.Transact(kMainProcessor, ui16Id, pRequest, ui16Length, &ui8Source, &ui16Id2,
                                        pResponse, &ui16Len, strError, m_Rep.pEvent, m_Rep.pEvtHandler,
                                        m_Rep.pThread);
        // A primary read-back expects 4 + 128 = 132 bytes; if 100 arrive, the success is turned
        // into a failure here, and the caller does not compare bytes that were not received.
        if (nResult == eRESULT_OK && ui16Len < ui16ResponseLength)
            nResult = eRESULT_BAD_ARGUMENT;
        // Kept for FailureResult, because callers mostly test just for success and drop the code
        // itself. The next exchange overwrites it.
        m_nLastResult = nResult;
        return nResult;
    }

    // The result a failed step ends the operation with: 0, except that a
    // cancelled or failed password exchange keeps its code, so that the
    // operation's end puts the password state right.
    int FailureResult() const
    {
        // Looks at the latest Exchange alone, so it must be called before another one is made. A
        // failure found in the data, such as a wrong status byte after a good exchange, therefore
        // gives 0, and the caller's text in strError tells the reason.
        return (m_nLastResult == eRESULT_PASSWORD_CANCELLED || m_nLastResult == eRESULT_AUTHENTICATION_FAILED)
                   ? m_nLastResult
                   : 0;
    }

    // Reads back the block at ui32Address and compares it with pExpected.
    // False with the reason in strError; strNoAnswer when the block cannot
    // be read.
    bool VerifyBlock(uint16_t ui16Request, uint16_t ui16Response, uint32_t ui32Address, uint32_t ui32Block,
                     const uint8_t* pExpected, const wxString& strNoAnswer, wxString& strError)
    {
        // The request is the bare address; the answer repeats that address in its first four bytes
        // and carries the data after it, hence the offset of 4 in the comparison below.
        uint8_t aAddress[4];
        PutLE32(aAddress, ui32Address);
        uint8_t aAnswer[4 + kPrimaryBlock];
        wxASSERT(ui32Block <= kPrimaryBlock);
        if (Exchange(ui16Request, aAddress, sizeof(aAddress), ui16Response, aAnswer, uint16_t(4 + ui32Block),
                     strError) != eRESULT_OK)
        {
            strError = strNoAnswer;
            return false;
        }
        // The echoed address ties the data to the request. Without this test a block from
        // elsewhere could be compared and be reported as a verify error at the wrong place.
        if (GetLE32(aAnswer) != ui32Address)
        {
            strError = _("Unexpected address value");
            return false;
        }
        for (uint32_t i = 0; i < ui32Block; ++i)
        {
            if (aAnswer[4 + i] != pExpected[i])
            {
                // Gives the address of the first differing byte, not of the block: a difference at
                // i = 5 in the block at 0x100 is reported as 0x00000105.
                strError = wxString::Format(_("Verify failed at address 0x%08x"), unsigned(ui32Address + i));
                return false;
            }
        }
        return true;
    }

    // Asks with ui16Request (answered by 781) up to nMaxPolls times, without
    // pause, until the status is 1.  eREADY, eNOT_READY when the polls ran out,
    // eFAILED (with "Communication Error") when an exchange failed.
    enum PollResult { eREADY, eNOT_READY, eFAILED };
    // Leaves the text for eNOT_READY to the caller, since running out of polls means a failed
    // erase in one place and a failed write in the other. After eFAILED the exchange's code is
    // still there for FailureResult.
    PollResult PollUntilReady(uint16_t ui16Request, int nMaxPolls, wxString& strError)
    {
        for (int nPoll = 0; nPoll < nMaxPolls; ++nPoll)
        {
            // Set to 0 anew for each poll, so a status from an earlier round cannot pass for a
            // fresh one.
            uint8_t ui8Status = 0;
            if (Exchange(ui16Request, nullptr, 0, eMSG_SECONDARY_STATUS_RESPONSE, &ui8Status, 1, strError) !=
                eRESULT_OK)
            {
                strError = _("Communication Error");
                return eFAILED;
            }
            if (ui8Status == 1)
                return eREADY;
        }
        return eNOT_READY;
    }

    // A request that awaits no answer.
    int Send(uint16_t ui16Id, wxString& strError)
    {
        // Does not touch m_nLastResult, unlike Exchange, so the cause of an earlier failure
        // survives this call. With no response pointers given, the result speaks for the sending
        // and not for any reaction of the clock.
        RepostIfDue();
        return m_Device.Transact(kMainProcessor, ui16Id, nullptr, 0, nullptr, nullptr, nullptr, nullptr, strError,
                                 m_Rep.pEvent, m_Rep.pEvtHandler, m_Rep.pThread);
    }

    ProgressEvent* Event() const { return m_Rep.pEvent; }
    wxEvtHandler* Handler() const { return m_Rep.pEvtHandler; }
    wxThread* Thread() const { return m_Rep.pThread; }

private:
    Device& m_Device;
    Reporter m_Rep;
    // Starts as success, so FailureResult gives plain 0 if no exchange has been made yet.
    int m_nLastResult = eRESULT_OK;
    void (*m_pQueue)(ProgressEvent*, wxEvtHandler*, wxThread*);
    void (*m_pRepost)(ProgressEvent*, wxEvtHandler*, wxThread*, std::chrono::steady_clock::time_point&);
};

bool IsAuthenticationResult(int nResult)
{
    // The same two codes are tested in FirmwareSession::FailureResult. A further authentication
    // code has to be added in both places, or it would be reduced to 0 before it gets here.
    return nResult == eRESULT_PASSWORD_CANCELLED || nResult == eRESULT_AUTHENTICATION_FAILED;
}

// A request the clock answered with a refusal: it did not act on it.
bool IsNak(int nResult)
{
    // The refusal codes form one descending range, with eRESULT_NAK_0 at the top and
    // eRESULT_NAK_OTHER at the bottom, which is why the comparisons look reversed. A new refusal
    // code must lie between them to be recognised.
    return nResult <= eRESULT_NAK_0 && nResult >= eRESULT_NAK_OTHER;
}

}  // namespace

// Both operations call this after the session has been ended and before strError is copied into
// the event, because it replaces the text. It expects one of the two authentication codes:
// anything but a cancel is worded as a failure.
void Device::EndUploadAuthentication(int nResult, wxString& strError)
{
    // By the time a prompt was cancelled, or an answer refused, the clock has
    // refused what was held (or nothing was held): the next clock must not
    // get it either.
    ClearPassword();
    SetAuthState(eAUTH_NONE);
    strError = nResult == eRESULT_PASSWORD_CANCELLED ? _("Authentication Required") : _("Authentication Failed");
}

void Device::StoreFirmwareOutcome(const FirmwareOutcome& outcome)
{
    // The outcome is copied as a whole under the lock, so a reader on another thread sees either
    // the old or the new set of values and not a mixture.
    wxCriticalSectionLocker lock(m_CriticalSection);
    m_FirmwareOutcome = outcome;
}

Device::FirmwareOutcome Device::GetFirmwareOutcome()
{
    // Returns a copy taken under the lock; the caller may change it freely, and has to store it
    // again for the change to count.
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_FirmwareOutcome;
}

// Runs as a chain in which each stage starts only while nResult is still eRESULT_OK. A failing
// stage sets strError and a result of 0 or an authentication code, and control then falls through
// to the common end, so the session is closed on every path. Returns true for complete success;
// otherwise the reason is left as the event's text. The boot loader, once entered, is asked to
// leave even after a failure.
bool Device::UploadVerifyXMegaFirmwareThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread)
{
    FirmwareSession fs(*this, pEvent, pEvtHandler, pThread, &Device::QueueProgress, &Device::RepostProgressIfDue);
    const uint16_t ui16Mode = GetOperationMode();
    const bool bWrite = (ui16Mode & eOPERATION_WRITE) != 0;
    const bool bVerify = (ui16Mode & eOPERATION_VERIFY) != 0;
    const bool bSecondaryFollows = (GetOperationKind() & eKIND_SECONDARY_FIRMWARE) != 0;
    // Steps are preparing, writing and verifying, with absent ones left out: 3 for both, 2 for
    // either alone. When the secondary board follows in the same run, its steps are included from
    // the start, giving 7, 5 or 4, so the total does not change halfway.
    int nTotal = bWrite ? (bVerify ? 3 : 2) : 2;
    if (bSecondaryFollows)
        nTotal = bWrite ? (bVerify ? 7 : 5) : 4;
    const int nVerifyStep = bWrite ? 3 : 2;

    // 1-3. Remember the line rate, announce, start from a clean state.
    const long lRememberedRate = m_pSerialInterface ? m_pSerialInterface->GetBaudRate() : 0;
    const wxString strPreparing = wxString::Format(_("Step %d of %d: Preparing to %s Primary Firmware\n"), 1,
                                                   nTotal, bWrite ? "Write" : "Verify");
    fs.Report(-1, ePROGRESS_INDETERMINATE, strPreparing);
    wxString strError;
    SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
    FirmwareOutcome outcome;
    // Stored before anything can fail, so that a run ending early does not show the outcome of the
    // previous one.
    StoreFirmwareOutcome(outcome);

    // 4. Session.
    SetPhase(ePHASE_ESTABLISHING);
    int nResult = EstablishCommunications(strPreparing, strError, pEvent, pEvtHandler, pThread);
    SetPhase(ePHASE_CONNECTED);

    const FirmwareImage* pImage = nullptr;
    // Large enough for an address and a full primary block; the short answers of the earlier
    // queries reuse it.
    uint8_t aBuffer[4 + kPrimaryBlock];
    if (nResult == eRESULT_OK)
    {
        // 5. The boot loader must be there before anything is started.
        if (fs.Exchange(eMSG_FAULT_STATUS, nullptr, 0, eMSG_FAULT_STATUS_RESPONSE, aBuffer, 2, strError) !=
            eRESULT_OK)
        {
            strError = _("Communication Error");
            nResult = fs.FailureResult();
        }
        else if ((aBuffer[0] | (aBuffer[1] << 8)) & kFaultMissingBootLoader)
        {
            strError = _("Missing Bootloader");
            nResult = 0;
        }
    }
    if (nResult == eRESULT_OK)
    {
        // 6. The image.
        pImage = FindFirmwareImage(eFIRMWARE_PRIMARY);
        // Tested before the boot loader is entered, since from there on the running firmware has
        // been left and a missing image would be found too late.
        if (!pImage || !pImage->pui8Data || pImage->ui32PaddedDataSize == 0)
        {
            strError = _("Missing Firmware Image");
            nResult = 0;
        }
    }
    if (nResult == eRESULT_OK)
    {
        // 7. The running firmware's version (only asked, as the clock expects).
        if (fs.Exchange(eMSG_FIRMWARE_VERSION, nullptr, 0, eMSG_FIRMWARE_VERSION_RESPONSE, aBuffer, 3,
                        strError) != eRESULT_OK)
        {
            strError = _("Communication Error");
            nResult = fs.FailureResult();
        }
    }
    if (nResult == eRESULT_OK)
    {
        // 8-9. The receiver query; a clock that only knows its second form has
        // the newer receiver, which needs a primary image of 1.0 or newer.
        uint8_t aInfo[55];
        // The plain query expects 25 bytes. Only a eRESULT_NAK_5 refusal leads to the second form,
        // which sends one byte and expects 55; any other failure ends the upload. The contents of
        // aInfo are not examined: which form was answered is the information.
        int n = fs.Exchange(eMSG_RECEIVER_INFO, nullptr, 0, eMSG_RECEIVER_INFO_RESPONSE, aInfo, 25, strError);
        if (n == eRESULT_NAK_5)
        {
            const uint8_t ui8Form = 0;
            if (fs.Exchange(eMSG_RECEIVER_INFO, &ui8Form, 1, eMSG_RECEIVER_INFO_RESPONSE, aInfo, 55, strError) !=
                eRESULT_OK)
            {
                strError = _("Communication Error");
                nResult = fs.FailureResult();
            }
            else
            {
                const FirmwareVersion minimum{1, 0, 0};
                wxString strCheck = "Primary Firmware";
                // Checked while the old firmware still runs, so an image too old for the receiver
                // is turned down with nothing overwritten.
                if (!CheckVersionCompatible(pImage->ImageVersion, minimum, strCheck, false))
                {
                    strError = wxString::Format(
                        _("Primary Firmware Image is not compatible with the clock's GNSS Receiver module.  "
                          "Please upload a Primary Firmware Image that is version %s or newer."),
                        wxString::Format("%02d.%02d", 1, 0));
                    nResult = 0;
                }
            }
        }
        else if (n != eRESULT_OK)
        {
            strError = _("Communication Error");
            nResult = fs.FailureResult();
        }
    }

    if (nResult == eRESULT_OK)
    {
        // 10. Enter the boot loader: the clock goes silent, so only a receive
        // time-out means it went.
        strError.clear();
        // The test is turned round on purpose: a time-out is the success here, and even a proper
        // eMSG_ACK counts as failure, since a clock that still answers has not left its normal
        // firmware.
        if (fs.Exchange(eMSG_BOOT_ENTER, nullptr, 0, eMSG_ACK, nullptr, 0, strError) != eRESULT_TIMEOUT)
        {
            // A cancelled or failed password keeps its code, so that the end
            // drops the password the clock refused.
            strError = _("Failed to Enter Programming Mode");
            nResult = fs.FailureResult();
        }
        else
        {
            // From here on the normal firmware is no longer the one answering, so every path below
            // must pass the leave request and the restoring of the line rate. Failures therefore
            // set bFailed and do not return.
            outcome.bBootLoaderEntered = true;
            strError.clear();
            // 11.1 The boot loader speaks at 115200 whatever the session's rate.
            const bool bSwitched = lRememberedRate != kBootLoaderBaudRate;
            if (bSwitched)
                m_pSerialInterface->SetBaudRate(kBootLoaderBaudRate);

            // 11.2 First contact (answered with a NAK), then its version.
            bool bFailed = false;
            uint8_t aVersion[3];
            // The order matters: the first greeting is meant to be met by a NAK with one data
            // byte, and the second one fetches the version. If the first fails, the second is not
            // sent.
            if (fs.Exchange(eMSG_BOOT_HELLO, nullptr, 0, eMSG_NAK, aBuffer, 1, strError) != eRESULT_OK ||
                fs.Exchange(eMSG_BOOT_HELLO, nullptr, 0, eMSG_BOOT_VERSION, aVersion, 3, strError) != eRESULT_OK)
            {
                strError = _("Failed to Enter Programming Mode");
                bFailed = true;
            }
            else
            {
                // Copies the raw answer over the structure, so the structure must stay a plain one
                // of at most three bytes, in the order the boot loader sends them.
                std::memcpy(&m_BootLoaderVersion, aVersion, sizeof(m_BootLoaderVersion));
            }

            // Integer division counts whole blocks, so the loops rely on a padded size that is a
            // multiple of 128: 1280 bytes give 10 blocks, the last at address 1152.
            const uint32_t B = pImage->ui32PaddedDataSize / kPrimaryBlock;
            // 11.3 Writing.
            if (!bFailed && bWrite)
            {
                SetPhase(ePHASE_FIRMWARE_WRITING);
                // Set before the first block goes out, because a block that fails may still have
                // changed the flash. It is raised to eIMAGE_UPLOADED only after the whole loop has
                // succeeded.
                outcome.ePrimary = eIMAGE_PARTLY_WRITTEN;
                for (uint32_t b = 1; b <= B && !bFailed; ++b)
                {
                    const uint32_t ui32Address = (b - 1) * kPrimaryBlock;
                    fs.ReportBlock(_("Step %d of %d: Writing Primary Firmware\nBlock %d of %d"), 2, nTotal, b, B);
                    PutLE32(aBuffer, ui32Address);
                    std::memcpy(aBuffer + 4, pImage->pui8Data + ui32Address, kPrimaryBlock);
                    // Every fourth block, that is after each 512 bytes, is answered by a write
                    // status in place of the plain acknowledgement: blocks 4, 8 and 12, as (4 - 1)
                    // % 4 = 3. Waiting for the wrong kind of answer would make the exchange fail.
                    const bool bStatusBlock = (b - 1) % 4 == 3;
                    uint8_t ui8Status = 0;
                    const int n = bStatusBlock
                        ? fs.Exchange(eMSG_BOOT_WRITE, aBuffer, sizeof(aBuffer), eMSG_BOOT_WRITE_STATUS, &ui8Status,
                                      1, strError)
                        : fs.Exchange(eMSG_BOOT_WRITE, aBuffer, sizeof(aBuffer), eMSG_ACK, nullptr, 0, strError);
                    if (n != eRESULT_OK)
                    {
                        strError = _("Communication Error");
                        bFailed = true;
                    }
                    else if (bStatusBlock && ui8Status != 3)
                    {
                        strError = _("Error Writing Firmware");
                        bFailed = true;
                    }
                }
                // Reached after a failure too; the phase tells that the writing stage is over,
                // while the outcome tells how it went.
                SetPhase(ePHASE_FIRMWARE_WRITTEN);
                if (!bFailed)
                    outcome.ePrimary = eIMAGE_UPLOADED;
            }
            // 11.4 Verifying.
            if (!bFailed && bVerify)
            {
                SetPhase(ePHASE_FIRMWARE_VERIFYING);
                for (uint32_t b = 1; b <= B && !bFailed; ++b)
                {
                    const uint32_t ui32Address = (b - 1) * kPrimaryBlock;
                    fs.ReportBlock(_("Step %d of %d: Verifying Primary Image\nBlock %d of %d"), nVerifyStep, nTotal,
                                   b, B);
                    bFailed = !fs.VerifyBlock(eMSG_BOOT_READ, eMSG_BOOT_READ_RESPONSE, ui32Address, kPrimaryBlock,
                                              pImage->pui8Data + ui32Address, _("Communication Error"), strError);
                }
                SetPhase(ePHASE_FIRMWARE_VERIFIED);
                // A failed check without a preceding write leaves the outcome alone, as this run
                // has not changed the image on the clock.
                if (bFailed && bWrite)
                    outcome.ePrimary = eIMAGE_NOT_VERIFIED;
            }
            if (bFailed)
                nResult = fs.FailureResult();

            // 11.5 Leave the boot loader, whatever happened; its own result
            // counts only when nothing failed before.
            wxString strLeaveError;
            // Must go out before the line rate is restored, as the boot loader listens at 115200.
            // The separate error text keeps the first failure's reason in strError.
            const int nLeave = fs.Send(eMSG_BOOT_LEAVE, strLeaveError);
            outcome.bBootLoaderLeft = nLeave == eRESULT_OK;
            wxMilliSleep(100);
            if (nResult == eRESULT_OK && nLeave != eRESULT_OK)
            {
                nResult = nLeave;
                strError = strLeaveError.empty() ? wxString(_("Communication Error")) : strLeaveError;
            }

            // 11.6 Back to the session's rate.
            if (bSwitched)
            {
                // The returned rate is compared with the one asked for. A difference becomes an
                // error only if all went well before, so it does not hide an earlier reason.
                const long lRate = m_pSerialInterface->SetBaudRate(lRememberedRate);
                if (nResult == eRESULT_OK && lRate != lRememberedRate)
                {
                    strError = _("There was a communication problem");
                    nResult = 0;
                }
            }
        }
    }

    // 12. End of the session.
    StoreFirmwareOutcome(outcome);
    const bool bAuthentication = IsAuthenticationResult(nResult);
    // The end message is left out when the secondary upload is to follow, and also after an
    // authentication failure; the one-second wait is needed only in front of that message.
    const bool bSendEnd = !bAuthentication && !bSecondaryFollows;
    if (bSendEnd)
        wxSleep(1);
    SetPhase(ePHASE_ENDING_SESSION);
    EndSession(pEvent, pEvtHandler, pThread, bSendEnd);
    SetPhase(ePHASE_SESSION_ENDED);
    if (bAuthentication)
        EndUploadAuthentication(nResult, strError);

    if (nResult != eRESULT_OK && pEvent)
        pEvent->SetString(strError);
    return nResult == eRESULT_OK;
}

// Works through the main processor, so no line rate changes here. Failures before the session
// stands return early, after the attempt loop has closed the session itself; later ones clear
// bSessionUsable or set bFailed and run down to the common end. When it follows the primary
// upload, it continues that run's step numbers and its stored outcome.
bool Device::UploadVerifyKVXFirmwareThread(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread)
{
    FirmwareSession fs(*this, pEvent, pEvtHandler, pThread, &Device::QueueProgress, &Device::RepostProgressIfDue);
    const uint16_t ui16Mode = GetOperationMode();
    const bool bWrite = (ui16Mode & eOPERATION_WRITE) != 0;
    const bool bVerify = (ui16Mode & eOPERATION_VERIFY) != 0;
    const bool bAfterPrimary = (GetOperationKind() & eKIND_PRIMARY_FIRMWARE) != 0;
    int nTotal, nFirst;
    if (bAfterPrimary)
    {
        nTotal = bWrite ? (bVerify ? 7 : 5) : 4;
        // Continues after the primary's last step: with write and verify the primary used 1 to 3,
        // so this part prepares in step 4, erases in 5, writes in 6 and verifies in 7. With verify
        // alone it takes steps 3 and 4.
        nFirst = bWrite ? (bVerify ? 4 : 3) : 3;
    }
    else
    {
        nTotal = bWrite ? (bVerify ? 4 : 3) : 2;
        nFirst = 1;
    }
    const int nEraseStep = nFirst + 1;
    const int nWriteStep = nFirst + 2;
    const int nVerifyStep = bWrite ? nFirst + 3 : nFirst + 1;

    // 1. Announce.
    fs.Report(0, ePROGRESS_INDETERMINATE,
              wxString::Format(_("Step %d of %d: Preparing to %s Secondary Firmware\n"), nFirst, nTotal,
                               bWrite ? "Write" : "Verify"));

    // What the primary part of this run did stays told.
    FirmwareOutcome outcome = bAfterPrimary ? GetFirmwareOutcome() : FirmwareOutcome();
    // Only the secondary's part is reset and stored at once, so a session that cannot be
    // established is still shown as having left the board untouched.
    outcome.eSecondary = eIMAGE_AS_BEFORE;
    StoreFirmwareOutcome(outcome);

    // 2. Session, with up to three attempts.
    wxString strError;
    int nResult = 0;
    for (int nAttempt = 0; nAttempt < 3; ++nAttempt)
    {
        if (bAfterPrimary)
            wxSleep(1);  // the main processor restarts after its boot loader
        SetAuthState(HasPassword() ? eAUTH_PASSWORD_HELD : eAUTH_NONE);
        const wxString strStatus = pEvent ? pEvent->GetString() : wxString();
        nResult = EstablishCommunications(strStatus, strError, pEvent, pEvtHandler, pThread);
        if (nResult == eRESULT_OK)
            break;
        strError = _("Communication Error");
        // Each failed attempt closes its session before the next one opens, which is also why the
        // early return below does not call EndSession again.
        EndSession(pEvent, pEvtHandler, pThread, false);
        // Another attempt would only ask again after a Cancel, or send
        // the refused password again.
        if (IsAuthenticationResult(nResult))
            break;
    }
    if (nResult != eRESULT_OK)
    {
        if (IsAuthenticationResult(nResult))
            EndUploadAuthentication(nResult, strError);
        if (pEvent)
            pEvent->SetString(strError);
        return false;
    }

    // When false, the image work is skipped but the outcome is still stored and the session still
    // closed.
    bool bSessionUsable = true;
    uint8_t ui8Status = 0;
    // 4. The board must be ready.
    if (fs.Exchange(eMSG_SECONDARY_STATUS, nullptr, 0, eMSG_SECONDARY_STATUS_RESPONSE, &ui8Status, 1, strError) !=
            eRESULT_OK ||
        ui8Status != 1)
    {
        strError = _("Communication Error");
        // An exchange that succeeded with a status other than 1 ends in 0 here, which is a
        // failure, because FailureResult passes on authentication codes alone.
        nResult = fs.FailureResult();
        bSessionUsable = false;
    }
    // 5. The image.
    const FirmwareImage* pImage = nullptr;
    if (bSessionUsable)
    {
        pImage = FindFirmwareImage(eFIRMWARE_SECONDARY);
        // Three texts for three cases: no images loaded at all, images loaded but none for this
        // board, and one found without usable data.
        if (m_aFirmwareImages.empty())
            strError = _("Missing Firmware Image");
        else if (!pImage)
            strError = _("Missing Secondary Firmware Image");
        else if (!pImage->pui8Data || pImage->ui32PaddedDataSize == 0)
            strError = _("Invalid firmware image");
        if (!pImage || !pImage->pui8Data || pImage->ui32PaddedDataSize == 0)
        {
            nResult = 0;
            bSessionUsable = false;
        }
    }

    if (bSessionUsable)
    {
        bool bFailed = false;
        const uint32_t B = pImage->ui32PaddedDataSize / kSecondaryBlock;
        uint8_t aBlock[4 + kSecondaryBlock];
        // 6. Erase, then write.
        if (bWrite)
        {
            fs.Report(-1, ePROGRESS_INDETERMINATE,
                      wxString::Format(_("Step %d of %d: Preparing to Write Secondary Firmware\n"
                                         "Erasing Secondary Flash Memory"),
                                       nEraseStep, nTotal));
            const int nErase = fs.Exchange(eMSG_SECONDARY_ERASE, nullptr, 0, eMSG_ACK, nullptr, 0, strError);
            // Unless the board refused it, the erase may have begun.
            if (!IsNak(nErase) && !IsAuthenticationResult(nErase))
                outcome.eSecondary = eIMAGE_ERASED;
            if (nErase != eRESULT_OK)
            {
                strError = _("Communication Error");
                bFailed = true;
            }
            else
            {
                wxMilliSleep(50);
                // The acknowledgement only says that the erase was accepted; writing has to wait
                // until the board reports ready.
                const FirmwareSession::PollResult ePoll =
                    fs.PollUntilReady(eMSG_SECONDARY_STATUS, kEraseMaxPolls, strError);
                if (ePoll == FirmwareSession::eNOT_READY)
                    strError = _("Failed to Erase Secondary Flash Memory");
                bFailed = ePoll != FirmwareSession::eREADY;
            }
            for (uint32_t b = 1; b <= B && !bFailed; ++b)
            {
                const uint32_t ui32Address = (b - 1) * kSecondaryBlock;
                fs.ReportBlock(_("Step %d of %d: Writing Secondary Firmware\nBlock %d of %d"), nWriteStep, nTotal, b,
                               B);
                PutLE32(aBlock, ui32Address);
                std::memcpy(aBlock + 4, pImage->pui8Data + ui32Address, kSecondaryBlock);
                // Set before the exchange, for the same reason as the erase: a block whose answer
                // is lost may have been written.
                outcome.eSecondary = eIMAGE_PARTLY_WRITTEN;
                if (fs.Exchange(eMSG_SECONDARY_WRITE, aBlock, sizeof(aBlock), eMSG_ACK, nullptr, 0, strError) !=
                    eRESULT_OK)
                {
                    strError = _("Communication Error");
                    bFailed = true;
                    break;
                }
                // Most blocks need no more than their acknowledgement. Block 64 starts at 1008,
                // and 1008 + 16 = 1024 is the first end to divide evenly, so the board is polled
                // there and then again at 2048.
                if ((ui32Address + kSecondaryBlock) % kSecondaryPollEvery != 0)
                    continue;
                const FirmwareSession::PollResult ePoll =
                    fs.PollUntilReady(eMSG_SECONDARY_WRITE_STATUS, kWriteStatusMaxPolls, strError);
                if (ePoll == FirmwareSession::eNOT_READY)
                    strError = _("Error Writing Firmware");
                bFailed = ePoll != FirmwareSession::eREADY;
            }
            if (!bFailed)
                outcome.eSecondary = eIMAGE_UPLOADED;
        }
        // 7. Verify: every block must be read back and compared.
        if (bVerify && !bFailed)
        {
            for (uint32_t b = 1; b <= B && !bFailed; ++b)
            {
                const uint32_t ui32Address = (b - 1) * kSecondaryBlock;
                fs.ReportBlock(_("Step %d of %d: Verifying Secondary Firmware\nBlock %d of %d"), nVerifyStep, nTotal,
                               b, B);
                // The text for a missing answer names the address here, but an authentication code
                // is still remembered by the exchange and is picked up by FailureResult below.
                bFailed = !fs.VerifyBlock(eMSG_SECONDARY_READ, eMSG_SECONDARY_READ_RESPONSE, ui32Address,
                                          kSecondaryBlock, pImage->pui8Data + ui32Address,
                                          wxString::Format(_("Verify failed: no answer for address 0x%08x"),
                                                           unsigned(ui32Address)),
                                          strError);
            }
            if (bFailed && bWrite)
                outcome.eSecondary = eIMAGE_NOT_VERIFIED;
        }
        // Has to come before the finish request, whose own exchange would overwrite the remembered
        // result.
        if (bFailed)
            nResult = fs.FailureResult();

        // 8. Finish, whatever happened; its result counts only when nothing
        // failed before.
        wxString strFinishError;
        int nFinish = fs.Exchange(eMSG_SECONDARY_FINISH, nullptr, 0, eMSG_SECONDARY_STATUS_RESPONSE, &ui8Status, 1,
                                  strFinishError);
        // After the finish the expected status is 0, in contrast to the 1 that means ready in the
        // polls; anything else is treated as a failed finish.
        if (nFinish == eRESULT_OK && ui8Status != 0)
        {
            nFinish = 0;
            strFinishError = _("Communication Error");
        }
        wxMilliSleep(100);
        if (!bFailed)
        {
            // Takes the code unchanged, so a password failure during the finish still reaches the
            // clean-up at the end.
            nResult = nFinish;
            strError = nFinish == eRESULT_OK ? wxString()
                       : strFinishError.empty() ? wxString(_("Communication Error")) : strFinishError;
            // Replaces eIMAGE_UPLOADED: the data went over, and was compared if that was asked
            // for, but the board did not confirm the end. A run that only verified keeps its
            // outcome.
            if (nFinish != eRESULT_OK && bWrite)
                outcome.eSecondary = eIMAGE_NOT_FINISHED;
        }
    }
    StoreFirmwareOutcome(outcome);

    // 9. End without 530: the board's work is done, the main processor
    // carries on.
    EndSession(pEvent, pEvtHandler, pThread, false);

    // 10. A password the clock refused, or a cancelled prompt, leaves
    // nothing held.
    if (IsAuthenticationResult(nResult))
        EndUploadAuthentication(nResult, strError);
    // Comes after EndUploadAuthentication, so that the event carries the final wording. The text
    // is set but not queued here; the caller learns of the failure from the false returned.
    if (nResult != eRESULT_OK && pEvent)
        pEvent->SetString(strError);
    return nResult == eRESULT_OK;
}
