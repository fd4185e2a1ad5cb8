/*
 * Lets the user pick a serial port, baud rate, parity and stop bits from lists supplied by a
 * SerialInterface and a Device, either of which may be null. The constructor builds empty controls
 * and then calls RefreshSerialPorts, the one place that fills and selects the lists; the Refresh
 * button runs the same method. The dialog calls the SerialInterface's setters only in OnOK, so
 * leaving with Cancel applies none of the choices. Port, parity and stop bits travel by list
 * position, while the baud rate is read back from the entry's text.
 */
#include "SerialPortSettings.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Device.h"
#include "serial_interface.h"

const long SerialPortSettings::ID_CHOICE_SERIALPORTS = wxNewId();
const long SerialPortSettings::ID_BTN_REFRESH = wxNewId();
const long SerialPortSettings::ID_CHOICE_BAUDRATE = wxNewId();
const long SerialPortSettings::ID_STATICTEXT1 = wxNewId();
const long SerialPortSettings::ID_CHOICE_PARITY = wxNewId();
const long SerialPortSettings::ID_CHOICE_STOPBITS = wxNewId();
// A separate id from wxID_OK: wxDialog's built-in OK handling does not react to it, so the button
// works only through OnOK, which has to close the dialog itself.
const long SerialPortSettings::ID_OK = wxNewId();

wxBEGIN_EVENT_TABLE(SerialPortSettings, wxDialog)
wxEND_EVENT_TABLE()

