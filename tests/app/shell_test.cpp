// The main window as it starts and closes: title, pages, menus, tool bar,
// status bar, the settings file, the window geometry, the missing-port
// message, and closing while a worker runs or waits for a password.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dir.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

#include "Config.h"
#include "GuiTestSupport.h"
#include "file_faults.h"
#include "wx5293UtilityFrame.h"

using namespace GuiTest;

namespace
{
// Opens the protected parts of the frame to the tests.
class ShellFrame : public wx5293UtilityFrame
{
public:
    // The null parent makes this a top-level window that belongs to no other. The tests expect the
    // title "5293 Utility" although an empty text is passed here.
    ShellFrame() : wx5293UtilityFrame(nullptr, wxID_ANY, wxEmptyString) {}

    using wxUtilityFrame::m_pMenuBar;
    using wxUtilityFrame::m_pNotebook;
    using wxUtilityFrame::m_pStatusBar;
    using wxUtilityFrame::m_pToolBar;

    // Reads back what the bar shows, so a test checks the text the user sees and not the member it
    // was made from. Field 0 is the leftmost.
    wxString StatusText(int nField) const { return m_pStatusBar->GetStatusText(nField); }
    wxMenuItem* Item(long id) const { return m_pMenuBar->FindItem(id); }
};

// Builds the frame, shows it and serves events so that start-up work queued for later is done
// before the test looks. Settings files, environment variables and the pseudo port must be in
// place before the call, since the frame takes its settings and port while it starts.
ShellFrame* Start()
{
    // Allocated with new because a wxWidgets frame deletes itself once it is closed. Tests do not
    // delete the pointer, and they must not use it after a successful CloseWindow.
    ShellFrame* pFrame = new ShellFrame;
    pFrame->Show();
    wxTheApp->SetTopWindow(pFrame);
    PumpEvents(30);
    return pFrame;
}

// The position in this list is the page index: "COM 1" is page 4, which the warning preference
// test relies on. A page added, removed or moved means a change here and in the page count of 11
// in the first test.
const char* const PAGE_TITLES[] = {"Status", "Performance", "Faults", "Version", "COM 1", "COM 2",
                                   "Time",   "Outputs",     "Misc",   "Options", "Security"};

class ShellTest : public GuiTestBase
{
protected:
    // Stays null in tests that do not call UsePort; those must not read the port's name.
    std::unique_ptr<PseudoPort> m_pPort;

    // Call this before Start, so that the frame finds the pseudo port when it looks for one. The
    // assertion needs a void function, which is why the port is kept in a member and not returned.
    void UsePort()
    {
        m_pPort.reset(new PseudoPort);
        ASSERT_TRUE(m_pPort->IsOk());
    }
    // The base class clears up first, while the pseudo port still exists, so a frame left over
    // from the test does not lose its port before it goes.
    void TearDown() override
    {
        GuiTestBase::TearDown();
        m_pPort.reset();
    }
};

// ---------------------------------------------------------------------------

TEST_F(ShellTest, StartsWithTitlePagesInOrderAndConnectionImages)
{
    ShellFrame* pFrame = Start();
    EXPECT_EQ("5293 Utility", pFrame->GetTitle());
    EXPECT_TRUE(pFrame->IsShown());

    wxNotebook* pNotebook = pFrame->m_pNotebook;
    // An assertion that ends the test, because the loop below indexes eleven pages and would ask
    // the notebook for pages it does not have.
    ASSERT_EQ(11u, pNotebook->GetPageCount());
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ(PAGE_TITLES[i], pNotebook->GetPageText(i)) << "page " << i;
        // The pages begin without an image even though the image list is already attached; an
        // index into that list is set later, if at all.
        EXPECT_EQ(wxNOT_FOUND, pNotebook->GetPageImage(i)) << "page " << i;
    }
    EXPECT_EQ(pFrame, pNotebook->GetParent()) << "pages reach the frame as parent of parent";
    EXPECT_EQ("ID_NOTEBOOK1", pNotebook->GetName());

    // none, not connected, connected: 16x16 and really drawn.
    wxImageList* pImages = pNotebook->GetImageList();
    ASSERT_NE(nullptr, pImages);
    ASSERT_EQ(3, pImages->GetImageCount());
    for (int i = 0; i < 3; ++i)
    {
        wxImage image = pImages->GetBitmap(i).ConvertToImage();
        EXPECT_EQ(wxSize(16, 16), image.GetSize());
        bool bDrawn = false;
        // One pixel that is not fully transparent is enough, and both loops stop at it. An image
        // without an alpha channel counts as drawn at its first pixel. An image whose 256 pixels
        // all have alpha 0 leaves the flag false.
        for (int y = 0; y < 16 && !bDrawn; ++y)
            for (int x = 0; x < 16 && !bDrawn; ++x)
                bDrawn = !image.HasAlpha() || image.GetAlpha(x, y) > 0;
        EXPECT_TRUE(bDrawn) << "image " << i << " is blank";
    }
}

TEST_F(ShellTest, CompiledInImagesLoadAndAMissingOneGivesNull)
{
    const struct
    {
        const char* name;
        int size;
    } images[] = {{"IDI_file_open", 32},          {"IDI_file_save", 32},
                  {"IDI_device_read", 32},        {"IDI_device_write", 32},
                  {"IDI_device_verify", 32},      {"IDI_device_learn", 32},
                  {"IDI_device_spoofrelock", 32}, {"IDI_upload_firmware", 32},
                  {"IDI_connection_none", 16},    {"IDI_connection_not_connected", 16},
                  {"IDI_connection_connected", 16}, {"IDI_ICON_AA", 48},
                  {"IDI_ICON_AB", 48}};
    // The size differs by use: 32 for tool bar and command images, 16 for the connection images on
    // the notebook tabs, 48 for the two icons. A new image needs its row here to be covered.
    for (const auto& image : images)
    {
        // The loader hands back a bitmap the caller owns, so it goes straight into a unique_ptr
        // and is freed even when an assertion ends the test early.
        std::unique_ptr<wxBitmap> pBitmap(LoadResourcePngBitmap(image.name));
        ASSERT_NE(nullptr, pBitmap) << image.name;
        EXPECT_EQ(wxSize(image.size, image.size), pBitmap->GetSize()) << image.name;
    }
    EXPECT_EQ(nullptr, LoadResourcePngBitmap("IDI_no_such_image"));
    EXPECT_EQ(nullptr, LoadResourcePngBitmap(""));
}

TEST_F(ShellTest, MenusAtStart)
{
    ShellFrame* pFrame = Start();
    wxMenuBar* pBar = pFrame->m_pMenuBar;
    ASSERT_EQ(4u, pBar->GetMenuCount());
    EXPECT_EQ("&File", pBar->GetMenuLabel(0));
    EXPECT_EQ("&Device", pBar->GetMenuLabel(1));
    EXPECT_EQ("&Settings", pBar->GetMenuLabel(2));
    EXPECT_EQ("Help", pBar->GetMenuLabel(3));

    // The enabled column is the state before any configuration has been read or opened: Open, Read
    // and Upload Firmware are offered, while Save, Write and Verify wait for UpdateMenus(true).
    // Forget Password is off because no password is held yet.
    const struct
    {
        long id;
        const char* label;
        const char* help;
        bool enabled;
    } items[] = {
        {wxUtilityFrame::ID_MENU_OPEN, "&Open", "Open 5293 Configuration File", true},
        {wxUtilityFrame::ID_MENU_SAVE, "&Save", "Save 5293 Configuration File", false},
        {wxUtilityFrame::ID_MENU_QUIT, "Quit\tAlt-F4", "Quit the application", true},
        {wxUtilityFrame::ID_MENU_READ, "Read", "Read Device Configuration", true},
        {wxUtilityFrame::ID_MENU_WRITE, "Write", "Write Device Configuration", false},
        {wxUtilityFrame::ID_MENU_VERIFY, "Verify", "Verify Device Configuration", false},
        {wxUtilityFrame::ID_MENU_LEARN_MODE, "Learn Mode", "Learn Mode", false},
        {wxUtilityFrame::ID_MENU_RELOCK, "Re-lock", "Spoofing detected but attempt a Re-lock",
         false},
        {wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE, "Upload Firmware", "Upload Firmware", true},
        {wxUtilityFrame::ID_MENU_SERIAL_PORT, "Serial Port", "Serial Port Settings", true},
        {wxUtilityFrame::ID_MENU_PREFERENCES, "Preferences", "Application Preferences", true},
        {wxUtilityFrame::ID_MENU_FORGET_PASSWORD, "Forget Password", "Forget current password",
         false},
        {wxUtilityFrame::ID_MENU_ABOUT, "About\tF1", "Show info about this application", true},
    };
    // Items are looked up by id, so the order of the table proves nothing about the order in the
    // menus. The separator checks after the loop cover part of that.
    for (const auto& item : items)
    {
        wxMenuItem* pItem = pFrame->Item(item.id);
        ASSERT_NE(nullptr, pItem) << item.label;
        // GetItemLabel gives the raw text with the ampersand and the accelerator after the tab, so
        // a changed shortcut such as Alt-F4 fails here too.
        EXPECT_EQ(item.label, pItem->GetItemLabel());
        EXPECT_EQ(item.help, pItem->GetHelp()) << item.label;
        EXPECT_EQ(item.enabled, pItem->IsEnabled()) << item.label;
        EXPECT_EQ(wxITEM_NORMAL, pItem->GetKind()) << item.label;
    }
    // Separators: Device after Verify and after Re-lock, Settings after
    // Preferences.
    wxMenu* pDevice = pBar->GetMenu(1);
    // Six commands and two separators: Read 0, Write 1, Verify 2, separator 3, Learn Mode 4,
    // Re-lock 5, separator 6, Upload Firmware 7.
    ASSERT_EQ(8u, pDevice->GetMenuItemCount());
    EXPECT_TRUE(pDevice->FindItemByPosition(3)->IsSeparator());
    EXPECT_TRUE(pDevice->FindItemByPosition(6)->IsSeparator());
    EXPECT_TRUE(pBar->GetMenu(2)->FindItemByPosition(2)->IsSeparator());
}

