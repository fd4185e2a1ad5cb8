// The Misc page's records against the clock simulator, through the real
// window: the GNSS source word is written only once the clock or a file gave
// it, and then with the bits no box shows and its parameter as given; the
// Galileo bit of a clock's word survives a receiver that was not read or
// that lacks Galileo, and Write then Verify settles; values behind a choice
// or a rounded field go back as given after a Verify that missed them, and
// stand for the verified clock's after a Verify that reported them, but no
// part that nothing shows goes from one clock to another; the monitor's
// time reference is the Options page's alone; and a file the page saves
// opens again and gives the clock what a Write after a Read gives it.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MiscellaneousTab.h"
#include "OptionTab.h"
#include "PageHelpers.h"
#include "UnknownParts.h"
#include "VerifyResults.h"
#include "operations_fixture.h"
#include "../pages/PageTestSupport.h"

namespace
{
class MiscFrame : public OpsFrame
{
public:
    template <class T> T* Misc(const char* pszName)
    {
        return PageTest::Find<T>(m_pMiscellaneousTab, pszName);
    }
    wxCheckBox* Box(const char* pszName) { return Misc<wxCheckBox>(pszName); }
    // The Options page's time reference of the time and frequency monitor.
    wxChoice* MonitorTimeReference() { return PageTest::Find<wxChoice>(m_pOptionTab, "ID_CHOICE2"); }
    wxChoice* BoardType() { return PageTest::Find<wxChoice>(m_pOptionTab, "ID_CHOICE_OPTIONBOARD"); }
    wxChoice* InputFrequency() { return PageTest::Find<wxChoice>(m_pOptionTab, "ID_CHOICE3"); }
};

const char* const GPS = "ID_CHECKBOX_GPSENABLE";
const char* const GLONASS = "ID_CHECKBOX_GLONASSENABLE";
const char* const BEIDOU = "ID_CHECKBOX_BEIDOUENABLE";
const char* const GALILEO = "ID_CHECKBOX_GALILEOENABLE";

class MiscGivenValuesTest : public OperationsTest
{
protected:
    MiscFrame* StartQuiet()
    {
        MiscFrame* pFrame = Start<MiscFrame>();
        pFrame->m_bDisplayOperationSuccessMessage = false;
        pFrame->m_bIgnoreSecondaryFirmwareReadErrors = true;
        pFrame->m_nAfterWriteDeviceOperation = 0;
        return pFrame;
    }

    void SetSource(uint8_t ui8Parameter, uint8_t ui8Mask)
    {
        ASSERT_TRUE(m_pSim->SetField("GNSSSource.Parameter", ui8Parameter));
        ASSERT_TRUE(m_pSim->SetField("GNSSSource.Mask", ui8Mask));
    }

    // The payloads of the source words the last Write sent.
    std::vector<std::vector<uint8_t>> SourceWords() const
    {
        std::vector<std::vector<uint8_t>> words;
        for (const SimRequest& frame : m_pSim->FramesWithId(517))
            words.push_back(frame.data);
        return words;
    }

    // A Write the page refuses: the box it shows, as Shown() lists it, and
    // nothing reaches the clock.
    void RefusedWrite(OpsFrame* pFrame, const std::string& strBox)
    {
        ClearDialogs();
        m_pSim->ClearLog();
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_WRITE);
        ASSERT_TRUE(PumpUntil([pFrame]() { return pFrame->IsIdle(); }, 20000));
        EXPECT_EQ(std::vector<std::string>{strBox}, Shown());
        EXPECT_EQ(0u, m_pSim->ReceivedFrames().size());
    }

    // The payload the last Write sent for a message, empty when none.
    std::vector<uint8_t> Sent(uint16_t ui16Id) const
    {
        const std::vector<SimRequest> frames = m_pSim->FramesWithId(ui16Id);
        return frames.size() == 1 ? frames[0].data : std::vector<uint8_t>{};
    }

    // A fresh window that opens strPath, without a box, then Writes.
    MiscFrame* OpenThenWrite(const wxString& strPath)
    {
        MiscFrame* pFrame = StartQuiet();
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
        m_pSim->ClearLog();
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        return pFrame;
    }

    // A Write followed by its Verify; the boxes shown.
    std::vector<std::string> WriteAndVerify(OpsFrame* pFrame)
    {
        ClearDialogs();
        m_pSim->ClearLog();
        pFrame->m_nAfterWriteDeviceOperation = 1;
        pFrame->m_bDisplayOperationSuccessMessage = true;
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        pFrame->m_nAfterWriteDeviceOperation = 0;
        pFrame->m_bDisplayOperationSuccessMessage = false;
        return Shown();
    }
};

