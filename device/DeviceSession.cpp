// Device: progress reports and the request/response exchanges that every
// operation with the clock is made of: frames, password prompts, transactions and sessions.
#include "Device.h"

#include "Cp1252.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string.h>

namespace
{
using SteadyClock = std::chrono::steady_clock;

constexpr size_t PASSWORD_BLOCK_LENGTH = 16;

// Session messages.
constexpr uint16_t MSG_GET_MODEL = 0;
constexpr uint16_t MSG_GET_CONNECTED_PORT = 10;
constexpr uint16_t MSG_GET_SECURITY_LEVEL = 22;
constexpr uint16_t MSG_SET_ADMIN_PASSWORD = 512;
constexpr uint16_t MSG_SET_OPERATOR_PASSWORD = 513;
constexpr uint16_t MSG_SET_SERIAL_NUMBER = 514;
constexpr uint16_t MSG_SET_COM_PORT = 515;
constexpr uint16_t MSG_SESSION_START = 529;
constexpr uint16_t MSG_SESSION_END = 530;
constexpr uint16_t MSG_SET_SECURITY_LEVEL = 539;
constexpr uint16_t MSG_SET_MODEL_VERSION = 769;

constexpr int MAX_ATTEMPTS = 3;
constexpr uint32_t RESPONSE_BYTE_TIMEOUT_MS = 1000;
// A response must be complete within this time; damaged frames only use it up.
constexpr auto RECEIVE_BUDGET = std::chrono::seconds(3);
constexpr auto PROGRESS_REPOST_INTERVAL = std::chrono::milliseconds(250);
constexpr unsigned long PAUSE_POLL_MS = 10;

void Wipe(void* p, size_t n)
{
    if (p != nullptr && n != 0)
        explicit_bzero(p, n);
}

// Overwrites the characters of a string that held secret bytes.
void WipeString(wxString& str)
{
    for (wxString::iterator it = str.begin(); it != str.end(); ++it)
        *it = wxUniChar(0u);
    str.clear();
}

bool IsPasswordNak(int nResult)
{
    return nResult == eRESULT_NAK_3 || nResult == eRESULT_NAK_4;
}

static_assert(static_cast<int>(eSERIAL_PORT_LOST) == static_cast<int>(eRESULT_PORT_LOST),
              "a lost port passes through SendRequest as it is");

wxString PortLostText(const SerialInterface& serial)
{
    return wxString::Format(_("Lost the connection to serial port %s"), serial.GetSerialPortName());
}

// Why the selected port did not open, and what the user can do about it.
wxString PortOpenFailureText(const SerialInterface* pSerial)
{
    const wxString strPort = pSerial != nullptr ? pSerial->GetSerialPortName() : wxString();
    if (strPort.empty())
        return _("No serial port is selected");
    switch (pSerial->GetOpenFailureAccess())
    {
        case eSERIAL_ACCESS_DENIED:
            return wxString::Format(_("Unable to open serial port %s. Permission denied: add your user to the group "
                                      "that owns %s (usually dialout) and log in again."),
                                    strPort, pSerial->GetSerialPortPath());
        case eSERIAL_ACCESS_IN_USE:
            return wxString::Format(
                _("Unable to open serial port %s. It is in use by another program: close that program and try again."),
                strPort);
        case eSERIAL_ACCESS_OK:
            break;
    }
    return wxString::Format(_("Unable to open serial port %s"), strPort);
}
}  // namespace

// ---------------------------------------------------------------------------
// Progress reports

void Device::QueueProgress(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread)
{
    if (pEvent == nullptr || pEvtHandler == nullptr)
        return;
    // A pause is cooperative here: TestDestroy is where a paused thread
    // actually stops, so the wait neither spins nor outlives a Delete.
    while (pThread != nullptr && pThread->IsPaused() && !pThread->TestDestroy())
        wxMilliSleep(PAUSE_POLL_MS);
    pEvtHandler->QueueEvent(pEvent->Clone());
}

void Device::RepostProgressIfDue(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                                 wxThread* pThread, SteadyClock::time_point& tLastReport)
{
    if (pEvent == nullptr || pEvtHandler == nullptr)
        return;
    const SteadyClock::time_point tNow = SteadyClock::now();
    if (tNow - tLastReport > PROGRESS_REPOST_INTERVAL)
    {
        QueueProgress(pEvent, pEvtHandler, pThread);
        tLastReport = tNow;
    }
}

// ---------------------------------------------------------------------------
// Sending and receiving one frame

