// Configuration files through the main window: save and open with the real
// pages, the "General" group, the version check, broken files, and saves that
// fail.  The clock simulator provides a full configuration to start from.

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/msgdlg.h>
#include <wx/regex.h>
#include <wx/spinctrl.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <cstring>
#include <set>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Config.h"
#include "file_faults.h"
#include "operations_fixture.h"

// Every change of the process's file mode mask, whoever makes it: the mask
// is shared by all threads, so changing it even for a moment can give a file
// another thread creates the wrong permissions.
static std::atomic<int> g_nUmaskCalls{0};
extern "C" mode_t umask(mode_t mask) noexcept
{
    ++g_nUmaskCalls;
    typedef mode_t (*UmaskFunction)(mode_t);
    static const UmaskFunction pReal = reinterpret_cast<UmaskFunction>(dlsym(RTLD_NEXT, "umask"));
    return pReal(mask);
}

namespace
{
// A frame whose pages fail to write their groups.
class PageWriteFailsFrame : public OpsFrame
{
public:
    TabMask WriteConfiguration(wxConfigBase* pConfig) override
    {
        OpsFrame::WriteConfiguration(pConfig);
        return eTAB_NONE;
    }
};

wxString FileText(const wxString& strPath)
{
    wxString strText;
    wxFFile file(strPath, "rb");
    if (file.IsOpened())
        file.ReadAll(&strText, wxConvUTF8);
    return strText;
}

std::string FileBytes(const wxString& strPath)
{
    std::string bytes;
    wxFFile file(strPath, "rb");
    char aBuffer[4096];
    size_t nRead = 0;
    while (file.IsOpened() && (nRead = file.Read(aBuffer, sizeof(aBuffer))) > 0)
        bytes.append(aBuffer, nRead);
    return bytes;
}

// The names in a folder, as the system holds them.
std::vector<std::string> EntriesOf(const std::string& strFolder)
{
    std::vector<std::string> entries;
    if (DIR* pDir = ::opendir(strFolder.c_str()))
    {
        while (const dirent* pEntry = ::readdir(pDir))
            if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
                entries.push_back(pEntry->d_name);
        ::closedir(pDir);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

void WriteText(const wxString& strPath, const std::string& text)
{
    wxFFile file(strPath, "wb");
    ASSERT_TRUE(file.IsOpened());
    ASSERT_EQ(text.size(), file.Write(text.data(), text.size()));
}

// The file's text without its time stamp.
std::string Comparable(const wxString& strText)
{
    wxString strResult;
    for (const wxString& strLine : wxSplit(strText, '\n', '\0'))
        if (!strLine.StartsWith("FileWriteDate="))
            strResult += strLine + "\n";
    return std::string(strResult.utf8_str());
}

std::unique_ptr<wxFileConfig> ReadFile(const wxString& strPath)
{
    wxFileInputStream stream(strPath);
    std::unique_ptr<wxFileConfig> pConfig(new wxFileConfig(stream));
    pConfig->SetExpandEnvVars(false);
    return pConfig;
}

std::set<wxString> Groups(const wxString& strPath)
{
    std::unique_ptr<wxFileConfig> pConfig = ReadFile(strPath);
    std::set<wxString> groups;
    wxString strGroup;
    long lIndex = 0;
    for (bool bMore = pConfig->GetFirstGroup(strGroup, lIndex); bMore;
         bMore = pConfig->GetNextGroup(strGroup, lIndex))
        groups.insert(strGroup);
    return groups;
}

// Rewrites one key of a file (the group is created when missing; an empty
// value removes the key, a null group name removes the whole group).
void EditFile(const wxString& strPath, const wxString& strGroup, const wxString& strKey,
              const wxString& strValue)
{
    std::unique_ptr<wxFileConfig> pConfig = ReadFile(strPath);
    if (strKey.empty())
        pConfig->DeleteGroup("/" + strGroup);
    else if (strValue.empty())
        pConfig->DeleteEntry("/" + strGroup + "/" + strKey);
    else
        pConfig->Write("/" + strGroup + "/" + strKey, strValue);
    wxFileOutputStream out(strPath);
    ASSERT_TRUE(pConfig->Save(out));
}

// The size and place on the screen of a native message box, measured while
// it is really shown; the box is then answered with OK.
struct BoxGeometry
{
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
    bool bMeasured = false;
};

DialogAnswer MeasureBox(BoxGeometry* pGeometry)
{
    DialogAnswer answer;
    answer.bShow = true;
    answer.whileShown = [pGeometry](wxDialog* pDialog) {
        typedef int (*FlagFunction)(void*);
        typedef void* (*WindowFunction)(void*);
        typedef int (*OriginFunction)(void*, int*, int*);
        typedef void (*ResponseFunction)(void*, int);
        const auto pMapped = reinterpret_cast<FlagFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
        const auto pWidth =
            reinterpret_cast<FlagFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
        const auto pHeight =
            reinterpret_cast<FlagFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
        const auto pWindow = reinterpret_cast<WindowFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
        const auto pOrigin = reinterpret_cast<OriginFunction>(dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
        const auto pRespond = reinterpret_cast<ResponseFunction>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
        ASSERT_TRUE(pMapped && pWidth && pHeight && pWindow && pOrigin && pRespond);
        void* pWidget = pDialog->GetHandle();
        ASSERT_NE(nullptr, pWidget);
        if (PumpUntil([&]() { return pMapped(pWidget) != 0; }, 5000))
        {
            PumpEvents(100);
            pGeometry->nWidth = pWidth(pWidget);
            pGeometry->nHeight = pHeight(pWidget);
            pOrigin(pWindow(pWidget), &pGeometry->x, &pGeometry->y);
            pGeometry->bMeasured = true;
        }
        pRespond(pWidget, -5);   // GTK_RESPONSE_OK
    };
    return answer;
}

class ConfigFileTest : public OperationsTest
{
protected:
    // A window that has read the simulated clock: the pages show a full
    // configuration, and Save, Write and Verify are usable.
    OpsFrame* StartWithClockRead()
    {
        OpsFrame* pFrame = Start();
        pFrame->m_bDisplayOperationSuccessMessage = false;
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        EXPECT_TRUE(Dialogs().empty()) << Shown().front();
        ClearDialogs();
        return pFrame;
    }

    // The last file dialog as the program set it up.
    struct FileDialogSeen
    {
        wxString strMessage;
        wxString strWildcard;
        wxString strDirectory;
        wxString strFilename;
        long lStyle = 0;
    };
    FileDialogSeen m_seen;

    // A file dialog answered with strPath, noted in m_seen first.
    DialogAnswer ChooseNoting(const wxString& strPath)
    {
        DialogAnswer answer = ChooseFile(strPath);
        const std::function<void(wxDialog*)> choose = answer.configure;
        FileDialogSeen* pSeen = &m_seen;
        answer.configure = [choose, pSeen](wxDialog* pDialog) {
            wxFileDialog* pFileDialog = dynamic_cast<wxFileDialog*>(pDialog);
            ASSERT_NE(nullptr, pFileDialog);
            pSeen->strMessage = pFileDialog->GetMessage();
            pSeen->strWildcard = pFileDialog->GetWildcard();
            pSeen->strDirectory = pFileDialog->GetDirectory();
            pSeen->strFilename = pFileDialog->GetFilename();
            pSeen->lStyle = pFileDialog->GetWindowStyle();
            choose(pDialog);
        };
        return answer;
    }

    // Saves through File > Save, choosing strPath in the file dialog.
    void Save(wxUtilityFrame* pFrame, const wxString& strPath)
    {
        ScriptAnswer(ChooseNoting(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    }

    // Saves choosing strPath, with the question that follows answered.
    void SaveAnswering(wxUtilityFrame* pFrame, const wxString& strPath, const DialogAnswer& answer)
    {
        ScriptAnswer(ChooseNoting(strPath));
        ScriptAnswer(answer);
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
    }
    void SaveAnswering(wxUtilityFrame* pFrame, const wxString& strPath, int nAnswer)
    {
        DialogAnswer answer;
        answer.nId = nAnswer;
        SaveAnswering(pFrame, strPath, answer);
    }

    void Open(wxUtilityFrame* pFrame, const wxString& strPath)
    {
        ScriptAnswer(ChooseNoting(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_TOOL_OPEN);
    }

    // The boxes shown after the file dialogs.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> lines;
        for (const DialogRecord& r : Dialogs())
            if (r.strClass != "wxFileDialog")
                lines.push_back(std::string((r.strCaption + ": " + r.strMessage).utf8_str()));
        return lines;
    }
};

// ---------------------------------------------------------------------------

TEST_F(ConfigFileTest, SavedFileOpensIntoThePagesAndMatchesTheClock)
{
    OpsFrame* pFrame = StartWithClockRead();
    const int16_t i16LocalOffset = pFrame->m_Device.m_i16LocalOffset;
    const uint16_t ui16OutOfLock = pFrame->m_Device.m_ui16OutOfLockTime;

    // A name without the extension gets it, and so does the remembered name.
    pFrame->m_strFileSavePath = m_strDir;
    Save(pFrame, m_strDir + "/clock");
    const wxString strPath = m_strDir + "/clock.5293";
    ASSERT_TRUE(wxFileExists(strPath));
    EXPECT_FALSE(wxFileExists(m_strDir + "/clock"));
    EXPECT_EQ(m_strDir, pFrame->m_strFileSavePath);
    EXPECT_EQ("clock.5293", pFrame->m_strFileSaveName);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    const wxString strWildcard = "5293 Configuration Files (*.5293)|*.5293|All Files (*.*)|*.*";
    EXPECT_EQ("Save 5293 Configuration File", m_seen.strMessage);
    EXPECT_EQ(strWildcard, m_seen.strWildcard);
    EXPECT_EQ(m_strDir, m_seen.strDirectory);
    EXPECT_TRUE(wxRegEx("^[0-9]{8}-[0-9]{6}\\.5293$").Matches(m_seen.strFilename)) << m_seen.strFilename;
    EXPECT_EQ(wxFD_SAVE | wxFD_OVERWRITE_PROMPT, m_seen.lStyle & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT));

    {
        std::unique_ptr<wxFileConfig> pConfig = ReadFile(strPath);
        EXPECT_EQ(3, pConfig->ReadLong("/General/ConfigFileVersion", 0));
        EXPECT_EQ("1.13", pConfig->Read("/General/UtilityVersion", ""));
        wxRegEx date("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} .+$");
        EXPECT_TRUE(date.Matches(pConfig->Read("/General/FileWriteDate", ""))) <<
            pConfig->Read("/General/FileWriteDate", "");
    }
    const std::set<wxString> expected = {"General", "Faults", "DeviceInfo", "Receiver", "COM1",
                                         "COM2", "Miscellaneous", "DST", "ProgrammablePulse",
                                         "IRIG-B", "Relay", "FrontPanel", "Antenna", "EventInput",
                                         "GNSSSource", "AuxBoard", "Spoof"};
    EXPECT_EQ(expected, Groups(strPath));

    // Opening starts from an empty model: what the pages show comes from the
    // file alone.
    pFrame->m_strFileSavePath = "/";
    pFrame->m_strFileSaveName = "other.5293";
    ClearDialogs();
    Open(pFrame, strPath);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    EXPECT_EQ("Open 5293 Configuration File", m_seen.strMessage);
    EXPECT_EQ(strWildcard, m_seen.strWildcard);
    EXPECT_EQ("other.5293", m_seen.strFilename);
    EXPECT_EQ(wxFD_OPEN | wxFD_FILE_MUST_EXIST, m_seen.lStyle & (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    EXPECT_EQ(m_strDir, pFrame->m_strFileSavePath);
    EXPECT_EQ("clock.5293", pFrame->m_strFileSaveName);
    EXPECT_FALSE(pFrame->m_Device.m_bPositionLockValid);
    EXPECT_TRUE(pFrame->m_Device.m_bLocalOffsetValid);
    EXPECT_EQ(i16LocalOffset, pFrame->m_Device.m_i16LocalOffset);
    EXPECT_EQ(ui16OutOfLock, pFrame->m_Device.m_ui16OutOfLockTime);
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_SAVE));
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_VERIFY));

    // The pages hold exactly the clock's configuration again ...
    pFrame->m_bDisplayOperationSuccessMessage = true;
    ClearDialogs();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY));
    EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());

