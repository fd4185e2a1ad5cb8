#include "MiscellaneousTab.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "ConfigGroups.h"
#include "Device.h"
#include "MiscellaneousTabShared.h"
#include "PageHelpers.h"
#include "UnknownParts.h"

using namespace MiscellaneousPage;

namespace
{
// The key that keeps an out-of-lock delay that is not whole minutes, beside
// the minutes older files and programs know.
const char* const OUT_OF_LOCK_SECONDS_KEY = "OutOfLockDelaySeconds";

// Keys that keep, beside the keys older files and programs know, what those
// cannot say: each is saved only when it says more than they do, so that a
// file without it reads as it always did.  Where it restates an older key's
// value, that key wins when the two disagree (it was edited since).
// - the clock's backlight value behind "Off", such as 15;
const char* const BACKLIGHT_VALUE_KEY = "LCDBacklightValue";
// - the clock's voltage record, parameter and volts as reported, beside the
//   hundredths "Voltage" keeps: "7 3.257";
const char* const VOLTAGE_RECORD_KEY = "VoltageAsReported";
// - the parameter of the delay record;
const char* const DELAY_PARAMETER_KEY = "SystemDelayParameter";
// - the time and frequency monitor's time reference, the event input's
//   third field, while the board is another one (the monitor board keeps it
//   in its own group);
const char* const MONITOR_REFERENCE_KEY = "MonitorTimeReference";
// - the source word with its parameter and the bits no box shows:
//   "5 0x63".
const char* const SOURCE_WORD_KEY = "SourceWord";

// The hundredths the "Voltage" key keeps for volts: those the field shows
// for them (a clock's 4.125 V shows as 4.12, and its 1.005 V, whose float
// lies just below the half, as 1.00), so that a program that reads that key
// alone gets what the page showed; held to what the clock takes, so that a
// clock's 6.007 V (which the clock takes as 6.00 V) is saved as a voltage a
// file may hold.
long SavedHundredths(double dVolts)
{
    // The field's "%0.2f", in the C locale that files are written in.
    double dShown = 0.0;
    wxString::FromCDouble(dVolts, 2).ToCDouble(&dShown);
    const double dHundredths = std::floor(dShown * 100.0 + 0.5);
    return static_cast<long>(std::max(100.0, std::min(dHundredths, 600.0)));
}

// The voltage record a "Voltage" key of these hundredths reads back as.
AntennaVoltageConfig FileVoltage(long nHundredths)
{
    return AntennaVoltageConfig{0, static_cast<float>(nHundredths / 100.0)};
}

bool SameVoltage(const AntennaVoltageConfig& voltage1, const AntennaVoltageConfig& voltage2)
{
    return voltage1.ui8Parameter == voltage2.ui8Parameter && voltage1.fVoltage == voltage2.fVoltage;
}

// The fewest decimals that read back as the same float (at most nine
// figures for the volts a clock takes).
wxString FloatText(float fValue)
{
    wxString strText;
    for (int nDecimals = 2; nDecimals <= 8; ++nDecimals)
    {
        strText = wxString::FromCDouble(fValue, nDecimals);
        double dRead = 0.0;
        if (strText.ToCDouble(&dRead) && static_cast<float>(dRead) == fValue)
            break;
    }
    return strText;
}

// Reads "<parameter> <number>" of a key that keeps a record: a byte, then
// the number as the base prefix says (0x for hex); false unless the text is
// just these two.
bool ParseByteAndNumber(const wxString& strText, unsigned long* pulParameter, wxString* pstrNumber)
{
    wxString strRest;
    const wxString strParameter = strText.Strip(wxString::both).BeforeFirst(' ', &strRest);
    strRest.Trim(false);
    if (strRest.empty() || strRest.Find(' ') != wxNOT_FOUND || !strParameter.ToULong(pulParameter) ||
        *pulParameter > 0xFF)
        return false;
    *pstrNumber = strRest;
    return true;
}

bool SameSource(const GNSSSourceConfig& source1, const GNSSSourceConfig& source2)
{
    return source1.ui8Parameter == source2.ui8Parameter && source1.ui8Mask == source2.ui8Mask;
}

// The sources the group's named keys give, the bits of those keys that are
// there (GPS, GLONASS and BeiDou always, Galileo only with its key), and
// false after the box of a key that is not a source choice.  Files from
// before BeiDou and Galileo lack their keys: a missing one is a source
// switched off.  One that is there must say on or off; any other text (an
// empty one too) is no choice.
bool ReadNamedSources(ConfigGroupReader& reader, wxConfigBase* pConfig, uint8_t* pui8Mask, uint8_t* pui8Named)
{
    *pui8Mask = 0;
    *pui8Named = eGNSS_GPS | eGNSS_GLONASS | eGNSS_BEIDOU;
    const struct
    {
        const char* pszKey;
        uint8_t ui8Bit;
        bool bRequired;
    } sources[] = {{"GPS", eGNSS_GPS, true},
                   {"GLONASS", eGNSS_GLONASS, true},
                   {"BeiDou", eGNSS_BEIDOU, false},
                   {"Galileo", eGNSS_GALILEO, false}};
    for (const auto& source : sources)
    {
        if (!source.bRequired && !pConfig->HasEntry(source.pszKey))
            continue;
        bool bOn = false;
        if (!reader.ReadEnable(source.pszKey, &bOn))
            return false;
        if (bOn)
            *pui8Mask |= source.ui8Bit;
        if (source.ui8Bit == eGNSS_GALILEO)
            *pui8Named |= eGNSS_GALILEO;
    }
    return true;
}

// The source word a file's named sources give without the word's own key:
// parameter 0, and 0x40 beside GPS, as beside a GPS box ticked.
GNSSSourceConfig NamedSourcesWord(uint8_t ui8Mask)
{
    return GNSSSourceConfig{0, static_cast<uint8_t>(
                                   ui8Mask | ((ui8Mask & eGNSS_GPS) != 0 ? eGNSS_GPS_COMPANION : 0))};
}

} // namespace

