// The Faults page on its own in a frame: fault states from the Device,
// mask/latch/clear words back into it, verify rows, and the "Faults" group of
// a configuration file, written and read through a real wxFileConfig.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textfile.h>

#include <memory>
#include <set>
#include <vector>

#include "Device.h"
#include "FaultsTab.h"
#include "GuiTestSupport.h"
#include "PageHelpers.h"
#include "UnknownParts.h"
#include "PageTestSupport.h"
#include "status_pages_support.h"

namespace
{
const char* const MASK_KEYS[] = {"KVXComMask",   "8MHzMask",        "HOGNSSMask",
                                 "WDTimerMask",  "BrownOutMask",    "PowerSupplyMask",
                                 "AntennaMask",  "PPOverloadMask",  "InternalMask"};
const char* const LATCH_KEYS[] = {"KVXComLatch",  "8MHzLatch",       "HOGNSSLatch",
                                  "WDTimerLatch", "BrownOutLatch",   "PowerSupplyLatch",
                                  "AntennaLatch", "PPOverloadLatch", "InternalLatch"};
const int BITS[] = {0, 1, 2, 3, 4, 5, 6, 10, 11};
const int ROWS = 9;

// Window names of the Clear, Mask and Latch boxes and the state text by row.
wxString BoxName(int nRow, int nBox)
{
    return wxString::Format("ID_CHECKBOX%d", 37 + 3 * nRow + nBox);
}
wxString StateName(int nRow)
{
    return wxString::Format("ID_STATICTEXT%d", 26 + 2 * nRow);
}

class FaultsTabTest : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Faults");
        m_pPage = new FaultsTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &m_Device);
        m_pFrame->Show();
        m_strPath = wxFileName::CreateTempFileName("faults_tab_test");
    }

    void TearDown() override
    {
        wxRemoveFile(m_strPath);
        GuiTest::GuiTestBase::TearDown();
    }

    wxCheckBox* Box(int nRow, int nBox)
    {
        return dynamic_cast<wxCheckBox*>(m_pPage->FindWindow(BoxName(nRow, nBox)));
    }
    wxCheckBox* Clear(int nRow) { return Box(nRow, 0); }
    wxCheckBox* Mask(int nRow) { return Box(nRow, 1); }
    wxCheckBox* Latch(int nRow) { return Box(nRow, 2); }
    wxString State(int nRow)
    {
        return dynamic_cast<wxStaticText*>(m_pPage->FindWindow(StateName(nRow)))->GetLabelText();
    }

    std::unique_ptr<wxFileConfig> OpenConfig()
    {
        return std::unique_ptr<wxFileConfig>(new wxFileConfig(
            wxEmptyString, wxEmptyString, m_strPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    }

    // Writes a "Faults" group with every key "Disabled" except the given
    // overrides; a null value leaves the key out.
    void WriteFaultsFile(const std::vector<std::pair<wxString, const char*>>& overrides)
    {
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        pConfig->SetPath("/Faults");
        for (int nRow = 0; nRow < ROWS; ++nRow)
        {
            pConfig->Write(MASK_KEYS[nRow], "Disabled");
            pConfig->Write(LATCH_KEYS[nRow], "Disabled");
        }
        for (const auto& entry : overrides)
        {
            if (entry.second == nullptr)
                pConfig->DeleteEntry(entry.first);
            else
                pConfig->Write(entry.first, entry.second);
        }
        pConfig->Flush();
    }

    // The mask and latch words as a Read brings them.
    void Report(uint16_t ui16Mask, uint16_t ui16Latch)
    {
        m_Device.m_ui16FaultMask = ui16Mask;
        m_Device.m_bFaultMaskValid = true;
        m_Device.m_ui16FaultLatch = ui16Latch;
        m_Device.m_bFaultLatchValid = true;
    }

    Device m_Device;
    wxFrame* m_pFrame = nullptr;
    FaultsTab* m_pPage = nullptr;
    wxString m_strPath;
};

TEST_F(FaultsTabTest, StartsEmptyAndDisabled)
{
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        EXPECT_EQ("", State(nRow).Trim());
        for (int nBox = 0; nBox < 3; ++nBox)
        {
            ASSERT_NE(nullptr, Box(nRow, nBox)) << BoxName(nRow, nBox);
            EXPECT_FALSE(Box(nRow, nBox)->IsEnabled());
        }
        // No mask or latch was read yet: those boxes show no value.
        EXPECT_FALSE(Clear(nRow)->GetValue());
        EXPECT_FALSE(BoxHoldsValue(Mask(nRow)));
        EXPECT_FALSE(BoxHoldsValue(Latch(nRow)));
    }
}

