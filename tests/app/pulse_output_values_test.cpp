// The programmable pulse output between the clock and the Outputs page, in
// the real window against the clock simulator: what the clock reported goes
// back unchanged when nobody edits it, also through a configuration file
// saved and opened in a fresh start, and a width typed below its range
// reaches the clock as the shortest width.

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>

#include <string>
#include <vector>

#include "OutputsTab.h"
#include "operations_fixture.h"

namespace
{
class PulseFrame : public OpsFrame
{
public:
    wxTextCtrl* Field(const char* pszName) const
    {
        return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(pszName, m_pOutputsTab));
    }
};

// The programmable pulse output as the clock holds it.
struct PulseState
{
    int modeByte;
    int timeSeconds;
    int timeHundredths;
    int widthSeconds;
    int widthHundredths;
};

class PulseOutputValuesTest : public OperationsTest
{
protected:
    void Serve(const PulseState& state)
    {
        const std::pair<const char*, int> aFields[] = {
            {"PulseOutput[1].ModeByte", state.modeByte},
            {"PulseOutput[1].TimeSeconds", state.timeSeconds},
            {"PulseOutput[1].TimeHundredths", state.timeHundredths},
            {"PulseOutput[1].WidthSeconds", state.widthSeconds},
            {"PulseOutput[1].WidthHundredths", state.widthHundredths}};
        for (const auto& field : aFields)
            ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    }

    // The programmable pulse record of each write message that reached the
    // clock.
    std::vector<std::vector<uint8_t>> PulseWrites() const
    {
        std::vector<std::vector<uint8_t>> aWrites;
        for (const SimRequest& write : m_pSim->FramesWithId(534))
            if (write.data.at(0) == 1)
                aWrites.push_back(write.data);
        return aWrites;
    }
};

TEST_F(PulseOutputValuesTest, ReadThenWriteSendsThePulseOutputBackByteForByte)
{
    struct Case
    {
        PulseState clock;
        const char* shownTime;
        const char* shownWidth;
    };
    const Case aCases[] = {
        // Seconds Per Pulse: the width may be half of a period with
        // hundredths, which the page shows in whole seconds.
        {{0xA1, 1, 50, 0, 75}, "1", "0.75"},
        {{0x21, 10, 50, 5, 25}, "10", "5.25"},
        // The other modes with a width.
        {{0x82, 60, 25, 2, 50}, "60", "2.50"},
        {{0x03, 3600, 50, 600, 0}, "01:00:00.50", "600.00"},
    };
    PulseFrame* pFrame = Start<PulseFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 1;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.shownTime);
        Serve(c.clock);
        const std::vector<uint8_t> served = m_pSim->RecordBytes("PulseOutput[1]");
        pFrame->m_bDisplayOperationSuccessMessage = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        EXPECT_EQ(c.shownTime, pFrame->Field("ID_TEXTCTRL_PULSETIME")->GetValue());
        EXPECT_EQ(c.shownWidth, pFrame->Field("ID_TEXTCTRL_PULSEWIDTH")->GetValue());

        pFrame->m_bDisplayOperationSuccessMessage = true;
        m_pSim->ClearLog();
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());
        EXPECT_EQ(std::vector<std::vector<uint8_t>>{served}, PulseWrites());
        EXPECT_EQ(c.shownWidth, pFrame->Field("ID_TEXTCTRL_PULSEWIDTH")->GetValue());
    }
}

// Periods with hundredths, which the whole-second modes do not show: the file
// keeps them, opens without a box in a fresh window, and the clock written
// from it gets what a Write after the Read gives it.
TEST_F(PulseOutputValuesTest, SavedAndOpenedInAFreshStartThePulseGoesBackAsRead)
{
    struct Case
    {
        PulseState clock;
        const char* key;
        const char* saved;
        const char* shownTime;
        const char* shownWidth;
    };
    const Case aCases[] = {
        {{0xA1, 1, 50, 0, 75}, "SecondsPerPulse", "1.50", "1", "0.75"},
        {{0x22, 30, 50, 2, 50}, "SecondsAfterHour", "30.50", "30", "2.50"},
        {{0x82, 1799, 50, 0, 5}, "SecondsAfterHour", "1799.50", "1799", "0.05"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.saved);
        Serve(c.clock);
        const std::vector<uint8_t> served = m_pSim->RecordBytes("PulseOutput[1]");
        PulseFrame* pFrame = Start<PulseFrame>();
        pFrame->m_bDisplayOperationSuccessMessage = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        const wxString strPath = m_strDir + "/pulse.5293";
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
        {
            wxFileInputStream in(strPath);
            wxFileConfig file(in);
            EXPECT_EQ(c.saved, file.Read(wxString("/ProgrammablePulse/") + c.key, ""));
        }
        ASSERT_TRUE(CloseWindow(pFrame));

        pFrame = Start<PulseFrame>();
        pFrame->m_nAfterWriteDeviceOperation = 0;
        ClearDialogs();
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
        EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
        EXPECT_EQ(c.shownTime, pFrame->Field("ID_TEXTCTRL_PULSETIME")->GetValue());
        EXPECT_EQ(c.shownWidth, pFrame->Field("ID_TEXTCTRL_PULSEWIDTH")->GetValue());

        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::vector<uint8_t>>{served}, PulseWrites());
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

TEST_F(PulseOutputValuesTest, AWidthTypedBelowItsRangeReachesTheClockAsTheShortest)
{
    const PulseState aClocks[] = {
        {0x83, 3600, 0, 2, 50},   // Pulse Per Day: the width may be up to 600 s
        {0x81, 10, 0, 2, 50},     // Seconds Per Pulse: up to half the period
    };
    PulseFrame* pFrame = Start<PulseFrame>();
    for (const PulseState& clock : aClocks)
    {
        SCOPED_TRACE(clock.modeByte);
        Serve(clock);
        pFrame->m_bDisplayOperationSuccessMessage = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        pFrame->Field("ID_TEXTCTRL_PULSEWIDTH")->SetValue("-5");
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ("0.01", pFrame->Field("ID_TEXTCTRL_PULSEWIDTH")->GetValue());
        EXPECT_EQ(0, m_pSim->GetField("PulseOutput[1].WidthSeconds"));
        EXPECT_EQ(1, m_pSim->GetField("PulseOutput[1].WidthHundredths"));
    }
}
}
