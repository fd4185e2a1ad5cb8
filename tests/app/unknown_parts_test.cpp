// Records that carry settings no field shows, across the pages, in the real
// window against the clock simulator.  A Verify that did not read some of
// them changes nothing a Save keeps: Read, Verify, Save, Open and Write
// leave the clock as it was.  A Write that cannot send such a record whole
// does not refuse the rest: it asks once, naming every record and why, and
// the technician's entries stay whatever the answer.  An entry into a
// record the clock never reports can be left out, and a second Verify that
// reads the records lets everything go.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <dlfcn.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CommunicationTab.h"
#include "FaultsTab.h"
#include "MiscellaneousTab.h"
#include "OptionTab.h"
#include "OutputsTab.h"
#include "TimeTab.h"
#include "UnknownParts.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

namespace
{
class PartsFrame : public OpsFrame
{
public:
    template <class T> T* On(wxWindow* pPage, const char* pszName) { return PageTest::Find<T>(pPage, pszName); }
    wxChoice* Backlight() { return On<wxChoice>(m_pMiscellaneousTab, "ID_CHOICE3"); }
    wxTextCtrl* Offset() { return On<wxTextCtrl>(m_pTimeTab, "ID_TEXT_LOCALOFFSET"); }
    wxCheckBox* FaultBox(const char* pszName) { return On<wxCheckBox>(m_pFaultsTab, pszName); }
    wxChoice* DSTMode() { return On<wxChoice>(m_pTimeTab, "ID_CHOICE_DSTMODE"); }
    wxCheckBox* Gps() { return On<wxCheckBox>(m_pMiscellaneousTab, "ID_CHECKBOX_GPSENABLE"); }
    wxChoice* Board() { return On<wxChoice>(m_pOptionTab, "ID_CHOICE_OPTIONBOARD"); }
    wxChoice* BroadcastMode(int nPort)
    {
        return On<wxChoice>(m_pCommunicationTab[nPort], "ID_CHOICE_BROADCASTMODE");
    }
    wxChoice* PulseMode() { return On<wxChoice>(m_pOutputsTab, "ID_CHOICE_PROGRAMMABLEPULSE_MODE"); }
    std::string CurrentPage() const
    {
        return std::string(m_pNotebook->GetPageText(m_pNotebook->GetSelection()).utf8_str());
    }
    void ShowFirstPage() { m_pNotebook->SetSelection(0); }
};

// A click on a box as the technician gives it: through GTK, which also ends
// a box's undetermined state as it does for a person.
void ClickBox(wxCheckBox* pBox)
{
    static const auto pClicked = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_button_clicked"));
    ASSERT_NE(nullptr, pClicked);
    ASSERT_NE(nullptr, pBox);
    pClicked(pBox->GetHandle());
    PumpEvents(10);
}

// The records a Write gives the clock.
const char* const WRITTEN_RECORDS[] = {
    "GNSSSource",         "LCDBacklight",       "LocalOffset",   "DST",           "OutOfLockTime",
    "CableDelay",         "EventInput",         "Broadcast",     "PulseOutput[1]", "PulseOutput[0]",
    "AuxBoard",           "ComPort[0]",         "ComPort[1]",    "CustomBroadcast[0]", "CustomBroadcast[1]",
    "RelayConfig",        "CDisplayFormat",     "AntennaVoltage", "PowerSupply",  "AuxBoardTimeDeviation",
    "FaultMask",          "FaultLatch",         "SpoofDetection", "SpoofAutoRelock", "SpoofRelock"};

class UnknownPartsTest : public OperationsTest
{
protected:
    PartsFrame* StartQuiet()
    {
        PartsFrame* pFrame = Start<PartsFrame>();
        pFrame->m_nAfterWriteDeviceOperation = 0;
        return pFrame;
    }