int Device::SendRequest(uint8_t ui8Destination, uint16_t ui16Id, const uint8_t* pPayload,
                        uint16_t ui16Length, wxString& strError, const uint8_t* pPassword,
                        wxThread* pThread, ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                        uint32_t ui32TimeoutMs)
{
    if (m_pSerialInterface == nullptr)
        return eRESULT_PORT_NOT_OPEN;

    // With a password, the payload grows by the enciphered password block.
    uint8_t* pSecured = nullptr;
    size_t nSecured = 0;
    if (pPassword != nullptr)
    {
        nSecured = static_cast<size_t>(ui16Length) + PASSWORD_BLOCK_LENGTH;
        pSecured = new (std::nothrow) uint8_t[nSecured];
        if (pSecured != nullptr)
        {
            if (ui16Length != 0 && pPayload != nullptr)
                std::memcpy(pSecured, pPayload, ui16Length);
            uint8_t* pBlock = pSecured + ui16Length;
            std::memcpy(pBlock, pPassword, PASSWORD_BLOCK_LENGTH);
            wxCriticalSectionLocker lock(m_CriticalSection);  // the key tail
            Encrypt(pBlock);
            pPayload = pSecured;
            ui16Length = static_cast<uint16_t>(nSecured);
        }
    }

    uint8_t* pFrame = nullptr;
    uint16_t ui16FrameSize = 0;
    int nResult = eRESULT_SEND_FAILED;
    if (BuildFrameAlloc(ui8Destination, FRAME_ADDRESS_PC, ui16Id, pPayload, ui16Length, &pFrame,
                        &ui16FrameSize))
    {
        const size_t nFrameLength = static_cast<size_t>(ui16Length) + FRAME_OVERHEAD;
        wxString strFrame = SerialBytesToString(pFrame, nFrameLength);
        const int nWritten = m_pSerialInterface->SendRepeated(strFrame, pThread, pEvent, pEvtHandler,
                                                              ui32TimeoutMs, 1);
        if (nWritten == eSERIAL_PORT_LOST)
            strError = PortLostText(*m_pSerialInterface);
        if (nWritten < 0)
            nResult = nWritten;
        else
            nResult = static_cast<size_t>(nWritten) == nFrameLength ? eRESULT_OK : eRESULT_SEND_FAILED;
        if (pSecured != nullptr)
            WipeString(strFrame);
    }

    if (pFrame != nullptr)
    {
        Wipe(pFrame, ui16FrameSize);
        delete[] pFrame;
    }
    if (pSecured != nullptr)
    {
        Wipe(pSecured, nSecured);
        delete[] pSecured;
    }
    return nResult;
}

