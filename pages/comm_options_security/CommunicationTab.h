// The "COM 1" and "COM 2" pages: one clock serial port each, with its port
// settings (baud rate, data bits, parity, stop bits) and its broadcast output
// (mode, time reference and, for the custom mode, a format string of at most
// 150 characters).
//
// Every choice's item index is the value it stands for (the Device's
// supported baud-rate and broadcast-mode lists are 0..8 and 0..9 in order,
// and only the last mode is ever left out), so selections go to the Device
// setters as they are.
//
// The page writes a record of its port only when it holds a value for it:
// one the clock reported or a file held (shown by SetDialogValues), or one
// the technician entered on the page.  A record without a value shows as
// none (choices without a selection, an empty format string), never as
// defaults that look like the clock's; the Write leaves it out and names it.
// An entry into part of the port settings asks for the rest before anything
// is written.
//
// The broadcast record is one record for both ports (one message carries
// both halves), and each half holds a reserved value that no field shows
// (and, in the Interrogate mode, a time reference).  So an entry alone never
// makes it whole: until the clock or a file gave it, the Write leaves the
// record out and the Save saves it as holding no value, once the window's
// Write or Save agrees (a page on its own refuses and says how to get it),
// and none of its fields is asked for.  A half entered while the other
// port's page holds none is refused where the empty half is, by the Write
// and by the Save alike.  After a Verify those unshown parts are the
// verified clock's: when it did not report them, a Write leaves the record
// out the same way, unless the same operation's write had just given them,
// while a Save keeps the parts the page last held with the shown values.
//
// A field the selected mode hides (the time reference beside Interrogate,
// the format string beside any mode but Custom) and that the technician did
// not enter is, after a Verify, the verified clock's value, or empty when
// that clock did not report it (unless the same operation's write had just
// given it), so that picking a mode that shows it asks for it, and the
// Write passes on no other clock's value.  The Save keeps the value the page
// last held for it while the mode hides it; the Write leaves a format string
// so kept out, once the window's Write agrees.  What the technician sees or
// entered is the setting under edit, and stays.
//
// Files keep what the page keeps beside its fields, under keys older files
// do not hold and older readers do not look at: the reserved value and an
// Interrogate port's Local time reference, each only when it is not what a
// file without the key gives, and the format string in every mode while the
// page holds one (an empty one marked as such, since an empty key alone is
// a format string saved without a value).
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

class ConfigGroupReader;
class Device;
class wxConfigBase;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxBoxSizer;
class wxCommandEvent;

class CommunicationTab : public wxPanel
{
public:
    // nPort 0 is the clock's COM 1, 1 its COM 2.
    CommunicationTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     Device* pDevice, int nPort);

    void ClearDialogValues();
    void SetDialogValues();
    // After a Verify, also a failed one: the parts of the records that no
    // field shows belong to the clock just verified.  bWritten: the same
    // operation wrote this clock first.
    void SetStatusValues(bool bWritten);
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);

    // Configuration files (CommunicationTabFile.cpp).
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.
    // What a read told the page about the file is forgotten with the model.
    void SetDevice(Device* pDevice)
    {
        m_pDevice = pDevice;
        m_bFileGaveNoTimeReference = false;
    }
    // Refuses (with the Write's box, and writes nothing) a record that the
    // file could not give back: one entered in part.
    bool WriteConfiguration(wxConfigBase* pConfig);

    // Refills the broadcast-mode choice for the board type selected on the
    // Options page: "Time & Frequency Monitor 1PPS" is offered for the
    // "System Time & Frequency" board, while no board type is selected, and
    // whatever the board when the clock or the file gave this port that mode
    // (so what it reported stays shown and is written back as it was).
    // Without bForce nothing happens when the board's answer did not change
    // since the last refill of either page.
    void UpdateBroadcastModeChoice(bool bForce);

    // "COM 1" / "COM 2", or COM1 / COM2 (configuration groups) without the
    // blank; empty without a Device.
    wxString GetPortName(bool bWithSpace) const;

    static const long ID_STATICTEXT1;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE2;
    static const long ID_STATICTEXT3;
    static const long ID_CHOICE3;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE4;
    static const long ID_STATICTEXT5;
    static const long ID_CHOICE_BROADCASTMODE;
    static const long ID_STATICTEXT8;
    static const long ID_CHOICE6;
    static const long ID_STATICTEXT6;
    static const long ID_TEXTCTRL1;
    static const long ID_STATICTEXT7;

