// The custom broadcast string assistant: the item vocabulary and its lookups,
// format items with their data, and the dialog's rows for each item type.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <vector>

#include "CustomBroadcastItems.h"
#include "CustomBroadcastStringAssistant.h"
#include "GuiTestSupport.h"

namespace
{
// ---------------------------------------------------------------------------
// Vocabulary

TEST(BroadcastItemsTest, ItemTypeLookups)
{
    // Types run from 0 to 24. Indexes on either side, 25 and -1, must give an empty text.
    EXPECT_EQ("Plain Text", GetItemTypeText(0));
    EXPECT_EQ("Ordinal Conditional", GetItemTypeText(24));
    EXPECT_EQ("", GetItemTypeText(25));
    EXPECT_EQ("", GetItemTypeText(-1));
    // Plain Text has no code, so an empty code here does not by itself mean an invalid type.
    EXPECT_EQ("", GetItemTypeCode(0));
    EXPECT_EQ("", GetItemTypeCode(25));
    EXPECT_EQ("/[01?/:/]", GetItemTypeCode(23));
    EXPECT_EQ("/{01?/}", GetItemTypeCode(24));

    struct Case { const char* pszText; bool bIgnoreCase; bool bRemoveSpaces; int nType; };
    // Type 25 stands for "not found". Removing spaces affects the table's text, not the text
    // searched for: "PlainText" then matches, while "Plain Text" no longer does.
    for (const Case& c : {Case{"plain text", true, false, 0}, Case{"plain text", false, false, 25},
                          Case{"PlainText", false, true, 0}, Case{"Plain Text", false, true, 25},
                          Case{"Month", false, false, 10}, Case{"Day of Month", false, false, 2},
                          Case{"", false, false, 25}})
        EXPECT_EQ(c.nType, GetItemTypeFromText(c.pszText, c.bIgnoreCase, c.bRemoveSpaces))
            << c.pszText;
    // Case separates some codes: "/h" is 7 and "/H" is 6. When case is ignored the lower index
    // wins, so "/h" gives 6. An empty code means Plain Text, unlike an empty text above.
    for (const Case& c : {Case{"", false, false, 0}, Case{"/h", false, false, 7},
                          Case{"/H", false, false, 6}, Case{"/h", true, false, 6},
                          Case{"/m", false, false, 9}, Case{"/M", false, false, 10},
                          Case{"/x", false, false, 25}})
        EXPECT_EQ(c.nType, GetItemTypeFromCode(c.pszText, c.bIgnoreCase, c.bRemoveSpaces))
            << c.pszText;

    // Every type has its own text, and every type but Plain Text its own code.
    for (int nType = 0; nType < static_cast<int>(eITEM_END_LIST); ++nType)
    {
        // The round trip also catches duplicates: two types with the same text would both lead
        // back to only one of them.
        EXPECT_EQ(nType, GetItemTypeFromText(GetItemTypeText(nType), false, false));
        EXPECT_EQ(nType, GetItemTypeFromCode(GetItemTypeCode(nType), false, false));
    }
}

TEST(BroadcastItemsTest, OptionLists)
{
    // Entry n - 1 is the expected size of list n, since lists are numbered from 1. A new option
    // list needs a new entry here, as the loop runs to OPTION_LIST_COUNT.
    const int anCounts[] = {25, 2, 2, 6, 6, 4, 5, 2, 5, 3, 2, 13, 5, 3};
    for (int nList = 1; nList <= OPTION_LIST_COUNT; ++nList)
    {
        const OptionList* pList = GetOptionList(nList);
        ASSERT_NE(nullptr, pList);
        EXPECT_EQ(anCounts[nList - 1], pList->nCount) << nList;
        // The index just past the last entry must give an empty text.
        EXPECT_EQ("", pList->pfnText(pList->nCount)) << nList;
    }
    // Numbers on either side of the valid range, 0 and 15, have no list.
    EXPECT_EQ(nullptr, GetOptionList(0));
    EXPECT_EQ(nullptr, GetOptionList(15));

    // One text is the beginning of the other, so a lookup that accepted a partial match would mix
    // up 2 and 3.
    EXPECT_EQ(2, GetOrdinalConditionFromText("Time Zone Indicator", false, false));
    EXPECT_EQ(3, GetOrdinalConditionFromText("Time Zone", false, false));
    // No such entry exists; the result is the size of the list, 13, just as 25 is for item types.
    EXPECT_EQ(13, GetTimeQualityFromText("Time within 2s", false, false));
    // The same index means different things in the two quality lists. The micro sign is written as
    // an escape, so the source file's encoding plays no part.
    EXPECT_EQ(wxString(L"Time within 1\u00B5s"), GetTimeQualityText(4));
    EXPECT_EQ(wxString(L"Error > 100\u00B5s"), GetTrueTimeQualityText(4));
    EXPECT_EQ(5, GetLongitudeFieldFromText("east/west", true, false));
    EXPECT_EQ(1, GetYearFormatFromText("YYYY(FourDigits)", false, true));
}

TEST(BroadcastItemsTest, ItemsOwnTheDataOfTheirType)
{
    // A new item has the end-of-list type and no data. SetItemType() then changes type and data
    // together, and std::get_if gives null unless the data is of exactly the type asked for.
    FormatItem item;
    EXPECT_EQ(uint32_t(eITEM_END_LIST), item.ui32Type);
    EXPECT_EQ(nullptr, item.pData);

    CustomBroadcastStringAssistant::SetItemType(&item, eITEM_PLAIN_TEXT);
    ASSERT_NE(nullptr, std::get_if<wxString>(item.pData.get()));
    *std::get_if<wxString>(item.pData.get()) = "kept";
    // Setting the type an item already has must keep its data; only a real change starts afresh.
    CustomBroadcastStringAssistant::SetItemType(&item, eITEM_PLAIN_TEXT);
    EXPECT_EQ("kept", *std::get_if<wxString>(item.pData.get()));

    struct Case { unsigned nType; size_t nChildren; };
    // The same item goes from text to one conditional and then to the other, so each step must
    // replace both the data and the number of children.
    for (const Case& c : {Case{eITEM_TRUE_FALSE_CONDITIONAL, 5}, Case{eITEM_ORDINAL_CONDITIONAL, 14}})
    {
        CustomBroadcastStringAssistant::SetItemType(&item, c.nType);
        const ConditionalItem* pConditional = std::get_if<ConditionalItem>(item.pData.get());
        ASSERT_NE(nullptr, pConditional);
        EXPECT_EQ(0u, pConditional->ui32Value);
        ASSERT_EQ(c.nChildren, pConditional->listChildren.size());
        for (const FormatItem& child : pConditional->listChildren)
        {
            // Children start as usable Plain Text items with a string of their own, not as
            // end-of-list items without data.
            EXPECT_EQ(uint32_t(eITEM_PLAIN_TEXT), child.ui32Type);
            const wxString* pText = std::get_if<wxString>(child.pData.get());
            ASSERT_NE(nullptr, pText);
            EXPECT_TRUE(pText->empty());
        }
    }

    CustomBroadcastStringAssistant::SetItemType(&item, eITEM_CHECKSUM);
    const ChecksumRange* pRange = std::get_if<ChecksumRange>(item.pData.get());
    ASSERT_NE(nullptr, pRange);
    EXPECT_EQ(0, pRange->ui8Start);
    EXPECT_EQ(0, pRange->ui8Length);
    CustomBroadcastStringAssistant::SetItemType(&item, eITEM_ON_TIME_CHARACTER);
    EXPECT_NE(nullptr, std::get_if<uint8_t>(item.pData.get()));
    CustomBroadcastStringAssistant::SetItemType(&item, eITEM_YEAR);
    EXPECT_NE(nullptr, std::get_if<int32_t>(item.pData.get()));
    // An hour needs no data, so the number left by the Year item must be gone.
    CustomBroadcastStringAssistant::SetItemType(&item, eITEM_HOUR);
    EXPECT_EQ(nullptr, item.pData);
    EXPECT_EQ(uint32_t(eITEM_HOUR), item.ui32Type);

    // Destroying returns the item to its initial state, and doing it a second time changes
    // nothing.
    CustomBroadcastStringAssistant::DestroyItem(&item);
    EXPECT_EQ(uint32_t(eITEM_END_LIST), item.ui32Type);
    CustomBroadcastStringAssistant::DestroyItem(&item);
    EXPECT_EQ(uint32_t(eITEM_END_LIST), item.ui32Type);
    // Both functions must accept a null item; the test passes here simply by not crashing.
    CustomBroadcastStringAssistant::SetItemType(nullptr, 0);
    CustomBroadcastStringAssistant::DestroyItem(nullptr);
}

// ---------------------------------------------------------------------------
// Dialog

class BroadcastAssistantTest : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        // Shown without ShowModal(), so the dialog hook is not involved and the test keeps control
        // while the dialog is open.
        m_pDialog = new CustomBroadcastStringAssistant(nullptr);
        m_pDialog->Show();
        GuiTest::PumpEvents(10);
    }
    void TearDown() override
    {
        // Destroy() only schedules the deletion. The pump gives it time to happen before the base
        // class deletes the windows that remain.
        m_pDialog->Destroy();
        GuiTest::PumpEvents(5);
        GuiTest::GuiTestBase::TearDown();
    }

    template <typename T>
    T* Find(const char* pszName)
    {
        // Null when the name is missing or belongs to another class of control. The tests mostly
        // use the result unchecked, so a renamed control crashes them instead of failing an
        // expectation.
        return dynamic_cast<T*>(wxWindow::FindWindowByName(pszName, m_pDialog));
    }
    // Choice 1 is the item type and 2 its options; 3 is the condition, 4 the nested item and 5 the
    // nested item's options.
    wxChoice* Choice(int n) { return Find<wxChoice>(wxString::Format("ID_CHOICE%d", n).c_str()); }

    // Selects the entry with this text as the user would.
    void UserSelect(int nChoice, const wxString& strText)
    {
        wxChoice* pChoice = Choice(nChoice);
        // The match is case-sensitive, so the text must be spelt as the dialog shows it.
        const int n = pChoice->FindString(strText, true);
        // ASSERT leaves only this helper: the calling test goes on with the old selection, so
        // later failures may follow from this one.
        ASSERT_NE(wxNOT_FOUND, n) << strText;
        // SetSelection() sends no event, so the one a user's choice would cause is built and sent
        // below.
        pChoice->SetSelection(n);
        wxCommandEvent event(wxEVT_CHOICE, pChoice->GetId());
        event.SetEventObject(pChoice);
        event.SetInt(n);
        event.SetString(strText);
        pChoice->GetEventHandler()->ProcessEvent(event);
    }

    static std::vector<wxString> Entries(wxChoice* pChoice)
    {
        std::vector<wxString> astrEntries;
        for (unsigned i = 0; i < pChoice->GetCount(); ++i)
            astrEntries.push_back(pChoice->GetString(i));
        return astrEntries;
    }

    // Which rows show: condition, nested item, hex value, checksum, text.
    std::vector<bool> Rows()
    {
        // IsShown() gives each control's own state, whether or not its parent is visible. The
        // order here is the one every expected list of rows uses.
        return {Choice(3)->IsShown(), Choice(4)->IsShown(), Find<wxWindow>("ID_TEXTCTRL3")->IsShown(),
                Find<wxWindow>("ID_SPINCTRL1")->IsShown(), Find<wxWindow>("ID_TEXTCTRL1")->IsShown()};
    }

    CustomBroadcastStringAssistant* m_pDialog = nullptr;
};

