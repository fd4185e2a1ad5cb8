// Device: the program's model of the one 5293 clock the PC talks to, and the
// protocol operations that run on the worker thread.
//
// Several areas of the class are declared in their own marked sections below;
// their definitions live in Device*.cpp files of the same area.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>
#include <wx/event.h>
#include <wx/arrstr.h>
#include <cstdint>
#include <vector>

#include "AES_Encrypt.h"
#include "Frame.h"
#include "serial_interface.h"
#include "DeviceRecords.h"
#include "FirmwareImage.h"

// ==== BEGIN SECTION: types (core) ====
#include <chrono>
#include <functional>
#include <wx/defs.h>

// The worker posts its reports as clones of one wxThreadEvent that the frame
// builds; the frame's event table routes them by this id.  A constant (not a
// generated id) so that static event tables in other translation units see
// its value whatever the order of static initialisation.
constexpr int ID_WORKER_THREAD = wxID_HIGHEST + 1;

typedef wxThreadEvent ProgressEvent;

// What the running worker operation does (bits of Device::m_ui16OperationMode).
enum OperationMode
{
    eOPERATION_READ                     = 0x01,
    eOPERATION_WRITE                    = 0x02,
    eOPERATION_VERIFY                   = 0x04,
    eOPERATION_START_LEARN              = 0x08,
    eOPERATION_RESUME_DEMO_LEARN        = 0x10,
    eOPERATION_RELOCK                   = 0x20,
    eOPERATION_IGNORE_PROTOCOL_VERSION  = 0x40,
    eOPERATION_IGNORE_FIRMWARE_VERSION  = 0x80
};

// What the running worker operation works on (bits of m_ui16OperationKind).
enum OperationKind
{
    eKIND_CONFIGURATION      = 0x01,
    eKIND_PRIMARY_FIRMWARE   = 0x04,
    eKIND_SECONDARY_FIRMWARE = 0x08,
    eKIND_FIRMWARE_MASK      = 0x1C
};

// Low byte of m_ui16AuthState: how far the password exchange has got.  The
// high byte holds only the marker eAUTH_ADMIN_PASSWORD_CHANGED.
enum AuthState
{
    eAUTH_NONE                   = 0,
    eAUTH_PROMPTING              = 1,
    eAUTH_PASSWORD_HELD          = 2,
    eAUTH_SEND_PASSWORD          = 3,
    eAUTH_FAILED                 = 4,
    eAUTH_CANCELLED              = 5,
    eAUTH_ADMIN_PASSWORD_CHANGED = 0x100
};

// Phase of the running worker operation; the password prompt words itself by it.
enum DevicePhase
{
    ePHASE_IDLE               = 0,
    ePHASE_ESTABLISHING       = 1,
    ePHASE_CONNECTED          = 2,
    ePHASE_READING            = 3,
    ePHASE_READ_DONE          = 4,
    ePHASE_WRITING            = 5,
    ePHASE_WRITE_DONE         = 6,
    ePHASE_FIRMWARE_WRITING   = 7,
    ePHASE_FIRMWARE_WRITTEN   = 8,
    ePHASE_FIRMWARE_VERIFYING = 9,
    ePHASE_FIRMWARE_VERIFIED  = 10,
    ePHASE_ENDING_SESSION     = 19,
    ePHASE_SESSION_ENDED      = 20
};

// Result of every protocol operation: eRESULT_OK or a negative failure code
// (a few operations also return 0 for a failure without a code of its own).
// A NAK with code c (0..7) maps to -(11 + c).
enum DeviceResult
{
    eRESULT_OK                     = 1,
    eRESULT_BAD_ARGUMENT           = -1,
    eRESULT_NO_MEMORY              = -2,
    eRESULT_PORT_NOT_OPEN          = -3,
    eRESULT_WRONG_MODEL            = -4,
    eRESULT_TIMEOUT                = -5,
    eRESULT_UNEXPECTED_RESPONSE    = -6,
    eRESULT_RESPONSE_TOO_LONG      = -7,
    eRESULT_CHECKSUM               = -8,   // reserved: a damaged frame is skipped
    eRESULT_SEND_FAILED            = -9,
    eRESULT_PASSWORD_CANCELLED     = -10,
    eRESULT_NAK_0                  = -11,
    eRESULT_NAK_1                  = -12,
    eRESULT_NAK_2                  = -13,
    eRESULT_NAK_3                  = -14,  // password required
    eRESULT_NAK_4                  = -15,  // password invalid
    eRESULT_NAK_5                  = -16,
    eRESULT_NAK_6                  = -17,
    eRESULT_NAK_7                  = -18,
    eRESULT_AUTHENTICATION_FAILED  = -15,
    eRESULT_NAK_OTHER              = -19,
    eRESULT_INVALID_VALUE          = -20,
    eRESULT_FIRMWARE_INCOMPATIBLE  = -22,
    eRESULT_PRIMARY_INCOMPATIBLE   = -23,
    eRESULT_SECONDARY_INCOMPATIBLE = -24
};

