// Device operations from the main window, end to end: the real frame under
// the display, its worker thread, the progress and password handling, the
// result messages and the verify report, against the clock simulator on a
// pseudo-terminal.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>

#include "PageHelpers.h"
#include "Preferences.h"
#include "SimFirmware.h"
#include "VerifyResults.h"
#include "operations_fixture.h"

using namespace GuiTest;

// Thread creation can be made to fail, to show what the window does when no
// worker can be started.  Every other thread is created as usual.
namespace
{
std::atomic<bool> g_bFailThreadCreation{false};
}

extern "C" int pthread_create(pthread_t* pThread, const pthread_attr_t* pAttr,
                              void* (*pStart)(void*), void* pArg)
{
    typedef int (*Create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create s_pCreate = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (g_bFailThreadCreation)
        return EAGAIN;
    return s_pCreate(pThread, pAttr, pStart, pArg);
}

namespace
{
// ---------------------------------------------------------------------------
// Read, write, verify

TEST_F(OperationsTest, ReadFillsTheModelAndReportsSuccess)
{
    m_pSim->SetField("OutOfLockTime", 1234);
    OpsFrame* pFrame = Start();
    EXPECT_FALSE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));

    SendCommand(pFrame, wxUtilityFrame::ID_MENU_READ);
    // The progress dialog runs while the worker does.
    EXPECT_NE(nullptr, pFrame->m_pProgressDialog);
    ASSERT_TRUE(PumpUntil([pFrame]() { return pFrame->IsIdle(); }, 20000));

    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());
    EXPECT_TRUE(pFrame->m_Device.m_bOutOfLockTimeValid);
    EXPECT_EQ(1234, pFrame->m_Device.m_ui16OutOfLockTime);
    EXPECT_TRUE(pFrame->m_Device.m_bPositionLockValid);
    EXPECT_EQ(0, pFrame->m_Device.GetOperationKind());
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_VERIFY));
    EXPECT_EQ(1, m_pSim->SessionEnds());

    // Without the success preference no box appears; a second operation
    // runs on a fresh worker after the first one was joined.
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_TOOL_READ));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(2, m_pSim->SessionEnds());
}

TEST_F(OperationsTest, FailedReadShowsTheErrorEvenWithoutSuccessMessagesAndEmptiesTheModel)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ClearDialogs();

    m_pSim->SetModelNumber(5294);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Message", Dialogs()[0].strCaption);
    EXPECT_FALSE(Dialogs()[0].strMessage.empty());
    EXPECT_FALSE(pFrame->m_Device.m_bLCDBacklightValid);
    EXPECT_FALSE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_FALSE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_SAVE));
}

TEST_F(OperationsTest, WriteWithVerifyAfterItIsOneSessionAndShowsTheVerifyReport)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    ClearDialogs();
    m_pSim->ClearLog();
    const int nSessions = m_pSim->SessionEnds();

    pFrame->m_nAfterWriteDeviceOperation = 1;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(nSessions + 1, m_pSim->SessionEnds());
    EXPECT_GT(Count(515), 0u);                  // the configuration was written
    EXPECT_GT(Count(13), 0u);                   // and read back in the same session
    EXPECT_EQ(2u, Count(529));                  // one session start (sent twice)
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());

    // With differences the results dialog replaces the message.
    pFrame->aExtraDifferences.Add(VerifyDifferenceRow{"Setting A", "1", "2"}.Format());
    pFrame->aExtraDifferences.Add(VerifyDifferenceRow{"Setting B", "", "x"}.Format());
    pFrame->aExtraDifferences.Add(VerifyDifferenceRow{"Setting C", "y", ""}.Format());
    ClearDialogs();
    pFrame->m_strVerifyConfigPath = "/before";
    DialogAnswer results;
    results.configure = [](wxDialog* pDialog) {
        VerifyResults* pResults = dynamic_cast<VerifyResults*>(pDialog);
        ASSERT_NE(nullptr, pResults);
        EXPECT_EQ("/before", pResults->m_strVerifyConfigPath);
        pResults->m_strVerifyConfigPath = "/after";   // as a save there would
    };
    ScriptAnswer(results);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_TOOL_WRITE));
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Verify Configuration Results", Dialogs()[0].strCaption);
    EXPECT_NE(wxNOT_FOUND, Dialogs()[0].strMessage.Find("Total Differences: 3"));
    EXPECT_EQ("/after", pFrame->m_strVerifyConfigPath);
}

TEST_F(OperationsTest, WriteWithARefusedPageValueStartsNothing)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ClearDialogs();
    m_pSim->ClearLog();
    pFrame->bRefuseValues = true;
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_WRITE);
    EXPECT_TRUE(pFrame->IsIdle());
    EXPECT_EQ(0, pFrame->m_Device.GetOperationKind());
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    PumpEvents(50);
    EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
}

TEST_F(OperationsTest, WriteWithReadAfterItReportsTheRead)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    ClearDialogs();

    pFrame->m_nAfterWriteDeviceOperation = 2;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());

    pFrame->m_nAfterWriteDeviceOperation = 0;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"}, Shown());
}

TEST_F(OperationsTest, VerifyReportsNoDifferencesOnlyWithTheSuccessPreference)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());

    pFrame->m_bDisplayOperationSuccessMessage = false;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_TOOL_VERIFY));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
}

