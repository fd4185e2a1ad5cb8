#include "FaultsTab.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ConfigGroups.h"
#include "Device.h"
#include "PageHelpers.h"
#include "UnknownParts.h"

const long FaultsTab::ID_STATICTEXT43 = wxNewId();
const long FaultsTab::ID_STATICTEXT44 = wxNewId();
const long FaultsTab::ID_STATICTEXT45 = wxNewId();
const long FaultsTab::ID_STATICTEXT46 = wxNewId();
const long FaultsTab::ID_STATICTEXT47 = wxNewId();
const long FaultsTab::ID_CHECKBOX37 = wxNewId();
const long FaultsTab::ID_CHECKBOX38 = wxNewId();
const long FaultsTab::ID_CHECKBOX39 = wxNewId();
const long FaultsTab::ID_CHECKBOX40 = wxNewId();
const long FaultsTab::ID_CHECKBOX41 = wxNewId();
const long FaultsTab::ID_CHECKBOX42 = wxNewId();
const long FaultsTab::ID_CHECKBOX43 = wxNewId();
const long FaultsTab::ID_CHECKBOX44 = wxNewId();
const long FaultsTab::ID_CHECKBOX45 = wxNewId();
const long FaultsTab::ID_CHECKBOX46 = wxNewId();
const long FaultsTab::ID_CHECKBOX47 = wxNewId();
const long FaultsTab::ID_CHECKBOX48 = wxNewId();
const long FaultsTab::ID_CHECKBOX49 = wxNewId();
const long FaultsTab::ID_CHECKBOX50 = wxNewId();
const long FaultsTab::ID_CHECKBOX51 = wxNewId();
const long FaultsTab::ID_CHECKBOX52 = wxNewId();
const long FaultsTab::ID_CHECKBOX53 = wxNewId();
const long FaultsTab::ID_CHECKBOX54 = wxNewId();
const long FaultsTab::ID_CHECKBOX55 = wxNewId();
const long FaultsTab::ID_CHECKBOX56 = wxNewId();
const long FaultsTab::ID_CHECKBOX57 = wxNewId();
const long FaultsTab::ID_CHECKBOX58 = wxNewId();
const long FaultsTab::ID_CHECKBOX59 = wxNewId();
const long FaultsTab::ID_CHECKBOX60 = wxNewId();
const long FaultsTab::ID_CHECKBOX61 = wxNewId();
const long FaultsTab::ID_CHECKBOX62 = wxNewId();
const long FaultsTab::ID_CHECKBOX63 = wxNewId();
const long FaultsTab::ID_STATICTEXT26 = wxNewId();
const long FaultsTab::ID_STATICTEXT28 = wxNewId();
const long FaultsTab::ID_STATICTEXT30 = wxNewId();
const long FaultsTab::ID_STATICTEXT32 = wxNewId();
const long FaultsTab::ID_STATICTEXT34 = wxNewId();
const long FaultsTab::ID_STATICTEXT36 = wxNewId();
const long FaultsTab::ID_STATICTEXT38 = wxNewId();
const long FaultsTab::ID_STATICTEXT40 = wxNewId();
const long FaultsTab::ID_STATICTEXT42 = wxNewId();

const char* const FaultsTab::m_apszFaultLabel[FAULT_ROWS] = {
    "KVX Com", "8MHz", "HO GNSS", "WD Timer", "Brown Out", "Power Supply", "Antenna",
    "PP Overload", "Internal"};

// Searched in this order: the first code whose bit is set names the fault.
const char* const FaultsTab::m_apszFaultDetail[FAULT_DETAILS] = {
    "Flash Failure",          "GNSS Receiver Failure",        "Hold-Over Oscillator Failure",
    "GNSS Receiver Suspect", "Hold-Over Oscillator Suspect", "Hold-Over Oscillator Loop Unlocked"};
const uint8_t FaultsTab::m_aui8FaultDetailCode[FAULT_DETAILS] = {0x10, 0x04, 0x01,
                                                                  0x08, 0x02, 0x40};