TEST_F(BroadcastAssistantTest, OpensWithPlainTextAndItsTextRow)
{
    EXPECT_EQ("Custom Broadcast String Assistant", m_pDialog->GetTitle());
    EXPECT_EQ(25u, Choice(1)->GetCount());
    EXPECT_EQ("Plain Text", Choice(1)->GetStringSelection());
    EXPECT_EQ(0u, Choice(2)->GetCount());
    EXPECT_FALSE(Choice(2)->IsEnabled());
    // Plain Text needs only the last of the five rows.
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true}), Rows());
    EXPECT_EQ(0, Find<wxSpinCtrl>("ID_SPINCTRL1")->GetValue());
    EXPECT_EQ(1, Find<wxSpinCtrl>("ID_SPINCTRL2")->GetValue());
    EXPECT_EQ("150", Find<wxTextCtrl>("ID_TEXTCTRL4")->GetValue());
    EXPECT_EQ("", Find<wxTextCtrl>("ID_TEXTCTRL2")->GetValue());
    EXPECT_EQ("", Find<wxTextCtrl>("ID_TEXTCTRL5")->GetValue());
    // Sized for the rows of the conditional types, which is also the least
    // the user can shrink it to.
    EXPECT_EQ(m_pDialog->GetMinSize(), m_pDialog->GetSize());
}

