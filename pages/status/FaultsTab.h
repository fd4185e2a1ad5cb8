// The "Faults" page: for each of the clock's nine fault types whether the
// clock reports it now, and three settings per type: Clear (ask the clock to
// clear the latched fault), Mask and Latch.  The page only moves bits between
// its boxes and the Device's fault words; it keeps the "Faults" group of the
// configuration files.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

#include <cstdint>

class Device;
class wxConfigBase;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class ConfigGroupReader;

class FaultsTab : public wxPanel
{
public:
    FaultsTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    // Shows the fault states the clock last reported and leaves the settings
    // under edit as they are, but for a ticked Clear box of a fault the
    // clock no longer reports, which is unticked.
    void SetStatusValues();
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.
    void SetDevice(Device* pDevice) { m_pDevice = pDevice; }
    bool WriteConfiguration(wxConfigBase* pConfig);

    enum
    {
        FAULT_ROWS = 9,
        FAULT_DETAILS = 6
    };

    static const long ID_STATICTEXT43;
    static const long ID_STATICTEXT44;
    static const long ID_STATICTEXT45;
    static const long ID_STATICTEXT46;
    static const long ID_STATICTEXT47;
    static const long ID_CHECKBOX37;
    static const long ID_CHECKBOX38;
    static const long ID_CHECKBOX39;
    static const long ID_CHECKBOX40;
    static const long ID_CHECKBOX41;
    static const long ID_CHECKBOX42;
    static const long ID_CHECKBOX43;
    static const long ID_CHECKBOX44;
    static const long ID_CHECKBOX45;
    static const long ID_CHECKBOX46;
    static const long ID_CHECKBOX47;
    static const long ID_CHECKBOX48;
    static const long ID_CHECKBOX49;
    static const long ID_CHECKBOX50;
    static const long ID_CHECKBOX51;
    static const long ID_CHECKBOX52;
    static const long ID_CHECKBOX53;
    static const long ID_CHECKBOX54;
    static const long ID_CHECKBOX55;
    static const long ID_CHECKBOX56;
    static const long ID_CHECKBOX57;
    static const long ID_CHECKBOX58;
    static const long ID_CHECKBOX59;
    static const long ID_CHECKBOX60;
    static const long ID_CHECKBOX61;
    static const long ID_CHECKBOX62;
    static const long ID_CHECKBOX63;
    static const long ID_STATICTEXT26;
    static const long ID_STATICTEXT28;
    static const long ID_STATICTEXT30;
    static const long ID_STATICTEXT32;
    static const long ID_STATICTEXT34;
    static const long ID_STATICTEXT36;
    static const long ID_STATICTEXT38;
    static const long ID_STATICTEXT40;
    static const long ID_STATICTEXT42;

private:
    // The bit of a row in each of the Device's four fault words.
    static uint16_t RowBit(int nRow);
    // "<label> Mask" / "<label> Latch"; the configuration key is the name
    // without blanks.
    static wxString MaskName(int nRow);
    static wxString LatchName(int nRow);
    static wxString KeyOf(const wxString& strName);
    // Reads the nine keys of one pass (Mask or Latch names) into a word;
    // *pbHeld tells whether the file holds one (nine empty keys hold none).
    // False, after one message box, on a missing or unreadable key.
    bool ReadWord(ConfigGroupReader& reader, wxString (*pfnName)(int), uint16_t* pui16Word,
                  bool* pbHeld);
    // Writes each row's state text from the clock's fault word.
    void ShowFaultStates();
    bool ShowsFault(int nRow) const;
    // The word of a row of boxes over the bits that no row shows.
    uint16_t BoxWord(wxCheckBox* const apBoxes[], uint16_t ui16OtherBits) const;
    // The technician changed a Mask or a Latch box.
    void OnMaskCheckBox(wxCommandEvent& event);
    void OnLatchCheckBox(wxCommandEvent& event);

    Device* m_pDevice;
    // Whether the Mask and the Latch boxes hold a word read from the clock,
    // opened from a file or changed by the technician.  Without one, a Write
    // leaves the clock's word alone.
    bool m_bMaskHeld;
    bool m_bLatchHeld;
    // The bits of the held words that no row shows, kept as they came.
    uint16_t m_ui16MaskOtherBits;
    uint16_t m_ui16LatchOtherBits;
    wxStaticText* m_apStateText[FAULT_ROWS];
    wxCheckBox* m_apClearCheckBox[FAULT_ROWS];
    wxCheckBox* m_apMaskCheckBox[FAULT_ROWS];
    wxCheckBox* m_apLatchCheckBox[FAULT_ROWS];

    static const char* const m_apszFaultLabel[FAULT_ROWS];
    static const char* const m_apszFaultDetail[FAULT_DETAILS];
    static const uint8_t m_aui8FaultDetailCode[FAULT_DETAILS];
};
