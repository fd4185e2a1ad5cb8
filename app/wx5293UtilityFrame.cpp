#include "wx5293UtilityFrame.h"

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/gdicmn.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <cstdlib>

#include "ConfigGroups.h"
#include "UnknownParts.h"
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
// Image of the notebook's image list that marks the COM page the PC is
// cabled to.
const int CONNECTED_PAGE_IMAGE = 2;

// What ReadConfiguration and WriteConfiguration report when every page
// succeeded: the pages that keep groups in a configuration file.
const TabMask READABLE_TABS = TabMask(eTAB_FAULTS | eTAB_COM1 | eTAB_COM2 | eTAB_TIME |
                                      eTAB_OUTPUTS | eTAB_MISCELLANEOUS | eTAB_OPTION |
                                      eTAB_SECURITY);
const TabMask WRITTEN_TABS = TabMask(READABLE_TABS | eTAB_VERSION);

TabMask ComTab(int nPort)
{
    return nPort == 0 ? eTAB_COM1 : eTAB_COM2;
}
} // namespace

wx5293UtilityFrame::wx5293UtilityFrame(wxWindow* pParent, wxWindowID id, const wxString& strTitle)
    : wxUtilityFrame(pParent, id, strTitle.empty() ? wxString(_("5293 Utility")) : strTitle),
      m_pStatusTab(nullptr),
      m_pVersionTab(nullptr),
      m_pPerformanceTab(nullptr),
      m_pFaultsTab(nullptr),
      m_pCommunicationTab{nullptr, nullptr},
      m_pTimeTab(nullptr),
      m_pOutputsTab(nullptr),
      m_pMiscellaneousTab(nullptr),
      m_pOptionTab(nullptr),
      m_pSecurityTab(nullptr)
{
    m_strVersion = "1.13";
    m_strProductName = _("Halvoro 5293 Utility");
    m_strDescription = _("Halvoro 5293 Configuration Utility");
    m_strCopyright = _("Copyright (C) 2026 Halvoro");
    m_strWebSite = "https://www.halvoro.example";
    m_nConfigFileVersion = 3;

    // The generic frame placed the window for its size without pages.
    const wxRect placed = GetRect();
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    wxDisplaySize(&nScreenWidth, &nScreenHeight);
    const bool bCentred = std::abs(2 * placed.x + placed.width - nScreenWidth) <= 2 &&
                          std::abs(2 * placed.y + placed.height - nScreenHeight) <= 2;

    CreatePages();

    // GTK scrolls the tabs of a notebook that is too narrow for them instead
    // of wrapping them; the pages are narrower than their eleven tabs, so the
    // notebook asks for the width of the whole tab strip.
    {
        wxClientDC dc(m_pNotebook);
        dc.SetFont(m_pNotebook->GetFont());
        int nStrip = 0;
        for (size_t i = 0; i < m_pNotebook->GetPageCount(); ++i)
            nStrip += dc.GetTextExtent(m_pNotebook->GetPageText(i)).x + 32;
        // Room for the connection icons that the two COM tabs can carry.
        nStrip += 2 * 20;
        const wxSize minSize = m_pNotebook->GetMinSize();
        m_pNotebook->SetMinSize(wxSize(std::max(minSize.x, nStrip), minSize.y));
    }

    // The window opens at the size that fits the full notebook, and can not
    // be made smaller than that.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    PlaceOnScreen(bCentred);
}

