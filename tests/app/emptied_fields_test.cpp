// A field the technician empties is asked for.  He reads a clock, deletes
// the text of a field as he would with the keyboard and moves on; the field
// stays empty however the focus passes, a Write and a Save refuse it with
// the page's "Invalid value for ..." box and the page in front, nothing of
// its record reaches the clock or a file, and a Verify after that leaves it
// empty: what the field holds is his entry, not a value to fill in.  A field
// of a record the clock did not report, typed into and emptied again, is
// asked for the same way, never left out as a record nobody gave.  The real
// window runs against the clock simulator.

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "CommunicationTab.h"
#include "MiscellaneousTab.h"
#include "OptionTab.h"
#include "OutputsTab.h"
#include "SecurityTab.h"
#include "TimeTab.h"
#include "operations_fixture.h"

namespace
{
enum PageId
{
    COM1,
    TIME,
    OUTPUTS,
    MISC,
    OPTIONS,
    SECURITY
};

class EmptyingFrame : public OpsFrame
{
public:
    wxWindow* Page(PageId ePage) const
    {
        wxWindow* const apPages[] = {m_pCommunicationTab[0], m_pTimeTab,   m_pOutputsTab,
                                     m_pMiscellaneousTab,    m_pOptionTab, m_pSecurityTab};
        return apPages[ePage];
    }
    wxNotebook* Book() const { return m_pNotebook; }
};

wxString FieldValue(wxWindow* pField)
{
    if (wxTextCtrl* pText = dynamic_cast<wxTextCtrl*>(pField))
        return pText->GetValue();
    if (wxSpinCtrl* pSpin = dynamic_cast<wxSpinCtrl*>(pField))
        return pSpin->GetTextValue();
    return "?";
}

std::string FieldText(wxWindow* pField)
{
    return std::string(FieldValue(pField).utf8_str());
}

// Types the text at the end of the field, as keystrokes do.
void Type(wxWindow* pField, const char* pszText)
{
    if (*pszText == '\0')
        return;
    static const auto pInsert = GtkFunction<void (*)(void*, const char*, int, int*)>("gtk_editable_insert_text");
    ASSERT_NE(nullptr, pInsert);
    int nPosition = static_cast<int>(FieldValue(pField).length());
    pInsert(pField->GetHandle(), pszText, -1, &nPosition);
}

// Deletes every character of the field, as selecting all and pressing
// Delete does.  The multi-line format string is no GTK entry.
void Empty(wxWindow* pField)
{
    wxTextCtrl* pText = dynamic_cast<wxTextCtrl*>(pField);
    if (pText != nullptr && pText->IsMultiLine())
    {
        pText->Remove(0, pText->GetLastPosition());
        return;
    }
    static const auto pDelete = GtkFunction<void (*)(void*, int, int)>("gtk_editable_delete_text");
    ASSERT_NE(nullptr, pDelete);
    pDelete(pField->GetHandle(), 0, -1);
}


struct EmptiedField
{
    PageId ePage;
    const char* pszField;   // window name on its page
    // The item the box names; null for the custom format string, whose
    // empty text is a format the clock takes and goes as it is.
    const char* pszItem;
    // Non-zero: the read request the clock does not answer, so that the
    // field shows no value until the technician types pszTyped into it.
    uint16_t ui16Read = 0;
    const char* pszTyped = "";
};

// The simulated clock broadcasts a custom format on COM 1 and holds DST
// "Auto", a pulse every hour 60.25 s after it, 2.50 s wide, out-of-lock
// detection after 20 minutes, a monitor board and spoofing detection with an
// automatic re-lock.
const EmptiedField FIELDS[] = {
    {TIME, "ID_TEXT_LOCALOFFSET", "Local Offset"},
    {TIME, "ID_TEXT_LOCALOFFSET", "Local Offset", 13, "+01:00"},
    {TIME, "ID_TEXT_DSTSTART", "DST Start Time"},
    {TIME, "ID_TEXT_DSTSTOP", "DST Stop Time"},
    {OUTPUTS, "ID_TEXTCTRL_PULSETIME", "Programmable Pulse Seconds After Hour\n(seconds)"},
    {OUTPUTS, "ID_TEXTCTRL_PULSEWIDTH", "Programmable Pulse Width"},
    {MISC, "ID_TEXT_ANTENNA_VOLTAGE", "Antenna Voltage"},
    {MISC, "ID_TEXT_ANTENNA_VOLTAGE", "Antenna Voltage", 34, "4.5"},
    {MISC, "ID_SPINCTRL1", "System Delay"},
    {MISC, "ID_SPINCTRL2", "Out of Lock Delay"},
    // After a Read that showed a delay.
    {MISC, "ID_SPINCTRL1", "System Delay", 17, "125"},
    {OPTIONS, "ID_TEXT_OP41_TIME_DEVIATION", "Time & Frequency Monitor Time Deviation"},
    {OPTIONS, "ID_TEXT_OP41_TIME_DEVIATION", "Time & Frequency Monitor Time Deviation", 72, "1.5"},
    {SECURITY, "ID_SPINCTRL1", "Spoof Threshold"},
    {SECURITY, "ID_SPINCTRL2", "Spoof Auto Re-lock"},
    {COM1, "ID_TEXTCTRL1", nullptr},
};

// The message boxes shown since the dialogs were last cleared.
std::vector<std::string> Boxes()
{
    std::vector<std::string> boxes;
    for (const DialogRecord& r : Dialogs())
        if (r.strClass == "wxMessageDialog")
            boxes.push_back(std::string(r.strMessage.utf8_str()));
    return boxes;
}

class EmptiedFieldTest : public OperationsTest
{
};

TEST_F(EmptiedFieldTest, AnEmptiedFieldIsAskedForAndStaysEmpty)
{
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com1Mode", 8));
    EmptyingFrame* pFrame = Start<EmptyingFrame>();
    pFrame->m_bDisplayOperationSuccessMessage = false;
    pFrame->m_nAfterWriteDeviceOperation = 0;
    wxNotebook* const pBook = pFrame->Book();
    int nFile = 0;
    for (const EmptiedField& field : FIELDS)
    {
        SCOPED_TRACE(std::string(field.pszField) + (field.ui16Read != 0 ? " of a record not reported" : ""));
        m_pSim->ClearFaults();
        if (field.ui16Read != 0)
            m_pSim->AddFault(field.ui16Read, 0, SimFault::NakCode(5));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = field.ui16Read != 0;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

        wxWindow* const pPage = pFrame->Page(field.ePage);
        wxWindow* const pField = wxWindow::FindWindowByName(field.pszField, pPage);
        ASSERT_NE(nullptr, pField);
        pBook->SetSelection(pBook->FindPage(pPage));
        ASSERT_TRUE(pField->IsShownOnScreen() && pField->IsEnabled());
        ASSERT_TRUE(GiveFocus(pField));
        if (field.ui16Read != 0)
        {
            // Showing no value, it stays empty as the focus passes through.
            ASSERT_TRUE(GiveFocus(pBook));
            PumpEvents(100);
            EXPECT_EQ("", FieldText(pField));
            ASSERT_TRUE(GiveFocus(pField));
        }
        else
            EXPECT_NE("", FieldText(pField));
        Type(pField, field.pszTyped);
        PumpEvents(50);
        Empty(pField);
        PumpEvents(50);
        // The focus passes on, and another page comes to the front.
        ASSERT_TRUE(GiveFocus(pBook));
        PumpEvents(100);
        pBook->SetSelection(0);
        EXPECT_EQ("", FieldText(pField));

        // After a Write or a Save: the box that asks for the field, with its
        // page in front, and the field still empty.
        const std::vector<std::string> astrAsked =
            field.pszItem != nullptr ? std::vector<std::string>{std::string("Invalid value for ") + field.pszItem}
                                     : std::vector<std::string>{};
        auto expectAskedFor = [&]() {
            EXPECT_EQ(astrAsked, Boxes());
            if (field.pszItem != nullptr)
            {
                EXPECT_EQ(pBook->FindPage(pPage), pBook->GetSelection());
            }
            EXPECT_EQ("", FieldText(pField));
            pBook->SetSelection(0);
        };

        // The Write sends nothing, and an empty format string as it is.
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        expectAskedFor();
        if (field.pszItem != nullptr)
        {
            EXPECT_EQ(0u, m_pSim->ReceivedFrames().size());
        }
        else
        {
            EXPECT_EQ(1u, Count(531));
            EXPECT_EQ("", m_pSim->GetText("CustomBroadcast[0]"));
        }

        // The Save writes no file.
        const wxString strPath = wxString::Format("%s/emptied%d.5293", m_strDir, ++nFile);
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
        expectAskedFor();
        EXPECT_EQ(field.pszItem == nullptr, wxFileExists(strPath));

        // A Verify does not fill it in, and the next Write asks for it again.
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        EXPECT_EQ("", FieldText(pField));
        if (field.pszItem == nullptr)
            continue;
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        expectAskedFor();
        EXPECT_EQ(0u, m_pSim->ReceivedFrames().size());
    }
}
}
