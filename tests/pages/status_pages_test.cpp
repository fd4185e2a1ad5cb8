// The read-only Status and Performance pages and the hold-over uncertainty
// dialog, each on its own in a frame with a Device the test fills as a Read
// would.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Device.h"
#include "GuiTestSupport.h"
#include "HoldOverErrorInfo.h"
#include "PerformanceTab.h"
#include "StatusTab.h"

namespace
{
// NaN compares unequal to everything, itself included, so the tests check the dashes it is shown
// as and do not compare the number.
const float NaN = std::numeric_limits<float>::quiet_NaN();
// Decoded explicitly as UTF-8, so the expected text does not depend on the narrow-string
// conversion of the locale the tests run in.
const wxString SIGMA = wxString::FromUTF8("σ");
const wxString MICRO = wxString::FromUTF8("µ");

// A receiver record of the kind that tracks Galileo (kind 0, version 3.01).
void SetGalileoReceiver(Device& device, bool bGalileo)
{
    // Zeroing the record first makes its text fields empty strings, and a second call in one test
    // starts without remains of the first.
    std::memset(&device.m_GNSSReceiverInfo, 0, sizeof(device.m_GNSSReceiverInfo));
    // The two variants differ in kind and version text: kind 0 with "3.01" makes the Status page
    // show its Galileo row, kind 1 with an empty version hides it.
    device.m_GNSSReceiverInfo.ui8Kind = bGalileo ? 0 : 1;
    std::strcpy(device.m_GNSSReceiverInfo.Text.szFirmwareVersion, bGalileo ? "3.01" : "");
    device.m_bGNSSReceiverInfoValid = true;
}

// A page keeps the Device pointer it is given here. A test therefore changes fields of m_Device
// and calls SetDialogValues to bring them onto the page; a changed field alone alters no text.
template <class Page>
class PageTest : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Page");
        // The page is a child of the frame, so wxWidgets deletes it together with the frame; the
        // fixture must not delete it itself.
        m_pPage = new Page(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &m_Device);
        m_pFrame->Show();
    }

    // Finds a text anywhere below the page by window name. A wrong name or another kind of window
    // is reported with the name, but the null pointer is still returned. The three helpers below
    // use the result at once, so they need a name that exists.
    wxStaticText* Text(const wxString& strName)
    {
        wxStaticText* pText = dynamic_cast<wxStaticText*>(m_pPage->FindWindow(strName));
        EXPECT_NE(nullptr, pText) << strName;
        return pText;
    }
    wxString Value(const wxString& strName) { return Text(strName)->GetLabel(); }
    // IsThisEnabled reads the control's own flag. IsEnabled would also be false when merely a
    // parent is disabled, and could not tell whether the page greyed this text itself.
    bool Enabled(const wxString& strName) { return Text(strName)->IsThisEnabled(); }
    // IsShown likewise gives the control's own state, whether or not the frame around it is
    // visible.
    bool Shown(const wxString& strName) { return Text(strName)->IsShown(); }

    Device m_Device;
    wxFrame* m_pFrame = nullptr;
    Page* m_pPage = nullptr;
};

// ---------------------------------------------------------------------------
// Status page

// Value texts of the Status page, by window name.
const char* const MODE = "ID_STATICTEXT6";
const char* const LOCK_STATE = "ID_STATICTEXT25";
const char* const TIME = "ID_STATICTEXT27";
const char* const TIME_QUALITY = "ID_STATICTEXT8";
const char* const SUPPLY_A_LABEL = "ID_STATICTEXT15";
const char* const SUPPLY_A = "ID_STATICTEXT21";
const char* const SUPPLY_B_LABEL = "ID_STATICTEXT20";
const char* const SUPPLY_B = "ID_STATICTEXT22";
const char* const ANTENNA_STATUS = "ID_STATICTEXT2";
const char* const ANTENNA_POWER = "ID_STATICTEXT4";
const char* const LONGITUDE = "ID_STATICTEXT10";
const char* const LATITUDE = "ID_STATICTEXT12";
const char* const ELEVATION = "ID_STATICTEXT14";
// Tracking and signal/noise texts of GPS, GLONASS, BeiDou, Galileo.
const char* const TRACKING[] = {"ID_STATICTEXT17", "ID_STATICTEXT19", "ID_STATICTEXT35",
                                "ID_STATICTEXT29"};
// Uses the same index as TRACKING, so one n picks both figures of a satellite system; index 3 is
// Galileo in both.
const char* const SIGNAL_NOISE[] = {"ID_STATICTEXT32", "ID_STATICTEXT33", "ID_STATICTEXT36",
                                    "ID_STATICTEXT34"};
const char* const GALILEO_LABEL = "ID_STATICTEXT28";

