// Device operations from the main window that wait for the clock's silence:
// the frame's preferences reach the worker's read.  Slow: each case waits
// for a request's receive time-outs.

#include <gtest/gtest.h>

#include "SimFirmware.h"
#include "operations_fixture.h"

namespace
{
TEST_F(OperationsTest, TheFramesPreferenceForgivesASilentSecondaryProcessor)
{
    // The secondary processor does not answer its version query.
    m_pSim->AddFault(30, 1, SimFault::Silence());
    OpsFrame* pFrame = Start();

    // The read goes on, and its result names what it could not read.
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ, 60000));
    EXPECT_EQ(std::vector<std::string>{"Message: Device Configuration was read, except for these values:\n"
                                       "Version: Secondary Firmware (Communication Receive Error)"},
              Shown());
    EXPECT_FALSE(pFrame->m_Device.m_bSecondaryFirmwareVersionValid);
    EXPECT_TRUE(pFrame->m_Device.m_bSignalToNoiseValid);   // the read went on to its end

    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = false;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ, 60000));
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Message", Dialogs()[0].strCaption);
    EXPECT_NE("Successfully Read Device Configuration", Dialogs()[0].strMessage);
    EXPECT_FALSE(pFrame->m_Device.m_bSignalToNoiseValid);
}

// The port lost part way through writing the primary image: the clock is
// left in its boot loader with the image partly written, and the box says
// so beside the error, and that the entries the pages held were cleared.
TEST_F(OperationsTest, AnUploadStoppedInTheBootLoaderSaysTheClockIsStillInIt)
{
    SimFirmware firmware(*m_pSim);
    OpsFrame* pFrame = Start();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ClearDialogs();
    ScriptAnswer(ChooseFile(MakeZip("primary.zip", {"m5293.hex"})));
    ScriptAnswer(wxID_OK);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE);
    bool bHungUp = false;
    ASSERT_TRUE(PumpUntil(
        [&]() {
            if (!bHungUp && firmware.BlocksWritten(false) >= 3)
            {
                m_pSim->HangUp();
                bHungUp = true;
            }
            return pFrame->IsIdle();
        },
        60000));
    EXPECT_TRUE(bHungUp);
    EXPECT_TRUE(firmware.InBootLoader());
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ("Message: Communication Error\n\nThe clock is still in its boot loader. The clock's primary firmware "
              "image is only partly written. Upload the firmware to this clock again.\n\nThe entries on the pages "
              "were cleared.",
              Shown().back());
    EXPECT_FALSE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_FALSE(pFrame->m_Device.m_bLCDBacklightValid);
}
}
