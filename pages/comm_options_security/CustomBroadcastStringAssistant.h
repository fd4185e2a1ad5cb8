// CustomBroadcastStringAssistant: a modal dialog for composing a custom
// broadcast format string item by item.  The user picks an item type and the
// dialog shows exactly the controls that type needs: an option list, a
// condition with a nested item, a hexadecimal byte, a checksum range or a
// text.  The item buttons do not act, so the two format-string fields stay
// empty; the dialog's result is the button that closed it.
#pragma once

#include <wx/dialog.h>

#include "CustomBroadcastItems.h"

class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxSpinCtrl;
class wxButton;
class wxStaticLine;
class wxBoxSizer;
class wxCommandEvent;

class CustomBroadcastStringAssistant : public wxDialog
{
public:
    // Only pParent is used: the dialog takes any id, the default position
    // and the default size.
    CustomBroadcastStringAssistant(wxWindow* pParent, wxWindowID id = wxID_ANY,
                                   const wxPoint& pos = wxDefaultPosition,
                                   const wxSize& size = wxDefaultSize);
    virtual ~CustomBroadcastStringAssistant();

    // Fills a choice with option list nList (1..14) and selects entry
    // nSelection; list 0 empties and disables it.  List 1 outside the item
    // choice leaves out the types that cannot be nested in a conditional.
    void FillChoiceFromList(wxChoice* pChoice, int nList, int nSelection);

    // Gives the item type nType with fresh, zeroed data; an item that already
    // has that type keeps its data.
    static void SetItemType(FormatItem* pItem, unsigned nType);
    // Frees the item's data and leaves it without a type.
    static void DestroyItem(FormatItem* pItem);

    static const long ID_CHOICE1;
    static const long ID_CHOICE2;
    static const long ID_CHOICE3;
    static const long ID_CHOICE4;
    static const long ID_CHOICE5;
    static const long ID_STATICTEXT6;
    static const long ID_TEXTCTRL3;
    static const long ID_STATICTEXT2;
    static const long ID_SPINCTRL1;
    static const long ID_STATICTEXT4;
    static const long ID_SPINCTRL2;
    static const long ID_TEXTCTRL1;
    static const long ID_STATICTEXT7;
    static const long ID_TEXTCTRL5;
    static const long ID_BUTTON1;
    static const long ID_BUTTON4;
    static const long ID_BUTTON2;
    static const long ID_BUTTON3;
    static const long ID_STATICLINE1;
    static const long ID_STATICTEXT1;
    static const long ID_TEXTCTRL2;
    static const long ID_TEXTCTRL4;
    static const long ID_STATICTEXT3;

private:
    void OnChoiceSelect(wxCommandEvent& event);
    void OnAppendItemClick(wxCommandEvent& event);
    void OnRemoveLastItemClick(wxCommandEvent& event);
    void OnRemoveAllItemsClick(wxCommandEvent& event);

    void ShowRow(wxBoxSizer* pRow, bool bShow);
    // Enlarges the dialog when the rows now shown need more room.
    void GrowToShownRows();

    wxChoice* m_pItemTypeChoice;        // ID_CHOICE1
    wxChoice* m_pItemOptionChoice;      // ID_CHOICE2
    wxChoice* m_pConditionChoice;       // ID_CHOICE3
    wxChoice* m_pNestedTypeChoice;      // ID_CHOICE4
    wxChoice* m_pNestedOptionChoice;    // ID_CHOICE5
    wxStaticText* m_pHexRangeLabel;     // ID_STATICTEXT6
    wxTextCtrl* m_pHexValueText;        // ID_TEXTCTRL3
    wxSpinCtrl* m_pStartSpin;           // ID_SPINCTRL1
    wxSpinCtrl* m_pLengthSpin;          // ID_SPINCTRL2
    wxTextCtrl* m_pPlainText;           // ID_TEXTCTRL1
    wxTextCtrl* m_pCurrentItemText;     // ID_TEXTCTRL5
    wxButton* m_pAppendButton;          // ID_BUTTON1
    wxButton* m_pEditButton;            // ID_BUTTON4
    wxButton* m_pRemoveLastButton;      // ID_BUTTON2
    wxButton* m_pRemoveAllButton;       // ID_BUTTON3
    wxTextCtrl* m_pFormatStringText;    // ID_TEXTCTRL2
    wxTextCtrl* m_pCounterText;         // ID_TEXTCTRL4

    wxBoxSizer* m_pMainSizer;
    wxBoxSizer* m_pRowsSizer;           // the six item rows
    wxBoxSizer* m_pConditionRow;
    wxBoxSizer* m_pNestedItemRow;
    wxBoxSizer* m_pHexValueRow;
    wxBoxSizer* m_pChecksumRow;
    wxBoxSizer* m_pTextRow;

    FormatItem m_CurrentItem;

    wxDECLARE_EVENT_TABLE();
};
