// However a Write ends once the clock took, or may have taken, a new
// password, the program holds the password the rule names, every later
// request carries it, and the box says so.  The real window runs against
// the clock simulator.

#include <gtest/gtest.h>

#include <atomic>

#include "operations_fixture.h"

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
}
