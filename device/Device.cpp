// Device: the object itself, its operation state and the session password;
// the exchanges with the clock are in DeviceSession.cpp.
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
constexpr uint16_t MODEL_NUMBER = 5293;
constexpr size_t PASSWORD_BLOCK_LENGTH = 16;
constexpr size_t PASSWORD_MAX_LENGTH = 15;

const uint8_t* DefaultKeyFixedPart()
{
    // Parsed once; the build checks that the default is 20 hex digits.
    static const struct DefaultKey
    {
        uint8_t aui8Key[AES_KEY_FIXED_PART_LENGTH] = {};
        DefaultKey() { ParseKeyFixedPart(GetDefaultKeyFixedPartHex(), aui8Key); }
    } s_DefaultKey;
    return s_DefaultKey.aui8Key;
}

void Wipe(void* p, size_t n)
{
    if (p != nullptr && n != 0)
        explicit_bzero(p, n);
}
}  // namespace

Device::Device(const uint8_t* pKeyFixedPart)
    : AES_Encrypt(pKeyFixedPart != nullptr ? pKeyFixedPart : DefaultKeyFixedPart()),
      m_ui16ModelNumber(MODEL_NUMBER),
      m_ui16OperationMode(0),
      m_ui16OperationKind(0),
      m_ui16AuthState(eAUTH_NONE),
      m_nPhase(ePHASE_IDLE),
      m_pSerialInterface(nullptr),
      m_pSessionPassword(nullptr),
      m_ui8SessionSecurityLevel(0)
{
    ResetConfiguration();
}

Device::~Device()
{
    ClearFirmwareList();
    wxCriticalSectionLocker lock(m_CriticalSection);
    ReleasePasswordLocked();
    EndPasswordTrialLocked();
    if (m_pPasswordIfNotTaken != nullptr)
    {
        Wipe(m_pPasswordIfNotTaken, PASSWORD_BLOCK_LENGTH);
        delete[] m_pPasswordIfNotTaken;
    }
}

// ---------------------------------------------------------------------------
// Operation state

void Device::SetOperationMode(uint16_t ui16Bits, bool bOrIn)
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    m_ui16OperationMode = bOrIn ? static_cast<uint16_t>(m_ui16OperationMode | ui16Bits) : ui16Bits;
}

uint16_t Device::GetOperationMode()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_ui16OperationMode;
}

void Device::SetOperationKind(uint16_t ui16Bits, bool bOrIn)
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    m_ui16OperationKind = bOrIn ? static_cast<uint16_t>(m_ui16OperationKind | ui16Bits) : ui16Bits;
}

uint16_t Device::GetOperationKind()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_ui16OperationKind;
}

void Device::SetAuthState(uint16_t ui16Value, bool bHigh)
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    if (bHigh)
        m_ui16AuthState = static_cast<uint16_t>((m_ui16AuthState & 0x00FF) | (ui16Value & 0xFF00));
    else
        m_ui16AuthState = static_cast<uint16_t>((m_ui16AuthState & 0xFF00) | (ui16Value & 0x00FF));
}

uint16_t Device::GetAuthState(bool bHigh)
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return bHigh ? static_cast<uint16_t>(m_ui16AuthState & 0xFF00)
                 : static_cast<uint16_t>(m_ui16AuthState & 0x00FF);
}

uint8_t Device::GetAuthStateLocked()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return static_cast<uint8_t>(m_ui16AuthState & 0xFF);
}

void Device::SetPhase(int nPhase)
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    m_nPhase = nPhase;
}

int Device::GetPhase()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_nPhase;
}

// ---------------------------------------------------------------------------
// Session password

