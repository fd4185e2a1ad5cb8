// Clock -> pages -> clock, through the real window: after a Read, a Write
// with no edit must send every record as the clock reported it; after a Save
// and an Open in a fresh window, a Write must send what the file holds.  The
// clock starts from a seeded random state in which every record is at a
// value the program accepts and its pages can show.  Verify after each Write
// must find no difference.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "SimRandomState.h"
#include "operations_fixture.h"

namespace
{
enum Leg
{
    AFTER_READ = 1,   // Read, then Write with no edit
    AFTER_OPEN = 2,   // Save, Open in a fresh window, Write
    BOTH = 3,
};

// States the random clock leaves out, since no page can show them and a
// Write then sends what the page shows instead:
// - spoofing and re-lock enables other than 0 and 1 (check boxes of the
//   Security page);
// - a fault mask or latch of 0xFFFF, the clock's "none", read as 0 and
//   0x0040 on purpose;
// - an IRIG-B output in another mode than IRIG-B, or with a pulse time or
//   width its mode has no room for;
// - custom broadcast texts with control characters or bytes that name no
//   Windows-1252 character.
//
// What may legitimately differ from what the clock served, and why.  `bits`
// gives the bits of the field that may differ for the state served (0: the
// entry does not apply to it; ALL: the whole field).
const uint64_t ALL = ~0ull;

uint64_t Whole(const SimRecordStore&)
{
    return ALL;
}

bool MonitorBoard(const SimRecordStore& served)
{
    return served.GetField("AuxBoard.Type") == 4;
}

struct MayDiffer
{
    int legs;
    const char* field;
    uint64_t (*bits)(const SimRecordStore& served);
    const char* reason;
};

const MayDiffer MAY_DIFFER[] = {
    {BOTH, "EventInput.Reserved", Whole,
     "the spare byte is sent as 0 on purpose"},
    // (Text fields are compared up to their terminator: the bytes after it
    // are sent as 0.)  A configuration file carries every other bit the
    // pages show or keep, so nothing else may differ after an Open.
};

// The allowance for a difference in this leg, or null.
const char* Allowance(int leg, const std::string& field, const SimRecordStore& served, uint64_t servedValue,
                      uint64_t writtenValue)
{
    for (const MayDiffer& entry : MAY_DIFFER)
        if ((entry.legs & leg) != 0 && field == entry.field &&
            ((servedValue ^ writtenValue) & ~entry.bits(served)) == 0)
            return entry.reason;
    return nullptr;
}

uint64_t Value(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size && i < 8; ++i)
        value |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

std::string Terminated(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size && bytes[offset + i] != 0; ++i)
        text.push_back(static_cast<char>(bytes[offset + i]));
    return text;
}

std::string Hex(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    std::ostringstream out;
    out << std::hex;
    for (size_t i = 0; i < size; ++i)
        out << (i ? " " : "") << static_cast<int>(bytes[offset + i]);
    return out.str();
}

class RoundTripTest : public OperationsTest, public ::testing::WithParamInterface<uint32_t>
{
protected:
    // Every field that the last Write sent otherwise than `served` holds,
    // unless the table allows it; and every record not sent exactly once.
    std::vector<std::string> Differences(const SimRecordStore& served, int leg) const
    {
        std::vector<std::string> problems;
        std::map<std::string, int> sent;
        for (const SimRequest& write : m_pSim->Writes())
        {
            if (write.id == 529 || write.id == 530)   // session start and end
                continue;
            const SimRecordDef* def = served.FindByWrite(write.id, write.data);
            if (def == nullptr)
            {
                problems.push_back("unexpected message " + std::to_string(write.id));
                continue;
            }
            ++sent[def->name];
            const std::vector<uint8_t> before = served.Bytes(def->name);
            for (const SimFieldDef& field : def->fields)
            {
                if (std::memcmp(&before[field.offset], &write.data[field.offset], field.size) == 0)
                    continue;
                if (field.type == SimFieldType::Text &&
                    Terminated(before, field.offset, field.size) == Terminated(write.data, field.offset, field.size))
                    continue;
                if (Allowance(leg, field.name, served, Value(before, field.offset, field.size),
                              Value(write.data, field.offset, field.size)) == nullptr)
                    problems.push_back(field.name + ": served " + Hex(before, field.offset, field.size) +
                                       ", written " + Hex(write.data, field.offset, field.size));
            }
        }
        for (const SimRecordDef& def : served.Definitions())
        {
            if (def.writeId == 0)
                continue;
            // The security level goes only after the user chose to set it;
            // the time deviation only with the board that has it.
            const bool bExpected = def.name == "AuxBoardTimeDeviation" ? MonitorBoard(served)
                                   : def.name == "SecurityLevel"       ? false
                                                                       : true;
            if (sent[def.name] != (bExpected ? 1 : 0))
                problems.push_back(def.name + " sent " + std::to_string(sent[def.name]) + " times");
        }
        return problems;
    }

