// The "COM 1" and "COM 2" pages: one clock serial port each, with its port
// settings and broadcast output.  Its controls are not built yet: the page
// shows its title, and its operations change nothing.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

class Device;
class wxConfigBase;

class CommunicationTab : public wxPanel
{
public:
    CommunicationTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     Device* pDevice, int nComPort);

    void ClearDialogValues();
    void SetDialogValues();
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    bool WriteConfiguration(wxConfigBase* pConfig);

    // Refills the broadcast-mode choice for the board type selected on the
    // Options page.
    void UpdateBroadcastModeChoice(bool bForce);

private:
    Device* m_pDevice;
    int m_nComPort;  // 0 the clock's COM 1, 1 its COM 2
};
