// The verify results dialog: its grid, the total, and the CSV export (file
// bytes, the folder it remembers, a file that cannot be written).

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include <string>
#include <dirent.h>

#include "GuiTestSupport.h"
#include "PageHelpers.h"
#include "file_faults.h"
#include "VerifyResults.h"

using namespace GuiTest;

namespace
{
class VerifyResultsTest : public GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTestBase::SetUp();
        m_pParent = new wxFrame(nullptr, wxID_ANY, "parent");
        m_pParent->Show();
        m_strDir = wxFileName::CreateTempFileName("verify-results-");
        wxRemoveFile(m_strDir);
        ASSERT_TRUE(wxFileName::Mkdir(m_strDir, 0700));
    }
    void TearDown() override
    {
        wxFileName::Rmdir(m_strDir, wxPATH_RMDIR_RECURSIVE);
        GuiTestBase::TearDown();
    }

    static wxString Row(const wxString& strName, const wxString& strProgram,
                        const wxString& strDevice)
    {
        return VerifyDifferenceRow{strName, strProgram, strDevice}.Format();
    }

    // Presses Save with the Save dialog answered by choosing strPath (or
    // cancelled when strPath is empty).
    static void Save(VerifyResults& dlg, const wxString& strPath)
    {
        DialogAnswer answer;
        if (strPath.empty())
            answer.nId = wxID_CANCEL;
        else
            answer.configure = [strPath](wxDialog* pDialog) {
                wxFileDialog* pFileDialog = dynamic_cast<wxFileDialog*>(pDialog);
                ASSERT_NE(nullptr, pFileDialog);
                pFileDialog->SetPath(strPath);
                // The native dialog takes the path in asynchronously.
                PumpUntil([pFileDialog]() { return !pFileDialog->GetPath().empty(); }, 2000);
            };
        ScriptAnswer(answer);
        wxCommandEvent event(wxEVT_BUTTON, VerifyResults::ID_SAVE);
        event.SetEventObject(dlg.GetSaveButton());
        dlg.GetSaveButton()->GetEventHandler()->ProcessEvent(event);
    }

    static std::string FileBytes(const wxString& strPath)
    {
        wxFFile file(strPath, "rb");
        std::string strBytes;
        if (!file.IsOpened())
            return strBytes;
        char aBuffer[4096];
        size_t n = 0;
        while ((n = file.Read(aBuffer, sizeof aBuffer)) > 0)
            strBytes.append(aBuffer, n);
        return strBytes;
    }

    wxFrame* m_pParent = nullptr;
    wxString m_strDir;
};

TEST_F(VerifyResultsTest, EmptyDialogAsBuilt)
{
    VerifyResults dlg(m_pParent);
    EXPECT_EQ("Verify Configuration Results", dlg.GetTitle());
    EXPECT_EQ(0, dlg.GetGrid()->GetNumberRows());
    EXPECT_EQ(3, dlg.GetGrid()->GetNumberCols());
    EXPECT_EQ("Setting", dlg.GetGrid()->GetColLabelValue(0));
    EXPECT_EQ("Program Value", dlg.GetGrid()->GetColLabelValue(1));
    EXPECT_EQ("Device Value", dlg.GetGrid()->GetColLabelValue(2));
    EXPECT_FALSE(dlg.GetGrid()->IsEditable());
    EXPECT_EQ("Replace Me", dlg.GetTotalText()->GetLabel());
    EXPECT_FALSE(dlg.GetSaveButton()->IsEnabled());
    EXPECT_NE(nullptr, dlg.FindWindow(wxID_OK));
    EXPECT_TRUE(dlg.m_strVerifyConfigPath.empty());

    // No rows leaves it so.
    dlg.SetGridText(wxArrayString());
    EXPECT_EQ(0, dlg.GetGrid()->GetNumberRows());
    EXPECT_EQ("Replace Me", dlg.GetTotalText()->GetLabel());
    EXPECT_FALSE(dlg.GetSaveButton()->IsEnabled());
}