TEST_F(ShellTest, ToolBarAtStart)
{
    ShellFrame* pFrame = Start();
    wxToolBar* pTools = pFrame->m_pToolBar;
    EXPECT_EQ("ID_TOOLBAR1", pTools->GetName());
    EXPECT_EQ(pTools, pFrame->GetToolBar());

    // Unlike the menu table, this one is compared by position, so its rows must stand in tool bar
    // order with the separators included. The long help of Re-lock is worded a little differently
    // from the menu's help text, so the two tables cannot share their strings.
    const struct
    {
        long id;  // 0: separator
        const char* label;
        const char* longHelp;
        bool enabled;
    } tools[] = {
        {wxUtilityFrame::ID_TOOL_OPEN, "Open", "Open 5293 Configuration File", true},
        {wxUtilityFrame::ID_TOOL_SAVE, "Save", "Save 5293 Configuration File", false},
        {0, "", "", false},
        {wxUtilityFrame::ID_TOOL_READ, "Read", "Read Device Configuration", true},
        {wxUtilityFrame::ID_TOOL_WRITE, "Write", "Write Device Configuration", false},
        {wxUtilityFrame::ID_TOOL_VERIFY, "Verify", "Verify Device Configuration", false},
        {0, "", "", false},
        {wxUtilityFrame::ID_TOOL_LEARN_MODE, "Learn Mode", "Learn Mode", false},
        {wxUtilityFrame::ID_TOOL_RELOCK, "Re-lock", "Spoofing Detected but attempt Re-lock",
         false},
        {0, "", "", false},
        {wxUtilityFrame::ID_TOOL_UPLOAD_FIRMWARE, "Upload Firmware", "Upload Firmware", true},
    };
    // The counts must agree before the loop, which takes the table index as the tool position:
    // eight tools and three separators make 11.
    ASSERT_EQ(sizeof(tools) / sizeof(tools[0]), static_cast<size_t>(pTools->GetToolsCount()));
    for (size_t i = 0; i < sizeof(tools) / sizeof(tools[0]); ++i)
    {
        const wxToolBarToolBase* pTool = pTools->GetToolByPos(static_cast<int>(i));
        ASSERT_NE(nullptr, pTool);
        if (tools[i].id == 0)
        {
            EXPECT_TRUE(pTool->IsSeparator()) << "position " << i;
            // A separator has no label, help or bitmap worth comparing, so the empty texts in its
            // row are placeholders.
            continue;
        }
        EXPECT_EQ(tools[i].id, pTool->GetId()) << "position " << i;
        EXPECT_EQ(tools[i].label, pTool->GetLabel());
        EXPECT_EQ(tools[i].label, pTool->GetShortHelp());
        EXPECT_EQ(tools[i].longHelp, pTool->GetLongHelp()) << tools[i].label;
        EXPECT_EQ(tools[i].enabled, pTool->IsEnabled()) << tools[i].label;
        EXPECT_EQ(wxSize(32, 32), pTool->GetNormalBitmap().GetSize()) << tools[i].label;
    }
    // The window is at least as wide as its tool bar.
    EXPECT_GE(pFrame->GetClientSize().GetWidth(), pTools->GetBestSize().GetWidth());
}

