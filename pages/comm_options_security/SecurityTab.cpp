#include "SecurityTab.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "ConfigGroups.h"
#include "Device.h"
#include "PageHelpers.h"

const long SecurityTab::ID_SECURITY_LEVEL_CHECKBOX = wxNewId();
const long SecurityTab::ID_CHOICE_SECURITY_LEVEL = wxNewId();
const long SecurityTab::ID_STATICTEXT2 = wxNewId();
const long SecurityTab::ID_STATICTEXT3 = wxNewId();
const long SecurityTab::ID_TEXTCTRL1 = wxNewId();
const long SecurityTab::ID_STATICTEXT6 = wxNewId();
const long SecurityTab::ID_TEXTCTRL2 = wxNewId();
const long SecurityTab::ID_STATICTEXT7 = wxNewId();
const long SecurityTab::ID_STATICTEXT8 = wxNewId();
const long SecurityTab::ID_TEXTCTRL3 = wxNewId();
const long SecurityTab::ID_ADMINISTRATOR_PASSWORD_CHECKBOX = wxNewId();
const long SecurityTab::ID_TEXTCTRL4 = wxNewId();
const long SecurityTab::ID_OPERATOR_PASSWORD_CHECKBOX = wxNewId();
const long SecurityTab::ID_TEXTCTRL5 = wxNewId();
const long SecurityTab::ID_ANTI_SPOOF = wxNewId();
const long SecurityTab::ID_STATICTEXT9 = wxNewId();
const long SecurityTab::ID_SPINCTRL1 = wxNewId();
const long SecurityTab::ID_ANTI_SPOOF_RELOCK = wxNewId();
const long SecurityTab::ID_ANTI_SPOOF_AUTO_RELOCK = wxNewId();
const long SecurityTab::ID_SPINCTRL2 = wxNewId();
const long SecurityTab::ID_STATICTEXT5 = wxNewId();
const long SecurityTab::ID_STATICTEXT1 = wxNewId();
const long SecurityTab::ID_TEXTCTRL7 = wxNewId();
const long SecurityTab::ID_STATICTEXT10 = wxNewId();
const long SecurityTab::ID_TEXTCTRL8 = wxNewId();
const long SecurityTab::ID_STATICTEXT4 = wxNewId();
const long SecurityTab::ID_TEXTCTRL6 = wxNewId();