TEST_F(BroadcastAssistantTest, RowsFollowTheItemType)
{
    // The cases run in one dialog, so each also checks that the previous type's rows and options
    // were cleared. Plain Text comes last to show that the dialog finds its way back from a
    // conditional.
    struct Case { const char* pszType; std::vector<bool> abRows; int nOptions; };
    const Case cases[] = {
        {"Checksum", {false, false, false, true, false}, 0},
        {"Hex Value", {false, false, true, false, false}, 0},
        {"Latitude", {false, false, false, false, false}, 6},
        {"Year", {false, false, false, false, false}, 2},
        {"Hour", {false, false, false, false, false}, 0},
        {"True/False Conditional", {true, true, false, false, true}, 5},
        {"Plain Text", {false, false, false, false, true}, 0},
    };
    for (const Case& c : cases)
    {
        UserSelect(1, c.pszType);
        EXPECT_EQ(c.abRows, Rows()) << c.pszType;
        EXPECT_EQ(unsigned(c.nOptions), Choice(2)->GetCount()) << c.pszType;
        EXPECT_EQ(c.nOptions > 0, Choice(2)->IsEnabled()) << c.pszType;
        // A filled list starts on its first entry, an empty one with no selection.
        EXPECT_EQ(c.nOptions > 0 ? 0 : wxNOT_FOUND, Choice(2)->GetSelection()) << c.pszType;
    }
}

