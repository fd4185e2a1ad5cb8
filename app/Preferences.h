// Preferences: the modal "Application Preferences" dialog.  It holds no state
// of its own: the main frame loads it from its members through the setters,
// shows it, and reads the getters back only when the user pressed OK.
#pragma once

#include <wx/dialog.h>

class wxChoice;
class wxCheckBox;

class Preferences : public wxDialog
{
public:
    // The dialog is always created with wxID_ANY, the default position and
    // the default size; only the parent is used.
    Preferences(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetWarnHighBaudRate(bool bValue);
    bool GetWarnHighBaudRate() const;
    void SetWarnConnectedCOMPortDataBits(bool bValue);
    bool GetWarnConnectedCOMPortDataBits() const;
    // The two password preferences exclude each other: each setter then
    // applies the rule of its box, so the one set last wins.
    void SetClearPasswordAfterEachOperation(bool bValue);
    bool GetClearPasswordAfterEachOperation() const;
    void SetDisplayOperationSuccessMessage(bool bValue);
    bool GetDisplayOperationSuccessMessage() const;
    void SetRememberPreviousAdministratorPassword(bool bValue);
    bool GetRememberPreviousAdministratorPassword() const;
    void SetIgnoreSecondaryFirmwareReadErrors(bool bValue);
    bool GetIgnoreSecondaryFirmwareReadErrors() const;
    // Below 1 selects "do nothing", 1 "perform Verify Device", anything
    // above 1 "perform Read Device"; the getter returns the selected index.
    void SetAfterWriteDeviceOperation(int nValue);
    int GetAfterWriteDeviceOperation() const;
    void SetIgnoreCommunicationProtocolIncompatibilities(bool bValue);
    bool GetIgnoreCommunicationProtocolIncompatibilities() const;
    void SetIgnoreFirmwareVersionIncompatibilities(bool bValue);
    bool GetIgnoreFirmwareVersionIncompatibilities() const;

    void OnClearPasswordCheckBox(wxCommandEvent& event);
    void OnRememberPasswordCheckBox(wxCommandEvent& event);

    static const long ID_STATICTEXT1;
    static const long ID_CHOICE1;
    static const long ID_CLEAR_PASSWORD;
    static const long ID_REMEMBER_NEW_PASSWORD;
    static const long ID_VERIFY_DURING_UPLOAD_FIRMWARE;
    static const long ID_OPERATION_SUCCESS_MESSAGE;
    static const long ID_WARN_HIGH_BAUD_RATE;
    static const long ID_WARN_CONNECTED_DATA_BITS;
    static const long ID_CHECKBOX3;
    static const long ID_CHECKBOX2;
    static const long ID_CHECKBOX1;

private:
    wxChoice* m_pAfterWriteChoice;
    wxCheckBox* m_pClearPassword;
    wxCheckBox* m_pRememberPassword;
    // Shown and usable, but nothing reads or keeps its state.
    wxCheckBox* m_pVerifyDuringUpload;
    wxCheckBox* m_pSuccessMessage;
    wxCheckBox* m_pWarnHighBaudRate;
    wxCheckBox* m_pWarnConnectedDataBits;
    wxCheckBox* m_pIgnoreProtocol;
    wxCheckBox* m_pIgnoreFirmwareVersion;
    wxCheckBox* m_pIgnoreSecondaryReadErrors;

    wxDECLARE_EVENT_TABLE();
};