// GetExtraLong of a ProgressEvent.
enum ProgressStatus
{
    ePROGRESS_INDETERMINATE     = 0,
    ePROGRESS_PERCENT           = 1,
    ePROGRESS_FAILED            = -1,
    ePROGRESS_PASSWORD_REQUIRED = -3,
    ePROGRESS_PASSWORD_INVALID  = -4
};

// Asks the user for a password when a transaction runs without a worker
// context (no thread to pause, no frame to post to).  Returns false when the
// user cancels.  The shell installs one with Device::SetPasswordPrompter, so
// that this library needs no GUI.
typedef std::function<bool(const wxString& strPrompt, wxString& strAnswer)> PasswordPrompter;
// ==== END SECTION: types (core) ====

class Device : private AES_Encrypt
{
public:
// ==== BEGIN SECTION: core (object, state, progress, sessions) ====
    // pKeyFixedPart: the cipher key's 10-byte fixed part; null takes the
    // build default.
    explicit Device(const uint8_t* pKeyFixedPart = nullptr);
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Operation words, read and written under the Device lock.
    void SetOperationMode(uint16_t ui16Bits, bool bOrIn = false);
    uint16_t GetOperationMode();
    void SetOperationKind(uint16_t ui16Bits, bool bOrIn = false);
    uint16_t GetOperationKind();
    // bHigh false: the low byte (AuthState) becomes ui16Value's low byte;
    // bHigh true: the high byte (the marker) becomes ui16Value's high byte.
    void SetAuthState(uint16_t ui16Value, bool bHigh = false);
    uint16_t GetAuthState(bool bHigh = false);
    void SetPhase(int nPhase);
    int GetPhase();

    // The session password, kept as 16 bytes of Windows-1252 text padded with
    // zeros.  Returns false, and keeps the previous password, when the text is
    // empty, does not convert or takes more than 15 bytes.
    bool SetPassword(const wxString& strPassword);
    void ClearPassword();
    bool HasPassword();
    void SetPasswordPrompter(const PasswordPrompter& prompter);

    // Sessions and transactions.  pThread, pEvent and pEvtHandler are given
    // together (worker context) or all null.
    int SendRequest(uint8_t ui8Destination, uint16_t ui16Id, const uint8_t* pPayload,
                    uint16_t ui16Length, wxString& strError, const uint8_t* pPassword,
                    wxThread* pThread, ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                    uint32_t ui32TimeoutMs = 0);
    // pui16Id and pui16Length: expected response id and data length on the
    // way in; received id and data length on the way out.
    int ReceiveResponse(uint8_t* pui8Source, uint16_t* pui16Id, uint8_t* pData,
                        uint16_t* pui16Length, wxString& strError, wxThread* pThread,
                        ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                        uint32_t ui32ByteTimeoutMs);
    // pui16ResponseId null: no response is awaited.
    int Transact(uint8_t ui8Destination, uint16_t ui16RequestId, const uint8_t* pRequest,
                 uint16_t ui16RequestLength, uint8_t* pui8Source, uint16_t* pui16ResponseId,
                 uint8_t* pResponse, uint16_t* pui16ResponseLength, wxString& strError,
                 ProgressEvent* pEvent = nullptr, wxEvtHandler* pEvtHandler = nullptr,
                 wxThread* pThread = nullptr);
    int EstablishCommunications(const wxString& strStatus, wxString& strError,
                                ProgressEvent* pEvent = nullptr,
                                wxEvtHandler* pEvtHandler = nullptr,
                                wxThread* pThread = nullptr);
    int EndSession(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                   bool bSendEnd);
// ==== END SECTION: core ====

// ==== BEGIN SECTION: model (records, setters, formats, tables) ====
// ==== END SECTION: model ====

// ==== BEGIN SECTION: operations (response processing, read/verify/write) ====
// ==== END SECTION: operations ====

// ==== BEGIN SECTION: firmware (images, primary and secondary upload) ====
    // Firmware images (DeviceFirmware.cpp).  The loaders append to the image
    // list and return true, or return false with the reason in strError.
    bool LoadFirmwareFromHexFile(wxInputStream* pStream, const wxString& strEntryName, wxString& strError);
    bool LoadFirmwareFromBinaryFile(wxInputStream* pStream, const wxString& strEntryName, wxString& strError);
    bool ValidateFirmwareTag(FirmwareImage* pImage);
    void ClearFirmwareList();
    void SortFirmwareImages();
    // Accessors of image n; n must be below GetFirmwareImageCount().
    unsigned int GetFirmwareImageCount() const;
    bool HasFirmwareImageTag(unsigned int n) const;
    uint32_t GetFirmwareImageSize(unsigned int n) const;
    FirmwareVersion GetFirmwareImageVersion(unsigned int n) const;
    uint8_t GetFirmwareImageType(unsigned int n) const;

