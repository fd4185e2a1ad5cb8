// New serial settings for the clock port the PC is cabled to, written from the
// main window: the PC's end of the link follows the clock, and the program
// keeps the new settings (status bar, Serial Port Settings, settings file).
// End to end against the clock simulator, which checks the line settings of
// every frame it receives.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include "SerialPortSettings.h"
#include "operations_fixture.h"

using namespace GuiTest;

namespace
{
class LinkSettingsTest : public OperationsTest
{
protected:
    // The baud-rate choice of the "COM 1" (0) or "COM 2" (1) page.
    static wxChoice* BaudRateChoice(OpsFrame* pFrame, int nPort)
    {
        wxNotebook* pNotebook = wxDynamicCast(pFrame->FindWindow(wxUtilityFrame::ID_NOTEBOOK1), wxNotebook);
        EXPECT_NE(nullptr, pNotebook);
        wxWindow* pPage = pNotebook ? pNotebook->GetPage(4 + nPort) : nullptr;
        wxChoice* pChoice = pPage ? wxDynamicCast(wxWindow::FindWindowByName("ID_CHOICE1", pPage), wxChoice) : nullptr;
        EXPECT_NE(nullptr, pChoice);
        return pChoice;
    }

    // The user picks a rate on a COM page.
    static void ChooseBaudRate(OpsFrame* pFrame, int nPort, const wxString& strRate)
    {
        wxChoice* pChoice = BaudRateChoice(pFrame, nPort);
        ASSERT_NE(nullptr, pChoice);
        ASSERT_TRUE(pChoice->SetStringSelection(strRate)) << strRate;
        wxCommandEvent event(wxEVT_CHOICE, pChoice->GetId());
        event.SetEventObject(pChoice);
        event.SetInt(pChoice->GetSelection());
        event.SetString(strRate);
        pChoice->GetEventHandler()->ProcessEvent(event);
    }

    static std::string PortField(int nPort, const char* pszField)
    {
        return "ComPort[" + std::to_string(nPort) + "]." + pszField;
    }

    static wxString Status(OpsFrame* pFrame, int nField) { return pFrame->m_pStatusBar->GetStatusText(nField); }

    // Read at 115200 through the clock's port ui8Connected, 57600 for that
    // port and 9600 for the other one, Write (with a Read after it in the
    // same session when bReadAfter); then a Read and a look at the Serial
    // Port Settings, and the settings file after the window closed.
    void WriteNewRateThroughPort(uint8_t ui8Connected, bool bReadAfter)
    {
        m_pSim->SetConnectedPort(ui8Connected);
        // The clock's port runs at the link's settings.
        const std::pair<const char*, int> aLink[] = {
            {"BaudRate", eBAUDRATE_115200}, {"DataBits", eDATABITS_8}, {"StopBits", eSTOPBITS_1}, {"Parity", ePARITY_NONE}};
        for (const auto& field : aLink)
            ASSERT_TRUE(m_pSim->SetField(PortField(ui8Connected, field.first), field.second));
        OpsFrame* pFrame = Start();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        EXPECT_EQ("115200", Status(pFrame, 3));

        ChooseBaudRate(pFrame, ui8Connected, "57600");
        ChooseBaudRate(pFrame, 1 - ui8Connected, "9600");
        ClearDialogs();
        m_pSim->ClearLog();
        pFrame->m_nAfterWriteDeviceOperation = bReadAfter ? 2 : 0;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{bReadAfter ? "Message: Successfully Read Device Configuration"
                                                      : "Message: Successfully Wrote Device Configuration"},
                  Shown());
        EXPECT_EQ(eBAUDRATE_9600, m_pSim->GetField(PortField(1 - ui8Connected, "BaudRate")));
        EXPECT_EQ(eBAUDRATE_57600, m_pSim->GetField(PortField(ui8Connected, "BaudRate")));
        EXPECT_EQ(2u, Count(529));   // one session
        EXPECT_EQ(bReadAfter ? 1u : 0u, Count(13));
        // What followed the change, the session's end among it, went out at
        // the clock's new rate and was understood.
        const std::vector<SimRequest> written = m_pSim->ReceivedFrames();
        size_t nAfter = written.size();
        while (nAfter > 0 && written[nAfter - 1].id != 515)
            --nAfter;
        EXPECT_EQ(bReadAfter ? 52u : 1u, written.size() - nAfter);   // the read table and the end
        for (size_t i = nAfter; i < written.size(); ++i)
        {
            EXPECT_EQ(57600, written[i].line.baud) << written[i].id;
            EXPECT_FALSE(written[i].lineMismatch) << written[i].id;
        }
        EXPECT_EQ(530, written.back().id);
        EXPECT_EQ(pFrame->m_SerialInterface.GetSerialPortName(), Status(pFrame, 2));
        EXPECT_EQ("57600", Status(pFrame, 3));
        EXPECT_EQ("8N1", Status(pFrame, 4));

