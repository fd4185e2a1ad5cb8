#include "wxUtilityMain.h"

#include <wx/aboutdlg.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/datetime.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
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
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Config.h"
#include "ConfigGroups.h"
#include "Preferences.h"
#include "SerialPortSettings.h"
#include "VerifyResults.h"

// Generated at build time from app/resources/*.png.
const unsigned char* FindEmbeddedResource(const char* name, size_t* size);

namespace
{
// The model this program configures; it appears in the file commands' help.
const int MODEL_NUMBER = 5293;
const int STATUS_FIELDS = 5;
}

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

wxDEFINE_EVENT(wxEVT_WARNING_PREFERENCE_CHANGED, wxCommandEvent);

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
    size_t nSize = 0;
    const unsigned char* pData = FindEmbeddedResource(strName.utf8_str(), &nSize);
    if (!pData || nSize == 0)
        return nullptr;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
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
    wxBitmap* pBitmap = LoadResourcePngBitmap(pName);
    if (pBitmap)
    {
        wxBitmap bitmap(*pBitmap);
        delete pBitmap;
        return bitmap;
    }
    wxImage blank(nSize, nSize);
    blank.InitAlpha();
    std::fill(blank.GetAlpha(), blank.GetAlpha() + nSize * nSize, 0);
    return wxBitmap(blank);
}

// The settings store's application name: the title without its blanks.
wxString ApplicationNameFromTitle(const wxString& strTitle)
{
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
    Config::ReadKeyFixedPart(ApplicationNameFromTitle(strTitle), pKey);
    return pKey;
}

// The width a status field needs for a text: the text as the status bar
// measures it, plus the field's inner margins, without which the last
// characters are cut off.
int StatusTextWidth(wxStatusBar* pStatusBar, const wxString& strText)
{
    const int nFieldMargins = 2 * pStatusBar->GetBorderX() + 10;
    return pStatusBar->GetTextExtent(strText).GetWidth() + nFieldMargins;
}
}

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

    m_pConfig = Config::CreateStore(ApplicationNameFromTitle(m_strTitle));

    m_pProgressDialog = nullptr;
    m_strFileSavePath.clear();
    m_strFileSaveName.clear();
    m_strFirmwarePath.clear();
    m_strFirmwareName.clear();
    m_strVerifyConfigPath.clear();

    Create(pParent, wxID_ANY, m_strTitle, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
               wxCLOSE_BOX,
           "wxID_ANY");

    {
        wxIcon icon;
        icon.CopyFromBitmap(ResourceBitmapOrBlank("IDI_ICON_AA", 48));
        SetIcon(icon);
    }

    m_pBoxSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pNotebook = new wxNotebook(this, ID_NOTEBOOK1, wxDefaultPosition, wxDefaultSize,
                                 wxNB_MULTILINE, "ID_NOTEBOOK1");
    m_pBoxSizer->Add(m_pNotebook, 1, wxEXPAND, 0);
    SetSizer(m_pBoxSizer);

    CreateMenus();
    CreateStatusBarFields();
    CreateToolBarTools();

    m_pBoxSizer->Fit(this);
    m_pBoxSizer->SetSizeHints(this);
    Centre(wxBOTH);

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
        int aWidths[STATUS_FIELDS];
        for (int i = 0; i < STATUS_FIELDS; ++i)
        {
            aWidths[i] = m_pStatusBar->GetStatusWidth(i);
            if (aWidths[i] > 30)
                aWidths[i] >>= 1;
        }
        m_pStatusBar->SetStatusWidths(STATUS_FIELDS, aWidths);
    }

    UpdateMenus(false);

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

    const int nPorts = m_SerialInterface.EnumerateSerialPorts(true);
    LoadConfig();
    UpdateSerialStatus(nPorts < 1);

    {
        wxImageList* pImages = new wxImageList(16, 16, true, 1);
        pImages->Add(ResourceBitmapOrBlank("IDI_connection_none", 16));
        pImages->Add(ResourceBitmapOrBlank("IDI_connection_not_connected", 16));
        pImages->Add(ResourceBitmapOrBlank("IDI_connection_connected", 16));
        m_pNotebook->AssignImageList(pImages);
    }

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
        wxPasswordEntryDialog dialog(nullptr, strPrompt, _("Password Required"), wxEmptyString,
                                     wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        strAnswer = dialog.GetValue();
        dialog.SetValue(wxEmptyString);
        return true;
    });

    Bind(wxEVT_TIMER, &wxUtilityFrame::OnCloseRetryTimer, this, m_CloseRetryTimer.GetId());
    Bind(wxEVT_SHOW, &wxUtilityFrame::OnFirstShow, this);
}

void wxUtilityFrame::OnFirstShow(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown() || m_bShownOnce)
        return;
    m_bShownOnce = true;
    CallAfter(&wxUtilityFrame::PlaceAfterFirstShow, GetRect());
}

void wxUtilityFrame::PlaceAfterFirstShow(wxRect rectBefore)
{
    if (GetSize() == rectBefore.GetSize())
        return;
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);
    PlaceOnScreen(std::abs(2 * rectBefore.x + rectBefore.width - nScreenWidth) <= 2 &&
                  std::abs(2 * rectBefore.y + rectBefore.height - nScreenHeight) <= 2);
}

void wxUtilityFrame::PlaceOnScreen(bool bCentre)
{
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);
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
        if (nX + rect.width > nScreenWidth)
            nX = std::max(0, nScreenWidth - rect.width);
        if (nY + rect.height > nScreenHeight)
            nY = std::max(0, nScreenHeight - rect.height);
        Move(nX, nY);
    }
    m_nWindowXPosition = nX;
    m_nWindowYPosition = nY;
}

wxUtilityFrame::~wxUtilityFrame()
{
    // OnClose has normally joined the worker and deleted the store already;
    // this covers a frame destroyed without a close request.  No events can
    // be served from here, so the worker is only released and joined.
    StopWorkerForClose(false);
    delete m_pConfig;
    m_pConfig = nullptr;
}

void wxUtilityFrame::CreateMenus()
{
    m_pMenuBar = new wxMenuBar();

    m_pFileMenu = new wxMenu();
    m_pMenuOpen = m_pFileMenu->Append(ID_MENU_OPEN, _("&Open"),
                                      wxString::Format("Open %d Configuration File", MODEL_NUMBER));
    m_pMenuSave = m_pFileMenu->Append(ID_MENU_SAVE, _("&Save"),
                                      wxString::Format("Save %d Configuration File", MODEL_NUMBER));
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
    const int aWidths[STATUS_FIELDS] = {-1, 60, 60, 60, 60};
    const int aStyles[STATUS_FIELDS] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL,
                                        wxSB_NORMAL};
    m_pStatusBar->SetFieldsCount(STATUS_FIELDS, aWidths);
    m_pStatusBar->SetStatusStyles(STATUS_FIELDS, aStyles);
    SetStatusBar(m_pStatusBar);
}

void wxUtilityFrame::CreateToolBarTools()
{
    m_pToolBar = new wxToolBar(this, ID_TOOLBAR1, wxDefaultPosition, wxDefaultSize,
                               wxTB_HORIZONTAL | wxNO_BORDER, "ID_TOOLBAR1");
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
    m_pToolBar->Realize();
    SetToolBar(m_pToolBar);
    // The window is never narrower than its tool bar, so no tool is hidden.
    m_pBoxSizer->SetMinSize(wxSize(m_pToolBar->GetBestSize().GetWidth(), -1));
}

