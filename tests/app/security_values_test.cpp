// The Security page's spoofing records in the real window against the clock
// simulator: a record the page holds no value for (a read forgave it, or a
// file gave it badly) never reaches a clock with a value the program made up.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "PageHelpers.h"
#include "SecurityTab.h"
#include "VerifyResults.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

namespace
{
class SecurityFrame : public OpsFrame
{
public:
    template <class T> T* Control(const char* pszName) const
    {
        return PageTest::Find<T>(m_pSecurityTab, pszName);
    }
};

const char* const NOT_WRITTEN = "Message: Device Configuration was written, except for these settings:";
const char* const NO_VALUE = " (no value was read, opened or entered)";

class SecurityValuesTest : public OperationsTest
{
protected:
    void SetUp() override
    {
        OperationsTest::SetUp();
        // The clock: detection on at 120, re-locking on, re-lock after 600 s.
        for (const auto& field : {std::make_pair("SpoofDetection.Enable", 1.0),
                                  std::make_pair("SpoofDetection.Threshold", 120.0),
                                  std::make_pair("SpoofAutoRelock", 600.0), std::make_pair("SpoofRelock", 1.0)})
            ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    }

    // A Read that forgives the clock's refusal of these requests.
    void ReadForgiving(SecurityFrame* pFrame, const std::vector<uint16_t>& aRequests)
    {
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        for (uint16_t ui16Request : aRequests)
            m_pSim->AddFault(ui16Request, 0, SimFault::NakCode(5));
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        m_pSim->ClearFaults();
        ClearDialogs();
    }

    // What the clock holds of the three spoofing records.
    std::vector<double> ClockSpoofing() const
    {
        return {m_pSim->GetField("SpoofDetection.Enable"), m_pSim->GetField("SpoofDetection.Threshold"),
                m_pSim->GetField("SpoofAutoRelock"), m_pSim->GetField("SpoofRelock")};
    }
};

// Detection and the automatic re-lock went unanswered: the Verify that
// follows compares them as holding no value, an entry into one part of them
// is asked to be completed before anything is written, and once complete
// the record goes to the clock as entered.
TEST_F(SecurityValuesTest, AForgivenReadAsksForTheRestOfASpoofingRecordAndComparesNoDefault)
{
    SecurityFrame* pFrame = Start<SecurityFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    ReadForgiving(pFrame, {84, 85});
    wxCheckBox* pDetection = pFrame->Control<wxCheckBox>("ID_ANTI_SPOOF");
    wxSpinCtrl* pThreshold = pFrame->Control<wxSpinCtrl>("ID_SPINCTRL1");
    wxCheckBox* pAutoRelock = pFrame->Control<wxCheckBox>("ID_ANTI_SPOOF_AUTO_RELOCK");
    wxSpinCtrl* pSeconds = pFrame->Control<wxSpinCtrl>("ID_SPINCTRL2");
    EXPECT_FALSE(BoxHoldsValue(pDetection));
    EXPECT_EQ("", pThreshold->GetTextValue());
    EXPECT_FALSE(BoxHoldsValue(pAutoRelock));
    EXPECT_EQ("", pSeconds->GetTextValue());

    std::vector<std::vector<std::string>> grid;
    DialogAnswer results;
    results.configure = [&grid](wxDialog* pDialog) {
        VerifyResults* pResults = dynamic_cast<VerifyResults*>(pDialog);
        ASSERT_NE(nullptr, pResults);
        const wxGrid* pGrid = pResults->GetGrid();
        for (int nRow = 0; nRow < pGrid->GetNumberRows(); ++nRow)
        {
            grid.emplace_back();
            for (int nCol = 0; nCol < 3; ++nCol)
                grid.back().push_back(std::string(wxString(pGrid->GetCellValue(nRow, nCol)).Trim().utf8_str()));
        }
    };
    ScriptAnswer(results);
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    const std::vector<std::vector<std::string>> expectedGrid = {
        {"Spoof Detection", "", "Enabled"}, {"Spoof Limit", "", "120"}, {"Spoof Auto Terminate", "", "600"}};
    EXPECT_EQ(expectedGrid, grid);

    // Each entry, the box it brings, and what the clock then holds.
    struct Step
    {
        const char* name;
        std::function<void()> enter;
        std::string box;
        std::vector<double> clock;
    };
    const Step steps[] = {
        {"detection ticked", [&]() { PageTest::Click(pDetection, true); },
         "Message: Invalid value for Spoof Threshold", {1, 120, 600, 1}},
        {"its threshold given", [&]() { pThreshold->SetValue(150); },
         std::string(NOT_WRITTEN) + "\nSecurity: Spoof Auto Terminate" + NO_VALUE, {1, 150, 600, 1}},
        {"automatic re-lock ticked", [&]() { PageTest::Click(pAutoRelock, true); },
         "Message: Invalid value for Spoof Auto Re-lock", {1, 150, 600, 1}},
        {"its seconds given", [&]() { pSeconds->SetValue(700); }, "Message: Successfully Wrote Device Configuration",
         {1, 150, 700, 1}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.enter();
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{step.box}, Shown());
        EXPECT_EQ(step.clock, ClockSpoofing());
    }
    // A refused Write sent nothing.
    EXPECT_EQ(1u, Count(570));
}

// A clock whose spoofing records went unanswered, then a file whose Spoof
// group gives a value badly: the Open ends with the value's box and changes
// nothing, and the Write that follows leaves the clock's spoofing records as
// they are.
TEST_F(SecurityValuesTest, ASpoofValueAFileGivesBadlyEndsTheOpenAndReachesNoClock)
{
    SecurityFrame* pFrame = Start<SecurityFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    const wxString strGood = m_strDir + "/good.5293";
    ScriptAnswer(ChooseFile(strGood));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    wxString strGoodText;
    ASSERT_TRUE(wxFFile(strGood).ReadAll(&strGoodText));

    // Another clock, whose spoofing records the page then holds no value for.
    const std::vector<double> clock = {0, 90, 0, 0};
    for (const auto& field : {std::make_pair("SpoofDetection.Enable", clock[0]),
                              std::make_pair("SpoofDetection.Threshold", clock[1]),
                              std::make_pair("SpoofAutoRelock", clock[2]), std::make_pair("SpoofRelock", clock[3])})
        ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    ReadForgiving(pFrame, {84, 85, 86});

    struct Variant
    {
        const char* from;
        const char* to;   // empty: the line is removed
        const char* box;
    };
    const Variant variants[] = {
        {"Threshold=120", "Threshold=abc", "Error reading 'Threshold' value from 'Spoof' section"},
        {"Threshold=120", "", "Error reading 'Threshold' value from 'Spoof' section"},
        {"Threshold=120", "Threshold=", "Error reading 'Threshold' value from 'Spoof' section"},
        {"AutoRelock=600", "AutoRelock=9999999", "Invalid 'AutoRelock' value (9999999) in 'Spoof' section"},
        {"Relock=Enable", "Relock=maybe", "Invalid 'Relock' value (maybe) in 'Spoof' section"},
    };
    int nFile = 0;
    for (const Variant& variant : variants)
    {
        SCOPED_TRACE(std::string(variant.from) + " -> " + variant.to);
        const wxString strPath = m_strDir + wxString::Format("/bad%d.5293", ++nFile);
        {
            wxFFile file(strPath, "w");
            ASSERT_TRUE(file.Write(PageTest::ReplaceLine(strGoodText, variant.from, variant.to)));
        }
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        ASSERT_EQ(2u, Dialogs().size());   // the file dialog and the box
        EXPECT_EQ(std::string("Message: ") + variant.box, Shown()[1]);

        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{std::string(NOT_WRITTEN) + "\nSecurity: Spoof Detection" + NO_VALUE +
                                           "\nSecurity: Spoof Auto Terminate" + NO_VALUE +
                                           "\nSecurity: Spoof Re-lock" + NO_VALUE},
                  Shown());
        EXPECT_EQ(0u, Count(569) + Count(570) + Count(571));
        EXPECT_EQ(clock, ClockSpoofing());
    }
}
}

