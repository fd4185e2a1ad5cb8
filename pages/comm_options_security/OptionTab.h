// The "Options" page: power supply configuration and the auxiliary option
// board, with the settings of the time and frequency monitor board.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>
#include <cstdint>

#include "GivenParts.h"

class Device;
class wxConfigBase;
class wxChoice;
class wxFlexGridSizer;
class wxFocusEvent;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class OptionTab : public wxPanel
{
public:
    OptionTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    // After a Verify: takes the flags of the board's record that no field
    // shows, and the monitor's time reference while another board hides it
    // and the technician has not entered it, from the clock just verified,
    // leaving the settings under edit as they are.  Where that clock did not
    // report the record, they are that clock's only when this operation's
    // write has just given it the record (bWritten); otherwise a Write does
    // not know them, and a Save keeps them as the page last held them.
    void SetStatusValues(bool bWritten);
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.
    void SetDevice(Device* pDevice) { m_pDevice = pDevice; }
    bool WriteConfiguration(wxConfigBase* pConfig);

    // The selected auxiliary-board type: -1 none, 0..7, 8 when the page has
    // no board-type choice.  The argument is not used.
    int GetSelectedBoardType(uint8_t ui8Unused = 0);
    // The time and frequency monitor's time reference, the event-input
    // record's third field, which this page holds also while another board
    // hides it: -1 when it holds none.  For a Save (bSave), a hidden one a
    // Verify emptied is still the one the page last held.
    int GetMonitorTimeReference(bool bSave = false) const;
    // Whether a Save keeps the monitor board, and the monitor's time
    // reference with it, in the board's own group: the monitor board is
    // selected, and the page knows the board's flags.
    bool SavesMonitorBoard() const;

    // The board type of the time and frequency monitor, the only board with
    // settings of its own.
    static const int TIME_MONITOR_BOARD = 4;

    static const long ID_STATICTEXT7;
    static const long ID_CHOICE_POWERSUPPLY_CONFIG;
    static const long ID_STATICTEXT1;
    static const long ID_CHOICE_OPTIONBOARD;
    static const long ID_STATICTEXT2;
    static const long ID_TEXT_OP41_TIME_DEVIATION;
    static const long ID_SPIN_TIMEDEVIATION;
    static const long ID_STATICTEXT6;
    static const long ID_STATICTEXT3;
    static const long ID_CHOICE2;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE3;
    static const long ID_STATICTEXT5;

private:
    void OnBoardTypeChoice(wxCommandEvent& event);
    void OnTimeReferenceChoice(wxCommandEvent& event);
    void OnTimeDeviationSpin(wxSpinEvent& event);
    void OnTimeDeviationKillFocus(wxFocusEvent& event);
    // Runs the board-type handler as a selection by the user would.
    void RefreshBoardType();
    // Reads the time-deviation text into the spin button and shows the
    // spin button's value in the text; an empty text stays empty.
    void NormaliseTimeDeviation();
    // Whether the page holds a time deviation: the field is empty until a
    // record shows one or the technician enters one.
    bool HoldsTimeDeviation() const;
    // Whether the technician emptied the time-deviation field: it is asked
    // for, never left out as a deviation nobody gave.
    bool TimeDeviationEmptied() const;
    void ShowTimeDeviation();
    // Shows a deviation the clock or a file gave, whole, even beyond the
    // page's range: while the field shows it, it is the deviation the page
    // holds.
    void ShowGivenTimeDeviation(int32_t i32Milliseconds);
    bool HoldsGivenTimeDeviation() const;
    // The deviation the field stands for, in milliseconds.
    int32_t TimeDeviationToSend() const;
    // The board's flags as a Save keeps them: as the page last held them
    // (none when nobody gave them), the monitor's input frequency as the
    // page shows it while the monitor board is selected.
    uint8_t BoardFlagsToKeep() const;
    bool IsTimeMonitorSelected() const;

    Device* m_pDevice;
    // The board's flags as the clock (read or verified) or a file gave
    // them, for the bits that no field shows; without them the page cannot
    // hand such bits to a clock, or keep them in a file.
    GivenParts<uint8_t> m_GivenBoardFlags;
    // The monitor's deviation as the clock or a file gave it, which may lie
    // beyond what the spin button and a typed entry take.
    bool m_bDeviationGiven;
    int32_t m_i32DeviationGiven;
    // Whether the monitor's time reference is the technician's entry, which
    // stays as entered while another board hides it, rather than a value
    // the clock or a file gave.
    bool m_bTimeReferenceEntered;
    // The monitor's time reference the choice held before a Verify that did
    // not report it emptied the hidden choice: what a Save keeps while the
    // choice stays empty and hidden.
    int m_nHeldTimeReference;
    // Whether the technician has edited the time-deviation field since the
    // page last showed a deviation, or none, in it.
    bool m_bDeviationEntered;

    wxChoice* m_pPowerSupply;
    wxChoice* m_pBoardType;
    wxTextCtrl* m_pTimeDeviation;
    wxSpinButton* m_pTimeDeviationSpin;
    wxChoice* m_pTimeReference;
    wxChoice* m_pInputFrequency;
    // The three monitor rows, shown and hidden together.
    wxFlexGridSizer* m_pMonitorGrid;
    wxSizer* m_pTopSizer;
};
