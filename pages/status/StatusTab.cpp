/*
 * Builds a read-only page of value texts and fills it from the records a Device holds. The
 * constructor creates the texts and sizes them to samples made with the same formatting helpers
 * that later fill them, so a changed format changes the sizing too. SetDialogValues then empties
 * the values and writes back those whose record is flagged valid, so the flags in the Device
 * decide what is shown and what is greyed. The satellite rows, their mask bits and their figures
 * are joined only by a shared index. The Device pointer must be set before ShowGalileoControls,
 * EnableControls or FillSatelliteColumn runs, since they use it unchecked.
 */
#include "StatusTab.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "Device.h"
#include "PageHelpers.h"
#include "StatusTexts.h"

// The ids are drawn while the program starts, so they are not compile-time constants and cannot be
// case labels. The window names passed next to them are the part that does not depend on how many
// ids were drawn before.
const long StatusTab::ID_STATICTEXT1 = wxNewId();
const long StatusTab::ID_STATICTEXT2 = wxNewId();
const long StatusTab::ID_STATICTEXT3 = wxNewId();
const long StatusTab::ID_STATICTEXT4 = wxNewId();
const long StatusTab::ID_STATICTEXT5 = wxNewId();
const long StatusTab::ID_STATICTEXT6 = wxNewId();
const long StatusTab::ID_STATICTEXT7 = wxNewId();
const long StatusTab::ID_STATICTEXT8 = wxNewId();
const long StatusTab::ID_STATICTEXT9 = wxNewId();
const long StatusTab::ID_STATICTEXT10 = wxNewId();
const long StatusTab::ID_STATICTEXT11 = wxNewId();
const long StatusTab::ID_STATICTEXT12 = wxNewId();
const long StatusTab::ID_STATICTEXT13 = wxNewId();
const long StatusTab::ID_STATICTEXT14 = wxNewId();
const long StatusTab::ID_STATICTEXT15 = wxNewId();
const long StatusTab::ID_STATICTEXT16 = wxNewId();
const long StatusTab::ID_STATICTEXT17 = wxNewId();
const long StatusTab::ID_STATICTEXT18 = wxNewId();
const long StatusTab::ID_STATICTEXT19 = wxNewId();
const long StatusTab::ID_STATICTEXT20 = wxNewId();
const long StatusTab::ID_STATICTEXT21 = wxNewId();
const long StatusTab::ID_STATICTEXT22 = wxNewId();
const long StatusTab::ID_STATICTEXT23 = wxNewId();
const long StatusTab::ID_STATICTEXT24 = wxNewId();
const long StatusTab::ID_STATICTEXT25 = wxNewId();
const long StatusTab::ID_STATICTEXT26 = wxNewId();
const long StatusTab::ID_STATICTEXT27 = wxNewId();
const long StatusTab::ID_STATICTEXT28 = wxNewId();
const long StatusTab::ID_STATICTEXT29 = wxNewId();
const long StatusTab::ID_STATICTEXT30 = wxNewId();
const long StatusTab::ID_STATICTEXT31 = wxNewId();
const long StatusTab::ID_STATICTEXT32 = wxNewId();
const long StatusTab::ID_STATICTEXT33 = wxNewId();
const long StatusTab::ID_STATICTEXT34 = wxNewId();
const long StatusTab::ID_STATICTEXT35 = wxNewId();
const long StatusTab::ID_STATICTEXT36 = wxNewId();

