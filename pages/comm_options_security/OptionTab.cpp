#include "OptionTab.h"

#include <wx/intl.h>

#include "../PagePlaceholder.h"

OptionTab::OptionTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                     const wxSize& size, Device* pDevice)
    : m_pDevice(pDevice)
{
    wxASSERT_MSG(pDevice != nullptr, "OptionTab needs the Device");
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");
    BuildPagePlaceholder(this, _("Options"));
    ClearDialogValues();
    EnableControls(false);
}

void OptionTab::ClearDialogValues()
{
}

void OptionTab::SetDialogValues()
{
    if (m_pDevice == nullptr)
        return;
    EnableControls(true);
}

bool OptionTab::GetDialogValues()
{
    return m_pDevice != nullptr;
}

void OptionTab::CompareControlValues(wxArrayString& WXUNUSED(aRows))
{
}

void OptionTab::EnableControls(bool WXUNUSED(bEnable))
{
}

bool OptionTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    return m_pDevice != nullptr && pConfig != nullptr;
}

bool OptionTab::WriteConfiguration(wxConfigBase* pConfig)
{
    return pConfig != nullptr;
}

int OptionTab::GetSelectedBoardType(uint8_t WXUNUSED(ui8Unused))
{
    return 8;
}
