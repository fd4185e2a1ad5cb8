// However a Write ends once the clock took, or may have taken, a new
// password, the program holds the password the rule names, every later
// request carries it, and the box says so.  The real window runs against
// the clock simulator.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>

#include <atomic>

#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

namespace
{
const char* const OLD = "Marlin52";
const char* const NEW = "Heron0931";

// How the Write stops after the request that changes the administrator
// password (512).
enum class Stop
{
    eSILENT_LATER,          // the port settings (515) go unanswered
    ePORT_LOST_LATER,       // the port is lost while 515 waits for its answer
    eREFUSED_LATER,         // the clock refuses 515 (NAK 2)
    eCANCEL_LATER,          // the clock asks for a password at 515 and the prompt is cancelled
    eANSWER_DAMAGED,        // the clock takes 512, but its answer is damaged as `fault` says
    eANSWER_LOST_NOT_TAKEN  // the clock neither takes 512 nor answers it
};

// What the program holds afterwards: the new password, the original, or none.
enum class Held
{
    eNEW,
    eORIGINAL,
    eNONE
};

struct StopRow
{
    const char* name;
    Stop eStop;
    int nLevel;          // the clock's security level: at 1 and up it asks for the password at every request
    bool bRemember;      // "Remember original"
    bool bHeldBefore;    // the Read before the Write got the old password typed
    SimFault fault;      // eANSWER_DAMAGED: what happens to 512's answer
    Held eHeld;
    // The box: its first line, the end of the paragraph on how much was
    // written ("" when it has none), and how the password paragraph begins
    // ("" when it has none).
    std::string strError;
    std::string strEnd;
    std::string strPassword;
    bool bSuccessBox = false;   // the Write went through, skipping steps
};

const std::string TOOK = "The clock took the new Administrator Password before the write stopped: it is this "
                         "clock's Administrator Password now.";
const std::string MAY_HAVE_TAKEN = "The clock may have taken the new Administrator Password: its answer did not "
                                   "arrive intact, and the clock did not show which password it has.";
const std::string AGAIN = "Writing again completes it.";
const std::string RECEIVE_ERROR = "Communication Receive Error";

const StopRow s_aStopRows[] = {
    {"SilentLater", Stop::eSILENT_LATER, 2, false, true, SimFault(), Held::eNEW, RECEIVE_ERROR, AGAIN, TOOK},
    {"SilentLaterRemembering", Stop::eSILENT_LATER, 2, true, true, SimFault(), Held::eORIGINAL, RECEIVE_ERROR, AGAIN,
     TOOK},
    {"PortLostLater", Stop::ePORT_LOST_LATER, 2, false, true, SimFault(), Held::eNEW, "", AGAIN, TOOK},
    {"PortLostLaterRemembering", Stop::ePORT_LOST_LATER, 2, true, true, SimFault(), Held::eORIGINAL, "", AGAIN, TOOK},
    {"RefusedLater", Stop::eREFUSED_LATER, 2, false, true, SimFault(), Held::eNEW, RECEIVE_ERROR,
     "The clock refused the setting COM 2: Port Setting.", TOOK},
    {"RefusedLaterRemembering", Stop::eREFUSED_LATER, 2, true, true, SimFault(), Held::eORIGINAL, RECEIVE_ERROR,
     "The clock refused the setting COM 2: Port Setting.", TOOK},
    {"CancelLaterAtLevelZero", Stop::eCANCEL_LATER, 0, false, true, SimFault(), Held::eNEW, "", "",
     "The clock took the new Administrator Password: it is this clock's Administrator Password now.", true},
    {"CancelLaterAtLevelZeroRemembering", Stop::eCANCEL_LATER, 0, true, true, SimFault(), Held::eORIGINAL, "", "",
     "The clock took the new Administrator Password: it is this clock's Administrator Password now.", true},
    {"CancelLaterAtLevelTwo", Stop::eCANCEL_LATER, 2, false, true, SimFault(), Held::eNEW, "Authentication Required",
     AGAIN, TOOK},
    {"CancelLaterAtLevelTwoRemembering", Stop::eCANCEL_LATER, 2, true, true, SimFault(), Held::eORIGINAL,
     "Authentication Required", AGAIN, TOOK},
    // A damaged answer at level 2: the session's end asks for the password,
    // and the clock's taking the new one there settles it.
    {"AnswerCutShort", Stop::eANSWER_DAMAGED, 2, false, true, SimFault::Shorter(1), Held::eNEW, RECEIVE_ERROR, AGAIN,
     TOOK},
    {"AnswerWithAnotherIdRemembering", Stop::eANSWER_DAMAGED, 2, true, true, SimFault::AnswerId(256),
     Held::eORIGINAL, RECEIVE_ERROR, AGAIN, TOOK},
    {"AnswerLostNotTaken", Stop::eANSWER_LOST_NOT_TAKEN, 2, false, true, SimFault(), Held::eORIGINAL, RECEIVE_ERROR,
     AGAIN, ""},
    // At level 0 nothing after 512 asks for the password: it stays open.
    {"AnswerChecksumAtLevelZero", Stop::eANSWER_DAMAGED, 0, false, true, SimFault::Checksum(), Held::eNEW,
     RECEIVE_ERROR, "", MAY_HAVE_TAKEN},
    {"AnswerSilentAtLevelZeroRemembering", Stop::eANSWER_DAMAGED, 0, true, true, SimFault::Silence(), Held::eORIGINAL,
     RECEIVE_ERROR, "", MAY_HAVE_TAKEN},
    // A change that needed no password leaves none to hold for the next
    // clock: not the new one, and the box does not call it the earlier one.
    {"NothingHeldBeforeRemembering", Stop::eSILENT_LATER, 0, true, false, SimFault(), Held::eNONE, RECEIVE_ERROR,
     AGAIN, TOOK},
};

void PrintTo(const StopRow& row, std::ostream* pStream)
{
    *pStream << row.name;
}

class PasswordAfterChangeTest : public OperationsTest, public ::testing::WithParamInterface<StopRow>
{
};

std::string HeldSentence(Held eHeld)
{
    switch (eHeld)
    {
    case Held::eNEW:
        return "The program holds the new one.";
    case Held::eORIGINAL:
        return "The program holds the earlier one again, for the next clock.";
    case Held::eNONE:
        break;
    }
    return "The program holds no password now.";
}

// The password text of the first request that carried a password, "" when none did.
std::string FirstPasswordSent(const ClockSimulator& sim)
{
    for (const SimRequest& rq : sim.ReceivedFrames())
        if (rq.hasPasswordBlock)
            return rq.PasswordText();
    return "";
}

TEST_P(PasswordAfterChangeTest, TheProgramHoldsWhatTheRuleNamesAndTheBoxSaysSo)
{
    const StopRow& row = GetParam();
    const std::string strHeld = row.eHeld == Held::eNEW ? NEW : row.eHeld == Held::eORIGINAL ? OLD : "";

    m_pSim->SetPasswords(OLD, "Oper5293");
    m_pSim->SetSecurityLevel(static_cast<uint8_t>(row.nLevel));
    if (row.nLevel > 0)
        m_pSim->RequirePasswordAtSecurityLevel(1, SimRole::Administrator);
    else if (row.bHeldBefore)
        m_pSim->RequirePassword(13, SimRole::Operator);   // the local offset
    OpsFrame* pFrame = Start();
    pFrame->m_bRememberPreviousAdministratorPassword = row.bRemember;
    if (row.bHeldBefore)
        ScriptText(OLD);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(row.bHeldBefore, pFrame->m_Device.HasPassword());
    KeepLinkSettings(pFrame->m_Device);
    EnterNewPassword(pFrame, ADMINISTRATOR_BOX, NEW);
    // At level 0 the change goes out under the held password where the clock
    // asks for it; a damaged answer is then the answer to that request.
    if (row.nLevel == 0 && row.bHeldBefore && row.eStop != Stop::eANSWER_DAMAGED)
        m_pSim->RequirePassword(512, SimRole::Administrator);

    ClearDialogs();
    std::atomic<bool> bWaiting{false};
    switch (row.eStop)
    {
    case Stop::eSILENT_LATER:
        m_pSim->AddFault(515, 0, SimFault::Silence());
        break;
    case Stop::ePORT_LOST_LATER:
        m_pSim->SetRequestHandler([&bWaiting](const SimRequest& rq, ClockSimulator&) {
            if (rq.id != 515)
                return false;
            bWaiting = true;
            return true;
        });
        break;
    case Stop::eREFUSED_LATER:
        m_pSim->AddFault(515, 0, SimFault::NakCode(2));
        break;
    case Stop::eCANCEL_LATER:
        // The clock asks for a password at the port settings, whatever it
        // is given.
        m_pSim->SetRequestHandler([](const SimRequest& rq, ClockSimulator& sim) {
            if (rq.id != 515)
                return false;
            sim.SendNak(3);
            return true;
        });
        ScriptAnswer(wxID_CANCEL);
        break;
    case Stop::eANSWER_DAMAGED:
        m_pSim->AddFault(512, 0, row.fault);
        break;
    case Stop::eANSWER_LOST_NOT_TAKEN:
        m_pSim->SetRequestHandler([](const SimRequest& rq, ClockSimulator& sim) {
            if (rq.id != 512)
                return false;
            sim.CheckPasswordPolicy(rq);   // refused for the password, or swallowed
            return true;
        });
        break;
    }

    m_pSim->ClearLog();
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_WRITE);
    bool bHungUp = false;
    ASSERT_TRUE(PumpUntil(
        [&]() {
            if (bWaiting && !bHungUp)
            {
                m_pSim->HangUp();
                bHungUp = true;
            }
            return pFrame->IsIdle();
        },
        60000));
    const bool bTaken = row.eStop != Stop::eANSWER_LOST_NOT_TAKEN;
    if (row.eStop != Stop::ePORT_LOST_LATER)
    {
        EXPECT_EQ(bTaken ? NEW : OLD, m_pSim->AdministratorPassword());
    }