int Device::ReceiveResponse(uint8_t* pui8Source, uint16_t* pui16Id, uint8_t* pData,
                            uint16_t* pui16Length, wxString& strError, wxThread* pThread,
                            ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                            uint32_t ui32ByteTimeoutMs)
{
    if (pui8Source == nullptr || pui16Id == nullptr || pui16Length == nullptr)
        return eRESULT_BAD_ARGUMENT;
    if (m_pSerialInterface == nullptr)
        return eRESULT_PORT_NOT_OPEN;

    const uint16_t ui16ExpectedId = *pui16Id;
    const uint16_t ui16ExpectedLength = *pui16Length;

    // Room for the expected data, its tail, the header and the checksum.
    std::vector<uint8_t> aFrame;
    try
    {
        aFrame.assign(static_cast<size_t>(ui16ExpectedLength) + FRAME_RESPONSE_TAIL_LENGTH + FRAME_OVERHEAD, 0);
    }
    catch (const std::bad_alloc&)
    {
        return eRESULT_NO_MEMORY;
    }
    FrameParser parser(aFrame.data(), static_cast<uint16_t>(std::min<size_t>(aFrame.size(), UINT16_MAX)));

    const bool bReport = pThread != nullptr && pEvent != nullptr && pEvtHandler != nullptr;
    const SteadyClock::time_point tStart = SteadyClock::now();
    SteadyClock::time_point tLastReport = tStart;
    bool bComplete = false;

    while (!bComplete)
    {
        const auto tElapsed = SteadyClock::now() - tStart;
        if (tElapsed >= RECEIVE_BUDGET)
            break;
        // Never wait for a byte beyond the receive budget, nor, while
        // reporting, so long that the quarter-second re-posts fall behind.
        long long nWaitMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(RECEIVE_BUDGET - tElapsed).count() + 1;
        nWaitMs = std::min<long long>(nWaitMs, ui32ByteTimeoutMs);
        if (bReport)
            nWaitMs = std::min<long long>(
                nWaitMs, std::chrono::duration_cast<std::chrono::milliseconds>(PROGRESS_REPOST_INTERVAL).count());
        const uint32_t ui32Timeout = static_cast<uint32_t>(std::max<long long>(nWaitMs, 1));

        wxString strRx;
        if (m_pSerialInterface->Receive(strRx, true, 1, ui32Timeout) == eSERIAL_PORT_LOST)
        {
            // Waiting out the budget would only spin on the dead port.
            strError = PortLostText(*m_pSerialInterface);
            return eRESULT_PORT_LOST;
        }

        if (bReport)
            RepostProgressIfDue(pEvent, pEvtHandler, pThread, tLastReport);

        for (wxString::const_iterator it = strRx.begin(); it != strRx.end() && !bComplete; ++it)
        {
            const FrameParseResult eResult =
                ParseFrameByte(static_cast<uint8_t>(static_cast<unsigned int>(*it) & 0xFF), parser, true);
            if (parser.ui8State == 8 && parser.ui16Index == FRAME_HEADER_LENGTH)
            {
                // The length has just been accepted: make room for it all.
                const size_t nNeeded =
                    static_cast<size_t>(parser.GetAnnouncedLength()) + FRAME_RESPONSE_TAIL_LENGTH + FRAME_OVERHEAD;
                if (nNeeded > aFrame.size())
                {
                    try
                    {
                        aFrame.resize(nNeeded, 0);
                    }
                    catch (const std::bad_alloc&)
                    {
                        // The parser drops the frame when it does not fit.
                    }
                    parser.SetBuffer(aFrame.data(),
                                     static_cast<uint16_t>(std::min<size_t>(aFrame.size(), UINT16_MAX)));
                }
            }
            // A frame too short for its tail is as damaged as one with a bad
            // checksum: skip it and keep listening.
            if (eResult == eFRAME_COMPLETE &&
                IsResponsePayloadLengthValid(GetFrameMessageId(aFrame.data()),
                                             GetFramePayloadLength(aFrame.data())))
                bComplete = true;
        }
    }

    if (!bComplete)
        return eRESULT_TIMEOUT;

    const uint8_t* pFrame = aFrame.data();
    const uint16_t ui16PayloadLength = GetFramePayloadLength(pFrame);
    const uint16_t ui16ReceivedId = GetFrameMessageId(pFrame);
    const uint8_t* pPayload = GetFramePayload(pFrame);
    *pui8Source = GetFrameSource(pFrame);
    {
        wxCriticalSectionLocker lock(m_CriticalSection);
        SetKeyTail(pPayload + ui16PayloadLength - FRAME_RESPONSE_TAIL_LENGTH);
    }

    int nResult;
    if (ui16ReceivedId == ui16ExpectedId)
    {
        if (ui16PayloadLength > ui16ExpectedLength + FRAME_RESPONSE_TAIL_LENGTH)
            nResult = eRESULT_RESPONSE_TOO_LONG;
        else if (pData != nullptr)
        {
            // Only the data bytes that arrived: a shorter answer must not hand
            // its key tail on as data.  The rest is zeroed, and the returned
            // length tells the caller how much was data.
            const uint16_t ui16DataLength =
                static_cast<uint16_t>(ui16PayloadLength - FRAME_RESPONSE_TAIL_LENGTH);
            const uint16_t ui16Copy = std::min(ui16DataLength, ui16ExpectedLength);
            if (ui16Copy != 0)
                std::memcpy(pData, pPayload, ui16Copy);
            if (ui16Copy < ui16ExpectedLength)
                std::memset(pData + ui16Copy, 0, ui16ExpectedLength - ui16Copy);
            nResult = eRESULT_OK;
        }
        else
            nResult = ui16ExpectedLength == 0 ? eRESULT_OK : eRESULT_BAD_ARGUMENT;
    }
    else if (ui16ExpectedId != FRAME_ID_NAK && ui16ReceivedId == FRAME_ID_NAK)
        nResult = NakCodeToDeviceResult(pPayload[0]);
    else
        nResult = eRESULT_UNEXPECTED_RESPONSE;

    *pui16Id = ui16ReceivedId;
    *pui16Length = static_cast<uint16_t>(ui16PayloadLength - FRAME_RESPONSE_TAIL_LENGTH);
    return nResult;
}

// ---------------------------------------------------------------------------
// Password prompts