// After a Read that missed the source word and the out-of-lock time, their
// boxes hold no value.  Detection ticked on asks for its delay.  A source
// box ticked cannot make the word whole: the Write leaves the word out once
// the technician agrees, and the clock keeps it.  Once the word is read, an edit sends it back with its
// parameter and the bits no box shows.
TEST_F(MiscGivenValuesTest, EntriesIntoRecordsAReadMissedAskForWhatNoEntryGives)
{
    SetSource(5, 0x20 | eGNSS_GPS_COMPANION | eGNSS_GPS);
    MiscFrame* pFrame = StartQuiet();
    m_pSim->AddFault(6, 0, SimFault::NakCode(5));
    m_pSim->AddFault(15, 0, SimFault::NakCode(5));
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    for (const char* pszBox : {"ID_CHECKBOX_OUTOFLOCKENABLE", GPS, GLONASS, BEIDOU, GALILEO})
        EXPECT_FALSE(BoxHoldsValue(pFrame->Box(pszBox))) << pszBox;
    wxSpinCtrl* pDelay = pFrame->Misc<wxSpinCtrl>("ID_SPINCTRL2");
    EXPECT_EQ("", pDelay->GetTextValue());

    // A Write the page refuses starts nothing.
    PageTest::Click(pFrame->Box("ID_CHECKBOX_OUTOFLOCKENABLE"), true);
    EXPECT_EQ("", pDelay->GetTextValue());
    RefusedWrite(pFrame, "Message: Invalid value for Out of Lock Delay");
    pDelay->SetValue(21);
    ClearDialogs();
    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{"Message: Device Configuration was written, except for these settings:\n"
                                       "Misc: GNSS Source (no value was read, opened or entered)"},
              Shown());
    EXPECT_EQ(1260, m_pSim->GetField("OutOfLockTime"));

    // Asked whether to go on without the word, a Cancel sends nothing;
    // going on writes the rest, and the clock keeps its word.
    PageTest::Click(pFrame->Box(GPS), true);
    const std::string strAsk = UnknownPartsQuestion({"GNSS Source"}, UnknownPartsCause::eNEVER_GIVEN);
    RefusedWrite(pFrame, strAsk);
    EXPECT_EQ((std::vector<std::string>{strAsk, WrittenExcept({"Misc: GNSS Source"})}),
              WriteAnswering(pFrame, wxID_YES));
    EXPECT_EQ(0u, Count(517));
    EXPECT_EQ(1u, Count(525));
    EXPECT_EQ(5, m_pSim->GetField("GNSSSource.Parameter"));
    EXPECT_TRUE(BoxTicked(pFrame->Box(GPS)));

    m_pSim->ClearFaults();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    EXPECT_TRUE(BoxTicked(pFrame->Box(GPS)));
    PageTest::Click(pFrame->Box(GLONASS), true);
    EXPECT_EQ(std::vector<std::string>{"Message: " + std::string(NO_DIFFERENCES)}, WriteAndVerify(pFrame));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{5, 0x20 | eGNSS_GPS_COMPANION | eGNSS_GLONASS | eGNSS_GPS}}),
              SourceWords());
}

// A clock's word with Galileo (0x45, parameter 5) keeps Galileo whatever is
// known of the receiver: the box shows it and the Write sends what the box
// shows, or, where a Read of a clock without Galileo hid the box, the Write
// sends the bit as the verified clock gave it; the Verify after the Write
// finds no difference.
TEST_F(MiscGivenValuesTest, GalileoInTheClocksWordIsKeptAndWriteThenVerifySettles)
{
    const uint8_t ui8WithGalileo = eGNSS_GPS_COMPANION | eGNSS_GALILEO | eGNSS_GPS;
    struct Case
    {
        const char* name;
        std::function<void(MiscFrame*)> steps;   // up to the Write
        std::vector<uint8_t> written;
        bool bShown = true;                      // the Galileo box, ticked
    };
    const Case cases[] = {
        {"a Read that missed the receiver",
         [this](MiscFrame* pFrame) {
             m_pSim->AddFault(7, 0, SimFault::NakCode(5));
             ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
             m_pSim->ClearFaults();
         },
         {5, ui8WithGalileo}},
        {"a Verify that missed the receiver after a full Read",
         [this](MiscFrame* pFrame) {
             ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
             m_pSim->AddFault(7, 0, SimFault::NakCode(5));
             EXPECT_EQ(std::vector<std::string>{}, VerifyRows(pFrame));
             m_pSim->ClearFaults();
         },
         {5, ui8WithGalileo}},
        {"a Read of a clock with Galileo, then a Verify of one whose receiver lacks it",
         [this](MiscFrame* pFrame) {
             ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
             ASSERT_TRUE(m_pSim->SetText("GNSSReceiverInfo.FirmwareText", "2.10"));
             SetSource(0, eGNSS_GPS_COMPANION | eGNSS_GPS);
             EXPECT_EQ(std::vector<std::string>{"GNSS Source - Galileo Enable | Enabled | Disabled"},
                       VerifyRows(pFrame));
         },
         {0, ui8WithGalileo}},
        {"a clock whose receiver is known to lack Galileo",
         [this](MiscFrame* pFrame) {
             ASSERT_TRUE(m_pSim->SetText("GNSSReceiverInfo.FirmwareText", "2.10"));
             ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
         },
         {5, ui8WithGalileo}},
        // The box stays hidden, as the Read left it, and no row names
        // Galileo; B's bit goes back with the rest of its word.
        {"a Read of a clock without Galileo, then a Verify of one with it",
         [this](MiscFrame* pFrame) {
             ASSERT_TRUE(m_pSim->SetText("GNSSReceiverInfo.FirmwareText", "2.10"));
             SetSource(0, eGNSS_GPS_COMPANION | eGNSS_GPS);
             ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
             ASSERT_TRUE(m_pSim->SetText("GNSSReceiverInfo.FirmwareText", "3.05b"));
             SetSource(5, ui8WithGalileo);
             EXPECT_EQ(std::vector<std::string>{}, VerifyRows(pFrame));
         },
         {5, ui8WithGalileo}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_pSim->SetText("GNSSReceiverInfo.FirmwareText", "3.05b"));
        SetSource(5, ui8WithGalileo);
        MiscFrame* pFrame = StartQuiet();
        c.steps(pFrame);
        EXPECT_EQ(c.bShown, pFrame->Box(GALILEO)->IsShown());
        EXPECT_EQ(c.bShown, BoxTicked(pFrame->Box(GALILEO)));
        EXPECT_EQ(std::vector<std::string>{"Message: " + std::string(NO_DIFFERENCES)}, WriteAndVerify(pFrame));
        EXPECT_EQ(std::vector<std::vector<uint8_t>>{c.written}, SourceWords());
        EXPECT_EQ(std::vector<std::string>{}, VerifyRows(pFrame));
        ASSERT_TRUE(CloseWindow(pFrame));
    }

    // Unticked on such a receiver, Galileo goes, and that settles too.
    ASSERT_TRUE(m_pSim->SetText("GNSSReceiverInfo.FirmwareText", "2.10"));
    SetSource(5, ui8WithGalileo);
    MiscFrame* pFrame = StartQuiet();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    PageTest::Click(pFrame->Box(GALILEO), false);
    EXPECT_EQ(std::vector<std::string>{"Message: " + std::string(NO_DIFFERENCES)}, WriteAndVerify(pFrame));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{5, eGNSS_GPS_COMPANION | eGNSS_GPS}}), SourceWords());
}