TEST_F(BroadcastAssistantTest, OrdinalConditionalLevelsFollowTheQuantity)
{
    UserSelect(1, "Ordinal Conditional");
    // The first quantity is selected at once, and its 13 levels fill the condition list without a
    // further choice.
    EXPECT_EQ("Time Quality", Choice(2)->GetStringSelection());
    EXPECT_EQ(13u, Choice(3)->GetCount());
    EXPECT_EQ("Normal Operation", Choice(3)->GetStringSelection());
    EXPECT_EQ(21u, Choice(4)->GetCount());
    EXPECT_EQ("Plain Text", Choice(4)->GetStringSelection());
    EXPECT_EQ(0u, Choice(5)->GetCount());
    EXPECT_FALSE(Choice(5)->IsEnabled());
    EXPECT_EQ((std::vector<bool>{true, true, false, false, true}), Rows());
    // Four full rows need more room than the dialog opened with: it grows.
    const wxSize sizeNeeded = m_pDialog->GetSizer()->GetMinSize();
    EXPECT_GE(m_pDialog->GetClientSize().x, sizeNeeded.x);
    EXPECT_GE(m_pDialog->GetClientSize().y, sizeNeeded.y);

    UserSelect(2, "Time Zone Indicator");
    EXPECT_EQ((std::vector<wxString>{"DST Active", "DST Not Active", "UTC"}), Entries(Choice(3)));
    UserSelect(2, "True Time Quality");
    // The condition list goes from 13 to 3 to 5 entries, so it must be emptied before each refill;
    // appending would give larger counts.
    EXPECT_EQ(5u, Choice(3)->GetCount());
    EXPECT_EQ("Max Accuracy", Choice(3)->GetStringSelection());

    // A True/False Conditional's condition does not change its values.
    UserSelect(1, "True/False Conditional");
    // Choice 2 holds the quantity for an ordinal conditional but the condition for this type, so
    // here it must leave True and False alone.
    UserSelect(2, "Fault");
    EXPECT_EQ((std::vector<wxString>{"True", "False"}), Entries(Choice(3)));
}

TEST_F(BroadcastAssistantTest, NestedItemHasItsOwnOptionsAndCannotNest)
{
    UserSelect(1, "True/False Conditional");
    const std::vector<wxString> astrNested = Entries(Choice(4));
    for (const char* pszType : {"Checksum", "On Time Character", "True/False Conditional",
                                "Ordinal Conditional"})
        EXPECT_EQ(wxNOT_FOUND, Choice(4)->FindString(pszType)) << pszType;
    // 21 is the 25 item types less the four that cannot be nested, named above.
    EXPECT_EQ(21u, astrNested.size());

    UserSelect(4, "Latitude");
    EXPECT_EQ(6u, Choice(5)->GetCount());
    EXPECT_TRUE(Choice(5)->IsEnabled());
    // The text row belongs to the nested item here: it goes when Latitude replaces Plain Text,
    // while the condition and nested item rows stay.
    EXPECT_EQ((std::vector<bool>{true, true, false, false, false}), Rows());

    UserSelect(4, "Hex Value");
    EXPECT_EQ(0u, Choice(5)->GetCount());
    // A nested Hex Value uses the same hex row as one at the top level.
    EXPECT_EQ((std::vector<bool>{true, true, true, false, false}), Rows());
    EXPECT_EQ("(00 - FF)", Find<wxStaticText>("ID_STATICTEXT6")->GetLabel());
}