void wx5293UtilityFrame::CreatePages()
{
    // Notebook order; it differs from the member order and from the order of
    // every fan-out, so code that needs a page's index asks the notebook.
    Device* pDevice = &m_Device;
    const wxPoint pos = wxDefaultPosition;
    const wxSize size = wxDefaultSize;

    m_pStatusTab = new StatusTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pStatusTab, _("Status"), false, wxNOT_FOUND);
    m_pPerformanceTab = new PerformanceTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pPerformanceTab, _("Performance"), false, wxNOT_FOUND);
    m_pFaultsTab = new FaultsTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pFaultsTab, _("Faults"), false, wxNOT_FOUND);
    m_pVersionTab = new VersionTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pVersionTab, _("Version"), false, wxNOT_FOUND);
    m_pCommunicationTab[0] = new CommunicationTab(m_pNotebook, wxID_ANY, pos, size, pDevice, 0);
    m_pNotebook->AddPage(m_pCommunicationTab[0], _("COM 1"), false, wxNOT_FOUND);
    m_pCommunicationTab[1] = new CommunicationTab(m_pNotebook, wxID_ANY, pos, size, pDevice, 1);
    m_pNotebook->AddPage(m_pCommunicationTab[1], _("COM 2"), false, wxNOT_FOUND);
    m_pTimeTab = new TimeTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pTimeTab, _("Time"), false, wxNOT_FOUND);
    m_pOutputsTab = new OutputsTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pOutputsTab, _("Outputs"), false, wxNOT_FOUND);
    m_pMiscellaneousTab = new MiscellaneousTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pMiscellaneousTab, _("Misc"), false, wxNOT_FOUND);
    m_pOptionTab = new OptionTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pOptionTab, _("Options"), false, wxNOT_FOUND);
    m_pSecurityTab = new SecurityTab(m_pNotebook, wxID_ANY, pos, size, pDevice);
    m_pNotebook->AddPage(m_pSecurityTab, _("Security"), false, wxNOT_FOUND);
}

bool wx5293UtilityFrame::Calls(TabMask eTabs, TabMask eTab, const wxString& strOperation)
{
    if ((eTabs & eTab) == 0)
        return false;
    if (m_PageCallObserver)
        m_PageCallObserver(eTab, strOperation);
    return true;
}

void wx5293UtilityFrame::UpdateConnectionIcons()
{
    const int nSelection = m_pNotebook->GetSelection();

    // Take both COM pages out and put them back without images, so that at
    // most one of them carries the connection image afterwards.
    const int nCom1 = m_pNotebook->FindPage(m_pCommunicationTab[0]);
    if (nCom1 == wxNOT_FOUND || m_pNotebook->FindPage(m_pCommunicationTab[1]) != nCom1 + 1)
        return;
    const size_t nIndex = static_cast<size_t>(nCom1);
    const wxString strCom1 = m_pNotebook->GetPageText(nIndex);
    m_pNotebook->RemovePage(nIndex);
    const wxString strCom2 = m_pNotebook->GetPageText(nIndex);
    m_pNotebook->RemovePage(nIndex);
    m_pNotebook->InsertPage(nIndex, m_pCommunicationTab[1], strCom2, false, wxNOT_FOUND);
    m_pNotebook->InsertPage(nIndex, m_pCommunicationTab[0], strCom1, false, wxNOT_FOUND);

    const int nPort = m_Device.m_nConnectedComPort;
    const wxImageList* pImages = m_pNotebook->GetImageList();
    if ((nPort == 0 || nPort == 1) && pImages != nullptr &&
        pImages->GetImageCount() > CONNECTED_PAGE_IMAGE)
        m_pNotebook->SetPageImage(nIndex + static_cast<size_t>(nPort), CONNECTED_PAGE_IMAGE);

    if (nSelection != wxNOT_FOUND)
        m_pNotebook->SetSelection(static_cast<size_t>(nSelection));
}

