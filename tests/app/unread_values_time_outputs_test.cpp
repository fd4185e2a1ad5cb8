// Time and Outputs settings that a Read forgave: the clock did not report
// them, so the pages hold no value for them.  A Write must leave them as the
// clock has them and say so, a Verify must not compare them, and what the
// technician then enters into the emptied fields is written.  The real window
// runs against the clock simulator.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "OutputsTab.h"
#include "TimeTab.h"
#include "UnknownParts.h"
#include "operations_fixture.h"

namespace
{
class PagesFrame : public OpsFrame
{
public:
    wxWindow* TimePage() const { return m_pTimeTab; }
    wxWindow* OutputsPage() const { return m_pOutputsTab; }
};

template <class T> T* Find(wxWindow* pPage, const char* pszName)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(pszName, pPage));
}

// A click that leaves the check box ticked or not: the box changes (a box
// without a value, too), then its event runs.
void Click(wxCheckBox* pBox, bool bTicked)
{
    pBox->Set3StateValue(bTicked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    wxCommandEvent event(wxEVT_CHECKBOX, pBox->GetId());
    event.SetEventObject(pBox);
    event.SetInt(bTicked ? 1 : 0);
    pBox->GetEventHandler()->ProcessEvent(event);
}

// The technician picks item n of a choice.
void Choose(wxChoice* pChoice, int n)
{
    pChoice->SetSelection(n);
    wxCommandEvent event(wxEVT_CHOICE, pChoice->GetId());
    event.SetEventObject(pChoice);
    event.SetInt(n);
    pChoice->GetEventHandler()->ProcessEvent(event);
}

// A record of the two pages: the request that reads it, the message that
// writes it (for the pulse outputs, the output the message names), its name
// in the write's box, and a field with the value the second clock holds.
struct UnreadRecord
{
    uint16_t readId;
    uint16_t writeId;
    int output;
    const char* name;
    const char* field;
    double secondClock;
};

// In the order the write goes through them.
const UnreadRecord RECORDS[] = {
    {13, 523, -1, "Time: Local Offset", "LocalOffset", 60},
    {14, 524, -1, "Time: Daylight Saving Time", "DST.StartMinute", 200},
    {20, 534, 0, "Outputs: IRIG-B", "PulseOutput[0].ModeByte", 0x25},
    {20, 534, 1, "Outputs: Programmable Pulse", "PulseOutput[1].TimeSeconds", 1234},
    {25, 533, -1, "Outputs: Status Relay", "RelayConfig", 4},
};

class UnreadValuesTest : public OperationsTest
{
protected:
    // How many write messages reached the clock for the record.
    size_t Written(const UnreadRecord& record) const
    {
        size_t nCount = 0;
        for (const SimRequest& write : m_pSim->Writes())
            if (write.id == record.writeId && (record.output < 0 || write.data.at(0) == record.output))
                ++nCount;
        return nCount;
    }

    // The box of a write that left these records out.
    static std::string NotWrittenBox(const std::vector<const UnreadRecord*>& apRecords)
    {
        std::string strBox = "Message: Device Configuration was written, except for these settings:";
        for (const UnreadRecord* pRecord : apRecords)
            strBox += std::string("\n") + pRecord->name + " (no value was read, opened or entered)";
        return strBox;
    }
};

TEST_F(UnreadValuesTest, WhatAForgivenReadMissedIsNeitherWrittenNorCompared)
{
    PagesFrame* pFrame = Start<PagesFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

    // Another clock, which refuses the requests for these records (as
    // forgivable as no answer, and quicker).
    for (const UnreadRecord& record : RECORDS)
    {
        ASSERT_TRUE(m_pSim->SetField(record.field, record.secondClock)) << record.field;
        m_pSim->AddFault(record.readId, 0, SimFault::NakCode(1));
    }
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    wxTextCtrl* pOffset = Find<wxTextCtrl>(pFrame->TimePage(), "ID_TEXT_LOCALOFFSET");
    ASSERT_NE(nullptr, pOffset);
    EXPECT_EQ("", pOffset->GetValue());

    // A Verify of the same clock finds nothing to compare them with.
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(0u, Shown()[0].rfind(std::string("Message: ") + NO_DIFFERENCES, 0)) << Shown()[0];

    // The Write leaves the clock's own values alone and names them.
    std::vector<const UnreadRecord*> apUnwritten;
    for (const UnreadRecord& record : RECORDS)
        apUnwritten.push_back(&record);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{NotWrittenBox(apUnwritten)}, Shown());
    for (const UnreadRecord& record : RECORDS)
    {
        EXPECT_EQ(0u, Written(record)) << record.name;
        EXPECT_EQ(record.secondClock, m_pSim->GetField(record.field)) << record.name;
    }
    EXPECT_EQ("", pOffset->GetValue());

    // What the technician enters into the emptied offset field and the
    // relay boxes is written; the rest is still left alone.  A relay box
    // left without a value is asked for, not sent unticked.
    pOffset->ChangeValue("+2:00");
    const char* const apszRelayBoxes[] = {"ID_CHECKBOX1", "ID_CHECKBOX2", "ID_CHECKBOX3",
                                          "ID_CHECKBOX4"};
    std::vector<wxCheckBox*> apRelay;
    for (const char* pszName : apszRelayBoxes)
    {
        apRelay.push_back(Find<wxCheckBox>(pFrame->OutputsPage(), pszName));
        ASSERT_NE(nullptr, apRelay.back()) << pszName;
    }
    Click(apRelay[1], true);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Invalid value for Relay on Out of Lock"}, Shown());
    EXPECT_TRUE(m_pSim->Writes().empty());
    EXPECT_EQ(4, m_pSim->GetField("RelayConfig"));

    for (wxCheckBox* pBox : {apRelay[0], apRelay[2], apRelay[3]})
        Click(pBox, false);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{NotWrittenBox({&RECORDS[1], &RECORDS[2], &RECORDS[3]})}, Shown());
    EXPECT_EQ(1u, Written(RECORDS[0]));
    EXPECT_EQ(120, m_pSim->GetField("LocalOffset"));
    EXPECT_EQ(1u, Written(RECORDS[4]));
    EXPECT_EQ(eRELAY_FAULT, m_pSim->GetField("RelayConfig"));
    EXPECT_EQ("+02:00", pOffset->GetValue());
}