// Fields 2 to 4 hold port, baud rate and frame format. "8N1" is put together from data bits 8, the
// first letter of the parity None and stop bits 1.
TEST_F(ShellTest, StatusBarShowsThePortAndItsSettings)
{
    UsePort();
    ShellFrame* pFrame = Start();
    wxStatusBar* pStatus = pFrame->m_pStatusBar;
    EXPECT_EQ("ID_STATUSBAR1", pStatus->GetName());
    ASSERT_EQ(5, pStatus->GetFieldsCount());
    EXPECT_EQ("", pFrame->StatusText(0));
    EXPECT_EQ("", pFrame->StatusText(1));
    EXPECT_EQ(m_pPort->GetName(), pFrame->StatusText(2));
    EXPECT_EQ("115200", pFrame->StatusText(3));
    EXPECT_EQ("8N1", pFrame->StatusText(4));

    // A negative width is wxWidgets' notation for a field of variable width, so field 0 takes
    // whatever the fixed fields leave over. Field 1 is empty at the start and keeps a small fixed
    // width until there is a password to announce.
    EXPECT_EQ(-1, pStatus->GetStatusWidth(0));
    EXPECT_EQ(30, pStatus->GetStatusWidth(1));
    for (int i = 2; i < 5; ++i)
        EXPECT_GE(pStatus->GetStatusWidth(i),
                  pStatus->GetTextExtent(pFrame->StatusText(i)).GetWidth())
            << "field " << i << " cuts its text";
    // No settings file exists yet, so there is no stored port that could be missing and the switch
    // to the pseudo port is made without a message.
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(ShellTest, PasswordFieldAndForgetPassword)
{
    ShellFrame* pFrame = Start();
    // The password is set on the device directly, which does not tell the frame.
    // UpdatePasswordStatus has to follow for the status bar to show it.
    ASSERT_TRUE(pFrame->m_Device.SetPassword("secret"));
    pFrame->UpdatePasswordStatus();
    EXPECT_EQ("PASSWORD", pFrame->StatusText(1));
    // The field was 30 wide while empty; it has to grow with the text or the word would be cut.
    EXPECT_GE(pFrame->m_pStatusBar->GetStatusWidth(1),
              pFrame->m_pStatusBar->GetTextExtent("PASSWORD").GetWidth());

    // The update event is sent by hand, so the test need not wait for idle time. The handler
    // leaves its answer in the event object, which is why a fresh event is built after the
    // password has been forgotten.
    wxUpdateUIEvent update(wxUtilityFrame::ID_MENU_FORGET_PASSWORD);
    pFrame->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(update.GetEnabled());

    SendCommand(pFrame, wxUtilityFrame::ID_MENU_FORGET_PASSWORD);
    EXPECT_FALSE(pFrame->m_Device.HasPassword());
    EXPECT_EQ("", pFrame->StatusText(1));

    wxUpdateUIEvent update2(wxUtilityFrame::ID_MENU_FORGET_PASSWORD);
    pFrame->GetEventHandler()->ProcessEvent(update2);
    EXPECT_FALSE(update2.GetEnabled());
}

TEST_F(ShellTest, LearnModeLabelsAndReLockRule)
{
    ShellFrame* pFrame = Start();
    Device& device = pFrame->m_Device;
    wxMenuItem* pLearn = pFrame->Item(wxUtilityFrame::ID_MENU_LEARN_MODE);
    wxMenuItem* pRelock = pFrame->Item(wxUtilityFrame::ID_MENU_RELOCK);
    wxToolBar* pTools = pFrame->m_pToolBar;

    // Position record not received: "Learn Mode", disabled even when enabled.
    device.m_bPositionLockValid = false;
    // The argument is the general permission to use the device commands. Save and Write follow it,
    // while Learn Mode also needs a position record that was really received.
    pFrame->UpdateMenus(true);
    EXPECT_EQ("Learn Mode", pLearn->GetItemLabel());
    EXPECT_FALSE(pLearn->IsEnabled());
    EXPECT_TRUE(pFrame->Item(wxUtilityFrame::ID_MENU_SAVE)->IsEnabled());
    EXPECT_TRUE(pTools->GetToolEnabled(wxUtilityFrame::ID_TOOL_WRITE));

    // Mode 0 starts, 1 and 2 restart, 3 starts or resumes the demo, 4 and 5 restart the demo. The
    // value 9 lies beyond the other modes and gets the same text as 5, so an unexpected mode still
    // yields a label.
    const struct
    {
        uint8_t mode;
        const char* text;
    } modes[] = {{0, "Start Learn Mode"},
                 {1, "Restart Learn Mode"},
                 {2, "Restart Learn Mode"},
                 {3, "Start/Resume Demo Learn Mode"},
                 {4, "Restart Demo Learn Mode"},
                 {5, "Restart Demo Learn Mode"},
                 {9, "Restart Demo Learn Mode"}};
    device.m_bPositionLockValid = true;
    for (const auto& m : modes)
    {
        device.m_PositionLock.ui8PositionMode = m.mode;
        pFrame->UpdateMenus(true);
        EXPECT_EQ(m.text, pLearn->GetItemLabel()) << "mode " << int(m.mode);
        EXPECT_EQ(m.text, pLearn->GetHelp());
        EXPECT_TRUE(pLearn->IsEnabled());
        // The tool is fetched by id again for each mode and its three texts are compared one by
        // one, since label, short help and long help are set separately and one could keep the
        // text of the mode before.
        const wxToolBarToolBase* pTool = pTools->FindById(wxUtilityFrame::ID_TOOL_LEARN_MODE);
        EXPECT_EQ(m.text, pTool->GetLabel());
        EXPECT_EQ(m.text, pTool->GetShortHelp());
        EXPECT_EQ(m.text, pTool->GetLongHelp());
        EXPECT_TRUE(pTool->IsEnabled());
    }
    // The position record is still valid here, so this shows that a refused general permission
    // wins over it.
    pFrame->UpdateMenus(false);
    EXPECT_FALSE(pLearn->IsEnabled());
    EXPECT_FALSE(pTools->GetToolEnabled(wxUtilityFrame::ID_TOOL_LEARN_MODE));

    // Re-lock: detection on, re-locking on and spoofing detected, all three
    // as the clock reported them, nothing less.  A record without a value
    // (here the one named by `unread`) may hold another clock's state.
    const struct
    {
        uint8_t detect, relock;
        uint16_t state;
        int unread;   // 0 none, 1 detection, 2 re-lock, 3 spoofing state
        bool allowed;
    } relock[] = {{1, 1, 0x0001, 0, true},  {1, 1, 0x0003, 0, true},  {1, 1, 0x0002, 0, false},
                  {0, 1, 0x0001, 0, false}, {1, 0, 0x0001, 0, false}, {2, 1, 0x0001, 0, false},
                  {1, 1, 0x0001, 1, false}, {1, 1, 0x0001, 2, false}, {1, 1, 0x0001, 3, false}};
    // Bit 0 of the state decides: 0x0001 and 0x0003 allow the command, 0x0002 does not. Detection
    // has to be exactly 1, as the row with 2 shows. The last three rows carry values that would
    // allow it, so the cleared valid flag alone turns it off.
    for (const auto& r : relock)
    {
        device.m_SpoofDetection.ui8Enable = r.detect;
        device.m_ui8SpoofRelock = r.relock;
        device.m_ui16SpoofState = r.state;
        // With unread 1 just this flag becomes false and the other two stay true; 2 and 3 do the
        // same for the other records. With 0 all three are valid.
        device.m_bSpoofDetectionValid = r.unread != 1;
        device.m_bSpoofRelockValid = r.unread != 2;
        device.m_bSpoofStateValid = r.unread != 3;
        pFrame->UpdateMenus(true);
        EXPECT_EQ(r.allowed, pRelock->IsEnabled()) << int(r.detect) << int(r.relock) << r.state << r.unread;
        EXPECT_EQ(r.allowed, pTools->GetToolEnabled(wxUtilityFrame::ID_TOOL_RELOCK));
        // Called again with the record values unchanged, so even the rows that allowed the command
        // must now show it disabled.
        pFrame->UpdateMenus(false);
        EXPECT_FALSE(pRelock->IsEnabled());
    }
}

// ---------------------------------------------------------------------------
// Settings

TEST_F(ShellTest, FirstStartWritesExactlyTheSettingsKeysAtClose)
{
    UsePort();
    ShellFrame* pFrame = Start();
    EXPECT_TRUE(Dialogs().empty());
    // The settings are written while the frame closes, so the file is read after this call and not
    // before.
    ASSERT_TRUE(CloseWindow(pFrame));

    const std::map<wxString, wxString> settings = ReadSettings();
    // The whole maps are compared, so a key too many fails as surely as one missing. The four
    // window values depend on the screen and are copied from the file itself; if one is missing,
    // the "?" makes the maps differ. Paths and names that are still empty have no key.
    const std::map<wxString, wxString> expected = {
        {"Version", "1.13"},
        {"SerialPort", m_pPort->GetName()},
        {"BaudRate", "115200"},
        {"DataBits", "8"},
        {"Parity", "None"},
        {"StopBits", "1"},
        {"WindowWidth", settings.count("WindowWidth") ? settings.at("WindowWidth") : "?"},
        {"WindowHeight", settings.count("WindowHeight") ? settings.at("WindowHeight") : "?"},
        {"WindowXPosition",
         settings.count("WindowXPosition") ? settings.at("WindowXPosition") : "?"},
        {"WindowYPosition",
         settings.count("WindowYPosition") ? settings.at("WindowYPosition") : "?"},
        {"WarnHighBaudRate", "1"},
        {"WarnConnectedCOMPortDataBits", "1"},
        {"ClearPasswordAfterEachOperation", "0"},
        {"DisplayOperationSuccessMessage", "1"},
        {"RememberPreviousAdministratorPasswordAfterAdministratorPasswordChange", "0"},
        {"IgnoreSecondaryFirmwareReadErrors", "0"},
        {"AfterWriteDeviceOperation", "0"},
        {"IgnoreCommunicationProtocolIncompatibilities", "0"},
        {"IgnoreFirmwareVersionIncompatibilities", "0"},
    };
    EXPECT_EQ(expected, settings);
    // The file may also hold the cipher key setting: only its owner reads it.
    struct stat st;
    ASSERT_EQ(0, ::stat(SettingsFilePath().fn_str(), &st));
    // 077 covers the bits for group and others: mode 0600 leaves 0, while 0644 would leave 044 and
    // fail.
    EXPECT_EQ(0u, st.st_mode & 077u);
    for (const char* key : {"WindowWidth", "WindowHeight", "WindowXPosition", "WindowYPosition"})
    {
        // Checked first because at() throws on a missing key.
        ASSERT_TRUE(settings.count(key));
        long lValue = -1;
        EXPECT_TRUE(settings.at(key).ToLong(&lValue)) << key;
        EXPECT_GE(lValue, 0) << key;
    }
}

TEST_F(ShellTest, StoredSettingsAreFoldedBackAsTheyAreRead)
{
    UsePort();
    // Values out of range are mixed with good ones. The baud rate 921600 becomes 115200, 7 data
    // bits become 8, "even" becomes None and the after-write choice 7 becomes 2, while the stop
    // bits stay at 2. The dollar sign in the path must come back as it is and not be expanded as a
    // variable.
    WriteSettings({{"SerialPort", m_pPort->GetName()},
                   {"BaudRate", "921600"},
                   {"DataBits", "7"},
                   {"Parity", "even"},
                   {"StopBits", "2"},
                   {"FileSavePath", "/data/$HOME/configs"},
                   {"FirmwareName", "image.hex"},
                   {"VerifyConfigPath", "/data/verify"},
                   {"WarnHighBaudRate", "0"},
                   {"DisplayOperationSuccessMessage", "0"},
                   {"AfterWriteDeviceOperation", "7"},
                   {"IgnoreFirmwareVersionIncompatibilities", "1"},
                   {"KeyFixedPart", "00112233445566778899"}});
    // Permissions its owner gave the file are kept when it is rewritten.
    ASSERT_EQ(0, ::chmod(SettingsFilePath().fn_str(), 0640));
    ShellFrame* pFrame = Start();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(115200, pFrame->m_SerialInterface.GetBaudRate());
    EXPECT_EQ(8, pFrame->m_SerialInterface.GetDataBits());
    EXPECT_EQ("None", pFrame->m_SerialInterface.GetParityString());
    EXPECT_EQ(2, pFrame->m_SerialInterface.GetStopBits());
    EXPECT_EQ("/data/$HOME/configs", pFrame->m_strFileSavePath);
    // "image.hex" is no zip archive, so the name is dropped in memory.
    EXPECT_EQ("", pFrame->m_strFirmwareName);
    EXPECT_EQ("/data/verify", pFrame->m_strVerifyConfigPath);
    EXPECT_FALSE(pFrame->m_bWarnHighBaudRate);
    // This key is not in the stored file, so the default, true, applies beside the stored false of
    // its neighbour.
    EXPECT_TRUE(pFrame->m_bWarnConnectedCOMPortDataBits);
    EXPECT_FALSE(pFrame->m_bDisplayOperationSuccessMessage);
    EXPECT_EQ(2, pFrame->m_nAfterWriteDeviceOperation);
    EXPECT_TRUE(pFrame->m_bIgnoreFirmwareVersionIncompatibilities);
    EXPECT_EQ("8N2", pFrame->StatusText(4));
    ASSERT_TRUE(CloseWindow(pFrame));

    // The map is not const because operator[] is used below: a missing key yields an empty string,
    // which fails the comparison instead of throwing.
    std::map<wxString, wxString> settings = ReadSettings();
    EXPECT_EQ("115200", settings["BaudRate"]);
    EXPECT_EQ("8", settings["DataBits"]);
    EXPECT_EQ("None", settings["Parity"]);
    EXPECT_EQ("2", settings["StopBits"]);
    EXPECT_EQ("2", settings["AfterWriteDeviceOperation"]);
    EXPECT_EQ("/data/$HOME/configs", settings["FileSavePath"]);
    // A rejected firmware name is not written, so the stored one stays.
    EXPECT_EQ("image.hex", settings["FirmwareName"]);
    // The key setting is the user's own: kept, never rewritten.
    EXPECT_EQ("00112233445566778899", settings["KeyFixedPart"]);
    struct stat st;
    ASSERT_EQ(0, ::stat(SettingsFilePath().fn_str(), &st));
    // 07777 takes in the special bits as well, so the mode must be exactly 0640, neither tightened
    // to 0600 nor widened.
    EXPECT_EQ(0640u, st.st_mode & 07777u);
}

TEST_F(ShellTest, SettingsChangedDuringARunAreBackAtTheNextStart)
{
    UsePort();
    ShellFrame* pFrame = Start();
    // The values differ from the defaults wherever the test can choose them, so a setting that was
    // not saved or not read shows up as its default after the second start.
    pFrame->m_SerialInterface.SetBaudRateIndex(eBAUDRATE_9600);
    pFrame->m_SerialInterface.SetParityIndex(ePARITY_ODD);
    pFrame->m_SerialInterface.SetStopBitsIndex(eSTOPBITS_2);
    pFrame->m_strFileSavePath = "/srv/clocks";
    pFrame->m_strFileSaveName = "site A.5293";
    pFrame->m_strFirmwarePath = "/srv/firmware";
    pFrame->m_strFirmwareName = "release.zip";
    pFrame->m_strVerifyConfigPath = "/srv/verify";
    pFrame->m_bWarnHighBaudRate = false;
    pFrame->m_bWarnConnectedCOMPortDataBits = false;
    // Set together with the remembering preference further down, a pair the program does not keep.
    // Writing the members directly allows it.
    pFrame->m_bClearPasswordAfterEachOperation = true;
    pFrame->m_bDisplayOperationSuccessMessage = false;
    pFrame->m_bRememberPreviousAdministratorPassword = true;
    pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
    pFrame->m_nAfterWriteDeviceOperation = 1;
    pFrame->m_bIgnoreCommunicationProtocolIncompatibilities = true;
    pFrame->m_bIgnoreFirmwareVersionIncompatibilities = true;
    pFrame->Move(33, 44);
    ASSERT_TRUE(CloseWindow(pFrame));

    // The first frame is gone after CloseWindow, so the pointer is set anew. What the second frame
    // knows can come only from the file.
    pFrame = Start();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ("9600", pFrame->StatusText(3));
    // Eight data bits, which were not changed, then O for odd parity and 2 stop bits.
    EXPECT_EQ("8O2", pFrame->StatusText(4));
    EXPECT_EQ("/srv/clocks", pFrame->m_strFileSavePath);
    EXPECT_EQ("site A.5293", pFrame->m_strFileSaveName);
    EXPECT_EQ("/srv/firmware", pFrame->m_strFirmwarePath);
    EXPECT_EQ("release.zip", pFrame->m_strFirmwareName);
    EXPECT_EQ("/srv/verify", pFrame->m_strVerifyConfigPath);
    EXPECT_FALSE(pFrame->m_bWarnHighBaudRate);
    EXPECT_FALSE(pFrame->m_bWarnConnectedCOMPortDataBits);
    // The two password preferences exclude each other: stored both, they
    // come back as Preferences shows them, remembering and not forgetting.
    EXPECT_FALSE(pFrame->m_bClearPasswordAfterEachOperation);
    EXPECT_FALSE(pFrame->m_bDisplayOperationSuccessMessage);
    EXPECT_TRUE(pFrame->m_bRememberPreviousAdministratorPassword);
    EXPECT_TRUE(pFrame->m_bIgnoreSecondaryFirmwareReadErrors);
    EXPECT_EQ(1, pFrame->m_nAfterWriteDeviceOperation);
    EXPECT_TRUE(pFrame->m_bIgnoreCommunicationProtocolIncompatibilities);
    EXPECT_TRUE(pFrame->m_bIgnoreFirmwareVersionIncompatibilities);
    EXPECT_EQ(wxPoint(33, 44), pFrame->GetPosition());
}

// A settings folder whose name holds U+10000F, which the toolkit's own
// file-name conversion takes for the byte 0x0F: the folder and the file are
// made under the name's own bytes, and the settings are back at the next start.
TEST_F(ShellTest, SettingsFolderNamedWithAPlaneSixteenCharacterIsUsedAsNamed)
{
    UsePort();
    // Copied into a string at once, because the pointer from getenv may no longer hold after
    // setenv replaces the variable.
    const std::string saved = ::getenv("XDG_CONFIG_HOME");
    const std::string xdg = saved + "/x\xF4\x80\x80\x8F";
    // The C functions are used instead of the toolkit's, so the bytes of the name reach the
    // environment without the conversion under test.
    ASSERT_EQ(0, ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1));
    ShellFrame* pFrame = Start();
    pFrame->m_strFileSaveName = "site.5293";
    ASSERT_TRUE(CloseWindow(pFrame));
    struct stat st;
    EXPECT_EQ(0, ::stat((xdg + "/Halvoro/5293Utility").c_str(), &st));
    // The folder that the toolkit's own conversion would have made, with the single byte 0x0F in
    // its name, must not exist.
    EXPECT_NE(0, ::stat((saved + "/x\x0F").c_str(), &st));

    // A second start proves that reading finds the file under the same name that writing used. The
    // folder checks above cover writing alone.
    pFrame = Start();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ("site.5293", pFrame->m_strFileSaveName);
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(ShellTest, FoldBackRules)
{
    // The choice has three values, 0 to 2. Anything below is taken as 0 and anything above as 2,
    // so -3 gives 0 and 7 gives 2.
    EXPECT_EQ(0, Config::FoldAfterWriteDeviceOperation(-3));
    EXPECT_EQ(0, Config::FoldAfterWriteDeviceOperation(0));
    EXPECT_EQ(1, Config::FoldAfterWriteDeviceOperation(1));
    EXPECT_EQ(2, Config::FoldAfterWriteDeviceOperation(2));
    EXPECT_EQ(2, Config::FoldAfterWriteDeviceOperation(7));

    // Leading blanks and a plus sign are accepted and reading stops at the first character that is
    // no digit, so " 12abc" gives 12. Text without a number and negative numbers give 0. A number
    // too large for an int is held at 2147483647 and does not wrap round.
    const struct
    {
        const char* text;
        int value;
    } geometry[] = {{"640", 640}, {" 12abc", 12}, {"-32000", 0}, {"abc", 0}, {"", 0},
                    {"+15", 15},  {"99999999999", 2147483647}};
    for (const auto& g : geometry)
        EXPECT_EQ(g.value, Config::ParseGeometryValue(g.text)) << "'" << g.text << "'";

    // What follows the last dot decides, in upper or lower case, and a name without a dot is
    // judged whole. That is why "zip" passes and "image.zip.hex" does not.
    EXPECT_TRUE(Config::IsFirmwareArchiveName("image.ZIP"));
    EXPECT_TRUE(Config::IsFirmwareArchiveName("a.b.zip"));
    EXPECT_TRUE(Config::IsFirmwareArchiveName("zip"));
    EXPECT_FALSE(Config::IsFirmwareArchiveName("image.hex"));
    EXPECT_FALSE(Config::IsFirmwareArchiveName("image.zip.hex"));
    EXPECT_FALSE(Config::IsFirmwareArchiveName(""));
}

TEST_F(ShellTest, SettingsLiveInTheXdgConfigFolder)
{
    wxString strXdg;
    ASSERT_TRUE(wxGetEnv("XDG_CONFIG_HOME", &strXdg));
    EXPECT_EQ(strXdg + "/Halvoro/5293Utility", Config::GetSettingsFilePath());

    // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
    ASSERT_TRUE(wxSetEnv("XDG_CONFIG_HOME", "relative/dir"));
    EXPECT_EQ(wxGetHomeDir() + "/.config/Halvoro/5293Utility", Config::GetSettingsFilePath());
    // The environment belongs to the whole process, so the folder is put back for the tests that
    // follow.
    wxSetEnv("XDG_CONFIG_HOME", strXdg);
}

TEST_F(ShellTest, MalformedKeySettingFallsBackToTheDefault)
{
    uint8_t aDefault[10];
    uint8_t aKey[10];
    // The default is asked for while no key is stored, so the test holds whatever the default is.
    Config::ReadKeyFixedPart("5293Utility", aDefault);

    // Ten bytes need exactly 20 hex digits, two for each byte. One digit too few here and one too
    // many below must both be refused as a whole, with no padding, no cutting and no partly filled
    // key.
    WriteSettings({{"KeyFixedPart", "0011223344556677889"}});  // 19 digits
    Config::ReadKeyFixedPart("5293Utility", aKey);
    EXPECT_EQ(0, memcmp(aDefault, aKey, 10));

    WriteSettings({{"KeyFixedPart", "A0B1C2D3E4F5061728394"}});  // 21 digits
    Config::ReadKeyFixedPart("5293Utility", aKey);
    EXPECT_EQ(0, memcmp(aDefault, aKey, 10));

    // Twenty digits in lower case are accepted, and the first pair becomes the first byte.
    WriteSettings({{"KeyFixedPart", "a0b1c2d3e4f506172839"}});
    Config::ReadKeyFixedPart("5293Utility", aKey);
    const uint8_t aExpected[10] = {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5, 0x06, 0x17, 0x28, 0x39};
    EXPECT_EQ(0, memcmp(aExpected, aKey, 10));
}

// A settings file damaged outside the program: the library's complaints
// about it never reach the user, at any point of the start-up.
TEST_F(ShellTest, BrokenSettingsFileShowsNoLibraryMessage)
{
    // A good line comes first, so the damage appended below sits in a file that is otherwise
    // readable.
    WriteSettings({{"BaudRate", "9600"}});
    {
        // The inner block closes the file, which gets the damaged lines onto the disk before the
        // frame reads them. They hold an unclosed group header, a line without an equals sign and
        // an unclosed quote.
        wxFile file(SettingsFilePath(), wxFile::write_append);
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.Write(wxString("[General\nno equals sign here\n\"unterminated\n")));
    }
    // As in a fresh process: library logging is on until the window is built.
    wxLog::EnableLogging(true);
    ShellFrame* pFrame = Start();
    // The toolkit's log window can hold messages back until idle time, so more events are served
    // before the list of dialogs is taken as final.
    PumpEvents(50);
    // The streamed text is evaluated only when the check fails, so the first dialog is not touched
    // while the list is empty.
    EXPECT_TRUE(Dialogs().empty()) << Dialogs()[0].strCaption << ": " << Dialogs()[0].strMessage;
    EXPECT_EQ("5293 Utility", pFrame->GetTitle());
}

