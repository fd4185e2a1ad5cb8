#include "MiscellaneousTab.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>

#include "ConfigGroups.h"
#include "Device.h"
#include "PageHelpers.h"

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

namespace
{
// Longest out-of-lock delay the clock takes: 99 minutes.
const int MAX_OUT_OF_LOCK_SECONDS = 5940;
const int MAX_OUT_OF_LOCK_MINUTES = 99;

// GNSS source bits without a box of their own (0x40 goes with GPS).
const uint8_t GNSS_UNNAMED_BITS = static_cast<uint8_t>(
    ~(eGNSS_GPS | eGNSS_GLONASS | eGNSS_GALILEO | eGNSS_BEIDOU | eGNSS_GPS_COMPANION));

const float MIN_ANTENNA_VOLTAGE = 0.0f;
const float MAX_ANTENNA_VOLTAGE = 6.0f;

void ShowInvalidValue(const wxString& strItem)
{
    ShowPageMessage(wxString::Format(_("Invalid value for %s"), strItem));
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
      m_bOutOfLockHeld(false), m_bGnssSourceHeld(false), m_bFileNamesGalileo(false)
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
    m_pSystemDelay->SetValue("0");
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
                                        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                        "ID_CHECKBOX_OUTOFLOCKENABLE");
    m_pOutOfLockEnable->SetValue(false);
    pOutOfLock->Add(m_pOutOfLockEnable, 0, wxALL | wxALIGN_LEFT, 5);
    wxBoxSizer* pOutOfLockRow = new wxBoxSizer(wxHORIZONTAL);
    m_pOutOfLockDelayLabel = new wxStaticText(this, ID_STATICTEXT9, _("Delay"), wxDefaultPosition,
                                              wxDefaultSize, 0, "ID_STATICTEXT9");
    m_pOutOfLockDelay = new wxSpinCtrl(this, ID_SPINCTRL2, "0", wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 0, MAX_OUT_OF_LOCK_MINUTES, 0,
                                       "ID_SPINCTRL2");
    m_pOutOfLockDelay->SetValue("0");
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
                            wxDefaultSize, 0, wxDefaultValidator, "ID_CHECKBOX_GPSENABLE");
    m_pGPS->SetValue(false);
    m_pGLONASS = new wxCheckBox(this, ID_CHECKBOX_GLONASSENABLE, _("GLONASS"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "ID_CHECKBOX_GLONASSENABLE");
    m_pGLONASS->SetValue(false);
    m_pBeiDou = new wxCheckBox(this, ID_CHECKBOX_BEIDOUENABLE, _("BeiDou"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "ID_CHECKBOX_BEIDOUENABLE");
    m_pBeiDou->SetValue(false);
    m_pGalileo = new wxCheckBox(this, ID_CHECKBOX_GALILEOENABLE, _("Galileo"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "ID_CHECKBOX_GALILEOENABLE");
    m_pGalileo->SetValue(false);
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
    // Bound on the boxes themselves, so that only a click reaches it: the
    // page runs its own handler directly when it shows or clears a record.
    for (wxCheckBox* pBox : {m_pOutOfLockEnable, m_pGPS, m_pGLONASS, m_pBeiDou, m_pGalileo})
        pBox->Bind(wxEVT_CHECKBOX, &MiscellaneousTab::OnBoxEntered, this);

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

    ShowGalileoSource();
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

uint16_t MiscellaneousTab::GetOutOfLockDelaySeconds() const
{
    if (!m_pOutOfLockEnable->GetValue())
        return 0;
    const int nMinutes = m_pOutOfLockDelay->GetValue();
    // The page shows whole minutes, the clock keeps seconds: minutes left as
    // the Device's time shows them stand for that time itself, so that a
    // Write without an edit does not round the clock's delay.
    const uint16_t ui16DeviceSeconds = m_pDevice != nullptr && m_pDevice->m_bOutOfLockTimeValid
                                           ? m_pDevice->m_ui16OutOfLockTime
                                           : 0;
    if (ui16DeviceSeconds != 0 && nMinutes == OutOfLockDelayToMinutes(ui16DeviceSeconds))
        return ui16DeviceSeconds;
    // Detection on without a delay is sent as one second; 0 would switch it off.
    if (nMinutes <= 0)
        return 1;
    return static_cast<uint16_t>(std::min(nMinutes * 60, MAX_OUT_OF_LOCK_SECONDS));
}

bool MiscellaneousTab::HoldsSystemDelay() const
{
    // The control's number is 0 for an empty field; that is no delay.
    return !m_pSystemDelay->GetTextValue().empty();
}

void MiscellaneousTab::OnBoxEntered(wxCommandEvent& event)
{
    if (event.GetId() == ID_CHECKBOX_OUTOFLOCKENABLE)
        m_bOutOfLockHeld = true;
    else
        m_bGnssSourceHeld = true;
    event.Skip();
}

void MiscellaneousTab::RefreshOutOfLockControls()
{
    wxCommandEvent event(wxEVT_CHECKBOX, ID_CHECKBOX_OUTOFLOCKENABLE);
    event.SetEventObject(m_pOutOfLockEnable);
    event.SetInt(m_pOutOfLockEnable->GetValue() ? 1 : 0);
    OnOutOfLockOrGnssCheckBox(event);
}

void MiscellaneousTab::OnOutOfLockOrGnssCheckBox(wxCommandEvent& event)
{
    const int nId = event.GetId();
    if (nId == ID_CHECKBOX_OUTOFLOCKENABLE)
    {
        const bool bOn = m_pOutOfLockEnable->GetValue();
        m_pOutOfLockDelayLabel->Enable(bOn);
        m_pOutOfLockDelay->Enable(bOn);
        if (!bOn)
            m_pOutOfLockDelay->SetValue(-1);
        else if (m_pDevice != nullptr && m_pDevice->m_bOutOfLockTimeValid)
            m_pOutOfLockDelay->SetValue(OutOfLockDelayToMinutes(m_pDevice->m_ui16OutOfLockTime));
        else
            m_pOutOfLockDelay->SetValue(0);
        m_pOutOfLockMinutesLabel->Enable(bOn);
    }
    else if (nId == ID_CHECKBOX_GLONASSENABLE)
    {
        // The receiver tracks GLONASS or BeiDou, never both.
        m_pBeiDou->SetValue(false);
    }
    else if (nId == ID_CHECKBOX_BEIDOUENABLE)
    {
        m_pGLONASS->SetValue(false);
    }
}

void MiscellaneousTab::OnAntennaVoltageKillFocus(wxFocusEvent& event)
{
    double dVolts = 0.0;
    if (m_pAntennaVoltage->GetValue().ToDouble(&dVolts))
    {
        if (dVolts <= MIN_ANTENNA_VOLTAGE)
            dVolts = MIN_ANTENNA_VOLTAGE;
        else if (dVolts >= MAX_ANTENNA_VOLTAGE)
            dVolts = MAX_ANTENNA_VOLTAGE;
        // The voltage kept is the one the field shows: the entry rounded to
        // hundredths, which the clock then takes as it is.  An entry halfway
        // between two hundredths goes up even when its binary form lies just
        // below the half.
        m_fAntennaVoltage = static_cast<float>(std::floor(dVolts * 100.0 + 0.5 + 1e-6) / 100.0);
        m_bAntennaVoltageHeld = true;
    }
    // Not a number: the last accepted voltage comes back.  A page cleared
    // since then holds none, and a voltage of another clock must not return.
    m_pAntennaVoltage->ChangeValue(m_bAntennaVoltageHeld ? wxString::Format(_("%0.2f"), m_fAntennaVoltage)
                                                         : wxString());
    event.Skip();
}

void MiscellaneousTab::NormaliseAntennaVoltage()
{
    wxFocusEvent focusEvent(wxEVT_KILL_FOCUS, ID_TEXT_ANTENNA_VOLTAGE);
    focusEvent.SetEventObject(m_pAntennaVoltage);
    OnAntennaVoltageKillFocus(focusEvent);
}

bool MiscellaneousTab::GalileoOffered() const
{
    // Galileo is offered for a receiver known to have it, and for one not
    // known at all (a file opened, no clock read since) when the file names
    // Galileo: only a program that had read such a receiver writes the key,
    // and what the file says must reach the clock.  A receiver known to lack
    // Galileo is never asked for it.
    if (m_pDevice == nullptr)
        return false;
    return m_pDevice->m_bGNSSReceiverInfoValid ? m_pDevice->HasNewGNSSReceiver() : m_bFileNamesGalileo;
}

void MiscellaneousTab::ShowGalileoSource()
{
    m_pGalileo->Show(GalileoOffered());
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
    const bool bDelay = bEnable && m_pOutOfLockEnable->GetValue();
    m_pOutOfLockDelayLabel->Enable(bDelay);
    m_pOutOfLockDelay->Enable(bDelay);
    m_pOutOfLockMinutesLabel->Enable(bDelay);
    m_pGPS->Enable(bEnable);
    m_pGLONASS->Enable(bEnable);
    m_pBeiDou->Enable(bEnable);
    m_pGalileo->Enable(bEnable);
}

void MiscellaneousTab::ClearDialogValues()
{
    m_pLCDBacklight->SetSelection(wxNOT_FOUND);
    m_pCDisplayFormat->SetSelection(wxNOT_FOUND);
    m_pAntennaVoltage->ChangeValue(wxEmptyString);
    m_pSystemDelay->SetValue(wxEmptyString);
    m_pEventInputMode->SetSelection(wxNOT_FOUND);
    m_pEventInputTimeReference->SetSelection(wxNOT_FOUND);
    m_pOutOfLockEnable->SetValue(false);
    RefreshOutOfLockControls();
    m_pOutOfLockDelay->SetValue(-1);
    m_pGPS->SetValue(false);
    m_pGLONASS->SetValue(false);
    m_pBeiDou->SetValue(false);
    m_pGalileo->SetValue(false);
    m_bAntennaVoltageHeld = false;
    m_bOutOfLockHeld = false;
    m_bGnssSourceHeld = false;
}

void MiscellaneousTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;

    Freeze();
    ShowGalileoSource();
    if (device.m_bLCDBacklightValid)
        m_pLCDBacklight->SetSelection(Device::LCDBacklightValueToMode(device.m_ui8LCDBacklight));
    if (device.m_bCDisplayFormatValid)
        m_pCDisplayFormat->SetSelection(device.m_ui8CDisplayFormat < m_pCDisplayFormat->GetCount()
                                            ? static_cast<int>(device.m_ui8CDisplayFormat)
                                            : wxNOT_FOUND);
    if (device.m_bAntennaVoltageValid)
    {
        m_fAntennaVoltage = device.m_AntennaVoltage.fVoltage;
        m_bAntennaVoltageHeld = true;
        m_pAntennaVoltage->ChangeValue(wxString::Format(_("%0.2f"), m_fAntennaVoltage));
    }
    if (device.m_bCableDelayValid)
        m_pSystemDelay->SetValue(static_cast<int>(device.m_CableDelay.ui32Delay));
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
        m_pOutOfLockEnable->SetValue(device.m_ui16OutOfLockTime != 0);
        RefreshOutOfLockControls();
        m_bOutOfLockHeld = true;
    }
    if (device.m_bGNSSSourceValid)
    {
        const uint8_t ui8Mask = device.m_GNSSSource.ui8Mask;
        m_pGPS->SetValue((ui8Mask & eGNSS_GPS) != 0);
        m_pGLONASS->SetValue((ui8Mask & eGNSS_GLONASS) != 0);
        m_pBeiDou->SetValue((ui8Mask & eGNSS_BEIDOU) != 0);
        if (m_pGalileo->IsShown())
            m_pGalileo->SetValue((ui8Mask & eGNSS_GALILEO) != 0);
        m_bGnssSourceHeld = true;
    }
    EnableControls(true);
    Thaw();
}

bool MiscellaneousTab::GetDialogValues()
{
    if (m_pDevice == nullptr)
        return false;

    // A control left as it showed the clock's record gives the record back as
    // the clock reported it: the backlight value behind a choice, the volts
    // behind two decimals, the message parameters.  The setters still check
    // the value, and an edited control goes through them alone.
    Device& device = *m_pDevice;
    const uint8_t ui8ClockBacklight = device.m_ui8LCDBacklight;
    const bool bClockBacklight = device.m_bLCDBacklightValid &&
                                 m_pLCDBacklight->GetSelection() ==
                                     Device::LCDBacklightValueToMode(ui8ClockBacklight);
    const AntennaVoltageConfig clockVoltage = device.m_AntennaVoltage;
    const bool bClockVoltage =
        device.m_bAntennaVoltageValid &&
        m_pAntennaVoltage->GetValue() == wxString::Format(_("%0.2f"), clockVoltage.fVoltage);

    // A record the page holds no value for (nothing read from this clock,
    // opened or entered) is left out of the write, never sent as whatever
    // the model or an empty control would give; the write names it.  A
    // choice holds a value once something is selected, as the technician
    // cannot take a selection back.
    const bool bBacklight = m_pLCDBacklight->GetSelection() != wxNOT_FOUND;
    const bool bCDisplay = m_pCDisplayFormat->GetSelection() != wxNOT_FOUND;
    bool bFrontPanelOk = true;
    if (bBacklight)
    {
        bFrontPanelOk = m_pDevice->SetLCDBacklightMode(m_pLCDBacklight->GetSelection());
        if (!bFrontPanelOk)
            ShowInvalidValue("LCD Backlight");
        else if (bClockBacklight)
            device.m_ui8LCDBacklight = ui8ClockBacklight;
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

    if (m_bAntennaVoltageHeld)
    {
        if (!m_pDevice->SetAntennaVoltage(m_fAntennaVoltage))
        {
            ShowInvalidValue("Antenna Voltage");
            return false;
        }
        if (bClockVoltage)
            device.m_AntennaVoltage = clockVoltage;
    }
    device.m_bAntennaVoltageValid = m_bAntennaVoltageHeld;

    const bool bDelay = HoldsSystemDelay();
    if (bDelay && !m_pDevice->SetCableDelay(m_pSystemDelay->GetValue()))
    {
        ShowInvalidValue("System Delay");
        return false;
    }
    device.m_bCableDelayValid = bDelay;

    // Mode and time reference are one record: with one of them chosen, the
    // other is asked for rather than sent as a value nobody gave.
    const bool bEventInput = m_pEventInputMode->GetSelection() != wxNOT_FOUND ||
                             m_pEventInputTimeReference->GetSelection() != wxNOT_FOUND;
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
    device.m_bEventInputValid = bEventInput;

    if (m_bOutOfLockHeld && !m_pDevice->SetOutOfLockTime(GetOutOfLockDelaySeconds()))
    {
        ShowInvalidValue("Out of Lock Detection");
        return false;
    }
    device.m_bOutOfLockTimeValid = m_bOutOfLockHeld;

    if (!m_bGnssSourceHeld)
    {
        device.m_bGNSSSourceValid = false;
        return true;
    }
    long nMask = 0;
    if (m_pGPS->GetValue())
        nMask |= eGNSS_GPS;
    if (m_pGLONASS->GetValue())
        nMask |= eGNSS_GLONASS;
    if (m_pBeiDou->GetValue())
        nMask |= eGNSS_BEIDOU;
    // The box may still show a file's choice after a verify has found a
    // receiver without Galileo.
    if (m_pGalileo->GetValue() && m_pGalileo->IsShown() && GalileoOffered())
        nMask |= eGNSS_GALILEO;
    if (m_pGPS->GetValue())
        nMask |= eGNSS_GPS_COMPANION;
    else if (nMask == 0)
    {
        ShowPageMessage("At least 1 GNSS Source must be selected");
        return false;
    }
    else if (nMask == eGNSS_GALILEO)
    {
        ShowPageMessage("Galileo can not be selected by itself");
        return false;
    }
    // Bits that no box stands for go back to the clock as it reported them.
    const GNSSSourceConfig clockSource = device.m_GNSSSource;
    nMask |= clockSource.ui8Mask & GNSS_UNNAMED_BITS;
    if (!m_pDevice->SetGNSSSourceMask(nMask))
    {
        ShowInvalidValue("GNSS Source");
        return false;
    }
    // Boxes left as the clock's record showed them give that record back,
    // 0x40 and parameter included.  Not for a file's record, which has no
    // 0x40 of its own, nor with a Galileo bit the receiver cannot have.
    const uint8_t ui8Boxes = eGNSS_GPS | eGNSS_GLONASS | eGNSS_BEIDOU | eGNSS_GALILEO;
    if (device.m_bGNSSSourceValid && device.m_bGNSSReceiverInfoValid &&
        (nMask & ui8Boxes) == (clockSource.ui8Mask & ui8Boxes))
        device.m_GNSSSource = clockSource;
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
    // verify names on its own.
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
                            wxString::Format(_("%sV"), m_pAntennaVoltage->GetValue()),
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
        const bool bProgramDetection = m_pOutOfLockEnable->GetValue();
        const bool bDeviceDetection = device.m_ui16OutOfLockTime != 0;
        AddVerifyDifference(aRows, "Out of Lock Detection", EnabledText(bProgramDetection),
                            EnabledText(bDeviceDetection), true);
        if (bProgramDetection && bDeviceDetection)
            AddVerifyDifference(
                aRows, "Out of Lock Delay",
                wxString::Format(_("%d minutes"), m_pOutOfLockDelay->GetValue()),
                wxString::Format(_("%d minutes"), OutOfLockDelayToMinutes(device.m_ui16OutOfLockTime)),
                true);
    }
    if (!device.m_bGNSSSourceValid)
        return;
    const uint8_t ui8Mask = device.m_GNSSSource.ui8Mask;
    AddVerifyDifference(aRows, "GNSS Source - GPS Enable", EnabledText(m_pGPS->GetValue()),
                        EnabledText((ui8Mask & eGNSS_GPS) != 0), true);
    AddVerifyDifference(aRows, "GNSS Source - GLONASS Enable", EnabledText(m_pGLONASS->GetValue()),
                        EnabledText((ui8Mask & eGNSS_GLONASS) != 0), true);
    AddVerifyDifference(aRows, "GNSS Source - BeiDou Enable", EnabledText(m_pBeiDou->GetValue()),
                        EnabledText((ui8Mask & eGNSS_BEIDOU) != 0), true);
    if (m_pGalileo->IsShown())
        AddVerifyDifference(aRows, "GNSS Source - Galileo Enable",
                            EnabledText(m_pGalileo->GetValue()),
                            EnabledText((ui8Mask & eGNSS_GALILEO) != 0), true);
}

bool MiscellaneousTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;
    ConfigGroupWriter writer(pConfig);

    // A setting the page holds no value for is saved empty, as a choice
    // without a selection is: the file must not give another clock a value
    // nobody gave, and opening it says which value it lacks.
    writer.SelectGroup("FrontPanel");
    writer.WriteString("LCDBacklightMode",
                       m_pLCDBacklight->GetSelection() == wxNOT_FOUND
                           ? wxString()
                           : Device::GetLCDBacklightText(
                                 Device::LCDBacklightModeToValue(m_pLCDBacklight->GetSelection())),
                       "LCD Backlight");
    writer.WriteChoice("CDisplayFormat", Device::GetCDisplayFormatText(m_pCDisplayFormat->GetSelection()),
                       "C-Display Format");

    writer.SelectGroup("Antenna");
    NormaliseAntennaVoltage();
    // "Power" is the voltage's former key; it goes once the new one is saved.
    if (writer.WriteString("Voltage",
                           m_bAntennaVoltageHeld ? wxString::Format("%0.2f", m_fAntennaVoltage) : wxString(),
                           "Antenna Voltage"))
        writer.DeleteEntry("Power");
    if (HoldsSystemDelay())
        writer.WriteLong("SystemDelay", m_pSystemDelay->GetValue(), "System Delay");
    else
        writer.WriteString("SystemDelay", wxString(), "System Delay");

    writer.SelectGroup("EventInput");
    writer.WriteChoice("Mode", Device::GetEventInputModeText(m_pEventInputMode->GetSelection()),
                       "Event Input Mode");
    writer.WriteChoice("TimeReference",
                       Device::GetTimeReferenceText(m_pEventInputTimeReference->GetSelection()),
                       "Event Input Time Reference");

    auto writeBox = [&writer](const wxString& strKey, bool bHeld, const wxCheckBox* pBox,
                              const wxString& strLabel) {
        if (bHeld)
            writer.WriteEnable(strKey, pBox->GetValue(), strLabel);
        else
            writer.WriteString(strKey, wxString(), strLabel);
    };
    writer.SelectGroup("Miscellaneous");
    writeBox("OutOfLockDetection", m_bOutOfLockHeld, m_pOutOfLockEnable, "Out of Lock Detection");
    if (m_pOutOfLockEnable->GetValue())
        writer.WriteLong("OutOfLockDelay",
                         std::max(0, std::min(m_pOutOfLockDelay->GetValue(), MAX_OUT_OF_LOCK_MINUTES)),
                         "Out of Lock Delay");
    else
        writer.DeleteEntry("OutOfLockDelay");

    writer.SelectGroup("GNSSSource");
    writeBox("GPS", m_bGnssSourceHeld, m_pGPS, "GPS");
    writeBox("GLONASS", m_bGnssSourceHeld, m_pGLONASS, "GLONASS");
    writeBox("BeiDou", m_bGnssSourceHeld, m_pBeiDou, "BeiDou");
    // Without a value every key of the record is empty, a hidden Galileo
    // included: a choice an earlier save left there must not stand beside it.
    if (m_pGalileo->IsShown() || !m_bGnssSourceHeld)
        writeBox("Galileo", m_bGnssSourceHeld, m_pGalileo, "Galileo");
    return writer.IsOk();
}

