// The COM pages in the real window against the clock simulator: a Write
// sends for the two clock ports only what the clock reported, a file held or
// the technician entered, and never completes an entry with defaults; a
// broadcast mode the clock reported stays what the page shows; and 7 data
// bits for the port the PC is cabled to are asked about before anything is
// written, wherever they came from.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/richmsgdlg.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../pages/PageTestSupport.h"
#include "CommunicationTab.h"
#include "PageHelpers.h"
#include "UnknownParts.h"
#include "operations_fixture.h"

namespace
{
const char* const NOT_GIVEN = " (no value was read, opened or entered)";
const char* const BROADCAST = "COM 1 and COM 2: Broadcast";

const char* const SEVEN_BITS_WARNING =
    "Warning: Changing this COM Port's Data Bits setting to 7-Bits\nwill prevent this application from "
    "communicating with\nthe device once this setting is applied.\n\nAre you sure you want do this?";

class ComFrame : public OpsFrame
{
public:
    // The rows of the last Verify.
    std::vector<wxString> astrVerifyRows;
    void CompareControlValues(wxArrayString& aRows) override
    {
        OpsFrame::CompareControlValues(aRows);
        astrVerifyRows.assign(aRows.begin(), aRows.end());
    }
    wxWindow* CurrentPage() const { return m_pNotebook->GetCurrentPage(); }
    wxWindow* ComPage(int nPort) const { return m_pCommunicationTab[nPort]; }

    wxChoice* Choice(int nPort, const char* pszName) const
    {
        return wxDynamicCast(wxWindow::FindWindowByName(pszName, m_pCommunicationTab[nPort]), wxChoice);
    }
    wxTextCtrl* Format(int nPort) const
    {
        return wxDynamicCast(wxWindow::FindWindowByName("ID_TEXTCTRL1", m_pCommunicationTab[nPort]), wxTextCtrl);
    }
    // The Options page's board type: the choice that offers the monitor board.
    wxChoice* BoardType()
    {
        std::vector<wxWindow*> apWindows{this};
        for (size_t i = 0; i < apWindows.size(); ++i)
        {
            wxChoice* pChoice = dynamic_cast<wxChoice*>(apWindows[i]);
            if (pChoice != nullptr && pChoice->FindString("System Time & Frequency") != wxNOT_FOUND)
                return pChoice;
            for (wxWindow* pChild : apWindows[i]->GetChildren())
                apWindows.push_back(pChild);
        }
        return nullptr;
    }
};

// The technician picks item n.
void Pick(wxChoice* pChoice, int n)
{
    ASSERT_NE(nullptr, pChoice);
    PageTest::Choose(pChoice, n);
}

// The technician types the text into the field.
void Enter(wxTextCtrl* pText, const wxString& strText)
{
    ASSERT_NE(nullptr, pText);
    pText->ChangeValue(strText);
    pText->MarkDirty();
    wxCommandEvent event(wxEVT_TEXT, pText->GetId());
    event.SetEventObject(pText);
    pText->GetEventHandler()->ProcessEvent(event);
    wxTheApp->ProcessPendingEvents();
}

// A Yes/No warning box answered as given.
DialogAnswer Answer(int nId)
{
    DialogAnswer answer;
    answer.nId = nId;
    answer.configure = [](wxDialog* pDialog) { ASSERT_NE(nullptr, dynamic_cast<wxRichMessageDialog*>(pDialog)); };
    return answer;
}

class ComPagesWriteTest : public OperationsTest
{
protected:
    ComFrame* StartQuiet()
    {
        ComFrame* pFrame = Start<ComFrame>();
        pFrame->m_bDisplayOperationSuccessMessage = false;
        return pFrame;
    }

    // Reads the clock; answers from requests listed in aUnanswered are
    // refused, and forgiven by the preference.
    void Read(ComFrame* pFrame, const std::vector<uint16_t>& aUnanswered = {})
    {
        m_pSim->ClearFaults();
        for (uint16_t ui16Request : aUnanswered)
            m_pSim->AddFault(ui16Request, 0, SimFault::NakCode(2));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = !aUnanswered.empty();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        ClearDialogs();
    }

