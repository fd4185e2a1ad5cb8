#include "OutputsTab.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

#include "ConfigGroups.h"
#include "Device.h"
#include "OutputsTabShared.h"
#include "PageHelpers.h"
#include "UnknownParts.h"

const long OutputsTab::ID_STATICTEXT1 = wxNewId();
const long OutputsTab::ID_CHOICE_PROGRAMMABLEPULSE_MODE = wxNewId();
const long OutputsTab::ID_STATICTEXT4 = wxNewId();
const long OutputsTab::ID_CHOICE4 = wxNewId();
const long OutputsTab::ID_STATICTEXT7 = wxNewId();
const long OutputsTab::ID_TEXTCTRL_PULSETIME = wxNewId();
const long OutputsTab::ID_SPINBUTTON_TIME = wxNewId();
const long OutputsTab::ID_STATICTEXT8 = wxNewId();
const long OutputsTab::ID_TEXTCTRL_PULSEWIDTH = wxNewId();
const long OutputsTab::ID_SPINBUTTON_WIDTH = wxNewId();
const long OutputsTab::ID_STATICTEXT5 = wxNewId();
const long OutputsTab::ID_CHOICE5 = wxNewId();
const long OutputsTab::ID_STATICTEXT6 = wxNewId();
const long OutputsTab::ID_CHOICE6 = wxNewId();
const long OutputsTab::ID_STATICTEXT2 = wxNewId();
const long OutputsTab::ID_CHOICE1 = wxNewId();
const long OutputsTab::ID_STATICTEXT3 = wxNewId();
const long OutputsTab::ID_CHOICE2 = wxNewId();
const long OutputsTab::ID_CHECKBOX1 = wxNewId();
const long OutputsTab::ID_CHECKBOX2 = wxNewId();
const long OutputsTab::ID_CHECKBOX3 = wxNewId();
const long OutputsTab::ID_CHECKBOX4 = wxNewId();

wxBEGIN_EVENT_TABLE(OutputsTab, wxPanel)
wxEND_EVENT_TABLE()

using namespace OutputsTabShared;

