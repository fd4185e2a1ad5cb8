#include "OptionTab.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

#include "ConfigGroups.h"
#include "Device.h"
#include "PageHelpers.h"
#include "UnknownParts.h"
#include "wx5293UtilityFrame.h"

const long OptionTab::ID_STATICTEXT7 = wxNewId();
const long OptionTab::ID_CHOICE_POWERSUPPLY_CONFIG = wxNewId();
const long OptionTab::ID_STATICTEXT1 = wxNewId();
const long OptionTab::ID_CHOICE_OPTIONBOARD = wxNewId();
const long OptionTab::ID_STATICTEXT2 = wxNewId();
const long OptionTab::ID_TEXT_OP41_TIME_DEVIATION = wxNewId();
const long OptionTab::ID_SPIN_TIMEDEVIATION = wxNewId();
const long OptionTab::ID_STATICTEXT6 = wxNewId();
const long OptionTab::ID_STATICTEXT3 = wxNewId();
const long OptionTab::ID_CHOICE2 = wxNewId();
const long OptionTab::ID_STATICTEXT4 = wxNewId();
const long OptionTab::ID_CHOICE3 = wxNewId();
const long OptionTab::ID_STATICTEXT5 = wxNewId();

namespace
{
// Time deviation in milliseconds, either way.
const int MAX_TIME_DEVIATION_MS = 999999;
// What the field takes typed; a deviation the clock or a file gave beyond
// the page's range is shown whole.
const int TIME_DEVIATION_MAX_LENGTH = 9;

// A deviation beyond the page's range goes into a file at the range's end,
// as older programs read it, and whole beside it under a key they do not
// know; the board's flags other than the input frequency likewise.
const char* const TIME_DEVIATION_KEY = "TimeDeviation";
const char* const TIME_DEVIATION_EXACT_KEY = "TimeDeviationExact";
const char* const BOARD_FLAGS_KEY = "BoardFlags";

wxString FormatTimeDeviation(int nMilliseconds)
{
    return wxString::Format(_("%+7.3f"), nMilliseconds / 1000.0);
}

int InputFrequencyIndex(const AuxBoardConfig& board)
{
    return (board.ui8Flags & eAUX_FLAG_INPUT_50HZ) != 0 ? 1 : 0;
}

int32_t ClampTimeDeviation(int32_t i32Milliseconds)
{
    return std::max(-MAX_TIME_DEVIATION_MS, std::min(i32Milliseconds, MAX_TIME_DEVIATION_MS));
}

// The deviation as a file keeps it: seconds with three decimals.
wxString TimeDeviationFileText(int32_t i32Milliseconds)
{
    return wxString::Format(_("%3.3f"), i32Milliseconds / 1000.0);
}

wxStaticText* NewLabel(wxWindow* pParent, long nId, const wxString& strLabel, const char* pszName)
{
    return new wxStaticText(pParent, nId, strLabel, wxDefaultPosition, wxDefaultSize, 0, pszName);
}

wxChoice* NewChoice(wxWindow* pParent, long nId, const char* pszName)
{
    return new wxChoice(pParent, nId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, pszName);
}

// Whether the file keeps the Misc page's part of the event-input record
// without a value.
bool EventInputSavedEmpty(wxConfigBase* pConfig)
{
    ConfigGroupReader reader(pConfig);
    return pConfig->HasGroup("/EventInput") && reader.SelectGroup("EventInput") &&
           reader.HoldsNoValue({"Mode", "TimeReference"});
}

// Whether the file keeps a value of the Misc page's part of that record.
bool EventInputSavedWithValue(wxConfigBase* pConfig)
{
    ConfigGroupReader reader(pConfig);
    return pConfig->HasGroup("/EventInput") && reader.SelectGroup("EventInput") &&
           !reader.HoldsNoValue({"Mode", "TimeReference"});
}
} // namespace

