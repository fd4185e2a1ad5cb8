// VerifyResults: the modal "Verify Configuration Results" dialog that lists
// the differences a Verify Device found (one row per setting: its name, the
// program's value and the device's value) and saves them as a CSV file.
#pragma once

#include <wx/dialog.h>
#include <wx/arrstr.h>
#include <wx/string.h>

class wxGrid;
class wxStaticText;
class wxButton;

class VerifyResults : public wxDialog
{
public:
    // The dialog is always created with id -1, the default position and the
    // default size; the arguments are accepted for the usual constructor form.
    VerifyResults(wxWindow* pParent, wxWindowID id = -1, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    // Fills the grid from difference rows ("name\tprogram\tdevice"); called
    // once before the dialog is shown.  An empty list changes nothing.
    void SetGridText(const wxArrayString& aRows);

    // The CSV text of the grid as it stands: the header line, then one line
    // per row, each line ending in CR LF.  A cell holding a comma, a double
    // quote, CR or LF is enclosed in double quotes with its quotes doubled.
    wxString BuildCsvText() const;

    // Writes the CSV text to strPath as UTF-8 without a byte-order mark,
    // replacing whatever the file held once the new text is complete.  False,
    // with the message in strError, when it could not be written; an earlier
    // file of that name is then as it was.
    bool WriteCsvFile(const wxString& strPath, wxString& strError) const;

    // The proposed name of an export made at the given local time.
    static wxString ProposedFileName(const wxDateTime& time);

    // Folder the Save dialog opens in; the caller sets it before showing the
    // dialog and reads it back afterwards (a save moves it to the folder of
    // the file chosen).
    wxString m_strVerifyConfigPath;

    static const long ID_GRID1;
    static const long ID_TOTAL_DIFFERENCES;
    static const long ID_SAVE;

    wxGrid* GetGrid() const { return m_pGrid; }
    wxStaticText* GetTotalText() const { return m_pTotalText; }
    wxButton* GetSaveButton() const { return m_pSaveButton; }

protected:
    void OnSave(wxCommandEvent& event);

private:
    wxGrid* m_pGrid;
    wxStaticText* m_pTotalText;
    wxButton* m_pSaveButton;

    wxDECLARE_EVENT_TABLE();
};
