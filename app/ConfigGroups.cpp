/*
 * Moves a page's values to and from the groups of a wxConfigBase and reports each failure through
 * ShowPageMessage. The writer passes each key through BeginWrite and EndWrite, which share a
 * success flag that never rises again once it has dropped. The reader is layered: ReadRaw fetches
 * the stored text, ReadText adds the box for a missing key, and the typed reads trim, convert and
 * check on top of that. SelectGroup has to come first on both classes, because keys are looked up
 * relative to the path it sets.
 */
#include "ConfigGroups.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "Device.h"
#include "PageHelpers.h"

namespace
{
// The hold that collects messages at present, or null while boxes are shown at once. It has no
// lock, hence the limit to the GUI thread.
PageMessageHold* s_pHold = nullptr;
}

void ShowPageMessage(const wxString& strText)
{
    if (s_pHold != nullptr)
        s_pHold->m_aHeld.Add(strText);
    else
        wxMessageBox(strText, _("Message"), wxOK | wxCENTRE, nullptr);
}

// A second hold stays inactive where the assertion does not stop it: messages keep going to the
// first one, and the second one's destructor leaves that registration alone.
PageMessageHold::PageMessageHold() : m_bActive(s_pHold == nullptr)
{
    wxASSERT_MSG(m_bActive, "page messages are already held");
    if (m_bActive)
        s_pHold = this;
}

PageMessageHold::~PageMessageHold()
{
    // Texts still held are dropped unseen here; only ShowHeld brings them up.
    if (m_bActive)
        s_pHold = nullptr;
}

void PageMessageHold::ShowHeld()
{
    // The hold must be unregistered before the loop, or ShowPageMessage would add each text to
    // m_aHeld again instead of showing it. Clearing m_bActive keeps the destructor from resetting
    // a pointer that a later hold may have set by then.
    if (m_bActive)
        s_pHold = nullptr;
    m_bActive = false;
    for (const wxString& strText : m_aHeld)
        ShowPageMessage(strText);
    m_aHeld.clear();
}

// ---------------------------------------------------------------------------
// Writing

ConfigGroupWriter::ConfigGroupWriter(wxConfigBase* pConfig)
    : m_pConfig(pConfig), m_bOk(pConfig != nullptr)
{
}

void ConfigGroupWriter::SelectGroup(const wxString& strGroup)
{
    // Without a configuration object m_bOk is already false, so the next write reports the
    // failure.
    if (m_pConfig != nullptr)
        m_pConfig->SetPath("/" + strGroup);
}

// Also stands in for a null check: m_bOk starts false when m_pConfig is null, so the Write calls
// behind this gate are not reached.
bool ConfigGroupWriter::BeginWrite(const wxString& strLabel)
{
    if (m_bOk)
        return true;
    // An earlier key of this call was not saved: this one is skipped.
    ShowPageMessage(wxString::Format(_("There was an error saving the %s value"), strLabel));
    return false;
}

// A good write leaves the flag as it is. After one failure each later key is refused by BeginWrite
// with its own box, so a failure followed by three more keys shows four boxes.
bool ConfigGroupWriter::EndWrite(bool bWritten, const wxString& strLabel)
{
    if (!bWritten)
    {
        // The key that failed is reported too, so that a failure of a
        // group's last key does not go unmentioned when the file is dropped.
        m_bOk = false;
        ShowPageMessage(wxString::Format(_("There was an error saving the %s value"), strLabel));
    }
    return bWritten;
}

bool ConfigGroupWriter::WriteString(const wxString& strKey, const wxString& strValue,
                                    const wxString& strLabel)
{
    if (!BeginWrite(strLabel))
        return false;
    return EndWrite(m_pConfig->Write(strKey, strValue), strLabel);
}

bool ConfigGroupWriter::WriteLong(const wxString& strKey, long nValue, const wxString& strLabel)
{
    if (!BeginWrite(strLabel))
        return false;
    return EndWrite(m_pConfig->Write(strKey, nValue), strLabel);
}

bool ConfigGroupWriter::WriteEnable(const wxString& strKey, bool bValue, const wxString& strLabel)
{
    // The two words are not translated, so files do not depend on the language of the user
    // interface.
    return WriteString(strKey, bValue ? "Enable" : "Disable", strLabel);
}

