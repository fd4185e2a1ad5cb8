// The COM pages' configuration-file keys: what WriteConfiguration saves of a
// port and ReadConfiguration gives the Device back (see the top of
// CommunicationTab.h for the keys beside those older files hold).
#include "CommunicationTab.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "ConfigGroups.h"
#include "Device.h"
#include "serial_interface.h"

namespace
{
// Keys beside those older files hold, for what the page keeps but shows in
// no field.  Each is written only when a file without it would give another
// value, so such a file stays as it was, and older readers pass over them.
const char* const RESERVED_KEY = "BroadcastReserved";
const char* const EMPTY_FORMAT_KEY = "CustomMessageFormatEmpty";
// What a file without those keys gives: the reserved value and the time
// reference of a reset record.
const uint16_t RESERVED_WITHOUT_KEY = 1;
const uint8_t TIME_REFERENCE_WITHOUT_KEY = 0;
}

wxString CommunicationTab::EmptyPartOfHeldRecord() const
{
    if (m_bHasPortSettings)
    {
        if (m_pBaudRateChoice->GetSelection() == wxNOT_FOUND)
            return ItemName(_("%s Baud Rate"));
        if (m_pDataBitsChoice->GetSelection() == wxNOT_FOUND)
            return ItemName(_("%s Data Bits"));
        if (m_pParityChoice->GetSelection() == wxNOT_FOUND)
            return ItemName(_("%s Parity"));
        if (m_pStopBitsChoice->GetSelection() == wxNOT_FOUND)
            return ItemName(_("%s Stop Bits"));
    }
    if (m_bBroadcastHeld)
    {
        if (!m_bBroadcastKnown)
            return wxString();
        const int nMode = m_pBroadcastModeChoice->GetSelection();
        if (nMode == wxNOT_FOUND)
            return ItemName(_("%s Broadcast Mode"));
        if (nMode != BROADCAST_MODE_INTERROGATE && m_pTimeReferenceChoice->GetSelection() == wxNOT_FOUND)
            return ItemName(_("%s Broadcast Time Reference"));
        return wxString();
    }
    // One message carries both ports' halves: a file with only the other
    // one gives part of the record.
    const CommunicationTab* pOther = OtherPortPage();
    if (pOther != nullptr && pOther->m_bBroadcastHeld && pOther->m_bBroadcastKnown)
        return ItemName(_("%s Broadcast Mode"));
    return wxString();
}

bool CommunicationTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;
    FilterFormatString();

    // A record entered in part would be refused on Open, and the entry lost:
    // it is asked for as the Write asks for it, and no file is written.  The
    // broadcast mode alone would open as a record with the unshown parts a
    // file reader leaves it: an entry into a record whose parts the page
    // does not know is saved as holding no value, once the window's Save
    // agrees.
    const wxString strEmptyPart = EmptyPartOfHeldRecord();
    if (!strEmptyPart.empty())
    {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), strEmptyPart));
        return false;
    }
    if (m_bBroadcastHeld && !m_bBroadcastKnown && !LeaveOutBroadcast(true))
        return false;

    // A record the page holds no value for is saved with its keys empty,
    // never as the defaults or the fallback mode the page shows for it.  A
    // broadcast record without a value has no mode, so its keys are those of
    // a mode without a selection: the time reference, and a format string
    // only while the page holds one.  The group is written anew, so a key
    // not written here is not in the file.
    ConfigGroupWriter writer(pConfig);
    writer.SelectGroup(GetPortName(false));
    if (m_bHasPortSettings)
    {
        writer.WriteLong("BaudRate",
                         SerialInterface::ConvertToBaudRateLong(m_pBaudRateChoice->GetSelection()),
                         ItemName(_("%s Baud Rate")));
        writer.WriteLong("DataBits",
                         SerialInterface::ConvertToDataBitsLong(m_pDataBitsChoice->GetSelection()),
                         ItemName(_("%s Data Bits")));
        writer.WriteString("Parity",
                           SerialInterface::ConvertToParityString(m_pParityChoice->GetSelection()),
                           ItemName(_("%s Parity")));
        writer.WriteLong("StopBits",
                         SerialInterface::ConvertToStopBitsLong(m_pStopBitsChoice->GetSelection()),
                         ItemName(_("%s Stop Bits")));
    }
    else
    {
        writer.WriteString("BaudRate", wxString(), ItemName(_("%s Baud Rate")));
        writer.WriteString("DataBits", wxString(), ItemName(_("%s Data Bits")));
        writer.WriteString("Parity", wxString(), ItemName(_("%s Parity")));
        writer.WriteString("StopBits", wxString(), ItemName(_("%s Stop Bits")));
    }
    const bool bBroadcast = m_bBroadcastHeld && m_bBroadcastKnown;
    const long nMode = bBroadcast ? SelectionValue(m_pBroadcastModeChoice) : 255;
    writer.WriteChoice("BroadcastMode", Device::GetBroadcastModeText(nMode),
                       ItemName(_("%s Broadcast Mode")));

    // The parts of the broadcast record that no field shows are saved as a
    // Write would send them, or as the page last held them when the last
    // Verify did not report them: the Device keeps them until a clock or a
    // file gives others.
    const BroadcastConfig* pKnown =
        bBroadcast && m_pDevice != nullptr ? &m_pDevice->m_aBroadcast[nComPort] : nullptr;
    if (nMode == BROADCAST_MODE_INTERROGATE)
    {
        if (pKnown != nullptr && pKnown->ui8TimeReference != TIME_REFERENCE_WITHOUT_KEY)
            writer.WriteString("BroadcastTimeReference", Device::GetTimeReferenceText(pKnown->ui8TimeReference),
                               ItemName(_("%s Broadcast Time Reference")));
    }
    else
        writer.WriteString("BroadcastTimeReference",
                           bBroadcast
                               ? Device::GetTimeReferenceText(m_pTimeReferenceChoice->GetSelection())
                               : wxString(),
                           ItemName(_("%s Broadcast Time Reference")));

    // The Write hands the format string over in every mode while the page
    // holds one, so the file keeps it in every mode too.  An empty key alone
    // is a format string saved without a value: an empty one is marked.  One
    // that a Verify emptied while the mode hid it is kept as the page held
    // it; a mode that shows the field makes what it shows count.
    const bool bKept = !m_bHasFormatString && m_bFormatStringKept && FormatStringHidden();
    const bool bFormat = m_bHasFormatString || bKept;
    const wxString strFormat = m_bHasFormatString ? m_pFormatStringText->GetValue()
                               : bKept            ? m_strFormatStringKept
                                                  : wxString();
    if (nMode == BROADCAST_MODE_CUSTOM || bFormat)
        writer.WriteString("CustomMessageFormat", strFormat, ItemName(_("%s Custom Message Format")));
    if (bFormat && strFormat.empty())
        writer.WriteString(EMPTY_FORMAT_KEY, "Yes", ItemName(_("%s Custom Message Format")));

    if (pKnown != nullptr && pKnown->ui16Reserved != RESERVED_WITHOUT_KEY)
        writer.WriteLong(RESERVED_KEY, pKnown->ui16Reserved, ItemName(_("%s Broadcast Reserved Value")));

    return writer.IsOk();
}