namespace
{
// The special command an operation gives, by the name its prompt uses;
// empty for any other operation.
wxString SpecialCommandPromptName(uint16_t ui16Mode)
{
    if ((ui16Mode & eOPERATION_START_LEARN) != 0)
        return "Start Learn Mode";
    if ((ui16Mode & eOPERATION_RESUME_DEMO_LEARN) != 0)
        return "Resume Demo Learn Mode";
    if ((ui16Mode & eOPERATION_RELOCK) != 0)
        return "Re-lock";
    return wxString();
}
}  // namespace

wxString Device::BuildPasswordPrompt(uint16_t ui16RequestId)
{
    int nPhase;
    uint16_t ui16Mode;
    uint16_t ui16Kind;
    {
        wxCriticalSectionLocker lock(m_CriticalSection);
        nPhase = m_nPhase;
        ui16Mode = m_ui16OperationMode;
        ui16Kind = m_ui16OperationKind;
    }
    const bool bWrite = (ui16Mode & eOPERATION_WRITE) != 0;
    const bool bConfiguration = (ui16Kind & eKIND_CONFIGURATION) != 0;
    const bool bFirmware = (ui16Kind & eKIND_FIRMWARE_MASK) != 0;
    const wxString strCommand = SpecialCommandPromptName(ui16Mode);

    if (nPhase == ePHASE_ESTABLISHING)
    {
        wxString strWhat = "This operation";
        wxString strWho = "a";
        if (!strCommand.empty())
            strWhat = strCommand;
        else if (bWrite && bConfiguration)
        {
            strWhat = "Writing the device configuration";
            strWho = "an Administrator";
        }
        else if ((ui16Mode & eOPERATION_VERIFY) != 0 && bConfiguration)
        {
            strWhat = "Verifying the device configuration";
            strWho = "at least an Operator";
        }
        else if ((ui16Mode & eOPERATION_READ) != 0 && bConfiguration)
        {
            strWhat = "Reading the device configuration";
            strWho = "at least an Operator";
        }
        else if (bWrite && bFirmware)
        {
            strWhat = "Uploading firmware";
            strWho = "an Administrator";
        }
        else if ((ui16Mode & eOPERATION_VERIFY) != 0 && bFirmware)
            strWhat = "Verifying firmware";
        return wxString::Format(_("%s requires %s password.\nCANCEL will abort the operation."),
                                strWhat, strWho);
    }

    if (nPhase == ePHASE_WRITING)
    {
        // A special command is the operation's only request.
        wxString strWhat = strCommand.empty() ? wxString("Writing the device configuration") : strCommand;
        wxString strThen = "abort";
        if (m_ui8SessionSecurityLevel == 0)
        {
            switch (ui16RequestId)
            {
                case MSG_SET_MODEL_VERSION: strWhat = "Setting the Model Version"; break;
                case MSG_SET_SERIAL_NUMBER: strWhat = "Setting the Serial Number"; break;
                case MSG_SET_SECURITY_LEVEL: strWhat = "Setting the Security Level"; break;
                case MSG_SET_ADMIN_PASSWORD: strWhat = "Changing the Administrator Password"; break;
                case MSG_SET_OPERATOR_PASSWORD: strWhat = "Changing the Operator Password"; break;
                default: strWhat = strCommand.empty() ? wxString("The current step") : strCommand; break;
            }
            strThen = "skip this step and continue";
        }
        return wxString::Format(
            _("%s requires an Administrator password.\nCANCEL will %s the operation."), strWhat, strThen);
    }

    // A read of the whole configuration, alone or after a write in the same
    // session, is what asks here: the prompt names it like the one at the
    // session's start.
    if ((nPhase == ePHASE_READING || nPhase == ePHASE_READ_DONE) && bConfiguration)
        return wxString::Format(_("%s requires at least an Operator password.\nCANCEL will abort the operation."),
                                (ui16Mode & eOPERATION_READ) != 0 ? "Reading the device configuration"
                                                                  : "Verifying the device configuration");

    if (bWrite && bFirmware)
        return "Uploading firmware requires an Administrator password.\nCANCEL will abort the operation.";
    if ((ui16Mode & eOPERATION_VERIFY) != 0 && bFirmware)
        return _("Verifying firmware requires a password.\nCANCEL will abort the operation.");
    if (nPhase == ePHASE_ENDING_SESSION)
        return _("Closing the session with the clock requires a password.\nCANCEL will leave the session open.");
    return "Please enter a valid password";
}

