// The Version page on its own in a frame: the clock's and the receiver's
// identity from the Device, which receiver rows show, and the "DeviceInfo"
// and "Receiver" groups it writes into a configuration file.

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Device.h"
#include "GuiTestSupport.h"
#include "status_pages_support.h"
#include "VersionTab.h"

namespace
{
// The page's controls are looked up by window name. The numbers in these names do not follow the
// order of the rows, so a value is tied to its meaning only here.
const char* const MODEL = "ID_STATICTEXT16";
const char* const SERIAL_NUMBER = "ID_STATICTEXT8";
const char* const OVERALL_VERSION = "ID_STATICTEXT2";
const char* const VERSION_DATE = "ID_STATICTEXT14";
const char* const PRIMARY_VERSION = "ID_STATICTEXT4";
const char* const SECONDARY_VERSION = "ID_STATICTEXT6";
const char* const RX_FIRMWARE_VERSION = "ID_STATICTEXT10";
const char* const RX_HARDWARE_VERSION = "ID_STATICTEXT22";
const char* const RX_FIRMWARE_REVISION = "ID_STATICTEXT18";
const char* const RX_MODEL_NUMBER = "ID_STATICTEXT20";
const char* const RX_SERIAL_NUMBER = "ID_STATICTEXT12";
// The array holds the same pointers as the constants above, which lets a test pick out one entry
// by comparing pointers instead of text.
const char* const ALL_VALUES[] = {MODEL,
                                  SERIAL_NUMBER,
                                  OVERALL_VERSION,
                                  VERSION_DATE,
                                  PRIMARY_VERSION,
                                  SECONDARY_VERSION,
                                  RX_FIRMWARE_VERSION,
                                  RX_HARDWARE_VERSION,
                                  RX_FIRMWARE_REVISION,
                                  RX_MODEL_NUMBER,
                                  RX_SERIAL_NUMBER};

// Captions of the hardware-version row and of the fixed-field kind's rows.
const char* const RX_HARDWARE_CAPTION = "ID_STATICTEXT21";
// The three captions stand for the rows that only the fixed-field kind has; the firmware version
// row belongs to both kinds and so has no caption here.
const char* const RX_FIXED_CAPTIONS[] = {"ID_STATICTEXT17", "ID_STATICTEXT19", "ID_STATICTEXT11"};

// The page is given the address of m_Device, so a test changes the records in place and then calls
// SetDialogValues to bring them onto the page. WriteConfiguration and GetModelText need no such
// call: they are tested straight after the records change.
class VersionTabTest : public GuiTest::GuiTestBase
{
protected:
    // The page is built while no record has been filled, so each test starts from the state before
    // a first read. CreateTempFileName also creates the file, empty, so a configuration opened on
    // it starts without groups.
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Version");
        m_pPage = new VersionTab(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, &m_Device);
        m_pFrame->Show();
        m_strPath = wxFileName::CreateTempFileName("version_tab_test");
    }

    void TearDown() override
    {
        wxRemoveFile(m_strPath);
        GuiTest::GuiTestBase::TearDown();
    }

    // A name that belongs to no static text is recorded as a failure and gives null. EXPECT is
    // used because the ASSERT macros return without a value and so cannot stand in a function that
    // returns one.
    wxStaticText* Text(const wxString& strName)
    {
        wxStaticText* pText = dynamic_cast<wxStaticText*>(m_pPage->FindWindow(strName));
        EXPECT_NE(nullptr, pText) << strName;
        return pText;
    }
    wxString Value(const wxString& strName) { return Text(strName)->GetLabel(); }
    // IsThisEnabled reads the control's own flag; IsEnabled would also be false whenever a parent
    // is disabled, and would then say nothing about the value itself.
    bool Enabled(const wxString& strName) { return Text(strName)->IsThisEnabled(); }
    bool Shown(const wxString& strName) { return Text(strName)->IsShown(); }