// The rows of a CSV file as Python's csv module reads them (an outside
// reader, strict about quoting), each field as UTF-8.
std::vector<std::vector<std::string>> ReadCsvWithPython(const wxString& strDir,
                                                     const wxString& strCsv)
{
    const wxString strScript = strDir + "/read_csv.py";
    {
        wxFFile script(strScript, "w");
        script.Write("import csv, sys\n"
                     "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                     "    for row in csv.reader(f, strict=True):\n"
                     "        print(len(row), *('x' + v.encode('utf-8').hex() for v in row))\n");
    }
    wxArrayString aOutput;
    wxArrayString aErrors;
    const long lExit = wxExecute("python3 " + strScript + " " + strCsv, aOutput, aErrors,
                                 wxEXEC_SYNC | wxEXEC_NODISABLE);
    EXPECT_EQ(0, lExit) << wxJoin(aErrors, '\n');
    std::vector<std::vector<std::string>> rows;
    for (const wxString& strLine : aOutput)
    {
        const wxArrayString aWords = wxSplit(strLine, ' ', '\0');
        std::vector<std::string> row;
        for (size_t i = 1; i < aWords.size(); ++i)
        {
            std::string bytes;
            for (size_t n = 1; n + 1 < aWords[i].length(); n += 2)
                bytes += static_cast<char>(std::stoi(std::string(aWords[i].Mid(n, 2)), nullptr, 16));
            row.push_back(bytes);
        }
        EXPECT_EQ(aWords[0], wxString::Format("%zu", row.size()));
        rows.push_back(row);
    }
    return rows;
}

// Broadcast formats usually end in CR LF, and may hold quotes and commas: the
// saved report still reads back as one row of three fields per difference,
// every value as the grid shows it.
TEST_F(OperationsTest, VerifyReportSavedAsCsvReadsBackAsTheGridShowsIt)
{
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com1Mode", 8));
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2Mode", 8));
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ClearDialogs();
    ASSERT_TRUE(m_pSim->SetText("CustomBroadcast[0]", "<1> <2>\r\n"));
    ASSERT_TRUE(m_pSim->SetText("CustomBroadcast[1]", "\"<2>\" at <1>, local"));

    const wxString strCsv = m_strDir + "/verify.csv";
    std::vector<std::vector<std::string>> grid;
    DialogAnswer results;
    results.configure = [&grid, strCsv](wxDialog* pDialog) {
        VerifyResults* pResults = dynamic_cast<VerifyResults*>(pDialog);
        ASSERT_NE(nullptr, pResults);
        const wxGrid* pGrid = pResults->GetGrid();
        for (int nRow = 0; nRow < pGrid->GetNumberRows(); ++nRow)
        {
            grid.emplace_back();
            for (int nCol = 0; nCol < 3; ++nCol)
                grid.back().push_back(std::string(pGrid->GetCellValue(nRow, nCol).utf8_str()));
        }
        ScriptAnswer(ChooseFile(strCsv));
        wxCommandEvent event(wxEVT_BUTTON, VerifyResults::ID_SAVE);
        event.SetEventObject(pResults->GetSaveButton());
        pResults->GetSaveButton()->GetEventHandler()->ProcessEvent(event);
    };
    ScriptAnswer(results);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    ASSERT_EQ(2u, Dialogs().size()) << Shown().back();
    EXPECT_EQ("wxFileDialog", Dialogs()[1].strClass);

    const std::vector<std::vector<std::string>> expectedGrid = {
        {"COM 1 Broadcast Custom Format", "COM1 custom <1>", "<1> <2>\r\n"},
        {"COM 2 Broadcast Custom Format", "COM2 custom <2>", "\"<2>\" at <1>, local"}};
    EXPECT_EQ(expectedGrid, grid);

    std::vector<std::vector<std::string>> expectedCsv = {
        {"Configuration Item", "Program Value", "Device Value"}};
    expectedCsv.insert(expectedCsv.end(), grid.begin(), grid.end());
    EXPECT_EQ(expectedCsv, ReadCsvWithPython(m_strDir, strCsv));
}

// ---------------------------------------------------------------------------
// Passwords

TEST_F(OperationsTest, PasswordPromptAnsweredGoesOnAndOnlyTheMarkerIsShown)
{
    m_pSim->RequirePassword(13, SimRole::Operator);
    OpsFrame* pFrame = Start();
    ScriptText("Oper5293");
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Password Required", Dialogs()[0].strCaption);
    EXPECT_EQ("wxPasswordEntryDialog", Dialogs()[0].strClass);
    EXPECT_EQ("Message: Successfully Read Device Configuration", shown[1]);
    ASSERT_FALSE(m_pSim->FramesWithId(13).empty());
    EXPECT_EQ("Oper5293", m_pSim->FramesWithId(13).back().PasswordText());

    // The session password is kept; the status bar shows only the marker.
    EXPECT_TRUE(pFrame->m_Device.HasPassword());
    EXPECT_EQ(eAUTH_PASSWORD_HELD, pFrame->m_Device.GetAuthState());
    EXPECT_EQ("PASSWORD", pFrame->m_pStatusBar->GetStatusText(1));

    // The next operation sends it without asking.
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());

    // With the clearing preference it is gone after the operation.
    pFrame->m_bClearPasswordAfterEachOperation = true;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_FALSE(pFrame->m_Device.HasPassword());
    EXPECT_EQ(eAUTH_NONE, pFrame->m_Device.GetAuthState());
    EXPECT_EQ("", pFrame->m_pStatusBar->GetStatusText(1));
}