    // Every request after the change carries the new password, the one the
    // clock has; the old one goes only where the clock refused the new one.
    const std::vector<SimRequest> frames = m_pSim->ReceivedFrames();
    size_t nChange = frames.size();
    for (size_t n = 0; n < frames.size(); ++n)
        if (frames[n].id == 512)
            nChange = n;
    ASSERT_LT(nChange, frames.size());
    for (size_t n = nChange + 1; n < frames.size(); ++n)
    {
        const SimRequest& rq = frames[n];
        if (rq.hasPasswordBlock && !(!bTaken && rq.id == 530 && rq.PasswordText() == OLD))
        {
            EXPECT_EQ(NEW, rq.PasswordText()) << rq.id;
        }
    }
    if (row.eStop != Stop::ePORT_LOST_LATER)
    {
        EXPECT_FALSE(m_pSim->InSession()) << "the session's end";
    }

    // The box: what was written, and what became of the password.
    const std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    const size_t nPrompts = row.eStop == Stop::eCANCEL_LATER ? 1 : 0;
    std::string strShown;
    for (const std::string& str : shown)
        strShown += str + "\n--\n";
    ASSERT_EQ(nPrompts + 1, shown.size()) << strShown;
    const Device::WriteOutcome outcome = pFrame->m_Device.GetWriteOutcome();
    std::string strPasswords = row.strPassword.empty() ? "" : row.strPassword + " " + HeldSentence(row.eHeld);
    std::string strExpected;
    if (row.bSuccessBox)
        strExpected = "Message: Device Configuration was written, except for these settings:\n"
                      "COM 2: Port Setting (password not given)\nCOM 1: Port Setting (password not given)\n\n" +
                      strPasswords;
    else
    {
        std::string strPart = "The write stopped after the clock had acknowledged " +
                              std::to_string(outcome.nApplied) + " of " + std::to_string(outcome.nDue) +
                              " settings: it now holds part of the new configuration.";
        if (!row.strEnd.empty())
            strPart += " " + row.strEnd;
        strExpected = strPart + (strPasswords.empty() ? "" : "\n\n" + strPasswords);
        if (row.eStop == Stop::ePORT_LOST_LATER)
            EXPECT_EQ(0u, shown.back().rfind("Message: Lost the connection to serial port ", 0)) << shown.back();
        else
            strExpected = "Message: " + row.strError + "\n\n" + strExpected;
    }
    if (row.eStop == Stop::ePORT_LOST_LATER)
    {
        ASSERT_GE(shown.back().size(), strExpected.size());
        EXPECT_EQ(strExpected, shown.back().substr(shown.back().size() - strExpected.size()));
    }
    else
        EXPECT_EQ(strExpected, shown.back());
    EXPECT_EQ(!strHeld.empty(), pFrame->m_Device.HasPassword());

