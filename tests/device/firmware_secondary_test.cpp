// Secondary firmware upload and verify, end to end against the simulator's
// secondary-board mode over a pseudo-terminal.
#include "Device.h"
#include "FirmwareImage.h"
#include "OperationRunner.h"
#include "SimFirmware.h"
#include "firmware_test_data.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

class SecondaryFirmware : public ::testing::Test
{
public:
    SecondaryFirmware() : fw(run.sim)
    {
        // 2000 bytes of data: 2048 bytes sent as 128 blocks.
        EXPECT_TRUE(LoadFirmwareData(run.device, "5293_kvx.hex", "5293_kvx.hex"));
        image = FirmwareImageBytes("5293_kvx.hex", 2048);
        run.device.SetOperationKind(eKIND_SECONDARY_FIRMWARE);
        run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);
    }

    bool Upload() { return run.Run(&Device::UploadVerifyKVXFirmwareThread); }

    OperationRunner run;
    SimFirmware fw;
    std::vector<uint8_t> image;
};

}  // namespace

TEST_F(SecondaryFirmware, WriteThenVerifyLeavesTheImageInFlash)
{
    ASSERT_EQ(image.size(), 2048u);
    ASSERT_TRUE(Upload()) << run.strFinalText;
    EXPECT_EQ(fw.SecondaryFlash(4096), [&] {
        std::vector<uint8_t> expected = image;
        expected.resize(4096, 0xFF);
        return expected;
    }());
    EXPECT_EQ(fw.Erases(), 1);
    EXPECT_EQ(fw.ErasePolls(), 3);
    EXPECT_EQ(fw.BlocksWritten(true), 128);
    EXPECT_EQ(fw.WriteStatusPollBlocks(), (std::vector<int>{64, 128}));
    EXPECT_EQ(fw.Finishes(), 1);
    EXPECT_EQ(run.sim.FramesWithId(782).size(), 128u);
    // The board's session ends without 530.
    EXPECT_EQ(run.sim.SessionEnds(), 0);

    EXPECT_TRUE(HasReport(run, "Step 1 of 4: Preparing to Write Secondary Firmware\n"));
    EXPECT_TRUE(HasReport(run, "Step 2 of 4: Preparing to Write Secondary Firmware\nErasing Secondary Flash Memory"));
    EXPECT_TRUE(HasReport(run, "Step 3 of 4: Writing Secondary Firmware\nBlock 128 of 128"));
    EXPECT_TRUE(HasReport(run, "Step 4 of 4: Verifying Secondary Firmware\nBlock 128 of 128"));
    // The last block always reports: floor(127 / 128 * 99).
    const std::vector<int> percent = run.Percentages();
    ASSERT_FALSE(percent.empty());
    EXPECT_EQ(percent.back(), 98);
}

TEST_F(SecondaryFirmware, VerifyOnlyComparesWithoutWriting)
{
    fw.SetSecondaryFlash(image);
    run.device.SetOperationMode(eOPERATION_VERIFY);
    ASSERT_TRUE(Upload()) << run.strFinalText;
    EXPECT_EQ(fw.Erases(), 0);
    EXPECT_EQ(fw.BlocksWritten(true), 0);
    EXPECT_TRUE(HasReport(run, "Step 1 of 2: Preparing to Verify Secondary Firmware\n"));
    EXPECT_TRUE(HasReport(run, "Step 2 of 2: Verifying Secondary Firmware\nBlock 128 of 128"));
}