OptionTab::OptionTab(wxWindow* pParent, wxWindowID WXUNUSED(id), const wxPoint& WXUNUSED(pos),
                     const wxSize& WXUNUSED(size), Device* pDevice)
    : m_pDevice(pDevice),
      m_bDeviationGiven(false),
      m_i32DeviationGiven(0),
      m_bTimeReferenceEntered(false),
      m_nHeldTimeReference(wxNOT_FOUND),
      m_bDeviationEntered(false)
{
    wxASSERT_MSG(pParent != nullptr, "OptionTab needs its notebook");
    wxASSERT_MSG(pDevice != nullptr, "OptionTab needs the Device");
    Create(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");

    const int nFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    m_pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxGridSizer* pPowerRow = new wxGridSizer(0, 2, 0, 0);
    pPowerRow->Add(NewLabel(this, ID_STATICTEXT7, _("Power Supply"), "ID_STATICTEXT7"), 1,
                   wxALL | wxALIGN_CENTER, 5);
    m_pPowerSupply = NewChoice(this, ID_CHOICE_POWERSUPPLY_CONFIG, "ID_CHOICE_POWERSUPPLY_CONFIG");
    pPowerRow->Add(m_pPowerSupply, 1, wxALL | wxALIGN_CENTER, 5);
    // The power row is as wide as the board box below it.
    wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);
    pColumn->Add(pPowerRow, 0, wxALL | wxEXPAND, 5);

    wxStaticBoxSizer* pBoard = new wxStaticBoxSizer(wxVERTICAL, this, _("Auxiliary Board"));
    wxBoxSizer* pBoardRow = new wxBoxSizer(wxHORIZONTAL);
    pBoardRow->Add(NewLabel(this, ID_STATICTEXT1, _("Board Type"), "ID_STATICTEXT1"), 0, nFlags, 5);
    m_pBoardType = NewChoice(this, ID_CHOICE_OPTIONBOARD, "ID_CHOICE_OPTIONBOARD");
    pBoardRow->Add(m_pBoardType, 0, nFlags, 5);
    pBoard->Add(pBoardRow, 0, wxALL | wxALIGN_LEFT, 0);

    m_pMonitorGrid = new wxFlexGridSizer(0, 2, 0, 0);
    m_pMonitorGrid->Add(NewLabel(this, ID_STATICTEXT2, _("Time Deviation"), "ID_STATICTEXT2"), 0,
                        nFlags, 5);
    wxTextValidator deviationValidator(wxFILTER_INCLUDE_CHAR_LIST);
    deviationValidator.SetCharIncludes("0123456789.+-");
    m_pTimeDeviation = new wxTextCtrl(this, ID_TEXT_OP41_TIME_DEVIATION, wxEmptyString,
                                      wxDefaultPosition, wxDefaultSize, 0, deviationValidator,
                                      "ID_TEXT_OP41_TIME_DEVIATION");
    m_pTimeDeviation->SetMaxLength(TIME_DEVIATION_MAX_LENGTH);
    m_pTimeDeviationSpin = new wxSpinButton(this, ID_SPIN_TIMEDEVIATION, wxDefaultPosition,
                                            wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS,
                                            "ID_SPIN_TIMEDEVIATION");
    m_pTimeDeviationSpin->SetRange(-MAX_TIME_DEVIATION_MS, MAX_TIME_DEVIATION_MS);
    m_pTimeDeviationSpin->SetValue(0);
    wxBoxSizer* pDeviationCell = new wxBoxSizer(wxHORIZONTAL);
    // The text and its spin button touch, as one control.
    pDeviationCell->Add(m_pTimeDeviation, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    pDeviationCell->Add(m_pTimeDeviationSpin, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    pDeviationCell->Add(NewLabel(this, ID_STATICTEXT6, _("seconds"), "ID_STATICTEXT6"), 0,
                        wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_pMonitorGrid->Add(pDeviationCell, 0, wxALIGN_CENTER_VERTICAL, 0);

    m_pMonitorGrid->Add(NewLabel(this, ID_STATICTEXT3, _("Time Reference"), "ID_STATICTEXT3"), 0,
                        nFlags, 5);
    m_pTimeReference = NewChoice(this, ID_CHOICE2, "ID_CHOICE2");
    m_pMonitorGrid->Add(m_pTimeReference, 0, nFlags, 5);

    m_pMonitorGrid->Add(NewLabel(this, ID_STATICTEXT4, _("Input Frequency"), "ID_STATICTEXT4"), 0,
                        nFlags, 5);
    wxBoxSizer* pFrequencyCell = new wxBoxSizer(wxHORIZONTAL);
    m_pInputFrequency = NewChoice(this, ID_CHOICE3, "ID_CHOICE3");
    pFrequencyCell->Add(m_pInputFrequency, 0, nFlags, 5);
    pFrequencyCell->Add(NewLabel(this, ID_STATICTEXT5, _("Hz"), "ID_STATICTEXT5"), 0,
                        wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_pMonitorGrid->Add(pFrequencyCell, 0, wxALIGN_CENTER_VERTICAL, 0);
    pBoard->Add(m_pMonitorGrid, 0, wxALL | wxALIGN_LEFT, 0);
    pColumn->Add(pBoard, 0, wxALL | wxEXPAND, 5);
    m_pTopSizer->Add(pColumn, 0, wxALL | wxALIGN_LEFT, 0);

    // "None" (0) is no configuration the clock takes: entry index = value - 1.
    for (int nValue = 1; nValue <= 3; ++nValue)
        m_pPowerSupply->Append(Device::GetPowerSupplyText(nValue));
    for (int nType = 0; nType < 8; ++nType)
        m_pBoardType->Append(Device::GetAuxBoardTypeText(nType));
    for (int nReference = 0; nReference < 2; ++nReference)
        m_pTimeReference->Append(Device::GetTimeReferenceText(nReference));
    for (int nFrequency = 0; nFrequency < 2; ++nFrequency)
        m_pInputFrequency->Append(Device::GetInputFrequencyText(nFrequency));
    MatchControlHeight(m_pTimeDeviationSpin, m_pTimeDeviation, "+1000.000");

    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);

    Bind(wxEVT_CHOICE, &OptionTab::OnBoardTypeChoice, this, ID_CHOICE_OPTIONBOARD);
    Bind(wxEVT_CHOICE, &OptionTab::OnTimeReferenceChoice, this, ID_CHOICE2);
    Bind(wxEVT_SPIN, &OptionTab::OnTimeDeviationSpin, this, ID_SPIN_TIMEDEVIATION);
    m_pTimeDeviation->Bind(wxEVT_KILL_FOCUS, &OptionTab::OnTimeDeviationKillFocus, this);
    FollowEntries(m_pTimeDeviation, &m_bDeviationEntered);

    m_pMonitorGrid->ShowItems(false);
    Layout();
    EnableControls(false);
}

int OptionTab::GetSelectedBoardType(uint8_t WXUNUSED(ui8Unused))
{
    if (m_pBoardType == nullptr)
        return 8;
    return m_pBoardType->GetSelection();
}

int OptionTab::GetMonitorTimeReference(bool bSave) const
{
    const int nReference = m_pTimeReference->GetSelection();
    // Emptied while hidden, the choice asks for a reference once the monitor
    // board shows it; until then a file keeps the one the page last held.
    if (bSave && nReference == wxNOT_FOUND && !IsTimeMonitorSelected())
        return m_nHeldTimeReference;
    return nReference;
}

bool OptionTab::SavesMonitorBoard() const
{
    return IsTimeMonitorSelected() && m_GivenBoardFlags.bKnown;
}

void OptionTab::OnTimeReferenceChoice(wxCommandEvent& WXUNUSED(event))
{
    m_bTimeReferenceEntered = true;
}

bool OptionTab::IsTimeMonitorSelected() const
{
    return m_pBoardType->GetSelection() == TIME_MONITOR_BOARD;
}

void OptionTab::RefreshBoardType()
{
    wxCommandEvent event(wxEVT_CHOICE, ID_CHOICE_OPTIONBOARD);
    event.SetEventObject(m_pBoardType);
    event.SetInt(m_pBoardType->GetSelection());
    OnBoardTypeChoice(event);
}

void OptionTab::OnBoardTypeChoice(wxCommandEvent& WXUNUSED(event))
{
    m_pMonitorGrid->ShowItems(IsTimeMonitorSelected());
    // The monitor board's broadcast mode is offered only with that board.
    if (wx5293UtilityFrame* pFrame = wx5293UtilityFrame::FromPage(this))
        pFrame->UpdateBroadcastModeChoices();
    Layout();
}

void OptionTab::ShowTimeDeviation()
{
    m_pTimeDeviation->SetMaxLength(TIME_DEVIATION_MAX_LENGTH);
    m_pTimeDeviation->ChangeValue(FormatTimeDeviation(m_pTimeDeviationSpin->GetValue()));
}

void OptionTab::ShowGivenTimeDeviation(int32_t i32Milliseconds)
{
    // The spin button holds the page's range only; the text shows the
    // deviation whole, and while it does, the deviation is the one given.
    m_bDeviationGiven = true;
    m_i32DeviationGiven = i32Milliseconds;
    m_pTimeDeviationSpin->SetValue(ClampTimeDeviation(i32Milliseconds));
    const wxString strText = FormatTimeDeviation(i32Milliseconds);
    m_pTimeDeviation->SetMaxLength(std::max<unsigned long>(TIME_DEVIATION_MAX_LENGTH, strText.length()));
    m_pTimeDeviation->ChangeValue(strText);
    m_bDeviationEntered = false;
}

bool OptionTab::HoldsGivenTimeDeviation() const
{
    return m_bDeviationGiven && m_pTimeDeviation->GetValue() == FormatTimeDeviation(m_i32DeviationGiven);
}

int32_t OptionTab::TimeDeviationToSend() const
{
    return HoldsGivenTimeDeviation() ? m_i32DeviationGiven : m_pTimeDeviationSpin->GetValue();
}

uint8_t OptionTab::BoardFlagsToKeep() const
{
    uint8_t ui8Flags = m_GivenBoardFlags.bKnown ? m_GivenBoardFlags.parts : 0;
    if (IsTimeMonitorSelected() && m_pInputFrequency->GetSelection() != wxNOT_FOUND)
    {
        if (m_pInputFrequency->GetSelection() != 0)
            ui8Flags |= eAUX_FLAG_INPUT_50HZ;
        else
            ui8Flags &= static_cast<uint8_t>(~eAUX_FLAG_INPUT_50HZ);
    }
    return ui8Flags;
}

void OptionTab::OnTimeDeviationSpin(wxSpinEvent& WXUNUSED(event))
{
    ShowTimeDeviation();
}

bool OptionTab::HoldsTimeDeviation() const
{
    return !m_pTimeDeviation->GetValue().empty();
}

bool OptionTab::TimeDeviationEmptied() const
{
    return m_bDeviationEntered && !HoldsTimeDeviation();
}

void OptionTab::NormaliseTimeDeviation()
{
    // An empty field is no deviation, not one of 0 ms; the deviation given
    // stays as it was given, even beyond what the field takes typed.
    if (!HoldsTimeDeviation() || HoldsGivenTimeDeviation())
        return;
    bool bPositive = true;
    uint32_t ui32Seconds = 0;
    uint16_t ui16Thousandths = 0;
    if (ParseTimeText(m_pTimeDeviation->GetValue(), &bPositive, &ui32Seconds, &ui16Thousandths, 3))
    {
        ui32Seconds = std::min<uint32_t>(ui32Seconds, 999);
        ui16Thousandths = std::min<uint16_t>(ui16Thousandths, 999);
    }
    else
    {
        ui32Seconds = 0;
        ui16Thousandths = 0;
    }
    int nMilliseconds = static_cast<int>(ui32Seconds * 1000 + ui16Thousandths);
    if (!bPositive)
        nMilliseconds = -nMilliseconds;
    m_pTimeDeviationSpin->SetValue(nMilliseconds);
    ShowTimeDeviation();
}

void OptionTab::OnTimeDeviationKillFocus(wxFocusEvent& event)
{
    NormaliseTimeDeviation();
    event.Skip();
}

void OptionTab::EnableControls(bool bEnable)
{
    m_pPowerSupply->Enable(bEnable);
    m_pBoardType->Enable(bEnable);
    // The monitor controls follow the page even while another board hides
    // them: choosing the monitor board later shows them, and they must then
    // be as usable as the rest of the page.
    m_pTimeDeviation->Enable(bEnable);
    m_pTimeDeviationSpin->Enable(bEnable);
    m_pInputFrequency->Enable(bEnable);
    m_pTimeReference->Enable(bEnable);
}

void OptionTab::ClearDialogValues()
{
    m_pPowerSupply->SetSelection(wxNOT_FOUND);
    m_pBoardType->SetSelection(wxNOT_FOUND);
    RefreshBoardType();
    m_pTimeReference->SetSelection(wxNOT_FOUND);
    m_pInputFrequency->SetSelection(wxNOT_FOUND);
    m_pTimeDeviationSpin->SetValue(0);
    m_pTimeDeviation->SetMaxLength(TIME_DEVIATION_MAX_LENGTH);
    m_pTimeDeviation->ChangeValue(wxEmptyString);
    m_GivenBoardFlags = GivenParts<uint8_t>();
    m_bDeviationGiven = false;
    m_bTimeReferenceEntered = false;
    m_nHeldTimeReference = wxNOT_FOUND;
    m_bDeviationEntered = false;
}

void OptionTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;

    Freeze();
    if (device.m_bPowerSupplyValid)
        SelectChoiceItem(m_pPowerSupply, device.m_ui8PowerSupply - 1);
    if (device.m_bAuxBoardValid)
    {
        SelectChoiceItem(m_pBoardType, device.m_AuxBoard.ui8Type);
        RefreshBoardType();
        m_GivenBoardFlags.Take(device.m_AuxBoard.ui8Flags);
    }
    if (device.m_bAuxBoardTimeDeviationValid)
        ShowGivenTimeDeviation(device.m_i32AuxBoardTimeDeviation);
    if (device.m_bEventInputValid)
    {
        SelectChoiceItem(m_pTimeReference, device.m_EventInput.ui8AuxBoardTimeReference);
        m_bTimeReferenceEntered = false;
    }
    if (device.m_bAuxBoardValid)
        SelectChoiceItem(m_pInputFrequency, InputFrequencyIndex(device.m_AuxBoard));
    EnableControls(true);
    Thaw();
}

void OptionTab::SetStatusValues(bool bWritten)
{
    if (m_pDevice == nullptr)
        return;
    // The record of the clock the page was filled from is not this clock's.
    // The write gave this clock the record only where the page held a board
    // type: one an earlier Verify brought while none was selected went to
    // no clock.  The page still knows the flags it held, which a Save keeps.
    m_GivenBoardFlags.TakeVerified(m_pDevice->m_bAuxBoardValid, m_pDevice->m_AuxBoard.ui8Flags,
                                   bWritten && m_pBoardType->GetSelection() != wxNOT_FOUND);
    // Hidden with another board and not entered, the monitor's time
    // reference is a part of the event-input record that no field shows:
    // the verified clock's; the one this operation's write has just given
    // that clock beside the Misc page's fields; else none, so that the
    // monitor board asks for it once picked, while a Save keeps the one the
    // page held.  Shown or entered, it stays as it is.
    if (!IsTimeMonitorSelected() && !m_bTimeReferenceEntered)
    {
        wx5293UtilityFrame* pFrame = wx5293UtilityFrame::FromPage(this);
        if (m_pDevice->m_bEventInputValid)
            SelectChoiceItem(m_pTimeReference, m_pDevice->m_EventInput.ui8AuxBoardTimeReference);
        else if (!bWritten || pFrame == nullptr || !pFrame->MiscHoldsEventInput())
        {
            if (m_pTimeReference->GetSelection() != wxNOT_FOUND)
                m_nHeldTimeReference = m_pTimeReference->GetSelection();
            SelectChoiceItem(m_pTimeReference, wxNOT_FOUND);
        }
    }
}

bool OptionTab::GetDialogValues()
{
    if (m_pDevice == nullptr)
        return false;
    Device& device = *m_pDevice;
    auto refuse = [](const char* pszItem) {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), pszItem));
        return false;
    };

    // A deviation typed but not yet left counts as entered.
    NormaliseTimeDeviation();

    // A setting the page holds no value for (nothing read from this clock,
    // opened or entered) is left out of the write, which names it; a choice
    // holds one once something is selected.
    const bool bPowerSupply = m_pPowerSupply->GetSelection() != wxNOT_FOUND;
    // Entry index = value - 1.
    if (bPowerSupply && !device.SetPowerSupply(m_pPowerSupply->GetSelection() + 1))
        return refuse("Power Supply Configuration");
    device.m_bPowerSupplyValid = bPowerSupply;

    if (m_pBoardType->GetSelection() == wxNOT_FOUND)
    {
        // Without a board type the page cannot say the monitor is there.
        device.m_bAuxBoardValid = false;
        device.m_bAuxBoardTimeDeviationValid = false;
        return true;
    }
    // The board's record carries flag bits that no field shows: they go
    // back as the clock last read or verified reported them, or as a file
    // gave them.  Without them a board entered alone is left out once the
    // window's Write agrees, and its input frequency is not asked for; the
    // monitor's own records still go with the board type the page shows.
    const bool bBoard = m_GivenBoardFlags.bGiven;
    if (!bBoard &&
        !LeaveOutUnknownParts(this, _("Auxiliary Board"),
                              m_GivenBoardFlags.bKnown ? UnknownPartsCause::eVERIFY_MISSED
                                                       : UnknownPartsCause::eNEVER_GIVEN,
                              UnknownPartsAction::eWRITE))
        return false;
    if (!device.SetAuxBoardType(m_pBoardType->GetSelection()))
        return refuse("Auxiliary Board Type");
    device.m_AuxBoard.ui8Flags = m_GivenBoardFlags.parts;
    if (bBoard)
        device.m_bAuxBoardValid = true;
    else
        device.LeaveOutOfWrite(device.m_bAuxBoardValid);
    // Another board leaves the monitor's values in the Device as they were.
    if (!IsTimeMonitorSelected())
        return true;

    // A deviation given beyond the page's range goes back as it was given.
    // One the technician emptied is asked for.
    if (TimeDeviationEmptied())
        return refuse("Time & Frequency Monitor Time Deviation");
    const bool bDeviation = HoldsTimeDeviation();
    if (bDeviation && HoldsGivenTimeDeviation())
        device.m_i32AuxBoardTimeDeviation = m_i32DeviationGiven;
    else if (bDeviation && !device.SetAuxBoardTimeDeviation(m_pTimeDeviationSpin->GetValue()))
        return refuse("Time & Frequency Monitor Time Deviation");
    device.m_bAuxBoardTimeDeviationValid = bDeviation;

    // The monitor's time reference shares its record with the Misc page's
    // event input, which that page has just handed over: a part of the
    // record without a value is asked for, never sent as one nobody gave.
    const bool bReference = m_pTimeReference->GetSelection() != wxNOT_FOUND;
    if (bReference != device.m_bEventInputValid)
        return refuse(bReference ? "Event Input Mode" : "Time & Frequency Monitor Time Refernce");
    if (bReference && !device.SetAuxBoardTimeReference(m_pTimeReference->GetSelection()))
        return refuse("Time & Frequency Monitor Time Refernce");
    if (bBoard && !device.SetAuxBoardInputFrequency(m_pInputFrequency->GetSelection()))
        return refuse("Time & Frequency Monitor Input Frequency");
    return true;
}