    // Verifies the clock; answers from requests listed in aUnanswered are
    // refused, and forgiven by the preference.
    void Verify(ComFrame* pFrame, const std::vector<uint16_t>& aUnanswered = {})
    {
        m_pSim->ClearFaults();
        for (uint16_t ui16Request : aUnanswered)
            m_pSim->AddFault(ui16Request, 0, SimFault::NakCode(2));
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = !aUnanswered.empty();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        m_pSim->ClearFaults();
        ClearDialogs();
    }

    // The data of the one frame the last Write sent with each id.
    std::map<uint16_t, std::vector<uint8_t>> Sent(const std::vector<uint16_t>& aIds) const
    {
        std::map<uint16_t, std::vector<uint8_t>> sent;
        for (uint16_t ui16Id : aIds)
        {
            const std::vector<SimRequest> frames = m_pSim->FramesWithId(ui16Id);
            EXPECT_EQ(1u, frames.size()) << ui16Id;
            if (!frames.empty())
                sent[ui16Id] = frames[0].data;
        }
        return sent;
    }

    // Writes with nothing after it; the boxes shown.
    std::vector<std::string> Write(ComFrame* pFrame, uint8_t ui8After = 0)
    {
        m_pSim->ClearLog();
        pFrame->m_nAfterWriteDeviceOperation = ui8After;
        ClearDialogs();
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        return Shown();
    }

    // Clock A (the simulator's defaults) or clock B, with other values in
    // the COM records (the link's own port aside).
    void BecomeClock(char cClock)
    {
        const bool bB = cClock == 'B';
        m_pSim->SetField("ComPort[1].BaudRate", bB ? 2 : 4);
        m_pSim->SetField("Broadcast.Com1Mode", bB ? 8 : 3);
        m_pSim->SetField("Broadcast.Com2TimeReference", bB ? 1 : 0);
        m_pSim->SetText("CustomBroadcast[0]", bB ? "second clock" : "COM1 custom <1>");
    }
};

// Clock A is read in full; clock B answers some requests with a refusal that
// the preference forgives.  What B did not report is compared with nothing
// by a Verify (which cannot read it either), and a Write leaves B's value as
// it is, neither A's nor what the page shows in its place, and names it.
TEST_F(ComPagesWriteTest, ForgivenReadLeavesTheUnreportedRecordsAsTheClockHasThem)
{
    struct Case
    {
        const char* pszWhat;
        uint16_t ui16Request;
        std::vector<uint16_t> aUnsent;
        std::vector<const char*> aNamed;
    };
    const Case cases[] = {
        {"port settings", 9, {515}, {"COM 2: Port Setting", "COM 1: Port Setting"}},
        {"broadcast", 19, {528}, {"COM 1 and COM 2: Broadcast"}},
        {"COM 1 custom format", 23, {531}, {"COM 1: Broadcast Custom Format"}},
    };
    ComFrame* pFrame = StartQuiet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        BecomeClock('A');
        Read(pFrame);
        BecomeClock('B');
        Read(pFrame, {c.ui16Request});
        const SimRecordStore before = m_pSim->Records();

        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(0u, Shown()[0].find(std::string("Message: ") + NO_DIFFERENCES)) << Shown()[0];

        std::string strBox = "Message: Device Configuration was written, except for these settings:";
        for (const char* pszNamed : c.aNamed)
            strBox += std::string("\n") + pszNamed + NOT_GIVEN;
        EXPECT_EQ(std::vector<std::string>{strBox}, Write(pFrame));
        for (uint16_t ui16Id : c.aUnsent)
            EXPECT_EQ(0u, Count(ui16Id)) << ui16Id;
        for (const char* pszRecord : {"ComPort[0]", "ComPort[1]", "Broadcast", "CustomBroadcast[0]"})
            EXPECT_EQ(before.Bytes(pszRecord), m_pSim->Records().Bytes(pszRecord)) << pszRecord;
    }
}

