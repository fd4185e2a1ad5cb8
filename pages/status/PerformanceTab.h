// The "Performance" page: the clock's power-cycle count and run times, its
// time quality, and the estimated time uncertainty after each hold-over
// interval from 15 minutes to 30 days.  Read only: it writes nothing to the
// Device and keeps no configuration-file group.
#pragma once

#include <wx/panel.h>
#include <wx/string.h>

class Device;
class wxStaticText;
class wxFlexGridSizer;
class wxStaticBoxSizer;

class PerformanceTab : public wxPanel
{
public:
    PerformanceTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    void EnableControls(bool bEnable);

    // The text of the value cell of hold-over interval nInterval (0..12):
    // the uncertainty in ns, µs, ms or s by its size; "--------" when the
    // clock gave no figure for the interval; empty without the data.
    wxString HoldoverUncertaintyText(int nInterval) const;
    // Writes the interval names and uncertainties into the hold-over cells.
    void FillHoldoverGrid();

    static const long ID_STATICTEXT1;
    static const long ID_STATICTEXT2;
    static const long ID_STATICTEXT3;
    static const long ID_STATICTEXT4;
    static const long ID_STATICTEXT5;
    static const long ID_STATICTEXT6;
    static const long ID_STATICTEXT7;
    static const long ID_STATICTEXT8;
    static const long ID_STATICTEXT9;
    static const long ID_STATICTEXT10;

private:
    // Sets the name and value cells of one hold-over interval.
    void SetHoldoverCells(int nInterval, const wxString& strName, const wxString& strValue);

    Device* m_pDevice;

    wxStaticText* m_pPowerCyclesLabel;
    wxStaticText* m_pPowerCyclesText;
    wxStaticText* m_pPreviousRunTimeLabel;
    wxStaticText* m_pPreviousRunTimeText;
    wxStaticText* m_pCurrentRunTimeLabel;
    wxStaticText* m_pCurrentRunTimeText;
    wxStaticText* m_pTotalRunTimeLabel;
    wxStaticText* m_pTotalRunTimeText;
    wxStaticText* m_pTimeQualityLabel;
    wxStaticText* m_pTimeQualityText;
    wxStaticBoxSizer* m_pHoldoverBoxSizer;
    // Rows of cells: name, value, spacer, name, value, spacer, name, value.
    wxFlexGridSizer* m_pHoldoverGridSizer;
    int m_nHoldoverRows;
};
