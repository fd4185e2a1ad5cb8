// The Outputs page's configuration-file groups: "ProgrammablePulse", "IRIG-B"
// and "Relay", written from the page and read into a Device.
#include "OutputsTab.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/intl.h>

#include <algorithm>
#include <vector>

#include "ConfigGroups.h"
#include "Device.h"
#include "OutputsTabShared.h"
#include "PageHelpers.h"

using namespace OutputsTabShared;

namespace
{
const int IRIGB_MODE = 5;

const char* const PULSE_GROUP = "ProgrammablePulse";
const char* const IRIGB_GROUP = "IRIG-B";
const char* const RELAY_GROUP = "Relay";

// Keys of both pulse groups for what no other key holds: the whole mode
// byte, and a time and width the output's mode does not use.  A file holds
// them only where a file without them would give the clock something else.
const char* const MODE_BYTE_KEY = "ModeByte";
const char* const UNUSED_TIME_KEY = "UnusedPulseTime";
const char* const UNUSED_WIDTH_KEY = "UnusedPulseWidth";

// A time or width no field shows, as its key keeps it: whole seconds, a
// point and two digits of hundredths (a hundredths byte above 99 as 99).
wxString UnusedTimeText(uint32_t ui32Seconds, uint8_t ui8Hundredths)
{
    return wxString::Format("%u.%02u", ui32Seconds, std::min<unsigned>(ui8Hundredths, 99));
}

// Reads such a text: whole seconds that fit 32 bits, optionally followed by
// a point and one or two digits of hundredths (a single digit counts tens).
bool ReadUnusedTimeText(wxString strText, uint32_t* pui32Seconds, uint8_t* pui8Hundredths)
{
    strText.Trim(true).Trim(false);
    const wxString strSeconds = strText.BeforeFirst('.');
    wxString strFraction;
    const bool bPoint = strText.Find('.') != wxNOT_FOUND;
    if (bPoint)
        strFraction = strText.AfterFirst('.');
    unsigned long long ullSeconds = 0;
    if (!IsDigitText(strSeconds, 10) || (bPoint && !IsDigitText(strFraction, 2)) ||
        !strSeconds.ToULongLong(&ullSeconds) || ullSeconds > UINT32_MAX)
        return false;
    unsigned long ulFraction = 0;
    if (bPoint && !strFraction.ToULong(&ulFraction))
        return false;
    if (bPoint && strFraction.length() == 1)
        ulFraction *= 10;
    *pui32Seconds = static_cast<uint32_t>(ullSeconds);
    *pui8Hundredths = static_cast<uint8_t>(ulFraction);
    return true;
}

// The configuration-file key of a mode's pulse time: SecondsPerPulse,
// SecondsAfterHour, PulseTime or TriggerTime; empty for modes without one.
wxString PulseTimeKey(int nMode)
{
    return PulseTimeLabel(static_cast<unsigned>(nMode), false, false, false, false);
}
} // namespace