// Clock B's port and broadcast records go unanswered in a forgiven Read.
// The pages show no value for them (not defaults, not clock A's), a Verify
// lists B's values against empty ones, and an entry is never completed: the
// Write asks for the rest of the port settings, or, for the broadcast record
// whose one message carries both ports, for the other port's half (the
// Verify reported the reserved values no field shows).  Nothing reaches the
// clock until then.
TEST_F(ComPagesWriteTest, AnEntryIntoARecordTheClockDidNotReportIsAskedForNotCompleted)
{
    struct Case
    {
        const char* pszWhat;
        uint16_t ui16Request;
        int nRequestPort;   // the request's port byte; -1 any
        std::vector<std::pair<int, const char*>> aEmptied;   // (page, choice)
        std::vector<wxString> astrVerifyRows;
        std::function<void(ComFrame*)> enter;
        int nRefusingPort;
        std::string strRefusal;
    };
    const std::vector<std::pair<int, const char*>> broadcastChoices = {
        {0, "ID_CHOICE_BROADCASTMODE"}, {0, "ID_CHOICE6"}, {1, "ID_CHOICE_BROADCASTMODE"}, {1, "ID_CHOICE6"}};
    const std::vector<wxString> broadcastRows = {
        "COM 1 Broadcast Mode\t \tCustom", "COM 1 Broadcast Time Reference\t \tLocal",
        "COM 2 Broadcast Mode\t \tYear + ASCII", "COM 2 Broadcast Time Reference\t \tLocal"};
    const Case cases[] = {
        {"COM 2 port settings", 9, 1,
         {{1, "ID_CHOICE1"}, {1, "ID_CHOICE2"}, {1, "ID_CHOICE3"}, {1, "ID_CHOICE4"}},
         {"COM 2 Baud Rate\t \t19200", "COM 2 Data Bits\t \t7-Bits", "COM 2 Parity\t \tEven",
          "COM 2 Stop Bits\t \t1-Bit"},
         [](ComFrame* pFrame) { Pick(pFrame->Choice(1, "ID_CHOICE1"), 3); }, 1,
         "Message: Invalid value for COM 2 Data Bits"},
        {"broadcast, COM 1's half entered", 19, -1, broadcastChoices, broadcastRows,
         [](ComFrame* pFrame) {
             Pick(pFrame->Choice(0, "ID_CHOICE_BROADCASTMODE"), 4);
             Pick(pFrame->Choice(0, "ID_CHOICE6"), 1);
         },
         1, "Message: Invalid value for COM 2 Broadcast Mode"},
        {"broadcast, COM 2's time reference entered", 19, -1, broadcastChoices, broadcastRows,
         [](ComFrame* pFrame) { Pick(pFrame->Choice(1, "ID_CHOICE6"), 0); }, 0,
         "Message: Invalid value for COM 1 Broadcast Mode"},
    };
    ComFrame* pFrame = StartQuiet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        BecomeClock('A');
        Read(pFrame);
        // Clock B: COM 2 at 19200 7E1, both ports broadcasting in Local time.
        BecomeClock('B');
        for (const auto& field : std::vector<std::pair<const char*, int>>{
                 {"ComPort[1].BaudRate", 4}, {"ComPort[1].DataBits", 0}, {"ComPort[1].Parity", 1},
                 {"ComPort[1].StopBits", 0},
                 {"Broadcast.Com1TimeReference", 1}})
            ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
        const uint16_t ui16Request = c.ui16Request;
        const int nPort = c.nRequestPort;
        m_pSim->SetRequestHandler([ui16Request, nPort](const SimRequest& rq, ClockSimulator& sim) {
            if (rq.id != ui16Request || (nPort >= 0 && (rq.data.empty() || rq.data[0] != nPort)))
                return false;
            sim.SendNak(2);
            return true;
        });
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        ClearDialogs();
        m_pSim->SetRequestHandler(nullptr);
        const SimRecordStore before = m_pSim->Records();
        for (const auto& emptied : c.aEmptied)
            EXPECT_EQ(wxNOT_FOUND, pFrame->Choice(emptied.first, emptied.second)->GetSelection())
                << emptied.first << " " << emptied.second;

        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        EXPECT_EQ(c.astrVerifyRows, pFrame->astrVerifyRows);

        c.enter(pFrame);
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{c.strRefusal}, Shown());
        EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
        EXPECT_EQ(pFrame->ComPage(c.nRefusingPort), pFrame->CurrentPage());
        for (const char* pszRecord : {"ComPort[0]", "ComPort[1]", "Broadcast"})
            EXPECT_EQ(before.Bytes(pszRecord), m_pSim->Records().Bytes(pszRecord)) << pszRecord;
    }

    // Port settings completed, and a format string (which shows whole), are
    // written as entered.
    wxChoice* apCom2[] = {pFrame->Choice(1, "ID_CHOICE1"), pFrame->Choice(1, "ID_CHOICE2"),
                          pFrame->Choice(1, "ID_CHOICE3"), pFrame->Choice(1, "ID_CHOICE4")};
    Read(pFrame, {9, 23});
    Pick(apCom2[0], 3);
    Pick(apCom2[1], 1);
    Pick(apCom2[2], 2);
    Pick(apCom2[3], 1);
    Enter(pFrame->Format(0), "typed /h");
    EXPECT_EQ(std::vector<std::string>{std::string("Message: Device Configuration was written, except for these "
                                                   "settings:\nCOM 1: Port Setting") + NOT_GIVEN},
              Write(pFrame));
    ASSERT_EQ(1u, Count(515));
    EXPECT_EQ((std::vector<uint8_t>{1, 3, 1, 1, 2}), m_pSim->FramesWithId(515)[0].data);
    EXPECT_EQ("typed /h", m_pSim->GetText("CustomBroadcast[0]"));

    // Once read, the broadcast record goes back as the clock gave it, its
    // reserved values included, with the technician's change.
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com1Reserved", 0x1234));
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2Reserved", 0xBEEF));
    Read(pFrame);
    Pick(pFrame->Choice(1, "ID_CHOICE_BROADCASTMODE"), 4);
    Write(pFrame);
    ASSERT_EQ(1u, Count(528));
    EXPECT_EQ((std::vector<uint8_t>{1, 8, 0x34, 0x12, 1, 4, 0xEF, 0xBE}), m_pSim->FramesWithId(528)[0].data);
}