int Device::AskForPassword(int nNakResult, uint16_t ui16RequestId, ProgressEvent* pEvent,
                           wxEvtHandler* pEvtHandler, wxThread* pThread, bool bHeldRefused)
{
    wxString strPrompt = BuildPasswordPrompt(ui16RequestId);
    if (bHeldRefused)
        strPrompt = _("The clock refused the password the program held.") + "\n" + strPrompt;

    if (pEvent != nullptr && pEvtHandler != nullptr && pThread != nullptr)
    {
        // Ask the frame, then put the interrupted report back.
        const wxString strKeptText = pEvent->GetString();
        const int nKeptPercent = pEvent->GetInt();
        const long lKeptStatus = pEvent->GetExtraLong();

        SetAuthState(eAUTH_PROMPTING);
        pEvent->SetString(strPrompt);
        pEvent->SetExtraLong(nNakResult == eRESULT_NAK_3 ? ePROGRESS_PASSWORD_REQUIRED
                                                         : ePROGRESS_PASSWORD_INVALID);
        QueueProgress(pEvent, pEvtHandler, nullptr);

        // The frame pauses this thread while it shows the prompt; a paused
        // thread stops inside TestDestroy, and a thread asked to end (the
        // window closing) gives up waiting as if the user had cancelled.
        bool bEnding = false;
        for (;;)
        {
            if (pThread->TestDestroy())
            {
                bEnding = true;
                break;
            }
            if (GetAuthStateLocked() != eAUTH_PROMPTING && !pThread->IsPaused())
                break;
            wxSleep(1);
        }

        pEvent->SetString(strKeptText);
        pEvent->SetInt(nKeptPercent);
        pEvent->SetExtraLong(lKeptStatus);
        QueueProgress(pEvent, pEvtHandler, nullptr);

        if (bEnding)
        {
            SetAuthState(eAUTH_CANCELLED);
            return eRESULT_PASSWORD_CANCELLED;
        }
        return GetAuthStateLocked() == eAUTH_CANCELLED ? eRESULT_PASSWORD_CANCELLED : eRESULT_OK;
    }

    // No worker context: ask through the shell's prompter.  Without one there
    // is nobody to ask, which is the same as a cancel.
    wxString strAnswer;
    const bool bAnswered =
        m_PasswordPrompter &&
        m_PasswordPrompter(strPrompt.empty() ? wxString("Please enter a valid password") : strPrompt,
                           strAnswer);
    if (!bAnswered)
    {
        WipeString(strAnswer);
        SetAuthState(eAUTH_CANCELLED);
        return eRESULT_PASSWORD_CANCELLED;
    }
    SetPassword(strAnswer);
    WipeString(strAnswer);
    SetAuthState(eAUTH_SEND_PASSWORD);
    return eRESULT_OK;
}

// ---------------------------------------------------------------------------
// Transactions and sessions

int Device::FollowConnectedPortChange(const uint8_t* pSettings, wxString& strError)
{
    // Payload of the port change: clock port, baud-rate, data-bits, stop-bits
    // and parity index.  The clock has answered at the old settings and runs
    // at the new ones from now on; with 8 data bits the PC can follow, and
    // its port's settings become the program's serial settings.
    const int nBaudRate = pSettings[1];
    const int nDataBits = pSettings[2];
    const int nStopBits = pSettings[3];
    const int nParity = pSettings[4];
    if (m_pSerialInterface->CompareSettings(nBaudRate, nDataBits, nParity, nStopBits) ==
            eSERIAL_SETTINGS_EQUAL ||
        m_pSerialInterface->SetOpenPortSettings(nBaudRate, nDataBits, nParity, nStopBits) == eSERIAL_OK)
        return eRESULT_OK;

    // Whatever went out now would reach the clock garbled.
    const wxString strPort = m_pSerialInterface->GetSerialPortName();
    m_pSerialInterface->Close(true);
    const wxString strBaudRate = SerialInterface::ConvertToBaudRateString(nBaudRate);
    strError = wxString::Format(
        _("The clock's COM %d now runs at %s baud, %s, but this PC's serial port %s could not be "
          "switched to these settings.\nChoose Baud Rate %s, Parity %s and Stop Bits %s in Serial "
          "Port Settings to reach the clock again."),
        pSettings[0] + 1, strBaudRate, SerialInterface::ConvertToFramingString(nDataBits, nParity, nStopBits),
        strPort, strBaudRate, SerialInterface::ConvertToParityString(nParity),
        SerialInterface::ConvertToStopBitsString(nStopBits));
    return eRESULT_PORT_NOT_OPEN;
}

