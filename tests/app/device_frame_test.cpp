// The device frame: its pages, the order in which each hook calls them, the
// connection image of the COM pages, and the configuration-group read and
// write patterns on a real wxFileConfig.

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/textfile.h>
#include <wx/wfstream.h>

#include <map>
#include <memory>
#include <vector>

#include "GuiTestSupport.h"
#include "wx5293UtilityFrame.h"
#include "ConfigGroups.h"
#include "StatusTab.h"
#include "PerformanceTab.h"
#include "FaultsTab.h"
#include "VersionTab.h"
#include "CommunicationTab.h"
#include "TimeTab.h"
#include "OutputsTab.h"
#include "MiscellaneousTab.h"
#include "OptionTab.h"
#include "SecurityTab.h"

namespace
{
// The texts and captions of the message boxes shown so far.
std::vector<wxString> Messages()
{
    // The texts come back in the order in which the boxes were recorded, so a test can compare the
    // whole list with the messages it expects. An empty list means that no box has been recorded
    // since the last clearing.
    std::vector<wxString> astrMessages;
    for (const GuiTest::DialogRecord& record : GuiTest::Dialogs())
        astrMessages.push_back(record.strMessage);
    return astrMessages;
}

// Passes without checking anything when no box was recorded, so callers test the number or texts
// of the messages first. The message text is added to a failure to show which box had the wrong
// caption.
void ExpectMessageCaptions()
{
    for (const GuiTest::DialogRecord& record : GuiTest::Dialogs())
        EXPECT_EQ("Message", record.strCaption) << record.strMessage;
}

// Turns the single-page value that the observer receives into the name used in the expected call
// lists. The lookup uses at(), so a value that names no page, or a combination of several, throws
// instead of recording a wrong name.
const std::map<int, const char*> PAGE_NAMES = {
    {eTAB_STATUS, "Status"},   {eTAB_VERSION, "Version"},       {eTAB_COM1, "COM 1"},
    {eTAB_COM2, "COM 2"},      {eTAB_TIME, "Time"},             {eTAB_OUTPUTS, "Outputs"},
    {eTAB_MISCELLANEOUS, "Misc"}, {eTAB_OPTION, "Options"},     {eTAB_SECURITY, "Security"},
    {eTAB_PERFORMANCE, "Performance"}, {eTAB_FAULTS, "Faults"}};

typedef std::vector<std::string> Calls;

// Runs each test against a real main window and records every page call that the frame reports as
// "operation page", for example "SetDialogValues COM 1". Tests compare m_aCalls with a list built
// by Expect, which uses the same spelling.
class DeviceFrameTest : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        m_pFrame = GuiTest::StartMainWindow();
        // The notebook is looked up by its window name. If it is missing or is no wxNotebook, the
        // cast gives null and the assertion below ends SetUp before the observer is installed.
        m_pNotebook = dynamic_cast<wxNotebook*>(m_pFrame->FindWindow("ID_NOTEBOOK1"));
        ASSERT_NE(nullptr, m_pNotebook);
        // Installed only after the window has started, so page calls made during start-up are not
        // in m_aCalls and a test begins with an empty list. The lambda holds the fixture's
        // address, so it must be taken out before the fixture goes away.
        m_pFrame->SetPageCallObserver([this](TabMask eTab, const wxString& strOperation) {
            m_aCalls.push_back(strOperation.ToStdString() + " " + PAGE_NAMES.at(eTab));
        });
    }

    void TearDown() override
    {
        // Also runs after a failed SetUp, when the frame may still be null.
        if (m_pFrame != nullptr)
        {
            // The observer is removed before the window closes, so page calls made while closing
            // neither reach the fixture nor change its list.
            m_pFrame->SetPageCallObserver(nullptr);
            EXPECT_TRUE(GuiTest::CloseWindow(m_pFrame));
        }
        GuiTest::GuiTestBase::TearDown();
    }

    // Builds the expected call list for one hook. Expect("EnableControls", {"Faults", "COM 1"})
    // gives "EnableControls Faults" and "EnableControls COM 1", in that order.
    static Calls Expect(const std::string& strOperation, const std::vector<const char*>& apszPages)
    {
        Calls aCalls;
        for (const char* pszPage : apszPages)
            aCalls.push_back(strOperation + " " + pszPage);
        return aCalls;
    }

    wxString TempPath(const wxString& strName)
    {
        const wxString strPath = wxFileName::GetTempDir() + "/" + strName;
        // A file left by an earlier run would be loaded as existing configuration, so it is
        // deleted before the path is handed out. The path is remembered for deletion at the end.
        wxRemoveFile(strPath);
        m_astrTempFiles.push_back(strPath);
        return strPath;
    }

    // The files are deleted here and not in the test body because a wxFileConfig with unsaved
    // changes writes them when it is destroyed. The configuration objects are locals of the tests,
    // so they are gone by now and cannot create the file again.
    ~DeviceFrameTest() override
    {
        for (const wxString& strPath : m_astrTempFiles)
            wxRemoveFile(strPath);
    }

    wx5293UtilityFrame* m_pFrame = nullptr;
    wxNotebook* m_pNotebook = nullptr;
    Calls m_aCalls;
    std::vector<wxString> m_astrTempFiles;
};