void wx5293UtilityFrame::ClearDialogValues(TabMask eTabs)
{
    const wxString strOp = "ClearDialogValues";
    if (Calls(eTabs, eTAB_STATUS, strOp))
        m_pStatusTab->ClearDialogValues();
    if (Calls(eTabs, eTAB_VERSION, strOp))
        m_pVersionTab->ClearDialogValues();
    if (Calls(eTabs, eTAB_PERFORMANCE, strOp))
        m_pPerformanceTab->ClearDialogValues();
    if (Calls(eTabs, eTAB_FAULTS, strOp))
        m_pFaultsTab->ClearDialogValues();
    for (int nPort = 0; nPort < 2; ++nPort)
        if (Calls(eTabs, ComTab(nPort), strOp))
            m_pCommunicationTab[nPort]->ClearDialogValues();
    if (Calls(eTabs, eTAB_TIME, strOp))
        m_pTimeTab->ClearDialogValues();
    if (Calls(eTabs, eTAB_OUTPUTS, strOp))
        m_pOutputsTab->ClearDialogValues();
    if (Calls(eTabs, eTAB_MISCELLANEOUS, strOp))
        m_pMiscellaneousTab->ClearDialogValues();
    if (Calls(eTabs, eTAB_OPTION, strOp))
        m_pOptionTab->ClearDialogValues();
    if (Calls(eTabs, eTAB_SECURITY, strOp))
        m_pSecurityTab->ClearDialogValues();
}

void wx5293UtilityFrame::SetDialogValues(TabMask eTabs)
{
    // The Faults page comes before the Performance page here, unlike in the
    // other fan-outs.
    const wxString strOp = "SetDialogValues";
    if (Calls(eTabs, eTAB_STATUS, strOp))
        m_pStatusTab->SetDialogValues();
    if (Calls(eTabs, eTAB_VERSION, strOp))
        m_pVersionTab->SetDialogValues();
    if (Calls(eTabs, eTAB_FAULTS, strOp))
        m_pFaultsTab->SetDialogValues();
    if (Calls(eTabs, eTAB_PERFORMANCE, strOp))
        m_pPerformanceTab->SetDialogValues();
    for (int nPort = 0; nPort < 2; ++nPort)
        if (Calls(eTabs, ComTab(nPort), strOp))
            m_pCommunicationTab[nPort]->SetDialogValues();
    if (Calls(eTabs, eTAB_TIME, strOp))
        m_pTimeTab->SetDialogValues();
    if (Calls(eTabs, eTAB_OUTPUTS, strOp))
        m_pOutputsTab->SetDialogValues();
    if (Calls(eTabs, eTAB_MISCELLANEOUS, strOp))
        m_pMiscellaneousTab->SetDialogValues();
    if (Calls(eTabs, eTAB_OPTION, strOp))
        m_pOptionTab->SetDialogValues();
    if (Calls(eTabs, eTAB_SECURITY, strOp))
        m_pSecurityTab->SetDialogValues();
}

void wx5293UtilityFrame::SetStatusValues()
{
    // The read-only pages show nothing but the clock's state; the Faults
    // and Security pages show it beside settings of their own.  The Faults,
    // COM, Time, Outputs, Misc and Options pages keep the parts of their
    // records that no field shows as that clock reported them, or as this
    // operation's write gave them.
    const bool bWritten = (m_Device.GetOperationMode() & eOPERATION_WRITE) != 0;
    const wxString strOp = "SetStatusValues";
    if (Calls(eTAB_ALL, eTAB_STATUS, strOp))
        m_pStatusTab->SetDialogValues();
    if (Calls(eTAB_ALL, eTAB_VERSION, strOp))
        m_pVersionTab->SetDialogValues();
    if (Calls(eTAB_ALL, eTAB_FAULTS, strOp))
        m_pFaultsTab->SetStatusValues(bWritten);
    if (Calls(eTAB_ALL, eTAB_PERFORMANCE, strOp))
        m_pPerformanceTab->SetDialogValues();
    for (int nPort = 0; nPort < 2; ++nPort)
        if (Calls(eTAB_ALL, ComTab(nPort), strOp))
            m_pCommunicationTab[nPort]->SetStatusValues(bWritten);
    if (Calls(eTAB_ALL, eTAB_TIME, strOp))
        m_pTimeTab->SetStatusValues(bWritten);
    if (Calls(eTAB_ALL, eTAB_OUTPUTS, strOp))
        m_pOutputsTab->SetStatusValues(bWritten);
    if (Calls(eTAB_ALL, eTAB_MISCELLANEOUS, strOp))
        m_pMiscellaneousTab->SetStatusValues(bWritten);
    if (Calls(eTAB_ALL, eTAB_OPTION, strOp))
        m_pOptionTab->SetStatusValues(bWritten);
    if (Calls(eTAB_ALL, eTAB_SECURITY, strOp))
        m_pSecurityTab->SetStatusValues();
}