namespace
{
// Device bit of each row: rows 0..6 use bits 0..6, the last two bits 10
// and 11.
const int FAULT_ROW_BITS[FaultsTab::FAULT_ROWS] = {0, 1, 2, 3, 4, 5, 6, 10, 11};
// The bits of every row together; a word's other bits show in no row.
const uint16_t ALL_ROW_BITS = [] {
    uint16_t ui16Bits = 0;
    for (int nBit : FAULT_ROW_BITS)
        ui16Bits |= static_cast<uint16_t>(1u << nBit);
    return ui16Bits;
}();
// The row whose fault the clock details in the time record.
const int DETAILED_FAULT_ROW = 2;

const char* const FAULTS_GROUP = "Faults";
// The whole mask and latch words, for the bits no row shows.  A file keeps
// them only when such bits are set: without these keys the words are what
// their rows give.
const char* const MASK_WORD_KEY = "MaskWord";
const char* const LATCH_WORD_KEY = "LatchWord";

// Window names of each row's Clear, Mask and Latch boxes and state text.
const char* const ROW_WINDOW_NAMES[FaultsTab::FAULT_ROWS][4] = {
    {"ID_CHECKBOX37", "ID_CHECKBOX38", "ID_CHECKBOX39", "ID_STATICTEXT26"},
    {"ID_CHECKBOX40", "ID_CHECKBOX41", "ID_CHECKBOX42", "ID_STATICTEXT28"},
    {"ID_CHECKBOX43", "ID_CHECKBOX44", "ID_CHECKBOX45", "ID_STATICTEXT30"},
    {"ID_CHECKBOX46", "ID_CHECKBOX47", "ID_CHECKBOX48", "ID_STATICTEXT32"},
    {"ID_CHECKBOX49", "ID_CHECKBOX50", "ID_CHECKBOX51", "ID_STATICTEXT34"},
    {"ID_CHECKBOX52", "ID_CHECKBOX53", "ID_CHECKBOX54", "ID_STATICTEXT36"},
    {"ID_CHECKBOX55", "ID_CHECKBOX56", "ID_CHECKBOX57", "ID_STATICTEXT38"},
    {"ID_CHECKBOX58", "ID_CHECKBOX59", "ID_CHECKBOX60", "ID_STATICTEXT40"},
    {"ID_CHECKBOX61", "ID_CHECKBOX62", "ID_CHECKBOX63", "ID_STATICTEXT42"}};

}

