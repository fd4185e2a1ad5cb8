#include "OutputsTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

OutputsTab::OutputsTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                       const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "OutputsTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Outputs"));
    ClearDialogValues();
    EnableControls(false);
}

void OutputsTab::ClearDialogValues()
{
}

void OutputsTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

bool OutputsTab::GetDialogValues()
{
    return m_pDevice != nullptr;
}

void OutputsTab::CompareControlValues(wxArrayString& WXUNUSED(aRows))
{
}

void OutputsTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool OutputsTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    return m_pDevice != nullptr && pConfig != nullptr;
}

bool OutputsTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}