namespace
{
const int MAX_SECURITY_LEVEL = 5;
const int SECURITY_LEVEL_COUNT = MAX_SECURITY_LEVEL + 1;

// What each security level leaves usable (index = level).
const char* const LCD_TEXTS[SECURITY_LEVEL_COUNT] = {"Enabled", "Enabled", "Enabled",
                                                     "Enabled", "Enabled", "Disabled"};
const char* const KEYPAD_TEXTS[SECURITY_LEVEL_COUNT] = {
    "All Enabled",           "Non-Configuration Only", "Non-Configuration Only",
    "TIME and Status Related", "TIME Only",            "All Disabled"};
const char* const COMMAND_TEXTS[SECURITY_LEVEL_COUNT] = {
    "All Enabled",            "Limited Configuration", "Configuration Disabled",
    "Non-Configuration Only", "All Disabled",          "All Disabled"};

// Spoofing state text by bit 0 of the state word.
const char* const SPOOF_STATE_TEXTS[2] = {"Normal", "Spoofing Detected"};

const int MAX_SPOOF_THRESHOLD = 400;
// 99 days in seconds.
const int MAX_AUTO_RELOCK_SECONDS = 8553600;
// Offered when "Attempt Re-lock after" is ticked in place of an "off" the
// page holds.
const int DEFAULT_AUTO_RELOCK_SECONDS = 3600;

// A threshold or re-lock time the clock or a file gave beyond the page's
// range goes into a file at the range's end, as older programs read it, and
// whole beside it under a key they do not know.
const char* const THRESHOLD_EXACT_KEY = "ThresholdExact";
const char* const AUTO_RELOCK_EXACT_KEY = "AutoRelockExact";

// The items that name the spoofing values in boxes, as the save-error box
// names them.
const char* const DETECTION_ITEM = "Spoof Detection";
const char* const THRESHOLD_ITEM = "Spoof Threshold";
const char* const AUTO_RELOCK_ITEM = "Spoof Auto Re-lock";
const char* const RELOCK_ITEM = "Spoof Re-lock";
// A password dialog takes one character more than the Device accepts, so
// that an over-long entry is refused rather than silently cut.
const unsigned long PASSWORD_DIALOG_MAX_LENGTH = 16;

wxArrayString ToArray(const char* const* ppszTexts, size_t nCount)
{
    wxArrayString astrTexts;
    for (size_t n = 0; n < nCount; ++n)
        astrTexts.Add(ppszTexts[n]);
    return astrTexts;
}

// Overwrites a password's characters before its string goes.
void WipeString(wxString& str)
{
    for (wxString::iterator it = str.begin(); it != str.end(); ++it)
        *it = ' ';
    str.clear();
}

wxTextCtrl* NewReadOnlyText(wxWindow* pParent, long nId, const char* pszName)
{
    wxTextCtrl* pText = new wxTextCtrl(pParent, nId, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, wxTE_READONLY, wxDefaultValidator, pszName);
    pText->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    return pText;
}

wxTextCtrl* NewPasswordText(wxWindow* pParent, long nId, const char* pszName)
{
    wxTextCtrl* pText = new wxTextCtrl(pParent, nId, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, wxTE_READONLY | wxTE_PASSWORD,
                                       wxDefaultValidator, pszName);
    pText->SetMaxLength(PASSWORD_DIALOG_MAX_LENGTH);
    return pText;
}

wxStaticText* NewLabel(wxWindow* pParent, long nId, const wxString& strLabel, const char* pszName)
{
    return new wxStaticText(pParent, nId, strLabel, wxDefaultPosition, wxDefaultSize, 0, pszName);
}

// A label set in under its heading.
wxSizer* Indented(wxWindow* pLabel)
{
    wxBoxSizer* pSizer = new wxBoxSizer(wxHORIZONTAL);
    pSizer->AddSpacer(15);
    pSizer->Add(pLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return pSizer;
}

wxCheckBox* NewCheckBox(wxWindow* pParent, long nId, const wxString& strLabel, const char* pszName,
                        long nStyle = 0)
{
    wxCheckBox* pBox = new wxCheckBox(pParent, nId, strLabel, wxDefaultPosition, wxDefaultSize, nStyle,
                                      wxDefaultValidator, pszName);
    // A three-state box stands for a record, which holds no value until
    // somebody gives it one.
    if (pBox->Is3State())
        ShowBoxNoValue(pBox);
    else
        pBox->SetValue(false);
    return pBox;
}

// The number a spin control shows for a value: the control holds no more
// than an int.
int SpinValueOf(uint32_t ui32Value)
{
    return static_cast<int>(std::min<uint32_t>(ui32Value, INT_MAX));
}

// Shows a value the clock or a file gave in a spin control whose range
// starts at nMin and ends at nMax, or at the value when it lies beyond.
void ShowGivenSpinValue(wxSpinCtrl* pSpin, int nMin, int nMax, uint32_t ui32Value)
{
    pSpin->SetRange(nMin, std::max(nMax, SpinValueOf(ui32Value)));
    pSpin->SetValue(SpinValueOf(ui32Value));
}

// A box's on/off text, or nothing for a box without a value.
wxString BoxText(const wxCheckBox* pBox)
{
    return BoxHoldsValue(pBox) ? EnabledText(BoxTicked(pBox)) : wxString();
}

// Reads the key that keeps a value beyond the page's range whole, when the
// file holds it: the whole value stands for the one read from its key within
// the range (*pnValue) while that key holds it as far as the range goes.
// False, after its box, when the whole value cannot be read or lies beyond
// the record.
bool ReadExactKey(wxConfigBase* pConfig, ConfigGroupReader& reader, const char* pszKey, long nRecordMax,
                  long nPageMax, long* pnValue)
{
    if (!pConfig->HasEntry(pszKey))
        return true;
    long nExact = 0;
    if (!reader.ReadLong(pszKey, &nExact, 0, nRecordMax))
        return false;
    *pnValue = WholeValueWhileOlderKeysAgree(*pnValue, nExact,
                                             [nPageMax](long nValue) { return std::min(nValue, nPageMax); });
    return true;
}

// Reads an on/off key of a record that is not all empty: an empty word could
// not be read, as an empty number cannot.
bool ReadEnableKey(ConfigGroupReader& reader, const wxString& strKey, bool* pbValue)
{
    if (reader.HoldsNoValue({strKey}))
    {
        ShowPageMessage(wxString::Format(_("Error reading '%s' value from '%s' section"), strKey,
                                         reader.GetGroup()));
        return false;
    }
    return reader.ReadEnable(strKey, pbValue);
}
} // namespace

wxString SecurityTab::ComPortCommandsText(unsigned int nLevel)
{
    return nLevel < SECURITY_LEVEL_COUNT ? wxString(COMMAND_TEXTS[nLevel]) : wxString();
}

SecurityTab::SecurityTab(wxWindow* pParent, wxWindowID WXUNUSED(id), const wxPoint& WXUNUSED(pos),
                         const wxSize& WXUNUSED(size), Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "SecurityTab needs the Device");
    Create(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");

    const int nFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pLeft = new wxBoxSizer(wxVERTICAL);

    // Security level
    wxStaticBoxSizer* pSecurity = new wxStaticBoxSizer(wxVERTICAL, this, _("Security"));
    wxBoxSizer* pLevelRow = new wxBoxSizer(wxHORIZONTAL);
    m_pLevelBox = NewCheckBox(this, ID_SECURITY_LEVEL_CHECKBOX, _("Device Security Level"),
                              "ID_SECURITY_LEVEL_CHECKBOX");
    pLevelRow->Add(m_pLevelBox, 0, nFlags, 5);
    m_pLevel = new wxChoice(this, ID_CHOICE_SECURITY_LEVEL, wxDefaultPosition, wxDefaultSize, 0,
                            nullptr, 0, wxDefaultValidator, "ID_CHOICE_SECURITY_LEVEL");
    for (int nLevel = 0; nLevel <= MAX_SECURITY_LEVEL; ++nLevel)
        m_pLevel->Append(wxString::Format("%d", nLevel));
    pLevelRow->Add(m_pLevel, 0, nFlags, 5);
    pSecurity->Add(pLevelRow, 0, wxALL | wxALIGN_LEFT, 0);

    wxFlexGridSizer* pLevelGrid = new wxFlexGridSizer(0, 2, 0, 0);
    pLevelGrid->Add(NewLabel(this, ID_STATICTEXT2, _("Front Panel"), "ID_STATICTEXT2"), 0, nFlags, 5);
    pLevelGrid->AddSpacer(0);
    pLevelGrid->Add(Indented(NewLabel(this, ID_STATICTEXT3, _("LCD"), "ID_STATICTEXT3")), 0,
                    wxALIGN_CENTER_VERTICAL, 0);
    m_pLCDText = NewReadOnlyText(this, ID_TEXTCTRL1, "ID_TEXTCTRL1");
    // The three descriptions share the column's width.
    pLevelGrid->Add(m_pLCDText, 0, wxALL | wxEXPAND, 5);
    pLevelGrid->Add(Indented(NewLabel(this, ID_STATICTEXT6, _("Keypad"), "ID_STATICTEXT6")), 0,
                    wxALIGN_CENTER_VERTICAL, 0);
    m_pKeypadText = NewReadOnlyText(this, ID_TEXTCTRL2, "ID_TEXTCTRL2");
    pLevelGrid->Add(m_pKeypadText, 0, wxALL | wxEXPAND, 5);
    pLevelGrid->Add(NewLabel(this, ID_STATICTEXT7, _("COM Ports"), "ID_STATICTEXT7"), 0, nFlags, 5);
    pLevelGrid->AddSpacer(0);
    pLevelGrid->Add(Indented(NewLabel(this, ID_STATICTEXT8, _("Commands"), "ID_STATICTEXT8")), 0,
                    wxALIGN_CENTER_VERTICAL, 0);
    m_pCommandsText = NewReadOnlyText(this, ID_TEXTCTRL3, "ID_TEXTCTRL3");
    pLevelGrid->Add(m_pCommandsText, 0, wxALL | wxEXPAND, 5);
    pSecurity->Add(pLevelGrid, 0, wxALL | wxALIGN_LEFT, 0);
    pLeft->Add(pSecurity, 0, wxALL | wxEXPAND, 5);

    // New passwords
    wxStaticBoxSizer* pPasswords = new wxStaticBoxSizer(wxVERTICAL, this, _("Passwords"));
    wxFlexGridSizer* pPasswordGrid = new wxFlexGridSizer(0, 2, 0, 0);
    m_pAdministratorBox = NewCheckBox(this, ID_ADMINISTRATOR_PASSWORD_CHECKBOX, _("Administrator"),
                                      "ID_ADMINISTRATOR_PASSWORD_CHECKBOX");
    pPasswordGrid->Add(m_pAdministratorBox, 0, nFlags, 5);
    m_pAdministratorText = NewPasswordText(this, ID_TEXTCTRL4, "ID_TEXTCTRL4");
    pPasswordGrid->Add(m_pAdministratorText, 0, nFlags, 5);
    m_pOperatorBox = NewCheckBox(this, ID_OPERATOR_PASSWORD_CHECKBOX, _("Operator"),
                                 "ID_OPERATOR_PASSWORD_CHECKBOX");
    pPasswordGrid->Add(m_pOperatorBox, 0, nFlags, 5);
    m_pOperatorText = NewPasswordText(this, ID_TEXTCTRL5, "ID_TEXTCTRL5");
    pPasswordGrid->Add(m_pOperatorText, 0, nFlags, 5);
    pPasswords->Add(pPasswordGrid, 0, wxALL | wxALIGN_LEFT, 0);
    pLeft->Add(pPasswords, 0, wxALL | wxEXPAND, 5);
    pTopSizer->Add(pLeft, 0, wxALL | wxALIGN_TOP, 0);

    // Spoofing
    wxStaticBoxSizer* pSpoofing = new wxStaticBoxSizer(wxVERTICAL, this, _("Spoofing"));
    wxFlexGridSizer* pSpoofGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // The spoofing boxes show "no value" for a record nobody gave.
    m_pSpoofBox = NewCheckBox(this, ID_ANTI_SPOOF, _("Enable Detection"), "ID_ANTI_SPOOF", wxCHK_3STATE);
    pSpoofGrid->Add(m_pSpoofBox, 0, nFlags, 5);
    pSpoofGrid->AddSpacer(0);
    m_pThresholdLabel = NewLabel(this, ID_STATICTEXT9, _("Threshold"), "ID_STATICTEXT9");
    pSpoofGrid->Add(m_pThresholdLabel, 0, nFlags, 5);
    m_pThreshold = new wxSpinCtrl(this, ID_SPINCTRL1, "0", wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, MAX_SPOOF_THRESHOLD, 0, "ID_SPINCTRL1");
    pSpoofGrid->Add(m_pThreshold, 0, nFlags, 5);
    m_pRelockBox = NewCheckBox(this, ID_ANTI_SPOOF_RELOCK, _("Enable Re-locking"),
                               "ID_ANTI_SPOOF_RELOCK", wxCHK_3STATE);
    pSpoofGrid->Add(m_pRelockBox, 0, nFlags, 5);
    pSpoofGrid->AddSpacer(0);
    m_pAutoRelockBox = NewCheckBox(this, ID_ANTI_SPOOF_AUTO_RELOCK, _("Attempt Re-lock after"),
                                   "ID_ANTI_SPOOF_AUTO_RELOCK", wxCHK_3STATE);
    pSpoofGrid->Add(m_pAutoRelockBox, 0, nFlags, 5);
    wxBoxSizer* pSecondsCell = new wxBoxSizer(wxHORIZONTAL);
    m_pAutoRelockSeconds = new wxSpinCtrl(this, ID_SPINCTRL2, "0", wxDefaultPosition,
                                          wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                          MAX_AUTO_RELOCK_SECONDS, 0, "ID_SPINCTRL2");
    pSecondsCell->Add(m_pAutoRelockSeconds, 0, nFlags, 5);
    pSecondsCell->Add(NewLabel(this, ID_STATICTEXT5, _("seconds"), "ID_STATICTEXT5"), 0,
                      nFlags, 5);
    pSpoofGrid->Add(pSecondsCell, 0, wxALIGN_CENTER_VERTICAL, 0);
    m_pStatusLabel = NewLabel(this, ID_STATICTEXT1, _("Status"), "ID_STATICTEXT1");
    pSpoofGrid->Add(m_pStatusLabel, 0, nFlags, 5);
    m_pStatusText = NewReadOnlyText(this, ID_TEXTCTRL7, "ID_TEXTCTRL7");
    pSpoofGrid->Add(m_pStatusText, 0, nFlags, 5);
    m_pReceiverStatusLabel = NewLabel(this, ID_STATICTEXT10, _("Receiver Status"), "ID_STATICTEXT10");
    pSpoofGrid->Add(m_pReceiverStatusLabel, 0, nFlags, 5);
    m_pReceiverStatusText = NewReadOnlyText(this, ID_TEXTCTRL8, "ID_TEXTCTRL8");
    pSpoofGrid->Add(m_pReceiverStatusText, 0, nFlags, 5);
    m_pCompositeLabel = NewLabel(this, ID_STATICTEXT4, _("Composite Value"), "ID_STATICTEXT4");
    pSpoofGrid->Add(m_pCompositeLabel, 0, nFlags, 5);
    m_pCompositeText = NewReadOnlyText(this, ID_TEXTCTRL6, "ID_TEXTCTRL6");
    pSpoofGrid->Add(m_pCompositeText, 0, nFlags, 5);
    pSpoofing->Add(pSpoofGrid, 0, wxALL | wxALIGN_LEFT, 0);
    pTopSizer->Add(pSpoofing, 0, wxALL | wxALIGN_TOP, 5);

    Bind(wxEVT_CHOICE, &SecurityTab::OnSecurityLevelChoice, this, ID_CHOICE_SECURITY_LEVEL);
    for (long nId : {ID_SPINCTRL1, ID_SPINCTRL2})
        Bind(wxEVT_SPINCTRL, &SecurityTab::OnSpoofSpin, this, nId);
    // An emptied part is asked for: the toolkit must not fill it in.
    KeepEmptiedSpinEmpty(m_pThreshold);
    KeepEmptiedSpinEmpty(m_pAutoRelockSeconds);
    for (long nId : {ID_SECURITY_LEVEL_CHECKBOX, ID_ADMINISTRATOR_PASSWORD_CHECKBOX,
                     ID_OPERATOR_PASSWORD_CHECKBOX, ID_ANTI_SPOOF, ID_ANTI_SPOOF_RELOCK,
                     ID_ANTI_SPOOF_AUTO_RELOCK})
        Bind(wxEVT_CHECKBOX, &SecurityTab::OnSecurityCheckBox, this, nId);

    m_strPasswordMask = wxString('0', PASSWORD_DIALOG_MAX_LENGTH);

    SizeControlToStrings(m_pLCDText, ToArray(LCD_TEXTS, SECURITY_LEVEL_COUNT));
    SizeControlToStrings(m_pKeypadText, ToArray(KEYPAD_TEXTS, SECURITY_LEVEL_COUNT));
    SizeControlToStrings(m_pCommandsText, ToArray(COMMAND_TEXTS, SECURITY_LEVEL_COUNT));
    // The password fields show a mask character for each character of
    // m_strPasswordMask, and that character is usually wider than a "0".  It
    // is the toolkit's choice, from a short list of round and star-shaped
    // signs, so the fields are sized to the widest of them.
    wxArrayString astrMasks;
    astrMasks.Add(m_strPasswordMask);
    for (wxUniChar chMask : {wxUniChar(0x25CF), wxUniChar(0x2022), wxUniChar(0x2731),
                             wxUniChar(0x273A), wxUniChar('*')})
        astrMasks.Add(wxString(chMask, m_strPasswordMask.length()));
    SizeControlToStrings(m_pAdministratorText, astrMasks);
    SizeControlToStrings(m_pOperatorText, astrMasks);
    SizeControlToString(m_pThreshold, wxString::Format("%d", MAX_SPOOF_THRESHOLD));
    SizeControlToString(m_pAutoRelockSeconds, wxString::Format("%u", MAX_AUTO_RELOCK_SECONDS));
    SizeControlToStrings(m_pStatusText, ToArray(SPOOF_STATE_TEXTS, 2));
    // The receiver status and composite value fields are as wide as the
    // state field, so the column stays even.
    SizeControlToStrings(m_pReceiverStatusText, ToArray(SPOOF_STATE_TEXTS, 2));
    SizeControlToStrings(m_pCompositeText, ToArray(SPOOF_STATE_TEXTS, 2));

    SetSizer(pTopSizer);
    pTopSizer->Fit(this);
    pTopSizer->SetSizeHints(this);

    ClearDialogValues();
    EnableControls(false);
}

void SecurityTab::RunCheckBoxHandler(wxCheckBox* pBox, bool bChecked)
{
    wxCommandEvent event(wxEVT_CHECKBOX, pBox->GetId());
    event.SetEventObject(pBox);
    event.SetInt(bChecked ? 1 : 0);
    OnSecurityCheckBox(event);
}

void SecurityTab::OnSecurityLevelChoice(wxCommandEvent& event)
{
    ShowLevelDescriptions(std::max(0, std::min(event.GetInt(), MAX_SECURITY_LEVEL)));
}

void SecurityTab::ShowLevelDescriptions(int nLevel)
{
    const bool bLevel = nLevel >= 0 && nLevel <= MAX_SECURITY_LEVEL;
    m_pLCDText->ChangeValue(bLevel ? LCD_TEXTS[nLevel] : "");
    m_pKeypadText->ChangeValue(bLevel ? KEYPAD_TEXTS[nLevel] : "");
    m_pCommandsText->ChangeValue(bLevel ? COMMAND_TEXTS[nLevel] : "");
}

void SecurityTab::EnableSpoofControls()
{
    const bool bDetection = m_bEnabled && BoxTicked(m_pSpoofBox);
    const bool bRelock = bDetection && BoxTicked(m_pRelockBox);
    // A part the Write would ask for stays open to an entry, even where its
    // box would otherwise close it: detection switched off on a record whose
    // threshold nobody gave still needs the threshold, which goes to the
    // clock with it.
    const bool bThreshold =
        bDetection || (m_bEnabled && BoxHoldsValue(m_pSpoofBox) && !HoldsThreshold());
    m_pThresholdLabel->Enable(bThreshold);
    m_pThreshold->Enable(bThreshold);
    m_pRelockBox->Enable(bDetection);
    m_pAutoRelockBox->Enable(bRelock);
    m_pAutoRelockSeconds->Enable(m_bEnabled && BoxTicked(m_pAutoRelockBox) &&
                                 (bRelock || !HoldsAutoRelockSeconds()));
    for (wxWindow* pWindow : std::initializer_list<wxWindow*>{
             m_pStatusLabel, m_pStatusText, m_pReceiverStatusLabel, m_pReceiverStatusText,
             m_pCompositeLabel, m_pCompositeText})
        pWindow->Enable(bDetection);
}

bool SecurityTab::HoldsThreshold() const
{
    return !m_pThreshold->GetTextValue().empty();
}

bool SecurityTab::HoldsGivenThreshold() const
{
    return m_bThresholdGiven && HoldsThreshold() && m_pThreshold->GetValue() == SpinValueOf(m_ui16ThresholdGiven);
}

bool SecurityTab::HoldsGivenAutoRelock() const
{
    return m_bAutoRelockGiven && HoldsAutoRelockSeconds() &&
           m_pAutoRelockSeconds->GetValue() == SpinValueOf(m_ui32AutoRelockGiven);
}

uint16_t SecurityTab::ThresholdToSend() const
{
    if (HoldsGivenThreshold())
        return m_ui16ThresholdGiven;
    return static_cast<uint16_t>(std::max(0, std::min(m_pThreshold->GetValue(), MAX_SPOOF_THRESHOLD)));
}

uint32_t SecurityTab::AutoRelockToSend() const
{
    if (!BoxTicked(m_pAutoRelockBox))
        return 0;
    if (HoldsGivenAutoRelock())
        return m_ui32AutoRelockGiven;
    return static_cast<uint32_t>(std::max(0, std::min(m_pAutoRelockSeconds->GetValue(), MAX_AUTO_RELOCK_SECONDS)));
}

void SecurityTab::KeepPageRanges()
{
    // A range widened for a value the clock or a file gave holds only that
    // value: any other goes back to the page's own range, which the toolkit
    // then holds the field to.
    if (m_pThreshold->GetMax() > MAX_SPOOF_THRESHOLD && !HoldsGivenThreshold())
        m_pThreshold->SetRange(m_pThreshold->GetMin(), MAX_SPOOF_THRESHOLD);
    if (m_pAutoRelockSeconds->GetMax() > MAX_AUTO_RELOCK_SECONDS && !HoldsGivenAutoRelock())
        m_pAutoRelockSeconds->SetRange(m_pAutoRelockSeconds->GetMin(), MAX_AUTO_RELOCK_SECONDS);
}

void SecurityTab::OnSpoofSpin(wxSpinEvent& event)
{
    KeepPageRanges();
    event.Skip();
}

void SecurityTab::ShowClockLevel()
{
    const int nLevel = m_pDevice != nullptr && m_pDevice->m_bSecurityLevelValid &&
                               m_pDevice->m_ui8SecurityLevel <= MAX_SECURITY_LEVEL
                           ? static_cast<int>(m_pDevice->m_ui8SecurityLevel)
                           : wxNOT_FOUND;
    m_pLevel->SetSelection(nLevel);
    ShowLevelDescriptions(nLevel);
}

bool SecurityTab::HoldsAutoRelockSeconds() const
{
    return !m_pAutoRelockSeconds->GetTextValue().empty();
}

bool SecurityTab::DetectionHeld() const
{
    return BoxHoldsValue(m_pSpoofBox) || HoldsThreshold();
}

bool SecurityTab::DetectionComplete() const
{
    return BoxHoldsValue(m_pSpoofBox) && HoldsThreshold();
}

bool SecurityTab::AutoRelockComplete() const
{
    // Unticked is "off", whole in itself; ticked needs its seconds.
    return BoxHoldsValue(m_pAutoRelockBox) && (!BoxTicked(m_pAutoRelockBox) || HoldsAutoRelockSeconds());
}

const char* SecurityTab::MissingSpoofPart() const
{
    if (DetectionHeld() && !DetectionComplete())
        return HoldsThreshold() ? DETECTION_ITEM : THRESHOLD_ITEM;
    if (BoxHoldsValue(m_pAutoRelockBox) && !AutoRelockComplete())
        return AUTO_RELOCK_ITEM;
    return nullptr;
}

void SecurityTab::OnSecurityCheckBox(wxCommandEvent& event)
{
    const int nId = event.GetId();
    // The box as the click left it: an undetermined box is not ticked.
    const bool bChecked = BoxTicked(wxDynamicCast(event.GetEventObject(), wxCheckBox));

    if (nId == ID_SECURITY_LEVEL_CHECKBOX)
    {
        m_pLevel->Enable(bChecked);
        // Unchecked, the level shown is again the one the clock has, and
        // the descriptions follow it.
        if (!bChecked)
            ShowClockLevel();
    }
    else if (nId == ID_ADMINISTRATOR_PASSWORD_CHECKBOX || nId == ID_OPERATOR_PASSWORD_CHECKBOX)
    {
        const bool bAdministrator = nId == ID_ADMINISTRATOR_PASSWORD_CHECKBOX;
        wxCheckBox* pBox = bAdministrator ? m_pAdministratorBox : m_pOperatorBox;
        wxTextCtrl* pText = bAdministrator ? m_pAdministratorText : m_pOperatorText;
        bool (Device::*pSetter)(const wxString&) = bAdministrator
                                                       ? &Device::SetNewAdministratorPassword
                                                       : &Device::SetNewOperatorPassword;
        if (bChecked && AskNewPassword(bAdministrator ? "Administrator" : "Operator", pSetter))
        {
            pText->ChangeValue(m_strPasswordMask);
            pText->Enable(true);
            pBox->SetValue(true);
        }
        else
            DropNewPassword(pBox, pText, pSetter);
    }
    else if (nId == ID_ANTI_SPOOF_AUTO_RELOCK)
    {
        // 0 seconds means "no automatic re-lock", so it is kept for the box
        // being unchecked.  Ticked, the box offers a time only in place of
        // an "off" the page holds: a record nobody gave may hold a time of
        // the clock's, which the technician must give rather than a time of
        // the page's replacing it unseen.
        const bool bOffHeld = HoldsAutoRelockSeconds();
        m_pAutoRelockSeconds->SetRange(bChecked ? 1 : 0, MAX_AUTO_RELOCK_SECONDS);
        if (bChecked && !bOffHeld)
            ShowSpinNoValue(m_pAutoRelockSeconds);
        else
            m_pAutoRelockSeconds->SetValue(bChecked ? DEFAULT_AUTO_RELOCK_SECONDS : 0);
        EnableSpoofControls();
    }
    else if (nId == ID_ANTI_SPOOF || nId == ID_ANTI_SPOOF_RELOCK)
    {
        EnableSpoofControls();
    }
}

void SecurityTab::DropNewPassword(wxCheckBox* pBox, wxTextCtrl* pText,
                                  bool (Device::*pSetter)(const wxString&))
{
    pText->ChangeValue(wxEmptyString);
    if (m_pDevice != nullptr)
        (m_pDevice->*pSetter)(wxEmptyString);
    pText->Enable(false);
    pBox->SetValue(false);
}

bool SecurityTab::AskNewPassword(const wxString& strRole, bool (Device::*pSetter)(const wxString&))
{
    if (m_pDevice == nullptr)
        return false;

    // Printable characters without blanks: "!" to "~".
    wxString strAllowed;
    for (int c = 0; c < 128; ++c)
        if (std::isprint(c) && !std::isspace(c))
            strAllowed += static_cast<char>(c);
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(strAllowed);

    wxPasswordEntryDialog first(this, wxString::Format(_("Please enter a new %s password"), strRole),
                                wxString::Format(_("New %s Password"), strRole), wxEmptyString,
                                wxOK | wxCANCEL | wxCENTRE);
    wxPasswordEntryDialog second(this,
                                 wxString::Format(_("Please confirm the new %s password"), strRole),
                                 wxString::Format(_("Confirm %s Password"), strRole), wxEmptyString,
                                 wxOK | wxCANCEL | wxCENTRE);
    for (wxPasswordEntryDialog* pDialog : {&first, &second})
    {
        pDialog->SetMaxLength(PASSWORD_DIALOG_MAX_LENGTH);
        pDialog->SetTextValidator(validator);
    }

    bool bAccepted = false;
    wxString strEntry;
    wxString strConfirmation;
    for (;;)
    {
        first.SetValue(wxEmptyString);
        if (first.ShowModal() != wxID_OK)
            break;
        strEntry = first.GetValue();
        first.SetValue(wxEmptyString);
        if (strEntry.empty())
        {
            ShowPageMessage(wxString::Format(_("Invalid %s Password"), strRole));
            continue;
        }
        second.SetValue(wxEmptyString);
        const int nAnswer = second.ShowModal();
        strConfirmation = second.GetValue();
        second.SetValue(wxEmptyString);
        if (nAnswer != wxID_OK)
            break;
        const bool bMatch = strEntry == strConfirmation;
        WipeString(strConfirmation);
        if (!bMatch)
        {
            WipeString(strEntry);
            ShowPageMessage(_("Passwords Did Not Match"));
            continue;
        }
        // An entry the clock could not take (too long, not printable) is
        // asked for again.
        if ((m_pDevice->*pSetter)(strEntry))
        {
            bAccepted = true;
            break;
        }
        WipeString(strEntry);
    }
    WipeString(strEntry);
    WipeString(strConfirmation);
    return bAccepted;
}

void SecurityTab::EnableControls(bool bEnable)
{
    m_bEnabled = bEnable;
    m_pLevelBox->Enable(bEnable);
    m_pLCDText->Enable(bEnable);
    m_pKeypadText->Enable(bEnable);
    m_pCommandsText->Enable(bEnable);
    m_pAdministratorBox->Enable(bEnable);
    m_pOperatorBox->Enable(bEnable);
    m_pSpoofBox->Enable(bEnable);
    m_pLevel->Enable(bEnable && m_pLevelBox->GetValue());
    m_pAdministratorText->Enable(bEnable && m_pAdministratorBox->GetValue());
    m_pOperatorText->Enable(bEnable && m_pOperatorBox->GetValue());
    EnableSpoofControls();
}

void SecurityTab::ClearDialogValues()
{
    m_pLevelBox->SetValue(false);
    RunCheckBoxHandler(m_pLevelBox, false);
    m_pAdministratorBox->SetValue(false);
    RunCheckBoxHandler(m_pAdministratorBox, false);
    m_pOperatorBox->SetValue(false);
    RunCheckBoxHandler(m_pOperatorBox, false);
    m_pLCDText->ChangeValue(wxEmptyString);
    m_pKeypadText->ChangeValue(wxEmptyString);
    m_pCommandsText->ChangeValue(wxEmptyString);
    // The spoofing records hold no value until the clock, a file or the
    // technician gives them one.
    ShowBoxNoValue(m_pSpoofBox);
    m_pThreshold->SetRange(0, MAX_SPOOF_THRESHOLD);
    ShowSpinNoValue(m_pThreshold);
    ShowBoxNoValue(m_pRelockBox);
    ShowBoxNoValue(m_pAutoRelockBox);
    m_pAutoRelockSeconds->SetRange(0, MAX_AUTO_RELOCK_SECONDS);
    ShowSpinNoValue(m_pAutoRelockSeconds);
    m_bThresholdGiven = false;
    m_bAutoRelockGiven = false;
    m_pStatusText->ChangeValue(wxEmptyString);
    m_pReceiverStatusText->ChangeValue(wxEmptyString);
    m_pCompositeText->ChangeValue(wxEmptyString);
}

void SecurityTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;