bool MiscellaneousTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;
    // Each reader clears the flags of what it and every later group would
    // have stored, so that nothing half-read is shown.
    return ReadFrontPanel(pConfig) && ReadAntenna(pConfig) && ReadEventInput(pConfig) &&
           ReadOutOfLock(pConfig) && ReadGnssSource(pConfig);
}

bool MiscellaneousTab::ReadFrontPanel(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device](bool bLCD, bool bCDisplay) {
        if (bLCD)
            device.m_bLCDBacklightValid = false;
        if (bCDisplay)
            device.m_bCDisplayFormatValid = false;
        device.m_bEventInputValid = false;
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("FrontPanel"))
        return fail(false, false);

    // A key saved empty is a setting saved without a value: its flag stays
    // clear and nothing of it reaches the Device.
    wxString strText;
    device.m_bLCDBacklightValid = false;
    if (!reader.HoldsNoValue({"LCDBacklightMode"}))
    {
        if (!reader.ReadWord("LCDBacklightMode", &strText))
            return fail(true, true);
        // An unknown text gives no clock value; it must not turn into "Off".
        const int nValue = Device::GetLCDBacklightFromText(strText, true, true);
        if (Device::GetLCDBacklightText(nValue).empty() ||
            !device.SetLCDBacklightMode(Device::LCDBacklightValueToMode(nValue)))
        {
            reader.Invalid("LCDBacklightMode", strText);
            return fail(true, true);
        }
        device.m_bLCDBacklightValid = true;
    }

    device.m_bCDisplayFormatValid = false;
    if (reader.HoldsNoValue({"CDisplayFormat"}))
        return true;
    if (!reader.ReadWord("CDisplayFormat", &strText))
        return fail(false, true);
    if (!device.SetCDisplayFormat(Device::GetCDisplayFormatFromText(strText, true, true)))
    {
        reader.Invalid("CDisplayFormat", strText);
        return fail(false, true);
    }
    device.m_bCDisplayFormatValid = true;
    return true;
}