// A configuration file opened the way the program opens one.
std::unique_ptr<wxFileConfig> OpenFileConfig(const wxString& strPath)
{
    // The caller owns the object. Changes reach the disk on Flush or on destruction, so a test
    // that reopens the same path must do one of these first.
    return std::unique_ptr<wxFileConfig>(new wxFileConfig(
        wxEmptyString, wxEmptyString, strPath, wxEmptyString,
        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto()));
}

TEST_F(DeviceFrameTest, CreatesTheElevenPagesInNotebookOrder)
{
    const char* apszTitles[] = {"Status", "Performance", "Faults", "Version", "COM 1", "COM 2",
                                "Time", "Outputs", "Misc", "Options", "Security"};
    ASSERT_EQ(WXSIZEOF(apszTitles), m_pNotebook->GetPageCount());
    for (size_t n = 0; n < WXSIZEOF(apszTitles); ++n)
    {
        EXPECT_EQ(wxString(apszTitles[n]), m_pNotebook->GetPageText(n));
        // No page carries an image before a connection is made; only the COM pages are expected to
        // get one later.
        EXPECT_EQ(wxNOT_FOUND, m_pNotebook->GetPageImage(n)) << apszTitles[n];
    }

    // The titles alone would not show that the right class sits behind each tab. The positions
    // checked here are the ones the other tests use, such as 4 and 5 for the COM pages, 6 for Time
    // and 9 for Options.
    EXPECT_NE(nullptr, dynamic_cast<StatusTab*>(m_pNotebook->GetPage(0)));
    EXPECT_NE(nullptr, dynamic_cast<PerformanceTab*>(m_pNotebook->GetPage(1)));
    EXPECT_NE(nullptr, dynamic_cast<FaultsTab*>(m_pNotebook->GetPage(2)));
    EXPECT_NE(nullptr, dynamic_cast<VersionTab*>(m_pNotebook->GetPage(3)));
    EXPECT_NE(nullptr, dynamic_cast<CommunicationTab*>(m_pNotebook->GetPage(4)));
    EXPECT_NE(nullptr, dynamic_cast<CommunicationTab*>(m_pNotebook->GetPage(5)));
    EXPECT_NE(nullptr, dynamic_cast<TimeTab*>(m_pNotebook->GetPage(6)));
    EXPECT_NE(nullptr, dynamic_cast<OutputsTab*>(m_pNotebook->GetPage(7)));
    EXPECT_NE(nullptr, dynamic_cast<MiscellaneousTab*>(m_pNotebook->GetPage(8)));
    EXPECT_NE(nullptr, dynamic_cast<OptionTab*>(m_pNotebook->GetPage(9)));
    EXPECT_NE(nullptr, dynamic_cast<SecurityTab*>(m_pNotebook->GetPage(10)));

    // The pages call back into the frame as their parent's parent.
    EXPECT_EQ(m_pFrame, wx5293UtilityFrame::FromPage(m_pNotebook->GetPage(9)));
    EXPECT_EQ(m_pFrame, wx5293UtilityFrame::FromPage(m_pNotebook->GetPage(4)));
    // A null page gives null. The notebook itself also gives null, because the frame is its parent
    // and not its parent's parent.
    EXPECT_EQ(nullptr, wx5293UtilityFrame::FromPage(nullptr));
    EXPECT_EQ(nullptr, wx5293UtilityFrame::FromPage(m_pNotebook));
}