bool ConfigGroupWriter::WriteChoice(const wxString& strKey, const wxString& strDisplayText,
                                    const wxString& strLabel)
{
    return WriteString(strKey, ChoiceText(strDisplayText), strLabel);
}

void ConfigGroupWriter::DeleteEntry(const wxString& strKey)
{
    // The false keeps the group when its last key goes. Otherwise the emptied group would be
    // deleted and the path moved to its parent, where the following writes would land.
    if (m_pConfig != nullptr && m_pConfig->HasEntry(strKey))
        m_pConfig->DeleteEntry(strKey, false);
}

wxString ConfigGroupWriter::ChoiceText(const wxString& strDisplayText)
{
    wxString strText(strDisplayText);
    // Only the space character goes, wherever it stands: "Time and Date" becomes "TimeandDate". To
    // match a stored choice against a list, put the list's texts through this function too.
    strText.Replace(" ", "");
    return strText;
}

// ---------------------------------------------------------------------------
// Reading

ConfigGroupReader::ConfigGroupReader(wxConfigBase* pConfig) : m_pConfig(pConfig)
{
}

bool ConfigGroupReader::SelectGroup(const wxString& strGroup)
{
    m_strGroup = strGroup;
    // A name without the slash would be looked up below the group selected before: "B" after "/A"
    // would mean "/A/B".
    const wxString strPath = strGroup.StartsWith("/") ? strGroup : "/" + strGroup;
    // On failure the path stays at the earlier group while m_strGroup already names the new one,
    // so the caller must not go on reading keys.
    if (m_pConfig == nullptr || !m_pConfig->HasGroup(strPath))
    {
        ShowPageMessage(wxString::Format(_("Error reading '%s' section"), strGroup));
        return false;
    }
    m_pConfig->SetPath(strPath);
    return true;
}

bool ConfigGroupReader::Unreadable(const wxString& strKey)
{
    ShowPageMessage(wxString::Format(_("Error reading '%s' value from '%s' section"), strKey, m_strGroup));
    return false;
}

bool ConfigGroupReader::ReadRaw(const wxString& strKey, wxString* pValue) const
{
    if (m_pConfig == nullptr || !m_pConfig->HasEntry(strKey))
        return false;
    // Values are the clock's own texts (a broadcast format string may hold
    // a dollar sign or a backslash), never references to the environment.
    const bool bExpand = m_pConfig->IsExpandingEnvVars();
    m_pConfig->SetExpandEnvVars(false);
    const bool bRead = m_pConfig->Read(strKey, pValue);
    // Put back whether or not the read succeeded, since the setting belongs to the whole
    // configuration object and not to this reader.
    m_pConfig->SetExpandEnvVars(bExpand);
    return bRead;
}

bool ConfigGroupReader::ReadText(const wxString& strKey, wxString* pValue)
{
    if (!ReadRaw(strKey, pValue))
        return Unreadable(strKey);
    return true;
}

bool ConfigGroupReader::HoldsNoValue(const std::vector<wxString>& astrKeys,
                                     const std::vector<wxString>& astrOptional) const
{
    wxString strText;
    // ReadRaw keeps this silent. Nothing is trimmed, so a text made only of blanks counts as a
    // value.
    for (const wxString& strKey : astrKeys)
        if (!ReadRaw(strKey, &strText) || !strText.empty())
            return false;
    for (const wxString& strKey : astrOptional)
        if (ReadRaw(strKey, &strText) && !strText.empty())
            return false;
    return true;
}

bool ConfigGroupReader::ReadString(const wxString& strKey, wxString* pValue)
{
    // Reading into a local leaves *pValue untouched on failure, as the typed reads below do too. A
    // null pValue just checks that the key can be read.
    wxString strValue;
    if (!ReadText(strKey, &strValue))
        return false;
    if (pValue != nullptr)
        *pValue = strValue;
    return true;
}