FaultsTab::FaultsTab(wxWindow* pParent, wxWindowID WXUNUSED(id), const wxPoint& WXUNUSED(pos),
                     const wxSize& WXUNUSED(size), Device* pDevice)
    : m_pDevice(nullptr)
{
    wxASSERT(pDevice != nullptr);
    Create(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "wxID_ANY");

    wxBoxSizer* pBoxSizer = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* pGrid = new wxFlexGridSizer(10, 5, 0, 0);

    const int nCentred = wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL;
    const struct
    {
        const char* pszText;
        long nId;
        const char* pszName;
        int nFlags;
    } aHeaders[] = {{"Clear", ID_STATICTEXT43, "ID_STATICTEXT43", nCentred},
                    {"Mask", ID_STATICTEXT44, "ID_STATICTEXT44", nCentred},
                    {"Latch", ID_STATICTEXT45, "ID_STATICTEXT45", nCentred},
                    {"Type", ID_STATICTEXT46, "ID_STATICTEXT46", wxALL | wxALIGN_CENTER_VERTICAL},
                    {"State", ID_STATICTEXT47, "ID_STATICTEXT47", wxALL | wxALIGN_CENTER_VERTICAL}};
    for (const auto& header : aHeaders)
    {
        pGrid->Add(new wxStaticText(this, header.nId, wxGetTranslation(header.pszText),
                                    wxDefaultPosition, wxDefaultSize, 0, header.pszName),
                   0, header.nFlags, 5);
    }

    const long anBoxIds[FAULT_ROWS][3] = {
        {ID_CHECKBOX37, ID_CHECKBOX38, ID_CHECKBOX39}, {ID_CHECKBOX40, ID_CHECKBOX41, ID_CHECKBOX42},
        {ID_CHECKBOX43, ID_CHECKBOX44, ID_CHECKBOX45}, {ID_CHECKBOX46, ID_CHECKBOX47, ID_CHECKBOX48},
        {ID_CHECKBOX49, ID_CHECKBOX50, ID_CHECKBOX51}, {ID_CHECKBOX52, ID_CHECKBOX53, ID_CHECKBOX54},
        {ID_CHECKBOX55, ID_CHECKBOX56, ID_CHECKBOX57}, {ID_CHECKBOX58, ID_CHECKBOX59, ID_CHECKBOX60},
        {ID_CHECKBOX61, ID_CHECKBOX62, ID_CHECKBOX63}};
    const long anStateIds[FAULT_ROWS] = {ID_STATICTEXT26, ID_STATICTEXT28, ID_STATICTEXT30,
                                         ID_STATICTEXT32, ID_STATICTEXT34, ID_STATICTEXT36,
                                         ID_STATICTEXT38, ID_STATICTEXT40, ID_STATICTEXT42};
    wxStaticText* apRowLabel[FAULT_ROWS];
    wxCheckBox* apBoxes[FAULT_ROWS][3];
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        for (int nBox = 0; nBox < 3; ++nBox)
        {
            // A Mask or Latch box can stand for a word nobody gave: it then
            // shows no value, neither ticked nor unticked.
            wxCheckBox* pBox = new wxCheckBox(this, anBoxIds[nRow][nBox], wxEmptyString,
                                              wxDefaultPosition, wxDefaultSize,
                                              nBox == 0 ? 0 : wxCHK_3STATE, wxDefaultValidator,
                                              ROW_WINDOW_NAMES[nRow][nBox]);
            ShowBoxValue(pBox, false);
            pGrid->Add(pBox, 0, nCentred, 0);
            apBoxes[nRow][nBox] = pBox;
        }
        apRowLabel[nRow] = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                            wxDefaultSize, 0, "wxID_ANY");
        pGrid->Add(apRowLabel[nRow], 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        m_apStateText[nRow] = new wxStaticText(this, anStateIds[nRow], wxEmptyString,
                                               wxDefaultPosition, wxDefaultSize, 0,
                                               ROW_WINDOW_NAMES[nRow][3]);
        pGrid->Add(m_apStateText[nRow], 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    }

    pBoxSizer->Add(pGrid, 1, wxALL, 0);
    SetSizer(pBoxSizer);
    pBoxSizer->Fit(this);
    pBoxSizer->SetSizeHints(this);

    m_pDevice = pDevice;
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
        apRowLabel[nRow]->SetLabelText(wxGetTranslation(m_apszFaultLabel[nRow]));

    // The longest state the column shows; the grid gives the whole column
    // this width.
    SizeControlToString(m_apStateText[0], "Fault Detected: Hold-over Oscillator Loop Unlocked");
    pBoxSizer->SetSizeHints(this);

    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        m_apClearCheckBox[nRow] = apBoxes[nRow][0];
        m_apMaskCheckBox[nRow] = apBoxes[nRow][1];
        m_apLatchCheckBox[nRow] = apBoxes[nRow][2];
        for (wxCheckBox* pBox : apBoxes[nRow])
            pBox->SetCanFocus(false);
    }

    ClearDialogValues();
    EnableControls(false);
}

uint16_t FaultsTab::RowBit(int nRow)
{
    return static_cast<uint16_t>(1u << FAULT_ROW_BITS[nRow]);
}

wxString FaultsTab::MaskName(int nRow)
{
    return wxString::Format(_("%s Mask"), m_apszFaultLabel[nRow]);
}

wxString FaultsTab::LatchName(int nRow)
{
    return wxString::Format(_("%s Latch"), m_apszFaultLabel[nRow]);
}

wxString FaultsTab::KeyOf(const wxString& strName)
{
    return ConfigGroupWriter::ChoiceText(strName);
}

void FaultsTab::ShowFaultStates()
{
    const Device& device = *m_pDevice;
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        const uint16_t ui16Bit = RowBit(nRow);
        // A configuration file carries masks and latches but no fault state:
        // the states stay empty until the clock has reported them.
        wxString strState;
        if (device.m_bFaultStatusValid)
            strState = (device.m_ui16FaultStatus & ui16Bit) != 0 ? "Fault Detected" : "No Fault";
        // The detail comes with the clock's time; a time the read did not
        // bring may hold another clock's detail.
        if (device.m_bFaultStatusValid && device.m_bDeviceTimeValid && nRow == DETAILED_FAULT_ROW &&
            (device.m_ui16FaultStatus & ui16Bit) != 0)
        {
            for (int nDetail = 0; nDetail < FAULT_DETAILS; ++nDetail)
            {
                if ((device.m_DeviceTime.ui8FaultDetail & m_aui8FaultDetailCode[nDetail]) != 0)
                {
                    strState = wxString::Format("Fault Detected: %s", m_apszFaultDetail[nDetail]);
                    break;
                }
            }
        }
        m_apStateText[nRow]->SetLabelText(strState);
    }
}