// Only the nine row bits show a fault; only rows with a fault offer Clear.
TEST_F(FaultsTabTest, StatusWordShowsFaultsAndEnablesTheirClearBoxes)
{
    const struct
    {
        uint16_t ui16Status;
        std::set<int> faultRows;
    } aCases[] = {{0x0000, {}},
                  {0xF380, {}},   // bits 7, 8, 9 and 12..15 have no row
                  {0x0C00, {7, 8}},
                  {0x0041, {0, 6}},
                  {0x0FFF, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const auto& c : aCases)
    {
        m_Device.m_ui16FaultStatus = c.ui16Status;
        m_Device.m_bFaultStatusValid = true;
        m_Device.m_DeviceTime.ui8FaultDetail = 0;
        m_pPage->SetDialogValues();
        for (int nRow = 0; nRow < ROWS; ++nRow)
        {
            const bool bFault = c.faultRows.count(nRow) != 0;
            EXPECT_EQ(bFault ? "Fault Detected" : "No Fault", State(nRow))
                << "status " << c.ui16Status << " row " << nRow;
            EXPECT_EQ(bFault, Clear(nRow)->IsEnabled()) << "status " << c.ui16Status << " row " << nRow;
            EXPECT_TRUE(Mask(nRow)->IsEnabled());
            EXPECT_TRUE(Latch(nRow)->IsEnabled());
        }
    }
}

TEST_F(FaultsTabTest, DetailByteNamesTheHoldOverGnssFaultOnly)
{
    const struct
    {
        uint16_t ui16Status;
        uint8_t ui8Detail;
        const char* pszRow2;
    } aCases[] = {
        {0x0004, 0x14, "Fault Detected: Flash Failure"},   // 0x10 is searched first
        {0x0004, 0x05, "Fault Detected: GNSS Receiver Failure"},
        {0x0004, 0x41, "Fault Detected: Hold-Over Oscillator Failure"},
        {0x0004, 0x40, "Fault Detected: Hold-Over Oscillator Loop Unlocked"},
        {0x0004, 0x20, "Fault Detected"},   // 0x20 and 0x80 name nothing
        {0x0004, 0xA0, "Fault Detected"},
        {0x0003, 0xFF, "No Fault"},
    };
    for (const auto& c : aCases)
    {
        m_Device.m_ui16FaultStatus = c.ui16Status;
        m_Device.m_bFaultStatusValid = true;
        m_Device.m_DeviceTime.ui8FaultDetail = c.ui8Detail;
        m_Device.m_bDeviceTimeValid = true;
        m_pPage->SetDialogValues();
        EXPECT_EQ(c.pszRow2, State(2)) << "detail " << int(c.ui8Detail);
        // A detail never reaches another row.
        EXPECT_EQ((c.ui16Status & 1) ? "Fault Detected" : "No Fault", State(0));
    }
}

TEST_F(FaultsTabTest, BoxesTravelBetweenPageAndDevice)
{
    m_Device.m_ui16FaultStatus = 0x0C00;
    m_Device.m_bFaultStatusValid = true;
    Report(0x0803, 0x0440);   // mask rows 0, 1, 8; latch rows 6, 7
    m_pPage->SetDialogValues();
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        EXPECT_EQ((0x0803 >> BITS[nRow]) & 1, Mask(nRow)->GetValue()) << nRow;
        EXPECT_EQ((0x0440 >> BITS[nRow]) & 1, Latch(nRow)->GetValue()) << nRow;
        EXPECT_FALSE(Clear(nRow)->GetValue());
    }

    // The user changes boxes; the words built from them reach the Device.
    Mask(1)->SetValue(false);
    Mask(8)->SetValue(false);
    Mask(2)->SetValue(true);
    Latch(0)->SetValue(true);
    Clear(7)->SetValue(true);
    EXPECT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0x0005, m_Device.m_ui16FaultMask);
    EXPECT_EQ(0x0441, m_Device.m_ui16FaultLatch);
    EXPECT_EQ(0x0400, m_Device.m_ui16FaultClear);
    EXPECT_TRUE(GuiTest::Dialogs().empty());

    // Clearing empties the page without touching the Device.
    m_pPage->ClearDialogValues();
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        EXPECT_EQ("", State(nRow));
        EXPECT_FALSE(BoxHoldsValue(Mask(nRow)));
        EXPECT_FALSE(BoxHoldsValue(Latch(nRow)));
        EXPECT_FALSE(Clear(nRow)->IsEnabled());
    }
    EXPECT_EQ(0x0005, m_Device.m_ui16FaultMask);
}