bool ConfigGroupReader::ReadWord(const wxString& strKey, wxString* pValue)
{
    wxString strValue;
    if (!ReadText(strKey, &strValue))
        return false;
    if (pValue != nullptr)
        *pValue = strValue.Trim(true).Trim(false);
    return true;
}

bool ConfigGroupReader::ReadLong(const wxString& strKey, long* pValue)
{
    wxString strText;
    if (!ReadText(strKey, &strText))
        return false;

    // ToLong refuses trailing characters and values beyond a long, so a
    // number too large for the key is not folded into a small one.  A number
    // key that holds no number could not be read at all, as a missing one.
    long nValue = 0;
    const wxString strTrimmed = wxString(strText).Trim(true).Trim(false);
    // " 42 " gives 42, while "42x" and an empty text are unreadable. The base is ten, so "010" is
    // ten.
    if (strTrimmed.empty() || !strTrimmed.ToLong(&nValue))
    {
        return Unreadable(strKey);
    }
    if (pValue != nullptr)
        *pValue = nValue;
    return true;
}

bool ConfigGroupReader::ReadLong(const wxString& strKey, long* pValue, long nMin, long nMax)
{
    long nValue = 0;
    if (!ReadLong(strKey, &nValue))
        return false;
    // Both bounds are included. With 0..255, 255 is taken and 256 is reported, where narrowing it
    // to 8 bits would have made it 0. The refused number never reaches *pValue.
    if (nValue < nMin || nValue > nMax)
        return Invalid(strKey, nValue);
    if (pValue != nullptr)
        *pValue = nValue;
    return true;
}

bool ConfigGroupReader::ReadDouble(const wxString& strKey, double* pValue)
{
    wxString strText;
    if (!ReadText(strKey, &strText))
        return false;

    // Files are written with the C library's number format; accept the
    // user's locale as well for files edited by hand.
    double dValue = 0.0;
    const wxString strTrimmed = wxString(strText).Trim(true).Trim(false);
    // The C format is tried first, so "1.5" means the same in every locale; "1,5" fails there and
    // is read only where the user's locale has a decimal comma.
    if (strTrimmed.empty() || !(strTrimmed.ToCDouble(&dValue) || strTrimmed.ToDouble(&dValue)))
    {
        return Unreadable(strKey);
    }
    if (pValue != nullptr)
        *pValue = dValue;
    return true;
}

bool ConfigGroupReader::ReadEnable(const wxString& strKey, bool* pbValue)
{
    wxString strText;
    if (!ReadWord(strKey, &strText))
        return false;

    uint8_t ui8Value = 0;
    // A missing key has already had its box from ReadWord, so a failed read shows just one.
    if (!Device::ParseEnabledText(strText, &ui8Value, false, 0))
        return Invalid(strKey, strText);
    if (pbValue != nullptr)
        *pbValue = (ui8Value != 0);
    return true;
}

bool ConfigGroupReader::Invalid(const wxString& strKey, const wxString& strValueText)
{
    ShowPageMessage(wxString::Format(_("Invalid '%s' value (%s) in '%s' section"), strKey,
                                     QuotedValue(strValueText), m_strGroup));
    return false;
}

// Separate from the long form because an int argument would otherwise convert equally well to long
// and to double, and the call would be ambiguous.
bool ConfigGroupReader::Invalid(const wxString& strKey, int nValue)
{
    ShowPageMessage(wxString::Format(_("Invalid '%s' value (%d) in '%s' section"), strKey, nValue,
                                     m_strGroup));
    return false;
}

bool ConfigGroupReader::Invalid(const wxString& strKey, long nValue)
{
    ShowPageMessage(wxString::Format(_("Invalid '%s' value (%ld) in '%s' section"), strKey, nValue,
                                     m_strGroup));
    return false;
}

// A number such as 1e300 in a file prints with hundreds of digits: it is
// quoted like a text.
bool ConfigGroupReader::Invalid(const wxString& strKey, double dValue)
{
    return Invalid(strKey, wxString::Format("%f", dValue));
}

bool ConfigGroupReader::InvalidThreeDecimals(const wxString& strKey, double dValue)
{
    // The number is rounded for the box: 0.12345 shows as 0.123.
    return Invalid(strKey, wxString::Format("%0.3f", dValue));
}
