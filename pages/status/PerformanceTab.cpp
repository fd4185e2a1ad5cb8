#include "PerformanceTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

PerformanceTab::PerformanceTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "PerformanceTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Performance"));
    ClearDialogValues();
    EnableControls(false);
}

void PerformanceTab::ClearDialogValues()
{
}

void PerformanceTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

void PerformanceTab::EnableControls(bool WXUNUSED(bEnable))
{
}
