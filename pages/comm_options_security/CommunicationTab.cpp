#include "CommunicationTab.h"

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/richmsgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

#include "ConfigGroups.h"
#include "Cp1252.h"
#include "Device.h"
#include "PageHelpers.h"
#include "UnknownParts.h"
#include "serial_interface.h"
#include "wx5293UtilityFrame.h"

const long CommunicationTab::ID_STATICTEXT1 = wxNewId();
const long CommunicationTab::ID_CHOICE1 = wxNewId();
const long CommunicationTab::ID_STATICTEXT2 = wxNewId();
const long CommunicationTab::ID_CHOICE2 = wxNewId();
const long CommunicationTab::ID_STATICTEXT3 = wxNewId();
const long CommunicationTab::ID_CHOICE3 = wxNewId();
const long CommunicationTab::ID_STATICTEXT4 = wxNewId();
const long CommunicationTab::ID_CHOICE4 = wxNewId();
const long CommunicationTab::ID_STATICTEXT5 = wxNewId();
const long CommunicationTab::ID_CHOICE_BROADCASTMODE = wxNewId();
const long CommunicationTab::ID_STATICTEXT8 = wxNewId();
const long CommunicationTab::ID_CHOICE6 = wxNewId();
const long CommunicationTab::ID_STATICTEXT6 = wxNewId();
const long CommunicationTab::ID_TEXTCTRL1 = wxNewId();
const long CommunicationTab::ID_STATICTEXT7 = wxNewId();

bool CommunicationTab::s_bMonitorModeAllowed = false;

wxBEGIN_EVENT_TABLE(CommunicationTab, wxPanel)
wxEND_EVENT_TABLE()

namespace
{
const int MAX_FORMAT_STRING = CUSTOM_BROADCAST_STRING_MAX;

// The board types that offer the time and frequency monitor's broadcast:
// none selected yet (-1) and "System Time & Frequency" (4).
bool BoardAllowsMonitorMode(int nBoardType)
{
    return nBoardType == -1 || nBoardType == 4;
}

bool IsBroadcastCharacter(wxUniChar ch)
{
    return ch.GetValue() >= 0x20 && ch.GetValue() <= 0x7E;
}
}

