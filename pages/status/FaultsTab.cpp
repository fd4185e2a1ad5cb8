#include "FaultsTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

FaultsTab::FaultsTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                     const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "FaultsTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Faults"));
    ClearDialogValues();
    EnableControls(false);
}

void FaultsTab::ClearDialogValues()
{
}

void FaultsTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

bool FaultsTab::GetDialogValues()
{
    return m_pDevice != nullptr;
}

void FaultsTab::CompareControlValues(wxArrayString& WXUNUSED(aRows))
{
}

void FaultsTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool FaultsTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    return m_pDevice != nullptr && pConfig != nullptr;
}

bool FaultsTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}