    if (device.m_bSecurityLevelValid && device.m_ui8SecurityLevel <= MAX_SECURITY_LEVEL)
    {
        m_pLevel->SetSelection(device.m_ui8SecurityLevel);
        wxCommandEvent event(wxEVT_CHOICE, ID_CHOICE_SECURITY_LEVEL);
        event.SetEventObject(m_pLevel);
        event.SetInt(m_pLevel->GetSelection());
        OnSecurityLevelChoice(event);
    }
    // A threshold or re-lock time beyond the page's range is shown and
    // goes back as it was given, unless the technician changes it.
    if (device.m_bSpoofDetectionValid)
    {
        const uint16_t ui16Threshold = device.m_SpoofDetection.ui16Threshold;
        ShowBoxValue(m_pSpoofBox, device.m_SpoofDetection.ui8Enable == 1);
        ShowGivenSpinValue(m_pThreshold, 0, MAX_SPOOF_THRESHOLD, ui16Threshold);
        m_bThresholdGiven = true;
        m_ui16ThresholdGiven = ui16Threshold;
    }
    if (device.m_bSpoofAutoRelockValid)
    {
        const uint32_t ui32Seconds = device.m_ui32SpoofAutoRelock;
        ShowBoxValue(m_pAutoRelockBox, ui32Seconds != 0);
        ShowGivenSpinValue(m_pAutoRelockSeconds, ui32Seconds != 0 ? 1 : 0, MAX_AUTO_RELOCK_SECONDS, ui32Seconds);
        m_bAutoRelockGiven = true;
        m_ui32AutoRelockGiven = ui32Seconds;
    }
    if (device.m_bSpoofRelockValid)
        ShowBoxValue(m_pRelockBox, device.m_ui8SpoofRelock == 1);