TEST_F(OperationsTest, CancelledPasswordPromptEndsWithTheCancelError)
{
    m_pSim->RequirePassword(13, SimRole::Operator);
    OpsFrame* pFrame = Start();
    ScriptAnswer(wxID_CANCEL);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ((std::vector<std::string>{"Password Required: Reading the device configuration requires at least an Operator password.\nCANCEL will abort the operation.",
                                        "Message: Authentication Required"}),
              Shown());
    EXPECT_FALSE(pFrame->m_Device.HasPassword());
    EXPECT_EQ(1, m_pSim->SessionEnds());
}

// The prompt that asks again says why the answer could not be kept.
TEST_F(OperationsTest, AnAnswerTheDeviceCannotKeepIsAskedForAgainNotSent)
{
    const struct
    {
        wxString strRefused;
        const char* pReason;
    } aRefused[] = {
        {"", "The password is empty."},
        {"sixteen-chars-xx", "The password is too long: a password has at most 15 characters."},
        {wxString::FromUTF8("\xCE\xA9mega"), "The password holds a character the clock does not know."},
        {wxString("Oper") + wxUniChar(0u) + "5293", "The password holds a character the clock does not know."},
    };
    for (const auto& refused : aRefused)
    {
        const wxString& strRefused = refused.strRefused;
        m_pSim->RequirePassword(13, SimRole::Operator);
        m_pSim->ClearLog();
        OpsFrame* pFrame = Start();
        ScriptText(strRefused);
        ScriptText("Oper5293");
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        const std::vector<std::string> shown = Shown();
        ASSERT_EQ(3u, shown.size()) << strRefused;
        const std::string strPrompt = "Reading the device configuration requires at least an Operator password.\nCANCEL will abort the operation.";
        EXPECT_EQ("Password Required: " + strPrompt, shown[0]);
        EXPECT_EQ("Password Required", Dialogs()[1].strCaption);
        EXPECT_EQ(std::string(refused.pReason) + "\n" + strPrompt, Dialogs()[1].strMessage);
        EXPECT_EQ("Message: Successfully Read Device Configuration", shown[2]);
        // Only the accepted answer ever went to the clock.
        for (const SimRequest& rq : m_pSim->FramesWithId(13))
        {
            if (rq.hasPasswordBlock)
            {
                EXPECT_EQ("Oper5293", rq.PasswordText());
            }
        }
        DestroyAllWindows();
        ClearDialogs();
    }

    // Refused again and again, the request counts as cancelled.
    m_pSim->ClearLog();
    OpsFrame* pFrame = Start();
    for (int i = 0; i < 3; ++i)
        ScriptText("");
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(4u, Dialogs().size());
    EXPECT_EQ("Message: Authentication Required", Shown().back());
    for (const SimRequest& rq : m_pSim->FramesWithId(13))
        EXPECT_FALSE(rq.hasPasswordBlock);
}

TEST_F(OperationsTest, ClosingTheWindowDuringAPasswordPromptEndsCleanly)
{
    m_pSim->RequirePassword(13, SimRole::Operator);
    OpsFrame* pFrame = Start();
    DialogAnswer answer;
    answer.bShow = true;
    answer.whileShown = [pFrame](wxDialog*) { pFrame->Close(false); };
    ScriptAnswer(answer);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_READ);

    EXPECT_TRUE(PumpUntil([]() { return wxTopLevelWindows.empty(); }, 20000));
    ASSERT_GE(Dialogs().size(), 1u);
    EXPECT_EQ("Password Required", Dialogs()[0].strCaption);
    // The worker ended its session as cancelled before the window went.
    EXPECT_EQ(1, m_pSim->SessionEnds());
    EXPECT_FALSE(m_pSim->InSession());
    for (const SimRequest& rq : m_pSim->FramesWithId(13))
        EXPECT_FALSE(rq.hasPasswordBlock);
    EXPECT_EQ("Message: Authentication Required", Shown().back());
}

