// A field the technician empties is asked for.  He reads a clock, deletes
// the text of a field as he would with the keyboard and moves on; the field
// stays empty however the focus passes, a Write and a Save refuse it with
// the page's "Invalid value for ..." box and the page in front, nothing of
// its record reaches the clock or a file, and a Verify after that leaves it
// empty: what the field holds is his entry, not a value to fill in.  A field
// of a record the clock did not report, typed into and emptied again, is
// asked for the same way, never left out as a record nobody gave.  A field
// that the mode he picks afterwards hides is never asked for.  The real
// window runs against the clock simulator.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommunicationTab.h"
#include "MiscellaneousTab.h"
#include "OptionTab.h"
#include "OutputsTab.h"
#include "SecurityTab.h"
#include "TimeTab.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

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

// A field emptied and then hidden by the mode picked is not asked for, at
// Write or at Save: the Write sends what goes for any field that mode hides
// (the clock's own daylight-saving rules beside Off and On, the pulse time
// and width the mode's limits leave), the Save writes the file without a
// box, and that file opened and written sends the same.  Where the mode
// picked shows the field, both ask for it by its own name.
struct HiddenField
{
    PageId ePage;
    int nClockMode;                // the clock's DST mode, or its pulse mode byte
    const char* pszField;          // emptied while the clock's mode shows it
    std::vector<int> anModes;      // then picked in turn
    const char* pszItem;           // asked for; null: nothing is asked
    // The record's fields as the Write sends them; the rest as the clock held them.
    std::vector<std::pair<const char*, int>> aSent;
    // Keys of the saved file ("group/key"), each with its text; empty: no such key.
    std::vector<std::pair<const char*, const char*>> aSaved;
};

