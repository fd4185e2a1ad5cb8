#include "StatusTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

StatusTab::StatusTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                     const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "StatusTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Status"));
    ClearDialogValues();
    EnableControls(false);
}

void StatusTab::ClearDialogValues()
{
}

void StatusTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

void StatusTab::EnableControls(bool WXUNUSED(bEnable))
{
}