int Device::Transact(uint8_t ui8Destination, uint16_t ui16RequestId, const uint8_t* pRequest,
                     uint16_t ui16RequestLength, uint8_t* pui8Source, uint16_t* pui16ResponseId,
                     uint8_t* pResponse, uint16_t* pui16ResponseLength, wxString& strError,
                     ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                     bool bEncipherRequest)
{
    // New settings for the clock port the PC is cabled to change the link
    // itself; with 7 data bits the clock's answer can no longer be read here.
    const bool bConnectedPortChange = ui16RequestId == MSG_SET_COM_PORT && pRequest != nullptr &&
                                      ui16RequestLength >= 5 && pRequest[0] == m_nConnectedComPort;
    const bool bToSevenBits = bConnectedPortChange && pRequest[2] == 0;

    int nAttempt = 0;
    int nLastReceive = 0;
    int nResult = 0;
    bool bEnded = false;
    // The clock asked for the password during this transaction.
    bool bPasswordAsked = false;
    m_bRequestAcknowledged = false;
    m_bRequestSent = false;
    m_bPasswordProven = false;

    while (!bEnded)
    {
        strError.clear();
        bool bSendFailed = false;
        bool bRetryAtOnce = false;
        bool bAttemptFailed = true;

        if (bToSevenBits)
        {
            uint8_t ui8Source = FRAME_ADDRESS_PC;
            uint16_t ui16Id = FRAME_ID_ACK;
            uint16_t ui16Length = 0;
            nResult = Transact(ui8Destination, MSG_SESSION_END, nullptr, 0, &ui8Source, &ui16Id, nullptr,
                               &ui16Length, strError, pEvent, pEvtHandler, pThread);
        }
        else
            nResult = eRESULT_OK;

        if (nResult == eRESULT_OK)
        {
            // The password is copied under the lock, used, and wiped.
            uint8_t aui8Password[PASSWORD_BLOCK_LENGTH];
            bool bWithPassword = false;
            {
                wxCriticalSectionLocker lock(m_CriticalSection);
                if ((m_ui16AuthState & 0xFF) == eAUTH_SEND_PASSWORD && m_pSessionPassword != nullptr)
                {
                    std::memcpy(aui8Password, m_pSessionPassword, PASSWORD_BLOCK_LENGTH);
                    bWithPassword = true;
                }
            }
            // A request whose data is itself a password block (a new
            // password) is enciphered afresh for every attempt: the clock
            // deciphers it under the tail of the answer it sent last, and a
            // password NAK in between has replaced that tail.
            const uint8_t* pSend = pRequest;
            uint8_t aui8Request[PASSWORD_BLOCK_LENGTH];
            if (bEncipherRequest && pRequest != nullptr && ui16RequestLength == PASSWORD_BLOCK_LENGTH)
            {
                std::memcpy(aui8Request, pRequest, PASSWORD_BLOCK_LENGTH);
                wxCriticalSectionLocker lock(m_CriticalSection);
                Encrypt(aui8Request);
                pSend = aui8Request;
            }
            nResult = SendRequest(ui8Destination, ui16RequestId, pSend, ui16RequestLength, strError,
                                  bWithPassword ? aui8Password : nullptr, pThread, pEvent, pEvtHandler, 0);
            Wipe(aui8Password, sizeof aui8Password);
            Wipe(aui8Request, sizeof aui8Request);

            if (nResult == eRESULT_OK && bConnectedPortChange &&
                m_pSerialInterface->CompareSettings(pRequest[1], pRequest[2], pRequest[4], pRequest[3]) == -2)
                nResult = 0;  // the PC port is gone
            bSendFailed = nResult != eRESULT_OK;
            m_bRequestSent = !bSendFailed;

            if (!bSendFailed && pui16ResponseId == nullptr)
                return eRESULT_OK;

            if (!bSendFailed)
            {
                uint8_t ui8Source = FRAME_ADDRESS_PC;
                uint16_t ui16Id = *pui16ResponseId;
                uint16_t ui16Length = pui16ResponseLength != nullptr ? *pui16ResponseLength : 0;
                nResult = ReceiveResponse(&ui8Source, &ui16Id, pResponse, &ui16Length, strError, pThread,
                                          pEvent, pEvtHandler, RESPONSE_BYTE_TIMEOUT_MS);
                if (pui8Source != nullptr)
                    *pui8Source = ui8Source;
                nLastReceive = nResult;

                // After the switch to 7 data bits a silent or unreadable
                // answer is what success looks like; a readable NAK is still
                // a refusal.
                if (nResult == eRESULT_TIMEOUT && bToSevenBits)
                {
                    strError.clear();
                    nResult = eRESULT_OK;
                }
                if (nResult == eRESULT_OK)
                {
                    // The clock took a request with the password: a typed
                    // one has passed its trial.
                    if (bWithPassword)
                        AcceptPromptedPassword();
                    if (bWithPassword && bPasswordAsked)
                    {
                        // Taken only with the password: it is the clock's.
                        m_bPasswordProven = true;
                        SettleUncertainChange();
                    }
                    m_bRequestAcknowledged = true;
                    *pui16ResponseId = ui16Id;
                    if (pui16ResponseLength != nullptr)
                        *pui16ResponseLength = ui16Length;
                    if (bConnectedPortChange && !bToSevenBits)
                        return FollowConnectedPortChange(pRequest, strError);
                    return eRESULT_OK;
                }
                if (!IsPasswordNak(nResult))
                {
                    if (strError.empty())
                        strError = "Communication Receive Error";
                    return nResult;
                }

                // The password round trip.
                bPasswordAsked = true;
                bool bHeldRefused = false;
                if (nResult == eRESULT_NAK_4 && bWithPassword)
                {
                    wxCriticalSectionLocker lock(m_CriticalSection);
                    bHeldRefused = !m_bPromptedPasswordOnTrial;
                }
                if (GetAuthStateLocked() == eAUTH_PASSWORD_HELD)
                {
                    SetAuthState(eAUTH_SEND_PASSWORD);
                    bRetryAtOnce = true;
                    bAttemptFailed = false;
                }
                else if (TryPasswordIfNotTaken())
                {
                    bRetryAtOnce = true;
                    bAttemptFailed = false;
                }
                else if (!MayAskForPassword())
                {
                    DropPromptedPassword();
                    return eRESULT_PASSWORD_CANCELLED;
                }
                else if (nAttempt < MAX_ATTEMPTS - 1)
                {
                    // A prompt is shown only when its answer can still be sent.
                    KeepPasswordBeforePrompt();
                    if (AskForPassword(nResult, ui16RequestId, pEvent, pEvtHandler, pThread, bHeldRefused) ==
                        eRESULT_PASSWORD_CANCELLED)
                    {
                        // The last answer, if any, was refused.
                        m_bPromptCancelled = true;
                        DropPromptedPassword();
                        return eRESULT_PASSWORD_CANCELLED;
                    }
                }
            }
        }

        if (bRetryAtOnce)
        {
            if (nAttempt > 0)
                wxMilliSleep(15 * nAttempt);
            continue;
        }

        if (bAttemptFailed)
        {
            if (nAttempt == MAX_ATTEMPTS - 1 && bSendFailed)
            {
                if (strError.empty())   // a lost port has said so
                    strError = "Communication Send Error";
                bEnded = true;
            }
            else if (++nAttempt >= MAX_ATTEMPTS)
                bEnded = true;
            else
                wxMilliSleep(15 * nAttempt);
        }
    }

    // A port lost after the prompt (the adapter pulled out while the user
    // typed) says nothing about the password the user gave: it ends as a lost
    // port does, and the answer, which no clock has judged, is dropped when
    // the session ends.
    if (IsPasswordNak(nLastReceive) && nResult != eRESULT_PORT_LOST)
    {
        DropPromptedPassword();
        SetAuthState(eAUTH_FAILED);
        strError = "Authentication Failed";
        return eRESULT_AUTHENTICATION_FAILED;
    }
    if (nLastReceive == eRESULT_PASSWORD_CANCELLED)
        return eRESULT_PASSWORD_CANCELLED;
    return nResult;
}

