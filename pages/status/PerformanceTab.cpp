/*
 * Shows a clock's run times, time quality and hold-over uncertainties as text, with nothing for
 * the user to edit. The constructor creates all the labels and a fixed grid of hold-over cells,
 * sized with sample texts. SetDialogValues then clears the page, copies in what the Device marks
 * as valid, fills the grid and widens texts that need it. The hold-over cells have no members of
 * their own: they are found by their position in the grid sizer, so the order in which the
 * constructor adds them and the arithmetic in SetHoldoverCells must agree.
 */
#include "PerformanceTab.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>
#include <vector>

#include "Device.h"
#include "PageHelpers.h"
#include "StatusTexts.h"

const long PerformanceTab::ID_STATICTEXT1 = wxNewId();
const long PerformanceTab::ID_STATICTEXT2 = wxNewId();
const long PerformanceTab::ID_STATICTEXT3 = wxNewId();
const long PerformanceTab::ID_STATICTEXT4 = wxNewId();
const long PerformanceTab::ID_STATICTEXT5 = wxNewId();
const long PerformanceTab::ID_STATICTEXT6 = wxNewId();
const long PerformanceTab::ID_STATICTEXT7 = wxNewId();
const long PerformanceTab::ID_STATICTEXT8 = wxNewId();
const long PerformanceTab::ID_STATICTEXT9 = wxNewId();
const long PerformanceTab::ID_STATICTEXT10 = wxNewId();

namespace
{
// Zero-based index of the 30-day interval, the one that is blanked for some oscillators.
const int HOLDOVER_30_DAYS = 12;
// Columns of one interval group (name, value, spacer) in the grid.
const int HOLDOVER_GROUP_ITEMS = 3;
// Two groups of three items plus a last group of two, which has no spacer: 3 + 3 + 2 = 8. This
// must equal the column count given to the hold-over grid sizer.
const int HOLDOVER_ROW_ITEMS = 8;

// Run times in the worded form with days and seconds.
wxString FormatRunTime(uint32_t ui32Seconds)
{
    return FormatTime(ui32Seconds, 0, true, false, true, true, 0, false);
}

// The window name comes before the visible text here, the reverse of their order in the
// wxStaticText constructor. The parent window owns the result.
wxStaticText* NewText(wxWindow* pParent, long nId, const wxString& strName, const wxString& strText)
{
    return new wxStaticText(pParent, nId, strText, wxDefaultPosition, wxDefaultSize, 0, strName);
}
}