void OptionTab::CompareControlValues(wxArrayString& aRows)
{
    if (m_pDevice == nullptr)
        return;
    const Device& device = *m_pDevice;

    // Only what the verify read is compared; what it could not read the
    // verify names on its own.
    if (device.m_bPowerSupplyValid)
        AddVerifyDifference(aRows, "Power Supply", SelectedChoiceText(m_pPowerSupply),
                            ChoiceItemText(m_pPowerSupply, device.m_ui8PowerSupply - 1), true);
    if (!device.m_bAuxBoardValid)
        return;
    AddVerifyDifference(aRows, "Auxiliary Board Type", SelectedChoiceText(m_pBoardType),
                        ChoiceItemText(m_pBoardType, device.m_AuxBoard.ui8Type), true);
    if (device.m_AuxBoard.ui8Type != TIME_MONITOR_BOARD || !IsTimeMonitorSelected())
        return;
    if (device.m_bAuxBoardTimeDeviationValid)
        AddVerifyDifference(aRows, "Time & Frequency Monitor Time Deviation",
                            HoldsTimeDeviation() ? FormatTimeDeviation(TimeDeviationToSend()) : wxString(),
                            FormatTimeDeviation(device.m_i32AuxBoardTimeDeviation), true);
    if (device.m_bEventInputValid)
        AddVerifyDifference(aRows, "Time & Frequency Monitor Time Reference",
                            SelectedChoiceText(m_pTimeReference),
                            ChoiceItemText(m_pTimeReference, device.m_EventInput.ui8AuxBoardTimeReference),
                            true);
    AddVerifyDifference(aRows, "Time & Frequency Monitor Input Frequency",
                        SelectedChoiceText(m_pInputFrequency),
                        ChoiceItemText(m_pInputFrequency, InputFrequencyIndex(device.m_AuxBoard)),
                        true);
}

