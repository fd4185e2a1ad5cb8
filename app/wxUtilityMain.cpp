// wxUtilityFrame: the window itself, its menus, tool bar and status bar,
// where it is placed on the screen, and the frame's window events.
#include "wxUtilityMain.h"

#include <wx/aboutdlg.h>
#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/fs_arc.h>
#include <wx/filesys.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdlib>

#include "Config.h"
#include "wxUtilityFrameShared.h"

// Generated at build time from app/resources/*.png.
const unsigned char* FindEmbeddedResource(const char* name, size_t* size);

namespace
{
// Field 0 stretches, field 1 holds the password marker and fields 2 to 4 hold port name, baud rate
// and framing. UpdateSerialStatus writes its three texts at index i + 2, so this count and that
// layout have to change together.
const int STATUS_FIELDS = 5;
}

// The ids are handed out at run time, so they cannot serve as case labels. They are defined ahead
// of the event table because statics in one source file are initialised in order, and the table
// takes ID_MENU_FORGET_PASSWORD by value. A command's menu item and its tool have different ids,
// and both have to be connected to the handler.
const long wxUtilityFrame::ID_NOTEBOOK1 = wxNewId();
const long wxUtilityFrame::ID_MENU_OPEN = wxNewId();
const long wxUtilityFrame::ID_MENU_SAVE = wxNewId();
const long wxUtilityFrame::ID_MENU_QUIT = wxNewId();
const long wxUtilityFrame::ID_MENU_READ = wxNewId();
const long wxUtilityFrame::ID_MENU_WRITE = wxNewId();
const long wxUtilityFrame::ID_MENU_VERIFY = wxNewId();
const long wxUtilityFrame::ID_MENU_LEARN_MODE = wxNewId();
const long wxUtilityFrame::ID_MENU_RELOCK = wxNewId();
const long wxUtilityFrame::ID_MENU_UPLOAD_FIRMWARE = wxNewId();
const long wxUtilityFrame::ID_MENU_SERIAL_PORT = wxNewId();
const long wxUtilityFrame::ID_MENU_PREFERENCES = wxNewId();
const long wxUtilityFrame::ID_MENU_FORGET_PASSWORD = wxNewId();
const long wxUtilityFrame::ID_MENU_ABOUT = wxNewId();
const long wxUtilityFrame::ID_STATUSBAR1 = wxNewId();
const long wxUtilityFrame::ID_TOOL_OPEN = wxNewId();
const long wxUtilityFrame::ID_TOOL_SAVE = wxNewId();
const long wxUtilityFrame::ID_TOOL_READ = wxNewId();
const long wxUtilityFrame::ID_TOOL_WRITE = wxNewId();
const long wxUtilityFrame::ID_TOOL_VERIFY = wxNewId();
const long wxUtilityFrame::ID_TOOL_LEARN_MODE = wxNewId();
const long wxUtilityFrame::ID_TOOL_RELOCK = wxNewId();
const long wxUtilityFrame::ID_TOOL_UPLOAD_FIRMWARE = wxNewId();
const long wxUtilityFrame::ID_TOOLBAR1 = wxNewId();

// The event's extra long names the warning, a SerialPortWarning value, and its int carries the new
// state, where 1 means on. OnWarningPreferenceChanged unpacks both.
wxDEFINE_EVENT(wxEVT_WARNING_PREFERENCE_CHANGED, wxCommandEvent);

// These rows bind the worker thread, window and update events. The menu and tool commands are
// connected one by one in the constructor instead, so a new command belongs there.
wxBEGIN_EVENT_TABLE(wxUtilityFrame, wxFrame)
    EVT_THREAD(ID_WORKER_THREAD, wxUtilityFrame::OnThreadUpdate)
    EVT_CLOSE(wxUtilityFrame::OnClose)
    EVT_UPDATE_UI(ID_MENU_FORGET_PASSWORD, wxUtilityFrame::OnUpdateForgetPassword)
    EVT_COMMAND(wxID_ANY, wxEVT_WARNING_PREFERENCE_CHANGED,
                wxUtilityFrame::OnWarningPreferenceChanged)
    EVT_SIZE(wxUtilityFrame::OnSize)
    EVT_IDLE(wxUtilityFrame::OnIdle)
wxEND_EVENT_TABLE()

wxBitmap* LoadResourcePngBitmap(const wxString& strName)
{
    // The caller owns the returned bitmap and must delete it. The result is null when the name is
    // unknown, the data is empty or the PNG cannot be decoded.
    size_t nSize = 0;
    const unsigned char* pData = FindEmbeddedResource(strName.utf8_str(), &nSize);
    if (!pData || nSize == 0)
        return nullptr;
    // The image handler list is shared by the whole process and takes ownership of what is added,
    // so the handler goes in just once, on the first load that finds none.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The stream reads the compiled-in bytes in place, without copying them. That works because
    // the image is fully decoded before this function returns.
    wxMemoryInputStream stream(pData, nSize);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk())
        return nullptr;
    return new wxBitmap(image);
}