CommunicationTab::CommunicationTab(wxWindow* pParent, wxWindowID WXUNUSED(id),
                                   const wxPoint& WXUNUSED(pos), const wxSize& WXUNUSED(size),
                                   Device* pDevice, int nPort)
    : m_pDevice(pDevice),
      nComPort(nPort)
{
    wxASSERT_MSG(pDevice != nullptr, "CommunicationTab needs the Device");
    wxASSERT_MSG(nPort > -1 && nPort < eUART_END_LIST, "CommunicationTab: no such port");

    Create(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");

    wxBoxSizer* pPageSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pRowSizer = new wxBoxSizer(wxHORIZONTAL);

    // Port settings on the left.
    wxBoxSizer* pLeftSizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* pPortBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Port Setting"));
    wxFlexGridSizer* pPortGrid = new wxFlexGridSizer(0, 2, 0, 0);
    const int nCellFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    auto addLabel = [&](wxFlexGridSizer* pGrid, long nId, const wxString& strLabel,
                        const wxString& strName) {
        wxStaticText* pLabel = new wxStaticText(this, nId, strLabel, wxDefaultPosition,
                                                wxDefaultSize, 0, strName);
        pGrid->Add(pLabel, 0, nCellFlags, 5);
        return pLabel;
    };
    auto addChoice = [&](wxFlexGridSizer* pGrid, long nId, const wxString& strName) {
        wxChoice* pChoice = new wxChoice(this, nId, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                         0, wxDefaultValidator, strName);
        pGrid->Add(pChoice, 1, nCellFlags | wxEXPAND, 5);
        return pChoice;
    };
    addLabel(pPortGrid, ID_STATICTEXT1, _("Baud Rate"), "ID_STATICTEXT1");
    m_pBaudRateChoice = addChoice(pPortGrid, ID_CHOICE1, "ID_CHOICE1");
    addLabel(pPortGrid, ID_STATICTEXT2, _("Data Bits"), "ID_STATICTEXT2");
    m_pDataBitsChoice = addChoice(pPortGrid, ID_CHOICE2, "ID_CHOICE2");
    addLabel(pPortGrid, ID_STATICTEXT3, _("Parity"), "ID_STATICTEXT3");
    m_pParityChoice = addChoice(pPortGrid, ID_CHOICE3, "ID_CHOICE3");
    addLabel(pPortGrid, ID_STATICTEXT4, _("Stop Bits"), "ID_STATICTEXT4");
    m_pStopBitsChoice = addChoice(pPortGrid, ID_CHOICE4, "ID_CHOICE4");
    pPortBox->Add(pPortGrid, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pLeftSizer->Add(pPortBox, 0, wxALL | wxEXPAND, 5);
    pLeftSizer->Add(20, 20, 1, wxALL | wxEXPAND, 5);
    pRowSizer->Add(pLeftSizer, 0, wxALL | wxEXPAND, 0);

    // Broadcast output on the right.
    wxStaticBoxSizer* pBroadcastBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Broadcast"));
    wxFlexGridSizer* pBroadcastGrid = new wxFlexGridSizer(0, 2, 0, 0);
    m_pModeLabel = addLabel(pBroadcastGrid, ID_STATICTEXT5, _("Mode"), "ID_STATICTEXT5");
    m_pBroadcastModeChoice = addChoice(pBroadcastGrid, ID_CHOICE_BROADCASTMODE,
                                       "ID_CHOICE_BROADCASTMODE");
    m_pTimeReferenceLabel =
        addLabel(pBroadcastGrid, ID_STATICTEXT8, _("Time Reference"), "ID_STATICTEXT8");
    m_pTimeReferenceChoice = addChoice(pBroadcastGrid, ID_CHOICE6, "ID_CHOICE6");
    pBroadcastBox->Add(pBroadcastGrid, 0, wxALL | wxALIGN_LEFT, 0);

    m_pFormatStringSizer = new wxBoxSizer(wxVERTICAL);
    m_pFormatStringLabel = new wxStaticText(this, ID_STATICTEXT6, _("Format String"),
                                            wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT6");
    m_pFormatStringSizer->Add(m_pFormatStringLabel, 0, wxALL | wxALIGN_LEFT, 5);
    m_pFormatStringText =
        new wxTextCtrl(this, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       wxTE_MULTILINE | wxTE_CHARWRAP, wxDefaultValidator, "ID_TEXTCTRL1");
    m_pFormatStringSizer->Add(m_pFormatStringText, 4, wxALL | wxEXPAND, 5);
    // Created with its longest text, which fixes its size.
    m_pCounterLabel = new wxStaticText(
        this, ID_STATICTEXT7, wxString::Format(_("%d of 150 characters"), MAX_FORMAT_STRING),
        wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE, "ID_STATICTEXT7");
    m_pFormatStringSizer->Add(m_pCounterLabel, 0, wxALL | wxALIGN_RIGHT, 5);
    pBroadcastBox->Add(m_pFormatStringSizer, 1, wxALL | wxEXPAND, 0);
    pRowSizer->Add(pBroadcastBox, 1, wxALL | wxEXPAND, 5);

    pPageSizer->Add(pRowSizer, 1, wxALL | wxEXPAND, 0);
    SetSizer(pPageSizer);

    Connect(ID_CHOICE1, wxEVT_CHOICE, wxCommandEventHandler(CommunicationTab::OnBaudRateChoice));
    Connect(ID_CHOICE2, wxEVT_CHOICE, wxCommandEventHandler(CommunicationTab::OnDataBitsChoice));
    Connect(ID_CHOICE3, wxEVT_CHOICE, wxCommandEventHandler(CommunicationTab::OnPortSettingChoice));
    Connect(ID_CHOICE4, wxEVT_CHOICE, wxCommandEventHandler(CommunicationTab::OnPortSettingChoice));
    Connect(ID_CHOICE_BROADCASTMODE, wxEVT_CHOICE,
            wxCommandEventHandler(CommunicationTab::OnModeChoiceByUser));
    Connect(ID_CHOICE6, wxEVT_CHOICE, wxCommandEventHandler(CommunicationTab::OnTimeReferenceChoice));
    Connect(ID_TEXTCTRL1, wxEVT_TEXT, wxCommandEventHandler(CommunicationTab::OnFormatStringText));

    if (m_pDevice != nullptr)
        for (int i = 0; i < m_pDevice->m_nSupportedBaudRates; ++i)
            m_pBaudRateChoice->Append(
                SerialInterface::ConvertToBaudRateString(m_pDevice->GetSupportedBaudRate(i)));
    m_pBaudRateChoice->SetSelection(wxNOT_FOUND);
    for (int i = 0; i < 2; ++i)
        m_pDataBitsChoice->Append(SerialInterface::ConvertToDataBitsString(i));
    m_pDataBitsChoice->SetSelection(wxNOT_FOUND);
    for (int i = 0; i < 3; ++i)
        m_pParityChoice->Append(SerialInterface::ConvertToParityString(i));
    m_pParityChoice->SetSelection(wxNOT_FOUND);
    for (int i = 0; i < 2; ++i)
        m_pStopBitsChoice->Append(SerialInterface::ConvertToStopBitsString(i));
    m_pStopBitsChoice->SetSelection(wxNOT_FOUND);

    UpdateBroadcastModeChoice(true);
    m_pBroadcastModeChoice->SetSelection(wxNOT_FOUND);

    for (int i = 0; i < 2; ++i)
        m_pTimeReferenceChoice->Append(Device::GetTimeReferenceText(i));
    m_pTimeReferenceChoice->SetSelection(wxNOT_FOUND);

    // Both grid rows of the broadcast box line up.
    m_pModeLabel->SetMinSize(m_pTimeReferenceLabel->GetSize());
    m_pModeLabel->SetSize(m_pTimeReferenceLabel->GetSize());
    pPageSizer->Fit(this);
    pPageSizer->SetSizeHints(this);

    ApplyBroadcastMode();
    EnableControls(false);
}

wxString CommunicationTab::PortName(int nPort, bool bWithSpace)
{
    return wxString::Format(_("COM%s%d"), bWithSpace ? " " : "", nPort + 1);
}

long CommunicationTab::SelectionValue(const wxChoice* pChoice)
{
    return static_cast<uint8_t>(pChoice->GetSelection());
}

wxString CommunicationTab::GetPortName(bool bWithSpace) const
{
    if (m_pDevice == nullptr)
        return wxString();
    return PortName(nComPort, bWithSpace);
}

wxString CommunicationTab::ItemName(const wxString& strFormat) const
{
    return wxString::Format(strFormat, GetPortName(true));
}

int CommunicationTab::GetBoardType() const
{
    wx5293UtilityFrame* pFrame = wx5293UtilityFrame::FromPage(const_cast<CommunicationTab*>(this));
    return pFrame != nullptr ? pFrame->GetSelectedBoardType(0) : 8;
}

wxString CommunicationTab::GetDeviceFormatString() const
{
    const char* pszText = m_pDevice->m_aszCustomBroadcastString[nComPort];
    return DecodeCp1252(reinterpret_cast<const uint8_t*>(pszText),
                        strnlen(pszText, MAX_FORMAT_STRING));
}

void CommunicationTab::ClearDialogValues()
{
    m_bHasPortSettings = m_bHasFormatString = false;
    m_bBroadcastHeld = m_bBroadcastKnown = m_bBroadcastGiven = m_bFileGaveNoTimeReference = false;
    m_bTimeReferenceEntered = m_bFormatStringEntered = false;
    m_bFormatStringKept = false;
    m_strFormatStringKept.clear();
    m_bSevenBitsConfirmed = false;
    m_nDataBitsShown = wxNOT_FOUND;
    m_bFormatFilterPending = false;
    if (m_bMonitorModeGiven)
    {
        m_bMonitorModeGiven = false;
        FillModeList();
    }
    m_pBaudRateChoice->SetSelection(wxNOT_FOUND);
    m_pDataBitsChoice->SetSelection(wxNOT_FOUND);
    m_pParityChoice->SetSelection(wxNOT_FOUND);
    m_pStopBitsChoice->SetSelection(wxNOT_FOUND);
    m_pBroadcastModeChoice->SetSelection(wxNOT_FOUND);
    m_pTimeReferenceChoice->SetSelection(wxNOT_FOUND);
    m_pFormatStringText->SetValue(wxEmptyString);
    ApplyBroadcastMode();
}

void CommunicationTab::EnableControls(bool bEnable)
{
    m_pBaudRateChoice->Enable(bEnable);
    m_pDataBitsChoice->Enable(bEnable);
    m_pParityChoice->Enable(bEnable);
    m_pStopBitsChoice->Enable(bEnable);
    m_pBroadcastModeChoice->Enable(bEnable);
    m_pFormatStringText->Enable(bEnable);
    m_pTimeReferenceChoice->Enable(bEnable);
}

void CommunicationTab::UpdateBroadcastModeChoice(bool bForce)
{
    const bool bAllowed = BoardAllowsMonitorMode(GetBoardType());
    if (!bForce && bAllowed == s_bMonitorModeAllowed)
        return;
    FillModeList();
    ApplyBroadcastMode();
    s_bMonitorModeAllowed = bAllowed;
}

void CommunicationTab::FillModeList()
{
    // The mode the clock or the file gave stays on offer until the next
    // Read, Open or clear, also once the technician picked another: the list
    // does not shrink under the technician's hand.
    const bool bOffered = m_bMonitorModeGiven || BoardAllowsMonitorMode(GetBoardType());
    const int nSelection = m_pBroadcastModeChoice->GetSelection();
    m_pBroadcastModeChoice->Clear();
    if (m_pDevice != nullptr)
    {
        for (int i = 0; i < m_pDevice->m_nSupportedBroadcastModes; ++i)
        {
            const int nMode = m_pDevice->GetSupportedBroadcastMode(i);
            if (nMode != BROADCAST_MODE_MONITOR || bOffered)
                m_pBroadcastModeChoice->Append(Device::GetBroadcastModeText(nMode));
        }
    }
    // A choice without a selection keeps none: a mode nobody gave is not
    // shown as Interrogate.  A mode the list no longer offers falls back to
    // Interrogate, as the mode handler does for it.
    if (static_cast<unsigned>(nSelection) < m_pBroadcastModeChoice->GetCount())
        m_pBroadcastModeChoice->SetSelection(nSelection);
    else if (nSelection != wxNOT_FOUND && m_pBroadcastModeChoice->GetCount() > 0)
        m_pBroadcastModeChoice->SetSelection(BROADCAST_MODE_INTERROGATE);
}

void CommunicationTab::ApplyBroadcastMode()
{
    wxCommandEvent event(wxEVT_CHOICE, ID_CHOICE_BROADCASTMODE);
    event.SetEventObject(m_pBroadcastModeChoice);
    event.SetInt(m_pBroadcastModeChoice->GetSelection());
    OnBroadcastModeChoice(event);
}

void CommunicationTab::OnBroadcastModeChoice(wxCommandEvent& event)
{
    wxChoice* pChoice = wxDynamicCast(event.GetEventObject(), wxChoice);
    if (pChoice == nullptr)
        pChoice = m_pBroadcastModeChoice;
    int nMode = pChoice->GetSelection();

    if (nMode == BROADCAST_MODE_MONITOR && !m_bMonitorModeGiven &&
        !BoardAllowsMonitorMode(GetBoardType()))
    {
        m_pBroadcastModeChoice->SetSelection(BROADCAST_MODE_INTERROGATE);
        nMode = BROADCAST_MODE_INTERROGATE;
    }

    const bool bBroadcasts = nMode >= 1;
    m_pTimeReferenceLabel->Show(bBroadcasts);
    m_pTimeReferenceChoice->Show(bBroadcasts);
    m_pFormatStringSizer->ShowItems(bBroadcasts && nMode == BROADCAST_MODE_CUSTOM);
    Layout();
}

bool CommunicationTab::IsWarningOn(long nWarning) const
{
    // The frame keeps the preference for both pages; a page outside the
    // frame has no preference to consult and always warns.
    const wx5293UtilityFrame* pFrame =
        wx5293UtilityFrame::FromPage(const_cast<CommunicationTab*>(this));
    return pFrame == nullptr || pFrame->IsWarningOn(static_cast<SerialPortWarning>(nWarning));
}

void CommunicationTab::SendWarningPreference(bool bKeepWarning, long nWarning)
{
    wxWindow* pParent = GetParent();
    if (pParent == nullptr)
        return;
    wxCommandEvent event(wxEVT_WARNING_PREFERENCE_CHANGED, 0);
    event.SetInt(bKeepWarning ? 1 : 0);
    event.SetExtraLong(nWarning);
    pParent->GetEventHandler()->ProcessEvent(event);
}

void CommunicationTab::OnPortSettingChoice(wxCommandEvent& WXUNUSED(event))
{
    m_bHasPortSettings = true;
}

void CommunicationTab::OnModeChoiceByUser(wxCommandEvent& event)
{
    m_bBroadcastHeld = true;
    OnBroadcastModeChoice(event);
}

void CommunicationTab::OnTimeReferenceChoice(wxCommandEvent& WXUNUSED(event))
{
    m_bBroadcastHeld = m_bTimeReferenceEntered = true;
}

bool CommunicationTab::FormatStringHidden() const
{
    return m_pBroadcastModeChoice->GetSelection() != BROADCAST_MODE_CUSTOM;
}

bool CommunicationTab::TimeReferenceHiddenByMode() const
{
    return m_pBroadcastModeChoice->GetSelection() == BROADCAST_MODE_INTERROGATE;
}

const CommunicationTab* CommunicationTab::OtherPortPage() const
{
    const wxWindow* pParent = GetParent();
    if (pParent == nullptr)
        return nullptr;
    for (const wxWindow* pChild : pParent->GetChildren())
    {
        const CommunicationTab* pPage = dynamic_cast<const CommunicationTab*>(pChild);
        if (pPage != nullptr && pPage->nComPort != nComPort)
            return pPage;
    }
    return nullptr;
}

void CommunicationTab::OnBaudRateChoice(wxCommandEvent& event)
{
    m_bHasPortSettings = true;
    long nBaudRate = 0;
    if (!event.GetString().ToLong(&nBaudRate) || nBaudRate <= 115200 ||
        !IsWarningOn(eWARNING_HIGH_BAUD_RATE))
        return;

    wxRichMessageDialog dlg(
        this, _("Baud Rates higher than 115200 may not be supported by all serial interfaces."),
        _("Warning"), wxOK | wxCENTRE);
    dlg.ShowCheckBox(_("Don't show this warning again"), false);
    dlg.ShowModal();
    SendWarningPreference(!dlg.IsCheckBoxChecked(), eWARNING_HIGH_BAUD_RATE);
}

void CommunicationTab::OnDataBitsChoice(wxCommandEvent& event)
{
    const bool bHeldBefore = m_bHasPortSettings;
    const int nShownBefore = m_nDataBitsShown;
    m_bHasPortSettings = true;
    m_bSevenBitsConfirmed = false;
    m_nDataBitsShown = event.GetInt();
    if (m_pDevice == nullptr || m_nDataBitsShown == 1 ||
        nComPort != m_pDevice->m_nConnectedComPort || !IsWarningOn(eWARNING_CONNECTED_DATA_BITS))
        return;

    // No puts back what the page showed before the pick: 8 bits, or no
    // value at all, which the pick alone then did not change.
    if (!ConfirmSevenDataBits())
    {
        m_nDataBitsShown = nShownBefore == wxNOT_FOUND ? wxNOT_FOUND : 1;
        SelectChoiceItem(m_pDataBitsChoice, m_nDataBitsShown);
        m_bHasPortSettings = bHeldBefore;
    }
}

bool CommunicationTab::ConfirmSevenDataBits()
{
    wxRichMessageDialog dlg(
        this,
        wxString::Format(_("Changing this COM Port's Data Bits setting to %s\nwill prevent this "
                           "application from communicating with\nthe device once this setting "
                           "is applied.\n\nAre you sure you want do this?"),
                         SerialInterface::ConvertToDataBitsString(0)),
        _("Warning"), wxYES_NO | wxCENTRE);
    dlg.ShowCheckBox(_("Don't show this warning again"), false);
    m_bSevenBitsConfirmed = dlg.ShowModal() != wxID_NO;
    SendWarningPreference(!dlg.IsCheckBoxChecked(), eWARNING_CONNECTED_DATA_BITS);
    return m_bSevenBitsConfirmed;
}

bool CommunicationTab::MayBeConnectedPort() const
{
    // Opening a file forgets the port (the model is reset), and only the
    // next session learns it again: until then either port may be the one.
    const int nConnected = m_pDevice->m_nConnectedComPort;
    return nConnected == nComPort || nConnected < eUART_COM1 || nConnected >= eUART_END_LIST;
}

void CommunicationTab::OnFormatStringText(wxCommandEvent& WXUNUSED(event))
{
    // Text set by the program is shown as it is; only the technician's
    // changes are the page's own and are filtered.
    if (m_pFormatStringText->IsModified())
    {
        m_bHasFormatString = m_bFormatStringEntered = true;
        if (!m_bFormatFilterPending)
        {
            m_bFormatFilterPending = true;
            // Destroying the page drops the call.
            CallAfter(&CommunicationTab::FilterFormatString);
        }
    }
    UpdateFormatCounter();
}

void CommunicationTab::FilterFormatString()
{
    if (!m_bFormatFilterPending)
        return;
    m_bFormatFilterPending = false;
    // The clock broadcasts printable ASCII only; what the user typed or
    // pasted beyond that, or beyond the limit, is dropped.  Text the program
    // set since then (which clears the modified flag) stays as it is.
    if (m_pFormatStringText->IsModified())
    {
        long nInsertion = m_pFormatStringText->GetInsertionPoint();
        const wxString strText = m_pFormatStringText->GetValue();
        wxString strFiltered;
        strFiltered.reserve(strText.length());
        long nPosition = 0;
        for (wxString::const_iterator it = strText.begin(); it != strText.end(); ++it, ++nPosition)
        {
            if (IsBroadcastCharacter(*it))
                strFiltered += *it;
            else if (nPosition < nInsertion)
                --nInsertion;  // the cursor stays behind the same characters
        }
        if (strFiltered.length() > static_cast<size_t>(MAX_FORMAT_STRING))
        {
            // The newest characters, just before the cursor, are the ones
            // that do not fit.
            const long nExcess = static_cast<long>(strFiltered.length()) - MAX_FORMAT_STRING;
            nInsertion = std::max(0L, nInsertion - nExcess);
            strFiltered.erase(static_cast<size_t>(nInsertion), static_cast<size_t>(nExcess));
        }
        nInsertion = std::min(nInsertion, static_cast<long>(strFiltered.length()));
        m_pFormatStringText->ChangeValue(strFiltered);
        m_pFormatStringText->SetInsertionPoint(nInsertion);
    }
    UpdateFormatCounter();
}

void CommunicationTab::UpdateFormatCounter()
{
    m_pCounterLabel->SetLabel(wxString::Format(
        _("%d of 150 characters"), static_cast<int>(m_pFormatStringText->GetValue().length())));
    m_pFormatStringSizer->Layout();
}

// ---------------------------------------------------------------------------
// Values

void CommunicationTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    // The page is not frozen while it fills: GTK's multi-line text control,
    // once shown while frozen, crashes when its text is set before the event
    // loop has run again.
    //
    // A record without a value shows none: no selection, an empty text.
    const Device& device = *m_pDevice;
    const bool bPortSettings = device.m_abComPortSettingsValid[nComPort];
    const ComPortSettings& settings = device.m_aComPortSettings[nComPort];
    SelectChoiceItem(m_pBaudRateChoice, bPortSettings ? settings.ui8BaudRate : wxNOT_FOUND);
    SelectChoiceItem(m_pDataBitsChoice, bPortSettings ? settings.ui8DataBits : wxNOT_FOUND);
    SelectChoiceItem(m_pParityChoice, bPortSettings ? settings.ui8Parity : wxNOT_FOUND);
    SelectChoiceItem(m_pStopBitsChoice, bPortSettings ? settings.ui8StopBits : wxNOT_FOUND);

    // One message carries both ports' halves of the broadcast record, so it
    // is given only when both are.
    const bool bBroadcast = device.m_abBroadcastValid[eUART_COM1] && device.m_abBroadcastValid[eUART_COM2];
    const BroadcastConfig& broadcast = device.m_aBroadcast[nComPort];
    const bool bMonitorModeGiven = bBroadcast && broadcast.ui8Mode == BROADCAST_MODE_MONITOR;
    if (bMonitorModeGiven != m_bMonitorModeGiven)
    {
        m_bMonitorModeGiven = bMonitorModeGiven;
        FillModeList();
    }
    SelectChoiceItem(m_pBroadcastModeChoice, bBroadcast ? broadcast.ui8Mode : wxNOT_FOUND);
    ApplyBroadcastMode();
    SelectChoiceItem(m_pTimeReferenceChoice, bBroadcast && !m_bFileGaveNoTimeReference
                                                 ? broadcast.ui8TimeReference
                                                 : wxNOT_FOUND);

    // Set with its change event, so the counter follows.  The clock's text is
    // held whatever the mode, also while the field is hidden.
    const bool bFormatString = device.m_abCustomBroadcastStringValid[nComPort];
    m_pFormatStringText->SetValue(bFormatString ? GetDeviceFormatString() : wxString());

    m_bHasPortSettings = bPortSettings;
    m_bBroadcastHeld = m_bBroadcastKnown = m_bBroadcastGiven = bBroadcast;
    m_bFileGaveNoTimeReference = false;
    m_bHasFormatString = bFormatString;
    m_bFormatStringKept = false;
    m_strFormatStringKept.clear();
    m_bTimeReferenceEntered = m_bFormatStringEntered = false;
    m_bSevenBitsConfirmed = false;
    m_nDataBitsShown = m_pDataBitsChoice->GetSelection();
    EnableControls(true);
}

void CommunicationTab::SetStatusValues(bool bWritten)
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;

    // The broadcast record's unshown parts in the Device are those of the
    // verified clock when it reported them; otherwise they are an earlier
    // clock's, unless this operation's write had just given them (the page
    // held its half, and so did the other port's page, or the write would
    // not have gone).  The page still knows the parts it held, which a Save
    // keeps with the shown values.
    const bool bBroadcast = device.m_abBroadcastValid[eUART_COM1] && device.m_abBroadcastValid[eUART_COM2];
    m_bBroadcastGiven = bBroadcast || (bWritten && m_bBroadcastGiven && m_bBroadcastHeld);
    m_bBroadcastKnown = m_bBroadcastKnown || bBroadcast;

    // A field the mode hides and the technician did not enter shows the
    // verified clock's value, or none when that clock did not report it and
    // this operation did not just write it: picking a mode that shows it
    // then asks for it, and no earlier clock's value is written in its
    // place.  Without a mode the page holds no broadcast record, and its
    // time reference shows none.  What the technician sees stays as it is.
    // The Save keeps the value the page held, which the Device still holds
    // with the record's other unshown parts, and a format string the page
    // held is kept for it.
    if (TimeReferenceHiddenByMode() && !m_bTimeReferenceEntered && (bBroadcast || !bWritten))
        SelectChoiceItem(m_pTimeReferenceChoice,
                         bBroadcast ? device.m_aBroadcast[nComPort].ui8TimeReference : wxNOT_FOUND);

    const bool bFormatString = device.m_abCustomBroadcastStringValid[nComPort];
    if (FormatStringHidden() && !m_bFormatStringEntered && (bFormatString || !bWritten))
    {
        if (!bFormatString && m_bHasFormatString)
        {
            m_bFormatStringKept = true;
            m_strFormatStringKept = m_pFormatStringText->GetValue();
        }
        else if (bFormatString)
        {
            m_bFormatStringKept = false;
            m_strFormatStringKept.clear();
        }
        // Set with its change event, so the counter follows.
        m_pFormatStringText->SetValue(bFormatString ? GetDeviceFormatString() : wxString());
        m_bHasFormatString = bFormatString;
    }
}

bool CommunicationTab::GetDialogValues()
{
    if (m_pDevice == nullptr)
        return false;
    FilterFormatString();

    auto refuse = [this](const wxString& strFormat) {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), ItemName(strFormat)));
        return false;
    };

    // A record the page holds no value for is left out of the write; its
    // flag says so to the Device.
    Device& device = *m_pDevice;
    device.m_abComPortSettingsValid[nComPort] = false;
    if (m_bHasPortSettings)
    {
        if (!device.SetComPortBaudRate(nComPort, SelectionValue(m_pBaudRateChoice)))
            return refuse(_("%s Baud Rate"));
        if (!device.SetComPortDataBits(nComPort, SelectionValue(m_pDataBitsChoice)))
            return refuse(_("%s Data Bits"));
        if (!device.SetComPortParity(nComPort, SelectionValue(m_pParityChoice)))
            return refuse(_("%s Parity"));
        if (!device.SetComPortStopBits(nComPort, SelectionValue(m_pStopBitsChoice)))
            return refuse(_("%s Stop Bits"));
        device.m_abComPortSettingsValid[nComPort] = true;
    }

    // The broadcast record's reserved value shows in no field, and one
    // message carries both ports: an entry is written only into a record
    // this clock or a file gave, whose unshown parts go back as given.
    // Without them the whole record is left out, once the window's Write
    // agrees, and none of its fields is asked for: given them, the record
    // would still not be whole.
    device.m_abBroadcastValid[nComPort] = false;
    if (m_bBroadcastHeld && !m_bBroadcastGiven)
    {
        if (!LeaveOutBroadcast(false))
            return false;
        for (bool& bValid : device.m_abBroadcastValid)
            device.LeaveOutOfWrite(bValid);
    }
    else if (!m_bBroadcastHeld)
    {
        // The other port's half is not dropped for want of this one.
        const CommunicationTab* pOther = OtherPortPage();
        if (pOther != nullptr && pOther->m_bBroadcastHeld && pOther->m_bBroadcastGiven)
            return refuse(_("%s Broadcast Mode"));
    }
    else
    {
        const long nMode = SelectionValue(m_pBroadcastModeChoice);
        if (!device.SetBroadcastMode(nComPort, nMode))
            return refuse(_("%s Broadcast Mode"));
        // Interrogate broadcasts nothing: its time reference is not passed
        // and stays as the record has it.
        if (nMode != BROADCAST_MODE_INTERROGATE &&
            !device.SetBroadcastTimeReference(nComPort, SelectionValue(m_pTimeReferenceChoice)))
            return refuse(_("%s Broadcast Time Reference"));
        device.m_abBroadcastValid[nComPort] = true;
    }

    // Passed in every mode: what the page holds is what the clock keeps for
    // the day it broadcasts in the custom mode again.  One the page kept
    // for a Save after a Verify that did not read this clock's is left out,
    // once the window's Write agrees, and named so.
    device.m_abCustomBroadcastStringValid[nComPort] = false;
    if (!m_bHasFormatString && m_bFormatStringKept && FormatStringHidden())
    {
        if (!LeaveOutUnknownParts(this, wxString::Format(_("%s: Broadcast Custom Format"), GetPortName(true)),
                                  UnknownPartsCause::eVERIFY_MISSED, UnknownPartsAction::eWRITE))
            return false;
        device.LeaveOutOfWrite(device.m_abCustomBroadcastStringValid[nComPort]);
    }
    if (m_bHasFormatString)
    {
        const wxString strFormat = m_pFormatStringText->GetValue();
        if (strFormat.length() > static_cast<size_t>(MAX_FORMAT_STRING))
        {
            ShowPageMessage(wxString::Format(
                _("Custom Broadcast Format String must be less than %d characters"), MAX_FORMAT_STRING));
            return false;
        }
        if (!device.SetCustomBroadcastString(nComPort, strFormat))
            return refuse(_("%s Custom Broadcast Format String"));
        device.m_abCustomBroadcastStringValid[nComPort] = true;
    }

    // 7 data bits on the port the PC talks through cut it off from the
    // clock, wherever the value came from; the technician's own pick was
    // asked about already.  No writes nothing.
    if (m_bHasPortSettings && m_pDataBitsChoice->GetSelection() == 0 && !m_bSevenBitsConfirmed &&
        MayBeConnectedPort() && IsWarningOn(eWARNING_CONNECTED_DATA_BITS))
    {
        // The box speaks of "this COM Port": the page is in front while it asks.
        if (wxBookCtrlBase* pBook = wxDynamicCast(GetParent(), wxBookCtrlBase))
        {
            const int nPage = pBook->FindPage(this);
            if (nPage != wxNOT_FOUND)
                pBook->SetSelection(static_cast<size_t>(nPage));
        }
        if (!ConfirmSevenDataBits())
            return false;
    }
    return true;
}