bool OutputsTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;

    // A time or width typed but not yet left is saved as leaving it would
    // show it.
    ValidatePulseText(ID_TEXTCTRL_PULSETIME);
    ValidatePulseText(ID_TEXTCTRL_PULSEWIDTH);

    // A pulse record whose parts that no field shows the page does not know
    // would open as a record with the built-in parts, which nobody gave: it
    // is saved as holding no value, once the Save agrees.  A record entered
    // in part is refused as the Write refuses it: the file would not open
    // again, and saved as no value the entry would be lost.
    bool bPulse = false;
    bool bIrig = false;
    if (!TakeRecord(PULSE, true, &bPulse) || !TakeRecord(IRIGB, true, &bIrig))
        return false;
    const wxString strMissing = MissingPart(bPulse, bIrig);
    if (!strMissing.empty())
    {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), strMissing));
        return false;
    }

    // A group the page holds no value for is saved with its keys empty: the
    // pulse output as an empty mode (a mode-less output has no other key).
    ConfigGroupWriter writer(pConfig);
    writer.SelectGroup(PULSE_GROUP);
    const int nMode = bPulse ? m_pChoiceMode->GetSelection() : wxNOT_FOUND;
    const unsigned uMode = static_cast<unsigned>(nMode);
    writer.WriteChoice("Mode", Device::GetPulseModeText(nMode), "Programmable Pulse Mode");

    if (PulseModeHasPolarity(uMode))
        writer.WriteChoice("Polarity", Device::GetPolarityText(m_pChoicePolarity->GetSelection()),
                           "Programmable Pulse Polarity");
    else
        writer.DeleteEntry("Polarity");

    // Modes 1 and 2 keep whole seconds, as every file has them.  Hundredths
    // the field shows follow a point, a form the readers of those files
    // already take and that such a file never holds; without hundredths the
    // key is written as it always was.  A time nobody filled is saved empty.
    if (PulseModeHasTime(uMode))
    {
        const wxString strKey = PulseTimeKey(nMode);
        const bool bSeconds = (uMode == 1 || uMode == 2);
        const wxString strItem =
            bSeconds ? wxString::Format("Programmable Pulse %s",
                                        PulseTimeLabel(uMode, false, true, true, true))
                     : wxString("Programmable Pulse Time");
        if (!m_bPulseTimeHeld)
            writer.WriteString(strKey, wxString(), strItem);
        else if (bSeconds && m_ui32PulseTime % 100 == 0)
            writer.WriteLong(strKey, static_cast<long>(m_ui32PulseTime / 100), strItem);
        else
            writer.WriteString(strKey,
                               bSeconds ? SecondsText(m_ui32PulseTime)
                                        : ColonTimeText(m_ui32PulseTime, uMode == 4),
                               strItem);
    }
    // At most the selected mode's pulse-time key stays in the group.
    for (int nOther = 0; nOther < PULSE_MODE_COUNT; ++nOther)
        if (nOther != nMode && PulseModeHasTime(static_cast<unsigned>(nOther)))
            writer.DeleteEntry(PulseTimeKey(nOther));

    if (PulseModeHasWidth(uMode))
        writer.WriteString("PulseWidth",
                           m_bPulseWidthHeld ? wxString::Format("%u.%02u", m_ui32PulseWidth / 100,
                                                                m_ui32PulseWidth % 100)
                                             : wxString(),
                           "Programmable Pulse Width");
    else
        writer.DeleteEntry("PulseWidth");

    if (PulseModeHasTimeReference(uMode))
        writer.WriteChoice("TimeReference",
                           Device::GetTimeReferenceText(m_pChoiceTimeReference->GetSelection()),
                           "Programmable Pulse Time Reference");
    else
        writer.DeleteEntry("TimeReference");

    if (PulseModeHasC37(uMode))
        writer.WriteChoice("C37.118.1", Device::GetOffOnText(m_pChoiceC37->GetSelection()),
                           "Programmable Pulse C37.118.1");
    else
        writer.DeleteEntry("C37.118.1");

    // What no key above holds, of the record the page last held: the bits
    // no choice of the mode shows and, while the mode is that record's, a
    // time and width it hides; also after a Verify that did not bring the
    // record, and while those fields show no value.  The Write sends them as
    // the clock it goes to holds them.  Each key is written only where a
    // file without it reads back something else (hidden bits clear, the
    // mode's shortest time and width), so that a file with nothing more is
    // written as files always were.
    const bool bPulseKept = bPulse && nMode != wxNOT_FOUND;
    const PulseOutputConfig& pulse = m_aGiven[PULSE].parts;
    const uint8_t ui8Hidden = HiddenPulseBits(uMode);
    if (bPulseKept && (pulse.ui8Mode & ui8Hidden) != 0)
    {
        uint8_t ui8Byte = static_cast<uint8_t>(nMode | (pulse.ui8Mode & ui8Hidden));
        if (PulseModeHasPolarity(uMode) && m_pChoicePolarity->GetSelection() == 1)
            ui8Byte |= ePULSE_POLARITY_BIT;
        if (PulseModeHasTimeReference(uMode) && m_pChoiceTimeReference->GetSelection() == 1)
            ui8Byte |= ePULSE_TIME_REFERENCE_BIT;
        if (PulseModeHasC37(uMode) && m_pChoiceC37->GetSelection() == 1)
            ui8Byte |= ePULSE_C37118_BIT;
        writer.WriteLong(MODE_BYTE_KEY, ui8Byte, "Programmable Pulse Mode Byte");
    }
    else
        writer.DeleteEntry(MODE_BYTE_KEY);

    const bool bKnownMode = bPulseKept && nMode == ModeBits(pulse);
    uint32_t ui32Min = 0;
    uint32_t ui32Max = 0;
    m_pDevice->GetPulseOutputTimeRange(&ui32Min, &ui32Max, PULSE, uMode);
    if (bKnownMode && !PulseModeHasTime(uMode) &&
        static_cast<uint64_t>(pulse.ui32TimeSeconds) * 100 + pulse.ui8TimeHundredths != ui32Min)
        writer.WriteString(UNUSED_TIME_KEY,
                           UnusedTimeText(pulse.ui32TimeSeconds, pulse.ui8TimeHundredths),
                           "Programmable Pulse Unused Time");
    else
        writer.DeleteEntry(UNUSED_TIME_KEY);
    ui32Min = 0;   // not the page's period: a width hidden by the mode has no such limit
    m_pDevice->GetPulseOutputWidthRange(&ui32Min, &ui32Max, PULSE, uMode);
    if (bKnownMode && !PulseModeHasWidth(uMode) &&
        static_cast<uint64_t>(pulse.ui32WidthSeconds) * 100 + pulse.ui8WidthHundredths != ui32Min)
        writer.WriteString(UNUSED_WIDTH_KEY,
                           UnusedTimeText(pulse.ui32WidthSeconds, pulse.ui8WidthHundredths),
                           "Programmable Pulse Unused Width");
    else
        writer.DeleteEntry(UNUSED_WIDTH_KEY);

    writer.SelectGroup(IRIGB_GROUP);
    writer.WriteChoice("TimeReference",
                       Device::GetTimeReferenceText(
                           bIrig ? m_pChoiceIrigTimeReference->GetSelection() : wxNOT_FOUND),
                       "IRIG-B Time Reference");
    writer.WriteChoice("C37.118.1",
                       Device::GetOffOnText(bIrig ? m_pChoiceIrigC37->GetSelection() : wxNOT_FOUND),
                       "IRIG-B C37.118.1");

    // A file without the keys below reads the IRIG-B output back in the
    // IRIG-B mode, with no other bit than those shown and no time or width;
    // they keep the record the page last held.
    const PulseOutputConfig& irig = m_aGiven[IRIGB].parts;
    const uint8_t ui8IrigHidden = static_cast<uint8_t>(irig.ui8Mode & ~IRIGB_SHOWN_BITS);
    if (bIrig && ui8IrigHidden != IRIGB_MODE)
    {
        uint8_t ui8Byte = ui8IrigHidden;
        if (m_pChoiceIrigTimeReference->GetSelection() == 1)
            ui8Byte |= ePULSE_TIME_REFERENCE_BIT;
        if (m_pChoiceIrigC37->GetSelection() == 1)
            ui8Byte |= ePULSE_C37118_BIT;
        writer.WriteLong(MODE_BYTE_KEY, ui8Byte, "IRIG-B Mode Byte");
    }
    else
        writer.DeleteEntry(MODE_BYTE_KEY);
    if (bIrig && (irig.ui32TimeSeconds != 0 || irig.ui8TimeHundredths != 0))
        writer.WriteString(UNUSED_TIME_KEY, UnusedTimeText(irig.ui32TimeSeconds, irig.ui8TimeHundredths),
                           "IRIG-B Unused Time");
    else
        writer.DeleteEntry(UNUSED_TIME_KEY);
    if (bIrig && (irig.ui32WidthSeconds != 0 || irig.ui8WidthHundredths != 0))
        writer.WriteString(UNUSED_WIDTH_KEY,
                           UnusedTimeText(irig.ui32WidthSeconds, irig.ui8WidthHundredths),
                           "IRIG-B Unused Width");
    else
        writer.DeleteEntry(UNUSED_WIDTH_KEY);

    // Boxes never set by the clock, a file or the technician say nothing:
    // they are saved empty, as a choice without a selection is.
    writer.SelectGroup(RELAY_GROUP);
    const wxCheckBox* const apBoxes[] = {m_pCheckOutOfLock, m_pCheckFault, m_pCheckAlarm,
                                         m_pCheckStabilized};
    for (size_t n = 0; n < WXSIZEOF(RELAY_KEYS); ++n)
    {
        if (m_bRelayHeld && BoxHoldsValue(apBoxes[n]))
            writer.WriteEnable(RELAY_KEYS[n].pszKey, BoxTicked(apBoxes[n]),
                               RELAY_KEYS[n].pszSaveItem);
        else
            writer.WriteString(RELAY_KEYS[n].pszKey, wxString(), RELAY_KEYS[n].pszSaveItem);
    }
    return writer.IsOk();
}