// The clock holds DST rules of its own (starting at 02:30, stopping at
// 03:00, neither a reset clock's), and a pulse time of 10.50 s and a width of
// 5.25 s with the time reference bit set in the pulse mode byte.
const HiddenField HIDDEN_FIELDS[] = {
    {TIME, 2, "ID_TEXT_DSTSTART", {1}, nullptr, {{"DST.Mode", 1}},
     {{"DST/Mode", "On"}, {"DST/StartTime", "02:30"}, {"DST/StopTime", "03:00"}}},
    {TIME, 2, "ID_TEXT_DSTSTOP", {0}, nullptr, {{"DST.Mode", 0}},
     {{"DST/Mode", "Off"}, {"DST/StartTime", "02:30"}, {"DST/StopTime", "03:00"}}},
    {TIME, 2, "ID_TEXT_DSTSTART", {1, 2}, "DST Start Time", {}, {}},
    // Single Trigger shows the time alone; Off, IRIG-B, Slow Code and DCF 77
    // neither.
    {OUTPUTS, 0x21, "ID_TEXTCTRL_PULSEWIDTH", {4}, nullptr,
     {{"PulseOutput[1].ModeByte", 0x24}, {"PulseOutput[1].TimeSeconds", 10},
      {"PulseOutput[1].TimeHundredths", 50}, {"PulseOutput[1].WidthSeconds", 0},
      {"PulseOutput[1].WidthHundredths", 1}},
     {{"ProgrammablePulse/Mode", "SingleTrigger"}, {"ProgrammablePulse/PulseWidth", ""},
      {"ProgrammablePulse/UnusedPulseWidth", ""}}},
    {OUTPUTS, 0x21, "ID_TEXTCTRL_PULSETIME", {0}, nullptr,
     {{"PulseOutput[1].ModeByte", 0x20}, {"PulseOutput[1].TimeSeconds", 0},
      {"PulseOutput[1].TimeHundredths", 0}, {"PulseOutput[1].WidthSeconds", 0},
      {"PulseOutput[1].WidthHundredths", 1}},
     {{"ProgrammablePulse/Mode", "Off"}, {"ProgrammablePulse/SecondsPerPulse", ""},
      {"ProgrammablePulse/UnusedPulseTime", ""}}},
    {OUTPUTS, 0x21, "ID_TEXTCTRL_PULSETIME", {6}, nullptr,
     {{"PulseOutput[1].ModeByte", 0x26}, {"PulseOutput[1].TimeSeconds", 0},
      {"PulseOutput[1].TimeHundredths", 0}, {"PulseOutput[1].WidthSeconds", 0},
      {"PulseOutput[1].WidthHundredths", 1}},
     {{"ProgrammablePulse/Mode", "SlowCode"}, {"ProgrammablePulse/SecondsPerPulse", ""},
      {"ProgrammablePulse/UnusedPulseTime", ""}}},
    {OUTPUTS, 0x21, "ID_TEXTCTRL_PULSEWIDTH", {7}, nullptr,
     {{"PulseOutput[1].ModeByte", 0x27}, {"PulseOutput[1].TimeSeconds", 0},
      {"PulseOutput[1].TimeHundredths", 0}, {"PulseOutput[1].WidthSeconds", 0},
      {"PulseOutput[1].WidthHundredths", 1}},
     {{"ProgrammablePulse/Mode", "DCF77"}, {"ProgrammablePulse/PulseWidth", ""}}},
    {OUTPUTS, 0x22, "ID_TEXTCTRL_PULSETIME", {5}, nullptr,
     {{"PulseOutput[1].ModeByte", 0x25}, {"PulseOutput[1].TimeSeconds", 0},
      {"PulseOutput[1].TimeHundredths", 0}, {"PulseOutput[1].WidthSeconds", 0},
      {"PulseOutput[1].WidthHundredths", 1}},
     {{"ProgrammablePulse/Mode", "IRIG-B"}, {"ProgrammablePulse/SecondsAfterHour", ""}}},
    {OUTPUTS, 0x23, "ID_TEXTCTRL_PULSEWIDTH", {0}, nullptr,
     {{"PulseOutput[1].ModeByte", 0x20}, {"PulseOutput[1].TimeSeconds", 0},
      {"PulseOutput[1].TimeHundredths", 0}, {"PulseOutput[1].WidthSeconds", 0},
      {"PulseOutput[1].WidthHundredths", 1}},
     {{"ProgrammablePulse/Mode", "Off"}, {"ProgrammablePulse/PulseWidth", ""},
      {"ProgrammablePulse/PulseTime", ""}}},
    // Shown by the mode picked, or again after a mode that hid it.
    {OUTPUTS, 0x21, "ID_TEXTCTRL_PULSETIME", {4}, "Programmable Pulse Trigger Time\n(day:hh:mm:ss.ss)", {}, {}},
    {OUTPUTS, 0x22, "ID_TEXTCTRL_PULSEWIDTH", {3}, "Programmable Pulse Width", {}, {}},
    {OUTPUTS, 0x21, "ID_TEXTCTRL_PULSEWIDTH", {4, 1}, "Programmable Pulse Width", {}, {}},
    {OUTPUTS, 0x22, "ID_TEXTCTRL_PULSETIME", {0, 2}, "Programmable Pulse Seconds After Hour\n(seconds)", {}, {}},
};