// The records whose controls show less than the clock holds: the backlight
// byte behind a choice, the volts behind two decimals with a parameter no
// field shows, the delay's parameter, the seconds behind whole minutes.
// Left as they show clock A's, they go to a clock only as its own.  A
// Verify (forgiven) that does not read the record, of A itself or of clock
// B, which shows the same: the Write names it and leaves it out, and the
// clock keeps its record.  A Verify of B that reads it: B's own goes.  An
// entry after a Verify that did not read it: the entry goes, with the
// parameter the program gives what it sets.
TEST_F(MiscGivenValuesTest, AValueNoFieldShowsGoesOnlyToTheClockThatGaveIt)
{
    auto volts = [](uint8_t ui8Parameter, float fVolts) {
        uint32_t ui32Bits = 0;
        std::memcpy(&ui32Bits, &fVolts, sizeof ui32Bits);
        return std::vector<uint8_t>{ui8Parameter, static_cast<uint8_t>(ui32Bits), static_cast<uint8_t>(ui32Bits >> 8),
                                    static_cast<uint8_t>(ui32Bits >> 16), static_cast<uint8_t>(ui32Bits >> 24)};
    };
    struct Field
    {
        const char* name;
        double a;
        double b;
    };
    const struct
    {
        const char* label;     // in the question; "Misc: " before it in the result box
        uint16_t request;      // that reads the record
        uint16_t writeId;
        const char* record;    // in the simulator
        std::vector<Field> fields;   // clocks A and B, which the page shows alike
        std::function<void(MiscFrame*)> entry;
        std::vector<uint8_t> entered;   // on the wire
    } rows[] = {
        {"LCD Backlight", 11, 520, "LCDBacklight", {{"LCDBacklight", 15, 0}},   // "Off"
         [](MiscFrame* pFrame) { PageTest::Choose(pFrame->Misc<wxChoice>("ID_CHOICE3"), 2); }, {30}},
        {"Antenna Voltage", 34, 537, "AntennaVoltage",
         {{"AntennaVoltage.Parameter", 3, 1}, {"AntennaVoltage.Volts", 4.125, 4.12}},   // "4.12"
         [](MiscFrame* pFrame) { PageTest::Type(pFrame->Misc<wxTextCtrl>("ID_TEXT_ANTENNA_VOLTAGE"), "4.5"); },
         volts(0, 4.5f)},
        {"System Delay", 17, 526, "CableDelay", {{"CableDelay.Parameter", 2, 1}, {"CableDelay.Nanoseconds", 245, 245}},
         [](MiscFrame* pFrame) { pFrame->Misc<wxSpinCtrl>("ID_SPINCTRL1")->SetValue(300); }, {0, 44, 1, 0, 0}},
        {"Out of Lock Detection", 15, 525, "OutOfLockTime", {{"OutOfLockTime", 330, 300}},   // 5 minutes
         [](MiscFrame* pFrame) { pFrame->Misc<wxSpinCtrl>("ID_SPINCTRL2")->SetValue(7); }, {0xA4, 0x01}},
    };
    auto verify = [this](MiscFrame* pFrame, uint16_t ui16Unanswered) {
        if (ui16Unanswered != 0)
            m_pSim->AddFault(ui16Unanswered, 0, SimFault::Silence());
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_VERIFY, 90000));
        m_pSim->ClearFaults();
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        for (const Field& field : row.fields)
            ASSERT_TRUE(m_pSim->SetField(field.name, field.a)) << field.name;
        MiscFrame* pFrame = StartQuiet();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        const std::string strAsk = UnknownPartsQuestion({row.label}, UnknownPartsCause::eVERIFY_MISSED);
        const std::vector<std::string> leftOut{strAsk, WrittenExcept({std::string("Misc: ") + row.label})};

        // The same clock, and clock B, verified without the record.
        std::vector<uint8_t> clock = m_pSim->RecordBytes(row.record);
        verify(pFrame, row.request);
        EXPECT_EQ(leftOut, WriteAnswering(pFrame, wxID_YES));
        EXPECT_EQ(0u, Count(row.writeId));
        EXPECT_EQ(clock, m_pSim->RecordBytes(row.record));

        CableNextClock(pFrame);
        for (const Field& field : row.fields)
            ASSERT_TRUE(m_pSim->SetField(field.name, field.b)) << field.name;
        clock = m_pSim->RecordBytes(row.record);
        verify(pFrame, row.request);
        EXPECT_EQ(leftOut, WriteAnswering(pFrame, wxID_YES));
        EXPECT_EQ(0u, Count(row.writeId));
        EXPECT_EQ(clock, m_pSim->RecordBytes(row.record));

        // B's Verify reads it.
        verify(pFrame, 0);
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{}, Shown());
        EXPECT_EQ(clock, Sent(row.writeId));
        EXPECT_EQ(clock, m_pSim->RecordBytes(row.record));

        // An entry after a Verify that did not read it.
        verify(pFrame, row.request);
        row.entry(pFrame);
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{}, Shown());
        EXPECT_EQ(row.entered, Sent(row.writeId));
        EXPECT_EQ(row.entered, m_pSim->RecordBytes(row.record));
        ASSERT_TRUE(CloseWindow(pFrame));
        CableNextClock();
    }
}