    // ... and saving them again writes the same file.
    ClearDialogs();
    Save(pFrame, m_strDir + "/again.5293");
    EXPECT_EQ(Comparable(FileText(strPath)), Comparable(FileText(m_strDir + "/again.5293")));
}

TEST_F(ConfigFileTest, SavingOverAFileKeepsItsOtherGroups)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strPath = m_strDir + "/kept.5293";
    // U+10000F and U+1000FF, which the toolkit also stands in for bytes that
    // are no UTF-8.
    const std::string folder = "Folder=/home/\xF4\x80\x80\x8F\xF4\x80\x83\xBF\n";
    WriteText(strPath, "[Notes]\nSite=North $HOME\n" + folder + "[General]\nConfigFileVersion=1\n");

    Save(pFrame, strPath);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    EXPECT_NE(std::string::npos, FileBytes(strPath).find("\n" + folder)) << FileBytes(strPath);
    std::unique_ptr<wxFileConfig> pConfig = ReadFile(strPath);
    EXPECT_EQ("North $HOME", pConfig->Read("/Notes/Site", ""));
    EXPECT_EQ(3, pConfig->ReadLong("/General/ConfigFileVersion", 0));
}

// Every group the program writes is written anew on a save over an earlier
// file: none of its old keys survive, and a group the pages have no values
// for (the clock's identity, when no clock was read) is gone rather than
// naming another clock.  Groups of the user's own stay.
TEST_F(ConfigFileTest, SavingOverAFileReplacesEveryGroupTheProgramWrites)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strFull = m_strDir + "/full.5293";
    Save(pFrame, strFull);
    const std::set<wxString> written = Groups(strFull);
    ASSERT_EQ(1u, written.count("DeviceInfo"));
    ASSERT_EQ(1u, written.count("Receiver"));

    // Another clock's file, with an old key in every group.
    std::string oldText = "[Notes]\nSite=North\n";
    for (const wxString& strGroup : written)
    {
        oldText += "[" + std::string(strGroup.utf8_str()) + "]\nStale=1\n";
        if (strGroup == "DeviceInfo")
            oldText += "SerialNumber=OTHER01\nModel=5293B\n";
    }
    const auto CheckSaved = [&](const wxString& strPath, std::set<wxString> expected) {
        expected.insert("Notes");
        EXPECT_EQ(expected, Groups(strPath)) << FileText(strPath);
        std::unique_ptr<wxFileConfig> pConfig = ReadFile(strPath);
        EXPECT_EQ("North", pConfig->Read("/Notes/Site", ""));
        for (const wxString& strGroup : written)
            EXPECT_FALSE(pConfig->HasEntry("/" + strGroup + "/Stale")) << strGroup;
        EXPECT_NE("OTHER01", pConfig->Read("/DeviceInfo/SerialNumber", ""));
    };

    // From the clock: its own identity replaces the old one.
    const wxString strFromClock = m_strDir + "/from-clock.5293";
    WriteText(strFromClock, oldText);
    Save(pFrame, strFromClock);
    CheckSaved(strFromClock, written);
    EXPECT_EQ(ReadFile(strFull)->Read("/DeviceInfo/SerialNumber", "none"),
              ReadFile(strFromClock)->Read("/DeviceInfo/SerialNumber", ""));
    ASSERT_TRUE(CloseWindow(pFrame));

    // From a file, with no clock read: no identity at all.
    pFrame = Start();
    Open(pFrame, strFull);
    const wxString strFromFile = m_strDir + "/from-file.5293";
    WriteText(strFromFile, oldText);
    ClearDialogs();
    Save(pFrame, strFromFile);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    std::set<wxString> withoutClock = written;
    withoutClock.erase("DeviceInfo");
    withoutClock.erase("Receiver");
    CheckSaved(strFromFile, withoutClock);
}

// A file too large to be taken in cannot keep its other content: it is
// replaced only when the user agrees.
TEST_F(ConfigFileTest, SavingOverAFileTooLargeToKeepAsksFirst)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strPath = m_strDir + "/large.5293";
    WriteText(strPath, "[Notes]\nSite=North\n");
    ASSERT_EQ(0, ::truncate(strPath.fn_str(), 2 * 1024 * 1024));
    const std::string bigText = FileBytes(strPath);
    const std::string question = "Message: The file '" + std::string(strPath.utf8_str()) +
                                 "' is too large or cannot be read, so what it holds cannot be "
                                 "kept.\n\nReplace it with this configuration?";

    SaveAnswering(pFrame, strPath, wxID_NO);
    EXPECT_EQ(std::vector<std::string>{question}, Boxes());
    EXPECT_TRUE(bigText == FileBytes(strPath));

    ClearDialogs();
    SaveAnswering(pFrame, strPath, wxID_YES);
    EXPECT_EQ(std::vector<std::string>{question}, Boxes());
    EXPECT_EQ(0u, PendingAnswers());
    EXPECT_EQ(3, ReadFile(strPath)->ReadLong("/General/ConfigFileVersion", 0));
    EXPECT_EQ(0u, Groups(strPath).count("Notes"));
}

