// The "Version" page: the identity of the connected clock (model, serial
// number, firmware versions, version date) and of its GNSS receiver, as last
// read from the clock.  Read only; a saved configuration file carries the
// identity in its "DeviceInfo" and "Receiver" groups as a record of the clock
// it came from, and nothing reads them back.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>
#include <wx/string.h>

class Device;
class wxConfigBase;
class wxStaticText;

class VersionTab : public wxPanel
{
public:
    VersionTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
               Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    void EnableControls(bool bEnable);
    bool WriteConfiguration(wxConfigBase* pConfig);

    // The model number with its version letter ("5293C"); empty unless both
    // the model and its version were read.
    wxString GetModelText() const;

    static const long ID_STATICTEXT1;
    static const long ID_STATICTEXT2;
    static const long ID_STATICTEXT3;
    static const long ID_STATICTEXT4;
    static const long ID_STATICTEXT5;
    static const long ID_STATICTEXT6;
    static const long ID_STATICTEXT7;
    static const long ID_STATICTEXT8;
    static const long ID_STATICTEXT9;
    static const long ID_STATICTEXT10;
    static const long ID_STATICTEXT11;
    static const long ID_STATICTEXT12;
    static const long ID_STATICTEXT13;
    static const long ID_STATICTEXT14;
    static const long ID_STATICTEXT15;
    static const long ID_STATICTEXT16;
    static const long ID_STATICTEXT17;
    static const long ID_STATICTEXT18;
    static const long ID_STATICTEXT19;
    static const long ID_STATICTEXT20;
    static const long ID_STATICTEXT21;
    static const long ID_STATICTEXT22;

private:
    // Rows in display order.
    enum Row
    {
        eROW_MODEL,
        eROW_SERIAL_NUMBER,
        eROW_OVERALL_VERSION,
        eROW_VERSION_DATE,
        eROW_PRIMARY_VERSION,
        eROW_SECONDARY_VERSION,
        eROW_RECEIVER_FIRMWARE_VERSION,
        eROW_RECEIVER_HARDWARE_VERSION,
        eROW_RECEIVER_FIRMWARE_REVISION,
        eROW_RECEIVER_MODEL_NUMBER,
        eROW_RECEIVER_SERIAL_NUMBER,
        eROW_COUNT
    };

    // Whether the Device holds the data of the row.
    bool IsRowValid(int nRow) const;
    // The row's value as shown and saved; empty for a receiver row that the
    // receiver's kind does not have.
    wxString GetRowText(int nRow) const;
    bool IsReceiverRowOfKind(int nRow, bool bTextKind) const;
    void ShowRow(int nRow, bool bShow);

    Device* m_pDevice;
    // The samples a row's value is sized to: the widest texts it can show.
    wxArrayString RowSamples(int nRow) const;

    wxStaticText* m_apCaption[eROW_COUNT];
    wxStaticText* m_apValue[eROW_COUNT];
};