// The Galileo pair is left out because its row is hidden until the receiver is known to track
// Galileo. Tests that show the row check TRACKING[3] and SIGNAL_NOISE[3] on their own.
const char* const ALL_VALUES[] = {MODE,      LOCK_STATE,  TIME,           TIME_QUALITY,
                                  SUPPLY_A,  SUPPLY_B,    ANTENNA_STATUS, ANTENNA_POWER,
                                  LONGITUDE, LATITUDE,    ELEVATION,      TRACKING[0],
                                  TRACKING[1], TRACKING[2], SIGNAL_NOISE[0], SIGNAL_NOISE[1],
                                  SIGNAL_NOISE[2]};

class StatusTabTest : public PageTest<StatusTab>
{
protected:
    // Everything a Read of a locked clock delivers.
    void FillLockedClock()
    {
        // Fills the records and their valid flags but not the receiver record, so the Galileo row
        // stays hidden until a test also calls SetGalileoReceiver.
        Device& d = m_Device;
        // Lock mode 4 is shown as "Demo Learn" and lock state 2 as "Locked".
        d.m_PositionLock = {4, 2};
        d.m_bPositionLockValid = true;
        // The learn record has a mode of its own, apart from the lock mode above; it decides
        // whether the progress is appended.
        d.m_PositionLearn.ui8PositionMode = 4;
        d.m_PositionLearn.ui32LearnCount = 3600;
        d.m_PositionLearn.ui32LearnTotal = 86400;
        d.m_bPositionLearnValid = true;
        d.m_DeviceDateTime.ui16Year = 2024;
        d.m_DeviceDateTime.ui8Month = 5;
        d.m_DeviceDateTime.ui8Day = 6;
        d.m_DeviceDateTime.ui8Hour = 7;
        d.m_DeviceDateTime.ui8Minute = 8;
        d.m_DeviceDateTime.ui8Second = 9;
        d.m_bDeviceTimeValid = true;
        d.m_fTimeQuality = 1.234f;
        d.m_bTimeQualityValid = true;
        d.m_fAccuracyConfidenceFactor = 3.0f;
        d.m_bAccuracyConfidenceFactorValid = true;
        d.m_ui8PowerSupply = 3;
        d.m_bPowerSupplyValid = true;
        // Chosen to show rounding to one decimal: 12.04 becomes 12.0V and 23.96 becomes 24.0V,
        // where cutting off would give 23.9V.
        d.m_afPowerSupplyVoltage[0] = 12.04f;
        d.m_afPowerSupplyVoltage[1] = 23.96f;
        d.m_bPowerSupplyVoltageValid = true;
        d.m_AntennaStatus = {2, 5.0f, 24.5f};
        d.m_bAntennaStatusValid = true;
        // The voltage and current have a flag apart from the antenna status flag, though all three
        // values sit in one record.
        d.m_bAntennaVoltageValid = true;
        // Angles are signed thousandths of an arc second, 3600000 to the degree. This one is
        // -441015250, shown as 122° 30' 15.250" W; a negative longitude is west, a negative
        // latitude south.
        d.m_Position.i32Longitude = -(122 * 3600000 + 30 * 60000 + 15250);
        d.m_Position.i32Latitude = 45 * 3600000 + 500;
        // The elevation is in hundredths of a metre: 12345 is shown as 123.45m.
        d.m_Position.i32Elevation = 12345;
        d.m_Position.ui8SatellitesGPS = 9;
        d.m_Position.ui8SatellitesGLONASS = 7;
        d.m_Position.ui8SatellitesGalileo = 5;
        d.m_Position.ui8SatellitesBeiDou = 11;
        d.m_bPositionValid = true;
        // After the leading 0 the values follow the order of SIGNAL_NOISE: 45 GPS, 40 GLONASS, 38
        // BeiDou, 36 Galileo.
        d.m_SignalToNoise = {0, 45, 40, 38, 36};
        d.m_bSignalToNoiseValid = true;
        // All four systems selected. The masks used further down show that 0x04 is Galileo and
        // 0x08 BeiDou, the reverse of their order in TRACKING.
        d.m_GNSSSource.ui8Mask = 0x0F;
        d.m_bGNSSSourceValid = true;
    }
};

// Checks the state the constructor leaves, since nothing has called SetDialogValues yet.
TEST_F(StatusTabTest, BeforeAnyReadEverythingIsEmptyAndDisabled)
{
    for (const char* pszName : ALL_VALUES)
    {
        // Trim drops trailing blanks, so a label that starts out as spaces counts as empty. After
        // ClearDialogValues the texts are compared untrimmed.
        EXPECT_EQ("", Value(pszName).Trim()) << pszName;
        EXPECT_FALSE(Enabled(pszName)) << pszName;
    }
    EXPECT_FALSE(Shown(GALILEO_LABEL));
    EXPECT_FALSE(Shown(TRACKING[3]));
    EXPECT_FALSE(Shown(SIGNAL_NOISE[3]));
    EXPECT_TRUE(Shown(SUPPLY_A_LABEL) && Shown(SUPPLY_A) && Shown(SUPPLY_B_LABEL) && Shown(SUPPLY_B));
}