int Device::EstablishCommunications(const wxString& strStatus, wxString& strError,
                                    ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread)
{
    ResetSessionPasswordState();
    if (m_pSerialInterface == nullptr || !m_pSerialInterface->Reopen())
    {
        // Without a text the operation would end with no word to the user
        // (an unplugged adapter, a port taken by another program).
        strError = PortOpenFailureText(m_pSerialInterface);
        return eRESULT_PORT_NOT_OPEN;
    }
    m_pSerialInterface->Purge();

    if (pEvent != nullptr && pEvtHandler != nullptr)
    {
        pEvent->SetInt(-1);
        pEvent->SetExtraLong(ePROGRESS_INDETERMINATE);
        pEvent->SetString(strStatus.empty() ? wxString("Establishing Communications") : strStatus);
        QueueProgress(pEvent, pEvtHandler, nullptr);
    }

    uint8_t ui8Source = FRAME_ADDRESS_PC;
    // The first start message wakes a clock that may be mid-frame; its answer
    // (if any) is thrown away with the purge below.
    int nResult = Transact(FRAME_ADDRESS_MAIN, MSG_SESSION_START, nullptr, 0, &ui8Source, nullptr, nullptr,
                           nullptr, strError, pEvent, pEvtHandler, pThread);
    if (nResult != eRESULT_OK)
        return nResult;
    wxMilliSleep(500);
    m_pSerialInterface->Purge();

    uint16_t ui16Id = FRAME_ID_ACK;
    uint16_t ui16Length = 0;
    nResult = Transact(FRAME_ADDRESS_MAIN, MSG_SESSION_START, nullptr, 0, &ui8Source, &ui16Id, nullptr,
                       &ui16Length, strError, pEvent, pEvtHandler, pThread);
    if (nResult != eRESULT_OK)
        return nResult;

    uint8_t aui8Data[2] = {0, 0};
    ui16Id = MSG_GET_MODEL + FRAME_RESPONSE_ID_OFFSET;
    ui16Length = 2;
    nResult = Transact(FRAME_ADDRESS_MAIN, MSG_GET_MODEL, nullptr, 0, &ui8Source, &ui16Id, aui8Data,
                       &ui16Length, strError, pEvent, pEvtHandler, pThread);
    if (nResult != eRESULT_OK)
        return nResult;
    strError.clear();
    if (ProcessResponse(ui8Source, ui16Id, strError, aui8Data, static_cast<uint8_t>(ui16Length)) != eRESULT_OK)
        return eRESULT_WRONG_MODEL;

    ui16Id = MSG_GET_CONNECTED_PORT + FRAME_RESPONSE_ID_OFFSET;
    ui16Length = 1;
    nResult = Transact(FRAME_ADDRESS_MAIN, MSG_GET_CONNECTED_PORT, nullptr, 0, &ui8Source, &ui16Id, aui8Data,
                       &ui16Length, strError, pEvent, pEvtHandler, pThread);
    if (nResult != eRESULT_OK)
        return nResult;
    strError.clear();
    if (ProcessResponse(ui8Source, ui16Id, strError, aui8Data, static_cast<uint8_t>(ui16Length)) != eRESULT_OK)
        return 0;

    ui16Id = MSG_GET_SECURITY_LEVEL + FRAME_RESPONSE_ID_OFFSET;
    ui16Length = 1;
    nResult = Transact(FRAME_ADDRESS_MAIN, MSG_GET_SECURITY_LEVEL, nullptr, 0, &ui8Source, &ui16Id, aui8Data,
                       &ui16Length, strError, pEvent, pEvtHandler, pThread);
    if (nResult == eRESULT_OK)
        m_ui8SessionSecurityLevel = aui8Data[0];
    return nResult;
}

