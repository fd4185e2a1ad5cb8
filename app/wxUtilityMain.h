// wxUtilityFrame: the generic main window of the utility.  It owns the clock
// model, the PC serial port, the settings store, the notebook, menus, tool
// bar and status bar, and runs device operations on one worker thread.  It
// knows nothing of the pages: the device frame implements the page hooks.
#pragma once

#include <wx/frame.h>
#include <wx/thread.h>
#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <chrono>
#include <cstdint>
#include <string>

#include "Device.h"
#include "ReadWriteOptions.h"
#include "serial_interface.h"

class wxNotebook;
class wxBookCtrlEvent;
class wxMenuBar;
class wxMenu;
class wxMenuItem;
class wxToolBar;
class wxToolBarToolBase;
class wxStatusBar;
class wxBoxSizer;
class wxConfigBase;
class wxFileConfig;
class wxBitmap;
class wxDialog;
class wxGenericProgressDialog;

// Bit set naming notebook pages in every page fan-out.  Any combination of
// the bits is a valid value, so the operators below keep the type.
enum TabMask : uint16_t
{
    eTAB_NONE          = 0x000,
    eTAB_STATUS        = 0x001,
    eTAB_VERSION       = 0x002,
    eTAB_COM1          = 0x004,
    eTAB_COM2          = 0x008,
    eTAB_TIME          = 0x010,
    eTAB_OUTPUTS       = 0x020,
    eTAB_MISCELLANEOUS = 0x040,
    eTAB_OPTION        = 0x080,
    eTAB_SECURITY      = 0x100,
    eTAB_PERFORMANCE   = 0x400,
    eTAB_FAULTS        = 0x800,
    eTAB_ALL           = 0xFFFF
};

inline TabMask operator|(TabMask a, TabMask b) { return TabMask(uint16_t(a) | uint16_t(b)); }
inline TabMask operator&(TabMask a, TabMask b) { return TabMask(uint16_t(a) & uint16_t(b)); }
inline TabMask& operator|=(TabMask& a, TabMask b) { return a = a | b; }

// The two serial-port warnings whose preferences the frame keeps.
enum SerialPortWarning
{
    eWARNING_HIGH_BAUD_RATE = 0,
    eWARNING_CONNECTED_DATA_BITS = 1
};

// Sent by a COM page after it has shown one of its two serial-port warnings:
// GetExtraLong a SerialPortWarning; GetInt 1 = the warning stays on, 0 = the
// user switched it off.
// (The worker thread's event id, ID_WORKER_THREAD, comes from Device.h.)
wxDECLARE_EVENT(wxEVT_WARNING_PREFERENCE_CHANGED, wxCommandEvent);

// Decodes one of the PNG images compiled into the program (file name without
// ".png").  The caller owns the bitmap; null when there is no such image or
// it does not decode.
wxBitmap* LoadResourcePngBitmap(const wxString& strName);

// The frame is also the worker bodies' event handler, through which they
// read the two preferences that steer a read and a write (ReadWriteOptions).
class wxUtilityFrame : public wxFrame, public wxThreadHelper, public ReadWriteOptions
{
public:
    wxUtilityFrame(wxWindow* pParent, wxWindowID id = wxID_ANY,
                   const wxString& strTitle = wxEmptyString);
    virtual ~wxUtilityFrame();

    // Page hooks, implemented by the device frame as fan-outs over the pages.
    virtual void UpdateConnectionIcons() = 0;
    virtual void ClearDialogValues(TabMask eTabs) = 0;
    virtual void SetDialogValues(TabMask eTabs) = 0;
    // Shows on every page what the clock last reported about its state,
    // leaving the settings under edit as they are: after a Verify, on its own
    // or after a Write that went through, whether the Verify went through or
    // stopped part-way, and after the Read that follows a Write that went
    // through when that Read stopped part-way (one that goes through fills
    // the pages anew).  Called while the operation's mode is still set.
    virtual void SetStatusValues() = 0;
    virtual bool GetDialogValues(TabMask eTabs) = 0;
    virtual void CompareControlValues(wxArrayString& aRows) = 0;
    virtual void EnableControls(bool bEnable, TabMask eTabs) = 0;
    virtual TabMask ReadConfiguration(wxConfigBase* pConfig) = 0;
    // Has the pages read the file into a model of their own, leaving theirs
    // and what they show untouched; false when a page refused the file (it
    // has said why).
    virtual bool TryReadConfiguration(wxConfigBase* pConfig) = 0;
    virtual TabMask WriteConfiguration(wxConfigBase* pConfig) = 0;