    SetStatusValues();

    // A clock that did not report all of these has an older firmware that
    // cannot take them; the page then stays as the frame left it.
    if (device.m_bSecurityLevelValid && device.m_bSpoofDetectionValid &&
        device.m_bSpoofAutoRelockValid && device.m_bSpoofRelockValid &&
        device.m_bSpoofStatusValid && device.m_bSpoofStateValid)
        EnableControls(true);
}

void SecurityTab::SetStatusValues()
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;

    // The level choice shows the clock's level while the technician has not
    // ticked the level box to change it: after a Verify, that clock's.
    if (!m_pLevelBox->GetValue())
        ShowClockLevel();

    // The clock reports these only while its detection is on.
    const bool bDetection = device.m_bSpoofDetectionValid && device.m_SpoofDetection.ui8Enable == 1;
    const bool bStatus = device.m_bSpoofStatusValid && bDetection;
    m_pReceiverStatusText->ChangeValue(
        !bStatus ? wxString() : device.m_SpoofStatus.ui8Status != 0 ? _("Failure") : _("Running"));
    m_pCompositeText->ChangeValue(
        bStatus ? wxString::Format("%d", device.m_SpoofStatus.ui16Value) : wxString());
    m_pStatusText->ChangeValue(device.m_bSpoofStateValid && bDetection
                                   ? wxString(SPOOF_STATE_TEXTS[device.m_ui16SpoofState & 1])
                                   : wxString());
}