namespace
{
// Read A, then Verify B: with the level box unticked the level choice and
// its descriptions show B's level, or nothing where the Verify could not get
// it; a level the technician ticked and picked stays, and is compared.
TEST_F(SecurityValuesTest, AfterAVerifyTheLevelShownIsTheVerifiedClocks)
{
    SecurityFrame* pFrame = Start<SecurityFrame>();
    pFrame->m_bDisplayOperationSuccessMessage = false;
    wxCheckBox* pLevelBox = pFrame->Control<wxCheckBox>("ID_SECURITY_LEVEL_CHECKBOX");
    wxChoice* pLevel = pFrame->Control<wxChoice>("ID_CHOICE_SECURITY_LEVEL");
    wxTextCtrl* pKeypad = pFrame->Control<wxTextCtrl>("ID_TEXTCTRL2");
    ASSERT_TRUE(m_pSim->SetField("SecurityLevel", 3));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(3, pLevel->GetSelection());

    const struct
    {
        bool bForgiven;      // B's level request refused under the preference
        int nPicked;         // the level the technician ticked and picked, -1: none
        int nShown;
        const char* pszKeypad;
    } aCases[] = {
        {false, -1, 1, "Non-Configuration Only"},
        {true, -1, wxNOT_FOUND, ""},
        {false, 4, 4, "TIME Only"},
    };
    ASSERT_TRUE(m_pSim->SetField("SecurityLevel", 1));
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nShown);
        if (c.nPicked >= 0)
        {
            PageTest::Click(pLevelBox, true);
            PageTest::Choose(pLevel, c.nPicked);
        }
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = c.bForgiven;
        if (c.bForgiven)
            m_pSim->AddFault(22, 0, SimFault::NakCode(5));
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
        m_pSim->ClearFaults();
        EXPECT_EQ(c.nShown, pLevel->GetSelection());
        EXPECT_EQ(c.pszKeypad, pKeypad->GetValue());
        EXPECT_EQ(c.nPicked >= 0, pLevelBox->GetValue());
        wxArrayString aRows;
        pFrame->CompareControlValues(aRows);
        EXPECT_EQ(c.nPicked >= 0 ? 1 : 0, aRows.Index("Security Level\t4\t1") != wxNOT_FOUND ? 1 : 0);
    }
}
}