bool MiscellaneousTab::ReadAntenna(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device](bool bVoltage, bool bDelay) {
        if (bVoltage)
            device.m_bAntennaVoltageValid = false;
        if (bDelay)
            device.m_bCableDelayValid = false;
        device.m_bEventInputValid = false;
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("Antenna"))
        return fail(false, false);

    // Older files name the voltage "Power".
    device.m_bAntennaVoltageValid = false;
    if (!reader.HoldsNoValue({"Voltage"}))
    {
        double dVolts = 0.0;
        if (!pConfig->Read("Voltage", &dVolts) && !pConfig->Read("Power", &dVolts))
        {
            ShowPageMessage(wxString::Format(_("Error reading '%s' value from '%s' section"),
                                             "Voltage", "Antenna"));
            return fail(true, true);
        }
        if (!device.SetAntennaVoltage(dVolts))
        {
            reader.Invalid("Voltage", dVolts);
            return fail(true, true);
        }
        device.m_bAntennaVoltageValid = true;
    }

    device.m_bCableDelayValid = false;
    if (reader.HoldsNoValue({"SystemDelay"}))
        return true;
    long nDelay = 0;
    if (!reader.ReadLong("SystemDelay", &nDelay))
        return fail(false, true);
    if (!device.SetCableDelay(nDelay))
    {
        reader.Invalid("SystemDelay", nDelay);
        return fail(false, true);
    }
    device.m_bCableDelayValid = true;
    return true;
}

