// SerialPortSettings: the modal "Serial Port Settings" dialog in which the
// user picks the PC serial port that reaches the clock and its baud rate,
// parity and stop bits (the PC side always uses 8 data bits).  It reads the
// current settings from the SerialInterface when it opens and stores the new
// ones into it on OK; it never opens the port itself.
#pragma once

#include <wx/dialog.h>

class Device;
class SerialInterface;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxStaticText;

class SerialPortSettings : public wxDialog
{
public:
    // Neither pDevice (whose supported baud rates are offered) nor
    // pSerialInterface is owned; without a SerialInterface OK stores nothing.
    // Building the dialog already probes the ports.
    SerialPortSettings(wxWindow* pParent, Device* pDevice, SerialInterface* pSerialInterface,
                       bool bWarnHighBaudRate, wxWindowID id = -1,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Re-probes the ports and refills every choice from the SerialInterface.
    void RefreshSerialPorts(wxCommandEvent& event);
    // Warns once a rate above 115200 is chosen (until the user declines).
    void OnBaudRateChoice(wxCommandEvent& event);
    // Stores the selections into the SerialInterface and ends with wxID_OK.
    void OnOK(wxCommandEvent& event);

    // Whether the high-baud-rate warning is still wanted; the caller reads it
    // back after the dialog closed, whatever the result.
    bool m_bWarnHighBaudRate;

    static const long ID_CHOICE_SERIALPORTS;
    static const long ID_BTN_REFRESH;
    static const long ID_CHOICE_BAUDRATE;
    static const long ID_STATICTEXT1;
    static const long ID_CHOICE_PARITY;
    static const long ID_CHOICE_STOPBITS;
    static const long ID_OK;

    wxChoice* GetPortChoice() const { return m_pPortChoice; }
    wxChoice* GetBaudRateChoice() const { return m_pBaudRateChoice; }
    wxChoice* GetParityChoice() const { return m_pParityChoice; }
    wxChoice* GetStopBitsChoice() const { return m_pStopBitsChoice; }

private:
    Device* m_pDevice;
    SerialInterface* m_pSerialInterface;

    wxChoice* m_pPortChoice;
    wxButton* m_pRefreshButton;
    wxChoice* m_pBaudRateChoice;
    wxStaticText* m_pDataBitsText;
    wxChoice* m_pParityChoice;
    wxChoice* m_pStopBitsChoice;
    wxButton* m_pCancelButton;
    wxButton* m_pOkButton;
    wxBoxSizer* m_pTopSizer;

    wxDECLARE_EVENT_TABLE();
};