bool FaultsTab::ShowsFault(int nRow) const
{
    return m_apStateText[nRow]->GetLabelText().StartsWith("Fault");
}

void FaultsTab::SetDialogValues()
{
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");
    const Device& device = *m_pDevice;

    Freeze();
    ClearDialogValues();
    ShowFaultStates();
    // A word the clock did not report (or the file did not hold) leaves its
    // boxes showing no value.
    if (device.m_bFaultMaskValid)
        m_MaskGiven.Take(device.m_ui16FaultMask);
    if (device.m_bFaultLatchValid)
        m_LatchGiven.Take(device.m_ui16FaultLatch);
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        const uint16_t ui16Bit = RowBit(nRow);
        if (device.m_bFaultMaskValid)
            ShowBoxValue(m_apMaskCheckBox[nRow], (device.m_ui16FaultMask & ui16Bit) != 0);
        if (device.m_bFaultLatchValid)
            ShowBoxValue(m_apLatchCheckBox[nRow], (device.m_ui16FaultLatch & ui16Bit) != 0);
    }
    EnableControls(true);
    Thaw();
}

void FaultsTab::SetStatusValues(bool bWritten)
{
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");
    const Device& device = *m_pDevice;

    // The write gave this clock a word only where the page held it: a word
    // an earlier Verify brought while no row showed it went to no clock.
    m_MaskGiven.TakeVerified(device.m_bFaultMaskValid, device.m_ui16FaultMask,
                             bWritten && HoldsAnyRow(m_apMaskCheckBox));
    m_LatchGiven.TakeVerified(device.m_bFaultLatchValid, device.m_ui16FaultLatch,
                              bWritten && HoldsAnyRow(m_apLatchCheckBox));

    Freeze();
    ShowFaultStates();
    // A clear asked for a fault the clock no longer reports would reach a
    // clock that has nothing to clear.
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        if (!ShowsFault(nRow))
            m_apClearCheckBox[nRow]->SetValue(false);
    }
    EnableControls(true);
    Thaw();
}

bool FaultsTab::HoldsAnyRow(wxCheckBox* const apBoxes[])
{
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
        if (BoxHoldsValue(apBoxes[nRow]))
            return true;
    return false;
}

bool FaultsTab::RefuseEmptyRow(wxCheckBox* const apBoxes[], wxString (*pfnName)(int))
{
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        if (!BoxHoldsValue(apBoxes[nRow]))
        {
            ShowPageMessage(wxString::Format(_("Invalid value for %s"), pfnName(nRow)));
            return true;
        }
    }
    return false;
}

uint16_t FaultsTab::WordOfRows(wxCheckBox* const apBoxes[], uint16_t ui16OtherBits)
{
    uint16_t ui16Word = static_cast<uint16_t>(ui16OtherBits & ~ALL_ROW_BITS);
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
        if (BoxTicked(apBoxes[nRow]))
            ui16Word |= RowBit(nRow);
    // Every row ticked over every other bit set would be 0xFFFF, which the
    // clock reads as "no word": the ticked rows then win over the other bits.
    return ui16Word == 0xFFFF ? ALL_ROW_BITS : ui16Word;
}

bool FaultsTab::BoxWord(wxCheckBox* const apBoxes[], const GivenParts<uint16_t>& given, bool bSave, const wxString& strLabel,
                        wxString (*pfnName)(int), uint16_t* pui16Word, bool* pbHeld)
{
    *pbHeld = HoldsAnyRow(apBoxes);
    if (!*pbHeld)
        return true;
    // The word carries bits that no row shows.  They go to the clock as the
    // clock last read or verified reported them (or a file gave them),
    // never as bits another clock had, or none at all; a file keeps them as
    // the page last held them.  Rows still without a value are not asked
    // for then: given them, the word would still not be whole.
    if (!given.Holds(bSave))
    {
        *pbHeld = false;
        return LeaveOutUnknownParts(this, strLabel,
                                    given.bKnown ? UnknownPartsCause::eVERIFY_MISSED
                                                 : UnknownPartsCause::eNEVER_GIVEN,
                                    bSave ? UnknownPartsAction::eSAVE : UnknownPartsAction::eWRITE);
    }
    if (RefuseEmptyRow(apBoxes, pfnName))
        return false;
    *pui16Word = WordOfRows(apBoxes, given.parts);
    return true;
}

