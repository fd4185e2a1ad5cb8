#include "TimeTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

TimeTab::TimeTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                 const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "TimeTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Time"));
    ClearDialogValues();
    EnableControls(false);
}

void TimeTab::ClearDialogValues()
{
}

void TimeTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

bool TimeTab::GetDialogValues()
{
    return m_pDevice != nullptr;
}

void TimeTab::CompareControlValues(wxArrayString& WXUNUSED(aRows))
{
}

void TimeTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool TimeTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    return m_pDevice != nullptr && pConfig != nullptr;
}

bool TimeTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}