namespace
{
// A compiled-in image, or a transparent one of the same size when it is
// missing, so the window still builds.
wxBitmap ResourceBitmapOrBlank(const char* pName, int nSize)
{
    // nSize matters for the blank replacement alone: an image that is found keeps its own
    // dimensions, whatever size was asked for.
    wxBitmap* pBitmap = LoadResourcePngBitmap(pName);
    if (pBitmap)
    {
        // wxBitmap copies share their data by reference count, so deleting the heap object leaves
        // the returned bitmap intact.
        wxBitmap bitmap(*pBitmap);
        delete pBitmap;
        return bitmap;
    }
    wxImage blank(nSize, nSize);
    // A new wxImage has no alpha channel and GetAlpha would return null, so the channel is created
    // first. It holds one byte per pixel, 256 for a 16 by 16 image, and zero in each of them makes
    // the image fully transparent.
    blank.InitAlpha();
    std::fill(blank.GetAlpha(), blank.GetAlpha() + nSize * nSize, 0);
    return wxBitmap(blank);
}

// The settings store's application name: the title without its blanks.
wxString ApplicationNameFromTitle(const wxString& strTitle)
{
    // Only the space character is removed: "My Tool" becomes "MyTool". A title that is empty or
    // made up of spaces leaves nothing, and the built-in name is used instead.
    wxString strName = strTitle;
    strName.Replace(" ", "");
    return strName.empty() ? wxString(Config::APPLICATION_NAME) : strName;
}

// The cipher key's fixed part is needed before the Device exists, so it is
// read on its own, ahead of the rest of the settings.
const uint8_t* LoadKeyFixedPart(const wxString& strTitle, uint8_t* pKey)
{
    // This is the frame's first use of the settings file, so the library's
    // logging goes off here already: a damaged file must not bring up a log
    // window.
    wxLog::EnableLogging(false);
    // The name is derived exactly as in the constructor, so the key part and the other settings
    // are looked up under the same application name. The buffer is returned so that the call can
    // stand as an argument in the constructor's initialiser list.
    Config::ReadKeyFixedPart(ApplicationNameFromTitle(strTitle), pKey);
    return pKey;
}

// The width a status field needs for a text: the text as the status bar
// measures it, plus the field's inner margins, without which the last
// characters are cut off.
int StatusTextWidth(wxStatusBar* pStatusBar, const wxString& strText)
{
    // With a border of 2 the margins come to 2 * 2 + 10 = 14 pixels, so a text measuring 50 pixels
    // asks for a field of 64.
    const int nFieldMargins = 2 * pStatusBar->GetBorderX() + 10;
    return pStatusBar->GetTextExtent(strText).GetWidth() + nFieldMargins;
}
}