bool FaultsTab::GetDialogValues()
{
    wxCHECK_MSG(m_pDevice != nullptr, false, "page without a Device");
    Device& device = *m_pDevice;

    // A word the page holds nothing for is left out of the Write.
    bool bMask = false;
    bool bLatch = false;
    uint16_t ui16Mask = 0;
    uint16_t ui16Latch = 0;
    if (!BoxWord(m_apMaskCheckBox, m_MaskGiven, false, _("Fault Mask"), &FaultsTab::MaskName, &ui16Mask, &bMask) ||
        !BoxWord(m_apLatchCheckBox, m_LatchGiven, false, _("Fault Latch"), &FaultsTab::LatchName, &ui16Latch,
                 &bLatch))
        return false;

    // The clear word asks for an action and starts empty every time.
    uint16_t ui16Clear = 0;
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        if (m_apClearCheckBox[nRow]->GetValue())
            ui16Clear |= RowBit(nRow);
    }
    device.SetFaultClearMask(ui16Clear);

    // A word whose boxes hold a value and that is still not handed over was
    // left out for its unknown bits.
    auto handOver = [&device](bool bHeld, bool bBoxes, uint16_t ui16Word, bool (Device::*pSetter)(long),
                              bool& bValid) {
        if (bHeld)
            (device.*pSetter)(ui16Word);
        if (!bHeld && bBoxes)
            device.LeaveOutOfWrite(bValid);
        else
            bValid = bHeld;
    };
    handOver(bMask, HoldsAnyRow(m_apMaskCheckBox), ui16Mask, &Device::SetFaultMask, device.m_bFaultMaskValid);
    handOver(bLatch, HoldsAnyRow(m_apLatchCheckBox), ui16Latch, &Device::SetFaultLatch, device.m_bFaultLatchValid);
    return true;
}

void FaultsTab::CompareControlValues(wxArrayString& aRows)
{
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");
    // A word is compared only when the verify read it; a box that shows no
    // value is compared as holding none.
    auto boxText = [](const wxCheckBox* pBox) {
        return BoxHoldsValue(pBox) ? EnabledText(BoxTicked(pBox)) : wxString();
    };
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        const uint16_t ui16Bit = RowBit(nRow);
        if (m_pDevice->m_bFaultMaskValid)
            AddVerifyDifference(aRows, MaskName(nRow), boxText(m_apMaskCheckBox[nRow]),
                                EnabledText((m_pDevice->m_ui16FaultMask & ui16Bit) != 0), true);
        if (m_pDevice->m_bFaultLatchValid)
            AddVerifyDifference(aRows, LatchName(nRow), boxText(m_apLatchCheckBox[nRow]),
                                EnabledText((m_pDevice->m_ui16FaultLatch & ui16Bit) != 0), true);
    }
}

void FaultsTab::EnableControls(bool bEnable)
{
    wxCHECK_RET(m_pDevice != nullptr, "page without a Device");
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        m_apStateText[nRow]->Enable(bEnable);
        m_apMaskCheckBox[nRow]->Enable(bEnable);
        m_apLatchCheckBox[nRow]->Enable(bEnable);
        // Only a fault that is there can be cleared.
        m_apClearCheckBox[nRow]->Enable(bEnable && ShowsFault(nRow));
    }
}

void FaultsTab::ClearDialogValues()
{
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        m_apStateText[nRow]->SetLabelText(wxEmptyString);
        m_apClearCheckBox[nRow]->SetValue(false);
        m_apClearCheckBox[nRow]->Disable();
        ShowBoxNoValue(m_apMaskCheckBox[nRow]);
        ShowBoxNoValue(m_apLatchCheckBox[nRow]);
    }
    m_MaskGiven = GivenParts<uint16_t>();
    m_LatchGiven = GivenParts<uint16_t>();
}

