// The "Misc" page on its own in a frame, with a Device the tests fill:
// showing and collecting values, the out-of-lock and GNSS-source rules, the
// antenna voltage field, verify rows and the configuration groups.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ByValue.h"
#include "Device.h"
#include "GuiTestSupport.h"
#include "PageHelpers.h"
#include "PageTestSupport.h"
#include "MiscellaneousTab.h"
#include "UnknownParts.h"

namespace
{
using PageTest::Captions;
using PageTest::ConfigFromText;
using PageTest::FailingConfig;
using PageTest::Messages;
using PageTest::UnknownPartsBox;

// The clock's receiver record of a Galileo-capable receiver.
void SetNewReceiver(Device& device)
{
    std::memset(&device.m_GNSSReceiverInfo, 0, sizeof(device.m_GNSSReceiverInfo));
    std::strcpy(device.m_GNSSReceiverInfo.Text.szFirmwareVersion, "3.05");
    device.m_bGNSSReceiverInfoValid = true;
}

void FillDevice(Device& device)
{
    device.m_ui8LCDBacklight = 30;
    device.m_bLCDBacklightValid = true;
    device.m_ui8CDisplayFormat = 2;
    device.m_bCDisplayFormatValid = true;
    device.m_AntennaVoltage.fVoltage = 4.5f;
    device.m_bAntennaVoltageValid = true;
    device.m_CableDelay.ui32Delay = 12345;
    device.m_bCableDelayValid = true;
    device.m_EventInput.ui8Mode = 1;
    device.m_EventInput.ui8TimeReference = 1;
    device.m_bEventInputValid = true;
    device.m_ui16OutOfLockTime = 600;
    device.m_bOutOfLockTimeValid = true;
    device.m_GNSSSource.ui8Mask = eGNSS_GPS | eGNSS_BEIDOU | eGNSS_GPS_COMPANION;
    device.m_bGNSSSourceValid = true;
}

const char* const GOOD_FILE =
    "[FrontPanel]\nLCDBacklightMode=Auto\nCDisplayFormat=MM/DD/YY\n"
    "[Antenna]\nVoltage=5.00\nSystemDelay=100\n"
    "[EventInput]\nMode=PPSDeviation\nTimeReference=UTC\n"
    "[Miscellaneous]\nOutOfLockDetection=Enable\nOutOfLockDelay=3\n"
    "[GNSSSource]\nGPS=Enable\nGLONASS=Disable\nBeiDou=Enable\nGalileo=Disable\n";

wxString FileWith(const wxString& strOld, const wxString& strNew)
{
    return PageTest::ReplaceLine(GOOD_FILE, strOld, strNew);
}

// The valid flags of the page's seven records.
std::vector<bool> RecordFlags(const Device& d)
{
    return {d.m_bLCDBacklightValid, d.m_bCDisplayFormatValid, d.m_bAntennaVoltageValid, d.m_bCableDelayValid,
            d.m_bEventInputValid,   d.m_bOutOfLockTimeValid,  d.m_bGNSSSourceValid};
}

class MiscTabTest : public PageTest::PageFixture<MiscellaneousTab>
{
public:
    // Also used by the case tables.
    wxChoice* LCD() { return Find<wxChoice>("ID_CHOICE3"); }
    wxChoice* CDisplay() { return Find<wxChoice>("ID_CHOICE4"); }
    wxTextCtrl* Voltage() { return Find<wxTextCtrl>("ID_TEXT_ANTENNA_VOLTAGE"); }
    wxSpinCtrl* SystemDelay() { return Find<wxSpinCtrl>("ID_SPINCTRL1"); }
    wxChoice* EventMode() { return Find<wxChoice>("ID_CHOICE1"); }
    wxChoice* EventReference() { return Find<wxChoice>("ID_CHOICE2"); }
    wxCheckBox* OutOfLock() { return Find<wxCheckBox>("ID_CHECKBOX_OUTOFLOCKENABLE"); }
    wxSpinCtrl* Delay() { return Find<wxSpinCtrl>("ID_SPINCTRL2"); }
    wxCheckBox* GPS() { return Find<wxCheckBox>("ID_CHECKBOX_GPSENABLE"); }
    wxCheckBox* GLONASS() { return Find<wxCheckBox>("ID_CHECKBOX_GLONASSENABLE"); }
    wxCheckBox* BeiDou() { return Find<wxCheckBox>("ID_CHECKBOX_BEIDOUENABLE"); }
    wxCheckBox* Galileo() { return Find<wxCheckBox>("ID_CHECKBOX_GALILEOENABLE"); }

    void Click(wxCheckBox* pBox, bool bValue) { PageTest::Click(pBox, bValue); }

    void TypeVoltage(const wxString& strText) { PageTest::Type(Voltage(), strText); }
};

TEST_F(MiscTabTest, NewPageIsEmptyAndDisabled)
{
    EXPECT_EQ(wxNOT_FOUND, LCD()->GetSelection());
    EXPECT_EQ(wxNOT_FOUND, EventMode()->GetSelection());
    EXPECT_EQ("", Voltage()->GetValue());
    EXPECT_EQ("", SystemDelay()->GetTextValue());
    EXPECT_EQ("", Delay()->GetTextValue());
    for (wxCheckBox* pBox : {OutOfLock(), GPS(), GLONASS(), BeiDou(), Galileo()})
        EXPECT_FALSE(BoxHoldsValue(pBox)) << pBox->GetName();
    EXPECT_FALSE(Voltage()->IsEnabled());
    EXPECT_FALSE(GPS()->IsEnabled());
    // A reset Device has no receiver record: no Galileo.
    EXPECT_FALSE(Galileo()->IsShown());
    EXPECT_EQ(3u, LCD()->GetCount());
    EXPECT_EQ("Auto", LCD()->GetString(2));
    EXPECT_EQ("DD/MM/YY", CDisplay()->GetString(2));
}

TEST_F(MiscTabTest, ShowsTheDeviceAndHandsItBack)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();

    EXPECT_EQ(2, LCD()->GetSelection());   // clock value 30 is "Auto"
    EXPECT_EQ(2, CDisplay()->GetSelection());
    EXPECT_EQ("4.50", Voltage()->GetValue());
    EXPECT_EQ(12345, SystemDelay()->GetValue());
    EXPECT_EQ(1, EventMode()->GetSelection());
    EXPECT_EQ(1, EventReference()->GetSelection());
    EXPECT_TRUE(OutOfLock()->GetValue());
    EXPECT_EQ(10, Delay()->GetValue());
    EXPECT_TRUE(Delay()->IsEnabled());
    EXPECT_TRUE(GPS()->GetValue());
    EXPECT_FALSE(GLONASS()->GetValue());
    EXPECT_TRUE(BeiDou()->GetValue());
    EXPECT_TRUE(Voltage()->IsEnabled());

    // The page hands back what it shows, over a model that holds other values.
    m_pDevice->m_ui8LCDBacklight = 0;
    m_pDevice->m_ui8CDisplayFormat = 0;
    m_pDevice->m_AntennaVoltage.fVoltage = 0.0f;
    m_pDevice->m_CableDelay.ui32Delay = 0;
    m_pDevice->m_EventInput = EventInputConfig{};
    m_pDevice->m_ui16OutOfLockTime = 0;
    m_pDevice->m_GNSSSource.ui8Mask = 0;
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(30, m_pDevice->m_ui8LCDBacklight);
    EXPECT_EQ(2, m_pDevice->m_ui8CDisplayFormat);
    EXPECT_FLOAT_EQ(4.5f, ByValue(m_pDevice->m_AntennaVoltage.fVoltage));
    EXPECT_EQ(12345u, ByValue(m_pDevice->m_CableDelay.ui32Delay));
    EXPECT_EQ(1, m_pDevice->m_EventInput.ui8Mode);
    EXPECT_EQ(1, m_pDevice->m_EventInput.ui8TimeReference);
    EXPECT_EQ(600, m_pDevice->m_ui16OutOfLockTime);
    EXPECT_EQ(eGNSS_GPS | eGNSS_BEIDOU | eGNSS_GPS_COMPANION, m_pDevice->m_GNSSSource.ui8Mask);
}
TEST_F(MiscTabTest, RecordsWithoutValidFlagLeaveTheirControlsAlone)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    m_pDevice->m_bGNSSSourceValid = false;
    m_pDevice->m_bAntennaVoltageValid = false;
    m_pDevice->m_GNSSSource.ui8Mask = eGNSS_GLONASS;
    m_pDevice->m_AntennaVoltage.fVoltage = 2.0f;
    m_pPage->SetDialogValues();
    EXPECT_TRUE(GPS()->GetValue());
    EXPECT_FALSE(GLONASS()->GetValue());
    EXPECT_EQ("4.50", Voltage()->GetValue());
}