TEST_F(DeviceFrameTest, TextsAndVersion)
{
    EXPECT_EQ("5293 Utility", m_pFrame->GetTitle());
    EXPECT_EQ("1.13", m_pFrame->m_strVersion);
    EXPECT_EQ("Halvoro 5293 Utility", m_pFrame->m_strProductName);
    EXPECT_EQ("Halvoro 5293 Configuration Utility", m_pFrame->m_strDescription);
    EXPECT_TRUE(m_pFrame->m_strCopyright.Contains("Halvoro"));
    EXPECT_EQ(3, m_pFrame->m_nConfigFileVersion);

    // The frame can not be made smaller than the size that fits every page.
    const wxSize minimum = m_pFrame->GetMinClientSize();
    EXPECT_GE(m_pFrame->GetClientSize().GetWidth(), minimum.GetWidth());
    EXPECT_GE(m_pFrame->GetClientSize().GetHeight(), minimum.GetHeight());
    // wxWidgets reports an unset minimum size as -1, which the two comparisons above would accept
    // for any window. This check makes sure that a real minimum was set.
    EXPECT_GT(minimum.GetWidth(), 0);

}

class WindowPlacementTest : public GuiTest::GuiTestBase
{
};

// The pages make the window larger than it was when the generic frame placed
// it; it still lies wholly on the screen, centred on a first start.
TEST_F(WindowPlacementTest, FittedWindowStaysOnTheScreen)
{
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    // The stored position lies 50 pixels from the right and bottom edges while the stored size is
    // 100 by 100. On a screen 1920 wide the window would reach from 1870 to 1970, so it has to be
    // moved to fit.
    const std::map<wxString, wxString> nearCorner = {
        {"WindowXPosition", wxString::Format("%d", screen.width - 50)},
        {"WindowYPosition", wxString::Format("%d", screen.height - 50)},
        {"WindowWidth", "100"},
        {"WindowHeight", "100"}};
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        SCOPED_TRACE(nRun == 0 ? "first start" : "stored position near the corner");
        // The settings have to be written before the window is started, since the start is what
        // applies them. The first run writes none and so covers the default placement.
        if (nRun == 1)
            GuiTest::WriteSettings(nearCorner);
        wx5293UtilityFrame* pFrame = GuiTest::StartMainWindow();
        const wxRect window = pFrame->GetRect();
        EXPECT_TRUE(screen.Contains(window)) << window.x << "," << window.y << " "
                                             << window.width << "x" << window.height;
        if (nRun == 0)
        {
            // GTK adds the menu bar's height only once the window is shown.
            EXPECT_NEAR(screen.width, 2 * window.x + window.width, 2);
            EXPECT_NEAR(screen.height, 2 * window.y + window.height, 50);
        }
        // The frame's own position fields must hold the corrected position and not the stored one
        // that lay partly outside the screen.
        EXPECT_EQ(window.x, pFrame->m_nWindowXPosition);
        EXPECT_EQ(window.y, pFrame->m_nWindowYPosition);
        EXPECT_TRUE(GuiTest::CloseWindow(pFrame));
    }
}