bool MiscellaneousTab::RecordsComplete(bool bEventInput, bool bGnssSource) const
{
    // A record entered only in part is refused by a Save as by a Write: a
    // file that holds it would be refused when opened.  A field the
    // technician emptied is asked for as the Write asks for it.
    if (!NoFieldEmptied())
        return false;
    const bool bMode = m_pEventInputMode->GetSelection() != wxNOT_FOUND;
    const bool bReference = m_pEventInputTimeReference->GetSelection() != wxNOT_FOUND;
    if (bEventInput && bMode != bReference)
    {
        ShowInvalidValue(bMode ? "Event Input Time Reference" : "Event Input Mode");
        return false;
    }
    if (BoxTicked(m_pOutOfLockEnable) && !HoldsOutOfLockDelay())
    {
        ShowInvalidValue("Out of Lock Delay");
        return false;
    }
    const char* pszSource = bGnssSource ? EmptySourceBox() : nullptr;
    if (pszSource != nullptr)
    {
        ShowInvalidValue(pszSource);
        return false;
    }
    return true;
}

bool MiscellaneousTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;
    NormaliseAntennaVoltage();
    // A file gives the parts of a record that no field shows as the page
    // last held them; without them, the older keys alone would give parts
    // nobody gave (the source word's parameter 0, the monitor's time
    // reference UTC).  Such a record is saved as holding no value once the
    // window's Save agrees, and what it lacks is not asked for then.
    bool bEventInput = HoldsAnyEventInput();
    if (bEventInput && LacksMonitorTimeReference(true))
    {
        if (!LeaveOutUnknownParts(this, "Event Input", UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE))
            return false;
        bEventInput = false;
    }
    bool bGnssSource = HoldsGnssSource();
    if (bGnssSource && !m_GivenGnssSource.bKnown)
    {
        if (!LeaveOutUnknownParts(this, "GNSS Source", UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE))
            return false;
        bGnssSource = false;
    }
    if (!RecordsComplete(bEventInput, bGnssSource))
        return false;
    // A voltage the clock reported that the clock does not take is refused
    // as the Write refuses it: the file could not be opened.  Every other
    // one is saved so that it opens.
    AntennaVoltageConfig voltage{0, 0.0f};
    const bool bVoltage = HeldVoltage(&voltage, true);
    if (bVoltage && !Device::IsAntennaVoltageAccepted(voltage.fVoltage))
    {
        ShowInvalidValue("Antenna Voltage");
        return false;
    }
    ConfigGroupWriter writer(pConfig);

    // A setting the page holds no value for is saved empty, as a choice
    // without a selection is: the file must not give another clock a value
    // nobody gave, and opening it says which value it lacks.
    writer.SelectGroup("FrontPanel");
    writer.WriteString("LCDBacklightMode",
                       m_pLCDBacklight->GetSelection() == wxNOT_FOUND
                           ? wxString()
                           : Device::GetLCDBacklightText(
                                 Device::LCDBacklightModeToValue(m_pLCDBacklight->GetSelection())),
                       "LCD Backlight");
    uint8_t ui8Backlight = 0;
    if (HeldBacklight(&ui8Backlight, true) &&
        ui8Backlight != Device::LCDBacklightModeToValue(m_pLCDBacklight->GetSelection()))
        writer.WriteLong(BACKLIGHT_VALUE_KEY, ui8Backlight, "LCD Backlight");
    else
        writer.DeleteEntry(BACKLIGHT_VALUE_KEY);
    writer.WriteChoice("CDisplayFormat", Device::GetCDisplayFormatText(m_pCDisplayFormat->GetSelection()),
                       "C-Display Format");

    writer.SelectGroup("Antenna");
    // "Power" is the voltage's former key; it goes once the new one is saved.
    const long nHundredths = bVoltage ? SavedHundredths(voltage.fVoltage) : 0;
    if (writer.WriteString("Voltage", bVoltage ? wxString::Format("%0.2f", nHundredths / 100.0) : wxString(),
                           "Antenna Voltage"))
        writer.DeleteEntry("Power");
    // Volts finer than hundredths, or a parameter, as the clock reported
    // them (a float printed so that it reads back as the same float).
    if (bVoltage && !SameVoltage(voltage, FileVoltage(nHundredths)))
        writer.WriteString(VOLTAGE_RECORD_KEY,
                           wxString::Format("%u %s", static_cast<unsigned>(voltage.ui8Parameter),
                                            FloatText(voltage.fVoltage)),
                           "Antenna Voltage");
    else
        writer.DeleteEntry(VOLTAGE_RECORD_KEY);
    if (HoldsSystemDelay())
        writer.WriteLong("SystemDelay", m_pSystemDelay->GetValue(), "System Delay");
    else
        writer.WriteString("SystemDelay", wxString(), "System Delay");
    if (HoldsSystemDelay() && m_GivenDelay.bKnown && m_GivenDelay.parts.ui8Parameter != 0)
        writer.WriteLong(DELAY_PARAMETER_KEY, m_GivenDelay.parts.ui8Parameter, "System Delay");
    else
        writer.DeleteEntry(DELAY_PARAMETER_KEY);

    writer.SelectGroup("EventInput");
    writer.WriteChoice("Mode",
                       Device::GetEventInputModeText(bEventInput ? m_pEventInputMode->GetSelection() : wxNOT_FOUND),
                       "Event Input Mode");
    writer.WriteChoice("TimeReference",
                       Device::GetTimeReferenceText(bEventInput ? m_pEventInputTimeReference->GetSelection()
                                                                : wxNOT_FOUND),
                       "Event Input Time Reference");
    // The monitor's time reference where the monitor board's own group does
    // not keep it, as the Options page holds it.  A file without the key
    // gives it as UTC unless that group gives it.
    int nMonitorReference = wxNOT_FOUND;
    if (bEventInput && !BoardGroupKeepsMonitorTimeReference() && GetMonitorTimeReference(&nMonitorReference, true) &&
        nMonitorReference > 0)
        writer.WriteChoice(MONITOR_REFERENCE_KEY, Device::GetTimeReferenceText(nMonitorReference),
                           "Time & Frequency Monitor Time Reference");
    else
        writer.DeleteEntry(MONITOR_REFERENCE_KEY);

    auto writeBox = [&writer](const wxString& strKey, const wxCheckBox* pBox, const wxString& strLabel,
                              bool bSaved) {
        if (bSaved && BoxHoldsValue(pBox))
            writer.WriteEnable(strKey, BoxTicked(pBox), strLabel);
        else
            writer.WriteString(strKey, wxString(), strLabel);
    };
    writer.SelectGroup("Miscellaneous");
    writeBox("OutOfLockDetection", m_pOutOfLockEnable, "Out of Lock Detection", true);
    if (BoxTicked(m_pOutOfLockEnable))
    {
        const int nMinutes = std::max(0, std::min(m_pOutOfLockDelay->GetValue(), MAX_OUT_OF_LOCK_MINUTES));
        writer.WriteLong("OutOfLockDelay", nMinutes, "Out of Lock Delay");
        // Seconds the minutes cannot stand for go beside them, under a key
        // older files never hold; a delay of whole minutes is saved as it
        // always was.
        const uint16_t ui16Seconds = GetOutOfLockDelaySeconds(true);
        if (ui16Seconds != MinutesToOutOfLockSeconds(nMinutes))
            writer.WriteLong(OUT_OF_LOCK_SECONDS_KEY, ui16Seconds, "Out of Lock Delay");
        else
            writer.DeleteEntry(OUT_OF_LOCK_SECONDS_KEY);
    }
    else
    {
        writer.DeleteEntry("OutOfLockDelay");
        writer.DeleteEntry(OUT_OF_LOCK_SECONDS_KEY);
    }

    writer.SelectGroup("GNSSSource");
    writeBox("GPS", m_pGPS, "GPS", bGnssSource);
    writeBox("GLONASS", m_pGLONASS, "GLONASS", bGnssSource);
    writeBox("BeiDou", m_pBeiDou, "BeiDou", bGnssSource);
    // A record saved without a value has every key empty, a hidden
    // Galileo's included.  Hidden beside a value, Galileo has no key: its
    // bit is one no box shows, which the word below keeps.
    if (m_pGalileo->IsShown() || !bGnssSource)
        writeBox("Galileo", m_pGalileo, "Galileo", bGnssSource);
    else
        writer.DeleteEntry("Galileo");
    // The word as the page last held it, unless the named keys just
    // written read back as that word: the sources the shown boxes tick,
    // 0x40 beside GPS and parameter 0.
    GNSSSourceConfig source{0, 0};
    if (bGnssSource && HeldGnssSource(&source, true) && !SameSource(source, NamedSourcesWord(TickedSources())))
        writer.WriteString(SOURCE_WORD_KEY,
                           wxString::Format("%u 0x%02X", static_cast<unsigned>(source.ui8Parameter),
                                            static_cast<unsigned>(source.ui8Mask)),
                           "GNSS Source");
    else
        writer.DeleteEntry(SOURCE_WORD_KEY);
    return writer.IsOk();
}