bool CommunicationTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;

    const bool bOtherHalfGiven = OtherPortGivesBroadcast(pConfig);
    ConfigGroupReader reader(pConfig);
    if (!reader.SelectGroup(GetPortName(false)))
        return false;

    // A whole number; a missing key or a text that is not a number is
    // reported as not readable.
    auto readNumber = [&reader](const wxString& strKey, long* pValue) {
        wxString strText;
        if (!reader.ReadString(strKey, &strText))
            return false;
        strText.Trim(true).Trim(false);
        if (strText.empty() || !strText.ToLong(pValue))
        {
            ShowPageMessage(wxString::Format(_("Error reading '%s' value from '%s' section"),
                                             strKey, reader.GetGroup()));
            return false;
        }
        return true;
    };

    Device& device = *m_pDevice;
    auto portSettingsFailed = [&device, this]() {
        device.m_abComPortSettingsValid[nComPort] = false;
        device.m_abBroadcastValid[nComPort] = false;
        return false;
    };

    // A record saved without a value (its keys present and empty) is read as
    // none: its flag stays clear and nothing of it reaches the Device.
    long nValue = 0;
    wxString strText;
    device.m_abComPortSettingsValid[nComPort] = false;
    if (reader.HoldsNoValue({"BaudRate", "DataBits", "Parity", "StopBits"}))
        return ReadBroadcastConfiguration(pConfig, reader, bOtherHalfGiven);
    if (!readNumber("BaudRate", &nValue))
        return portSettingsFailed();
    if (!device.SetComPortBaudRate(
            nComPort, static_cast<uint8_t>(SerialInterface::ConvertToBaudRateIndex(nValue))))
    {
        reader.Invalid("BaudRate", nValue);
        return portSettingsFailed();
    }
    if (!readNumber("DataBits", &nValue))
        return portSettingsFailed();
    if (!device.SetComPortDataBits(
            nComPort, static_cast<uint8_t>(SerialInterface::ConvertToDataBitsIndex(nValue))))
    {
        reader.Invalid("DataBits", nValue);
        return portSettingsFailed();
    }
    if (!reader.ReadWord("Parity", &strText))
        return portSettingsFailed();
    if (!device.SetComPortParity(
            nComPort, static_cast<uint8_t>(SerialInterface::ConvertToParityIndex(strText, false))))
    {
        reader.Invalid("Parity", strText);
        return portSettingsFailed();
    }
    if (!readNumber("StopBits", &nValue))
        return portSettingsFailed();
    if (!device.SetComPortStopBits(
            nComPort, static_cast<uint8_t>(SerialInterface::ConvertToStopBitsIndex(nValue))))
    {
        reader.Invalid("StopBits", nValue);
        return portSettingsFailed();
    }
    device.m_abComPortSettingsValid[nComPort] = true;
    return ReadBroadcastConfiguration(pConfig, reader, bOtherHalfGiven);
}