        // The next Read talks to the clock at the new rate.
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        EXPECT_EQ(std::vector<std::string>{"Message: Successfully Read Device Configuration"}, Shown());
        const std::vector<SimRequest> frames = m_pSim->ReceivedFrames();
        ASSERT_FALSE(frames.empty());
        for (const SimRequest& frame : frames)
            EXPECT_EQ(57600, frame.line.baud) << frame.id;

        // Serial Port Settings shows it.
        DialogAnswer look;
        look.nId = wxID_CANCEL;
        look.configure = [](wxDialog* pDialog) {
            SerialPortSettings* pSettings = dynamic_cast<SerialPortSettings*>(pDialog);
            ASSERT_NE(nullptr, pSettings);
            EXPECT_EQ("57600", pSettings->GetBaudRateChoice()->GetStringSelection());
        };
        ScriptAnswer(look);
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SERIAL_PORT);
        EXPECT_EQ(0u, PendingAnswers());

        // And the settings file keeps it.
        ASSERT_TRUE(CloseWindow(pFrame));
        const std::map<wxString, wxString> settings = ReadSettings();
        EXPECT_EQ("57600", settings.at("BaudRate"));
        EXPECT_EQ("None", settings.at("Parity"));
        EXPECT_EQ("1", settings.at("StopBits"));
    }
};

TEST_F(LinkSettingsTest, NewRateForComOneTheLinkRunsThroughIsFollowed)
{
    WriteNewRateThroughPort(0, false);
}

TEST_F(LinkSettingsTest, NewRateForComTwoTheLinkRunsThroughIsFollowedByTheReadInTheSameSession)
{
    WriteNewRateThroughPort(1, true);
}

// The box that names the port's new settings also says that the rest was
// written, and names the records the Write left out after its question.
TEST_F(LinkSettingsTest, PortThatCannotFollowEndsTheWriteNamingTheClocksSettings)
{
    const struct
    {
        const char* pszCase;
        std::vector<uint16_t> aUnanswered;   // by the Verify after the Read, none: no Verify
        const char* pszWritten;
    } aCases[] = {
        {"everything written", {}, "Device Configuration was written."},
        {"written without the GNSS source", {6},
         "Device Configuration was written, except for these settings:\nMisc: GNSS Source (left out: the clock's "
         "own settings in it that no field shows are not known)"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        m_pSim.reset(new ClockSimulator);
        m_pSim->Start();
        SerialInterface::ClearCandidatePortPaths();
        SerialInterface::AddCandidatePortPath(m_pSim->SlavePath());
        m_pSim->SetConnectedPort(0);
        OpsFrame* pFrame = Start();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        std::vector<std::string> boxes;
        if (!c.aUnanswered.empty())
        {
            for (uint16_t ui16Request : c.aUnanswered)
                m_pSim->AddFault(ui16Request, 0, SimFault::Silence());
            pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
            ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY, 60000));
            m_pSim->ClearFaults();
            boxes.push_back(UnknownPartsQuestion({"GNSS Source"}, UnknownPartsCause::eVERIFY_MISSED));
        }
        ChooseBaudRate(pFrame, 0, "57600");
        m_pSim->RefusePcBaudRate(57600);
        boxes.push_back("Message: The clock's COM 1 now runs at 57600 baud, 8N1, but this PC's serial port " +
                        std::string(pFrame->m_SerialInterface.GetSerialPortName().utf8_str()) +
                        " could not be switched to these settings.\nChoose Baud Rate 57600, Parity None and Stop "
                        "Bits 1-Bit in Serial Port Settings to reach the clock again.\n\n" +
                        c.pszWritten);
        EXPECT_EQ(boxes, WriteAnswering(pFrame, wxID_YES));
        EXPECT_EQ(eBAUDRATE_57600, m_pSim->GetField(PortField(0, "BaudRate")));
        EXPECT_EQ("115200", Status(pFrame, 3));
        EXPECT_EQ(eBAUDRATE_115200, pFrame->m_SerialInterface.GetBaudRateIndex());
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}
}