// One message carries both ports' broadcast, so a file whose broadcast keys
// are empty for one port and given for the other gives part of a record, and
// so does one whose keys are empty for both ports beside a reserved value:
// the Open is refused with a box, the pages keep what they held, and the
// next Write sends the broadcast the clock reported.
TEST_F(ComPagesWriteTest, AFileGivingPartOfTheBroadcastRecordIsRefused)
{
    struct Case
    {
        const char* pszWhat;
        std::vector<wxString> astrEmptied;   // groups whose mode and time reference are emptied
        const char* pszRefusingGroup;
    };
    const Case cases[] = {
        {"COM 1's half", {"COM1"}, "COM1"},
        {"COM 2's half", {"COM2"}, "COM2"},
        {"both halves, the reserved values left", {"COM1", "COM2"}, "COM1"},
    };
    const wxString strPath = m_strDir + "/half.5293";
    ComFrame* pFrame = StartQuiet();
    Read(pFrame);
    ScriptAnswer(ChooseFile(strPath));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        {
            wxFileInputStream in(strPath);
            wxFileConfig config(in);
            for (const wxString strGroup : {"/COM1/", "/COM2/"})
            {
                ASSERT_FALSE(config.Read(strGroup + "BroadcastMode", "").empty());
                ASSERT_FALSE(config.Read(strGroup + "BroadcastReserved", "").empty());
            }
            for (const wxString& strGroup : c.astrEmptied)
            {
                config.Write("/" + strGroup + "/BroadcastMode", wxString());
                config.Write("/" + strGroup + "/BroadcastTimeReference", wxString());
            }
            wxFileOutputStream out(strPath);
            ASSERT_TRUE(config.Save(out));
        }
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        std::vector<std::string> boxes = Shown();
        boxes.erase(boxes.begin());   // the file dialog
        EXPECT_EQ(std::vector<std::string>{std::string("Message: Invalid 'BroadcastMode' value () in '") +
                                           c.pszRefusingGroup + "' section"},
                  boxes);
        EXPECT_EQ("Event Data", pFrame->Choice(0, "ID_CHOICE_BROADCASTMODE")->GetStringSelection());
        EXPECT_EQ("Year + ASCII", pFrame->Choice(1, "ID_CHOICE_BROADCASTMODE")->GetStringSelection());

        const SimRecordStore before = m_pSim->Records();
        EXPECT_EQ(std::vector<std::string>{}, Write(pFrame));
        EXPECT_EQ(1u, Count(528));
        EXPECT_EQ(before.Bytes("Broadcast"), m_pSim->Records().Bytes("Broadcast"));
        // Saved again from the pages, for the other port's turn.
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    }
}

