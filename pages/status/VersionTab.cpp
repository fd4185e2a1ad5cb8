/*
 * Shows the identity of a clock and its GNSS receiver as rows of caption and value, and saves the
 * same texts to a configuration. The row number ties everything together: creation, sizing,
 * validity, text and saving all go by it, with the clock's rows first and the receiver's rows from
 * eROW_RECEIVER_FIRMWARE_VERSION on. IsRowValid tells whether a row's record was read,
 * IsReceiverRowOfKind whether this kind of receiver has the field. GetRowText supplies the text
 * for both the page and the saved values, and its callers are expected to check validity first.
 */
#include "VersionTab.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "ConfigGroups.h"
#include "Cp1252.h"
#include "Device.h"
#include "PageHelpers.h"

// The numbers do not follow the order of the rows on the page; the table in the constructor is
// what assigns a caption id and a value id to each row.
const long VersionTab::ID_STATICTEXT1 = wxNewId();
const long VersionTab::ID_STATICTEXT2 = wxNewId();
const long VersionTab::ID_STATICTEXT3 = wxNewId();
const long VersionTab::ID_STATICTEXT4 = wxNewId();
const long VersionTab::ID_STATICTEXT5 = wxNewId();
const long VersionTab::ID_STATICTEXT6 = wxNewId();
const long VersionTab::ID_STATICTEXT7 = wxNewId();
const long VersionTab::ID_STATICTEXT8 = wxNewId();
const long VersionTab::ID_STATICTEXT9 = wxNewId();
const long VersionTab::ID_STATICTEXT10 = wxNewId();
const long VersionTab::ID_STATICTEXT11 = wxNewId();
const long VersionTab::ID_STATICTEXT12 = wxNewId();
const long VersionTab::ID_STATICTEXT13 = wxNewId();
const long VersionTab::ID_STATICTEXT14 = wxNewId();
const long VersionTab::ID_STATICTEXT15 = wxNewId();
const long VersionTab::ID_STATICTEXT16 = wxNewId();
const long VersionTab::ID_STATICTEXT17 = wxNewId();
const long VersionTab::ID_STATICTEXT18 = wxNewId();
const long VersionTab::ID_STATICTEXT19 = wxNewId();
const long VersionTab::ID_STATICTEXT20 = wxNewId();
const long VersionTab::ID_STATICTEXT21 = wxNewId();
const long VersionTab::ID_STATICTEXT22 = wxNewId();

namespace
{
// The Device accepts only a clock that reports this model number, so a valid
// model is always this one.
const int MODEL_NUMBER = 5293;

// Receiver kind whose record holds NUL-terminated version texts; every other
// kind holds fixed-width fields.
const uint8_t RECEIVER_KIND_TEXT = 0;

// 8-bit text of at most nMax bytes, up to its first NUL.
wxString ClockText(const char* pText, size_t nMax)
{
    // The length is bounded, so a field filled to its last byte needs no NUL: four bytes "ABCD"
    // give "ABCD", while "AB", NUL, "x" gives "AB".
    return DecodeCp1252(reinterpret_cast<const uint8_t*>(pText), strnlen(pText, nMax));
}

// The text that starts at byte nOffset of the receiver record; it may run to
// the record's last byte.
wxString ReceiverText(const GNSSReceiverInfo& info, size_t nOffset)
{
    // Works from the start of the record rather than from the member, so that the limit is what
    // remains of the record: offset 4 in a record of 100 bytes would allow 96. nOffset must not
    // exceed the record's size.
    const char* pRecord = reinterpret_cast<const char*>(&info);
    return ClockText(pRecord + nOffset, sizeof(info) - nOffset);
}
}

