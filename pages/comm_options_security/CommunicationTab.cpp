#include "CommunicationTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

CommunicationTab::CommunicationTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, Device* pDevice, int nComPort)
    : m_pDevice(pDevice), m_nComPort(nComPort)
{
    wxASSERT_MSG(pDevice != nullptr, "CommunicationTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, wxString::Format(_("COM %d"), nComPort + 1));
    ClearDialogValues();
    EnableControls(false);
}

void CommunicationTab::ClearDialogValues()
{
}

void CommunicationTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

bool CommunicationTab::GetDialogValues()
{
    return m_pDevice != nullptr;
}

void CommunicationTab::CompareControlValues(wxArrayString& WXUNUSED(aRows))
{
}

void CommunicationTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool CommunicationTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    return m_pDevice != nullptr && pConfig != nullptr;
}

bool CommunicationTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}

void CommunicationTab::UpdateBroadcastModeChoice(bool WXUNUSED(bForce))
{
}