TEST_F(VerifyResultsTest, RowsBecomeCellsWhateverTheirTabs)
{
    struct Case
    {
        wxString strRow;
        const char* apCells[3];
    };
    const Case aCases[] = {
        {Row("Baud Rate", "9600", "19200"), {"Baud Rate", "9600", "19200"}},
        {Row("Offset", "", "1,000"), {"Offset", " ", "1,000"}},   // commas stay in the grid
        {"A\t\t\tB\tC", {"A", "B", "C"}},                          // a run of tabs is one separator
        {"\tA\tB\tC\t", {"A", "B", "C"}},                          // leading and trailing tabs
        {"A\tB\tC\tD\tE", {"A", "B", "C"}},                        // extra tokens are dropped
        {"A\tB", {"A", "B", ""}},                                  // missing tokens stay empty
        {Row("Name", wxString::FromUTF8("Zo\xC3\xAB"), "Zoe"), {"Name", "Zo\xC3\xAB", "Zoe"}},
    };
    wxArrayString aRows;
    for (const Case& c : aCases)
        aRows.Add(c.strRow);

    VerifyResults dlg(m_pParent);
    dlg.SetGridText(aRows);
    ASSERT_EQ(static_cast<int>(aRows.size()), dlg.GetGrid()->GetNumberRows());
    for (size_t i = 0; i < aRows.size(); ++i)
        for (int nCol = 0; nCol < 3; ++nCol)
            EXPECT_EQ(wxString::FromUTF8(aCases[i].apCells[nCol]),
                      dlg.GetGrid()->GetCellValue(static_cast<int>(i), nCol))
                << "row " << i << " col " << nCol;
    EXPECT_EQ(wxString::Format("Total Differences: %u", static_cast<unsigned>(aRows.size())),
              dlg.GetTotalText()->GetLabel());
    EXPECT_TRUE(dlg.GetSaveButton()->IsEnabled());
}

TEST_F(VerifyResultsTest, TotalCountsEveryRowEvenForTheSameSetting)
{
    wxArrayString aRows;
    aRows.Add(Row("Mode", "1", "2"));
    aRows.Add(Row("Mode", "1", "3"));
    VerifyResults dlg(m_pParent);
    dlg.SetGridText(aRows);
    EXPECT_EQ("Total Differences: 2", dlg.GetTotalText()->GetLabel());
}

TEST_F(VerifyResultsTest, SaveWritesTheCsvFileByteForByteAndRemembersTheFolder)
{
    wxArrayString aRows;
    aRows.Add(Row("Time Offset", "+01:00", "-05:00"));
    aRows.Add(Row("Pulse Width", "1,000", ""));           // thousands separator, empty device value
    aRows.Add(Row("Operator Name", "", wxString::FromUTF8("Zo\xC3\xAB, M\xC3\xBCller")));   // empty program value, non-ASCII
    VerifyResults dlg(m_pParent);
    dlg.m_strVerifyConfigPath = "/nonexistent-start-folder";
    dlg.SetGridText(aRows);

    // An older, longer file of the same name is replaced, not extended.
    const wxString strPath = m_strDir + "/verify.csv";
    {
        wxFFile old(strPath, "wb");
        old.Write(std::string(500, 'x').c_str(), 500);
    }

    Save(dlg, strPath);
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("wxFileDialog", Dialogs()[0].strClass);

    // Only a field with a comma (or a quote or line break) is quoted.
    const std::string strExpected =
        "Configuration Item,Program Value,Device Value\r\n"
        "Time Offset,+01:00,-05:00\r\n"
        "Pulse Width,\"1,000\", \r\n"
        "Operator Name, ,\"Zo\xC3\xAB, M\xC3\xBCller\"\r\n";
    EXPECT_EQ(strExpected, FileBytes(strPath));
    EXPECT_EQ(m_strDir, dlg.m_strVerifyConfigPath);
}