TEST_F(StatusTabTest, ShowsALockedClock)
{
    FillLockedClock();
    m_pPage->SetDialogValues();
    EXPECT_EQ("Demo Learn (3600 of 86400)", Value(MODE));
    EXPECT_EQ("Locked", Value(LOCK_STATE));
    EXPECT_EQ("UTC 2024-05-06 07:08:09", Value(TIME));
    EXPECT_EQ("1.23ns, 3.00" + SIGMA, Value(TIME_QUALITY));
    EXPECT_EQ("12.0V", Value(SUPPLY_A));
    EXPECT_EQ("24.0V", Value(SUPPLY_B));
    EXPECT_EQ(Device::GetAntennaStatusText(2), Value(ANTENNA_STATUS));
    EXPECT_EQ("5.00V, 24.50mA", Value(ANTENNA_POWER));
    EXPECT_EQ(wxString::FromUTF8("122° 30' 15.250\" W"), Value(LONGITUDE));
    EXPECT_EQ(wxString::FromUTF8("45° 0' 0.500\" N"), Value(LATITUDE));
    EXPECT_EQ("123.45m", Value(ELEVATION));
    // Three systems only: without a receiver record the fourth row is hidden.
    const char* const apszTracking[] = {"9", "7", "11"};
    const char* const apszSignalNoise[] = {"45", "40", "38"};
    for (int n = 0; n < 3; ++n)
    {
        EXPECT_EQ(apszTracking[n], Value(TRACKING[n]));
        EXPECT_EQ(apszSignalNoise[n], Value(SIGNAL_NOISE[n]));
    }
    for (const char* pszName : ALL_VALUES)
        EXPECT_TRUE(Enabled(pszName)) << pszName;

    // Clearing empties the texts and keeps the rows as they are.
    m_pPage->ClearDialogValues();
    for (const char* pszName : ALL_VALUES)
        EXPECT_EQ("", Value(pszName)) << pszName;
}

// The mode's name comes from the lock record, the progress from the learn record. With lock mode 2
// and learn mode 1 the text is the name of mode 2 followed by " (10 of 20)".
TEST_F(StatusTabTest, ModeAppendsLearnProgressByTheLearnRecordsOwnMode)
{
    const struct
    {
        uint8_t ui8LockMode;
        bool bLearnValid;
        uint8_t ui8LearnMode;
        bool bProgress;
    } aCases[] = {{4, true, 4, true}, {2, true, 1, true}, {1, true, 2, false},
                  {1, false, 1, false}, {4, true, 0, false}};
    // All cases run on one page, so the third, which expects no progress, also proves that the
    // progress text of the second is gone.
    for (const auto& c : aCases)
    {
        m_Device.m_PositionLock = {c.ui8LockMode, 2};
        m_Device.m_bPositionLockValid = true;
        m_Device.m_PositionLearn.ui8PositionMode = c.ui8LearnMode;
        m_Device.m_PositionLearn.ui32LearnCount = 10;
        m_Device.m_PositionLearn.ui32LearnTotal = 20;
        m_Device.m_bPositionLearnValid = c.bLearnValid;
        m_pPage->SetDialogValues();
        const wxString strMode = Device::GetPositionModeText(c.ui8LockMode);
        EXPECT_EQ(c.bProgress ? strMode + " (10 of 20)" : strMode, Value(MODE))
            << int(c.ui8LockMode) << "/" << int(c.ui8LearnMode);
    }
}

// The time and the antenna's figures come from records of their own: a read
// that did not bring one shows no figure from an earlier clock.
TEST_F(StatusTabTest, TimeAndAntennaFiguresNeedTheirOwnRecords)
{
    FillLockedClock();
    m_pPage->SetDialogValues();
    EXPECT_EQ("UTC 2024-05-06 07:08:09", Value(TIME));
    EXPECT_EQ("5.00V, 24.50mA", Value(ANTENNA_POWER));

    // m_bAntennaVoltageValid stays true on purpose: the missing status record alone must empty the
    // voltage and current.
    m_Device.m_bDeviceTimeValid = false;
    m_Device.m_bAntennaStatusValid = false;
    m_pPage->SetDialogValues();
    EXPECT_EQ("", Value(TIME));
    EXPECT_FALSE(Enabled(TIME));
    EXPECT_EQ("", Value(ANTENNA_POWER));
    EXPECT_EQ("", Value(ANTENNA_STATUS));
    // The mode is still enabled, so the texts above were greyed one by one and not by disabling
    // all the values.
    EXPECT_TRUE(Enabled(MODE));
}