TEST_F(ShellTest, MissingStoredPortIsReportedAndReplacedAtClose)
{
    UsePort();
    // The baud rate differs from the default, so the test can tell that just the port is replaced
    // and the other port settings are kept.
    WriteSettings({{"SerialPort", "ttyNOSUCH7"}, {"BaudRate", "9600"}});
    ShellFrame* pFrame = Start();
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Message", Dialogs()[0].strCaption);
    EXPECT_EQ("The previously selected serial port (ttyNOSUCH7) is not available.\nSwitching to " +
                  m_pPort->GetName() + ".",
              Dialogs()[0].strMessage);
    EXPECT_EQ(m_pPort->GetName(), pFrame->StatusText(2));
    EXPECT_EQ("9600", pFrame->StatusText(3));
    ASSERT_TRUE(CloseWindow(pFrame));
    // The replacement becomes the stored port once the program closes, so the message does not
    // come again at the next start.
    EXPECT_EQ(m_pPort->GetName(), ReadSettings()["SerialPort"]);
}

// The settings file is a file like any other: a port name far too long is
// quoted short.
TEST_F(ShellTest, LongStoredPortNameIsQuotedShort)
{
    UsePort();
    wxString strName;
    // Grows in steps of six characters and ends at 2004, far more than a message box can show.
    while (strName.length() < 2000)
        strName += "ttyUSB";
    WriteSettings({{"SerialPort", strName}});
    ShellFrame* pFrame = Start();
    ASSERT_EQ(1u, Dialogs().size());
    // The message holds the first 60 characters followed by three dots.
    EXPECT_EQ("The previously selected serial port (" + strName.Left(60) +
                  "...) is not available.\nSwitching to " + m_pPort->GetName() + ".",
              Dialogs()[0].strMessage);
    ASSERT_TRUE(CloseWindow(pFrame));
}