bool MiscellaneousTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;
    // Each reader clears the flags of what it and every later group would
    // have stored, so that nothing half-read is shown.
    return ReadFrontPanel(pConfig) && ReadAntenna(pConfig) && ReadEventInput(pConfig) &&
           ReadOutOfLock(pConfig) && ReadGnssSource(pConfig);
}

bool MiscellaneousTab::ReadFrontPanel(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device](bool bLCD, bool bCDisplay) {
        if (bLCD)
            device.m_bLCDBacklightValid = false;
        if (bCDisplay)
            device.m_bCDisplayFormatValid = false;
        device.m_bEventInputValid = false;
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("FrontPanel"))
        return fail(false, false);

    // A key saved empty is a setting saved without a value: its flag stays
    // clear and nothing of it reaches the Device.
    wxString strText;
    device.m_bLCDBacklightValid = false;
    if (!reader.HoldsNoValue({"LCDBacklightMode"}, {BACKLIGHT_VALUE_KEY}))
    {
        if (!reader.ReadWord("LCDBacklightMode", &strText))
            return fail(true, true);
        // An unknown text gives no clock value; it must not turn into "Off".
        const int nValue = Device::GetLCDBacklightFromText(strText, true, true);
        if (Device::GetLCDBacklightText(nValue).empty() ||
            !device.SetLCDBacklightMode(Device::LCDBacklightValueToMode(nValue)))
        {
            reader.Invalid("LCDBacklightMode", strText);
            return fail(true, true);
        }
        // The clock's value behind the mode, while the mode still says it.
        if (pConfig->HasEntry(BACKLIGHT_VALUE_KEY))
        {
            long nBacklight = 0;
            if (!reader.ReadLong(BACKLIGHT_VALUE_KEY, &nBacklight, 0, 254))
                return fail(true, true);
            if (nBacklight > 30 && nBacklight != 254)
            {
                reader.Invalid(BACKLIGHT_VALUE_KEY, nBacklight);
                return fail(true, true);
            }
            if (Device::LCDBacklightValueToMode(nBacklight) ==
                Device::LCDBacklightValueToMode(device.m_ui8LCDBacklight))
                device.m_ui8LCDBacklight = static_cast<uint8_t>(nBacklight);
        }
        device.m_bLCDBacklightValid = true;
    }

    device.m_bCDisplayFormatValid = false;
    if (reader.HoldsNoValue({"CDisplayFormat"}))
        return true;
    if (!reader.ReadWord("CDisplayFormat", &strText))
        return fail(false, true);
    if (!device.SetCDisplayFormat(Device::GetCDisplayFormatFromText(strText, true, true)))
    {
        reader.Invalid("CDisplayFormat", strText);
        return fail(false, true);
    }
    device.m_bCDisplayFormatValid = true;
    return true;
}