    // A clock whose records carry settings of their own that no field shows,
    // none of them the built-in ones: daylight saving On with its own rules,
    // both ports on Interrogate with the local time reference, a GNSS
    // parameter and bits without a box, board flags, fault bits without a
    // row, the monitor's local time reference, the voltage's and the delay's
    // parameters, and values finer than their fields show (a backlight byte
    // shown as "Off", volts behind two decimals, seconds behind minutes).
    void BecomeClockWithHiddenSettings()
    {
        const std::pair<const char*, double> FIELDS[] = {
            {"DST.Mode", 1},          {"DST.StartWeek", 2},       {"DST.StartDayOfWeek", 6},
            {"DST.StartMonth", 3},    {"DST.StartMinute", 60},    {"DST.StopWeek", 4},
            {"DST.StopDayOfWeek", 6}, {"DST.StopMonth", 9},       {"DST.StopMinute", 180},
            {"Broadcast.Com1Mode", 0}, {"Broadcast.Com1TimeReference", 1}, {"Broadcast.Com2Mode", 0},
            {"Broadcast.Com2TimeReference", 1}, {"GNSSSource.Parameter", 5}, {"GNSSSource.Mask", 0x67},
            {"AuxBoard.Flags", 0x04}, {"FaultMask", 0x8003},     {"FaultLatch", 0x4001},
            {"EventInput.MonitorTimeReference", 1}, {"LCDBacklight", 15},   {"OutOfLockTime", 330},
            {"CableDelay.Parameter", 2}, {"AntennaVoltage.Parameter", 3}, {"AntennaVoltage.Volts", 4.125}};
        for (const auto& field : FIELDS)
            ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    }

    std::map<std::string, std::vector<uint8_t>> ClockRecords() const
    {
        std::map<std::string, std::vector<uint8_t>> records;
        for (const char* pszRecord : WRITTEN_RECORDS)
            records[pszRecord] = m_pSim->RecordBytes(pszRecord);
        return records;
    }

    // Reads (bRead) or verifies the clock while it leaves the requests
    // unanswered; with bForgive the preference forgives them.
    void Transfer(PartsFrame* pFrame, bool bRead, const std::vector<uint16_t>& aUnanswered, bool bForgive)
    {
        for (uint16_t ui16Request : aUnanswered)
            m_pSim->AddFault(ui16Request, 0, SimFault::Silence());
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = bForgive;
        ASSERT_TRUE(Run(pFrame, bRead ? wxUtilityFrame::ID_MENU_READ : wxUtilityFrame::ID_MENU_VERIFY, 90000));
        m_pSim->ClearFaults();
    }

    // File > Save or Open of a path; the boxes shown after the file dialog.
    std::vector<std::string> UseFile(PartsFrame* pFrame, int nMenuId, const wxString& strPath)
    {
        UseFileMenu(pFrame, nMenuId, strPath);
        std::vector<std::string> boxes = Shown();
        if (!boxes.empty())
            boxes.erase(boxes.begin());
        return boxes;
    }

    // A file's settings: its text without the time stamp and without what
    // it records of the clock's state (its identity and security level),
    // which is the clock's as the last Verify saw it.
    static std::string FileSettings(const wxString& strPath)
    {
        wxString strText;
        wxFFile file(strPath);
        EXPECT_TRUE(file.IsOpened() && file.ReadAll(&strText));
        std::string strKept;
        bool bState = false;
        for (const wxString& strLine : wxSplit(strText, '\n', '\0'))
        {
            if (strLine.StartsWith("["))
                bState = strLine == "[DeviceInfo]" || strLine == "[Receiver]";
            if (!bState && !strLine.StartsWith("FileWriteDate=") && !strLine.StartsWith("SecurityLevel="))
                strKept += std::string(strLine.utf8_str()) + "\n";
        }
        return strKept;
    }