    // Worker operations: upload and/or verify (by the operation mode) the
    // primary image through the clock's boot loader, and the secondary image
    // through the main processor.  True on success; on failure the event's
    // string holds the error text.
    bool UploadVerifyXMegaFirmwareThread(wxThreadEvent* pEvent, wxEvtHandler* pHandler, wxThread* pThread);
    bool UploadVerifyKVXFirmwareThread(wxThreadEvent* pEvent, wxEvtHandler* pHandler, wxThread* pThread);
// ==== END SECTION: firmware ====

private:
// ==== BEGIN SECTION: core private members ====
    // Progress reports.  QueueProgress queues a clone of the event; with a
    // thread it first waits (briefly sleeping) while that thread is paused.
    // RepostProgressIfDue queues the unchanged event again when more than
    // 250 ms have passed since tLastReport, and then moves tLastReport on.
    // Both do nothing without an event and a handler.
    static void QueueProgress(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                              wxThread* pThread);
    static void RepostProgressIfDue(ProgressEvent* pEvent, wxEvtHandler* pEvtHandler,
                                    wxThread* pThread,
                                    std::chrono::steady_clock::time_point& tLastReport);
    // Low byte of the authentication word, read under the lock.
    uint8_t GetAuthStateLocked();
    // Builds the password prompt for the given password NAK result and request.
    wxString BuildPasswordPrompt(uint16_t ui16RequestId);
    // Asks for a password after a password NAK; returns eRESULT_OK when the
    // request should be tried again, eRESULT_PASSWORD_CANCELLED on cancel.
    int AskForPassword(int nNakResult, uint16_t ui16RequestId, ProgressEvent* pEvent,
                       wxEvtHandler* pEvtHandler, wxThread* pThread);
    void ReleasePasswordLocked();

    // The model number, the minimum firmware versions, the supported-value
    // tables, the connected clock port and the firmware image list are
    // declared with the records and the firmware images.
    uint16_t m_ui16ModelNumber;
    uint16_t m_ui16OperationMode;
    uint16_t m_ui16OperationKind;
    uint16_t m_ui16AuthState;
    int m_nPhase;
    wxCriticalSection m_CriticalSection;
    SerialInterface* m_pSerialInterface;
    uint8_t* m_pSessionPassword;
    uint8_t m_ui8SessionSecurityLevel;
    PasswordPrompter m_PasswordPrompter;
// ==== END SECTION: core private members ====

// ==== BEGIN SECTION: model private members ====
// ==== END SECTION: model private members ====

// ==== BEGIN SECTION: operations private members ====
// ==== END SECTION: operations private members ====

// ==== BEGIN SECTION: firmware private members ====
    const FirmwareImage* FindFirmwareImage(uint8_t ui8Type) const;
    void PostFirmwareProgress(wxThreadEvent* pEvent, wxEvtHandler* pHandler, wxThread* pThread,
                              int nPercent, long lStatus, const wxString& strText);
    void RepostFirmwareProgress(wxThreadEvent* pEvent, wxEvtHandler* pHandler, wxThread* pThread,
                                wxLongLong& llLastReport);

    std::vector<std::unique_ptr<FirmwareImage>> m_aFirmwareImages;  // owned, in load (later sorted) order
// ==== END SECTION: firmware private members ====
};