TEST_F(MiscTabTest, OutOfLockTimeShownAsEnableAndMinutes)
{
    struct Case
    {
        uint16_t seconds;
        bool enabled;
        int minutes;
    } const cases[] = {{0, false, 0}, {1, true, 0}, {59, true, 0}, {60, true, 1},
                       {5940, true, 99}, {6000, true, 99}};
    for (const Case& c : cases)
    {
        m_pDevice->m_ui16OutOfLockTime = c.seconds;
        m_pDevice->m_bOutOfLockTimeValid = true;
        m_pPage->SetDialogValues();
        EXPECT_EQ(c.enabled, OutOfLock()->GetValue()) << c.seconds;
        EXPECT_EQ(c.enabled, Delay()->IsEnabled()) << c.seconds;
        if (c.enabled)
        {
            EXPECT_EQ(c.minutes, Delay()->GetValue()) << c.seconds;
        }
    }
}

TEST_F(MiscTabTest, OutOfLockDelaySentInSeconds)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    struct Case
    {
        bool enabled;
        int minutes;
        uint16_t seconds;
    } const cases[] = {{true, 0, 1}, {true, 1, 60}, {true, 99, 5940}, {false, 5, 0}};
    for (const Case& c : cases)
    {
        Click(OutOfLock(), c.enabled);
        if (c.enabled)
            Delay()->SetValue(c.minutes);
        ASSERT_TRUE(m_pPage->GetDialogValues());
        EXPECT_EQ(c.seconds, m_pDevice->m_ui16OutOfLockTime) << c.minutes;
    }
}

TEST_F(MiscTabTest, ClockSecondsGoBackWhileTheMinutesShownAreTheirs)
{
    struct Case
    {
        uint16_t clock;   // the Device's seconds, shown as minutes
        int minutes;      // the Delay afterwards; -1: left as shown
        uint16_t sent;
    } const cases[] = {
        {1230, -1, 1230}, {30, -1, 30}, {1, -1, 1}, {5939, -1, 5939},
        {1230, 21, 1260}, {1230, 0, 1}, {30, 1, 60},
    };
    for (const Case& c : cases)
    {
        FillDevice(*m_pDevice);
        m_pDevice->m_ui16OutOfLockTime = c.clock;
        m_pPage->SetDialogValues();
        if (c.minutes >= 0)
            Delay()->SetValue(c.minutes);
        ASSERT_TRUE(m_pPage->GetDialogValues());
        EXPECT_EQ(c.sent, m_pDevice->m_ui16OutOfLockTime) << c.clock << " " << c.minutes;
    }

    // Switched off and on again, the Delay shows the clock's minutes again.
    FillDevice(*m_pDevice);
    m_pDevice->m_ui16OutOfLockTime = 1230;
    m_pPage->SetDialogValues();
    Click(OutOfLock(), false);
    Click(OutOfLock(), true);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(1230, m_pDevice->m_ui16OutOfLockTime);

    // A file's minutes stand for whole minutes.  Detection switched on by
    // the user over a clock without it has no delay yet: it is asked for,
    // not made up; 0 minutes is then one second.
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(FileWith("OutOfLockDelay=3", "OutOfLockDelay=20"));
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    m_pPage->SetDialogValues();
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(1200, m_pDevice->m_ui16OutOfLockTime);
    m_pDevice->m_ui16OutOfLockTime = 0;
    m_pPage->SetDialogValues();
    Click(OutOfLock(), true);
    EXPECT_EQ("", Delay()->GetTextValue());
    GuiTest::ClearDialogs();
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for Out of Lock Delay"}, Messages());
    Delay()->SetValue(0);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(1, m_pDevice->m_ui16OutOfLockTime);
}

TEST_F(MiscTabTest, EnableBoxDrivesTheDelay)
{
    m_pPage->EnableControls(true);
    Click(OutOfLock(), true);
    EXPECT_TRUE(Delay()->IsEnabled());
    EXPECT_EQ("", Delay()->GetTextValue());   // no Device time yet
    Click(OutOfLock(), false);
    EXPECT_FALSE(Delay()->IsEnabled());

    // A verify brings a delay: the box switched on shows it.
    m_pDevice->m_ui16OutOfLockTime = 1200;
    m_pDevice->m_bOutOfLockTimeValid = true;
    m_pPage->SetStatusValues(false);
    Click(OutOfLock(), true);
    EXPECT_EQ(20, Delay()->GetValue());
    m_pPage->EnableControls(false);
    EXPECT_FALSE(Delay()->IsEnabled());
    m_pPage->EnableControls(true);
    EXPECT_TRUE(Delay()->IsEnabled());
}

TEST_F(MiscTabTest, VoltageFieldIsHeldToTheClockRange)
{
    struct Case
    {
        const char* typed;
        const char* shown;
    } const cases[] = {{"4.5", "4.50"}, {"7", "6.00"},    {"-3", "1.00"},   {"4.5", "4.50"},
                       {"0.5", "1.00"}, {"1..2", "1.00"},
                       {"5.123", "5.12"}, {"abc", "5.12"},
                       // Emptied, it stays empty: the voltage is asked for.
                       {"", ""}, {"5.999", "6.00"},
                       // Halfway, though the binary form lies just below.
                       {"1.005", "1.01"}};
    for (const Case& c : cases)
    {
        TypeVoltage(c.typed);
        EXPECT_EQ(c.shown, Voltage()->GetValue()) << "typed '" << c.typed << "'";
    }
}

// A voltage typed but not yet left counts as entered, as the hundredths the
// field then shows, for a Write, a Verify and a Save alike.
TEST_F(MiscTabTest, VoltageStillBeingTypedCounts)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    Voltage()->ChangeValue("2.999");   // the field has not lost the focus yet
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ("3.00", Voltage()->GetValue());
    EXPECT_FLOAT_EQ(3.0f, ByValue(m_pDevice->m_AntennaVoltage.fVoltage));

    m_pDevice->m_AntennaVoltage.fVoltage = 4.36f;   // what the clock holds
    Voltage()->ChangeValue("4.356");
    EXPECT_EQ(std::vector<wxString>{}, VerifyRows());
    EXPECT_EQ("4.36", Voltage()->GetValue());

    Voltage()->ChangeValue("1.996");
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ("2.00", pConfig->Read("/Antenna/Voltage", ""));
    EXPECT_EQ("2.00", Voltage()->GetValue());
}

// A cleared page (a read that could not get these records) holds no value:
// a Write leaves every record out, a Save keeps every key empty, and a
// voltage of the clock shown before does not come back.  What the
// technician then enters is held again, an unticked box included.
TEST_F(MiscTabTest, AClearedPageHoldsOnlyWhatIsEnteredAfterwards)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    m_pPage->ClearDialogValues();
    TypeVoltage("abc");
    EXPECT_EQ("", Voltage()->GetValue());

    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ("", Voltage()->GetValue());
    const Device& d = *m_pDevice;
    auto flags = [&d]() { return RecordFlags(d); };
    EXPECT_EQ(std::vector<bool>(7, false), flags());

    // Galileo is not offered here, but its key is emptied too, so that no
    // choice of an earlier save stands beside the empty record.
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("[GNSSSource]\nGalileo=Enable\n");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    for (const char* pszKey : {"/FrontPanel/LCDBacklightMode", "/FrontPanel/CDisplayFormat", "/Antenna/Voltage",
                               "/Antenna/SystemDelay", "/EventInput/Mode", "/EventInput/TimeReference",
                               "/Miscellaneous/OutOfLockDetection", "/GNSSSource/GPS", "/GNSSSource/GLONASS",
                               "/GNSSSource/BeiDou", "/GNSSSource/Galileo"})
        EXPECT_EQ("", pConfig->Read(pszKey, "(missing)")) << pszKey;
    // Such a file opens holding none of these values.
    Device read;
    read.ResetConfiguration();
    m_pPage->SetDevice(&read);
    EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    m_pPage->SetDevice(m_pDevice.get());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(std::vector<bool>(7, false), RecordFlags(read));

    // The boxes show no value, and neither do the two delays.
    for (wxCheckBox* pBox : {OutOfLock(), GPS(), GLONASS(), BeiDou(), Galileo()})
        EXPECT_FALSE(BoxHoldsValue(pBox)) << pBox->GetName();
    EXPECT_EQ("", SystemDelay()->GetTextValue());
    EXPECT_EQ("", Delay()->GetTextValue());

    m_pPage->EnableControls(true);
    PageTest::Choose(LCD(), 1);
    TypeVoltage("3.3");
    SystemDelay()->SetValue(250);
    Click(OutOfLock(), false);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ((std::vector<bool>{true, false, true, true, false, true, false}), flags());
    EXPECT_EQ(254, d.m_ui8LCDBacklight);
    EXPECT_FLOAT_EQ(3.3f, ByValue(d.m_AntennaVoltage.fVoltage));
    EXPECT_EQ(250u, ByValue(d.m_CableDelay.ui32Delay));
    EXPECT_EQ(0, d.m_ui16OutOfLockTime);

    // The source word has bits no box shows and a parameter: boxes ticked
    // alone cannot make it whole, for a clock or for a file, which would
    // give it parameter 0 and no other bits.  On its own the page refuses
    // both, naming the word rather than a box nobody ticked; in the window
    // the word is left out of the Write, and saved as holding no value.
    Click(GPS(), true);
    EXPECT_FALSE(BoxHoldsValue(GLONASS()));
    GuiTest::ClearDialogs();
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_FALSE(m_pPage->WriteConfiguration(ConfigFromText("").get()));
    EXPECT_EQ((std::vector<wxString>{
                  UnknownPartsBox("GNSS Source", UnknownPartsCause::eNEVER_GIVEN),
                  UnknownPartsBox("GNSS Source", UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE)}),
              Messages());
    pConfig = ConfigFromText("[GNSSSource]\nSourceWord=1 0x03\n");
    GuiTest::ClearDialogs();
    {
        UnknownPartsCollector unknown;
        m_pDevice->m_bGNSSSourceValid = true;
        ASSERT_TRUE(m_pPage->GetDialogValues());
        EXPECT_FALSE(m_pDevice->m_bGNSSSourceValid);
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        ASSERT_EQ(2u, unknown.Records().size());
        for (const UnknownPartsRecord& record : unknown.Records())
            EXPECT_EQ("GNSS Source", record.strLabel);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(BoxTicked(GPS()));
    for (const char* pszKey : {"/GNSSSource/GPS", "/GNSSSource/GLONASS", "/GNSSSource/BeiDou", "/GNSSSource/Galileo"})
        EXPECT_EQ("", pConfig->Read(pszKey, "(missing)")) << pszKey;
    EXPECT_FALSE(pConfig->HasEntry("/GNSSSource/SourceWord"));
    read.ResetConfiguration();
    m_pPage->SetDevice(&read);
    EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    m_pPage->SetDevice(m_pDevice.get());
    EXPECT_FALSE(read.m_bGNSSSourceValid);
}