bool MiscellaneousTab::ReadAntenna(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device](bool bVoltage, bool bDelay) {
        if (bVoltage)
            device.m_bAntennaVoltageValid = false;
        if (bDelay)
            device.m_bCableDelayValid = false;
        device.m_bEventInputValid = false;
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("Antenna"))
        return fail(false, false);

    // Older files name the voltage "Power".  A number is read as a typed
    // one is: blanks around it ignored, rounded to the hundredth.
    auto readVolts = [pConfig](const char* pszKey, double* pdVolts) {
        wxString strText;
        if (!pConfig->Read(pszKey, &strText))
            return false;
        strText.Trim(true).Trim(false);
        return !strText.empty() && (strText.ToCDouble(pdVolts) || strText.ToDouble(pdVolts));
    };
    device.m_bAntennaVoltageValid = false;
    if (!reader.HoldsNoValue({"Voltage"}, {VOLTAGE_RECORD_KEY}))
    {
        double dVolts = 0.0;
        if (!readVolts("Voltage", &dVolts) && !readVolts("Power", &dVolts))
        {
            ShowPageMessage(wxString::Format(_("Error reading '%s' value from '%s' section"),
                                             "Voltage", "Antenna"));
            return fail(true, true);
        }
        if (!std::isfinite(dVolts) || !device.SetAntennaVoltage(RoundVolts(dVolts)))
        {
            reader.Invalid("Voltage", dVolts);
            return fail(true, true);
        }
        // The clock's record, while its volts saved as "Voltage" is still
        // what that key says.
        if (pConfig->HasEntry(VOLTAGE_RECORD_KEY))
        {
            const AntennaVoltageConfig fromVolts = device.m_AntennaVoltage;
            wxString strRecord;
            wxString strNumber;
            unsigned long ulParameter = 0;
            double dRecordVolts = 0.0;
            if (!reader.ReadString(VOLTAGE_RECORD_KEY, &strRecord))
                return fail(true, true);
            if (!ParseByteAndNumber(strRecord, &ulParameter, &strNumber) || !strNumber.ToCDouble(&dRecordVolts) ||
                !device.SetAntennaVoltage(dRecordVolts))
            {
                reader.Invalid(VOLTAGE_RECORD_KEY, strRecord);
                return fail(true, true);
            }
            device.m_AntennaVoltage = WholeValueWhileOlderKeysAgree(
                fromVolts, AntennaVoltageConfig{static_cast<uint8_t>(ulParameter), static_cast<float>(dRecordVolts)},
                [](const AntennaVoltageConfig& voltage) { return SavedHundredths(voltage.fVoltage); });
        }
        device.m_bAntennaVoltageValid = true;
    }

    device.m_bCableDelayValid = false;
    if (reader.HoldsNoValue({"SystemDelay"}, {DELAY_PARAMETER_KEY}))
        return true;
    long nDelay = 0;
    if (!reader.ReadLong("SystemDelay", &nDelay))
        return fail(false, true);
    if (!device.SetCableDelay(nDelay))
    {
        reader.Invalid("SystemDelay", nDelay);
        return fail(false, true);
    }
    long nParameter = 0;
    if (pConfig->HasEntry(DELAY_PARAMETER_KEY) && !reader.ReadLong(DELAY_PARAMETER_KEY, &nParameter, 0, 0xFF))
        return fail(false, true);
    device.m_CableDelay.ui8Parameter = static_cast<uint8_t>(nParameter);
    device.m_bCableDelayValid = true;
    return true;
}

