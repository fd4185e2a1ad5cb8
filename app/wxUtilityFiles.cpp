// wxUtilityFrame: opening and saving configuration files, and choosing the
// firmware archive to upload.
#include "wxUtilityMain.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Config.h"
#include "ConfigGroups.h"
#include "FileNames.h"
#include "wxUtilityFrameShared.h"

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

// A name that is not UTF-8 as it can be shown: each byte that begins no
// UTF-8 character shows as the replacement character.
wxString ShownName(const std::string& strBytes)
{
    wxString strShown;
    size_t i = 0;
    while (i < strBytes.size())
    {
        size_t nLength = 1;
        wxString strCharacter;
        for (; nLength <= 4 && i + nLength <= strBytes.size() && strCharacter.empty(); ++nLength)
            strCharacter = wxString::FromUTF8(strBytes.data() + i, nLength);
        if (strCharacter.empty())
        {
            strShown += wxUniChar(0xFFFD);
            ++i;
        }
        else
        {
            strShown += strCharacter;
            i += nLength - 1;
        }
    }
    return strShown;
}

// Every group that the frame or a page writes, or may write for some values.
const char* const OWNED_GROUPS[] = {
    "General", "Faults", "DeviceInfo", "Receiver", "COM1", "COM2", "Miscellaneous", "DST",
    "ProgrammablePulse", "IRIG-B", "Relay", "FrontPanel", "Antenna", "EventInput", "GNSSSource",
    "AuxBoard", "Spoof"};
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

// The toolkit reads the command line in the locale's encoding and drops an
// argument it cannot read there: a file a launcher named would be left
// unopened without a word, or one of another name opened.
bool wxUtilityFrame::OpenCommandLineFile(const std::string& strBytes)
{
    const wxString strPath = wxString::FromUTF8(strBytes.data(), strBytes.size());
    if (!strBytes.empty() && strPath.empty())
    {
        RegisterFileAssociation();
        ShowPageMessage(wxString::Format(_("The configuration file '%s' cannot be read: %s"),
                                         ShownName(strBytes), _("Its name is not valid UTF-8")));
        return false;
    }
    return OpenConfigurationFile(strPath);
}

// The menu and the tool send no path; a path in the event is opened without
// a dialog.
void wxUtilityFrame::OnOpenConfiguration(wxCommandEvent& event)
{
    OpenConfigurationFile(event.GetString());
}

bool wxUtilityFrame::ReadConfigurationFile(const wxString& strPath)
{
    // A file that is not there is told as missing, not as a damaged one: a
    // desktop launcher can name a file that has since gone.  One that cannot
    // be taken in (a folder, a file the user may not read) is reported with
    // the reason.
    Config::StoreFileState eState = Config::StoreFileState::eMISSING;
    wxString strProblem;
    std::unique_ptr<wxFileConfig> pConfig =
        Config::ReadStoreFile(strPath, Config::StoreKind::eCONFIGURATION, &eState, &strProblem);
    if (eState == Config::StoreFileState::eMISSING && strProblem.empty())
    {
        ShowPageMessage(
            wxString::Format(_("The configuration file '%s' does not exist"), strPath));
        return false;
    }
    if (eState != Config::StoreFileState::eREAD)
    {
        ShowPageMessage(wxString::Format(_("The configuration file '%s' cannot be read: %s"),
                                         strPath, strProblem));
        return false;
    }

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

    // A file that a page refuses further down leaves them as they were too:
    // the pages read it once on trial first, which shows the first problem.
    if (!TryReadConfiguration(pConfig.get()))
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
    // The dialog asked about the name it was given; with the extension
    // appended the file is another one, which nobody has agreed to replace.
    bool bReplaceUnconfirmed = false;
    if (!strPath.EndsWith(strExtension))
    {
        strPath += strExtension;
        m_strFileSaveName += strExtension;
        bReplaceUnconfirmed = true;
    }

    WriteConfigurationFile(strPath, strDate, bReplaceUnconfirmed);
}

bool wxUtilityFrame::WriteConfigurationFile(const wxString& strPath, const wxString& strDate,
                                            bool bReplaceUnconfirmed)
{
    // Groups of an earlier file that this program does not write are kept.
    // When that file cannot be taken in, saving would drop them: the user
    // decides first.  That question asks about replacing the file as well,
    // so one answer is enough and No to it keeps the file.
    //
    // The groups this program writes are written anew: one that a page has
    // no value for this time (the clock's identity when no clock was read)
    // must not survive from the earlier file and name another clock, and a
    // key or group given twice there must not leave a second copy behind.
    const std::vector<wxString> astrOwned(std::begin(OWNED_GROUPS), std::end(OWNED_GROUPS));
    Config::StoreFileState eState = Config::StoreFileState::eMISSING;
    wxString strProblem;
    std::unique_ptr<wxFileConfig> pConfig = Config::ReadStoreFile(
        strPath, Config::StoreKind::eCONFIGURATION, &eState, &strProblem, astrOwned);
    wxString strQuestion;
    if (eState == Config::StoreFileState::eREFUSED)
        strQuestion = wxString::Format(_("The file '%s' cannot be read (%s), so what it holds "
                                         "cannot be kept.\n\nReplace it with this "
                                         "configuration?"),
                                       strPath, strProblem);
    else if (eState == Config::StoreFileState::eTOO_LARGE ||
             eState == Config::StoreFileState::eUNREADABLE)
        strQuestion = wxString::Format(_("The file '%s' is too large or cannot be read, so what "
                                         "it holds cannot be kept.\n\nReplace it with this "
                                         "configuration?"),
                                       strPath);
    else if (bReplaceUnconfirmed && eState == Config::StoreFileState::eREAD)
        strQuestion = wxString::Format(_("The file '%s' already exists.\n\nReplace it?"), strPath);
    if (!strQuestion.empty() &&
        wxMessageBox(strQuestion, _("Message"), wxYES_NO | wxNO_DEFAULT | wxCENTRE, nullptr) != wxYES)
        return false;

    ConfigGroupWriter writer(pConfig.get());
    writer.SelectGroup("General");
    writer.WriteLong("ConfigFileVersion", m_nConfigFileVersion, _("Configuration File Version"));
    writer.WriteString("UtilityVersion", m_strVersion, _("Utility Version"));
    writer.WriteString("FileWriteDate", strDate, _("Configuration File Timestamp"));

    // A page that could not write its values has said so; the file is then
    // not written at all.
    if (!writer.IsOk() || WriteConfiguration(pConfig.get()) == eTAB_NONE)
        return false;
    for (const wxString& strGroup : astrOwned)
    {
        pConfig->SetPath("/" + strGroup);
        const bool bEmpty = pConfig->GetNumberOfEntries() == 0 && pConfig->GetNumberOfGroups() == 0;
        pConfig->SetPath("/");
        if (bEmpty)
            pConfig->DeleteGroup("/" + strGroup);
    }

    // Written through a temporary file beside it, so that a failure leaves
    // any earlier file of that name as it was, and nothing beside it.
    wxString strReason;
    if (!Config::WriteStore(*pConfig, strPath, strReason, false))
    {
        ShowPageMessage(wxString::Format(_("The configuration file '%s' could not be written: %s"),
                                         strPath, strReason));
        return false;
    }
    return true;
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