void wx5293UtilityFrame::EnableControls(bool bEnable, TabMask eTabs)
{
    const wxString strOp = "EnableControls";
    if (Calls(eTabs, eTAB_STATUS, strOp))
        m_pStatusTab->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_VERSION, strOp))
        m_pVersionTab->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_PERFORMANCE, strOp))
        m_pPerformanceTab->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_FAULTS, strOp))
        m_pFaultsTab->EnableControls(bEnable);
    for (int nPort = 0; nPort < 2; ++nPort)
        if (Calls(eTabs, ComTab(nPort), strOp))
            m_pCommunicationTab[nPort]->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_TIME, strOp))
        m_pTimeTab->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_OUTPUTS, strOp))
        m_pOutputsTab->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_MISCELLANEOUS, strOp))
        m_pMiscellaneousTab->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_OPTION, strOp))
        m_pOptionTab->EnableControls(bEnable);
    if (Calls(eTabs, eTAB_SECURITY, strOp))
        m_pSecurityTab->EnableControls(bEnable);
}

void wx5293UtilityFrame::ShowRefusingPage(wxWindow* pPage)
{
    const int nIndex = m_pNotebook->FindPage(pPage);
    if (nIndex != wxNOT_FOUND)
        m_pNotebook->SetSelection(static_cast<size_t>(nIndex));
}

bool wx5293UtilityFrame::GetDialogValues(TabMask eTabs)
{
    // Only the first page that refuses a value reports it; later pages are
    // not asked.  Records whose settings that no field shows are unknown do
    // not stop the pages: they are left out, and asked about once, together,
    // when every page has handed over the rest.
    const wxString strOp = "GetDialogValues";
    m_Device.ClearLeftOut();
    UnknownPartsCollector unknown;
    wxWindow* pRefused = nullptr;
    if (Calls(eTabs, eTAB_FAULTS, strOp) && !m_pFaultsTab->GetDialogValues())
        pRefused = m_pFaultsTab;
    else if (Calls(eTabs, eTAB_COM1, strOp) && !m_pCommunicationTab[0]->GetDialogValues())
        pRefused = m_pCommunicationTab[0];
    else if (Calls(eTabs, eTAB_COM2, strOp) && !m_pCommunicationTab[1]->GetDialogValues())
        pRefused = m_pCommunicationTab[1];
    else if (Calls(eTabs, eTAB_TIME, strOp) && !m_pTimeTab->GetDialogValues())
        pRefused = m_pTimeTab;
    else if (Calls(eTabs, eTAB_OUTPUTS, strOp) && !m_pOutputsTab->GetDialogValues())
        pRefused = m_pOutputsTab;
    else if (Calls(eTabs, eTAB_MISCELLANEOUS, strOp) && !m_pMiscellaneousTab->GetDialogValues())
        pRefused = m_pMiscellaneousTab;
    else if (Calls(eTabs, eTAB_OPTION, strOp) && !m_pOptionTab->GetDialogValues())
        pRefused = m_pOptionTab;
    else if (Calls(eTabs, eTAB_SECURITY, strOp) && !m_pSecurityTab->GetDialogValues())
        pRefused = m_pSecurityTab;

    if (pRefused == nullptr && !unknown.AskToGoOnWithout(UnknownPartsAction::eWRITE))
        pRefused = unknown.Records().front().pPage;
    if (pRefused == nullptr)
        return true;
    ShowRefusingPage(pRefused);
    return false;
}