bool SecurityTab::GetDialogValues()
{
    if (m_pDevice == nullptr)
        return false;
    Device& device = *m_pDevice;

    bool bResult = true;
    if (m_pLevelBox->GetValue())
    {
        bResult = device.SetSecurityLevel(m_pLevel->GetSelection());
        if (!bResult)
            ShowPageMessage(wxString::Format(_("Invalid value for %s"), "Security Level"));
        device.m_bWriteSecurityLevel = bResult;
    }
    else
        device.m_bWriteSecurityLevel = false;

    // The spoofing settings are kept even when the level was refused.  A
    // record the page holds no value for (nothing read from this clock,
    // opened or entered) is left out of the write, which names it.  One
    // entered only in part is asked for whole: no part of it is made up.
    KeepPageRanges();
    const char* pszMissing = MissingSpoofPart();
    if (pszMissing != nullptr && bResult)
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), pszMissing));
    const bool bDetection = DetectionComplete();
    if (bDetection)
        device.SetSpoofDetection(BoxTicked(m_pSpoofBox) ? 1 : 0, ThresholdToSend());
    device.m_bSpoofDetectionValid = bDetection;
    const bool bAutoRelock = AutoRelockComplete();
    if (bAutoRelock)
        device.SetSpoofAutoRelock(AutoRelockToSend());
    device.m_bSpoofAutoRelockValid = bAutoRelock;
    const bool bRelock = BoxHoldsValue(m_pRelockBox);
    if (bRelock)
        device.SetSpoofRelock(BoxTicked(m_pRelockBox) ? 1 : 0);
    device.m_bSpoofRelockValid = bRelock;
    return bResult && pszMissing == nullptr;
}