namespace
{
// Spin button positions: where a value stands in its range.
enum SpinState
{
    eSPIN_AT_MINIMUM = 0,
    eSPIN_INSIDE = 1,
    eSPIN_AT_MAXIMUM = 2
};

int BitValue(const PulseOutputConfig& output, uint8_t ui8Bit)
{
    return (output.ui8Mode & ui8Bit) != 0 ? 1 : 0;
}

// Whole seconds and hundredths as one count of hundredths; hundredths above
// 99 count as 99, and a count beyond 32 bits saturates (it then lies above
// every limit and is clamped like any other value that is too large).
uint32_t Hundredths(uint32_t ui32Seconds, uint8_t ui8Hundredths)
{
    const uint64_t ui64Value =
        static_cast<uint64_t>(ui32Seconds) * 100 + std::min<uint8_t>(ui8Hundredths, 99);
    return static_cast<uint32_t>(std::min<uint64_t>(ui64Value, UINT32_MAX));
}

wxChoice* CreateChoice(wxWindow* pParent, long nId, const char* pszName)
{
    return new wxChoice(pParent, nId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, pszName);
}

wxStaticText* CreateLabel(wxWindow* pParent, long nId, const wxString& strLabel,
                          const char* pszName)
{
    return new wxStaticText(pParent, nId, strLabel, wxDefaultPosition, wxDefaultSize, 0, pszName);
}

// A relay box can show that the page holds no value for the relay.
wxCheckBox* CreateCheckBox(wxWindow* pParent, long nId, const wxString& strLabel,
                           const char* pszName)
{
    wxCheckBox* pBox = new wxCheckBox(pParent, nId, strLabel, wxDefaultPosition, wxDefaultSize,
                                      wxCHK_3STATE, wxDefaultValidator, pszName);
    ShowBoxNoValue(pBox);
    return pBox;
}

void AppendTexts(wxChoice* pChoice, wxString (*pText)(int), int nCount)
{
    for (int n = 0; n < nCount; ++n)
        pChoice->Append(pText(n));
    pChoice->SetSelection(wxNOT_FOUND);
}

// A row of a label grid: the label left, the control right.
void AddRow(wxSizer* pGrid, wxWindow* pLabel, wxWindow* pControl)
{
    pGrid->Add(pLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pGrid->Add(pControl, 0, wxALL | wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
}

// A value field and its spin button side by side, touching.
wxSizer* CreateSpinRow(wxWindow* pText, wxWindow* pSpin)
{
    wxBoxSizer* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(pText, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    pRow->Add(pSpin, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    return pRow;
}

void ShowRow(bool bShow, wxWindow* pLabel, wxWindow* pControl)
{
    pLabel->Show(bShow);
    pControl->Show(bShow);
}
} // namespace

OutputsTab::OutputsTab(wxWindow* pParent, wxWindowID WXUNUSED(id), const wxPoint& WXUNUSED(pos),
                       const wxSize& WXUNUSED(size), Device* pDevice)
    : m_pDevice(nullptr),
      m_ui32PulseTime(0),
      m_ui32PulseWidth(0),
      m_nPulseTimeSpinState(eSPIN_INSIDE),
      m_nPulseWidthSpinState(eSPIN_INSIDE),
      m_bPulseHeld(false),
      m_bIrigHeld(false),
      m_bRelayHeld(false),
      m_bPulseTimeHeld(false),
      m_bPulseWidthHeld(false),
      m_bPulseTimeEntered(false),
      m_bPulseWidthEntered(false),
      m_abBitChosen{}
{
    Create(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxHORIZONTAL);

    m_pPulseSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Programmable Pulse"));
    wxFlexGridSizer* pPulseGrid = new wxFlexGridSizer(6, 2, 0, 0);
    m_pLabelMode = CreateLabel(this, ID_STATICTEXT1, _("Mode"), "ID_STATICTEXT1");
    m_pChoiceMode =
        CreateChoice(this, ID_CHOICE_PROGRAMMABLEPULSE_MODE, "ID_CHOICE_PROGRAMMABLEPULSE_MODE");
    AddRow(pPulseGrid, m_pLabelMode, m_pChoiceMode);
    m_pLabelPolarity = CreateLabel(this, ID_STATICTEXT4, _("Polarity"), "ID_STATICTEXT4");
    m_pChoicePolarity = CreateChoice(this, ID_CHOICE4, "ID_CHOICE4");
    AddRow(pPulseGrid, m_pLabelPolarity, m_pChoicePolarity);

    m_pLabelPulseTime = CreateLabel(this, ID_STATICTEXT7, _("Seconds After Hour"), "ID_STATICTEXT7");
    m_pTextPulseTime = new wxTextCtrl(this, ID_TEXTCTRL_PULSETIME, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, "ID_TEXTCTRL_PULSETIME");
    m_pSpinPulseTime = new wxSpinButton(this, ID_SPINBUTTON_TIME, wxDefaultPosition, wxDefaultSize,
                                        wxSP_VERTICAL | wxSP_ARROW_KEYS, "ID_SPINBUTTON_TIME");
    m_pPulseTimeSizer = CreateSpinRow(m_pTextPulseTime, m_pSpinPulseTime);
    pPulseGrid->Add(m_pLabelPulseTime, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pPulseGrid->Add(m_pPulseTimeSizer, 0, wxALIGN_CENTER_VERTICAL, 0);

    m_pLabelPulseWidth = CreateLabel(this, ID_STATICTEXT8, _("Pulse Width"), "ID_STATICTEXT8");
    m_pTextPulseWidth =
        new wxTextCtrl(this, ID_TEXTCTRL_PULSEWIDTH, wxEmptyString, wxDefaultPosition,
                       wxDefaultSize, 0, wxDefaultValidator, "ID_TEXTCTRL_PULSEWIDTH");
    m_pSpinPulseWidth = new wxSpinButton(this, ID_SPINBUTTON_WIDTH, wxDefaultPosition, wxDefaultSize,
                                         wxSP_VERTICAL | wxSP_ARROW_KEYS, "ID_SPINBUTTON_WIDTH");
    m_pPulseWidthSizer = CreateSpinRow(m_pTextPulseWidth, m_pSpinPulseWidth);
    pPulseGrid->Add(m_pLabelPulseWidth, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pPulseGrid->Add(m_pPulseWidthSizer, 0, wxALIGN_CENTER_VERTICAL, 0);

    m_pLabelTimeReference = CreateLabel(this, ID_STATICTEXT5, _("Time Reference"), "ID_STATICTEXT5");
    m_pChoiceTimeReference = CreateChoice(this, ID_CHOICE5, "ID_CHOICE5");
    AddRow(pPulseGrid, m_pLabelTimeReference, m_pChoiceTimeReference);
    m_pLabelC37 = CreateLabel(this, ID_STATICTEXT6, _("C37.118.1"), "ID_STATICTEXT6");
    m_pChoiceC37 = CreateChoice(this, ID_CHOICE6, "ID_CHOICE6");
    AddRow(pPulseGrid, m_pLabelC37, m_pChoiceC37);
    m_pPulseSizer->Add(pPulseGrid, 0, wxEXPAND, 0);
    pTopSizer->Add(m_pPulseSizer, 0, wxALL, 5);

    wxBoxSizer* pRightColumn = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* pIrigSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("IRIG-B"));
    wxFlexGridSizer* pIrigGrid = new wxFlexGridSizer(2, 2, 0, 0);
    m_pLabelIrigTimeReference =
        CreateLabel(this, ID_STATICTEXT2, _("Time Reference"), "ID_STATICTEXT2");
    m_pChoiceIrigTimeReference = CreateChoice(this, ID_CHOICE1, "ID_CHOICE1");
    AddRow(pIrigGrid, m_pLabelIrigTimeReference, m_pChoiceIrigTimeReference);
    m_pLabelIrigC37 = CreateLabel(this, ID_STATICTEXT3, _("C37.118.1"), "ID_STATICTEXT3");
    m_pChoiceIrigC37 = CreateChoice(this, ID_CHOICE2, "ID_CHOICE2");
    AddRow(pIrigGrid, m_pLabelIrigC37, m_pChoiceIrigC37);
    pIrigSizer->Add(pIrigGrid, 0, wxEXPAND, 0);
    pRightColumn->Add(pIrigSizer, 0, wxALL | wxEXPAND, 5);

    wxStaticBoxSizer* pRelaySizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Status Relay"));
    m_pCheckOutOfLock = CreateCheckBox(this, ID_CHECKBOX1, _("Out of Lock"), "ID_CHECKBOX1");
    m_pCheckFault = CreateCheckBox(this, ID_CHECKBOX2, _("Fault"), "ID_CHECKBOX2");
    m_pCheckAlarm = CreateCheckBox(this, ID_CHECKBOX3, _("Alarm"), "ID_CHECKBOX3");
    m_pCheckStabilized = CreateCheckBox(this, ID_CHECKBOX4, _("Stabilized"), "ID_CHECKBOX4");
    for (wxWindow* pBox : {m_pCheckOutOfLock, m_pCheckFault, m_pCheckAlarm, m_pCheckStabilized})
        pRelaySizer->Add(pBox, 0, wxALL, 5);
    pRightColumn->Add(pRelaySizer, 0, wxALL | wxEXPAND, 5);
    pTopSizer->Add(pRightColumn, 0, 0, 0);

    SetSizer(pTopSizer);
    pTopSizer->Fit(this);
    pTopSizer->SetSizeHints(this);

    Bind(wxEVT_CHOICE, &OutputsTab::OnPulseModeChoice, this, ID_CHOICE_PROGRAMMABLEPULSE_MODE);
    for (long nId : {ID_CHOICE4, ID_CHOICE5, ID_CHOICE6})
        Bind(wxEVT_CHOICE, &OutputsTab::OnPulseBitChoice, this, nId);
    Bind(wxEVT_SPIN, &OutputsTab::OnPulseSpin, this, ID_SPINBUTTON_TIME);
    Bind(wxEVT_SPIN, &OutputsTab::OnPulseSpin, this, ID_SPINBUTTON_WIDTH);
    for (long nId : {ID_CHOICE1, ID_CHOICE2})
        Bind(wxEVT_CHOICE, &OutputsTab::OnIrigChoice, this, nId);
    for (long nId : {ID_CHECKBOX1, ID_CHECKBOX2, ID_CHECKBOX3, ID_CHECKBOX4})
        Bind(wxEVT_CHECKBOX, &OutputsTab::OnRelayCheckBox, this, nId);

    wxASSERT_MSG(pDevice != nullptr, "OutputsTab needs the Device");
    m_pDevice = pDevice;

    AppendTexts(m_pChoiceMode, &Device::GetPulseModeText, PULSE_MODE_COUNT);
    AppendTexts(m_pChoicePolarity, &Device::GetPolarityText, 2);
    AppendTexts(m_pChoiceTimeReference, &Device::GetTimeReferenceText, 2);
    AppendTexts(m_pChoiceIrigTimeReference, &Device::GetTimeReferenceText, 2);
    AppendTexts(m_pChoiceC37, &Device::GetOffOnText, 2);
    AppendTexts(m_pChoiceIrigC37, &Device::GetOffOnText, 2);

    MatchControlHeight(m_pSpinPulseTime, m_pTextPulseTime, "366:24:59:59.99");
    wxTextValidator timeValidator(wxFILTER_INCLUDE_CHAR_LIST);
    timeValidator.SetCharIncludes("0123456789:.");
    m_pTextPulseTime->SetValidator(timeValidator);
    m_pSpinPulseTime->SetRange(eSPIN_AT_MINIMUM, eSPIN_AT_MAXIMUM);
    m_pSpinPulseTime->SetValue(eSPIN_INSIDE);
    m_pTextPulseTime->Bind(wxEVT_KILL_FOCUS, &OutputsTab::OnPulseTextKillFocus, this);
    FollowEntries(m_pTextPulseTime, &m_bPulseTimeEntered);

    MatchControlHeight(m_pSpinPulseWidth, m_pTextPulseWidth, "9999.99");
    m_pSpinPulseWidth->SetRange(eSPIN_AT_MINIMUM, eSPIN_AT_MAXIMUM);
    m_pSpinPulseWidth->SetValue(eSPIN_INSIDE);
    m_pTextPulseWidth->Bind(wxEVT_KILL_FOCUS, &OutputsTab::OnPulseTextKillFocus, this);
    FollowEntries(m_pTextPulseWidth, &m_bPulseWidthEntered);

    // The group keeps the size it has with its usual rows shown, so that the
    // rows a mode hides do not make it shrink.
    ShowRow(false, m_pLabelC37, m_pChoiceC37);
    Layout();
    pTopSizer->SetSizeHints(this);
    m_pPulseSizer->SetMinSize(m_pPulseSizer->GetMinSize());

    RefreshPulseMode();
    Layout();
    EnableControls(false);
}

OutputsTab::~OutputsTab()
{
}

// ---------------------------------------------------------------------------
// Handlers

// The technician's own choices: the page now holds a value for the record
// (every other control of the programmable pulse group is shown only once a
// mode is selected).
void OutputsTab::OnPulseModeChoice(wxCommandEvent& WXUNUSED(event))
{
    m_bPulseHeld = true;
    RefreshPulseMode();
}

// The technician's own polarity, time reference or C37.118.1 setting of the
// programmable pulse: it stays while a mode hides it, a Verify included.
void OutputsTab::OnPulseBitChoice(wxCommandEvent& event)
{
    const long anIds[] = {ID_CHOICE4, ID_CHOICE5, ID_CHOICE6};
    for (size_t n = 0; n < WXSIZEOF(anIds); ++n)
        if (event.GetId() == anIds[n])
            m_abBitChosen[n] = true;
}

void OutputsTab::OnIrigChoice(wxCommandEvent& WXUNUSED(event))
{
    m_bIrigHeld = true;
}

void OutputsTab::OnRelayCheckBox(wxCommandEvent& WXUNUSED(event))
{
    m_bRelayHeld = true;
}

void OutputsTab::ValidatePulseText(long nId)
{
    wxFocusEvent event(wxEVT_KILL_FOCUS, static_cast<int>(nId));
    OnPulseTextKillFocus(event);
}

void OutputsTab::RefreshPulseMode()
{
    // No selection (-1) is no mode at all: every predicate is false for it.
    const unsigned uMode = static_cast<unsigned>(m_pChoiceMode->GetSelection());

    ShowRow(PulseModeHasPolarity(uMode), m_pLabelPolarity, m_pChoicePolarity);
    ShowRow(PulseModeHasTimeReference(uMode), m_pLabelTimeReference, m_pChoiceTimeReference);

    m_pLabelPulseTime->SetLabel(PulseTimeLabel(uMode, true, true, true, true));
    m_pLabelPulseTime->Show(PulseModeHasTime(uMode));
    m_pPulseTimeSizer->ShowItems(PulseModeHasTime(uMode));

    m_pLabelPulseWidth->Show(PulseModeHasWidth(uMode));
    m_pPulseWidthSizer->ShowItems(PulseModeHasWidth(uMode));

    ShowRow(PulseModeHasC37(uMode), m_pLabelC37, m_pChoiceC37);
    Layout();

    // The time first: in mode 1 the width's limit depends on it.
    ValidatePulseText(ID_TEXTCTRL_PULSETIME);
    ValidatePulseText(ID_TEXTCTRL_PULSEWIDTH);
}

void OutputsTab::GetPulseLimits(bool bTime, uint32_t* pui32Min, uint32_t* pui32Max) const
{
    const unsigned uMode = static_cast<unsigned>(m_pChoiceMode->GetSelection());
    if (bTime)
    {
        m_pDevice->GetPulseOutputTimeRange(pui32Min, pui32Max, PULSE, uMode);
        return;
    }
    // An all-ones minimum tells the Device that the period is the page's
    // pulse time, passed in as the maximum, rather than the stored one.  It
    // is the period a write sends: a width the clock gave for a period with
    // hundredths stays within its limit.
    *pui32Min = UINT32_MAX;
    *pui32Max = m_ui32PulseTime;
    m_pDevice->GetPulseOutputWidthRange(pui32Min, pui32Max, PULSE, uMode);
}

int OutputsTab::GivenPulseMode() const
{
    return m_aGiven[PULSE].bGiven ? ModeBits(m_aGiven[PULSE].parts) : wxNOT_FOUND;
}

wxString OutputsTab::MissingPart(bool bPulse, bool bIrig) const
{
    // In the order in which the Write hands the parts over.  A mode the
    // page cannot show (one outside its list) is no part left empty: such a
    // record is saved as one without a value.
    const int nMode = m_pChoiceMode->GetSelection();
    const unsigned uMode = static_cast<unsigned>(nMode);
    if (bPulse && nMode != wxNOT_FOUND)
    {
        if (PulseModeHasPolarity(uMode) && m_pChoicePolarity->GetSelection() == wxNOT_FOUND)
            return "Programmable Pulse Polarity";
        if (PulseModeHasTimeReference(uMode) &&
            m_pChoiceTimeReference->GetSelection() == wxNOT_FOUND)
            return "Programmable Pulse Time Reference";
        if (PulseModeHasC37(uMode) && m_pChoiceC37->GetSelection() == wxNOT_FOUND)
            return "Programmable Pulse C37.118.1";
        if (PulseModeHasTime(uMode) && !m_bPulseTimeHeld)
            return wxString::Format("Programmable Pulse %s",
                                    PulseTimeLabel(uMode, true, true, true, true));
        if (PulseModeHasWidth(uMode) && !m_bPulseWidthHeld)
            return "Programmable Pulse Width";
    }
    if (bIrig && m_pChoiceIrigTimeReference->GetSelection() == wxNOT_FOUND)
        return "IRIG-B Time Reference";
    if (bIrig && m_pChoiceIrigC37->GetSelection() == wxNOT_FOUND)
        return "IRIG-B C37.118.1";
    if (m_bRelayHeld)
    {
        const wxCheckBox* const apBoxes[] = {m_pCheckOutOfLock, m_pCheckFault, m_pCheckAlarm,
                                             m_pCheckStabilized};
        for (size_t n = 0; n < WXSIZEOF(RELAY_KEYS); ++n)
            if (!BoxHoldsValue(apBoxes[n]))
                return RELAY_KEYS[n].pszItem;
    }
    return wxString();
}

bool OutputsTab::TakeRecord(long nOutput, bool bSave, bool* pbTaken)
{
    const bool bIrig = nOutput == IRIGB;
    const GivenParts<PulseOutputConfig>& given = m_aGiven[nOutput];
    *pbTaken = bIrig ? m_bIrigHeld : m_bPulseHeld;
    if (!*pbTaken || given.Holds(bSave))
        return true;
    // Bits, a time or a width of another clock, or none at all, would give
    // the clock or the file values nobody gave it.  Parts of the record
    // still without a value are not asked for then: given them, the record
    // would still not be whole.
    *pbTaken = false;
    return LeaveOutUnknownParts(this, bIrig ? _("IRIG-B") : _("Programmable Pulse"),
                                given.bKnown ? UnknownPartsCause::eVERIFY_MISSED
                                             : UnknownPartsCause::eNEVER_GIVEN,
                                bSave ? UnknownPartsAction::eSAVE : UnknownPartsAction::eWRITE);
}

void OutputsTab::OnPulseTextKillFocus(wxFocusEvent& event)
{
    event.Skip();

    const int nMode = m_pChoiceMode->GetSelection();
    const bool bTime = (event.GetId() == ID_TEXTCTRL_PULSETIME);
    wxTextCtrl* pText = bTime ? m_pTextPulseTime : m_pTextPulseWidth;

    uint32_t ui32Min = 0;
    uint32_t ui32Max = 0;
    GetPulseLimits(bTime, &ui32Min, &ui32Max);

    // A field the technician emptied holds no value and stays empty: while
    // the mode shows it, it is asked for, and its member keeps the last
    // value, so that the width's range stays as it was.  A mode that hides
    // it gives it the mode's one value, as it gives every field it hides:
    // what nobody sees is never asked for.
    const unsigned uMode = static_cast<unsigned>(nMode);
    if (pText->GetValue().empty() && (bTime ? m_bPulseTimeEntered : m_bPulseWidthEntered))
    {
        (bTime ? m_bPulseTimeHeld : m_bPulseWidthHeld) = false;
        if (bTime ? PulseModeHasTime(uMode) : PulseModeHasWidth(uMode))
            return;
    }

    // A field nobody filled stays empty rather than showing the limit as if
    // it were a value; its member keeps the limit for the width's range.
    if (!(bTime ? m_bPulseTimeHeld : m_bPulseWidthHeld) && pText->GetValue().empty())
    {
        (bTime ? m_ui32PulseTime : m_ui32PulseWidth) = ui32Min;
        (bTime ? m_pSpinPulseTime : m_pSpinPulseWidth)->SetValue(eSPIN_INSIDE);
        (bTime ? m_nPulseTimeSpinState : m_nPulseWidthSpinState) = eSPIN_INSIDE;
        if (bTime)
            ValidatePulseText(ID_TEXTCTRL_PULSEWIDTH);
        return;
    }

    uint32_t ui32Value = GetTimeFromText(pText, uMode, bTime);
    int nState = eSPIN_INSIDE;
    if (ui32Value <= ui32Min)
    {
        ui32Value = ui32Min;
        nState = eSPIN_AT_MINIMUM;
    }
    else if (ui32Value >= ui32Max)
    {
        ui32Value = ui32Max;
        nState = eSPIN_AT_MAXIMUM;
    }

    ShowPulseValue(bTime, ui32Value, nState, nMode);
}

void OutputsTab::OnPulseSpin(wxSpinEvent& event)
{
    const int nMode = m_pChoiceMode->GetSelection();
    const bool bTime = (event.GetId() == ID_SPINBUTTON_TIME);
    wxTextCtrl* pText = bTime ? m_pTextPulseTime : m_pTextPulseWidth;
    const uint32_t ui32Step = (bTime && (nMode == 1 || nMode == 2)) ? 100 : 1;
    const int nStoredState = bTime ? m_nPulseTimeSpinState : m_nPulseWidthSpinState;

    uint32_t ui32Min = 0;
    uint32_t ui32Max = 0;
    GetPulseLimits(bTime, &ui32Min, &ui32Max);

    // The step starts from what the field shows, which may not have been
    // checked yet; it is brought within the limits first so that a step
    // never leaves a value the clock would refuse.
    uint32_t ui32Value = GetTimeFromText(pText, static_cast<unsigned>(nMode), bTime);
    ui32Value = std::min(std::max(ui32Value, ui32Min), ui32Max);

    int nState = eSPIN_INSIDE;
    if (event.GetPosition() > nStoredState)
    {
        if (ui32Max < ui32Step || ui32Value >= ui32Max - ui32Step)
        {
            ui32Value = ui32Max;
            nState = eSPIN_AT_MAXIMUM;
        }
        else
            ui32Value += ui32Step;
    }
    else
    {
        if (ui32Value <= ui32Min || ui32Value - ui32Min <= ui32Step)
        {
            ui32Value = ui32Min;
            nState = eSPIN_AT_MINIMUM;
        }
        else
            ui32Value -= ui32Step;
    }

    ShowPulseValue(bTime, ui32Value, nState, nMode);
}

void OutputsTab::ShowPulseValue(bool bTime, uint32_t ui32Value, int nState, int nMode)
{
    if (bTime)
    {
        SetTimeText(m_pTextPulseTime, ui32Value, nMode);
        m_pSpinPulseTime->SetValue(nState);
        m_ui32PulseTime = ui32Value;
        m_nPulseTimeSpinState = nState;
        m_bPulseTimeHeld = true;
        // In mode 1 the width may be at most half the period just set.
        ValidatePulseText(ID_TEXTCTRL_PULSEWIDTH);
    }
    else
    {
        SetTimeText(m_pTextPulseWidth, ui32Value, -1);
        m_pSpinPulseWidth->SetValue(nState);
        m_ui32PulseWidth = ui32Value;
        m_nPulseWidthSpinState = nState;
        m_bPulseWidthHeld = true;
    }
}

// ---------------------------------------------------------------------------
// Page operations

void OutputsTab::EnableControls(bool bEnable)
{
    wxWindow* const apControls[] = {
        m_pChoiceMode,          m_pChoicePolarity,          m_pTextPulseTime,
        m_pSpinPulseTime,       m_pTextPulseWidth,          m_pSpinPulseWidth,
        m_pChoiceTimeReference, m_pChoiceC37,               m_pChoiceIrigTimeReference,
        m_pChoiceIrigC37,       m_pCheckOutOfLock,          m_pCheckFault,
        m_pCheckAlarm,          m_pCheckStabilized};
    for (wxWindow* pControl : apControls)
        pControl->Enable(bEnable);
}

void OutputsTab::ClearDialogValues()
{
    m_bPulseHeld = m_bIrigHeld = m_bRelayHeld = false;
    for (GivenParts<PulseOutputConfig>& given : m_aGiven)
        given = GivenParts<PulseOutputConfig>();
    m_bPulseTimeHeld = m_bPulseWidthHeld = false;
    m_bPulseTimeEntered = m_bPulseWidthEntered = false;
    std::fill(std::begin(m_abBitChosen), std::end(m_abBitChosen), false);
    // Emptied first, so that the mode's check leaves them empty.
    m_pTextPulseTime->ChangeValue(wxEmptyString);
    m_pTextPulseWidth->ChangeValue(wxEmptyString);
    m_pChoiceMode->SetSelection(wxNOT_FOUND);
    RefreshPulseMode();
    m_pChoicePolarity->SetSelection(wxNOT_FOUND);
    m_pSpinPulseTime->SetValue(eSPIN_INSIDE);
    m_pSpinPulseWidth->SetValue(eSPIN_INSIDE);
    for (wxChoice* pChoice :
         {m_pChoiceTimeReference, m_pChoiceC37, m_pChoiceIrigTimeReference, m_pChoiceIrigC37})
        pChoice->SetSelection(wxNOT_FOUND);
    for (wxCheckBox* pBox : {m_pCheckOutOfLock, m_pCheckFault, m_pCheckAlarm, m_pCheckStabilized})
        ShowBoxNoValue(pBox);
}

void OutputsTab::SetDialogValues()
{
    wxCHECK_RET(m_pDevice != nullptr, "OutputsTab has no Device");

    Freeze();
    if (m_pDevice->m_abPulseOutputValid[PULSE])
    {
        const PulseOutputConfig& pulse = m_pDevice->m_aPulseOutputs[PULSE];
        m_aGiven[PULSE].Take(pulse);
        m_bPulseHeld = true;
        m_bPulseTimeHeld = m_bPulseWidthHeld = true;
        m_bPulseTimeEntered = m_bPulseWidthEntered = false;
        std::fill(std::begin(m_abBitChosen), std::end(m_abBitChosen), false);
        SelectChoiceItem(m_pChoiceMode, ModeBits(pulse));
        SelectChoiceItem(m_pChoicePolarity, BitValue(pulse, ePULSE_POLARITY_BIT));
        // Shown first as plain seconds; the mode handler then checks them
        // against the mode's limits and writes them in the mode's form.
        m_ui32PulseTime = Hundredths(pulse.ui32TimeSeconds, pulse.ui8TimeHundredths);
        SetTimeText(m_pTextPulseTime, m_ui32PulseTime, -1);
        m_ui32PulseWidth = Hundredths(pulse.ui32WidthSeconds, pulse.ui8WidthHundredths);
        SetTimeText(m_pTextPulseWidth, m_ui32PulseWidth, -1);
        RefreshPulseMode();
        SelectChoiceItem(m_pChoiceTimeReference, BitValue(pulse, ePULSE_TIME_REFERENCE_BIT));
        SelectChoiceItem(m_pChoiceC37, BitValue(pulse, ePULSE_C37118_BIT));
    }
    if (m_pDevice->m_abPulseOutputValid[IRIGB])
    {
        const PulseOutputConfig& irig = m_pDevice->m_aPulseOutputs[IRIGB];
        m_aGiven[IRIGB].Take(irig);
        m_bIrigHeld = true;
        SelectChoiceItem(m_pChoiceIrigTimeReference, BitValue(irig, ePULSE_TIME_REFERENCE_BIT));
        SelectChoiceItem(m_pChoiceIrigC37, BitValue(irig, ePULSE_C37118_BIT));
    }
    if (m_pDevice->m_bRelayConfigValid)
    {
        m_bRelayHeld = true;
        wxCheckBox* const apBoxes[] = {m_pCheckOutOfLock, m_pCheckFault, m_pCheckAlarm,
                                       m_pCheckStabilized};
        for (size_t n = 0; n < WXSIZEOF(RELAY_KEYS); ++n)
            ShowBoxValue(apBoxes[n], (m_pDevice->m_ui8RelayConfig & RELAY_KEYS[n].ui8Bit) != 0);
    }
    EnableControls(true);
    Thaw();
}

void OutputsTab::SetStatusValues(bool bWritten)
{
    if (m_pDevice == nullptr)
        return;
    // The clock holds the record it reported, or the one the write just gave
    // it; the settings under edit stay as they are.
    for (long nOutput : {PULSE, IRIGB})
    {
        // Where the Verify did not bring the record, the one of the clock the
        // page was filled from is not this clock's, unless the write just
        // gave it this clock; the page still knows it, and a Save keeps it
        // with the fields it belongs to.
        GivenParts<PulseOutputConfig>& given = m_aGiven[nOutput];
        const bool bHeld = nOutput == PULSE ? m_bPulseHeld : m_bIrigHeld;
        if (m_pDevice->m_abPulseOutputValid[nOutput] || (bWritten && bHeld && given.bGiven))
            given.Take(m_pDevice->m_aPulseOutputs[nOutput]);
        else
            given.bGiven = false;
    }
    // The IRIG-B output shows all its fields.  Those of the programmable
    // pulse that the mode hides take this clock's parts, so that a mode
    // picked later shows them, or no value, so that it asks for them.
    ShowHiddenPulseParts();
}

void OutputsTab::ShowHiddenPulseParts()
{
    const int nMode = m_pChoiceMode->GetSelection();
    const unsigned uMode = static_cast<unsigned>(nMode);
    const PulseOutputConfig* const pGiven = m_aGiven[PULSE].bGiven ? &m_aGiven[PULSE].parts : nullptr;
    const struct
    {
        wxChoice* pChoice;
        bool bShown;
        uint8_t ui8Bit;
    } aBits[] = {{m_pChoicePolarity, PulseModeHasPolarity(uMode), ePULSE_POLARITY_BIT},
                 {m_pChoiceTimeReference, PulseModeHasTimeReference(uMode), ePULSE_TIME_REFERENCE_BIT},
                 {m_pChoiceC37, PulseModeHasC37(uMode), ePULSE_C37118_BIT}};
    for (size_t n = 0; n < WXSIZEOF(aBits); ++n)
        if (!aBits[n].bShown && !m_abBitChosen[n])
            SelectChoiceItem(aBits[n].pChoice,
                             pGiven != nullptr ? BitValue(*pGiven, aBits[n].ui8Bit) : wxNOT_FOUND);

    // A time or width the selected mode hides holds no entry: the mode has
    // brought it to its one value.  It holds the given record's, within the
    // mode's limits as after a Read, or none.  Without a mode they stay as
    // they are: the mode picked asks for what it shows.
    if (nMode == wxNOT_FOUND)
        return;
    const struct
    {
        bool bShown;
        wxTextCtrl* pText;
        bool* pbHeld;
        bool* pbEntered;
        uint32_t ui32Given;
        long nId;
    } aValues[] = {
        {PulseModeHasTime(uMode), m_pTextPulseTime, &m_bPulseTimeHeld, &m_bPulseTimeEntered,
         pGiven != nullptr ? Hundredths(pGiven->ui32TimeSeconds, pGiven->ui8TimeHundredths) : 0,
         ID_TEXTCTRL_PULSETIME},
        {PulseModeHasWidth(uMode), m_pTextPulseWidth, &m_bPulseWidthHeld, &m_bPulseWidthEntered,
         pGiven != nullptr ? Hundredths(pGiven->ui32WidthSeconds, pGiven->ui8WidthHundredths) : 0,
         ID_TEXTCTRL_PULSEWIDTH}};
    for (const auto& value : aValues)
    {
        if (value.bShown)
            continue;
        *value.pbHeld = *value.pbEntered = false;
        if (pGiven != nullptr)
            SetTimeText(value.pText, value.ui32Given, -1);
        else
            value.pText->ChangeValue(wxEmptyString);
        ValidatePulseText(value.nId);
    }
}

bool OutputsTab::GetDialogValues()
{
    if (m_pDevice == nullptr)
        return false;

    auto Refused = [](const wxString& strItem) {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), strItem));
        return false;
    };

    // Brings the time and width within the very limits the setters check.
    auto ValidateTexts = [this]() {
        ValidatePulseText(ID_TEXTCTRL_PULSETIME);
        ValidatePulseText(ID_TEXTCTRL_PULSEWIDTH);
    };

    // A record the page holds no value for is left out of the write, and so
    // is a pulse record whose parts that no field shows are not this
    // clock's, before any of its parts is asked for.
    bool bPulse = false;
    bool bIrig = false;
    if (!TakeRecord(PULSE, false, &bPulse) || !TakeRecord(IRIGB, false, &bIrig))
    {
        ValidateTexts();
        return false;
    }
    m_pDevice->m_abPulseOutputValid[PULSE] = bPulse;
    m_pDevice->m_abPulseOutputValid[IRIGB] = bIrig;
    m_pDevice->m_bRelayConfigValid = m_bRelayHeld;
    if (m_bPulseHeld && !bPulse)
        m_pDevice->LeaveOutOfWrite(m_pDevice->m_abPulseOutputValid[PULSE]);
    if (m_bIrigHeld && !bIrig)
        m_pDevice->LeaveOutOfWrite(m_pDevice->m_abPulseOutputValid[IRIGB]);

    // Only the choices the mode shows are taken from the page; the bits the
    // mode hides go as given, and so the time and width of a mode that hides
    // them while it is the mode given.  Another mode takes them within its
    // own limits.
    const int nMode = m_pChoiceMode->GetSelection();
    const unsigned uMode = static_cast<unsigned>(nMode);
    bool bChoicesTaken = true;
    if (bPulse)
    {
        if (!m_pDevice->SetPulseOutputMode(PULSE, nMode))
            bChoicesTaken = Refused("Programmable Pulse Mode");
        else if (PulseModeHasPolarity(uMode) &&
                 !m_pDevice->SetPulseOutputPolarity(PULSE, m_pChoicePolarity->GetSelection()))
            bChoicesTaken = Refused("Programmable Pulse Polarity");
        else if (PulseModeHasTimeReference(uMode) &&
                 !m_pDevice->SetPulseOutputTimeReference(PULSE,
                                                         m_pChoiceTimeReference->GetSelection()))
            bChoicesTaken = Refused("Programmable Pulse Time Reference");
        else if (PulseModeHasC37(uMode) &&
                 !m_pDevice->SetPulseOutputC37118(PULSE, m_pChoiceC37->GetSelection()))
            bChoicesTaken = Refused("Programmable Pulse C37.118.1");
    }
    ValidateTexts();
    if (!bChoicesTaken)
        return false;

    if (bPulse)
    {
        // A time or width the mode shows and nobody filled is asked for.
        const wxString strTimeItem =
            wxString::Format("Programmable Pulse %s", PulseTimeLabel(uMode, true, true, true, true));
        if (PulseModeHasTime(uMode) && !m_bPulseTimeHeld)
            return Refused(strTimeItem);
        if (PulseModeHasWidth(uMode) && !m_bPulseWidthHeld)
            return Refused("Programmable Pulse Width");
        const bool bGivenMode = (nMode == GivenPulseMode());
        if ((PulseModeHasTime(uMode) || !bGivenMode) &&
            !m_pDevice->SetPulseOutputTime(PULSE, m_ui32PulseTime))
            return Refused(strTimeItem);
        if ((PulseModeHasWidth(uMode) || !bGivenMode) &&
            !m_pDevice->SetPulseOutputWidth(PULSE, m_ui32PulseWidth))
            return Refused("Programmable Pulse Width");

        // What no field shows goes as given: the bits no choice of the mode
        // shows, and, while the mode is the given one, a time and width it
        // hides.  No setter takes those, since they lie outside the mode's
        // limits.
        PulseOutputConfig& pulse = m_pDevice->m_aPulseOutputs[PULSE];
        const PulseOutputConfig& given = m_aGiven[PULSE].parts;
        const uint8_t ui8Hidden = HiddenPulseBits(uMode);
        pulse.ui8Mode = static_cast<uint8_t>((pulse.ui8Mode & ~ui8Hidden) | (given.ui8Mode & ui8Hidden));
        if (bGivenMode && !PulseModeHasTime(uMode))
        {
            pulse.ui32TimeSeconds = given.ui32TimeSeconds;
            pulse.ui8TimeHundredths = given.ui8TimeHundredths;
        }
        if (bGivenMode && !PulseModeHasWidth(uMode))
        {
            pulse.ui32WidthSeconds = given.ui32WidthSeconds;
            pulse.ui8WidthHundredths = given.ui8WidthHundredths;
        }
    }
    if (bIrig)
    {
        if (!m_pDevice->SetPulseOutputTimeReference(IRIGB,
                                                    m_pChoiceIrigTimeReference->GetSelection()))
            return Refused("IRIG-B Time Reference");
        if (!m_pDevice->SetPulseOutputC37118(IRIGB, m_pChoiceIrigC37->GetSelection()))
            return Refused("IRIG-B C37.118.1");
        // Everything else of the record (its mode, polarity, unused bit, time
        // and width) goes as given.
        PulseOutputConfig& irig = m_pDevice->m_aPulseOutputs[IRIGB];
        const PulseOutputConfig& given = m_aGiven[IRIGB].parts;
        irig.ui8Mode = static_cast<uint8_t>((given.ui8Mode & ~IRIGB_SHOWN_BITS) |
                                            (irig.ui8Mode & IRIGB_SHOWN_BITS));
        irig.ui8TimeHundredths = given.ui8TimeHundredths;
        irig.ui8WidthHundredths = given.ui8WidthHundredths;
        irig.ui32TimeSeconds = given.ui32TimeSeconds;
        irig.ui32WidthSeconds = given.ui32WidthSeconds;
    }
    // Every relay condition has its box: one without a value is asked for.
    if (m_bRelayHeld)
    {
        const wxCheckBox* const apBoxes[] = {m_pCheckOutOfLock, m_pCheckFault, m_pCheckAlarm,
                                             m_pCheckStabilized};
        for (size_t n = 0; n < WXSIZEOF(RELAY_KEYS); ++n)
            if (!BoxHoldsValue(apBoxes[n]))
                return Refused(RELAY_KEYS[n].pszItem);
        for (size_t n = 0; n < WXSIZEOF(RELAY_KEYS); ++n)
            if (!(m_pDevice->*RELAY_KEYS[n].pSetter)(BoxTicked(apBoxes[n])))
                return Refused(RELAY_KEYS[n].pszItem);
    }
    return true;
}

void OutputsTab::CompareControlValues(wxArrayString& aRows)
{
    wxCHECK_RET(m_pDevice != nullptr, "OutputsTab has no Device");

    // Only what the verify read is compared (the frame names what it could
    // not read); the page's side of a record it holds no value for is empty.
    if (m_pDevice->m_abPulseOutputValid[PULSE])
    {
        const PulseOutputConfig& pulse = m_pDevice->m_aPulseOutputs[PULSE];
        const int nMode = m_pChoiceMode->GetSelection();
        const int nDeviceMode = ModeBits(pulse);
        AddVerifyDifference(aRows, "Programmable Pulse Mode", ChoiceItemText(m_pChoiceMode, nMode),
                            ChoiceItemText(m_pChoiceMode, nDeviceMode), true);

        // The mode's own rows mean something only when both sides run that mode.
        if (nMode == nDeviceMode)
        {
            const unsigned uMode = static_cast<unsigned>(nMode);
            if (PulseModeHasPolarity(uMode))
                AddVerifyDifference(aRows, "Programmable Pulse Polarity",
                                    ChoiceItemText(m_pChoicePolarity, m_pChoicePolarity->GetSelection()),
                                    ChoiceItemText(m_pChoicePolarity, BitValue(pulse, ePULSE_POLARITY_BIT)),
                                    true);
            if (PulseModeHasTimeReference(uMode))
                AddVerifyDifference(
                    aRows, "Programmable Pulse Time Reference",
                    ChoiceItemText(m_pChoiceTimeReference, m_pChoiceTimeReference->GetSelection()),
                    ChoiceItemText(m_pChoiceTimeReference, BitValue(pulse, ePULSE_TIME_REFERENCE_BIT)), true);
            if (PulseModeHasC37(uMode))
                AddVerifyDifference(aRows, "Programmable Pulse C37.118.1",
                                    ChoiceItemText(m_pChoiceC37, m_pChoiceC37->GetSelection()),
                                    ChoiceItemText(m_pChoiceC37, BitValue(pulse, ePULSE_C37118_BIT)), true);
            if (PulseModeHasTime(uMode))
            {
                wxString strProgram;
                wxString strDevice;
                if (uMode == 3 || uMode == 4)
                {
                    strProgram = ColonTimeText(m_ui32PulseTime, uMode == 4);
                    strDevice = ColonTimeText(static_cast<uint64_t>(pulse.ui32TimeSeconds) * 100 +
                                                  pulse.ui8TimeHundredths % 100,
                                              uMode == 4);
                }
                else
                {
                    // As the field shows it, hundredths included, so that a
                    // clock that holds others differs.
                    strProgram = SecondsText(m_ui32PulseTime);
                    strDevice =
                        SecondsText(Hundredths(pulse.ui32TimeSeconds, pulse.ui8TimeHundredths));
                }
                if (!m_bPulseTimeHeld)
                    strProgram.clear();
                AddVerifyDifference(
                    aRows,
                    wxString::Format("Programmable Pulse %s",
                                     PulseTimeLabel(uMode, false, true, true, true)),
                    strProgram, strDevice, true);
            }
            if (PulseModeHasWidth(uMode))
                AddVerifyDifference(
                    aRows, "Programmable Pulse Width",
                    m_bPulseWidthHeld ? wxString::Format("%0.02f", m_ui32PulseWidth / 100.0)
                                      : wxString(),
                    wxString::Format("%0.02f",
                                     Hundredths(pulse.ui32WidthSeconds, pulse.ui8WidthHundredths) /
                                         100.0),
                    true);
        }
    }

    if (m_pDevice->m_abPulseOutputValid[IRIGB])
    {
        const PulseOutputConfig& irig = m_pDevice->m_aPulseOutputs[IRIGB];
        AddVerifyDifference(
            aRows, "IRIG-B Time Reference",
            ChoiceItemText(m_pChoiceIrigTimeReference, m_pChoiceIrigTimeReference->GetSelection()),
            ChoiceItemText(m_pChoiceIrigTimeReference, BitValue(irig, ePULSE_TIME_REFERENCE_BIT)),
            true);
        AddVerifyDifference(aRows, "IRIG-B C37.118.1",
                            ChoiceItemText(m_pChoiceIrigC37, m_pChoiceIrigC37->GetSelection()),
                            ChoiceItemText(m_pChoiceIrigC37, BitValue(irig, ePULSE_C37118_BIT)),
                            true);
    }

    if (m_pDevice->m_bRelayConfigValid)
    {
        const wxCheckBox* const apBoxes[] = {m_pCheckOutOfLock, m_pCheckFault, m_pCheckAlarm,
                                             m_pCheckStabilized};
        for (size_t n = 0; n < WXSIZEOF(RELAY_KEYS); ++n)
            AddVerifyDifference(
                aRows, RELAY_KEYS[n].pszItem,
                BoxHoldsValue(apBoxes[n]) ? EnabledText(BoxTicked(apBoxes[n])) : wxString(),
                EnabledText((m_pDevice->m_ui8RelayConfig & RELAY_KEYS[n].ui8Bit) != 0), true);
    }
}
