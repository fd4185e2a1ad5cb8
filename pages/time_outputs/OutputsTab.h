// The "Outputs" page: the programmable pulse output (the Device's pulse
// output 1), the IRIG-B output (pulse output 0) and the status relay.
//
// The pulse mode decides which rows of the programmable pulse group are shown
// and how the pulse time is written.  The pulse time and width are kept
// beside their text fields as the last values clamped to the mode's limits;
// those, not the texts, go to the Device, into verify rows and into the
// configuration file (groups "ProgrammablePulse", "IRIG-B" and "Relay").
//
// Each of the three records is handed to the Device only while the page
// holds a value for it: one the clock or a file gave, or one the technician
// entered.  Otherwise its valid flag is cleared, so that a write leaves the
// clock's own setting alone.  A field without a value stands empty (a relay
// box undetermined) and is never filled in with a default.  It is asked for
// only while the selected mode shows it: an emptied time or width the mode
// hides goes as that mode gives every time or width it hides.
//
// Both pulse records hold parts that show in no field: mode-byte bits
// without a choice, and the choices, time and width the selected mode hides.
// They go back as the clock or the file gave them (after a Verify, as the
// clock just verified reported them).  A pulse record whose such parts the
// page does not have for the clock a Write goes to (an entry into a record
// nobody gave, or a record the last Verify did not bring) is left out of the
// Write once the technician agrees, and goes again once it is read, opened
// or verified.  A file keeps those parts as the page last held them, in keys
// of their own wherever a file without those keys would read back something
// else; a record without them is saved as holding no value.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

#include <cstdint>

#include "DeviceRecords.h"
#include "GivenParts.h"

class Device;
class wxConfigBase;
class wxTextCtrl;
class wxSpinButton;
class wxChoice;
class wxCheckBox;
class wxStaticText;
class wxSizer;
class wxStaticBoxSizer;
class wxCommandEvent;
class wxSpinEvent;
class wxFocusEvent;

class OutputsTab : public wxPanel
{
public:
    OutputsTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
               Device* pDevice);
    ~OutputsTab() override;

    void ClearDialogValues();
    void SetDialogValues();
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.
    void SetDevice(Device* pDevice) { m_pDevice = pDevice; }
    bool WriteConfiguration(wxConfigBase* pConfig);
    // After a Verify, also one that stopped part-way: the parts of the two
    // pulse records that no field shows become those of the clock just
    // verified.  Where the Verify did not bring a record, they are no
    // longer this clock's, unless the write of the same operation (bWritten)
    // just gave the clock the record the page holds; the page still keeps
    // them for a Save.  Fields the selected mode hides and that hold no
    // entry of the technician's show the verified clock's parts, or no
    // value.
    void SetStatusValues(bool bWritten);

    // Window ids; each control's window name is its id's name.
    static const long ID_STATICTEXT1;
    static const long ID_CHOICE_PROGRAMMABLEPULSE_MODE;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE4;
    static const long ID_STATICTEXT7;
    static const long ID_TEXTCTRL_PULSETIME;
    static const long ID_SPINBUTTON_TIME;
    static const long ID_STATICTEXT8;
    static const long ID_TEXTCTRL_PULSEWIDTH;
    static const long ID_SPINBUTTON_WIDTH;
    static const long ID_STATICTEXT5;
    static const long ID_CHOICE5;
    static const long ID_STATICTEXT6;
    static const long ID_CHOICE6;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT3;
    static const long ID_CHOICE2;
    static const long ID_CHECKBOX1;
    static const long ID_CHECKBOX2;
    static const long ID_CHECKBOX3;
    static const long ID_CHECKBOX4;