void SecurityTab::CompareControlValues(wxArrayString& aRows)
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;

    // Only what the verify read is compared; what it could not read the
    // verify names on its own.
    if (m_pLevelBox->GetValue() && device.m_bSecurityLevelValid)
    {
        const int nLevel = device.m_ui8SecurityLevel;
        const int nSelection = m_pLevel->GetSelection();
        AddVerifyDifference(aRows, "Security Level",
                            nSelection != wxNOT_FOUND ? m_pLevel->GetString(nSelection) : wxString(),
                            nLevel < static_cast<int>(m_pLevel->GetCount())
                                ? m_pLevel->GetString(nLevel)
                                : wxString(),
                            true);
    }
    // A part the page holds no value for is compared as an empty text.
    KeepPageRanges();
    if (device.m_bSpoofDetectionValid)
    {
        AddVerifyDifference(aRows, "Spoof Detection", BoxText(m_pSpoofBox),
                            EnabledText(device.m_SpoofDetection.ui8Enable == 1), true);
        AddVerifyDifference(aRows, "Spoof Limit",
                            HoldsThreshold() ? wxString::Format("%u", unsigned(ThresholdToSend())) : wxString(),
                            wxString::Format("%d", static_cast<int>(device.m_SpoofDetection.ui16Threshold)),
                            true);
    }
    if (device.m_bSpoofAutoRelockValid)
        AddVerifyDifference(aRows, "Spoof Auto Terminate",
                            BoxHoldsValue(m_pAutoRelockBox) && HoldsAutoRelockSeconds()
                                ? wxString::Format("%u", AutoRelockToSend())
                                : wxString(),
                            wxString::Format("%u", device.m_ui32SpoofAutoRelock), true);
    if (device.m_bSpoofRelockValid)
        AddVerifyDifference(aRows, "Spoof Re-lock", BoxText(m_pRelockBox),
                            EnabledText(device.m_ui8SpoofRelock != 0), true);
}

