// The desktop learns to open .5293 files with the program: the real program
// started with one file argument, the files it lays out in the user's data
// folder as the desktop's own tools read them, what happens when it cannot
// write them, and the quoting of the program path.

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Config.h"
#include "DesktopIntegration.h"
#include "operations_fixture.h"

// Last: Xlib's macros (None, Success, ...) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace
{
const std::string MIME_TYPE = "application/x-halvoro-5293-configuration";

std::string ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts argv[0] (looked up on PATH) without a shell, with the test's
// environment changed by env, stdin from /dev/null and stdout and stderr
// into strOutputFile.  Returns the process id, 0 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& strOutputFile)
{
    std::vector<std::string> envStrings;
    for (char** ppEnv = environ; *ppEnv; ++ppEnv)
    {
        const std::string strEntry = *ppEnv;
        if (env.count(strEntry.substr(0, strEntry.find('='))) == 0)
            envStrings.push_back(strEntry);
    }
    for (const auto& entry : env)
        envStrings.push_back(entry.first + "=" + entry.second);
    std::vector<char*> envp, args;
    for (std::string& s : envStrings)
        envp.push_back(&s[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = argv;
    for (std::string& s : argStrings)
        args.push_back(&s[0]);
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, strOutputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Exit code (-1 when it did not exit normally) and what it printed.
struct CommandResult
{
    int nExit = -1;
    std::string output;
};

CommandResult RunCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env = {})
{
    CommandResult result;
    const std::string strOutput = std::string(wxFileName::CreateTempFileName("command-").utf8_str());
    const pid_t pid = Spawn(argv, env, strOutput);
    int nStatus = 0;
    if (pid > 0 && ::waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus))
        result.nExit = WEXITSTATUS(nStatus);
    result.output = ReadBytes(strOutput);
    ::unlink(strOutput.c_str());
    return result;
}

// Asks every shown top-level window of process pid to close, as a window
// manager's close button does.  Returns how many were asked.
int AskWindowsToClose(pid_t pid)
{
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
        return 0;
    const Atom atomPid = XInternAtom(pDisplay, "_NET_WM_PID", False);
    const Atom atomProtocols = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    const Atom atomDelete = XInternAtom(pDisplay, "WM_DELETE_WINDOW", False);
    int nAsked = 0;
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    if (XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &nChildren))
    {
        for (unsigned int i = 0; i < nChildren; ++i)
        {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(pDisplay, pChildren[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int nFormat = 0;
            unsigned long nItems = 0, nAfter = 0;
            unsigned char* pData = nullptr;
            if (XGetWindowProperty(pDisplay, pChildren[i], atomPid, 0, 1, False, XA_CARDINAL, &type,
                                   &nFormat, &nItems, &nAfter, &pData) == Success &&
                pData && nItems == 1 && nFormat == 32 &&
                *reinterpret_cast<unsigned long*>(pData) == static_cast<unsigned long>(pid))
            {
                XEvent event = {};
                event.xclient.type = ClientMessage;
                event.xclient.window = pChildren[i];
                event.xclient.message_type = atomProtocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(atomDelete);
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(pDisplay, pChildren[i], False, NoEventMask, &event);
                ++nAsked;
            }
            if (pData)
                XFree(pData);
        }
        if (pChildren)
            XFree(pChildren);
    }
    XSync(pDisplay, False);
    XCloseDisplay(pDisplay);
    return nAsked;
}

// Identity of a file's current version: a rewrite (temporary file and
// rename) gives it a new inode.
ino_t Inode(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FileAssociationTest : public OperationsTest
{
protected:
    void SetUp() override
    {
        OperationsTest::SetUp();
        m_strHome = std::string(m_strDir.utf8_str()) + "/home";
        m_strData = m_strHome + "/data";
        ASSERT_TRUE(wxFileName::Mkdir(m_strHome, 0700, wxPATH_MKDIR_FULL));
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        const char* pszData = std::getenv("XDG_DATA_HOME");
        m_strSavedDataHome = pszData ? pszData : "";
    }

    void TearDown() override
    {
        ::setenv("XDG_DATA_HOME", m_strSavedDataHome.c_str(), 1);
        OperationsTest::TearDown();
    }

    // A full configuration from the simulated clock, saved as strName.
    std::string SaveClockConfiguration(const wxString& strName)
    {
        OpsFrame* pFrame = Start();
        pFrame->m_bDisplayOperationSuccessMessage = false;
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        const wxString strPath = m_strDir + "/" + strName;
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
        CloseWindow(pFrame);
        ClearDialogs();
        EXPECT_TRUE(wxFileExists(strPath));
        return std::string(strPath.utf8_str());
    }

    std::map<std::string, std::string> UserEnvironment() const
    {
        std::map<std::string, std::string> environment = {{"HOME", m_strHome},
                                                          {"XDG_DATA_HOME", m_strData},
                                                          {"XDG_CONFIG_HOME", m_strHome + "/config"},
                                                          {"XDG_CURRENT_DESKTOP", ""},
                                                          {"DESKTOP_SESSION", ""}};
        // Under the sanitizers the leak check at exit hands the program's
        // path to the symbolizer, whose line protocol hangs on the quotes in
        // the moved program's folder; leaks are still found and suppressed
        // by library name without symbols.
        if (const char* pszOptions = ::getenv("ASAN_OPTIONS"))
            environment["ASAN_OPTIONS"] = std::string(pszOptions) + ":symbolize=0";
        return environment;
    }

    // The program's process running for this test's user; 0 while there is
    // none.  Found through /proc, since the desktop starts it, not the test.
    pid_t FindProgram()
    {
        const std::string strHomeEntry = "HOME=" + m_strHome;
        for (const std::string& strEntry : Entries("/proc"))
        {
            if (strEntry.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string strProc = "/proc/" + strEntry;
            if (ReadBytes(strProc + "/comm") != "5293Utility\n")
                continue;
            const std::string environment = ReadBytes(strProc + "/environ");
            if (environment.find(strHomeEntry + '\0') == 0 ||
                environment.find('\0' + strHomeEntry + '\0') != std::string::npos)
            {
                char szExe[4096] = {};
                if (::readlink((strProc + "/exe").c_str(), szExe, sizeof(szExe) - 1) > 0)
                    m_strProgramRun = szExe;
                return static_cast<pid_t>(std::stol(strEntry));
            }
        }
        return 0;
    }

    static std::vector<std::string> Entries(const std::string& strDir)
    {
        std::vector<std::string> entries;
        if (DIR* pDir = ::opendir(strDir.c_str()))
        {
            while (const dirent* pEntry = ::readdir(pDir))
                entries.push_back(pEntry->d_name);
            ::closedir(pDir);
        }
        return entries;
    }

    // Waits for the program to show its window, closes the window as the
    // user would and returns the program's exit code (-1: it did not start
    // or did not end).  The test process is the sub-reaper of everything it
    // starts, so a program the desktop started ends as its child too.
    int CloseProgramOnceShown()
    {
        pid_t pid = 0;
        m_strProgramRun.clear();
        wxStopWatch watch;
        while (watch.Time() < 30000)
        {
            if (pid == 0)
                pid = FindProgram();
            int nStatus = 0;
            if (pid != 0 && ::waitpid(pid, &nStatus, WNOHANG) == pid)
                return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
            if (pid != 0)
                AskWindowsToClose(pid);
            wxMilliSleep(100);
        }
        if (pid != 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return -1;
    }

    // The program started with the file as its only argument.
    int StartProgram(const std::string& strProgram, const std::string& strFile)
    {
        if (Spawn({strProgram, strFile}, UserEnvironment(), m_strHome + "/program.log") == 0)
            return -1;
        return CloseProgramOnceShown();
    }

    // The file opened the way a file manager opens it: the desktop looks up
    // its type and that type's application and starts it.
    int OpenWithDesktop(const std::string& strFile)
    {
        const CommandResult opened = RunCommand({"gio", "open", strFile}, UserEnvironment());
        EXPECT_EQ(0, opened.nExit) << opened.output;
        return CloseProgramOnceShown();
    }

    std::string SettingsPath() const
    {
        return m_strHome + "/config/" + Config::VENDOR_NAME + "/" + Config::APPLICATION_NAME;
    }

    // The setting the program keeps for the last configuration file, which
    // it sets only once the file has been read into the pages.
    std::string LastFileSetting() const
    {
        const std::string settings = ReadBytes(SettingsPath());
        const std::string strKey = std::string("\n") + Config::KEY_FILE_SAVE_NAME + "=";
        const size_t nPos = settings.find(strKey);
        if (nPos == std::string::npos)
            return std::string();
        const size_t nStart = nPos + strKey.size();
        return settings.substr(nStart, settings.find('\n', nStart) - nStart);
    }

    std::string EntryPath() const { return m_strData + "/applications/halvoro-5293utility.desktop"; }

    std::string m_strHome;
    std::string m_strData;
    std::string m_strSavedDataHome;
    std::string m_strProgramRun;   // the executable FindProgram found
};

TEST_F(FileAssociationTest, RealProgramRegistersTheTypeAndTheDesktopOpensFilesWithIt)
{
    const std::string strFile = SaveClockConfiguration("site.5293");
    ASSERT_EQ(0, StartProgram(PROGRAM_PATH, strFile));
    EXPECT_EQ("site.5293", LastFileSetting());   // the file was read

    // Everything the desktop needs, and nothing else (no temporary file, no
    // mimeapps.list: the user's default choices are left alone).
    const std::string strPackage = m_strData + "/mime/packages/halvoro-5293utility.xml";
    const std::string strAppIcon = m_strData + "/icons/hicolor/48x48/apps/halvoro-5293utility.png";
    const std::string strDocIcon =
        m_strData + "/icons/hicolor/48x48/mimetypes/application-x-halvoro-5293-configuration.png";
    const std::string strResources = std::string(TEST_SOURCE_DIR) + "/app/resources/";
    EXPECT_EQ(ReadBytes(strResources + "mime_package.xml"), ReadBytes(strPackage));
    EXPECT_EQ(ReadBytes(strResources + "IDI_ICON_AA.png"), ReadBytes(strAppIcon));
    EXPECT_EQ(ReadBytes(strResources + "IDI_ICON_AB.png"), ReadBytes(strDocIcon));
    EXPECT_EQ("[Desktop Entry]\n"
              "Type=Application\n"
              "Name=5293 Utility\n"
              "Exec=\"" + std::string(PROGRAM_PATH) + "\" %f\n"
              "Icon=halvoro-5293utility\n"
              "Categories=Utility;\n"
              "Terminal=false\n"
              "MimeType=" + MIME_TYPE + ";\n",
              ReadBytes(EntryPath()));
    EXPECT_EQ("", RunCommand({"find", m_strData, "-name", ".*", "-o", "-name", "mimeapps.list"}).output);

    // The desktop's own tools agree: the entry is valid, the glob maps to
    // the type, and the type opens with the entry.
    const CommandResult validate = RunCommand({"desktop-file-validate", EntryPath()});
    EXPECT_EQ(0, validate.nExit) << validate.output;
    EXPECT_EQ("", validate.output);
    EXPECT_NE(std::string::npos,
              ReadBytes(m_strData + "/mime/globs2").find("\n50:" + MIME_TYPE + ":*.5293\n"));
    EXPECT_EQ("halvoro-5293utility.desktop\n",
              RunCommand({"xdg-mime", "query", "default", MIME_TYPE}, UserEnvironment()).output);

    // Opened as a file manager opens it, the file starts the program, which
    // reads it; and that second start rewrites nothing and refreshes no cache.
    const std::vector<std::string> files = {strPackage, EntryPath(), strAppIcon, strDocIcon,
                                            m_strData + "/mime/globs2",
                                            m_strData + "/applications/mimeinfo.cache"};
    std::vector<ino_t> inodes;
    for (const std::string& strPath : files)
        inodes.push_back(Inode(strPath));
    ASSERT_EQ(0, ::unlink(SettingsPath().c_str()));
    ASSERT_EQ(0, OpenWithDesktop(strFile));
    EXPECT_EQ("site.5293", LastFileSetting());
    EXPECT_EQ(PROGRAM_PATH, m_strProgramRun);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(inodes[i], Inode(files[i])) << files[i];

    // The program moved to a folder whose name holds blanks, quotes and
    // characters the desktop would otherwise expand: only the entry changes,
    // and the desktop then starts exactly that program.  (Not a per cent
    // sign: the entry doubles it as it must, but the desktop library checks
    // the program's path before undoing that and then ignores the entry.)
    const std::string strMovedDir =
        std::string(m_strDir.utf8_str()) + "/new place $HOME `x` \"q\" \\";
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(strMovedDir), 0700, wxPATH_MKDIR_FULL));
    const std::string strMoved = strMovedDir + "/5293Utility";
    ASSERT_TRUE(wxCopyFile(PROGRAM_PATH, wxString::FromUTF8(strMoved)));
    ASSERT_EQ(0, ::chmod(strMoved.c_str(), 0755));
    ASSERT_EQ(0, StartProgram(strMoved, strFile)) << ReadBytes(m_strHome + "/program.log");
    const std::string entry = ReadBytes(EntryPath());
    EXPECT_NE(std::string::npos,
              entry.find("\nExec=\"" + std::string(m_strDir.utf8_str()) +
                         "/new place \\\\$HOME \\\\`x\\\\` \\\\\"q\\\\\" \\\\\\\\/5293Utility\" %f\n"))
        << entry;
    EXPECT_EQ(0, RunCommand({"desktop-file-validate", EntryPath()}).nExit);
    EXPECT_NE(inodes[1], Inode(EntryPath()));
    EXPECT_EQ(inodes[0], Inode(strPackage));
    EXPECT_EQ(inodes[2], Inode(strAppIcon));
    ASSERT_EQ(0, OpenWithDesktop(strFile));
    EXPECT_EQ(strMoved, m_strProgramRun);
}

// Names are taken by their bytes.  A file given on the command line whose
// name holds U+10000F is read under that name, whatever the locale; and the
// program in a folder whose name is no UTF-8 leaves the desktop entry as it
// was, rather than naming there a program that does not exist.
TEST_F(FileAssociationTest, FileAndProgramPathsAreTakenByTheirBytes)
{
    const std::string strSaved = SaveClockConfiguration("site.5293");
    const std::string dir(m_strDir.utf8_str());
    const std::string strFile = dir + "/site\xF4\x80\x80\x8F.5293";
    ASSERT_EQ(0, ::rename(strSaved.c_str(), strFile.c_str()));
    // A locale whose encoding is not UTF-8, where the toolkit cannot read
    // the name from the command line.
    const char* const pszLocale = std::getenv("LC_ALL");
    const std::string savedLocale = pszLocale ? pszLocale : "";
    ::setenv("LC_ALL", "C", 1);
    const int nExit = StartProgram(PROGRAM_PATH, strFile);
    if (pszLocale)
        ::setenv("LC_ALL", savedLocale.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    ASSERT_EQ(0, nExit);
    EXPECT_EQ("site\xF4\x80\x80\x8F.5293", LastFileSetting());
    const std::string entry = ReadBytes(EntryPath());
    ASSERT_NE(std::string::npos, entry.find("\nExec=\"" + std::string(PROGRAM_PATH) + "\" %f\n"));

    const std::string strMovedDir = dir + "/moved\xFF";
    ASSERT_EQ(0, ::mkdir(strMovedDir.c_str(), 0700));
    const std::string strMoved = strMovedDir + "/5293Utility";
    ASSERT_EQ(0, RunCommand({"cp", PROGRAM_PATH, strMoved}).nExit);
    const ino_t inode = Inode(EntryPath());
    ASSERT_EQ(0, ::unlink(SettingsPath().c_str()));
    ASSERT_EQ(0, StartProgram(strMoved, strFile)) << ReadBytes(m_strHome + "/program.log");
    EXPECT_EQ("site\xF4\x80\x80\x8F.5293", LastFileSetting());
    EXPECT_EQ(entry, ReadBytes(EntryPath()));
    EXPECT_EQ(inode, Inode(EntryPath()));
}

TEST_F(FileAssociationTest, UnwritableDataFolderStillOpensTheFileSilently)
{
    const std::string strFile = SaveClockConfiguration("site.5293");
    // A data folder below a plain file cannot be created, not even by root.
    const std::string strBlocker = m_strHome + "/blocker";
    std::ofstream(strBlocker) << "x";
    ASSERT_EQ(0, ::setenv("XDG_DATA_HOME", (strBlocker + "/data").c_str(), 1));

    OpsFrame* pFrame = Start();
    EXPECT_TRUE(pFrame->OpenConfigurationFile(wxString::FromUTF8(strFile)));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ("x", ReadBytes(strBlocker));
}

TEST_F(FileAssociationTest, OpeningFromTheMenuRegistersNothing)
{
    const std::string strFile = SaveClockConfiguration("site.5293");
    ASSERT_EQ(0, ::setenv("XDG_DATA_HOME", m_strData.c_str(), 1));
    OpsFrame* pFrame = Start();
    ScriptAnswer(ChooseFile(wxString::FromUTF8(strFile)));
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_OPEN);
    EXPECT_TRUE(pFrame->MenuEnabled(wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_FALSE(wxDirExists(m_strData));

    // Given at start-up, the same file registers the type.
    EXPECT_TRUE(pFrame->OpenConfigurationFile(wxString::FromUTF8(strFile)));
    EXPECT_TRUE(wxFileExists(EntryPath()));
}

TEST(DesktopIntegration, ExecArgumentQuotesEverythingTheDesktopWouldExpand)
{
    // Known answers worked out by hand from the desktop entry rules: the
    // quoting layer escapes " ` $ \, the string layer then doubles each
    // backslash, and % is doubled.
    const struct
    {
        const char* pszPath;
        const char* pszExpected;
    } cases[] = {
        {"/usr/bin/5293Utility", "\"/usr/bin/5293Utility\""},
        {"/opt/my tools/5293Utility", "\"/opt/my tools/5293Utility\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a`b", "\"/a\\\\`b\""},
        {"/a$HOME", "\"/a\\\\$HOME\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/a %f %u", "\"/a %%f %%u\""},
        {"/a;b|c&d'e", "\"/a;b|c&d'e\""},
        {"/caf\xC3\xA9", "\"/caf\xC3\xA9\""},
        // Nothing rather than an unsafe or invalid entry.
        {"relative/5293Utility", ""},
        {"", ""},
        {"/a\nb", ""},
        {"/a\tb", ""},
        {"/caf\xE9", ""},           // Latin-1, not UTF-8
        {"/a\xC3", ""},             // cut-off sequence
        {"/a\xC0\xAF", ""},         // overlong "/"
        {"/a\xED\xA0\x80", ""},     // surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pszExpected, DesktopIntegration::QuoteExecArgument(c.pszPath)) << c.pszPath;
}

TEST(DesktopIntegration, LeavesOutWhatWouldBeBrokenOrUnsafe)
{
    // A resource missing from the build, and a program path that cannot be
    // quoted: those two files are not written, the rest is.
    const std::string strData = std::string(wxFileName::CreateTempFileName("data-").utf8_str());
    ::unlink(strData.c_str());
    DesktopIntegration::Content content;
    content.strMimePackage = "<mime-info/>\n";
    content.strDesktopEntryTemplate = "Exec=@EXEC@ %f\n";
    content.strProgramIcon = "png";
    EXPECT_FALSE(DesktopIntegration::Register(strData, "bin/5293Utility", content));
    EXPECT_EQ("<mime-info/>\n", ReadBytes(strData + "/mime/packages/halvoro-5293utility.xml"));
    EXPECT_EQ("png", ReadBytes(strData + "/icons/hicolor/48x48/apps/halvoro-5293utility.png"));
    EXPECT_FALSE(wxDirExists(strData + "/applications"));
    EXPECT_FALSE(wxDirExists(strData + "/icons/hicolor/48x48/mimetypes"));
    wxFileName::Rmdir(wxString::FromUTF8(strData), wxPATH_RMDIR_RECURSIVE);
}

TEST(DesktopIntegration, DataHomeFollowsTheEnvironment)
{
    const std::string strHome = std::getenv("HOME");
    const char* pszSaved = std::getenv("XDG_DATA_HOME");
    const std::string strSaved = pszSaved ? pszSaved : "";
    const struct
    {
        const char* pszXdg;   // null: unset
        std::string strExpected;
    } cases[] = {
        {"/srv/data", "/srv/data"},
        {nullptr, strHome + "/.local/share"},
        {"", strHome + "/.local/share"},
        {"relative/data", strHome + "/.local/share"},
    };
    for (const auto& c : cases)
    {
        if (c.pszXdg)
            ::setenv("XDG_DATA_HOME", c.pszXdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(c.strExpected, DesktopIntegration::UserDataHome()) << (c.pszXdg ? c.pszXdg : "unset");
    }
    if (pszSaved)
        ::setenv("XDG_DATA_HOME", strSaved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}
}