TEST_F(MiscTabTest, FirstRefusalStopsWithItsItem)
{
    struct Case
    {
        std::function<void(MiscTabTest&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](MiscTabTest& t) { t.Delay()->SetValue(wxEmptyString); }, "Invalid value for Out of Lock Delay"},
        {[](MiscTabTest& t) { t.EventMode()->SetSelection(wxNOT_FOUND); },
         "Invalid value for Event Input Mode"},
        {[](MiscTabTest& t) { t.EventReference()->SetSelection(wxNOT_FOUND); },
         "Invalid value for Event Input Time Reference"},
        {[](MiscTabTest& t) {
             t.Click(t.GPS(), false);
             t.Click(t.BeiDou(), false);
         },
         "At least 1 GNSS Source must be selected"},
    };
    for (const Case& c : cases)
    {
        FillDevice(*m_pDevice);
        m_pPage->SetDialogValues();
        GuiTest::ClearDialogs();
        c.change(*this);
        EXPECT_FALSE(m_pPage->GetDialogValues()) << c.message;
        EXPECT_EQ(std::vector<wxString>{c.message}, Messages());
        for (const GuiTest::DialogRecord& record : GuiTest::Dialogs())
            EXPECT_EQ("Message", record.strCaption);
    }
    // The clock takes 1.00 to 6.00 V, as the field shows them; the field
    // holds an entry to them.
    for (const char* pszVolts : {"1.00", "6.00", "0.996", "0.5"})
    {
        GuiTest::ClearDialogs();
        FillDevice(*m_pDevice);
        m_pPage->SetDialogValues();
        TypeVoltage(pszVolts);
        EXPECT_TRUE(m_pPage->GetDialogValues()) << pszVolts;
    }
}

TEST_F(MiscTabTest, GlonassAndBeiDouExcludeEachOther)
{
    m_pPage->EnableControls(true);
    Click(GLONASS(), true);
    Click(BeiDou(), true);
    EXPECT_FALSE(GLONASS()->GetValue());
    Click(GLONASS(), true);
    EXPECT_FALSE(BeiDou()->GetValue());
    Click(GLONASS(), false);
    EXPECT_FALSE(BeiDou()->GetValue());
    EXPECT_FALSE(GLONASS()->GetValue());
}

TEST_F(MiscTabTest, GnssSourceMask)
{
    struct Case
    {
        bool galileoShown;
        bool gps, glonass, beidou, galileo;
        int mask;          // -1: refused
        const char* message;
    } const cases[] = {
        {false, true, false, false, false, 0x41, nullptr},
        {true, true, false, false, true, 0x45, nullptr},
        {false, false, true, false, false, 0x02, nullptr},
        {false, false, false, true, false, 0x08, nullptr},
        {false, true, false, false, true, 0x41, nullptr},   // hidden Galileo is left out
        {true, false, false, false, true, -1, "Galileo can not be selected by itself"},
        {true, false, true, false, true, 0x06, nullptr},
        {false, false, false, false, true, -1, "At least 1 GNSS Source must be selected"},
        {true, false, false, false, false, -1, "At least 1 GNSS Source must be selected"},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        FillDevice(*m_pDevice);
        if (c.galileoShown)
            SetNewReceiver(*m_pDevice);
        m_pPage->SetDialogValues();
        ASSERT_EQ(c.galileoShown, Galileo()->IsShown());
        ShowBoxValue(GPS(), c.gps);
        ShowBoxValue(GLONASS(), c.glonass);
        ShowBoxValue(BeiDou(), c.beidou);
        ShowBoxValue(Galileo(), c.galileo);
        GuiTest::ClearDialogs();
        EXPECT_EQ(c.mask >= 0, m_pPage->GetDialogValues()) << c.mask;
        if (c.mask >= 0)
        {
            EXPECT_EQ(c.mask, m_pDevice->m_GNSSSource.ui8Mask);
            EXPECT_TRUE(Messages().empty());
        }
        else
        {
            EXPECT_EQ(std::vector<wxString>{c.message}, Messages());
            EXPECT_EQ(eGNSS_GPS | eGNSS_BEIDOU | eGNSS_GPS_COMPANION, m_pDevice->m_GNSSSource.ui8Mask);
        }
    }
}

TEST_F(MiscTabTest, GnssBitsWithoutABoxGoBackAsTheClockReportedThem)
{
    FillDevice(*m_pDevice);
    m_pDevice->m_GNSSSource.ui8Mask = 0x80 | 0x20 | eGNSS_GPS | eGNSS_GPS_COMPANION;
    m_pPage->SetDialogValues();
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0xE1, m_pDevice->m_GNSSSource.ui8Mask);

    // The boxes still decide their own bits; 0x40 follows GPS.
    Click(GPS(), false);
    Click(GLONASS(), true);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0xA2, m_pDevice->m_GNSSSource.ui8Mask);
    // Galileo in the clock's word is the clock's own choice: shown though
    // the receiver is not known, and sent as the box says.
    m_pDevice->m_GNSSSource.ui8Mask = 0x10 | eGNSS_GALILEO | eGNSS_GLONASS;
    m_pPage->SetDialogValues();
    ASSERT_TRUE(Galileo()->IsShown());
    EXPECT_TRUE(BoxTicked(Galileo()));
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0x16, m_pDevice->m_GNSSSource.ui8Mask);
    Click(Galileo(), false);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(0x12, m_pDevice->m_GNSSSource.ui8Mask);

    // Hidden, the Galileo box shows no bit: a clock read by a verify since
    // keeps its own, as it keeps its other bits without a box.
    m_pDevice->m_GNSSSource = GNSSSourceConfig{0, eGNSS_GLONASS};
    m_pPage->SetDialogValues();
    ASSERT_FALSE(Galileo()->IsShown());
    m_pDevice->m_GNSSSource = GNSSSourceConfig{3, 0x80 | eGNSS_GALILEO | eGNSS_GPS};
    m_pPage->SetStatusValues(false);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(3, m_pDevice->m_GNSSSource.ui8Parameter);
    EXPECT_EQ(0x80 | eGNSS_GALILEO | eGNSS_GLONASS, m_pDevice->m_GNSSSource.ui8Mask);
}