// Read clock A, then Verify clock B, which reports other records: from then
// on the controls stand for B's.  Left as they show B's values, they give
// B's records back whole; still showing A's, they send what they show, never
// A's finer value (the backlight byte behind "Off", volts behind two
// decimals, seconds behind whole minutes) or A's parameter.
TEST_F(MiscGivenValuesTest, RecordsAVerifyReportedAreTheOnesTheControlsStandFor)
{
    const char* const fields[] = {"LCDBacklight", "AntennaVoltage.Parameter", "AntennaVoltage.Volts",
                                  "OutOfLockTime"};
    const double a[] = {15, 7, 3.257, 1250};   // shown as "Off", "3.26", 20 minutes
    struct Case
    {
        const char* name;
        double b[4];      // clock B
        double sent[4];   // B after the Write
    };
    const Case cases[] = {
        {"B's values shown", {5, 2, 3.259, 1230}, {5, 2, 3.259, 1230}},
        {"A's values shown", {30, 2, 4.0, 1290}, {0, 0, 3.26, 1200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < std::size(fields); ++i)
            ASSERT_TRUE(m_pSim->SetField(fields[i], a[i])) << fields[i];
        MiscFrame* pFrame = StartQuiet();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        for (size_t i = 0; i < std::size(fields); ++i)
            ASSERT_TRUE(m_pSim->SetField(fields[i], c.b[i])) << fields[i];
        VerifyRows(pFrame);
        ClearDialogs();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        for (size_t i = 0; i < std::size(fields); ++i)
            EXPECT_FLOAT_EQ(static_cast<float>(c.sent[i]), static_cast<float>(m_pSim->GetField(fields[i])))
                << fields[i];
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// A file the page saves opens again without a box and gives the clock what
// it held: a voltage typed below what the clock takes is held at 1.00 V, and
// an out-of-lock delay that is not whole minutes keeps its seconds.
TEST_F(MiscGivenValuesTest, ASavedFileOpensAndGivesTheClockWhatThePageHeld)
{
    ASSERT_TRUE(m_pSim->SetField("OutOfLockTime", 5937));
    MiscFrame* pFrame = StartQuiet();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    wxTextCtrl* pVoltage = pFrame->Misc<wxTextCtrl>("ID_TEXT_ANTENNA_VOLTAGE");
    PageTest::Type(pVoltage, "0.5");
    EXPECT_EQ("1.00", pVoltage->GetValue());

    const wxString strPath = m_strDir + "/misc.5293";
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
    ASSERT_TRUE(wxFileExists(strPath));
    {
        wxFileInputStream in(strPath);
        wxFileConfig config(in);
        EXPECT_EQ("1.00", config.Read("/Antenna/Voltage", ""));
        EXPECT_EQ("98", config.Read("/Miscellaneous/OutOfLockDelay", ""));
        EXPECT_EQ("5937", config.Read("/Miscellaneous/OutOfLockDelaySeconds", ""));
    }
    ASSERT_TRUE(CloseWindow(pFrame));

    ASSERT_TRUE(m_pSim->SetField("OutOfLockTime", 600));
    pFrame = StartQuiet();
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
    EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(5937, m_pSim->GetField("OutOfLockTime"));
    EXPECT_FLOAT_EQ(1.0f, static_cast<float>(m_pSim->GetField("AntennaVoltage.Volts")));
}

// The "Voltage" key holds the volts as the page shows them, beside the
// clock's record (parameter and volts as reported): a program that reads
// only that key gets what the page showed.  The record stands while
// "Voltage" says what the page would show for it, however it is written; a
// key edited to other volts holds.
TEST_F(MiscGivenValuesTest, TheVoltageKeyHoldsWhatThePageShows)
{
    struct Case
    {
        double volts;        // the clock's
        const char* shown;   // the field, and the key
        const char* record;
    };
    // 4.125 V is halfway and shows the even hundredth; 1.005 V is held as
    // the float just below the half.
    const Case cases[] = {{4.125, "4.12", "3 4.125"}, {1.005, "1.00", "3 1.005"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(m_pSim->SetField("AntennaVoltage.Parameter", 3));
        ASSERT_TRUE(m_pSim->SetField("AntennaVoltage.Volts", c.volts));
        MiscFrame* pFrame = StartQuiet();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        const std::vector<uint8_t> given = m_pSim->Records().Bytes("AntennaVoltage");
        EXPECT_EQ(c.shown, pFrame->Misc<wxTextCtrl>("ID_TEXT_ANTENNA_VOLTAGE")->GetValue());
        const wxString strPath = m_strDir + "/voltage.5293";
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
        ASSERT_TRUE(CloseWindow(pFrame));
        wxString strText;
        {
            wxFileInputStream in(strPath);
            wxFileConfig config(in);
            EXPECT_EQ(c.shown, config.Read("/Antenna/Voltage", ""));
            EXPECT_EQ(c.record, config.Read("/Antenna/VoltageAsReported", ""));
            wxFFile file(strPath, "rb");
            ASSERT_TRUE(file.ReadAll(&strText));
        }

        // As saved, edited by hand to the volts shown, and to other volts;
        // each opened against another clock and written.
        const struct
        {
            wxString strVoltage;
            float fOther;   // other volts, which hold; 0: the record stands
        } edits[] = {
            {c.shown, 0.0f},
            {wxString(" ") + c.shown + "0 ", 0.0f},
            {c.volts > 2 ? "4.13" : "1.01", c.volts > 2 ? 4.13f : 1.01f},
        };
        for (const auto& edit : edits)
        {
            SCOPED_TRACE(edit.strVoltage);
            wxString strEdited = strText;
            ASSERT_EQ(1, strEdited.Replace(wxString("\nVoltage=") + c.shown + "\n",
                                           "\nVoltage=" + edit.strVoltage + "\n"));
            {
                wxFFile file(strPath, "wb");
                ASSERT_TRUE(file.Write(strEdited));
            }
            ASSERT_TRUE(m_pSim->SetField("AntennaVoltage.Parameter", 0));
            ASSERT_TRUE(m_pSim->SetField("AntennaVoltage.Volts", 5.5));
            pFrame = OpenThenWrite(strPath);
            if (edit.fOther != 0.0f)
            {
                // As for any voltage the program sets.
                EXPECT_EQ(0, Sent(537).at(0));
                EXPECT_FLOAT_EQ(edit.fOther, static_cast<float>(m_pSim->GetField("AntennaVoltage.Volts")));
            }
            else
                EXPECT_EQ(given, Sent(537));
            ASSERT_TRUE(CloseWindow(pFrame));
        }
    }
}

// Read clock A, then Verify clock B, forgiving the records B did not
// report: the parts of A's records that no field shows never reach B.  A
// source word or event input (its monitor time reference hidden by another
// board) the Verify did not bring is not written with an entry until read,
// nor a voltage left as it shows (the Write asks to leave it out); a delay
// entered goes with the parameter the program gives a delay it sets.  What
// the Verify brought, and what the same operation's Write just gave B, go as
// B has them.
TEST_F(MiscGivenValuesTest, PartsNoFieldShowsAreTheVerifiedClocks)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> missed;            // requests B leaves unanswered
        std::function<void(MiscFrame*)> entry;   // after the Verify
        const char* refusal;                     // the Write's box; null: written
    };
    const Case cases[] = {
        {"source word missed", {6},
         [](MiscFrame* pFrame) { PageTest::Click(pFrame->Box(GLONASS), true); }, "GNSS Source"},
        {"event input missed", {18},
         [](MiscFrame* pFrame) { PageTest::Choose(pFrame->Misc<wxChoice>("ID_CHOICE1"), 1); }, "Event Input"},
        {"voltage and delay missed, the delay entered", {17, 34},
         [](MiscFrame* pFrame) { pFrame->Misc<wxSpinCtrl>("ID_SPINCTRL1")->SetValue(300); }, "Antenna Voltage"},
        {"all brought", {}, [](MiscFrame* pFrame) { PageTest::Click(pFrame->Box(GLONASS), true); }, nullptr},
    };
    auto setClock = [this](uint8_t ui8Parameter, uint8_t ui8Mask, double dMonitorReference, uint8_t ui8Other) {
        SetSource(ui8Parameter, ui8Mask);
        ASSERT_TRUE(m_pSim->SetField("EventInput.MonitorTimeReference", dMonitorReference));
        ASSERT_TRUE(m_pSim->SetField("CableDelay.Parameter", ui8Other));
        ASSERT_TRUE(m_pSim->SetField("AntennaVoltage.Parameter", ui8Other));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both clocks have a board other than the monitor, which hides the
        // monitor's time reference.
        ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 1));
        setClock(5, 0x20 | eGNSS_GPS_COMPANION | eGNSS_GPS, 1, 9);
        MiscFrame* pFrame = StartQuiet();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        setClock(0, 0x80 | eGNSS_GPS_COMPANION | eGNSS_GPS, 0, 0);
        for (uint16_t ui16Request : c.missed)
            m_pSim->AddFault(ui16Request, 0, SimFault::NakCode(5));
        VerifyRows(pFrame);
        m_pSim->ClearFaults();
        // Hidden, the monitor's time reference is the verified clock's too.
        const bool bEventInputMissed = c.missed == std::vector<uint16_t>{18};
        EXPECT_EQ(bEventInputMissed ? wxNOT_FOUND : 0, pFrame->MonitorTimeReference()->GetSelection());
        c.entry(pFrame);

        const SimRecordStore before = m_pSim->Records();
        if (c.refusal != nullptr)
        {
            RefusedWrite(pFrame, UnknownPartsQuestion({c.refusal}, UnknownPartsCause::eVERIFY_MISSED));
            // Read, the record is B's, and the entry goes with B's parts.
            ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
            c.entry(pFrame);
        }
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        EXPECT_EQ(std::vector<std::string>{}, Shown());
        const std::vector<uint8_t> sourceWord = Sent(517);
        ASSERT_EQ(2u, sourceWord.size());
        EXPECT_EQ(0, sourceWord[0]);
        EXPECT_EQ(0x80, sourceWord[1] & 0xB0);
        ASSERT_EQ(4u, Sent(527).size());
        EXPECT_EQ(0, Sent(527)[2]);
        for (uint16_t ui16Id : {526, 537})
        {
            ASSERT_EQ(5u, Sent(ui16Id).size()) << ui16Id;
            EXPECT_EQ(0, Sent(ui16Id)[0]) << ui16Id;
        }
        EXPECT_EQ(before.Bytes("AntennaVoltage"), Sent(537));
        ASSERT_TRUE(CloseWindow(pFrame));
    }

    // The Verify that follows a Write and misses the records leaves them as
    // that Write gave them: the next Write sends them again.
    ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 1));
    setClock(5, 0x20 | eGNSS_GPS_COMPANION | eGNSS_GPS, 1, 9);
    MiscFrame* pFrame = StartQuiet();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    const SimRecordStore atRead = m_pSim->Records();
    m_pSim->AddFault(6, 0, SimFault::NakCode(5));
    m_pSim->AddFault(18, 0, SimFault::NakCode(5));
    WriteAndVerify(pFrame);
    m_pSim->ClearFaults();
    ClearDialogs();
    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    EXPECT_EQ(std::vector<std::string>{}, Shown());
    EXPECT_EQ(atRead.Bytes("GNSSSource"), Sent(517));
    EXPECT_EQ(atRead.Bytes("EventInput"), Sent(527));
}