    // The third number of a version is zero in two of the three versions and 2 in the primary one,
    // so the tests cover both forms: {1, 16, 0} is shown as 01.16 and {1, 16, 2} as 01.16-02.
    void FillClock()
    {
        m_Device.m_bModelValid = true;
        m_Device.m_ui8ModelVersion = 1;
        m_Device.m_bModelVersionValid = true;
        std::strcpy(m_Device.m_szSerialNumber, "A123456");
        m_Device.m_bSerialNumberValid = true;
        m_Device.m_FirmwareVersion = {1, 16, 0};
        m_Device.m_bFirmwareVersionValid = true;
        // Twelve characters go in and all twelve are expected back, so the date has to be read by
        // its length and not up to a terminator.
        std::memcpy(m_Device.m_szVersionDate, "31 Dec 2024X", 12);   // no NUL
        m_Device.m_bVersionDateValid = true;
        m_Device.m_PrimaryFirmwareVersion = {1, 16, 2};
        m_Device.m_bPrimaryFirmwareVersionValid = true;
        m_Device.m_SecondaryFirmwareVersion = {1, 13, 0};
        m_Device.m_bSecondaryFirmwareVersionValid = true;
    }

    // The record is zeroed first, so nothing of a text-kind receiver filled earlier stays behind,
    // and the texts shorter than their fields end at a zero byte although memcpy brings none.
    void FillFixedReceiver()
    {
        GNSSReceiverInfo& info = m_Device.m_GNSSReceiverInfo;
        std::memset(&info, 0, sizeof(info));
        info.ui8Kind = 2;
        std::memcpy(info.Fixed.achFirmwareVersion, "ABCDEFGHIJKL", 12);   // no NUL
        std::memcpy(info.Fixed.achFirmwareRevision, "R7", 2);
        std::memcpy(info.Fixed.achModelNumber, "M-8", 3);
        // The literal has sixteen characters and fifteen are copied, so the final 5 is dropped and
        // the tests expect S12345678901234.
        std::memcpy(info.Fixed.achSerialNumber, "S123456789012345", 15);
        m_Device.m_bGNSSReceiverInfoValid = true;
    }

    // Kind 0 uses the two terminated texts. Zeroing the record first removes the fixed fields of
    // an earlier fill, as a swap from one kind to the other needs.
    void FillTextReceiver()
    {
        GNSSReceiverInfo& info = m_Device.m_GNSSReceiverInfo;
        std::memset(&info, 0, sizeof(info));
        info.ui8Kind = 0;
        std::strcpy(info.Text.szFirmwareVersion, "3.01 build 7");
        std::strcpy(info.Text.szHardwareVersion, "HW 2");
        m_Device.m_bGNSSReceiverInfoValid = true;
    }