bool MiscellaneousTab::ReadEventInput(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device]() {
        device.m_bEventInputValid = false;
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("EventInput"))
        return fail();

    wxString strText;
    device.m_bEventInputValid = false;
    if (reader.HoldsNoValue({"Mode", "TimeReference"}, {MONITOR_REFERENCE_KEY}))
        return true;
    if (!reader.ReadWord("Mode", &strText))
        return fail();
    if (!device.SetEventInputMode(Device::GetEventInputModeFromText(strText, true, true)))
    {
        reader.Invalid("Mode", strText);
        return fail();
    }
    if (!reader.ReadWord("TimeReference", &strText))
        return fail();
    if (!device.SetEventInputTimeReference(Device::GetTimeReferenceFromText(strText, true, true)))
    {
        reader.Invalid("TimeReference", strText);
        return fail();
    }
    // The monitor's time reference beside another board; the monitor
    // board's own group, read after this one, gives it for that board.
    uint8_t ui8MonitorReference = 0;
    if (pConfig->HasEntry(MONITOR_REFERENCE_KEY))
    {
        if (!reader.ReadString(MONITOR_REFERENCE_KEY, &strText))
            return fail();
        const int nReference = Device::GetTimeReferenceFromText(strText, true, true);
        if (nReference != 0 && nReference != 1)
        {
            reader.Invalid(MONITOR_REFERENCE_KEY, strText);
            return fail();
        }
        ui8MonitorReference = static_cast<uint8_t>(nReference);
    }
    device.SetAuxBoardTimeReference(ui8MonitorReference);
    device.m_bEventInputValid = true;
    return true;
}

