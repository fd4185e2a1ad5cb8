// The "Security" page: the clock's security level and what it leaves usable,
// new administrator and operator passwords, and spoofing detection with its
// status.
//
// New passwords go straight into the Device, which sends them with the next
// write; the page never keeps, shows or saves them.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

#include <cstdint>

class Device;
class wxConfigBase;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

class SecurityTab : public wxPanel
{
public:
    SecurityTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                Device* pDevice);

    // What the page says a security level leaves usable through the COM
    // port commands; empty for a level the clock does not have.
    static wxString ComPortCommandsText(unsigned int nLevel);

    void ClearDialogValues();
    void SetDialogValues();
    // Shows the clock's spoofing state, receiver status and composite value
    // from the Device's status records, or nothing where it holds none;
    // leaves the settings under edit alone.
    void SetStatusValues();
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.
    void SetDevice(Device* pDevice) { m_pDevice = pDevice; }
    bool WriteConfiguration(wxConfigBase* pConfig);

    static const long ID_SECURITY_LEVEL_CHECKBOX;
    static const long ID_CHOICE_SECURITY_LEVEL;
    static const long ID_STATICTEXT2;
    static const long ID_STATICTEXT3;
    static const long ID_TEXTCTRL1;
    static const long ID_STATICTEXT6;
    static const long ID_TEXTCTRL2;
    static const long ID_STATICTEXT7;
    static const long ID_STATICTEXT8;
    static const long ID_TEXTCTRL3;
    static const long ID_ADMINISTRATOR_PASSWORD_CHECKBOX;
    static const long ID_TEXTCTRL4;
    static const long ID_OPERATOR_PASSWORD_CHECKBOX;
    static const long ID_TEXTCTRL5;
    static const long ID_ANTI_SPOOF;
    static const long ID_STATICTEXT9;
    static const long ID_SPINCTRL1;
    static const long ID_ANTI_SPOOF_RELOCK;
    static const long ID_ANTI_SPOOF_AUTO_RELOCK;
    static const long ID_SPINCTRL2;
    static const long ID_STATICTEXT5;
    static const long ID_STATICTEXT1;
    static const long ID_TEXTCTRL7;
    static const long ID_STATICTEXT10;
    static const long ID_TEXTCTRL8;
    static const long ID_STATICTEXT4;
    static const long ID_TEXTCTRL6;

private:
    void OnSecurityLevelChoice(wxCommandEvent& event);
    void OnSecurityCheckBox(wxCommandEvent& event);
    void OnSpoofSpin(wxSpinEvent& event);
    // The level choice and its descriptions show the clock's level, or
    // nothing while the Device holds none.
    void ShowClockLevel();
    // What the level leaves usable; empty for no level.
    void ShowLevelDescriptions(int nLevel);
    // Runs the check-box handler for a box as a click to nChecked would.
    void RunCheckBoxHandler(wxCheckBox* pBox, bool bChecked);
    // Asks for a new password of a role twice; true when the Device took it.
    bool AskNewPassword(const wxString& strRole, bool (Device::*pSetter)(const wxString&));
    void DropNewPassword(wxCheckBox* pBox, wxTextCtrl* pText,
                         bool (Device::*pSetter)(const wxString&));
    // Enables the spoofing controls as their boxes and the page's own
    // enabled state (m_bEnabled) say.
    void EnableSpoofControls();

    // The spoofing records as the page holds them.  A record nobody gave
    // shows an undetermined box and empty fields; once any part of it is
    // entered it is the page's, and a part still empty is asked for.
    // Whether the threshold or the re-lock seconds field shows a number,
    // whoever gave it.
    bool HoldsThreshold() const;
    bool HoldsAutoRelockSeconds() const;
    bool DetectionHeld() const;
    bool DetectionComplete() const;
    bool AutoRelockComplete() const;
    // The item of the first part of a held spoofing record that is still
    // empty, or null when every held record is whole.
    const char* MissingSpoofPart() const;
    // A threshold or re-lock time the clock or a file gave is shown and sent
    // as given, even beyond the page's range, while the field still shows
    // it; any other stays within the range.
    bool HoldsGivenThreshold() const;
    bool HoldsGivenAutoRelock() const;
    uint16_t ThresholdToSend() const;
    // 0 while "Attempt Re-lock after" is unticked.
    uint32_t AutoRelockToSend() const;
    // Puts a field whose range was widened for a given value back to the
    // page's range once it shows another value.
    void KeepPageRanges();

    Device* m_pDevice;
    // What a password field shows once a new password was accepted, whatever
    // its length; also the sample that sizes those fields.
    wxString m_strPasswordMask;
    // Whether the frame last enabled the page.
    bool m_bEnabled = false;
    // The threshold and the re-lock time as the clock or a file last gave
    // them.
    bool m_bThresholdGiven = false;
    uint16_t m_ui16ThresholdGiven = 0;
    bool m_bAutoRelockGiven = false;
    uint32_t m_ui32AutoRelockGiven = 0;

    wxCheckBox* m_pLevelBox;
    wxChoice* m_pLevel;
    wxTextCtrl* m_pLCDText;
    wxTextCtrl* m_pKeypadText;
    wxTextCtrl* m_pCommandsText;
    wxCheckBox* m_pAdministratorBox;
    wxTextCtrl* m_pAdministratorText;
    wxCheckBox* m_pOperatorBox;
    wxTextCtrl* m_pOperatorText;
    wxCheckBox* m_pSpoofBox;
    wxStaticText* m_pThresholdLabel;
    wxSpinCtrl* m_pThreshold;
    wxCheckBox* m_pRelockBox;
    wxCheckBox* m_pAutoRelockBox;
    wxSpinCtrl* m_pAutoRelockSeconds;
    wxStaticText* m_pStatusLabel;
    wxTextCtrl* m_pStatusText;
    wxStaticText* m_pReceiverStatusLabel;
    wxTextCtrl* m_pReceiverStatusText;
    wxStaticText* m_pCompositeLabel;
    wxTextCtrl* m_pCompositeText;
};