// A password typed at a prompt is held only once a clock has taken a request
// that carried it.  One the clock refused (the prompt then cancelled), or
// never judged (the adapter pulled out while the prompt was open, or the
// request that carried it unanswered), leaves held what was held before,
// and the next clock never receives it.
TEST_F(OperationsTest, APasswordNoClockAcceptedIsNeitherHeldNorSentToTheNextClock)
{
    enum Step
    {
        eWRITE_ANSWER_REFUSED,   // at security level 0, the step that changes the password
        eREAD_PORT_LOST,
        eREAD_UNANSWERED
    };
    struct Case
    {
        const char* name;
        Step eStep;
        bool bHeldBefore;    // the operator's password, accepted at a Read before
        std::string strBox;  // how the operation's box begins
    };
    const std::string strSkipped = "Message: Device Configuration was written, except for these settings:\n"
                                   "Security: Administrator Password (password not given)";
    const Case aCases[] = {
        {"Write, answer refused, then Cancel", eWRITE_ANSWER_REFUSED, false, strSkipped},
        {"Write, answer refused, then Cancel, a password held before", eWRITE_ANSWER_REFUSED, true, strSkipped},
        {"Read, the port lost at the prompt", eREAD_PORT_LOST, false, "Message: Lost the connection to serial port "},
        {"Read, the answer unanswered", eREAD_UNANSWERED, false, "Message: Communication Receive Error"},
    };
    const wxString strTyped = "Typed-1";
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        CableNextClock();
        WriteSettings({{"KeyFixedPart", TEST_KEY_FIXED_PART}});
        OpsFrame* pFrame = Start();
        ClearDialogs();
        pFrame->m_bRememberPreviousAdministratorPassword = true;
        m_pSim->SetSecurityLevel(0);
        m_pSim->RequirePassword(13, SimRole::Operator);   // the local offset

        if (c.eStep == eWRITE_ANSWER_REFUSED)
        {
            if (c.bHeldBefore)
                ScriptText("Oper5293");
            else
                m_pSim->ClearPasswordPolicy();
            ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
            KeepLinkSettings(pFrame->m_Device);
            EnterNewPassword(pFrame, ADMINISTRATOR_BOX, "NEW");
            m_pSim->ClearPasswordPolicy();
            m_pSim->RequirePassword(512, SimRole::Administrator);
            ClearDialogs();
            ScriptText(strTyped);
            ScriptAnswer(wxID_CANCEL);
        }
        else if (c.eStep == eREAD_PORT_LOST)
        {
            DialogAnswer answer;
            answer.strText = strTyped;
            answer.bHasText = true;
            ClockSimulator* pSim = m_pSim.get();
            answer.configure = [pSim](wxDialog*) { pSim->HangUp(); };
            ScriptAnswer(answer);
        }
        else
        {
            m_pSim->SetRequestHandler(
                [](const SimRequest& rq, ClockSimulator&) { return rq.id == 13 && rq.hasPasswordBlock; });
            ScriptText(strTyped);
        }
        ASSERT_TRUE(Run(pFrame, c.eStep == eWRITE_ANSWER_REFUSED ? wxUtilityFrame::ID_MENU_WRITE
                                                                 : wxUtilityFrame::ID_MENU_READ,
                        60000));
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(0u, Shown().back().rfind(c.strBox, 0)) << Shown().back();
        EXPECT_EQ(c.bHeldBefore ? "PASSWORD" : "", pFrame->m_pStatusBar->GetStatusText(1));

        // The next clock asks for the operator's password at the local
        // offset: what was held before goes out, or the prompt comes.
        CableNextClock(pFrame);
        m_pSim->RequirePassword(13, SimRole::Operator);
        ClearDialogs();
        if (!c.bHeldBefore)
            ScriptText("Oper5293");
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        EXPECT_EQ(c.bHeldBefore ? 1u : 2u, Shown().size());
        EXPECT_EQ("Message: Successfully Read Device Configuration", Shown().back());
        size_t nWithPassword = 0;
        for (const SimRequest& rq : m_pSim->ReceivedFrames())
        {
            if (rq.hasPasswordBlock)
            {
                EXPECT_EQ("Oper5293", rq.PasswordText());
                ++nWithPassword;
            }
        }
        EXPECT_NE(0u, nWithPassword);
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// A settings file that holds both password preferences (edited by hand, or
// left by an older program) is taken as Preferences shows it: the original
// administrator password is remembered and no password is forgotten after
// an operation.
TEST_F(OperationsTest, BothPasswordPreferencesInTheFileAreTakenAsPreferencesShowsThem)
{
    WriteSettings({{"KeyFixedPart", TEST_KEY_FIXED_PART},
                   {"ClearPasswordAfterEachOperation", "1"},
                   {"RememberPreviousAdministratorPasswordAfterAdministratorPasswordChange", "1"}});
    m_pSim->RequirePassword(13, SimRole::Operator);
    OpsFrame* pFrame = Start();
    DialogAnswer look;
    look.nId = wxID_CANCEL;
    bool bForgetShown = true;
    bool bRememberShown = false;
    look.configure = [&bForgetShown, &bRememberShown](wxDialog* pDialog) {
        bForgetShown = dynamic_cast<wxCheckBox*>(pDialog->FindWindow(Preferences::ID_CLEAR_PASSWORD))->GetValue();
        bRememberShown =
            dynamic_cast<wxCheckBox*>(pDialog->FindWindow(Preferences::ID_REMEMBER_NEW_PASSWORD))->GetValue();
    };
    ScriptAnswer(look);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_PREFERENCES);
    EXPECT_FALSE(bForgetShown);
    EXPECT_TRUE(bRememberShown);
    EXPECT_EQ(bForgetShown, pFrame->m_bClearPasswordAfterEachOperation);
    EXPECT_EQ(bRememberShown, pFrame->m_bRememberPreviousAdministratorPassword);

    // The password given at the first Read serves the second without a prompt.
    ScriptText("Oper5293");
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ("PASSWORD", pFrame->m_pStatusBar->GetStatusText(1));
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());
}

// ---------------------------------------------------------------------------
// What the result box says, and with which icon

