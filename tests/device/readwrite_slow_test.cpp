// Read and write against a clock that stays silent on one request: each case
// waits out the receive time-out (about 3 seconds).
#include "OperationRunner.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

bool RunCommand(OperationRunner& run, uint16_t ui16Mode)
{
    run.device.SetOperationMode(ui16Mode);
    run.device.SetOperationKind(0);
    return run.Run(&Device::WriteDeviceConfigurationThread);
}

TEST(ReadWriteSlowTest, RelockThatTimesOutSucceeds)
{
    // The clock may already be re-locking instead of answering.
    OperationRunner run;
    run.sim.AddFault(572, 0, SimFault::Silence());
    EXPECT_TRUE(RunCommand(run, eOPERATION_RELOCK)) << run.strFinalText;
    EXPECT_EQ(run.sim.FramesWithId(572).size(), 1u);
    EXPECT_EQ(run.sim.ReceivedFrames().back().id, 530);
}

TEST(ReadWriteSlowTest, LearnStartThatTimesOutFails)
{
    OperationRunner run;
    run.sim.AddFault(518, 0, SimFault::Silence());
    EXPECT_FALSE(RunCommand(run, eOPERATION_START_LEARN));
    EXPECT_EQ(run.strFinalText, "Communication Receive Error");
    EXPECT_EQ(run.sim.FramesWithId(518).size(), 1u);   // no second attempt
    EXPECT_EQ(run.sim.ReceivedFrames().back().id, 530);
}

TEST(ReadWriteSlowTest, SilentSecondaryProcessorIsForgivenWhenAsked)
{
    OperationRunner run;
    run.bIgnoreSecondaryFirmwareReadErrors = true;
    run.sim.AddFault(30, 1, SimFault::Silence());
    run.device.SetOperationMode(eOPERATION_READ);
    run.device.SetOperationKind(eKIND_CONFIGURATION);
    ASSERT_TRUE(run.Run(&Device::ReadDeviceConfigurationThread)) << run.strFinalText;
    EXPECT_FALSE(run.device.m_bSecondaryFirmwareVersionValid);
    EXPECT_TRUE(run.device.m_bPrimaryFirmwareVersionValid);
    EXPECT_TRUE(run.device.m_bSignalToNoiseValid);   // the last entry
    EXPECT_EQ(run.sim.ReceivedFrames().size(), 5u + 51u + 1u);
    // Forgiven, not forgotten: the result can say what is missing and why.
    const std::vector<Device::SkippedStep> skipped = run.device.GetSkippedReadSteps();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].strName, "Version: Secondary Firmware");
    EXPECT_EQ(skipped[0].strReason, "Communication Receive Error");
}

TEST(ReadWriteSlowTest, SilentSecondaryProcessorStopsTheReadOtherwise)
{
    OperationRunner run;
    run.sim.AddFault(30, 1, SimFault::Silence());
    run.device.SetOperationMode(eOPERATION_READ);
    run.device.SetOperationKind(eKIND_CONFIGURATION);
    EXPECT_FALSE(run.Run(&Device::ReadDeviceConfigurationThread));
    EXPECT_EQ(run.strFinalText, "Communication Receive Error");
    EXPECT_TRUE(run.device.m_bPrimaryFirmwareVersionValid);
    EXPECT_FALSE(run.device.m_bModelVersionValid);   // the entry after it was never asked
    EXPECT_EQ(run.sim.ReceivedFrames().back().id, 530);
}

}  // namespace