// The file dialog asks only about the name it was given.  A name typed
// without the extension becomes another file afterwards, so the program asks
// about that one itself: once, with No (the default) keeping the file.
TEST_F(ConfigFileTest, SavingOverAFileNamedWithoutItsExtensionAsksFirst)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strTyped = m_strDir + "/siteA";
    const wxString strPath = strTyped + ".5293";
    WriteText(strPath, "[Notes]\nSite=North\n[General]\nConfigFileVersion=3\n");
    const std::string oldBytes = FileBytes(strPath);
    const std::string question =
        "Message: The file '" + std::string(strPath.utf8_str()) + "' already exists.\n\nReplace it?";

    DialogAnswer no;
    no.nId = wxID_NO;
    long lStyle = 0;
    no.configure = [&lStyle](wxDialog* pDialog) {
        wxMessageDialogBase* pBox = dynamic_cast<wxMessageDialogBase*>(pDialog);
        ASSERT_NE(nullptr, pBox);
        lStyle = pBox->GetMessageDialogStyle();
    };
    SaveAnswering(pFrame, strTyped, no);
    EXPECT_EQ(std::vector<std::string>{question}, Boxes());
    EXPECT_EQ(wxYES_NO | wxNO_DEFAULT, lStyle & (wxYES_NO | wxNO_DEFAULT));
    EXPECT_TRUE(oldBytes == FileBytes(strPath));
    EXPECT_FALSE(wxFileExists(strTyped));

    ClearDialogs();
    SaveAnswering(pFrame, strTyped, wxID_YES);
    EXPECT_EQ(std::vector<std::string>{question}, Boxes());
    EXPECT_EQ(0u, PendingAnswers());
    EXPECT_TRUE(ReadFile(strPath)->HasGroup("/COM1"));
    EXPECT_EQ("North", ReadFile(strPath)->Read("/Notes/Site", ""));

    // Typed with its extension, the name was the dialog's to ask about.
    ClearDialogs();
    Save(pFrame, strPath);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());

    // A file whose content cannot be kept gets that question alone.
    ASSERT_EQ(0, ::truncate(strPath.fn_str(), 2 * 1024 * 1024));
    const std::string bigBytes = FileBytes(strPath);
    ClearDialogs();
    SaveAnswering(pFrame, strTyped, wxID_NO);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("is too large or cannot be read")) << boxes[0];
    EXPECT_TRUE(bigBytes == FileBytes(strPath));
}

TEST_F(ConfigFileTest, TextsAreReadAsWrittenWithoutEnvironmentVariables)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strPath = m_strDir + "/custom.5293";
    Save(pFrame, strPath);
    EditFile(strPath, "COM1", "BroadcastMode", "Custom");
    EditFile(strPath, "COM1", "CustomMessageFormat", "$HOME \\$x /H:/M");

    ClearDialogs();
    Open(pFrame, strPath);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    EXPECT_STREQ("$HOME \\$x /H:/M", pFrame->m_Device.m_aszCustomBroadcastString[0]);
}

// Files that are refused before anything is read: the pages, the model and
// the menus stay as they were.
TEST_F(ConfigFileTest, RefusedFilesChangeNothing)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strGood = m_strDir + "/good.5293";
    Save(pFrame, strGood);
    const wxString strGoodText = FileText(strGood);
    const std::string good(strGoodText.utf8_str());

    auto Replace = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t pos = text.find(from);
        EXPECT_NE(std::string::npos, pos) << from;
        if (pos != std::string::npos)
            text.replace(pos, from.size(), to);
        return text;
    };

    static const char BINARY[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe[General";
    const std::string GENERAL_MISSING = "Message: Error reading 'General' section";
    const std::string VERSION_UNREADABLE =
        "Message: Error reading 'ConfigFileVersion' value from 'General' section";
    const std::string OLDER_QUESTION = "Older Configuration File Version: Configuration File is "
                                       "an older version.  Continue reading the file?";
    const struct
    {
        const char* pszName;
        std::string text;
        int nAnswer;   // for the older-version question
        std::string box;
    } aCases[] = {
        {"newer", Replace("ConfigFileVersion=3", "ConfigFileVersion=4"), 0,
         "Message: Incompatible Configuration File Version"},
        {"older-declined", Replace("ConfigFileVersion=3", "ConfigFileVersion=2"), wxID_NO,
         OLDER_QUESTION},
        {"version-text", Replace("ConfigFileVersion=3", "ConfigFileVersion=three"), 0,
         VERSION_UNREADABLE},
        {"version-missing", Replace("ConfigFileVersion=3", "ConfigVersion=3"), 0, VERSION_UNREADABLE},
        {"no-general", Replace("[General]", "[Generic]"), 0, GENERAL_MISSING},
        {"empty", "", 0, GENERAL_MISSING},
        // A NUL would end the text for the toolkit: what follows it would be
        // neither read nor kept.
        {"binary", std::string(BINARY, sizeof(BINARY) - 1), 0,
         "Message: The configuration file '" + std::string(m_strDir.utf8_str()) +
             "/binary.5293' cannot be read: Line 3 holds a NUL character"},
        {"text", "Dear clock,\nplease keep time.\n=\n[\n]]]\n", 0, GENERAL_MISSING},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const wxString strPath = m_strDir + "/" + c.pszName + ".5293";
        WriteText(strPath, c.text);
        ClearDialogs();
        ScriptAnswer(ChooseFile(strPath));
        if (c.nAnswer != 0)
            ScriptAnswer(c.nAnswer);
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
        EXPECT_EQ(std::vector<std::string>{c.box}, Boxes());

        EXPECT_TRUE(pFrame->m_Device.m_bPositionLockValid);
        EXPECT_TRUE(pFrame->m_Device.m_bLocalOffsetValid);
        EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_SAVE));
        EXPECT_EQ("good.5293", pFrame->m_strFileSaveName);
        EXPECT_EQ(c.text, FileBytes(strPath));
    }

    // A file far larger than any configuration file is not read at all, and
    // the box says so.
    const wxString strLarge = m_strDir + "/large.5293";
    WriteText(strLarge, good);
    ASSERT_EQ(0, ::truncate(strLarge.fn_str(), 8 * 1024 * 1024));
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strLarge);
    EXPECT_EQ(std::vector<std::string>{"Message: The configuration file '" +
                                       std::string(strLarge.utf8_str()) +
                                       "' cannot be read: Larger than 1024 KB"},
              Boxes());
    EXPECT_TRUE(pFrame->m_Device.m_bPositionLockValid);

    // Still the clock's configuration: saving it again gives the same file.
    ClearDialogs();
    Save(pFrame, m_strDir + "/after.5293");
    EXPECT_EQ(Comparable(strGoodText), Comparable(FileText(m_strDir + "/after.5293")));
}

// Files shaped as no configuration file is (groups nested deeply, far too
// many groups, keys or lines) are refused before the toolkit parses them: its
// parser takes nested groups apart by recursion and crashed on a header 250,000
// levels deep.  Opened from the menu or the command line, such a file gets one
// box naming it and what is wrong, and changes nothing; saved over, it is
// replaced only when the user agrees.
TEST_F(ConfigFileTest, FilesShapedAsNoConfigurationFileAreRefusedUnparsed)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strGood = m_strDir + "/good.5293";
    Save(pFrame, strGood);
    const wxString strGoodText = FileText(strGood);
    const std::string good(strGoodText.utf8_str());

    auto Repeated = [](const std::string& first, const std::string& each, int n) {
        std::string text = first;
        for (int i = 0; i < n; ++i)
            text += each + std::to_string(i) + "\n";
        return text;
    };
    const std::string DEEP = "Groups nested more than 8 levels deep";
    // The file as a Windows editor saves it in UTF-16, with its mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : good)
        utf16 += std::string(1, c) + '\0';
    // A NUL in front of a group of the technician's own: the toolkit would
    // end the text at it, and a save over the file would drop that group.
    const std::string withNul = good + std::string("\0\n[Notes]\nSite=North\n", 21);
    const std::string NUL_LINE =
        "Line " + std::to_string(std::count(good.begin(), good.end(), '\n') + 1) +
        " holds a NUL character";
    const struct
    {
        const char* pszName;
        std::string text;
        std::string reason;
    } aCases[] = {
        {"utf-16", utf16, "Its text is encoded as UTF-16, which this program does not read"},
        {"nul", withNul, NUL_LINE},
        {"nested-250000", good + DeeplyNestedGroupHeader(), DEEP},
        {"nested-9", good + "[a/b/c/d/e/f/g/h/i]\nk=1\n", DEEP},
        {"nested-escaped", good + "  [a\\/b\\/c\\/d\\/e\\/f\\/g\\/h\\/i] ; note\n", DEEP},
        {"groups", Repeated(good, "[Note", 300), "More than 256 groups"},
        {"keys", Repeated(good + "[Notes]\n", "Line", 5000), "More than 4096 keys"},
        {"lines", Repeated(good, "# ", 70000), "More than 65536 lines"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const wxString strPath = m_strDir + "/" + c.pszName + ".5293";
        WriteText(strPath, c.text);
        ClearDialogs();
        Open(pFrame, strPath);
        EXPECT_EQ(std::vector<std::string>{"Message: The configuration file '" +
                                           std::string(strPath.utf8_str()) +
                                           "' cannot be read: " + c.reason},
                  Boxes());
        EXPECT_TRUE(pFrame->m_Device.m_bPositionLockValid);
        EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_SAVE));
        EXPECT_EQ("good.5293", pFrame->m_strFileSaveName);
        EXPECT_TRUE(c.text == FileBytes(strPath));
    }

    // Nesting up to the limit, and the program's own files, are read.
    const wxString strEight = m_strDir + "/nested-8.5293";
    WriteText(strEight, good + "[a/b/c/d/e/f/g/h]\nk=1\n");
    ClearDialogs();
    Open(pFrame, strEight);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    EXPECT_EQ("nested-8.5293", pFrame->m_strFileSaveName);

    // The same file given on the command line.
    const wxString strNested = m_strDir + "/nested-250000.5293";
    ClearDialogs();
    EXPECT_FALSE(pFrame->OpenConfigurationFile(strNested));
    EXPECT_EQ(std::vector<std::string>{"Message: The configuration file '" +
                                       std::string(strNested.utf8_str()) + "' cannot be read: " +
                                       DEEP},
              Boxes());

    // Saved over: what it holds cannot be kept, so the user decides.
    const std::string nestedBytes = FileBytes(strNested);
    const std::string question = "Message: The file '" + std::string(strNested.utf8_str()) +
                                 "' cannot be read (" + DEEP +
                                 "), so what it holds cannot be kept.\n\nReplace it with this "
                                 "configuration?";
    ClearDialogs();
    SaveAnswering(pFrame, strNested, wxID_NO);
    EXPECT_EQ(std::vector<std::string>{question}, Boxes());
    EXPECT_TRUE(nestedBytes == FileBytes(strNested));
    ClearDialogs();
    SaveAnswering(pFrame, strNested, wxID_YES);
    EXPECT_EQ(std::vector<std::string>{question}, Boxes());
    EXPECT_EQ(3, ReadFile(strNested)->ReadLong("/General/ConfigFileVersion", 0));
    EXPECT_EQ(0u, Groups(strNested).count("a"));

    // So is a file with a NUL, whose group after it would otherwise be lost.
    const wxString strNul = m_strDir + "/nul.5293";
    ClearDialogs();
    SaveAnswering(pFrame, strNul, wxID_NO);
    EXPECT_EQ(std::vector<std::string>{"Message: The file '" + std::string(strNul.utf8_str()) +
                                       "' cannot be read (" + NUL_LINE +
                                       "), so what it holds cannot be kept.\n\nReplace it with "
                                       "this configuration?"},
              Boxes());
    EXPECT_TRUE(withNul == FileBytes(strNul));
}

