// The "Version" page: model, serial number, firmware and receiver versions.
// Its controls are not built yet: the page shows its title, and its
// operations change nothing.
#pragma once

#include <wx/panel.h>

class Device;
class wxConfigBase;

class VersionTab : public wxPanel
{
public:
    VersionTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
               Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    void EnableControls(bool bEnable);
    bool WriteConfiguration(wxConfigBase* pConfig);

private:
    Device* m_pDevice;
};
