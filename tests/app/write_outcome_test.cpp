// What the box after a Write says is what the clock now holds: all of the new
// configuration, part of it, or none; and a bulk password change verifies
// the clock it changed under the new password.  The real window runs against
// the clock simulator.

#include <gtest/gtest.h>

#include "operations_fixture.h"

namespace
{
// The box of a Write whose clock stops taking the settings part-way: how many
// it acknowledged, out of how many were due, and either that writing again
// completes it or, for a setting the clock refused, which one (writing again
// would only meet the same refusal).  A setting the clock took but whose
// answer arrived cut short is not among those acknowledged, and the box
// claims no more than that.
TEST_F(OperationsTest, AWriteThatStopsPartWaySaysHowMuchReachedTheClock)
{
    const std::string strAgain = "Writing again completes it.";
    struct Case
    {
        const char* name;
        uint16_t failingRequest;   // the write message the clock does not take
        bool bCancelPrompt;        // refused for a password whose prompt is cancelled
        SimFault fault;            // otherwise: what happens to its answer
        size_t nApplied;
        std::string strError;
        std::string strEnd;        // the box's last sentence
    };
    const Case aCases[] = {
        {"silent at the sixth setting", 524, false, SimFault::Silence(), 5, "Communication Receive Error", strAgain},
        {"answer cut short at the sixth setting", 524, false, SimFault::Shorter(1), 5,
         "Communication Receive Error", strAgain},
        {"password prompt cancelled at the tenth", 533, true, SimFault(), 9, "Authentication Required", strAgain},
        {"silent at the first setting", 517, false, SimFault::Silence(), 0, "Communication Receive Error", ""},
        {"refused at the eleventh setting", 520, false, SimFault::NakCode(2), 10, "Communication Receive Error",
         "The clock refused the setting Misc: LCD Backlight."},
    };
    m_pSim->SetSecurityLevel(2);
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);

    for (const Case& c : aCases)
    {
        m_pSim->ClearFaults();
        m_pSim->ClearPasswordPolicy();
        if (c.bCancelPrompt)
        {
            m_pSim->RequirePassword(c.failingRequest, SimRole::Administrator);
            ScriptAnswer(wxID_CANCEL);
        }
        else
            m_pSim->AddFault(c.failingRequest, 0, c.fault);
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000)) << c.name;

        const Device::WriteOutcome outcome = pFrame->m_Device.GetWriteOutcome();
        EXPECT_EQ(c.nApplied, outcome.nApplied) << c.name;
        std::string strExpected = "Message: " + c.strError;
        if (c.nApplied > 0)
            strExpected += "\n\nThe write stopped after the clock had acknowledged " + std::to_string(c.nApplied) +
                           " of " + std::to_string(outcome.nDue) +
                           " settings: it now holds part of the new configuration. " + c.strEnd;
        ASSERT_FALSE(Shown().empty()) << c.name;
        EXPECT_EQ(strExpected, Shown().back()) << c.name;
    }
}

// A Write that went through, followed by a Verify or Read that failed, says
// that the configuration was written and why the step after it failed.
TEST_F(OperationsTest, AWriteWhoseVerifyOrReadFailsSaysTheConfigurationWasWritten)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);

    for (int nAfterWrite : {1, 2})
    {
        m_pSim->ClearFaults();
        m_pSim->AddFault(13, 0, SimFault::Silence());   // the local offset, read back after the write
        ClearDialogs();
        pFrame->m_nAfterWriteDeviceOperation = nAfterWrite;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
        EXPECT_TRUE(pFrame->m_Device.GetWriteOutcome().bComplete);
        EXPECT_EQ(std::vector<std::string>{std::string("Message: Device Configuration was written, but the ") +
                                           (nAfterWrite == 1 ? "Verify" : "Read") +
                                           " that followed failed:\n\nCommunication Receive Error"},
                  Shown())
            << nAfterWrite;
    }
}

