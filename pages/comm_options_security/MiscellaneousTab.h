// The "Misc" page: front panel, antenna, event input, out-of-lock detection
// and the GNSS constellations the receiver may use.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>
#include <cstdint>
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
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.
    void SetDevice(Device* pDevice) { m_pDevice = pDevice; }
    // Whether the last file read named Galileo; a trial read puts it back.
    bool FileNamesGalileo() const { return m_bFileNamesGalileo; }
    void SetFileNamesGalileo(bool bNames) { m_bFileNamesGalileo = bNames; }
    bool WriteConfiguration(wxConfigBase* pConfig);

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
    // A click on a box of the out-of-lock or GNSS-source record: from then on
    // the page holds that record, a box left unticked included.
    void OnBoxEntered(wxCommandEvent& event);
    void OnAntennaVoltageKillFocus(wxFocusEvent& event);
    // Runs the focus-loss handler, so that a voltage typed but not yet left
    // counts as entered for a Write, a Verify or a Save.
    void NormaliseAntennaVoltage();
    // Runs the check-box handler as a click on the Enable box would.
    void RefreshOutOfLockControls();
    bool GalileoOffered() const;
    void ShowGalileoSource();
    // The out-of-lock time in seconds the Enable box and the Delay stand for.
    uint16_t GetOutOfLockDelaySeconds() const;
    // Whether the System Delay field holds a delay: it is empty until a
    // record shows one or the technician enters one.
    bool HoldsSystemDelay() const;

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
    // Whether the page holds the out-of-lock and GNSS-source records: their
    // unticked boxes are no value until a record or the technician set them.
    bool m_bOutOfLockHeld;
    bool m_bGnssSourceHeld;
    // Bound to the voltage field's validator.
    wxString m_strAntennaVoltage;
    // The last configuration file read named Galileo among the sources.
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