    // The technician's own entries, on pages none of the records is on.
    static void EnterBacklightAndOffset(PartsFrame* pFrame)
    {
        PageTest::Choose(pFrame->Backlight(), pFrame->Backlight()->FindString("Auto"));
        PageTest::Type(pFrame->Offset(), "-06:00");
    }
    static void ExpectBacklightAndOffset(PartsFrame* pFrame)
    {
        EXPECT_EQ("Auto", pFrame->Backlight()->GetStringSelection());
        EXPECT_EQ("-06:00", pFrame->Offset()->GetValue());
    }
};

// Read, then a Verify of the same clock that did not read some records: one
// that stopped at an unanswered request, and forgiven ones.  A Save then
// writes the file a Save before the Verify wrote, with no box; that file,
// opened and written, leaves the clock as it was.  A Write straight after
// the Verify names every record the Verify missed, and written without
// them leaves the clock as it was too.
TEST_F(UnknownPartsTest, ReadAVerifyThatMissedRecordsSaveOpenAndWriteLeaveTheClockAsItWas)
{
    const struct
    {
        const char* pszCase;
        std::vector<uint16_t> aUnanswered;
        bool bForgive;
        std::vector<std::string> astrMissed;   // the records the Write names
        std::vector<std::string> astrLeftOut;  // the same, as its result box lists them
    } aCases[] = {
        {"stopped at 6", {6}, false,
         {"Fault Mask", "Fault Latch", "COM 1 and COM 2: Broadcast", "COM 1: Broadcast Custom Format",
          "COM 2: Broadcast Custom Format", "Daylight Saving Time", "Programmable Pulse", "IRIG-B", "LCD Backlight",
          "Antenna Voltage", "System Delay", "Out of Lock Detection", "GNSS Source", "Auxiliary Board"},
         {"Misc: GNSS Source", "COM 1 and COM 2: Broadcast", "COM 1: Broadcast Custom Format",
          "COM 2: Broadcast Custom Format", "Time: Daylight Saving Time", "Misc: Out of Lock Detection",
          "Outputs: IRIG-B", "Outputs: Programmable Pulse", "Misc: LCD Backlight", "Misc: Antenna Voltage",
          "Misc: System Delay", "Options: Auxiliary Board", "Faults: Mask", "Faults: Latch"}},
        {"forgiven 14 and 19", {14, 19}, true, {"COM 1 and COM 2: Broadcast", "Daylight Saving Time"},
         {"COM 1 and COM 2: Broadcast", "Time: Daylight Saving Time"}},
        {"forgiven 6, 18, 21, 50 and 66", {6, 18, 21, 50, 66}, true,
         {"Fault Mask", "Fault Latch", "GNSS Source", "Auxiliary Board"},
         {"Misc: GNSS Source", "Options: Auxiliary Board", "Faults: Mask", "Faults: Latch"}},
    };
    BecomeClockWithHiddenSettings();
    PartsFrame* pFrame = StartQuiet();
    const wxString strBefore = m_strDir + "/before.5293";
    const wxString strAfter = m_strDir + "/after.5293";
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        Transfer(pFrame, true, {}, false);
        const auto clock = ClockRecords();
        ASSERT_EQ(std::vector<std::string>{}, UseFile(pFrame, wxUtilityFrame::ID_MENU_SAVE, strBefore));

        Transfer(pFrame, false, c.aUnanswered, c.bForgive);
        EXPECT_EQ(std::vector<std::string>{}, UseFile(pFrame, wxUtilityFrame::ID_MENU_SAVE, strAfter));
        EXPECT_EQ(FileSettings(strBefore), FileSettings(strAfter));

        // Written at once, without the records the Verify did not read: the
        // question names each record the result box lists as left out.
        EXPECT_EQ((std::vector<std::string>{UnknownPartsQuestion(c.astrMissed, UnknownPartsCause::eVERIFY_MISSED),
                                            WrittenExcept(c.astrLeftOut)}),
                  WriteAnswering(pFrame, wxID_YES));
        EXPECT_EQ(clock, ClockRecords());

        EXPECT_EQ(std::vector<std::string>{}, UseFile(pFrame, wxUtilityFrame::ID_MENU_OPEN, strAfter));
        EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"},
                  WriteAnswering(pFrame, wxID_NO));
        EXPECT_EQ(clock, ClockRecords());
    }
}