bool MiscellaneousTab::ReadEventInput(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device]() {
        device.m_bEventInputValid = false;
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("EventInput"))
        return fail();

    wxString strText;
    device.m_bEventInputValid = false;
    if (reader.HoldsNoValue({"Mode", "TimeReference"}))
        return true;
    if (!reader.ReadWord("Mode", &strText))
        return fail();
    if (!device.SetEventInputMode(Device::GetEventInputModeFromText(strText, true, true)))
    {
        reader.Invalid("Mode", strText);
        return fail();
    }
    if (!reader.ReadWord("TimeReference", &strText))
        return fail();
    if (!device.SetEventInputTimeReference(Device::GetTimeReferenceFromText(strText, true, true)))
    {
        reader.Invalid("TimeReference", strText);
        return fail();
    }
    device.m_bEventInputValid = true;
    return true;
}

bool MiscellaneousTab::ReadOutOfLock(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device]() {
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("Miscellaneous"))
        return fail();

    // Saved without a value, detection has no delay key beside it.
    device.m_bOutOfLockTimeValid = false;
    if (reader.HoldsNoValue({"OutOfLockDetection"}))
        return true;
    bool bDetection = false;
    if (!reader.ReadEnable("OutOfLockDetection", &bDetection))
        return fail();
    long nMinutes = 0;
    if (bDetection && !reader.ReadLong("OutOfLockDelay", &nMinutes))
        return fail();
    // Checked before multiplying, so no file value can wrap into range.
    // Detection on without a delay is kept as one second.
    if (nMinutes < 0 || nMinutes > MAX_OUT_OF_LOCK_MINUTES ||
        !device.SetOutOfLockTime(!bDetection ? 0 : nMinutes == 0 ? 1 : nMinutes * 60))
    {
        reader.Invalid("OutOfLockDelay", nMinutes);
        return fail();
    }
    device.m_bOutOfLockTimeValid = true;
    return true;
}