TEST_F(FaultsTabTest, BitsWithoutARowGoBackAsTheClockReportedThem)
{
    struct Case
    {
        uint16_t mask, latch;            // as the clock reported them
        int maskRow, latchRow;           // row whose box the user flips, -1: none
        uint16_t sentMask, sentLatch;
    } const cases[] = {
        {0x0155, 0x00AA, -1, -1, 0x0155, 0x00AA},   // bits 7 and 8 have no row
        {0xF380, 0x0000, 0, 8, 0xF381, 0x0800},     // only the flipped rows change
        {0x0155, 0x00AA, 0, 1, 0x0154, 0x00A8},
    };
    for (const Case& c : cases)
    {
        Report(c.mask, c.latch);
        m_pPage->SetDialogValues();
        if (c.maskRow >= 0)
            Mask(c.maskRow)->SetValue(!Mask(c.maskRow)->GetValue());
        if (c.latchRow >= 0)
            Latch(c.latchRow)->SetValue(!Latch(c.latchRow)->GetValue());
        EXPECT_TRUE(m_pPage->GetDialogValues());
        EXPECT_EQ(c.sentMask, m_Device.m_ui16FaultMask) << std::hex << c.mask;
        EXPECT_EQ(c.sentLatch, m_Device.m_ui16FaultLatch) << std::hex << c.latch;
        EXPECT_EQ(0, m_Device.m_ui16FaultClear);
    }

    // Every row ticked over every other bit would make 0xFFFF, the clock's
    // "no word": the ticked rows are sent without the other bits.
    Report(0xF380, 0xF380);
    m_pPage->SetDialogValues();
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        Mask(nRow)->SetValue(true);
        Latch(nRow)->SetValue(true);
    }
    EXPECT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0x0C7F, m_Device.m_ui16FaultMask);
    EXPECT_EQ(0x0C7F, m_Device.m_ui16FaultLatch);
}

// After a Verify the bits no row shows are the verified clock's: as it
// reported them, or, where it did not report the word, as the write just
// before the Verify gave them to it; otherwise unknown, so not written.
TEST_F(FaultsTabTest, AfterAVerifyTheBitsNoRowShowsAreTheVerifiedClocks)
{
    const struct
    {
        bool bReported;       // the Verify brought the mask: 0x0203
        bool bWritten;        // a write went before it in the same operation
        bool bWrites;
        uint16_t ui16Sent;    // the rows of 0x0185 (bits 0, 2) over the other bits
    } aCases[] = {
        {true, false, true, 0x0205},
        {false, true, true, 0x0185},
        {false, false, false, 0},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ui16Sent);
        Report(0x0185, 0x0440);
        m_pPage->SetDialogValues();
        m_Device.m_ui16FaultMask = 0x0203;
        m_Device.m_bFaultMaskValid = c.bReported;
        m_pPage->SetStatusValues(c.bWritten);
        GuiTest::ClearDialogs();
        EXPECT_EQ(c.bWrites, m_pPage->GetDialogValues());
        EXPECT_EQ(c.bWrites ? 0u : 1u, GuiTest::Dialogs().size());
        if (c.bWrites)
        {
            EXPECT_EQ(c.ui16Sent, m_Device.m_ui16FaultMask);
        }
    }
}

