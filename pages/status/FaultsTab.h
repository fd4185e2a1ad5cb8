// The "Faults" page: for each of the clock's nine fault types whether the
// clock reports it now, and three settings per type: Clear (ask the clock to
// clear the latched fault), Mask and Latch.  The page only moves bits between
// its boxes and the Device's fault words; it keeps the "Faults" group of the
// configuration files.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

#include <cstdint>

#include "GivenParts.h"

class Device;
class wxConfigBase;
class wxCheckBox;
class wxStaticText;
class ConfigGroupReader;

class FaultsTab : public wxPanel
{
public:
    FaultsTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    // After a Verify: shows the fault states the clock just verified
    // reported and leaves the settings under edit as they are, but for a
    // ticked Clear box of a fault the clock no longer reports, which is
    // unticked.  The bits of the mask and latch that no row shows are taken
    // from that clock; where it did not report a word, they are known only
    // when this operation's write has just given that clock the word
    // (bWritten), and are otherwise unknown.
    void SetStatusValues(bool bWritten);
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
    // Reads the nine keys of one pass (Mask or Latch names) into a word,
    // with the bits no row shows from the whole word's key when the file
    // holds one that agrees with the rows; *pbHeld tells whether the file
    // holds a word (nine empty keys hold none).  False, after one message
    // box, on a missing or unreadable key.
    bool ReadWord(wxConfigBase* pConfig, ConfigGroupReader& reader, wxString (*pfnName)(int),
                  const char* pszWordKey, uint16_t* pui16Word, bool* pbHeld);
    // Writes each row's state text from the clock's fault word.
    void ShowFaultStates();
    bool ShowsFault(int nRow) const;
    // The word a row of Mask or Latch boxes stands for, for a Write or
    // (bSave) a Save: *pbHeld tells whether the page holds one (a box shows
    // a value).  The bits no row shows come from the given word; without
    // it an entry alone cannot make the word whole, and the word is left
    // out (*pbHeld false) once the window's Write or Save agrees.  False,
    // after one message box, when the word can be neither written nor left
    // out.
    bool BoxWord(wxCheckBox* const apBoxes[], const GivenParts<uint16_t>& given, bool bSave, const wxString& strLabel,
                 wxString (*pfnName)(int), uint16_t* pui16Word, bool* pbHeld);
    // Whether any box of the row of boxes shows a value.
    static bool HoldsAnyRow(wxCheckBox* const apBoxes[]);
    // Shows "Invalid value for <name>" for the first box of the row of boxes
    // that shows no value and returns true; false when every box shows one.
    static bool RefuseEmptyRow(wxCheckBox* const apBoxes[], wxString (*pfnName)(int));
    // The rows' bits as the boxes show them over ui16OtherBits; a word that
    // would be 0xFFFF, the clock's "no word", keeps only the rows.
    static uint16_t WordOfRows(wxCheckBox* const apBoxes[], uint16_t ui16OtherBits);

    Device* m_pDevice;
    // The mask and latch words as the clock (read or verified) or a file
    // gave them, for the bits that no row shows; without one the page
    // cannot hand such bits to a clock.
    GivenParts<uint16_t> m_MaskGiven;
    GivenParts<uint16_t> m_LatchGiven;
    wxStaticText* m_apStateText[FAULT_ROWS];
    wxCheckBox* m_apClearCheckBox[FAULT_ROWS];
    wxCheckBox* m_apMaskCheckBox[FAULT_ROWS];
    wxCheckBox* m_apLatchCheckBox[FAULT_ROWS];

    static const char* const m_apszFaultLabel[FAULT_ROWS];
    static const char* const m_apszFaultDetail[FAULT_DETAILS];
    static const uint8_t m_aui8FaultDetailCode[FAULT_DETAILS];
};