TEST_F(StatusTabTest, TimeQualityForms)
{
    // An invalid factor adds dashes without a comma, a NaN factor adds them after one. An invalid
    // quality empties the text even with a good factor. Infinity is printed as "inf", so dashes
    // stand for NaN and not for every value that is not finite.
    const struct
    {
        float fQuality;
        bool bQualityValid;
        float fFactor;
        bool bFactorValid;
        wxString strText;
    } aCases[] = {
        {1.234f, true, 3.0f, true, "1.23ns, 3.00" + SIGMA},
        {1.234f, true, 3.0f, false, "1.23ns-----"},
        {NaN, true, 3.0f, true, "-----, 3.00" + SIGMA},
        {1.5f, true, NaN, true, "1.50ns, -----"},
        {1.5f, false, 3.0f, true, ""},
        {std::numeric_limits<float>::infinity(), true, 1.0f, true, "infns, 1.00" + SIGMA},
    };
    for (const auto& c : aCases)
    {
        m_Device.m_fTimeQuality = c.fQuality;
        m_Device.m_bTimeQualityValid = c.bQualityValid;
        m_Device.m_fAccuracyConfidenceFactor = c.fFactor;
        m_Device.m_bAccuracyConfidenceFactorValid = c.bFactorValid;
        m_pPage->SetDialogValues();
        EXPECT_EQ(c.strText, Value(TIME_QUALITY));
        // The text is enabled by the flag of the quality alone; a missing factor does not grey it.
        EXPECT_EQ(c.bQualityValid, Enabled(TIME_QUALITY));
    }
}

TEST_F(StatusTabTest, PowerSupplyConfigurationChoosesTheRows)
{
    // NaN in A and a number in B let the end of the test prove that the dashes stay in one row.
    // Hiding a row depends on the configuration, not on its voltage.
    m_Device.m_afPowerSupplyVoltage[0] = NaN;
    m_Device.m_afPowerSupplyVoltage[1] = 11.96f;
    m_Device.m_bPowerSupplyVoltageValid = true;
    // Value 1 shows supply A alone, 2 supply B alone, and 3 both; 0 names neither supply and also
    // shows both.
    const struct
    {
        uint8_t ui8Supply;
        bool bA;
        bool bB;
    } aCases[] = {{1, true, false}, {2, false, true}, {3, true, true}, {0, true, true}};
    for (const auto& c : aCases)
    {
        m_Device.m_ui8PowerSupply = c.ui8Supply;
        m_Device.m_bPowerSupplyValid = true;
        m_pPage->SetDialogValues();
        EXPECT_EQ(c.bA, Shown(SUPPLY_A_LABEL) && Shown(SUPPLY_A)) << int(c.ui8Supply);
        EXPECT_EQ(c.bB, Shown(SUPPLY_B_LABEL) && Shown(SUPPLY_B)) << int(c.ui8Supply);
        // A hidden row takes no room.
        EXPECT_EQ(c.bA, Text(SUPPLY_A)->GetContainingSizer()->IsShown(Text(SUPPLY_A)));
    }
    // Without a valid configuration both rows show, whatever an earlier
    // configuration hid.
    m_Device.m_ui8PowerSupply = 1;
    // This fill hides row B. The next one has the flag off and the value still at 1, so B can come
    // back only if the page checks the flag before the value.
    m_pPage->SetDialogValues();
    m_Device.m_bPowerSupplyValid = false;
    m_pPage->SetDialogValues();
    EXPECT_TRUE(Shown(SUPPLY_A));
    EXPECT_TRUE(Shown(SUPPLY_B));
    // A NaN voltage shows dashes in its own row only.
    EXPECT_EQ("-----", Value(SUPPLY_A));
    EXPECT_EQ("12.0V", Value(SUPPLY_B));
}

TEST_F(StatusTabTest, PositionIsDashedWhileAcquiringTime)
{
    FillLockedClock();
    // Lock state 0 replaces the position by dashes although the position record is still marked
    // valid.
    m_Device.m_PositionLock.ui8LockState = 0;
    // Leaves GPS and GLONASS selected. BeiDou then shows "--" although the record still holds 11
    // satellites for it.
    m_Device.m_GNSSSource.ui8Mask = 0x03;
    m_pPage->SetDialogValues();
    EXPECT_EQ(wxString::FromUTF8("---° --' --.---\""), Value(LONGITUDE));
    EXPECT_EQ(wxString::FromUTF8("---° --' --.---\""), Value(LATITUDE));
    EXPECT_EQ("----", Value(ELEVATION));
    // The satellite figures are still shown, for the selected systems only.
    EXPECT_EQ("9", Value(TRACKING[0]));
    EXPECT_EQ("7", Value(TRACKING[1]));
    EXPECT_EQ("--", Value(TRACKING[2]));
    EXPECT_EQ("--", Value(SIGNAL_NOISE[2]));

    // Without the position record nothing of it is shown.
    m_Device.m_bPositionValid = false;
    m_pPage->SetDialogValues();
    EXPECT_EQ("", Value(LONGITUDE));
    EXPECT_EQ("", Value(TRACKING[0]));
    EXPECT_FALSE(Enabled(TRACKING[0]));
    EXPECT_EQ("45", Value(SIGNAL_NOISE[0]));
}