    // The worker thread's body: runs the Device operation that the operation
    // words name and queues one final report.
    wxThread::ExitCode Entry() override;

    // ReadWriteOptions: the preferences, read by the worker bodies.
    bool GetIgnoreSecondaryFirmwareReadErrors() const override;
    bool GetRememberPreviousAdministratorPassword() const override;

    // Lets the user choose a firmware archive and loads its images into the
    // Device, adding the kind bit of each image type to the operation kind.
    // False, with the image list empty, when the user cancelled or the
    // archive was refused (the reason has been shown).
    bool LoadFirmwareFile();

    // Settings store (read once while the window is built, written at close).
    bool LoadConfig();
    bool SaveConfig();

    // Menus, tool bar and status bar.
    void UpdateMenus(bool bEnable);
    void UpdateSerialStatus(bool bNoPort);
    void UpdatePasswordStatus();

    // Opens a configuration file given on the command line, or the one the
    // user chooses when the path is empty; returns true when the file was
    // read into the pages.
    bool OpenConfigurationFile(const wxString& strPath);
    // The same for a name given as the system's bytes, which are UTF-8: a
    // name that is not is refused with a box that says so.
    bool OpenCommandLineFile(const std::string& strBytes);
    // Makes the desktop open .5293 files with this program (per user).
    void RegisterFileAssociation();

    // Shows a password prompt as a modal dialog that a close request can
    // cancel (it then ends with wxID_CANCEL).  Use it for every prompt shown
    // while the worker is paused.
    int ShowPasswordPrompt(wxDialog& dlg);

    // Whether a serial-port warning is to be shown: the frame's preference
    // is the only one, so both COM pages, the Preferences dialog and the
    // settings file all see the same value.
    bool IsWarningOn(SerialPortWarning eWarning) const;

    Device& GetDevice() { return m_Device; }
    SerialInterface& GetSerialInterface() { return m_SerialInterface; }

    // Window ids, allocated with wxNewId during static initialisation.
    static const long ID_NOTEBOOK1;
    static const long ID_MENU_OPEN;
    static const long ID_MENU_SAVE;
    static const long ID_MENU_QUIT;
    static const long ID_MENU_READ;
    static const long ID_MENU_WRITE;
    static const long ID_MENU_VERIFY;
    static const long ID_MENU_LEARN_MODE;
    static const long ID_MENU_RELOCK;
    static const long ID_MENU_UPLOAD_FIRMWARE;
    static const long ID_MENU_SERIAL_PORT;
    static const long ID_MENU_PREFERENCES;
    static const long ID_MENU_FORGET_PASSWORD;
    static const long ID_MENU_ABOUT;
    static const long ID_STATUSBAR1;
    static const long ID_TOOL_OPEN;
    static const long ID_TOOL_SAVE;
    static const long ID_TOOL_READ;
    static const long ID_TOOL_WRITE;
    static const long ID_TOOL_VERIFY;
    static const long ID_TOOL_LEARN_MODE;
    static const long ID_TOOL_RELOCK;
    static const long ID_TOOL_UPLOAD_FIRMWARE;
    static const long ID_TOOLBAR1;

