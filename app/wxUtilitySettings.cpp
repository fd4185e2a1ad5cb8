// wxUtilityFrame: the program settings kept between runs (loaded and saved),
// and the serial port and preferences dialogs that change them.
#include "wxUtilityMain.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "Config.h"
#include "PageHelpers.h"
#include "Preferences.h"
#include "SerialPortSettings.h"

// ---------------------------------------------------------------------------
// Settings

bool wxUtilityFrame::LoadConfig()
{
    // Without a config object only the four geometry members are set. The port, path and
    // preference members keep the values they had before the call, so they need usable values
    // already.
    if (!m_pConfig)
    {
        // Nothing is known of the window either: it is placed as at a first
        // start.
        m_nWindowWidth = m_nWindowHeight = Config::GEOMETRY_MISSING;
        m_nWindowXPosition = m_nWindowYPosition = Config::GEOMETRY_MISSING;
        return false;
    }
    wxConfigBase* pConfig = m_pConfig;
    // The current path is state held by the config object, and keys without a leading slash are
    // resolved against it. Going back to the root makes the reads below independent of where an
    // earlier user left it; SaveConfig does the same so that both meet at the same entries.
    pConfig->SetPath("/");

    wxString strText;
    long lValue = 0;

    // The order of the two tests matters: the port is tried only when a name was stored, so a
    // first start without the key brings up no message. After a failure strText still holds the
    // stored name for the text below.
    if (pConfig->Read(Config::KEY_SERIAL_PORT, &strText) &&
        !m_SerialInterface.SetSerialPortByName(strText))
    {
        wxString strMessage =
            wxString::Format(_("The previously selected serial port (%s) is not available."),
                             QuotedValue(strText));
        // Asked for after the failed switch, so this is the port the interface stands on now. An
        // empty name is taken to mean that there is no port at all.
        const wxString strCurrent = m_SerialInterface.GetSerialPortName();
        if (!strCurrent.empty())
            strMessage += wxString::Format(_("\nSwitching to %s."), strCurrent);
        else
            strMessage += "\nNo other serial ports are available.";
        wxMessageBox(strMessage, "Message", wxOK | wxCENTRE);
    }

    // The store holds the rate itself, not its index, so it is checked against the device before
    // it is converted. An unsupported rate falls back to the default, while a missing key leaves
    // the current index alone.
    if (pConfig->Read(Config::KEY_BAUD_RATE, &lValue))
    {
        if (m_Device.IsSupportedBaudRate(static_cast<int32_t>(lValue)))
            m_SerialInterface.SetBaudRateIndex(SerialInterface::ConvertToBaudRateIndex(lValue));
        else
            m_SerialInterface.SetBaudRateIndex(eBAUDRATE_DEFAULT);
    }
    // The link always runs with 8 data bits, whatever was stored.
    if (pConfig->Read(Config::KEY_DATA_BITS, &lValue))
        m_SerialInterface.SetDataBitsIndex(eDATABITS_8);
    // Parity is stored as text, the string that SaveConfig gets from GetParityString; the other
    // line settings are stored as numbers.
    if (pConfig->Read(Config::KEY_PARITY, &strText))
        m_SerialInterface.SetParityIndex(SerialInterface::ConvertToParityIndex(strText, true));
    if (pConfig->Read(Config::KEY_STOP_BITS, &lValue))
        m_SerialInterface.SetStopBitsIndex(SerialInterface::ConvertToStopBitsIndex(lValue));

    // A missing key gives an empty string here. SaveConfig skips empty paths and names, so loading
    // and saving again does not create empty entries.
    m_strFileSavePath = pConfig->Read(Config::KEY_FILE_SAVE_PATH, wxEmptyString);
    m_strFileSaveName = pConfig->Read(Config::KEY_FILE_SAVE_NAME, wxEmptyString);
    m_strFirmwarePath = pConfig->Read(Config::KEY_FIRMWARE_PATH, wxEmptyString);
    m_strFirmwareName = pConfig->Read(Config::KEY_FIRMWARE_NAME, wxEmptyString);
    // The name is dropped in memory only. As SaveConfig does not write an empty name, the rejected
    // entry stays in the store until another name takes its place.
    if (!Config::IsFirmwareArchiveName(m_strFirmwareName))
        m_strFirmwareName.clear();
    m_strVerifyConfigPath = pConfig->Read(Config::KEY_VERIFY_CONFIG_PATH, wxEmptyString);

    // This array and the next are parallel: entry i of one names the key for entry i of the other,
    // so both must be changed together and in the same order.
    const char* const apGeometryKeys[4] = {Config::KEY_WINDOW_WIDTH, Config::KEY_WINDOW_HEIGHT,
                                           Config::KEY_WINDOW_X_POSITION,
                                           Config::KEY_WINDOW_Y_POSITION};
    int* const apGeometry[4] = {&m_nWindowWidth, &m_nWindowHeight, &m_nWindowXPosition,
                                &m_nWindowYPosition};
    for (int i = 0; i < 4; ++i)
    {
        // Each value stands alone: with only the width stored, the width is parsed and the other
        // three become GEOMETRY_MISSING. They are read as text, so that ParseGeometryValue decides
        // what counts as a number.
        if (pConfig->Read(apGeometryKeys[i], &strText))
            *apGeometry[i] = Config::ParseGeometryValue(strText);
        else
            *apGeometry[i] = Config::GEOMETRY_MISSING;
    }

    m_bWarnHighBaudRate =
        pConfig->ReadBool(Config::KEY_WARN_HIGH_BAUD_RATE, Config::DEFAULT_WARN_HIGH_BAUD_RATE);
    m_bWarnConnectedCOMPortDataBits =
        pConfig->ReadBool(Config::KEY_WARN_CONNECTED_COM_PORT_DATA_BITS,
                          Config::DEFAULT_WARN_CONNECTED_COM_PORT_DATA_BITS);
    m_bClearPasswordAfterEachOperation =
        pConfig->ReadBool(Config::KEY_CLEAR_PASSWORD_AFTER_EACH_OPERATION,
                          Config::DEFAULT_CLEAR_PASSWORD_AFTER_EACH_OPERATION);
    m_bDisplayOperationSuccessMessage =
        pConfig->ReadBool(Config::KEY_DISPLAY_OPERATION_SUCCESS_MESSAGE,
                          Config::DEFAULT_DISPLAY_OPERATION_SUCCESS_MESSAGE);
    m_bRememberPreviousAdministratorPassword =
        pConfig->ReadBool(Config::KEY_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD,
                          Config::DEFAULT_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD);
    // The two exclude each other; a file that holds both (edited by hand, or
    // left by an older program) gets what Preferences shows for it: remember
    // wins, as it is loaded into the dialog last.
    if (m_bRememberPreviousAdministratorPassword)
        m_bClearPasswordAfterEachOperation = false;
    m_bIgnoreSecondaryFirmwareReadErrors =
        pConfig->ReadBool(Config::KEY_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS,
                          Config::DEFAULT_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS);
    // Folding is applied to the stored number and to the default alike, so a value edited by hand
    // never reaches the member as it stands. OnPreferences folds the dialog's value in the same
    // way.
    m_nAfterWriteDeviceOperation = Config::FoldAfterWriteDeviceOperation(
        pConfig->ReadLong(Config::KEY_AFTER_WRITE_DEVICE_OPERATION,
                          Config::DEFAULT_AFTER_WRITE_DEVICE_OPERATION));
    m_bIgnoreCommunicationProtocolIncompatibilities =
        pConfig->ReadBool(Config::KEY_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES,
                          Config::DEFAULT_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES);
    m_bIgnoreFirmwareVersionIncompatibilities =
        pConfig->ReadBool(Config::KEY_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES,
                          Config::DEFAULT_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES);
    // True means that there was a config object to read from, not that any key was found in it; an
    // empty store also ends here, with the defaults.
    return true;
}