TEST_F(ConfigFileTest, OlderVersionAcceptedIsReadAndAFileAPageRefusesChangesNothing)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strPath = m_strDir + "/old.5293";
    Save(pFrame, strPath);
    EditFile(strPath, "General", "ConfigFileVersion", "2");

    ClearDialogs();
    ScriptAnswer(ChooseFile(strPath));
    ScriptAnswer(wxID_YES);
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
    EXPECT_EQ(std::vector<std::string>{"Older Configuration File Version: Configuration File is an "
                                       "older version.  Continue reading the file?"},
              Boxes());
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_TRUE(pFrame->m_Device.m_bLocalOffsetValid);

    // An edit not yet written, then files that a page refuses further down
    // (a group missing, a value out of range, a choice no page knows): each
    // says what is wrong once, and the pages, the model and the menus stay
    // as they were, the edit included.
    wxSpinCtrl* pDelay = wxDynamicCast(wxWindow::FindWindowByName("ID_SPINCTRL1", pFrame), wxSpinCtrl);
    ASSERT_NE(nullptr, pDelay);
    pDelay->SetValue(4321);
    const wxString strBefore = m_strDir + "/before.5293";
    Save(pFrame, strBefore);
    EditFile(strPath, "General", "ConfigFileVersion", "3");
    const struct
    {
        const char* pszGroup;
        const char* pszKey;
        const char* pszValue;
        std::string box;
    } aCases[] = {
        {"Spoof", "", "", "Message: Error reading 'Spoof' section"},
        {"Antenna", "SystemDelay", "1000000",
         "Message: Invalid 'SystemDelay' value (1000000) in 'Antenna' section"},
        {"AuxBoard", "BoardType", "Sundial",
         "Message: Invalid 'BoardType' value (Sundial) in 'AuxBoard' section"},
        {"COM1", "CustomMessageFormatEmpty", "Maybe",
         "Message: Invalid 'CustomMessageFormatEmpty' value (Maybe) in 'COM1' section"},
    };
    // The broken files differ from the model in a group read before the
    // refused one, so a trial read that reached the model would show.
    const int16_t i16LocalOffset = pFrame->m_Device.m_i16LocalOffset;
    const wxString strFileOffset = ReadFile(strPath)->Read("/Miscellaneous/LocalOffset", "");
    const wxString strOtherOffset = strFileOffset == "-11:30" ? "+11:30" : "-11:30";
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszGroup);
        const wxString strBroken = m_strDir + "/broken-" + c.pszGroup + ".5293";
        ASSERT_TRUE(wxCopyFile(strPath, strBroken));
        EditFile(strBroken, "Miscellaneous", "LocalOffset", strOtherOffset);
        EditFile(strBroken, c.pszGroup, c.pszKey, c.pszValue);
        const wxString strSaveName = pFrame->m_strFileSaveName;
        ClearDialogs();
        Open(pFrame, strBroken);
        EXPECT_EQ(std::vector<std::string>{c.box}, Boxes());
        EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_SAVE));
        EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_TRUE(pFrame->m_Device.m_bSpoofDetectionValid);
        EXPECT_EQ(i16LocalOffset, pFrame->m_Device.m_i16LocalOffset);
        EXPECT_TRUE(pDelay->IsEnabled());
        EXPECT_EQ(4321, pDelay->GetValue());
        EXPECT_EQ(strSaveName, pFrame->m_strFileSaveName);

        ClearDialogs();
        const wxString strAfter = m_strDir + "/after-" + c.pszGroup + ".5293";
        Save(pFrame, strAfter);
        EXPECT_EQ(Comparable(FileText(strBefore)), Comparable(FileText(strAfter)));
    }

    // The file that was read on trial is still read in full once mended.
    ClearDialogs();
    Open(pFrame, strPath);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    const uint32_t ui32Delay = pFrame->m_Device.m_CableDelay.ui32Delay;
    EXPECT_EQ(ui32Delay, static_cast<uint32_t>(pDelay->GetValue()));
}

TEST_F(ConfigFileTest, CommandLineFileOpensWithoutADialog)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strPath = m_strDir + "/start.5293";
    Save(pFrame, strPath);
    CloseWindow(pFrame);

    pFrame = Start();
    ClearDialogs();
    EXPECT_TRUE(pFrame->OpenConfigurationFile(strPath));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ("start.5293", pFrame->m_strFileSaveName);
}