namespace
{
// One width for every label makes the controls of all rows start at the same horizontal position.
const int LABEL_WIDTH = 80;
// Rates above this one are not supported by every PC serial interface.
const long HIGHEST_COMMON_BAUD_RATE = 115200;

// One row of the settings column: a fixed-width label and the control.
wxBoxSizer* AddRow(wxWindow* pParent, wxSizer* pColumn, const wxString& strLabel)
{
    // The row is already part of the column when it is returned; the caller only appends its
    // control to it and must not delete it.
    wxBoxSizer* pRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* pLabel =
        new wxStaticText(pParent, wxID_ANY, strLabel, wxDefaultPosition, wxSize(LABEL_WIDTH, -1));
    pRow->Add(pLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pColumn->Add(pRow, 0, wxEXPAND, 0);
    return pRow;
}

wxChoice* NewChoice(wxWindow* pParent, long nId, const wxString& strName)
{
    return new wxChoice(pParent, nId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, strName);
}

// Selects an entry when the index names one; otherwise the choice is left
// without a selection.
void SelectIndex(wxChoice* pChoice, int nIndex)
{
    // With three entries, index 2 is selected, while 3 and -1 both clear the selection. The sign
    // is tested before the cast, which would turn a negative index into a large unsigned number.
    if (nIndex >= 0 && static_cast<unsigned int>(nIndex) < pChoice->GetCount())
        pChoice->SetSelection(nIndex);
    else
        pChoice->SetSelection(wxNOT_FOUND);
}

// A listed port's name, with the reason beside it when this user cannot
// open it, so a refused port is not a mystery.
wxString PortLabel(const SerialInterface& serial, int nIndex)
{
    // The index is a position in the SerialInterface's current port list, so labels have to be
    // made after an enumeration and before the next one.
    const wxString strName = serial.GetAvailableSerialPortName(nIndex);
    switch (serial.GetAvailableSerialPortAccess(nIndex))
    {
        case eSERIAL_ACCESS_DENIED:
            return wxString::Format(_("%s (permission denied)"), strName);
        case eSERIAL_ACCESS_IN_USE:
            return wxString::Format(_("%s (in use by another program)"), strName);
        case eSERIAL_ACCESS_OK:
            break;
    }
    // Reached for a port that can be opened and for any access value without a case above: both
    // show the bare name.
    return strName;
}

// The selected entry's text as a base-10 number; 0 when it is not one.
long SelectedNumber(const wxChoice* pChoice)
{
    long lValue = 0;
    // ToLong may store a value even when it reports failure, for instance from leading digits, so
    // the result is set back to 0. No selection gives an empty text and therefore also 0.
    if (!pChoice->GetStringSelection().ToLong(&lValue, 10))
        lValue = 0;
    return lValue;
}
}

SerialPortSettings::SerialPortSettings(wxWindow* pParent, Device* pDevice,
                                       SerialInterface* pSerialInterface, bool bWarnHighBaudRate,
                                       wxWindowID id, const wxPoint& /*pos*/, const wxSize& /*size*/)
    : m_bWarnHighBaudRate(bWarnHighBaudRate),
      m_pDevice(pDevice),
      m_pSerialInterface(pSerialInterface)
{
    Create(pParent, id, _("Serial Port Settings"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE, "wxID_ANY");

    m_pTopSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* pRow = AddRow(this, pColumn, _("Serial Port"));
    m_pPortChoice = NewChoice(this, ID_CHOICE_SERIALPORTS, "ID_CHOICE_SERIALPORTS");
    pRow->Add(m_pPortChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pRefreshButton = new wxButton(this, ID_BTN_REFRESH, _("Refresh"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "ID_BTN_REFRESH");
    pRow->Add(m_pRefreshButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    pRow = AddRow(this, pColumn, _("Baud Rate"));
    m_pBaudRateChoice = NewChoice(this, ID_CHOICE_BAUDRATE, "ID_CHOICE_BAUDRATE");
    pRow->Add(m_pBaudRateChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    pRow = AddRow(this, pColumn, _("Data Bits"));
    // A plain text rather than a choice, since the data bits are not selectable here: OnOK sets
    // eight of them each time.
    m_pDataBitsText = new wxStaticText(this, ID_STATICTEXT1, _("8-Bits"), wxDefaultPosition,
                                       wxDefaultSize, 0, "ID_STATICTEXT1");
    pRow->Add(m_pDataBitsText, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    pRow = AddRow(this, pColumn, _("Parity"));
    m_pParityChoice = NewChoice(this, ID_CHOICE_PARITY, "ID_CHOICE_PARITY");
    pRow->Add(m_pParityChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    pRow = AddRow(this, pColumn, _("Stop Bits"));
    m_pStopBitsChoice = NewChoice(this, ID_CHOICE_STOPBITS, "ID_CHOICE_STOPBITS");
    pRow->Add(m_pStopBitsChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    m_pTopSizer->Add(pColumn, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_pTopSizer->Add(20, 20, 0, wxALL, 5);

    wxBoxSizer* pButtons = new wxBoxSizer(wxHORIZONTAL);
    m_pCancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize,
                                   0, wxDefaultValidator, "wxID_CANCEL");
    pButtons->Add(m_pCancelButton, 1, wxALL, 5);
    m_pOkButton = new wxButton(this, ID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "ID_OK");
    pButtons->Add(m_pOkButton, 1, wxALL, 5);
    m_pTopSizer->Add(pButtons, 0, wxALL | wxALIGN_RIGHT, 5);

    // The lists are still empty at this point, so this is a first size only; RefreshSerialPorts
    // fits the dialog again once the entries are known.
    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);
    CentreOnParent();

    Connect(ID_BTN_REFRESH, wxEVT_BUTTON, wxCommandEventHandler(SerialPortSettings::RefreshSerialPorts));
    Connect(ID_CHOICE_BAUDRATE, wxEVT_CHOICE,
            wxCommandEventHandler(SerialPortSettings::OnBaudRateChoice));
    Connect(ID_OK, wxEVT_BUTTON, wxCommandEventHandler(SerialPortSettings::OnOK));

    // The handler is called directly with a dummy event for the first fill. It uses all four
    // choices and the top sizer, so it must stay behind their creation. When no port is found, its
    // warning appears before the dialog is shown.
    wxCommandEvent event;
    RefreshSerialPorts(event);
}

void SerialPortSettings::RefreshSerialPorts(wxCommandEvent& /*event*/)
{
    // A null interface counts as zero ports and takes the warning path, which is why the other
    // branch can use the pointer without testing it.
    const int nPorts =
        m_pSerialInterface != nullptr ? m_pSerialInterface->EnumerateSerialPorts(false) : 0;

    // Clearing first keeps a second Refresh from appending every entry again. It also drops
    // selections not yet confirmed with OK: the lists are selected anew from the SerialInterface's
    // settings.
    m_pPortChoice->Clear();
    m_pBaudRateChoice->Clear();
    m_pParityChoice->Clear();
    m_pStopBitsChoice->Clear();

    if (nPorts <= 0)
    {
        m_pPortChoice->Disable();
        m_pBaudRateChoice->Disable();
        m_pParityChoice->Disable();
        m_pStopBitsChoice->Disable();
        wxMessageBox(_("No Serial Ports Found!"), _("Warning"), wxOK | wxICON_EXCLAMATION, nullptr);
    }
    else
    {
        // The entries carry reasons beside the names: names are compared
        // with the SerialInterface's list, whose positions they share.
        const wxString strCurrent = m_pSerialInterface->GetSerialPortName();
        int nListed = wxNOT_FOUND;
        for (int n = 0; n < nPorts; ++n)
        {
            m_pPortChoice->Append(PortLabel(*m_pSerialInterface, n));
            // The first match is kept if a name is listed twice, and an empty current name matches
            // nothing.
            if (nListed == wxNOT_FOUND && !strCurrent.empty() &&
                m_pSerialInterface->GetAvailableSerialPortName(n) == strCurrent)
                nListed = n;
        }
        if (nListed != wxNOT_FOUND)
        {
            const int nIndex = m_pSerialInterface->GetSerialPortIndex();
            // The interface's own index has priority; the position found by name steps in when
            // that index is negative.
            m_pPortChoice->SetSelection(nIndex >= 0 ? nIndex : nListed);
        }
        else
            m_pPortChoice->SetSelection(0);

        // Without a device the rate list stays empty, and SelectIndex then leaves it without a
        // selection.
        const int nRates = m_pDevice != nullptr ? m_pDevice->m_nSupportedBaudRates : 0;
        for (int k = 0; k < nRates; ++k)
            m_pBaudRateChoice->Append(
                SerialInterface::ConvertToBaudRateString(m_pDevice->GetSupportedBaudRate(k)));
        SelectIndex(m_pBaudRateChoice, m_pSerialInterface->GetBaudRateIndex());

        // Entries are appended in index order from 0, so a position in the list is the parity
        // index itself, which OnOK passes back unconverted. The stop bits below work the same way.
        for (int n = 0; n < ePARITY_END_LIST; ++n)
            m_pParityChoice->Append(SerialInterface::ConvertToParityString(n));
        SelectIndex(m_pParityChoice, m_pSerialInterface->GetParityIndex());

        for (int n = 0; n < eSTOPBITS_END_LIST; ++n)
            m_pStopBitsChoice->Append(SerialInterface::ConvertToStopBitsString(n));
        SelectIndex(m_pStopBitsChoice, m_pSerialInterface->GetStopBitsIndex());

        // Needed after an earlier refresh that found no ports and disabled the choices.
        m_pPortChoice->Enable();
        m_pBaudRateChoice->Enable();
        m_pParityChoice->Enable();
        m_pStopBitsChoice->Enable();
    }

    // Port labels with a reason beside the name can be wider than before, so the dialog is fitted
    // to the new contents.
    m_pTopSizer->Fit(this);
}

void SerialPortSettings::OnBaudRateChoice(wxCommandEvent& /*event*/)
{
    long lBaudRate = 0;
    if (!m_pBaudRateChoice->GetStringSelection().ToLong(&lBaudRate, 10))
        return;
    // The limit itself passes without a warning: 115200 returns here, 230400 goes on. Selections
    // made by RefreshSerialPorts raise no event, so only the user's own pick leads here.
    if (lBaudRate <= HIGHEST_COMMON_BAUD_RATE || !m_bWarnHighBaudRate)
        return;

    wxRichMessageDialog dialog(
        this, _("Baud Rates higher than 115200 may not be supported by all serial interfaces."),
        _("Warning"), wxOK | wxCENTRE);
    dialog.ShowCheckBox(_("Don't show warning again"), false);
    dialog.ShowModal();
    // A ticked box turns the warning off for later picks in this dialog. The rate just chosen
    // stays selected either way; the message only informs.
    m_bWarnHighBaudRate = !dialog.IsCheckBoxChecked();
}

void SerialPortSettings::OnOK(wxCommandEvent& /*event*/)
{
    if (m_pSerialInterface != nullptr)
    {
        // Each setter refuses what it cannot take (no selection, a rate
        // outside its table) and then keeps the previous value.
        m_pSerialInterface->SetSerialPortByName(
            m_pSerialInterface->GetAvailableSerialPortName(m_pPortChoice->GetSelection()));
        // The rate goes by its number: the text "9600" becomes 9600 and then the SerialInterface's
        // own index, so the position in the device's list does not matter here.
        m_pSerialInterface->SetBaudRateIndex(
            SerialInterface::ConvertToBaudRateIndex(SelectedNumber(m_pBaudRateChoice)));
        m_pSerialInterface->SetDataBitsIndex(eDATABITS_8);
        m_pSerialInterface->SetParityIndex(m_pParityChoice->GetSelection());
        m_pSerialInterface->SetStopBitsIndex(m_pStopBitsChoice->GetSelection());
    }
    // Runs even without an interface, so the dialog closes in every case, and the caller of
    // ShowModal sees wxID_OK although the button has its own id.
    EndModal(wxID_OK);
}
