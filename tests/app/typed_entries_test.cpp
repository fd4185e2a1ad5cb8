// What a field shows is what the clock gets.  A technician reads the clock,
// types into a field of a configuration page and starts a Write (or a Save)
// with the focus still in that field: the clock (or the file) must receive
// the value the field then shows, and a Verify right after the Write must
// find no difference.  The real window runs against the clock simulator;
// nothing takes the entry in before the operation starts.

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>

#include <cmath>
#include <string>

#include "MiscellaneousTab.h"
#include "OptionTab.h"
#include "OutputsTab.h"
#include "SecurityTab.h"
#include "TimeTab.h"
#include "operations_fixture.h"

namespace
{
enum PageId
{
    TIME,
    OUTPUTS,
    MISC,
    OPTIONS,
    SECURITY
};

class EntryFrame : public OpsFrame
{
public:
    wxWindow* Page(PageId ePage) const
    {
        switch (ePage)
        {
        case TIME:
            return m_pTimeTab;
        case OUTPUTS:
            return m_pOutputsTab;
        case MISC:
            return m_pMiscellaneousTab;
        case OPTIONS:
            return m_pOptionTab;
        case SECURITY:
            break;
        }
        return m_pSecurityTab;
    }
};

// Gives the field the keyboard focus as a click would, its page in front.
bool FocusOnItsPage(wxWindow* pField)
{
    wxNotebook* pBook = wxDynamicCast(pField->GetParent()->GetParent(), wxNotebook);
    if (pBook == nullptr)
        return false;
    pBook->SetSelection(pBook->FindPage(pField->GetParent()));
    return GiveFocus(pField);
}

// Puts the text into the field as typing does, the focus staying there.  A
// spin control's SetValue takes a number in at once, where typed text stays
// as it was typed until the focus leaves; its text is therefore changed in
// GTK, as keystrokes change it.
void Type(wxWindow* pField, const char* pszText)
{
    if (wxTextCtrl* pText = dynamic_cast<wxTextCtrl*>(pField))
    {
        pText->SetValue(pszText);   // with the change event that typing sends
        return;
    }
    static const auto pSetText = GtkFunction<void (*)(void*, const char*)>("gtk_entry_set_text");
    ASSERT_NE(nullptr, pSetText);
    pSetText(pField->GetHandle(), pszText);
}

std::string FieldText(wxWindow* pField)
{
    wxString strText("?");
    if (wxTextCtrl* pText = dynamic_cast<wxTextCtrl*>(pField))
        strText = pText->GetValue();
    else if (wxSpinCtrl* pSpin = dynamic_cast<wxSpinCtrl*>(pField))
        strText = pSpin->GetTextValue();
    return std::string(strText.utf8_str());
}

// What the clock holds in a simulator field; a pulse time or width ("...Time",
// "...Width") in seconds with their hundredths.
double Received(const ClockSimulator& sim, const std::string& strField)
{
    const double dValue = sim.GetField(strField);
    if (!std::isnan(dValue))
        return dValue;
    return sim.GetField(strField + "Seconds") + sim.GetField(strField + "Hundredths") / 100;
}

struct TypedEntry
{
    PageId ePage;
    const char* pszField;      // window name on its page
    const char* pszTyped;
    const char* pszReceived;   // the simulator field the Write sets
    double dReceived;
    const char* pszShown;      // the field's text after the Write or Save
    const char* pszKey;        // the key a Save writes (text fields only)
    const char* pszSaved;
};

// The simulated clock starts with 3.25 V, 245 ns, 20 minutes out-of-lock
// delay, offset -05:00, DST 02:30 to 03:00, a pulse 60.25 s after the hour
// 2.50 s wide, a monitor board, threshold 80 and re-lock after 900 s.
const TypedEntry ENTRIES[] = {
    {MISC, "ID_TEXT_ANTENNA_VOLTAGE", "2.999", "AntennaVoltage.Volts", 3.00, "3.00",
     "/Antenna/Voltage", "3.00"},
    {MISC, "ID_TEXT_ANTENNA_VOLTAGE", "4.356", "AntennaVoltage.Volts", 4.36, "4.36", nullptr, nullptr},
    {MISC, "ID_TEXT_ANTENNA_VOLTAGE", "1.996", "AntennaVoltage.Volts", 2.00, "2.00", nullptr, nullptr},
    // Shown as 1.00 V, so within the clock's range.
    {MISC, "ID_TEXT_ANTENNA_VOLTAGE", "0.996", "AntennaVoltage.Volts", 1.00, "1.00", nullptr, nullptr},
    {MISC, "ID_SPINCTRL1", "1234567", "CableDelay.Nanoseconds", 999999, "999999", nullptr, nullptr},
    {MISC, "ID_SPINCTRL2", "150", "OutOfLockTime", 5940, "99", nullptr, nullptr},
    {TIME, "ID_TEXT_LOCALOFFSET", "1:10", "LocalOffset", 75, "+01:15", "/Miscellaneous/LocalOffset",
     "+01:15"},
    {TIME, "ID_TEXT_DSTSTART", "3:7", "DST.StartMinute", 187, "03:07", "/DST/StartTime", "03:07"},
    // Beyond the day: the last good time comes back.
    {TIME, "ID_TEXT_DSTSTOP", "24:00", "DST.StopMinute", 180, "03:00", "/DST/StopTime", "03:00"},
    {OUTPUTS, "ID_TEXTCTRL_PULSETIME", "61.789", "PulseOutput[1].Time", 61.78, "61.78",
     "/ProgrammablePulse/SecondsAfterHour", "61.78"},
    {OUTPUTS, "ID_TEXTCTRL_PULSEWIDTH", "3.456", "PulseOutput[1].Width", 3.45, "3.45",
     "/ProgrammablePulse/PulseWidth", "3.45"},
    {OPTIONS, "ID_TEXT_OP41_TIME_DEVIATION", "1.2345", "AuxBoardTimeDeviation", 1234, " +1.234",
     "/AuxBoard/TimeDeviation", "1.234"},
    {OPTIONS, "ID_TEXT_OP41_TIME_DEVIATION", "-1234.5", "AuxBoardTimeDeviation", -999500, "-999.500",
     nullptr, nullptr},
    {SECURITY, "ID_SPINCTRL1", "1500", "SpoofDetection.Threshold", 400, "400", nullptr, nullptr},
    // With "Attempt Re-lock after" checked, 0 seconds is no time the page offers.
    {SECURITY, "ID_SPINCTRL2", "0", "SpoofAutoRelock", 1, "1", nullptr, nullptr},
};

class TypedEntryTest : public OperationsTest
{
protected:
    // Reads the clock and types the entry into its field, the focus left in
    // it; null when the field cannot be reached.
    wxWindow* ReadAndType(EntryFrame* pFrame, const TypedEntry& entry)
    {
        pFrame->m_bDisplayOperationSuccessMessage = false;
        if (!Run(pFrame, wxUtilityFrame::ID_MENU_READ))
            return nullptr;
        pFrame->m_bDisplayOperationSuccessMessage = true;
        wxWindow* pField = wxWindow::FindWindowByName(entry.pszField, pFrame->Page(entry.ePage));
        if (pField == nullptr || !pField->IsEnabled() || !FocusOnItsPage(pField))
            return nullptr;
        Type(pField, entry.pszTyped);
        ClearDialogs();
        return pField;
    }
};

TEST_F(TypedEntryTest, WriteWithoutLeavingTheFieldSendsWhatItShows)
{
    EntryFrame* pFrame = Start<EntryFrame>();
    pFrame->m_nAfterWriteDeviceOperation = 1;
    for (const TypedEntry& entry : ENTRIES)
    {
        SCOPED_TRACE(std::string(entry.pszField) + " typed " + entry.pszTyped);
        wxWindow* pField = ReadAndType(pFrame, entry);
        ASSERT_NE(nullptr, pField);
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{std::string("Message: ") + NO_DIFFERENCES}, Shown());
        EXPECT_FLOAT_EQ(static_cast<float>(entry.dReceived),
                        static_cast<float>(Received(*m_pSim, entry.pszReceived)));
        EXPECT_EQ(entry.pszShown, FieldText(pField));
    }
}

TEST_F(TypedEntryTest, SaveWithoutLeavingTheFieldKeepsWhatItShows)
{
    EntryFrame* pFrame = Start<EntryFrame>();
    int nFile = 0;
    for (const TypedEntry& entry : ENTRIES)
    {
        if (entry.pszKey == nullptr)
            continue;
        SCOPED_TRACE(std::string(entry.pszField) + " typed " + entry.pszTyped);
        wxWindow* pField = ReadAndType(pFrame, entry);
        ASSERT_NE(nullptr, pField);
        const wxString strPath = wxString::Format("%s/typed%d.5293", m_strDir, ++nFile);
        ScriptAnswer(ChooseFile(strPath));
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
        wxFileInputStream in(strPath);
        ASSERT_TRUE(in.IsOk());
        wxFileConfig config(in);
        EXPECT_EQ(entry.pszSaved, std::string(config.Read(entry.pszKey, "(missing)").utf8_str()));
        EXPECT_EQ(entry.pszShown, FieldText(pField));
    }
}
}