PerformanceTab::PerformanceTab(wxWindow* pParent, wxWindowID WXUNUSED(id),
                               const wxPoint& WXUNUSED(pos), const wxSize& WXUNUSED(size),
                               Device* pDevice)
    : m_pDevice(nullptr), m_nHoldoverRows(0)
{
    wxASSERT(pDevice != nullptr);
    Create(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");

    wxBoxSizer* pMainSizer = new wxBoxSizer(wxVERTICAL);

    // Run time
    wxStaticBoxSizer* pRunTimeBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Run Time"));
    wxFlexGridSizer* pRunTimeGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // Adds one label and value pair, which fills one row of the two-column grid. The label
    // pointers are taken by reference so that the call sets the page's members directly.
    auto addRow = [&](wxStaticText*& pLabel, long nLabelId, const char* pszLabelName,
                      const wxString& strLabel, wxStaticText*& pValue, long nValueId,
                      const char* pszValueName) {
        pLabel = NewText(this, nLabelId, pszLabelName, strLabel);
        pRunTimeGrid->Add(pLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        pValue = NewText(this, nValueId, pszValueName, _("Label"));
        pRunTimeGrid->Add(pValue, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    };
    addRow(m_pPowerCyclesLabel, ID_STATICTEXT1, "ID_STATICTEXT1", _("Number of Power Cycles"),
           m_pPowerCyclesText, ID_STATICTEXT2, "ID_STATICTEXT2");
    addRow(m_pPreviousRunTimeLabel, ID_STATICTEXT3, "ID_STATICTEXT3", _("Previous Run Time"),
           m_pPreviousRunTimeText, ID_STATICTEXT4, "ID_STATICTEXT4");
    addRow(m_pCurrentRunTimeLabel, ID_STATICTEXT5, "ID_STATICTEXT5", _("Current Run Time"),
           m_pCurrentRunTimeText, ID_STATICTEXT6, "ID_STATICTEXT6");
    addRow(m_pTotalRunTimeLabel, ID_STATICTEXT7, "ID_STATICTEXT7", _("Total Run Time"),
           m_pTotalRunTimeText, ID_STATICTEXT8, "ID_STATICTEXT8");
    pRunTimeBox->Add(pRunTimeGrid, 0, wxALL, 0);
    pMainSizer->Add(pRunTimeBox, 0, wxALL, 5);

    // Time quality
    wxBoxSizer* pTimeQualityRow = new wxBoxSizer(wxHORIZONTAL);
    const int nCentred = wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL;
    m_pTimeQualityLabel = NewText(this, ID_STATICTEXT9, "ID_STATICTEXT9", _("Time Quality"));
    pTimeQualityRow->Add(m_pTimeQualityLabel, 0, nCentred, 5);
    m_pTimeQualityText = NewText(this, ID_STATICTEXT10, "ID_STATICTEXT10", _("Label"));
    pTimeQualityRow->Add(m_pTimeQualityText, 0, nCentred, 5);
    pMainSizer->Add(pTimeQualityRow, 0, wxALL, 0);

    // Hold-over table
    m_pHoldoverBoxSizer =
        new wxStaticBoxSizer(wxHORIZONTAL, this, _("Holdover Estimated Uncertainty"));
    // Eight columns, one for each item of a row as HOLDOVER_ROW_ITEMS counts them; the cells are
    // added at the end of the constructor.
    m_pHoldoverGridSizer = new wxFlexGridSizer(0, 8, 0, 0);
    m_pHoldoverBoxSizer->Add(m_pHoldoverGridSizer, 0, nCentred, 0);
    pMainSizer->Add(m_pHoldoverBoxSizer, 0, wxALL, 5);

    SetSizer(pMainSizer);
    pMainSizer->Fit(this);
    pMainSizer->SetSizeHints(this);

    // Set before EnableControls is called below, which refuses to run without a Device.
    m_pDevice = pDevice;

    SizeControlToString(m_pPowerCyclesText, "999999999");
    // The largest 32-bit count, 4294967295 seconds, is 49710 days and 23295 seconds, so a run time
    // has no more days than this sample.
    const wxString strLongestRunTime = FormatRunTime(0xFFFFFFFFu);
    SizeControlToString(m_pPreviousRunTimeText, strLongestRunTime);
    SizeControlToString(m_pCurrentRunTimeText, strLongestRunTime);
    SizeControlToString(m_pTotalRunTimeText, strLongestRunTime);
    SizeControlToStrings(m_pTimeQualityText, TimeQualitySamples());

    // Three groups of intervals side by side, read top to bottom: the grid
    // has room for 15 intervals, the last two cells stay empty.
    m_nHoldoverRows = 5;
    for (int nRow = 0; nRow < m_nHoldoverRows; ++nRow)
    {
        for (int nGroup = 0; nGroup < 3; ++nGroup)
        {
            const int nInterval = nRow + nGroup * m_nHoldoverRows;
            // Items are added row by row, though the intervals run down the columns: the first row
            // holds intervals 0, 5 and 10, the second 1, 6 and 11.
            wxStaticText* pName = NewText(this, wxID_ANY, "staticText",
                                          Device::GetHoldoverIntervalText(nInterval));
            m_pHoldoverGridSizer->Add(pName, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
            wxStaticText* pValue = NewText(this, wxID_ANY, "staticText", wxEmptyString);
            // The cell is still empty, so it is given the room of a typical figure now to keep the
            // columns from collapsing.
            SizeControlToString(pValue, _("123456.12 ns"));
            m_pHoldoverGridSizer->Add(pValue, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
            // A spacer only between groups; one after the third would make nine items and shift
            // each later cell.
            if (nGroup < 2)
                m_pHoldoverGridSizer->Add(10, 0, 1, nCentred, 5);
        }
    }

    // Repeated because the hold-over cells were added after the first call, and the minimum size
    // must include them.
    pMainSizer->SetSizeHints(this);
    EnableControls(false);
}

// Redraws the whole page from the Device. Values whose valid flag is not set stay blank, because
// the page is cleared first and only valid ones are written.
void PerformanceTab::SetDialogValues()
{
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");
    const Device& device = *m_pDevice;

    // Holds back repainting until Thaw at the end, so the cleared page does not flicker. A return
    // added in between would leave the page frozen.
    Freeze();
    ClearDialogValues();

    if (device.m_bRunTimeValid)
    {
        m_pPowerCyclesText->SetLabel(
            wxString::Format("%u", static_cast<unsigned>(device.m_RunTime.ui16PowerCycles)));
        m_pPreviousRunTimeText->SetLabel(FormatRunTime(device.m_RunTime.ui32PreviousRunTime));
        m_pCurrentRunTimeText->SetLabel(FormatRunTime(device.m_RunTime.ui32CurrentRunTime));
        m_pTotalRunTimeText->SetLabel(FormatRunTime(device.m_RunTime.ui32TotalRunTime));
    }

    if (device.m_bTimeQualityValid)
        m_pTimeQualityText->SetLabel(FormatTimeQuality(device));

    // Without a table the value cells stay empty, and the names still
    // follow the oscillator.
    FillHoldoverGrid();

    EnableControls(true);
    // A figure beyond the room it was sized to makes room for itself.
    std::vector<wxWindow*> apTexts = {m_pPowerCyclesText, m_pPreviousRunTimeText,
                                      m_pCurrentRunTimeText, m_pTotalRunTimeText,
                                      m_pTimeQualityText};
    // The spacers between the groups are sizer items without a window and are skipped.
    for (const wxSizerItem* pItem : m_pHoldoverGridSizer->GetChildren())
        if (pItem->GetWindow() != nullptr)
            apTexts.push_back(pItem->GetWindow());
    FitTextsToValues(this, apTexts);
    Thaw();
}

// Returns the text for one interval: empty when there is no table, no estimate or no confidence
// factor, or the index is out of range; dashes when the table holds NaN for that interval;
// otherwise the figure with a unit that suits its size.
wxString PerformanceTab::HoldoverUncertaintyText(int nInterval) const
{
    wxString strText;
    if (m_pDevice == nullptr || !m_pDevice->m_bHoldoverTableValid || nInterval < 0 ||
        nInterval >= HOLDOVER_INTERVALS)
        return strText;
    const Device& device = *m_pDevice;

    // The part in nanoseconds that all intervals share; the interval's own table entry is added
    // further down.
    const float fBase = device.m_fAccuracyConfidenceFactor *
                            device.m_afHoldoverTable[HOLDOVER_COEFFICIENT] +
                        HOLDOVER_BASE_NS;
    // A base of exactly 0 means the clock has no estimate yet.
    if (fBase == 0.0f || !device.m_bAccuracyConfidenceFactorValid)
        return strText;
    if (std::isnan(device.m_afHoldoverTable[nInterval]))
        return "--------";

    // The sum is in nanoseconds and is divided to suit the unit: 1500 becomes 1.50 µs and 2500000
    // becomes 2.50 ms. Each limit belongs to the larger unit, so exactly 1000 shows as 1.00 µs.
    const float fValue = fBase + device.m_afHoldoverTable[nInterval];
    if (fValue < 1000.0f)
        strText = wxString::Format(_("%6.2f ns"), static_cast<double>(fValue));
    else if (fValue < 1000000.0f)
        strText = wxString::Format(wxGetTranslation(wxString::FromUTF8("%6.2f µs")),
                                   static_cast<double>(fValue / 1000.0f));
    else if (fValue < 1000000000.0f)
        strText = wxString::Format(_("%6.2f ms"), static_cast<double>(fValue / 1000000.0f));
    else
        strText = wxString::Format(_("%6.2f s"), static_cast<double>(fValue / 1000000000.0f));
    return strText;
}

// Writes the name and value of one interval into the cells the constructor made for it.
void PerformanceTab::SetHoldoverCells(int nInterval, const wxString& strName, const wxString& strValue)
{
    // The row count is 0 until the constructor sets it, and the division below needs it to be
    // positive.
    if (m_nHoldoverRows <= 0)
        return;
    // The quotient is the group and the remainder the row. Interval 7 with five rows is group 1,
    // row 2: 1 * 3 + 2 * 8 = 19, so its name is item 19 and its value item 20.
    const size_t nNameItem = (nInterval / m_nHoldoverRows) * HOLDOVER_GROUP_ITEMS +
                             (nInterval % m_nHoldoverRows) * HOLDOVER_ROW_ITEMS;
    const wxString* const apstrTexts[2] = {&strName, &strValue};
    for (size_t n = 0; n < 2; ++n)
    {
        wxSizerItem* pItem = m_pHoldoverGridSizer->GetItem(nNameItem + n);
        if (pItem != nullptr && pItem->GetWindow() != nullptr)
            pItem->GetWindow()->SetLabel(*apstrTexts[n]);
    }
}

// Writes names and values together, so the 30-day name comes back when a later read brings an
// oscillator that has the figure.
void PerformanceTab::FillHoldoverGrid()
{
    if (m_pDevice == nullptr)
        return;
    // The oscillator of type 0 gives no 30-day figure, and without the type
    // the read brought the figure may be one the oscillator never has: its
    // cells stay blank.
    const bool bHas30Days = m_pDevice->m_bOscillatorTypeValid && m_pDevice->m_ui8OscillatorType != 0;
    for (int nInterval = 0; nInterval < HOLDOVER_INTERVALS; ++nInterval)
    {
        if (bHas30Days || nInterval != HOLDOVER_30_DAYS)
            SetHoldoverCells(nInterval, Device::GetHoldoverIntervalText(nInterval),
                             HoldoverUncertaintyText(nInterval));
        else
            SetHoldoverCells(nInterval, wxString(), wxString());
    }
}

// A value is enabled only if the Device also holds it, so passing true cannot enable a missing
// one. The hold-over cells are not touched.
void PerformanceTab::EnableControls(bool bEnable)
{
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");
    const bool bRunTime = bEnable && m_pDevice->m_bRunTimeValid;
    m_pPowerCyclesText->Enable(bRunTime);
    m_pPreviousRunTimeText->Enable(bRunTime);
    m_pCurrentRunTimeText->Enable(bRunTime);
    m_pTotalRunTimeText->Enable(bRunTime);
    m_pTimeQualityText->Enable(bEnable && m_pDevice->m_bTimeQualityValid);
}

// Blanks the values but puts back each interval name, the 30-day one included; FillHoldoverGrid
// removes that one again where it does not apply. Needs no Device.
void PerformanceTab::ClearDialogValues()
{
    m_pPowerCyclesText->SetLabel(wxEmptyString);
    m_pPreviousRunTimeText->SetLabel(wxEmptyString);
    m_pCurrentRunTimeText->SetLabel(wxEmptyString);
    m_pTotalRunTimeText->SetLabel(wxEmptyString);
    m_pTimeQualityText->SetLabel(wxEmptyString);
    // The figures belong to the clock they came from.
    for (int nInterval = 0; nInterval < HOLDOVER_INTERVALS; ++nInterval)
        SetHoldoverCells(nInterval, Device::GetHoldoverIntervalText(nInterval), wxString());
}