bool MiscellaneousTab::ReadOutOfLock(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device]() {
        device.m_bOutOfLockTimeValid = false;
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("Miscellaneous"))
        return fail();

    // Saved without a value, detection has no delay key beside it; with a
    // delay beside an empty detection the record is only partly empty, and
    // the empty key gets its box.
    device.m_bOutOfLockTimeValid = false;
    if (reader.HoldsNoValue({"OutOfLockDetection"}, {"OutOfLockDelay", OUT_OF_LOCK_SECONDS_KEY}))
        return true;
    bool bDetection = false;
    if (!reader.ReadEnable("OutOfLockDetection", &bDetection))
        return fail();
    if (!bDetection)
    {
        // The delay keys are not read, whatever they hold.
        device.SetOutOfLockTime(0);
        device.m_bOutOfLockTimeValid = true;
        return true;
    }
    long nMinutes = 0;
    if (!reader.ReadLong("OutOfLockDelay", &nMinutes))
        return fail();
    // Checked before multiplying, so no file value can wrap into range.
    if (nMinutes < 0 || nMinutes > MAX_OUT_OF_LOCK_MINUTES)
    {
        reader.Invalid("OutOfLockDelay", nMinutes);
        return fail();
    }
    long nSeconds = MinutesToOutOfLockSeconds(static_cast<int>(nMinutes));
    // The seconds stand for the delay while they agree with its minutes.
    // Minutes that say otherwise were changed after the seconds were saved
    // (by hand, or by a program that does not know the key), and hold.
    if (pConfig->HasEntry(OUT_OF_LOCK_SECONDS_KEY))
    {
        long nFileSeconds = 0;
        if (!reader.ReadLong(OUT_OF_LOCK_SECONDS_KEY, &nFileSeconds, 1, MAX_OUT_OF_LOCK_SECONDS))
            return fail();
        if (OutOfLockDelayToMinutes(static_cast<uint16_t>(nFileSeconds)) == nMinutes)
            nSeconds = nFileSeconds;
    }
    device.SetOutOfLockTime(nSeconds);
    device.m_bOutOfLockTimeValid = true;
    return true;
}

