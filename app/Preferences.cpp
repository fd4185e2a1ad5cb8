/*
 * Builds the dialog from one choice and a column of check boxes, and uses those controls as the
 * storage for the preferences: a setter writes into its control and a getter reads the control
 * back. Two of the boxes depend on each other, and their handlers carry that rule both for clicks
 * and for values set by the program. A caller constructs the dialog, calls the setters, shows it
 * modally and then calls the getters while it still exists. OK and Cancel use the standard ids, so
 * wxDialog itself ends the modal loop and no handler for them is needed here.
 */
#include "Preferences.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// The ids are drawn from wxNewId at program start, so they are unique but not compile-time
// constants: they cannot serve as case labels and their numbers must not be stored.
const long Preferences::ID_STATICTEXT1 = wxNewId();
const long Preferences::ID_CHOICE1 = wxNewId();
const long Preferences::ID_CLEAR_PASSWORD = wxNewId();
const long Preferences::ID_REMEMBER_NEW_PASSWORD = wxNewId();
const long Preferences::ID_VERIFY_DURING_UPLOAD_FIRMWARE = wxNewId();
const long Preferences::ID_OPERATION_SUCCESS_MESSAGE = wxNewId();
const long Preferences::ID_WARN_HIGH_BAUD_RATE = wxNewId();
const long Preferences::ID_WARN_CONNECTED_DATA_BITS = wxNewId();
const long Preferences::ID_CHECKBOX3 = wxNewId();
const long Preferences::ID_CHECKBOX2 = wxNewId();
const long Preferences::ID_CHECKBOX1 = wxNewId();

// The table stays empty because the handlers are attached with Connect in the constructor.
wxBEGIN_EVENT_TABLE(Preferences, wxDialog)
wxEND_EVENT_TABLE()

namespace
{
// Creates an unticked box and appends it to the sizer, so the order of the calls is the order on
// screen. The parent window owns the box; the returned pointer is only for access and must not be
// deleted.
wxCheckBox* AddCheckBox(wxWindow* pParent, wxSizer* pSizer, long nId, const wxString& strLabel,
                        const wxString& strName)
{
    wxCheckBox* pBox = new wxCheckBox(pParent, nId, strLabel, wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, strName);
    pBox->SetValue(false);
    pSizer->Add(pBox, 0, wxALL, 5);
    return pBox;
}
}