// Bulk password change with Verify after Write: the clock just given the new
// administrator password is verified under it, without a prompt; the old
// password is held again afterwards, so the next clock of the change, still
// on it, is served without a prompt too.
TEST_F(OperationsTest, ABulkPasswordChangeVerifiesUnderTheNewPasswordAndKeepsTheOld)
{
    m_pSim->RequirePasswordAtSecurityLevel(0, SimRole::Administrator);
    m_pSim->SetPasswords("OLD", "Oper5293");
    OpsFrame* pFrame = Start();
    pFrame->m_bRememberPreviousAdministratorPassword = true;
    pFrame->m_nAfterWriteDeviceOperation = 1;
    ScriptText("OLD");
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    EnterNewPassword(pFrame, ADMINISTRATOR_BOX, "NEW");

    ClearDialogs();
    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ("NEW", m_pSim->AdministratorPassword());
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());
    ASSERT_FALSE(m_pSim->FramesWithId(50).empty());
    EXPECT_EQ("NEW", m_pSim->FramesWithId(50).back().PasswordText());   // the verify's requests

    // The next clock of the bulk change.
    m_pSim->SetPasswords("OLD", "Oper5293");
    ClearDialogs();
    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());
    EXPECT_EQ("OLD", m_pSim->FramesWithId(50).back().PasswordText());
}