// A record the clock does not report, in turn each one that carries
// settings no field shows.  Missed by a Verify after a Read: the Write names
// it as missed by the Verify and the entries stay when it is cancelled; a
// Verify that reads it again lets everything go.  Never reported: an entry
// into it (a box ticked and unticked again, a mode or board picked) is
// named as never read; written without it, the rest reaches the clock, the
// record does not, and the result box says why.
TEST_F(UnknownPartsTest, ARecordTheClockDoesNotReportNeverBlocksTheOthers)
{
    const struct
    {
        uint16_t ui16Request;
        const char* pszLabel;     // in the Write's question
        std::vector<std::string> astrMissed;   // the records a Verify without the request misses
        const char* pszRecord;    // in the simulator
        const char* pszDevice;    // in the result box
        const char* pszPage;      // the page the record is on
        std::function<void(PartsFrame*)> enter;
    } aCases[] = {
        {50, "Fault Mask", {"Fault Mask"}, "FaultMask", "Faults: Mask", "Faults",
         [](PartsFrame* pFrame) {
             ClickBox(pFrame->FaultBox("ID_CHECKBOX38"));
             ClickBox(pFrame->FaultBox("ID_CHECKBOX38"));
         }},
        {66, "Fault Latch", {"Fault Latch"}, "FaultLatch", "Faults: Latch", "Faults",
         [](PartsFrame* pFrame) { ClickBox(pFrame->FaultBox("ID_CHECKBOX42")); }},
        {14, "Daylight Saving Time", {"Daylight Saving Time"}, "DST", "Time: Daylight Saving Time", "Time",
         [](PartsFrame* pFrame) { PageTest::Choose(pFrame->DSTMode(), 1); }},
        {6, "GNSS Source", {"GNSS Source"}, "GNSSSource", "Misc: GNSS Source", "Misc",
         [](PartsFrame* pFrame) { ClickBox(pFrame->Gps()); }},
        {21, "Auxiliary Board", {"Auxiliary Board"}, "AuxBoard", "Options: Auxiliary Board", "Options",
         [](PartsFrame* pFrame) { PageTest::Choose(pFrame->Board(), 1); }},
        {19, "COM 1 and COM 2: Broadcast", {"COM 1 and COM 2: Broadcast"}, "Broadcast", "COM 1 and COM 2: Broadcast", "COM 1",
         [](PartsFrame* pFrame) { PageTest::Choose(pFrame->BroadcastMode(0), 1); }},
        // One request reads both outputs.
        {20, "Programmable Pulse", {"Programmable Pulse", "IRIG-B"}, "PulseOutput[1]", "Outputs: Programmable Pulse", "Outputs",
         [](PartsFrame* pFrame) { PageTest::Choose(pFrame->PulseMode(), 0); }},
    };
    BecomeClockWithHiddenSettings();
    PartsFrame* pFrame = StartQuiet();
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszLabel);

        // Missed by a Verify.
        Transfer(pFrame, true, {}, false);
        EnterBacklightAndOffset(pFrame);
        Transfer(pFrame, false, {c.ui16Request}, true);
        pFrame->ShowFirstPage();
        EXPECT_EQ(std::vector<std::string>{UnknownPartsQuestion(c.astrMissed, UnknownPartsCause::eVERIFY_MISSED)},
                  WriteAnswering(pFrame, wxID_NO));
        EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
        EXPECT_EQ(c.pszPage, pFrame->CurrentPage());
        ExpectBacklightAndOffset(pFrame);
        Transfer(pFrame, false, {}, false);
        EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"},
                  WriteAnswering(pFrame, wxID_NO));
        EXPECT_EQ(30, m_pSim->GetField("LCDBacklight"));
        EXPECT_EQ(-360, m_pSim->GetField("LocalOffset"));

        // Never reported.
        m_pSim->SetField("LCDBacklight", 254);
        m_pSim->SetField("LocalOffset", -300);
        m_pSim->AddFault(c.ui16Request, 0, SimFault::NakCode(2));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        const std::vector<uint8_t> record = m_pSim->RecordBytes(c.pszRecord);
        EnterBacklightAndOffset(pFrame);
        c.enter(pFrame);
        const std::string strAsked = UnknownPartsQuestion({c.pszLabel}, UnknownPartsCause::eNEVER_GIVEN);
        pFrame->ShowFirstPage();
        EXPECT_EQ(std::vector<std::string>{strAsked}, WriteAnswering(pFrame, wxID_NO));
        EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
        EXPECT_EQ(c.pszPage, pFrame->CurrentPage());
        ExpectBacklightAndOffset(pFrame);

        const std::vector<std::string> boxes = WriteAnswering(pFrame, wxID_YES);
        ASSERT_EQ(2u, boxes.size());
        EXPECT_EQ(strAsked, boxes[0]);
        EXPECT_NE(std::string::npos, boxes[1].find("\n" + LeftOutLine(c.pszDevice))) << boxes[1];
        EXPECT_EQ(30, m_pSim->GetField("LCDBacklight"));
        EXPECT_EQ(-360, m_pSim->GetField("LocalOffset"));
        EXPECT_EQ(record, m_pSim->RecordBytes(c.pszRecord));
        ExpectBacklightAndOffset(pFrame);
        m_pSim->ClearFaults();
    }
}