Preferences::Preferences(wxWindow* pParent, wxWindowID /*id*/, const wxPoint& /*pos*/,
                         const wxSize& /*size*/)
{
    // The window itself comes into being here, so this has to run before the first child control
    // is created with this dialog as its parent.
    Create(pParent, wxID_ANY, _("Application Preferences"), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "wxID_ANY");

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(10, 10, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    wxBoxSizer* pInner = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pChoiceRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* pLabel = new wxStaticText(this, ID_STATICTEXT1, _("After Write Device operation"),
                                            wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT1");
    pChoiceRow->Add(pLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pAfterWriteChoice = new wxChoice(this, ID_CHOICE1, wxDefaultPosition, wxDefaultSize, 0,
                                       nullptr, 0, wxDefaultValidator, "ID_CHOICE1");
    // The order of these three entries is a contract: SetAfterWriteDeviceOperation and its getter
    // work with the bare positions 0, 1 and 2. A new entry in between would change the meaning of
    // values callers already use.
    m_pAfterWriteChoice->Append(_("do nothing"));
    m_pAfterWriteChoice->Append(_("perform Verify Device"));
    m_pAfterWriteChoice->Append(_("perform Read Device"));
    // A choice filled with Append has no selection yet; without this the getter would return
    // wxNOT_FOUND until the setter is called.
    m_pAfterWriteChoice->SetSelection(0);
    pChoiceRow->Add(m_pAfterWriteChoice, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    pInner->Add(pChoiceRow, 0, wxEXPAND, 0);

    m_pClearPassword = AddCheckBox(this, pInner, ID_CLEAR_PASSWORD,
                                   _("Forget password after each operation"), "ID_CLEAR_PASSWORD");
    m_pRememberPassword = AddCheckBox(
        this, pInner, ID_REMEMBER_NEW_PASSWORD,
        _("Remember original Administrator Password after\nchanging Administrator Password (Bulk "
          "Password Change)"),
        "ID_REMEMBER_NEW_PASSWORD");
    m_pVerifyDuringUpload = AddCheckBox(this, pInner, ID_VERIFY_DURING_UPLOAD_FIRMWARE,
                                        _("Verify Firmware during Upload Firmware operation"),
                                        "ID_VERIFY_DURING_UPLOAD_FIRMWARE");
    m_pSuccessMessage = AddCheckBox(this, pInner, ID_OPERATION_SUCCESS_MESSAGE,
                                    _("Display operation success messages"),
                                    "ID_OPERATION_SUCCESS_MESSAGE");
    m_pWarnHighBaudRate = AddCheckBox(this, pInner, ID_WARN_HIGH_BAUD_RATE,
                                      _("Display High Baud Rate Compatibility warning"),
                                      "ID_WARN_HIGH_BAUD_RATE");
    m_pWarnConnectedDataBits = AddCheckBox(this, pInner, ID_WARN_CONNECTED_DATA_BITS,
                                           _("Display 7 Data Bits on Connected COM Port warning"),
                                           "ID_WARN_CONNECTED_DATA_BITS");
    m_pIgnoreProtocol = AddCheckBox(
        this, pInner, ID_CHECKBOX3,
        _("Ignore Communication Protocol Incompatibilities (not recommended)"), "ID_CHECKBOX3");
    m_pIgnoreFirmwareVersion = AddCheckBox(
        this, pInner, ID_CHECKBOX2, _("Ignore Firmware Version Incompatibilities (not recommended)"),
        "ID_CHECKBOX2");
    m_pIgnoreSecondaryReadErrors = AddCheckBox(
        this, pInner, ID_CHECKBOX1, _("Ignore Secondary Firmware Read Errors (not recommended)"),
        "ID_CHECKBOX1");
    pTopSizer->Add(pInner, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    pTopSizer->Add(20, 20, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    wxStdDialogButtonSizer* pButtons = new wxStdDialogButtonSizer();
    // With a standard id and an empty label wxWidgets supplies the usual button text. Realize then
    // arranges the buttons in the platform's order, so it must follow the last AddButton.
    pButtons->AddButton(new wxButton(this, wxID_OK, wxEmptyString));
    pButtons->AddButton(new wxButton(this, wxID_CANCEL, wxEmptyString));
    pButtons->Realize();
    pTopSizer->Add(pButtons, 0, wxALL | wxALIGN_RIGHT, 5);

    // The dialog takes ownership of the sizer tree. Fitting comes after everything was added,
    // since both the size and the minimum size are computed from the contents at that moment.
    SetSizer(pTopSizer);
    pTopSizer->Fit(this);
    pTopSizer->SetSizeHints(this);

    // Only the two password boxes need handlers, as the other controls do not influence each
    // other. Both boxes start unticked and enabled, which already satisfies their rule.
    Connect(ID_CLEAR_PASSWORD, wxEVT_CHECKBOX,
            wxCommandEventHandler(Preferences::OnClearPasswordCheckBox));
    Connect(ID_REMEMBER_NEW_PASSWORD, wxEVT_CHECKBOX,
            wxCommandEventHandler(Preferences::OnRememberPasswordCheckBox));
}

// ---------------------------------------------------------------------------
// The two password boxes: while one is ticked the other is cleared and greyed.

void Preferences::OnClearPasswordCheckBox(wxCommandEvent& /*event*/)
{
    // This box may be grey when a setter ticks it. Example: after "remember" was set to true this
    // box is disabled; setting "clear" to true then arrives here, enables this box and disables
    // the other. Without this line both would end up grey.
    m_pClearPassword->Enable(true);
    if (m_pClearPassword->GetValue())
    {
        m_pRememberPassword->Enable(false);
        // SetValue sends no event, so the other box's handler does not run and the two cannot call
        // each other in a loop.
        m_pRememberPassword->SetValue(false);
    }
    else
        m_pRememberPassword->Enable(true);
}

// Mirror of OnClearPasswordCheckBox with the roles swapped; a change to the rule has to be made in
// both. Unticking only enables the other box and does not alter its tick.
void Preferences::OnRememberPasswordCheckBox(wxCommandEvent& /*event*/)
{
    m_pRememberPassword->Enable(true);
    if (m_pRememberPassword->GetValue())
    {
        m_pClearPassword->Enable(false);
        m_pClearPassword->SetValue(false);
    }
    else
        m_pClearPassword->Enable(true);
}

// ---------------------------------------------------------------------------
// Accessors

void Preferences::SetWarnHighBaudRate(bool bValue)
{
    m_pWarnHighBaudRate->SetValue(bValue);
}

bool Preferences::GetWarnHighBaudRate() const
{
    return m_pWarnHighBaudRate->GetValue();
}

void Preferences::SetWarnConnectedCOMPortDataBits(bool bValue)
{
    m_pWarnConnectedDataBits->SetValue(bValue);
}

bool Preferences::GetWarnConnectedCOMPortDataBits() const
{
    return m_pWarnConnectedDataBits->GetValue();
}

void Preferences::SetClearPasswordAfterEachOperation(bool bValue)
{
    m_pClearPassword->SetValue(bValue);
    // SetValue does not raise wxEVT_CHECKBOX, so the handler is called directly to bring the other
    // box into line. The event object only satisfies the signature; the handler ignores it.
    wxCommandEvent event(wxEVT_CHECKBOX, ID_CLEAR_PASSWORD);
    OnClearPasswordCheckBox(event);
}

bool Preferences::GetClearPasswordAfterEachOperation() const
{
    return m_pClearPassword->GetValue();
}

void Preferences::SetDisplayOperationSuccessMessage(bool bValue)
{
    m_pSuccessMessage->SetValue(bValue);
}

bool Preferences::GetDisplayOperationSuccessMessage() const
{
    return m_pSuccessMessage->GetValue();
}

void Preferences::SetRememberPreviousAdministratorPassword(bool bValue)
{
    // The tick must be set before the handler is called, because the handler decides by the box's
    // current value.
    m_pRememberPassword->SetValue(bValue);
    wxCommandEvent event(wxEVT_CHECKBOX, ID_REMEMBER_NEW_PASSWORD);
    OnRememberPasswordCheckBox(event);
}

bool Preferences::GetRememberPreviousAdministratorPassword() const
{
    return m_pRememberPassword->GetValue();
}

void Preferences::SetIgnoreSecondaryFirmwareReadErrors(bool bValue)
{
    m_pIgnoreSecondaryReadErrors->SetValue(bValue);
}

bool Preferences::GetIgnoreSecondaryFirmwareReadErrors() const
{
    return m_pIgnoreSecondaryReadErrors->GetValue();
}

void Preferences::SetAfterWriteDeviceOperation(int nValue)
{
    // Clamping keeps the selection inside the three entries: -4 selects 0, 1 selects 1 and 7
    // selects 2, so a stored 7 reads back as 2.
    m_pAfterWriteChoice->SetSelection(nValue < 1 ? 0 : (nValue == 1 ? 1 : 2));
}

int Preferences::GetAfterWriteDeviceOperation() const
{
    return m_pAfterWriteChoice->GetSelection();
}

void Preferences::SetIgnoreCommunicationProtocolIncompatibilities(bool bValue)
{
    m_pIgnoreProtocol->SetValue(bValue);
}

bool Preferences::GetIgnoreCommunicationProtocolIncompatibilities() const
{
    return m_pIgnoreProtocol->GetValue();
}

void Preferences::SetIgnoreFirmwareVersionIncompatibilities(bool bValue)
{
    // No other control depends on this box, so unlike the password setters this one has no handler
    // to run.
    m_pIgnoreFirmwareVersion->SetValue(bValue);
}

bool Preferences::GetIgnoreFirmwareVersionIncompatibilities() const
{
    return m_pIgnoreFirmwareVersion->GetValue();
}
