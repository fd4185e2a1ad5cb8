// SerialInterface cases that wait out real time-outs.
#include "serial_interface.h"
#include "serial_test_pty.h"

#include <gtest/gtest.h>
#include <wx/event.h>

namespace
{
::testing::Environment* const g_pWxEnvironment = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);
}

TEST(SerialSlow, ComputedReceiveTimeOutFollowsTheLineRate)
{
    struct Case
    {
        int baud, data, parity, stop;
        double expectedMs;   // 150 % of 100 x (data bits + 2 + stop bits) / rate, whatever the parity
    };
    const Case cases[] = {
        {eBAUDRATE_1200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1, 1375.0},   // 11 bits: 1375.5
        {eBAUDRATE_2400, eDATABITS_7, ePARITY_EVEN, eSTOPBITS_2, 688.0},    // 11 bits: 688
    };
    for (const Case& c : cases)
    {
        PtyPair pty;
        SerialInterface serial;
        serial.SetBaudRateIndex(c.baud);
        serial.SetDataBitsIndex(c.data);
        serial.SetParityIndex(c.parity);
        serial.SetStopBitsIndex(c.stop);
        ASSERT_EQ(serial.Open(pty.SlavePath(), c.baud, c.data, c.parity, c.stop), 0);
        pty.WriteToPort({1, 2, 3});
        wxString strRx;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(serial.Receive(strRx, true, 100, 0), 3);
        const double ms = MillisecondsSince(start);
        EXPECT_GE(ms, c.expectedMs);
        EXPECT_LT(ms, c.expectedMs + 250.0);
    }
}

TEST(SerialSlow, SendRepeatedRepostsProgressWhileTheLineIsBlocked)
{
    PtyPair pty;   // nobody reads the clock's side, so the line fills up
    SerialInterface serial;
    ASSERT_EQ(serial.Open(pty.SlavePath(), eBAUDRATE_115200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);

    wxEvtHandler handler;
    int nEvents = 0;
    wxString strSeen;
    handler.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) {
        ++nEvents;
        strSeen = event.GetString();
    });
    wxThreadEvent progress(wxEVT_THREAD, 1);
    progress.SetString("Writing");

    const wxString strBig(wxUniChar(0xA5), 2 * 1024 * 1024);
    const auto start = std::chrono::steady_clock::now();
    const long lResult = serial.SendRepeated(strBig, nullptr, &progress, &handler, 300, 2);
    const double ms = MillisecondsSince(start);
    // The first attempt filled the line; the last one, whose count is
    // returned, got little or nothing more out.
    EXPECT_GE(lResult, 0);
    EXPECT_LT(lResult, static_cast<long>(strBig.length()) / 2);
    EXPECT_GT(pty.ReadFromPort(strBig.length(), 200).size(), 0u);
    EXPECT_GE(ms, 600.0);
    // Two attempts of 300 ms; the rest is converting and wiping 2 MiB, which
    // a machine busy with other tests can make slow.
    EXPECT_LT(ms, 3000.0);

    handler.ProcessPendingEvents();
    EXPECT_EQ(nEvents, 1);
    EXPECT_EQ(strSeen, "Writing");
}