    // The next request to this clock, which asks for a password at the local
    // offset and takes either of its passwords.
    if (row.eStop != Stop::ePORT_LOST_LATER)
    {
        m_pSim->SetRequestHandler(nullptr);
        m_pSim->ClearFaults();
        m_pSim->ClearPasswordPolicy();
        m_pSim->SetSecurityLevel(0);
        m_pSim->RequirePassword(13, SimRole::Operator);
        m_pSim->SetPasswords(m_pSim->AdministratorPassword(), strHeld.empty() ? "Oper5293" : strHeld);
        m_pSim->ClearLog();
        ClearDialogs();
        ScriptAnswer(wxID_CANCEL);
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        EXPECT_EQ(strHeld, FirstPasswordSent(*m_pSim)) << "this clock";
    }

    // The next clock of a bulk change, still on the old password, gets the
    // held one first.
    CableNextClock(pFrame);
    m_pSim->SetPasswords(OLD, "Oper5293");
    m_pSim->RequirePassword(13, SimRole::Operator);
    ClearDialogs();
    ScriptAnswer(wxID_CANCEL);
    if (row.eStop == Stop::ePORT_LOST_LATER)
    {
        // The held password is what the lost port left; this clock is gone.
        EXPECT_EQ(strHeld.empty() ? "" : "PASSWORD", pFrame->m_pStatusBar->GetStatusText(1));
    }
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(strHeld, FirstPasswordSent(*m_pSim)) << "the next clock";
    ASSERT_TRUE(CloseWindow(pFrame));
}