TEST_F(StatusTabTest, AnglesAndElevation)
{
    // With -1 the degrees, minutes and whole seconds are all 0, so the S can come only from the
    // sign of the raw value. Zero counts as east. The third longitude is -1295999999, one
    // thousandth of a second short of a full circle, and must not round up to 60 seconds.
    const struct
    {
        int32_t i32Longitude;
        int32_t i32Latitude;
        int32_t i32Elevation;
        const char* pszLongitude;
        const char* pszLatitude;
        const char* pszElevation;
    } aCases[] = {
        {0, -1, -250, "0° 0' 0.000\" E", "0° 0' 0.001\" S", "-2.50m"},
        {180 * 3600000, -(90 * 3600000), 0, "180° 0' 0.000\" E", "90° 0' 0.000\" S", "0.00m"},
        {-(359 * 3600000 + 59 * 60000 + 59999), 1, 9999999, "359° 59' 59.999\" W",
         "0° 0' 0.001\" N", "99999.99m"},
    };
    FillLockedClock();
    for (const auto& c : aCases)
    {
        m_Device.m_Position.i32Longitude = c.i32Longitude;
        m_Device.m_Position.i32Latitude = c.i32Latitude;
        m_Device.m_Position.i32Elevation = c.i32Elevation;
        m_pPage->SetDialogValues();
        EXPECT_EQ(wxString::FromUTF8(c.pszLongitude), Value(LONGITUDE));
        EXPECT_EQ(wxString::FromUTF8(c.pszLatitude), Value(LATITUDE));
        EXPECT_EQ(c.pszElevation, Value(ELEVATION));
    }
}

TEST_F(StatusTabTest, GalileoRowOnlyForAReceiverThatTracksIt)
{
    FillLockedClock();
    // The row must stay hidden although the position record holds 5 Galileo satellites and the
    // mask selects the system.
    SetGalileoReceiver(m_Device, false);
    m_pPage->SetDialogValues();
    EXPECT_FALSE(Shown(GALILEO_LABEL));
    EXPECT_FALSE(Shown(TRACKING[3]));
    // Neither filled nor enabled while hidden.
    EXPECT_EQ("", Value(TRACKING[3]).Trim());
    EXPECT_FALSE(Enabled(TRACKING[3]));

    SetGalileoReceiver(m_Device, true);
    m_pPage->SetDialogValues();
    EXPECT_TRUE(Shown(GALILEO_LABEL));
    EXPECT_TRUE(Shown(TRACKING[3]) && Shown(SIGNAL_NOISE[3]));
    EXPECT_EQ("5", Value(TRACKING[3]));
    EXPECT_EQ("36", Value(SIGNAL_NOISE[3]));
    EXPECT_TRUE(Enabled(TRACKING[3]));

    // The row stays visible with dashes: the receiver decides whether it is shown, the mask
    // whether it has figures. BeiDou keeps its 11 because bit 0x08 is still set.
    m_Device.m_GNSSSource.ui8Mask = 0x0B;   // Galileo not selected
    m_pPage->SetDialogValues();
    EXPECT_EQ("--", Value(TRACKING[3]));
    EXPECT_EQ("11", Value(TRACKING[2]));
}

TEST_F(StatusTabTest, FailedReadClearsAndGreysTheGalileoFiguresWithTheRest)
{
    FillLockedClock();
    SetGalileoReceiver(m_Device, true);
    m_pPage->SetDialogValues();
    // Makes sure there are figures to clear; on a row that was never filled the checks below would
    // pass without proving anything.
    ASSERT_EQ("5", Value(TRACKING[3]));
    ASSERT_TRUE(Enabled(SIGNAL_NOISE[3]));

    // What the frame does after a failed read: the model forgets the clock
    // (and with it the receiver), then every page is cleared and disabled.
    m_Device.ResetConfiguration();
    m_pPage->ClearDialogValues();
    m_pPage->EnableControls(false);
    for (const char* pszName : {TRACKING[3], SIGNAL_NOISE[3]})
    {
        EXPECT_EQ("", Value(pszName)) << pszName;
        EXPECT_FALSE(Enabled(pszName)) << pszName;
    }
    for (const char* pszName : ALL_VALUES)
        EXPECT_EQ("", Value(pszName)) << pszName;
}