// The order of the steps matters. The key part is read while m_Device is being constructed, the
// settings store is opened before the window exists, and the native window is made by Create,
// since the default wxFrame constructor makes none. The notebook, sizer and bars follow, then
// LoadConfig, and last the window geometry, which depends on both the loaded values and the fitted
// size. The id argument is ignored. The worker thread is joinable, so it has to be joined before
// the frame goes away.
wxUtilityFrame::wxUtilityFrame(wxWindow* pParent, wxWindowID /*id*/, const wxString& strTitle)
    : wxFrame(),
      wxThreadHelper(wxTHREAD_JOINABLE),
      m_strTitle(strTitle),
      m_nConfigFileVersion(0),
      m_Device(LoadKeyFixedPart(strTitle, m_aKeyFixedPart)),
      m_bRelayoutPending(false),
      m_pConfig(nullptr),
      m_pProgressDialog(nullptr),
      m_nWindowWidth(0),
      m_nWindowHeight(0),
      m_nWindowXPosition(0),
      m_nWindowYPosition(0),
      m_bWarnHighBaudRate(Config::DEFAULT_WARN_HIGH_BAUD_RATE),
      m_bWarnConnectedCOMPortDataBits(Config::DEFAULT_WARN_CONNECTED_COM_PORT_DATA_BITS),
      m_bClearPasswordAfterEachOperation(Config::DEFAULT_CLEAR_PASSWORD_AFTER_EACH_OPERATION),
      m_bDisplayOperationSuccessMessage(Config::DEFAULT_DISPLAY_OPERATION_SUCCESS_MESSAGE),
      m_bRememberPreviousAdministratorPassword(
          Config::DEFAULT_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD),
      m_bIgnoreSecondaryFirmwareReadErrors(Config::DEFAULT_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS),
      m_nAfterWriteDeviceOperation(Config::DEFAULT_AFTER_WRITE_DEVICE_OPERATION),
      m_bIgnoreCommunicationProtocolIncompatibilities(
          Config::DEFAULT_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES),
      m_bIgnoreFirmwareVersionIncompatibilities(
          Config::DEFAULT_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES),
      m_pNotebook(nullptr), m_pMenuBar(nullptr), m_pFileMenu(nullptr), m_pDeviceMenu(nullptr),
      m_pSettingsMenu(nullptr), m_pHelpMenu(nullptr), m_pToolBar(nullptr),
      m_pStatusBar(nullptr), m_pBoxSizer(nullptr),
      m_pMenuOpen(nullptr), m_pMenuSave(nullptr), m_pMenuQuit(nullptr), m_pMenuRead(nullptr),
      m_pMenuWrite(nullptr), m_pMenuVerify(nullptr), m_pMenuLearnMode(nullptr),
      m_pMenuRelock(nullptr), m_pMenuUploadFirmware(nullptr), m_pMenuSerialPort(nullptr),
      m_pMenuPreferences(nullptr), m_pMenuForgetPassword(nullptr), m_pMenuAbout(nullptr),
      m_pToolOpen(nullptr), m_pToolSave(nullptr), m_pToolRead(nullptr), m_pToolWrite(nullptr),
      m_pToolVerify(nullptr), m_pToolLearnMode(nullptr), m_pToolRelock(nullptr),
      m_pToolUploadFirmware(nullptr),
      m_pActivePrompt(nullptr),
      m_bClosing(false),
      m_CloseRetryTimer(this),
      m_bShownOnce(false)
{
    // The Device holds its own copy of the key part.
    std::fill(m_aKeyFixedPart, m_aKeyFixedPart + sizeof(m_aKeyFixedPart), 0);

    // The program reports its own failures in message boxes; library log
    // windows (settings file, images) would only confuse the user.
    wxLog::EnableLogging(false);
    m_bRelayoutPending = false;

    // The path is kept so that the message below can tell the user which file is meant. That
    // message appears before the frame is created, so it is given no parent window.
    const wxString strApplication = ApplicationNameFromTitle(m_strTitle);
    m_strSettingsPath = Config::GetSettingsFilePath(strApplication);
    wxString strSettingsProblem;
    // After a failure m_pConfig stays null while the window is built as usual, so code that uses
    // the store has to allow for a null pointer.
    m_pConfig = Config::CreateStore(strApplication, &strSettingsProblem);
    // Settings that cannot be read would be lost if the file were written at
    // close: this run goes without a store, and the user learns why.
    if (!m_pConfig)
        wxMessageBox(wxString::Format(_("The settings file '%s' cannot be read: %s\n\nThe program "
                                        "starts with its default settings and leaves the file as "
                                        "it is."),
                                      m_strSettingsPath, strSettingsProblem),
                     _("Message"), wxOK | wxCENTRE | wxICON_ERROR);

    m_pProgressDialog = nullptr;
    m_strFileSavePath.clear();
    m_strFileSaveName.clear();
    m_strFirmwarePath.clear();
    m_strFirmwareName.clear();
    m_strVerifyConfigPath.clear();

    // Child windows need this native window as their parent, so nothing can be added to the frame
    // earlier. Size events may already arrive from here on, while m_pNotebook is still null;
    // OnSize checks for that.
    Create(pParent, wxID_ANY, m_strTitle, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
               wxCLOSE_BOX,
           "wxID_ANY");

    {
        wxIcon icon;
        icon.CopyFromBitmap(ResourceBitmapOrBlank("IDI_ICON_AA", 48));
        SetIcon(icon);
    }

    // The notebook is the sizer's single item with proportion 1 and wxEXPAND, so it takes whatever
    // room the menu, tool and status bars leave.
    m_pBoxSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pNotebook = new wxNotebook(this, ID_NOTEBOOK1, wxDefaultPosition, wxDefaultSize,
                                 wxNB_MULTILINE, "ID_NOTEBOOK1");
    m_pBoxSizer->Add(m_pNotebook, 1, wxEXPAND, 0);
    SetSizer(m_pBoxSizer);

    // CreateToolBarTools sets a minimum size on m_pBoxSizer, so the sizer must exist by now.
    // UpdateMenus further down uses the items, tools and bars made by these three calls without
    // checking them for null.
    CreateMenus();
    CreateStatusBarFields();
    CreateToolBarTools();

    // Fit comes after the tool bar has given the sizer its minimum width, so the fitted window is
    // wide enough for the tools.
    m_pBoxSizer->Fit(this);
    m_pBoxSizer->SetSizeHints(this);
    Centre(wxBOTH);

    // A menu item and its tool lead to the same handler. OnOperation serves six device commands
    // through twelve ids, so it has to recognise both ids of a command; a new operation needs two
    // Connect calls and two ids.
    Connect(ID_NOTEBOOK1, wxEVT_NOTEBOOK_PAGE_CHANGED,
            wxBookCtrlEventHandler(wxUtilityFrame::OnNotebookPageChanged));
    Connect(ID_MENU_OPEN, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOpenConfiguration));
    Connect(ID_MENU_SAVE, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnSaveConfiguration));
    Connect(ID_MENU_QUIT, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnQuit));
    Connect(ID_MENU_READ, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_MENU_WRITE, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_MENU_VERIFY, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_MENU_LEARN_MODE, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_MENU_RELOCK, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_MENU_UPLOAD_FIRMWARE, wxEVT_MENU,
            wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_MENU_SERIAL_PORT, wxEVT_MENU,
            wxCommandEventHandler(wxUtilityFrame::OnSerialPortSettings));
    Connect(ID_MENU_PREFERENCES, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnPreferences));
    Connect(ID_MENU_FORGET_PASSWORD, wxEVT_MENU,
            wxCommandEventHandler(wxUtilityFrame::OnForgetPassword));
    Connect(ID_MENU_ABOUT, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnAbout));
    Connect(ID_TOOL_OPEN, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOpenConfiguration));
    Connect(ID_TOOL_SAVE, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnSaveConfiguration));
    Connect(ID_TOOL_READ, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_TOOL_WRITE, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_TOOL_VERIFY, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_TOOL_LEARN_MODE, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_TOOL_RELOCK, wxEVT_MENU, wxCommandEventHandler(wxUtilityFrame::OnOperation));
    Connect(ID_TOOL_UPLOAD_FIRMWARE, wxEVT_MENU,
            wxCommandEventHandler(wxUtilityFrame::OnOperation));

    {
        // Widths above 30 are halved, so the four 60 pixel fields start at 30. Field 0 reports -1,
        // which fails the test and stays the stretching field. UpdateSerialStatus and
        // UpdatePasswordStatus widen the fields again when their texts need more room.
        int aWidths[STATUS_FIELDS];
        for (int i = 0; i < STATUS_FIELDS; ++i)
        {
            aWidths[i] = m_pStatusBar->GetStatusWidth(i);
            if (aWidths[i] > 30)
                aWidths[i] >>= 1;
        }
        m_pStatusBar->SetStatusWidths(STATUS_FIELDS, aWidths);
    }

    // At start this leaves Open and Upload Firmware enabled and turns off Save, Write, Verify,
    // Learn Mode and Re-lock. Read is not touched by UpdateMenus and keeps its enabled state.
    UpdateMenus(false);

    // These repeat the values of the initialiser list. They have to stay ahead of LoadConfig,
    // since assigning the defaults after it would overwrite loaded preferences.
    m_bWarnHighBaudRate = Config::DEFAULT_WARN_HIGH_BAUD_RATE;
    m_bWarnConnectedCOMPortDataBits = Config::DEFAULT_WARN_CONNECTED_COM_PORT_DATA_BITS;
    m_bClearPasswordAfterEachOperation = Config::DEFAULT_CLEAR_PASSWORD_AFTER_EACH_OPERATION;
    m_bDisplayOperationSuccessMessage = Config::DEFAULT_DISPLAY_OPERATION_SUCCESS_MESSAGE;
    m_bRememberPreviousAdministratorPassword =
        Config::DEFAULT_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD;
    m_bIgnoreSecondaryFirmwareReadErrors = Config::DEFAULT_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS;
    m_nAfterWriteDeviceOperation = Config::DEFAULT_AFTER_WRITE_DEVICE_OPERATION;
    m_bIgnoreCommunicationProtocolIncompatibilities =
        Config::DEFAULT_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES;
    m_bIgnoreFirmwareVersionIncompatibilities =
        Config::DEFAULT_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES;

    SetStatusFieldText(0, wxEmptyString);
    SetStatusFieldText(1, wxEmptyString);

    // The status is filled in last, so it shows the port name, baud rate and framing that the
    // serial interface holds after both the port search and LoadConfig. A count of zero or below
    // is shown as no port.
    const int nPorts = m_SerialInterface.EnumerateSerialPorts(true);
    LoadConfig();
    UpdateSerialStatus(nPorts < 1);

    {
        // Notebook pages refer to these images by position: 0 for no connection, 1 for not
        // connected, 2 for connected. The order of the Add calls must therefore not change.
        // AssignImageList hands the list to the notebook, which deletes it; SetImageList would
        // leave that to the frame.
        wxImageList* pImages = new wxImageList(16, 16, true, 1);
        pImages->Add(ResourceBitmapOrBlank("IDI_connection_none", 16));
        pImages->Add(ResourceBitmapOrBlank("IDI_connection_not_connected", 16));
        pImages->Add(ResourceBitmapOrBlank("IDI_connection_connected", 16));
        m_pNotebook->AssignImageList(pImages);
    }

    // SetSizeHints also fits the window to its contents again. ApplyWindowGeometry takes the size
    // it finds as the fitted size, so it has to come directly after this.
    m_pBoxSizer->SetSizeHints(this);
    ApplyWindowGeometry();

    // The zip handler serves any zip location opened through wxFileSystem
    // (firmware entries themselves are read straight from the zip stream).
    // The handler list is process-wide, so it is registered once.
    static bool s_bArchiveHandlerAdded = false;
    if (!s_bArchiveHandlerAdded)
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        s_bArchiveHandlerAdded = true;
    }

    m_Device.SetSerialInterface(&m_SerialInterface);
    // A request made outside a worker asks for the password itself; every
    // device operation runs on the worker and prompts through its events.
    m_Device.SetPasswordPrompter([](const wxString& strPrompt, wxString& strAnswer) {
        // The lambda captures nothing, so the dialog has no parent. Cancel returns false and
        // leaves strAnswer as it was; OK returns true even when the field was left empty.
        wxPasswordEntryDialog dialog(nullptr, strPrompt, _("Password Required"), wxEmptyString,
                                     wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        strAnswer = dialog.GetValue();
        // The text field is blanked once the answer has been copied out, so the password does not
        // stay in the control until the dialog is destroyed.
        dialog.SetValue(wxEmptyString);
        return true;
    });

    // Binding by the timer's id keeps other timers owned by this frame from reaching
    // OnCloseRetryTimer.
    Bind(wxEVT_TIMER, &wxUtilityFrame::OnCloseRetryTimer, this, m_CloseRetryTimer.GetId());
    Bind(wxEVT_SHOW, &wxUtilityFrame::OnFirstShow, this);
}