TEST_F(EmptiedFieldTest, AFieldTheModePickedHidesIsNotAskedFor)
{
    const std::pair<const char*, int> aPulse[] = {
        {"PulseOutput[1].ModeByte", 0x21},     {"PulseOutput[1].TimeSeconds", 10},
        {"PulseOutput[1].TimeHundredths", 50}, {"PulseOutput[1].WidthSeconds", 5},
        {"PulseOutput[1].WidthHundredths", 25}};
    for (const auto& field : aPulse)
        ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    const std::vector<uint8_t> dstServed = m_pSim->RecordBytes("DST");
    const std::vector<uint8_t> pulseServed = m_pSim->RecordBytes("PulseOutput[1]");

    EmptyingFrame* pFrame = Start<EmptyingFrame>();
    pFrame->m_bDisplayOperationSuccessMessage = false;
    pFrame->m_nAfterWriteDeviceOperation = 0;
    wxNotebook* const pBook = pFrame->Book();
    int nFile = 0;
    for (const HiddenField& field : HIDDEN_FIELDS)
    {
        SCOPED_TRACE(std::string(field.pszField) + " in mode " + std::to_string(field.nClockMode & 0x0F) +
                     " then mode " + std::to_string(field.anModes.back()));
        const std::string strRecord = field.ePage == TIME ? "DST" : "PulseOutput[1]";
        const char* const pszClockMode = field.ePage == TIME ? "DST.Mode" : "PulseOutput[1].ModeByte";
        ASSERT_TRUE(m_pSim->SetRecordBytes("DST", 0, dstServed));
        ASSERT_TRUE(m_pSim->SetRecordBytes("PulseOutput[1]", 0, pulseServed));
        ASSERT_TRUE(m_pSim->SetField(pszClockMode, field.nClockMode));
        const std::vector<uint8_t> served = m_pSim->RecordBytes(strRecord);
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

        wxWindow* const pPage = pFrame->Page(field.ePage);
        wxWindow* const pField = wxWindow::FindWindowByName(field.pszField, pPage);
        wxChoice* const pMode = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName(
            field.ePage == TIME ? "ID_CHOICE_DSTMODE" : "ID_CHOICE_PROGRAMMABLEPULSE_MODE", pPage));
        ASSERT_TRUE(pField != nullptr && pMode != nullptr);
        pBook->SetSelection(pBook->FindPage(pPage));
        ASSERT_TRUE(pField->IsShownOnScreen());
        ASSERT_TRUE(GiveFocus(pField));
        Empty(pField);
        PumpEvents(50);
        ASSERT_TRUE(GiveFocus(pBook));
        PumpEvents(100);
        for (int nMode : field.anModes)
            PageTest::Choose(pMode, nMode);
        PumpEvents(50);
        EXPECT_EQ(field.pszItem != nullptr, pField->IsShownOnScreen());
        EXPECT_EQ("", FieldText(pField));
        pBook->SetSelection(0);

        const std::vector<std::string> astrAsked =
            field.pszItem != nullptr ? std::vector<std::string>{std::string("Invalid value for ") + field.pszItem}
                                     : std::vector<std::string>{};
        const uint16_t ui16Write = field.ePage == TIME ? 524 : 534;
        // The record of the Write just run, as it reached the clock.
        auto written = [&]() {
            std::vector<std::vector<uint8_t>> aWrites;
            for (const SimRequest& write : m_pSim->FramesWithId(ui16Write))
                if (field.ePage == TIME || write.data.at(0) == 1)
                    aWrites.push_back(write.data);
            return aWrites;
        };

        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(astrAsked, Boxes());
        const std::vector<std::vector<uint8_t>> aWritten = written();
        if (field.pszItem != nullptr)
        {
            EXPECT_EQ(pBook->FindPage(pPage), pBook->GetSelection());
            EXPECT_EQ(0u, m_pSim->ReceivedFrames().size());
        }
        else
        {
            // The clock now holds the record sent; it is the clock's record
            // with the fields named changed.
            const std::vector<uint8_t> held = m_pSim->RecordBytes(strRecord);
            ASSERT_TRUE(m_pSim->SetRecordBytes(strRecord, 0, served));
            for (const auto& sent : field.aSent)
                ASSERT_TRUE(m_pSim->SetField(sent.first, sent.second)) << sent.first;
            EXPECT_EQ(std::vector<std::vector<uint8_t>>{m_pSim->RecordBytes(strRecord)}, aWritten);
            ASSERT_TRUE(m_pSim->SetRecordBytes(strRecord, 0, held));
        }
        pBook->SetSelection(0);

        const wxString strPath = wxString::Format("%s/hidden%d.5293", m_strDir, ++nFile);
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
        EXPECT_EQ(astrAsked, Boxes());
        EXPECT_EQ(field.pszItem == nullptr, wxFileExists(strPath));
        if (field.pszItem != nullptr)
        {
            EXPECT_EQ(pBook->FindPage(pPage), pBook->GetSelection());
            EXPECT_EQ("", FieldText(pField));
            continue;
        }
        if (!wxFileExists(strPath))
            continue;
        {
            std::unique_ptr<wxFileConfig> pFile = PageTest::OpenFile(strPath);
            for (const auto& key : field.aSaved)
            {
                wxString strValue;
                EXPECT_EQ(*key.second != '\0', pFile->Read(key.first, &strValue)) << key.first;
                EXPECT_EQ(std::string(key.second), std::string(strValue.utf8_str())) << key.first;
            }
        }

        // The file, opened and written, gives the clock what the Write gave it.
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        EXPECT_EQ(aWritten, written());
    }
}
}
