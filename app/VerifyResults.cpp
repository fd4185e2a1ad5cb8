/*
 * Shows the differences in a read-only grid and exports them as CSV. SetGridText splits
 * tab-separated rows into cells and enables the Save button, which is disabled until then. OnSave
 * asks for a path and hands it to WriteCsvFile, which gets its text from BuildCsvText. That text
 * is read back from the grid cells, so the grid is the only place where this class keeps the
 * results.
 */
#include "VerifyResults.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include "Config.h"

namespace
{
const int MODEL_NUMBER = 5293;
// Sizes the grid and bounds the loops that fill and export it. The column labels and the CSV
// header are written out separately and have to change along with it.
const int COLUMNS = 3;
}

const long VerifyResults::ID_GRID1 = wxNewId();
const long VerifyResults::ID_TOTAL_DIFFERENCES = wxNewId();
const long VerifyResults::ID_SAVE = wxNewId();

// Empty because the constructor attaches the Save handler with Connect.
wxBEGIN_EVENT_TABLE(VerifyResults, wxDialog)
wxEND_EVENT_TABLE()

VerifyResults::VerifyResults(wxWindow* pParent, wxWindowID /*id*/, const wxPoint& /*pos*/,
                             const wxSize& /*size*/)
    : m_pGrid(nullptr), m_pTotalText(nullptr), m_pSaveButton(nullptr)
{
    // The base class was default-constructed, so the window exists only from here on; the controls
    // below need it as their parent.
    Create(pParent, wxID_ANY, _("Verify Configuration Results"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY");

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);

    m_pGrid = new wxGrid(this, ID_GRID1, wxDefaultPosition, wxDefaultSize, 0, "ID_GRID1");
    m_pGrid->CreateGrid(0, COLUMNS, wxGrid::wxGridSelectCells);
    m_pGrid->SetColLabelValue(0, _("Setting"));
    m_pGrid->SetColLabelValue(1, _("Program Value"));
    m_pGrid->SetColLabelValue(2, _("Device Value"));
    m_pGrid->EnableEditing(false);
    m_pGrid->EnableGridLines(true);
    m_pGrid->SetDefaultCellFont(m_pGrid->GetFont());
    m_pGrid->SetDefaultCellTextColour(m_pGrid->GetForegroundColour());
    m_pGrid->EnableDragCell(false);
    m_pGrid->EnableDragColMove(false);
    m_pGrid->EnableDragColSize(false);
    m_pGrid->EnableDragRowSize(false);
    m_pGrid->EnableDragGridSize(false);
    // Proportion 1 gives the grid the extra height when the dialog is enlarged; the other rows
    // keep theirs.
    pTopSizer->Add(m_pGrid, 1, wxALL | wxEXPAND, 5);

    // This text stays until SetGridText receives at least one row.
    m_pTotalText = new wxStaticText(this, ID_TOTAL_DIFFERENCES, _("Replace Me"), wxDefaultPosition,
                                    wxDefaultSize, 0, "ID_TOTAL_DIFFERENCES");
    pTopSizer->Add(m_pTotalText, 0, wxALL | wxALIGN_RIGHT, 5);

    pTopSizer->Add(0, 0, 0, wxALL, 5);

    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    m_pSaveButton = new wxButton(this, ID_SAVE, _("Save"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "ID_SAVE");
    m_pSaveButton->Disable();
    pButtonRow->Add(m_pSaveButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The stretch pushes Save to the left edge and OK to the right.
    pButtonRow->AddStretchSpacer(1);
    wxStdDialogButtonSizer* pStdButtons = new wxStdDialogButtonSizer();
    // With the stock id wxID_OK, wxWidgets supplies the label for the empty text, and the dialog's
    // default handling closes it.
    pStdButtons->AddButton(new wxButton(this, wxID_OK, wxEmptyString));
    pStdButtons->Realize();
    pButtonRow->Add(pStdButtons, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND, 0);

    SetSizer(pTopSizer);
    pTopSizer->Fit(this);
    pTopSizer->SetSizeHints(this);
    CentreOnParent();

    Connect(ID_SAVE, wxEVT_BUTTON, wxCommandEventHandler(VerifyResults::OnSave));

    m_strVerifyConfigPath.clear();
}

void VerifyResults::SetGridText(const wxArrayString& aRows)
{
    const size_t nRows = aRows.size();
    if (nRows == 0)
        return;

    // Rows are appended, but the cells below are filled from row 0, so a second call would
    // overwrite the first rows and leave blank ones at the end.
    m_pGrid->AppendRows(static_cast<int>(nRows));
    for (size_t i = 0; i < nRows; ++i)
    {
        // A run of tabs is one separator and no empty token is made, which is
        // why the row format writes an empty value as a single blank.  Only
        // the tokens that exist are read.
        const wxArrayString aTokens = wxStringTokenize(aRows[i], "\t");
        // "Parity\tNone\tEven" fills three cells, "Parity\tNone" leaves the third blank, and a
        // fourth token is ignored.
        for (size_t nCol = 0; nCol < aTokens.size() && nCol < static_cast<size_t>(COLUMNS); ++nCol)
            m_pGrid->SetCellValue(static_cast<int>(i), static_cast<int>(nCol), aTokens[nCol]);
    }

    m_pTotalText->SetLabel(wxString::Format(_("Total Differences: %u"), static_cast<unsigned>(nRows)));

    m_pGrid->AutoSizeColumns(true);
    m_pGrid->ClearSelection();

    // The new column widths change the size the grid asks for, so the dialog is fitted again, gets
    // a new minimum size and is centred for its new extent.
    Layout();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    CentreOnParent();

    m_pSaveButton->Enable();
}

// With the untranslated format, 5 March 2024 14:07:09 gives 5293_Verify_20240305-140709.csv. The
// time pattern passes through translation, so a catalogue can alter it.
wxString VerifyResults::ProposedFileName(const wxDateTime& time)
{
    return wxString::Format("%d_Verify_%s.csv", MODEL_NUMBER, time.Format(_("%Y%m%d-%H%M%S")));
}

namespace
{
// A cell as one CSV field: quoted, with its quotes doubled, when it holds a
// separator, a quote or a line break (a broadcast format usually ends in
// CR LF), so that a reader gets the cell back exactly.
wxString CsvField(const wxString& strCell)
{
    if (strCell.find_first_of(",\"\r\n") == wxString::npos)
        return strCell;
    // The inner quotes are doubled before the outer ones are added, or the enclosing quotes would
    // be doubled too. The cell a,"b" becomes "a,""b""".
    wxString strField = strCell;
    strField.Replace("\"", "\"\"");
    return "\"" + strField + "\"";
}
}

wxString VerifyResults::BuildCsvText() const
{
    // Unlike the grid's column labels, this header is not translated, so it is the same in every
    // interface language.
    wxString strText = "Configuration Item,Program Value,Device Value\r\n";
    for (int nRow = 0; nRow < m_pGrid->GetNumberRows(); ++nRow)
    {
        for (int nCol = 0; nCol < COLUMNS; ++nCol)
        {
            if (nCol > 0)
                strText += ",";
            strText += CsvField(m_pGrid->GetCellValue(nRow, nCol));
        }
        strText += "\r\n";
    }
    return strText;
}

bool VerifyResults::WriteCsvFile(const wxString& strPath, wxString& strError) const
{
    strError.clear();
    const wxString strText = BuildCsvText();
    // Depending on the wxWidgets build, the buffer may point into strText's own storage, so
    // strText must stay alive and unchanged until the write is done.
    const wxScopedCharBuffer utf8 = strText.utf8_str();
    // Written the way configuration files are, so that a failure part-way
    // leaves an earlier file of that name as it was.
    wxString strReason;
    const bool bOk =
        Config::WriteFileReplacing(strPath, utf8.data(), utf8.length(), false, strReason);
    if (!bOk)
        strError = wxString::Format(_("Unable to save the verify results to %s"), strPath);
    return bOk;
}

void VerifyResults::OnSave(wxCommandEvent& /*event*/)
{
    wxFileDialog dialog(this, _("Save Verify Configuration Summary"), m_strVerifyConfigPath,
                        ProposedFileName(wxDateTime::Now()), _("CSV Files (*.csv)|*.csv"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_CANCEL)
        return;

    const wxString strPath = dialog.GetPath();
    if (strPath.empty())
        return;
    // Taken over before the write is tried, so the chosen folder is remembered even if saving
    // fails; a cancelled dialog leaves the old one.
    m_strVerifyConfigPath = wxFileName(strPath).GetPath();

    wxString strError;
    // Nothing here closes the results dialog, so after a failure the user can press Save again and
    // choose another path.
    if (!WriteCsvFile(strPath, strError))
        wxMessageBox(strError, _("Message"), wxOK | wxCENTRE);
}
