/*
 * Builds the dialog in which a user composes a broadcast format item, and manages the memory of
 * such items. The constructor creates a row of controls for every kind of data an item can need,
 * sizes the dialog with a wide set of rows visible, then leaves only the Plain Text row showing.
 * From then on each choice event refills the dependent choices from the numbered option lists,
 * shows the rows that fit the selected type and enlarges the dialog if they need more room.
 * SetItemType and DestroyItem keep an item's type number and its data in step, including the items
 * nested in a conditional.
 */
#include "CustomBroadcastStringAssistant.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "PageHelpers.h"

#include <algorithm>

// These ids are drawn at run time, so they cannot be case labels; OnChoiceSelect compares them in
// an if chain.
const long CustomBroadcastStringAssistant::ID_CHOICE1 = wxNewId();
const long CustomBroadcastStringAssistant::ID_CHOICE2 = wxNewId();
const long CustomBroadcastStringAssistant::ID_CHOICE3 = wxNewId();
const long CustomBroadcastStringAssistant::ID_CHOICE4 = wxNewId();
const long CustomBroadcastStringAssistant::ID_CHOICE5 = wxNewId();
const long CustomBroadcastStringAssistant::ID_STATICTEXT6 = wxNewId();
const long CustomBroadcastStringAssistant::ID_TEXTCTRL3 = wxNewId();
const long CustomBroadcastStringAssistant::ID_STATICTEXT2 = wxNewId();
const long CustomBroadcastStringAssistant::ID_SPINCTRL1 = wxNewId();
const long CustomBroadcastStringAssistant::ID_STATICTEXT4 = wxNewId();
const long CustomBroadcastStringAssistant::ID_SPINCTRL2 = wxNewId();
const long CustomBroadcastStringAssistant::ID_TEXTCTRL1 = wxNewId();
const long CustomBroadcastStringAssistant::ID_STATICTEXT7 = wxNewId();
const long CustomBroadcastStringAssistant::ID_TEXTCTRL5 = wxNewId();
const long CustomBroadcastStringAssistant::ID_BUTTON1 = wxNewId();
const long CustomBroadcastStringAssistant::ID_BUTTON4 = wxNewId();
const long CustomBroadcastStringAssistant::ID_BUTTON2 = wxNewId();
const long CustomBroadcastStringAssistant::ID_BUTTON3 = wxNewId();
const long CustomBroadcastStringAssistant::ID_STATICLINE1 = wxNewId();
const long CustomBroadcastStringAssistant::ID_STATICTEXT1 = wxNewId();
const long CustomBroadcastStringAssistant::ID_TEXTCTRL2 = wxNewId();
const long CustomBroadcastStringAssistant::ID_TEXTCTRL4 = wxNewId();
const long CustomBroadcastStringAssistant::ID_STATICTEXT3 = wxNewId();

// The table is empty because the constructor binds the handlers with Connect.
wxBEGIN_EVENT_TABLE(CustomBroadcastStringAssistant, wxDialog)
wxEND_EVENT_TABLE()

namespace
{
const char HEX_DIGITS[] = "0123456789ABCDEFabcdef";

// The item types a conditional cannot hold.
const int NOT_NESTABLE_TYPES[] = {eITEM_CHECKSUM, eITEM_ON_TIME_CHARACTER,
                                  eITEM_TRUE_FALSE_CONDITIONAL, eITEM_ORDINAL_CONDITIONAL};

// The type is found by the selected text, not by its position. In the nested choice some types are
// removed, so Day of Month (type 2) stands at position 1 there. With nothing selected the result
// is eITEM_END_LIST.
int SelectedItemType(const wxChoice* pChoice)
{
    return GetItemTypeFromText(pChoice->GetStringSelection(), false, false);
}
}

