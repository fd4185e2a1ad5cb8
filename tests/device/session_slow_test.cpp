// Transactions that end by running out of time (seconds each).
#include "ClockSimulator.h"
#include "Device.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <array>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs each test against its own simulated clock, with a real Device and SerialInterface joined to
// it by the simulator's slave path. A fatal failure in SetUp keeps the test body from running, so
// the bodies use m_pDevice unchecked.
class SlowSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::array<uint8_t, 10> key{};
        ASSERT_TRUE(ParseKeyFixedPart(TEST_KEY_FIXED_PART, key.data()));
        m_pDevice.reset(new Device(key.data()));
        m_Sim.Start();
        ASSERT_EQ(m_Serial.Open(m_Sim.SlavePath(), eBAUDRATE_DEFAULT, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);
        m_pDevice->SetSerialInterface(&m_Serial);
    }

    // Members are destroyed in reverse order: the Device goes before the SerialInterface it points
    // to, and wxWidgets is shut down last.
    wxInitializer m_Init;
    ClockSimulator m_Sim;
    SerialInterface m_Serial;
    std::unique_ptr<Device> m_pDevice;
};

TEST_F(SlowSessionTest, SilentClockIsAReceiveErrorAfterThreeSecondsWithoutRetry)
{
    m_Sim.SetSilent(true);
    wxString strError;
    const Clock::time_point tStart = Clock::now();
    EXPECT_EQ(m_pDevice->EstablishCommunications("", strError), eRESULT_TIMEOUT);
    const auto tTaken = Clock::now() - tStart;
    EXPECT_EQ(strError, "Communication Receive Error");
    // 500 ms between the two start messages, then the 3-second budget.
    EXPECT_GE(tTaken, 3400ms);
    // 500 ms plus 3000 ms is about 3500 ms; a second 3-second wait would end near 6500 ms and
    // break this limit.
    EXPECT_LE(tTaken, 5000ms);
    EXPECT_EQ(m_Sim.ReceivedFrames().size(), 2u);
}

TEST_F(SlowSessionTest, OnlyADamagedAnswerIsStillATimeOut)
{
    // The start messages pass; only the answer to request 0 is damaged. It is skipped without
    // sending the request again, hence the single frame below.
    m_Sim.AddFault(0, 0, SimFault::Checksum());
    wxString strError;
    EXPECT_EQ(m_pDevice->EstablishCommunications("", strError), eRESULT_TIMEOUT);
    EXPECT_EQ(m_Sim.FramesWithId(0).size(), 1u);
}

TEST_F(SlowSessionTest, SilenceAfterSwitchingTheConnectedPortToSevenBitsIsSuccess)
{
    wxString strError;
    m_Sim.SetConnectedPort(1);
    ASSERT_EQ(m_pDevice->EstablishCommunications("", strError), eRESULT_OK) << strError;
    m_Sim.AddFault(515, 0, SimFault::Silence());
    m_Sim.ClearLog();
    // Port, baud rate, data bits, stop bits, parity: stop bits come before parity here, the
    // reverse of Open. Port 1 matches SetConnectedPort(1).
    const uint8_t aui8Settings[5] = {1, eBAUDRATE_9600, eDATABITS_7, eSTOPBITS_1, ePARITY_EVEN};
    uint8_t ui8Source = 0;
    uint16_t ui16Id = 1024;
    uint16_t ui16Length = 0;
    EXPECT_EQ(m_pDevice->Transact(0, 515, aui8Settings, 5, &ui8Source, &ui16Id, nullptr, &ui16Length, strError),
              eRESULT_OK);
    EXPECT_TRUE(strError.empty());
    const std::vector<SimRequest> frames = m_Sim.ReceivedFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The session is ended with 530 before the new settings go out.
    EXPECT_EQ(frames[0].id, 530);
    EXPECT_EQ(frames[1].id, 515);

    // The same silence for the port the PC is not cabled to is a failure.
    const uint8_t aui8Other[5] = {0, eBAUDRATE_9600, eDATABITS_7, eSTOPBITS_1, ePARITY_EVEN};
    // Transact takes both by pointer, so the expected id and length are set afresh.
    ui16Id = 1024;
    ui16Length = 0;
    EXPECT_EQ(m_pDevice->Transact(0, 515, aui8Other, 5, &ui8Source, &ui16Id, nullptr, &ui16Length, strError),
              eRESULT_TIMEOUT);
}
}  // namespace