void wx5293UtilityFrame::CompareControlValues(wxArrayString& aRows)
{
    const wxString strOp = "CompareControlValues";
    if (Calls(eTAB_ALL, eTAB_FAULTS, strOp))
        m_pFaultsTab->CompareControlValues(aRows);
    for (int nPort = 0; nPort < 2; ++nPort)
        if (Calls(eTAB_ALL, ComTab(nPort), strOp))
            m_pCommunicationTab[nPort]->CompareControlValues(aRows);
    if (Calls(eTAB_ALL, eTAB_TIME, strOp))
        m_pTimeTab->CompareControlValues(aRows);
    if (Calls(eTAB_ALL, eTAB_OUTPUTS, strOp))
        m_pOutputsTab->CompareControlValues(aRows);
    if (Calls(eTAB_ALL, eTAB_MISCELLANEOUS, strOp))
        m_pMiscellaneousTab->CompareControlValues(aRows);
    if (Calls(eTAB_ALL, eTAB_OPTION, strOp))
        m_pOptionTab->CompareControlValues(aRows);
    if (Calls(eTAB_ALL, eTAB_SECURITY, strOp))
        m_pSecurityTab->CompareControlValues(aRows);
}

TabMask wx5293UtilityFrame::ReadConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return eTAB_NONE;

    // Several pages share the group "Miscellaneous", and the Options page's
    // board type decides what the COM pages offer; the order is fixed.
    const wxString strOp = "ReadConfiguration";
    const int nVersion = m_nConfigFileVersion;
    const bool bFailed =
        (Calls(eTAB_ALL, eTAB_FAULTS, strOp) && !m_pFaultsTab->ReadConfiguration(pConfig, nVersion)) ||
        (Calls(eTAB_ALL, eTAB_COM1, strOp) &&
         !m_pCommunicationTab[0]->ReadConfiguration(pConfig, nVersion)) ||
        (Calls(eTAB_ALL, eTAB_COM2, strOp) &&
         !m_pCommunicationTab[1]->ReadConfiguration(pConfig, nVersion)) ||
        (Calls(eTAB_ALL, eTAB_TIME, strOp) && !m_pTimeTab->ReadConfiguration(pConfig, nVersion)) ||
        (Calls(eTAB_ALL, eTAB_OUTPUTS, strOp) && !m_pOutputsTab->ReadConfiguration(pConfig, nVersion)) ||
        (Calls(eTAB_ALL, eTAB_MISCELLANEOUS, strOp) &&
         !m_pMiscellaneousTab->ReadConfiguration(pConfig, nVersion)) ||
        (Calls(eTAB_ALL, eTAB_OPTION, strOp) && !m_pOptionTab->ReadConfiguration(pConfig, nVersion)) ||
        (Calls(eTAB_ALL, eTAB_SECURITY, strOp) && !m_pSecurityTab->ReadConfiguration(pConfig, nVersion));
    return bFailed ? eTAB_NONE : READABLE_TABS;
}

bool wx5293UtilityFrame::TryReadConfiguration(wxConfigBase* pConfig)
{
    // The pages read into a model of their own; whatever happens, they get
    // back the frame's model.
    Device trial;
    auto SetPagesDevice = [this](Device* pDevice) {
        m_pFaultsTab->SetDevice(pDevice);
        for (CommunicationTab* pTab : m_pCommunicationTab)
            pTab->SetDevice(pDevice);
        m_pTimeTab->SetDevice(pDevice);
        m_pOutputsTab->SetDevice(pDevice);
        m_pMiscellaneousTab->SetDevice(pDevice);
        m_pOptionTab->SetDevice(pDevice);
        m_pSecurityTab->SetDevice(pDevice);
    };
    // A file read in full says what it must in the real read; one refused
    // says it here, where the real read stops before it starts.
    PageMessageHold hold;
    SetPagesDevice(&trial);
    const bool bRead = ReadConfiguration(pConfig) != eTAB_NONE;
    SetPagesDevice(&m_Device);
    if (!bRead)
        hold.ShowHeld();
    return bRead;
}