// A Read misses a record; a Verify of clock B brings it while the page holds
// none of it; a Write to clock C leaves it out (the page holds none), and
// its Verify misses it.  C's parts of the record that no field shows are
// then unknown: B's never reach C with an entry.  A source word or an event
// input (its monitor time reference hidden by another board) is not
// written (the Write asks to leave it out); a delay or a voltage goes with the parameter the program gives what
// it sets.
TEST_F(MiscGivenValuesTest, ARecordAWriteLeftOutIsNotTheVerifiedClocksAfterItsVerifyMissedIt)
{
    struct Case
    {
        const char* name;
        uint16_t request;                            // the record's read request
        struct Field
        {
            const char* name;
            double b;
            double c;
        };
        std::vector<Field> fields;                   // clocks B and C
        std::function<void(MiscFrame*)> entry;
        const char* refusal;                         // the Write's box; null: written
        uint16_t writeId;                            // written, its first byte is 0
    };
    const Case cases[] = {
        {"source word", 6, {{"GNSSSource.Parameter", 5, 0}, {"GNSSSource.Mask", 0x20 | 0x41, 0x80 | 0x41}},
         [](MiscFrame* pFrame) {
             PageTest::Click(pFrame->Box(GPS), true);
             for (const char* pszBox : {GLONASS, BEIDOU, GALILEO})
                 PageTest::Click(pFrame->Box(pszBox), false);
         },
         "GNSS Source", 517},
        {"event input", 18, {{"EventInput.MonitorTimeReference", 1, 0}},
         [](MiscFrame* pFrame) {
             PageTest::Choose(pFrame->Misc<wxChoice>("ID_CHOICE1"), 1);
             PageTest::Choose(pFrame->Misc<wxChoice>("ID_CHOICE2"), 0);
         },
         "Event Input", 527},
        {"delay", 17, {{"CableDelay.Parameter", 9, 0}},
         [](MiscFrame* pFrame) { pFrame->Misc<wxSpinCtrl>("ID_SPINCTRL1")->SetValue(400); }, nullptr, 526},
        // Typed as B reported it.
        {"voltage", 34, {{"AntennaVoltage.Parameter", 7, 0}, {"AntennaVoltage.Volts", 3.25, 4.5}},
         [](MiscFrame* pFrame) { PageTest::Type(pFrame->Misc<wxTextCtrl>("ID_TEXT_ANTENNA_VOLTAGE"), "3.25"); },
         nullptr, 537},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 1));
        for (const auto& field : c.fields)
            ASSERT_TRUE(m_pSim->SetField(field.name, field.b)) << field.name;
        MiscFrame* pFrame = StartQuiet();
        m_pSim->AddFault(c.request, 0, SimFault::NakCode(5));
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        m_pSim->ClearFaults();
        VerifyRows(pFrame);

        for (const auto& field : c.fields)
            ASSERT_TRUE(m_pSim->SetField(field.name, field.c)) << field.name;
        m_pSim->AddFault(c.request, 0, SimFault::NakCode(5));
        WriteAndVerify(pFrame);
        m_pSim->ClearFaults();
        EXPECT_EQ(0u, m_pSim->FramesWithId(c.writeId).size());

        c.entry(pFrame);
        if (c.refusal != nullptr)
            RefusedWrite(pFrame, UnknownPartsQuestion({c.refusal}, UnknownPartsCause::eVERIFY_MISSED));
        else
        {
            ClearDialogs();
            m_pSim->ClearLog();
            ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
            EXPECT_EQ(std::vector<std::string>{}, Shown());
            ASSERT_EQ(5u, Sent(c.writeId).size());
            EXPECT_EQ(0, Sent(c.writeId)[0]);
        }
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// The monitor's time reference is the Options page's alone: one the
// technician picks under the monitor board and then hides by picking
// another board goes to the clock as picked, by a Write, after a Verify of a
// clock that holds another one, and through a file.
TEST_F(MiscGivenValuesTest, AMonitorTimeReferencePickedThenHiddenGoesAsPicked)
{
    ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 1));
    ASSERT_TRUE(m_pSim->SetField("EventInput.MonitorTimeReference", 0));
    MiscFrame* pFrame = StartQuiet();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    PageTest::Choose(pFrame->BoardType(), OptionTab::TIME_MONITOR_BOARD);
    ASSERT_TRUE(pFrame->MonitorTimeReference()->IsShown());
    EXPECT_EQ(0, pFrame->MonitorTimeReference()->GetSelection());
    PageTest::Choose(pFrame->MonitorTimeReference(), 1);
    PageTest::Choose(pFrame->BoardType(), 1);
    ASSERT_FALSE(pFrame->MonitorTimeReference()->IsShown());

    auto writtenReference = [this, &pFrame]() {
        ClearDialogs();
        m_pSim->ClearLog();
        EXPECT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        const std::vector<uint8_t> eventInput = Sent(527);
        return eventInput.size() == 4 ? eventInput[2] : -1;
    };
    EXPECT_EQ(1, writtenReference());
    ASSERT_TRUE(m_pSim->SetField("EventInput.MonitorTimeReference", 0));
    VerifyRows(pFrame);
    EXPECT_EQ(1, pFrame->MonitorTimeReference()->GetSelection());
    EXPECT_EQ(1, writtenReference());

    const wxString strPath = m_strDir + "/picked.5293";
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
    ASSERT_TRUE(wxFileExists(strPath));
    ASSERT_TRUE(CloseWindow(pFrame));
    ASSERT_TRUE(m_pSim->SetField("EventInput.MonitorTimeReference", 0));
    pFrame = StartQuiet();
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
    EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    EXPECT_EQ(1, writtenReference());
}