void wxUtilityFrame::OnFirstShow(wxShowEvent& event)
{
    // Skip lets the default handling of the show event go ahead, even when this handler has
    // nothing to do.
    event.Skip();
    if (!event.IsShown() || m_bShownOnce)
        return;
    m_bShownOnce = true;
    // GetRect is evaluated now, but the call runs later from the event loop. PlaceAfterFirstShow
    // can thus compare the rectangle at the show event with the one the window has settled into.
    CallAfter(&wxUtilityFrame::PlaceAfterFirstShow, GetRect());
}

void wxUtilityFrame::PlaceAfterFirstShow(wxRect rectBefore)
{
    // An unchanged size means the position worked out by ApplyWindowGeometry still fits, so the
    // window is not moved.
    if (GetSize() == rectBefore.GetSize())
        return;
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);
    // Twice the left edge plus the width is twice the window's centre, which equals the screen
    // width when the window is centred. Doubling avoids losing half pixels, and the tolerance of 2
    // allows one pixel off centre. On a screen 1920 wide, x = 559 and width 801 give 1919, a
    // difference of 1, so it counts as centred. Both axes must pass; otherwise the window is just
    // kept from running over the right and bottom edges.
    PlaceOnScreen(std::abs(2 * rectBefore.x + rectBefore.width - nScreenWidth) <= 2 &&
                  std::abs(2 * rectBefore.y + rectBefore.height - nScreenHeight) <= 2);
}

