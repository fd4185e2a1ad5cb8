// Primary firmware upload and verify through the boot loader, end to end
// against the simulator.  Slow: entering the boot loader is only known by the
// receive time-out on 774 (about 3 s), and the session ends after a second's
// pause.
#include "Device.h"
#include "FirmwareImage.h"
#include "OperationRunner.h"
#include "SimFirmware.h"
#include "firmware_test_data.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace
{

std::vector<uint16_t> Ids(const ClockSimulator& sim)
{
    std::vector<uint16_t> ids;
    for (const SimRequest& rq : sim.ReceivedFrames())
        ids.push_back(rq.id);
    return ids;
}

size_t Count(const std::vector<uint16_t>& ids, uint16_t id)
{
    return size_t(std::count(ids.begin(), ids.end(), id));
}

// Replaces the images with a raw 1 KiB primary image tagged 0.9 and returns
// its bytes.
std::vector<uint8_t> LoadVersion09Image(Device& device)
{
    std::vector<uint8_t> bin(1024, 0x22);
    const uint8_t tag[] = "*FiLeTaG*\0" "5293\0\0\0\0" "Xmega\0\0\0\0\0" "\x00\x09";
    std::memcpy(bin.data() + 10, tag, sizeof(tag));
    wxMemoryInputStream in(bin.data(), bin.size());
    wxString error;
    device.ClearFirmwareList();
    device.LoadFirmwareFromBinaryFile(&in, "m5293.bin", error);
    return bin;
}

// A clock whose PC port runs at lBaudRate, with the 1 KiB primary image
// (8 blocks of 128 bytes) loaded.
struct PrimaryUpload
{
    explicit PrimaryUpload(long lBaudRate = 115200) : run(lBaudRate), fw(run.sim)
    {
        EXPECT_TRUE(LoadFirmwareData(run.device, "primary_1k.hex", "m5293.hex"));
        image = FirmwareImageBytes("primary_1k.hex", 1024);
        run.device.SetOperationKind(eKIND_PRIMARY_FIRMWARE);
        run.device.SetOperationMode(eOPERATION_WRITE | eOPERATION_VERIFY);
    }
    bool Upload() { return run.Run(&Device::UploadVerifyXMegaFirmwareThread); }

    OperationRunner run;
    SimFirmware fw;
    std::vector<uint8_t> image;
};

}  // namespace

// The whole sequence from a port at 57600: the boot loader is spoken to at
// 115200, the flash ends up equal to the image, and the port is set back.
TEST(PrimaryFirmware, WriteThenVerifyAtAnotherLineRate)
{
    PrimaryUpload t(57600);
    ASSERT_TRUE(t.Upload()) << t.run.strFinalText;
    EXPECT_EQ(t.fw.PrimaryFlash(2048), [&] {
        std::vector<uint8_t> expected = t.image;
        expected.resize(2048, 0xFF);
        return expected;
    }());
    EXPECT_EQ(t.fw.BootLoaderEntries(), 1);
    EXPECT_EQ(t.fw.Reboots(), 1);
    const std::vector<long> rates = t.fw.BootLoaderRates();
    ASSERT_FALSE(rates.empty());
    for (long rate : rates)
        EXPECT_EQ(rate, 115200);
    EXPECT_EQ(t.run.serial.GetBaudRate(), 57600);

    // 67, 30, 7 (NAK 5) and 7 [0] before the boot loader; 530 after it.
    const std::vector<uint16_t> ids = Ids(t.run.sim);
    EXPECT_EQ(Count(ids, 67), 1u);
    EXPECT_EQ(Count(ids, 30), 1u);
    EXPECT_EQ(Count(ids, 7), 2u);
    EXPECT_EQ(Count(ids, 776), 2u);
    EXPECT_EQ(Count(ids, 772), 8u);
    EXPECT_EQ(Count(ids, 770), 8u);
    EXPECT_EQ(Count(ids, 775), 1u);
    EXPECT_EQ(ids.back(), 530);

    EXPECT_TRUE(HasReport(t.run, "Step 1 of 3: Preparing to Write Primary Firmware\n"));
    EXPECT_TRUE(HasReport(t.run, "Step 2 of 3: Writing Primary Firmware\nBlock 8 of 8"));
    EXPECT_TRUE(HasReport(t.run, "Step 3 of 3: Verifying Primary Image\nBlock 8 of 8"));
    // Block 8 always reports: floor(7 / 8 * 99).
    const std::vector<int> percent = t.run.Percentages();
    ASSERT_FALSE(percent.empty());
    EXPECT_EQ(percent.back(), 86);
    EXPECT_EQ(t.run.device.GetPhase(), ePHASE_SESSION_ENDED);
}