// The monitor's time reference (Local) beneath another board goes into a
// file as the Options page last held it, also once a Verify that missed the
// event input has emptied the hidden choice; the file then gives it to the
// next clock.  The page that never held one saves the event input as
// holding no value once the technician agrees, and a board whose flags it
// never held is saved as holding none, the monitor's time reference then
// kept beside the event input.
TEST_F(MiscGivenValuesTest, ASaveKeepsTheMonitorTimeReferenceThePageLastHeld)
{
    struct Case
    {
        const char* name;
        uint16_t missedByRead;                   // 0: none
        std::function<void(MiscFrame*)> steps;   // after the Read
        const char* asked;                       // the record the Save asks about, answered Yes
        const char* boardType;                   // the file's, null: not checked
        const char* mode;                        // the file's event input mode
        int sent;                                // the monitor reference the Write sends; -1: 527 not sent
    };
    const Case cases[] = {
        {"a Verify missed the event input", 0,
         [this](MiscFrame* pFrame) {
             m_pSim->AddFault(18, 0, SimFault::NakCode(5));
             VerifyRows(pFrame);
             m_pSim->ClearFaults();
             EXPECT_EQ(wxNOT_FOUND, pFrame->MonitorTimeReference()->GetSelection());
         },
         nullptr, nullptr, "Event", 1},
        {"the Read missed the event input", 18,
         [](MiscFrame* pFrame) {
             PageTest::Choose(pFrame->Misc<wxChoice>("ID_CHOICE1"), 1);
             PageTest::Choose(pFrame->Misc<wxChoice>("ID_CHOICE2"), 0);
         },
         "Event Input", nullptr, "", -1},
        {"the Read missed the board", 21,
         [](MiscFrame* pFrame) {
             PageTest::Choose(pFrame->BoardType(), OptionTab::TIME_MONITOR_BOARD);
             PageTest::Choose(pFrame->InputFrequency(), 0);
             EXPECT_EQ(1, pFrame->MonitorTimeReference()->GetSelection());
         },
         "Auxiliary Board", "", "Event", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 1));
        ASSERT_TRUE(m_pSim->SetField("EventInput.EventMode", 1));
        ASSERT_TRUE(m_pSim->SetField("EventInput.MonitorTimeReference", 1));
        MiscFrame* pFrame = StartQuiet();
        if (c.missedByRead != 0)
            m_pSim->AddFault(c.missedByRead, 0, SimFault::NakCode(5));
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
        m_pSim->ClearFaults();
        c.steps(pFrame);

        const wxString strPath = m_strDir + "/reference.5293";
        ClearDialogs();
        ScriptAnswer(ChooseFile(strPath));
        if (c.asked != nullptr)
            ScriptAnswer(wxID_YES);
        SendCommand(pFrame, wxUtilityFrame::ID_MENU_SAVE);
        // The file dialog, and the question about the record.
        std::vector<std::string> shown = Shown();
        ASSERT_FALSE(shown.empty());
        shown.erase(shown.begin());
        std::vector<std::string> asked;
        if (c.asked != nullptr)
            asked.push_back(
                UnknownPartsQuestion({c.asked}, UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE));
        EXPECT_EQ(asked, shown);
        ASSERT_TRUE(wxFileExists(strPath));
        {
            wxFileInputStream in(strPath);
            wxFileConfig config(in);
            if (c.boardType != nullptr)
            {
                EXPECT_EQ(c.boardType, config.Read("/AuxBoard/BoardType", "(missing)"));
            }
            EXPECT_EQ(c.mode, config.Read("/EventInput/Mode", "(missing)"));
        }
        ASSERT_TRUE(CloseWindow(pFrame));

        ASSERT_TRUE(m_pSim->SetField("EventInput.MonitorTimeReference", 0));
        pFrame = StartQuiet();
        UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
        EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
        ClearDialogs();
        m_pSim->ClearLog();
        ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
        const std::vector<uint8_t> eventInput = Sent(527);
        EXPECT_EQ(c.sent, eventInput.size() == 4 ? eventInput[2] : -1);
        EXPECT_EQ(c.boardType != nullptr ? 0u : 1u, Count(538));
        ASSERT_TRUE(CloseWindow(pFrame));
    }
}