TEST_F(DeviceFrameTest, EachHookCallsThePagesInItsOwnOrder)
{
    // Here Faults comes before Performance, while ClearDialogValues and EnableControls below
    // expect Performance first. The lists are therefore written out for each hook and must not be
    // merged into one.
    m_pFrame->SetDialogValues(eTAB_ALL);
    EXPECT_EQ(Expect("SetDialogValues", {"Status", "Version", "Faults", "Performance", "COM 1",
                                         "COM 2", "Time", "Outputs", "Misc", "Options", "Security"}),
              m_aCalls);

    // The observer only appends, so the list is emptied before each hook; otherwise the calls of
    // the previous hook would stand in front.
    m_aCalls.clear();
    m_pFrame->ClearDialogValues(eTAB_ALL);
    EXPECT_EQ(Expect("ClearDialogValues", {"Status", "Version", "Performance", "Faults", "COM 1",
                                           "COM 2", "Time", "Outputs", "Misc", "Options", "Security"}),
              m_aCalls);

    m_aCalls.clear();
    m_pFrame->EnableControls(false, eTAB_ALL);
    EXPECT_EQ(Expect("EnableControls", {"Status", "Version", "Performance", "Faults", "COM 1",
                                        "COM 2", "Time", "Outputs", "Misc", "Options", "Security"}),
              m_aCalls);

    m_aCalls.clear();
    wxArrayString aRows;
    // Status, Version and Performance take no part in the comparison, so eight of the eleven pages
    // are called.
    m_pFrame->CompareControlValues(aRows);
    EXPECT_EQ(Expect("CompareControlValues", {"Faults", "COM 1", "COM 2", "Time", "Outputs", "Misc",
                                              "Options", "Security"}),
              m_aCalls);

    m_aCalls.clear();
    const wxString strPath = TempPath("device_frame_test_write.5293");
    {
        // The inner scope destroys the configuration object, and so finishes its file, before the
        // calls are compared.
        std::unique_ptr<wxFileConfig> pConfig = OpenFileConfig(strPath);
        // The result is the mask of the pages written: nine pages, nine bits. It differs from the
        // 0x9FC of a full read by the bit 0x002, which belongs to Version, a page that is written
        // but not read.
        EXPECT_EQ(0x9FE, m_pFrame->WriteConfiguration(pConfig.get()));
    }
    EXPECT_EQ(Expect("WriteConfiguration", {"Faults", "Version", "COM 1", "COM 2", "Time", "Outputs",
                                            "Misc", "Options", "Security"}),
              m_aCalls);
}

// GetDialogValues and ReadConfiguration stop at the first page that refuses;
// whatever the pages answer, the calls are a prefix of the fixed order and
// the result says whether every page was asked.
TEST_F(DeviceFrameTest, StoppingHooksFollowTheirOrder)
{
    const Calls aGetOrder = Expect("GetDialogValues", {"Faults", "COM 1", "COM 2", "Time", "Outputs",
                                                       "Misc", "Options", "Security"});
    const bool bGot = m_pFrame->GetDialogValues(eTAB_ALL);
    // This has to be an assertion that ends the test: the std::equal below walks aGetOrder for as
    // many elements as m_aCalls has, and would run past its end if more calls had been recorded.
    ASSERT_LE(m_aCalls.size(), aGetOrder.size());
    EXPECT_TRUE(std::equal(m_aCalls.begin(), m_aCalls.end(), aGetOrder.begin()));
    // If Time, the fourth page, refuses, four of eight calls are recorded and the result must be
    // false. True is accepted only with all eight calls.
    EXPECT_EQ(bGot, m_aCalls.size() == aGetOrder.size());
    // A page that refuses may have shown a message box; its text does not matter to this test.
    GuiTest::ClearDialogs();

    m_aCalls.clear();
    const Calls aReadOrder = Expect("ReadConfiguration", {"Faults", "COM 1", "COM 2", "Time",
                                                          "Outputs", "Misc", "Options", "Security"});
    const wxString strPath = TempPath("device_frame_test_read.5293");
    std::unique_ptr<wxFileConfig> pConfig = OpenFileConfig(strPath);
    // Fills the object with the frame's current values, so that the read below finds groups and
    // keys. The same object is used for both, so nothing has to be saved to disk in between.
    m_pFrame->WriteConfiguration(pConfig.get());
    // The write was recorded as well, and its calls must not be counted as part of the read.
    m_aCalls.clear();
    const TabMask eRead = m_pFrame->ReadConfiguration(pConfig.get());
    ASSERT_LE(m_aCalls.size(), aReadOrder.size());
    EXPECT_TRUE(std::equal(m_aCalls.begin(), m_aCalls.end(), aReadOrder.begin()));
    // A read that stops early returns 0 and not the mask of the pages read so far, so the caller
    // can't mistake a partial read for a usable one.
    EXPECT_EQ(m_aCalls.size() == aReadOrder.size() ? 0x9FC : 0, eRead);
}