CustomBroadcastStringAssistant::CustomBroadcastStringAssistant(wxWindow* pParent,
                                                               wxWindowID WXUNUSED(id),
                                                               const wxPoint& WXUNUSED(pos),
                                                               const wxSize& WXUNUSED(size))
{
    // The id, position and size passed by the caller are ignored; the sizers decide the size.
    Create(pParent, wxID_ANY, _("Custom Broadcast String Assistant"), wxDefaultPosition,
           wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY");

    m_pMainSizer = new wxBoxSizer(wxVERTICAL);
    // All switchable rows sit in this sizer of their own, which is where ShowRow looks for them.
    m_pRowsSizer = new wxBoxSizer(wxVERTICAL);
    const int nFlags = wxALL | wxALIGN_CENTER_VERTICAL;

    auto newChoice = [this](long nId, const wxString& strName) {
        return new wxChoice(this, nId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                            wxDefaultValidator, strName);
    };
    auto newLabel = [this](long nId, const wxString& strLabel, const wxString& strName) {
        return new wxStaticText(this, nId, strLabel, wxDefaultPosition, wxDefaultSize, 0, strName);
    };

    // Item type and its option.
    wxBoxSizer* pItemRow = new wxBoxSizer(wxHORIZONTAL);
    m_pItemTypeChoice = newChoice(ID_CHOICE1, "ID_CHOICE1");
    pItemRow->Add(m_pItemTypeChoice, 0, nFlags, 5);
    m_pItemOptionChoice = newChoice(ID_CHOICE2, "ID_CHOICE2");
    pItemRow->Add(m_pItemOptionChoice, 0, nFlags, 5);
    m_pRowsSizer->Add(pItemRow, 1, wxALL | wxEXPAND, 0);

    // Condition of a conditional item.
    m_pConditionRow = new wxBoxSizer(wxHORIZONTAL);
    m_pConditionRow->Add(newLabel(wxID_ANY, _("Condition"), "wxID_ANY"), 0, nFlags, 5);
    m_pConditionChoice = newChoice(ID_CHOICE3, "ID_CHOICE3");
    m_pConditionRow->Add(m_pConditionChoice, 0, nFlags, 5);
    m_pRowsSizer->Add(m_pConditionRow, 1, wxALL | wxEXPAND, 0);

    // The item nested in a conditional.
    m_pNestedItemRow = new wxBoxSizer(wxHORIZONTAL);
    m_pNestedTypeChoice = newChoice(ID_CHOICE4, "ID_CHOICE4");
    m_pNestedItemRow->Add(m_pNestedTypeChoice, 0, nFlags, 5);
    m_pNestedOptionChoice = newChoice(ID_CHOICE5, "ID_CHOICE5");
    m_pNestedItemRow->Add(m_pNestedOptionChoice, 0, nFlags, 5);
    m_pRowsSizer->Add(m_pNestedItemRow, 1, wxALL | wxEXPAND, 0);

    // One byte in hexadecimal.
    m_pHexValueRow = new wxBoxSizer(wxHORIZONTAL);
    // This single row serves both a top-level item and the item nested in a conditional, as does
    // the plain text row below. OnChoiceSelect decides which of the two it stands for.
    m_pHexValueText = new wxTextCtrl(this, ID_TEXTCTRL3, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, 0, wxDefaultValidator, "ID_TEXTCTRL3");
    m_pHexValueRow->Add(m_pHexValueText, 0, nFlags, 5);
    m_pHexRangeLabel = newLabel(ID_STATICTEXT6, _("(00 - FF)"), "ID_STATICTEXT6");
    m_pHexValueRow->Add(m_pHexRangeLabel, 0, nFlags, 5);
    m_pRowsSizer->Add(m_pHexValueRow, 1, wxALL | wxEXPAND, 0);

    // The range a checksum covers.
    m_pChecksumRow = new wxBoxSizer(wxHORIZONTAL);
    m_pChecksumRow->Add(newLabel(ID_STATICTEXT2, _("Start position"), "ID_STATICTEXT2"), 0,
                        nFlags, 5);
    // The ranges 0 to 255 and 1 to 255 fit the uint8_t members of ChecksumRange; a length of 0
    // cannot be entered.
    m_pStartSpin = new wxSpinCtrl(this, ID_SPINCTRL1, "0", wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 255, 0, "ID_SPINCTRL1");
    m_pChecksumRow->Add(m_pStartSpin, 0, nFlags, 5);
    m_pChecksumRow->Add(newLabel(ID_STATICTEXT4, _("Length"), "ID_STATICTEXT4"), 0, nFlags, 5);
    m_pLengthSpin = new wxSpinCtrl(this, ID_SPINCTRL2, "1", wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 1, 255, 1, "ID_SPINCTRL2");
    m_pChecksumRow->Add(m_pLengthSpin, 0, nFlags, 5);
    m_pRowsSizer->Add(m_pChecksumRow, 1, wxALL | wxEXPAND, 0);

    // Plain text.
    m_pTextRow = new wxBoxSizer(wxHORIZONTAL);
    m_pPlainText = new wxTextCtrl(this, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "ID_TEXTCTRL1");
    m_pTextRow->Add(m_pPlainText, 1, nFlags, 5);
    m_pRowsSizer->Add(m_pTextRow, 1, wxALL | wxEXPAND, 0);

    m_pMainSizer->Add(m_pRowsSizer, 1, wxALL | wxEXPAND, 0);
    m_pMainSizer->Add(20, 20, 0, wxALL, 0);

    // The item being composed.
    m_pMainSizer->Add(newLabel(ID_STATICTEXT7, _("Current Item Format String:"), "ID_STATICTEXT7"),
                      0, wxALL | wxALIGN_LEFT, 5);
    m_pCurrentItemText = new wxTextCtrl(this, ID_TEXTCTRL5, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, wxTE_READONLY, wxDefaultValidator,
                                        "ID_TEXTCTRL5");
    m_pMainSizer->Add(m_pCurrentItemText, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    auto newButton = [this](long nId, const wxString& strLabel, const wxString& strName) {
        return new wxButton(this, nId, strLabel, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, strName);
    };
    m_pAppendButton = newButton(ID_BUTTON1, _("Append Item"), "ID_BUTTON1");
    pButtonRow->Add(m_pAppendButton, 0, nFlags, 5);
    m_pEditButton = newButton(ID_BUTTON4, _("Edit Last Item"), "ID_BUTTON4");
    pButtonRow->Add(m_pEditButton, 1, nFlags, 5);
    m_pRemoveLastButton = newButton(ID_BUTTON2, _("Remove Last Item"), "ID_BUTTON2");
    pButtonRow->Add(m_pRemoveLastButton, 0, nFlags, 5);
    m_pRemoveAllButton = newButton(ID_BUTTON3, _("Remove All Items"), "ID_BUTTON3");
    pButtonRow->Add(m_pRemoveAllButton, 0, nFlags, 5);
    m_pMainSizer->Add(pButtonRow, 0, wxALL | wxEXPAND, 0);

    m_pMainSizer->Add(new wxStaticLine(this, ID_STATICLINE1, wxDefaultPosition, wxDefaultSize,
                                       wxLI_HORIZONTAL, "ID_STATICLINE1"),
                      0, wxALL | wxEXPAND, 5);

    // The whole string.
    m_pMainSizer->Add(
        newLabel(ID_STATICTEXT1, _("Custom Broadcast Format String:"), "ID_STATICTEXT1"), 0,
        wxALL | wxALIGN_LEFT, 5);
    m_pFormatStringText = new wxTextCtrl(
        this, ID_TEXTCTRL2, wxEmptyString, wxDefaultPosition, wxDefaultSize,
        wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB,
        wxDefaultValidator, "ID_TEXTCTRL2");
    m_pMainSizer->Add(m_pFormatStringText, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* pCounterRow = new wxBoxSizer(wxHORIZONTAL);
    m_pCounterText = new wxTextCtrl(this, ID_TEXTCTRL4, _("150"), wxDefaultPosition,
                                    wxDefaultSize, wxTE_READONLY, wxDefaultValidator,
                                    "ID_TEXTCTRL4");
    pCounterRow->Add(m_pCounterText, 0, nFlags, 5);
    pCounterRow->Add(newLabel(ID_STATICTEXT3, _("of 150"), "ID_STATICTEXT3"), 0, nFlags, 5);
    m_pMainSizer->Add(pCounterRow, 0, wxALL | wxALIGN_RIGHT, 0);
    m_pMainSizer->Add(20, 20, 0, wxALL, 0);

    wxStdDialogButtonSizer* pStdButtons = new wxStdDialogButtonSizer();
    pStdButtons->AddButton(new wxButton(this, wxID_OK, wxEmptyString));
    pStdButtons->AddButton(new wxButton(this, wxID_CANCEL, wxEmptyString));
    pStdButtons->Realize();
    m_pMainSizer->Add(pStdButtons, 0, wxALL | wxALIGN_RIGHT, 5);

    // From here the dialog owns the sizer tree, and as parent it also owns the controls, so the
    // destructor deletes neither.
    SetSizer(m_pMainSizer);
    m_pMainSizer->Fit(this);
    m_pMainSizer->SetSizeHints(this);

    // One handler serves all five choices and tells them apart by id. Command events travel up
    // from the control to the dialog, which is why connecting on the dialog is enough.
    for (long nId : {ID_CHOICE1, ID_CHOICE2, ID_CHOICE3, ID_CHOICE4, ID_CHOICE5})
        Connect(nId, wxEVT_CHOICE,
                wxCommandEventHandler(CustomBroadcastStringAssistant::OnChoiceSelect));
    Connect(ID_BUTTON1, wxEVT_BUTTON,
            wxCommandEventHandler(CustomBroadcastStringAssistant::OnAppendItemClick));
    Connect(ID_BUTTON2, wxEVT_BUTTON,
            wxCommandEventHandler(CustomBroadcastStringAssistant::OnRemoveLastItemClick));
    Connect(ID_BUTTON3, wxEVT_BUTTON,
            wxCommandEventHandler(CustomBroadcastStringAssistant::OnRemoveAllItemsClick));

    SizeControlToString(m_pAppendButton, m_pAppendButton->GetLabel());
    SizeControlToString(m_pRemoveLastButton, m_pRemoveLastButton->GetLabel());
    SizeControlToString(m_pRemoveAllButton, m_pRemoveAllButton->GetLabel());

    // Filling or selecting from code sends no choice event, so the constructor must set the
    // matching rows itself further down.
    FillChoiceFromList(m_pItemTypeChoice, 1, 0);
    m_pItemTypeChoice->SetSelection(0);

    // The dialog is sized for the widest set of rows a type shows.
    ShowRow(m_pConditionRow, true);
    ShowRow(m_pNestedItemRow, true);
    ShowRow(m_pHexValueRow, true);
    ShowRow(m_pChecksumRow, false);
    ShowRow(m_pTextRow, false);

    SizeControlToString(m_pHexValueText, "0FF");
    // Only the listed characters can be typed. Together with the limit of two characters, the
    // largest entry is FF, or 255, which fits one byte. SetValidator keeps its own clone, so the
    // local object may go out of scope.
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(HEX_DIGITS);
    m_pHexValueText->SetValidator(validator);
    m_pHexValueText->SetMaxLength(2);

    SizeControlToStrings(m_pItemTypeChoice, GetOptionListTexts(1));
    SizeControlToStrings(m_pItemOptionChoice, GetOptionListTexts(9));
    // Three digits are measured because the spin controls go up to 255.
    SizeControlToString(m_pStartSpin, "999");
    SizeControlToString(m_pLengthSpin, "999");

    Layout();
    // The earlier fit used the controls' default widths. It is repeated after they are resized,
    // and SetSizeHints makes the result the minimum size.
    m_pMainSizer->Fit(this);
    m_pMainSizer->SetSizeHints(this);

    // A new item is Plain Text: only its text row is shown.
    FillChoiceFromList(m_pItemOptionChoice, 0, 0);
    ShowRow(m_pConditionRow, false);
    ShowRow(m_pNestedItemRow, false);
    ShowRow(m_pHexValueRow, false);
    ShowRow(m_pChecksumRow, false);
    ShowRow(m_pTextRow, true);
    // Layout without another Fit rearranges the visible rows but keeps the size measured above.
    Layout();

    // The item still has the type eITEM_END_LIST here, so this call does create its empty text, in
    // line with the row now showing.
    SetItemType(&m_CurrentItem, eITEM_PLAIN_TEXT);
}

CustomBroadcastStringAssistant::~CustomBroadcastStringAssistant()
{
    DestroyItem(&m_CurrentItem);
}

void CustomBroadcastStringAssistant::ShowRow(wxBoxSizer* pRow, bool bShow)
{
    // Show only marks the row; the caller must run Layout once its changes are done. The last
    // argument makes the search include nested sizers.
    m_pRowsSizer->Show(pRow, bShow, true);
}

// Refills a choice from a numbered list. A list number above 14 leaves the control as it was,
// while 0 empties and disables it, which is how callers express "no options".
void CustomBroadcastStringAssistant::FillChoiceFromList(wxChoice* pChoice, int nList,
                                                        int nSelection)
{
    if (pChoice == nullptr || nList > OPTION_LIST_COUNT)
        return;
    pChoice->Clear();
    const OptionList* pList = GetOptionList(nList);
    if (pList == nullptr)
    {
        pChoice->Disable();
        return;
    }
    for (int i = 0; i < pList->nCount; ++i)
        pChoice->Append(pList->pfnText(i));
    // Only a choice other than the top-level one loses the types a conditional cannot hold, which
    // leaves 21 of the 25. This also keeps conditionals from nesting in each other.
    if (nList == 1 && pChoice->GetId() != ID_CHOICE1)
    {
        for (int nType : NOT_NESTABLE_TYPES)
        {
            // The position is searched anew for each type, because every deletion shifts the later
            // entries. Once Checksum is gone from position 1, On Time Character has moved from 17
            // to 16.
            const int nIndex = pChoice->FindString(GetItemTypeText(nType), false);
            if (nIndex != wxNOT_FOUND)
                pChoice->Delete(nIndex);
        }
    }
    pChoice->Enable();
    // The position is checked after the deletions, against the entries that remain. A selection
    // out of range, such as -1, leaves the choice with nothing selected.
    if (nSelection >= 0 && static_cast<unsigned>(nSelection) < pChoice->GetCount())
        pChoice->SetSelection(nSelection);
}

void CustomBroadcastStringAssistant::OnChoiceSelect(wxCommandEvent& event)
{
    wxChoice* pChoice = wxDynamicCast(event.GetEventObject(), wxChoice);
    if (pChoice == nullptr)
        return;
    const long nId = event.GetId();

    if (nId == ID_CHOICE1)
    {
        // A new top-level type resets everything below it: option, condition, nested type and
        // nested option all start again at their first entry or are disabled.
        const int nType = SelectedItemType(pChoice);
        const bool bConditional =
            nType == eITEM_TRUE_FALSE_CONDITIONAL || nType == eITEM_ORDINAL_CONDITIONAL;
        FillChoiceFromList(m_pItemOptionChoice, GetItemOptionList(nType), 0);
        // For an Ordinal Conditional this is list 12, which suits the option choice just filled,
        // as its first entry is Time Quality.
        const int nConditionList = GetItemConditionList(nType);
        FillChoiceFromList(m_pConditionChoice, nConditionList, 0);
        ShowRow(m_pConditionRow, nConditionList != 0);
        FillChoiceFromList(m_pNestedTypeChoice, bConditional ? 1 : 0, 0);
        ShowRow(m_pNestedItemRow, bConditional);
        // The nested type has just been reset to Plain Text, which has no options.
        FillChoiceFromList(m_pNestedOptionChoice, 0, 0);
        // The label changes only for the two types that show this row; for other types it is
        // hidden or set again when a nested Hex Value is picked.
        if (nType == eITEM_ON_TIME_CHARACTER)
            m_pHexRangeLabel->SetLabel(_("(01 - FF)"));
        else if (nType == eITEM_HEX_VALUE)
            m_pHexRangeLabel->SetLabel(_("(00 - FF)"));
        ShowRow(m_pHexValueRow, nType == eITEM_HEX_VALUE || nType == eITEM_ON_TIME_CHARACTER);
        ShowRow(m_pChecksumRow, nType == eITEM_CHECKSUM);
        // A conditional's nested item starts as Plain Text.
        ShowRow(m_pTextRow, nType == eITEM_PLAIN_TEXT || bConditional);
    }
    else if (nId == ID_CHOICE4)
    {
        // The top-level type is a conditional whenever this choice can be used, so the condition
        // row stays as it is.
        const int nType = SelectedItemType(pChoice);
        FillChoiceFromList(m_pNestedOptionChoice, GetItemOptionList(nType), 0);
        if (nType == eITEM_HEX_VALUE)
            m_pHexRangeLabel->SetLabel(_("(00 - FF)"));
        ShowRow(m_pHexValueRow, nType == eITEM_HEX_VALUE);
        ShowRow(m_pChecksumRow, false);
        ShowRow(m_pTextRow, nType == eITEM_PLAIN_TEXT);
    }
    else if (nId == ID_CHOICE2)
    {
        // An Ordinal Conditional's levels depend on the quantity chosen.
        if (SelectedItemType(m_pItemTypeChoice) == eITEM_ORDINAL_CONDITIONAL)
        {
            // The quantity's text is turned into its value and then into a level list: "Time Zone
            // Indicator" is value 2 and gives list 14 with three levels. An unmatched text gives
            // 3, then list 0, and the row is hidden.
            const int nLevelList = GetOrdinalLevelList(GetOrdinalConditionFromText(
                m_pItemOptionChoice->GetStringSelection(), false, false));
            FillChoiceFromList(m_pConditionChoice, nLevelList, 0);
            ShowRow(m_pConditionRow, nLevelList != 0);
        }
    }

    // This runs for every choice, including the two that change no rows. The rows must be final
    // before the needed size is computed.
    Layout();
    GrowToShownRows();
}

void CustomBroadcastStringAssistant::GrowToShownRows()
{
    // The opening size holds the hexadecimal row, which GTK draws lower than
    // a full-width text row; grow (never shrink) so no row is squeezed.
    const wxSize sizeNeeded = m_pMainSizer->ComputeFittingWindowSize(this);
    const wxSize sizeNow = GetSize();
    if (sizeNeeded.x <= sizeNow.x && sizeNeeded.y <= sizeNow.y)
        return;
    const wxSize sizeMin = GetMinSize();
    // Each direction is treated separately. If 400 x 320 is needed and the dialog is 420 x 300, it
    // becomes 420 x 320. The minimum is raised as well, so the user cannot squeeze the rows
    // afterwards.
    SetMinSize(wxSize(std::max(sizeMin.x, sizeNeeded.x), std::max(sizeMin.y, sizeNeeded.y)));
    SetSize(wxSize(std::max(sizeNow.x, sizeNeeded.x), std::max(sizeNow.y, sizeNeeded.y)));
    Layout();
}

void CustomBroadcastStringAssistant::OnAppendItemClick(wxCommandEvent& WXUNUSED(event))
{
}

void CustomBroadcastStringAssistant::OnRemoveLastItemClick(wxCommandEvent& WXUNUSED(event))
{
}

void CustomBroadcastStringAssistant::OnRemoveAllItemsClick(wxCommandEvent& WXUNUSED(event))
{
}

// ---------------------------------------------------------------------------
// Format items

void CustomBroadcastStringAssistant::SetItemType(FormatItem* pItem, unsigned nType)
{
    // Setting the type an item already has keeps its data; any other type discards the old data
    // and starts from defaults.
    if (pItem == nullptr || pItem->ui32Type == nType)
        return;
    DestroyItem(pItem);

    switch (nType)
    {
    case eITEM_PLAIN_TEXT:
        pItem->pData.reset(new FormatItemData(wxString()));
        break;
    case eITEM_CHECKSUM:
        pItem->pData.reset(new FormatItemData(ChecksumRange()));
        break;
    case eITEM_HEX_VALUE:
    case eITEM_ON_TIME_CHARACTER:
        // The cast selects the variant's byte alternative. A plain 0 is an int and would be stored
        // as an option index.
        pItem->pData.reset(new FormatItemData(uint8_t(0)));
        break;
    case eITEM_LCD_TEXT:
    case eITEM_LOCAL_OFFSET:
    case eITEM_LATITUDE:
    case eITEM_LONGITUDE:
    case eITEM_STRING_TYPE:
    case eITEM_VALUE_TYPE:
    case eITEM_YEAR:
        // Index 0 is the first entry of the type's option list, which is also what the option
        // choice preselects.
        pItem->pData.reset(new FormatItemData(int32_t(0)));
        break;
    case eITEM_TRUE_FALSE_CONDITIONAL:
    case eITEM_ORDINAL_CONDITIONAL:
    {
        ConditionalItem conditional;
        const size_t nChildren = nType == eITEM_TRUE_FALSE_CONDITIONAL ? 5 : 14;
        for (size_t i = 0; i < nChildren; ++i)
        {
            conditional.listChildren.emplace_back();
            // The recursion ends after one level, since the children are created as Plain Text.
            // The pointer from back() is used at once, because the next emplace_back may move the
            // children elsewhere in memory.
            SetItemType(&conditional.listChildren.back(), eITEM_PLAIN_TEXT);
        }
        // The record has to be moved, as its vector holds items that cannot be copied.
        pItem->pData.reset(new FormatItemData(std::move(conditional)));
        break;
    }
    // Types without data, such as Hour or Carriage Return and Line Feed, keep the null pointer
    // left by DestroyItem.
    default:
        break;
    }
    // The type is written last. If an allocation above throws, the item is left with no type and
    // no data, which is a valid state.
    pItem->ui32Type = nType;
}

// Brings an item back to the state of a new one, so SetItemType can use it again. Calling it twice
// does no harm.
void CustomBroadcastStringAssistant::DestroyItem(FormatItem* pItem)
{
    if (pItem == nullptr)
        return;
    if (pItem->pData)
    {
        // get_if gives null when the data is of another kind, so only conditionals enter the loop
        // over children.
        if (ConditionalItem* pConditional = std::get_if<ConditionalItem>(pItem->pData.get()))
        {
            for (FormatItem& child : pConditional->listChildren)
                DestroyItem(&child);
            pConditional->listChildren.clear();
        }
        pItem->pData.reset();
    }
    // Resetting the type along with the data matters: with the old number left in place, a later
    // SetItemType to that type would return early and leave the data null.
    pItem->ui32Type = eITEM_END_LIST;
}
