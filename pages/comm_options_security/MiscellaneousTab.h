// The "Misc" page: front panel, antenna, event input, out-of-lock detection
// and the GNSS constellations the receiver may use.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>
#include <cstdint>

#include "DeviceRecords.h"
#include "GivenParts.h"

class Device;
class wxConfigBase;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxFocusEvent;

class MiscellaneousTab : public wxPanel
{
public:
    MiscellaneousTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    // After a Verify: the records the clock just verified reported are that
    // clock's, and the settings under edit stay as they are.  The parts no
    // field shows of a record it did not report are that clock's only when
    // this operation's write has just given it the record the page holds
    // (bWritten); the page still keeps them for a Save.
    void SetStatusValues(bool bWritten);
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.  What a
    // file read told of the model it read into goes with that model.
    void SetDevice(Device* pDevice);
    bool WriteConfiguration(wxConfigBase* pConfig);
    // Whether the page holds the event input's mode and time reference; the
    // record's third field is the Options page's.
    bool HoldsEventInput() const;

    // The minutes the Delay control shows for a Device out-of-lock time: a
    // time of 1 second stands for "detection on without delay".
    static int OutOfLockDelayToMinutes(uint16_t ui16Seconds);

    static const long ID_STATICTEXT3;
    static const long ID_CHOICE3;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE4;
    static const long ID_STATICTEXT5;
    static const long ID_TEXT_ANTENNA_VOLTAGE;
    static const long ID_STATICTEXT6;
    static const long ID_STATICTEXT7;
    static const long ID_SPINCTRL1;
    static const long ID_STATICTEXT8;
    static const long ID_STATICTEXT1;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE2;
    static const long ID_CHECKBOX_OUTOFLOCKENABLE;
    static const long ID_STATICTEXT9;
    static const long ID_SPINCTRL2;
    static const long ID_STATICTEXT10;
    static const long ID_CHECKBOX_GPSENABLE;
    static const long ID_CHECKBOX_GLONASSENABLE;
    static const long ID_CHECKBOX_BEIDOUENABLE;
    static const long ID_CHECKBOX_GALILEOENABLE;

private:
    void OnOutOfLockOrGnssCheckBox(wxCommandEvent& event);
    void OnAntennaVoltageKillFocus(wxFocusEvent& event);
    // Runs the focus-loss handler, so that a voltage typed but not yet left
    // counts as entered for a Write, a Verify or a Save.
    void NormaliseAntennaVoltage();
    // Runs the check-box handler as a click on the Enable box would.
    void RefreshOutOfLockControls();
    // Decides whether the Galileo box is shown for the record now given.
    void ShowGalileoSource(bool bFileNamesGalileo);
    // The out-of-lock time in seconds the Enable box and the Delay stand for
    // (the Delay must hold a value while the box is ticked), for a Write or
    // (bSave) a Save.
    uint16_t GetOutOfLockDelaySeconds(bool bSave) const;
    // Whether the System Delay field holds a delay: it is empty until a
    // record shows one or the technician enters one.
    bool HoldsSystemDelay() const;
    // Whether no field is one the technician emptied; false after the box
    // that asks for the first such field.
    bool NoFieldEmptied() const;
    bool HoldsOutOfLockDelay() const;
    // Whether any GNSS-source box the page shows holds a value.
    bool HoldsGnssSource() const;
    // The name of the first shown GNSS-source box without a value beside
    // one that holds a value; null when there is none.
    const char* EmptySourceBox() const;
    // The source word the boxes stand for, built on the record given (a word
    // without one is left out before); false after the box that says why it
    // cannot be sent.
    bool BuildGnssSource(GNSSSourceConfig* pSource) const;
    // The box of the first record that is entered only in part, of the event
    // input and the source word only where they are saved; false after
    // showing it.
    bool RecordsComplete(bool bEventInput, bool bGnssSource) const;
    // Whether a choice of the event input holds a value.
    bool HoldsAnyEventInput() const;
    // The event input's third field, the time and frequency monitor's time
    // reference, is the Options page's: whether that page shows it (only
    // with that board), what it holds for a Write (shown or hidden), or for
    // a Save (bSave: hidden, the one it last held), wxNOT_FOUND for none,
    // and whether it saves the field in the board's own group.  A page on
    // its own, outside the frame, has no Options page: false.
    bool ShowsMonitorTimeReference() const;
    bool GetMonitorTimeReference(int* pnReference, bool bSave) const;
    bool BoardGroupKeepsMonitorTimeReference() const;
    // Whether that field is hidden while the Options page holds no value
    // for it, for a Write or (bSave) a Save: the event input's own fields
    // cannot make the record whole then.
    bool LacksMonitorTimeReference(bool bSave) const;
    // The sources the shown boxes tick.
    uint8_t TickedSources() const;
    // The records the page holds as a Write (bSave false) or a Save would
    // give them, parts no field shows included; false when the page holds
    // no value for the record, or, for the source word, does not know the
    // parts that no box shows.
    bool HeldBacklight(uint8_t* pui8Value, bool bSave) const;
    bool HeldVoltage(AntennaVoltageConfig* pVoltage, bool bSave) const;
    // Whether the controls of a record still show it as the page was given
    // it (the backlight mode of the value, the volts' hundredths, the delay,
    // detection on with the minutes of the seconds): they then stand for the
    // record's exact value and parameter.
    bool ShowsGivenBacklight() const;
    bool ShowsGivenVoltage() const;
    bool ShowsGivenDelay() const;
    bool ShowsGivenOutOfLock() const;
    // For a Write, bNotThisClocks: the controls stand for a record whose
    // exact value or parameter the page does not know for this clock (the
    // last Verify did not read it), and the technician entered none of them.
    // The record is then left out once the window's Write agrees, and
    // *pbLeftOut says so; false when the page on its own refuses it.
    bool LeaveOutIfNotThisClocks(bool bNotThisClocks, const char* pszLabel, bool& bValid, bool* pbLeftOut);
    bool HeldGnssSource(GNSSSourceConfig* pSource, bool bSave) const;