// Read, Save, Open in a fresh window, Write: the clock gets what a Write
// right after the Read gives it, the parts no field shows included (the
// source word's parameter and bits without a box, the backlight value the
// choice shows as "Off", the parameters of the delay and the voltage, volts
// finer than hundredths, the monitor's time reference beside another board).
TEST_F(MiscGivenValuesTest, WhatThePageKeepsGoesThroughAFileAsAfterARead)
{
    ASSERT_TRUE(m_pSim->SetField("AuxBoard.Type", 1));
    SetSource(5, 0x80 | 0x20 | eGNSS_GPS_COMPANION | eGNSS_GLONASS | eGNSS_GPS);
    const std::pair<const char*, double> fields[] = {
        {"LCDBacklight", 15},          {"CableDelay.Parameter", 9}, {"EventInput.MonitorTimeReference", 1},
        {"AntennaVoltage.Parameter", 7}, {"AntennaVoltage.Volts", 3.257}};
    for (const auto& field : fields)
        ASSERT_TRUE(m_pSim->SetField(field.first, field.second)) << field.first;
    const uint16_t ids[] = {517, 520, 526, 527, 537};

    MiscFrame* pFrame = StartQuiet();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_READ));
    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    std::vector<std::vector<uint8_t>> afterRead;
    for (uint16_t ui16Id : ids)
        afterRead.push_back(Sent(ui16Id));
    EXPECT_EQ(15, afterRead[1].at(0));

    const wxString strPath = m_strDir + "/kept.5293";
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_SAVE, strPath);
    ASSERT_TRUE(wxFileExists(strPath));
    ASSERT_TRUE(CloseWindow(pFrame));

    // Another clock, so that nothing comes from what the clock holds.
    SetSource(0, eGNSS_GPS_COMPANION | eGNSS_GPS);
    for (const auto& field : fields)
        ASSERT_TRUE(m_pSim->SetField(field.first, 0)) << field.first;
    ASSERT_TRUE(m_pSim->SetField("AntennaVoltage.Volts", 4.5));
    pFrame = StartQuiet();
    UseFileMenu(pFrame, wxUtilityFrame::ID_MENU_OPEN, strPath);
    EXPECT_EQ(1u, Dialogs().size()) << Shown().back();   // the file dialog alone
    m_pSim->ClearLog();
    ASSERT_TRUE(Run(pFrame, wxUtilityFrame::ID_MENU_WRITE));
    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(afterRead[i], Sent(ids[i])) << ids[i];
}
}