void wxUtilityFrame::ApplyWindowGeometry()
{
    const wxSize fitted = GetSize();
    const int nReserve = 76;
    SetMinSize(wxSize(fitted.GetWidth(), fitted.GetHeight() - nReserve));

    int nScreenWidth = 0;
    int nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);

    const int nWidth = std::min(nScreenWidth, std::max(m_nWindowWidth, fitted.GetWidth()));
    const int nHeight =
        std::min(nScreenHeight, std::max(m_nWindowHeight, fitted.GetHeight() - nReserve));
    SetSize(nWidth, nHeight);
    m_nWindowWidth = nWidth;
    m_nWindowHeight = nHeight;

    int nX = m_nWindowXPosition;
    int nY = m_nWindowYPosition;
    if (nX == Config::GEOMETRY_MISSING || nY == Config::GEOMETRY_MISSING)
    {
        Centre(wxBOTH | wxCENTRE_ON_SCREEN);
        GetPosition(&nX, &nY);
    }
    else
    {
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
// Settings

bool wxUtilityFrame::LoadConfig()
{
    if (!m_pConfig)
        return false;
    wxConfigBase* pConfig = m_pConfig;
    pConfig->SetPath("/");

    wxString strText;
    long lValue = 0;

    if (pConfig->Read(Config::KEY_SERIAL_PORT, &strText) &&
        !m_SerialInterface.SetSerialPortByName(strText))
    {
        wxString strMessage =
            wxString::Format(_("The previously selected serial port (%s) is not available."),
                             strText);
        const wxString strCurrent = m_SerialInterface.GetSerialPortName();
        if (!strCurrent.empty())
            strMessage += wxString::Format(_("\nSwitching to %s."), strCurrent);
        else
            strMessage += "\nNo other serial ports are available.";
        wxMessageBox(strMessage, "Message", wxOK | wxCENTRE);
    }

    if (pConfig->Read(Config::KEY_BAUD_RATE, &lValue))
    {
        if (m_Device.IsSupportedBaudRate(static_cast<int32_t>(lValue)))
            m_SerialInterface.SetBaudRateIndex(SerialInterface::ConvertToBaudRateIndex(lValue));
        else
            m_SerialInterface.SetBaudRateIndex(eBAUDRATE_DEFAULT);
    }
    // The link always runs with 8 data bits, whatever was stored.
    if (pConfig->Read(Config::KEY_DATA_BITS, &lValue))
        m_SerialInterface.SetDataBitsIndex(eDATABITS_8);
    if (pConfig->Read(Config::KEY_PARITY, &strText))
        m_SerialInterface.SetParityIndex(SerialInterface::ConvertToParityIndex(strText, true));
    if (pConfig->Read(Config::KEY_STOP_BITS, &lValue))
        m_SerialInterface.SetStopBitsIndex(SerialInterface::ConvertToStopBitsIndex(lValue));

    m_strFileSavePath = pConfig->Read(Config::KEY_FILE_SAVE_PATH, wxEmptyString);
    m_strFileSaveName = pConfig->Read(Config::KEY_FILE_SAVE_NAME, wxEmptyString);
    m_strFirmwarePath = pConfig->Read(Config::KEY_FIRMWARE_PATH, wxEmptyString);
    m_strFirmwareName = pConfig->Read(Config::KEY_FIRMWARE_NAME, wxEmptyString);
    if (!Config::IsFirmwareArchiveName(m_strFirmwareName))
        m_strFirmwareName.clear();
    m_strVerifyConfigPath = pConfig->Read(Config::KEY_VERIFY_CONFIG_PATH, wxEmptyString);

    const char* const apGeometryKeys[4] = {Config::KEY_WINDOW_WIDTH, Config::KEY_WINDOW_HEIGHT,
                                           Config::KEY_WINDOW_X_POSITION,
                                           Config::KEY_WINDOW_Y_POSITION};
    int* const apGeometry[4] = {&m_nWindowWidth, &m_nWindowHeight, &m_nWindowXPosition,
                                &m_nWindowYPosition};
    for (int i = 0; i < 4; ++i)
    {
        if (pConfig->Read(apGeometryKeys[i], &strText))
            *apGeometry[i] = Config::ParseGeometryValue(strText);
        else
            *apGeometry[i] = Config::GEOMETRY_MISSING;
    }

    m_bWarnHighBaudRate =
        pConfig->ReadBool(Config::KEY_WARN_HIGH_BAUD_RATE, Config::DEFAULT_WARN_HIGH_BAUD_RATE);
    m_bWarnConnectedCOMPortDataBits =
        pConfig->ReadBool(Config::KEY_WARN_CONNECTED_COM_PORT_DATA_BITS,
                          Config::DEFAULT_WARN_CONNECTED_COM_PORT_DATA_BITS);
    m_bClearPasswordAfterEachOperation =
        pConfig->ReadBool(Config::KEY_CLEAR_PASSWORD_AFTER_EACH_OPERATION,
                          Config::DEFAULT_CLEAR_PASSWORD_AFTER_EACH_OPERATION);
    m_bDisplayOperationSuccessMessage =
        pConfig->ReadBool(Config::KEY_DISPLAY_OPERATION_SUCCESS_MESSAGE,
                          Config::DEFAULT_DISPLAY_OPERATION_SUCCESS_MESSAGE);
    m_bRememberPreviousAdministratorPassword =
        pConfig->ReadBool(Config::KEY_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD,
                          Config::DEFAULT_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD);
    m_bIgnoreSecondaryFirmwareReadErrors =
        pConfig->ReadBool(Config::KEY_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS,
                          Config::DEFAULT_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS);
    m_nAfterWriteDeviceOperation = Config::FoldAfterWriteDeviceOperation(
        pConfig->ReadLong(Config::KEY_AFTER_WRITE_DEVICE_OPERATION,
                          Config::DEFAULT_AFTER_WRITE_DEVICE_OPERATION));
    m_bIgnoreCommunicationProtocolIncompatibilities =
        pConfig->ReadBool(Config::KEY_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES,
                          Config::DEFAULT_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES);
    m_bIgnoreFirmwareVersionIncompatibilities =
        pConfig->ReadBool(Config::KEY_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES,
                          Config::DEFAULT_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES);
    return true;
}

bool wxUtilityFrame::SaveConfig()
{
    if (!m_pConfig)
        return false;
    wxConfigBase* pConfig = m_pConfig;
    pConfig->SetPath("/");

    pConfig->Write(Config::KEY_VERSION, m_strVersion);

    // On a PC without ports the stored port settings are kept as they were.
    if (m_SerialInterface.GetNumberOfAvailableSerialPorts() > 0)
    {
        pConfig->Write(Config::KEY_SERIAL_PORT, m_SerialInterface.GetSerialPortName());
        pConfig->Write(Config::KEY_BAUD_RATE, static_cast<long>(m_SerialInterface.GetBaudRate()));
        pConfig->Write(Config::KEY_DATA_BITS, static_cast<long>(m_SerialInterface.GetDataBits()));
        pConfig->Write(Config::KEY_PARITY, m_SerialInterface.GetParityString());
        pConfig->Write(Config::KEY_STOP_BITS, static_cast<long>(m_SerialInterface.GetStopBits()));
    }

    // An empty folder or name keeps what was stored before.
    if (!m_strFileSavePath.empty())
        pConfig->Write(Config::KEY_FILE_SAVE_PATH, m_strFileSavePath);
    if (!m_strFileSaveName.empty())
        pConfig->Write(Config::KEY_FILE_SAVE_NAME, m_strFileSaveName);
    if (!m_strFirmwarePath.empty())
        pConfig->Write(Config::KEY_FIRMWARE_PATH, m_strFirmwarePath);
    if (!m_strFirmwareName.empty())
        pConfig->Write(Config::KEY_FIRMWARE_NAME, m_strFirmwareName);

    const wxSize size = GetSize();
    const wxPoint position = GetPosition();
    pConfig->Write(Config::KEY_WINDOW_WIDTH, wxString::Format("%d", size.GetWidth()));
    pConfig->Write(Config::KEY_WINDOW_HEIGHT, wxString::Format("%d", size.GetHeight()));
    pConfig->Write(Config::KEY_WINDOW_X_POSITION, wxString::Format("%d", position.x));
    pConfig->Write(Config::KEY_WINDOW_Y_POSITION, wxString::Format("%d", position.y));

    pConfig->Write(Config::KEY_WARN_HIGH_BAUD_RATE, m_bWarnHighBaudRate);
    pConfig->Write(Config::KEY_WARN_CONNECTED_COM_PORT_DATA_BITS, m_bWarnConnectedCOMPortDataBits);
    pConfig->Write(Config::KEY_CLEAR_PASSWORD_AFTER_EACH_OPERATION,
                   m_bClearPasswordAfterEachOperation);
    pConfig->Write(Config::KEY_DISPLAY_OPERATION_SUCCESS_MESSAGE,
                   m_bDisplayOperationSuccessMessage);
    pConfig->Write(Config::KEY_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD,
                   m_bRememberPreviousAdministratorPassword);
    pConfig->Write(Config::KEY_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS,
                   m_bIgnoreSecondaryFirmwareReadErrors);
    pConfig->Write(Config::KEY_AFTER_WRITE_DEVICE_OPERATION,
                   static_cast<long>(m_nAfterWriteDeviceOperation));
    pConfig->Write(Config::KEY_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES,
                   m_bIgnoreCommunicationProtocolIncompatibilities);
    pConfig->Write(Config::KEY_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES,
                   m_bIgnoreFirmwareVersionIncompatibilities);

    if (!m_strVerifyConfigPath.empty())
        pConfig->Write(Config::KEY_VERIFY_CONFIG_PATH, m_strVerifyConfigPath);

    pConfig->Flush();
    return true;
}

// ---------------------------------------------------------------------------
// Menus, tool bar and status bar

void wxUtilityFrame::UpdateMenus(bool bEnable)
{
    m_pMenuOpen->Enable(true);
    m_pMenuSave->Enable(bEnable);

    m_pMenuWrite->Enable(bEnable);
    m_pMenuVerify->Enable(bEnable);
    m_pMenuUploadFirmware->Enable(true);

    const bool bPositionValid = m_Device.m_bPositionLockValid;
    wxString strLearn;
    if (!bPositionValid)
        strLearn = _("Learn Mode");
    else
    {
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

    const bool bRelockAllowed = m_Device.m_SpoofDetection.ui8Enable == 1 &&
                                m_Device.m_ui8SpoofRelock == 1 &&
                                (m_Device.m_ui16SpoofState & 0x0001) != 0;
    m_pMenuRelock->Enable(bRelockAllowed && bEnable);

    m_pToolBar->EnableTool(ID_TOOL_OPEN, true);
    m_pToolBar->EnableTool(ID_TOOL_SAVE, bEnable);
    m_pToolBar->EnableTool(ID_TOOL_VERIFY, bEnable);
    m_pToolBar->EnableTool(ID_TOOL_WRITE, bEnable);
    m_pToolBar->EnableTool(ID_TOOL_UPLOAD_FIRMWARE, true);
    m_pToolBar->EnableTool(ID_TOOL_LEARN_MODE, bLearnEnabled);
    m_pToolLearnMode->SetLabel(strLearn);
    m_pToolBar->SetToolShortHelp(ID_TOOL_LEARN_MODE, strLearn);
    m_pToolBar->SetToolLongHelp(ID_TOOL_LEARN_MODE, strLearn);
    m_pToolBar->EnableTool(ID_TOOL_RELOCK, bRelockAllowed && bEnable);
}

void wxUtilityFrame::SetStatusFieldText(int nField, const wxString& strText)
{
    m_pStatusBar->SetStatusText(strText, nField);
}

void wxUtilityFrame::UpdateSerialStatus(bool bNoPort)
{
    if (bNoPort)
    {
        for (int i = 2; i < STATUS_FIELDS; ++i)
            SetStatusFieldText(i, wxEmptyString);
        return;
    }
    const wxString astrTexts[3] = {m_SerialInterface.GetSerialPortName(),
                                   m_SerialInterface.GetBaudRateString(),
                                   m_SerialInterface.GetFramingString()};
    int aWidths[STATUS_FIELDS];
    aWidths[0] = -1;
    aWidths[1] = m_pStatusBar->GetStatusWidth(1);
    for (int i = 0; i < 3; ++i)
    {
        SetStatusFieldText(i + 2, astrTexts[i]);
        aWidths[i + 2] = std::max(m_pStatusBar->GetStatusWidth(i + 2),
                                  StatusTextWidth(m_pStatusBar, astrTexts[i]));
    }
    m_pStatusBar->SetStatusWidths(STATUS_FIELDS, aWidths);
}

void wxUtilityFrame::UpdatePasswordStatus()
{
    const wxString strText = m_Device.HasPassword() ? wxString("PASSWORD") : wxString();
    SetStatusFieldText(1, strText);
    int aWidths[STATUS_FIELDS];
    aWidths[0] = -1;
    for (int i = 1; i < STATUS_FIELDS; ++i)
        aWidths[i] = m_pStatusBar->GetStatusWidth(i);
    if (!strText.empty())
        aWidths[1] = std::max(aWidths[1], StatusTextWidth(m_pStatusBar, strText));
    m_pStatusBar->SetStatusWidths(STATUS_FIELDS, aWidths);
}

void wxUtilityFrame::OnUpdateForgetPassword(wxUpdateUIEvent& event)
{
    event.Enable(m_Device.HasPassword());
    UpdatePasswordStatus();
}

void wxUtilityFrame::OnForgetPassword(wxCommandEvent& /*event*/)
{
    m_Device.ClearPassword();
    UpdatePasswordStatus();
}

// ---------------------------------------------------------------------------
// Window events

void wxUtilityFrame::OnSize(wxSizeEvent& event)
{
    static int s_nRowCount = 1;
    if (m_pNotebook)
    {
        const int nRows = m_pNotebook->GetRowCount();
        if (nRows > 0 && nRows != s_nRowCount)
        {
            s_nRowCount = nRows;
            m_bRelayoutPending = true;
            m_pNotebook->Refresh(true);
        }
    }
    event.Skip();
}

void wxUtilityFrame::OnIdle(wxIdleEvent& event)
{
    if (m_bRelayoutPending && m_pNotebook && m_pNotebook->GetCurrentPage())
    {
        m_pNotebook->GetCurrentPage()->Refresh(true);
        m_bRelayoutPending = false;
    }
    event.Skip();
}

void wxUtilityFrame::OnWarningPreferenceChanged(wxCommandEvent& event)
{
    switch (event.GetExtraLong())
    {
    case 0:
        m_bWarnHighBaudRate = (event.GetInt() == 1);
        break;
    case 1:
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
    if (!m_strWebSite.empty())
        info.SetWebSite(m_strWebSite, m_strWebSite);
    wxAboutBox(info, nullptr);
}

// ---------------------------------------------------------------------------
// Closing

int wxUtilityFrame::ShowPasswordPrompt(wxDialog& dlg)
{
    wxDialog* pOuter = m_pActivePrompt;
    m_pActivePrompt = &dlg;
    const int nResult = dlg.ShowModal();
    m_pActivePrompt = pOuter;
    return nResult;
}

void wxUtilityFrame::OnClose(wxCloseEvent& event)
{
    // A close request while a password prompt is open arrives inside the
    // prompt's own modal loop, with the prompt handler (and the paused
    // worker) waiting below us.  Cancel the prompt, so that handler answers
    // "cancelled" and resumes the worker, and close once it has returned.
    if (m_pActivePrompt)
    {
        if (m_pActivePrompt->IsModal())
            m_pActivePrompt->EndModal(wxID_CANCEL);
        if (!m_bClosing)
            ScheduleClose();
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // Already closing: the first request is waiting for the worker.
    if (m_bClosing)
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    if (IsInsideNestedLoop())
    {
        ScheduleClose();
        if (event.CanVeto())
            event.Veto();
        return;
    }
    m_bClosing = true;
    StopWorkerForClose(true);
    FinishClose();
}

bool wxUtilityFrame::IsInsideNestedLoop() const
{
    // A progress dialog's Update yields to the event loop; a close served
    // from there would destroy the dialog under its own Update.
    if (m_nThreadUpdateDepth > 0)
        return true;
    const wxEventLoopBase* pActive = wxEventLoopBase::GetActive();
    if (pActive && pActive->IsYielding())
        return true;
    const wxEventLoopBase* pMain = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return pActive && pMain && pActive != pMain;
}

void wxUtilityFrame::ScheduleClose()
{
    if (!m_CloseRetryTimer.IsRunning())
        m_CloseRetryTimer.StartOnce(20);
}

void wxUtilityFrame::OnCloseRetryTimer(wxTimerEvent& /*event*/)
{
    Close(true);
}

void wxUtilityFrame::StopWorkerForClose(bool bServeEvents)
{
    wxThread* pThread = nullptr;
    {
        wxCriticalSectionLocker lock(m_critSection);
        pThread = m_thread;
    }
    if (!pThread)
        return;

    // Paused without a prompt to answer: tell the worker its password request
    // was cancelled and let it run to its end.
    if (pThread->IsPaused())
    {
        if ((m_Device.GetAuthState() & 0xFF) == eAUTH_PROMPTING)
            m_Device.SetAuthState(eAUTH_CANCELLED);
        pThread->Resume();
    }

    if (bServeEvents && pThread->IsAlive())
    {
        // Serve the worker's remaining events (progress, prompts, the final
        // report) until it has ended.
        wxGUIEventLoop loop;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!pThread->IsAlive() && loop.IsRunning())
                loop.Exit();
        });
        timer.Start(20);
        if (pThread->IsAlive())
            loop.Run();
        timer.Stop();
    }
    pThread->Wait();
    // The thread object stays with the helper, which deletes it.

    // Reports the worker queued just before it ended (its final event above
    // all) are handled before the window goes, so the operation ends as it
    // would have without the close.
    if (bServeEvents && wxTheApp)
        wxTheApp->ProcessPendingEvents();
}

void wxUtilityFrame::FinishClose()
{
    SaveConfig();
    delete m_pConfig;
    m_pConfig = nullptr;
    Destroy();
}

// ---------------------------------------------------------------------------
// Configuration files

namespace
{
wxString ConfigFileExtension()
{
    return wxString::Format(".%d", MODEL_NUMBER);
}

wxString ConfigFileWildcard()
{
    return wxString::Format(_("%1$d Configuration Files (*%2$s)|*%2$s|All Files (*.*)|*.*"),
                            MODEL_NUMBER, ConfigFileExtension());
}

// A configuration file takes a few kilobytes.  A file far larger than that
// (an archive or an image chosen with "All Files") is not read into memory.
const wxFileOffset CONFIG_FILE_SIZE_LIMIT = 1024 * 1024;

// The content of a configuration file, read from it when it exists and can
// be read (else empty).  The object has no file of its own, so nothing
// reaches the disk unless StoreConfigurationFile is called.  Values are taken
// as written: a "$NAME" in a text (a broadcast format string, say) is never
// replaced by an environment variable.
std::unique_ptr<wxFileConfig> LoadConfigurationFile(const wxString& strPath)
{
    std::unique_ptr<wxInputStream> pStream;
    if (wxFileName::FileExists(strPath))
    {
        pStream.reset(new wxFileInputStream(strPath));
        if (pStream->IsOk() && pStream->GetLength() > CONFIG_FILE_SIZE_LIMIT)
            pStream.reset();
    }
    if (!pStream || !pStream->IsOk())
        pStream.reset(new wxMemoryInputStream("", 0));
    std::unique_ptr<wxFileConfig> pConfig(new wxFileConfig(*pStream, wxConvAuto()));
    pConfig->SetExpandEnvVars(false);
    return pConfig;
}

// Writes the whole content to a temporary file beside strPath and only then
// puts it in strPath's place, so that a failure leaves any earlier file of
// that name as it was.
bool StoreConfigurationFile(wxFileConfig& config, const wxString& strPath)
{
    wxTempFileOutputStream stream(strPath);
    if (!stream.IsOk())
        return false;
    if (!config.Save(stream, wxConvAuto()))
    {
        stream.Discard();
        return false;
    }
    return stream.Commit();
}
}

bool wxUtilityFrame::OpenConfigurationFile(const wxString& strPath)
{
    // Only a file given at start-up registers the type, never the menu.
    if (!strPath.empty())
        RegisterFileAssociation();
    wxString strChosen = strPath;
    if (strChosen.empty())
    {
        wxFileDialog dialog(this, wxString::Format(_("Open %d Configuration File"), MODEL_NUMBER),
                            m_strFileSavePath, m_strFileSaveName, ConfigFileWildcard(),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                            "filedlg");
        if (dialog.ShowModal() != wxID_OK)
            return false;
        strChosen = dialog.GetPath();
        if (strChosen.empty())
            return false;
    }
    return ReadConfigurationFile(strChosen);
}

// The menu and the tool send no path; a path in the event is opened without
// a dialog.
void wxUtilityFrame::OnOpenConfiguration(wxCommandEvent& event)
{
    OpenConfigurationFile(event.GetString());
}

bool wxUtilityFrame::ReadConfigurationFile(const wxString& strPath)
{
    std::unique_ptr<wxFileConfig> pConfig = LoadConfigurationFile(strPath);

    // The file's header is checked before anything is cleared: a file that
    // is not a configuration file, one of a newer format, or an older one the
    // user declines leaves the pages and the model as they were.
    if (!pConfig->HasGroup("/General"))
    {
        ShowPageMessage(wxString::Format(_("Error reading '%s' section"), "General"));
        return false;
    }
    pConfig->SetPath("/General");
    long lVersion = 0;
    if (!pConfig->Read("ConfigFileVersion", &lVersion))
    {
        ShowPageMessage(wxString::Format(_("Error reading '%s' value from '%s' section"),
                                         "ConfigFileVersion", "General"));
        return false;
    }
    if (lVersion > m_nConfigFileVersion)
    {
        ShowPageMessage(_("Incompatible Configuration File Version"));
        return false;
    }
    if (lVersion < m_nConfigFileVersion &&
        wxMessageBox(_("Configuration File is an older version.  Continue reading the file?"),
                     _("Older Configuration File Version"), wxYES_NO | wxCENTRE,
                     nullptr) != wxYES)
        return false;

    m_Device.ResetConfiguration();
    EnableControls(false, eTAB_ALL);
    ClearDialogValues(eTAB_ALL);
    UpdateMenus(false);
    UpdateConnectionIcons();

    // Every page reads its own groups; the first one that fails has said why.
    const TabMask eTabs = ReadConfiguration(pConfig.get());
    if (eTabs == eTAB_NONE)
        return false;

    wxFileName name(strPath);
    name.MakeAbsolute();
    m_strFileSavePath = name.GetPath();
    m_strFileSaveName = name.GetFullName();
    SetDialogValues(eTabs);
    EnableControls(true, eTabs);
    UpdateMenus(true);
    return true;
}

void wxUtilityFrame::OnSaveConfiguration(wxCommandEvent& /*event*/)
{
    const wxDateTime now = wxDateTime::Now();
    const wxString strExtension = ConfigFileExtension();
    const wxString strDate = now.Format("%Y-%m-%d %H:%M:%S %Z");
    const wxString strDefaultName = now.Format("%Y%m%d-%H%M%S") + strExtension;

    wxFileDialog dialog(this, wxString::Format(_("Save %d Configuration File"), MODEL_NUMBER),
                        m_strFileSavePath, strDefaultName, ConfigFileWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_PREVIEW, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString strPath = dialog.GetPath();
    if (strPath.empty())
        return;
    const wxFileName name(strPath);
    m_strFileSavePath = name.GetPath();
    m_strFileSaveName = name.GetFullName();
    if (!strPath.EndsWith(strExtension))
    {
        strPath += strExtension;
        m_strFileSaveName += strExtension;
    }

    WriteConfigurationFile(strPath, strDate);
}

bool wxUtilityFrame::WriteConfigurationFile(const wxString& strPath, const wxString& strDate)
{
    // Groups and keys of an earlier file that this program does not write
    // are kept.
    std::unique_ptr<wxFileConfig> pConfig = LoadConfigurationFile(strPath);

    ConfigGroupWriter writer(pConfig.get());
    writer.SelectGroup("General");
    writer.WriteLong("ConfigFileVersion", m_nConfigFileVersion, _("Configuration File Version"));
    writer.WriteString("UtilityVersion", m_strVersion, _("Utility Version"));
    writer.WriteString("FileWriteDate", strDate, _("Configuration File Timestamp"));

    // A page that could not write its values has said so; the file is then
    // not written at all.
    if (!writer.IsOk() || WriteConfiguration(pConfig.get()) == eTAB_NONE)
        return false;

    if (!StoreConfigurationFile(*pConfig, strPath))
    {
        ShowPageMessage(
            wxString::Format(_("The configuration file '%s' could not be written."), strPath));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The two settings dialogs

void wxUtilityFrame::OnSerialPortSettings(wxCommandEvent& /*event*/)
{
    // Building the dialog probes the ports (and may already say that there
    // are none).
    SerialPortSettings dialog(this, &m_Device, &m_SerialInterface, m_bWarnHighBaudRate, -1,
                              wxDefaultPosition, wxDefaultSize);
    if (dialog.ShowModal() == wxID_OK)
        UpdateSerialStatus(m_SerialInterface.GetNumberOfAvailableSerialPorts() <= 0);
    // "Don't show warning again" counts even when the dialog was cancelled.
    m_bWarnHighBaudRate = dialog.m_bWarnHighBaudRate;
}

void wxUtilityFrame::OnPreferences(wxCommandEvent& /*event*/)
{
    Preferences dialog(this);
    dialog.SetWarnHighBaudRate(m_bWarnHighBaudRate);
    dialog.SetWarnConnectedCOMPortDataBits(m_bWarnConnectedCOMPortDataBits);
    dialog.SetClearPasswordAfterEachOperation(m_bClearPasswordAfterEachOperation);
    dialog.SetDisplayOperationSuccessMessage(m_bDisplayOperationSuccessMessage);
    dialog.SetRememberPreviousAdministratorPassword(m_bRememberPreviousAdministratorPassword);
    dialog.SetIgnoreSecondaryFirmwareReadErrors(m_bIgnoreSecondaryFirmwareReadErrors);
    dialog.SetAfterWriteDeviceOperation(m_nAfterWriteDeviceOperation);
    dialog.SetIgnoreCommunicationProtocolIncompatibilities(
        m_bIgnoreCommunicationProtocolIncompatibilities);
    dialog.SetIgnoreFirmwareVersionIncompatibilities(m_bIgnoreFirmwareVersionIncompatibilities);
    if (dialog.ShowModal() != wxID_OK)
        return;

    m_bWarnHighBaudRate = dialog.GetWarnHighBaudRate();
    m_bWarnConnectedCOMPortDataBits = dialog.GetWarnConnectedCOMPortDataBits();
    m_bClearPasswordAfterEachOperation = dialog.GetClearPasswordAfterEachOperation();
    m_bDisplayOperationSuccessMessage = dialog.GetDisplayOperationSuccessMessage();
    m_bRememberPreviousAdministratorPassword = dialog.GetRememberPreviousAdministratorPassword();
    m_bIgnoreSecondaryFirmwareReadErrors = dialog.GetIgnoreSecondaryFirmwareReadErrors();
    m_nAfterWriteDeviceOperation =
        Config::FoldAfterWriteDeviceOperation(dialog.GetAfterWriteDeviceOperation());
    m_bIgnoreCommunicationProtocolIncompatibilities =
        dialog.GetIgnoreCommunicationProtocolIncompatibilities();
    m_bIgnoreFirmwareVersionIncompatibilities = dialog.GetIgnoreFirmwareVersionIncompatibilities();
}

// ---------------------------------------------------------------------------
// Device operations

namespace
{
// Overwrites a string's characters before it is released, for password texts.
void WipeText(wxString& strText)
{
    for (wxString::iterator it = strText.begin(); it != strText.end(); ++it)
        *it = ' ';
    strText.clear();
}

const uint16_t FIRMWARE_KINDS = eKIND_PRIMARY_FIRMWARE | eKIND_SECONDARY_FIRMWARE;
const uint16_t SPECIAL_COMMANDS =
    eOPERATION_START_LEARN | eOPERATION_RESUME_DEMO_LEARN | eOPERATION_RELOCK;
// Prompts for one password request at most: an answer the Device cannot
// keep is asked for again, and after the last one the request counts as
// cancelled.
const int PASSWORD_PROMPTS = 3;
}

bool wxUtilityFrame::GetIgnoreSecondaryFirmwareReadErrors() const
{
    return m_bIgnoreSecondaryFirmwareReadErrors;
}

bool wxUtilityFrame::GetRememberPreviousAdministratorPassword() const
{
    return m_bRememberPreviousAdministratorPassword;
}

wxThread* wxUtilityFrame::GetWorkerThread()
{
    wxCriticalSectionLocker lock(m_critSection);
    return m_thread;
}

void wxUtilityFrame::OnOperation(wxCommandEvent& event)
{
    // The progress dialog is application-modal, so no command arrives while
    // an operation runs; should one arrive anyway, the running operation's
    // words and model stay untouched.
    if (m_pProgressDialog)
        return;
    // Nor does one start while the window is closing and waiting for the
    // last worker.
    if (m_bClosing)
        return;

    const int nId = event.GetId();
    uint16_t ui16Ignore = 0;
    if (m_bIgnoreFirmwareVersionIncompatibilities)
        ui16Ignore |= eOPERATION_IGNORE_FIRMWARE_VERSION;
    if (m_bIgnoreCommunicationProtocolIncompatibilities)
        ui16Ignore |= eOPERATION_IGNORE_PROTOCOL_VERSION;
    const uint16_t ui16AfterWrite =
        m_nAfterWriteDeviceOperation == 0
            ? 0
            : (m_nAfterWriteDeviceOperation == 1 ? eOPERATION_VERIFY : eOPERATION_READ);

    wxString strTitle;
    if (nId == ID_MENU_READ || nId == ID_TOOL_READ)
    {
        m_Device.ResetConfiguration();
        m_Device.SetOperationMode(eOPERATION_READ);
        m_Device.SetOperationKind(eKIND_CONFIGURATION);
        m_Device.SetOperationMode(ui16Ignore, true);
        strTitle = _("Reading Device Configuration");
    }
    else if (nId == ID_MENU_WRITE || nId == ID_TOOL_WRITE)
    {
        m_Device.SetOperationMode(eOPERATION_WRITE);
        m_Device.SetOperationKind(eKIND_CONFIGURATION);
        strTitle = _("Writing Device Configuration");
        m_Device.SetOperationMode(ui16AfterWrite, true);
        m_Device.SetOperationMode(ui16Ignore, true);
        if (!GetDialogValues(eTAB_ALL))
        {
            ClearOperation();
            return;
        }
    }
    else if (nId == ID_MENU_VERIFY || nId == ID_TOOL_VERIFY)
    {
        m_Device.SetOperationMode(eOPERATION_VERIFY);
        m_Device.SetOperationKind(eKIND_CONFIGURATION);
        strTitle = _("Verifying Device Configuration");
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else if (nId == ID_MENU_UPLOAD_FIRMWARE || nId == ID_TOOL_UPLOAD_FIRMWARE)
    {
        bool bVerify = false;
        if (!LoadFirmwareFile() || !ConfirmFirmwareUpload(bVerify))
        {
            m_Device.ClearFirmwareList();
            ClearOperation();
            return;
        }
        m_Device.SetOperationMode(eOPERATION_WRITE);
        strTitle = _("Uploading Firmware");
        if (bVerify)
            m_Device.SetOperationMode(eOPERATION_VERIFY, true);
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else if (nId == ID_MENU_LEARN_MODE || nId == ID_TOOL_LEARN_MODE)
    {
        if (!PrepareLearnMode(strTitle))
        {
            ClearOperation();
            return;
        }
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else if (nId == ID_MENU_RELOCK || nId == ID_TOOL_RELOCK)
    {
        wxMessageDialog dialog(this, _("Are you sure you want to attempt a Re-lock?"),
                               _("Attempt Re-lock"), wxYES_NO | wxCENTRE);
        if (dialog.ShowModal() != wxID_YES)
        {
            ClearOperation();
            return;
        }
        m_Device.SetOperationMode(eOPERATION_RELOCK);
        m_Device.SetOperationKind(0);
        strTitle = _("Attempt to force Re-lock");
        m_Device.SetOperationMode(ui16AfterWrite, true);
        m_Device.SetOperationMode(ui16Ignore, true);
    }
    else
        return;

    StartOperation(strTitle);
}

void wxUtilityFrame::ClearOperation()
{
    m_Device.SetOperationMode(0);
    m_Device.SetOperationKind(0);
}

bool wxUtilityFrame::ConfirmFirmwareUpload(bool& bVerify)
{
    const unsigned int nImages = m_Device.GetFirmwareImageCount();
    const bool bSeveral = nImages >= 2;

    wxString strDetails;
    for (unsigned int i = 0; i < nImages; ++i)
    {
        wxString strVersion;
        if (m_Device.HasFirmwareImageTag(i))
        {
            const FirmwareVersion version = m_Device.GetFirmwareImageVersion(i);
            strVersion = wxString::Format(_("Version: %02u.%02u"), unsigned(version.ui8Major),
                                          unsigned(version.ui8Minor));
            if (version.ui8Build != 0)
                strVersion += wxString::Format("-%02u", unsigned(version.ui8Build));
            strVersion += "\n      ";
        }
        wxString strType;
        switch (m_Device.GetFirmwareImageType(i))
        {
        case 1:
            strType = _("Primary");
            break;
        case 2:
            strType = _("Secondary");
            break;
        case 3:
            strType = _("Receiver");
            break;
        default:
            strType = _("Unknown");
            break;
        }
        if (i > 0)
            strDetails += "\n";
        strDetails += wxString::Format(_("Image #%d - %s Firmware\n      %sSize: %lu bytes"),
                                       int(i + 1), strType, strVersion,
                                       static_cast<unsigned long>(m_Device.GetFirmwareImageSize(i)));
    }

    wxRichMessageDialog dialog(
        this,
        wxString::Format(_("Successfully loaded %lu firmware image%s"),
                         static_cast<unsigned long>(nImages), bSeveral ? "s" : ""),
        _("Upload Firmware"), wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    dialog.SetOKLabel(_(" Upload to Device "));
    dialog.ShowCheckBox(
        wxString::Format(_("Perform verify after %supload"), bSeveral ? "each " : ""), true);
    dialog.ShowDetailedText(strDetails);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    bVerify = dialog.IsCheckBoxChecked();
    return true;
}

bool wxUtilityFrame::PrepareLearnMode(wxString& strTitle)
{
    strTitle.clear();
    // Before a read there is no position mode to go by.
    if (!m_Device.m_bPositionLockValid)
        return false;
    const uint8_t ui8Mode = m_Device.m_PositionLock.ui8PositionMode;

    if (ui8Mode == 3)
    {
        wxMessageDialog dialog(this, _("Would you like to START or RESUME Demo Learn Mode?"),
                               _("Start or Resume Demo Learn Mode"),
                               wxYES_NO | wxCANCEL | wxCENTRE);
        dialog.SetYesNoCancelLabels(_("Start"), _("Resume"), _("Cancel"));
        const int nAnswer = dialog.ShowModal();
        if (nAnswer == wxID_YES)
        {
            strTitle = _("Starting Demo Learn Mode");
            m_Device.SetOperationMode(eOPERATION_START_LEARN);
        }
        else if (nAnswer == wxID_NO)
        {
            strTitle = _("Resuming Demo Learn Mode");
            m_Device.SetOperationMode(eOPERATION_RESUME_DEMO_LEARN);
        }
        else
            return false;
        m_Device.SetOperationKind(0);
        return true;
    }

    const wxString strDemo = ui8Mode > 2 ? wxString("Demo ") : wxString();
    wxString strCaption;
    wxString strQuestion;
    wxString strStartTitle;
    if (ui8Mode == 0)
    {
        strCaption = wxString::Format(_("Start %sLearn Mode"), wxEmptyString);
        strQuestion = wxString::Format(_("Are you sure you want to start %sLearn Mode?"),
                                       wxEmptyString);
        strStartTitle = wxString::Format(_("Starting %sLearn Mode"), wxEmptyString);
    }
    else
    {
        strCaption = wxString::Format(_("Restart %sLearn Mode"), strDemo);
        strQuestion = wxString::Format(_("Are you sure you want to restart %sLearn Mode?"), strDemo);
        strStartTitle = wxString::Format(_("Restarting %sLearn Mode"), strDemo);
    }
    // Learn mode throws away the clock's position, so only an explicit Yes
    // starts it; closing the box or Esc starts nothing.
    wxMessageDialog dialog(this, strQuestion, strCaption, wxYES_NO | wxCENTRE);
    if (dialog.ShowModal() != wxID_YES)
        return false;
    strTitle = strStartTitle;
    m_Device.SetOperationMode(eOPERATION_START_LEARN);
    m_Device.SetOperationKind(0);
    return true;
}

void wxUtilityFrame::StartOperation(const wxString& strTitle)
{
    // What the pages and menus were before, to go back to when no worker
    // can be started.
    const bool bWasEnabled = m_pMenuWrite->IsEnabled();

    EnableControls(false, eTAB_ALL);
    UpdateMenus(false);

    if (m_pProgressDialog)
        return;
    if (m_Device.GetOperationMode() == 0)
        return;

    // The previous operation's thread has sent its final report; join it
    // before its object goes.
    JoinFinishedWorker();

    if (CreateThread(wxTHREAD_JOINABLE) != wxTHREAD_NO_ERROR)
    {
        AbandonStart(strTitle, bWasEnabled, false);
        return;
    }

    m_pProgressDialog = new wxProgressDialog(strTitle, wxString::Format("%s...", strTitle), 100,
                                             this, wxPD_APP_MODAL | wxPD_AUTO_HIDE);

    wxThread* pThread = GetWorkerThread();
    if (!pThread || pThread->Run() != wxTHREAD_NO_ERROR)
    {
        m_pProgressDialog->Destroy();
        m_pProgressDialog = nullptr;
        AbandonStart(strTitle, bWasEnabled, true);
    }
}

void wxUtilityFrame::JoinFinishedWorker()
{
    wxThread* pThread = nullptr;
    {
        wxCriticalSectionLocker lock(m_critSection);
        pThread = m_thread;
        m_thread = nullptr;
    }
    if (!pThread)
        return;
    pThread->Wait();
    delete pThread;
}

void wxUtilityFrame::AbandonStart(const wxString& strTitle, bool bWasEnabled,
                                  bool bThreadCreated)
{
    // The thread object goes; a thread that was made but never ran is told
    // to end without running the body, and joined.
    wxThread* pThread = nullptr;
    {
        wxCriticalSectionLocker lock(m_critSection);
        pThread = m_thread;
        m_thread = nullptr;
    }
    if (pThread)
    {
        if (bThreadCreated)
            pThread->Delete();
        delete pThread;
    }
    if ((m_Device.GetOperationKind() & FIRMWARE_KINDS) != 0)
        m_Device.ClearFirmwareList();
    ClearOperation();
    EnableControls(bWasEnabled, eTAB_ALL);
    UpdateMenus(bWasEnabled);
    wxMessageBox(wxString::Format(_("Error %s"), strTitle), _("Message"), wxOK | wxCENTRE);
}

wxThread::ExitCode wxUtilityFrame::Entry()
{
    wxThreadEvent event(wxEVT_THREAD, ID_WORKER_THREAD);
    event.SetString(wxEmptyString);
    event.SetInt(-1);
    event.SetExtraLong(-1);

    const uint16_t ui16Mode = m_Device.GetOperationMode();
    const uint16_t ui16Kind = m_Device.GetOperationKind();
    wxThread* pThread = GetWorkerThread();

    bool bOk = false;
    if ((ui16Kind & eKIND_CONFIGURATION) != 0)
    {
        bOk = true;
        if ((ui16Mode & eOPERATION_WRITE) != 0)
        {
            bOk = m_Device.WriteDeviceConfigurationThread(&event, this, pThread);
            m_Device.SetAuthState(0, true);
        }
        if (bOk && (ui16Mode & (eOPERATION_READ | eOPERATION_VERIFY)) != 0)
            bOk = m_Device.ReadDeviceConfigurationThread(&event, this, pThread);
    }
    else if ((ui16Kind & FIRMWARE_KINDS) != 0)
    {
        bOk = true;
        if ((ui16Kind & eKIND_PRIMARY_FIRMWARE) != 0)
            bOk = m_Device.UploadVerifyXMegaFirmwareThread(&event, this, pThread);
        if (bOk && (ui16Kind & eKIND_SECONDARY_FIRMWARE) != 0)
            bOk = m_Device.UploadVerifyKVXFirmwareThread(&event, this, pThread);
    }
    else if (ui16Kind == 0 && (ui16Mode & SPECIAL_COMMANDS) != 0)
    {
        bOk = m_Device.WriteDeviceConfigurationThread(&event, this, pThread);
        m_Device.SetAuthState(0, true);
    }

    if (bOk)
    {
        event.SetInt(100);
        event.SetExtraLong(ePROGRESS_PERCENT);
        event.SetString(event.GetString() + " ");
    }
    else
    {
        event.SetInt(-1);
        event.SetExtraLong(ePROGRESS_FAILED);
    }
    QueueEvent(event.Clone());
    return 0;
}

void wxUtilityFrame::OnThreadUpdate(wxThreadEvent& event)
{
    struct DepthGuard
    {
        int& nDepth;
        explicit DepthGuard(int& n) : nDepth(n) { ++nDepth; }
        ~DepthGuard() { --nDepth; }
    } guard(m_nThreadUpdateDepth);

    const int nPercent = event.GetInt();
    const long lStatus = event.GetExtraLong();
    const bool bPasswordRequest =
        lStatus == ePROGRESS_PASSWORD_REQUIRED || lStatus == ePROGRESS_PASSWORD_INVALID;

    if (!bPasswordRequest && nPercent == 100 && lStatus >= 0)
    {
        FinishOperation(event, true);
        return;
    }
    if (!bPasswordRequest && lStatus < 0)
    {
        FinishOperation(event, false);
        return;
    }

    wxString strText = event.GetString();
    if (bPasswordRequest)
    {
        AnswerPasswordRequest(strText);
        strText.clear();
    }

    if (!m_pProgressDialog)
        return;
    if (lStatus == ePROGRESS_INDETERMINATE)
        m_pProgressDialog->Pulse(strText);
    else if (nPercent >= 0)
        m_pProgressDialog->Update(nPercent, strText);
    m_pProgressDialog->Fit();
}

void wxUtilityFrame::AnswerPasswordRequest(const wxString& strPrompt)
{
    wxThread* pThread = GetWorkerThread();
    if (pThread)
        pThread->Pause();

    const wxString strInvalid = _("Please enter a valid password");
    wxString strMessage = strPrompt.empty() ? strInvalid : strPrompt;
    bool bSend = false;
    for (int nPrompt = 0; nPrompt < PASSWORD_PROMPTS && !bSend; ++nPrompt)
    {
        wxPasswordEntryDialog dialog(this, strMessage, _("Password Required"), wxEmptyString,
                                     wxOK | wxCANCEL | wxCENTRE);
        if (ShowPasswordPrompt(dialog) != wxID_OK)
            break;
        wxString strAnswer = dialog.GetValue();
        dialog.SetValue(wxEmptyString);
        // An answer the Device cannot keep (empty, too long, a character the
        // clock's code page lacks) is asked for again rather than sent.
        bSend = m_Device.SetPassword(strAnswer);
        WipeText(strAnswer);
        if (!strPrompt.empty() && strPrompt != strInvalid)
            strMessage = strInvalid + "\n" + strPrompt;
    }
    m_Device.SetAuthState(bSend ? eAUTH_SEND_PASSWORD : eAUTH_CANCELLED);

    if (pThread)
        pThread->Resume();
}

void wxUtilityFrame::FinishOperation(wxThreadEvent& event, bool bSuccess)
{
    const uint16_t ui16Mode = m_Device.GetOperationMode();
    const uint16_t ui16Kind = m_Device.GetOperationKind();
    const bool bConfiguration = ui16Kind == eKIND_CONFIGURATION;

    wxString strMessage;
    bool bEnable = false;
    bool bReset = false;
    bool bClear = false;
    bool bShow = false;

    if (bSuccess)
    {
        if ((ui16Mode & eOPERATION_READ) && (ui16Kind & eKIND_CONFIGURATION))
        {
            strMessage = _("Successfully Read Device Configuration");
            bEnable = bClear = bShow = true;
        }
        else if ((ui16Mode & eOPERATION_WRITE) && bConfiguration)
        {
            strMessage = wxString::Format(_("Successfully Wrote %sDevice Configuration"),
                                          (ui16Mode & eOPERATION_VERIFY) ? "and Verified " : "");
            bEnable = true;
        }
        else if ((ui16Mode & eOPERATION_VERIFY) && bConfiguration)
            bEnable = true;
        else if ((ui16Mode & (eOPERATION_WRITE | eOPERATION_VERIFY)) && (ui16Kind & FIRMWARE_KINDS))
        {
            const bool bWrite = (ui16Mode & eOPERATION_WRITE) != 0;
            const bool bVerify = (ui16Mode & eOPERATION_VERIFY) != 0;
            strMessage = wxString::Format(_("Successfully %s Firmware"),
                                          bWrite && bVerify ? "Uploaded and Verified"
                                          : bWrite          ? "Uploaded"
                                                            : "Verified");
            if (bWrite)
                strMessage += wxString::Format(_("\nPlease cycle power on the Halvoro %d"),
                                               MODEL_NUMBER);
            bReset = bClear = true;
        }
        else
        {
            if (ui16Mode & eOPERATION_RESUME_DEMO_LEARN)
                strMessage = _("Successfully Resumed Demo Learn Mode");
            else if (ui16Mode & eOPERATION_START_LEARN)
                strMessage = m_Device.m_PositionLock.ui8PositionMode > 2
                                 ? _("Successfully Started Demo Learn Mode")
                                 : _("Successfully Started Learn Mode");
            else if (ui16Mode & eOPERATION_RELOCK)
                strMessage = _("Successfully Sent Re-lock Command");
            bEnable = true;
        }
    }
    else
    {
        strMessage = event.GetString();
        if ((ui16Mode & 0x07) == eOPERATION_READ && (ui16Kind & eKIND_CONFIGURATION))
            bReset = bClear = true;
        else if ((ui16Mode & eOPERATION_WRITE) && (ui16Kind & FIRMWARE_KINDS))
            bReset = bClear = true;
        else
            bEnable = true;
    }

    if (m_pProgressDialog)
    {
        if (bSuccess)
            m_pProgressDialog->Update(100, event.GetString());
        else
            m_pProgressDialog->Fit();
        m_pProgressDialog->Destroy();
        m_pProgressDialog = nullptr;
    }

    if (bSuccess && (ui16Mode & eOPERATION_VERIFY) && bConfiguration)
    {
        wxArrayString aRows;
        CompareControlValues(aRows);
        SetDialogValues(eTAB_STATUS | eTAB_VERSION);
        if (!aRows.empty())
        {
            VerifyResults dialog(this, -1, wxDefaultPosition, wxDefaultSize);
            dialog.m_strVerifyConfigPath = m_strVerifyConfigPath;
            dialog.SetGridText(wxArrayString(aRows));
            dialog.ShowModal();
            m_strVerifyConfigPath = dialog.m_strVerifyConfigPath;
            strMessage.clear();
        }
        else
            strMessage = _("No Differences.\nDevice Settings match current program settings.");
    }

    if (!strMessage.empty() && (!bSuccess || m_bDisplayOperationSuccessMessage))
        wxMessageBox(strMessage, _("Message"), wxOK | wxCENTRE);

    ClearOperation();

    if (m_bClearPasswordAfterEachOperation)
    {
        m_Device.ClearPassword();
        m_Device.SetAuthState(eAUTH_NONE);
        m_Device.SetAuthState(0, true);
    }
    else if (m_Device.HasPassword())
        m_Device.SetAuthState(eAUTH_PASSWORD_HELD);

    if (bReset)
        m_Device.ResetConfiguration();
    if (bClear)
        ClearDialogValues(eTAB_ALL);
    if (bShow)
        SetDialogValues(eTAB_ALL);
    EnableControls(bEnable, eTAB_ALL);
    UpdateMenus(bEnable);

    UpdatePasswordStatus();
    UpdateConnectionIcons();
    wxWakeUpIdle();
}

// ---------------------------------------------------------------------------
// Firmware archive

bool wxUtilityFrame::LoadFirmwareFile()
{
    m_Device.ClearFirmwareList();

    wxFileDialog dialog(this, wxString::Format(_("Load %d Firmware File"), MODEL_NUMBER),
                        m_strFirmwarePath, m_strFirmwareName, _("Firmware Zip Files (*.zip)|*.zip"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString strPath = dialog.GetPath();
    if (strPath.empty())
        return false;
    const wxFileName name(strPath);
    m_strFirmwarePath = name.GetPath();
    m_strFirmwareName = name.GetFullName();

    // The archive's entries are read from the zip stream itself; the Device
    // checks the archive's shape and every image, and sets the kind bits.
    wxString strMessage;
    if (!m_Device.LoadFirmwareArchive(strPath, strMessage))
    {
        if (!strMessage.empty())
            wxMessageBox(strMessage, _("Message"), wxOK | wxCENTRE);
        m_Device.ClearFirmwareList();
        return false;
    }
    return true;
}
