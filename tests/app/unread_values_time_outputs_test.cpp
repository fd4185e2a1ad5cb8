// Time and Outputs settings that a Read forgave: the clock did not report
// them, so the pages hold no value for them.  A Write must leave them as the
// clock has them and say so, a Verify must not compare them, and what the
// technician then enters into the emptied fields is written.  The real window
// runs against the clock simulator.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <string>

#include "OutputsTab.h"
#include "TimeTab.h"
#include "operations_fixture.h"

namespace
{
class PagesFrame : public OpsFrame
{
public:
    wxWindow* TimePage() const { return m_pTimeTab; }
    wxWindow* OutputsPage() const { return m_pOutputsTab; }
};

template <class T> T* Find(wxWindow* pPage, const char* pszName)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(pszName, pPage));
}

// A click on a check box: the box changes, then its event runs.
void Click(wxCheckBox* pBox)
{
    pBox->SetValue(!pBox->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, pBox->GetId());
    event.SetEventObject(pBox);
    event.SetInt(pBox->GetValue() ? 1 : 0);
    pBox->GetEventHandler()->ProcessEvent(event);
}

// A record of the two pages: the request that reads it, the message that
// writes it (for the pulse outputs, the output the message names), its name
// in the write's box, and a field with the value the second clock holds.
struct UnreadRecord
{
    uint16_t readId;
    uint16_t writeId;
    int output;
    const char* name;
    const char* field;
    double secondClock;
};

// In the order the write goes through them.
const UnreadRecord RECORDS[] = {
    {13, 523, -1, "Time: Local Offset", "LocalOffset", 60},
    {14, 524, -1, "Time: Daylight Saving Time", "DST.StartMinute", 200},
    {20, 534, 0, "Outputs: IRIG-B", "PulseOutput[0].ModeByte", 0x25},
    {20, 534, 1, "Outputs: Programmable Pulse", "PulseOutput[1].TimeSeconds", 1234},
    {25, 533, -1, "Outputs: Status Relay", "RelayConfig", 4},
};

class UnreadValuesTest : public OperationsTest
{
protected:
    // How many write messages reached the clock for the record.
    size_t Written(const UnreadRecord& record) const
    {
        size_t nCount = 0;
        for (const SimRequest& write : m_pSim->Writes())
            if (write.id == record.writeId && (record.output < 0 || write.data.at(0) == record.output))
                ++nCount;
        return nCount;
    }

    // The box of a write that left these records out.
    static std::string NotWrittenBox(const std::vector<const UnreadRecord*>& apRecords)
    {
        std::string strBox = "Message: Device Configuration was written, except for these settings:";
        for (const UnreadRecord* pRecord : apRecords)
            strBox += std::string("\n") + pRecord->name + " (no value was read, opened or entered)";
        return strBox;
    }
};

TEST_F(UnreadValuesTest, WhatAForgivenReadMissedIsNeitherWrittenNorCompared)
{
    PagesFrame* pFrame = Start<PagesFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));

    // Another clock, which refuses the requests for these records (as
    // forgivable as no answer, and quicker).
    for (const UnreadRecord& record : RECORDS)
    {
        ASSERT_TRUE(m_pSim->SetField(record.field, record.secondClock)) << record.field;
        m_pSim->AddFault(record.readId, 0, SimFault::NakCode(1));
    }
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    wxTextCtrl* pOffset = Find<wxTextCtrl>(pFrame->TimePage(), "ID_TEXT_LOCALOFFSET");
    ASSERT_NE(nullptr, pOffset);
    EXPECT_EQ("", pOffset->GetValue());

    // A Verify of the same clock finds nothing to compare them with.
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(0u, Shown()[0].rfind(std::string("Message: ") + NO_DIFFERENCES, 0)) << Shown()[0];

    // The Write leaves the clock's own values alone and names them.
    std::vector<const UnreadRecord*> apUnwritten;
    for (const UnreadRecord& record : RECORDS)
        apUnwritten.push_back(&record);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{NotWrittenBox(apUnwritten)}, Shown());
    for (const UnreadRecord& record : RECORDS)
    {
        EXPECT_EQ(0u, Written(record)) << record.name;
        EXPECT_EQ(record.secondClock, m_pSim->GetField(record.field)) << record.name;
    }
    EXPECT_EQ("", pOffset->GetValue());

    // What the technician enters into the emptied offset field and the
    // relay boxes is written; the rest is still left alone.
    pOffset->ChangeValue("+2:00");
    wxCheckBox* pFault = Find<wxCheckBox>(pFrame->OutputsPage(), "ID_CHECKBOX2");
    ASSERT_NE(nullptr, pFault);
    Click(pFault);
    m_pSim->ClearLog();
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{NotWrittenBox({&RECORDS[1], &RECORDS[2], &RECORDS[3]})}, Shown());
    EXPECT_EQ(1u, Written(RECORDS[0]));
    EXPECT_EQ(120, m_pSim->GetField("LocalOffset"));
    EXPECT_EQ(1u, Written(RECORDS[4]));
    EXPECT_EQ(eRELAY_FAULT, m_pSim->GetField("RelayConfig"));
    EXPECT_EQ("+02:00", pOffset->GetValue());
}
}