// Failures inside the boot loader: each has its text, 775 is still sent and
// the line rate restored; a failed write skips the verify.  The Device
// records what the clock's primary image was left as.  One test per case,
// so that ctest runs these slow cases side by side.
struct BootLoaderFailure
{
    const char* name;
    std::function<void(PrimaryUpload&)> setup;
    const char* text;
    size_t verifyReads;
    Device::UploadedImage eImage;
};

void PrintTo(const BootLoaderFailure& c, std::ostream* os)
{
    *os << c.name;
}

class PrimaryFirmwareFailure : public ::testing::TestWithParam<BootLoaderFailure>
{
};

TEST_P(PrimaryFirmwareFailure, InTheBootLoader)
{
    const BootLoaderFailure& c = GetParam();
    PrimaryUpload t(57600);
    c.setup(t);
    EXPECT_FALSE(t.Upload());
    EXPECT_EQ(t.run.strFinalText, c.text);
    const std::vector<uint16_t> ids = Ids(t.run.sim);
    EXPECT_EQ(Count(ids, 775), 1u);
    EXPECT_EQ(Count(ids, 770), c.verifyReads);
    EXPECT_EQ(t.run.serial.GetBaudRate(), 57600);
    EXPECT_EQ(ids.back(), 530);
    const Device::FirmwareOutcome outcome = t.run.device.GetFirmwareOutcome();
    EXPECT_TRUE(outcome.bBootLoaderEntered);
    EXPECT_TRUE(outcome.bBootLoaderLeft);
    EXPECT_EQ(outcome.ePrimary, c.eImage);
    EXPECT_EQ(outcome.eSecondary, Device::eIMAGE_AS_BEFORE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrimaryFirmwareFailure,
    ::testing::Values(
        BootLoaderFailure{"WriteStatus2OnBlock4", [](PrimaryUpload& t) { t.fw.SetWriteStatus(2, 0x180); },
                          "Error Writing Firmware", 0, Device::eIMAGE_PARTLY_WRITTEN},
        BootLoaderFailure{"BlockWithoutAnswer", [](PrimaryUpload& t) { t.fw.DropReply(772, 3); },
                          "Communication Error", 0, Device::eIMAGE_PARTLY_WRITTEN},
        BootLoaderFailure{"CorruptedReadBack", [](PrimaryUpload& t) { t.fw.CorruptReadBack(0x1A3); },
                          "Verify failed at address 0x000001a3", 4, Device::eIMAGE_NOT_VERIFIED},
        BootLoaderFailure{"WrongReadBackAddress", [](PrimaryUpload& t) { t.fw.SetReadBackAddressOffset(-128); },
                          "Unexpected address value", 1, Device::eIMAGE_NOT_VERIFIED},
        BootLoaderFailure{"NoFirstContact", [](PrimaryUpload& t) { t.fw.DropReply(776, 1); },
                          "Failed to Enter Programming Mode", 0, Device::eIMAGE_AS_BEFORE}),
    [](const ::testing::TestParamInfo<BootLoaderFailure>& info) { return std::string(info.param.name); });

// A clock that answers 774 has not entered its boot loader: nothing is
// written, no 775, and the session ends with 530.
TEST(PrimaryFirmware, ClockThatDoesNotEnterTheBootLoader)
{
    PrimaryUpload t;
    t.fw.SetAckBootLoaderEntry(true);
    EXPECT_FALSE(t.Upload());
    EXPECT_EQ(t.run.strFinalText, "Failed to Enter Programming Mode");
    const std::vector<uint16_t> ids = Ids(t.run.sim);
    EXPECT_EQ(Count(ids, 775), 0u);
    EXPECT_EQ(Count(ids, 772), 0u);
    EXPECT_EQ(ids.back(), 530);
    EXPECT_FALSE(t.run.device.GetFirmwareOutcome().Touched());
}

// Refusals before the boot loader is entered.
TEST(PrimaryFirmware, RefusedBeforeTheBootLoader)
{
    struct Case
    {
        const char* name;
        std::function<void(PrimaryUpload&)> setup;
        const char* text;
    };
    const Case cases[] = {
        {"boot loader missing", [](PrimaryUpload& t) { t.fw.SetBootLoaderMissing(true); }, "Missing Bootloader"},
        {"no primary image", [](PrimaryUpload& t) {
             t.run.device.ClearFirmwareList();
             LoadFirmwareData(t.run.device, "5293_kvx.hex", "5293_kvx.hex");
         },
         "Missing Firmware Image"},
        {"fault word unanswered", [](PrimaryUpload& t) { t.run.sim.AddFault(67, 0, SimFault::NakCode(2), 1); },
         "Communication Error"},
        {"image too old for the receiver", [](PrimaryUpload& t) {
             // The clock's newer receiver needs 1.0.
             LoadVersion09Image(t.run.device);
         },
         "Primary Firmware Image is not compatible with the clock's GNSS Receiver module.  Please upload a Primary "
         "Firmware Image that is version 01.00 or newer."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrimaryUpload t;
        c.setup(t);
        EXPECT_FALSE(t.Upload());
        EXPECT_EQ(t.run.strFinalText, c.text);
        const std::vector<uint16_t> ids = Ids(t.run.sim);
        EXPECT_EQ(Count(ids, 774), 0u);
        EXPECT_EQ(ids.back(), 530);
        EXPECT_FALSE(t.run.device.GetFirmwareOutcome().Touched());
    }
}

// A clock that answers the receiver query's first form has the older
// receiver: the image's version is then not checked against it.
TEST(PrimaryFirmware, OlderReceiverTakesAnyImageVersion)
{
    PrimaryUpload t;
    t.run.sim.SetReceiverInfoFirstFormSupported(true);
    const std::vector<uint8_t> bin = LoadVersion09Image(t.run.device);
    ASSERT_EQ(t.run.device.GetFirmwareImageCount(), 1u);
    t.run.device.SetOperationMode(eOPERATION_WRITE);
    ASSERT_TRUE(t.Upload()) << t.run.strFinalText;
    EXPECT_EQ(t.fw.PrimaryFlash(1024), bin);
    const std::vector<uint16_t> ids = Ids(t.run.sim);
    EXPECT_EQ(Count(ids, 7), 1u);
    EXPECT_EQ(Count(ids, 770), 0u);
    EXPECT_TRUE(HasReport(t.run, "Step 2 of 2: Writing Primary Firmware\nBlock 8 of 8"));
}

// Entering the boot loader may need the administrator's password: the
// boot-loader dialogue then carries the password block, and the session's
// 530 goes out without it.  A cancelled prompt ends as a password not
// given, without 530, and the password the clock refused is not kept.
TEST(PrimaryFirmware, PasswordForTheBootLoader)
{
    {
        PrimaryUpload t;
        t.run.sim.RequirePassword(774, SimRole::Administrator);
        t.run.answerPassword = [](const ProgressReport&, wxString& password) {
            password = "Admin5293";
            return true;
        };
        ASSERT_TRUE(t.Upload()) << t.run.strFinalText;
        EXPECT_EQ(t.fw.PrimaryFlash(1024), t.image);
        const std::vector<SimRequest> frames = t.run.sim.ReceivedFrames();
        EXPECT_TRUE(t.run.sim.FramesWithId(772).front().hasPasswordBlock);
        EXPECT_EQ(frames.back().id, 530);
        EXPECT_FALSE(frames.back().hasPasswordBlock);
    }
    {
        PrimaryUpload t;
        t.run.sim.RequirePassword(774, SimRole::Administrator);
        t.run.device.SetPassword("Marlin52");
        EXPECT_FALSE(t.Upload());
        EXPECT_EQ(t.run.strFinalText, "Authentication Required");
        EXPECT_EQ(t.fw.BootLoaderEntries(), 0);
        EXPECT_EQ(t.run.sim.SessionEnds(), 0);
        EXPECT_EQ(t.run.device.GetAuthState(), eAUTH_NONE);
        EXPECT_FALSE(t.run.device.HasPassword());
        EXPECT_FALSE(t.run.device.GetFirmwareOutcome().Touched());
    }
}

// A password asked for before the boot loader (the fault word, the firmware
// version, the receiver query) that is cancelled or refused ends as a
// password not given or an authentication failure: no boot-loader entry, no
// 530, and neither the password held before, which the clock refused, nor a
// refused answer is kept.
TEST(PrimaryFirmware, PasswordOutcomesBeforeTheBootLoader)
{
    for (const uint16_t ui16Request : {67, 30, 7})
    {
        for (const bool bRefuse : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "request " << ui16Request << (bRefuse ? " refused" : " cancelled"));
            PrimaryUpload t;
            t.run.sim.RequirePassword(ui16Request, SimRole::Administrator);
            t.run.device.SetPassword("Marlin52");
            if (bRefuse)
                t.run.answerPassword = [](const ProgressReport&, wxString& password) {
                    password = "NotThePassword";
                    return true;
                };
            EXPECT_FALSE(t.Upload());
            EXPECT_EQ(t.run.strFinalText, bRefuse ? "Authentication Failed" : "Authentication Required");
            EXPECT_FALSE(t.run.PasswordPrompts().empty());
            EXPECT_EQ(Count(Ids(t.run.sim), 774), 0u);
            EXPECT_EQ(t.run.sim.SessionEnds(), 0);
            EXPECT_EQ(t.run.device.GetAuthState(), eAUTH_NONE);
            EXPECT_FALSE(t.run.device.HasPassword());
        }
    }
}

// Primary and secondary in one run: the steps run 1..7 of 7, the primary part
// leaves the session without 530, and both flashes hold their images.
TEST(PrimaryFirmware, PrimaryThenSecondaryInOneRun)
{
    PrimaryUpload t;
    ASSERT_TRUE(LoadFirmwareData(t.run.device, "5293_kvx.hex", "5293_kvx.hex"));
    t.run.device.SetOperationKind(eKIND_PRIMARY_FIRMWARE | eKIND_SECONDARY_FIRMWARE);
    ASSERT_TRUE(t.run.RunSequence({&Device::UploadVerifyXMegaFirmwareThread, &Device::UploadVerifyKVXFirmwareThread}))
        << t.run.strFinalText;
    EXPECT_EQ(t.fw.PrimaryFlash(1024), t.image);
    EXPECT_EQ(t.fw.SecondaryFlash(2048), FirmwareImageBytes("5293_kvx.hex", 2048));
    EXPECT_EQ(t.run.sim.SessionEnds(), 0);
    for (const char* text : {"Step 1 of 7: Preparing to Write Primary Firmware\n",
                             "Step 2 of 7: Writing Primary Firmware\nBlock 8 of 8",
                             "Step 3 of 7: Verifying Primary Image\nBlock 8 of 8",
                             "Step 4 of 7: Preparing to Write Secondary Firmware\n",
                             "Step 5 of 7: Preparing to Write Secondary Firmware\nErasing Secondary Flash Memory",
                             "Step 6 of 7: Writing Secondary Firmware\nBlock 128 of 128",
                             "Step 7 of 7: Verifying Secondary Firmware\nBlock 128 of 128"})
        EXPECT_TRUE(HasReport(t.run, text)) << text;
}

// A secondary block whose read-back never arrives (the receive gives up after
// its time-out) fails the verify instead of being skipped.
TEST(SecondaryFirmwareSlow, UnreadableBlockFailsTheVerify)
{
    OperationRunner run;
    SimFirmware fw(run.sim);
    ASSERT_TRUE(LoadFirmwareData(run.device, "5293_kvx.hex", "5293_kvx.hex"));
    fw.SetSecondaryFlash(FirmwareImageBytes("5293_kvx.hex", 2048));
    fw.DropReply(782, 5);
    run.device.SetOperationKind(eKIND_SECONDARY_FIRMWARE);
    run.device.SetOperationMode(eOPERATION_VERIFY);
    EXPECT_FALSE(run.Run(&Device::UploadVerifyKVXFirmwareThread));
    EXPECT_EQ(run.strFinalText, "Verify failed: no answer for address 0x00000040");
    EXPECT_EQ(fw.Finishes(), 1);
}
