// The main window with the clock simulator on a pseudo-terminal as its only
// serial port, for the tests of device operations.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClockSimulator.h"
#include "GuiTestSupport.h"
#include "UnknownParts.h"
#include "VerifyResults.h"
#include "serial_interface.h"
#include "wx5293UtilityFrame.h"
#include "../pages/PageTestSupport.h"

namespace
{
using namespace GuiTest;

const char* const NO_DIFFERENCES = "No Differences.\nDevice Settings match current program settings.";

// The box in which a Write or Save of the window asks whether to go on
// without records whose settings that no field shows it does not know, as
// Shown() lists it; the records by label and cause, in the order named.
inline std::string UnknownPartsQuestion(const std::vector<std::pair<wxString, UnknownPartsCause>>& aRecords,
                                        UnknownPartsAction eAction = UnknownPartsAction::eWRITE)
{
    return "Message: " + std::string(PageTest::UnknownPartsWording(aRecords, eAction, true).utf8_str());
}

// The buttons of that question, as a Write or a Save asks it: the first
// answers wxID_YES.
inline std::vector<std::string> UnknownPartsButtons(UnknownPartsAction eAction = UnknownPartsAction::eWRITE)
{
    return {eAction == UnknownPartsAction::eWRITE ? "Write Without Them" : "Save Without Them", "Cancel"};
}

// A message box's buttons as it showed them.
inline std::vector<std::string> Buttons(const DialogRecord& record)
{
    std::vector<std::string> astrButtons;
    for (const wxString& strButton : record.astrButtons)
        astrButtons.push_back(std::string(strButton.utf8_str()));
    return astrButtons;
}

// The same for records that are all unknown for one cause.
inline std::string UnknownPartsQuestion(const std::vector<std::string>& astrLabels, UnknownPartsCause eCause,
                                        UnknownPartsAction eAction = UnknownPartsAction::eWRITE)
{
    std::vector<std::pair<wxString, UnknownPartsCause>> aRecords;
    for (const std::string& strLabel : astrLabels)
        aRecords.emplace_back(wxString::FromUTF8(strLabel), eCause);
    return UnknownPartsQuestion(aRecords, eAction);
}

// The line of a Write's result box for a record it left out because it did
// not know the record's settings that no field shows, by the record's name
// in that box.
inline std::string LeftOutLine(const std::string& strDevice)
{
    return strDevice + " (left out: the clock's own settings in it that no field shows are not known)";
}

// The result box of a Write that left out the records named (by their names
// in that box) because it did not know their settings that no field shows.
inline std::string WrittenExcept(const std::vector<std::string>& astrDevices)
{
    std::string strBox = "Message: Device Configuration was written, except for these settings:";
    for (const std::string& strDevice : astrDevices)
        strBox += "\n" + LeftOutLine(strDevice);
    return strBox;
}

class OpsFrame : public wx5293UtilityFrame
{
public:
    OpsFrame() : wx5293UtilityFrame(nullptr, wxID_ANY, wxEmptyString) {}

    using wxUtilityFrame::m_pMenuBar;
    using wxUtilityFrame::m_pStatusBar;

    // Differences added to what the pages report, to see the verify report
    // whatever the pages compare.
    wxArrayString aExtraDifferences;
    void CompareControlValues(wxArrayString& aRows) override
    {
        wx5293UtilityFrame::CompareControlValues(aRows);
        for (const wxString& strRow : aExtraDifferences)
            aRows.Add(strRow);
    }

    // A page that refuses its value on Write.
    bool bRefuseValues = false;
    bool GetDialogValues(TabMask eTabs) override
    {
        return !bRefuseValues && wx5293UtilityFrame::GetDialogValues(eTabs);
    }

