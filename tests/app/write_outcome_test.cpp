// What the box after a Write says is what the clock now holds: all of the new
// configuration, part of it, or none; and a bulk password change verifies
// the clock it changed under the new password.  The real window runs against
// the clock simulator.

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include "operations_fixture.h"

namespace
{
// Ticks the Security page's Administrator box and answers its two password
// dialogs with strPassword.
void EnterNewAdministratorPassword(OpsFrame* pFrame, const wxString& strPassword)
{
    wxCheckBox* pAdministrator =
        wxDynamicCast(wxWindow::FindWindowByName("ID_ADMINISTRATOR_PASSWORD_CHECKBOX", pFrame), wxCheckBox);
    ASSERT_NE(nullptr, pAdministrator);
    ScriptText(strPassword);
    ScriptText(strPassword);
    pAdministrator->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, pAdministrator->GetId());
    click.SetEventObject(pAdministrator);
    click.SetInt(1);
    pAdministrator->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(pAdministrator->GetValue());
}

// The box of a Write whose clock stops taking the settings part-way: how many
// reached it, out of how many were due, and that writing again completes it.
TEST_F(OperationsTest, AWriteThatStopsPartWaySaysHowMuchReachedTheClock)
{
    struct Case
    {
        const char* name;
        uint16_t failingRequest;   // the write message the clock does not take
        bool bCancelPrompt;        // refused for a password whose prompt is cancelled
        size_t nApplied;
        std::string strError;
    };
    const Case aCases[] = {
        {"silent at the sixth setting", 524, false, 5, "Communication Receive Error"},
        {"password prompt cancelled at the tenth", 533, true, 9, "Authentication Required"},
        {"silent at the first setting", 517, false, 0, "Communication Receive Error"},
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
            m_pSim->AddFault(c.failingRequest, 0, SimFault::Silence());
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE, 60000)) << c.name;

        const Device::WriteOutcome outcome = pFrame->m_Device.GetWriteOutcome();
        EXPECT_EQ(c.nApplied, outcome.nApplied) << c.name;
        std::string strExpected = "Message: " + c.strError;
        if (c.nApplied > 0)
            strExpected += "\n\nThe write stopped after the clock had taken " + std::to_string(c.nApplied) +
                           " of " + std::to_string(outcome.nDue) +
                           " settings: it now holds part of the new configuration. Writing again completes it.";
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
    EnterNewAdministratorPassword(pFrame, "NEW");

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
        EnterNewAdministratorPassword(pFrame, "NEW");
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

// A clock that refuses the new administrator password itself would refuse it
// again at the next Write: the box says so, not that writing again completes
// the configuration.
TEST_F(OperationsTest, AWriteWhoseNewPasswordTheClockRefusesSaysSo)
{
    m_pSim->SetRequestHandler([](const SimRequest& rq, ClockSimulator& sim) {
        if (rq.id != 512)
            return false;
        if (sim.CheckPasswordPolicy(rq))
            sim.SendNak(2);
        return true;
    });
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    KeepLinkSettings(pFrame->m_Device);
    EnterNewAdministratorPassword(pFrame, "NEW");

    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Communication Receive Error\n\nThe write stopped after the clock "
                                       "had taken 23 of 26 settings: it now holds part of the new configuration. "
                                       "The clock refused the new Administrator Password."},
              Shown());
    EXPECT_EQ("Admin5293", m_pSim->AdministratorPassword());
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
                                       "had taken 7 of 23 settings: it now holds part of the new configuration. "
                                       "Writing again completes it."},
              Shown());
}
}