    // Values the device frame and the dialogs read and change; written to
    // the settings store at close.
    wxString m_strTitle;
    wxString m_strVersion;
    wxString m_strProductName;
    wxString m_strDescription;
    wxString m_strCopyright;
    wxString m_strWebSite;
    int m_nConfigFileVersion;

protected:
    // The cipher key's fixed part from the settings; must precede m_Device,
    // which is built from it (and copies it: it is wiped right after).
    uint8_t m_aKeyFixedPart[10];

public:
    Device m_Device;

protected:
    bool m_bRelayoutPending;
    wxFileConfig* m_pConfig;
    wxString m_strSettingsPath;

public:
    SerialInterface m_SerialInterface;
    wxGenericProgressDialog* m_pProgressDialog;

    wxString m_strFileSavePath;
    wxString m_strFileSaveName;
    wxString m_strFirmwarePath;
    wxString m_strFirmwareName;

    int m_nWindowWidth;
    int m_nWindowHeight;
    int m_nWindowXPosition;
    int m_nWindowYPosition;

    bool m_bWarnHighBaudRate;
    bool m_bWarnConnectedCOMPortDataBits;
    bool m_bClearPasswordAfterEachOperation;
    bool m_bDisplayOperationSuccessMessage;
    bool m_bRememberPreviousAdministratorPassword;
    bool m_bIgnoreSecondaryFirmwareReadErrors;
    uint8_t m_nAfterWriteDeviceOperation;
    bool m_bIgnoreCommunicationProtocolIncompatibilities;
    bool m_bIgnoreFirmwareVersionIncompatibilities;

    wxString m_strVerifyConfigPath;

protected:
    wxNotebook* m_pNotebook;
    wxMenuBar* m_pMenuBar;
    wxMenu* m_pFileMenu;
    wxMenu* m_pDeviceMenu;
    wxMenu* m_pSettingsMenu;
    wxMenu* m_pHelpMenu;
    wxToolBar* m_pToolBar;
    wxStatusBar* m_pStatusBar;
    wxBoxSizer* m_pBoxSizer;

    wxMenuItem* m_pMenuOpen;
    wxMenuItem* m_pMenuSave;
    wxMenuItem* m_pMenuQuit;
    wxMenuItem* m_pMenuRead;
    wxMenuItem* m_pMenuWrite;
    wxMenuItem* m_pMenuVerify;
    wxMenuItem* m_pMenuLearnMode;
    wxMenuItem* m_pMenuRelock;
    wxMenuItem* m_pMenuUploadFirmware;
    wxMenuItem* m_pMenuSerialPort;
    wxMenuItem* m_pMenuPreferences;
    wxMenuItem* m_pMenuForgetPassword;
    wxMenuItem* m_pMenuAbout;

    wxToolBarToolBase* m_pToolOpen;
    wxToolBarToolBase* m_pToolSave;
    wxToolBarToolBase* m_pToolRead;
    wxToolBarToolBase* m_pToolWrite;
    wxToolBarToolBase* m_pToolVerify;
    wxToolBarToolBase* m_pToolLearnMode;
    wxToolBarToolBase* m_pToolRelock;
    wxToolBarToolBase* m_pToolUploadFirmware;

    // Centres the window on the screen, or else moves it back inside the
    // screen (never resizing it); the position is kept in m_nWindowXPosition
    // and m_nWindowYPosition.
    void PlaceOnScreen(bool bCentre);