// The daylight-saving record of a clock that did not report it: the page
// shows no mode and no rule, and a mode picked alone (Off and On show no
// rules) is not written with rules nobody chose.  The Write asks whether to
// go on without the record; cancelled, it sends nothing, and agreed to, it
// sends the rest and the clock keeps its record.  Once the clock reported
// the record, its rules go back with the mode picked.
TEST_F(UnreadValuesTest, ADaylightSavingModePickedWithoutItsRulesIsNotWritten)
{
    const std::pair<const char*, int> aClockRule[] = {
        {"DST.Mode", 1},          {"DST.StartDayOfWeek", 3}, {"DST.StartMinute", 45},
        {"DST.StartMonth", 5},    {"DST.StartWeek", 2},      {"DST.StopDayOfWeek", 4},
        {"DST.StopMinute", 1380}, {"DST.StopMonth", 8},      {"DST.StopWeek", 5}};
    for (const auto& field : aClockRule)
        ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    const std::vector<uint8_t> served = m_pSim->RecordBytes("DST");

    PagesFrame* pFrame = Start<PagesFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    m_pSim->AddFault(14, 0, SimFault::NakCode(1));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

    wxChoice* pMode = Find<wxChoice>(pFrame->TimePage(), "ID_CHOICE_DSTMODE");
    wxTextCtrl* pStart = Find<wxTextCtrl>(pFrame->TimePage(), "ID_TEXT_DSTSTART");
    wxChoice* pStopMonth = Find<wxChoice>(pFrame->TimePage(), "ID_CHOICE7");
    ASSERT_TRUE(pMode != nullptr && pStart != nullptr && pStopMonth != nullptr);
    EXPECT_EQ(wxNOT_FOUND, pMode->GetSelection());
    EXPECT_EQ("", pStart->GetValue());
    EXPECT_EQ(wxNOT_FOUND, pStopMonth->GetSelection());

    struct Pick
    {
        int mode;
        const char* box;
    };
    const std::string strQuestion = UnknownPartsQuestion({"Daylight Saving Time"}, UnknownPartsCause::eNEVER_GIVEN);
    const Pick aPicks[] = {
        {0, strQuestion.c_str()},
        {1, strQuestion.c_str()},
        // Auto shows the rules, empty, and asks for them.
        {2, "Message: Invalid value for DST Start Time"},
    };
    for (const Pick& pick : aPicks)
    {
        SCOPED_TRACE(pick.mode);
        Choose(pMode, pick.mode);
        EXPECT_EQ(pick.mode == 2, pStart->IsShown());
        EXPECT_EQ("", pStart->GetValue());
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{pick.box}, Shown());
        EXPECT_TRUE(m_pSim->Writes().empty());
        EXPECT_EQ(served, m_pSim->RecordBytes("DST"));
    }

    Choose(pMode, 1);
    EXPECT_EQ((std::vector<std::string>{strQuestion, WrittenExcept({"Time: Daylight Saving Time"})}),
              WriteAnswering(pFrame, wxID_YES));
    EXPECT_EQ(0u, Count(524));
    EXPECT_EQ(1u, Count(523));
    EXPECT_EQ(served, m_pSim->RecordBytes("DST"));
    EXPECT_EQ(1, pMode->GetSelection());

    // Reported by the clock, the rules go back as it holds them.
    m_pSim->ClearFaults();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    Choose(pMode, 0);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{}, Shown());
    std::vector<uint8_t> expected = served;
    expected[0] = 0;   // the mode byte
    ASSERT_EQ(1u, m_pSim->FramesWithId(524).size());
    EXPECT_EQ(expected, m_pSim->FramesWithId(524)[0].data);
    EXPECT_EQ(expected, m_pSim->RecordBytes("DST"));
}
}