TEST_F(FaultsTabTest, VerifyRowsNameEachDifferingBit)
{
    Report(0x0801, 0x0002);
    m_pPage->SetDialogValues();

    wxArrayString aRows;
    m_pPage->CompareControlValues(aRows);
    EXPECT_TRUE(aRows.empty());

    // The Clear boxes are not compared.
    Clear(0)->SetValue(true);
    Latch(0)->SetValue(true);
    m_pPage->CompareControlValues(aRows);
    ASSERT_EQ(1u, aRows.size());
    EXPECT_EQ("KVX Com Latch\tEnabled\tDisabled", aRows[0]);

    aRows.clear();
    Latch(0)->SetValue(false);
    Mask(8)->SetValue(false);
    Mask(7)->SetValue(true);
    m_pPage->CompareControlValues(aRows);
    ASSERT_EQ(2u, aRows.size());
    EXPECT_EQ("PP Overload Mask\tEnabled\tDisabled", aRows[0]);
    EXPECT_EQ("Internal Mask\tDisabled\tEnabled", aRows[1]);
}

TEST_F(FaultsTabTest, ConfigurationRoundTrip)
{
    Report(0x0855, 0x042A);
    m_pPage->SetDialogValues();
    {
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        pConfig->Flush();
    }

    // The file holds the nine Mask keys, then the nine Latch keys.
    wxTextFile file(m_strPath);
    ASSERT_TRUE(file.Open());
    std::vector<wxString> astrLines;
    for (wxString strLine = file.GetFirstLine(); !file.Eof(); strLine = file.GetNextLine())
        if (!strLine.empty())
            astrLines.push_back(strLine);
    ASSERT_EQ(19u, astrLines.size());
    EXPECT_EQ("[Faults]", astrLines[0]);
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        EXPECT_EQ(wxString(MASK_KEYS[nRow]) + "=" + (((0x0855 >> BITS[nRow]) & 1) ? "Enabled" : "Disabled"),
                  astrLines[1 + nRow]);
        EXPECT_EQ(wxString(LATCH_KEYS[nRow]) + "=" + (((0x042A >> BITS[nRow]) & 1) ? "Enabled" : "Disabled"),
                  astrLines[10 + nRow]);
    }

    m_Device.ResetConfiguration();
    std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_EQ(0x0855, m_Device.m_ui16FaultMask);
    EXPECT_EQ(0x042A, m_Device.m_ui16FaultLatch);
    EXPECT_TRUE(m_Device.m_bFaultMaskValid);
    EXPECT_TRUE(m_Device.m_bFaultLatchValid);
    EXPECT_TRUE(GuiTest::Dialogs().empty());

    // The file holds no fault state: the states stay empty and nothing can
    // be cleared.
    m_pPage->SetDialogValues();
    EXPECT_TRUE(Mask(8)->GetValue());
    EXPECT_TRUE(Latch(7)->GetValue());
    for (int nRow = 0; nRow < ROWS; ++nRow)
    {
        EXPECT_EQ("", State(nRow));
        EXPECT_FALSE(Clear(nRow)->IsEnabled());
        EXPECT_TRUE(Mask(nRow)->IsEnabled());
    }
}

// A word the page holds nothing for is saved with its nine keys empty (no
// "Disabled" for boxes nobody ticked), and such a file holds no word.
TEST_F(FaultsTabTest, AWordWithoutAValueIsSavedAndReadEmpty)
{
    Report(0x0855, 0x042A);
    m_Device.m_bFaultMaskValid = false;   // the clock did not report its mask
    m_pPage->SetDialogValues();
    {
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        pConfig->Flush();
        pConfig->SetPath("/Faults");
        for (int nRow = 0; nRow < ROWS; ++nRow)
        {
            EXPECT_EQ("", pConfig->Read(MASK_KEYS[nRow], "(missing)")) << MASK_KEYS[nRow];
            EXPECT_NE("", pConfig->Read(LATCH_KEYS[nRow], "")) << LATCH_KEYS[nRow];
        }
    }

    m_Device.ResetConfiguration();
    m_Device.m_ui16FaultMask = 0x0001;
    m_Device.m_bFaultMaskValid = true;
    std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_TRUE(GuiTest::Dialogs().empty());
    EXPECT_FALSE(m_Device.m_bFaultMaskValid);
    EXPECT_EQ(0x0001, m_Device.m_ui16FaultMask);
    EXPECT_TRUE(m_Device.m_bFaultLatchValid);
    EXPECT_EQ(0x042A, m_Device.m_ui16FaultLatch);
}

