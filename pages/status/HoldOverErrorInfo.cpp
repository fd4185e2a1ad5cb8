/*
 * Builds a modal-style dialog around a read-only two-column grid and fills it with one hold-over
 * uncertainty per interval. The constructor leaves the grid with headings but no rows;
 * SetHoldoverData then computes each figure from the Device, replaces the rows and lays the dialog
 * out again. It reads the Device only during that call and keeps no pointer to it, so later
 * changes show only after another call.
 */
#include "HoldOverErrorInfo.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include <cmath>

#include "Device.h"
#include "StatusTexts.h"

const long HoldOverErrorInfo::ID_GRID1 = wxNewId();

HoldOverErrorInfo::HoldOverErrorInfo(wxWindow* pParent, wxWindowID id,
                                     const wxPoint& WXUNUSED(pos), const wxSize& WXUNUSED(size))
{
    // Second half of two-step creation: the dialog must exist before any child names it as parent.
    // The caller's position and size are ignored, as the sizers and Centre decide both.
    Create(pParent, id, _("Holdover Estimated Uncertainty"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE, "id");

    // Centred across each sizer's own direction (the toolkit ignores the
    // other one).
    const int nInRow = wxALL | wxALIGN_CENTER_VERTICAL;
    const int nInColumn = wxALL | wxALIGN_CENTER_HORIZONTAL;
    wxBoxSizer* pMainSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pGridSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pHoldoverGrid = new wxGrid(this, ID_GRID1, wxDefaultPosition, wxDefaultSize, 0, "ID_GRID1");
    m_pHoldoverGrid->CreateGrid(0, 2, wxGrid::wxGridSelectCells);
    m_pHoldoverGrid->SetDefaultCellFont(m_pHoldoverGrid->GetFont());
    m_pHoldoverGrid->SetDefaultCellTextColour(m_pHoldoverGrid->GetForegroundColour());
    pGridSizer->Add(m_pHoldoverGrid, 1, nInRow, 5);
    pMainSizer->Add(pGridSizer, 0, nInColumn, 5);
    pMainSizer->Add(-1, -1, 0, nInColumn, 5);
    wxStdDialogButtonSizer* pButtons = new wxStdDialogButtonSizer();
    wxButton* pOk = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 0, wxDefaultValidator, "button");
    // The button must be added before Realize, which arranges the buttons it already knows in the
    // platform's order.
    pButtons->AddButton(pOk);
    pButtons->Realize();
    pMainSizer->Add(pButtons, 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizer(pMainSizer);
    pMainSizer->Fit(this);
    pMainSizer->SetSizeHints(this);
    Centre(wxBOTH);

    // This stops the user from editing; SetCellValue still works from code.
    m_pHoldoverGrid->EnableEditing(false);
    m_pHoldoverGrid->EnableDragCell(false);
    m_pHoldoverGrid->EnableDragColMove(false);
    m_pHoldoverGrid->EnableDragColSize(false);
    m_pHoldoverGrid->EnableDragGridSize(false);
    m_pHoldoverGrid->EnableDragRowSize(false);
    m_pHoldoverGrid->SetColLabelValue(0, _("Interval"));
    m_pHoldoverGrid->SetColLabelValue(1, _("Uncertainty (ns)"));
    pOk->SetFocus();
}

void HoldOverErrorInfo::SetHoldoverData(Device* pDevice)
{
    if (pDevice != nullptr && pDevice->m_bAccuracyConfidenceFactorValid &&
        pDevice->m_bHoldoverTableValid && pDevice->m_bRunTimeValid)
    {
        // The 30-day figure exists only for oscillators other than type 0.
        const int nCount = pDevice->m_ui8OscillatorType != 0 ? HOLDOVER_INTERVALS : HOLDOVER_INTERVALS - 1;
        // The grid shows one table: a second fill replaces the first rather
        // than adding rows below it.
        if (m_pHoldoverGrid->GetNumberRows() > 0)
            m_pHoldoverGrid->DeleteRows(0, m_pHoldoverGrid->GetNumberRows());
        m_pHoldoverGrid->AppendRows(nCount);
        for (int nRow = 0; nRow < nCount; ++nRow)
        {
            m_pHoldoverGrid->SetCellValue(nRow, 0, Device::GetHoldoverIntervalText(nRow));
            // The first two terms are the same for each row; only the last changes. With a
            // coefficient of 2, a factor of 10 and a row figure of 500 the cell shows 520 plus
            // HOLDOVER_BASE_NS. A NaN in any term makes the sum NaN, which is shown as dashes.
            const float fValue = pDevice->m_afHoldoverTable[HOLDOVER_COEFFICIENT] *
                                     pDevice->m_fAccuracyConfidenceFactor +
                                 HOLDOVER_BASE_NS + pDevice->m_afHoldoverTable[nRow];
            m_pHoldoverGrid->SetCellValue(
                nRow, 1,
                std::isnan(fValue) ? wxString("-----")
                                   : wxString::Format("%f", static_cast<double>(fValue)));
        }
    }

    m_pHoldoverGrid->AutoSizeColumns(true);
    // Drops the cached best size, so that SetSizeHints below measures the grid with its new rows
    // and column widths.
    m_pHoldoverGrid->InvalidateBestSize();
    m_pHoldoverGrid->ForceRefresh();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}
