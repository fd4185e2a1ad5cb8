// The "Options" page: power supply configuration and the auxiliary option board.
// Its controls are not built yet: the page shows its title, and its
// operations change nothing.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>
#include <cstdint>

class Device;
class wxConfigBase;

class OptionTab : public wxPanel
{
public:
    OptionTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    bool WriteConfiguration(wxConfigBase* pConfig);

    // The selected auxiliary-board type: -1 none, 0..7, 8 when the page has
    // no board-type choice.
    int GetSelectedBoardType(uint8_t ui8Unused);

private:
    Device* m_pDevice;
};