namespace
{
// Position modes whose learn progress the clock reports.
const uint8_t POSITION_MODE_LEARN = 1;
const uint8_t POSITION_MODE_DEMO_LEARN = 4;
// Lock state while the clock has no time yet: its position is not known.
const uint8_t LOCK_STATE_ACQUIRING_TIME = 0;
// Power supply configuration: only A, only B (anything else: both).
const uint8_t POWER_SUPPLY_A_ONLY = 1;
const uint8_t POWER_SUPPLY_B_ONLY = 2;

// GNSS source mask bit of each row of the satellite table.
const uint8_t SYSTEM_MASK_BITS[] = {eGNSS_GPS, eGNSS_GLONASS, eGNSS_BEIDOU, eGNSS_GALILEO};

// Holds a degree sign, so it has to go through wxString::FromUTF8 wherever it is used; the two
// plain ASCII placeholders below can be passed as they are.
const char* const DASHED_ANGLE = "---° --' --.---\"";
const char* const DASHED_ELEVATION = "----";
const char* const NO_FIGURE = "--";

// The sign is reported apart from the figures, so a letter takes the place of a minus. With 12
// degrees, 3 minutes, 4 seconds, 56 thousandths and the positive flag set, 'E' and 'W' give 12° 3'
// 4.056" E. The zero padding of the thousandths matters: without it 56 would read as .56.
wxString FormatAngle(int32_t i32Angle, char chPositive, char chNegative)
{
    AngleDMS dms = {};
    AngleToDMS(i32Angle, &dms);
    return wxString::Format(wxGetTranslation(wxString::FromUTF8("%u° %u' %u.%03u\" %c")),
                            static_cast<unsigned>(dms.ui16Degrees),
                            static_cast<unsigned>(dms.ui8Minutes),
                            static_cast<unsigned>(dms.ui8Seconds),
                            static_cast<unsigned>(dms.ui16Thousandths),
                            dms.ui8Positive ? chPositive : chNegative);
}

// The leading space belongs to the text, so it can be appended straight to a mode name: 120 and
// 2000 give " (120 of 2000)".
wxString LearnProgressText(uint32_t ui32Count, uint32_t ui32Total)
{
    return wxString::Format(_(" (%u of %u)"), static_cast<unsigned>(ui32Count),
                            static_cast<unsigned>(ui32Total));
}

// One decimal is kept, so 12.04 shows as "12.0V"; NaN becomes dashes without a unit, because the
// unit is part of the format.
wxString PowerSupplyText(float fVoltage)
{
    return FormatMeasurement(fVoltage, _("%0.1fV"));
}

// Each half is checked for NaN on its own, so 5.0 V with an unmeasured current still shows the
// voltage: "5.00V, -----".
wxString AntennaPowerText(float fVoltage, float fCurrent)
{
    return FormatMeasurement(fVoltage, _("%0.2fV")) + _(", ") +
           FormatMeasurement(fCurrent, _("%0.2fmA"));
}

// The divisor is a floating-point 100.0 so that the centimetres survive: 12345 gives "123.45m" and
// -50 gives "-0.50m". An integer division would drop the fraction.
wxString ElevationText(int32_t i32Centimetres)
{
    return wxString::Format(_("%-0.2fm"), i32Centimetres / 100.0);
}

wxString FigureText(uint8_t ui8Figure)
{
    return wxString::Format("%u", static_cast<unsigned>(ui8Figure));
}

// Adds to the samples already collected instead of replacing them, so one field can be sized to
// several base texts.
void AddVariants(wxArrayString& astrSamples, const wxString& strText)
{
    for (const wxString& strVariant : EveryDigitVariant(strText))
        astrSamples.Add(strVariant);
}

// The widest texts each value can show, from the clock's value tables and
// the widths of its record fields.  The clock's measurements are floats of
// any size; they are sized to generous readings here, and a reading beyond
// them makes its field grow when it is shown.  The time quality's samples are
// shared with the Performance page.
const float WIDEST_VOLTAGE = -999.99f;
// The minus signs are there for their width. The voltage serves two formats: with two decimals it
// stays "-999.99V", with the one decimal of the supplies it rounds to "-1000.0V".
const float WIDEST_CURRENT = -9999.99f;

// The longest progress text is " (4294967295 of 4294967295)", from two full 32-bit counters. It is
// added to every mode name because the name comes from the lock record while the progress is
// governed by the mode in the learn record.
wxArrayString ModeSamples()
{
    // The progress follows any mode the lock record names.
    wxArrayString astrSamples;
    for (const wxString& strMode : ValueTableTexts(&Device::GetPositionModeText))
        AddVariants(astrSamples, strMode + LearnProgressText(UINT32_MAX, UINT32_MAX));
    return astrSamples;
}

// Fills a scratch Device, so the page's own is untouched, and formats it with the same call that
// SetDialogValues uses. The last second of the year 9999 has four year digits and two digits in
// each other field.
wxArrayString TimeSamples()
{
    Device sample;
    sample.m_DeviceDateTime.ui16Year = 9999;
    sample.m_DeviceDateTime.ui8Month = 12;
    sample.m_DeviceDateTime.ui8Day = 31;
    sample.m_DeviceDateTime.ui8Hour = 23;
    sample.m_DeviceDateTime.ui8Minute = 59;
    sample.m_DeviceDateTime.ui8Second = 59;
    return EveryDigitVariant(sample.FormatDeviceTime());
}

// The two ends of the 32-bit range cover both signs, and with them both letters. The dashes are a
// sample too, because they stand in for the angle while the clock has no time.
wxArrayString AngleSamples(char chPositive, char chNegative)
{
    wxArrayString astrSamples;
    AddVariants(astrSamples, FormatAngle(INT32_MIN, chPositive, chNegative));
    AddVariants(astrSamples, FormatAngle(INT32_MAX, chPositive, chNegative));
    astrSamples.Add(wxString::FromUTF8(DASHED_ANGLE));
    return astrSamples;
}

// The placeholder is added without a UTF-8 conversion, so this suits the ASCII ones only;
// AngleSamples adds the dashed angle itself.
wxArrayString WithDashes(const wxString& strText, const char* pszDashes)
{
    wxArrayString astrSamples = EveryDigitVariant(strText);
    astrSamples.Add(pszDashes);
    return astrSamples;
}
}