TEST_F(StatusTabTest, AntennaValuesFollowTheirFlags)
{
    FillLockedClock();
    // A NaN current is dashed in its own half of the text, and the voltage beside it stays.
    m_Device.m_AntennaStatus.fCurrent = NaN;
    m_Device.m_bAntennaVoltageValid = true;
    m_pPage->SetDialogValues();
    EXPECT_EQ("5.00V, -----", Value(ANTENNA_POWER));

    m_Device.m_bAntennaVoltageValid = false;
    m_pPage->SetDialogValues();
    EXPECT_EQ("", Value(ANTENNA_POWER));
    EXPECT_FALSE(Enabled(ANTENNA_POWER));
    // Without the voltage flag the status is greyed as well, but its text stays because the status
    // record is still valid.
    EXPECT_FALSE(Enabled(ANTENNA_STATUS));
    EXPECT_EQ(Device::GetAntennaStatusText(2), Value(ANTENNA_STATUS));
}

// ---------------------------------------------------------------------------
// Performance page

const char* const POWER_CYCLES = "ID_STATICTEXT2";
// These names repeat ones used for the Status page, where ID_STATICTEXT6 is the mode. They do not
// clash because Text searches only below the page of its own fixture.
const char* const PREVIOUS_RUN_TIME = "ID_STATICTEXT4";
const char* const CURRENT_RUN_TIME = "ID_STATICTEXT6";
const char* const TOTAL_RUN_TIME = "ID_STATICTEXT8";
const char* const PERFORMANCE_TIME_QUALITY = "ID_STATICTEXT10";

class PerformanceTabTest : public PageTest<PerformanceTab>
{
protected:
    // The hold-over cells in creation order: per grid row the name and value
    // cells of the three interval groups.
    std::vector<wxStaticText*> Cells()
    {
        std::vector<wxStaticText*> apCells;
        // GetChildren lists the children in the order they were created. The hold-over cells carry
        // the default wxStaticText name, while the texts above have ID_ names and are skipped.
        for (wxWindow* pChild : m_pPage->GetChildren())
        {
            if (pChild->GetName() == "staticText")
                apCells.push_back(dynamic_cast<wxStaticText*>(pChild));
        }
        return apCells;
    }
    // Intervals run down the five rows and then on to the next group, while cells are created row
    // by row, six to a row. Interval 7 is in row 2 of group 1: 2 * 6 + 1 * 2 = 14 is its name and
    // 15 its value.
    wxString CellName(int nInterval) { return Cells()[(nInterval % 5) * 6 + (nInterval / 5) * 2]->GetLabel(); }
    wxString CellValue(int nInterval)
    {
        return Cells()[(nInterval % 5) * 6 + (nInterval / 5) * 2 + 1]->GetLabel();
    }

    // Gives every interval the same element, so one expected text serves all of them.
    void FillHoldover(float fFactor, float fCoefficient, float fElement)
    {
        m_Device.m_fAccuracyConfidenceFactor = fFactor;
        m_Device.m_bAccuracyConfidenceFactorValid = true;
        for (float& fValue : m_Device.m_afHoldoverTable)
            fValue = fElement;
        // Element 13 is the coefficient behind the base figure, not an interval. It is set after
        // the loop because the loop overwrites it too.
        m_Device.m_afHoldoverTable[13] = fCoefficient;
        m_Device.m_bHoldoverTableValid = true;
    }
};

TEST_F(PerformanceTabTest, HoldoverGridReadsDownThreeGroups)
{
    // CellName and CellValue index the vector unchecked, so a wrong number of cells ends the test
    // here.
    ASSERT_EQ(30u, Cells().size());
    const char* const apszNames[] = {"15 minutes", "30 minutes", "60 minutes", "2 hours",
                                     "4 hours",    "8 hours",    "12 hours",   "24 hours",
                                     "2 days",     "4 days",     "7 days",     "14 days",
                                     "30 days",    "",           ""};
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(apszNames[n], CellName(n)) << n;
    for (const char* pszName : {POWER_CYCLES, PREVIOUS_RUN_TIME, CURRENT_RUN_TIME, TOTAL_RUN_TIME,
                                PERFORMANCE_TIME_QUALITY})
    {
        EXPECT_EQ("", Value(pszName).Trim()) << pszName;
        EXPECT_FALSE(Enabled(pszName)) << pszName;
    }
}