// A file named on the command line (or chosen in File > Open) that is not
// there, or that cannot be opened, is told as such, never as a damaged file,
// and leaves the pages as they were.  The command line gives the system's
// bytes, which may be no UTF-8.
TEST_F(ConfigFileTest, FilesThatCannotBeOpenedAreNamedWithTheReason)
{
    OpsFrame* pFrame = StartWithClockRead();
    const std::string dir(m_strDir.utf8_str());
    Save(pFrame, m_strDir + "/unreadable.5293");
    ASSERT_EQ(0, ::chmod((dir + "/unreadable.5293").c_str(), 0));
    ASSERT_EQ(0, ::mkdir((dir + "/folder.5293").c_str(), 0700));
    // Not UTF-8, and there: the system would open it by these bytes.
    WriteText(m_strDir + "/plain.5293", "[General]\nConfigFileVersion=3\n");
    ASSERT_EQ(0, ::rename((dir + "/plain.5293").c_str(), (dir + "/bad\xFF.5293").c_str()));
    pFrame->m_strFileSaveName = "kept.5293";

    FolderPermissionsHold hold;
    ASSERT_TRUE(hold.IsHeld());
    const struct
    {
        std::string name;    // the bytes below the test's folder
        std::string shown;   // as the box shows it
        std::string reason;
        bool bThere;         // the file dialog offers only what is there
    } cases[] = {
        {"missing.5293", "missing.5293", "does not exist", false},
        {"gone/missing.5293", "gone/missing.5293", "does not exist", false},
        {"unreadable.5293", "unreadable.5293", "cannot be read: Permission denied", true},
        {"folder.5293", "folder.5293", "cannot be read: Is a directory", true},
        {"bad\xFF.5293", "bad\xEF\xBF\xBD.5293", "cannot be read: Its name is not valid UTF-8",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        const std::string strBox =
            "Message: The configuration file '" + dir + "/" + c.shown + "' " + c.reason;
        ClearDialogs();
        EXPECT_FALSE(pFrame->OpenCommandLineFile(dir + "/" + c.name));
        EXPECT_EQ(std::vector<std::string>{strBox}, Boxes()) << "command line";
        if (c.bThere)
        {
            ClearDialogs();
            Open(pFrame, wxString::FromUTF8(dir + "/" + c.name));
            EXPECT_EQ(std::vector<std::string>{strBox}, Boxes()) << "File > Open";
        }
        EXPECT_EQ("kept.5293", pFrame->m_strFileSaveName);
        EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    }
}

// A name that no file can have (a zero character, half of a surrogate pair)
// is refused with the reason, for reading and for writing, and nothing is
// written under the part of it before that character.
TEST_F(ConfigFileTest, NamesNoFileCanHaveAreRefusedWithTheReason)
{
    const wxString strReason = "The name holds a character that no file name can hold";
    const wxString aNames[] = {"a" + wxString(wxUniChar(0)) + "b.5293",
                               "a" + wxString(wxUniChar(0xD800)) + "b.5293"};
    for (const wxString& strName : aNames)
    {
        const wxString strPath = m_strDir + "/" + strName;
        wxString strProblem;
        EXPECT_FALSE(Config::WriteFileReplacing(strPath, "[General]\n", 10, false, strProblem));
        EXPECT_EQ(strReason, strProblem);
        Config::StoreFileState eState = Config::StoreFileState::eREAD;
        strProblem.clear();
        Config::ReadStoreFile(strPath, Config::StoreKind::eCONFIGURATION, &eState, &strProblem);
        EXPECT_EQ(Config::StoreFileState::eMISSING, eState);
        EXPECT_EQ(strReason, strProblem);
    }
    EXPECT_EQ(std::vector<std::string>{}, EntriesOf(std::string(m_strDir.utf8_str())));
}

// A name holding a character from U+100000 to U+1000FF, which the toolkit's
// own file-name conversion takes for a single byte (U+100000 for the zero
// that ends a name), is saved and opened under its own UTF-8 bytes, in a
// name or in a folder's.
TEST_F(ConfigFileTest, NamesWithPlaneSixteenCharactersAreSavedAndOpenedUnderTheirOwnBytes)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString U100000(wxUniChar(0x100000));
    const wxString U10000F(wxUniChar(0x10000F));
    const wxString U1000FF(wxUniChar(0x1000FF));
    const struct
    {
        wxString strFolder;   // below the test's folder, made by the test
        std::string folderBytes;
        wxString strName;
        std::string nameBytes;
    } cases[] = {
        {"1", "1", "plain.5293", "plain.5293"},
        {"2", "2", "x" + U10000F + ".5293", "x\xF4\x80\x80\x8F.5293"},
        {"3", "3", "a" + U100000 + "b.5293", "a\xF4\x80\x80\x80" "b.5293"},
        {"4", "4", U1000FF + "start.5293", "\xF4\x80\x83\xBF" "start.5293"},
        {"5", "5", "end" + U10000F + ".5293", "end\xF4\x80\x80\x8F.5293"},
        {"d" + U100000, "d\xF4\x80\x80\x80", "in.5293", "in.5293"},
    };
    const std::string dir(m_strDir.utf8_str());
    for (const auto& c : cases)
    {
        const std::string folder = dir + "/" + c.folderBytes;
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
        const wxString strPath = m_strDir + "/" + c.strFolder + "/" + c.strName;
        SCOPED_TRACE(c.nameBytes);
        ClearDialogs();
        Save(pFrame, strPath);
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        EXPECT_EQ(std::vector<std::string>{c.nameBytes}, EntriesOf(folder));

        pFrame->m_strFileSaveName = "other.5293";
        ClearDialogs();
        Open(pFrame, strPath);
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        EXPECT_EQ(c.strName, pFrame->m_strFileSaveName);

        // Named on the command line by its bytes.
        pFrame->m_strFileSaveName = "other.5293";
        ClearDialogs();
        EXPECT_TRUE(pFrame->OpenCommandLineFile(folder + "/" + c.nameBytes));
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        EXPECT_EQ(c.strName, pFrame->m_strFileSaveName);
    }
    // Nothing was written anywhere else.
    EXPECT_EQ(6u, EntriesOf(dir).size());

    // Typed without its extension, the name is asked about as the file it
    // becomes, which is there.
    const wxString strTyped = m_strDir + "/2/x" + U10000F;
    const std::string file = dir + "/2/x\xF4\x80\x80\x8F.5293";
    const auto bytesOf = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = bytesOf(file);
    ASSERT_FALSE(before.empty());
    ClearDialogs();
    SaveAnswering(pFrame, strTyped, wxID_NO);
    EXPECT_EQ(std::vector<std::string>{"Message: The file '" + dir +
                                       "/2/x\xF4\x80\x80\x8F.5293' already exists.\n\nReplace it?"},
              Boxes());
    EXPECT_EQ(std::vector<std::string>{"x\xF4\x80\x80\x8F.5293"}, EntriesOf(dir + "/2"));
    EXPECT_TRUE(before == bytesOf(file));
}

