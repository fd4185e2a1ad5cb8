// A dialog that lists the clock's estimated hold-over uncertainty per
// interval in a two-column grid, in nanoseconds.  The "Performance" page
// shows the same figures inline; a caller creates the dialog, calls
// SetHoldoverData and shows it.
#pragma once

#include <wx/dialog.h>

class Device;
class wxGrid;

class HoldOverErrorInfo : public wxDialog
{
public:
    HoldOverErrorInfo(wxWindow* pParent, wxWindowID id = wxID_ANY,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Fills the grid from the Device (nothing without the confidence factor,
    // the hold-over table and the run time), then sizes and centres the
    // dialog.
    void SetHoldoverData(Device* pDevice);

    static const long ID_GRID1;

private:
    wxGrid* m_pHoldoverGrid;
};