TEST_F(PerformanceTabTest, RunTimesInWords)
{
    m_Device.m_RunTime.ui16PowerCycles = 65535;
    m_Device.m_RunTime.ui32PreviousRunTime = 0;
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit.
    m_Device.m_RunTime.ui32CurrentRunTime = 90061;
    // The largest 32-bit count: 49710 days take 4294944000 seconds, and the remaining 23295 are 6
    // hours, 28 minutes and 15 seconds. Days are padded to three places and grow beyond them; the
    // other units take two.
    m_Device.m_RunTime.ui32TotalRunTime = 0xFFFFFFFFu;
    m_Device.m_bRunTimeValid = true;
    m_pPage->SetDialogValues();
    EXPECT_EQ("65535", Value(POWER_CYCLES));
    EXPECT_EQ("  0 days  0 hours  0 minutes  0 seconds", Value(PREVIOUS_RUN_TIME));
    EXPECT_EQ("  1 days  1 hours  1 minutes  1 seconds", Value(CURRENT_RUN_TIME));
    EXPECT_EQ("49710 days  6 hours 28 minutes 15 seconds", Value(TOTAL_RUN_TIME));
    EXPECT_TRUE(Enabled(TOTAL_RUN_TIME));
    // Run time valid, time quality not: its text is empty and greyed.
    EXPECT_EQ("", Value(PERFORMANCE_TIME_QUALITY));
    EXPECT_FALSE(Enabled(PERFORMANCE_TIME_QUALITY));

    m_Device.m_fTimeQuality = 1.234f;
    m_Device.m_bTimeQualityValid = true;
    m_pPage->SetDialogValues();
    EXPECT_EQ("1.23ns-----", Value(PERFORMANCE_TIME_QUALITY));
    EXPECT_TRUE(Enabled(PERFORMANCE_TIME_QUALITY));

    // Here SetDialogValues itself has to remove the old run times, as ClearDialogValues is not
    // called.
    m_Device.ResetConfiguration();
    m_pPage->SetDialogValues();
    EXPECT_EQ("", Value(TOTAL_RUN_TIME));
    EXPECT_FALSE(Enabled(TOTAL_RUN_TIME));
}

TEST_F(PerformanceTabTest, HoldoverUncertaintyUnits)
{
    // The figure is the element plus the 20 ns base, put into a larger unit as it grows: 1480 + 20
    // = 1500 ns reads 1.50 µs, and 2499980 + 20 reads 2.50 ms. Numbers are padded to six places so
    // the units line up.
    const struct
    {
        float fElement;
        wxString strText;
    } aCases[] = {
        {100.0f, "120.00 ns"},
        {1480.0f, "  1.50 " + MICRO + "s"},
        {2499980.0f, "  2.50 ms"},
        {3000000000.0f, "  3.00 s"},
        {-1000.0f, "-980.00 ns"},
        {NaN, "--------"},
    };
    for (const auto& c : aCases)
    {
        FillHoldover(1.0f, 4.375f, c.fElement);   // base 20 ns
        EXPECT_EQ(c.strText, m_pPage->HoldoverUncertaintyText(3)) << c.fElement;
    }

    // A base of exactly 0, or no confidence factor: no figure.
    FillHoldover(1.0f, -15.625f, 100.0f);
    EXPECT_EQ("", m_pPage->HoldoverUncertaintyText(0));
    FillHoldover(1.0f, 4.375f, 100.0f);
    m_Device.m_bAccuracyConfidenceFactorValid = false;
    EXPECT_EQ("", m_pPage->HoldoverUncertaintyText(0));
    // Restored so that the missing table alone accounts for the next empty text.
    m_Device.m_bAccuracyConfidenceFactorValid = true;
    m_Device.m_bHoldoverTableValid = false;
    EXPECT_EQ("", m_pPage->HoldoverUncertaintyText(0));
}

TEST_F(PerformanceTabTest, HoldoverCellsShowOnlyTheLastTableAndFollowTheOscillator)
{
    FillHoldover(1.0f, 4.375f, 100.0f);
    m_Device.m_ui8OscillatorType = 1;
    m_Device.m_bOscillatorTypeValid = true;
    m_pPage->SetDialogValues();
    EXPECT_EQ("120.00 ns", CellValue(0));
    EXPECT_EQ("30 days", CellName(12));
    EXPECT_EQ("120.00 ns", CellValue(12));

    // An oscillator of type 0, or one the read did not name, gives no
    // 30-day figure.
    for (bool bTypeValid : {true, false})
    {
        m_Device.m_ui8OscillatorType = bTypeValid ? 0 : 1;
        m_Device.m_bOscillatorTypeValid = bTypeValid;
        m_pPage->SetDialogValues();
        EXPECT_EQ("", CellName(12)) << bTypeValid;
        EXPECT_EQ("", CellValue(12)) << bTypeValid;
        EXPECT_EQ("14 days", CellName(11)) << bTypeValid;
        EXPECT_EQ("120.00 ns", CellValue(11)) << bTypeValid;
    }

    // Clearing, or a read without a hold-over table, leaves no figure.
    m_pPage->ClearDialogValues();
    for (int n = 0; n < 13; ++n)
        EXPECT_EQ("", CellValue(n)) << n;
    // Clearing brings back the 30-day name that the last oscillator had blanked.
    EXPECT_EQ("30 days", CellName(12));
    // Fills the cells again first, so the next call has old figures to remove.
    m_pPage->SetDialogValues();
    m_Device.m_bHoldoverTableValid = false;
    m_pPage->SetDialogValues();
    for (int n = 0; n < 13; ++n)
        EXPECT_EQ("", CellValue(n)) << n;

    FillHoldover(1.0f, 4.375f, 1480.0f);
    m_Device.m_ui8OscillatorType = 2;
    m_Device.m_bOscillatorTypeValid = true;
    m_pPage->SetDialogValues();
    EXPECT_EQ("30 days", CellName(12));
    EXPECT_EQ("  1.50 " + MICRO + "s", CellValue(12));
    // The two cells past the last interval are never written.
    EXPECT_EQ("", CellName(13));
    EXPECT_EQ("", CellValue(14).Trim());
}

