// The programmable pulse output between the clock and the Outputs page, in
// the real window against the clock simulator: what the clock reported goes
// back unchanged when nobody edits it, also through a configuration file
// saved and opened in a fresh start (with the IRIG-B output and the
// daylight-saving rules that no field shows); a pulse time is one value in
// the field, the verify rows, the write and the file; and a width typed below
// its range reaches the clock as the shortest width.

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>

#include <string>
#include <vector>

#include "OutputsTab.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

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
        // hundredths.
        {{0xA1, 1, 50, 0, 75}, "1.50", "0.75"},
        {{0x21, 10, 50, 5, 25}, "10.50", "5.25"},
        // The other modes with a width.
        {{0x82, 60, 25, 2, 50}, "60.25", "2.50"},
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

// Periods with hundredths in the whole-second modes: the file keeps them,
// opens without a box in a fresh window, and the clock written from it gets
// what a Write after the Read gives it.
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
        {{0xA1, 1, 50, 0, 75}, "SecondsPerPulse", "1.50", "1.50", "0.75"},
        {{0x22, 30, 50, 2, 50}, "SecondsAfterHour", "30.50", "30.50", "2.50"},
        {{0x82, 1799, 50, 0, 5}, "SecondsAfterHour", "1799.50", "1799.50", "0.05"},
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
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
        EXPECT_EQ(c.shownTime, pFrame->Field("ID_TEXTCTRL_PULSETIME")->GetValue());
        EXPECT_EQ(c.shownWidth, pFrame->Field("ID_TEXTCTRL_PULSEWIDTH")->GetValue());

        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::vector<uint8_t>>{served}, PulseWrites());
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// What no field shows (bit 4 and the bits a mode has no row for, a time and
// width the mode does not use, everything of the IRIG-B output but its time
// reference and C37.118.1, the daylight-saving rules beside On): a Write after
// a Read sends it back as the clock holds it, and so does a Write after the
// file saved then was opened in a fresh window.
TEST_F(PulseOutputValuesTest, WhatNoFieldShowsGoesBackThroughAFileAsAfterARead)
{
    struct Case
    {
        PulseState pulse;
        PulseState irig;
    };
    const Case aCases[] = {
        {{0xF0, 3600, 50, 2, 50}, {0xB5, 12, 34, 0, 1}},   // Off; IRIG-B with its polarity and bit 4
        {{0x54, 86400, 5, 0, 75}, {0x13, 60, 0, 1, 0}},    // Single Trigger; the IRIG-B output in mode 3
        {{0x95, 0, 0, 0, 1}, {0x05, 0, 0, 0, 0}},          // IRIG-B on the programmable pulse
    };
    const std::pair<const char*, int> aRules[] = {
        {"DST.Mode", 1},        {"DST.StartDayOfWeek", 3}, {"DST.StartMinute", 45}, {"DST.StartMonth", 5},
        {"DST.StartWeek", 2},   {"DST.StopDayOfWeek", 4},  {"DST.StopMinute", 1380}, {"DST.StopMonth", 8},
        {"DST.StopWeek", 5}};
    for (const auto& field : aRules)
        ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pulse.modeByte);
        Serve(c.pulse);
        const std::pair<const char*, int> aIrig[] = {
            {"PulseOutput[0].ModeByte", c.irig.modeByte},
            {"PulseOutput[0].TimeSeconds", c.irig.timeSeconds},
            {"PulseOutput[0].TimeHundredths", c.irig.timeHundredths},
            {"PulseOutput[0].WidthSeconds", c.irig.widthSeconds},
            {"PulseOutput[0].WidthHundredths", c.irig.widthHundredths}};
        for (const auto& field : aIrig)
            ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
        // The DST record, then the IRIG-B output and the programmable pulse.
        auto Records = [this]() {
            return std::vector<std::vector<uint8_t>>{m_pSim->RecordBytes("DST"),
                                                     m_pSim->RecordBytes("PulseOutput[0]"),
                                                     m_pSim->RecordBytes("PulseOutput[1]")};
        };
        auto Sent = [this]() {
            std::vector<std::vector<uint8_t>> aSent;
            for (uint16_t ui16Id : {524, 534})
                for (const SimRequest& write : m_pSim->FramesWithId(ui16Id))
                    aSent.push_back(write.data);
            return aSent;
        };
        const std::vector<std::vector<uint8_t>> served = Records();

        PulseFrame* pFrame = Start<PulseFrame>();
        pFrame->m_nAfterWriteDeviceOperation = 0;
        pFrame->m_bDisplayOperationSuccessMessage = false;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(served, Sent());
        const wxString strPath = m_strDir + "/unshown.5293";
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
        ASSERT_TRUE(CloseWindow(pFrame));

        pFrame = Start<PulseFrame>();
        pFrame->m_nAfterWriteDeviceOperation = 0;
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(served, Sent());
        EXPECT_EQ(served, Records());
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// A pulse time of the whole-second modes is one value: the field shows its
// hundredths where it has any, and what it shows is what a Verify compares,
// a Write sends and a Save keeps.  A Verify of another clock never takes that
// clock's hundredths into the settings under edit.
TEST_F(PulseOutputValuesTest, APulseTimeIsOneValueInTheFieldTheVerifyTheWriteAndTheFile)
{
    struct Case
    {
        PulseState read;         // clock A, read
        const char* shown;
        const char* typed;       // nullptr: left as shown
        PulseState verified;     // clock B, verified: one grid row
        const char* rowB;
        int sentSeconds;         // what the Write then gives clock B
        int sentHundredths;
        PulseState verifiedAfter;   // clock C, verified after the Write
        const char* rowC;        // nullptr: no difference
        const char* key;
        const char* saved;
    };
    const Case aCases[] = {
        {{0x81, 10, 0, 2, 0}, "10", nullptr, {0x81, 10, 50, 2, 0},
         "Programmable Pulse Seconds Per Pulse | 10 | 10.50", 10, 0, {0x81, 10, 0, 2, 0}, nullptr,
         "SecondsPerPulse", "10"},
        {{0x81, 10, 50, 2, 0}, "10.50", nullptr, {0x81, 10, 0, 2, 0},
         "Programmable Pulse Seconds Per Pulse | 10.50 | 10", 10, 50, {0x81, 10, 25, 2, 0},
         "Programmable Pulse Seconds Per Pulse | 10.50 | 10.25", "SecondsPerPulse", "10.50"},
        {{0x82, 30, 0, 2, 0}, "30", nullptr, {0x82, 30, 50, 2, 0},
         "Programmable Pulse Seconds After Hour | 30 | 30.50", 30, 0, {0x82, 30, 0, 2, 0}, nullptr,
         "SecondsAfterHour", "30"},
        // Hundredths typed are kept, and so are those the clock held when
        // only the seconds are typed over.
        {{0x82, 30, 50, 2, 0}, "30.50", "45.07", {0x82, 30, 50, 2, 0},
         "Programmable Pulse Seconds After Hour | 45.07 | 30.50", 45, 7, {0x82, 45, 0, 2, 0},
         "Programmable Pulse Seconds After Hour | 45.07 | 45", "SecondsAfterHour", "45.07"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.shown);
        PulseFrame* pFrame = Start<PulseFrame>();
        pFrame->m_nAfterWriteDeviceOperation = 0;
        pFrame->m_bDisplayOperationSuccessMessage = false;
        Serve(c.read);
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        wxTextCtrl* pTime = pFrame->Field("ID_TEXTCTRL_PULSETIME");
        auto TimeShown = [pTime]() { return std::string(pTime->GetValue().utf8_str()); };
        EXPECT_EQ(c.shown, TimeShown());
        const std::string strShown = c.typed != nullptr ? c.typed : c.shown;
        if (c.typed != nullptr)
            PageTest::Type(pTime, c.typed);

        Serve(c.verified);
        EXPECT_EQ(std::vector<std::string>{c.rowB}, VerifyRows(pFrame));
        EXPECT_EQ(strShown, TimeShown());

        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(1u, PulseWrites().size());
        EXPECT_EQ(c.sentSeconds, m_pSim->GetField("PulseOutput[1].TimeSeconds"));
        EXPECT_EQ(c.sentHundredths, m_pSim->GetField("PulseOutput[1].TimeHundredths"));

        Serve(c.verifiedAfter);
        EXPECT_EQ(c.rowC != nullptr ? std::vector<std::string>{c.rowC} : std::vector<std::string>{},
                  VerifyRows(pFrame));
        EXPECT_EQ(strShown, TimeShown());

        const wxString strPath = m_strDir + "/pulse-time.5293";
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
        EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
        {
            wxFileInputStream in(strPath);
            wxFileConfig file(in);
            EXPECT_EQ(c.saved,
                      std::string(file.Read(wxString("/ProgrammablePulse/") + c.key, "").utf8_str()));
        }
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