Device::PasswordRefusal Device::CheckPassword(const wxString& strPassword)
{
    if (strPassword.empty())
        return ePASSWORD_EMPTY;
    if (strPassword.length() > PASSWORD_MAX_LENGTH)
        return ePASSWORD_TOO_LONG;
    for (wxString::const_iterator it = strPassword.begin(); it != strPassword.end(); ++it)
    {
        uint8_t ui8Byte = 0;
        if (!EncodeCp1252Char(*it, ui8Byte) || ui8Byte == 0)
            return ePASSWORD_UNKNOWN_CHARACTER;
    }
    return ePASSWORD_FITS;
}

size_t Device::GetMaxPasswordLength()
{
    return PASSWORD_MAX_LENGTH;
}

bool Device::SetPassword(const wxString& strPassword)
{
    if (CheckPassword(strPassword) != ePASSWORD_FITS)
        return false;

    uint8_t* pNew = new (std::nothrow) uint8_t[PASSWORD_BLOCK_LENGTH];
    if (pNew == nullptr)
        return false;
    std::memset(pNew, 0, PASSWORD_BLOCK_LENGTH);

    // The clock compares the bytes of its own code page; a character that has
    // none (or a zero byte, which would end the password early) is refused
    // rather than replaced, so the user never sends a password he did not type.
    size_t nBytes = 0;
    for (wxString::const_iterator it = strPassword.begin(); it != strPassword.end(); ++it)
    {
        uint8_t ui8Byte = 0;
        if (nBytes >= PASSWORD_MAX_LENGTH || !EncodeCp1252Char(*it, ui8Byte) || ui8Byte == 0)
        {
            Wipe(pNew, PASSWORD_BLOCK_LENGTH);
            delete[] pNew;
            return false;
        }
        pNew[nBytes++] = ui8Byte;
    }

    wxCriticalSectionLocker lock(m_CriticalSection);
    ReleasePasswordLocked();
    m_pSessionPassword = pNew;
    return true;
}

void Device::ClearPassword()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    ReleasePasswordLocked();
    // Forgotten means forgotten: no trial puts the earlier one back.
    EndPasswordTrialLocked();
}

bool Device::HasPassword()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    return m_pSessionPassword != nullptr;
}

void Device::ReleasePasswordLocked()
{
    if (m_pSessionPassword != nullptr)
    {
        Wipe(m_pSessionPassword, PASSWORD_BLOCK_LENGTH);
        delete[] m_pSessionPassword;
        m_pSessionPassword = nullptr;
    }
}

void Device::KeepPasswordBeforePrompt()
{
    // Without room for the copy a dropped trial leaves nothing held, which
    // still sends no clock a password that was not accepted.
    uint8_t* pCopy = new (std::nothrow) uint8_t[PASSWORD_BLOCK_LENGTH];
    wxCriticalSectionLocker lock(m_CriticalSection);
    // A second prompt of the same trial (the answer to the first was
    // refused) keeps what came before the first.
    if (!m_bPromptedPasswordOnTrial && m_pSessionPassword != nullptr && pCopy != nullptr)
    {
        std::memcpy(pCopy, m_pSessionPassword, PASSWORD_BLOCK_LENGTH);
        m_pPasswordBeforePrompt = pCopy;
    }
    else
        delete[] pCopy;
    m_bPromptedPasswordOnTrial = true;
}

void Device::AcceptPromptedPassword()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    EndPasswordTrialLocked();
}

void Device::EndPasswordTrialLocked()
{
    if (m_pPasswordBeforePrompt != nullptr)
    {
        Wipe(m_pPasswordBeforePrompt, PASSWORD_BLOCK_LENGTH);
        delete[] m_pPasswordBeforePrompt;
        m_pPasswordBeforePrompt = nullptr;
    }
    m_bPromptedPasswordOnTrial = false;
}