// Each failure ends the operation with its own text; the finishing 779 is
// still sent after a failure in the erase, the writing or the verify, and
// never replaces the earlier failure's text.
TEST_F(SecondaryFirmware, FailuresCarryTheirText)
{
    struct Case
    {
        const char* name;
        std::function<void(SecondaryFirmware&)> setup;
        uint16_t mode;
        const char* text;
        int finishes;
    };
    const Case cases[] = {
        {"erase never ready", [](SecondaryFirmware& t) {
             t.fw.SetEraseReadyAfterPolls(-1);
             t.fw.SetFinishStatus(2);
         },
         eOPERATION_WRITE, "Failed to Erase Secondary Flash Memory", 1},
        {"write status never ready", [](SecondaryFirmware& t) { t.fw.SetWriteReadyAfterPolls(-1); },
         eOPERATION_WRITE, "Error Writing Firmware", 1},
        {"block refused", [](SecondaryFirmware& t) { t.run.sim.AddFault(784, 0, SimFault::NakCode(2), 1); },
         eOPERATION_WRITE, "Communication Error", 1},
        {"corrupted read-back", [](SecondaryFirmware& t) { t.fw.CorruptReadBack(0x123); },
         eOPERATION_WRITE | eOPERATION_VERIFY, "Verify failed at address 0x00000123", 1},
        {"wrong read-back address", [](SecondaryFirmware& t) { t.fw.SetReadBackAddressOffset(16); },
         eOPERATION_WRITE | eOPERATION_VERIFY, "Unexpected address value", 1},
        {"finish status", [](SecondaryFirmware& t) { t.fw.SetFinishStatus(5); },
         eOPERATION_WRITE, "Communication Error", 1},
        {"board not ready", [](SecondaryFirmware& t) { t.fw.SetBoardStatus(0); },
         eOPERATION_WRITE, "Communication Error", 0},
        {"no secondary image", [](SecondaryFirmware& t) {
             t.run.device.ClearFirmwareList();
             LoadFirmwareData(t.run.device, "primary_1k.hex", "m5293.hex");
         },
         eOPERATION_WRITE, "Missing Secondary Firmware Image", 0},
        {"no image", [](SecondaryFirmware& t) { t.run.device.ClearFirmwareList(); },
         eOPERATION_WRITE, "Missing Firmware Image", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh simulator state per case.
        run.sim.ClearFaults();
        fw.SetEraseReadyAfterPolls(3);
        fw.SetWriteReadyAfterPolls(1);
        fw.SetFinishStatus(0);
        fw.SetBoardStatus(1);
        fw.CorruptReadBack(0xFFFFFFFF);
        fw.SetReadBackAddressOffset(0);
        run.device.ClearFirmwareList();
        ASSERT_TRUE(LoadFirmwareData(run.device, "5293_kvx.hex", "5293_kvx.hex"));
        const int finishesBefore = fw.Finishes();

        c.setup(*this);
        run.device.SetOperationMode(c.mode);
        EXPECT_FALSE(Upload());
        EXPECT_EQ(run.strFinalText, c.text);
        EXPECT_EQ(fw.Finishes() - finishesBefore, c.finishes);
    }
}

TEST_F(SecondaryFirmware, EraseGivesUpAfter150Polls)
{
    fw.SetEraseReadyAfterPolls(-1);
    run.device.SetOperationMode(eOPERATION_WRITE);
    EXPECT_FALSE(Upload());
    EXPECT_EQ(fw.ErasePolls(), 150);
    EXPECT_EQ(fw.BlocksWritten(true), 0);
    EXPECT_EQ(fw.Finishes(), 1);
}

// The untagged image is uploaded like any other.
TEST_F(SecondaryFirmware, UntaggedImage)
{
    run.device.ClearFirmwareList();
    ASSERT_TRUE(LoadFirmwareData(run.device, "secondary_untagged.hex", "5293_kvx.hex"));
    run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);
    ASSERT_TRUE(Upload()) << run.strFinalText;
    EXPECT_EQ(fw.SecondaryFlash(1024), FirmwareImageBytes("secondary_untagged.hex", 1024));
    EXPECT_EQ(fw.WriteStatusPollBlocks(), (std::vector<int>{64}));
}

// Writing the board needs the administrator's password when the clock asks
// for it; a cancelled prompt ends the upload as a password not given, and
// a password held before that the clock refused is not kept.
TEST_F(SecondaryFirmware, PasswordPrompt)
{
    run.sim.RequirePassword(785, SimRole::Administrator);
    run.answerPassword = [](const ProgressReport&, wxString& password) {
        password = "Admin5293";
        return true;
    };
    ASSERT_TRUE(Upload()) << run.strFinalText;
    EXPECT_EQ(run.PasswordPrompts().size(), 1u);

    run.device.SetPassword("Marlin52");
    run.answerPassword = nullptr;  // cancel
    EXPECT_FALSE(Upload());
    EXPECT_EQ(run.strFinalText, "Authentication Required");
    EXPECT_FALSE(run.device.HasPassword());
    EXPECT_EQ(run.device.GetAuthState(), eAUTH_NONE);
}

// A prompt cancelled while the session starts ends the upload: the session
// is not tried again, so nothing is asked after the Cancel, and the
// refused password held before is not kept.
TEST_F(SecondaryFirmware, ACancelWhileTheSessionStartsIsNotAskedAgain)
{
    run.sim.RequirePassword(22, SimRole::Administrator);
    run.device.SetPassword("Marlin52");
    EXPECT_FALSE(Upload());
    EXPECT_EQ(run.PasswordPrompts().size(), 1u);
    EXPECT_EQ(run.strFinalText, "Authentication Required");
    EXPECT_FALSE(run.device.HasPassword());
    EXPECT_EQ(run.sim.SessionStarts(), 2);   // the wake-up and the start of one session
    EXPECT_TRUE(run.sim.FramesWithId(778).empty());
}

// The adapter pulled out while the prompt is open fails the upload as any
// lost line does; the right password typed meanwhile is no failed password,
// but no clock accepted it, so it is not held afterwards.
TEST_F(SecondaryFirmware, PortLostAtThePasswordPromptKeepsNoPassword)
{
    run.sim.RequirePassword(785, SimRole::Administrator);
    run.AnswerPasswordAfterHangUp("Admin5293");
    EXPECT_FALSE(Upload());
    EXPECT_EQ(run.PasswordPrompts().size(), 1u);
    EXPECT_NE(run.strFinalText, "Authentication Failed");
    EXPECT_FALSE(run.device.HasPassword());
    EXPECT_EQ(run.device.GetAuthState(), eAUTH_NONE);
}
