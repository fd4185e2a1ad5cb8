// Firmware uploads from the main window, end to end against the clock
// simulator's secondary board (which needs no boot-loader wait): which
// password is held afterwards, what the window keeps, and what the
// confirmation and the result box say.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statusbr.h>

#include <functional>
#include <string>
#include <vector>

#include "MiscellaneousTab.h"
#include "SimFirmware.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

namespace
{
const char* const CLEARING_WARNING =
    "Once the upload has begun to change the clock's firmware, the entries on the pages are cleared, whether it "
    "succeeds or not. To keep them, Cancel and save them first (File > Save).";
const char* const UPLOAD_AGAIN = "Upload the firmware to this clock again.";
const char* const CLEARED = "The entries on the pages were cleared.";

class UploadFrame : public OpsFrame
{
public:
    wxChoice* Backlight() { return PageTest::Find<wxChoice>(m_pMiscellaneousTab, "ID_CHOICE3"); }
    wxCheckBox* AdministratorBox()
    {
        return wxDynamicCast(wxWindow::FindWindowByName("ID_ADMINISTRATOR_PASSWORD_CHECKBOX", this), wxCheckBox);
    }
};

class FirmwareWindowTest : public OperationsTest
{
protected:
    // The window after a Read of the clock, whose Administrator password is
    // "Marlin52" (typed at the Read's prompt and so held), and the
    // technician's unsaved entries: LCD Backlight Auto and a new
    // Administrator password.
    UploadFrame* StartWithEntries()
    {
        UploadFrame* pFrame = Start<UploadFrame>();
        m_pSim->SetPasswords("Marlin52", "Oper5293");
        m_pSim->RequirePassword(13, SimRole::Administrator);
        ScriptText("Marlin52");
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        m_pSim->ClearPasswordPolicy();
        EXPECT_EQ("PASSWORD", pFrame->m_pStatusBar->GetStatusText(1));
        PageTest::Choose(pFrame->Backlight(), pFrame->Backlight()->FindString("Auto"));
        EnterNewPassword(pFrame, ADMINISTRATOR_BOX, "Heron0931");
        ClearDialogs();
        m_pSim->ClearLog();
        return pFrame;
    }

    // Upload of the secondary image, Upload pressed in the confirmation;
    // then the boxes shown after the file dialog.
    std::vector<std::string> Upload(OpsFrame* pFrame)
    {
        ClearDialogs();
        ScriptAnswer(ChooseFile(MakeZip("secondary.zip", {"5293_kvx.hex"})));
        ScriptAnswer(wxID_OK);
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE, 60000));
        std::vector<std::string> shown = Shown();
        if (!shown.empty())
            shown.erase(shown.begin());
        return shown;
    }
};