bool OptionTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;

    // A monitor board saved with a part of its records empty would not open
    // again, and the file would lose what was entered: the part is asked
    // for, as the Write asks for it, and no file is written.  The time
    // reference is one record with the Misc page's event input, which that
    // page has saved already.
    auto refuse = [](const char* pszItem) {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), pszItem));
        return false;
    };
    // A board whose flags the page does not know would open with flags
    // nobody gave: it is saved as holding no value once the window's Save
    // agrees, and the monitor's deviation and input frequency with it (the
    // group keeps them only beside a board type).  The Misc page has then
    // kept the monitor's time reference beside the event input.
    int nBoardType = m_pBoardType->GetSelection();
    if (nBoardType != wxNOT_FOUND && !m_GivenBoardFlags.bKnown)
    {
        if (!LeaveOutUnknownParts(this, _("Auxiliary Board"), UnknownPartsCause::eNEVER_GIVEN,
                                  UnknownPartsAction::eSAVE))
            return false;
        nBoardType = wxNOT_FOUND;
    }
    if (IsTimeMonitorSelected())
    {
        const bool bReference = m_pTimeReference->GetSelection() != wxNOT_FOUND;
        if (TimeDeviationEmptied())
            return refuse("Time & Frequency Monitor Time Deviation");
        if (nBoardType != wxNOT_FOUND && m_pInputFrequency->GetSelection() == wxNOT_FOUND)
            return refuse("Time & Frequency Monitor Input Frequency");
        if (!bReference && EventInputSavedWithValue(pConfig))
            return refuse("Time & Frequency Monitor Time Refernce");
        if (bReference && EventInputSavedEmpty(pConfig))
            return refuse("Event Input Mode");
    }
    const bool bMonitor = nBoardType == TIME_MONITOR_BOARD;
    // A deviation typed but not yet left is saved as leaving it would show
    // it.
    NormaliseTimeDeviation();

    ConfigGroupWriter writer(pConfig);

    // A setting the page holds no value for (a choice without a selection)
    // is saved empty, never as the "None" the clock's table starts with.
    writer.SelectGroup("Miscellaneous");
    const int nPowerSupply = m_pPowerSupply->GetSelection();
    writer.WriteChoice("PowerSupply",
                       nPowerSupply == wxNOT_FOUND ? wxString()
                                                   : Device::GetPowerSupplyText(nPowerSupply + 1),
                       "Power Supply Configuration");

    writer.SelectGroup("AuxBoard");
    writer.WriteChoice("BoardType", Device::GetAuxBoardTypeText(nBoardType), "Auxiliary Board Type");
    // The monitor's deviation is kept while another board is fitted, as the
    // page keeps it, for a monitor board chosen after the file is opened.
    // Saved empty for the monitor board when the page holds none, as a
    // choice without a selection is: the file must not give another clock a
    // deviation nobody gave.
    const bool bDeviation = HoldsTimeDeviation();
    if (bMonitor || (nBoardType != wxNOT_FOUND && bDeviation))
    {
        const int32_t i32Deviation = TimeDeviationToSend();
        writer.WriteString(TIME_DEVIATION_KEY,
                           bDeviation ? TimeDeviationFileText(ClampTimeDeviation(i32Deviation)) : wxString(),
                           "Auxiliary Board Time Deviation");
        if (bDeviation && i32Deviation != ClampTimeDeviation(i32Deviation))
            writer.WriteString(TIME_DEVIATION_EXACT_KEY, TimeDeviationFileText(i32Deviation),
                               "Auxiliary Board Time Deviation");
        else
            writer.DeleteEntry(TIME_DEVIATION_EXACT_KEY);
    }
    else
    {
        writer.DeleteEntry(TIME_DEVIATION_KEY);
        writer.DeleteEntry(TIME_DEVIATION_EXACT_KEY);
    }
    if (bMonitor)
        writer.WriteString("InputFrequency", Device::GetInputFrequencyText(m_pInputFrequency->GetSelection()),
                           "Auxiliary Board Input Frequency");
    else
        writer.DeleteEntry("InputFrequency");
    // The board's flags that no key above gives (for another board, the
    // monitor's input frequency among them), as the Write would send them.
    const uint8_t ui8Flags = BoardFlagsToKeep();
    const uint8_t ui8FlagsWithoutKey =
        bMonitor ? static_cast<uint8_t>(ui8Flags & eAUX_FLAG_INPUT_50HZ) : 0;
    if (nBoardType != wxNOT_FOUND && ui8Flags != ui8FlagsWithoutKey)
        writer.WriteLong(BOARD_FLAGS_KEY, ui8Flags, "Auxiliary Board Flags");
    else
        writer.DeleteEntry(BOARD_FLAGS_KEY);
    if (bMonitor)
        writer.WriteString("TimeReference", Device::GetTimeReferenceText(m_pTimeReference->GetSelection()),
                           "Auxiliary Board Time Reference");
    else
        writer.DeleteEntry("TimeReference");
    return writer.IsOk();
}