// ---------------------------------------------------------------------------
// Hold-over uncertainty dialog

class HoldOverErrorInfoTest : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        // The dialog gets no parent and is not shown; its grid can be filled and read all the
        // same.
        m_pDialog = new HoldOverErrorInfo(nullptr);
        m_pGrid = dynamic_cast<wxGrid*>(m_pDialog->FindWindow("ID_GRID1"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pGrid
        // unchecked.
        ASSERT_NE(nullptr, m_pGrid);
    }

    // The same numbers as on the Performance page: 100 plus a base of 20 gives 120 ns. The run
    // time flag is set too because the dialog stays empty without it, while the page's cells do
    // not need it.
    void Fill(uint8_t ui8Oscillator)
    {
        m_Device.m_fAccuracyConfidenceFactor = 1.0f;
        m_Device.m_bAccuracyConfidenceFactorValid = true;
        for (float& fValue : m_Device.m_afHoldoverTable)
            fValue = 100.0f;
        m_Device.m_afHoldoverTable[13] = 4.375f;
        m_Device.m_bHoldoverTableValid = true;
        m_Device.m_bRunTimeValid = true;
        m_Device.m_ui8OscillatorType = ui8Oscillator;
    }

    Device m_Device;
    HoldOverErrorInfo* m_pDialog = nullptr;
    wxGrid* m_pGrid = nullptr;
};

TEST_F(HoldOverErrorInfoTest, ListsTheIntervalsInNanoseconds)
{
    EXPECT_EQ("Holdover Estimated Uncertainty", m_pDialog->GetTitle());
    EXPECT_EQ("Interval", m_pGrid->GetColLabelValue(0));
    EXPECT_EQ("Uncertainty (ns)", m_pGrid->GetColLabelValue(1));

    Fill(1);
    // Dashes one row only; row 5 below still has its figure.
    m_Device.m_afHoldoverTable[4] = NaN;
    m_pDialog->SetHoldoverData(&m_Device);
    // Stops before cells are read from rows the grid does not have. Type 1 includes the 30-day
    // row, type 0 further down ends at 14 days with 12 rows.
    ASSERT_EQ(13, m_pGrid->GetNumberRows());
    EXPECT_EQ("15 minutes", m_pGrid->GetCellValue(0, 0));
    EXPECT_EQ("120.000000", m_pGrid->GetCellValue(0, 1));
    EXPECT_EQ("-----", m_pGrid->GetCellValue(4, 1));
    EXPECT_EQ("120.000000", m_pGrid->GetCellValue(5, 1));
    EXPECT_EQ("30 days", m_pGrid->GetCellValue(12, 0));

    // A second fill replaces the table instead of adding rows below it.
    Fill(0);
    m_pDialog->SetHoldoverData(&m_Device);
    ASSERT_EQ(12, m_pGrid->GetNumberRows());
    EXPECT_EQ("14 days", m_pGrid->GetCellValue(11, 0));
    EXPECT_EQ("120.000000", m_pGrid->GetCellValue(4, 1));
}

TEST_F(HoldOverErrorInfoTest, NothingWithoutItsData)
{
    m_pDialog->SetHoldoverData(nullptr);
    EXPECT_EQ(0, m_pGrid->GetNumberRows());
    // Pointers to members let one loop switch off each flag in turn. Fill sets all three again on
    // every pass, so exactly one is missing each time.
    for (bool Device::*pFlag : {&Device::m_bAccuracyConfidenceFactorValid,
                                &Device::m_bHoldoverTableValid, &Device::m_bRunTimeValid})
    {
        Fill(1);
        m_Device.*pFlag = false;
        m_pDialog->SetHoldoverData(&m_Device);
        EXPECT_EQ(0, m_pGrid->GetNumberRows());
    }
}
}