bool SecurityTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;

    // A record entered only in part is not saved: a file holding part of it
    // would not open again, and a file completing it would give another
    // clock a value nobody gave.  The box names the part, as the Write's
    // does, and no file is written.
    KeepPageRanges();
    if (const char* pszMissing = MissingSpoofPart())
    {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), pszMissing));
        return false;
    }

    ConfigGroupWriter writer(pConfig);
    // A setting the page holds no value for is saved empty: the file must
    // not give another clock a value nobody gave, and opening it says which
    // value it lacks.
    auto writeIf = [&writer](bool bHeld, const wxString& strKey, const wxString& strValue,
                             const wxString& strLabel) {
        writer.WriteString(strKey, bHeld ? strValue : wxString(), strLabel);
    };
    auto enable = [](const wxCheckBox* pBox) { return BoxTicked(pBox) ? "Enable" : "Disable"; };

    // New passwords are never written: they go to the clock only.
    writer.SelectGroup("Miscellaneous");
    const int nLevel = m_pLevel->GetSelection();
    writeIf(nLevel != wxNOT_FOUND, "SecurityLevel", wxString::Format("%d", std::min(nLevel, MAX_SECURITY_LEVEL)),
            "Security Level");
    writer.SelectGroup("Spoof");
    const bool bDetection = DetectionComplete();
    const bool bAutoRelock = AutoRelockComplete();
    const uint16_t ui16Threshold = ThresholdToSend();
    const uint32_t ui32AutoRelock = AutoRelockToSend();
    const uint16_t ui16ThresholdInRange = std::min<uint16_t>(ui16Threshold, MAX_SPOOF_THRESHOLD);
    const uint32_t ui32AutoRelockInRange = std::min<uint32_t>(ui32AutoRelock, MAX_AUTO_RELOCK_SECONDS);
    writeIf(bDetection, "Enable", enable(m_pSpoofBox), DETECTION_ITEM);
    writeIf(bDetection, "Threshold", wxString::Format("%u", unsigned(ui16ThresholdInRange)), THRESHOLD_ITEM);
    writeIf(bAutoRelock, "AutoRelock", wxString::Format("%u", ui32AutoRelockInRange), AUTO_RELOCK_ITEM);
    writeIf(BoxHoldsValue(m_pRelockBox), "Relock", enable(m_pRelockBox), RELOCK_ITEM);
    if (bDetection && ui16Threshold != ui16ThresholdInRange)
        writer.WriteString(THRESHOLD_EXACT_KEY, wxString::Format("%u", unsigned(ui16Threshold)), THRESHOLD_ITEM);
    else
        writer.DeleteEntry(THRESHOLD_EXACT_KEY);
    if (bAutoRelock && ui32AutoRelock != ui32AutoRelockInRange)
        writer.WriteString(AUTO_RELOCK_EXACT_KEY, wxString::Format("%u", ui32AutoRelock), AUTO_RELOCK_ITEM);
    else
        writer.DeleteEntry(AUTO_RELOCK_EXACT_KEY);
    return writer.IsOk();
}