// Answers a message box with OK after noting its icon.
DialogAnswer NoteIcon(long& lIcon)
{
    DialogAnswer answer;
    answer.configure = [&lIcon](wxDialog* pDialog) {
        wxMessageDialogBase* pBox = dynamic_cast<wxMessageDialogBase*>(pDialog);
        ASSERT_NE(nullptr, pBox);
        lIcon = pBox->GetMessageDialogStyle() & wxICON_MASK;
    };
    return answer;
}

TEST_F(OperationsTest, AStepSkippedAtSecurityLevelZeroIsNamedNotReportedAsSuccess)
{
    const std::string strSkipped = "Outputs: Status Relay (password not given)";
    struct Case
    {
        int nAfterWrite;
        std::string strMessage;
    };
    const Case aCases[] = {
        {0, "Device Configuration was written, except for these settings:\n" + strSkipped},
        {2, "Successfully Read Device Configuration\n\n"
            "Device Configuration was written, except for these settings:\n" + strSkipped},
        {1, std::string(NO_DIFFERENCES) + "\n\nDevice Configuration was written, except for these settings:\n" +
                strSkipped},
    };
    m_pSim->SetSecurityLevel(0);
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    // Told even when success messages are off: the write is not a success.
    pFrame->m_bDisplayOperationSuccessMessage = false;

    for (const Case& c : aCases)
    {
        m_pSim->RequirePassword(533, SimRole::Administrator);
        ClearDialogs();
        pFrame->m_nAfterWriteDeviceOperation = c.nAfterWrite;
        long lIcon = 0;
        ScriptAnswer(wxID_CANCEL);
        ScriptAnswer(NoteIcon(lIcon));
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        const std::vector<std::string> shown = Shown();
        ASSERT_EQ(2u, shown.size()) << c.nAfterWrite;
        EXPECT_EQ("Password Required", Dialogs()[0].strCaption);
        EXPECT_EQ("Message: " + c.strMessage, shown[1]);
        EXPECT_EQ(wxICON_WARNING, lIcon) << c.nAfterWrite;
        EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    }

    // A later write that skips nothing reports plain success again.
    m_pSim->ClearPasswordPolicy();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    pFrame->m_bDisplayOperationSuccessMessage = true;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"}, Shown());

    // A special command whose only step was skipped was not sent.
    m_pSim->RequirePassword(572, SimRole::Administrator);
    ClearDialogs();
    ScriptAnswer(wxID_YES);
    ScriptAnswer(wxID_CANCEL);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_RELOCK));
    EXPECT_EQ("Message: The command was not sent:\nRe-lock (password not given)", Shown().back());
}

TEST_F(OperationsTest, FailuresAreShownWithTheErrorIconAndSuccessWithTheInformationIcon)
{
    OpsFrame* pFrame = Start();
    long lIcon = 0;
    ScriptAnswer(NoteIcon(lIcon));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());
    EXPECT_EQ(wxICON_INFORMATION, lIcon);

    // The operation failed: its own text and caption, with the error icon.
    m_pSim->SetModelNumber(5294);
    ClearDialogs();
    lIcon = 0;
    ScriptAnswer(NoteIcon(lIcon));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(std::vector<std::string>{"Message: Device is not a model 5293"}, Shown());
    EXPECT_EQ(wxICON_ERROR, lIcon);

    // No worker could be started.
    ClearDialogs();
    lIcon = 0;
    ScriptAnswer(NoteIcon(lIcon));
    g_bFailThreadCreation = true;
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_VERIFY);
    g_bFailThreadCreation = false;
    EXPECT_EQ(std::vector<std::string>{"Message: Error Verifying Device Configuration"}, Shown());
    EXPECT_EQ(wxICON_ERROR, lIcon);
}

// ---------------------------------------------------------------------------
// Progress reports

