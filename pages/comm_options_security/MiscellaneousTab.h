// The "Misc" page: front panel, antenna, event input, out-of-lock detection and GNSS sources.
// Its controls are not built yet: the page shows its title, and its
// operations change nothing.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

class Device;
class wxConfigBase;

class MiscellaneousTab : public wxPanel
{
public:
    MiscellaneousTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    bool WriteConfiguration(wxConfigBase* pConfig);

private:
    Device* m_pDevice;
};