    // Each call reads the file anew, so a test that wants to see what was saved flushes the first
    // configuration and opens a second. Only the local file is used, which keeps settings of the
    // machine out of the results.
    std::unique_ptr<wxFileConfig> OpenConfig()
    {
        return std::unique_ptr<wxFileConfig>(new wxFileConfig(
            wxEmptyString, wxEmptyString, m_strPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    }

    Device m_Device;
    wxFrame* m_pFrame = nullptr;
    VersionTab* m_pPage = nullptr;
    wxString m_strPath;
};

TEST_F(VersionTabTest, BeforeAnyReadNothingIsShownOrSaved)
{
    // Enabling the page as a whole must not enable values that have no data behind them.
    m_pPage->EnableControls(true);
    for (const char* pszName : ALL_VALUES)
    {
        // Trim lets a value made of blanks count as empty in the state before any read; the later
        // tests expect a truly empty text.
        EXPECT_EQ("", Value(pszName).Trim()) << pszName;
        EXPECT_FALSE(Enabled(pszName)) << pszName;
    }
    // Without a receiver record the page has the fixed-field layout: the hardware row is hidden
    // and the three other captions show.
    EXPECT_FALSE(Shown(RX_HARDWARE_CAPTION));
    EXPECT_FALSE(Shown(RX_HARDWARE_VERSION));
    for (const char* pszName : RX_FIXED_CAPTIONS)
        EXPECT_TRUE(Shown(pszName)) << pszName;

    std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
    // Having nothing to save counts as success, and no empty group may be left behind; the count
    // is recursive. A null configuration, by contrast, is a failure.
    EXPECT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
    EXPECT_EQ(0u, pConfig->GetNumberOfGroups(true));
    EXPECT_FALSE(m_pPage->WriteConfiguration(nullptr));
}

TEST_F(VersionTabTest, ShowsTheClockAndAFixedFieldReceiver)
{
    FillClock();
    FillFixedReceiver();
    m_pPage->SetDialogValues();
    EXPECT_EQ("5293C", Value(MODEL));
    EXPECT_EQ("A123456", Value(SERIAL_NUMBER));
    EXPECT_EQ("01.16", Value(OVERALL_VERSION));
    EXPECT_EQ("31 Dec 2024X", Value(VERSION_DATE));
    EXPECT_EQ("01.16-02", Value(PRIMARY_VERSION));
    EXPECT_EQ("01.13", Value(SECONDARY_VERSION));
    // The text fills all twelve characters without a terminator, so a read past its end would show
    // up here as extra characters.
    EXPECT_EQ("ABCDEFGHIJKL", Value(RX_FIRMWARE_VERSION));
    EXPECT_EQ("R7", Value(RX_FIRMWARE_REVISION));
    EXPECT_EQ("M-8", Value(RX_MODEL_NUMBER));
    EXPECT_EQ("S12345678901234", Value(RX_SERIAL_NUMBER));
    EXPECT_FALSE(Shown(RX_HARDWARE_VERSION));
    for (const char* pszName : ALL_VALUES)
        EXPECT_TRUE(Enabled(pszName) || pszName == RX_HARDWARE_VERSION) << pszName;

    // A later read of a text-kind receiver swaps the receiver rows.
    FillTextReceiver();
    // The same page is refreshed, not rebuilt, so the rows have to change places on a page that is
    // already laid out.
    m_pPage->SetDialogValues();
    EXPECT_EQ("3.01 build 7", Value(RX_FIRMWARE_VERSION));
    EXPECT_EQ("HW 2", Value(RX_HARDWARE_VERSION));
    EXPECT_TRUE(Shown(RX_HARDWARE_CAPTION) && Shown(RX_HARDWARE_VERSION));
    for (const char* pszName : RX_FIXED_CAPTIONS)
        EXPECT_FALSE(Shown(pszName)) << pszName;

    // And back.
    FillFixedReceiver();
    m_pPage->SetDialogValues();
    EXPECT_FALSE(Shown(RX_HARDWARE_VERSION));
    EXPECT_TRUE(Shown(RX_MODEL_NUMBER));
}

// The letter comes from the version record: 0 gives B and 1 gives C, while an unknown version such
// as 5 leaves the bare number. If either record is missing the text is empty, not a partial name.
TEST_F(VersionTabTest, ModelTextNeedsBothRecords)
{
    const struct
    {
        bool bModel;
        bool bVersion;
        uint8_t ui8Version;
        const char* pszText;
    } aCases[] = {{true, true, 0, "5293B"}, {true, true, 1, "5293C"}, {true, true, 5, "5293"},
                  {true, false, 1, ""},     {false, true, 1, ""}};
    for (const auto& c : aCases)
    {
        m_Device.m_bModelValid = c.bModel;
        m_Device.m_bModelVersionValid = c.bVersion;
        m_Device.m_ui8ModelVersion = c.ui8Version;
        EXPECT_EQ(c.pszText, m_pPage->GetModelText());
    }
}

// A row whose record the last read did not bring is empty, even though the
// record still holds what an earlier clock reported.
TEST_F(VersionTabTest, RowsWithoutDataAreEmpty)
{
    FillClock();
    FillFixedReceiver();
    m_pPage->SetDialogValues();
    m_Device.m_bPrimaryFirmwareVersionValid = false;
    m_Device.m_bGNSSReceiverInfoValid = false;
    // The secondary version changes together with the dropped flags, so 02.00 below proves that
    // the second call refreshed the page and did not merely blank some rows.
    m_Device.m_SecondaryFirmwareVersion = {2, 0, 0};
    m_pPage->SetDialogValues();
    EXPECT_EQ("", Value(PRIMARY_VERSION));
    EXPECT_FALSE(Enabled(PRIMARY_VERSION));
    EXPECT_EQ("02.00", Value(SECONDARY_VERSION));
    for (const char* pszName : {RX_FIRMWARE_VERSION, RX_FIRMWARE_REVISION, RX_MODEL_NUMBER, RX_SERIAL_NUMBER})
        EXPECT_EQ("", Value(pszName)) << pszName;
    // The receiver rows keep the layout of the last receiver seen.
    EXPECT_TRUE(Shown(RX_MODEL_NUMBER));

    // Clearing empties every value even though the Device still holds valid records, the secondary
    // version among them.
    m_pPage->ClearDialogValues();
    for (const char* pszName : ALL_VALUES)
        EXPECT_EQ("", Value(pszName)) << pszName;
}

TEST_F(VersionTabTest, WritesTheIdentityGroups)
{
    FillClock();
    FillFixedReceiver();
    {
        // The inner scope closes the writing configuration before the file is read again, so the
        // checks below see what reached the disk and not what was held in memory.
        std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
        ASSERT_TRUE(m_pPage->WriteConfiguration(pConfig.get()));
        pConfig->Flush();
    }
    std::unique_ptr<wxFileConfig> pConfig = OpenConfig();
    const struct
    {
        const char* pszKey;
        const char* pszValue;
    } aExpected[] = {{"/DeviceInfo/Model", "5293C"},
                     {"/DeviceInfo/SerialNumber", "A123456"},
                     {"/DeviceInfo/OverallVersion", "01.16"},
                     {"/DeviceInfo/PrimaryVersion", "01.16-02"},
                     {"/DeviceInfo/SecondaryVersion", "01.13"},
                     {"/DeviceInfo/VersionDate", "31 Dec 2024X"},
                     {"/Receiver/Type", "2"},
                     {"/Receiver/SoftwareVersion", "ABCDEFGHIJKL"},
                     {"/Receiver/SoftwareRevision", "R7"},
                     {"/Receiver/ModelNumber", "M-8"},
                     {"/Receiver/SerialNumber", "S12345678901234"}};
    // The default text tells a key that was never written from one that was written with an empty
    // value.
    for (const auto& e : aExpected)
        EXPECT_EQ(e.pszValue, pConfig->Read(e.pszKey, "(missing)")) << e.pszKey;
    EXPECT_FALSE(pConfig->HasEntry("/Receiver/HardwareVersion"));

    // A text-kind receiver writes its two texts only; a record not read
    // writes no key.
    wxRemoveFile(m_strPath);
    // The file was removed just before, so keys of the fixed-field receiver cannot linger and make
    // the absence checks below fail.
    FillTextReceiver();
    // Dropping the version record alone is enough to make the model text empty, and an empty model
    // must leave its key out.
    m_Device.m_bModelVersionValid = false;
    {
        std::unique_ptr<wxFileConfig> pText = OpenConfig();
        ASSERT_TRUE(m_pPage->WriteConfiguration(pText.get()));
        pText->Flush();
    }
    pConfig = OpenConfig();
    EXPECT_FALSE(pConfig->HasEntry("/DeviceInfo/Model"));
    EXPECT_EQ("0", pConfig->Read("/Receiver/Type", ""));
    EXPECT_EQ("3.01 build 7", pConfig->Read("/Receiver/SoftwareVersion", ""));
    EXPECT_EQ("HW 2", pConfig->Read("/Receiver/HardwareVersion", ""));
    EXPECT_FALSE(pConfig->HasEntry("/Receiver/ModelNumber"));
    EXPECT_TRUE(GuiTest::Dialogs().empty());
}

// The first failed write ends the page's save; the user learns which value
// could not be saved.
TEST_F(VersionTabTest, FailedWriteStopsAtOnce)
{
    FillClock();
    FillFixedReceiver();
    FailingConfig config(m_strPath, "Type");
    EXPECT_FALSE(m_pPage->WriteConfiguration(&config));
    // The six keys of the DeviceInfo group come first, ending with VersionDate. Type is the first
    // key of the Receiver group, so a failure there leaves exactly six written and none after it.
    EXPECT_EQ(6u, config.m_astrWritten.size());
    EXPECT_EQ("/DeviceInfo/VersionDate", config.m_astrWritten.back());
    // One dialog and no more: going on after the failure could have raised one for each further
    // key.
    ASSERT_EQ(1u, GuiTest::Dialogs().size());
    EXPECT_EQ("There was an error saving the Receiver Type value", GuiTest::Dialogs()[0].strMessage);
}
}