TEST_F(DeviceFrameTest, MasksSelectPages)
{
    m_pFrame->SetDialogValues(eTAB_NONE);
    m_pFrame->EnableControls(true, eTAB_NONE);
    m_pFrame->ClearDialogValues(eTAB_NONE);
    EXPECT_TRUE(m_pFrame->GetDialogValues(eTAB_NONE));
    // Pages without a GetDialogValues are not asked.
    EXPECT_TRUE(m_pFrame->GetDialogValues(eTAB_STATUS | eTAB_VERSION | eTAB_PERFORMANCE));
    // One check covers all the calls above, since none of them may have added an entry.
    EXPECT_TRUE(m_aCalls.empty());

    // 0x200 names no page.
    m_pFrame->SetDialogValues(eTAB_SECURITY | eTAB_TIME | TabMask(0x200) | eTAB_STATUS);
    EXPECT_EQ(Expect("SetDialogValues", {"Status", "Time", "Security"}), m_aCalls);

    // The mask that Open Configuration uses after a successful read.
    m_aCalls.clear();
    m_pFrame->EnableControls(true, TabMask(0x9FC));
    EXPECT_EQ(Expect("EnableControls", {"Faults", "COM 1", "COM 2", "Time", "Outputs", "Misc",
                                        "Options", "Security"}),
              m_aCalls);
}

TEST_F(DeviceFrameTest, NoConfigurationObjectCallsNoPage)
{
    EXPECT_EQ(0, m_pFrame->ReadConfiguration(nullptr));
    EXPECT_EQ(0, m_pFrame->WriteConfiguration(nullptr));
    EXPECT_TRUE(m_aCalls.empty());
}

TEST_F(DeviceFrameTest, ConnectionImageMarksTheConnectedComPage)
{
    const int nTime = m_pNotebook->FindPage(m_pNotebook->GetPage(6));
    // Selects a page that is not a COM page, so that the loop can show that updating the images
    // does not move the selection.
    m_pNotebook->SetSelection(static_cast<size_t>(nTime));
    const wxImageList* pImages = m_pNotebook->GetImageList();
    // Image index 2 marks the connected page, so the list must hold at least three images for the
    // index to be valid.
    const bool bImages = pImages != nullptr && pImages->GetImageCount() > 2;

    // The port counts from 0, so 0 marks COM 1 and 1 marks COM 2, while 2 and -1 mark neither. The
    // cases run on one frame in sequence, so each also checks that the mark of the case before is
    // gone. Port 0 comes twice to show that the image returns after it was cleared.
    struct Case
    {
        int port;
        int com1;
        int com2;
    } cases[] = {{0, 2, wxNOT_FOUND}, {1, wxNOT_FOUND, 2}, {2, wxNOT_FOUND, wxNOT_FOUND},
                 {0, 2, wxNOT_FOUND}, {-1, wxNOT_FOUND, wxNOT_FOUND}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.port);
        m_pFrame->m_Device.m_nConnectedComPort = c.port;
        m_pFrame->UpdateConnectionIcons();

        ASSERT_EQ(11u, m_pNotebook->GetPageCount());
        EXPECT_EQ("COM 1", m_pNotebook->GetPageText(4));
        EXPECT_EQ("COM 2", m_pNotebook->GetPageText(5));
        EXPECT_EQ("Version", m_pNotebook->GetPageText(3));
        EXPECT_EQ("Time", m_pNotebook->GetPageText(6));
        EXPECT_EQ(nTime, m_pNotebook->GetSelection());
        if (bImages)
        {
            EXPECT_EQ(c.com1, m_pNotebook->GetPageImage(4));
            EXPECT_EQ(c.com2, m_pNotebook->GetPageImage(5));
        }
        for (size_t n : {0u, 1u, 2u, 3u, 6u, 10u})
            EXPECT_EQ(wxNOT_FOUND, m_pNotebook->GetPageImage(n));
    }
    // Without images the checks in the loop are skipped, and this line makes the test fail instead
    // of passing with nothing compared.
    EXPECT_TRUE(bImages) << "the frame has no connection images";
}

TEST_F(DeviceFrameTest, PagesAskTheFrameForTheBoardType)
{
    OptionTab* pOptions = dynamic_cast<OptionTab*>(m_pNotebook->GetPage(9));
    ASSERT_NE(nullptr, pOptions);
    const int nType = m_pFrame->GetSelectedBoardType(0);
    // The frame must give the same answer as the Options page it passes the question to. The line
    // below also accepts -1, besides the values 0 to 8.
    EXPECT_EQ(pOptions->GetSelectedBoardType(0), nType);
    EXPECT_TRUE(nType == 8 || (nType >= -1 && nType <= 7));
    // Nothing is asserted about the effect; the call only has to complete on a frame without a
    // connection.
    m_pFrame->UpdateBroadcastModeChoices();
}