void CommunicationTab::CompareControlValues(wxArrayString& aRows)
{
    if (m_pDevice == nullptr)
        return;

    // A value is compared when the verify read it.  What the page shows for
    // a record it holds no value for is no value (no selection, an empty
    // text), which differs from any the clock reports.
    const Device& device = *m_pDevice;
    const bool bPortSettings = device.m_abComPortSettingsValid[nComPort];
    const bool bBroadcast = device.m_abBroadcastValid[nComPort];
    const bool bFormatString = device.m_abCustomBroadcastStringValid[nComPort];

    const int nMode = m_pBroadcastModeChoice->GetSelection();
    const ComPortSettings& settings = device.m_aComPortSettings[nComPort];
    const BroadcastConfig& broadcast = device.m_aBroadcast[nComPort];
    const int nDeviceMode = broadcast.ui8Mode;

    if (bPortSettings)
    {
        AddVerifyDifference(
            aRows, ItemName(_("%s Baud Rate")),
            SerialInterface::ConvertToBaudRateString(
                m_pDevice->GetSupportedBaudRate(m_pBaudRateChoice->GetSelection())),
            SerialInterface::ConvertToBaudRateString(
                m_pDevice->GetSupportedBaudRate(settings.ui8BaudRate)),
            true);
        AddVerifyDifference(aRows, ItemName(_("%s Data Bits")),
                            SerialInterface::ConvertToDataBitsString(m_pDataBitsChoice->GetSelection()),
                            SerialInterface::ConvertToDataBitsString(settings.ui8DataBits), true);
        AddVerifyDifference(aRows, ItemName(_("%s Parity")),
                            SerialInterface::ConvertToParityString(m_pParityChoice->GetSelection()),
                            SerialInterface::ConvertToParityString(settings.ui8Parity), true);
        AddVerifyDifference(aRows, ItemName(_("%s Stop Bits")),
                            SerialInterface::ConvertToStopBitsString(m_pStopBitsChoice->GetSelection()),
                            SerialInterface::ConvertToStopBitsString(settings.ui8StopBits), true);
    }
    if (bBroadcast)
    {
        AddVerifyDifference(
            aRows, ItemName(_("%s Broadcast Mode")),
            Device::GetBroadcastModeText(m_pDevice->GetSupportedBroadcastMode(nMode)),
            Device::GetBroadcastModeText(m_pDevice->GetSupportedBroadcastMode(nDeviceMode)), true);
        if (nMode != BROADCAST_MODE_INTERROGATE && nDeviceMode != BROADCAST_MODE_INTERROGATE)
            AddVerifyDifference(
                aRows, ItemName(_("%s Broadcast Time Reference")),
                Device::GetTimeReferenceText(m_pTimeReferenceChoice->GetSelection()),
                Device::GetTimeReferenceText(broadcast.ui8TimeReference), true);
    }
    if (bFormatString && nMode == BROADCAST_MODE_CUSTOM && nDeviceMode == BROADCAST_MODE_CUSTOM)
        AddVerifyDifference(aRows, ItemName(_("%s Broadcast Custom Format")),
                            m_pFormatStringText->GetValue(), GetDeviceFormatString(), true);
}

bool CommunicationTab::LeaveOutBroadcast(bool bSave)
{
    // The other port's page, which the window asks first, has named the
    // record when it holds its own half without those parts.
    const CommunicationTab* pOther = OtherPortPage();
    if (pOther != nullptr && pOther->nComPort < nComPort && pOther->m_bBroadcastHeld &&
        !(bSave ? pOther->m_bBroadcastKnown : pOther->m_bBroadcastGiven))
        return true;
    return LeaveOutUnknownParts(this, _("COM 1 and COM 2: Broadcast"),
                                m_bBroadcastKnown ? UnknownPartsCause::eVERIFY_MISSED
                                                  : UnknownPartsCause::eNEVER_GIVEN,
                                bSave ? UnknownPartsAction::eSAVE : UnknownPartsAction::eWRITE);
}