namespace
{
// Read A, then Verify B.  B shows what A shows, and differs in what no field
// shows: the daylight-saving rules beside Off, and the pulse outputs' bits,
// times and widths.  A Write then gives B its own parts, and so does a file
// saved after that Verify and opened in a fresh window.  Where the Verify
// could not get B's record, the page cannot say what those parts are, and
// the Write asks whether to go on without the records before anything is
// sent.
TEST_F(UnreadValuesTest, AfterAVerifyTheClockKeepsItsOwnPartsThatNoFieldShows)
{
    struct Field
    {
        const char* pszName;
        double dA, dB;
    };
    const Field FIELDS[] = {
        {"DST.Mode", 0, 0},
        {"DST.StartMinute", 90, 60},
        {"DST.StartMonth", 3, 4},
        {"DST.StopWeek", 5, 1},
        {"PulseOutput[1].ModeByte", 0xF0, 0x30},   // Off
        {"PulseOutput[1].TimeSeconds", 3600, 7},
        {"PulseOutput[1].WidthHundredths", 50, 1},
        {"PulseOutput[0].ModeByte", 0xB5, 0x35},   // IRIG-B, time reference Local
        {"PulseOutput[0].TimeSeconds", 0, 12},
    };
    const struct
    {
        uint16_t ui16Refused;   // the request B refuses, 0: none
        std::string strBox;     // the Write's box
    } aCases[] = {
        {0, "Message: Successfully Wrote Device Configuration"},
        {14, UnknownPartsQuestion({"Daylight Saving Time"}, UnknownPartsCause::eVERIFY_MISSED)},
        {20, UnknownPartsQuestion({"Programmable Pulse", "IRIG-B"}, UnknownPartsCause::eVERIFY_MISSED)},
    };
    PagesFrame* pFrame = Start<PagesFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ui16Refused);
        for (const Field& field : FIELDS)
            ASSERT_TRUE(m_pSim->SetField(field.pszName, field.dA)) << field.pszName;
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = false;
        pFrame->m_bDisplayOperationSuccessMessage = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

        for (const Field& field : FIELDS)
            ASSERT_TRUE(m_pSim->SetField(field.pszName, field.dB));
        const std::vector<uint8_t> aB[] = {m_pSim->RecordBytes("DST"), m_pSim->RecordBytes("PulseOutput[0]"),
                                           m_pSim->RecordBytes("PulseOutput[1]")};
        if (c.ui16Refused != 0)
            m_pSim->AddFault(c.ui16Refused, 0, SimFault::NakCode(1));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        m_pSim->ClearFaults();

