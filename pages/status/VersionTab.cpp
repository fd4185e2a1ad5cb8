#include "VersionTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

VersionTab::VersionTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                       const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "VersionTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Version"));
    ClearDialogValues();
    EnableControls(false);
}

void VersionTab::ClearDialogValues()
{
}

void VersionTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

void VersionTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool VersionTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}