// Returns false only when there is no config object. A store that cannot be written is reported to
// the user in a message, and the result is still true.
bool wxUtilityFrame::SaveConfig()
{
    if (!m_pConfig)
        return false;
    wxConfigBase* pConfig = m_pConfig;
    pConfig->SetPath("/");

    pConfig->Write(Config::KEY_VERSION, m_strVersion);

    // On a PC without ports the stored port settings are kept as they were.
    if (m_SerialInterface.GetNumberOfAvailableSerialPorts() > 0)
    {
        pConfig->Write(Config::KEY_SERIAL_PORT, m_SerialInterface.GetSerialPortName());
        // Real values are written, not list indices, and LoadConfig converts them back. The casts
        // select the long overload of Write, to match the long that LoadConfig reads.
        pConfig->Write(Config::KEY_BAUD_RATE, static_cast<long>(m_SerialInterface.GetBaudRate()));
        pConfig->Write(Config::KEY_DATA_BITS, static_cast<long>(m_SerialInterface.GetDataBits()));
        pConfig->Write(Config::KEY_PARITY, m_SerialInterface.GetParityString());
        pConfig->Write(Config::KEY_STOP_BITS, static_cast<long>(m_SerialInterface.GetStopBits()));
    }

    // An empty folder or name keeps what was stored before.
    if (!m_strFileSavePath.empty())
        pConfig->Write(Config::KEY_FILE_SAVE_PATH, m_strFileSavePath);
    if (!m_strFileSaveName.empty())
        pConfig->Write(Config::KEY_FILE_SAVE_NAME, m_strFileSaveName);
    if (!m_strFirmwarePath.empty())
        pConfig->Write(Config::KEY_FIRMWARE_PATH, m_strFirmwarePath);
    if (!m_strFirmwareName.empty())
        pConfig->Write(Config::KEY_FIRMWARE_NAME, m_strFirmwareName);

    // For a frame this is the outer size, with borders and title bar, and the position is in
    // screen coordinates. Code that restores the window must use the same measures or it would
    // change size from run to run.
    const wxSize size = GetSize();
    const wxPoint position = GetPosition();
    // Written as text because LoadConfig reads the geometry as strings; an x of -8 is stored as
    // "-8".
    pConfig->Write(Config::KEY_WINDOW_WIDTH, wxString::Format("%d", size.GetWidth()));
    pConfig->Write(Config::KEY_WINDOW_HEIGHT, wxString::Format("%d", size.GetHeight()));
    pConfig->Write(Config::KEY_WINDOW_X_POSITION, wxString::Format("%d", position.x));
    pConfig->Write(Config::KEY_WINDOW_Y_POSITION, wxString::Format("%d", position.y));

    pConfig->Write(Config::KEY_WARN_HIGH_BAUD_RATE, m_bWarnHighBaudRate);
    pConfig->Write(Config::KEY_WARN_CONNECTED_COM_PORT_DATA_BITS, m_bWarnConnectedCOMPortDataBits);
    pConfig->Write(Config::KEY_CLEAR_PASSWORD_AFTER_EACH_OPERATION,
                   m_bClearPasswordAfterEachOperation);
    pConfig->Write(Config::KEY_DISPLAY_OPERATION_SUCCESS_MESSAGE,
                   m_bDisplayOperationSuccessMessage);
    pConfig->Write(Config::KEY_REMEMBER_PREVIOUS_ADMINISTRATOR_PASSWORD,
                   m_bRememberPreviousAdministratorPassword);
    pConfig->Write(Config::KEY_IGNORE_SECONDARY_FIRMWARE_READ_ERRORS,
                   m_bIgnoreSecondaryFirmwareReadErrors);
    pConfig->Write(Config::KEY_AFTER_WRITE_DEVICE_OPERATION,
                   static_cast<long>(m_nAfterWriteDeviceOperation));
    pConfig->Write(Config::KEY_IGNORE_COMMUNICATION_PROTOCOL_INCOMPATIBILITIES,
                   m_bIgnoreCommunicationProtocolIncompatibilities);
    pConfig->Write(Config::KEY_IGNORE_FIRMWARE_VERSION_INCOMPATIBILITIES,
                   m_bIgnoreFirmwareVersionIncompatibilities);

    if (!m_strVerifyConfigPath.empty())
        pConfig->Write(Config::KEY_VERIFY_CONFIG_PATH, m_strVerifyConfigPath);

    wxString strReason;
    // This comes last so that the store includes every value set above. The results of the single
    // Write calls are not looked at; a failure is reported here, with the reason that WriteStore
    // filled in.
    if (!Config::WriteStore(*m_pConfig, m_strSettingsPath, strReason))
        wxMessageBox(wxString::Format(_("The settings file '%s' could not be written: %s"),
                                      m_strSettingsPath, strReason),
                     _("Message"), wxOK | wxCENTRE | wxICON_ERROR);
    return true;
}