int Device::EndSession(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread, bool bSendEnd)
{
    int nResult;
    if (m_pSerialInterface == nullptr)
        nResult = eRESULT_NO_MEMORY;
    else if (!m_pSerialInterface->IsOpen())
        nResult = eRESULT_PORT_NOT_OPEN;
    else
    {
        const uint8_t ui8State = GetAuthStateLocked();
        if (bSendEnd && ui8State != eAUTH_FAILED)
        {
            // The end message goes out without the password block; the
            // password follows only if the clock asks for it.
            if (ui8State == eAUTH_SEND_PASSWORD)
                SetAuthState(eAUTH_PASSWORD_HELD);
            uint8_t ui8Source = FRAME_ADDRESS_PC;
            uint16_t ui16Id = FRAME_ID_ACK;
            uint16_t ui16Length = 0;
            wxString strIgnored;
            nResult = Transact(FRAME_ADDRESS_MAIN, MSG_SESSION_END, nullptr, 0, &ui8Source, &ui16Id, nullptr,
                               &ui16Length, strIgnored, pEvent, pEvtHandler, pThread);
        }
        else
            nResult = ui8State == eAUTH_FAILED ? eRESULT_AUTHENTICATION_FAILED : eRESULT_OK;

        m_pSerialInterface->Close(true);
    }

    // A password typed in this session that no request of it got accepted
    // (its request went unanswered, or the port was lost) is not kept for
    // the next session.
    DropPromptedPassword();
    return nResult;
}