    // The boxes of a Write and Verify after an Open.  The Open forgot which
    // port the PC is cabled to, so each port set to 7 data bits is warned
    // about (and answered Yes).
    static std::vector<std::string> OpenedWriteBoxes(const SimRecordStore& served)
    {
        std::vector<std::string> boxes;
        for (int nPort = 0; nPort < 2; ++nPort)
            if (served.GetField("ComPort[" + std::to_string(nPort) + "].DataBits") == 0)
                boxes.push_back("Warning: Changing this COM Port's Data Bits setting to 7-Bits\nwill prevent this "
                                "application from communicating with\nthe device once this setting is applied."
                                "\n\nAre you sure you want do this?");
        boxes.push_back(std::string("Message: ") + NO_DIFFERENCES);
        return boxes;
    }

    // Write followed by Verify; returns the boxes shown.
    std::vector<std::string> WriteAndVerify(OpsFrame* pFrame)
    {
        m_pSim->ClearLog();
        pFrame->m_nAfterWriteDeviceOperation = 1;
        ClearDialogs();
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        return Shown();
    }
};

TEST_P(RoundTripTest, WriteWithoutEditSendsWhatWasReadAndWhatTheFileHolds)
{
    const uint32_t seed = GetParam();
    ASSERT_TRUE(SetRandomClockState(*m_pSim, seed));
    const SimRecordStore served = m_pSim->Records();
    const std::vector<std::string> noDifferences = {std::string("Message: ") + NO_DIFFERENCES};

    OpsFrame* pFrame = Start();
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    ASSERT_EQ(std::vector<std::string>{}, Shown());
    pFrame->m_bDisplayOperationSuccessMessage = true;

    EXPECT_EQ(noDifferences, WriteAndVerify(pFrame)) << "seed " << seed;
    EXPECT_EQ(std::vector<std::string>{}, Differences(served, AFTER_READ)) << "seed " << seed;

    const wxString strPath = m_strDir + "/roundtrip.5293";
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
    ASSERT_TRUE(wxFileExists(strPath));
    ASSERT_TRUE(CloseWindow(pFrame));

    pFrame = Start();
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
    ASSERT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    EXPECT_EQ(OpenedWriteBoxes(served), WriteAndVerify(pFrame)) << "seed " << seed;
    EXPECT_EQ(std::vector<std::string>{}, Differences(served, AFTER_OPEN)) << "seed " << seed;
}

// The Galileo source a file names reaches a clock whose receiver the window
// does not know (Open forgets the clock read before it), and Verify agrees.
TEST_F(OperationsTest, GalileoNamedByAFileIsWrittenAfterAReadAndAnOpen)
{
    OpsFrame* pFrame = Start();
    pFrame->m_bDisplayOperationSuccessMessage = false;
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));   // a Galileo-capable receiver
    const wxString strPath = m_strDir + "/galileo.5293";
    ScriptAnswer(ChooseFile(strPath));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    {
        wxFileInputStream in(strPath);
        wxFileConfig config(in);
        ASSERT_TRUE(config.HasEntry("/GNSSSource/Galileo"));
        config.Write("/GNSSSource/GPS", "Enable");
        config.Write("/GNSSSource/GLONASS", "Enable");
        config.Write("/GNSSSource/BeiDou", "Disable");
        config.Write("/GNSSSource/Galileo", "Enable");
        wxFileOutputStream out(strPath);
        ASSERT_TRUE(config.Save(out));
    }
    ScriptAnswer(ChooseFile(strPath));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
    EXPECT_FALSE(pFrame->m_Device.HasNewGNSSReceiver());

    wxCheckBox* pGalileo =
        wxDynamicCast(wxWindow::FindWindowByName("ID_CHECKBOX_GALILEOENABLE", pFrame), wxCheckBox);
    ASSERT_NE(nullptr, pGalileo);
    EXPECT_TRUE(pGalileo->IsShown());
    EXPECT_TRUE(pGalileo->GetValue());

    m_pSim->ClearLog();
    pFrame->m_bDisplayOperationSuccessMessage = true;
    pFrame->m_nAfterWriteDeviceOperation = 1;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());
    ASSERT_EQ(1u, m_pSim->FramesWithId(517).size());
    EXPECT_EQ((std::vector<uint8_t>{0, 0x47}), m_pSim->FramesWithId(517)[0].data);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTripTest, ::testing::Range(1u, 25u));
}