// A Write without the records a Verify did not read that stops part-way
// counts, of the settings it had to send, only those it sends: the records
// left out are not among them.
TEST_F(UnknownPartsTest, AWriteWithoutThemThatStopsCountsOnlyWhatItSends)
{
    BecomeClockWithHiddenSettings();
    PartsFrame* pFrame = StartQuiet();
    Transfer(pFrame, true, {}, false);
    KeepLinkSettings(pFrame->m_Device);
    Transfer(pFrame, false, {14, 19}, true);

    m_pSim->AddFault(533, 0, SimFault::Silence());   // the status relay, after seven settings sent
    m_pSim->ClearLog();
    ClearDialogs();
    ScriptAnswer(wxID_YES);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    EXPECT_EQ((std::vector<std::string>{
                  UnknownPartsQuestion({"COM 1 and COM 2: Broadcast", "Daylight Saving Time"},
                                       UnknownPartsCause::eVERIFY_MISSED),
                  "Message: Communication Receive Error\n\nThe write stopped after the clock had acknowledged 7 of "
                  "23 settings: it now holds part of the new configuration. Writing again completes it."}),
              Shown());
    EXPECT_EQ(0u, Count(528));
    EXPECT_EQ(0u, Count(524));
    m_pSim->ClearFaults();
}

// The Save's question offers its own buttons, and Cancel writes no file.
TEST_F(UnknownPartsTest, TheSavesQuestionOffersSaveWithoutThemOrCancel)
{
    PartsFrame* pFrame = StartQuiet();
    Transfer(pFrame, true, {6}, true);   // the clock does not report its GNSS source
    ClickBox(pFrame->Gps());
    const wxString strPath = m_strDir + "/asked.5293";
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
    ASSERT_EQ(2u, Dialogs().size());
    EXPECT_EQ(UnknownPartsQuestion({"GNSS Source"}, UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE),
              Shown()[1]);
    EXPECT_EQ(UnknownPartsButtons(UnknownPartsAction::eSAVE), Buttons(Dialogs()[1]));
    EXPECT_FALSE(wxFileExists(strPath));
}
}