TEST_F(ShellTest, MissingStoredPortWithNoPortAtAll)
{
    {
        SerialInterface probe;
        // With a real port present the program would switch to it and show the other message, so
        // the test is skipped there. The probe sits in its own block and is destroyed before the
        // frame is built.
        if (probe.EnumerateSerialPorts(false) > 0)
            GTEST_SKIP() << "this machine has serial ports";
    }
    WriteSettings({{"SerialPort", "ttyUSB9"}, {"BaudRate", "9600"}});
    ShellFrame* pFrame = Start();
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("The previously selected serial port (ttyUSB9) is not available.\n"
              "No other serial ports are available.",
              Dialogs()[0].strMessage);
    // With no port chosen, the fields for port, baud rate and format are all blank, although a
    // baud rate is stored.
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ("", pFrame->StatusText(i));
    ASSERT_TRUE(CloseWindow(pFrame));
    // Without a port the stored port settings are left as they were.
    std::map<wxString, wxString> settings = ReadSettings();
    EXPECT_EQ("ttyUSB9", settings["SerialPort"]);
    EXPECT_EQ("9600", settings["BaudRate"]);
}

TEST_F(ShellTest, WarningPreferenceEventsFromAPageReachTheFrame)
{
    ShellFrame* pFrame = Start();
    wxWindow* pPage = pFrame->m_pNotebook->GetPage(4);  // "COM 1"
    // The expected values build on one another, starting from both warnings on. The first column
    // picks the warning, 0 for the high baud rate and 1 for the connected port; 2 picks neither
    // and changes nothing. Sending 5 leaves the second warning off, and 1 turns it on.
    const struct
    {
        long which;
        int on;
        bool high, connected;
    } events[] = {{0, 0, false, true}, {1, 0, false, false}, {2, 1, false, false},
                  {0, 1, true, false}, {1, 5, true, false}, {1, 1, true, true}};
    for (const auto& e : events)
    {
        // A command event climbs from the page through the notebook to the frame. It is sent to
        // the page and not to the frame, so the test also covers this path.
        wxCommandEvent event(wxEVT_WARNING_PREFERENCE_CHANGED, 0);
        event.SetExtraLong(e.which);
        event.SetInt(e.on);
        event.SetEventObject(pPage);
        pPage->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(e.high, pFrame->m_bWarnHighBaudRate) << e.which << "/" << e.on;
        EXPECT_EQ(e.connected, pFrame->m_bWarnConnectedCOMPortDataBits) << e.which << "/" << e.on;
    }
    // The last row left this warning on. It is turned off so that the stored "0" differs from the
    // default and must have come from this run.
    pFrame->m_bWarnHighBaudRate = false;
    ASSERT_TRUE(CloseWindow(pFrame));
    EXPECT_EQ("0", ReadSettings()["WarnHighBaudRate"]);
}

TEST_F(ShellTest, QuitFromTheMenuClosesAndSaves)
{
    ShellFrame* pFrame = Start();
    SendCommand(pFrame, wxUtilityFrame::ID_MENU_QUIT);
    // A closed frame is deleted later, from the event loop, so the test serves events until the
    // list of top-level windows is empty before it reads the file.
    EXPECT_TRUE(PumpUntil([]() { return wxTopLevelWindows.empty(); }));
    EXPECT_EQ("1.13", ReadSettings()["Version"]);
}

// ---------------------------------------------------------------------------
// Settings that cannot be written at close