TEST_F(OperationsTest, ProgressIsShownAtMostTwentyTimesASecondNeverLosingTheLatestOrAPrompt)
{
    OpsFrame* pFrame = Start();
    pFrame->m_pProgressDialog = new wxProgressDialog("Reading Device Configuration",
                                                     "Reading Device Configuration...", 100, pFrame,
                                                     wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    wxGenericProgressDialog* pDialog = pFrame->m_pProgressDialog;
    auto Report = [pFrame](int nPercent, long lStatus, const wxString& strText) {
        wxThreadEvent event(wxEVT_THREAD, ID_WORKER_THREAD);
        event.SetInt(nPercent);
        event.SetExtraLong(lStatus);
        event.SetString(strText);
        pFrame->ProcessWindowEvent(event);
    };

    // A burst: the first report is shown at once, the rest wait (unless a
    // busy machine stretched the burst past the interval).
    Report(10, ePROGRESS_PERCENT, "Reading Device Configuration");
    EXPECT_EQ(10, pDialog->GetValue());
    wxStopWatch burst;
    for (int n = 11; n <= 30; ++n)
        Report(n, ePROGRESS_PERCENT, n == 20 ? "Writing Device Configuration" : "");
    if (burst.Time() < 40)
    {
        EXPECT_EQ(10, pDialog->GetValue());
        EXPECT_EQ("Reading Device Configuration", pDialog->GetMessage());
    }
    // Shortly after, the latest: its percentage, and the last text given.
    EXPECT_TRUE(PumpUntil([pDialog]() { return pDialog->GetValue() == 30; }, 1000));
    EXPECT_EQ("Writing Device Configuration", pDialog->GetMessage());

    // A prompt is not held back, and the report before it is on view while
    // it is asked.
    Report(40, ePROGRESS_PERCENT, "");
    Report(45, ePROGRESS_PERCENT, "Reading Device Configuration");
    int nShownDuringPrompt = -1;
    DialogAnswer cancel;
    cancel.nId = wxID_CANCEL;
    cancel.configure = [&](wxDialog*) { nShownDuringPrompt = pDialog->GetValue(); };
    ScriptAnswer(cancel);
    Report(-1, ePROGRESS_PASSWORD_REQUIRED, "The current step requires an Administrator password.");
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Password Required", Dialogs()[0].strCaption);
    EXPECT_EQ(45, nShownDuringPrompt);
    EXPECT_EQ("Reading Device Configuration", pDialog->GetMessage());

    // The final report is handled at once, held progress or not.
    Report(60, ePROGRESS_PERCENT, "");
    Report(70, ePROGRESS_PERCENT, "");
    Report(-1, ePROGRESS_FAILED, "Communication Receive Error");
    EXPECT_EQ(nullptr, pFrame->m_pProgressDialog);
    EXPECT_EQ("Message: Communication Receive Error", Shown().back());
    // A report after the final one finds no dialog and changes nothing.
    Report(80, ePROGRESS_PERCENT, "");
    PumpEvents(100);
    EXPECT_EQ(nullptr, pFrame->m_pProgressDialog);
}

// ---------------------------------------------------------------------------
// Special commands

TEST_F(OperationsTest, ReLockAnsweredNoSendsNothingAndYesSendsTheCommand)
{
    OpsFrame* pFrame = Start();
    ScriptAnswer(wxID_NO);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_RELOCK);
    PumpEvents(100);
    EXPECT_EQ(std::vector<std::string>{
                  "Attempt Re-lock: Are you sure you want to attempt a Re-lock?"},
              Shown());
    EXPECT_TRUE(pFrame->IsIdle());
    EXPECT_TRUE(m_pSim->ReceivedFrames().empty());

    ClearDialogs();
    ScriptAnswer(wxID_YES);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_TOOL_RELOCK));
    EXPECT_EQ(std::vector<uint16_t>{572}, m_pSim->Commands());
    EXPECT_EQ("Message: Successfully Sent Re-lock Command", Shown().back());
}

TEST_F(OperationsTest, LearnModeStartsOnlyOnAnExplicitYes)
{
    struct Case
    {
        uint8_t ui8Mode;
        const char* pCaption;
        const char* pQuestion;
        const char* pDone;
    };
    const Case aCases[] = {
        {0, "Start Learn Mode", "Are you sure you want to start Learn Mode?",
         "Successfully Started Learn Mode"},
        {2, "Restart Learn Mode", "Are you sure you want to restart Learn Mode?",
         "Successfully Started Learn Mode"},
        {4, "Restart Demo Learn Mode", "Are you sure you want to restart Demo Learn Mode?",
         "Successfully Started Demo Learn Mode"},
    };
    OpsFrame* pFrame = Start();
    for (const Case& c : aCases)
    {
        pFrame->m_Device.m_bPositionLockValid = true;
        pFrame->m_Device.m_PositionLock.ui8PositionMode = c.ui8Mode;
        const std::string strQuestion = std::string(c.pCaption) + ": " + c.pQuestion;

        // Dismissed (Esc, the close box) or No: nothing starts.
        for (int nAnswer : {wxID_CANCEL, wxID_NO})
        {
            ClearDialogs();
            m_pSim->ClearLog();
            ScriptAnswer(nAnswer);
            SendCommand(pFrame, wxUtilityFrame::ID_MENU_LEARN_MODE);
            PumpEvents(50);
            EXPECT_EQ(std::vector<std::string>{strQuestion}, Shown());
            EXPECT_TRUE(pFrame->IsIdle());
            EXPECT_TRUE(m_pSim->ReceivedFrames().empty()) << int(c.ui8Mode);
        }

        ClearDialogs();
        ScriptAnswer(wxID_YES);
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_TOOL_LEARN_MODE));
        EXPECT_EQ((std::vector<std::string>{strQuestion, std::string("Message: ") + c.pDone}),
                  Shown());
        EXPECT_EQ(std::vector<uint16_t>{518}, m_pSim->Commands());
    }
}