TEST_F(ConfigFileTest, FailedSaveLeavesNoFileAndKeepsAnEarlierOne)
{
    // A page that cannot write: the new file never appears, and a file of
    // the same name keeps what it held.
    PageWriteFailsFrame* pFrame = new PageWriteFailsFrame;
    pFrame->Show();
    PumpEvents(30);
    Save(pFrame, m_strDir + "/new.5293");
    EXPECT_FALSE(wxFileExists(m_strDir + "/new.5293"));

    const wxString strOld = m_strDir + "/old.5293";
    WriteText(strOld, "[General]\nConfigFileVersion=3\n[Notes]\nSite=North\n");
    const std::string oldText = FileBytes(strOld);
    Save(pFrame, strOld);
    EXPECT_EQ(oldText, FileBytes(strOld));
    wxArrayString aFiles;
    wxDir::GetAllFiles(m_strDir, &aFiles);
    EXPECT_EQ(1u, aFiles.size());   // no temporary file left behind
    CloseWindow(pFrame);

    // The disk fills up while the file is written over an earlier one: that
    // one keeps every byte, and nothing is left beside it.
    OpsFrame* pOther = Start();
    const wxString strFull = m_strDir + "/full-disk.5293";
    std::string earlier = "[General]\nConfigFileVersion=3\n[Notes]\n";
    for (int i = 0; i < 20; ++i)
        earlier += "Site" + std::to_string(i) + "=North\n";
    WriteText(strFull, earlier);
    ClearDialogs();
    {
        FileSizeLimit limit;
        Save(pOther, strFull);
    }
    EXPECT_EQ(std::vector<std::string>{"Message: The configuration file '" +
                                       std::string(strFull.utf8_str()) +
                                       "' could not be written: " + std::strerror(EFBIG)},
              Boxes());
    EXPECT_EQ(earlier, FileBytes(strFull));
    aFiles.clear();
    wxDir::GetAllFiles(m_strDir, &aFiles);
    EXPECT_EQ(2u, aFiles.size());

    // A folder that cannot take the file is reported.
    ClearDialogs();
    Save(pOther, "/proc/cfg-test.5293");
    EXPECT_EQ(std::vector<std::string>{"Message: The configuration file '/proc/cfg-test.5293' "
                                       "could not be written: " +
                                       std::string(std::strerror(ENOENT))},
              Boxes());

    // So is a name that a folder holds, and nothing is left beside it.
    const wxString strFolder = m_strDir + "/taken";
    ASSERT_TRUE(wxFileName::Mkdir(strFolder + "/site.5293", 0700, wxPATH_MKDIR_FULL));
    ClearDialogs();
    Save(pOther, strFolder + "/site.5293");
    EXPECT_EQ(std::vector<std::string>{"Message: The configuration file '" +
                                       std::string(strFolder.utf8_str()) +
                                       "/site.5293' could not be written: " +
                                       std::strerror(EISDIR)},
              Boxes());
    wxArrayString aLeft;
    wxDir::GetAllFiles(strFolder, &aLeft, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    EXPECT_EQ(0u, aLeft.size()) << aLeft[0];

    // A file written anew gets what the user's mask gives new files; one
    // written over keeps the permissions its owner gave it.
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    const wxString strFresh = strFolder + "/fresh.5293";
    Save(pOther, strFresh);
    struct stat st;
    ASSERT_EQ(0, ::stat(strFresh.fn_str(), &st));
    EXPECT_EQ(0666 & ~mask, st.st_mode & 07777);
    ASSERT_EQ(0, ::chmod(strFresh.fn_str(), 0640));
    Save(pOther, strFresh);
    ASSERT_EQ(0, ::stat(strFresh.fn_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
}

// A configuration file linked into place (from a folder kept under version
// control, say) is written where the link leads, with its permissions, and
// the link stays; a link that leads nowhere is reported and left alone.
TEST_F(ConfigFileTest, SavingOverALinkWritesWhereItLeads)
{
    OpsFrame* pFrame = Start();
    const wxString strShared = m_strDir + "/shared";
    ASSERT_TRUE(wxFileName::Mkdir(strShared, 0700));
    WriteText(strShared + "/site.5293", "[Notes]\nSite=North\n");
    ASSERT_EQ(0, ::chmod((strShared + "/site.5293").fn_str(), 0640));
    ASSERT_EQ(0, ::symlink("shared/site.5293", (m_strDir + "/linked.5293").fn_str()));
    ASSERT_EQ(0, ::symlink("linked.5293", (m_strDir + "/chained.5293").fn_str()));
    ASSERT_EQ(0, ::symlink("shared/gone.5293", (m_strDir + "/dangling.5293").fn_str()));

    const struct
    {
        const char* pszName;
        const char* pszLink;
        std::string box;
    } aCases[] = {
        {"linked.5293", "shared/site.5293", ""},
        {"chained.5293", "linked.5293", ""},
        {"dangling.5293", "shared/gone.5293",
         "Message: The configuration file '" + std::string(m_strDir.utf8_str()) +
             "/dangling.5293' could not be written: Symbolic link to 'shared/gone.5293', which "
             "does not exist"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const wxString strPath = m_strDir + "/" + c.pszName;
        WriteText(strShared + "/site.5293", "[Notes]\nSite=North\n");
        ClearDialogs();
        Save(pFrame, strPath);
        EXPECT_EQ(c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box},
                  Boxes());
        char aLink[256] = {};
        ASSERT_LT(0, ::readlink(strPath.fn_str(), aLink, sizeof(aLink) - 1));
        EXPECT_STREQ(c.pszLink, aLink);
        if (c.box.empty())
        {
            std::unique_ptr<wxFileConfig> pConfig = ReadFile(strShared + "/site.5293");
            EXPECT_EQ(3, pConfig->ReadLong("/General/ConfigFileVersion", 0));
            EXPECT_EQ("North", pConfig->Read("/Notes/Site", ""));
            struct stat st;
            ASSERT_EQ(0, ::stat((strShared + "/site.5293").fn_str(), &st));
            EXPECT_EQ(0640u, st.st_mode & 07777);
        }
        // Nothing new anywhere: no file where the dangling link leads, and
        // no temporary file beside a target.
        wxArrayString aShared;
        wxDir::GetAllFiles(strShared, &aShared);
        EXPECT_EQ(1u, aShared.size());
        wxArrayString aTop;
        wxDir::GetAllFiles(m_strDir, &aTop, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_EQ(3u, aTop.size());
    }
}

// A name as long as the system allows (83 CJK characters take 249 bytes,
// and the extension 5 more) is saved like any other: the temporary file
// beside it has a short name of its own.
TEST_F(ConfigFileTest, ANameAsLongAsTheSystemAllowsIsSaved)
{
    OpsFrame* pFrame = Start();
    wxString strName;
    for (int i = 0; i < 83; ++i)
        strName += wxUniChar(0x6642);
    strName += ".5293";
    ASSERT_EQ(254u, strlen(strName.utf8_str()));
    const wxString strPath = m_strDir + "/" + strName;
    Save(pFrame, strPath);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    EXPECT_EQ(3, ReadFile(strPath)->ReadLong("/General/ConfigFileVersion", 0));
    wxArrayString aFiles;
    wxDir::GetAllFiles(m_strDir, &aFiles);
    EXPECT_EQ(1u, aFiles.size());
}

// A new file gets what the user's mask gives new files, without the
// program changing the mask: other threads may be creating files meanwhile.
TEST_F(ConfigFileTest, SavingLeavesTheFileModeMaskAlone)
{
    OpsFrame* pFrame = Start();
    const mode_t mask = ::umask(0027);
    const wxString strPath = m_strDir + "/fresh.5293";
    const int nCallsBefore = g_nUmaskCalls;
    Save(pFrame, strPath);
    Save(pFrame, strPath);
    EXPECT_EQ(nCallsBefore, g_nUmaskCalls);
    ::umask(mask);
    EXPECT_EQ(std::vector<std::string>{}, Boxes());
    struct stat st;
    ASSERT_EQ(0, ::stat(strPath.fn_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
}

// A value far too long for the clock, quoted in full, made a box thousands
// of pixels wide that stood mostly off the screen.
TEST_F(ConfigFileTest, LongFileValueIsQuotedShortAndItsBoxFitsTheScreen)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strPath = m_strDir + "/long.5293";
    Save(pFrame, strPath);
    wxString strFormat;
    while (strFormat.length() < 5000)
        strFormat += "HhMmSsYy";   // no place to wrap the line
    strFormat.Truncate(5000);
    EditFile(strPath, "COM1", "BroadcastMode", "Custom");
    EditFile(strPath, "COM1", "CustomMessageFormat", strFormat);

    ClearDialogs();
    BoxGeometry box;
    ScriptAnswer(ChooseFile(strPath));
    ScriptAnswer(MeasureBox(&box));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
    EXPECT_EQ(0u, PendingAnswers());
    EXPECT_EQ(std::vector<std::string>{"Message: Invalid 'CustomMessageFormat' value (" +
                                       std::string(strFormat.Left(60).utf8_str()) +
                                       "...) in 'COM1' section"},
              Boxes());
    ASSERT_TRUE(box.bMeasured);
    const wxSize screen = wxGetDisplaySize();
    EXPECT_LE(box.nWidth, screen.x);
    EXPECT_GE(box.x, 0);
    EXPECT_LE(box.x + box.nWidth, screen.x);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.y + box.nHeight, screen.y);
}

// Every box that quotes a value read from a file quotes at most 60
// characters of it, numbers printed from the file included, and line breaks
// in a value do not break the box's line.
TEST_F(ConfigFileTest, QuotedFileValuesAreShortAndOnOneLine)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strGood = m_strDir + "/good.5293";
    Save(pFrame, strGood);
    wxString strFaultKey;
    {
        std::unique_ptr<wxFileConfig> pConfig = ReadFile(strGood);
        pConfig->SetPath("/Faults");
        long lIndex = 0;
        ASSERT_TRUE(pConfig->GetFirstEntry(strFaultKey, lIndex));
    }
    wxString strLong;
    while (strLong.length() < 300)
        strLong += "Abcdefghij";
    const wxString strShort = strLong.Left(60) + "...";
    const wxString strHuge = wxString::Format("%0.3f", 1e300);
    ASSERT_GT(strHuge.length(), 300u);

    const struct
    {
        wxString strGroup, strKey, strValue;
        wxString strShownGroup, strQuoted;
    } aCases[] = {
        {"COM1", "Parity", strLong, "COM1", strShort},
        {"Miscellaneous", "LocalOffset", strLong, "Miscellaneous", strShort},
        {"DST", "Mode", strLong, "DST", strShort},
        {"ProgrammablePulse", "Mode", strLong, "ProgrammablePulse", strShort},
        {"Faults", strFaultKey, strLong, "Faults", strShort},
        {"Spoof", "Enable", strLong, "Spoof", strShort},
        {"AuxBoard", "TimeDeviation", "1e300", "AuxBoard", strHuge.Left(60) + "..."},
        {"COM1", "Parity", "Even\r\nOdd\t1", "COM1", "Even\\r\\nOdd\\t1"},
        {"COM1", "Parity", "Even" + wxString(wxUniChar(0x2028)) + "Odd" + wxUniChar(0x202E) + "1",
         "COM1", "Even\\x2028Odd\\x202E1"},
    };
    int nCase = 0;
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.strGroup + "/" + c.strKey);
        const wxString strPath = m_strDir + wxString::Format("/case%d.5293", ++nCase);
        ASSERT_TRUE(wxCopyFile(strGood, strPath));
        EditFile(strPath, c.strGroup, c.strKey, c.strValue);
        ClearDialogs();
        Open(pFrame, strPath);
        const wxString strBox = "Message: Invalid '" + c.strKey + "' value (" + c.strQuoted + ") in '" +
                                c.strShownGroup + "' section";
        EXPECT_EQ(std::vector<std::string>{std::string(strBox.utf8_str())}, Boxes());
    }
}

// ---------------------------------------------------------------------------
// Files edited by hand

// The text of a file with the value of one key of one group replaced by
// bytes, as an editor leaves them.
std::string WithValue(const std::string& text, const std::string& group, const std::string& key,
                      const std::string& value)
{
    const size_t nGroup = text.find("[" + group + "]\n");
    const size_t nKey = text.find("\n" + key + "=", nGroup);
    EXPECT_NE(std::string::npos, nGroup) << group;
    EXPECT_LT(nKey, text.find("\n[", nGroup + 1)) << group << "/" << key;
    if (nGroup == std::string::npos || nKey == std::string::npos)
        return text;
    const size_t nStart = nKey + key.size() + 2;
    return text.substr(0, nStart) + value + text.substr(text.find('\n', nStart));
}

// Values a technician typed into a file are read as typed: words and
// decimals with blanks after them as numbers are, a format string with its
// blanks and backslashes, and a file saved in the Windows code page in that
// code page, which is the one the format travels to the clock in.
TEST_F(ConfigFileTest, ValuesTypedIntoAFileAreReadAsTypedAndReachTheClockSo)
{
    // Both ports broadcast in the Custom mode, so the file holds both formats.
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com1Mode", 8));
    ASSERT_TRUE(m_pSim->SetField("Broadcast.Com2Mode", 8));
    OpsFrame* pFrame = StartWithClockRead();
    pFrame->m_nAfterWriteDeviceOperation = 0;
    const wxString strGood = m_strDir + "/good.5293";
    Save(pFrame, strGood);
    const std::string good = FileBytes(strGood);
    std::string strFaultKey;
    {
        std::unique_ptr<wxFileConfig> pConfig = ReadFile(strGood);
        pConfig->SetPath("/Faults");
        wxString strKey;
        long lIndex = 0;
        ASSERT_TRUE(pConfig->GetFirstEntry(strKey, lIndex));
        strFaultKey = strKey.utf8_string();
    }

    const struct
    {
        const char* pszName;
        const char* pszGroup;
        std::string key;
        std::string value;        // the bytes in the file
        std::string clock;        // what the clock's COM 1 format then holds
        std::function<bool(const Device&)> holds;
    } aCases[] = {
        {"word", "COM1", "Parity", "Odd ", "",
         [](const Device& d) { return d.m_aComPortSettings[0].ui8Parity == ePARITY_ODD; }},
        {"decimal", "Antenna", "Voltage", "6.00 ", "",
         [](const Device& d) { return d.m_AntennaVoltage.fVoltage == 6.0f; }},
        {"on/off word", "Faults", strFaultKey, "Disabled  ", "",
         [](const Device& d) { return d.m_bFaultMaskValid; }},
        {"format with blanks after it", "COM1", "CustomMessageFormat", "%Y %m  ", "%Y %m  ",
         nullptr},
        {"format with backslashes", "COM1", "CustomMessageFormat", "%Y\\%m\\%d C:\\data\\",
         "%Y\\%m\\%d C:\\data\\", nullptr},
        {"format in UTF-8", "COM1", "CustomMessageFormat", "\xE2\x82\xAC \xE2\x80\xA6",
         "\x80 \x85", nullptr},
        {"format in Windows-1252", "COM1", "CustomMessageFormat", "\x80 \x85 %Y", "\x80 \x85 %Y",
         nullptr},
        // The bytes the code page leaves undefined go to the clock as they
        // are, as a clock's own text does through a file.
        {"undefined Windows-1252 bytes", "COM1", "CustomMessageFormat", "\x81\x8D\x8F\x90\x9D\x80",
         "\x81\x8D\x8F\x90\x9D\x80", nullptr},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const wxString strPath = m_strDir + "/typed.5293";
        WriteText(strPath, WithValue(good, c.pszGroup, c.key, c.value));
        ClearDialogs();
        Open(pFrame, strPath);
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        if (c.holds)
        {
            EXPECT_TRUE(c.holds(pFrame->m_Device));
        }
        if (c.clock.empty())
            continue;
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        std::vector<uint8_t> expected(c.clock.begin(), c.clock.end());
        expected.resize(151, 0);
        EXPECT_EQ(expected, m_pSim->Records().Bytes("CustomBroadcast[0]"));
    }
}

// ---------------------------------------------------------------------------
// Saving over a file edited by hand

// A file that names a key twice, or a group twice (in any case), shows the
// last value.  Saved over, it holds that value once, and opens with it.
TEST_F(ConfigFileTest, SavingOverAKeyOrGroupGivenTwiceLeavesItOnceWithTheValueShown)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strGood = m_strDir + "/good.5293";
    Save(pFrame, strGood);
    const std::string good = FileBytes(strGood);
    const std::string notes = "[Notes]\nSite=North\n";
    const std::string sixty = WithValue(good, "Spoof", "Threshold", "60");
    const struct
    {
        const char* pszName;
        std::string text;
    } aCases[] = {
        {"key twice", WithValue(good, "Spoof", "Threshold", "60\nThreshold=90")},
        {"group twice", sixty + notes + "[Spoof]\nThreshold=90\n"},
        {"in other case", sixty + "[spoof]\nthreshold=90\n"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const wxString strPath = m_strDir + "/twice.5293";
        WriteText(strPath, c.text.find(notes) == std::string::npos ? notes + c.text : c.text);
        ClearDialogs();
        Open(pFrame, strPath);
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        EXPECT_EQ(90, static_cast<int>(pFrame->m_Device.m_SpoofDetection.ui16Threshold));

        Save(pFrame, strPath);
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        const wxString strText = FileText(strPath);
        size_t nHeaders = 0, nThresholds = 0;
        for (const wxString& strLine : wxSplit(strText, '\n', '\0'))
        {
            nHeaders += strLine.IsSameAs("[Spoof]", false) ? 1 : 0;
            nThresholds += strLine.Lower().StartsWith("threshold=") ? 1 : 0;
        }
        EXPECT_EQ(1u, nHeaders) << strText;
        EXPECT_EQ(1u, nThresholds) << strText;
        EXPECT_EQ("North", ReadFile(strPath)->Read("/Notes/Site", ""));

        // Opened afresh, the file shows the value it showed before.
        OpsFrame* pFresh = Start();
        ClearDialogs();
        EXPECT_TRUE(pFresh->OpenConfigurationFile(strPath));
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        EXPECT_EQ(90, static_cast<int>(pFresh->m_Device.m_SpoofDetection.ui16Threshold));
        ASSERT_TRUE(CloseWindow(pFresh));
        wxTheApp->SetTopWindow(pFrame);
    }
}

// A file its owner made read-only stays as it is: saving over it is refused
// with a box that says why, as writing into it would be.
TEST_F(ConfigFileTest, SavingOverAReadOnlyFileIsRefusedInWords)
{
    OpsFrame* pFrame = StartWithClockRead();
    const wxString strPath = m_strDir + "/kept.5293";
    WriteText(strPath, "[General]\nConfigFileVersion=3\n[Notes]\nSite=North\n");
    ASSERT_EQ(0, ::chmod(strPath.fn_str(), 0444));
    {
        FolderPermissionsHold hold;
        EXPECT_TRUE(hold.IsHeld());
        Save(pFrame, strPath);
    }
    EXPECT_EQ(std::vector<std::string>{"Message: The configuration file '" +
                                       std::string(strPath.utf8_str()) +
                                       "' could not be written: The file is read-only"},
              Boxes());
    EXPECT_EQ("[General]\nConfigFileVersion=3\n[Notes]\nSite=North\n", FileBytes(strPath));
    struct stat st;
    ASSERT_EQ(0, ::stat(strPath.fn_str(), &st));
    EXPECT_EQ(0444u, st.st_mode & 07777);
    wxArrayString aFiles;
    wxDir::GetAllFiles(m_strDir, &aFiles, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(1u, aFiles.size());
}

// ---------------------------------------------------------------------------
// The store's text

// How a file's bytes are decoded, and how its values are read: the cases
// differ only in the file's text.
TEST(ConfigStore, FileBytesAreDecodedAndReadAsTyped)
{
    using Config::StoreKind;
    const wxString strEuroEllipsis = wxString(wxUniChar(0x20AC)) + wxUniChar(0x2026);
    wxString strUndefined;
    for (int n : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        strUndefined += wxUniChar(n);
    const std::string NOT_READ = "Its text is encoded as UTF-16, which this program does not read";
    const struct
    {
        const char* pszName;
        StoreKind eKind;
        std::string bytes;
        wxString strValue;     // of G/K when the file is read
        std::string problem;   // otherwise
    } aCases[] = {
        {"UTF-8", StoreKind::eSETTINGS, "[G]\nK=\xE2\x82\xAC\xE2\x80\xA6\n", strEuroEllipsis, ""},
        {"UTF-8 with its mark", StoreKind::eSETTINGS, "\xEF\xBB\xBF[G]\r\nK=j\xC3\xB6rg\r\n",
         wxString::FromUTF8("j\xC3\xB6rg"), ""},
        {"Windows-1252", StoreKind::eCONFIGURATION, "[G]\nK=\x80\x85\n", strEuroEllipsis, ""},
        {"undefined in Windows-1252", StoreKind::eCONFIGURATION, "[G]\nK=\x81\x8D\x8F\x90\x9D\n",
         strUndefined, ""},
        {"overlong form", StoreKind::eCONFIGURATION, "[G]\nK=\xC0\xAF\n",
         wxString(wxUniChar(0xC0)) + wxUniChar(0xAF), ""},
        {"settings in another code page", StoreKind::eSETTINGS, "[G]\nK=\xE9t\xE9\n", "",
         "Line 2 is not UTF-8 text (byte 0xE9)"},
        {"UTF-8 but for one byte", StoreKind::eCONFIGURATION, "[G]\nK=/home/j\xC3\xB6rg\n\xFF\n",
         "", "Line 3 is not UTF-8 text (byte 0xFF)"},
        {"encoded surrogate", StoreKind::eSETTINGS, "K=\xED\xA0\x80\n", "",
         "Line 1 is not UTF-8 text (byte 0xED)"},
        {"UTF-8 mark then Latin-1", StoreKind::eCONFIGURATION, "\xEF\xBB\xBF[G]\nK=J\xF6rg\n", "",
         "Line 2 is not UTF-8 text (byte 0xF6)"},
        {"UTF-16", StoreKind::eCONFIGURATION, std::string("\xFF\xFE[\0G\0]\0", 8), "", NOT_READ},
        {"UTF-16, big end first", StoreKind::eSETTINGS, std::string("\xFE\xFF\0[\0G\0]", 8), "",
         NOT_READ},
        {"NUL", StoreKind::eSETTINGS, std::string("[G]\r\nK=1\r\n\0\r\n[Notes]\r\n", 23), "",
         "Line 3 holds a NUL character"},
        {"backslashes as typed", StoreKind::eCONFIGURATION, "[G]\nK=%Y\\%m\\%d C:\\data\\\n",
         "%Y\\%m\\%d C:\\data\\", ""},
        {"escapes the store writes", StoreKind::eCONFIGURATION,
         "[G]\nK=\"\\\" a\\\\b\\tc\\nd\\re\\\"\"\n", "\" a\\b\tc\nd\re\"", ""},
        {"blanks after a text", StoreKind::eCONFIGURATION, "[G]\nK= Odd \t\n", "Odd \t", ""},
        // A key marked '!' keeps its value when a line gives it again.  The
        // toolkit would keep a second key of the name for a second line
        // with the mark, and read either depending on the group's other
        // keys: such a text is refused.
        {"a marked key given again", StoreKind::eSETTINGS, "[G]\n!K=1\nk=2\n", "1", ""},
        {"a key given, then marked", StoreKind::eCONFIGURATION, "[G]\nK=1\n!K=2\n", "",
         "Line 3 gives the key 'K' again, with a leading '!'"},
        {"a key marked twice, in a group given twice", StoreKind::eSETTINGS,
         "[G]\n!K=1\n[H]\n[g/h/..]\n!\\k =2\n", "",
         "Line 5 gives the key 'k' again, with a leading '!'"},
        {"a key marked twice among lines of every kind", StoreKind::eSETTINGS,
         "=1]\n!\n!Pinned=0\n[..]\nA=1\n\x01"
         "dd \nStopBits=1\nBroadcasa]\n!k=2\nk=6\notes\\]x\n]\n\\]x\n]\nParity=Odd \n"
         "StopBiParity=Odd \nStopBits=0\nBroadcasa]\n!k=2\x0e"
         "k=6\notes\\]x]\n;c\n",
         "", "Line 19 gives the key 'k' again, with a leading '!'"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Config::StoreFileState eState = Config::StoreFileState::eMISSING;
        wxString strProblem;
        std::unique_ptr<wxFileConfig> pStore =
            Config::ReadStoreText(c.bytes, c.eKind, &eState, &strProblem);
        EXPECT_EQ(c.problem, strProblem.utf8_string());
        EXPECT_EQ(c.problem.empty() ? Config::StoreFileState::eREAD
                                    : Config::StoreFileState::eREFUSED,
                  eState);
        EXPECT_EQ(c.strValue, pStore->Read("/G/K", wxString()));

        // Read to be saved over, with its group written anew, it is taken in
        // or refused alike.
        pStore = Config::ReadStoreText(c.bytes, c.eKind, &eState, &strProblem, {"G"});
        EXPECT_EQ(c.problem, strProblem.utf8_string());
    }

    // Numbers of every kind are read with blanks around them.
    std::unique_ptr<wxFileConfig> pStore =
        Config::ReadStoreText("[G]\nVolts=\"6.25 \"\nCount=\" 7\t\"\n", StoreKind::eCONFIGURATION,
                              nullptr);
    EXPECT_EQ(6.25, pStore->ReadDouble("/G/Volts", 0.0));
    EXPECT_EQ(7, pStore->ReadLong("/G/Count", 0));
}

// Whatever the program writes into a store reads back as written, every
// character the store escapes included.
TEST(ConfigStore, EveryTextWrittenReadsBackAsWritten)
{
    const wxString astrTexts[] = {
        "\\", "C:\\data\\", "a\\nb", "\\\\", "\n", "\r\n", "\t", "\"", "\"quoted\"", " lead",
        "trail ", "\\\"", " \" \\ ", wxString::FromUTF8("\xE2\x82\xAC\xE2\x80\xA6\xF0\x9F\x95\x92"),
    };
    for (const wxString& strText : astrTexts)
    {
        SCOPED_TRACE(strText.utf8_string());
        for (const char* pszKey : {"/G/K", "/K"})
        {
            std::unique_ptr<wxFileConfig> pStore =
                Config::ReadStoreText("", Config::StoreKind::eSETTINGS, nullptr);
            ASSERT_TRUE(pStore->Write(pszKey, strText));
            std::string bytes;
            wxString strReason;
            ASSERT_TRUE(Config::StoreBytes(*pStore, bytes, strReason)) << strReason;
            Config::StoreFileState eState = Config::StoreFileState::eMISSING;
            std::unique_ptr<wxFileConfig> pBack =
                Config::ReadStoreText(bytes, Config::StoreKind::eSETTINGS, &eState);
            EXPECT_EQ(Config::StoreFileState::eREAD, eState);
            EXPECT_EQ(strText, pBack->Read(pszKey, wxString("(missing)")));
        }
    }
}

// Every character a file can hold reads back as written, from a file of
// either kind and through the program's own writing: the characters at the
// edges of the planes and of the surrogate range, and those the toolkit
// stands in for bytes that are no UTF-8 (U+100000 to U+1000FF).
TEST(ConfigStore, EveryCharacterReadsBackAsWritten)
{
    for (Config::StoreKind eKind : {Config::StoreKind::eSETTINGS, Config::StoreKind::eCONFIGURATION})
        for (unsigned u : {0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu, 0x10000u, 0xFFFFFu, 0x100000u,
                           0x10000Fu, 0x100080u, 0x1000FFu, 0x100100u, 0x10FFFFu})
        {
            SCOPED_TRACE(wxString::Format("U+%X, %s", u,
                                          eKind == Config::StoreKind::eSETTINGS ? "settings"
                                                                                : "configuration"));
            const wxString strChar{wxUniChar(u)};
            const std::string c(strChar.utf8_str());
            // A backslash that begins no escape is written back as typed.
            const std::string text = "; " + c + "\n[Notes]\nSite=/home/" + c + "\\" + c + "\n";
            Config::StoreFileState eState = Config::StoreFileState::eMISSING;
            std::unique_ptr<wxFileConfig> pStore =
                Config::ReadStoreText(text, eKind, &eState, nullptr, {"G"});
            ASSERT_EQ(Config::StoreFileState::eREAD, eState);
            EXPECT_EQ("/home/" + strChar + "\\" + strChar, pStore->Read("/Notes/Site", wxString()));

            ASSERT_TRUE(pStore->Write("/G/K", strChar));
            std::string bytes;
            wxString strReason;
            ASSERT_TRUE(Config::StoreBytes(*pStore, bytes, strReason)) << strReason;
            EXPECT_EQ(text + "[G]\nK=" + c + "\n", bytes);
            pStore = Config::ReadStoreText(bytes, eKind, &eState);
            ASSERT_EQ(Config::StoreFileState::eREAD, eState);
            EXPECT_EQ(strChar, pStore->Read("/G/K", wxString()));
            EXPECT_EQ("/home/" + strChar + "\\" + strChar, pStore->Read("/Notes/Site", wxString()));
        }
}

// A file read and written again keeps its text where the program wrote
// nothing: its byte-order mark, its characters, and a backslash as typed.
TEST(ConfigStore, WhatTheProgramDidNotWriteIsWrittenBackAsItWas)
{
    const std::string text = "\xEF\xBB\xBF; kept\nPath=C:\\data\\old\\\nName=j\xC3\xB6rg \\x\n"
                             "[Notes]\nSite=\"North\" \\d\n";
    std::unique_ptr<wxFileConfig> pStore =
        Config::ReadStoreText(text, Config::StoreKind::eSETTINGS, nullptr);
    EXPECT_EQ("C:\\data\\old\\", pStore->Read("/Path", wxString()));
    ASSERT_TRUE(pStore->Write("/Width", "800"));
    std::string bytes;
    wxString strReason;
    ASSERT_TRUE(Config::StoreBytes(*pStore, bytes, strReason));
    EXPECT_EQ("\xEF\xBB\xBF; kept\nPath=C:\\data\\old\\\nName=j\xC3\xB6rg \\x\nWidth=800\n"
              "[Notes]\nSite=\"North\" \\d\n",
              bytes);

    // A text that comes to begin with the character a byte-order mark is
    // made of (its blank first line is not written) gets a mark before it,
    // so that the next read does not take that character for one.
    pStore = Config::ReadStoreText("\n\xEF\xBB\xBFK=1\n", Config::StoreKind::eSETTINGS, nullptr);
    ASSERT_TRUE(Config::StoreBytes(*pStore, bytes, strReason));
    EXPECT_EQ("\xEF\xBB\xBF\xEF\xBB\xBFK=1\n", bytes);
    pStore = Config::ReadStoreText(bytes, Config::StoreKind::eSETTINGS, nullptr);
    EXPECT_EQ("1", pStore->Read("/" + wxString(wxUniChar(0xFEFF)) + "K", wxString()));
}
}