// The bits no row shows go into a file beside the rows, under a key of the
// whole word, only when there are any: a file of the named bits alone is
// written as it always was.  Read back, the whole word stands while its rows
// agree with the row keys; row keys changed since (by hand, or by a program
// that does not know the word) hold, without the other bits.
TEST_F(FaultsTabTest, TheBitsNoRowShowsTravelThroughAFile)
{
    const struct
    {
        uint16_t ui16Mask, ui16Latch;
        const char* pszMaskWord;    // null: no key
        const char* pszLatchWord;
    } aSaved[] = {
        {0x0855, 0x042A, nullptr, nullptr},
        {0x0193, 0x1425, "403", "5157"},
        {0xF380, 0x0001, "62336", nullptr},
        // All the rows and all the other bits: the clock's "no word", sent
        // as the rows alone.
        {0xFFFF, 0x0000, nullptr, nullptr},
    };
    for (const auto& c : aSaved)
    {
        SCOPED_TRACE(c.ui16Mask);
        wxRemoveFile(m_strPath);
        Report(c.ui16Mask, c.ui16Latch);
        m_pPage->SetDialogValues();
        {
            std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
            ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
            EXPECT_EQ(c.pszMaskWord ? c.pszMaskWord : "(missing)", pConfig->Read("/Faults/MaskWord", "(missing)"));
            EXPECT_EQ(c.pszLatchWord ? c.pszLatchWord : "(missing)",
                      pConfig->Read("/Faults/LatchWord", "(missing)"));
        }
        ASSERT_TRUE(m_pPage->GetDialogValues());
        const uint16_t ui16Sent = m_Device.m_ui16FaultMask;
        m_Device.ResetConfiguration();
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_EQ(ui16Sent, m_Device.m_ui16FaultMask);
        EXPECT_EQ(c.ui16Latch, m_Device.m_ui16FaultLatch);
    }

    // Row keys Disabled but for the named ones; null: the key is removed.
    const struct
    {
        std::vector<std::pair<wxString, const char*>> keys;
        const char* pszMessage;   // null: read without a box
        uint16_t ui16Mask;
    } aRead[] = {
        {{{"KVXComMask", "Enabled"}, {"MaskWord", "385"}}, nullptr, 0x0181},
        {{{"KVXComMask", "Enabled"}, {"MaskWord", " 385 "}}, nullptr, 0x0181},
        // A row key changed since the word was saved.
        {{{"MaskWord", "385"}}, nullptr, 0x0000},
        {{{"KVXComMask", "Enabled"}, {"AntennaMask", "Enabled"}, {"MaskWord", "385"}}, nullptr, 0x0041},
        {{{"MaskWord", "abc"}}, "Error reading 'MaskWord' value from 'Faults' section", 0},
        {{{"MaskWord", ""}}, "Error reading 'MaskWord' value from 'Faults' section", 0},
        {{{"MaskWord", "65535"}}, "Invalid 'MaskWord' value (65535) in 'Faults' section", 0},
        {{{"MaskWord", "-1"}}, "Invalid 'MaskWord' value (-1) in 'Faults' section", 0},
    };
    for (const auto& c : aRead)
    {
        SCOPED_TRACE(c.keys.back().second);
        wxRemoveFile(m_strPath);
        WriteFaultsFile(c.keys);
        m_Device.ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        EXPECT_EQ(c.pszMessage == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_EQ(c.pszMessage ? std::vector<wxString>{c.pszMessage} : std::vector<wxString>{},
                  PageTest::Messages());
        if (c.pszMessage == nullptr)
        {
            EXPECT_EQ(c.ui16Mask, m_Device.m_ui16FaultMask);
        }
    }

    // Beside rows saved without a value, an empty whole word holds none
    // either; one that holds a value leaves the word only partly empty, which
    // the first empty row's box reports.
    const struct
    {
        const char* pszLatchWord;
        const char* pszMessage;   // null: read without a box, no latch
    } aEmptied[] = {
        {"", nullptr},
        {"5157", "Invalid 'KVXComLatch' value () in 'Faults' section"},
    };
    for (const auto& c : aEmptied)
    {
        SCOPED_TRACE(c.pszLatchWord);
        wxRemoveFile(m_strPath);
        std::vector<std::pair<wxString, const char*>> emptied = {{"LatchWord", c.pszLatchWord}};
        for (const char* pszKey : LATCH_KEYS)
            emptied.emplace_back(pszKey, "");
        WriteFaultsFile(emptied);
        m_Device.ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        EXPECT_EQ(c.pszMessage == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3));
        EXPECT_EQ(c.pszMessage ? std::vector<wxString>{c.pszMessage} : std::vector<wxString>{},
                  PageTest::Messages());
        EXPECT_FALSE(m_Device.m_bFaultLatchValid);
    }
}