bool FaultsTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;

    // A word some of whose rows hold no value would not open again, and
    // saving it as holding none would drop what was entered: the rest is
    // asked for, as the Write asks for it, and no file is written.  Rows
    // alone would open as a word without the bits no row shows: without the
    // page's word they are saved as no value, once the Save agrees.
    bool bMask = false;
    bool bLatch = false;
    uint16_t ui16Mask = 0;
    uint16_t ui16Latch = 0;
    if (!BoxWord(m_apMaskCheckBox, m_MaskGiven, true, _("Fault Mask"), &FaultsTab::MaskName, &ui16Mask, &bMask) ||
        !BoxWord(m_apLatchCheckBox, m_LatchGiven, true, _("Fault Latch"), &FaultsTab::LatchName, &ui16Latch,
                 &bLatch))
        return false;

    ConfigGroupWriter writer(pConfig);
    writer.SelectGroup(FAULTS_GROUP);
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        const wxString strName = MaskName(nRow);
        writer.WriteString(KeyOf(strName), bMask ? EnabledText(BoxTicked(m_apMaskCheckBox[nRow])) : wxString(),
                           strName);
    }
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        const wxString strName = LatchName(nRow);
        writer.WriteString(KeyOf(strName), bLatch ? EnabledText(BoxTicked(m_apLatchCheckBox[nRow])) : wxString(),
                           strName);
    }

    // The bits no row shows go beside the rows, under a key older files
    // never hold.
    auto writeWord = [&writer](const char* pszKey, bool bHeld, uint16_t ui16Word, const wxString& strLabel) {
        if (bHeld && (ui16Word & ~ALL_ROW_BITS) != 0)
            writer.WriteLong(pszKey, ui16Word, strLabel);
        else
            writer.DeleteEntry(pszKey);
    };
    writeWord(MASK_WORD_KEY, bMask, ui16Mask, _("Fault Mask"));
    writeWord(LATCH_WORD_KEY, bLatch, ui16Latch, _("Fault Latch"));
    return writer.IsOk();
}

bool FaultsTab::ReadWord(wxConfigBase* pConfig, ConfigGroupReader& reader, wxString (*pfnName)(int),
                         const char* pszWordKey, uint16_t* pui16Word, bool* pbHeld)
{
    // A word saved without a value has each of its row keys present and
    // empty.  A whole word that holds a value beside them leaves the word
    // only partly empty, which the first empty row's box reports.
    std::vector<wxString> astrKeys;
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
        astrKeys.push_back(KeyOf(pfnName(nRow)));
    *pbHeld = !reader.HoldsNoValue(astrKeys, {pszWordKey});
    if (!*pbHeld)
        return true;

    uint16_t ui16Word = 0;
    for (int nRow = 0; nRow < FAULT_ROWS; ++nRow)
    {
        bool bEnabled = false;
        if (!reader.ReadEnable(KeyOf(pfnName(nRow)), &bEnabled))
            return false;
        if (bEnabled)
            ui16Word |= RowBit(nRow);
    }

    // The whole word stands for the rows' bits and the others while its rows
    // agree with the row keys; row keys that say otherwise hold, without
    // bits of another word beside them.
    if (pConfig->HasEntry(pszWordKey))
    {
        long nWord = 0;
        // 0xFFFF is the clock's "no word", never a mask or latch.
        if (!reader.ReadLong(pszWordKey, &nWord, 0, 0xFFFE))
            return false;
        ui16Word = WholeValueWhileOlderKeysAgree(ui16Word, static_cast<uint16_t>(nWord),
                                                 [](uint16_t ui16) { return ui16 & ALL_ROW_BITS; });
    }
    *pui16Word = ui16Word;
    return true;
}

bool FaultsTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    wxCHECK_MSG(m_pDevice != nullptr, false, "page without a Device");
    if (pConfig == nullptr)
        return false;

    ConfigGroupReader reader(pConfig);
    if (!reader.SelectGroup(FAULTS_GROUP))
        return false;

    bool bHeld = false;
    uint16_t ui16Mask = 0;
    if (!ReadWord(pConfig, reader, &FaultsTab::MaskName, MASK_WORD_KEY, &ui16Mask, &bHeld))
        return false;
    if (bHeld)
        m_pDevice->SetFaultMask(ui16Mask);
    m_pDevice->m_bFaultMaskValid = bHeld;

    uint16_t ui16Latch = 0;
    if (!ReadWord(pConfig, reader, &FaultsTab::LatchName, LATCH_WORD_KEY, &ui16Latch, &bHeld))
        return false;
    if (bHeld)
        m_pDevice->SetFaultLatch(ui16Latch);
    m_pDevice->m_bFaultLatchValid = bHeld;
    return true;
}