// Broadcast mode 9 belongs to the monitor board, yet the clock reported it
// with another board: the page shows it, a Verify agrees, a Write leaves it,
// and the Options page's board type does not take it away.
TEST_F(ComPagesWriteTest, ReportedMonitorModeStaysWhatThePageHolds)
{
    m_pSim->SetField("AuxBoard.Type", 2);
    m_pSim->SetField("Broadcast.Com1Mode", 9);
    ComFrame* pFrame = StartQuiet();
    Read(pFrame);
    wxChoice* pMode = pFrame->Choice(0, "ID_CHOICE_BROADCASTMODE");
    ASSERT_NE(nullptr, pMode);
    EXPECT_EQ("Time & Frequency Monitor 1PPS", pMode->GetStringSelection());
    EXPECT_EQ(9u, pFrame->Choice(1, "ID_CHOICE_BROADCASTMODE")->GetCount());

    pFrame->m_bDisplayOperationSuccessMessage = true;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());

    wxChoice* pBoard = pFrame->BoardType();
    ASSERT_NE(nullptr, pBoard);
    Pick(pBoard, 4);
    Pick(pBoard, 1);
    EXPECT_EQ("Time & Frequency Monitor 1PPS", pMode->GetStringSelection());
    EXPECT_EQ(std::vector<std::string>{std::string("Message: Successfully Wrote Device Configuration")},
              Write(pFrame));
    ASSERT_EQ(1u, Count(528));
    EXPECT_EQ(9, m_pSim->GetField("Broadcast.Com1Mode"));

    // Once the technician picks another mode, the reported one stays on offer.
    Pick(pMode, 2);
    EXPECT_EQ(10u, pMode->GetCount());
}

// 7 data bits for the port the PC is cabled to cut it off from the clock.
// Whatever they came from, the Write asks first, under the same preference as
// the page's own warning; No writes nothing.  A pick the technician confirmed
// on the page is not asked about again.
TEST_F(ComPagesWriteTest, SevenDataBitsOnTheConnectedPortAreAskedAboutBeforeTheWrite)
{
    enum Source { FILE_OPENED, PICKED_ON_THE_PAGE };
    struct Case
    {
        const char* pszWhat;
        Source eSource;
        bool bWarningOn;
        std::vector<int> aAnswers;   // the boxes' answers, in order
        bool bWritten;
    };
    const Case cases[] = {
        {"file, No", FILE_OPENED, true, {wxID_NO}, false},
        {"file, Yes", FILE_OPENED, true, {wxID_YES}, true},
        {"file, warning switched off", FILE_OPENED, false, {}, true},
        {"picked and confirmed on the page", PICKED_ON_THE_PAGE, true, {wxID_YES}, true},
    };
    const wxString strPath = m_strDir + "/seven.5293";
    ComFrame* pFrame = StartQuiet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        m_pSim->SetClockLineSettings(std::nullopt);
        m_pSim->SetField("ComPort[0].DataBits", 1);
        Read(pFrame);
        ASSERT_EQ(0, pFrame->m_Device.m_nConnectedComPort);
        pFrame->m_bWarnConnectedCOMPortDataBits = c.bWarningOn;
        const auto ScriptAnswers = [&c]() {
            for (int nAnswer : c.aAnswers)
                ScriptAnswer(Answer(nAnswer));
        };
        if (c.eSource == FILE_OPENED)
        {
            ScriptAnswer(ChooseFile(strPath));
            SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
            {
                wxFileInputStream in(strPath);
                wxFileConfig config(in);
                config.Write("/COM1/DataBits", 7L);
                wxFileOutputStream out(strPath);
                ASSERT_TRUE(config.Save(out));
            }
            ScriptAnswer(ChooseFile(strPath));
            SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
            ScriptAnswers();
        }
        else
        {
            ScriptAnswers();
            Pick(pFrame->Choice(0, "ID_CHOICE2"), 0);
        }

        m_pSim->ClearLog();
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_WRITE);
        ASSERT_TRUE(PumpUntil([pFrame]() { return pFrame->IsIdle(); }, 20000));
        EXPECT_EQ(0u, PendingAnswers());
        size_t nWarnings = 0;
        for (const std::string& strShown : Shown())
            nWarnings += strShown == SEVEN_BITS_WARNING ? 1 : 0;
        EXPECT_EQ(c.aAnswers.size(), nWarnings);
        if (!c.bWritten)
        {
            EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
            continue;
        }
        std::vector<uint8_t> com1;
        for (const SimRequest& frame : m_pSim->FramesWithId(515))
            if (frame.data[0] == 0)
                com1 = frame.data;
        EXPECT_EQ((std::vector<uint8_t>{0, 7, 0, 0, 0}), com1);
    }
}