// Everything under a folder: each file's content by its relative name, and
// each folder by its name followed by "/".
std::map<wxString, wxString> FolderContent(const wxString& strFolder,
                                              const wxString& strPrefix = wxEmptyString)
{
    std::map<wxString, wxString> content;
    wxDir dir(strFolder);
    wxString strName;
    // A folder that cannot be opened gives an empty map, the same as an empty folder. Hidden
    // entries are included, since a temporary file may well have a name that starts with a dot.
    for (bool bMore = dir.IsOpened() && dir.GetFirst(&strName, wxEmptyString,
                                                      wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         bMore; bMore = dir.GetNext(&strName))
    {
        const wxString strPath = strFolder + "/" + strName;
        if (wxDirExists(strPath))
        {
            content[strPrefix + strName + "/"] = wxString();
            // The prefix grows with each level, so a file "note" in the folder "a" is entered as
            // "a/note" and names from different folders cannot collide.
            for (const auto& entry : FolderContent(strPath, strPrefix + strName + "/"))
                content.insert(entry);
            continue;
        }
        // Latin-1 maps every byte to one character: the bytes as they are.
        wxString strBytes;
        wxFFile file(strPath, "rb");
        if (file.IsOpened())
            file.ReadAll(&strBytes, wxConvISO8859_1);
        // A file that cannot be opened is still entered, with empty content, so its appearance or
        // loss is noticed either way.
        content[strPrefix + strName] = strBytes;
    }
    return content;
}

// The settings changed in a run cannot be kept: the user is told once, with
// the file and the reason; no temporary file (it would hold the cipher key
// setting) stays behind, and whatever held the settings path stays as it was.
TEST_F(ShellTest, SettingsThatCannotBeWrittenAtCloseAreReportedAndLeaveNoTrace)
{
    const wxString strPath = SettingsFilePath();
    const wxString strFolder = wxFileName(strPath).GetPath();
    enum Cause
    {
        eREAD_ONLY_FOLDER,
        eFOLDER_AT_THE_PATH,
        eDISK_FULL
    };
    // Each case has the system error the message must quote. The full disk is imitated by a limit
    // on file size, so its error is EFBIG and not the ENOSPC of a real full disk.
    const struct
    {
        Cause eCause;
        const char* pszName;
        int nError;
    } cases[] = {{eREAD_ONLY_FOLDER, "read-only folder", EACCES},
                 {eFOLDER_AT_THE_PATH, "a folder at the path", EISDIR},
                 {eDISK_FULL, "disk full", EFBIG}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Each case begins without the file and the dialogs of the case before; a box left over
        // would break the exact comparison at the end.
        RemoveSettings();
        ClearDialogs();
        if (c.eCause == eFOLDER_AT_THE_PATH)
        {
            ASSERT_TRUE(wxFileName::Mkdir(strPath, 0755, wxPATH_MKDIR_FULL));
            // The note makes the folder at the settings path non-empty, so the check below can see
            // whether its content survived the failed write.
            wxFFile note(strPath + "/note", "wb");
            ASSERT_TRUE(note.Write(wxString("kept\n")));
        }
        else
            WriteSettings({{"BaudRate", "9600"}, {"KeyFixedPart", "00112233445566778899"}});

        ShellFrame* pFrame = Start();
        // Two settings are changed so that the close has something to write.
        pFrame->m_bWarnHighBaudRate = false;
        pFrame->m_strFileSavePath = "/srv/clocks";
        // Taken after the start and before the close, so that the comparison at the end shows just
        // what the close did.
        const std::map<wxString, wxString> before = FolderContent(strFolder);
        if (c.eCause == eREAD_ONLY_FOLDER)
        {
            // Mode 0500 still lets the owner list and enter the folder but not create or replace
            // anything in it. It is set after Start, so the start is not affected.
            ASSERT_EQ(0, ::chmod(strFolder.fn_str(), 0500));
            // Permission bits do not normally bind the superuser, so the test makes sure that the
            // hold is in force before it counts on EACCES. It ends with the block, before the
            // folder is opened again.
            FolderPermissionsHold hold;
            EXPECT_TRUE(hold.IsHeld());
            EXPECT_TRUE(CloseWindow(pFrame));
        }
        else if (c.eCause == eDISK_FULL)
        {
            // Covers just the close: the limit is gone at the end of the block, before the test
            // reads the folder again.
            FileSizeLimit limit;
            EXPECT_TRUE(CloseWindow(pFrame));
        }
        else
            EXPECT_TRUE(CloseWindow(pFrame));
        ::chmod(strFolder.fn_str(), 0700);

        std::vector<std::string> boxes;
        for (const DialogRecord& record : Dialogs())
            boxes.push_back((record.strCaption + ": " + record.strMessage).utf8_string());
        // The complete list is compared, so the check covers the wording and also that there was
        // one box in all, with none at the start.
        EXPECT_EQ(std::vector<std::string>{wxString::Format(
                                               "Message: The settings file '%s' could not be "
                                               "written: %s",
                                               strPath, std::strerror(c.nError))
                                               .utf8_string()},
                  boxes);
        EXPECT_EQ(before, FolderContent(strFolder));

        // The next case needs a plain file at this path, so the folder has to go first.
        if (c.eCause == eFOLDER_AT_THE_PATH)
            wxFileName::Rmdir(strPath, wxPATH_RMDIR_RECURSIVE);
    }
}

// ---------------------------------------------------------------------------
// Settings that cannot be read at start

void WriteBytes(const wxString& strPath, const std::string& bytes)
{
    // Binary mode and an explicit length keep the bytes exact, NUL characters and broken UTF-8
    // included. It is a void function because the fatal assertions need one.
    wxFFile file(strPath, "wb");
    ASSERT_TRUE(file.IsOpened());
    ASSERT_EQ(bytes.size(), file.Write(bytes.data(), bytes.size()));
}

// Settings the program cannot take in (the user may not read them, or they
// are shaped as no settings file of the program is) would be lost if the
// file were written at close: the user is told once, with the file and the
// reason, the program runs on its defaults, and the file stays as it was.
TEST_F(ShellTest, SettingsThatCannotBeReadAreReportedOnceAndLeftAsTheyWere)
{
    const wxString strPath = SettingsFilePath();
    const wxString strFolder = wxFileName(strPath).GetPath();
    const std::string settings =
        "BaudRate=9600\nFileSavePath=/home/tech/clocks\nKeyFixedPart=00112233445566778899\n";
    // Text the program cannot decode in full would be written back changed,
    // or cut short at a NUL.
    std::string utf16 = "\xFF\xFE";
    // Each plain character is followed by a zero byte, the little-endian order that the mark 0xFF
    // 0xFE announces: 'B' becomes 0x42 0x00.
    for (char c : settings)
        utf16 += std::string(1, c) + '\0';
    const std::string KEY = "KeyFixedPart=00112233445566778899\n";
    const struct
    {
        const char* pszName;
        std::string text;
        mode_t fileMode;
        mode_t folderMode;
        std::string reason;
    } cases[] = {
        {"UTF-16 with its mark", utf16, 0600, 0700,
         "Its text is encoded as UTF-16, which this program does not read"},
        {"UTF-8 mark and a Latin-1 byte", "\xEF\xBB\xBF" + KEY + "FileSavePath=/home/j\xF6rg\n",
         0600, 0700, "Line 2 is not UTF-8 text (byte 0xF6)"},
        {"a NUL line", "BaudRate=9600\n" + std::string(1, '\0') + "\n" + KEY, 0600, 0700,
         "Line 2 holds a NUL character"},
        {"a stray byte", KEY + "FileSavePath=/home/j\xC3\xB6rg/clocks\n\xFF\n", 0600, 0700,
         "Line 3 is not UTF-8 text (byte 0xFF)"},
        {"file not readable", settings, 0000, 0700, std::strerror(EACCES)},
        {"folder not searchable", settings, 0600, 0000, std::strerror(EACCES)},
        {"a key given again, with a leading '!'", settings + "!FileSavePath=/srv/clocks\n", 0600,
         0700, "Line 4 gives the key 'FileSavePath' again, with a leading '!'"},
        {"groups nested deeply", settings + DeeplyNestedGroupHeader(), 0600, 0700,
         "Groups nested more than 8 levels deep"},
        {"too large", settings + std::string(2 * 1024 * 1024, '\n'), 0600, 0700,
         "Larger than 1024 KB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        RemoveSettings();
        ClearDialogs();
        ASSERT_TRUE(wxFileName::Mkdir(strFolder, 0700, wxPATH_MKDIR_FULL));
        WriteBytes(strPath, c.text);
        // Set after the bytes are written, since mode 0000 would keep the test itself from writing
        // the file.
        ASSERT_EQ(0, ::chmod(strPath.fn_str(), c.fileMode));
        // Must come before the folder is closed in the next step; a folder that cannot be opened
        // would yield an empty map.
        const std::map<wxString, wxString> before = FolderContent(strFolder);
        ASSERT_EQ(0, ::chmod(strFolder.fn_str(), c.folderMode));
        {
            FolderPermissionsHold hold;
            EXPECT_TRUE(hold.IsHeld());
            ShellFrame* pFrame = Start();
            // Defaults throughout, the window's place included.
            EXPECT_EQ(wxString(), pFrame->m_strFileSavePath);
            int nScreenWidth = 0, nScreenHeight = 0;
            wxDisplaySize(&nScreenWidth, &nScreenHeight);
            const wxRect rect = pFrame->GetRect();
            // Centred means equal margins, so twice the left edge plus the width is about the
            // screen width. The tolerance absorbs halved odd pixels: a window 801 wide on a screen
            // of 1280 stands at 239, and 2 * 239 + 801 is 1279.
            EXPECT_NEAR(nScreenWidth, 2 * rect.x + rect.width, 2);
            EXPECT_NEAR(nScreenHeight, 2 * rect.y + rect.height, 2);
            // Gives the close a changed setting that it would normally save. The folder comparison
            // shows that it did not.
            pFrame->m_strFileSavePath = "/srv/clocks";
            EXPECT_TRUE(CloseWindow(pFrame));
        }
        ::chmod(strFolder.fn_str(), 0700);

        std::vector<std::string> boxes;
        for (const DialogRecord& record : Dialogs())
            boxes.push_back((record.strCaption + ": " + record.strMessage).utf8_string());
        // One box for start and close together: the close stays silent because the message at the
        // start has already said that the file is left alone.
        EXPECT_EQ(std::vector<std::string>{"Message: The settings file '" + strPath.utf8_string() +
                                           "' cannot be read: " + c.reason +
                                           "\n\nThe program starts with its default settings "
                                           "and leaves the file as it is."},
                  boxes);
        // Compared inside EXPECT_TRUE so that a failure does not print both maps; the largest file
        // here is over two megabytes.
        EXPECT_TRUE(before == FolderContent(strFolder));
        ::chmod(strPath.fn_str(), 0600);
    }
}

// The program never writes a settings file larger than it reads: one that
// has reached the limit stays as it is at close, with a box, and is read
// at the next start.
TEST_F(ShellTest, SettingsAreNeverWrittenLargerThanTheyAreRead)
{
    const wxString strPath = SettingsFilePath();
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(strPath).GetPath(), 0700, wxPATH_MKDIR_FULL));
    std::string text = "KeyFixedPart=00112233445566778899\nFileSavePath=/home/tech\n";
    const std::string comment = "; " + std::string(1000, '-') + "\n";
    // Stops as soon as one more comment of 1003 bytes would reach the limit or pass it.
    while (text.size() + comment.size() < static_cast<size_t>(Config::STORE_FILE_SIZE_LIMIT))
        text += comment;
    // The last comment fills the rest exactly. Three bytes go to the semicolon, the blank and the
    // line end, so with 500 bytes left it gets 497 dashes.
    text += "; " + std::string(Config::STORE_FILE_SIZE_LIMIT - text.size() - 3, '-') + "\n";
    ASSERT_EQ(static_cast<size_t>(Config::STORE_FILE_SIZE_LIMIT), text.size());
    WriteBytes(strPath, text);

    ShellFrame* pFrame = Start();
    // A file of exactly the limit is still read; the limit is the largest size allowed, not the
    // first one refused.
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ("/home/tech", pFrame->m_strFileSavePath);
    // The new path is 18 characters longer than the stored one, which is enough to push the
    // rewritten file over the limit.
    pFrame->m_strFileSavePath = "/home/tech/clocks/site north";
    EXPECT_TRUE(CloseWindow(pFrame));
    std::vector<std::string> boxes;
    for (const DialogRecord& record : Dialogs())
        boxes.push_back((record.strCaption + ": " + record.strMessage).utf8_string());
    EXPECT_EQ(std::vector<std::string>{"Message: The settings file '" + strPath.utf8_string() +
                                       "' could not be written: The program could not read it "
                                       "back (Larger than 1024 KB)"},
              boxes);
    wxString strText;
    wxFFile file(strPath, "rb");
    ASSERT_TRUE(file.ReadAll(&strText, wxConvUTF8));
    EXPECT_TRUE(text == strText.utf8_string());

    // The box from the first close is dropped, so that the next check speaks for the second start
    // alone.
    ClearDialogs();
    pFrame = Start();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ("/home/tech", pFrame->m_strFileSavePath);
    EXPECT_TRUE(CloseWindow(pFrame));
}