// A word nobody gave shows no value.  The bits no row shows cannot be asked
// for, so an entry alone is neither written nor saved: the page on its own
// names the word in the box the window's Write and Save ask with.  Once the
// clock or a file gave the word, a row still without a value is asked for,
// by the Write and the Save alike.  Compared, a box without a value holds
// none.  Saved, a word without a value is saved empty.
TEST_F(FaultsTabTest, AnEntryIntoAWordNobodyGaveIsNotWritten)
{
    const wxString strUnknown = PageTest::UnknownPartsBox("Fault Mask", UnknownPartsCause::eNEVER_GIVEN);
    const wxString strUnknownSave =
        PageTest::UnknownPartsBox("Fault Mask", UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE);
    const struct
    {
        bool bGiven;        // the clock or a file gave the mask
        int nTicked;        // the row ticked afterwards, -1: none
        wxString strMessage;       // empty: the Write goes ahead
        wxString strSaveMessage;   // empty: the Save goes ahead
        bool bMaskFlag;            // afterwards: left out, or as it was when refused
    } aCases[] = {
        {false, -1, "", "", false},
        {false, 3, strUnknown, strUnknownSave, false},
        {true, -1, "", "", false},
        {true, 3, "Invalid value for KVX Com Mask", "Invalid value for KVX Com Mask", true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nTicked);
        Report(0x0185, 0x0440);
        m_Device.m_bFaultMaskValid = false;
        m_pPage->SetDialogValues();
        // A Verify of a clock that reports its mask, or one that does not.
        m_Device.m_bFaultMaskValid = c.bGiven;
        m_pPage->SetStatusValues(false);
        m_Device.m_ui16FaultClear = 0x0001;
        if (c.nTicked >= 0)
            PageTest::Click(Mask(c.nTicked), true);
        GuiTest::ClearDialogs();
        EXPECT_EQ(c.strMessage.empty(), m_pPage->GetDialogValues());
        EXPECT_EQ(c.strMessage.empty() ? std::vector<wxString>{} : std::vector<wxString>{c.strMessage},
                  PageTest::Messages());
        EXPECT_EQ(0x0185, m_Device.m_ui16FaultMask);
        EXPECT_EQ(c.bMaskFlag, m_Device.m_bFaultMaskValid);
        // A refused Write changes nothing of the Device; one that goes ahead
        // writes the latch as read and no clear.
        EXPECT_EQ(c.strMessage.empty() ? 0x0000 : 0x0001, m_Device.m_ui16FaultClear);
        EXPECT_TRUE(m_Device.m_bFaultLatchValid);

        m_Device.m_bFaultMaskValid = true;
        wxArrayString aRows;
        m_pPage->CompareControlValues(aRows);
        ASSERT_EQ(9u, aRows.size());
        EXPECT_EQ("KVX Com Mask\t \tEnabled", aRows[0]);
        EXPECT_EQ(c.nTicked == 3 ? "WD Timer Mask\tEnabled\tDisabled" : "WD Timer Mask\t \tDisabled", aRows[3]);

        wxRemoveFile(m_strPath);
        GuiTest::ClearDialogs();
        const bool bSaved = c.strSaveMessage.empty();
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        EXPECT_EQ(bSaved, m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ(bSaved ? std::vector<wxString>{} : std::vector<wxString>{c.strSaveMessage},
                  PageTest::Messages());
        pConfig->SetPath("/Faults");
        for (int nRow = 0; nRow < ROWS; ++nRow)
            EXPECT_EQ(bSaved ? "" : "(missing)", pConfig->Read(MASK_KEYS[nRow], "(missing)")) << MASK_KEYS[nRow];
        EXPECT_EQ(bSaved ? "Enabled" : "(missing)", pConfig->Read("AntennaLatch", "(missing)"));
    }
}

// Any on/off word is accepted whatever its case.
TEST_F(FaultsTabTest, ReadAcceptsOtherOnOffWords)
{
    WriteFaultsFile({{"InternalMask", "yes"}, {"KVXComMask", "ON"}, {"8MHzLatch", "true"},
                     {"AntennaLatch", "no"}});
    std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_EQ(0x0801, m_Device.m_ui16FaultMask);
    EXPECT_EQ(0x0002, m_Device.m_ui16FaultLatch);
}

// A broken group shows one box and stops; a failed pass leaves its word and
// flag as they were.
TEST_F(FaultsTabTest, ReadErrors)
{
    const struct
    {
        std::vector<std::pair<wxString, const char*>> overrides;
        bool bWriteGroup;
        const char* pszMessage;
        bool bMaskRead;
    } aCases[] = {
        {{}, false, "Error reading 'Faults' section", false},
        {{{"KVXComMask", "maybe"}, {"InternalMask", "Enabled"}},
         true, "Invalid 'KVXComMask' value (maybe) in 'Faults' section", false},
        {{{"HOGNSSMask", nullptr}}, true, "Error reading 'HOGNSSMask' value from 'Faults' section",
         false},
        {{{"InternalMask", "Enabled"}, {"InternalLatch", nullptr}},
         true, "Error reading 'InternalLatch' value from 'Faults' section", true},
        {{{"InternalMask", "Enabled"}, {"8MHzLatch", ""}},
         true, "Invalid '8MHzLatch' value () in 'Faults' section", true},
    };
    for (const auto& c : aCases)
    {
        wxRemoveFile(m_strPath);
        if (c.bWriteGroup)
            WriteFaultsFile(c.overrides);
        m_Device.ResetConfiguration();
        m_Device.m_ui16FaultMask = 0x0001;
        m_Device.m_ui16FaultLatch = 0x0002;
        GuiTest::ClearDialogs();

        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        EXPECT_FALSE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.pszMessage;
        ASSERT_EQ(1u, GuiTest::Dialogs().size()) << c.pszMessage;
        EXPECT_EQ(c.pszMessage, GuiTest::Dialogs()[0].strMessage);
        EXPECT_EQ("Message", GuiTest::Dialogs()[0].strCaption);
        EXPECT_EQ(c.bMaskRead ? 0x0800 : 0x0001, m_Device.m_ui16FaultMask) << c.pszMessage;
        EXPECT_EQ(c.bMaskRead, m_Device.m_bFaultMaskValid) << c.pszMessage;
        EXPECT_EQ(0x0002, m_Device.m_ui16FaultLatch) << c.pszMessage;
        EXPECT_FALSE(m_Device.m_bFaultLatchValid) << c.pszMessage;
    }
    EXPECT_FALSE(m_pPage->ReadConfiguration(nullptr, 3));
    EXPECT_FALSE(m_pPage->WriteConfiguration(nullptr));
}

// A failed write stops the group: later keys are not written, and the user
// is told which values were not saved.
TEST_F(FaultsTabTest, WriteFailureStopsTheGroup)
{
    const struct
    {
        const char* pszFailingKey;
        size_t nWritten;
        std::vector<wxString> astrMessages;
    } aCases[] = {
        {"PPOverloadLatch", 16,
         {"There was an error saving the PP Overload Latch value",
          "There was an error saving the Internal Latch value"}},
        {"InternalLatch", 17, {"There was an error saving the Internal Latch value"}},
        {"KVXComMask", 0,
         {"There was an error saving the KVX Com Mask value"}},   // and 17 skipped keys
    };
    for (const auto& c : aCases)
    {
        wxRemoveFile(m_strPath);
        GuiTest::ClearDialogs();
        FailingConfig config(m_strPath, c.pszFailingKey);
        EXPECT_FALSE(m_pPage->WriteConfiguration(&config)) << c.pszFailingKey;
        EXPECT_EQ(c.nWritten, config.m_astrWritten.size()) << c.pszFailingKey;
        ASSERT_LE(c.astrMessages.size(), GuiTest::Dialogs().size()) << c.pszFailingKey;
        for (size_t n = 0; n < c.astrMessages.size(); ++n)
            EXPECT_EQ(c.astrMessages[n], GuiTest::Dialogs()[n].strMessage);
    }
    // When the first key fails, every key is named once.
    EXPECT_EQ(18u, GuiTest::Dialogs().size());
}
}