// A verify brings the source word while the page holds none (a read missed
// it): an entry then gets the word's parameter and bits without a box, and
// the boxes not entered are asked for, not sent as unticked.
TEST_F(MiscTabTest, AWordAVerifyBroughtTakesEntriesIntoEveryBox)
{
    m_pPage->EnableControls(true);
    m_pDevice->m_GNSSSource = GNSSSourceConfig{5, 0xA0 | eGNSS_BEIDOU | eGNSS_GPS};
    m_pDevice->m_bGNSSSourceValid = true;
    m_pPage->SetStatusValues(false);
    Click(GPS(), true);
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_FALSE(m_pPage->WriteConfiguration(ConfigFromText("").get()));
    EXPECT_EQ(std::vector<wxString>(2, "Invalid value for GLONASS"), Messages());
    Click(GLONASS(), true);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(5, m_pDevice->m_GNSSSource.ui8Parameter);
    EXPECT_EQ(0xA0 | eGNSS_GLONASS | eGNSS_GPS, m_pDevice->m_GNSSSource.ui8Mask);
}

TEST_F(MiscTabTest, ControlsLeftAsShownGiveTheClocksRecordBack)
{
    // The clock's records: a backlight value between the three choices, a
    // voltage finer than the field shows, GPS without 0x40, and parameters.
    auto clock = [](Device& device) {
        FillDevice(device);
        SetNewReceiver(device);
        device.m_ui8LCDBacklight = 5;
        device.m_AntennaVoltage = AntennaVoltageConfig{7, 3.257f};
        device.m_GNSSSource = GNSSSourceConfig{9, eGNSS_GPS};
    };
    clock(*m_pDevice);
    m_pPage->SetDialogValues();
    EXPECT_EQ("Off", LCD()->GetStringSelection());
    EXPECT_EQ("3.26", Voltage()->GetValue());
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(5, m_pDevice->m_ui8LCDBacklight);
    EXPECT_EQ(7, m_pDevice->m_AntennaVoltage.ui8Parameter);
    EXPECT_FLOAT_EQ(3.257f, m_pDevice->m_AntennaVoltage.fVoltage);
    EXPECT_EQ(9, m_pDevice->m_GNSSSource.ui8Parameter);
    EXPECT_EQ(eGNSS_GPS, m_pDevice->m_GNSSSource.ui8Mask);
    EXPECT_EQ(2, CDisplay()->GetSelection());

    // Edited controls go through the setters' rules.  The source word keeps
    // what no box shows: its parameter, and no 0x40 beside a GPS left alone.
    clock(*m_pDevice);
    m_pPage->SetDialogValues();
    LCD()->SetSelection(2);
    TypeVoltage("3.3");
    Click(GLONASS(), true);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(30, m_pDevice->m_ui8LCDBacklight);
    EXPECT_EQ(0, m_pDevice->m_AntennaVoltage.ui8Parameter);
    EXPECT_FLOAT_EQ(3.3f, m_pDevice->m_AntennaVoltage.fVoltage);
    EXPECT_EQ(9, m_pDevice->m_GNSSSource.ui8Parameter);
    EXPECT_EQ(eGNSS_GPS | eGNSS_GLONASS, m_pDevice->m_GNSSSource.ui8Mask);

    // A file's sources are not the clock's record: GPS takes 0x40 with it.
    m_pDevice->ResetConfiguration();
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(GOOD_FILE);
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    m_pPage->SetDialogValues();
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(eGNSS_GPS | eGNSS_BEIDOU | eGNSS_GPS_COMPANION, m_pDevice->m_GNSSSource.ui8Mask);
}

TEST_F(MiscTabTest, GalileoIsOfferedForAReceiverWithItOrAFileThatNamesIt)
{
    // A known older receiver (valid record, version below 3.01).
    auto oldReceiver = [](Device& device) {
        SetNewReceiver(device);
        std::strcpy(device.m_GNSSReceiverInfo.Text.szFirmwareVersion, "2.10");
    };
    struct Case
    {
        const char* name;
        std::function<void(Device&)> receiver;   // null: not known
        const char* galileoLine;                 // the file's Galileo line, "" for none
        bool shown;
        int mask;                                // the mask a Write then sends
    } const cases[] = {
        {"new receiver, no file", SetNewReceiver, nullptr, true, 0x4D},
        // Known to lack Galileo, yet the word has it: shown, so that what is
        // sent is what the page shows.
        {"old receiver, file names Galileo", oldReceiver, "Galileo=Enable", true, 0x4D},
        {"old receiver, file names it off", oldReceiver, "Galileo=Disable", false, 0x49},
        {"unknown receiver, file names Galileo", nullptr, "Galileo=Enable", true, 0x4D},
        {"unknown receiver, file names it off", nullptr, "Galileo=Disable", true, 0x49},
        {"unknown receiver, file without Galileo", nullptr, "", false, 0x49},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        FillDevice(*m_pDevice);
        m_pDevice->m_GNSSSource.ui8Mask = eGNSS_GPS | eGNSS_BEIDOU | eGNSS_GALILEO | eGNSS_GPS_COMPANION;
        if (c.receiver)
            c.receiver(*m_pDevice);
        if (c.galileoLine != nullptr)
        {
            std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(FileWith("Galileo=Disable", c.galileoLine));
            ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.name;
        }
        m_pPage->SetDialogValues();
        EXPECT_EQ(c.shown, Galileo()->IsShown()) << c.name;
        if (c.shown)
        {
            EXPECT_EQ((c.mask & eGNSS_GALILEO) != 0, Galileo()->GetValue()) << c.name;
        }

        wxArrayString aRows;
        m_pPage->CompareControlValues(aRows);
        EXPECT_TRUE(aRows.empty()) << c.name;
        ASSERT_TRUE(m_pPage->GetDialogValues()) << c.name;
        EXPECT_EQ(c.mask, m_pDevice->m_GNSSSource.ui8Mask) << c.name;
    }

    // A file's Galileo still ticked on the page after a verify has found a
    // receiver without it: the word sent holds what the page shows.
    m_pDevice->ResetConfiguration();
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(FileWith("Galileo=Disable", "Galileo=Enable"));
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    m_pPage->SetDialogValues();
    ASSERT_TRUE(Galileo()->IsShown() && BoxTicked(Galileo()));
    oldReceiver(*m_pDevice);
    ASSERT_TRUE(m_pPage->GetDialogValues());
    EXPECT_EQ(eGNSS_GPS | eGNSS_BEIDOU | eGNSS_GALILEO | eGNSS_GPS_COMPANION, m_pDevice->m_GNSSSource.ui8Mask);
}

TEST_F(MiscTabTest, VerifyRows)
{
    struct Case
    {
        std::function<void(MiscTabTest&, Device&)> change;
        std::vector<wxString> rows;
    };
    const Case cases[] = {
        {[](MiscTabTest&, Device&) {}, {}},
        {[](MiscTabTest&, Device& d) { d.m_ui8LCDBacklight = 254; },
         {"LCD Backlight\tAuto\tOn"}},
        {[](MiscTabTest&, Device& d) { d.m_AntennaVoltage.fVoltage = 5.0f; },
         {"Antenna Voltage\t4.50V\t5.00V"}},
        {[](MiscTabTest&, Device& d) { d.m_CableDelay.ui32Delay = 7; },
         {"System Delay\t12345ns\t7ns"}},
        {[](MiscTabTest&, Device& d) { d.m_EventInput.ui8TimeReference = 0; },
         {"Event Input Time Reference\tLocal\tUTC"}},
        // Detection on in the program but off in the clock: no delay row.
        {[](MiscTabTest&, Device& d) { d.m_ui16OutOfLockTime = 0; },
         {"Out of Lock Detection\tEnabled\tDisabled"}},
        {[](MiscTabTest&, Device& d) { d.m_ui16OutOfLockTime = 1800; },
         {"Out of Lock Delay\t10 minutes\t30 minutes"}},
        {[](MiscTabTest&, Device& d) { d.m_GNSSSource.ui8Mask = eGNSS_GLONASS; },
         {"GNSS Source - GPS Enable\tEnabled\tDisabled",
          "GNSS Source - GLONASS Enable\tDisabled\tEnabled",
          "GNSS Source - BeiDou Enable\tEnabled\tDisabled"}},
        // Bit 0x40 is not compared; Galileo only while its box is shown.
        {[](MiscTabTest&, Device& d) { d.m_GNSSSource.ui8Mask = eGNSS_GPS | eGNSS_BEIDOU | eGNSS_GALILEO; },
         {}},
        {[](MiscTabTest& t, Device&) { t.LCD()->SetSelection(wxNOT_FOUND); },
         {"LCD Backlight\t \tAuto"}},
        // A page holding no value compares as empty, never as a default.
        {[](MiscTabTest& t, Device&) { t.Page()->ClearDialogValues(); },
         {"LCD Backlight\t \tAuto", "C-Display Format\t \tDD/MM/YY", "Antenna Voltage\t \t4.50V",
          "System Delay\t \t12345ns", "Event Input Mode\t \tEvent", "Event Input Time Reference\t \tLocal",
          "Out of Lock Detection\t \tEnabled", "GNSS Source - GPS Enable\t \tEnabled",
          "GNSS Source - GLONASS Enable\t \tDisabled", "GNSS Source - BeiDou Enable\t \tEnabled"}},
        // What the verify could not read is not compared.
        {[](MiscTabTest&, Device& d) {
             d.m_CableDelay.ui32Delay = 7;
             d.m_bCableDelayValid = false;
             d.m_GNSSSource.ui8Mask = eGNSS_GLONASS;
             d.m_bGNSSSourceValid = false;
         },
         {}},
    };
    for (const Case& c : cases)
    {
        FillDevice(*m_pDevice);
        m_pPage->SetDialogValues();
        c.change(*this, *m_pDevice);
        EXPECT_EQ(c.rows, VerifyRows());
    }
}