bool MiscellaneousTab::ReadGnssSource(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device]() {
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("GNSSSource"))
        return fail();
    // Files from before BeiDou and Galileo lack their keys.
    device.m_bGNSSSourceValid = false;
    m_bFileNamesGalileo = pConfig->HasEntry("Galileo") && !reader.HoldsNoValue({"Galileo"});
    if (reader.HoldsNoValue({"GPS", "GLONASS"}, {"BeiDou", "Galileo"}))
        return true;

    long nMask = 0;
    bool bOn = false;
    if (!reader.ReadEnable("GPS", &bOn))
        return fail();
    if (bOn)
        nMask |= eGNSS_GPS;
    if (!reader.ReadEnable("GLONASS", &bOn))
        return fail();
    if (bOn)
        nMask |= eGNSS_GLONASS;

    // Files from before BeiDou and Galileo lack these keys; BeiDou is not
    // checked at all, Galileo only when present.
    wxString strText;
    uint8_t ui8BeiDou = 0;
    if (pConfig->HasEntry("BeiDou") && pConfig->Read("BeiDou", &strText) &&
        Device::ParseEnabledText(strText, &ui8BeiDou, false, 0) && ui8BeiDou != 0)
        nMask |= eGNSS_BEIDOU;
    if (pConfig->HasEntry("Galileo"))
    {
        if (!reader.ReadEnable("Galileo", &bOn))
            return fail();
        if (bOn)
            nMask |= eGNSS_GALILEO;
    }

    if (!device.SetGNSSSourceMask(nMask))
    {
        reader.Invalid("GNSSSource", nMask);
        return fail();
    }
    device.m_bGNSSSourceValid = true;
    return true;
}