TEST_F(BroadcastAssistantTest, HexValueField)
{
    wxTextCtrl* pHex = Find<wxTextCtrl>("ID_TEXTCTRL3");
    wxStaticText* pRange = Find<wxStaticText>("ID_STATICTEXT6");
    UserSelect(1, "On Time Character");
    // Both types share one field, and only the label tells their ranges apart: this one starts at
    // 01, Hex Value at 00.
    EXPECT_EQ("(01 - FF)", pRange->GetLabel());
    pHex->ChangeValue("7f");
    UserSelect(1, "Hex Value");
    EXPECT_EQ("(00 - FF)", pRange->GetLabel());
    // Changing the type must not clear what was typed into the shared field.
    EXPECT_EQ("7f", pHex->GetValue());

    const wxTextValidator* pValidator = dynamic_cast<wxTextValidator*>(pHex->GetValidator());
    ASSERT_NE(nullptr, pValidator);
    // IsValid() returns an error message, empty when the text is accepted. Only the characters are
    // judged: "0aF9" passes although it lies above FF.
    EXPECT_TRUE(pValidator->IsValid("0aF9").empty());
    // "0x" fails because of its x, so a prefix cannot be typed.
    for (const char* pszText : {"G", "0x", " ", "-1"})
        EXPECT_FALSE(pValidator->IsValid(pszText).empty()) << pszText;

}

TEST_F(BroadcastAssistantTest, ItemButtonsChangeNothing)
{
    // Checksum is not the type the dialog opens with, so a button that reset the dialog would be
    // noticed.
    UserSelect(1, "Checksum");
    for (const char* pszButton : {"ID_BUTTON1", "ID_BUTTON4", "ID_BUTTON2", "ID_BUTTON3"})
    {
        wxButton* pButton = Find<wxButton>(pszButton);
        wxCommandEvent event(wxEVT_BUTTON, pButton->GetId());
        event.SetEventObject(pButton);
        // An event the button does not handle passes on to its parents, so handlers in the
        // dialog's own event table are reached too.
        pButton->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ("Checksum", Choice(1)->GetStringSelection());
    // The remaining checks expect the values the dialog opened with.
    EXPECT_EQ("", Find<wxTextCtrl>("ID_TEXTCTRL5")->GetValue());
    EXPECT_EQ("", Find<wxTextCtrl>("ID_TEXTCTRL2")->GetValue());
    EXPECT_EQ("150", Find<wxTextCtrl>("ID_TEXTCTRL4")->GetValue());
    EXPECT_TRUE(m_pDialog->IsShown());
}

TEST_F(BroadcastAssistantTest, OkAndCancelCloseTheModalRun)
{
    for (int nId : {wxID_OK, wxID_CANCEL})
    {
        // A new dialog for each button, so the second run does not inherit the state of the first.
        CustomBroadcastStringAssistant dialog(nullptr);
        GuiTest::DialogAnswer answer;
        // The dialog must really run: without this the hook would return the scripted id and the
        // buttons would go untested.
        answer.bShow = true;
        answer.whileShown = [nId](wxDialog* pDialog) {
            wxWindow* pButton = pDialog->FindWindow(nId);
            ASSERT_NE(nullptr, pButton);
            wxCommandEvent event(wxEVT_BUTTON, nId);
            event.SetEventObject(pButton);
            pButton->GetEventHandler()->ProcessEvent(event);
        };
        // Queued before ShowModal(), because the hook takes its answer as the call begins.
        GuiTest::ScriptAnswer(answer);
        // Returns only once the button pressed from whileShown has ended the modal loop, and the
        // result must be that button's id.
        EXPECT_EQ(nId, dialog.ShowModal());
    }
}
}