// A settings text reads back as written through every start and Quit, with
// the characters at the edges of the planes and of the surrogate range, and
// those the toolkit stands in for bytes that are no UTF-8.
TEST_F(ShellTest, SettingsTextsOfEveryCharacterSurviveStartAndQuit)
{
    wxString strPath = "/home/";
    // 0xD7FF and 0xE000 enclose the surrogates, and 0xFFFF and 0x10000 meet where the second plane
    // begins. From 0x100000 to 0x1000FF the toolkit has one character for each raw byte; both ends
    // and one inside are tried, then the first one beyond. 0x10FFFF is the last code point there
    // is.
    for (unsigned u : {0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x100000u, 0x10000Fu, 0x1000FFu,
                       0x100100u, 0x10FFFFu})
        strPath << wxUniChar(u);
    const std::string line = "FileSavePath=" + strPath.utf8_string() + "\n";
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(SettingsFilePath()).GetPath(), 0700,
                                  wxPATH_MKDIR_FULL));
    WriteBytes(SettingsFilePath(), line);
    // The first run reads the bytes the test wrote, the second those the program wrote, so a
    // change made in writing shows at the latest in the second.
    for (int nRun = 1; nRun <= 2; ++nRun)
    {
        SCOPED_TRACE(nRun);
        ShellFrame* pFrame = Start();
        EXPECT_TRUE(Dialogs().empty()) << Dialogs().front().strMessage;
        EXPECT_EQ(strPath, pFrame->m_strFileSavePath);
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_QUIT);
        ASSERT_TRUE(PumpUntil([]() { return wxTopLevelWindows.empty(); }, 20000));
        EXPECT_TRUE(Dialogs().empty()) << Dialogs().front().strMessage;
        wxFFile file(SettingsFilePath(), "rb");
        ASSERT_TRUE(file.IsOpened());
        std::string bytes(static_cast<size_t>(file.Length()), '\0');
        ASSERT_EQ(bytes.size(), file.Read(&bytes[0], bytes.size()));
        // The line end put in front lets the search match a whole line from its beginning, even
        // when it is the first in the file.
        EXPECT_NE(std::string::npos, ("\n" + bytes).find("\n" + line)) << bytes;
    }
}