void wxUtilityFrame::PlaceOnScreen(bool bCentre)
{
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);
    // This is the window's real rectangle after showing, not the stored width and height, which
    // may no longer match it.
    const wxRect rect = GetRect();
    int nX = rect.x;
    int nY = rect.y;
    if (bCentre)
    {
        Centre(wxBOTH | wxCENTRE_ON_SCREEN);
        GetPosition(&nX, &nY);
    }
    else
    {
        // On a screen 1920 wide, a window 800 wide at x = 1300 would end at 2100, so it moves to
        // 1120. A window wider than the screen would give a negative result, and max puts it at 0
        // so that its left edge stays visible.
        if (nX + rect.width > nScreenWidth)
            nX = std::max(0, nScreenWidth - rect.width);
        if (nY + rect.height > nScreenHeight)
            nY = std::max(0, nScreenHeight - rect.height);
        Move(nX, nY);
    }
    // The stored position follows the move, so the members agree with where the window was placed.
    m_nWindowXPosition = nX;
    m_nWindowYPosition = nY;
}

wxUtilityFrame::~wxUtilityFrame()
{
    // OnClose has normally joined the worker and deleted the store already;
    // this covers a frame destroyed without a close request.  No events can
    // be served from here, so the worker is only released and joined.
    StopWorkerForClose(false);
    // Deleting a null pointer does nothing, so this also covers a run whose settings store could
    // not be created.
    delete m_pConfig;
    m_pConfig = nullptr;
}

void wxUtilityFrame::CreateMenus()
{
    // The bar owns its menus, the menus own their items, and the frame takes over the bar in
    // SetMenuBar. The member pointers are kept for later enabling and relabelling and must not be
    // deleted.
    m_pMenuBar = new wxMenuBar();

    m_pFileMenu = new wxMenu();
    m_pMenuOpen = m_pFileMenu->Append(ID_MENU_OPEN, _("&Open"),
                                      wxString::Format("Open %d Configuration File", MODEL_NUMBER));
    m_pMenuSave = m_pFileMenu->Append(ID_MENU_SAVE, _("&Save"),
                                      wxString::Format("Save %d Configuration File", MODEL_NUMBER));
    // The part of a label after the tab is the keyboard shortcut; wxWidgets reads it from the
    // text, so a translation has to keep it in a form it understands.
    m_pMenuQuit = m_pFileMenu->Append(ID_MENU_QUIT, _("Quit\tAlt-F4"), _("Quit the application"));
    m_pMenuBar->Append(m_pFileMenu, _("&File"));

    m_pDeviceMenu = new wxMenu();
    m_pMenuRead = m_pDeviceMenu->Append(ID_MENU_READ, _("Read"), _("Read Device Configuration"));
    m_pMenuWrite =
        m_pDeviceMenu->Append(ID_MENU_WRITE, _("Write"), _("Write Device Configuration"));
    m_pMenuVerify =
        m_pDeviceMenu->Append(ID_MENU_VERIFY, _("Verify"), _("Verify Device Configuration"));
    m_pDeviceMenu->AppendSeparator();
    m_pMenuLearnMode = m_pDeviceMenu->Append(ID_MENU_LEARN_MODE, _("Learn Mode"), wxEmptyString);
    // The item stays off until UpdateMenus finds a valid position lock record, which also decides
    // its label and help text.
    m_pMenuLearnMode->Enable(false);
    m_pMenuRelock = m_pDeviceMenu->Append(ID_MENU_RELOCK, _("Re-lock"),
                                          _("Spoofing detected but attempt a Re-lock"));
    m_pDeviceMenu->AppendSeparator();
    m_pMenuUploadFirmware =
        m_pDeviceMenu->Append(ID_MENU_UPLOAD_FIRMWARE, _("Upload Firmware"), _("Upload Firmware"));
    m_pMenuBar->Append(m_pDeviceMenu, _("&Device"));

    m_pSettingsMenu = new wxMenu();
    m_pMenuSerialPort =
        m_pSettingsMenu->Append(ID_MENU_SERIAL_PORT, _("Serial Port"), _("Serial Port Settings"));
    m_pMenuPreferences = m_pSettingsMenu->Append(ID_MENU_PREFERENCES, _("Preferences"),
                                                 _("Application Preferences"));
    m_pSettingsMenu->AppendSeparator();
    m_pMenuForgetPassword = m_pSettingsMenu->Append(ID_MENU_FORGET_PASSWORD, _("Forget Password"),
                                                    _("Forget current password"));
    m_pMenuForgetPassword->Enable(false);
    m_pMenuBar->Append(m_pSettingsMenu, _("&Settings"));

    m_pHelpMenu = new wxMenu();
    m_pMenuAbout = m_pHelpMenu->Append(ID_MENU_ABOUT, _("About\tF1"),
                                       _("Show info about this application"));
    m_pMenuBar->Append(m_pHelpMenu, _("Help"));

    SetMenuBar(m_pMenuBar);
}

