#include "SecurityTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

SecurityTab::SecurityTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                         const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "SecurityTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Security"));
    ClearDialogValues();
    EnableControls(false);
}

void SecurityTab::ClearDialogValues()
{
}

void SecurityTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

bool SecurityTab::GetDialogValues()
{
    return m_pDevice != nullptr;
}

void SecurityTab::CompareControlValues(wxArrayString& WXUNUSED(aRows))
{
}

void SecurityTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool SecurityTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    return m_pDevice != nullptr && pConfig != nullptr;
}

bool SecurityTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}