TEST_F(MiscTabTest, ConfigurationRoundTripThroughAFile)
{
    FillDevice(*m_pDevice);
    SetNewReceiver(*m_pDevice);
    m_pDevice->m_GNSSSource.ui8Mask = eGNSS_GPS | eGNSS_GLONASS | eGNSS_GALILEO;
    m_pPage->SetDialogValues();
    const wxString strPath = TempPath();
    {
        std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ("Auto", pConfig->Read("/FrontPanel/LCDBacklightMode", ""));
        EXPECT_EQ("Event", pConfig->Read("/EventInput/Mode", ""));
        EXPECT_EQ("4.50", pConfig->Read("/Antenna/Voltage", ""));
        EXPECT_EQ(10, pConfig->ReadLong("/Miscellaneous/OutOfLockDelay", -1));
        EXPECT_EQ("Enable", pConfig->Read("/GNSSSource/Galileo", ""));
    }

    Device read;
    read.ResetConfiguration();
    MiscellaneousTab* pReader =
        new MiscellaneousTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &read);
    {
        std::unique_ptr<wxFileConfig> pConfig = PageTest::OpenFile(strPath);
        ASSERT_TRUE(pReader->ReadConfiguration(pConfig.get(), 3));
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(30, read.m_ui8LCDBacklight);
    EXPECT_EQ(2, read.m_ui8CDisplayFormat);
    EXPECT_FLOAT_EQ(4.5f, ByValue(read.m_AntennaVoltage.fVoltage));
    EXPECT_EQ(12345u, ByValue(read.m_CableDelay.ui32Delay));
    EXPECT_EQ(1, read.m_EventInput.ui8Mode);
    EXPECT_EQ(1, read.m_EventInput.ui8TimeReference);
    EXPECT_EQ(600, read.m_ui16OutOfLockTime);
    EXPECT_EQ(eGNSS_GPS | eGNSS_GLONASS | eGNSS_GALILEO, read.m_GNSSSource.ui8Mask);
    for (bool bValid : {read.m_bLCDBacklightValid, read.m_bCDisplayFormatValid,
                        read.m_bAntennaVoltageValid, read.m_bCableDelayValid,
                        read.m_bEventInputValid, read.m_bOutOfLockTimeValid,
                        read.m_bGNSSSourceValid})
        EXPECT_TRUE(bValid);
}

TEST_F(MiscTabTest, WriterDropsKeysThatDoNotApply)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    Click(OutOfLock(), false);
    std::unique_ptr<wxFileConfig> pConfig =
        ConfigFromText("[Antenna]\nPower=5.00\n[Miscellaneous]\nOutOfLockDelay=4\n"
                       "LocalOffset=60\n[GNSSSource]\nGalileo=Enable\n");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_FALSE(pConfig->HasEntry("/Antenna/Power"));
    EXPECT_FALSE(pConfig->HasEntry("/Miscellaneous/OutOfLockDelay"));
    EXPECT_EQ("Disable", pConfig->Read("/Miscellaneous/OutOfLockDetection", ""));
    // Other pages' keys of the shared group stay.
    EXPECT_EQ("60", pConfig->Read("/Miscellaneous/LocalOffset", ""));
    // Without Galileo support the key is not written: the word keeps the
    // bit no box shows.
    EXPECT_FALSE(pConfig->HasEntry("/GNSSSource/Galileo"));
}

TEST_F(MiscTabTest, FailedWriteReportsThatKeyAndEveryLaterOne)
{
    FillDevice(*m_pDevice);
    m_pPage->SetDialogValues();
    std::unique_ptr<wxFileConfig> pConfig(new FailingConfig("OutOfLockDetection"));
    EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get()));
    const std::vector<wxString> expected = {
        "There was an error saving the Out of Lock Detection value",
        "There was an error saving the Out of Lock Delay value",
        "There was an error saving the GPS value",
        "There was an error saving the GLONASS value",
        "There was an error saving the BeiDou value"};
    EXPECT_EQ(expected, Messages());
    EXPECT_FALSE(pConfig->HasEntry("/GNSSSource/GPS"));
    EXPECT_TRUE(pConfig->HasEntry("/EventInput/TimeReference"));
}

TEST_F(MiscTabTest, ReadsTheGoodFile)
{
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(GOOD_FILE);
    ASSERT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
    EXPECT_EQ(30, m_pDevice->m_ui8LCDBacklight);
    EXPECT_EQ(180, m_pDevice->m_ui16OutOfLockTime);
    EXPECT_EQ(eGNSS_GPS | eGNSS_BEIDOU, m_pDevice->m_GNSSSource.ui8Mask);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MiscTabTest, ReadErrorsAndTheirMessages)
{
    struct Case
    {
        wxString text;
        const char* message;   // null: read without a message
        bool eventInputValid;  // after the read (the flag that every failure clears)
    };
    const Case cases[] = {
        {FileWith("[FrontPanel]", "[Front]"), "Error reading 'FrontPanel' section", false},
        {FileWith("LCDBacklightMode=Auto", "LCDBacklightMode=30"),
         "Invalid 'LCDBacklightMode' value (30) in 'FrontPanel' section", false},
        {FileWith("LCDBacklightMode=Auto", "LCDBacklightMode=AUTO"), nullptr, true},
        {FileWith("CDisplayFormat=MM/DD/YY", "CDisplayFormat=YY/MM/DD"),
         "Invalid 'CDisplayFormat' value (YY/MM/DD) in 'FrontPanel' section", false},
        {FileWith("Voltage=5.00", "Voltage=7"),
         "Invalid 'Voltage' value (7.000000) in 'Antenna' section", false},
        {FileWith("Voltage=5.00", "Voltage=0.99"),
         "Invalid 'Voltage' value (0.990000) in 'Antenna' section", false},
        {FileWith("Voltage=5.00", "Power=4.25"), nullptr, true},
        {FileWith("Voltage=5.00", ""), "Error reading 'Voltage' value from 'Antenna' section",
         false},
        {FileWith("SystemDelay=100", "SystemDelay=1000000"),
         "Invalid 'SystemDelay' value (1000000) in 'Antenna' section", false},
        {FileWith("SystemDelay=100", "SystemDelay=ten"),
         "Error reading 'SystemDelay' value from 'Antenna' section", false},
        {FileWith("Mode=PPSDeviation", "Mode=pps deviation"),
         "Invalid 'Mode' value (pps deviation) in 'EventInput' section", false},
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=100"),
         "Invalid 'OutOfLockDelay' value (100) in 'Miscellaneous' section", true},
        // Refused before it is scaled to seconds, which would overflow.
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=9223372036854775807"),
         "Invalid 'OutOfLockDelay' value (9223372036854775807) in 'Miscellaneous' section", true},
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=-1"),
         "Invalid 'OutOfLockDelay' value (-1) in 'Miscellaneous' section", true},
        {FileWith("OutOfLockDelay=3", ""),
         "Error reading 'OutOfLockDelay' value from 'Miscellaneous' section", true},
        {FileWith("OutOfLockDetection=Enable", "OutOfLockDetection=maybe"),
         "Invalid 'OutOfLockDetection' value (maybe) in 'Miscellaneous' section", true},
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=3\nOutOfLockDelaySeconds=abc"),
         "Error reading 'OutOfLockDelaySeconds' value from 'Miscellaneous' section", true},
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=0\nOutOfLockDelaySeconds=0"),
         "Invalid 'OutOfLockDelaySeconds' value (0) in 'Miscellaneous' section", true},
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=99\nOutOfLockDelaySeconds=5941"),
         "Invalid 'OutOfLockDelaySeconds' value (5941) in 'Miscellaneous' section", true},
        // Rounded to 6.01 V, as the field would round it.
        {FileWith("Voltage=5.00", "Voltage=6.005"),
         "Invalid 'Voltage' value (6.005000) in 'Antenna' section", false},
        {FileWith("GLONASS=Disable", ""), "Error reading 'GLONASS' value from 'GNSSSource' section",
         true},
        {FileWith("BeiDou=Enable", "BeiDou=perhaps"),
         "Invalid 'BeiDou' value (perhaps) in 'GNSSSource' section", true},
        {FileWith("Galileo=Disable", "Galileo=perhaps"),
         "Invalid 'Galileo' value (perhaps) in 'GNSSSource' section", true},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(c.text);
        EXPECT_EQ(c.message == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.text;
        if (c.message == nullptr)
            EXPECT_TRUE(Messages().empty()) << c.text;
        else
            EXPECT_EQ(std::vector<wxString>{c.message}, Messages()) << c.text;
        EXPECT_EQ(c.eventInputValid, m_pDevice->m_bEventInputValid) << c.text;
        EXPECT_EQ(c.message == nullptr, m_pDevice->m_bGNSSSourceValid) << c.text;
    }
}