INSTANTIATE_TEST_SUITE_P(WaysAWriteStops, PasswordAfterChangeTest, ::testing::ValuesIn(s_aStopRows),
                         [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

// A damaged answer to a new Operator password or security level: the box
// says the clock may have taken it, and promises nothing that writing again
// cannot keep; for a level that disables configuration over the COM ports,
// it says that writing again over a COM port cannot complete it.
TEST_F(OperationsTest, ADamagedAnswerToANewOperatorPasswordOrLevelIsTold)
{
    struct Case
    {
        const char* name;
        uint16_t ui16Request;
        int nLevel;   // the level picked on the Security page, -1: none
        std::string strNotice;
    };
    const Case aCases[] = {
        {"operator password", 513, -1,
         "The clock may have taken the new Operator Password: its answer did not arrive intact. The program holds "
         "the one it held before."},
        {"level 4", 539, 4,
         "The clock may have stored the new Security Level 4: its answer did not arrive intact. At that level the "
         "COM Ports Commands are \"All Disabled\": writing again over a COM port cannot complete the "
         "configuration."},
        {"level 1", 539, 1, "The clock may have stored the new Security Level 1: its answer did not arrive intact."},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        CableNextClock();
        m_pSim->SetSecurityLevel(0);
        m_pSim->RequirePassword(13, SimRole::Operator);
        OpsFrame* pFrame = Start();
        ClearDialogs();
        ScriptText("Oper5293");
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        KeepLinkSettings(pFrame->m_Device);
        if (c.nLevel >= 0)
        {
            PageTest::Click(PageTest::Find<wxCheckBox>(pFrame, "ID_SECURITY_LEVEL_CHECKBOX"), true);
            PageTest::Choose(PageTest::Find<wxChoice>(pFrame, "ID_CHOICE_SECURITY_LEVEL"), c.nLevel);
        }
        else
            EnterNewPassword(pFrame, OPERATOR_BOX, "Opal4411");
        m_pSim->AddFault(c.ui16Request, 0, SimFault::Checksum());

        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
        if (c.nLevel >= 0)
            EXPECT_EQ(c.nLevel, m_pSim->GetField("SecurityLevel"));
        else
            EXPECT_EQ("Opal4411", m_pSim->OperatorPassword());
        const Device::WriteOutcome outcome = pFrame->m_Device.GetWriteOutcome();
        EXPECT_EQ(std::vector<std::string>{"Message: Communication Receive Error\n\nThe write stopped after the clock "
                                           "had acknowledged " +
                                           std::to_string(outcome.nApplied) + " of " + std::to_string(outcome.nDue) +
                                           " settings: it now holds part of the new configuration.\n\n" +
                                           c.strNotice},
                  Shown());
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// A clock that protects only its reads: the operator password the program
// held served those alone, so when a Write changes it, the new one takes its
// place and the next Verify is served without a prompt.  When the clock then
// refuses the held password, the prompt says so.
TEST_F(OperationsTest, AHeldOperatorPasswordTheWriteChangedGivesWayToTheNewOne)
{
    m_pSim->SetSecurityLevel(0);
    m_pSim->SetPasswords(OLD, "OpOld1");
    for (uint16_t ui16Id = 0; ui16Id <= 98; ++ui16Id)
        m_pSim->RequirePassword(ui16Id, SimRole::Operator);
    OpsFrame* pFrame = Start();
    ScriptText("OpOld1");
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    EnterNewPassword(pFrame, OPERATOR_BOX, "Opal4411");

    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"}, Shown());
    EXPECT_EQ("Opal4411", m_pSim->OperatorPassword());

    m_pSim->ClearLog();
    EXPECT_TRUE(VerifyRows(pFrame).empty());
    EXPECT_EQ("Opal4411", FirstPasswordSent(*m_pSim));
    EXPECT_EQ(0u, PendingAnswers());

    // Another clock's operator password: the held one is refused.
    m_pSim->SetPasswords(OLD, "Other77");
    ClearDialogs();
    ScriptAnswer(wxID_CANCEL);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ("Password Required: The clock refused the password the program held.\nVerifying the device "
              "configuration requires at least an Operator password.\nCANCEL will abort the operation.",
              Shown().front());
}

// Bulk change with "Remember original": the Write to clock D stopped after D
// took the new password, so D is written again, and the new password is
// typed to reach it.  That typed password does not replace the original:
// the next clock E is sent the original first.
TEST_F(OperationsTest, APasswordTypedToReachAClockWithTheNewOneDoesNotReplaceTheOriginal)
{
    m_pSim->SetSecurityLevel(2);
    m_pSim->RequirePasswordAtSecurityLevel(1, SimRole::Administrator);
    m_pSim->SetPasswords(OLD, "Oper5293");
    OpsFrame* pFrame = Start();
    pFrame->m_bRememberPreviousAdministratorPassword = true;
    ScriptText(OLD);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    EnterNewPassword(pFrame, ADMINISTRATOR_BOX, NEW);

    // D takes the new password and falls silent.
    m_pSim->AddFault(515, 0, SimFault::Silence());
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    EXPECT_EQ(NEW, m_pSim->AdministratorPassword());
    ASSERT_FALSE(Shown().empty());
    EXPECT_NE(std::string::npos, Shown().back().find("The program holds the earlier one again, for the next clock."));

    // D again: it refuses the original, and the new one is typed.
    m_pSim->ClearFaults();
    ClearDialogs();
    ScriptText(NEW);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ("Message: Successfully Wrote Device Configuration", Shown().back());

    // E, still on the original.
    CableNextClock(pFrame);
    m_pSim->SetSecurityLevel(2);
    m_pSim->RequirePasswordAtSecurityLevel(1, SimRole::Administrator);
    m_pSim->SetPasswords(OLD, "Oper5293");
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration"}, Shown());
    EXPECT_EQ(OLD, FirstPasswordSent(*m_pSim));
    EXPECT_EQ(NEW, m_pSim->AdministratorPassword());
}

// At level 0 a password typed for one step, refused, and then cancelled is
// dropped at once: the next step that asks for a password gets none of it,
// not only the next session.
TEST_F(OperationsTest, AnAnswerRefusedAndCancelledIsNotSentToTheNextStep)
{
    m_pSim->SetSecurityLevel(0);
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    EnterNewPassword(pFrame, ADMINISTRATOR_BOX, NEW);
    EnterNewPassword(pFrame, OPERATOR_BOX, "Opal4411");
    m_pSim->RequirePassword(512, SimRole::Administrator);
    m_pSim->RequirePassword(513, SimRole::Administrator);

    ClearDialogs();
    m_pSim->ClearLog();
    ScriptText("Typed-1");
    ScriptAnswer(wxID_CANCEL);
    ScriptAnswer(wxID_CANCEL);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    for (const SimRequest& rq : m_pSim->FramesWithId(513))
        EXPECT_FALSE(rq.hasPasswordBlock) << rq.PasswordText();
    ASSERT_EQ(4u, Shown().size());
    EXPECT_EQ("Message: Device Configuration was written, except for these settings:\nSecurity: Administrator "
              "Password (password not given)\nSecurity: Operator Password (password not given)",
              Shown().back());
    EXPECT_FALSE(pFrame->m_Device.HasPassword());
}

// The Verify after a Write that changed the password is refused and its
// prompt cancelled: the new password stays held, since it is this clock's,
// and the box says so.
TEST_F(OperationsTest, AVerifyCancelledAfterTheChangeKeepsTheNewPassword)
{
    m_pSim->SetSecurityLevel(2);
    m_pSim->RequirePasswordAtSecurityLevel(1, SimRole::Administrator);
    m_pSim->SetPasswords(OLD, "Oper5293");
    OpsFrame* pFrame = Start();
    pFrame->m_nAfterWriteDeviceOperation = 1;
    ScriptText(OLD);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    EnterNewPassword(pFrame, ADMINISTRATOR_BOX, NEW);
    // The clock asks for a password at the local offset, whatever it is given.
    m_pSim->SetRequestHandler([](const SimRequest& rq, ClockSimulator& sim) {
        if (rq.id != 13)
            return false;
        sim.SendNak(3);
        return true;
    });

    ClearDialogs();
    ScriptAnswer(wxID_CANCEL);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    EXPECT_EQ(NEW, m_pSim->AdministratorPassword());
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ("Message: Device Configuration was written, but the Verify that followed failed:\n\nAuthentication "
              "Required\n\nThe clock took the new Administrator Password: it is this clock's Administrator Password "
              "now. The program holds the new one.",
              Shown().back());
    EXPECT_EQ("PASSWORD", pFrame->m_pStatusBar->GetStatusText(1));

    m_pSim->SetRequestHandler(nullptr);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());
    EXPECT_EQ(NEW, FirstPasswordSent(*m_pSim));
}

// The step that ends the session asks for a password with a prompt that
// says what it is for.
TEST_F(OperationsTest, ThePromptAtTheSessionsEndSaysWhatItIsFor)
{
    m_pSim->RequirePassword(530, SimRole::Operator);
    OpsFrame* pFrame = Start();
    ClearDialogs();
    ScriptAnswer(wxID_CANCEL);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ((std::vector<std::string>{"Password Required: Closing the session with the clock requires a password."
                                        "\nCANCEL will leave the session open.",
                                        "Message: Successfully Read Device Configuration"}),
              Shown());
}

// At level 2 a cancel after the change aborts the Write; when the clock then
// refuses the session's end too, nothing more is asked: the end is given up.
TEST_F(OperationsTest, AfterACancelTheRefusedSessionEndIsGivenUpWithoutAPrompt)
{
    m_pSim->SetSecurityLevel(2);
    m_pSim->RequirePasswordAtSecurityLevel(1, SimRole::Administrator);
    m_pSim->SetPasswords(OLD, "Oper5293");
    OpsFrame* pFrame = Start();
    ScriptText(OLD);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    EnterNewPassword(pFrame, ADMINISTRATOR_BOX, NEW);
    m_pSim->SetRequestHandler([](const SimRequest& rq, ClockSimulator& sim) {
        if (rq.id != 515 && rq.id != 530)
            return false;
        sim.SendNak(3);
        return true;
    });

    ClearDialogs();
    m_pSim->ClearLog();
    ScriptAnswer(wxID_CANCEL);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    ASSERT_EQ(2u, Shown().size());
    EXPECT_EQ("Password Required", Dialogs()[0].strCaption);
    EXPECT_EQ(0u, Shown().back().rfind("Message: Authentication Required", 0));
    ASSERT_FALSE(m_pSim->FramesWithId(530).empty());
    EXPECT_EQ(NEW, m_pSim->FramesWithId(530).back().PasswordText());
    EXPECT_EQ("PASSWORD", pFrame->m_pStatusBar->GetStatusText(1));
}
}