// At security level 2 with only the Operator password held, the clock asks
// for the Administrator password at the command; the prompt names the
// command, as it does when the clock asks while the session starts.
TEST_F(OperationsTest, ASpecialCommandsPromptNamesTheCommand)
{
    struct Case
    {
        long id;
        uint8_t ui8PositionMode;
        int nAnswer;   // to the question before the command
        uint16_t ui16Request;
        const char* pPrompt;
    };
    const Case aCases[] = {
        {wxUtilityFrame::ID_MENU_LEARN_MODE, 0, wxID_YES, 518,
         "Start Learn Mode requires an Administrator password.\nCANCEL will abort the operation."},
        {wxUtilityFrame::ID_MENU_LEARN_MODE, 3, wxID_NO, 519,
         "Resume Demo Learn Mode requires an Administrator password.\nCANCEL will abort the operation."},
        {wxUtilityFrame::ID_MENU_RELOCK, 0, wxID_YES, 572,
         "Re-lock requires an Administrator password.\nCANCEL will abort the operation."},
        // Asked while the session starts (the security level).
        {wxUtilityFrame::ID_MENU_RELOCK, 0, wxID_YES, 22, "Re-lock requires a password.\nCANCEL will abort the operation."},
    };
    OpsFrame* pFrame = Start();
    m_pSim->SetSecurityLevel(2);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pPrompt);
        m_pSim->ClearPasswordPolicy();
        m_pSim->RequirePassword(c.ui16Request, SimRole::Administrator);
        ASSERT_TRUE(pFrame->m_Device.SetPassword("Oper5293"));
        pFrame->m_Device.m_bPositionLockValid = true;
        pFrame->m_Device.m_PositionLock.ui8PositionMode = c.ui8PositionMode;
        ClearDialogs();
        ScriptAnswer(c.nAnswer);
        ScriptAnswer(wxID_CANCEL);
        ASSERT_TRUE(Run(pFrame, c.id));
        const std::vector<std::string> shown = Shown();
        ASSERT_GE(shown.size(), 2u);
        // The Operator password held went out first, and the prompt says
        // the clock refused it.
        EXPECT_EQ(std::string("Password Required: The clock refused the password the program held.\n") + c.pPrompt,
                  shown[1]);
    }
}

TEST_F(OperationsTest, DemoPositionHoldOffOffersStartOrResume)
{
    OpsFrame* pFrame = Start();
    pFrame->m_Device.m_bPositionLockValid = true;
    pFrame->m_Device.m_PositionLock.ui8PositionMode = 3;

    ScriptAnswer(wxID_NO);   // "Resume"
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_LEARN_MODE));
    EXPECT_EQ((std::vector<std::string>{
                  "Start or Resume Demo Learn Mode: Would you like to START or RESUME Demo Learn Mode?",
                  "Message: Successfully Resumed Demo Learn Mode"}),
              Shown());
    EXPECT_EQ(std::vector<uint16_t>{519}, m_pSim->Commands());

    ClearDialogs();
    m_pSim->ClearLog();
    ScriptAnswer(wxID_CANCEL);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_LEARN_MODE);
    PumpEvents(50);
    EXPECT_TRUE(m_pSim->ReceivedFrames().empty());

    // Before any read there is no position mode: nothing at all happens.
    pFrame->m_Device.m_bPositionLockValid = false;
    ClearDialogs();
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_LEARN_MODE);
    PumpEvents(50);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(pFrame->IsIdle());
}

// ---------------------------------------------------------------------------
// Firmware

TEST_F(OperationsTest, FirmwareUploadFromAZipReportsSuccessAndEmptiesThePages)
{
    SimFirmware firmware(*m_pSim);
    const wxString strZip = MakeZip("secondary.zip", {"5293_kvx.hex"});
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ClearDialogs();

    ScriptAnswer(ChooseFile(strZip));
    DialogAnswer confirm;
    confirm.configure = [](wxDialog* pDialog) {
        // Upload only: the verify box is unticked.
        wxRichMessageDialog* pConfirm = dynamic_cast<wxRichMessageDialog*>(pDialog);
        ASSERT_NE(nullptr, pConfirm);
        EXPECT_EQ("Perform verify after upload", pConfirm->GetCheckBoxText());
        EXPECT_TRUE(pConfirm->IsCheckBoxChecked());
        EXPECT_EQ("Image #1 - Secondary Firmware\n      Version: 01.13-02\n      Size: 2000 bytes",
                  std::string(pConfirm->GetDetailedText().utf8_str()));
        pConfirm->ShowCheckBox(pConfirm->GetCheckBoxText(), false);
    };
    ScriptAnswer(confirm);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE, 30000));

    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("wxFileDialog", Dialogs()[0].strClass);
    EXPECT_EQ("Upload Firmware", Dialogs()[1].strCaption);
    EXPECT_TRUE(Dialogs()[1].strMessage.StartsWith("Successfully loaded 1 firmware image\n") ||
                Dialogs()[1].strMessage == "Successfully loaded 1 firmware image");
    EXPECT_EQ("Message: Successfully Uploaded Firmware\nPlease cycle power on the Halvoro 5293",
              shown[2]);
    EXPECT_GT(firmware.BlocksWritten(true), 0);
    EXPECT_EQ(0u, Count(782));   // no verify read-back

    // The archive's folder and name are remembered; the model and the pages
    // are empty until the next read.
    EXPECT_EQ(m_strDir, pFrame->m_strFirmwarePath);
    EXPECT_EQ("secondary.zip", pFrame->m_strFirmwareName);
    EXPECT_FALSE(pFrame->m_Device.m_bLCDBacklightValid);
    EXPECT_FALSE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));

    // With the box left ticked every block is read back as well.
    ClearDialogs();
    ScriptAnswer(ChooseFile(strZip));
    ScriptAnswer(wxID_OK);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_TOOL_UPLOAD_FIRMWARE, 30000));
    EXPECT_EQ("Message: Successfully Uploaded and Verified Firmware\nPlease cycle power on the "
              "Halvoro 5293",
              Shown().back());
    EXPECT_GT(Count(782), 0u);

    // A failed upload shows its error and also leaves the pages empty.
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    pFrame->m_bDisplayOperationSuccessMessage = false;
    m_pSim->AddFault(784, 0, SimFault::NakCode(2), 1);
    ClearDialogs();
    ScriptAnswer(ChooseFile(strZip));
    ScriptAnswer(wxID_OK);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE, 30000));
    ASSERT_EQ(3u, Dialogs().size());
    EXPECT_EQ("Message", Dialogs()[2].strCaption);
    EXPECT_FALSE(Dialogs()[2].strMessage.empty());
    EXPECT_FALSE(pFrame->m_Device.m_bLCDBacklightValid);
    EXPECT_FALSE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
}