void wxUtilityFrame::CreateStatusBarFields()
{
    m_pStatusBar = new wxStatusBar(this, ID_STATUSBAR1, wxSTB_SIZEGRIP, "ID_STATUSBAR1");
    // A negative width means a share of the space left over, a positive one a fixed number of
    // pixels. With a single negative entry, field 0 takes everything the other four leave.
    const int aWidths[STATUS_FIELDS] = {-1, 60, 60, 60, 60};
    const int aStyles[STATUS_FIELDS] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL,
                                        wxSB_NORMAL};
    // The field count has to be set before the styles, because SetStatusStyles expects as many
    // entries as the bar has fields.
    m_pStatusBar->SetFieldsCount(STATUS_FIELDS, aWidths);
    m_pStatusBar->SetStatusStyles(STATUS_FIELDS, aStyles);
    SetStatusBar(m_pStatusBar);
}

void wxUtilityFrame::CreateToolBarTools()
{
    m_pToolBar = new wxToolBar(this, ID_TOOLBAR1, wxDefaultPosition, wxDefaultSize,
                               wxTB_HORIZONTAL | wxNO_BORDER, "ID_TOOLBAR1");
    // The size is set before the tools are added, to match the 32 pixel images requested below.
    m_pToolBar->SetToolBitmapSize(wxSize(32, 32));

    const wxString strOpenHelp = wxString::Format("Open %d Configuration File", MODEL_NUMBER);
    const wxString strSaveHelp = wxString::Format("Save %d Configuration File", MODEL_NUMBER);

    m_pToolOpen = m_pToolBar->AddTool(ID_TOOL_OPEN, _("Open"),
                                      ResourceBitmapOrBlank("IDI_file_open", 32), wxNullBitmap,
                                      wxITEM_NORMAL, _("Open"), strOpenHelp);
    m_pToolSave = m_pToolBar->AddTool(ID_TOOL_SAVE, _("Save"),
                                      ResourceBitmapOrBlank("IDI_file_save", 32), wxNullBitmap,
                                      wxITEM_NORMAL, _("Save"), strSaveHelp);
    m_pToolBar->AddSeparator();
    m_pToolRead = m_pToolBar->AddTool(ID_TOOL_READ, _("Read"),
                                      ResourceBitmapOrBlank("IDI_device_read", 32), wxNullBitmap,
                                      wxITEM_NORMAL, _("Read"), _("Read Device Configuration"));
    m_pToolWrite = m_pToolBar->AddTool(ID_TOOL_WRITE, _("Write"),
                                       ResourceBitmapOrBlank("IDI_device_write", 32),
                                       wxNullBitmap, wxITEM_NORMAL, _("Write"),
                                       _("Write Device Configuration"));
    m_pToolVerify = m_pToolBar->AddTool(ID_TOOL_VERIFY, _("Verify"),
                                        ResourceBitmapOrBlank("IDI_device_verify", 32),
                                        wxNullBitmap, wxITEM_NORMAL, _("Verify"),
                                        _("Verify Device Configuration"));
    m_pToolBar->AddSeparator();
    m_pToolLearnMode = m_pToolBar->AddTool(ID_TOOL_LEARN_MODE, _("Learn Mode"),
                                           ResourceBitmapOrBlank("IDI_device_learn", 32),
                                           wxNullBitmap, wxITEM_NORMAL, _("Learn Mode"),
                                           _("Learn Mode"));
    m_pToolRelock = m_pToolBar->AddTool(ID_TOOL_RELOCK, _("Re-lock"),
                                        ResourceBitmapOrBlank("IDI_device_spoofrelock", 32),
                                        wxNullBitmap, wxITEM_NORMAL, _("Re-lock"),
                                        _("Spoofing Detected but attempt Re-lock"));
    m_pToolBar->AddSeparator();
    m_pToolUploadFirmware = m_pToolBar->AddTool(
        ID_TOOL_UPLOAD_FIRMWARE, _("Upload Firmware"),
        ResourceBitmapOrBlank("IDI_upload_firmware", 32), wxNullBitmap, wxITEM_NORMAL,
        _("Upload Firmware"), _("Upload Firmware"));
    // Tools show up only once Realize has run, so it must follow the last AddTool. The best width
    // read below also depends on it, since the tool layout is settled here.
    m_pToolBar->Realize();
    SetToolBar(m_pToolBar);
    // The window is never narrower than its tool bar, so no tool is hidden.
    m_pBoxSizer->SetMinSize(wxSize(m_pToolBar->GetBestSize().GetWidth(), -1));
}

void wxUtilityFrame::ApplyWindowGeometry()
{
    // The caller must have loaded the stored geometry and fitted the window already. The minimum
    // height may fall 76 pixels short of the fitted one: a window fitted at 900 by 700 can be
    // shrunk to 900 by 624.
    const wxSize fitted = GetSize();
    const int nReserve = 76;
    SetMinSize(wxSize(fitted.GetWidth(), fitted.GetHeight() - nReserve));

    int nScreenWidth = 0;
    int nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);

    // A stored size smaller than the minimum, zero included, gives way to the minimum, and the
    // screen size has the last word. With a fitted width of 900 and a stored width of 0 the result
    // is 900 on a screen 1920 wide, but 800 on one 800 wide.
    const int nWidth = std::min(nScreenWidth, std::max(m_nWindowWidth, fitted.GetWidth()));
    const int nHeight =
        std::min(nScreenHeight, std::max(m_nWindowHeight, fitted.GetHeight() - nReserve));
    SetSize(nWidth, nHeight);
    m_nWindowWidth = nWidth;
    m_nWindowHeight = nHeight;

    int nX = m_nWindowXPosition;
    int nY = m_nWindowYPosition;
    // One missing coordinate is enough to centre the window, since the other is of no use alone.
    // The position is then read back so that the members hold real coordinates instead of the
    // marker.
    if (nX == Config::GEOMETRY_MISSING || nY == Config::GEOMETRY_MISSING)
    {
        Centre(wxBOTH | wxCENTRE_ON_SCREEN);
        GetPosition(&nX, &nY);
    }
    else
    {
        // nWidth was limited to the screen width above, so this subtraction cannot go below zero;
        // PlaceOnScreen has no such limit and needs its max. For a screen of 1920, a width of 900
        // and x = 1500, the window moves to 1020.
        if (nX + nWidth > nScreenWidth)
            nX = nScreenWidth - nWidth;
        if (nY + nHeight > nScreenHeight)
            nY = nScreenHeight - nHeight;
        Move(nX, nY);
    }
    m_nWindowXPosition = nX;
    m_nWindowYPosition = nY;
}