bool SecurityTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);

    // A record whose keys are all present and empty was saved without a
    // value: its flag stays clear and nothing of it reaches the Device.  Any
    // other key that is missing, cannot be read or is out of range shows its
    // box and ends the read, as in every other group: the clock must get
    // nothing the file did not give.
    device.m_bSecurityLevelValid = false;
    if (!reader.SelectGroup("Miscellaneous"))
        return false;
    if (!reader.HoldsNoValue({"SecurityLevel"}))
    {
        long nLevel = 0;
        if (!reader.ReadLong("SecurityLevel", &nLevel))
            return false;
        if (!device.SetSecurityLevel(nLevel))
            return reader.Invalid("SecurityLevel", nLevel);
        device.m_bSecurityLevelValid = true;
    }
    if (!reader.SelectGroup("Spoof"))
        return false;

    // Detection and its threshold are one record; a whole threshold beside
    // empty keys leaves it partly empty, which the empty key's box reports.
    device.m_bSpoofDetectionValid = false;
    if (!reader.HoldsNoValue({"Enable", "Threshold"}, {THRESHOLD_EXACT_KEY}))
    {
        bool bDetection = false;
        long nThreshold = 0;
        if (!ReadEnableKey(reader, "Enable", &bDetection) ||
            !reader.ReadLong("Threshold", &nThreshold, 0, MAX_SPOOF_THRESHOLD) ||
            !ReadExactKey(pConfig, reader, THRESHOLD_EXACT_KEY, 0xFFFF, MAX_SPOOF_THRESHOLD, &nThreshold))
            return false;
        device.m_bSpoofDetectionValid = device.SetSpoofDetection(bDetection ? 1 : 0, nThreshold);
    }

    device.m_bSpoofAutoRelockValid = false;
    if (!reader.HoldsNoValue({"AutoRelock"}, {AUTO_RELOCK_EXACT_KEY}))
    {
        long nSeconds = 0;
        if (!reader.ReadLong("AutoRelock", &nSeconds, 0, MAX_AUTO_RELOCK_SECONDS) ||
            !ReadExactKey(pConfig, reader, AUTO_RELOCK_EXACT_KEY, 0xFFFFFFFFL, MAX_AUTO_RELOCK_SECONDS, &nSeconds))
            return false;
        device.m_bSpoofAutoRelockValid = device.SetSpoofAutoRelock(nSeconds);
    }

    device.m_bSpoofRelockValid = false;
    if (!reader.HoldsNoValue({"Relock"}))
    {
        bool bRelock = false;
        if (!reader.ReadEnable("Relock", &bRelock))
            return false;
        device.m_bSpoofRelockValid = device.SetSpoofRelock(bRelock ? 1 : 0);
    }
    return true;
}
