#include "MiscellaneousTab.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ConfigGroups.h"
#include "Device.h"
#include "MiscellaneousTabShared.h"
#include "OptionTab.h"
#include "PageHelpers.h"
#include "UnknownParts.h"
#include "wx5293UtilityFrame.h"

const long MiscellaneousTab::ID_STATICTEXT3 = wxNewId();
const long MiscellaneousTab::ID_CHOICE3 = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT4 = wxNewId();
const long MiscellaneousTab::ID_CHOICE4 = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT5 = wxNewId();
const long MiscellaneousTab::ID_TEXT_ANTENNA_VOLTAGE = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT6 = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT7 = wxNewId();
const long MiscellaneousTab::ID_SPINCTRL1 = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT8 = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT1 = wxNewId();
const long MiscellaneousTab::ID_CHOICE1 = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT2 = wxNewId();
const long MiscellaneousTab::ID_CHOICE2 = wxNewId();
const long MiscellaneousTab::ID_CHECKBOX_OUTOFLOCKENABLE = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT9 = wxNewId();
const long MiscellaneousTab::ID_SPINCTRL2 = wxNewId();
const long MiscellaneousTab::ID_STATICTEXT10 = wxNewId();
const long MiscellaneousTab::ID_CHECKBOX_GPSENABLE = wxNewId();
const long MiscellaneousTab::ID_CHECKBOX_GLONASSENABLE = wxNewId();
const long MiscellaneousTab::ID_CHECKBOX_BEIDOUENABLE = wxNewId();
const long MiscellaneousTab::ID_CHECKBOX_GALILEOENABLE = wxNewId();

using namespace MiscellaneousPage;