// A settings file kept elsewhere (a folder of dotfiles, say) and linked into
// place is written where the link leads, and the link stays; a link that
// leads nowhere is reported and left alone.
TEST_F(ShellTest, LinkedSettingsFileIsWrittenWhereTheLinkLeads)
{
    const wxString strPath = SettingsFilePath();
    const wxString strFolder = wxFileName(strPath).GetPath();
    // A sibling of the settings folder. The link texts start with "../" because a relative link is
    // resolved from the folder that holds it.
    const wxString strDotfiles = wxFileName(strFolder).GetPath() + "/dotfiles";
    const struct
    {
        const char* pszName;
        const char* pszLink;         // what the settings path links to
        const char* pszSecondLink;   // dotfiles/second links to this, when not null
        bool bDangling;
    } cases[] = {
        {"link", "../dotfiles/settings", nullptr, false},
        {"chain of links", "../dotfiles/second", "settings", false},
        {"link to nothing", "../dotfiles/missing", nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ClearDialogs();
        // Both folders are removed and made anew, so that links, files and modes from the case
        // before cannot affect this one.
        wxFileName::Rmdir(strFolder, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Rmdir(strDotfiles, wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxFileName::Mkdir(strFolder, 0700, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxFileName::Mkdir(strDotfiles, 0700, wxPATH_MKDIR_FULL));
        // Written in the dangling case too, where the link points to a different name. There it
        // must come through untouched.
        WriteBytes(strDotfiles + "/settings", "KeyFixedPart=00112233445566778899\n");
        ASSERT_EQ(0, ::chmod((strDotfiles + "/settings").fn_str(), 0640));
        ASSERT_EQ(0, ::symlink(c.pszLink, strPath.fn_str()));
        if (c.pszSecondLink)
        {
            ASSERT_EQ(0, ::symlink(c.pszSecondLink, (strDotfiles + "/second").fn_str()));
        }
        // In the chain case the entry "second" is read through its link, so it has the content of
        // the settings file.
        const std::map<wxString, wxString> dotfilesBefore = FolderContent(strDotfiles);

        ShellFrame* pFrame = Start();
        pFrame->m_strFileSavePath = "/srv/clocks";
        EXPECT_TRUE(CloseWindow(pFrame));

        // readlink does not add a terminating zero. The array starts out as zeros and the last
        // byte is kept back, so the text is terminated even if it fills the rest.
        char aLink[256] = {};
        // readlink gives -1 for anything that is no link, so this also fails if the close put a
        // plain file in its place.
        ASSERT_LT(0, ::readlink(strPath.fn_str(), aLink, sizeof(aLink) - 1));
        EXPECT_STREQ(c.pszLink, aLink);
        // Nothing but the link in the settings folder.
        wxArrayString aEntries;
        wxDir::GetAllFiles(strFolder, &aEntries, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_EQ(1u, aEntries.size());
        std::vector<std::string> boxes;
        for (const DialogRecord& record : Dialogs())
            boxes.push_back((record.strCaption + ": " + record.strMessage).utf8_string());
        if (c.bDangling)
        {
            EXPECT_EQ(std::vector<std::string>{"Message: The settings file '" +
                                               strPath.utf8_string() +
                                               "' could not be written: Symbolic link to "
                                               "'../dotfiles/missing', which does not exist"},
                      boxes);
            EXPECT_TRUE(dotfilesBefore == FolderContent(strDotfiles));
            // Nothing was written in this case, so there are no new settings, mode or names to
            // check.
            continue;
        }
        EXPECT_EQ(std::vector<std::string>{}, boxes);
        const std::map<wxString, wxString> settings = ReadSettings();
        EXPECT_EQ("/srv/clocks", settings.count("FileSavePath") ? settings.at("FileSavePath") : "");
        EXPECT_EQ("00112233445566778899",
                  settings.count("KeyFixedPart") ? settings.at("KeyFixedPart") : "");
        struct stat st;
        // lstat does not follow links, so the target itself must still be a regular file.
        ASSERT_EQ(0, ::lstat((strDotfiles + "/settings").fn_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(0640u, st.st_mode & 07777);
        // No temporary file left beside the target either.
        std::vector<wxString> names;
        // Names alone are compared, because the content of the settings file was meant to change.
        for (const auto& entry : FolderContent(strDotfiles))
            names.push_back(entry.first);
        std::vector<wxString> expected;
        for (const auto& entry : dotfilesBefore)
            expected.push_back(entry.first);
        EXPECT_EQ(expected, names);
    }
    wxFileName::Rmdir(strDotfiles, wxPATH_RMDIR_RECURSIVE);
    wxRemoveFile(strPath);
}

// ---------------------------------------------------------------------------
// Window geometry

TEST_F(ShellTest, FirstStartIsCentredAtTheFittedSize)
{
    ShellFrame* pFrame = Start();
    int nScreenWidth = 0, nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);
    const wxRect rect = pFrame->GetRect();
    // The minimum size is the size fitted to the content, so a first start opens no larger than it
    // has to.
    EXPECT_EQ(pFrame->GetMinSize(), rect.GetSize());
    EXPECT_NEAR(nScreenWidth, 2 * rect.x + rect.width, 2);
    EXPECT_NEAR(nScreenHeight, 2 * rect.y + rect.height, 2);
    // The frame's own record of its position must match where the window really is.
    EXPECT_EQ(rect.GetPosition(),
              wxPoint(pFrame->m_nWindowXPosition, pFrame->m_nWindowYPosition));
}

TEST_F(ShellTest, StoredPositionIsClampedToTheScreen)
{
    int nScreenWidth = 0, nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);
    // A row says for each axis whether the window must touch the far edge or stand at a fixed
    // place. Negative positions go to 0. In the last row the width is first cut to the screen
    // width, which leaves no room to move, so x becomes 0 instead of the right edge.
    const struct
    {
        const char *x, *y, *width;
        bool right, bottom;  // against the right / bottom edge
        int fixedX, fixedY;  // otherwise this position
    } cases[] = {{"5000", "6000", nullptr, true, true, 0, 0},
                 {"-32000", "-32000", nullptr, false, false, 0, 0},
                 {"40", "30", nullptr, false, false, 40, 30},
                 {"40", "5000", nullptr, false, true, 40, 0},
                 // a stored width beyond the screen is limited to it first
                 {"5000", "30", "100000", false, false, 0, 30}};
    for (const auto& c : cases)
    {
        std::map<wxString, wxString> settings = {{"WindowXPosition", c.x},
                                                 {"WindowYPosition", c.y}};
        if (c.width)
            settings["WindowWidth"] = c.width;
        WriteSettings(settings);
        ShellFrame* pFrame = Start();
        const wxRect rect = pFrame->GetRect();
        // The window opens at its fitted size wherever it is placed.
        EXPECT_EQ(pFrame->GetMinSize(), rect.GetSize());
        // On a screen 1280 wide, a window 800 wide stored at 5000 must come to stand at 480.
        const int nX = c.right ? nScreenWidth - rect.width : c.fixedX;
        const int nY = c.bottom ? nScreenHeight - rect.height : c.fixedY;
        EXPECT_EQ(wxPoint(nX, nY), rect.GetPosition()) << c.x << "," << c.y;
        EXPECT_EQ(rect.GetPosition(),
                  wxPoint(pFrame->m_nWindowXPosition, pFrame->m_nWindowYPosition));
        if (c.width)
        {
            // The member holds the stored width cut to the screen, although the window itself
            // opens at its fitted size.
            EXPECT_EQ(nScreenWidth, pFrame->m_nWindowWidth);
        }
        // The frame has to be gone before the next row writes its settings and starts another.
        DestroyAllWindows();
    }
}

// ---------------------------------------------------------------------------
// Closing while a worker runs

// A frame whose worker stands in for a device operation: it asks for a
// password (or just reports progress) the way the Device does, and the GUI
// side answers the way the progress handling does.
class WorkerFrame : public ShellFrame
{
public:
    enum Mode
    {
        eREPORT,          // posts progress for a while, then ends
        ePROMPT,          // asks for a password; the GUI shows a prompt
        ePAUSE_NO_PROMPT  // asks for a password; the GUI only pauses it
    };

    explicit WorkerFrame(Mode mode) : m_Mode(mode)
    {
        // Handlers added with Bind are tried before those in an event table. OnWorkerEvent does
        // not call Skip, so the worker's events stop here and do not reach a handler of the base
        // frame for the same id.
        Bind(wxEVT_THREAD, &WorkerFrame::OnWorkerEvent, this, ID_WORKER_THREAD);
    }

    bool StartWorker()
    {
        // CreateThread just prepares the thread; Run makes Entry begin. A joinable thread does not
        // delete itself, so somebody must wait for it, which is what closing the frame has to do.
        return CreateThread(wxTHREAD_JOINABLE) == wxTHREAD_NO_ERROR &&
               GetThread()->Run() == wxTHREAD_NO_ERROR;
    }

    // The results are static because the tests read them after the frame is deleted, and atomic
    // because the worker writes some of them while the GUI thread may read. A state of -1 means
    // that no worker has finished yet.
    static std::atomic<int> s_nFinalAuthState;
    static std::atomic<bool> s_bWorkerEnded;
    static std::atomic<int> s_nEventsHandled;
    static std::atomic<int> s_nPromptResult;

    // Runs in the worker thread, so it touches no window and speaks to the GUI through queued
    // events and the device's authentication state.
    wxThread::ExitCode Entry() override
    {
        if (m_Mode == eREPORT)
        {
            // Twenty reports, from 0 to 95 percent, with 15 ms between them. A request to end
            // would cut the series short, so the count of 20 in the test shows that the close let
            // the worker finish.
            for (int i = 0; i < 20 && !GetThread()->TestDestroy(); ++i)
            {
                wxThreadEvent event(wxEVT_THREAD, ID_WORKER_THREAD);
                event.SetInt(i * 5);
                event.SetExtraLong(ePROGRESS_PERCENT);
                // QueueEvent may be called from another thread and takes ownership of what it is
                // given, so it gets a copy on the heap and not the local event.
                QueueEvent(event.Clone());
                wxMilliSleep(15);
            }
        }
        else
        {
            // Set before the request is queued. If it came later, the GUI could answer first, the
            // answer would be overwritten, and the loop below would wait for a second one.
            m_Device.SetAuthState(eAUTH_PROMPTING);
            wxThreadEvent event(wxEVT_THREAD, ID_WORKER_THREAD);
            event.SetExtraLong(ePROGRESS_PASSWORD_REQUIRED);
            event.SetString("Enter the Administrator password");
            QueueEvent(event.Clone());
            // Leaves as soon as the state is no longer prompting, whether a password was given or
            // the request was cancelled. The low byte alone holds the state compared here.
            while ((m_Device.GetAuthState() & 0xFF) == eAUTH_PROMPTING)
            {
                GetThread()->TestDestroy();  // where a pause takes effect
                wxMilliSleep(5);
            }
        }
        // The Device and the port are still in use up to here.
        s_nFinalAuthState = m_Device.GetAuthState() & 0xFF;
        // Set last, so whoever sees that the worker has ended also finds its final state stored.
        s_bWorkerEnded = true;
        return 0;
    }

private:
    void OnWorkerEvent(wxThreadEvent& event)
    {
        // Counts every event, password requests included; one test waits for this count to leave
        // zero.
        ++s_nEventsHandled;
        if (event.GetExtraLong() != ePROGRESS_PASSWORD_REQUIRED)
            return;
        // Only a request: the worker stops at its next TestDestroy, which its waiting loop calls
        // on every round.
        GetThread()->Pause();
        if (m_Mode == ePAUSE_NO_PROMPT)
            return;
        wxPasswordEntryDialog dialog(this, event.GetString(), "Password Required", wxEmptyString,
                                     wxOK | wxCANCEL | wxCENTRE);
        // The prompt serves events while it is open, so the frame can be told to close before this
        // call returns. The test for closing during a prompt depends on that.
        const int nResult = ShowPasswordPrompt(dialog);
        s_nPromptResult = nResult;
        if (nResult == wxID_OK)
        {
            // The password goes in before the state changes, since the state is what lets the
            // worker carry on.
            m_Device.SetPassword(dialog.GetValue());
            m_Device.SetAuthState(eAUTH_SEND_PASSWORD);
        }
        else
            m_Device.SetAuthState(eAUTH_CANCELLED);
        // Asked again because events were served during the prompt and the thread may be gone by
        // now. The answer is already in place, so a resumed worker leaves its loop at the next
        // look.
        if (GetThread())
            GetThread()->Resume();
    }

    Mode m_Mode;
};

std::atomic<int> WorkerFrame::s_nFinalAuthState{-1};
std::atomic<bool> WorkerFrame::s_bWorkerEnded{false};
std::atomic<int> WorkerFrame::s_nEventsHandled{0};
std::atomic<int> WorkerFrame::s_nPromptResult{0};

class CloseWithWorkerTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The static results outlive each frame, so values from the test before would otherwise
        // pass for this one's.
        WorkerFrame::s_nFinalAuthState = -1;
        WorkerFrame::s_bWorkerEnded = false;
        WorkerFrame::s_nEventsHandled = 0;
        WorkerFrame::s_nPromptResult = 0;
    }

    WorkerFrame* StartWorkerFrame(WorkerFrame::Mode mode)
    {
        WorkerFrame* pFrame = new WorkerFrame(mode);
        pFrame->Show();
        // Start-up events are served before the worker begins, so its own events are not mixed up
        // with them.
        PumpEvents(20);
        // A check that does not end the function, because the fatal kind cannot be used where a
        // value is returned.
        EXPECT_TRUE(pFrame->StartWorker());
        return pFrame;
    }
};

TEST_F(CloseWithWorkerTest, CloseWaitsForARunningWorkerAndServesItsEvents)
{
    WorkerFrame* pFrame = StartWorkerFrame(WorkerFrame::eREPORT);
    // False means that the frame may refuse to close. The close has to get past its worker by
    // waiting for it.
    pFrame->Close(false);
    // The close returned only after the worker ended, with its reports served.
    EXPECT_TRUE(WorkerFrame::s_bWorkerEnded);
    EXPECT_TRUE(PumpUntil([]() { return wxTopLevelWindows.empty(); }));
    // All twenty reports were handled, so the close went on serving events while it waited instead
    // of blocking the GUI thread.
    EXPECT_EQ(20, WorkerFrame::s_nEventsHandled);
    EXPECT_EQ("1.13", ReadSettings()["Version"]);
}

TEST_F(CloseWithWorkerTest, CloseDuringAPasswordPromptCancelsItAndJoinsTheWorker)
{
    WorkerFrame* pFrame = StartWorkerFrame(WorkerFrame::ePROMPT);
    DialogAnswer answer;
    answer.bShow = true;
    // Runs while the prompt is open, so the close begins inside the handler that is showing the
    // prompt. The close has to end the prompt first, let that handler return and then finish.
    answer.whileShown = [pFrame](wxDialog*) { pFrame->Close(false); };
    ScriptAnswer(answer);

    // Drives the whole sequence: the queued request reaches the handler, the prompt opens, the
    // scripted answer closes the frame, and the worker ends before the window goes. The longer
    // limit leaves time for that.
    EXPECT_TRUE(PumpUntil([]() { return wxTopLevelWindows.empty(); }, 10000));
    ASSERT_EQ(1u, Dialogs().size());
    EXPECT_EQ("Password Required", Dialogs()[0].strCaption);
    EXPECT_EQ(wxID_CANCEL, WorkerFrame::s_nPromptResult);
    EXPECT_TRUE(WorkerFrame::s_bWorkerEnded);
    // The worker itself saw the cancelled state, so it ended by its normal way out and was not
    // killed.
    EXPECT_EQ(eAUTH_CANCELLED, WorkerFrame::s_nFinalAuthState);
    EXPECT_EQ("1.13", ReadSettings()["Version"]);
}

TEST_F(CloseWithWorkerTest, CloseWhileTheWorkerIsPausedLetsItEndAsCancelled)
{
    WorkerFrame* pFrame = StartWorkerFrame(WorkerFrame::ePAUSE_NO_PROMPT);
    // The count rises at the top of the handler, but this condition is looked at from the same
    // thread, so the handler has returned and its Pause has been called by then.
    ASSERT_TRUE(PumpUntil([]() { return WorkerFrame::s_nEventsHandled > 0; }));
    ASSERT_TRUE(pFrame->GetThread()->IsPaused());
    // Nobody answers the request in this mode. The close itself has to mark it as cancelled and
    // resume the worker, or the waiting loop in Entry would not end and the close would wait with
    // it.
    pFrame->Close(false);
    EXPECT_TRUE(WorkerFrame::s_bWorkerEnded);
    EXPECT_EQ(eAUTH_CANCELLED, WorkerFrame::s_nFinalAuthState);
    EXPECT_TRUE(PumpUntil([]() { return wxTopLevelWindows.empty(); }));
}
}