        pFrame->m_bDisplayOperationSuccessMessage = true;
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{c.strBox}, Shown());
        EXPECT_EQ(c.ui16Refused == 0 ? 1u : 0u, Count(524));
        EXPECT_EQ(c.ui16Refused == 0 ? 2u : 0u, Count(534));
        EXPECT_EQ(aB[0], m_pSim->RecordBytes("DST"));
        EXPECT_EQ(aB[1], m_pSim->RecordBytes("PulseOutput[0]"));
        EXPECT_EQ(aB[2], m_pSim->RecordBytes("PulseOutput[1]"));
        if (c.ui16Refused == 20)
        {
            // Agreed to, the Write gives B the rest and names the pulse
            // outputs, which stay as B holds them.
            EXPECT_EQ((std::vector<std::string>{c.strBox,
                                                WrittenExcept({"Outputs: IRIG-B", "Outputs: Programmable Pulse"})}),
                      WriteAnswering(pFrame, wxID_YES));
            EXPECT_EQ(1u, Count(524));
            EXPECT_EQ(0u, Count(534));
            EXPECT_EQ(aB[1], m_pSim->RecordBytes("PulseOutput[0]"));
            EXPECT_EQ(aB[2], m_pSim->RecordBytes("PulseOutput[1]"));
        }
        if (c.ui16Refused != 0)
            continue;

        // Saved after that Verify, the file gives B what the Write gave it.
        const wxString strPath = m_strDir + "/verified.5293";
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
        ASSERT_TRUE(wxFileExists(strPath));
        PagesFrame* pOpened = Start<PagesFrame>();
        pOpened->m_nAfterWriteDeviceOperation = 0;
        UseFileMenu(pOpened, wxUtilityFrame::ID_MENU_OPEN, strPath);
        ASSERT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pOpened, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(1u, Count(524));
        EXPECT_EQ(2u, Count(534));
        EXPECT_EQ(aB[0], m_pSim->RecordBytes("DST"));
        EXPECT_EQ(aB[1], m_pSim->RecordBytes("PulseOutput[0]"));
        EXPECT_EQ(aB[2], m_pSim->RecordBytes("PulseOutput[1]"));
        ASSERT_TRUE(CloseWindow(pOpened));
    }
}
}

namespace
{
// Read A, then Verify B, then pick the modes that show what Off hid: Auto on
// the Time page, Seconds Per Pulse on the Outputs page.  A field that no mode
// showed and nobody entered shows B's setting where the Verify brought B's
// record, and is empty where it did not, so that the mode asks for it: A's
// settings never reach B through fields nobody looked at.
TEST_F(UnreadValuesTest, AModePickedAfterAVerifyShowsTheVerifiedClocksHiddenSettingsOrAsks)
{
    struct Field
    {
        const char* pszName;
        double dA, dB;
    };
    const Field FIELDS[] = {
        {"DST.Mode", 0, 0},
        {"DST.StartMinute", 90, 60},
        {"DST.StartMonth", 3, 4},
        // Off, with polarity Negative and time reference Local on A alone.
        {"PulseOutput[1].ModeByte", 0xF0, 0x10},
    };
    const struct
    {
        uint16_t ui16Refused;    // the request B refuses at the Verify, 0: none
        std::string strWrite;    // the Write's box
        std::string strSave;     // the Save's box, empty where the file is written
    } aCases[] = {
        {0, "Message: Successfully Wrote Device Configuration", ""},
        {14, "Message: Invalid value for DST Start Time", "Message: Invalid value for DST Start Time"},
        {20, UnknownPartsQuestion({"Programmable Pulse", "IRIG-B"}, UnknownPartsCause::eVERIFY_MISSED),
         "Message: Invalid value for Programmable Pulse Polarity"},
    };
    PagesFrame* pFrame = Start<PagesFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    wxChoice* pDSTMode = Find<wxChoice>(pFrame->TimePage(), "ID_CHOICE_DSTMODE");
    wxTextCtrl* pStart = Find<wxTextCtrl>(pFrame->TimePage(), "ID_TEXT_DSTSTART");
    wxChoice* pStartMonth = Find<wxChoice>(pFrame->TimePage(), "ID_CHOICE4");
    wxChoice* pPulseMode = Find<wxChoice>(pFrame->OutputsPage(), "ID_CHOICE_PROGRAMMABLEPULSE_MODE");
    wxChoice* pPolarity = Find<wxChoice>(pFrame->OutputsPage(), "ID_CHOICE4");
    wxChoice* pTimeReference = Find<wxChoice>(pFrame->OutputsPage(), "ID_CHOICE5");
    ASSERT_TRUE(pDSTMode && pStart && pStartMonth && pPulseMode && pPolarity && pTimeReference);
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ui16Refused);
        for (const Field& field : FIELDS)
            ASSERT_TRUE(m_pSim->SetField(field.pszName, field.dA)) << field.pszName;
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = false;
        pFrame->m_bDisplayOperationSuccessMessage = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

