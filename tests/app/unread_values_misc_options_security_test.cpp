// A clock whose Misc, Options and Security records go unanswered, read with
// "Ignore Secondary Firmware Read Errors": a Write afterwards leaves those
// records as that clock has them (not the values of the clock read before,
// not 0) and names them, a Verify compares none of them, and what the
// technician then types into an emptied field is written.  The real window
// runs against the clock simulator.

#include <gtest/gtest.h>

#include <wx/spinctrl.h>

#include <algorithm>
#include <string>

#include "MiscellaneousTab.h"
#include "OptionTab.h"
#include "SecurityTab.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

namespace
{
enum PageId
{
    MISC,
    OPTIONS,
    SECURITY
};

class UnreadFrame : public OpsFrame
{
public:
    wxWindow* Page(PageId ePage) const
    {
        if (ePage == MISC)
            return m_pMiscellaneousTab;
        if (ePage == OPTIONS)
            return m_pOptionTab;
        return m_pSecurityTab;
    }
};

// What the technician does to the emptied control of a record afterwards.
enum EntryKind
{
    LEFT_EMPTY,
    TYPE,     // a text field: typed and left
    SPIN,     // a spin control: a number set
    CHOOSE,   // a choice: entry n
    TICK      // a check box: ticked
};

struct UnreadRecord
{
    uint16_t readId;
    uint16_t writeId;
    const char* pszName;
    const char* pszField;
    double dClockA;
    double dClockB;
    PageId ePage;
    EntryKind eEntry;
    const char* pszControl;
    const char* pszTyped;   // TYPE
    int nEntry;             // SPIN, CHOOSE
    double dEntered;        // the field's value once the entry is written (not for LEFT_EMPTY)
};

// In the order the read asks for them.  The monitor board stays answered,
// so that the time deviation is due; so does the security level, which the
// clock must report for a session to begin at all.
const UnreadRecord RECORDS[] = {
    // A box ticked alone cannot give the source word its other bits, and
    // detection ticked on asks for its delay: the Write refuses both
    // (misc_given_values_test.cpp), so they stay empty here.
    {6, 517, "Misc: GNSS Source", "GNSSSource.Mask", 0x43, 0x49, MISC, LEFT_EMPTY, nullptr, nullptr, 0, 0},
    {11, 520, "Misc: LCD Backlight", "LCDBacklight", 30, 0, MISC, CHOOSE, "ID_CHOICE3", nullptr, 1, 254},
    {15, 525, "Misc: Out of Lock Detection", "OutOfLockTime", 1230, 600, MISC, LEFT_EMPTY, nullptr, nullptr, 0, 0},
    {17, 526, "Misc: System Delay", "CableDelay.Nanoseconds", 250000, 245, MISC, SPIN, "ID_SPINCTRL1", nullptr, 300,
     300},
    {18, 527, "Misc: Event Input", "EventInput.EventMode", 0, 1, MISC, LEFT_EMPTY, nullptr, nullptr, 0, 0},
    {31, 521, "Misc: C-Display Format", "CDisplayFormat", 2, 1, MISC, LEFT_EMPTY, nullptr, nullptr, 0, 0},
    {34, 537, "Misc: Antenna Voltage", "AntennaVoltage.Volts", 3.30, 4.50, MISC, TYPE, "ID_TEXT_ANTENNA_VOLTAGE",
     "4.1", 0, 4.10},
    {48, 544, "Options: Power Supply", "PowerSupply", 3, 2, OPTIONS, CHOOSE, "ID_CHOICE_POWERSUPPLY_CONFIG",
     nullptr, 0, 1},
    {72, 564, "Options: Time & Frequency Monitor Time Deviation", "AuxBoardTimeDeviation", -1234, 500, OPTIONS,
     TYPE, "ID_TEXT_OP41_TIME_DEVIATION", "0.25", 0, 250},
    {84, 569, "Security: Spoof Detection", "SpoofDetection.Threshold", 80, 120, SECURITY, LEFT_EMPTY, nullptr,
     nullptr, 0, 0},
    {85, 570, "Security: Spoof Auto Terminate", "SpoofAutoRelock", 900, 60, SECURITY, LEFT_EMPTY, nullptr, nullptr,
     0, 0},
    {86, 571, "Security: Spoof Re-lock", "SpoofRelock", 1, 0, SECURITY, TICK, "ID_ANTI_SPOOF_RELOCK", nullptr, 0, 1},
};

// The order in which a write sends these messages.
const uint16_t WRITE_ORDER[] = {517, 525, 520, 521, 537, 526, 527, 544, 564, 569, 570, 571};

size_t WritePosition(uint16_t ui16Id)
{
    return std::find(std::begin(WRITE_ORDER), std::end(WRITE_ORDER), ui16Id) - std::begin(WRITE_ORDER);
}

// "Message: " + strHeader and one line per record, "name (reason)".
std::string Box(const std::string& strHeader, std::vector<const UnreadRecord*> records, const std::string& strReason)
{
    std::string strBox = "Message: " + strHeader;
    for (const UnreadRecord* pRecord : records)
        strBox += std::string("\n") + pRecord->pszName + " (" + strReason + ")";
    return strBox;
}

// The records a write leaves out, in its order: those still without a value.
std::vector<const UnreadRecord*> LeftOut(bool bAfterEntries)
{
    std::vector<const UnreadRecord*> records;
    for (const UnreadRecord& record : RECORDS)
        if (!(bAfterEntries && record.eEntry != LEFT_EMPTY))
            records.push_back(&record);
    std::sort(records.begin(), records.end(), [](const UnreadRecord* p1, const UnreadRecord* p2) {
        return WritePosition(p1->writeId) < WritePosition(p2->writeId);
    });
    return records;
}

void Enter(UnreadFrame* pFrame, const UnreadRecord& record)
{
    wxWindow* pControl = wxWindow::FindWindowByName(record.pszControl, pFrame->Page(record.ePage));
    ASSERT_NE(nullptr, pControl) << record.pszControl;
    switch (record.eEntry)
    {
    case TYPE:
        PageTest::Type(dynamic_cast<wxTextCtrl*>(pControl), record.pszTyped);
        break;
    case SPIN:
        dynamic_cast<wxSpinCtrl*>(pControl)->SetValue(record.nEntry);
        break;
    case CHOOSE:
        PageTest::Choose(dynamic_cast<wxChoice*>(pControl), record.nEntry);
        break;
    case TICK:
        PageTest::Click(dynamic_cast<wxCheckBox*>(pControl), true);
        break;
    case LEFT_EMPTY:
        break;
    }
}

class UnreadValuesTest : public OperationsTest
{
};

TEST_F(UnreadValuesTest, AForgivenReadLeavesTheSecondClocksOwnValuesAndNamesThem)
{
    UnreadFrame* pFrame = Start<UnreadFrame>();
    for (const UnreadRecord& record : RECORDS)
        ASSERT_TRUE(m_pSim->SetField(record.pszField, record.dClockA)) << record.pszField;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(std::vector<std::string>{}, Shown());

    // Clock B: other values, and none of these requests answered.
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    pFrame->m_bDisplayOperationSuccessMessage = true;
    std::vector<const UnreadRecord*> unread;
    for (const UnreadRecord& record : RECORDS)
    {
        ASSERT_TRUE(m_pSim->SetField(record.pszField, record.dClockB)) << record.pszField;
        // The antenna voltage goes unanswered; the others are refused,
        // which a read forgives alike and without waiting.
        m_pSim->AddFault(record.readId, 0, record.writeId == 537 ? SimFault::Silence() : SimFault::NakCode(5));
        unread.push_back(&record);
    }
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ, 60000));
    EXPECT_EQ(std::vector<std::string>{Box("Device Configuration was read, except for these values:", unread,
                                           "Communication Receive Error")},
              Shown());

    // What the read could not get, the verify cannot compare: no difference
    // is listed for it, and the box names it.
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY, 60000));
    EXPECT_EQ(std::vector<std::string>{Box(std::string(NO_DIFFERENCES) +
                                               "\n\nThese settings could not be compared, since the clock did "
                                               "not report them:",
                                           unread, "Communication Receive Error")},
              Shown());

    // A Write sends none of them and names them; after the technician has
    // filled some of the emptied fields, it sends those and names the rest.
    auto write = [this, pFrame](bool bAfterEntries) {
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{Box("Device Configuration was written, except for these settings:",
                                               LeftOut(bAfterEntries), "no value was read, opened or entered")},
                  Shown());
        for (const UnreadRecord& record : RECORDS)
        {
            const bool bSent = bAfterEntries && record.eEntry != LEFT_EMPTY;
            EXPECT_EQ(bSent ? 1u : 0u, Count(record.writeId)) << record.pszName;
            EXPECT_FLOAT_EQ(static_cast<float>(bSent ? record.dEntered : record.dClockB),
                            static_cast<float>(m_pSim->GetField(record.pszField)))
                << record.pszName;
        }
    };
    write(false);
    for (const UnreadRecord& record : RECORDS)
        Enter(pFrame, record);
    write(true);
}
}
