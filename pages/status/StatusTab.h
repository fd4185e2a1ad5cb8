// The "Status" page: clock mode, time, power supplies, antenna, position and satellite tracking.
// Its controls are not built yet: the page shows its title, and its
// operations change nothing.
#pragma once

#include <wx/panel.h>

class Device;

class StatusTab : public wxPanel
{
public:
    StatusTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    void EnableControls(bool bEnable);

private:
    Device* m_pDevice;
};