        for (const Field& field : FIELDS)
            ASSERT_TRUE(m_pSim->SetField(field.pszName, field.dB));
        std::vector<uint8_t> dstB = m_pSim->RecordBytes("DST");
        const std::vector<uint8_t> pulseB = m_pSim->RecordBytes("PulseOutput[1]");
        if (c.ui16Refused != 0)
            m_pSim->AddFault(c.ui16Refused, 0, SimFault::NakCode(1));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        m_pSim->ClearFaults();

        Choose(pDSTMode, 2);
        Choose(pPulseMode, 1);
        const bool bDST = c.ui16Refused != 14;
        const bool bPulse = c.ui16Refused != 20;
        EXPECT_EQ(bDST ? "01:00" : "", pStart->GetValue());
        EXPECT_EQ(bDST ? 4 : wxNOT_FOUND, pStartMonth->GetSelection());
        EXPECT_EQ(bPulse ? 0 : wxNOT_FOUND, pPolarity->GetSelection());
        EXPECT_EQ(bPulse ? 0 : wxNOT_FOUND, pTimeReference->GetSelection());

        pFrame->m_bDisplayOperationSuccessMessage = true;
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{c.strWrite}, Shown());
        if (c.ui16Refused == 0)
        {
            dstB[0] = 2;   // the mode byte: Auto
            EXPECT_EQ(dstB, m_pSim->RecordBytes("DST"));
            EXPECT_EQ(0x11, m_pSim->GetField("PulseOutput[1].ModeByte"));
            continue;
        }
        EXPECT_TRUE(m_pSim->Writes().empty());
        EXPECT_EQ(dstB, m_pSim->RecordBytes("DST"));
        EXPECT_EQ(pulseB, m_pSim->RecordBytes("PulseOutput[1]"));

        // Nor does a file carry A's settings to B.
        const wxString strPath = m_strDir + wxString::Format("/asked%u.5293", c.ui16Refused);
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(c.strSave, Shown().back());
        EXPECT_FALSE(wxFileExists(strPath));
    }
}

// What the technician entered into fields the mode now hides is his, and a
// Verify that could not bring the record leaves it as he entered it.
TEST_F(UnreadValuesTest, AnEntryAModeHidesStaysThroughAVerify)
{
    PagesFrame* pFrame = Start<PagesFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(m_pSim->SetField("DST.Mode", 0));
    ASSERT_TRUE(m_pSim->SetField("PulseOutput[1].ModeByte", 0));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

    wxChoice* pDSTMode = Find<wxChoice>(pFrame->TimePage(), "ID_CHOICE_DSTMODE");
    wxChoice* pStartMonth = Find<wxChoice>(pFrame->TimePage(), "ID_CHOICE4");
    wxChoice* pPulseMode = Find<wxChoice>(pFrame->OutputsPage(), "ID_CHOICE_PROGRAMMABLEPULSE_MODE");
    wxChoice* pPolarity = Find<wxChoice>(pFrame->OutputsPage(), "ID_CHOICE4");
    wxChoice* pTimeReference = Find<wxChoice>(pFrame->OutputsPage(), "ID_CHOICE5");
    ASSERT_TRUE(pDSTMode && pStartMonth && pPulseMode && pPolarity && pTimeReference);
    Choose(pDSTMode, 2);
    Choose(pStartMonth, 7);
    Choose(pDSTMode, 0);
    Choose(pPulseMode, 1);
    Choose(pPolarity, 1);
    Choose(pPulseMode, 0);

    m_pSim->AddFault(14, 0, SimFault::NakCode(1));
    m_pSim->AddFault(20, 0, SimFault::NakCode(1));
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));

    Choose(pDSTMode, 2);
    Choose(pPulseMode, 1);
    EXPECT_EQ(7, pStartMonth->GetSelection());
    EXPECT_EQ(1, pPolarity->GetSelection());
    // Shown before, never chosen: the Verify did not bring it.
    EXPECT_EQ(wxNOT_FOUND, pTimeReference->GetSelection());
}
}