// After a Verify the parts that no field shows are the verified clock's: the
// broadcast record's reserved values.  When that Verify did not report them,
// a Write asks whether to leave the record out rather than give clock B what
// clock A had (both ports' halves, named once), and leaves it out when told
// to; once a Verify reports them, the Write gives B its own with the
// settings under edit, and a format string its mode hides is B's too.  A format string shown
// is a setting under edit.  A Verify after the operation's own write, which
// gave them, leaves the next Write free.
TEST_F(ComPagesWriteTest, AfterAVerifyWhatNoFieldShowsIsTheVerifiedClocks)
{
    struct Case
    {
        const char* pszWhat;
        uint16_t ui16Request;
        const char* pszLabel;
    };
    const Case cases[] = {
        {"broadcast reserved values", 19, BROADCAST},
    };
    ComFrame* pFrame = StartQuiet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        BecomeClock('A');   // COM 1 in Event Data, its format string hidden
        ASSERT_TRUE(m_pSim->SetField("Broadcast.Com1Reserved", 0x1111));
        ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2Reserved", 0x2222));
        Read(pFrame);
        BecomeClock('B');
        ASSERT_TRUE(m_pSim->SetField("Broadcast.Com1Reserved", 0x0A0B));
        ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2Reserved", 0x0C0D));

        Verify(pFrame, {c.ui16Request});
        const SimRecordStore before = m_pSim->Records();
        const std::string strAsked = UnknownPartsQuestion({BROADCAST}, UnknownPartsCause::eVERIFY_MISSED);
        EXPECT_EQ(std::vector<std::string>{strAsked}, Write(pFrame));
        EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
        for (const char* pszRecord : {"Broadcast", "CustomBroadcast[0]"})
            EXPECT_EQ(before.Bytes(pszRecord), m_pSim->Records().Bytes(pszRecord)) << pszRecord;
        EXPECT_EQ((std::vector<std::string>{strAsked, WrittenExcept({c.pszLabel})}), WriteAnswering(pFrame, wxID_YES));
        EXPECT_EQ(0u, Count(528));
        EXPECT_EQ(before.Bytes("Broadcast"), m_pSim->Records().Bytes("Broadcast"));

        Verify(pFrame);
        EXPECT_EQ(std::vector<std::string>{}, Write(pFrame));
        auto sent = Sent({528, 531});
        // A's modes and time references, as the pages show them; B's reserved values.
        EXPECT_EQ((std::vector<uint8_t>{1, 3, 0x0B, 0x0A, 0, 7, 0x0D, 0x0C}), sent[528]);
        const std::vector<uint8_t>& format = sent[531];
        EXPECT_EQ("second clock", std::string(format.begin(), std::find(format.begin(), format.end(), 0)));
    }

    // A format string the page shows is a setting under edit, and stays.
    BecomeClock('A');
    Read(pFrame);
    Pick(pFrame->Choice(0, "ID_CHOICE_BROADCASTMODE"), 8);
    BecomeClock('B');
    Verify(pFrame);
    EXPECT_EQ(std::vector<std::string>{}, Write(pFrame));
    EXPECT_EQ("COM1 custom <1>", m_pSim->GetText("CustomBroadcast[0]"));

    Read(pFrame);
    m_pSim->AddFault(19, 0, SimFault::NakCode(2));
    m_pSim->AddFault(23, 0, SimFault::NakCode(2));
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    Write(pFrame, 1);
    m_pSim->ClearFaults();
    EXPECT_EQ(std::vector<std::string>{}, Write(pFrame));
    EXPECT_EQ(1u, Count(528));
    EXPECT_EQ(1u, Count(531));
}