    bool ReadFrontPanel(wxConfigBase* pConfig);
    bool ReadAntenna(wxConfigBase* pConfig);
    bool ReadEventInput(wxConfigBase* pConfig);
    bool ReadOutOfLock(wxConfigBase* pConfig);
    bool ReadGnssSource(wxConfigBase* pConfig);

    Device* m_pDevice;
    // The last accepted antenna voltage; the field shows it with two decimals.
    // An entry is kept as those hundredths, a clock's record as it came.
    float m_fAntennaVoltage;
    // Whether m_fAntennaVoltage is a voltage of the record now shown (read,
    // opened or entered), not one left from before the page was cleared.
    bool m_bAntennaVoltageHeld;
    // Bound to the voltage field's validator.
    wxString m_strAntennaVoltage;
    // Whether the technician has edited the voltage or the delay field since
    // the page last showed a record in it: emptied, it is asked for.
    bool m_bVoltageEntered;
    bool m_bDelayEntered;
    // Whether the technician picked a backlight, typed another voltage, or
    // clicked the Enable box or edited the Delay, since the page last showed
    // a record there: the control then holds an entry even where it shows
    // what the record showed.
    bool m_bBacklightPicked;
    bool m_bVoltageTyped;
    bool m_bOutOfLockEntered;

    // The records as the clock (read or verified) or a file gave them; the
    // page reads what was given from these alone, as the Device also holds
    // what a Write put there.  A control left as it showed a record stands
    // for what it does not show of it: the backlight value behind a choice,
    // the volts behind two decimals, the seconds behind whole minutes.
    // These, and the parts no control shows (the source word's bits without
    // a box and its parameter, the parameters of the voltage and the delay),
    // go to a clock only as the clock last read or verified, or the file
    // opened, gave them (SetStatusValues); where they are not that clock's,
    // the record is left out unless the technician entered it.  A Save
    // keeps them as the page last held them.
    GivenParts<uint8_t> m_GivenBacklight;
    // The volts and the parameter as given.  A voltage the technician
    // enters goes with the program's own parameter, 0, the one it gives any
    // voltage it sets.
    GivenParts<AntennaVoltageConfig> m_GivenVoltage;
    // The delay and the parameter the clock reported it with.  A delay
    // entered while that parameter is not this clock's goes with 0: the
    // parameter the program asks for the delay with.
    GivenParts<CableDelayConfig> m_GivenDelay;
    GivenParts<uint16_t> m_GivenOutOfLock;
    // A file's record, which holds the four sources only, gets 0x40 beside
    // GPS.
    GivenParts<GNSSSourceConfig> m_GivenGnssSource;

    // What the last configuration file read told about the records it put
    // into the Device; taken up by the next SetDialogValues, dropped by
    // ClearDialogValues and SetDevice (a file read on trial, into a model of
    // its own, is never shown).
    bool m_bFileGnssSource;
    bool m_bFileNamesGalileo;

    wxChoice* m_pLCDBacklight;
    wxChoice* m_pCDisplayFormat;
    wxTextCtrl* m_pAntennaVoltage;
    wxSpinCtrl* m_pSystemDelay;
    wxChoice* m_pEventInputMode;
    wxChoice* m_pEventInputTimeReference;
    wxCheckBox* m_pOutOfLockEnable;
    wxStaticText* m_pOutOfLockDelayLabel;
    wxSpinCtrl* m_pOutOfLockDelay;
    wxStaticText* m_pOutOfLockMinutesLabel;
    wxCheckBox* m_pGPS;
    wxCheckBox* m_pGLONASS;
    wxCheckBox* m_pBeiDou;
    wxCheckBox* m_pGalileo;
};