// ---------------------------------------------------------------------------
// Configuration groups

class ConfigGroupsTest : public GuiTest::GuiTestBase
{
protected:
    ConfigGroupsTest()
    {
        // wxWidgets creates an empty file to reserve the name. It is deleted at once, so that a
        // test starts without a configuration file and only the unique path is kept.
        m_strPath = wxFileName::CreateTempFileName("config_groups_test");
        wxRemoveFile(m_strPath);
    }
    ~ConfigGroupsTest() override { wxRemoveFile(m_strPath); }

    // A file with the given text, opened as the program opens configuration files.
    std::unique_ptr<wxFileConfig> FileWith(const wxString& strText)
    {
        wxFFileOutputStream out(m_strPath);
        out.Write(strText.utf8_str().data(), strText.utf8_str().length());
        // The stream is closed before the file is opened as configuration, so that the whole text
        // is on disk when wxFileConfig parses it.
        out.Close();
        return OpenFileConfig(m_strPath);
    }

    wxString FileText()
    {
        wxTextFile file(m_strPath);
        wxString strText;
        if (file.Open())
            for (wxString strLine = file.GetFirstLine(); !file.Eof(); strLine = file.GetNextLine())
                strText += strLine + "\n";
        return strText;
    }

    wxString m_strPath;
};

TEST_F(ConfigGroupsTest, WriterWritesAbsoluteGroupsAndChoiceTextsWithoutBlanks)
{
    {
        std::unique_ptr<wxFileConfig> pConfig = OpenFileConfig(m_strPath);
        // Leaves the current path inside a group on purpose. If SelectGroup took names relative to
        // it, the keys below would land in /Spoof/COM1 and the read of /COM1 would find nothing.
        pConfig->SetPath("/Spoof");
        pConfig->Write("Power", "old");

        ConfigGroupWriter writer(pConfig.get());
        writer.SelectGroup("COM1");
        EXPECT_TRUE(writer.WriteChoice("BroadcastMode", "Time & Frequency Monitor 1PPS", "COM 1 Broadcast Mode"));
        EXPECT_TRUE(writer.WriteLong("DataBits", 8, "COM 1 Data Bits"));
        writer.SelectGroup("Spoof");
        EXPECT_TRUE(writer.WriteEnable("Enable", true, "Spoof Detection"));
        EXPECT_TRUE(writer.WriteEnable("Relock", false, "Spoof Re-lock"));
        writer.DeleteEntry("Power");
        // Deleting a key that does not exist must not count as an error, as the IsOk check below
        // shows.
        writer.DeleteEntry("NeverThere");
        EXPECT_TRUE(writer.IsOk());
        pConfig->Flush();
    }
    EXPECT_TRUE(Messages().empty());

    // A second object reads the file from disk, so the checks cover what was saved and not what
    // the first object held in memory.
    std::unique_ptr<wxFileConfig> pConfig = OpenFileConfig(m_strPath);
    EXPECT_EQ("Time&FrequencyMonitor1PPS", pConfig->Read("/COM1/BroadcastMode", ""));
    EXPECT_EQ(8, pConfig->ReadLong("/COM1/DataBits", 0));
    EXPECT_EQ("Enable", pConfig->Read("/Spoof/Enable", ""));
    EXPECT_EQ("Disable", pConfig->Read("/Spoof/Relock", ""));
    EXPECT_FALSE(pConfig->HasEntry("/Spoof/Power"));

    // The text without blanks reads back into the same choice.
    ConfigGroupReader reader(pConfig.get());
    wxString strMode;
    ASSERT_TRUE(reader.SelectGroup("COM1"));
    ASSERT_TRUE(reader.ReadString("BroadcastMode", &strMode));
    // The stored text "Time&FrequencyMonitor1PPS" must lead to the same number, 9, whose display
    // text has the blanks. Files would no longer load the chosen mode if only one side ignored
    // blanks.
    EXPECT_EQ(9, Device::GetBroadcastModeFromText(strMode, true, true));
    EXPECT_EQ("Time & Frequency Monitor 1PPS", Device::GetBroadcastModeText(9));
}