// Read, Save, Open in a fresh window, Write: the clock gets what Read, Write
// gives it, also what no field shows (the reserved values, an Interrogate
// port's time reference) and the format strings, one hidden by its mode and
// one empty.
TEST_F(ComPagesWriteTest, AFileGivesTheClockWhatTheReadGaveIt)
{
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2Mode", 0));
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2TimeReference", 1));
    ASSERT_TRUE(m_pSim->SetText("CustomBroadcast[1]", ""));
    ComFrame* pFrame = StartQuiet();
    Read(pFrame);
    EXPECT_EQ(std::vector<std::string>{}, Write(pFrame));
    auto fromRead = Sent({528, 531, 532});
    ASSERT_EQ((std::vector<uint8_t>{1, 3, 0x0B, 0x0A, 1, 0, 0x0D, 0x0C}), fromRead[528]);

    const wxString strPath = m_strDir + "/kept.5293";
    ScriptAnswer(ChooseFile(strPath));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    ASSERT_TRUE(CloseWindow(pFrame));
    pFrame = StartQuiet();
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
    ASSERT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    EXPECT_EQ(std::vector<std::string>{}, Write(pFrame));
    EXPECT_EQ(fromRead, Sent({528, 531, 532}));
}

// A format string its mode hides, which the Verify of clock B did not report,
// is no longer known to be B's: the Write names it in its question, and
// written without it, names it as left out.  The Save keeps the one the page
// held, clock A's, as the Save before that Verify would have: the file gives
// it to the clock the technician then writes it to.
TEST_F(ComPagesWriteTest, AHiddenFormatStringTheVerifyMissedIsLeftOutOfTheWriteAndKeptByTheSave)
{
    ComFrame* pFrame = StartQuiet();
    BecomeClock('A');   // COM 1 in Event Data, its format string hidden
    Read(pFrame);
    ASSERT_TRUE(m_pSim->SetText("CustomBroadcast[0]", "second clock"));
    Verify(pFrame, {23});
    const wxString strPath = m_strDir + "/missed.5293";
    ScriptAnswer(ChooseFile(strPath));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    ClearDialogs();
    pFrame->m_nAfterWriteDeviceOperation = 0;

    EXPECT_EQ((std::vector<std::string>{
                  UnknownPartsQuestion({"COM 1: Broadcast Custom Format"}, UnknownPartsCause::eVERIFY_MISSED),
                  "Message: Device Configuration was written, except for these settings:\n" +
                      LeftOutLine("COM 1: Broadcast Custom Format")}),
              WriteAnswering(pFrame, wxID_YES));
    EXPECT_EQ(0u, Count(531));
    EXPECT_EQ("second clock", m_pSim->GetText("CustomBroadcast[0]"));

    {
        wxFileInputStream in(strPath);
        wxFileConfig config(in);
        EXPECT_EQ("COM1 custom <1>", config.Read("/COM1/CustomMessageFormat", "(missing)"));
    }

    ASSERT_TRUE(CloseWindow(pFrame));
    pFrame = StartQuiet();
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
    ASSERT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    EXPECT_EQ(std::vector<std::string>{}, Write(pFrame));
    EXPECT_EQ(1u, Count(531));
    EXPECT_EQ("COM1 custom <1>", m_pSim->GetText("CustomBroadcast[0]"));
}