bool OptionTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    wxString strText;

    // A key saved empty is a setting saved without a value: its flag stays
    // clear and nothing of it reaches the Device.
    device.m_bPowerSupplyValid = false;
    if (!reader.SelectGroup("Miscellaneous"))
        return false;
    if (!reader.HoldsNoValue({"PowerSupply"}))
    {
        if (!reader.ReadWord("PowerSupply", &strText))
            return false;
        if (!device.SetPowerSupply(Device::GetPowerSupplyFromText(strText, true, true)))
            return reader.Invalid("PowerSupply", strText);
        device.m_bPowerSupplyValid = true;
    }

    if (!reader.SelectGroup("AuxBoard"))
        return false;
    // Without a board type there is no monitor to read keys for: any other
    // key of the group (a monitor key, the whole deviation, the flags) that
    // holds a value beside an empty board type leaves the record partly
    // empty, which is refused below as an empty board type.
    device.m_bAuxBoardValid = false;
    if (reader.HoldsNoValue({"BoardType"}, {"TimeDeviation", "InputFrequency", "TimeReference",
                                            TIME_DEVIATION_EXACT_KEY, BOARD_FLAGS_KEY}))
        return true;
    if (!reader.ReadWord("BoardType", &strText))
        return false;
    if (!device.SetAuxBoardType(Device::GetAuxBoardTypeFromText(strText, true, true)))
        return reader.Invalid("BoardType", strText);
    device.m_bAuxBoardValid = true;
    const bool bMonitor = device.m_AuxBoard.ui8Type == TIME_MONITOR_BOARD;

    // Each failure below leaves invalid what it and the later keys would
    // have stored.
    auto failBoard = [&device]() {
        device.m_bAuxBoardValid = false;
        device.m_bEventInputValid = false;
        return false;
    };

    // The monitor's deviation.  Beside another board the key is kept only
    // when the page held a deviation, and is read only when present.
    const bool bDeviation =
        (bMonitor || pConfig->HasEntry(TIME_DEVIATION_KEY)) && !reader.HoldsNoValue({TIME_DEVIATION_KEY});
    double dSeconds = 0.0;
    int32_t i32Milliseconds = 0;
    bool bDeviationOk = !bDeviation || pConfig->Read(TIME_DEVIATION_KEY, &dSeconds);
    if (!bDeviationOk)
        ShowPageMessage(wxString::Format(_("Error reading '%s' value from '%s' section"),
                                         TIME_DEVIATION_KEY, "AuxBoard"));
    else if (bDeviation && (!Device::TimeDeviationSecondsToMilliseconds(dSeconds, &i32Milliseconds) ||
                            !device.SetAuxBoardTimeDeviation(i32Milliseconds)))
        bDeviationOk = reader.InvalidThreeDecimals(TIME_DEVIATION_KEY, dSeconds);
    // A deviation beyond the page's range stands whole beside the key while
    // the key holds it as far as the range goes.
    if (bDeviationOk && bDeviation && pConfig->HasEntry(TIME_DEVIATION_EXACT_KEY))
    {
        double dExact = 0.0;
        int32_t i32Exact = 0;
        bDeviationOk = reader.ReadDouble(TIME_DEVIATION_EXACT_KEY, &dExact);
        if (bDeviationOk && !Device::TimeDeviationSecondsToMilliseconds(dExact, &i32Exact))
            bDeviationOk = reader.InvalidThreeDecimals(TIME_DEVIATION_EXACT_KEY, dExact);
        if (bDeviationOk)
            device.m_i32AuxBoardTimeDeviation =
                WholeValueWhileOlderKeysAgree(device.m_i32AuxBoardTimeDeviation, i32Exact, ClampTimeDeviation);
    }
    if (!bDeviationOk)
    {
        device.m_bAuxBoardTimeDeviationValid = false;
        return failBoard();
    }
    if (bDeviation)
        device.m_bAuxBoardTimeDeviationValid = true;
    else if (bMonitor)
        device.m_bAuxBoardTimeDeviationValid = false;

    bool bOk = true;
    if (bMonitor)
    {
        bOk = reader.ReadWord("InputFrequency", &strText);
        if (bOk && !device.SetAuxBoardInputFrequency(Device::GetInputFrequencyFromText(strText, true, true)))
            bOk = reader.Invalid("InputFrequency", strText);
        if (!bOk)
            return failBoard();
    }
    // The board's flags, where a file keeps more of them than the input
    // frequency gives (for another board, the monitor's input frequency as
    // well).  Beside the monitor board they stand for the input frequency
    // while they agree with its key, as for the deviation; beside another
    // board no older key gives any of them.
    if (pConfig->HasEntry(BOARD_FLAGS_KEY))
    {
        long nFlags = 0;
        if (!reader.ReadLong(BOARD_FLAGS_KEY, &nFlags, 0, 0xFF))
            return failBoard();
        const int nKeyedFlags = bMonitor ? eAUX_FLAG_INPUT_50HZ : 0;
        device.m_AuxBoard.ui8Flags =
            WholeValueWhileOlderKeysAgree(device.m_AuxBoard.ui8Flags, static_cast<uint8_t>(nFlags),
                                          [nKeyedFlags](uint8_t ui8Flags) { return ui8Flags & nKeyedFlags; });
    }
    if (!bMonitor)
        return true;

    // The time reference is part of the Misc page's event-input record: an
    // empty one beside an event input holding no value is no value either.
    if (!device.m_bEventInputValid && reader.HoldsNoValue({"TimeReference"}))
        return true;
    bOk = reader.ReadWord("TimeReference", &strText);
    if (bOk && !device.SetAuxBoardTimeReference(Device::GetTimeReferenceFromText(strText, true, true)))
        bOk = reader.Invalid("TimeReference", strText);
    if (!bOk)
    {
        // The aux board record itself was read completely.
        device.m_bEventInputValid = false;
        return false;
    }
    // Beside a Misc page part without a value the record holds none, as the
    // page's Write would have left it out whole.
    device.m_bEventInputValid = !EventInputSavedEmpty(pConfig);
    return true;
}