// ---------------------------------------------------------------------------
// The two settings dialogs

void wxUtilityFrame::OnSerialPortSettings(wxCommandEvent& /*event*/)
{
    // Building the dialog probes the ports (and may already say that there
    // are none).
    SerialPortSettings dialog(this, &m_Device, &m_SerialInterface, m_bWarnHighBaudRate, -1,
                              wxDefaultPosition, wxDefaultSize);
    // The dialog works on m_SerialInterface through the pointer it was given, so no port settings
    // are copied back here. The ports are counted after it closes, and the flag is true when there
    // are none: a count of 0 gives true, 1 gives false.
    if (dialog.ShowModal() == wxID_OK)
        UpdateSerialStatus(m_SerialInterface.GetNumberOfAvailableSerialPorts() <= 0);
    // "Don't show warning again" counts even when the dialog was cancelled.
    m_bWarnHighBaudRate = dialog.m_bWarnHighBaudRate;
}

// The dialog edits copies: the members are handed in, and they are taken back only after OK.
// Nothing is stored here; that waits for SaveConfig. A new preference therefore needs a line in
// both halves of this method as well as in LoadConfig and SaveConfig.
void wxUtilityFrame::OnPreferences(wxCommandEvent& /*event*/)
{
    Preferences dialog(this);
    dialog.SetWarnHighBaudRate(m_bWarnHighBaudRate);
    dialog.SetWarnConnectedCOMPortDataBits(m_bWarnConnectedCOMPortDataBits);
    dialog.SetClearPasswordAfterEachOperation(m_bClearPasswordAfterEachOperation);
    dialog.SetDisplayOperationSuccessMessage(m_bDisplayOperationSuccessMessage);
    // Must stay after SetClearPasswordAfterEachOperation: the two options exclude each other and
    // the one set last wins, which is the outcome LoadConfig copies for a file that holds both.
    dialog.SetRememberPreviousAdministratorPassword(m_bRememberPreviousAdministratorPassword);
    dialog.SetIgnoreSecondaryFirmwareReadErrors(m_bIgnoreSecondaryFirmwareReadErrors);
    dialog.SetAfterWriteDeviceOperation(m_nAfterWriteDeviceOperation);
    dialog.SetIgnoreCommunicationProtocolIncompatibilities(
        m_bIgnoreCommunicationProtocolIncompatibilities);
    dialog.SetIgnoreFirmwareVersionIncompatibilities(m_bIgnoreFirmwareVersionIncompatibilities);
    // Cancelling leaves every member as it was, the high baud rate warning included, unlike in the
    // serial port dialog.
    if (dialog.ShowModal() != wxID_OK)
        return;

    m_bWarnHighBaudRate = dialog.GetWarnHighBaudRate();
    m_bWarnConnectedCOMPortDataBits = dialog.GetWarnConnectedCOMPortDataBits();
    m_bClearPasswordAfterEachOperation = dialog.GetClearPasswordAfterEachOperation();
    m_bDisplayOperationSuccessMessage = dialog.GetDisplayOperationSuccessMessage();
    m_bRememberPreviousAdministratorPassword = dialog.GetRememberPreviousAdministratorPassword();
    m_bIgnoreSecondaryFirmwareReadErrors = dialog.GetIgnoreSecondaryFirmwareReadErrors();
    m_nAfterWriteDeviceOperation =
        Config::FoldAfterWriteDeviceOperation(dialog.GetAfterWriteDeviceOperation());
    m_bIgnoreCommunicationProtocolIncompatibilities =
        dialog.GetIgnoreCommunicationProtocolIncompatibilities();
    m_bIgnoreFirmwareVersionIncompatibilities = dialog.GetIgnoreFirmwareVersionIncompatibilities();
}