    bool IsIdle() { return m_pProgressDialog == nullptr && m_Device.GetOperationMode() == 0; }
    bool MenuEnabled(long id) const { return m_pMenuBar->FindItem(id)->IsEnabled(); }
};

class OperationsTest : public GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        m_pSim.reset(new ClockSimulator);
        m_pSim->Start();
        SerialInterface::SetSystemPortScan(false);
        SerialInterface::AddCandidatePortPath(m_pSim->SlavePath());
        // The frame enciphers passwords with the key the simulator uses.
        WriteSettings({{"KeyFixedPart", TEST_KEY_FIXED_PART}});
        m_strDir = wxFileName::CreateTempFileName("operations-");
        wxRemoveFile(m_strDir);
        wxFileName::Mkdir(m_strDir, 0700);
    }

    void TearDown() override
    {
        GuiTestBase::TearDown();
        SerialInterface::ClearCandidatePortPaths();
        SerialInterface::SetSystemPortScan(true);
        m_pSim.reset();
        wxFileName::Rmdir(m_strDir, wxPATH_RMDIR_RECURSIVE);
    }

    // The window, or one derived from OpsFrame that a test needs.
    template <class TFrame = OpsFrame> TFrame* Start()
    {
        TFrame* pFrame = new TFrame;
        pFrame->Show();
        wxTheApp->SetTopWindow(pFrame);
        PumpEvents(30);
        pFrame->m_bDisplayOperationSuccessMessage = true;
        return pFrame;
    }

    // Gives the command and waits until the operation has ended.
    static bool Run(OpsFrame* pFrame, long id, int nTimeoutMs = 20000)
    {
        SendCommand(pFrame, id);
        return PumpUntil([pFrame]() { return pFrame->IsIdle(); }, nTimeoutMs);
    }

    // A Write whose question about records with unknown settings, if it
    // asks, gets nAnswer (wxID_YES: "Write Without Them"); the boxes it
    // showed.
    std::vector<std::string> WriteAnswering(OpsFrame* pFrame, int nAnswer)
    {
        m_pSim->ClearLog();
        ClearDialogs();
        ScriptAnswer(nAnswer);
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        ExpectQuestionButtons(UnknownPartsAction::eWRITE);
        return Shown();
    }

    // Every question about records with unknown settings shown so far offers
    // the buttons of a Write's or a Save's.
    static void ExpectQuestionButtons(UnknownPartsAction eAction)
    {
        for (const DialogRecord& r : Dialogs())
        {
            if (r.strMessage.StartsWith("These settings include settings of the clock's own"))
            {
                EXPECT_EQ(UnknownPartsButtons(eAction), Buttons(r));
            }
        }
    }

    // The dialogs shown so far, as "caption: message" lines.
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        for (const DialogRecord& r : Dialogs())
            lines.push_back(std::string((r.strCaption + ": " + r.strMessage).utf8_str()));
        return lines;
    }

    size_t Count(uint16_t id) const { return m_pSim->FramesWithId(id).size(); }

    // A fresh clock on a port of its own takes the test clock's place, as
    // when the technician cables the next one; the window, when given,
    // selects its port.
    void CableNextClock(OpsFrame* pFrame = nullptr)
    {
        m_pSim.reset(new ClockSimulator);
        m_pSim->Start();
        SerialInterface::ClearCandidatePortPaths();
        SerialInterface::AddCandidatePortPath(m_pSim->SlavePath());
        if (pFrame != nullptr)
            pFrame->m_SerialInterface.EnumerateSerialPorts(true);
    }

    // Ticks the Security page's box for a new password (pszBox: its window
    // name) and answers its two password dialogs with strPassword.
    static void EnterNewPassword(OpsFrame* pFrame, const char* pszBox, const wxString& strPassword)
    {
        wxCheckBox* pBox = wxDynamicCast(wxWindow::FindWindowByName(pszBox, pFrame), wxCheckBox);
        ASSERT_NE(nullptr, pBox);
        ScriptText(strPassword);
        ScriptText(strPassword);
        pBox->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, pBox->GetId());
        click.SetEventObject(pBox);
        click.SetInt(1);
        pBox->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(pBox->GetValue());
    }
    static constexpr const char* ADMINISTRATOR_BOX = "ID_ADMINISTRATOR_PASSWORD_CHECKBOX";
    static constexpr const char* OPERATOR_BOX = "ID_OPERATOR_PASSWORD_CHECKBOX";

    // Both clock ports at the link's own settings, so that writing them does
    // not change the link under the test.
    static void KeepLinkSettings(Device& device)
    {
        for (int port = 0; port < 2; ++port)
            device.m_aComPortSettings[port] = ComPortSettings{
                static_cast<uint8_t>(port), eBAUDRATE_115200, eDATABITS_8, eSTOPBITS_1, ePARITY_NONE};
    }

    // A file dialog answered by choosing strPath.
    static DialogAnswer ChooseFile(const wxString& strPath)
    {
        DialogAnswer answer;
        answer.configure = [strPath](wxDialog* pDialog) {
            wxFileDialog* pFileDialog = dynamic_cast<wxFileDialog*>(pDialog);
            ASSERT_NE(nullptr, pFileDialog);
            pFileDialog->SetPath(strPath);
            // The native dialog takes the path in asynchronously.
            PumpUntil([pFileDialog]() { return !pFileDialog->GetPath().empty(); }, 2000);
        };
        return answer;
    }

    // File > Open or File > Save (nMenuId) of strPath, with the dialogs shown
    // so far cleared first: Dialogs() then holds the file dialog and what the
    // command showed after it.
    static void UseFileMenu(wxWindow* pFrame, int nMenuId, const wxString& strPath)
    {
        ClearDialogs();
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, nMenuId);
    }

    // A Verify; the rows of its results dialog as "item | program | device",
    // none when it found none.
    static std::vector<std::string> VerifyRows(OpsFrame* pFrame)
    {
        std::vector<std::string> rows;
        DialogAnswer results;
        results.configure = [&rows](wxDialog* pDialog) {
            const VerifyResults* pResults = dynamic_cast<VerifyResults*>(pDialog);
            if (pResults == nullptr)
                return;
            const wxGrid* pGrid = pResults->GetGrid();
            for (int nRow = 0; nRow < pGrid->GetNumberRows(); ++nRow)
                rows.push_back(std::string(
                    (pGrid->GetCellValue(nRow, 0) + " | " + pGrid->GetCellValue(nRow, 1) + " | " +
                     pGrid->GetCellValue(nRow, 2))
                        .utf8_str()));
        };
        ClearDialogs();
        ScriptAnswer(results);
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        // A Verify without differences may show no box at all.
        ClearDialogs();
        return rows;
    }

    wxString MakeZip(const wxString& strName, const std::vector<wxString>& aEntries)
    {
        const wxString strZip = m_strDir + "/" + strName;
        wxString strCommand = "zip -q -X -j " + strZip;
        for (const wxString& strEntry : aEntries)
            strCommand += " " + wxString(TEST_DATA_DIR) + "/firmware/" + strEntry;
        wxArrayString aOutput;
        EXPECT_EQ(0, wxExecute(strCommand, aOutput, wxEXEC_SYNC | wxEXEC_NODISABLE));
        return strZip;
    }

    std::unique_ptr<ClockSimulator> m_pSim;
    wxString m_strDir;
};
}