namespace
{
// Reads a choice's key (list text without blanks, any case) and hands it to
// the setter; false after its box.
bool ReadChoiceKey(ConfigGroupReader& reader, Device* pDevice, const char* pszKey,
                   int (*pFromText)(const wxString&, bool, bool),
                   bool (Device::*pSetter)(long, long), long nOutput)
{
    wxString strText;
    if (!reader.ReadWord(pszKey, &strText))
        return false;
    if (!(pDevice->*pSetter)(nOutput, pFromText(strText, true, true)))
        return reader.Invalid(pszKey, strText);
    return true;
}

// A time or width text in hundredths: [[[ddd:]hh:]mm:]ss[.ff].  Trigger
// times carry a day counted from 1.  A text that does not read in full is no
// value at all: false, for the invalid-value box (read as 0, or without the
// field that does not read, the clock would be given a time nobody chose).
bool ReadHundredths(const wxString& strText, bool bTrigger, long long* pllHundredths)
{
    uint32_t ui32Seconds = 0;
    uint16_t ui16Hundredths = 0;
    if (!IsWholeTimeText(strText, true) ||
        !ParseTimeText(strText, nullptr, &ui32Seconds, &ui16Hundredths, 2))
        return false;
    long long llSeconds = ui32Seconds;
    if (bTrigger)
        llSeconds -= ONE_DAY_SECONDS;
    *pllHundredths = llSeconds * 100 + ui16Hundredths;
    return true;
}

// The whole mode byte, where the group keeps it.  It must be a byte; it
// stands for the record while the bits the group's other keys give (ui8Keyed)
// agree with it.  Keys that say otherwise were changed after it was saved (by
// hand, or by a program that does not know it), and hold: the byte is then
// not used.
bool ReadModeByte(ConfigGroupReader& reader, wxConfigBase* pConfig, PulseOutputConfig* pOutput,
                  uint8_t ui8Keyed)
{
    if (!pConfig->HasEntry(MODE_BYTE_KEY))
        return true;
    // Read as a word, so that a text that is no number gets the same box as
    // one out of range, as every other key of the group.
    wxString strText;
    long nByte = 0;
    if (!reader.ReadWord(MODE_BYTE_KEY, &strText))
        return false;
    if (!strText.ToLong(&nByte) || nByte < 0 || nByte > UINT8_MAX)
        return reader.Invalid(MODE_BYTE_KEY, strText);
    if (((nByte ^ pOutput->ui8Mode) & ui8Keyed) == 0)
        pOutput->ui8Mode = static_cast<uint8_t>(nByte);
    return true;
}

// A time (or with bWidth a width) the output's mode does not use, where the
// group keeps it.  Set as it stands: the mode's limits do not apply to it.
bool ReadUnusedTime(ConfigGroupReader& reader, wxConfigBase* pConfig, PulseOutputConfig* pOutput,
                    bool bWidth)
{
    const char* const pszKey = bWidth ? UNUSED_WIDTH_KEY : UNUSED_TIME_KEY;
    if (!pConfig->HasEntry(pszKey))
        return true;
    wxString strText;
    if (!reader.ReadString(pszKey, &strText))
        return false;
    uint32_t ui32Seconds = 0;
    uint8_t ui8Hundredths = 0;
    if (!ReadUnusedTimeText(strText, &ui32Seconds, &ui8Hundredths))
        return reader.Invalid(pszKey, strText);
    // The record is packed: its fields are assigned, not pointed to.
    if (bWidth)
    {
        pOutput->ui32WidthSeconds = ui32Seconds;
        pOutput->ui8WidthHundredths = ui8Hundredths;
    }
    else
    {
        pOutput->ui32TimeSeconds = ui32Seconds;
        pOutput->ui8TimeHundredths = ui8Hundredths;
    }
    return true;
}

// Each group reader tells through *pbHeld whether the group held a value;
// a group saved without one (its keys present and empty) is read as none.
bool ReadPulseGroup(ConfigGroupReader& reader, wxConfigBase* pConfig, Device* pDevice, bool* pbHeld)
{
    if (!reader.SelectGroup(PULSE_GROUP))
        return false;
    // A mode-less output has no other key: an empty mode beside another key
    // is a record only partly empty, which the mode's box reports.
    *pbHeld = !reader.HoldsNoValue({"Mode"}, {"Polarity", "SecondsPerPulse", "SecondsAfterHour",
                                              "PulseTime", "TriggerTime", "PulseWidth",
                                              "TimeReference", "C37.118.1", MODE_BYTE_KEY,
                                              UNUSED_TIME_KEY, UNUSED_WIDTH_KEY});
    if (!*pbHeld)
        return true;

    wxString strText;
    if (!reader.ReadWord("Mode", &strText))
        return false;
    const int nMode = Device::GetPulseModeFromText(strText, true, true);
    if (!pDevice->SetPulseOutputMode(PULSE, nMode))
        return reader.Invalid("Mode", strText);
    const unsigned uMode = static_cast<unsigned>(nMode);

    // A file keeps no time or width for a mode without them: the record
    // takes the mode's shortest, as the page gives a mode it switches to.
    uint32_t ui32Min = 0;
    uint32_t ui32Max = 0;
    if (!PulseModeHasTime(uMode) &&
        pDevice->GetPulseOutputTimeRange(&ui32Min, &ui32Max, PULSE, uMode))
        pDevice->SetPulseOutputTime(PULSE, ui32Min);
    if (!PulseModeHasWidth(uMode) &&
        pDevice->GetPulseOutputWidthRange(&ui32Min, &ui32Max, PULSE, uMode))
        pDevice->SetPulseOutputWidth(PULSE, ui32Min);

    if (PulseModeHasPolarity(uMode) &&
        !ReadChoiceKey(reader, pDevice, "Polarity", &Device::GetPolarityFromText,
                       &Device::SetPulseOutputPolarity, PULSE))
        return false;

    if (PulseModeHasTime(uMode))
    {
        // Files that keep every mode's time as PulseTime are read as well.
        const wxString strKey = PulseTimeKey(nMode);
        const wxString strReadKey =
            (!pConfig->HasEntry(strKey) && pConfig->HasEntry("PulseTime")) ? wxString("PulseTime")
                                                                            : strKey;
        if (!reader.ReadString(strReadKey, &strText))
            return false;
        long long llTime = 0;
        if (!ReadHundredths(strText, uMode == 4, &llTime) ||
            !pDevice->SetPulseOutputTime(PULSE, llTime))
            return reader.Invalid(strKey, strText);
    }

    // The width after the time: in mode 1 its limit is half the period.
    if (PulseModeHasWidth(uMode))
    {
        if (!reader.ReadString("PulseWidth", &strText))
            return false;
        long long llWidth = 0;
        if (!ReadHundredths(strText, false, &llWidth) ||
            !pDevice->SetPulseOutputWidth(PULSE, llWidth))
            return reader.Invalid("PulseWidth", strText);
    }

    if (PulseModeHasTimeReference(uMode) &&
        !ReadChoiceKey(reader, pDevice, "TimeReference", &Device::GetTimeReferenceFromText,
                       &Device::SetPulseOutputTimeReference, PULSE))
        return false;
    if (PulseModeHasC37(uMode) &&
        !ReadChoiceKey(reader, pDevice, "C37.118.1", &Device::GetOffOnFromText,
                       &Device::SetPulseOutputC37118, PULSE))
        return false;

    // The parts no key above holds; hidden bits, time and width a file
    // without these keys leaves clear and at the mode's shortest.
    PulseOutputConfig& pulse = pDevice->m_aPulseOutputs[PULSE];
    return ReadModeByte(reader, pConfig, &pulse,
                        static_cast<uint8_t>(~HiddenPulseBits(uMode))) &&
           (PulseModeHasTime(uMode) || ReadUnusedTime(reader, pConfig, &pulse, false)) &&
           (PulseModeHasWidth(uMode) || ReadUnusedTime(reader, pConfig, &pulse, true));
}

bool ReadIrigGroup(ConfigGroupReader& reader, wxConfigBase* pConfig, Device* pDevice, bool* pbHeld)
{
    if (!reader.SelectGroup(IRIGB_GROUP))
        return false;
    // The IRIG-B output always runs the IRIG-B code; files do not store it.
    pDevice->SetPulseOutputMode(IRIGB, IRIGB_MODE);
    *pbHeld = !reader.HoldsNoValue({"TimeReference", "C37.118.1"},
                                   {MODE_BYTE_KEY, UNUSED_TIME_KEY, UNUSED_WIDTH_KEY});
    if (!*pbHeld)
        return true;
    PulseOutputConfig& irig = pDevice->m_aPulseOutputs[IRIGB];
    return ReadChoiceKey(reader, pDevice, "TimeReference", &Device::GetTimeReferenceFromText,
                         &Device::SetPulseOutputTimeReference, IRIGB) &&
           ReadChoiceKey(reader, pDevice, "C37.118.1", &Device::GetOffOnFromText,
                         &Device::SetPulseOutputC37118, IRIGB) &&
           ReadModeByte(reader, pConfig, &irig, IRIGB_SHOWN_BITS) &&
           ReadUnusedTime(reader, pConfig, &irig, false) &&
           ReadUnusedTime(reader, pConfig, &irig, true);
}

bool ReadRelayGroup(ConfigGroupReader& reader, Device* pDevice, bool* pbHeld)
{
    if (!reader.SelectGroup(RELAY_GROUP))
        return false;
    std::vector<wxString> astrKeys;
    for (const RelayKey& key : RELAY_KEYS)
        astrKeys.push_back(key.pszKey);
    *pbHeld = !reader.HoldsNoValue(astrKeys);
    if (!*pbHeld)
        return true;
    for (const RelayKey& key : RELAY_KEYS)
    {
        bool bOn = false;
        if (!reader.ReadEnable(key.pszKey, &bOn))
            return false;
        (pDevice->*key.pSetter)(bOn);
    }
    return true;
}
} // namespace

bool OutputsTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;

    // A failure clears the flag of the group it happened in and of every
    // group after it.
    ConfigGroupReader reader(pConfig);
    bool* const apbValid[] = {&m_pDevice->m_abPulseOutputValid[PULSE],
                              &m_pDevice->m_abPulseOutputValid[IRIGB],
                              &m_pDevice->m_bRelayConfigValid};

    size_t nGroup = 0;
    bool bHeld = false;
    bool bOk = ReadPulseGroup(reader, pConfig, m_pDevice, &bHeld);
    if (bOk)
    {
        *apbValid[nGroup++] = bHeld;
        bOk = ReadIrigGroup(reader, pConfig, m_pDevice, &bHeld);
    }
    if (bOk)
    {
        *apbValid[nGroup++] = bHeld;
        bOk = ReadRelayGroup(reader, m_pDevice, &bHeld);
    }
    if (bOk)
    {
        *apbValid[nGroup] = bHeld;
        return true;
    }
    for (; nGroup < WXSIZEOF(apbValid); ++nGroup)
        *apbValid[nGroup] = false;
    return false;
}