// ---------------------------------------------------------------------------
// Menus, tool bar and status bar

void wxUtilityFrame::UpdateMenus(bool bEnable)
{
    // bEnable switches the commands that depend on the caller's state, while Open and Upload
    // Firmware stay available regardless. Menu items and tools do not follow each other, so a
    // state set here has to be repeated for the matching tool below.
    m_pMenuOpen->Enable(true);
    m_pMenuSave->Enable(bEnable);

    m_pMenuWrite->Enable(bEnable);
    m_pMenuVerify->Enable(bEnable);
    m_pMenuUploadFirmware->Enable(true);

    // The position mode is looked at only when its record is valid; otherwise the plain label is
    // shown and the command is disabled.
    const bool bPositionValid = m_Device.m_bPositionLockValid;
    wxString strLearn;
    if (!bPositionValid)
        strLearn = _("Learn Mode");
    else
    {
        // Mode 0 offers a start, 1 and 2 a restart, 3 a demo start or resume, and 4 or more a demo
        // restart. Both restart labels come from one translatable text with a slot: mode 2 gives
        // "Restart Learn Mode" and mode 5 "Restart Demo Learn Mode".
        const uint8_t ui8Mode = m_Device.m_PositionLock.ui8PositionMode;
        if (ui8Mode == 0)
            strLearn = _("Start Learn Mode");
        else if (ui8Mode <= 2)
            strLearn = wxString::Format(_("Restart %sLearn Mode"), wxEmptyString);
        else if (ui8Mode == 3)
            strLearn = _("Start/Resume Demo Learn Mode");
        else
            strLearn = wxString::Format(_("Restart %sLearn Mode"), "Demo ");
    }
    const bool bLearnEnabled = bPositionValid && bEnable;
    m_pMenuLearnMode->Enable(bLearnEnabled);
    m_pMenuLearnMode->SetItemLabel(strLearn);
    m_pMenuLearnMode->SetHelp(strLearn);

    // Only what the clock last read or verified reported counts: a record
    // that read did not bring may still hold another clock's state.
    const bool bRelockAllowed = m_Device.m_bSpoofDetectionValid && m_Device.m_SpoofDetection.ui8Enable == 1 &&
                                m_Device.m_bSpoofRelockValid && m_Device.m_ui8SpoofRelock == 1 &&
                                m_Device.m_bSpoofStateValid && (m_Device.m_ui16SpoofState & 0x0001) != 0;
    // Re-lock needs three valid records at once: detection enabled, re-lock set to 1, and bit 0 of
    // the spoof state set. A state of 0x0003 passes, while 0x0002 does not.
    m_pMenuRelock->Enable(bRelockAllowed && bEnable);

    m_pToolBar->EnableTool(ID_TOOL_OPEN, true);
    m_pToolBar->EnableTool(ID_TOOL_SAVE, bEnable);
    m_pToolBar->EnableTool(ID_TOOL_VERIFY, bEnable);
    m_pToolBar->EnableTool(ID_TOOL_WRITE, bEnable);
    m_pToolBar->EnableTool(ID_TOOL_UPLOAD_FIRMWARE, true);
    m_pToolBar->EnableTool(ID_TOOL_LEARN_MODE, bLearnEnabled);
    // The tool keeps its label, its tooltip and its status bar help separately, so all three are
    // replaced when the learn mode text changes.
    m_pToolLearnMode->SetLabel(strLearn);
    m_pToolBar->SetToolShortHelp(ID_TOOL_LEARN_MODE, strLearn);
    m_pToolBar->SetToolLongHelp(ID_TOOL_LEARN_MODE, strLearn);
    m_pToolBar->EnableTool(ID_TOOL_RELOCK, bRelockAllowed && bEnable);
}

void wxUtilityFrame::SetStatusFieldText(int nField, const wxString& strText)
{
    // The field number comes first in this method but last in the wxWidgets call.
    m_pStatusBar->SetStatusText(strText, nField);
}

void wxUtilityFrame::UpdateSerialStatus(bool bNoPort)
{
    if (bNoPort)
    {
        // Fields 2 to 4 are emptied but keep their widths, so the bar does not jump when a port
        // turns up later.
        for (int i = 2; i < STATUS_FIELDS; ++i)
            SetStatusFieldText(i, wxEmptyString);
        return;
    }
    const wxString astrTexts[3] = {m_SerialInterface.GetSerialPortName(),
                                   m_SerialInterface.GetBaudRateString(),
                                   m_SerialInterface.GetFramingString()};
    // SetStatusWidths replaces the widths of the whole bar, so the fields that are not changing
    // are filled in too: -1 keeps field 0 stretching, and field 1 keeps its current width.
    int aWidths[STATUS_FIELDS];
    aWidths[0] = -1;
    aWidths[1] = m_pStatusBar->GetStatusWidth(1);
    for (int i = 0; i < 3; ++i)
    {
        SetStatusFieldText(i + 2, astrTexts[i]);
        // A field grows to fit its text and never shrinks here. A field of 30 whose text needs 64
        // becomes 64, and stays there when a later text needs just 34.
        aWidths[i + 2] = std::max(m_pStatusBar->GetStatusWidth(i + 2),
                                  StatusTextWidth(m_pStatusBar, astrTexts[i]));
    }
    m_pStatusBar->SetStatusWidths(STATUS_FIELDS, aWidths);
}

