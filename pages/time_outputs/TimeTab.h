// The "Time" page: offset of local time from UTC and the daylight-saving rule.
// Its controls are not built yet: the page shows its title, and its
// operations change nothing.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

class Device;
class wxConfigBase;

class TimeTab : public wxPanel
{
public:
    TimeTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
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