void Device::DropPromptedPassword()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    if (!m_bPromptedPasswordOnTrial)
        return;
    ReleasePasswordLocked();
    m_pSessionPassword = m_pPasswordBeforePrompt;
    m_pPasswordBeforePrompt = nullptr;
    m_bPromptedPasswordOnTrial = false;
    // A cancelled or failed exchange keeps its state; one that would send
    // the dropped answer now sends what is held, when the clock asks.
    const uint16_t ui16State = m_ui16AuthState & 0xFF;
    if (ui16State == eAUTH_SEND_PASSWORD || ui16State == eAUTH_PASSWORD_HELD)
        m_ui16AuthState = static_cast<uint16_t>((m_ui16AuthState & 0xFF00) |
                                                (m_pSessionPassword != nullptr ? eAUTH_PASSWORD_HELD : eAUTH_NONE));
}

bool Device::HoldsNewPassword(bool bAdministrator)
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    const uint8_t* pNew = bAdministrator ? m_aui8NewAdministratorPassword : m_aui8NewOperatorPassword;
    return m_pSessionPassword != nullptr && pNew[0] != 0 &&
           std::memcmp(m_pSessionPassword, pNew, PASSWORD_BLOCK_LENGTH) == 0;
}

bool Device::MayAskForPassword()
{
    // While it is open which password the clock has, a typed one would only
    // be a third guess that the clock counts against it.
    if (m_eUncertainChange == eCHANGE_UNCERTAIN)
        return false;
    return !m_bPromptCancelled || (!m_bSessionPasswordChanged && GetPhase() != ePHASE_ENDING_SESSION);
}

void Device::BeginUncertainChange()
{
    EndUncertainChange();
    uint8_t* pCopy = new (std::nothrow) uint8_t[PASSWORD_BLOCK_LENGTH];
    {
        wxCriticalSectionLocker lock(m_CriticalSection);
        if (m_pSessionPassword != nullptr && pCopy != nullptr)
        {
            std::memcpy(pCopy, m_pSessionPassword, PASSWORD_BLOCK_LENGTH);
            m_pPasswordIfNotTaken = pCopy;
            pCopy = nullptr;
        }
    }
    delete[] pCopy;
    m_bTriedPasswordIfNotTaken = false;
    m_eUncertainChange = eCHANGE_UNCERTAIN;
}

bool Device::TryPasswordIfNotTaken()
{
    if (m_eUncertainChange != eCHANGE_UNCERTAIN || m_bTriedPasswordIfNotTaken)
        return false;
    wxCriticalSectionLocker lock(m_CriticalSection);
    if (m_pPasswordIfNotTaken == nullptr)
        return false;
    m_bTriedPasswordIfNotTaken = true;
    // The new one stays with the write body, which holds it again when this
    // one is refused too.
    ReleasePasswordLocked();
    m_pSessionPassword = m_pPasswordIfNotTaken;
    m_pPasswordIfNotTaken = nullptr;
    m_ui16AuthState = static_cast<uint16_t>((m_ui16AuthState & 0xFF00) | eAUTH_SEND_PASSWORD);
    return true;
}

void Device::SettleUncertainChange()
{
    if (m_eUncertainChange == eCHANGE_UNCERTAIN)
        m_eUncertainChange = m_bTriedPasswordIfNotTaken ? eCHANGE_NOT_TAKEN : eCHANGE_TAKEN;
}

void Device::EndUncertainChange()
{
    wxCriticalSectionLocker lock(m_CriticalSection);
    if (m_pPasswordIfNotTaken != nullptr)
    {
        Wipe(m_pPasswordIfNotTaken, PASSWORD_BLOCK_LENGTH);
        delete[] m_pPasswordIfNotTaken;
        m_pPasswordIfNotTaken = nullptr;
    }
    m_bTriedPasswordIfNotTaken = false;
    m_eUncertainChange = eCHANGE_NONE;
}

void Device::ResetSessionPasswordState()
{
    m_bPromptCancelled = false;
    m_bSessionPasswordChanged = false;
    EndUncertainChange();
}

void Device::SetPasswordPrompter(const PasswordPrompter& prompter)
{
    m_PasswordPrompter = prompter;
}