// A configuration object whose writes of one key fail.
class FailingConfig : public wxFileConfig
{
public:
    FailingConfig(const wxString& strPath, const wxString& strFailingKey)
        : wxFileConfig(wxEmptyString, wxEmptyString, strPath, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE),
          m_strFailingKey(strFailingKey)
    {
    }

protected:
    bool DoWriteString(const wxString& strKey, const wxString& strValue) override
    {
        // The key is compared exactly as the caller passed it, without its group, so the failure
        // depends on the writer using bare key names and not full paths.
        return strKey != m_strFailingKey && wxFileConfig::DoWriteString(strKey, strValue);
    }
    bool DoWriteLong(const wxString& strKey, long nValue) override
    {
        return strKey != m_strFailingKey && wxFileConfig::DoWriteLong(strKey, nValue);
    }

private:
    wxString m_strFailingKey;
};

TEST_F(ConfigGroupsTest, KeysAfterAFailedWriteAreSkippedAndReported)
{
    FailingConfig config(m_strPath, "Threshold");
    ConfigGroupWriter writer(&config);
    writer.SelectGroup("Spoof");
    EXPECT_TRUE(writer.WriteEnable("Enable", true, "Spoof Detection"));
    EXPECT_FALSE(writer.WriteLong("Threshold", 5, "Spoof Limit"));
    // The configuration object would accept this key; the refusal comes from the writer, which
    // remembers the failure before it. The HasEntry checks below confirm that the key was not
    // written.
    EXPECT_FALSE(writer.WriteLong("AutoRelock", 60, "Spoof Auto Terminate"));
    EXPECT_FALSE(writer.WriteEnable("Relock", true, "Spoof Re-lock"));
    EXPECT_FALSE(writer.IsOk());

    // The failed key is reported too, so a failure of a group's last key is
    // never silent.
    const std::vector<wxString> expected = {"There was an error saving the Spoof Limit value",
                                            "There was an error saving the Spoof Auto Terminate value",
                                            "There was an error saving the Spoof Re-lock value"};
    // Each refused key gives one message, built from the label passed as the third argument and
    // not from the key name.
    EXPECT_EQ(expected, Messages());
    ExpectMessageCaptions();
    EXPECT_TRUE(config.HasEntry("/Spoof/Enable"));
    EXPECT_FALSE(config.HasEntry("/Spoof/AutoRelock"));
    EXPECT_FALSE(config.HasEntry("/Spoof/Relock"));

    ConfigGroupWriter noConfig(nullptr);
    // A writer without a configuration object starts in the failed state, so its user can test
    // IsOk instead of checking the pointer.
    EXPECT_FALSE(noConfig.IsOk());
}