    // Event handlers.
    void OnThreadUpdate(wxThreadEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnUpdateForgetPassword(wxUpdateUIEvent& event);
    void OnWarningPreferenceChanged(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnNotebookPageChanged(wxBookCtrlEvent& event);
    void OnOpenConfiguration(wxCommandEvent& event);
    void OnSaveConfiguration(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnOperation(wxCommandEvent& event);
    void OnSerialPortSettings(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnForgetPassword(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

private:
    void CreateMenus();
    void CreateStatusBarFields();
    void CreateToolBarTools();
    void ApplyWindowGeometry();
    // Lets a worker paused for a password go on as cancelled and waits until
    // it has ended and is joined; with bServeEvents the GUI keeps dispatching
    // events meanwhile.
    void StopWorkerForClose(bool bServeEvents);
    void FinishClose();
    // Closing destroys the window, which must not happen while a modal loop
    // (a prompt, a message box) still runs on top of one of our handlers:
    // the close is then retried shortly, until it can run at the top level.
    bool IsInsideNestedLoop() const;
    void ScheduleClose();
    void OnCloseRetryTimer(wxTimerEvent& event);
    // GTK knows the final height of some controls (the notebook's tabs) only
    // once the window is shown, so the window may grow then: it is placed
    // again, centred when it was centred, else kept inside the screen.
    void OnFirstShow(wxShowEvent& event);
    void PlaceAfterFirstShow(wxRect rectBefore);
    void SetStatusFieldText(int nField, const wxString& strText);

    // Configuration files.  Reading checks the file's header first and
    // changes nothing when it is refused; true when the pages show the file.
    bool ReadConfigurationFile(const wxString& strPath);
    // Writes the "General" group and every page's groups over those of an
    // earlier file (whose other groups are kept); the file on disk changes
    // only when all of it could be written.  True when saved.  An existing
    // file is replaced only when the user agrees: always when it cannot be
    // read, and when bReplaceUnconfirmed (the file dialog never asked about
    // this name) whenever it exists.
    bool WriteConfigurationFile(const wxString& strPath, const wxString& strDate,
                                bool bReplaceUnconfirmed);

    // Device operations.  ClearOperation sets both operation words to 0.
    void ClearOperation();
    bool ConfirmFirmwareUpload(bool& bVerify);
    // Asks for learn mode by the clock's position mode and sets the words;
    // false (title empty) when nothing is to start.
    bool PrepareLearnMode(wxString& strTitle);
    void StartOperation(const wxString& strTitle);
    // Joins and deletes the previous operation's thread.
    void JoinFinishedWorker();
    // No worker could be started: the pages, menus and words go back to how
    // they were, and the user is told.
    void AbandonStart(const wxString& strTitle, bool bWasEnabled, bool bThreadCreated);
    wxThread* GetWorkerThread();
    // Pauses the worker, prompts, stores the answer and resumes it.
    void AnswerPasswordRequest(const wxString& strPrompt);
    // The final report: result message, verify report, model, pages, menus
    // and password state.
    void FinishOperation(wxThreadEvent& event, bool bSuccess);
    // Whether the pages held a configuration (read or opened) when the
    // running operation started: an upload that leaves the clock's firmware
    // as it was gives them back as they were.
    bool m_bEntriesBeforeOperation = false;

    // Progress reports come far faster than anyone can read them, and each
    // one shown costs the dialog a redraw: a report is held and shown at most
    // every PROGRESS_INTERVAL_MS, the latest one winning (an empty text keeps
    // the held one's).  A one-shot timer shows the last held report; any
    // other report (a prompt, the final one) first shows the held one, so
    // the order stays.
    class ProgressTimer : public wxTimer
    {
    public:
        explicit ProgressTimer(wxUtilityFrame& frame) : m_Frame(frame) {}
        void Notify() override;

    private:
        wxUtilityFrame& m_Frame;
    };
    void HoldProgress(int nPercent, long lStatus, const wxString& strText);
    void ShowHeldProgress();
    void ShowProgress(int nPercent, long lStatus, const wxString& strText);
    struct HeldProgress
    {
        bool bHeld = false;
        int nPercent = -1;
        long lStatus = 0;
        wxString strText;
        std::chrono::steady_clock::time_point tShown;
        // The dialog is fitted only when its message's extent changes.
        wxString strFittedMessage;
        wxSize sizeFittedMessage;
    };
    HeldProgress m_HeldProgress;
    ProgressTimer m_ProgressTimer{*this};

    wxDialog* m_pActivePrompt;
    bool m_bClosing;
    // Depth of OnThreadUpdate calls under way: the progress dialog it is
    // updating may run a nested yield, and must not be destroyed by a close
    // served from there.
    int m_nThreadUpdateDepth = 0;
    wxTimer m_CloseRetryTimer;
    bool m_bShownOnce;

    wxDECLARE_EVENT_TABLE();
};