bool MiscellaneousTab::ReadGnssSource(wxConfigBase* pConfig)
{
    Device& device = *m_pDevice;
    ConfigGroupReader reader(pConfig);
    auto fail = [&device]() {
        device.m_bGNSSSourceValid = false;
        return false;
    };
    if (!reader.SelectGroup("GNSSSource"))
        return fail();
    // Files from before BeiDou and Galileo lack their keys.
    device.m_bGNSSSourceValid = false;
    m_bFileNamesGalileo = pConfig->HasEntry("Galileo") && !reader.HoldsNoValue({"Galileo"});
    if (reader.HoldsNoValue({"GPS", "GLONASS"}, {"BeiDou", "Galileo", SOURCE_WORD_KEY}))
        return true;

    uint8_t ui8Mask = 0;
    uint8_t ui8Named = 0;
    if (!ReadNamedSources(reader, pConfig, &ui8Mask, &ui8Named))
        return fail();
    if (!device.SetGNSSSourceMask(ui8Mask))
    {
        reader.Invalid("GNSSSource", static_cast<long>(ui8Mask));
        return fail();
    }

    // The word with its parameter and the bits no box shows, while its
    // named sources are still those the keys name.
    bool bWholeWord = false;
    if (pConfig->HasEntry(SOURCE_WORD_KEY))
    {
        wxString strWord;
        wxString strMask;
        unsigned long ulParameter = 0;
        unsigned long ulMask = 0;
        if (!reader.ReadString(SOURCE_WORD_KEY, &strWord))
            return fail();
        if (!ParseByteAndNumber(strWord, &ulParameter, &strMask) || !strMask.ToULong(&ulMask, 0) || ulMask > 0xFF)
        {
            reader.Invalid(SOURCE_WORD_KEY, strWord);
            return fail();
        }
        if ((ulMask & ui8Named) == ui8Mask)
        {
            device.SetGNSSSourceMask(static_cast<long>(ulMask));
            device.m_GNSSSource.ui8Parameter = static_cast<uint8_t>(ulParameter);
            bWholeWord = true;
        }
    }
    device.m_bGNSSSourceValid = true;
    m_bFileGnssSource = !bWholeWord;
    return true;
}