// Bulk password change on clocks that ask for the administrator password
// only to change it: the password typed at that step authorised the change,
// and it is the one held afterwards.  The next clock, still on it, is given
// the new password without a prompt, with or without a Verify after the
// Write.
TEST_F(OperationsTest, ABulkPasswordChangeKeepsThePasswordTypedAtThePasswordStep)
{
    m_pSim->SetSecurityLevel(0);
    m_pSim->RequirePassword(512, SimRole::Administrator);
    for (int nAfterWrite : {0, 1})
    {
        m_pSim->SetPasswords("OLD", "Oper5293");
        OpsFrame* pFrame = Start();
        pFrame->m_bRememberPreviousAdministratorPassword = true;
        pFrame->m_nAfterWriteDeviceOperation = nAfterWrite;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        KeepLinkSettings(pFrame->m_Device);
        EnterNewPassword(pFrame, ADMINISTRATOR_BOX, "NEW");
        const std::string strSuccess =
            std::string("Message: ") + (nAfterWrite == 1 ? NO_DIFFERENCES : "Successfully Wrote Device Configuration");

        ClearDialogs();
        ScriptText("OLD");
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ("NEW", m_pSim->AdministratorPassword());
        EXPECT_EQ((std::vector<std::string>{"Password Required: Changing the Administrator Password requires an "
                                            "Administrator password.\nCANCEL will skip this step and continue the "
                                            "operation.",
                                            strSuccess}),
                  Shown())
            << nAfterWrite;

        // The next clock of the bulk change.
        m_pSim->SetPasswords("OLD", "Oper5293");
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{strSuccess}, Shown()) << nAfterWrite;
        EXPECT_EQ("NEW", m_pSim->AdministratorPassword());
        ASSERT_FALSE(m_pSim->FramesWithId(512).empty());
        EXPECT_EQ("OLD", m_pSim->FramesWithId(512).back().PasswordText()) << nAfterWrite;
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// A clock that refuses a new password itself would refuse it again at the
// next Write: the box names that password, not that writing again completes
// the configuration.
TEST_F(OperationsTest, AWriteWhoseNewPasswordTheClockRefusesSaysSo)
{
    struct Case
    {
        uint16_t ui16Request;
        const char* pszBox;
        const char* pszWhich;
    };
    const Case aCases[] = {
        {512, ADMINISTRATOR_BOX, "Administrator"},
        {513, OPERATOR_BOX, "Operator"},
    };
    for (const Case& c : aCases)
    {
        const uint16_t ui16Refused = c.ui16Request;
        m_pSim->SetRequestHandler([ui16Refused](const SimRequest& rq, ClockSimulator& sim) {
            if (rq.id != ui16Refused)
                return false;
            if (sim.CheckPasswordPolicy(rq))
                sim.SendNak(2);
            return true;
        });
        OpsFrame* pFrame = Start();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        KeepLinkSettings(pFrame->m_Device);
        EnterNewPassword(pFrame, c.pszBox, "NEW");

        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{std::string("Message: Communication Receive Error\n\nThe write stopped "
                                                       "after the clock had acknowledged 23 of 26 settings: it now "
                                                       "holds part of the new configuration. The clock refused the "
                                                       "new ") +
                                           c.pszWhich + " Password."},
                  Shown());
        EXPECT_EQ("Admin5293", m_pSim->AdministratorPassword());
        EXPECT_EQ("Oper5293", m_pSim->OperatorPassword());
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// A Write that stops after the clock took a new password says that this
// clock has it now, and which password the program holds afterwards: by the
// bulk change's rule, the earlier one when "Remember original" is ticked,
// else the new one.  The held password is then what the next clock is sent.
TEST_F(OperationsTest, AWriteThatStopsAfterTheClockTookANewPasswordSaysSo)
{
    struct Case
    {
        const char* name;
        const char* pszBox;
        bool bRemember;
        std::string strPasswords;   // the box's last paragraph
        std::string strNextClock;   // the next clock's administrator password, sent without a prompt
    };
    const std::string strAdministrator = "The clock took the new Administrator Password before the write stopped: "
                                         "it is this clock's Administrator Password now. ";
    const Case aCases[] = {
        {"administrator, remembering the original", ADMINISTRATOR_BOX, true,
         strAdministrator + "The program holds the earlier one again, for the next clock.", "OLD"},
        {"administrator", ADMINISTRATOR_BOX, false, strAdministrator + "The program holds the new one.", "NEW"},
        {"operator", OPERATOR_BOX, true,
         "The clock took the new Operator Password before the write stopped: it is this clock's Operator Password "
         "now.",
         "OLD"},
    };
    m_pSim->RequirePasswordAtSecurityLevel(0, SimRole::Administrator);
    for (const Case& c : aCases)
    {
        m_pSim->ClearFaults();
        m_pSim->SetPasswords("OLD", "Oper5293");
        OpsFrame* pFrame = Start();
        pFrame->m_bRememberPreviousAdministratorPassword = c.bRemember;
        ScriptText("OLD");
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ)) << c.name;
        KeepLinkSettings(pFrame->m_Device);
        EnterNewPassword(pFrame, c.pszBox, "NEW");

        m_pSim->AddFault(515, 0, SimFault::Silence());   // the port settings, after the passwords
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000)) << c.name;
        const Device::WriteOutcome outcome = pFrame->m_Device.GetWriteOutcome();
        EXPECT_EQ(std::vector<std::string>{"Message: Communication Receive Error\n\nThe write stopped after the "
                                           "clock had acknowledged " +
                                           std::to_string(outcome.nApplied) + " of " + std::to_string(outcome.nDue) +
                                           " settings: it now holds part of the new configuration. Writing again "
                                           "completes it.\n\n" +
                                           c.strPasswords},
                  Shown())
            << c.name;
        EXPECT_EQ("PASSWORD", pFrame->m_pStatusBar->GetStatusText(1)) << c.name;

        // The next clock, with the administrator password named, is served
        // without a prompt.
        m_pSim->ClearFaults();
        m_pSim->SetPasswords(c.strNextClock, "Oper5293");
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ)) << c.name;
        EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown()) << c.name;
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// A Read after a full Write that is forgiven a record it could not get says
// first that the configuration was written, then what it could not read.
TEST_F(OperationsTest, AForgivingReadAfterAWriteSaysFirstThatTheConfigurationWasWritten)
{
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    pFrame->m_nAfterWriteDeviceOperation = 2;
    m_pSim->AddFault(13, 0, SimFault::Silence());   // the local offset, read back after the write

    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    EXPECT_EQ(std::vector<std::string>{"Message: Successfully Wrote Device Configuration\n\nDevice Configuration was "
                                       "read, except for these values:\nTime: Local Offset (Communication Receive "
                                       "Error)"},
              Shown());
}

// After a Read that was forgiven two records, a Write that stops part-way
// counts only the settings it had to send: those records were never due.
TEST_F(OperationsTest, ACountOfSettingsTakenLeavesOutTheRecordsWithoutAValue)
{
    OpsFrame* pFrame = Start();
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    m_pSim->AddFault(13, 0, SimFault::Silence());   // local offset
    m_pSim->AddFault(15, 0, SimFault::Silence());   // out-of-lock detection
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);

    m_pSim->ClearFaults();
    m_pSim->AddFault(533, 0, SimFault::Silence());   // the status relay, the tenth setting of a full write
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000));
    EXPECT_EQ(std::vector<std::string>{"Message: Communication Receive Error\n\nThe write stopped after the clock "
                                       "had acknowledged 7 of 23 settings: it now holds part of the new configuration. "
                                       "Writing again completes it."},
              Shown());
}
}