// After a Verify, a field its mode hides and the technician did not enter is
// the verified clock's: a mode that shows it shows that clock's value, which
// the Write gives back, or, when that Verify did not report it, no value, so
// that it is asked for rather than clock A's.  What the technician entered
// stays, hidden or not.
TEST_F(ComPagesWriteTest, AfterAVerifyAFieldTheModeHidesIsTheVerifiedClocksUnlessEntered)
{
    enum Field { COM2_TIME_REFERENCE, COM1_FORMAT };
    struct Case
    {
        const char* pszWhat;
        Field eField;
        uint16_t ui16Unanswered;   // 0: the Verify reports everything
        bool bEntered;             // the technician's own value, then hidden again
        const char* pszShown;      // once the mode shows the field
        std::vector<std::string> astrBoxes;   // of the Write
        const char* pszWritten;    // what clock B holds after it
    };
    const std::string strWritten = "Message: Device Configuration was written, except for these settings:\n";
    const Case cases[] = {
        {"time reference, reported", COM2_TIME_REFERENCE, 0, false, "UTC", {}, "UTC"},
        {"time reference, not reported", COM2_TIME_REFERENCE, 19, false, "",
         {UnknownPartsQuestion({BROADCAST}, UnknownPartsCause::eVERIFY_MISSED)}, "UTC"},
        {"time reference entered", COM2_TIME_REFERENCE, 0, true, "Local", {}, "Local"},
        {"format string, reported", COM1_FORMAT, 0, false, "second clock", {}, "second clock"},
        {"format string, not reported", COM1_FORMAT, 23, false, "",
         {strWritten + "COM 1: Broadcast Custom Format" + NOT_GIVEN}, "second clock"},
        {"format string entered, not reported", COM1_FORMAT, 23, true, "typed /h", {}, "typed /h"},
    };
    ComFrame* pFrame = StartQuiet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Clock A: COM 1 in Event Data beside its format string, COM 2 in
        // Interrogate beside the Local time reference.
        BecomeClock('A');
        ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2Mode", 0));
        ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2TimeReference", 1));
        Read(pFrame);
        wxChoice* pMode = pFrame->Choice(c.eField == COM1_FORMAT ? 0 : 1, "ID_CHOICE_BROADCASTMODE");
        const int nHiding = pMode->GetSelection();
        const int nShowing = c.eField == COM1_FORMAT ? 8 : 3;
        if (c.bEntered)
        {
            Pick(pMode, nShowing);
            if (c.eField == COM1_FORMAT)
                Enter(pFrame->Format(0), "typed /h");
            else
                Pick(pFrame->Choice(1, "ID_CHOICE6"), 1);
            Pick(pMode, nHiding);
        }

        // Clock B: the same modes, another time reference and format string.
        ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2TimeReference", 0));
        ASSERT_TRUE(m_pSim->SetText("CustomBroadcast[0]", "second clock"));
        Verify(pFrame, c.ui16Unanswered != 0 ? std::vector<uint16_t>{c.ui16Unanswered}
                                             : std::vector<uint16_t>{});
        Pick(pMode, nShowing);
        if (c.eField == COM1_FORMAT)
            EXPECT_EQ(c.pszShown, pFrame->Format(0)->GetValue());
        else
            EXPECT_EQ(c.pszShown, pFrame->Choice(1, "ID_CHOICE6")->GetStringSelection());

        EXPECT_EQ(c.astrBoxes, Write(pFrame));
        if (c.eField == COM1_FORMAT)
            EXPECT_EQ(c.pszWritten, m_pSim->GetText("CustomBroadcast[0]"));
        else
            EXPECT_EQ(c.pszWritten, std::string(m_pSim->GetField("Broadcast.Com2TimeReference") == 0 ? "UTC"
                                                                                                      : "Local"));
    }
}
}