// The position and size arguments are ignored: the sizers decide both. pDevice must not be null,
// because the last steps here read it. The order is fixed: create the texts, lay them out, store
// the pointer, size the texts, then set visibility and enabled state.
StatusTab::StatusTab(wxWindow* pParent, wxWindowID id, const wxPoint& WXUNUSED(pos),
                     const wxSize& WXUNUSED(size), Device* pDevice)
    : m_pDevice(nullptr)
{
    wxASSERT(pDevice != nullptr);
    Create(pParent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "id");

    // Clock
    wxStaticBoxSizer* pClockBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Clock"));
    // Zero rows means that the grid grows as cells are added. Cells fill from left to right, so
    // each label has to be added just before its value.
    wxFlexGridSizer* pClockGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // Returns the value text for the caller to keep in a member. The label is not kept, as nothing
    // on this page changes it later.
    auto addClockRow = [&](long nLabelId, const char* pszLabelName, const wxString& strLabel,
                           long nValueId, const char* pszValueName) {
        pClockGrid->Add(AddText(this, nLabelId, pszLabelName, strLabel), 0, wxALL, 5);
        wxStaticText* pValue = AddText(this, nValueId, pszValueName, _("Text Value"));
        pClockGrid->Add(pValue, 1, wxALL, 5);
        return pValue;
    };
    m_pModeText = addClockRow(ID_STATICTEXT5, "ID_STATICTEXT5", _("Mode"), ID_STATICTEXT6,
                              "ID_STATICTEXT6");
    m_pLockStateText = addClockRow(ID_STATICTEXT24, "ID_STATICTEXT24", _("Status"),
                                   ID_STATICTEXT25, "ID_STATICTEXT25");
    m_pTimeText = addClockRow(ID_STATICTEXT26, "ID_STATICTEXT26", _("Time"), ID_STATICTEXT27,
                              "ID_STATICTEXT27");
    m_pTimeQualityText = addClockRow(ID_STATICTEXT7, "ID_STATICTEXT7", _("Time Quality"),
                                     ID_STATICTEXT8, "ID_STATICTEXT8");
    pClockBox->Add(pClockGrid, 1, wxALL | wxEXPAND, 0);

    // Power
    wxStaticBoxSizer* pPowerBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Power"));
    wxFlexGridSizer* pPowerGrid = new wxFlexGridSizer(0, 2, 0, 0);
    // Index 0 is supply A and index 1 supply B in all these arrays, in the member arrays, in the
    // Device's voltages and in ShowPowerSupplyRow.
    const long anPowerLabelIds[] = {ID_STATICTEXT15, ID_STATICTEXT20};
    const char* const apszPowerLabelNames[] = {"ID_STATICTEXT15", "ID_STATICTEXT20"};
    const long anPowerValueIds[] = {ID_STATICTEXT21, ID_STATICTEXT22};
    const char* const apszPowerValueNames[] = {"ID_STATICTEXT21", "ID_STATICTEXT22"};
    const wxString astrPowerLabels[] = {_("Power Supply A"), _("Power Supply B")};
    for (int n = 0; n < POWER_SUPPLY_COUNT; ++n)
    {
        // Unlike the clock and antenna labels, these are kept in members, because
        // ShowPowerSupplyRow hides a label together with its value.
        m_apPowerSupplyLabel[n] =
            AddText(this, anPowerLabelIds[n], apszPowerLabelNames[n], astrPowerLabels[n]);
        pPowerGrid->Add(m_apPowerSupplyLabel[n], 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        m_apPowerSupplyText[n] =
            AddText(this, anPowerValueIds[n], apszPowerValueNames[n], _("Text Value"));
        pPowerGrid->Add(m_apPowerSupplyText[n], 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    }
    pPowerBox->Add(pPowerGrid, 1, wxALL | wxEXPAND, 0);

    // Antenna: status and position, then the satellite table.
    wxStaticBoxSizer* pAntennaBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Antenna"));
    wxFlexGridSizer* pAntennaGrid = new wxFlexGridSizer(0, 2, 0, 0);
    auto addAntennaRow = [&](long nLabelId, const char* pszLabelName, const wxString& strLabel,
                             long nValueId, const char* pszValueName) {
        pAntennaGrid->Add(AddText(this, nLabelId, pszLabelName, strLabel), 0,
                          wxALL | wxALIGN_CENTER_VERTICAL, 5);
        wxStaticText* pValue = AddText(this, nValueId, pszValueName, _("Text Value"));
        pAntennaGrid->Add(pValue, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        return pValue;
    };
    m_pAntennaStatusText = addAntennaRow(ID_STATICTEXT1, "ID_STATICTEXT1", _("Status"),
                                         ID_STATICTEXT2, "ID_STATICTEXT2");
    m_pAntennaPowerText = addAntennaRow(ID_STATICTEXT3, "ID_STATICTEXT3", _("Power"),
                                        ID_STATICTEXT4, "ID_STATICTEXT4");
    m_pLongitudeText = addAntennaRow(ID_STATICTEXT9, "ID_STATICTEXT9", _("Longitude"),
                                     ID_STATICTEXT10, "ID_STATICTEXT10");
    m_pLatitudeText = addAntennaRow(ID_STATICTEXT11, "ID_STATICTEXT11", _("Latitude"),
                                    ID_STATICTEXT12, "ID_STATICTEXT12");
    m_pElevationText = addAntennaRow(ID_STATICTEXT13, "ID_STATICTEXT13", _("Elevation"),
                                     ID_STATICTEXT14, "ID_STATICTEXT14");
    pAntennaBox->Add(pAntennaGrid, 0, wxALL, 0);
    // An empty item with a 5 pixel border on each side: it leaves a 10 pixel gap between the
    // antenna values and the satellite table.
    pAntennaBox->Add(0, 0, 0, wxALL, 5);

    wxFlexGridSizer* pSatelliteGrid = new wxFlexGridSizer(0, 3, 0, 0);
    const int nCentred = wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL;
    // Fills the corner above the system names; without it both headings would move one column to
    // the left.
    pSatelliteGrid->Add(0, 0, 1, nCentred, 5);
    pSatelliteGrid->Add(AddText(this, ID_STATICTEXT30, "ID_STATICTEXT30", _("Tracking")), 1,
                        nCentred, 5);
    pSatelliteGrid->Add(AddText(this, ID_STATICTEXT31, "ID_STATICTEXT31", _("Signal/Noise")), 1,
                        nCentred, 5);
    // The label texts are kept untranslated here and go through wxGetTranslation when the row is
    // built.
    struct SatelliteRow
    {
        const char* pszLabel;
        long nLabelId;
        const char* pszLabelName;
        long nTrackingId;
        const char* pszTrackingName;
        const char* pszTrackingText;
        long nSignalNoiseId;
        const char* pszSignalNoiseName;
    };
    // The order has to follow SatelliteSystem: the loop below stores row n in element n of the
    // member arrays, and SYSTEM_MASK_BITS and the figure arrays in SetDialogValues are read with
    // the same index.
    const SatelliteRow aRows[eSYSTEM_COUNT] = {
        {"GPS", ID_STATICTEXT16, "ID_STATICTEXT16", ID_STATICTEXT17, "ID_STATICTEXT17",
         "Text Value", ID_STATICTEXT32, "ID_STATICTEXT32"},
        {"GLONASS", ID_STATICTEXT18, "ID_STATICTEXT18", ID_STATICTEXT19, "ID_STATICTEXT19",
         "Text Value", ID_STATICTEXT33, "ID_STATICTEXT33"},
        {"BeiDou", ID_STATICTEXT23, "ID_STATICTEXT23", ID_STATICTEXT35, "ID_STATICTEXT35",
         "Label", ID_STATICTEXT36, "ID_STATICTEXT36"},
        {"Galileo", ID_STATICTEXT28, "ID_STATICTEXT28", ID_STATICTEXT29, "ID_STATICTEXT29",
         "Text Value", ID_STATICTEXT34, "ID_STATICTEXT34"}};
    // Adds exactly three cells in each pass, one for each grid column; a cell more or less would
    // shift every row after it.
    for (int n = 0; n < eSYSTEM_COUNT; ++n)
    {
        const SatelliteRow& row = aRows[n];
        m_apSystemLabel[n] =
            AddText(this, row.nLabelId, row.pszLabelName, wxGetTranslation(row.pszLabel));
        pSatelliteGrid->Add(m_apSystemLabel[n], 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        m_apTrackingText[n] = AddText(this, row.nTrackingId, row.pszTrackingName,
                                      wxGetTranslation(row.pszTrackingText));
        pSatelliteGrid->Add(m_apTrackingText[n], 1, nCentred, 5);
        m_apSignalNoiseText[n] =
            AddText(this, row.nSignalNoiseId, row.pszSignalNoiseName, _("Label"));
        pSatelliteGrid->Add(m_apSignalNoiseText[n], 1, nCentred, 5);
    }
    pAntennaBox->Add(pSatelliteGrid, 0, wxALL, 0);

    // Page: the clock and power boxes one above the other, the antenna box
    // to their right.
    wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);
    pColumn->Add(pClockBox, 0, wxALL | wxEXPAND, 5);
    pColumn->Add(pPowerBox, 0, wxALL | wxEXPAND, 5);
    wxBoxSizer* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(pColumn, 0, wxALL, 0);
    pRow->Add(pAntennaBox, 0, wxALL, 5);
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(pRow, 1, wxALL, 0);
    // The panel takes over the whole sizer tree here and deletes it with itself; the texts are its
    // child windows and go the same way.
    SetSizer(pTopSizer);
    pTopSizer->Fit(this);
    pTopSizer->SetSizeHints(this);

    // From here on the methods that read the Device may be called; ShowGalileoControls and
    // EnableControls below depend on it.
    m_pDevice = pDevice;

    // Each value gets the room of its widest text now, so that filling the
    // page never moves anything.
    SizeControlToStrings(m_pModeText, ModeSamples());
    SizeControlToStrings(m_pLockStateText, ValueTableTexts(&Device::GetLockStateText));
    SizeControlToStrings(m_pTimeText, TimeSamples());
    SizeControlToStrings(m_pTimeQualityText, TimeQualitySamples());
    for (wxStaticText* pText : m_apPowerSupplyText)
        SizeControlToStrings(pText, EveryDigitVariant(PowerSupplyText(WIDEST_VOLTAGE)));
    SizeControlToStrings(m_pAntennaStatusText, ValueTableTexts(&Device::GetAntennaStatusText));
    SizeControlToStrings(m_pAntennaPowerText,
                         EveryDigitVariant(AntennaPowerText(WIDEST_VOLTAGE, WIDEST_CURRENT)));
    // The letters have to be the ones SetDialogValues passes, positive first, or the field is
    // sized to a text it never shows.
    SizeControlToStrings(m_pLongitudeText, AngleSamples('E', 'W'));
    SizeControlToStrings(m_pLatitudeText, AngleSamples('N', 'S'));
    // The lowest 32-bit value gives the longest elevation, "-21474836.48m", with its minus sign.
    SizeControlToStrings(m_pElevationText, WithDashes(ElevationText(INT32_MIN), DASHED_ELEVATION));
    for (int n = 0; n < eSYSTEM_COUNT; ++n)
    {
        // A figure is one byte, so three digits are the most it can need.
        SizeControlToStrings(m_apTrackingText[n], WithDashes(FigureText(UINT8_MAX), NO_FIGURE));
        SizeControlToStrings(m_apSignalNoiseText[n], WithDashes(FigureText(UINT8_MAX), NO_FIGURE));
    }

    // Comes after the sizing, so the Galileo texts have their width even while hidden. The size
    // hints are then taken again, because both the new widths and a hidden row change the page's
    // smallest size. The page starts greyed, as nothing has been filled in yet.
    ShowGalileoControls();
    pTopSizer->SetSizeHints(this);
    EnableControls(false);
}

// The new text is a child of pParent, which deletes it. The window name comes before the shown
// text here, the reverse of their order in the wxStaticText constructor.
wxStaticText* StatusTab::AddText(wxWindow* pParent, long nId, const wxString& strName,
                                 const wxString& strText)
{
    return new wxStaticText(pParent, nId, strText, wxDefaultPosition, wxDefaultSize, 0, strName);
}

// Empties the values only: labels, visibility and enabled state stay as they are, and the Device
// is not consulted.
void StatusTab::ClearDialogValues()
{
    // The Galileo figures too: a receiver that tracked Galileo may be gone
    // (a failed read forgets it), and its old figures must not stay behind.
    for (wxWindow* pText : ValueTexts())
        pText->SetLabel(wxEmptyString);
}

// Starts from empty texts and lets each block write only when its own record is valid, so a record
// that was not read leaves its values empty. Blocks do not depend on each other except where two
// flags are tested together. It may be called again after every read, also when the clock or its
// receiver has changed.
void StatusTab::SetDialogValues()
{
    // Must stay ahead of Freeze: a return after it would skip Thaw and leave the page frozen.
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");
    const Device& device = *m_pDevice;

    // Holds back repainting until Thaw, so the emptied texts and the moving rows are not seen on
    // the way.
    Freeze();
    ShowGalileoControls();
    ClearDialogValues();

    if (device.m_bPositionLockValid)
    {
        // The name comes from the lock record, the progress from the learn record. With learn mode
        // 1 or 4 and a count of 120 out of 2000, " (120 of 2000)" follows the name; with another
        // learn mode the name stands alone.
        wxString strMode = Device::GetPositionModeText(device.m_PositionLock.ui8PositionMode);
        if (device.m_bPositionLearnValid &&
            (device.m_PositionLearn.ui8PositionMode == POSITION_MODE_LEARN ||
             device.m_PositionLearn.ui8PositionMode == POSITION_MODE_DEMO_LEARN))
        {
            strMode += LearnProgressText(device.m_PositionLearn.ui32LearnCount,
                                         device.m_PositionLearn.ui32LearnTotal);
        }
        m_pModeText->SetLabel(strMode);
        m_pLockStateText->SetLabel(Device::GetLockStateText(device.m_PositionLock.ui8LockState));
        // Shown with the lock state, and only with a time this read brought:
        // the time record may still hold another clock's time.
        if (device.m_bDeviceTimeValid)
            m_pTimeText->SetLabel(device.FormatDeviceTime());
    }

    // Needs no test of the flag here: the text is empty when the time quality is not valid.
    m_pTimeQualityText->SetLabel(FormatTimeQuality(device));

    // Without the clock's supply configuration both rows show, as before any
    // read: the layout of a clock read earlier would hide a supply this one
    // reports.
    const bool bLayout = device.m_bPowerSupplyValid;
    // Configuration 1 shows row A only, 2 shows row B only, and another value such as 0 or 3 shows
    // both.
    ShowPowerSupplyRow(0, !bLayout || device.m_ui8PowerSupply != POWER_SUPPLY_B_ONLY);
    ShowPowerSupplyRow(1, !bLayout || device.m_ui8PowerSupply != POWER_SUPPLY_A_ONLY);
    // Showing or hiding a window does not move its neighbours; the sizers have to run again to
    // close or open the gap.
    Layout();

    // Both voltages are written even when one row is hidden, so the visibility above does not
    // affect what is filled in.
    if (device.m_bPowerSupplyVoltageValid)
    {
        for (int n = 0; n < POWER_SUPPLY_COUNT; ++n)
            m_apPowerSupplyText[n]->SetLabel(PowerSupplyText(device.m_afPowerSupplyVoltage[n]));
    }

    if (device.m_bAntennaStatusValid)
        m_pAntennaStatusText->SetLabel(Device::GetAntennaStatusText(device.m_AntennaStatus.ui8Status));

    // The figures come from the antenna status record, and are shown only
    // with the antenna voltage setting as well.
    if (device.m_bAntennaVoltageValid && device.m_bAntennaStatusValid)
    {
        m_pAntennaPowerText->SetLabel(
            AntennaPowerText(device.m_AntennaStatus.fVoltage, device.m_AntennaStatus.fCurrent));
    }

    // Coordinates need more than a valid position record: the lock record must be valid too and
    // its state must not be 0. Otherwise dashes are shown. The satellite counts come from the same
    // record but are filled in either way, so tracking can be followed while the clock is still
    // acquiring its time.
    if (device.m_bPositionValid)
    {
        if (device.m_bPositionLockValid &&
            device.m_PositionLock.ui8LockState != LOCK_STATE_ACQUIRING_TIME)
        {
            m_pLongitudeText->SetLabel(FormatAngle(device.m_Position.i32Longitude, 'E', 'W'));
            m_pLatitudeText->SetLabel(FormatAngle(device.m_Position.i32Latitude, 'N', 'S'));
            m_pElevationText->SetLabel(ElevationText(device.m_Position.i32Elevation));
        }
        else
        {
            m_pLongitudeText->SetLabel(wxString::FromUTF8(DASHED_ANGLE));
            m_pLatitudeText->SetLabel(wxString::FromUTF8(DASHED_ANGLE));
            m_pElevationText->SetLabel(DASHED_ELEVATION);
        }
        // Listed in the order of SatelliteSystem, because FillSatelliteColumn pairs figures and
        // rows by index alone.
        const uint8_t aui8Tracking[eSYSTEM_COUNT] = {
            device.m_Position.ui8SatellitesGPS, device.m_Position.ui8SatellitesGLONASS,
            device.m_Position.ui8SatellitesBeiDou, device.m_Position.ui8SatellitesGalileo};
        FillSatelliteColumn(m_apTrackingText, aui8Tracking);
    }

    if (device.m_bSignalToNoiseValid)
    {
        const uint8_t aui8SignalNoise[eSYSTEM_COUNT] = {
            device.m_SignalToNoise.ui8GPS, device.m_SignalToNoise.ui8GLONASS,
            device.m_SignalToNoise.ui8BeiDou, device.m_SignalToNoise.ui8Galileo};
        FillSatelliteColumn(m_apSignalNoiseText, aui8SignalNoise);
    }

    // True only permits enabling; the flags of the Device still grey each value that has no valid
    // record.
    EnableControls(true);
    // A measurement beyond the room it was sized to makes room for itself.
    FitTextsToValues(this, ValueTexts());
    Thaw();
}

// The one list that clearing and fitting both work from. A value text added to the page has to be
// added here as well, or it keeps its old content when a later read brings none. Hidden texts are
// included.
std::vector<wxWindow*> StatusTab::ValueTexts() const
{
    std::vector<wxWindow*> apTexts = {
        m_pModeText,           m_pLockStateText,       m_pTimeText,
        m_pTimeQualityText,    m_apPowerSupplyText[0], m_apPowerSupplyText[1],
        m_pAntennaStatusText,  m_pAntennaPowerText,    m_pLongitudeText,
        m_pLatitudeText,       m_pElevationText};
    for (int n = 0; n < eSYSTEM_COUNT; ++n)
    {
        apTexts.push_back(m_apTrackingText[n]);
        apTexts.push_back(m_apSignalNoiseText[n]);
    }
    return apTexts;
}

// Both arrays must hold eSYSTEM_COUNT elements in the order of SatelliteSystem. A dash and a zero
// mean different things: with GPS and GLONASS in the mask and figures 9, 0, 5, 0, the rows read
// "9", "0", "--" and, if Galileo is tracked, "--".
void StatusTab::FillSatelliteColumn(wxStaticText* const apText[], const uint8_t aui8Figures[])
{
    const Device& device = *m_pDevice;
    // Used as a count, eSYSTEM_GALILEO is 3 and stops just short of the Galileo row. This works
    // only while Galileo is the last system before eSYSTEM_COUNT.
    const int nSystems = device.HasNewGNSSReceiver() ? eSYSTEM_COUNT : eSYSTEM_GALILEO;
    for (int n = 0; n < nSystems; ++n)
    {
        wxString strText = NO_FIGURE;
        // Without a valid source mask no system counts as selected, so every row filled here shows
        // dashes whatever its figure.
        if (device.m_bGNSSSourceValid && (device.m_GNSSSource.ui8Mask & SYSTEM_MASK_BITS[n]) != 0)
            strText = FigureText(aui8Figures[n]);
        apText[n]->SetLabel(strText);
    }
}

// Changes visibility only; the caller has to run Layout afterwards. nSupply is 0 for A and 1 for
// B.
void StatusTab::ShowPowerSupplyRow(int nSupply, bool bShow)
{
    m_apPowerSupplyLabel[nSupply]->Show(bShow);
    m_apPowerSupplyText[nSupply]->Show(bShow);
}

// With false everything is greyed; with true each value also needs a valid flag in the Device. The
// texts themselves are not changed, so this can be called without filling the page again.
void StatusTab::EnableControls(bool bEnable)
{
    const Device& device = *m_pDevice;
    m_pModeText->Enable(bEnable && device.m_bPositionLockValid);
    m_pLockStateText->Enable(bEnable && device.m_bPositionLockValid);
    m_pTimeText->Enable(bEnable && device.m_bDeviceTimeValid);
    m_pTimeQualityText->Enable(bEnable && device.m_bTimeQualityValid);
    for (wxStaticText* pText : m_apPowerSupplyText)
        pText->Enable(bEnable && device.m_bAntennaVoltageValid);
    m_pAntennaStatusText->Enable(bEnable && device.m_bAntennaVoltageValid);
    m_pAntennaPowerText->Enable(bEnable && device.m_bAntennaVoltageValid);
    m_pLongitudeText->Enable(bEnable && device.m_bPositionValid);
    m_pLatitudeText->Enable(bEnable && device.m_bPositionValid);
    m_pElevationText->Enable(bEnable && device.m_bPositionValid);

    // Without a receiver that tracks Galileo its figures are never valid:
    // they are greyed with the rest rather than left as they were.
    const bool bGalileo = device.HasNewGNSSReceiver();
    for (int n = 0; n < eSYSTEM_COUNT; ++n)
    {
        // For the other systems this is just bEnable; the receiver test affects the Galileo row
        // alone.
        const bool bSystem = bEnable && (n != eSYSTEM_GALILEO || bGalileo);
        m_apTrackingText[n]->Enable(bSystem && device.m_bPositionValid);
        m_apSignalNoiseText[n]->Enable(bSystem && device.m_bSignalToNoiseValid);
    }
}

// Hides or shows all three cells of the row together, so that the grid can drop the row as a
// whole. It depends on the receiver the Device now knows, which is why SetDialogValues calls it at
// every fill.
void StatusTab::ShowGalileoControls()
{
    const bool bShow = m_pDevice->HasNewGNSSReceiver();
    m_apSystemLabel[eSYSTEM_GALILEO]->Show(bShow);
    m_apTrackingText[eSYSTEM_GALILEO]->Show(bShow);
    m_apSignalNoiseText[eSYSTEM_GALILEO]->Show(bShow);
    m_apTrackingText[eSYSTEM_GALILEO]->Layout();
    m_apSignalNoiseText[eSYSTEM_GALILEO]->Layout();
    // Lets the page's sizers close the gap of a hidden row or make room for one that has come
    // back.
    Layout();
}