// A name holding U+10000F, which the toolkit's own file-name conversion
// takes for the byte 0x0F, is written under its own UTF-8 bytes.
TEST_F(VerifyResultsTest, SaveWritesUnderTheNamesOwnBytes)
{
    wxArrayString aRows;
    aRows.Add(Row("A", "1", "2"));
    VerifyResults dlg(m_pParent);
    dlg.SetGridText(aRows);
    Save(dlg, m_strDir + "/v" + wxString(wxUniChar(0x10000F)) + ".csv");
    EXPECT_EQ(1u, Dialogs().size());
    std::vector<std::string> names;
    if (DIR* pDir = ::opendir(m_strDir.utf8_str()))
    {
        while (const dirent* pEntry = ::readdir(pDir))
            if (pEntry->d_name[0] != '.')
                names.push_back(pEntry->d_name);
        ::closedir(pDir);
    }
    EXPECT_EQ(std::vector<std::string>{"v\xF4\x80\x80\x8F.csv"}, names);
}

TEST_F(VerifyResultsTest, CancelledSaveWritesNothingAndKeepsTheFolder)
{
    wxArrayString aRows;
    aRows.Add(Row("A", "1", "2"));
    VerifyResults dlg(m_pParent);
    dlg.m_strVerifyConfigPath = m_strDir;
    dlg.SetGridText(aRows);
    Save(dlg, wxEmptyString);
    EXPECT_EQ(m_strDir, dlg.m_strVerifyConfigPath);
    wxArrayString aFiles;
    EXPECT_EQ(0u, wxDir::GetAllFiles(m_strDir, &aFiles));
}

TEST_F(VerifyResultsTest, AFileThatCannotBeWrittenIsReported)
{
    wxArrayString aRows;
    aRows.Add(Row("A", "1", "2"));
    VerifyResults dlg(m_pParent);
    dlg.SetGridText(aRows);

    // A folder stands where the file should go.
    const wxString strPath = m_strDir + "/verify.csv";
    ASSERT_TRUE(wxFileName::Mkdir(strPath, 0700));
    Save(dlg, strPath);
    ASSERT_EQ(2u, Dialogs().size());
    EXPECT_EQ("Message", Dialogs()[1].strCaption);
    EXPECT_EQ("Unable to save the verify results to " + strPath, Dialogs()[1].strMessage);
    EXPECT_TRUE(wxDirExists(strPath));

    // A full device is a failed write too, not a saved file.
    if (wxFileExists("/dev/full"))
    {
        wxString strError;
        EXPECT_FALSE(dlg.WriteCsvFile("/dev/full", strError));
        EXPECT_EQ("Unable to save the verify results to /dev/full", strError);
    }
}

// The disk fills up while the report is saved over an earlier one: the box
// says so, the earlier report keeps every byte, and nothing is left beside it.
TEST_F(VerifyResultsTest, FailedSaveKeepsTheEarlierFile)
{
    wxArrayString aRows;
    for (int i = 0; i < 30; ++i)
        aRows.Add(Row(wxString::Format("Setting %d", i), "1", "2"));
    VerifyResults dlg(m_pParent);
    dlg.SetGridText(aRows);
    const wxString strPath = m_strDir + "/verify.csv";
    Save(dlg, strPath);
    const std::string earlier = FileBytes(strPath);
    ASSERT_GT(earlier.size(), 64u);

    aRows.Add(Row("Setting 30", "1", "2"));
    VerifyResults second(m_pParent);
    second.SetGridText(aRows);
    ClearDialogs();
    {
        FileSizeLimit limit;
        Save(second, strPath);
    }
    ASSERT_EQ(2u, Dialogs().size());
    EXPECT_EQ("Unable to save the verify results to " + strPath, Dialogs()[1].strMessage);
    EXPECT_TRUE(earlier == FileBytes(strPath));
    wxArrayString aFiles;
    EXPECT_EQ(1u, wxDir::GetAllFiles(m_strDir, &aFiles));
}

TEST_F(VerifyResultsTest, ProposedNameCarriesTheModelAndTheTime)
{
    const wxDateTime time(7, wxDateTime::Mar, 2026, 9, 5, 4);
    EXPECT_EQ("5293_Verify_20260307-090504.csv", VerifyResults::ProposedFileName(time));
}
}
