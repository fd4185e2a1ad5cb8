#include "MiscellaneousTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

MiscellaneousTab::MiscellaneousTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "MiscellaneousTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Misc"));
    ClearDialogValues();
    EnableControls(false);
}

void MiscellaneousTab::ClearDialogValues()
{
}

void MiscellaneousTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

bool MiscellaneousTab::GetDialogValues()
{
    return m_pDevice != nullptr;
}

void MiscellaneousTab::CompareControlValues(wxArrayString& WXUNUSED(aRows))
{
}

void MiscellaneousTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool MiscellaneousTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    return m_pDevice != nullptr && pConfig != nullptr;
}

bool MiscellaneousTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}