// A record saved without a value (its keys present and empty) is read as
// none, with no box; a record only partly empty is refused as before.
TEST_F(MiscTabTest, EmptyKeysHoldNoValue)
{
    struct Case
    {
        const char* from;
        const char* to;
        int emptyRecord;       // the record without a value, in RecordFlags order
        const char* message;   // for a record only partly empty
    };
    const char* const gnss = "GPS=Enable\nGLONASS=Disable\nBeiDou=Enable\nGalileo=Disable";
    const Case cases[] = {
        {"LCDBacklightMode=Auto", "LCDBacklightMode=", 0, nullptr},
        {"CDisplayFormat=MM/DD/YY", "CDisplayFormat=", 1, nullptr},
        {"Voltage=5.00", "Voltage=", 2, nullptr},
        {"SystemDelay=100", "SystemDelay=", 3, nullptr},
        {"Mode=PPSDeviation\nTimeReference=UTC", "Mode=\nTimeReference=", 4, nullptr},
        {"OutOfLockDetection=Enable\nOutOfLockDelay=3", "OutOfLockDetection=", 5, nullptr},
        {gnss, "GPS=\nGLONASS=\nBeiDou=\nGalileo=", 6, nullptr},
        // Files from before BeiDou and Galileo.
        {gnss, "GPS=\nGLONASS=", 6, nullptr},
        {"Mode=PPSDeviation", "Mode=", -1, "Invalid 'Mode' value () in 'EventInput' section"},
        {"GPS=Enable", "GPS=", -1, "Invalid 'GPS' value () in 'GNSSSource' section"},
        {"BeiDou=Enable", "BeiDou=", -1, "Invalid 'BeiDou' value () in 'GNSSSource' section"},
        {"OutOfLockDetection=Enable", "OutOfLockDetection=", -1,
         "Invalid 'OutOfLockDetection' value () in 'Miscellaneous' section"},
        {"OutOfLockDetection=Enable\nOutOfLockDelay=3", "OutOfLockDetection=\nOutOfLockDelaySeconds=30", -1,
         "Invalid 'OutOfLockDetection' value () in 'Miscellaneous' section"},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(FileWith(c.from, c.to));
        EXPECT_EQ(c.message == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.to;
        if (c.message != nullptr)
        {
            EXPECT_EQ(std::vector<wxString>{c.message}, Messages()) << c.to;
            continue;
        }
        EXPECT_TRUE(Messages().empty()) << c.to;
        std::vector<bool> expected(7, true);
        expected[c.emptyRecord] = false;
        EXPECT_EQ(expected, RecordFlags(*m_pDevice)) << c.to;
    }
}

TEST_F(MiscTabTest, ReadValuesOfOlderAndUnusualFiles)
{
    struct Case
    {
        wxString text;
        uint16_t outOfLock;
        uint8_t mask;
    };
    const Case cases[] = {
        // Detection off: the delay is not read, whatever it holds.
        {FileWith("OutOfLockDetection=Enable\nOutOfLockDelay=3",
                  "OutOfLockDetection=Disable\nOutOfLockDelay=junk"),
         0, eGNSS_GPS | eGNSS_BEIDOU},
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=0"), 1, eGNSS_GPS | eGNSS_BEIDOU},
        {FileWith("OutOfLockDelay=3", "OutOfLockDelay=99"), 5940, eGNSS_GPS | eGNSS_BEIDOU},
        // Files from before BeiDou and Galileo.
        {FileWith("BeiDou=Enable\nGalileo=Disable", ""), 180, eGNSS_GPS},
        {FileWith("GPS=Enable\nGLONASS=Disable\nBeiDou=Enable\nGalileo=Disable",
                  "GPS=off\nGLONASS=0\nGalileo=ON"),
         180, eGNSS_GALILEO},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(c.text);
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.text;
        EXPECT_TRUE(Messages().empty()) << c.text;
        EXPECT_EQ(c.outOfLock, m_pDevice->m_ui16OutOfLockTime) << c.text;
        EXPECT_EQ(c.mask, m_pDevice->m_GNSSSource.ui8Mask) << c.text;
    }
}
// A delay that is not whole minutes is saved with its seconds beside the
// minutes, under a key older files never hold; whole minutes are saved as
// they always were.  Either reads back as the seconds the page held.
TEST_F(MiscTabTest, OutOfLockSecondsSurviveAFile)
{
    struct Case
    {
        uint16_t seconds;       // the clock's, shown by the page
        const char* minutes;    // OutOfLockDelay saved; null: no key
        const char* exact;      // OutOfLockDelaySeconds saved; null: no key
    } const cases[] = {
        {1200, "20", nullptr}, {1, "0", nullptr},    {5940, "99", nullptr},
        {5937, "98", "5937"},  {30, "0", "30"},      {0, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        FillDevice(*m_pDevice);
        m_pDevice->m_ui16OutOfLockTime = c.seconds;
        m_pPage->SetDialogValues();
        // Keys a save of other values left there.
        std::unique_ptr<wxFileConfig> pConfig =
            ConfigFromText("[Miscellaneous]\nOutOfLockDelay=5\nOutOfLockDelaySeconds=77\n");
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        EXPECT_EQ(c.minutes != nullptr ? c.minutes : "(none)",
                  pConfig->Read("/Miscellaneous/OutOfLockDelay", "(none)")) << c.seconds;
        EXPECT_EQ(c.exact != nullptr ? c.exact : "(none)",
                  pConfig->Read("/Miscellaneous/OutOfLockDelaySeconds", "(none)")) << c.seconds;

        Device read;
        read.ResetConfiguration();
        m_pPage->SetDevice(&read);
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.seconds;
        m_pPage->SetDevice(m_pDevice.get());
        EXPECT_EQ(c.seconds, read.m_ui16OutOfLockTime);
    }
    EXPECT_TRUE(Messages().empty());
}

// Values of files edited by hand or saved by other programs, read as the
// page's fields would take them.
TEST_F(MiscTabTest, FileValuesReadAsTheFieldsTakeThem)
{
    struct Case
    {
        const char* from;
        const char* to;
        uint16_t seconds;
        float volts;
    } const cases[] = {
        {"OutOfLockDelay=3", "OutOfLockDelay=98\nOutOfLockDelaySeconds=5937", 5937, 5.0f},
        // Minutes changed since the seconds were saved hold.
        {"OutOfLockDelay=3", "OutOfLockDelay=30\nOutOfLockDelaySeconds=5937", 1800, 5.0f},
        {"OutOfLockDelay=3", "OutOfLockDelay=0\nOutOfLockDelaySeconds=1", 1, 5.0f},
        // Rounded to the hundredth, as a typed voltage is.
        {"Voltage=5.00", "Voltage=4.129", 180, 4.13f},
        {"Voltage=5.00", "Voltage=4.125", 180, 4.13f},
        {"Voltage=5.00", "Voltage=0.996", 180, 1.0f},
        {"Voltage=5.00", "Power=2.345", 180, 2.35f},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(FileWith(c.from, c.to));
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.to;
        EXPECT_EQ(c.seconds, m_pDevice->m_ui16OutOfLockTime) << c.to;
        EXPECT_FLOAT_EQ(c.volts, ByValue(m_pDevice->m_AntennaVoltage.fVoltage)) << c.to;
    }
    EXPECT_TRUE(Messages().empty());
}

// A record entered only in part, or a clock's voltage the clock does not
// take, would make a file that cannot be opened: the Save refuses it with
// the box the Write gives.
TEST_F(MiscTabTest, SaveRefusesWhatWouldNotOpenAgain)
{
    struct Case
    {
        std::function<void(MiscTabTest&, Device&)> change;
        const char* message;
    };
    const Case cases[] = {
        {[](MiscTabTest& t, Device&) { t.EventReference()->SetSelection(wxNOT_FOUND); },
         "Invalid value for Event Input Time Reference"},
        {[](MiscTabTest& t, Device&) { t.EventMode()->SetSelection(wxNOT_FOUND); },
         "Invalid value for Event Input Mode"},
        {[](MiscTabTest& t, Device&) { t.Delay()->SetValue(wxEmptyString); }, "Invalid value for Out of Lock Delay"},
        {[](MiscTabTest& t, Device& d) {
             d.m_AntennaVoltage.fVoltage = 0.5f;
             t.Page()->SetDialogValues();
         },
         "Invalid value for Antenna Voltage"},
        // Shown as 1.00, yet below what the clock takes.
        {[](MiscTabTest& t, Device& d) {
             d.m_AntennaVoltage.fVoltage = 0.996f;
             t.Page()->SetDialogValues();
         },
         "Invalid value for Antenna Voltage"},
    };
    for (const Case& c : cases)
    {
        FillDevice(*m_pDevice);
        m_pPage->SetDialogValues();
        c.change(*this, *m_pDevice);
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("");
        EXPECT_FALSE(m_pPage->WriteConfiguration(pConfig.get())) << c.message;
        EXPECT_EQ(std::vector<wxString>{c.message}, Messages());
        EXPECT_FALSE(m_pPage->GetDialogValues()) << c.message;
    }
}

// What the page keeps of a record beyond what the older keys say goes into a
// key of its own, and a file without such keys is written and read as
// before: each case saves the page and reads the file into a reset Device,
// which must then hold the record the page's Write would send.  (The
// monitor's time reference beside another board is the Options page's; the
// window tests take it through a file.)
TEST_F(MiscTabTest, KeptPartsGoThroughAFileBesideTheOlderKeys)
{
    struct Case
    {
        const char* name;
        std::function<void(Device&)> clock;   // over FillDevice
        const char* key;                      // the one new key saved, null for none
        const char* value;
        bool byVerify = false;                // brought by a verify after FillDevice's was shown
    } const cases[] = {
        {"nothing beyond the older keys", [](Device&) {}, nullptr, nullptr},
        {"a backlight value shown as Off", [](Device& d) { d.m_ui8LCDBacklight = 15; }, "/FrontPanel/LCDBacklightValue",
         "15"},
        {"Off itself", [](Device& d) { d.m_ui8LCDBacklight = 0; }, nullptr, nullptr},
        {"volts finer than hundredths, with a parameter",
         [](Device& d) { d.m_AntennaVoltage = AntennaVoltageConfig{7, 3.257f}; }, "/Antenna/VoltageAsReported",
         "7 3.257"},
        {"a parameter beside whole hundredths", [](Device& d) { d.m_AntennaVoltage = AntennaVoltageConfig{7, 4.5f}; },
         "/Antenna/VoltageAsReported", "7 4.50"},
        // Taken by the clock as 6.00 V; "Voltage" says 6.00.
        {"volts just above 6.00", [](Device& d) { d.m_AntennaVoltage = AntennaVoltageConfig{0, 6.007f}; },
         "/Antenna/VoltageAsReported", "0 6.007"},
        {"a delay parameter", [](Device& d) { d.m_CableDelay.ui8Parameter = 9; }, "/Antenna/SystemDelayParameter",
         "9"},
        {"a source word with a parameter and bits without a box",
         [](Device& d) { d.m_GNSSSource = GNSSSourceConfig{5, 0xA0 | eGNSS_GPS_COMPANION | eGNSS_GPS}; },
         "/GNSSSource/SourceWord", "5 0xE1"},
        {"GPS without 0x40", [](Device& d) { d.m_GNSSSource = GNSSSourceConfig{0, eGNSS_GPS}; },
         "/GNSSSource/SourceWord", "0 0x01"},
        // The box stays hidden, and the word with it goes as the verify
        // brought it.
        {"a hidden Galileo bit", [](Device& d) {
             d.m_GNSSSource = GNSSSourceConfig{0, eGNSS_GALILEO | eGNSS_GPS_COMPANION | eGNSS_GPS};
         },
         "/GNSSSource/SourceWord", "0 0x4D", true},
    };
    const char* const newKeys[] = {"/FrontPanel/LCDBacklightValue", "/Antenna/VoltageAsReported",
                                   "/Antenna/SystemDelayParameter", "/EventInput/MonitorTimeReference",
                                   "/GNSSSource/SourceWord"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pDevice->ResetConfiguration();
        FillDevice(*m_pDevice);
        m_pPage->ClearDialogValues();
        if (c.byVerify)
            m_pPage->SetDialogValues();
        c.clock(*m_pDevice);
        if (c.byVerify)
            m_pPage->SetStatusValues(false);
        else
            m_pPage->SetDialogValues();
        ASSERT_TRUE(m_pPage->GetDialogValues());
        const uint8_t ui8Backlight = m_pDevice->m_ui8LCDBacklight;
        const AntennaVoltageConfig voltage = m_pDevice->m_AntennaVoltage;
        const CableDelayConfig delay = m_pDevice->m_CableDelay;
        const EventInputConfig eventInput = m_pDevice->m_EventInput;
        const GNSSSourceConfig source = m_pDevice->m_GNSSSource;

        // Keys an earlier save left there go when the page holds nothing
        // for them.
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(
            "[FrontPanel]\nLCDBacklightValue=20\n[Antenna]\nVoltageAsReported=1 2.5\nSystemDelayParameter=3\n"
            "[EventInput]\nMonitorTimeReference=Local\n[GNSSSource]\nSourceWord=1 0x03\n");
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        for (const char* pszKey : newKeys)
            EXPECT_EQ(c.key != nullptr && std::string(pszKey) == c.key ? c.value : "(none)",
                      pConfig->Read(pszKey, "(none)"))
                << pszKey;

        // Opened as the window opens a file: the page cleared, the file
        // read, the page shown.
        Device read;
        read.ResetConfiguration();
        m_pPage->SetDevice(&read);
        m_pPage->ClearDialogValues();
        EXPECT_TRUE(m_pPage->ReadConfiguration(pConfig.get(), 3));
        m_pPage->SetDialogValues();
        ASSERT_TRUE(m_pPage->GetDialogValues());
        m_pPage->SetDevice(m_pDevice.get());
        EXPECT_EQ(ui8Backlight, read.m_ui8LCDBacklight);
        EXPECT_TRUE(std::memcmp(&voltage, &read.m_AntennaVoltage, sizeof(voltage)) == 0);
        EXPECT_TRUE(std::memcmp(&delay, &read.m_CableDelay, sizeof(delay)) == 0);
        EXPECT_TRUE(std::memcmp(&eventInput, &read.m_EventInput, sizeof(eventInput)) == 0);
        EXPECT_EQ(source.ui8Parameter, read.m_GNSSSource.ui8Parameter);
        EXPECT_EQ(source.ui8Mask, read.m_GNSSSource.ui8Mask);
    }
    EXPECT_TRUE(Messages().empty());

    // Records that need none of the new keys are saved as they always were.
    m_pDevice->ResetConfiguration();
    FillDevice(*m_pDevice);
    m_pPage->ClearDialogValues();
    m_pPage->SetDialogValues();
    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    wxStringOutputStream out;
    ASSERT_TRUE(pConfig->Save(out));
    EXPECT_EQ("[FrontPanel]\nLCDBacklightMode=Auto\nCDisplayFormat=DD/MM/YY\n"
              "[Antenna]\nVoltage=4.50\nSystemDelay=12345\n"
              "[EventInput]\nMode=Event\nTimeReference=Local\n"
              "[Miscellaneous]\nOutOfLockDetection=Enable\nOutOfLockDelay=10\n"
              "[GNSSSource]\nGPS=Enable\nGLONASS=Disable\nBeiDou=Enable\n",
              out.GetString());
}

// A Verify that did not report the records leaves the page knowing the
// parts no field shows, though they are not the verified clock's: a Save
// keeps them as the page held them beside the shown values, while a Write
// does not give them to that clock: it leaves the records out.
TEST_F(MiscTabTest, ASaveAfterAVerifyThatMissedTheRecordsKeepsThePartsThePageHeld)
{
    Device& d = *m_pDevice;
    FillDevice(d);
    d.m_AntennaVoltage = AntennaVoltageConfig{7, 3.257f};
    d.m_CableDelay.ui8Parameter = 9;
    d.m_GNSSSource = GNSSSourceConfig{5, 0x20 | eGNSS_GPS_COMPANION | eGNSS_GALILEO | eGNSS_GLONASS | eGNSS_GPS};
    m_pPage->SetDialogValues();
    d.m_bAntennaVoltageValid = false;
    d.m_bCableDelayValid = false;
    d.m_bGNSSSourceValid = false;
    m_pPage->SetStatusValues(false);

    std::unique_ptr<wxFileConfig> pConfig = ConfigFromText("");
    ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ("7 3.257", pConfig->Read("/Antenna/VoltageAsReported", "(missing)"));
    EXPECT_EQ("9", pConfig->Read("/Antenna/SystemDelayParameter", "(missing)"));
    EXPECT_EQ("5 0x67", pConfig->Read("/GNSSSource/SourceWord", "(missing)"));

    // A Write leaves the three records out: the volts behind the two
    // decimals and both parameters are not known for the clock verified.
    GuiTest::ClearDialogs();
    EXPECT_FALSE(m_pPage->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{UnknownPartsBox("Antenna Voltage", UnknownPartsCause::eVERIFY_MISSED)},
              Messages());
    {
        UnknownPartsCollector unknown;
        ASSERT_TRUE(m_pPage->GetDialogValues());
        std::vector<wxString> astrNamed;
        for (const UnknownPartsRecord& record : unknown.Records())
            astrNamed.push_back(record.strLabel);
        EXPECT_EQ((std::vector<wxString>{"Antenna Voltage", "System Delay", "GNSS Source"}), astrNamed);
    }
    EXPECT_FALSE(d.m_bGNSSSourceValid);
    EXPECT_FALSE(d.m_bAntennaVoltageValid);
    EXPECT_FALSE(d.m_bCableDelayValid);
}

// After a Verify that did not read them, an entry that ends where the
// control showed the record (Auto then "Off" again, 4.13 then 4.12 typed,
// detection switched off and on, the delay typed over) is still an entry:
// it goes as the program sets every entry, never with the record's exact
// value or parameter, and no record is left out.  Left alone, each is.
TEST_F(MiscTabTest, AnEntryThatEndsAsTheRecordShowedGoesAsAnEntry)
{
    Device& d = *m_pDevice;
    FillDevice(d);
    d.m_ui8LCDBacklight = 15;
    d.m_AntennaVoltage = AntennaVoltageConfig{3, 4.125f};
    d.m_CableDelay = CableDelayConfig{2, 245};
    d.m_ui16OutOfLockTime = 330;
    m_pPage->SetDialogValues();
    d.m_bLCDBacklightValid = d.m_bAntennaVoltageValid = d.m_bCableDelayValid = d.m_bOutOfLockTimeValid = false;
    d.m_bGNSSSourceValid = false;
    m_pPage->SetStatusValues(false);
    auto named = [this]() {
        UnknownPartsCollector unknown;
        EXPECT_TRUE(m_pPage->GetDialogValues());
        std::vector<wxString> astrNamed;
        for (const UnknownPartsRecord& record : unknown.Records())
            astrNamed.push_back(record.strLabel);
        return astrNamed;
    };
    EXPECT_EQ((std::vector<wxString>{"LCD Backlight", "Antenna Voltage", "System Delay", "Out of Lock Detection",
                                     "GNSS Source"}),
              named());

    PageTest::Choose(LCD(), 2);
    PageTest::Choose(LCD(), 0);
    TypeVoltage("4.13");
    TypeVoltage("4.12");
    wxCommandEvent typed(wxEVT_TEXT, SystemDelay()->GetId());
    typed.SetEventObject(SystemDelay());
    SystemDelay()->GetEventHandler()->ProcessEvent(typed);
    Click(OutOfLock(), false);
    Click(OutOfLock(), true);
    EXPECT_EQ("Off", LCD()->GetStringSelection());
    EXPECT_EQ("4.12", Voltage()->GetValue());
    EXPECT_EQ(245, SystemDelay()->GetValue());
    EXPECT_EQ(5, Delay()->GetValue());
    EXPECT_EQ(std::vector<wxString>{"GNSS Source"}, named());
    EXPECT_EQ(0, d.m_ui8LCDBacklight);
    EXPECT_EQ(0, d.m_AntennaVoltage.ui8Parameter);
    EXPECT_FLOAT_EQ(4.12f, ByValue(d.m_AntennaVoltage.fVoltage));
    EXPECT_EQ(0, d.m_CableDelay.ui8Parameter);
    EXPECT_EQ(245u, ByValue(d.m_CableDelay.ui32Delay));
    EXPECT_EQ(300, ByValue(d.m_ui16OutOfLockTime));
}

// Files edited by hand or by a program that does not know the new keys: a
// key that is there must be valid, and an older key that says otherwise
// than it holds.
TEST_F(MiscTabTest, NewKeysOfEditedFiles)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* message;   // null: read
        std::function<void(const Device&)> check;
    } const cases[] = {
        {"LCDBacklightMode=Auto", "LCDBacklightMode=Off\nLCDBacklightValue=15", nullptr,
         [](const Device& d) { EXPECT_EQ(15, d.m_ui8LCDBacklight); }},
        {"LCDBacklightMode=Auto", "LCDBacklightMode=Auto\nLCDBacklightValue=15", nullptr,
         [](const Device& d) { EXPECT_EQ(30, d.m_ui8LCDBacklight); }},
        {"LCDBacklightMode=Auto", "LCDBacklightMode=Off\nLCDBacklightValue=31",
         "Invalid 'LCDBacklightValue' value (31) in 'FrontPanel' section", nullptr},
        {"Voltage=5.00", "Voltage=5.00\nVoltageAsReported=7 4.996", nullptr,
         [](const Device& d) {
             EXPECT_EQ(7, d.m_AntennaVoltage.ui8Parameter);
             EXPECT_EQ(4.996f, ByValue(d.m_AntennaVoltage.fVoltage));
         }},
        {"Voltage=5.00", "Voltage=4.00\nVoltageAsReported=7 4.996", nullptr,
         [](const Device& d) {
             EXPECT_EQ(0, d.m_AntennaVoltage.ui8Parameter);
             EXPECT_EQ(4.0f, ByValue(d.m_AntennaVoltage.fVoltage));
         }},
        {"Voltage=5.00", "Voltage=5.00\nVoltageAsReported=7",
         "Invalid 'VoltageAsReported' value (7) in 'Antenna' section", nullptr},
        {"Voltage=5.00", "Voltage=1.00\nVoltageAsReported=0 0.996",
         "Invalid 'VoltageAsReported' value (0 0.996) in 'Antenna' section", nullptr},
        {"Voltage=5.00", "Voltage=\nVoltageAsReported=7 4.996",
         "Error reading 'Voltage' value from 'Antenna' section", nullptr},
        {"SystemDelay=100", "SystemDelay=100\nSystemDelayParameter=256",
         "Invalid 'SystemDelayParameter' value (256) in 'Antenna' section", nullptr},
        {"TimeReference=UTC", "TimeReference=UTC\nMonitorTimeReference=local", nullptr,
         [](const Device& d) { EXPECT_EQ(1, d.m_EventInput.ui8AuxBoardTimeReference); }},
        {"TimeReference=UTC", "TimeReference=UTC\nMonitorTimeReference=GPS",
         "Invalid 'MonitorTimeReference' value (GPS) in 'EventInput' section", nullptr},
        {"Mode=PPSDeviation\nTimeReference=UTC", "Mode=\nTimeReference=\nMonitorTimeReference=Local",
         "Invalid 'Mode' value () in 'EventInput' section", nullptr},
        {"Galileo=Disable", "Galileo=Disable\nSourceWord=5 0xE9", nullptr,
         [](const Device& d) {
             EXPECT_EQ(5, d.m_GNSSSource.ui8Parameter);
             EXPECT_EQ(0xE9, d.m_GNSSSource.ui8Mask);
         }},
        // GLONASS in the word, but the key says it is off.
        {"Galileo=Disable", "Galileo=Disable\nSourceWord=5 0xEB", nullptr,
         [](const Device& d) {
             EXPECT_EQ(0, d.m_GNSSSource.ui8Parameter);
             EXPECT_EQ(eGNSS_GPS | eGNSS_BEIDOU, d.m_GNSSSource.ui8Mask);
         }},
        {"Galileo=Disable", "Galileo=Disable\nSourceWord=5 0x1E9",
         "Invalid 'SourceWord' value (5 0x1E9) in 'GNSSSource' section", nullptr},
    };
    for (const Case& c : cases)
    {
        m_pDevice->ResetConfiguration();
        GuiTest::ClearDialogs();
        std::unique_ptr<wxFileConfig> pConfig = ConfigFromText(FileWith(c.from, c.to));
        EXPECT_EQ(c.message == nullptr, m_pPage->ReadConfiguration(pConfig.get(), 3)) << c.to;
        if (c.message != nullptr)
            EXPECT_EQ(std::vector<wxString>{c.message}, Messages()) << c.to;
        else
        {
            EXPECT_TRUE(Messages().empty()) << c.to;
            SCOPED_TRACE(c.to);
            c.check(*m_pDevice);
        }
    }
}
} // namespace