// An archive whose name holds U+10000F is refused with its name: the
// toolkit, which opens the archive, would take it for "fw\x0F.zip", and
// load that archive instead.
TEST_F(OperationsTest, AnArchiveIsOpenedUnderItsOwnName)
{
    // The toolkit's file-name conversion turns U+10000F into the byte 0x0F:
    // a decoy under that name must not be the archive that is loaded.
    const std::string dir(m_strDir.utf8_str());
    const std::string decoy(MakeZip("decoy.zip", {"5293_kvx.hex", "m5293.hex", "x.hex"}).utf8_str());
    ASSERT_EQ(0, ::rename(decoy.c_str(), (dir + "/fw\x0F.zip").c_str()));
    const std::string chosen(MakeZip("chosen.zip", {"5293_kvx.hex"}).utf8_str());
    ASSERT_EQ(0, ::rename(chosen.c_str(), (dir + "/fw\xF4\x80\x80\x8F.zip").c_str()));
    const wxString strChosen = m_strDir + "/fw" + wxString(wxUniChar(0x10000F)) + ".zip";
    OpsFrame* pFrame = Start();
    ScriptAnswer(ChooseFile(strChosen));
    ScriptAnswer(wxID_CANCEL);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE);
    ASSERT_EQ(2u, Dialogs().size()) << Shown().back();
    EXPECT_TRUE(Dialogs()[1].strMessage.StartsWith("Successfully loaded 1 firmware image"))
        << Dialogs()[1].strMessage;
}

TEST_F(OperationsTest, RefusedArchivesAndDeclinedUploadsStartNothing)
{
    OpsFrame* pFrame = Start();

    // The file dialog cancelled.
    ScriptAnswer(wxID_CANCEL);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE);
    EXPECT_EQ(1u, Dialogs().size());

    // An archive with three entries.
    ClearDialogs();
    ScriptAnswer(ChooseFile(wxString(TEST_DATA_DIR) + "/firmware/three_entries.zip"));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE);
    ASSERT_EQ(2u, Dialogs().size());
    EXPECT_EQ("Message: Zip file contains too many files (3)", Shown()[1]);

    // Two images, then Cancel in the confirmation.
    ClearDialogs();
    ScriptAnswer(ChooseFile(MakeZip("both.zip", {"5293_kvx.hex", "m5293.hex"})));
    DialogAnswer cancel;
    cancel.nId = wxID_CANCEL;
    cancel.configure = [](wxDialog* pDialog) {
        wxRichMessageDialog* pConfirm = dynamic_cast<wxRichMessageDialog*>(pDialog);
        ASSERT_NE(nullptr, pConfirm);
        EXPECT_EQ("Perform verify after each upload", pConfirm->GetCheckBoxText());
        EXPECT_EQ(" Upload to Device ", pConfirm->GetOKLabel());
        // Listed primary first, whatever the archive's order.
        EXPECT_EQ("Image #1 - Primary Firmware\n      Version: 01.17-03\n      Size: 4500 bytes\n"
                  "Image #2 - Secondary Firmware\n      Version: 01.13-02\n      Size: 2000 bytes",
                  std::string(pConfirm->GetDetailedText().utf8_str()));
    };
    ScriptAnswer(cancel);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE);
    ASSERT_EQ(2u, Dialogs().size());
    EXPECT_TRUE(Dialogs()[1].strMessage.StartsWith("Successfully loaded 2 firmware images"));
    EXPECT_EQ(0u, pFrame->m_Device.GetFirmwareImageCount());

    PumpEvents(50);
    EXPECT_TRUE(pFrame->IsIdle());
    EXPECT_TRUE(m_pSim->ReceivedFrames().empty());
}

// ---------------------------------------------------------------------------
// A worker that cannot be started

TEST_F(OperationsTest, AWorkerThatCannotBeStartedLeavesTheWindowAsItWas)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ClearDialogs();
    m_pSim->ClearLog();

    g_bFailThreadCreation = true;
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_VERIFY);
    g_bFailThreadCreation = false;
    EXPECT_EQ(std::vector<std::string>{"Message: Error Verifying Device Configuration"}, Shown());
    EXPECT_TRUE(pFrame->IsIdle());
    EXPECT_EQ(0, pFrame->m_Device.GetOperationKind());
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_TRUE(m_pSim->ReceivedFrames().empty());

    // The next operation runs normally.
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());
}
}