namespace
{
// The antenna voltages the clock takes; the field holds an entry to them.
const double MIN_ANTENNA_VOLTAGE = 1.0;
const double MAX_ANTENNA_VOLTAGE = 6.0;

wxString VoltsText(double dVolts)
{
    return wxString::Format(_("%0.2f"), dVolts);
}

// A box's text for a verify row: empty while it holds no value.
wxString BoxText(const wxCheckBox* pBox)
{
    return BoxHoldsValue(pBox) ? EnabledText(BoxTicked(pBox)) : wxString();
}

// A label and a control in a two-column grid row, both centred vertically.
void AddGridRow(wxFlexGridSizer* pGrid, wxWindow* pLabel, wxWindow* pControl)
{
    pGrid->Add(pLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pGrid->Add(pControl, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
}
} // namespace

MiscellaneousTab::MiscellaneousTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, Device* pDevice)
    : m_pDevice(nullptr), m_fAntennaVoltage(0.0f), m_bAntennaVoltageHeld(false),
      m_bVoltageEntered(false), m_bDelayEntered(false), m_bBacklightPicked(false), m_bVoltageTyped(false),
      m_bOutOfLockEntered(false), m_bFileGnssSource(false), m_bFileNamesGalileo(false)
{
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pLeft = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pMiddle = new wxBoxSizer(wxVERTICAL);

    // Front panel
    wxStaticBoxSizer* pFrontPanel = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Front Panel"));
    wxFlexGridSizer* pFrontGrid = new wxFlexGridSizer(0, 2, 0, 0);
    wxStaticText* pLCDLabel = new wxStaticText(this, ID_STATICTEXT3, _("LCD Backlight"),
                                               wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT3");
    m_pLCDBacklight = new wxChoice(this, ID_CHOICE3, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                   0, wxDefaultValidator, "ID_CHOICE3");
    AddGridRow(pFrontGrid, pLCDLabel, m_pLCDBacklight);
    wxStaticText* pCDisplayLabel =
        new wxStaticText(this, ID_STATICTEXT4, _("C-Display Format"), wxDefaultPosition,
                         wxDefaultSize, 0, "ID_STATICTEXT4");
    m_pCDisplayFormat = new wxChoice(this, ID_CHOICE4, wxDefaultPosition, wxDefaultSize, 0,
                                     nullptr, 0, wxDefaultValidator, "ID_CHOICE4");
    AddGridRow(pFrontGrid, pCDisplayLabel, m_pCDisplayFormat);
    pFrontPanel->Add(pFrontGrid, 1, wxALL | wxEXPAND, 0);
    pLeft->Add(pFrontPanel, 0, wxALL | wxEXPAND, 5);

    // Antenna: the unit labels follow their fields directly; only the box
    // edge is kept clear of them.
    wxStaticBoxSizer* pAntenna = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Antenna"));
    wxFlexGridSizer* pAntennaGrid = new wxFlexGridSizer(0, 2, 0, 0);
    wxStaticText* pVoltageLabel = new wxStaticText(this, ID_STATICTEXT5, _("Voltage"),
                                                   wxDefaultPosition, wxDefaultSize, 0,
                                                   "ID_STATICTEXT5");
    m_pAntennaVoltage =
        new wxTextCtrl(this, ID_TEXT_ANTENNA_VOLTAGE, wxEmptyString, wxDefaultPosition,
                       wxDefaultSize, 0, wxTextValidator(wxFILTER_NUMERIC, &m_strAntennaVoltage),
                       "ID_TEXT_ANTENNA_VOLTAGE");
    wxStaticText* pVoltUnit = new wxStaticText(this, ID_STATICTEXT6, _("V"), wxDefaultPosition,
                                               wxDefaultSize, 0, "ID_STATICTEXT6");
    wxBoxSizer* pVoltageCell = new wxBoxSizer(wxHORIZONTAL);
    pVoltageCell->Add(m_pAntennaVoltage, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pVoltageCell->Add(pVoltUnit, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    pAntennaGrid->Add(pVoltageLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pAntennaGrid->Add(pVoltageCell, 0, wxALIGN_CENTER_VERTICAL, 0);
    wxStaticText* pDelayLabel = new wxStaticText(this, ID_STATICTEXT7, _("System Delay"),
                                                 wxDefaultPosition, wxDefaultSize, 0,
                                                 "ID_STATICTEXT7");
    m_pSystemDelay = new wxSpinCtrl(this, ID_SPINCTRL1, "0", wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 0, 999999, 0, "ID_SPINCTRL1");
    // Empty, as every field of a record nobody gave.
    m_pSystemDelay->SetValue(wxEmptyString);
    wxStaticText* pNsUnit = new wxStaticText(this, ID_STATICTEXT8, _("ns"), wxDefaultPosition,
                                             wxDefaultSize, 0, "ID_STATICTEXT8");
    wxBoxSizer* pDelayCell = new wxBoxSizer(wxHORIZONTAL);
    pDelayCell->Add(m_pSystemDelay, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pDelayCell->Add(pNsUnit, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    pAntennaGrid->Add(pDelayLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pAntennaGrid->Add(pDelayCell, 0, wxALIGN_CENTER_VERTICAL, 0);
    pAntenna->Add(pAntennaGrid, 1, wxALL | wxEXPAND, 0);
    pLeft->Add(pAntenna, 0, wxALL | wxEXPAND, 5);

    // Event input
    wxStaticBoxSizer* pEventInput = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Event Input"));
    wxFlexGridSizer* pEventGrid = new wxFlexGridSizer(0, 2, 0, 0);
    wxStaticText* pModeLabel = new wxStaticText(this, ID_STATICTEXT1, _("Mode"), wxDefaultPosition,
                                                wxDefaultSize, 0, "ID_STATICTEXT1");
    m_pEventInputMode = new wxChoice(this, ID_CHOICE1, wxDefaultPosition, wxDefaultSize, 0,
                                     nullptr, 0, wxDefaultValidator, "ID_CHOICE1");
    AddGridRow(pEventGrid, pModeLabel, m_pEventInputMode);
    wxStaticText* pReferenceLabel = new wxStaticText(this, ID_STATICTEXT2, _("Time Reference"),
                                                     wxDefaultPosition, wxDefaultSize, 0,
                                                     "ID_STATICTEXT2");
    m_pEventInputTimeReference = new wxChoice(this, ID_CHOICE2, wxDefaultPosition, wxDefaultSize,
                                              0, nullptr, 0, wxDefaultValidator, "ID_CHOICE2");
    AddGridRow(pEventGrid, pReferenceLabel, m_pEventInputTimeReference);
    pEventInput->Add(pEventGrid, 1, wxALL | wxEXPAND, 0);
    pMiddle->Add(pEventInput, 0, wxALL | wxEXPAND, 5);

    // Out-of-lock detection
    wxStaticBoxSizer* pOutOfLock =
        new wxStaticBoxSizer(wxVERTICAL, this, _("Out of Lock Detection"));
    m_pOutOfLockEnable = new wxCheckBox(this, ID_CHECKBOX_OUTOFLOCKENABLE, _("Enable"),
                                        wxDefaultPosition, wxDefaultSize, wxCHK_3STATE,
                                        wxDefaultValidator, "ID_CHECKBOX_OUTOFLOCKENABLE");
    pOutOfLock->Add(m_pOutOfLockEnable, 0, wxALL | wxALIGN_LEFT, 5);
    wxBoxSizer* pOutOfLockRow = new wxBoxSizer(wxHORIZONTAL);
    m_pOutOfLockDelayLabel = new wxStaticText(this, ID_STATICTEXT9, _("Delay"), wxDefaultPosition,
                                              wxDefaultSize, 0, "ID_STATICTEXT9");
    m_pOutOfLockDelay = new wxSpinCtrl(this, ID_SPINCTRL2, "0", wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 0, MAX_OUT_OF_LOCK_MINUTES, 0,
                                       "ID_SPINCTRL2");
    m_pOutOfLockDelay->SetValue(wxEmptyString);
    m_pOutOfLockMinutesLabel = new wxStaticText(this, ID_STATICTEXT10, _("minutes"),
                                                wxDefaultPosition, wxDefaultSize, 0,
                                                "ID_STATICTEXT10");
    pOutOfLockRow->Add(m_pOutOfLockDelayLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pOutOfLockRow->Add(m_pOutOfLockDelay, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pOutOfLockRow->Add(m_pOutOfLockMinutesLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pOutOfLock->Add(pOutOfLockRow, 0, wxALL | wxALIGN_LEFT, 0);
    pMiddle->Add(pOutOfLock, 0, wxALL | wxEXPAND, 5);

    // GNSS sources
    wxStaticBoxSizer* pGnss = new wxStaticBoxSizer(wxVERTICAL, this, _("GNSS Source"));
    m_pGPS = new wxCheckBox(this, ID_CHECKBOX_GPSENABLE, _("GPS"), wxDefaultPosition,
                            wxDefaultSize, wxCHK_3STATE, wxDefaultValidator, "ID_CHECKBOX_GPSENABLE");
    m_pGLONASS = new wxCheckBox(this, ID_CHECKBOX_GLONASSENABLE, _("GLONASS"), wxDefaultPosition,
                                wxDefaultSize, wxCHK_3STATE, wxDefaultValidator,
                                "ID_CHECKBOX_GLONASSENABLE");
    m_pBeiDou = new wxCheckBox(this, ID_CHECKBOX_BEIDOUENABLE, _("BeiDou"), wxDefaultPosition,
                               wxDefaultSize, wxCHK_3STATE, wxDefaultValidator,
                               "ID_CHECKBOX_BEIDOUENABLE");
    m_pGalileo = new wxCheckBox(this, ID_CHECKBOX_GALILEOENABLE, _("Galileo"), wxDefaultPosition,
                                wxDefaultSize, wxCHK_3STATE, wxDefaultValidator,
                                "ID_CHECKBOX_GALILEOENABLE");
    // Undetermined: a new page holds no record.
    for (wxCheckBox* pBox : {m_pOutOfLockEnable, m_pGPS, m_pGLONASS, m_pBeiDou, m_pGalileo})
        ShowBoxNoValue(pBox);
    for (wxCheckBox* pBox : {m_pGPS, m_pGLONASS, m_pBeiDou, m_pGalileo})
        pGnss->Add(pBox, 0, wxALL | wxALIGN_LEFT, 5);

    pRow->Add(pLeft, 0, wxALL | wxALIGN_TOP, 0);
    pRow->Add(pMiddle, 0, wxALL | wxALIGN_TOP, 0);
    pRow->Add(pGnss, 0, wxALL | wxALIGN_TOP, 5);
    pTopSizer->Add(pRow, 0, wxALL | wxALIGN_LEFT, 5);
    SetSizer(pTopSizer);
    pTopSizer->Fit(this);
    pTopSizer->SetSizeHints(this);

    Bind(wxEVT_CHECKBOX, &MiscellaneousTab::OnOutOfLockOrGnssCheckBox, this,
         ID_CHECKBOX_OUTOFLOCKENABLE);
    Bind(wxEVT_CHECKBOX, &MiscellaneousTab::OnOutOfLockOrGnssCheckBox, this,
         ID_CHECKBOX_GLONASSENABLE);
    Bind(wxEVT_CHECKBOX, &MiscellaneousTab::OnOutOfLockOrGnssCheckBox, this,
         ID_CHECKBOX_BEIDOUENABLE);
    m_pAntennaVoltage->Bind(wxEVT_KILL_FOCUS, &MiscellaneousTab::OnAntennaVoltageKillFocus, this);
    FollowEntries(m_pAntennaVoltage, &m_bVoltageEntered);
    FollowEntries(m_pSystemDelay, &m_bDelayEntered);
    KeepEmptiedSpinEmpty(m_pSystemDelay);
    KeepEmptiedSpinEmpty(m_pOutOfLockDelay);
    // The page sets these controls without events: only the technician's
    // picks and clicks get here.
    m_pLCDBacklight->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        m_bBacklightPicked = true;
        event.Skip();
    });
    m_pOutOfLockEnable->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_bOutOfLockEntered = true;
        event.Skip();
    });
    FollowEntries(m_pOutOfLockDelay, &m_bOutOfLockEntered);

    wxASSERT_MSG(pDevice != nullptr, "MiscellaneousTab needs the Device");
    m_pDevice = pDevice;

    // The item index is the backlight mode; the clock keeps its own value
    // for each mode.
    for (long nMode = 0; nMode < 3; ++nMode)
        m_pLCDBacklight->Append(Device::GetLCDBacklightText(Device::LCDBacklightModeToValue(nMode)));
    m_pLCDBacklight->SetSelection(wxNOT_FOUND);
    for (int nFormat = 0; nFormat < 3; ++nFormat)
        m_pCDisplayFormat->Append(Device::GetCDisplayFormatText(nFormat));
    m_pCDisplayFormat->SetSelection(wxNOT_FOUND);
    SizeControlToString(m_pAntennaVoltage, "99.999");
    wxArrayString astrDelaySamples;
    astrDelaySamples.Add("999999");
    SizeControlToStrings(m_pSystemDelay, astrDelaySamples);
    for (int nMode = 0; nMode < 2; ++nMode)
        m_pEventInputMode->Append(Device::GetEventInputModeText(nMode));
    m_pEventInputMode->SetSelection(wxNOT_FOUND);
    for (int nReference = 0; nReference < 2; ++nReference)
        m_pEventInputTimeReference->Append(Device::GetTimeReferenceText(nReference));
    m_pEventInputTimeReference->SetSelection(wxNOT_FOUND);
    SizeControlToString(m_pOutOfLockDelay, "99");

    ShowGalileoSource(false);
    Layout();
    pTopSizer->SetSizeHints(this);
    EnableControls(false);
}

int MiscellaneousTab::OutOfLockDelayToMinutes(uint16_t ui16Seconds)
{
    if (ui16Seconds < 2)
        return 0;
    return std::min<int>(ui16Seconds, MAX_OUT_OF_LOCK_SECONDS) / 60;
}

uint16_t MiscellaneousTab::GetOutOfLockDelaySeconds(bool bSave) const
{
    if (!BoxTicked(m_pOutOfLockEnable))
        return 0;
    // The page shows whole minutes, the clock keeps seconds: minutes left as
    // a given time shows them stand for that time itself, so that a Write
    // without an edit does not round the delay.
    if (ShowsGivenOutOfLock() && m_GivenOutOfLock.Holds(bSave))
        return m_GivenOutOfLock.parts;
    return MinutesToOutOfLockSeconds(m_pOutOfLockDelay->GetValue());
}

bool MiscellaneousTab::ShowsGivenOutOfLock() const
{
    const uint16_t ui16Given = m_GivenOutOfLock.parts;
    return BoxTicked(m_pOutOfLockEnable) && HoldsOutOfLockDelay() && m_GivenOutOfLock.bKnown && ui16Given != 0 &&
           m_pOutOfLockDelay->GetValue() == OutOfLockDelayToMinutes(ui16Given);
}

bool MiscellaneousTab::HoldsSystemDelay() const
{
    // The control's number is 0 for an empty field; that is no delay.
    return !m_pSystemDelay->GetTextValue().empty();
}

bool MiscellaneousTab::NoFieldEmptied() const
{
    // Such a field is the technician's entry, not a record nobody gave,
    // which a Write would leave out.
    const char* pszEmptied = nullptr;
    if (m_bVoltageEntered && m_pAntennaVoltage->GetValue().empty())
        pszEmptied = "Antenna Voltage";
    else if (m_bDelayEntered && !HoldsSystemDelay())
        pszEmptied = "System Delay";
    if (pszEmptied != nullptr)
        ShowInvalidValue(pszEmptied);
    return pszEmptied == nullptr;
}

bool MiscellaneousTab::HoldsOutOfLockDelay() const
{
    return !m_pOutOfLockDelay->GetTextValue().empty();
}

bool MiscellaneousTab::HoldsGnssSource() const
{
    return BoxHoldsValue(m_pGPS) || BoxHoldsValue(m_pGLONASS) || BoxHoldsValue(m_pBeiDou) ||
           (m_pGalileo->IsShown() && BoxHoldsValue(m_pGalileo));
}

void MiscellaneousTab::RefreshOutOfLockControls()
{
    wxCommandEvent event(wxEVT_CHECKBOX, ID_CHECKBOX_OUTOFLOCKENABLE);
    event.SetEventObject(m_pOutOfLockEnable);
    event.SetInt(BoxTicked(m_pOutOfLockEnable) ? 1 : 0);
    OnOutOfLockOrGnssCheckBox(event);
}

void MiscellaneousTab::OnOutOfLockOrGnssCheckBox(wxCommandEvent& event)
{
    const int nId = event.GetId();
    if (nId == ID_CHECKBOX_OUTOFLOCKENABLE)
    {
        const bool bOn = BoxTicked(m_pOutOfLockEnable);
        m_pOutOfLockDelayLabel->Enable(bOn);
        m_pOutOfLockDelay->Enable(bOn);
        // Switched on, the Delay shows the delay of the record given; with
        // none given (or detection off in it) it stays empty and is asked
        // for, never set to a delay nobody gave.
        const uint16_t ui16Seconds = bOn && m_GivenOutOfLock.bKnown ? m_GivenOutOfLock.parts : 0;
        if (ui16Seconds != 0)
            m_pOutOfLockDelay->SetValue(OutOfLockDelayToMinutes(ui16Seconds));
        else
            ShowSpinNoValue(m_pOutOfLockDelay);
        m_pOutOfLockMinutesLabel->Enable(bOn);
    }
    else if (nId == ID_CHECKBOX_GLONASSENABLE)
    {
        // The receiver tracks GLONASS or BeiDou, never both.
        ShowBoxValue(m_pBeiDou, false);
    }
    else if (nId == ID_CHECKBOX_BEIDOUENABLE)
    {
        ShowBoxValue(m_pGLONASS, false);
    }
}

void MiscellaneousTab::OnAntennaVoltageKillFocus(wxFocusEvent& event)
{
    const wxString strText = m_pAntennaVoltage->GetValue();
    double dVolts = 0.0;
    // A field left as it shows the voltage held is no entry: a clock's volts
    // finer than hundredths stay as they came.
    if (m_bAntennaVoltageHeld && strText == VoltsText(m_fAntennaVoltage))
    {
    }
    else if (strText.ToDouble(&dVolts) && !std::isnan(dVolts))
    {
        // An entry is held to the voltages the clock takes, as the spin
        // controls hold theirs, and kept as the hundredths the field shows.
        dVolts = std::max(MIN_ANTENNA_VOLTAGE, std::min(dVolts, MAX_ANTENNA_VOLTAGE));
        m_fAntennaVoltage = static_cast<float>(RoundVolts(dVolts));
        m_bAntennaVoltageHeld = true;
        m_bVoltageTyped = true;
    }
    else if (strText.empty())
    {
        // Emptied, the field holds no voltage: it is asked for, not filled
        // in again.
        m_bAntennaVoltageHeld = false;
    }
    // Not a number: the last accepted voltage comes back.  A page cleared
    // since then holds none, and a voltage of another clock must not return.
    m_pAntennaVoltage->ChangeValue(m_bAntennaVoltageHeld ? VoltsText(m_fAntennaVoltage) : wxString());
    event.Skip();
}

void MiscellaneousTab::NormaliseAntennaVoltage()
{
    wxFocusEvent focusEvent(wxEVT_KILL_FOCUS, ID_TEXT_ANTENNA_VOLTAGE);
    focusEvent.SetEventObject(m_pAntennaVoltage);
    OnAntennaVoltageKillFocus(focusEvent);
}

void MiscellaneousTab::ShowGalileoSource(bool bFileNamesGalileo)
{
    // Galileo is offered for a receiver known to have it, and whenever the
    // source word the page was given has it: that is the clock's own choice,
    // shown so that it is kept or changed as the technician sees it, even
    // on a receiver known to lack it.  A receiver not known at all (a read
    // that missed it, or a file opened) is not one without Galileo: a file
    // that names Galileo was saved by a program that offered it, so the
    // choice it holds is shown too.  Hidden, the bit is one no box shows and
    // goes back as given.
    bool bShow = false;
    if (m_pDevice != nullptr)
    {
        const Device& device = *m_pDevice;
        bShow = (device.m_bGNSSReceiverInfoValid && device.HasNewGNSSReceiver()) ||
                (m_GivenGnssSource.bKnown && (m_GivenGnssSource.parts.ui8Mask & eGNSS_GALILEO) != 0) ||
                (!device.m_bGNSSReceiverInfoValid && bFileNamesGalileo);
    }
    m_pGalileo->Show(bShow);
    Layout();
}

void MiscellaneousTab::EnableControls(bool bEnable)
{
    m_pAntennaVoltage->Enable(bEnable);
    m_pSystemDelay->Enable(bEnable);
    m_pLCDBacklight->Enable(bEnable);
    m_pCDisplayFormat->Enable(bEnable);
    m_pEventInputMode->Enable(bEnable);
    m_pEventInputTimeReference->Enable(bEnable);
    m_pOutOfLockEnable->Enable(bEnable);
    const bool bDelay = bEnable && BoxTicked(m_pOutOfLockEnable);
    m_pOutOfLockDelayLabel->Enable(bDelay);
    m_pOutOfLockDelay->Enable(bDelay);
    m_pOutOfLockMinutesLabel->Enable(bDelay);
    m_pGPS->Enable(bEnable);
    m_pGLONASS->Enable(bEnable);
    m_pBeiDou->Enable(bEnable);
    m_pGalileo->Enable(bEnable);
}

void MiscellaneousTab::SetDevice(Device* pDevice)
{
    m_pDevice = pDevice;
    m_bFileGnssSource = false;
    m_bFileNamesGalileo = false;
}

void MiscellaneousTab::ClearDialogValues()
{
    m_pLCDBacklight->SetSelection(wxNOT_FOUND);
    m_pCDisplayFormat->SetSelection(wxNOT_FOUND);
    m_pAntennaVoltage->ChangeValue(wxEmptyString);
    ShowSpinNoValue(m_pSystemDelay);
    m_bVoltageEntered = m_bDelayEntered = false;
    m_bBacklightPicked = m_bVoltageTyped = m_bOutOfLockEntered = false;
    m_pEventInputMode->SetSelection(wxNOT_FOUND);
    m_pEventInputTimeReference->SetSelection(wxNOT_FOUND);
    m_GivenBacklight = GivenParts<uint8_t>();
    m_GivenVoltage = GivenParts<AntennaVoltageConfig>();
    m_GivenDelay = GivenParts<CableDelayConfig>();
    m_GivenOutOfLock = GivenParts<uint16_t>();
    m_GivenGnssSource = GivenParts<GNSSSourceConfig>();
    m_bFileGnssSource = false;
    m_bFileNamesGalileo = false;
    ShowBoxNoValue(m_pOutOfLockEnable);
    RefreshOutOfLockControls();
    for (wxCheckBox* pBox : {m_pGPS, m_pGLONASS, m_pBeiDou, m_pGalileo})
        ShowBoxNoValue(pBox);
    m_bAntennaVoltageHeld = false;
}

void MiscellaneousTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;
    // What the last file read told is taken up here, once.
    const bool bFileGnssSource = m_bFileGnssSource;
    const bool bFileNamesGalileo = m_bFileNamesGalileo;
    m_bFileGnssSource = false;
    m_bFileNamesGalileo = false;

    Freeze();
    if (device.m_bGNSSSourceValid)
    {
        GNSSSourceConfig source = device.m_GNSSSource;
        // A file keeps the four sources only; 0x40 goes with its GPS, as it
        // goes with a GPS box the technician ticks.
        if (bFileGnssSource && (source.ui8Mask & eGNSS_GPS) != 0)
            source.ui8Mask |= eGNSS_GPS_COMPANION;
        m_GivenGnssSource.Take(source);
    }
    ShowGalileoSource(bFileNamesGalileo);
    if (device.m_bLCDBacklightValid)
    {
        m_pLCDBacklight->SetSelection(Device::LCDBacklightValueToMode(device.m_ui8LCDBacklight));
        m_GivenBacklight.Take(device.m_ui8LCDBacklight);
        m_bBacklightPicked = false;
    }
    if (device.m_bCDisplayFormatValid)
        m_pCDisplayFormat->SetSelection(device.m_ui8CDisplayFormat < m_pCDisplayFormat->GetCount()
                                            ? static_cast<int>(device.m_ui8CDisplayFormat)
                                            : wxNOT_FOUND);
    if (device.m_bAntennaVoltageValid)
    {
        m_GivenVoltage.Take(device.m_AntennaVoltage);
        m_fAntennaVoltage = device.m_AntennaVoltage.fVoltage;
        m_bAntennaVoltageHeld = true;
        m_pAntennaVoltage->ChangeValue(VoltsText(m_fAntennaVoltage));
        m_bVoltageEntered = m_bVoltageTyped = false;
    }
    if (device.m_bCableDelayValid)
    {
        m_pSystemDelay->SetValue(static_cast<int>(device.m_CableDelay.ui32Delay));
        m_GivenDelay.Take(device.m_CableDelay);
        m_bDelayEntered = false;
    }
    if (device.m_bEventInputValid)
    {
        m_pEventInputMode->SetSelection(device.m_EventInput.ui8Mode < 2
                                            ? static_cast<int>(device.m_EventInput.ui8Mode)
                                            : wxNOT_FOUND);
        m_pEventInputTimeReference->SetSelection(
            device.m_EventInput.ui8TimeReference < 2
                ? static_cast<int>(device.m_EventInput.ui8TimeReference)
                : wxNOT_FOUND);
    }
    if (device.m_bOutOfLockTimeValid)
    {
        m_GivenOutOfLock.Take(device.m_ui16OutOfLockTime);
        ShowBoxValue(m_pOutOfLockEnable, device.m_ui16OutOfLockTime != 0);
        RefreshOutOfLockControls();
        m_bOutOfLockEntered = false;
    }
    if (device.m_bGNSSSourceValid)
    {
        const uint8_t ui8Mask = device.m_GNSSSource.ui8Mask;
        ShowBoxValue(m_pGPS, (ui8Mask & eGNSS_GPS) != 0);
        ShowBoxValue(m_pGLONASS, (ui8Mask & eGNSS_GLONASS) != 0);
        ShowBoxValue(m_pBeiDou, (ui8Mask & eGNSS_BEIDOU) != 0);
        if (m_pGalileo->IsShown())
            ShowBoxValue(m_pGalileo, (ui8Mask & eGNSS_GALILEO) != 0);
    }
    EnableControls(true);
    Thaw();
}

void MiscellaneousTab::SetStatusValues(bool bWritten)
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;
    // What the fields show stays as it is.  A record the Verify reported is
    // the one given from now on: a control left as it shows that record
    // gives it back whole, one that shows another value sends what it
    // shows.  Of a record the Verify did not report, the controls still
    // stand for what they were given, but the parts no control shows are
    // that clock's only where this operation's write has just given it the
    // record the page holds; a Save still keeps them as the page held them.
    const bool bWrittenBacklight = bWritten && m_pLCDBacklight->GetSelection() != wxNOT_FOUND;
    const bool bWrittenVoltage = bWritten && m_bAntennaVoltageHeld;
    const bool bWrittenDelay = bWritten && HoldsSystemDelay();
    const bool bWrittenOutOfLock = bWritten && BoxHoldsValue(m_pOutOfLockEnable);
    const bool bWrittenSource = bWritten && HoldsGnssSource();
    m_GivenBacklight.TakeVerified(device.m_bLCDBacklightValid, device.m_ui8LCDBacklight, bWrittenBacklight);
    m_GivenVoltage.TakeVerified(device.m_bAntennaVoltageValid, device.m_AntennaVoltage, bWrittenVoltage);
    if (device.m_bAntennaVoltageValid)
    {
        // Volts the field shows of another clock's record are a voltage the
        // program sets now: the hundredths shown, as for an entry.
        const wxString strShown = m_pAntennaVoltage->GetValue();
        double dShown = 0.0;
        if (m_bAntennaVoltageHeld && strShown != VoltsText(device.m_AntennaVoltage.fVoltage) &&
            strShown.ToDouble(&dShown))
            m_fAntennaVoltage = static_cast<float>(dShown);
    }
    m_GivenDelay.TakeVerified(device.m_bCableDelayValid, device.m_CableDelay, bWrittenDelay);
    m_GivenOutOfLock.TakeVerified(device.m_bOutOfLockTimeValid, device.m_ui16OutOfLockTime, bWrittenOutOfLock);
    m_GivenGnssSource.TakeVerified(device.m_bGNSSSourceValid, device.m_GNSSSource, bWrittenSource);
}

bool MiscellaneousTab::HoldsEventInput() const
{
    return m_pEventInputMode->GetSelection() != wxNOT_FOUND &&
           m_pEventInputTimeReference->GetSelection() != wxNOT_FOUND;
}

bool MiscellaneousTab::HoldsAnyEventInput() const
{
    return m_pEventInputMode->GetSelection() != wxNOT_FOUND ||
           m_pEventInputTimeReference->GetSelection() != wxNOT_FOUND;
}

bool MiscellaneousTab::ShowsMonitorTimeReference() const
{
    // A page without the frame (or before the Options page exists) knows of
    // no board that shows it.
    wx5293UtilityFrame* pFrame = wx5293UtilityFrame::FromPage(const_cast<MiscellaneousTab*>(this));
    return pFrame != nullptr && pFrame->GetSelectedBoardType() == OptionTab::TIME_MONITOR_BOARD;
}

bool MiscellaneousTab::GetMonitorTimeReference(int* pnReference, bool bSave) const
{
    wx5293UtilityFrame* pFrame = wx5293UtilityFrame::FromPage(const_cast<MiscellaneousTab*>(this));
    if (pFrame == nullptr)
        return false;
    *pnReference = pFrame->GetMonitorTimeReference(bSave);
    return true;
}

bool MiscellaneousTab::BoardGroupKeepsMonitorTimeReference() const
{
    wx5293UtilityFrame* pFrame = wx5293UtilityFrame::FromPage(const_cast<MiscellaneousTab*>(this));
    return pFrame != nullptr && pFrame->BoardGroupKeepsMonitorTimeReference();
}

bool MiscellaneousTab::LacksMonitorTimeReference(bool bSave) const
{
    int nReference = wxNOT_FOUND;
    return !ShowsMonitorTimeReference() && GetMonitorTimeReference(&nReference, bSave) && nReference == wxNOT_FOUND;
}

bool MiscellaneousTab::HeldBacklight(uint8_t* pui8Value, bool bSave) const
{
    const int nMode = m_pLCDBacklight->GetSelection();
    if (nMode == wxNOT_FOUND)
        return false;
    // A choice left as it showed a given value stands for that value (the
    // choice shows 15 as "Off"); to a clock, only its own.
    *pui8Value = Device::LCDBacklightModeToValue(nMode);
    if (ShowsGivenBacklight() && m_GivenBacklight.Holds(bSave))
        *pui8Value = m_GivenBacklight.parts;
    return true;
}

bool MiscellaneousTab::ShowsGivenBacklight() const
{
    const int nMode = m_pLCDBacklight->GetSelection();
    return nMode != wxNOT_FOUND && m_GivenBacklight.bKnown &&
           Device::LCDBacklightValueToMode(m_GivenBacklight.parts) == nMode;
}

bool MiscellaneousTab::ShowsGivenVoltage() const
{
    return m_bAntennaVoltageHeld && m_GivenVoltage.bKnown &&
           m_pAntennaVoltage->GetValue() == VoltsText(m_GivenVoltage.parts.fVoltage);
}

bool MiscellaneousTab::ShowsGivenDelay() const
{
    return HoldsSystemDelay() && m_GivenDelay.bKnown &&
           static_cast<uint32_t>(m_pSystemDelay->GetValue()) == m_GivenDelay.parts.ui32Delay;
}

bool MiscellaneousTab::LeaveOutIfNotThisClocks(bool bNotThisClocks, const char* pszLabel, bool& bValid,
                                               bool* pbLeftOut)
{
    *pbLeftOut = false;
    if (!bNotThisClocks)
        return true;
    // Known but not this clock's: the Verify of the clock the Write goes to
    // did not read the record.
    if (!LeaveOutUnknownParts(this, pszLabel, UnknownPartsCause::eVERIFY_MISSED, UnknownPartsAction::eWRITE))
        return false;
    m_pDevice->LeaveOutOfWrite(bValid);
    *pbLeftOut = true;
    return true;
}

bool MiscellaneousTab::HeldVoltage(AntennaVoltageConfig* pVoltage, bool bSave) const
{
    if (!m_bAntennaVoltageHeld)
        return false;
    // The volts behind two decimals left as the given record shows them go
    // back as given, parameter included (to a clock only its own); any
    // other voltage is one the program sets, with the parameter it gives
    // every such voltage.  Shown as the record that is not this clock's,
    // the volts held are the hundredths typed: a Write leaves out the
    // record where none were.
    *pVoltage = AntennaVoltageConfig{0, m_fAntennaVoltage};
    if (ShowsGivenVoltage() && m_GivenVoltage.Holds(bSave))
        *pVoltage = m_GivenVoltage.parts;
    return true;
}

uint8_t MiscellaneousTab::TickedSources() const
{
    uint8_t ui8Ticked = 0;
    if (BoxTicked(m_pGPS))
        ui8Ticked |= eGNSS_GPS;
    if (BoxTicked(m_pGLONASS))
        ui8Ticked |= eGNSS_GLONASS;
    if (BoxTicked(m_pBeiDou))
        ui8Ticked |= eGNSS_BEIDOU;
    if (m_pGalileo->IsShown() && BoxTicked(m_pGalileo))
        ui8Ticked |= eGNSS_GALILEO;
    return ui8Ticked;
}

bool MiscellaneousTab::HeldGnssSource(GNSSSourceConfig* pSource, bool bSave) const
{
    if (!HoldsGnssSource() || !m_GivenGnssSource.Holds(bSave))
        return false;
    // What no box shows goes to the clock as the clock or the file gave it;
    // a hidden Galileo box shows nothing, so its bit goes back as given.
    const GNSSSourceConfig& base = m_GivenGnssSource.parts;
    const uint8_t ui8Boxes = static_cast<uint8_t>(eGNSS_GPS | eGNSS_GLONASS | eGNSS_BEIDOU |
                                                  (m_pGalileo->IsShown() ? eGNSS_GALILEO : 0));
    const uint8_t ui8Ticked = TickedSources();
    uint8_t ui8Mask = static_cast<uint8_t>((base.ui8Mask & ~(ui8Boxes | eGNSS_GPS_COMPANION)) | ui8Ticked);
    // 0x40 goes with GPS; a GPS box left as the record had it leaves 0x40
    // as the record had it too.
    if ((ui8Ticked & eGNSS_GPS) == (base.ui8Mask & eGNSS_GPS))
        ui8Mask |= base.ui8Mask & eGNSS_GPS_COMPANION;
    else if ((ui8Ticked & eGNSS_GPS) != 0)
        ui8Mask |= eGNSS_GPS_COMPANION;
    pSource->ui8Parameter = base.ui8Parameter;
    pSource->ui8Mask = ui8Mask;
    return true;
}

bool MiscellaneousTab::BuildGnssSource(GNSSSourceConfig* pSource) const
{
    const bool bHeld = HeldGnssSource(pSource, false);
    wxCHECK_MSG(bHeld, false, "a source word is built only on the clock's own");
    // A word given by a verify while the boxes held none: the boxes not
    // entered yet are asked for, not sent as unticked.
    if (const char* pszSource = EmptySourceBox())
    {
        ShowInvalidValue(pszSource);
        return false;
    }
    const uint8_t ui8Named = eGNSS_GPS | eGNSS_GLONASS | eGNSS_BEIDOU | eGNSS_GALILEO;
    const uint8_t ui8Sources = pSource->ui8Mask & ui8Named;
    if ((ui8Sources & eGNSS_GPS) == 0)
    {
        // Only the boxes shown count: a hidden Galileo bit is no choice.
        const uint8_t ui8Chosen = m_pGalileo->IsShown() ? ui8Sources : (ui8Sources & ~eGNSS_GALILEO);
        if (ui8Chosen == 0)
        {
            ShowPageMessage("At least 1 GNSS Source must be selected");
            return false;
        }
        if (ui8Chosen == eGNSS_GALILEO)
        {
            ShowPageMessage("Galileo can not be selected by itself");
            return false;
        }
    }
    return true;
}

bool MiscellaneousTab::GetDialogValues()
{
    if (m_pDevice == nullptr)
        return false;

    // A control left as it showed a given record gives that record back:
    // the backlight value behind a choice, the volts behind two decimals,
    // the seconds behind whole minutes (Held...).  The setters still check
    // the value, and an edited control goes through them alone.  Where what
    // such a control stands for is not this clock's, and the technician did
    // not enter it, the record is left out (LeaveOutIfNotThisClocks): an
    // entry is needed to give a clock a value of another's, or the
    // program's own parameter.
    Device& device = *m_pDevice;
    uint8_t ui8Backlight = 0;
    bool bBacklight = HeldBacklight(&ui8Backlight, false);
    bool bLeftOut = false;
    if (!LeaveOutIfNotThisClocks(ShowsGivenBacklight() && !m_GivenBacklight.bGiven && !m_bBacklightPicked,
                                 "LCD Backlight", device.m_bLCDBacklightValid, &bLeftOut))
        return false;
    bBacklight = bBacklight && !bLeftOut;
    AntennaVoltageConfig voltage{0, 0.0f};

    // A record the page holds no value for (nothing read from this clock,
    // opened or entered) is left out of the write, never sent as whatever
    // the model or an empty control would give; the write names it.  A
    // choice holds a value once something is selected, as the technician
    // cannot take a selection back.
    const bool bCDisplay = m_pCDisplayFormat->GetSelection() != wxNOT_FOUND;
    bool bFrontPanelOk = true;
    if (bBacklight)
    {
        bFrontPanelOk = m_pDevice->SetLCDBacklightMode(m_pLCDBacklight->GetSelection());
        if (!bFrontPanelOk)
            ShowInvalidValue("LCD Backlight");
        else
            device.m_ui8LCDBacklight = ui8Backlight;
    }
    if (bFrontPanelOk && bCDisplay && !m_pDevice->SetCDisplayFormat(m_pCDisplayFormat->GetSelection()))
    {
        ShowInvalidValue("C-Display Format");
        bFrontPanelOk = false;
    }

    NormaliseAntennaVoltage();
    if (!bFrontPanelOk)
        return false;
    device.m_bLCDBacklightValid = bBacklight;
    device.m_bCDisplayFormatValid = bCDisplay;

    if (!NoFieldEmptied())
        return false;
    if (!LeaveOutIfNotThisClocks(ShowsGivenVoltage() && !m_GivenVoltage.bGiven && !m_bVoltageTyped,
                                 "Antenna Voltage", device.m_bAntennaVoltageValid, &bLeftOut))
        return false;
    if (!bLeftOut && HeldVoltage(&voltage, false))
    {
        if (!m_pDevice->SetAntennaVoltage(voltage.fVoltage))
        {
            ShowInvalidValue("Antenna Voltage");
            return false;
        }
        device.m_AntennaVoltage = voltage;
    }
    device.m_bAntennaVoltageValid = m_bAntennaVoltageHeld && !bLeftOut;

    const bool bDelay = HoldsSystemDelay();
    if (!LeaveOutIfNotThisClocks(ShowsGivenDelay() && !m_GivenDelay.bGiven && !m_bDelayEntered, "System Delay",
                                 device.m_bCableDelayValid, &bLeftOut))
        return false;
    if (bDelay && !bLeftOut && !m_pDevice->SetCableDelay(m_pSystemDelay->GetValue()))
    {
        ShowInvalidValue("System Delay");
        return false;
    }
    // The record's parameter goes to a clock as that clock reported it,
    // never as another clock's; with a delay entered while it is not known,
    // as 0.
    if (bDelay && !bLeftOut)
        device.m_CableDelay.ui8Parameter = m_GivenDelay.Holds(false) ? m_GivenDelay.parts.ui8Parameter : 0;
    device.m_bCableDelayValid = bDelay && !bLeftOut;

    // Mode and time reference are one record with a third field, the
    // monitor's time reference, which is the Options page's: that page hands
    // it over itself while the monitor board shows it.  Hidden under another
    // board, it goes as that page holds it (as the clock or a file gave it,
    // or as the technician entered it).  While that page holds none for this
    // clock, these fields alone cannot make the record whole: it is left
    // out once the window's Write agrees, and its own fields are not asked
    // for.  A page on its own leaves the Device's as it is.
    const bool bEventInput = HoldsAnyEventInput();
    if (bEventInput && LacksMonitorTimeReference(false))
    {
        if (!LeaveOutUnknownParts(this, "Event Input",
                                  LacksMonitorTimeReference(true) ? UnknownPartsCause::eNEVER_GIVEN
                                                                  : UnknownPartsCause::eVERIFY_MISSED,
                                  UnknownPartsAction::eWRITE))
            return false;
        device.LeaveOutOfWrite(device.m_bEventInputValid);
    }
    else
    {
        // With one of the two chosen, the other is asked for rather than
        // sent as a value nobody gave.
        if (bEventInput && !m_pDevice->SetEventInputMode(m_pEventInputMode->GetSelection()))
        {
            ShowInvalidValue("Event Input Mode");
            return false;
        }
        if (bEventInput && !m_pDevice->SetEventInputTimeReference(m_pEventInputTimeReference->GetSelection()))
        {
            ShowInvalidValue("Event Input Time Reference");
            return false;
        }
        int nMonitorReference = wxNOT_FOUND;
        if (bEventInput && !ShowsMonitorTimeReference() && GetMonitorTimeReference(&nMonitorReference, false))
            device.m_EventInput.ui8AuxBoardTimeReference = static_cast<uint8_t>(nMonitorReference);
        device.m_bEventInputValid = bEventInput;
    }

    // Detection switched on asks for its delay.
    const bool bOutOfLock = BoxHoldsValue(m_pOutOfLockEnable);
    if (!LeaveOutIfNotThisClocks(ShowsGivenOutOfLock() && !m_GivenOutOfLock.bGiven && !m_bOutOfLockEntered,
                                 "Out of Lock Detection", device.m_bOutOfLockTimeValid, &bLeftOut))
        return false;
    if (bOutOfLock && !bLeftOut && BoxTicked(m_pOutOfLockEnable) && !HoldsOutOfLockDelay())
    {
        ShowInvalidValue("Out of Lock Delay");
        return false;
    }
    if (bOutOfLock && !bLeftOut && !m_pDevice->SetOutOfLockTime(GetOutOfLockDelaySeconds(false)))
    {
        ShowInvalidValue("Out of Lock Detection");
        return false;
    }
    device.m_bOutOfLockTimeValid = bOutOfLock && !bLeftOut;

    if (!HoldsGnssSource())
    {
        device.m_bGNSSSourceValid = false;
        return true;
    }
    // An entry alone cannot make the record whole: the word has bits no box
    // shows and a parameter, which only the clock or a file can give.  The
    // word is left out once the window's Write agrees; boxes still without
    // a value are not asked for then.
    if (!m_GivenGnssSource.bGiven)
    {
        if (!LeaveOutUnknownParts(this, "GNSS Source",
                                  m_GivenGnssSource.bKnown ? UnknownPartsCause::eVERIFY_MISSED
                                                           : UnknownPartsCause::eNEVER_GIVEN,
                                  UnknownPartsAction::eWRITE))
            return false;
        device.LeaveOutOfWrite(device.m_bGNSSSourceValid);
        return true;
    }
    GNSSSourceConfig source{0, 0};
    if (!BuildGnssSource(&source))
        return false;
    if (!m_pDevice->SetGNSSSourceMask(source.ui8Mask))
    {
        ShowInvalidValue("GNSS Source");
        return false;
    }
    // The parameter, which no control shows, goes back as given.
    device.m_GNSSSource.ui8Parameter = source.ui8Parameter;
    device.m_bGNSSSourceValid = true;
    return true;
}

void MiscellaneousTab::CompareControlValues(wxArrayString& aRows)
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;
    NormaliseAntennaVoltage();

    // Only what the verify read is compared; what it could not read the
    // verify names on its own.  A control holding no value compares as
    // empty, never as a default.
    if (device.m_bLCDBacklightValid)
        AddVerifyDifference(aRows, "LCD Backlight", SelectedChoiceText(m_pLCDBacklight),
                            ChoiceItemText(m_pLCDBacklight,
                                           Device::LCDBacklightValueToMode(device.m_ui8LCDBacklight)),
                            true);
    if (device.m_bCDisplayFormatValid)
        AddVerifyDifference(aRows, "C-Display Format", SelectedChoiceText(m_pCDisplayFormat),
                            ChoiceItemText(m_pCDisplayFormat, device.m_ui8CDisplayFormat), true);
    if (device.m_bAntennaVoltageValid)
        AddVerifyDifference(aRows, "Antenna Voltage",
                            m_bAntennaVoltageHeld ? wxString::Format(_("%sV"), m_pAntennaVoltage->GetValue())
                                                  : wxString(),
                            wxString::Format(_("%0.2fV"), device.m_AntennaVoltage.fVoltage), true);
    if (device.m_bCableDelayValid)
        AddVerifyDifference(aRows, "System Delay",
                            HoldsSystemDelay() ? wxString::Format(_("%dns"), m_pSystemDelay->GetValue())
                                               : wxString(),
                            wxString::Format(_("%dns"), static_cast<int>(device.m_CableDelay.ui32Delay)),
                            true);
    if (device.m_bEventInputValid)
    {
        AddVerifyDifference(aRows, "Event Input Mode", SelectedChoiceText(m_pEventInputMode),
                            ChoiceItemText(m_pEventInputMode, device.m_EventInput.ui8Mode), true);
        AddVerifyDifference(aRows, "Event Input Time Reference",
                            SelectedChoiceText(m_pEventInputTimeReference),
                            ChoiceItemText(m_pEventInputTimeReference,
                                           device.m_EventInput.ui8TimeReference),
                            true);
    }
    if (device.m_bOutOfLockTimeValid)
    {
        const bool bProgramDetection = BoxTicked(m_pOutOfLockEnable);
        const bool bDeviceDetection = device.m_ui16OutOfLockTime != 0;
        AddVerifyDifference(aRows, "Out of Lock Detection", BoxText(m_pOutOfLockEnable),
                            EnabledText(bDeviceDetection), true);
        if (bProgramDetection && bDeviceDetection)
            AddVerifyDifference(
                aRows, "Out of Lock Delay",
                HoldsOutOfLockDelay() ? wxString::Format(_("%d minutes"), m_pOutOfLockDelay->GetValue())
                                      : wxString(),
                wxString::Format(_("%d minutes"), OutOfLockDelayToMinutes(device.m_ui16OutOfLockTime)),
                true);
    }
    if (!device.m_bGNSSSourceValid)
        return;
    const uint8_t ui8Mask = device.m_GNSSSource.ui8Mask;
    AddVerifyDifference(aRows, "GNSS Source - GPS Enable", BoxText(m_pGPS),
                        EnabledText((ui8Mask & eGNSS_GPS) != 0), true);
    AddVerifyDifference(aRows, "GNSS Source - GLONASS Enable", BoxText(m_pGLONASS),
                        EnabledText((ui8Mask & eGNSS_GLONASS) != 0), true);
    AddVerifyDifference(aRows, "GNSS Source - BeiDou Enable", BoxText(m_pBeiDou),
                        EnabledText((ui8Mask & eGNSS_BEIDOU) != 0), true);
    // Hidden, the Galileo bit is one no box shows: it is not compared.
    if (m_pGalileo->IsShown())
        AddVerifyDifference(aRows, "GNSS Source - Galileo Enable", BoxText(m_pGalileo),
                            EnabledText((ui8Mask & eGNSS_GALILEO) != 0), true);
}

const char* MiscellaneousTab::EmptySourceBox() const
{
    if (!HoldsGnssSource())
        return nullptr;
    const std::pair<const wxCheckBox*, const char*> boxes[] = {
        {m_pGPS, "GPS"}, {m_pGLONASS, "GLONASS"}, {m_pBeiDou, "BeiDou"}, {m_pGalileo, "Galileo"}};
    for (const auto& box : boxes)
        if (box.first->IsShown() && !BoxHoldsValue(box.first))
            return box.second;
    return nullptr;
}