void wxUtilityFrame::UpdatePasswordStatus()
{
    // The field shows the fixed word PASSWORD as a sign that one is held, never the password
    // itself.
    const wxString strText = m_Device.HasPassword() ? wxString("PASSWORD") : wxString();
    SetStatusFieldText(1, strText);
    int aWidths[STATUS_FIELDS];
    aWidths[0] = -1;
    for (int i = 1; i < STATUS_FIELDS; ++i)
        aWidths[i] = m_pStatusBar->GetStatusWidth(i);
    // An empty text asks for no extra room, so field 1 keeps the width it had and the neighbouring
    // fields stay in place.
    if (!strText.empty())
        aWidths[1] = std::max(aWidths[1], StatusTextWidth(m_pStatusBar, strText));
    m_pStatusBar->SetStatusWidths(STATUS_FIELDS, aWidths);
}

void wxUtilityFrame::OnUpdateForgetPassword(wxUpdateUIEvent& event)
{
    // wxWidgets sends this event repeatedly while the program is idle and when menus open. The
    // marker in the status bar therefore catches up with a password set or cleared elsewhere
    // without a separate notification.
    event.Enable(m_Device.HasPassword());
    UpdatePasswordStatus();
}

void wxUtilityFrame::OnForgetPassword(wxCommandEvent& /*event*/)
{
    m_Device.ClearPassword();
    // The marker is refreshed at once instead of waiting for the next update event.
    UpdatePasswordStatus();
}

// ---------------------------------------------------------------------------
// Window events

void wxUtilityFrame::OnSize(wxSizeEvent& event)
{
    // With wxNB_MULTILINE a change of width can wrap the tabs into more or fewer rows, which moves
    // the page area. The last count is static, so it belongs to the process and not to one frame,
    // and it starts at a single row.
    static int s_nRowCount = 1;
    if (m_pNotebook)
    {
        const int nRows = m_pNotebook->GetRowCount();
        if (nRows > 0 && nRows != s_nRowCount)
        {
            s_nRowCount = nRows;
            // The current page is repainted later, in OnIdle, once the resize has been handled;
            // here just the notebook itself is refreshed.
            m_bRelayoutPending = true;
            m_pNotebook->Refresh(true);
        }
    }
    // Without Skip the frame's default size handling would not run and the sizer would not lay out
    // the notebook.
    event.Skip();
}

void wxUtilityFrame::OnIdle(wxIdleEvent& event)
{
    // The flag is cleared only after a page has really been refreshed. While the notebook has no
    // current page the request stays pending for a later idle event.
    if (m_bRelayoutPending && m_pNotebook && m_pNotebook->GetCurrentPage())
    {
        m_pNotebook->GetCurrentPage()->Refresh(true);
        m_bRelayoutPending = false;
    }
    event.Skip();
}

bool wxUtilityFrame::IsWarningOn(SerialPortWarning eWarning) const
{
    // Any value other than eWARNING_HIGH_BAUD_RATE is answered with the data bits setting, so a
    // third warning kind would need its own branch here and in OnWarningPreferenceChanged.
    return eWarning == eWARNING_HIGH_BAUD_RATE ? m_bWarnHighBaudRate
                                               : m_bWarnConnectedCOMPortDataBits;
}

void wxUtilityFrame::OnWarningPreferenceChanged(wxCommandEvent& event)
{
    // An int of 1 turns the named warning on and any other value turns it off; an unknown warning
    // kind changes nothing. This updates the members and writes nothing to the settings store.
    switch (event.GetExtraLong())
    {
    case eWARNING_HIGH_BAUD_RATE:
        m_bWarnHighBaudRate = (event.GetInt() == 1);
        break;
    case eWARNING_CONNECTED_DATA_BITS:
        m_bWarnConnectedCOMPortDataBits = (event.GetInt() == 1);
        break;
    default:
        break;
    }
}

void wxUtilityFrame::OnNotebookPageChanged(wxBookCtrlEvent& /*event*/)
{
}

void wxUtilityFrame::OnQuit(wxCommandEvent& /*event*/)
{
    // Passing false means the close is not forced. The request goes through OnClose like a click
    // on the window's close box, and that handler is allowed to refuse it.
    Close(false);
}

void wxUtilityFrame::OnAbout(wxCommandEvent& /*event*/)
{
    wxAboutDialogInfo info;
    {
        wxIcon icon;
        icon.CopyFromBitmap(ResourceBitmapOrBlank("IDI_ICON_AA", 48));
        info.SetIcon(icon);
    }
    info.SetName(m_strProductName);
    info.SetVersion(m_strVersion);
    info.SetDescription(m_strDescription);
    info.SetCopyright(m_strCopyright);
    // The address doubles as the link's text. When it is empty the call is left out, so the box
    // shows no blank link.
    if (!m_strWebSite.empty())
        info.SetWebSite(m_strWebSite, m_strWebSite);
    wxAboutBox(info, nullptr);
}
