// The "Performance" page: run times, time quality and hold-over uncertainty.
// Its controls are not built yet: the page shows its title, and its
// operations change nothing.
#pragma once

#include <wx/panel.h>

class Device;

class PerformanceTab : public wxPanel
{
public:
    PerformanceTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    void EnableControls(bool bEnable);

private:
    Device* m_pDevice;
};