private:
    void OnBroadcastModeChoice(wxCommandEvent& event);
    void OnBaudRateChoice(wxCommandEvent& event);
    void OnDataBitsChoice(wxCommandEvent& event);
    void OnFormatStringText(wxCommandEvent& event);
    // The technician's own picks, which make the page hold the record.
    void OnPortSettingChoice(wxCommandEvent& event);
    void OnModeChoiceByUser(wxCommandEvent& event);
    void OnTimeReferenceChoice(wxCommandEvent& event);

    // Empties the Mode choice and appends the modes offered, then selects the
    // item of the old index, or the first one when that is gone; a choice
    // without a selection keeps none.
    void FillModeList();
    // Drops from the format string what the clock cannot broadcast and what
    // goes beyond its length, once the change that brought it has ended (GTK
    // must not see its text buffer change inside its own change signal).
    void FilterFormatString();
    void UpdateFormatCounter();
    // The warning about 7 data bits on the port the PC talks through; true
    // when the technician goes on.
    bool ConfirmSevenDataBits();
    // Whether writing 7 data bits to this port may cut the PC off: the port
    // is the one the last session went through, or that is not known.
    bool MayBeConnectedPort() const;

    // Helpers of the configuration files (CommunicationTabFile.cpp).
    // Reads the broadcast keys of the port's group, which the reader has
    // selected; the port settings are read.  bOtherHalfGiven: the other
    // port's group gives its half of the broadcast record.
    bool ReadBroadcastConfiguration(wxConfigBase* pConfig, ConfigGroupReader& reader,
                                    bool bOtherHalfGiven);
    // Reads the format string, which the Custom mode needs and any other
    // mode may keep.
    bool ReadFormatConfiguration(wxConfigBase* pConfig, ConfigGroupReader& reader, bool bCustom);
    // Whether the other port's group holds a broadcast mode or time
    // reference with text.  Shows nothing.
    bool OtherPortGivesBroadcast(wxConfigBase* pConfig) const;
    // The first part of the port settings or of the broadcast half that is
    // empty although the page holds the record (or, for the broadcast, the
    // other port's page holds its half), named as in the refusal; empty when
    // the page holds whole records only.  A broadcast half whose unshown
    // parts the page does not know is not saved with values, and nothing of
    // it is named here.
    wxString EmptyPartOfHeldRecord() const;

    // The other port's page beside this one, or null.
    const CommunicationTab* OtherPortPage() const;
    // For a Write (or, bSave, a Save) of a broadcast half whose unshown
    // parts the page does not hold for it: names the record for the window
    // to ask about, once for both ports (the page of COM 1 names it when it
    // holds its half too).  False, after the page's own box, when the record
    // can be neither written nor left out.
    bool LeaveOutBroadcast(bool bSave);
    // Whether the format string is hidden by the mode selected (or by no
    // mode); whether the time reference is hidden by a mode selected.
    bool FormatStringHidden() const;
    bool TimeReferenceHiddenByMode() const;

    // Runs the broadcast-mode handler as a selection by the user would.
    void ApplyBroadcastMode();
    // The board type the device frame reports; 8 (no Options page) when the
    // page is not in a device frame.
    int GetBoardType() const;
    // nWarning is the frame's SerialPortWarning.  Whether the frame's
    // preference lets the warning be shown, and telling the frame its new
    // state after the warning was shown.
    bool IsWarningOn(long nWarning) const;
    void SendWarningPreference(bool bKeepWarning, long nWarning);
    // "COM n" or COMn of port nPort.
    static wxString PortName(int nPort, bool bWithSpace);
    // A selection as the Device setters take it: no selection becomes 255,
    // which every setter refuses.
    static long SelectionValue(const wxChoice* pChoice);
    // Format(strFormat, "COM n"): a setting's name in messages and verify rows.
    wxString ItemName(const wxString& strFormat) const;
    // The Device's custom format string of this port as text.
    wxString GetDeviceFormatString() const;

    // Broadcast modes the page treats specially.
    static constexpr int BROADCAST_MODE_INTERROGATE = 0;
    static constexpr int BROADCAST_MODE_CUSTOM = 8;
    static constexpr int BROADCAST_MODE_MONITOR = 9;

    Device* m_pDevice;
    int nComPort;

    wxChoice* m_pBaudRateChoice;
    wxChoice* m_pDataBitsChoice;
    wxChoice* m_pParityChoice;
    wxChoice* m_pStopBitsChoice;
    wxStaticText* m_pModeLabel;
    wxChoice* m_pBroadcastModeChoice;
    wxStaticText* m_pTimeReferenceLabel;
    wxChoice* m_pTimeReferenceChoice;
    wxStaticText* m_pFormatStringLabel;
    wxTextCtrl* m_pFormatStringText;
    wxStaticText* m_pCounterLabel;
    wxBoxSizer* m_pFormatStringSizer;

    // Whether the page holds a value for each record of its port (see the
    // top of this file).
    bool m_bHasPortSettings = false;
    bool m_bHasFormatString = false;
    bool m_bBroadcastHeld = false;
    // What the page knows of the broadcast record's unshown parts, which
    // the Device holds (both halves): bKnown, they are the parts the clock
    // last read or verified reported, a file gave, or this page's write
    // gave, which a Save keeps; bGiven, they are also those of the clock a
    // Write now goes to (a Verify that did not report the record leaves them
    // known, but not given).
    bool m_bBroadcastKnown = false;
    bool m_bBroadcastGiven = false;
    // The format string the page held when a Verify that did not report it
    // emptied its hidden field: the Save keeps it while the mode hides the
    // field and the page holds no other.
    bool m_bFormatStringKept = false;
    wxString m_strFormatStringKept;
    // The technician picked the time reference, or typed into the format
    // string, since the last Read, Open or clear: a Verify leaves it as it
    // is also while the mode hides it.
    bool m_bTimeReferenceEntered = false;
    bool m_bFormatStringEntered = false;
    // The last file read gave this port the Interrogate mode without a time
    // reference (files keep only a Local one there): SetDialogValues then
    // selects none.
    bool m_bFileGaveNoTimeReference = false;
    // The clock or the file gave this port the monitor mode.
    bool m_bMonitorModeGiven = false;
    // The technician said Yes to the data-bits warning for the 7 bits now
    // selected, so the Write does not ask again.
    bool m_bSevenBitsConfirmed = false;
    // The data-bits selection the page shows, kept so that a No to the
    // warning can put back the one shown before the pick.
    int m_nDataBitsShown = wxNOT_FOUND;
    bool m_bFormatFilterPending = false;

    // Whether the last refill of either page found the board allowing the
    // monitor mode.
    static bool s_bMonitorModeAllowed;

    wxDECLARE_EVENT_TABLE();
};