TabMask wx5293UtilityFrame::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return eTAB_NONE;

    // A page that cannot save what it holds (a record entered in part) has
    // said why; it is brought to the front, as a Write's refusal is.  A
    // record whose settings that no field shows are unknown is saved as
    // holding no value, once the technician agrees, as for a Write.
    const wxString strOp = "WriteConfiguration";
    UnknownPartsCollector unknown;
    wxWindow* pRefused = nullptr;
    if (Calls(eTAB_ALL, eTAB_FAULTS, strOp) && !m_pFaultsTab->WriteConfiguration(pConfig))
        pRefused = m_pFaultsTab;
    else if (Calls(eTAB_ALL, eTAB_VERSION, strOp) && !m_pVersionTab->WriteConfiguration(pConfig))
        pRefused = m_pVersionTab;
    else if (Calls(eTAB_ALL, eTAB_COM1, strOp) && !m_pCommunicationTab[0]->WriteConfiguration(pConfig))
        pRefused = m_pCommunicationTab[0];
    else if (Calls(eTAB_ALL, eTAB_COM2, strOp) && !m_pCommunicationTab[1]->WriteConfiguration(pConfig))
        pRefused = m_pCommunicationTab[1];
    else if (Calls(eTAB_ALL, eTAB_TIME, strOp) && !m_pTimeTab->WriteConfiguration(pConfig))
        pRefused = m_pTimeTab;
    else if (Calls(eTAB_ALL, eTAB_OUTPUTS, strOp) && !m_pOutputsTab->WriteConfiguration(pConfig))
        pRefused = m_pOutputsTab;
    else if (Calls(eTAB_ALL, eTAB_MISCELLANEOUS, strOp) && !m_pMiscellaneousTab->WriteConfiguration(pConfig))
        pRefused = m_pMiscellaneousTab;
    else if (Calls(eTAB_ALL, eTAB_OPTION, strOp) && !m_pOptionTab->WriteConfiguration(pConfig))
        pRefused = m_pOptionTab;
    else if (Calls(eTAB_ALL, eTAB_SECURITY, strOp) && !m_pSecurityTab->WriteConfiguration(pConfig))
        pRefused = m_pSecurityTab;

    if (pRefused == nullptr && !unknown.AskToGoOnWithout(UnknownPartsAction::eSAVE))
        pRefused = unknown.Records().front().pPage;
    if (pRefused == nullptr)
        return WRITTEN_TABS;
    ShowRefusingPage(pRefused);
    return eTAB_NONE;
}

int wx5293UtilityFrame::GetSelectedBoardType(uint8_t WXUNUSED(ui8Unused))
{
    if (m_pOptionTab == nullptr)
        return 8;
    return m_pOptionTab->GetSelectedBoardType(0);
}

int wx5293UtilityFrame::GetMonitorTimeReference(bool bSave)
{
    return m_pOptionTab != nullptr ? m_pOptionTab->GetMonitorTimeReference(bSave) : wxNOT_FOUND;
}

bool wx5293UtilityFrame::BoardGroupKeepsMonitorTimeReference()
{
    return m_pOptionTab != nullptr && m_pOptionTab->SavesMonitorBoard();
}

bool wx5293UtilityFrame::MiscHoldsEventInput()
{
    return m_pMiscellaneousTab != nullptr && m_pMiscellaneousTab->HoldsEventInput();
}

void wx5293UtilityFrame::UpdateBroadcastModeChoices()
{
    // The Options page calls this while the frame still builds its pages.
    for (CommunicationTab* pPage : m_pCommunicationTab)
        if (pPage != nullptr)
            pPage->UpdateBroadcastModeChoice(true);
}

wx5293UtilityFrame* wx5293UtilityFrame::FromPage(wxWindow* pPage)
{
    // A page's parent is the notebook, and the notebook's parent the frame.
    wxWindow* pNotebook = pPage != nullptr ? pPage->GetParent() : nullptr;
    return dynamic_cast<wx5293UtilityFrame*>(pNotebook != nullptr ? pNotebook->GetParent() : nullptr);
}