// An upload that stopped before it touched the clock's firmware leaves the
// window as it was: the entries on the pages and in the model, the pending
// new password, the pages and the commands.  A password the clock refused
// is no longer held after the prompt was cancelled or the answer refused,
// and each is named as the other operations name it.
TEST_F(FirmwareWindowTest, AnUploadThatLeftTheFirmwareAsItWasLeavesTheWindowAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void(ClockSimulator&)> setup;
        std::vector<std::string> typed;   // answers to the prompts; none: Cancel
        const char* box;
        bool bPasswordHeld;
    };
    // The next clock has another Administrator password, and asks for it
    // at the erase: "Marlin52" goes out and is refused.
    const auto otherPassword = [](ClockSimulator& sim) {
        sim.SetPasswords("Heron0931", "Oper5293");
        sim.RequirePassword(785, SimRole::Administrator);
    };
    const Case aCases[] = {
        {"held password refused, prompt cancelled", otherPassword, {}, "Message: Authentication Required", false},
        {"held password refused, answers refused", otherPassword, {"Wrong-1", "Wrong-2"},
         "Message: Authentication Failed", false},
        {"the board refuses before the erase",
         [](ClockSimulator& sim) { sim.AddFault(778, 0, SimFault::NakCode(2)); }, {}, "Message: Communication Error",
         true},
        {"the board refuses the erase", [](ClockSimulator& sim) { sim.AddFault(785, 0, SimFault::NakCode(2)); }, {},
         "Message: Communication Error", true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        CableNextClock();
        SimFirmware firmware(*m_pSim);
        UploadFrame* pFrame = StartWithEntries();
        c.setup(*m_pSim);
        ClearDialogs();
        ScriptAnswer(ChooseFile(MakeZip("secondary.zip", {"5293_kvx.hex"})));
        ScriptAnswer(wxID_OK);
        for (const std::string& strTyped : c.typed)
            ScriptText(strTyped);
        if (c.typed.empty())
            ScriptAnswer(wxID_CANCEL);
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE, 60000));
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(c.box, Shown().back());
        EXPECT_EQ(0, firmware.BlocksWritten(true));

        EXPECT_EQ(c.bPasswordHeld, pFrame->m_Device.HasPassword());
        EXPECT_EQ(c.bPasswordHeld ? "PASSWORD" : "", pFrame->m_pStatusBar->GetStatusText(1));
        EXPECT_EQ("Auto", pFrame->Backlight()->GetStringSelection());
        EXPECT_TRUE(pFrame->Backlight()->IsThisEnabled());
        EXPECT_TRUE(pFrame->AdministratorBox()->GetValue());
        EXPECT_TRUE(pFrame->m_Device.m_bLCDBacklightValid);
        for (long id : {wxUtilityFrame::ID_MENU_WRITE, wxUtilityFrame::ID_MENU_VERIFY, wxUtilityFrame::ID_MENU_SAVE})
            EXPECT_TRUE(pFrame->MenuEnabled(id)) << id;
        ASSERT_TRUE(CloseWindow(pFrame));
        ClearDialogs();
    }
}

// An upload that stopped after it touched the clock's firmware says, beside
// the error, what the clock is left with and that an upload is needed
// again.  The pages are cleared then; when they held entries, the
// confirmation said so before, and the box says they were.
TEST_F(FirmwareWindowTest, AnUploadThatStoppedAfterTheEraseSaysWhatTheClockIsLeftWith)
{
    struct Case
    {
        const char* name;
        std::function<void(ClockSimulator&, SimFirmware&)> setup;
        bool bEntries;
        const char* error;
        const char* state;
    };
    const Case aCases[] = {
        {"the erase never ends", [](ClockSimulator&, SimFirmware& fw) { fw.SetEraseReadyAfterPolls(-1); }, true,
         "Failed to Erase Secondary Flash Memory", "The clock's secondary firmware image is erased."},
        {"the erase never ends, no entries", [](ClockSimulator&, SimFirmware& fw) { fw.SetEraseReadyAfterPolls(-1); },
         false, "Failed to Erase Secondary Flash Memory", "The clock's secondary firmware image is erased."},
        {"a block refused", [](ClockSimulator& sim, SimFirmware&) { sim.AddFault(784, 0, SimFault::NakCode(2), 1); },
         true, "Communication Error", "The clock's secondary firmware image is only partly written."},
        {"a bad status at the end", [](ClockSimulator&, SimFirmware& fw) { fw.SetFinishStatus(1); }, true,
         "Communication Error",
         "The clock's secondary firmware image was written, but the clock did not confirm it complete."},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        CableNextClock();
        SimFirmware firmware(*m_pSim);
        UploadFrame* pFrame = c.bEntries ? StartWithEntries() : Start<UploadFrame>();
        c.setup(*m_pSim, firmware);
        const std::vector<std::string> shown = Upload(pFrame);
        ASSERT_EQ(2u, shown.size());
        const std::string strLoaded = "Upload Firmware: Successfully loaded 1 firmware image";
        EXPECT_EQ(c.bEntries ? strLoaded + "\n" + CLEARING_WARNING : strLoaded, shown[0]);
        std::string strBox = std::string("Message: ") + c.error + "\n\n" + c.state + " " + UPLOAD_AGAIN;
        if (c.bEntries)
            strBox += std::string("\n\n") + CLEARED;
        EXPECT_EQ(strBox, shown[1]);

        EXPECT_FALSE(pFrame->m_Device.m_bLCDBacklightValid);
        EXPECT_FALSE(pFrame->AdministratorBox()->GetValue());
        EXPECT_FALSE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
        ASSERT_TRUE(CloseWindow(pFrame));
        ClearDialogs();
    }
}
}