bool CommunicationTab::OtherPortGivesBroadcast(wxConfigBase* pConfig) const
{
    const wxString strOther = PortName(nComPort == eUART_COM1 ? eUART_COM2 : eUART_COM1, false);
    if (!pConfig->HasGroup("/" + strOther))
        return false;
    ConfigGroupReader other(pConfig);
    other.SelectGroup(strOther);
    return !other.HoldsNoValue({}, {"BroadcastMode", "BroadcastTimeReference"});
}

bool CommunicationTab::ReadBroadcastConfiguration(wxConfigBase* pConfig, ConfigGroupReader& reader,
                                                  bool bOtherHalfGiven)
{
    Device& device = *m_pDevice;
    auto broadcastFailed = [&device, this]() {
        device.m_abBroadcastValid[nComPort] = false;
        return false;
    };

    wxString strText;
    device.m_abBroadcastValid[nComPort] = false;
    m_bFileGaveNoTimeReference = false;
    // The reserved value is part of the record: with a text beside empty
    // keys, the record is given in part and its box says so.
    if (reader.HoldsNoValue({"BroadcastMode", "BroadcastTimeReference"}, {RESERVED_KEY}))
    {
        // One message carries both ports' broadcast: a file that gives the
        // other port's half and not this one gives part of a record.
        if (bOtherHalfGiven)
        {
            reader.Invalid("BroadcastMode", wxString());
            return broadcastFailed();
        }
        return ReadFormatConfiguration(pConfig, reader, false);
    }
    if (!reader.ReadWord("BroadcastMode", &strText))
        return broadcastFailed();
    const int nMode = Device::GetBroadcastModeFromText(strText, true, true);
    if (nMode == 19 || !device.SetBroadcastMode(nComPort, nMode))
    {
        reader.Invalid("BroadcastMode", strText);
        return broadcastFailed();
    }

    // Files keep a time reference for Interrogate only when it is Local
    // (older files never): without it the page shows none.
    const uint8_t ui8Mode = device.m_aBroadcast[nComPort].ui8Mode;
    m_bFileGaveNoTimeReference =
        ui8Mode == BROADCAST_MODE_INTERROGATE && reader.HoldsNoValue({}, {"BroadcastTimeReference"});
    if (!m_bFileGaveNoTimeReference)
    {
        if (!reader.ReadWord("BroadcastTimeReference", &strText))
            return broadcastFailed();
        const int nReference = Device::GetTimeReferenceFromText(strText, true, true);
        if (nReference == 2 || !device.SetBroadcastTimeReference(nComPort, nReference))
        {
            reader.Invalid("BroadcastTimeReference", strText);
            return broadcastFailed();
        }
    }

    // Without its key the reserved value is a reset record's.
    if (!reader.HoldsNoValue({}, {RESERVED_KEY}))
    {
        long nReserved = 0;
        if (!reader.ReadLong(RESERVED_KEY, &nReserved, 0, 0xFFFF))
            return broadcastFailed();
        device.m_aBroadcast[nComPort].ui16Reserved = static_cast<uint16_t>(nReserved);
    }

    if (!ReadFormatConfiguration(pConfig, reader, ui8Mode == BROADCAST_MODE_CUSTOM))
        return broadcastFailed();
    device.m_abBroadcastValid[nComPort] = true;
    return true;
}

bool CommunicationTab::ReadFormatConfiguration(wxConfigBase* pConfig, ConfigGroupReader& reader,
                                               bool bCustom)
{
    Device& device = *m_pDevice;
    device.m_abCustomBroadcastStringValid[nComPort] = false;
    // The mark, where there, must be valid like any other key, whether or
    // not the format string beside it uses it.
    bool bEmpty = false;
    if (!reader.HoldsNoValue({}, {EMPTY_FORMAT_KEY}) && !reader.ReadEnable(EMPTY_FORMAT_KEY, &bEmpty))
        return false;
    // Beside another mode the key is there where the format string was kept
    // with it (older programs delete it there, except beside Interrogate,
    // where they leave what an earlier save in the Custom mode wrote).
    if (!bCustom && !pConfig->HasEntry("CustomMessageFormat"))
        return true;

    // An empty format string is one saved without a value, unless it is
    // marked as the empty text.  The mark goes with an empty key only: a
    // text beside it was written where the mark was not known, and holds.
    wxString strText;
    if (reader.HoldsNoValue({"CustomMessageFormat"}))
    {
        device.m_abCustomBroadcastStringValid[nComPort] =
            bEmpty && device.SetCustomBroadcastString(nComPort, wxString());
        return true;
    }
    if (!reader.ReadString("CustomMessageFormat", &strText))
        return false;
    if (!device.SetCustomBroadcastString(nComPort, strText))
        return reader.Invalid("CustomMessageFormat", strText);
    device.m_abCustomBroadcastStringValid[nComPort] = true;
    return true;
}