TEST_F(ConfigGroupsTest, ReaderReportsTheFirstProblem)
{
    std::unique_ptr<wxFileConfig> pConfig = FileWith(
        "[Spoof]\n"
        "Enable=Enabled\n"
        "Threshold=12\n"
        "AutoRelock=abc\n"
        "Relock=maybe\n"
        "Big=99999999999999999999\n"
        "Level=300\n"
        "Negative=-3\n"
        "Delay=1.25\n"
        "Bad=1.2.3\n");

    // A missing key or a text that is no number is reported as "Error reading", and a value that
    // was parsed but is not acceptable as "Invalid", with the value in brackets. The lambdas leave
    // their variables unset, which is fine because every read here fails and the variable is not
    // looked at.
    struct Case
    {
        std::function<bool(ConfigGroupReader&)> read;
        const char* message;  // "" when the read succeeds
    } cases[] = {
        {[](ConfigGroupReader& r) { return r.SelectGroup("Antenna"); }, "Error reading 'Antenna' section"},
        {[](ConfigGroupReader& r) { long n; return r.ReadLong("Missing", &n); },
         "Error reading 'Missing' value from 'Spoof' section"},
        {[](ConfigGroupReader& r) { long n; return r.ReadLong("AutoRelock", &n); },
         "Error reading 'AutoRelock' value from 'Spoof' section"},
        {[](ConfigGroupReader& r) { bool b; return r.ReadEnable("Relock", &b); },
         "Invalid 'Relock' value (maybe) in 'Spoof' section"},
        // Too large for a long: refused, not folded into a small number.
        {[](ConfigGroupReader& r) { long n; return r.ReadLong("Big", &n); },
         "Error reading 'Big' value from 'Spoof' section"},
        // Outside what the setter's 8 bits can hold: refused, not wrapped to 44.
        {[](ConfigGroupReader& r) { long n; return r.ReadLong("Level", &n, 0, 255); },
         "Invalid 'Level' value (300) in 'Spoof' section"},
        {[](ConfigGroupReader& r) { long n; return r.ReadLong("Negative", &n, 0, 255); },
         "Invalid 'Negative' value (-3) in 'Spoof' section"},
        {[](ConfigGroupReader& r) { double d; return r.ReadDouble("Bad", &d); },
         "Error reading 'Bad' value from 'Spoof' section"},
        {[](ConfigGroupReader& r) { return r.Invalid("Delay", 1.25); },
         "Invalid 'Delay' value (1.250000) in 'Spoof' section"},
        {[](ConfigGroupReader& r) { return r.InvalidThreeDecimals("Delay", 1.25); },
         "Invalid 'Delay' value (1.250) in 'Spoof' section"},
        {[](ConfigGroupReader& r) { return r.Invalid("Threshold", 12L); },
         "Invalid 'Threshold' value (12) in 'Spoof' section"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Empties the record, so that the count of one below belongs to this case alone. Each case
        // also gets its own reader, so an earlier failure cannot influence it.
        GuiTest::ClearDialogs();
        ConfigGroupReader reader(pConfig.get());
        // The first case tests SelectGroup itself with a group that is not in the file; the others
        // need the Spoof group selected first.
        if (wxString(c.message) != "Error reading 'Antenna' section")
        {
            ASSERT_TRUE(reader.SelectGroup("Spoof"));
        }
        EXPECT_FALSE(c.read(reader));
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ(wxString(c.message), Messages()[0]);
        ExpectMessageCaptions();
    }

    GuiTest::ClearDialogs();
    ConfigGroupReader reader(pConfig.get());
    // A name with a leading slash selects the same group as "Spoof" above.
    ASSERT_TRUE(reader.SelectGroup("/Spoof"));
    bool bEnable = false;
    long nThreshold = 0;
    double dDelay = 0;
    // The file says "Enabled" while the writer stores "Enable"; the reader takes both as true.
    EXPECT_TRUE(reader.ReadEnable("Enable", &bEnable));
    EXPECT_TRUE(bEnable);
    EXPECT_TRUE(reader.ReadLong("Threshold", &nThreshold, 0, 65535));
    EXPECT_EQ(12, nThreshold);
    EXPECT_TRUE(reader.ReadDouble("Delay", &dDelay));
    EXPECT_DOUBLE_EQ(1.25, dDelay);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConfigGroupsTest, ValuesAreReadVerbatim)
{
    // A broadcast format string is the clock's text: no environment variable
    // is expanded and no backslash is eaten.
    wxSetEnv("CONFIG_GROUPS_TEST_VAR", "expanded");
    {
        std::unique_ptr<wxFileConfig> pConfig = OpenFileConfig(m_strPath);
        ConfigGroupWriter writer(pConfig.get());
        writer.SelectGroup("COM1");
        writer.WriteString("CustomMessageFormat", "$CONFIG_GROUPS_TEST_VAR \\x ${HOME} %d \"q\"", "x");
        pConfig->Flush();
    }
    std::unique_ptr<wxFileConfig> pConfig = OpenFileConfig(m_strPath);
    ConfigGroupReader reader(pConfig.get());
    wxString strText;
    ASSERT_TRUE(reader.SelectGroup("COM1"));
    ASSERT_TRUE(reader.ReadString("CustomMessageFormat", &strText));
    EXPECT_EQ("$CONFIG_GROUPS_TEST_VAR \\x ${HOME} %d \"q\"", strText);
    // Expansion is still switched on in the configuration object after the read, so the unexpanded
    // text must not come at the price of a changed setting for other users of the object.
    EXPECT_TRUE(pConfig->IsExpandingEnvVars());
}
} // namespace