private:
    void OnPulseModeChoice(wxCommandEvent& event);
    void OnPulseBitChoice(wxCommandEvent& event);
    void OnIrigChoice(wxCommandEvent& event);
    void OnRelayCheckBox(wxCommandEvent& event);
    void OnPulseTextKillFocus(wxFocusEvent& event);
    void OnPulseSpin(wxSpinEvent& event);
    // Shows a checked pulse time or width with its spin state and keeps it;
    // the field then holds a value.
    void ShowPulseValue(bool bTime, uint32_t ui32Value, int nState, int nMode);

    // Shows the rows of the selected mode and brings the time and width
    // within its limits.
    void RefreshPulseMode();
    // Re-validates a text field as leaving it would.
    void ValidatePulseText(long nId);
    // The pulse time's or width's limits for the selected mode.
    void GetPulseLimits(bool bTime, uint32_t* pui32Min, uint32_t* pui32Max) const;
    // The mode of the programmable pulse record given, or -1.
    int GivenPulseMode() const;
    // The first part of the records taken (bPulse, bIrig, and the relay the
    // page holds) that has no value yet, named as the Write names it; empty
    // when every record taken is whole.
    wxString MissingPart(bool bPulse, bool bIrig) const;
    // Whether the pulse record of nOutput goes into this Write (bSave: this
    // Save), in *pbTaken: the page holds it, and the parts no field shows
    // are those of the clock the Write goes to (for a Save, parts the page
    // knows).  A record held without them is not taken once the window's
    // Write or Save agrees to go on without it.  False, after one message
    // box, when it can be neither taken nor left out.
    bool TakeRecord(long nOutput, bool bSave, bool* pbTaken);
    // Shows in the fields the selected mode hides, where the technician
    // entered nothing, the programmable pulse record given, or no value.
    void ShowHiddenPulseParts();

    Device* m_pDevice;

    wxStaticText* m_pLabelMode;
    wxChoice* m_pChoiceMode;
    wxStaticText* m_pLabelPolarity;
    wxChoice* m_pChoicePolarity;
    wxStaticText* m_pLabelPulseTime;
    wxTextCtrl* m_pTextPulseTime;
    wxSpinButton* m_pSpinPulseTime;
    wxStaticText* m_pLabelPulseWidth;
    wxTextCtrl* m_pTextPulseWidth;
    wxSpinButton* m_pSpinPulseWidth;
    wxStaticText* m_pLabelTimeReference;
    wxChoice* m_pChoiceTimeReference;
    wxStaticText* m_pLabelC37;
    wxChoice* m_pChoiceC37;
    wxStaticText* m_pLabelIrigTimeReference;
    wxChoice* m_pChoiceIrigTimeReference;
    wxStaticText* m_pLabelIrigC37;
    wxChoice* m_pChoiceIrigC37;
    wxCheckBox* m_pCheckOutOfLock;
    wxCheckBox* m_pCheckFault;
    wxCheckBox* m_pCheckAlarm;
    wxCheckBox* m_pCheckStabilized;

    wxStaticBoxSizer* m_pPulseSizer;
    wxSizer* m_pPulseTimeSizer;
    wxSizer* m_pPulseWidthSizer;

    // Hundredths of a second, as last clamped to the selected mode's limits.
    uint32_t m_ui32PulseTime;
    uint32_t m_ui32PulseWidth;
    // Where each value stands in its range (0 at the minimum, 1 inside, 2 at
    // the maximum); the spin button is kept at this position, so an arrow
    // at a limit cannot move it further.
    int m_nPulseTimeSpinState;
    int m_nPulseWidthSpinState;

    // The two pulse records (by output) as the clock or a file gave them, or
    // as the last Verify or this page's last write left them in the clock,
    // for their parts that no field shows.
    GivenParts<PulseOutputConfig> m_aGiven[ePULSE_OUTPUT_END_LIST];

    // Whether the page holds a value for the programmable pulse output, the
    // IRIG-B output and the status relay.
    bool m_bPulseHeld;
    bool m_bIrigHeld;
    bool m_bRelayHeld;
    // Whether the pulse time and width fields hold a value.
    bool m_bPulseTimeHeld;
    bool m_bPulseWidthHeld;
    // Whether the technician has edited the pulse time or width field since
    // the page last showed a value, or none, in it: emptied, the field is
    // asked for.
    bool m_bPulseTimeEntered;
    bool m_bPulseWidthEntered;
    // Whether the technician chose the polarity, the time reference and the
    // C37.118.1 setting of the programmable pulse since it was last read or
    // opened.
    bool m_abBitChosen[3];

    wxDECLARE_EVENT_TABLE();
};