// The id, position and size arguments are ignored; the sizers place everything. pDevice must not
// be null, since RowSamples goes through it while the rows are being sized.
VersionTab::VersionTab(wxWindow* pParent, wxWindowID WXUNUSED(id), const wxPoint& WXUNUSED(pos),
                       const wxSize& WXUNUSED(size), Device* pDevice)
    : m_pDevice(nullptr)
{
    wxASSERT(pDevice != nullptr);
    Create(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");

    // The captions are stored untranslated and go through wxGetTranslation when the texts are
    // created.
    struct RowSpec
    {
        const char* pszCaption;
        long nCaptionId;
        const char* pszCaptionName;
        long nValueId;
        const char* pszValueName;
    };
    // The entries have to stand in the order of the row numbers, because the row number is the
    // index. "Serial Number" appears twice, once for the clock and once for the receiver.
    const RowSpec aRows[eROW_COUNT] = {
        {"Model", ID_STATICTEXT15, "ID_STATICTEXT15", ID_STATICTEXT16, "ID_STATICTEXT16"},
        {"Serial Number", ID_STATICTEXT7, "ID_STATICTEXT7", ID_STATICTEXT8, "ID_STATICTEXT8"},
        {"Overall Version", ID_STATICTEXT1, "ID_STATICTEXT1", ID_STATICTEXT2, "ID_STATICTEXT2"},
        {"Version Date", ID_STATICTEXT13, "ID_STATICTEXT13", ID_STATICTEXT14, "ID_STATICTEXT14"},
        {"Primary Firmware Version", ID_STATICTEXT3, "ID_STATICTEXT3", ID_STATICTEXT4,
         "ID_STATICTEXT4"},
        {"Secondary Firmware Version", ID_STATICTEXT5, "ID_STATICTEXT5", ID_STATICTEXT6,
         "ID_STATICTEXT6"},
        {"Firmware Version", ID_STATICTEXT9, "ID_STATICTEXT9", ID_STATICTEXT10, "ID_STATICTEXT10"},
        {"Hardware Version", ID_STATICTEXT21, "ID_STATICTEXT21", ID_STATICTEXT22,
         "ID_STATICTEXT22"},
        {"Firmware Revision", ID_STATICTEXT17, "ID_STATICTEXT17", ID_STATICTEXT18,
         "ID_STATICTEXT18"},
        {"Model Number", ID_STATICTEXT19, "ID_STATICTEXT19", ID_STATICTEXT20, "ID_STATICTEXT20"},
        {"Serial Number", ID_STATICTEXT11, "ID_STATICTEXT11", ID_STATICTEXT12, "ID_STATICTEXT12"}};

    wxBoxSizer* pMainSizer = new wxBoxSizer(wxVERTICAL);
    // Each box takes the rows from nFirstRow up to but not including nEndRow. The clock's range
    // ends where the receiver's begins, so no row is left out or created twice.
    const struct
    {
        const char* pszTitle;
        int nFirstRow;
        int nEndRow;
        int nGridFlags;
    } aGroups[] = {
        {"Clock", eROW_MODEL, eROW_RECEIVER_FIRMWARE_VERSION,
         wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL},
        {"Receiver", eROW_RECEIVER_FIRMWARE_VERSION, eROW_COUNT, wxALL}};
    for (const auto& group : aGroups)
    {
        wxStaticBoxSizer* pBox =
            new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation(group.pszTitle));
        wxFlexGridSizer* pGrid = new wxFlexGridSizer(0, 2, 0, 0);
        for (int nRow = group.nFirstRow; nRow < group.nEndRow; ++nRow)
        {
            const RowSpec& row = aRows[nRow];
            // The caption is kept as well as the value: ShowRow hides the two together, and
            // WriteConfiguration uses the caption to name a value.
            m_apCaption[nRow] =
                new wxStaticText(this, row.nCaptionId, wxGetTranslation(row.pszCaption),
                                 wxDefaultPosition, wxDefaultSize, 0, row.pszCaptionName);
            pGrid->Add(m_apCaption[nRow], 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
            m_apValue[nRow] = new wxStaticText(this, row.nValueId, _("Label"), wxDefaultPosition,
                                               wxDefaultSize, 0, row.pszValueName);
            pGrid->Add(m_apValue[nRow], 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        }
        pBox->Add(pGrid, 1, group.nGridFlags, 5);
        pMainSizer->Add(pBox, 0, wxALL, 5);
    }
    SetSizer(pMainSizer);
    pMainSizer->Fit(this);
    pMainSizer->SetSizeHints(this);
    // Has to be set before the loop below, because RowSamples reads field sizes through it.
    m_pDevice = pDevice;

    for (int nRow = 0; nRow < eROW_COUNT; ++nRow)
        SizeControlToStrings(m_apValue[nRow], RowSamples(nRow));

    // Until a receiver is read, the rows of the fixed-field kind are shown.
    ShowRow(eROW_RECEIVER_HARDWARE_VERSION, false);
    // Repeated because the fields now have their final widths and one row is hidden; the hints
    // taken before the sizing no longer fit.
    pMainSizer->SetSizeHints(this);
    EnableControls(false);
}

// A row is sized in one of two ways: the switch either collects complete sample texts or sets
// nTextWidth, from which one sample is made at the end. Only the sizes of the Device's text fields
// are used, not their contents, so this works before any clock has been read.
wxArrayString VersionTab::RowSamples(int nRow) const
{
    // The widest text each row can show: the model's table, every version
    // byte, and each free text at its full width in the clock's record.
    const GNSSReceiverInfo& receiver = m_pDevice->m_GNSSReceiverInfo;
    wxArrayString astrSamples;
    size_t nTextWidth = 0;
    switch (nRow)
    {
    case eROW_MODEL:
        // The number alone, with an empty version text, is sampled as well as the number followed
        // by each text of the version table.
        astrSamples = EveryDigitVariant(wxString::Format(_("%d%s"), MODEL_NUMBER, wxString()));
        for (const wxString& strVersion : ValueTableTexts(&Device::GetModelVersionText))
            astrSamples.Add(wxString::Format(_("%d%s"), MODEL_NUMBER, strVersion));
        break;
    case eROW_OVERALL_VERSION:
    case eROW_PRIMARY_VERSION:
    case eROW_SECONDARY_VERSION:
        // The counter is wider than a byte on purpose: a uint8_t could never exceed UINT8_MAX, and
        // the loop would not end. Each of the 256 samples repeats one byte value in all three
        // parts, so the widest value is tried in every position at once.
        for (unsigned nByte = 0; nByte <= UINT8_MAX; ++nByte)
        {
            const uint8_t ui8Byte = static_cast<uint8_t>(nByte);
            astrSamples.Add(Device::FormatVersion(FirmwareVersion{ui8Byte, ui8Byte, ui8Byte}));
        }
        break;
    case eROW_SERIAL_NUMBER:
        nTextWidth = sizeof(m_pDevice->m_szSerialNumber);
        break;
    case eROW_VERSION_DATE:
        nTextWidth = sizeof(m_pDevice->m_szVersionDate);
        break;
    case eROW_RECEIVER_FIRMWARE_VERSION:
        // Both receiver kinds use this row, so it gets the larger of the two field sizes.
        nTextWidth = std::max(sizeof(receiver.Text.szFirmwareVersion),
                              sizeof(receiver.Fixed.achFirmwareVersion));
        break;
    case eROW_RECEIVER_HARDWARE_VERSION:
        nTextWidth = sizeof(receiver.Text.szHardwareVersion);
        break;
    case eROW_RECEIVER_FIRMWARE_REVISION:
        nTextWidth = sizeof(receiver.Fixed.achFirmwareRevision);
        break;
    case eROW_RECEIVER_MODEL_NUMBER:
        nTextWidth = sizeof(receiver.Fixed.achModelNumber);
        break;
    case eROW_RECEIVER_SERIAL_NUMBER:
        nTextWidth = sizeof(receiver.Fixed.achSerialNumber);
        break;
    default:
        break;
    }
    // Zero means that the row has collected its samples already, or that the row number is
    // unknown.
    if (nTextWidth > 0)
        astrSamples.Add(WidestTextSample(m_apValue[nRow], nTextWidth));
    return astrSamples;
}

// Copes with a missing Device, unlike the other row functions. Both flags are needed because the
// text joins two values, the number 5293 and the name of the version; with only one of them read,
// the text is empty.
wxString VersionTab::GetModelText() const
{
    if (m_pDevice == nullptr || !m_pDevice->m_bModelValid || !m_pDevice->m_bModelVersionValid)
        return wxString();
    return wxString::Format(_("%d%s"), MODEL_NUMBER,
                            Device::GetModelVersionText(m_pDevice->m_ui8ModelVersion));
}

// Each clock row has a flag of its own, the model row two. The receiver rows all fall to the
// default, as they come from one record and are valid or invalid together. Says nothing about the
// receiver's kind.
bool VersionTab::IsRowValid(int nRow) const
{
    const Device& device = *m_pDevice;
    switch (nRow)
    {
    case eROW_MODEL:
        return device.m_bModelValid && device.m_bModelVersionValid;
    case eROW_SERIAL_NUMBER:
        return device.m_bSerialNumberValid;
    case eROW_OVERALL_VERSION:
        return device.m_bFirmwareVersionValid;
    case eROW_VERSION_DATE:
        return device.m_bVersionDateValid;
    case eROW_PRIMARY_VERSION:
        return device.m_bPrimaryFirmwareVersionValid;
    case eROW_SECONDARY_VERSION:
        return device.m_bSecondaryFirmwareVersionValid;
    default:
        return device.m_bGNSSReceiverInfoValid;
    }
}

// The firmware version exists in both kinds, the hardware version only in the text kind, and the
// other three only in the fixed-field kind. Clock rows give false. The split has to match the
// tests in GetRowText: a row allowed here but refused there would show and save an empty text.
bool VersionTab::IsReceiverRowOfKind(int nRow, bool bTextKind) const
{
    switch (nRow)
    {
    case eROW_RECEIVER_FIRMWARE_VERSION:
        return true;
    case eROW_RECEIVER_HARDWARE_VERSION:
        return bTextKind;
    case eROW_RECEIVER_FIRMWARE_REVISION:
    case eROW_RECEIVER_MODEL_NUMBER:
    case eROW_RECEIVER_SERIAL_NUMBER:
        return !bTextKind;
    default:
        return false;
    }
}

// Apart from the model row, this does not look at the valid flags: the text may come from a record
// left by an earlier read, so callers ask IsRowValid or test the receiver flag first. A receiver
// row that the current kind does not have gives an empty text.
wxString VersionTab::GetRowText(int nRow) const
{
    const Device& device = *m_pDevice;
    const GNSSReceiverInfo& receiver = device.m_GNSSReceiverInfo;
    // The kind selects which of the record's two layouts is read; the fields of one mean nothing
    // under the other.
    const bool bTextKind = receiver.ui8Kind == RECEIVER_KIND_TEXT;
    switch (nRow)
    {
    case eROW_MODEL:
        return GetModelText();
    case eROW_SERIAL_NUMBER:
        return ClockText(device.m_szSerialNumber, sizeof(device.m_szSerialNumber));
    case eROW_OVERALL_VERSION:
        return Device::FormatVersion(device.m_FirmwareVersion);
    case eROW_VERSION_DATE:
        return ClockText(device.m_szVersionDate, sizeof(device.m_szVersionDate));
    case eROW_PRIMARY_VERSION:
        return Device::FormatVersion(device.m_PrimaryFirmwareVersion);
    case eROW_SECONDARY_VERSION:
        return Device::FormatVersion(device.m_SecondaryFirmwareVersion);
    case eROW_RECEIVER_FIRMWARE_VERSION:
        // The two kinds end differently: a text of the text kind may run on to the end of the
        // record, while a fixed field stops at its own size even without a NUL.
        if (bTextKind)
            return ReceiverText(receiver, offsetof(GNSSReceiverInfo, Text.szFirmwareVersion));
        return ClockText(receiver.Fixed.achFirmwareVersion, sizeof(receiver.Fixed.achFirmwareVersion));
    case eROW_RECEIVER_HARDWARE_VERSION:
        if (bTextKind)
            return ReceiverText(receiver, offsetof(GNSSReceiverInfo, Text.szHardwareVersion));
        break;
    case eROW_RECEIVER_FIRMWARE_REVISION:
        if (!bTextKind)
            return ClockText(receiver.Fixed.achFirmwareRevision,
                             sizeof(receiver.Fixed.achFirmwareRevision));
        break;
    case eROW_RECEIVER_MODEL_NUMBER:
        if (!bTextKind)
            return ClockText(receiver.Fixed.achModelNumber, sizeof(receiver.Fixed.achModelNumber));
        break;
    case eROW_RECEIVER_SERIAL_NUMBER:
        if (!bTextKind)
            return ClockText(receiver.Fixed.achSerialNumber, sizeof(receiver.Fixed.achSerialNumber));
        break;
    default:
        break;
    }
    return wxString();
}

// Does not run the layout, so several rows can be switched before the caller does it once.
void VersionTab::ShowRow(int nRow, bool bShow)
{
    m_apCaption[nRow]->Show(bShow);
    m_apValue[nRow]->Show(bShow);
}

// Clock rows are always present and are filled or emptied one by one. Receiver rows are handled as
// a block, because one flag covers them and the receiver's kind decides which of them exist.
void VersionTab::SetDialogValues()
{
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");

    // A row whose record the last read did not bring is empty: the record
    // may still hold another clock's identity.
    Freeze();
    for (int nRow = eROW_MODEL; nRow < eROW_RECEIVER_FIRMWARE_VERSION; ++nRow)
        m_apValue[nRow]->SetLabel(IsRowValid(nRow) ? GetRowText(nRow) : wxString());

    // The kind can be relied on only while the record is valid, so rows are shown or hidden in
    // this branch alone.
    if (m_pDevice->m_bGNSSReceiverInfoValid)
    {
        const bool bTextKind = m_pDevice->m_GNSSReceiverInfo.ui8Kind == RECEIVER_KIND_TEXT;
        for (int nRow = eROW_RECEIVER_FIRMWARE_VERSION; nRow < eROW_COUNT; ++nRow)
        {
            // A row of the other kind is hidden with its old text still in it. That text does not
            // come back, because the pass that shows the row again sets its label first.
            const bool bOfKind = IsReceiverRowOfKind(nRow, bTextKind);
            if (bOfKind)
                m_apValue[nRow]->SetLabel(GetRowText(nRow));
            ShowRow(nRow, bOfKind);
        }
        // Closes the gaps of the rows just hidden and opens room for those shown.
        Layout();
    }
    else
    {
        // The rows stay as the last receiver seen laid them out.
        for (int nRow = eROW_RECEIVER_FIRMWARE_VERSION; nRow < eROW_COUNT; ++nRow)
            m_apValue[nRow]->SetLabel(wxString());
    }

    // Greys every row without a valid record, in spite of the true.
    EnableControls(true);
    // A receiver text that runs on past its field makes room for itself.
    FitTextsToValues(this, std::vector<wxWindow*>(std::begin(m_apValue), std::end(m_apValue)));
    Thaw();
}

// The pointer is tested before IsRowValid is reached, since that function uses it unchecked.
// Without a Device all values are greyed.
void VersionTab::EnableControls(bool bEnable)
{
    for (int nRow = 0; nRow < eROW_COUNT; ++nRow)
        m_apValue[nRow]->Enable(bEnable && m_pDevice != nullptr && IsRowValid(nRow));
}

// Leaves captions and visibility alone, so the receiver rows keep the arrangement of the last kind
// shown.
void VersionTab::ClearDialogValues()
{
    for (wxStaticText* pValue : m_apValue)
        pValue->SetLabel(wxEmptyString);
}

// Writes from the Device and not from the labels, so the page need not have been filled. Returns
// false without a configuration or a Device, or when a write fails; values written before the
// failure are not taken back here. Records that were not read are left out, which does not count
// as a failure.
bool VersionTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;

    // A failed write ends the save at once (the frame then drops the file);
    // the writer names the value that could not be saved.
    ConfigGroupWriter writer(pConfig);
    writer.SelectGroup("DeviceInfo");
    // Pairs each row with its key. The array sets the order of writing, which puts the version
    // date last, unlike on the page.
    const struct
    {
        int nRow;
        const char* pszKey;
    } aClockKeys[] = {{eROW_MODEL, "Model"},
                      {eROW_SERIAL_NUMBER, "SerialNumber"},
                      {eROW_OVERALL_VERSION, "OverallVersion"},
                      {eROW_PRIMARY_VERSION, "PrimaryVersion"},
                      {eROW_SECONDARY_VERSION, "SecondaryVersion"},
                      {eROW_VERSION_DATE, "VersionDate"}};
    for (const auto& key : aClockKeys)
    {
        // A row that is not valid leaves no key at all, rather than an empty one. The caption is
        // passed along as the name of the value.
        if (IsRowValid(key.nRow) &&
            !writer.WriteString(key.pszKey, GetRowText(key.nRow), m_apCaption[key.nRow]->GetLabelText()))
            return false;
    }

    // Without a receiver record there is no "Receiver" group, and the save still succeeds.
    if (!m_pDevice->m_bGNSSReceiverInfoValid)
        return true;

    // "SerialNumber" is a key in both groups, so the group has to change before the receiver's
    // values are written.
    writer.SelectGroup("Receiver");
    const uint8_t ui8Kind = m_pDevice->m_GNSSReceiverInfo.ui8Kind;
    // The kind is saved as a number ahead of the texts; it determines which of the keys below are
    // present.
    if (!writer.WriteLong("Type", ui8Kind, _("Receiver Type")))
        return false;
    // The firmware version and firmware revision rows are saved under keys that say "Software", so
    // the keys cannot be derived from the captions.
    const struct
    {
        int nRow;
        const char* pszKey;
    } aReceiverKeys[] = {{eROW_RECEIVER_FIRMWARE_VERSION, "SoftwareVersion"},
                         {eROW_RECEIVER_HARDWARE_VERSION, "HardwareVersion"},
                         {eROW_RECEIVER_FIRMWARE_REVISION, "SoftwareRevision"},
                         {eROW_RECEIVER_MODEL_NUMBER, "ModelNumber"},
                         {eROW_RECEIVER_SERIAL_NUMBER, "SerialNumber"}};
    const bool bTextKind = ui8Kind == RECEIVER_KIND_TEXT;
    for (const auto& key : aReceiverKeys)
    {
        // Only the fields of the current kind are written: two keys for the text kind, four for
        // the other. The word "Receiver" in front of the caption tells this serial number from the
        // clock's, which has the same caption.
        if (IsReceiverRowOfKind(key.nRow, bTextKind) &&
            !writer.WriteString(key.pszKey, GetRowText(key.nRow),
                                _("Receiver") + " " + m_apCaption[key.nRow]->GetLabelText()))
            return false;
    }
    return true;
}
