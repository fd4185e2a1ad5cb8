// The "COM 1" / "COM 2" pages: what a page shows for the Device's records,
// what it hands to the setters, the verify rows, the COM1 / COM2 file groups,
// the mode-dependent controls, the two warnings and the format-string filter.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/richmsgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "CommunicationTab.h"
#include "Device.h"
#include "GuiTestSupport.h"
#include "PageHelpers.h"
#include "PageTestSupport.h"
#include "Preferences.h"
#include "UnknownParts.h"
#include "wx5293UtilityFrame.h"

namespace
{
template <typename T>
T* Find(wxWindow* pParent, const char* pszName)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(pszName, pParent));
}

// Selects item n as the user would: the choice changes, then its event runs.
void UserSelect(wxChoice* pChoice, int n)
{
    pChoice->SetSelection(n);
    wxCommandEvent event(wxEVT_CHOICE, pChoice->GetId());
    event.SetEventObject(pChoice);
    event.SetInt(n);
    event.SetString(pChoice->GetString(n));
    pChoice->GetEventHandler()->ProcessEvent(event);
}

// The user edits the text field: its new text and cursor, marked as the
// user's change, then the change event and what the page does once it has
// returned.
void UserEdit(wxTextCtrl* pText, const wxString& strText, long nInsertion)
{
    pText->ChangeValue(strText);
    pText->SetInsertionPoint(nInsertion);
    pText->MarkDirty();
    wxCommandEvent event(wxEVT_TEXT, pText->GetId());
    event.SetEventObject(pText);
    event.SetString(strText);
    pText->GetEventHandler()->ProcessEvent(event);
    wxTheApp->ProcessPendingEvents();
}

std::vector<wxString> Messages()
{
    std::vector<wxString> astrMessages;
    for (const GuiTest::DialogRecord& record : GuiTest::Dialogs())
        astrMessages.push_back(record.strMessage);
    return astrMessages;
}

// A notebook in a plain frame holding both COM pages; the frame records the
// warning-preference events that reach it.
class CommunicationTabTest : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "COM pages");
        m_pNotebook = new wxNotebook(m_pFrame, wxID_ANY);
        for (int nPort = 0; nPort < 2; ++nPort)
        {
            m_apPages[nPort] = new CommunicationTab(m_pNotebook, wxID_ANY, wxDefaultPosition,
                                                    wxDefaultSize, &m_Device, nPort);
            m_pNotebook->AddPage(m_apPages[nPort], nPort == 0 ? "COM 1" : "COM 2");
        }
        m_pFrame->Bind(wxEVT_WARNING_PREFERENCE_CHANGED, [this](wxCommandEvent& event) {
            m_aEvents.push_back({event.GetInt(), event.GetExtraLong()});
        });
        m_pFrame->SetSize(900, 500);
        m_pFrame->Show();
        GuiTest::PumpEvents(10);
    }

    CommunicationTab* Page(int nPort = 0) { return m_apPages[nPort]; }
    wxChoice* BaudRate(int nPort = 0) { return Find<wxChoice>(Page(nPort), "ID_CHOICE1"); }
    wxChoice* DataBits(int nPort = 0) { return Find<wxChoice>(Page(nPort), "ID_CHOICE2"); }
    wxChoice* Parity(int nPort = 0) { return Find<wxChoice>(Page(nPort), "ID_CHOICE3"); }
    wxChoice* StopBits(int nPort = 0) { return Find<wxChoice>(Page(nPort), "ID_CHOICE4"); }
    wxChoice* Mode(int nPort = 0) { return Find<wxChoice>(Page(nPort), "ID_CHOICE_BROADCASTMODE"); }
    wxChoice* TimeReference(int nPort = 0) { return Find<wxChoice>(Page(nPort), "ID_CHOICE6"); }
    wxTextCtrl* Format(int nPort = 0) { return Find<wxTextCtrl>(Page(nPort), "ID_TEXTCTRL1"); }
    wxStaticText* Counter(int nPort = 0) { return Find<wxStaticText>(Page(nPort), "ID_STATICTEXT7"); }

    // Valid records for port nPort.  The broadcast record is one for both
    // ports: the other port's half is valid too, as it stands.
    void FillDevice(int nPort, uint8_t ui8Baud, uint8_t ui8Data, uint8_t ui8Parity,
                    uint8_t ui8Stop, uint8_t ui8Mode, uint8_t ui8Reference, const char* pszFormat)
    {
        m_Device.m_aComPortSettings[nPort] = {uint8_t(nPort), ui8Baud, ui8Data, ui8Stop, ui8Parity};
        m_Device.m_abComPortSettingsValid[nPort] = true;
        m_Device.m_aBroadcast[nPort].ui8Mode = ui8Mode;
        m_Device.m_aBroadcast[nPort].ui8TimeReference = ui8Reference;
        m_Device.m_abBroadcastValid[0] = m_Device.m_abBroadcastValid[1] = true;
        std::memset(m_Device.m_aszCustomBroadcastString[nPort], 0, CUSTOM_BROADCAST_STRING_FIELD);
        std::strncpy(m_Device.m_aszCustomBroadcastString[nPort], pszFormat,
                     CUSTOM_BROADCAST_STRING_MAX);
        m_Device.m_abCustomBroadcastStringValid[nPort] = true;
    }

    bool TimeReferenceShown(int nPort = 0) { return TimeReference(nPort)->IsShown(); }
    bool FormatShown(int nPort = 0) { return Format(nPort)->IsShown() && Counter(nPort)->IsShown(); }

    Device m_Device;
    wxFrame* m_pFrame = nullptr;
    wxNotebook* m_pNotebook = nullptr;
    CommunicationTab* m_apPages[2] = {nullptr, nullptr};
    std::vector<std::pair<int, long>> m_aEvents;  // (Int, ExtraLong)
};

TEST_F(CommunicationTabTest, NewPageHasNoSelectionAndIsDisabled)
{
    EXPECT_EQ(9u, BaudRate()->GetCount());
    EXPECT_EQ("1200", BaudRate()->GetString(0));
    EXPECT_EQ("230400", BaudRate()->GetString(8));
    EXPECT_EQ(2u, DataBits()->GetCount());
    EXPECT_EQ(3u, Parity()->GetCount());
    EXPECT_EQ(2u, StopBits()->GetCount());
    // Outside a device frame there is no Options page: no monitor mode.
    ASSERT_EQ(9u, Mode()->GetCount());
    EXPECT_EQ("Interrogate", Mode()->GetString(0));
    EXPECT_EQ("Custom", Mode()->GetString(8));
    for (wxChoice* pChoice : {BaudRate(), DataBits(), Parity(), StopBits(), Mode(), TimeReference()})
    {
        EXPECT_EQ(wxNOT_FOUND, pChoice->GetSelection()) << pChoice->GetName();
        EXPECT_FALSE(pChoice->IsEnabled()) << pChoice->GetName();
    }
    EXPECT_FALSE(Format()->IsEnabled());
    EXPECT_FALSE(TimeReferenceShown());
    EXPECT_FALSE(FormatShown());
    EXPECT_EQ("COM 2", Page(1)->GetPortName(true));
    EXPECT_EQ("COM2", Page(1)->GetPortName(false));
}

TEST_F(CommunicationTabTest, ModeDecidesWhichControlsShow)
{
    Page()->EnableControls(true);
    struct Case { int nMode; bool bTimeReference; bool bFormat; };
    for (const Case& c : {Case{3, true, false}, Case{8, true, true}, Case{0, false, false},
                          Case{1, true, false}, Case{7, true, false}})
    {
        UserSelect(Mode(), c.nMode);
        EXPECT_EQ(c.bTimeReference, TimeReferenceShown()) << c.nMode;
        EXPECT_EQ(c.bTimeReference, Find<wxWindow>(Page(), "ID_STATICTEXT8")->IsShown());
        EXPECT_EQ(c.bFormat, FormatShown()) << c.nMode;
    }
    Page()->ClearDialogValues();
    EXPECT_EQ(wxNOT_FOUND, Mode()->GetSelection());
    EXPECT_FALSE(TimeReferenceShown());
}

// A record nobody gave shows no value, never defaults that look like the
// clock's, also where an earlier clock's values were shown before.
TEST_F(CommunicationTabTest, SetDialogValuesShowsNoValueWithoutValidRecords)
{
    FillDevice(0, 3, 0, 2, 1, 8, 1, "earlier clock");
    Page()->SetDialogValues();
    m_Device.m_abComPortSettingsValid[0] = m_Device.m_abBroadcastValid[0] = false;
    m_Device.m_abCustomBroadcastStringValid[0] = false;
    Page()->SetDialogValues();
    for (wxChoice* pChoice : {BaudRate(), DataBits(), Parity(), StopBits(), Mode(), TimeReference()})
        EXPECT_EQ(wxNOT_FOUND, pChoice->GetSelection()) << pChoice->GetName();
    EXPECT_FALSE(TimeReferenceShown());
    EXPECT_FALSE(FormatShown());
    EXPECT_EQ("", Format()->GetValue());
    EXPECT_EQ("0 of 150 characters", Counter()->GetLabel());
    EXPECT_TRUE(BaudRate()->IsEnabled());
    EXPECT_TRUE(Format()->IsEnabled());

    // The counter counts an empty field also when it was empty before.
    Page(1)->SetDialogValues();
    EXPECT_EQ("0 of 150 characters", Counter(1)->GetLabel());

    // One message carries both ports' broadcast: half a record is none.
    FillDevice(0, 3, 0, 2, 1, 8, 1, "");
    m_Device.m_abBroadcastValid[1] = false;
    Page()->SetDialogValues();
    EXPECT_EQ(wxNOT_FOUND, Mode()->GetSelection());
}

TEST_F(CommunicationTabTest, SetDialogValuesShowsTheDeviceRecords)
{
    FillDevice(0, 3, 0, 2, 1, 8, 1, "/h:/m:/s\\ $HOME");
    FillDevice(1, 8, 1, 1, 0, 3, 0, "unused");
    m_Device.m_abCustomBroadcastStringValid[1] = false;
    Page(0)->SetDialogValues();
    Page(1)->SetDialogValues();

    EXPECT_EQ("9600", BaudRate()->GetStringSelection());
    EXPECT_EQ("7-Bits", DataBits()->GetStringSelection());
    EXPECT_EQ("Odd", Parity()->GetStringSelection());
    EXPECT_EQ("2-Bits", StopBits()->GetStringSelection());
    EXPECT_EQ("Custom", Mode()->GetStringSelection());
    EXPECT_EQ("Local", TimeReference()->GetStringSelection());
    EXPECT_EQ("/h:/m:/s\\ $HOME", Format()->GetValue());
    EXPECT_EQ("15 of 150 characters", Counter()->GetLabel());
    EXPECT_TRUE(FormatShown());

    EXPECT_EQ("230400", BaudRate(1)->GetStringSelection());
    EXPECT_EQ("Event Data", Mode(1)->GetStringSelection());
    EXPECT_TRUE(TimeReferenceShown(1));
    EXPECT_FALSE(FormatShown(1));
    EXPECT_EQ("", Format(1)->GetValue());
    // Values set by the program raise no warning.
    EXPECT_TRUE(GuiTest::Dialogs().empty());
}

TEST_F(CommunicationTabTest, StoredValuesOutsideTheListsLeaveNoSelection)
{
    FillDevice(0, 9, 2, 3, 2, 12, 2, "");
    Page()->SetDialogValues();
    for (wxChoice* pChoice : {BaudRate(), DataBits(), Parity(), StopBits(), Mode(), TimeReference()})
        EXPECT_EQ(wxNOT_FOUND, pChoice->GetSelection()) << pChoice->GetName();
}

TEST_F(CommunicationTabTest, ProgramTextWithBytesBeyondAsciiIsShownUnfiltered)
{
    // A string the clock holds is shown as it is, accented letters and tabs
    // included; only what the user types is filtered.
    FillDevice(0, 7, 1, 0, 0, 8, 0, "caf\xE9\tA");
    Page()->SetDialogValues();
    EXPECT_EQ(wxString::FromUTF8("caf\xC3\xA9\tA"), Format()->GetValue());
    EXPECT_EQ("6 of 150 characters", Counter()->GetLabel());
}

TEST_F(CommunicationTabTest, GetDialogValuesHandsTheSelectionsToTheDevice)
{
    FillDevice(1, 3, 1, 2, 1, 0, 1, "kept");
    Page(1)->SetDialogValues();  // Interrogate
    UserSelect(BaudRate(1), 5);
    EXPECT_TRUE(Page(1)->GetDialogValues());
    EXPECT_EQ(5, m_Device.m_aComPortSettings[1].ui8BaudRate);
    EXPECT_EQ(1, m_Device.m_aComPortSettings[1].ui8DataBits);
    EXPECT_EQ(2, m_Device.m_aComPortSettings[1].ui8Parity);
    EXPECT_EQ(1, m_Device.m_aComPortSettings[1].ui8StopBits);
    EXPECT_EQ(0, m_Device.m_aBroadcast[1].ui8Mode);
    // Interrogate keeps the time reference the clock reported.
    EXPECT_EQ(1, m_Device.m_aBroadcast[1].ui8TimeReference);
    EXPECT_STREQ("kept", m_Device.m_aszCustomBroadcastString[1]);

    // Custom with an empty format string.
    UserSelect(Mode(1), 8);
    UserSelect(TimeReference(1), 0);
    UserEdit(Format(1), "", 0);
    EXPECT_TRUE(Page(1)->GetDialogValues());
    EXPECT_EQ(8, m_Device.m_aBroadcast[1].ui8Mode);
    EXPECT_EQ(0, m_Device.m_aBroadcast[1].ui8TimeReference);
    EXPECT_STREQ("", m_Device.m_aszCustomBroadcastString[1]);
    EXPECT_TRUE(m_Device.m_abComPortSettingsValid[1]);
    EXPECT_TRUE(m_Device.m_abBroadcastValid[1]);
    EXPECT_TRUE(m_Device.m_abCustomBroadcastStringValid[1]);
    EXPECT_TRUE(GuiTest::Dialogs().empty());
}

// A record nobody gave is not passed on, and its flag tells the write to
// leave it out.  An entry into part of the port settings asks for the rest;
// an entry into the broadcast record, whose reserved value no field shows,
// is named as such (a page on its own refuses it), also when a shown part of
// it is still empty.  Nothing is completed with defaults.
TEST_F(CommunicationTabTest, GetDialogValuesPassesOnlyWhatThePageHolds)
{
    FillDevice(0, 3, 0, 2, 1, 4, 1, "clock");
    const ComPortSettings givenSettings = m_Device.m_aComPortSettings[0];
    const auto ShowNothingGiven = [this]() {
        m_Device.m_abComPortSettingsValid[0] = m_Device.m_abBroadcastValid[0] = false;
        m_Device.m_abCustomBroadcastStringValid[0] = false;
        Page()->ClearDialogValues();
        Page()->SetDialogValues();
        GuiTest::ClearDialogs();
    };
    ShowNothingGiven();
    EXPECT_TRUE(Page()->GetDialogValues());
    EXPECT_FALSE(m_Device.m_abComPortSettingsValid[0] || m_Device.m_abBroadcastValid[0] ||
                 m_Device.m_abCustomBroadcastStringValid[0]);
    EXPECT_EQ(0, std::memcmp(&givenSettings, &m_Device.m_aComPortSettings[0], sizeof(ComPortSettings)));
    EXPECT_EQ(4, m_Device.m_aBroadcast[0].ui8Mode);
    EXPECT_STREQ("clock", m_Device.m_aszCustomBroadcastString[0]);

    const wxString strUnknown =
        PageTest::UnknownPartsBox("COM 1 and COM 2: Broadcast", UnknownPartsCause::eNEVER_GIVEN);
    struct Entry
    {
        const char* pszWhat;
        std::function<void()> enter;
        wxString strRefusal;   // empty: accepted
        bool bPort, bFormat;
    };
    const Entry entries[] = {
        {"parity", [this]() { UserSelect(Parity(), 1); }, "Invalid value for COM 1 Baud Rate", false, false},
        {"baud rate and parity",
         [this]() { UserSelect(BaudRate(), 2); UserSelect(Parity(), 1); },
         "Invalid value for COM 1 Data Bits", false, false},
        {"all four", [this]() { for (wxChoice* p : {BaudRate(), DataBits(), Parity(), StopBits()}) UserSelect(p, 1); },
         "", true, false},
        {"mode and time reference",
         [this]() { UserSelect(Mode(), 3); UserSelect(TimeReference(), 0); }, strUnknown, false, false},
        {"mode without its time reference", [this]() { UserSelect(Mode(), 3); }, strUnknown, false, false},
        {"time reference", [this]() { UserSelect(TimeReference(), 1); }, strUnknown, false, false},
        {"format string", [this]() { UserEdit(Format(), "typed", 5); }, "", false, true},
    };
    for (const Entry& entry : entries)
    {
        ShowNothingGiven();
        entry.enter();
        EXPECT_EQ(entry.strRefusal.empty(), Page()->GetDialogValues()) << entry.pszWhat;
        EXPECT_EQ(entry.strRefusal.empty() ? std::vector<wxString>{} : std::vector<wxString>{entry.strRefusal},
                  Messages())
            << entry.pszWhat;
        EXPECT_EQ(entry.bPort, m_Device.m_abComPortSettingsValid[0]) << entry.pszWhat;
        EXPECT_FALSE(m_Device.m_abBroadcastValid[0]) << entry.pszWhat;
        EXPECT_EQ(entry.bFormat, m_Device.m_abCustomBroadcastStringValid[0]) << entry.pszWhat;
    }
    // What was entered is what is passed: the whole record from the page.
    EXPECT_STREQ("typed", m_Device.m_aszCustomBroadcastString[0]);
    const ComPortSettings entered{0, 1, 1, 1, 1};
    EXPECT_EQ(0, std::memcmp(&entered, &m_Device.m_aComPortSettings[0], sizeof(ComPortSettings)));
    EXPECT_EQ(4, m_Device.m_aBroadcast[0].ui8Mode);
}

TEST_F(CommunicationTabTest, GetDialogValuesStopsAtTheFirstRefusal)
{
    struct Case { const char* pszControl; const char* pszItem; };
    const Case cases[] = {
        {"ID_CHOICE1", "COM 1 Baud Rate"},
        {"ID_CHOICE3", "COM 1 Parity"},
        {"ID_CHOICE_BROADCASTMODE", "COM 1 Broadcast Mode"},
        {"ID_CHOICE6", "COM 1 Broadcast Time Reference"},
    };
    for (const Case& c : cases)
    {
        GuiTest::ClearDialogs();
        FillDevice(0, 7, 1, 0, 0, 0, 0, "");
        Page()->SetDialogValues();
        UserSelect(Mode(), 4);
        Find<wxChoice>(Page(), c.pszControl)->SetSelection(wxNOT_FOUND);
        m_Device.m_aBroadcast[0].ui8Mode = 5;
        EXPECT_FALSE(Page()->GetDialogValues()) << c.pszItem;
        ASSERT_EQ(1u, GuiTest::Dialogs().size());
        EXPECT_EQ(wxString("Invalid value for ") + c.pszItem, GuiTest::Dialogs()[0].strMessage);
        EXPECT_EQ("Message", GuiTest::Dialogs()[0].strCaption);
        // The mode is passed after the port settings and before the time
        // reference: it shows where the page stopped.
        const bool bModePassed = wxString(c.pszControl) == "ID_CHOICE6";
        EXPECT_EQ(bModePassed ? 4 : 5, m_Device.m_aBroadcast[0].ui8Mode) << c.pszItem;
    }
}

TEST_F(CommunicationTabTest, VerifyRows)
{
    struct Case
    {
        int nPageMode;
        const char* pszPageFormat;
        uint8_t ui8DeviceMode;
        uint8_t ui8DeviceReference;
        std::vector<wxString> astrRows;
    };
    const Case cases[] = {
        {3, "", 0, 1, {"COM 1 Broadcast Mode\tEvent Data\tInterrogate"}},
        {3, "", 3, 1, {"COM 1 Broadcast Time Reference\tUTC\tLocal"}},
        {8, "/h/m", 8, 0, {"COM 1 Broadcast Custom Format\t/h/m\t/s"}},
        {8, "/s", 8, 0, {}},
        {0, "", 0, 1, {}},
    };
    for (const Case& c : cases)
    {
        FillDevice(0, 7, 1, 0, 0, c.ui8DeviceMode, c.ui8DeviceReference, "/s");
        Page()->SetDialogValues();
        UserSelect(Mode(), c.nPageMode);
        TimeReference()->SetSelection(0);
        Format()->SetValue(c.pszPageFormat);
        wxArrayString aRows;
        Page()->CompareControlValues(aRows);
        EXPECT_EQ(c.astrRows, std::vector<wxString>(aRows.begin(), aRows.end())) << c.nPageMode;
    }

    // Port settings; a choice without a selection compares as a blank.
    FillDevice(0, 7, 1, 0, 0, 0, 0, "");
    Page()->SetDialogValues();
    BaudRate()->SetSelection(8);
    StopBits()->SetSelection(wxNOT_FOUND);
    wxArrayString aRows;
    Page()->CompareControlValues(aRows);
    EXPECT_EQ((std::vector<wxString>{"COM 1 Baud Rate\t230400\t115200", "COM 1 Stop Bits\t \t1-Bit"}),
              std::vector<wxString>(aRows.begin(), aRows.end()));
}

// ---------------------------------------------------------------------------
// Configuration files

class CommunicationTabFileTest : public CommunicationTabTest
{
protected:
    void SetUp() override
    {
        CommunicationTabTest::SetUp();
        m_strPath = wxFileName::CreateTempFileName("comtab");
    }
    void TearDown() override
    {
        wxRemoveFile(m_strPath);
        CommunicationTabTest::TearDown();
    }

    std::unique_ptr<wxFileConfig> OpenConfig()
    {
        auto pConfig = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, m_strPath,
                                                      wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        pConfig->SetExpandEnvVars(false);
        return pConfig;
    }

    // A file holding exactly these lines.
    void WriteFile(const wxString& strText)
    {
        wxFile file(m_strPath, wxFile::write);
        file.Write(strText);
    }

    bool ReadFile(int nPort = 0)
    {
        auto pConfig = OpenConfig();
        return Page(nPort)->ReadConfiguration(pConfig.get(), 3);
    }

    wxString m_strPath;
};

TEST_F(CommunicationTabFileTest, WriteThenReadReproducesTheModel)
{
    const char* pszFormat = " \"quoted\" /h\\n $PATH %d;#x ";
    FillDevice(0, 8, 0, 1, 1, 8, 1, pszFormat);
    FillDevice(1, 0, 1, 2, 0, 5, 0, "");
    Page(0)->SetDialogValues();
    Page(1)->SetDialogValues();
    {
        auto pConfig = OpenConfig();
        ASSERT_TRUE(Page(0)->WriteConfiguration(pConfig.get()));
        ASSERT_TRUE(Page(1)->WriteConfiguration(pConfig.get()));
        pConfig->Flush();
        pConfig->SetPath("/COM1");
        EXPECT_EQ(230400, pConfig->ReadLong("BaudRate", 0));
        EXPECT_EQ(7, pConfig->ReadLong("DataBits", 0));
        EXPECT_EQ("Even", pConfig->Read("Parity", ""));
        EXPECT_EQ(2, pConfig->ReadLong("StopBits", 0));
        EXPECT_EQ("Custom", pConfig->Read("BroadcastMode", ""));
        EXPECT_EQ("Local", pConfig->Read("BroadcastTimeReference", ""));
        pConfig->SetPath("/COM2");
        EXPECT_EQ("ExtendedASCII", pConfig->Read("BroadcastMode", ""));
        // The clock's empty format string, kept beside another mode.
        EXPECT_EQ("", pConfig->Read("CustomMessageFormat", "(missing)"));
        EXPECT_EQ("Yes", pConfig->Read("CustomMessageFormatEmpty", ""));
    }

    Device saved;
    std::memcpy(saved.m_aComPortSettings, m_Device.m_aComPortSettings, sizeof saved.m_aComPortSettings);
    std::memcpy(saved.m_aBroadcast, m_Device.m_aBroadcast, sizeof saved.m_aBroadcast);
    m_Device.ResetConfiguration();
    ASSERT_TRUE(ReadFile(0));
    ASSERT_TRUE(ReadFile(1));
    EXPECT_TRUE(GuiTest::Dialogs().empty());
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        EXPECT_EQ(0, std::memcmp(&saved.m_aComPortSettings[nPort].ui8BaudRate,
                                 &m_Device.m_aComPortSettings[nPort].ui8BaudRate, 4));
        EXPECT_EQ(saved.m_aBroadcast[nPort].ui8Mode, m_Device.m_aBroadcast[nPort].ui8Mode);
        EXPECT_EQ(saved.m_aBroadcast[nPort].ui8TimeReference,
                  m_Device.m_aBroadcast[nPort].ui8TimeReference);
        EXPECT_TRUE(m_Device.m_abComPortSettingsValid[nPort]);
        EXPECT_TRUE(m_Device.m_abBroadcastValid[nPort]);
    }
    EXPECT_STREQ(pszFormat, m_Device.m_aszCustomBroadcastString[0]);
    EXPECT_TRUE(m_Device.m_abCustomBroadcastStringValid[0]);
    EXPECT_STREQ("", m_Device.m_aszCustomBroadcastString[1]);
    EXPECT_TRUE(m_Device.m_abCustomBroadcastStringValid[1]);
}

// A record the page holds no value for is saved with its keys empty, never
// as the defaults the page shows for it; read back, it holds none.
TEST_F(CommunicationTabFileTest, RecordsWithoutAValueAreSavedAndReadEmpty)
{
    Page()->SetDialogValues();  // nothing shown, nothing held
    {
        auto pConfig = OpenConfig();
        ASSERT_TRUE(Page()->WriteConfiguration(pConfig.get()));
        pConfig->SetPath("/COM1");
        for (const char* pszKey : {"BaudRate", "DataBits", "Parity", "StopBits", "BroadcastMode",
                                   "BroadcastTimeReference"})
            EXPECT_EQ("", pConfig->Read(pszKey, "(missing)")) << pszKey;
        EXPECT_FALSE(pConfig->HasEntry("CustomMessageFormat"));
    }
    m_Device.m_abComPortSettingsValid[0] = m_Device.m_abBroadcastValid[0] = true;
    EXPECT_TRUE(ReadFile());
    EXPECT_FALSE(m_Device.m_abComPortSettingsValid[0]);
    EXPECT_FALSE(m_Device.m_abBroadcastValid[0]);

    // Custom mode from the clock, its format string not: the key is empty.
    FillDevice(0, 7, 1, 0, 0, 8, 1, "");
    m_Device.m_abCustomBroadcastStringValid[0] = false;
    Page()->SetDialogValues();
    {
        auto pConfig = OpenConfig();
        ASSERT_TRUE(Page()->WriteConfiguration(pConfig.get()));
        EXPECT_EQ("", pConfig->Read("/COM1/CustomMessageFormat", "(missing)"));
    }
    m_Device.m_abCustomBroadcastStringValid[0] = true;
    EXPECT_TRUE(ReadFile());
    EXPECT_TRUE(m_Device.m_abComPortSettingsValid[0]);
    EXPECT_TRUE(m_Device.m_abBroadcastValid[0]);
    EXPECT_FALSE(m_Device.m_abCustomBroadcastStringValid[0]);
    EXPECT_TRUE(GuiTest::Dialogs().empty());

    // Only a record whose keys are all empty holds no value.
    const wxString strPort = "[COM1]\nBaudRate=9600\nDataBits=8\nParity=None\nStopBits=1\n";
    const struct
    {
        wxString strFile;
        const char* pszMessage;
    } partly[] = {
        {"[COM1]\nBaudRate=\nDataBits=8\nParity=\nStopBits=\n",
         "Error reading 'BaudRate' value from 'COM1' section"},
        {strPort + "BroadcastMode=\n", "Invalid 'BroadcastMode' value () in 'COM1' section"},
        {strPort + "BroadcastMode=Status\nBroadcastTimeReference=\n",
         "Invalid 'BroadcastTimeReference' value () in 'COM1' section"},
    };
    for (const auto& c : partly)
    {
        GuiTest::ClearDialogs();
        WriteFile(c.strFile);
        EXPECT_FALSE(ReadFile()) << c.strFile;
        EXPECT_EQ(std::vector<wxString>{c.pszMessage}, Messages()) << c.strFile;
    }
}

// The filter of a typed change runs once the change has ended; a Write or a
// Save that comes first filters it itself, so what the clock or the file
// gets is never the unfiltered text.
TEST_F(CommunicationTabFileTest, WriteAndSaveFilterATypedChangeThatIsNotFilteredYet)
{
    FillDevice(0, 7, 1, 0, 0, 8, 0, "");
    Page()->SetDialogValues();
    const auto TypeWithoutTheLoopTurning = [this]() {
        Format()->ChangeValue("a\tb");
        Format()->MarkDirty();
        wxCommandEvent event(wxEVT_TEXT, Format()->GetId());
        event.SetEventObject(Format());
        Format()->GetEventHandler()->ProcessEvent(event);
    };
    TypeWithoutTheLoopTurning();
    ASSERT_TRUE(Page()->GetDialogValues());
    EXPECT_STREQ("ab", m_Device.m_aszCustomBroadcastString[0]);

    TypeWithoutTheLoopTurning();
    auto pConfig = OpenConfig();
    ASSERT_TRUE(Page()->WriteConfiguration(pConfig.get()));
    EXPECT_EQ("ab", pConfig->Read("/COM1/CustomMessageFormat", ""));
    wxTheApp->ProcessPendingEvents();
}

// One message carries both ports' broadcast: a file that gives one port's
// half and leaves the other's keys empty gives part of a record, which is
// refused where the empty half is; both halves empty are no value.
TEST_F(CommunicationTabFileTest, ABroadcastHalfWithoutTheOtherIsRefused)
{
    const wxString strPort = "BaudRate=9600\nDataBits=8\nParity=None\nStopBits=1\n";
    const wxString strGiven = "BroadcastMode=Status\nBroadcastTimeReference=Local\n";
    const wxString strEmpty = "BroadcastMode=\nBroadcastTimeReference=\n";
    struct Case
    {
        wxString strCom1, strCom2;
        int nRefusingPort;   // -1: both read
        const char* pszMessage;
    };
    const Case cases[] = {
        {strEmpty, strGiven, 0, "Invalid 'BroadcastMode' value () in 'COM1' section"},
        {strGiven, strEmpty, 1, "Invalid 'BroadcastMode' value () in 'COM2' section"},
        {strEmpty, "BroadcastMode=Interrogate\n", 0, "Invalid 'BroadcastMode' value () in 'COM1' section"},
        {strEmpty, strEmpty, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        GuiTest::ClearDialogs();
        m_Device.ResetConfiguration();
        WriteFile("[COM1]\n" + strPort + c.strCom1 + "[COM2]\n" + strPort + c.strCom2);
        const bool bRead1 = ReadFile(0);
        const bool bRead2 = bRead1 && ReadFile(1);
        EXPECT_EQ(c.nRefusingPort != 0, bRead1) << c.strCom1 << c.strCom2;
        EXPECT_EQ(c.nRefusingPort == -1, bRead2) << c.strCom1 << c.strCom2;
        EXPECT_EQ(c.pszMessage == nullptr ? std::vector<wxString>{} : std::vector<wxString>{c.pszMessage},
                  Messages());
        EXPECT_FALSE(m_Device.m_abBroadcastValid[0] && m_Device.m_abBroadcastValid[1]);
    }
}

// Save never writes a file that Open refuses, nor one that opens as values
// the pages did not hold: a record entered in part, or one port's broadcast
// half while the other port's page holds none, is asked for with the
// Write's box on the page where the part is empty, and that page writes
// nothing.  An entry into the broadcast record whose reserved values the
// pages do not know is named by the box of unknown parts instead, on the
// page that holds it, whatever else of the record is empty.  Once they are
// known (a Verify reported the record while the pages held none), both
// halves entered are saved with them and open again.
TEST_F(CommunicationTabFileTest, ASaveThatOpenWouldRefuseIsRefused)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void()> enter;
        int nRefusingPort;   // -1: both pages saved
        const char* pszMessage;
        int nUnknownPort;    // the page naming the broadcast record while its parts are unknown; -1: none
    };
    const Case cases[] = {
        {"parity alone", [this]() { UserSelect(Parity(), 1); }, 0, "Invalid value for COM 1 Baud Rate", -1},
        {"all but the stop bits",
         [this]() {
             UserSelect(BaudRate(1), 2);
             UserSelect(DataBits(1), 1);
             UserSelect(Parity(1), 0);
         },
         1, "Invalid value for COM 2 Stop Bits", -1},
        {"COM 1's broadcast half alone",
         [this]() {
             UserSelect(Mode(), 3);
             UserSelect(TimeReference(), 1);
         },
         1, "Invalid value for COM 2 Broadcast Mode", 0},
        {"COM 2's time reference alone", [this]() { UserSelect(TimeReference(1), 1); }, 0,
         "Invalid value for COM 1 Broadcast Mode", 1},
        {"a mode without its time reference",
         [this]() {
             UserSelect(Mode(), 0);
             UserSelect(Mode(1), 4);
         },
         1, "Invalid value for COM 2 Broadcast Time Reference", 0},
        {"both halves entered",
         [this]() {
             UserSelect(Mode(), 3);
             UserSelect(TimeReference(), 1);
             UserSelect(Mode(1), 0);
         },
         -1, nullptr, 0},
    };
    for (const bool bKnown : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszWhat) + (bKnown ? ", parts known" : ", parts unknown"));
            m_Device.ResetConfiguration();
            for (int nPort = 0; nPort < 2; ++nPort)
            {
                Page(nPort)->ClearDialogValues();
                Page(nPort)->SetDialogValues();
            }
            m_Device.m_aBroadcast[0].ui16Reserved = 0x0A0B;   // a clock's (known), or an earlier clock's
            if (bKnown)
            {
                m_Device.m_abBroadcastValid[0] = m_Device.m_abBroadcastValid[1] = true;
                for (int nPort = 0; nPort < 2; ++nPort)
                    Page(nPort)->SetStatusValues(false);
            }
            GuiTest::ClearDialogs();
            c.enter();
            const bool bUnknownBox = !bKnown && c.nUnknownPort != -1;
            const int nRefusingPort = bUnknownBox ? c.nUnknownPort : c.nRefusingPort;
            const wxString strMessage =
                bUnknownBox ? PageTest::UnknownPartsBox("COM 1 and COM 2: Broadcast",
                                                        UnknownPartsCause::eNEVER_GIVEN, UnknownPartsAction::eSAVE)
                            : wxString(c.pszMessage == nullptr ? "" : c.pszMessage);
            WriteFile("");
            {
                auto pConfig = OpenConfig();
                const bool bSaved1 = Page(0)->WriteConfiguration(pConfig.get());
                const bool bSaved2 = bSaved1 && Page(1)->WriteConfiguration(pConfig.get());
                EXPECT_EQ(nRefusingPort != 0, bSaved1);
                EXPECT_EQ(nRefusingPort == -1, bSaved2);
                EXPECT_EQ(strMessage.empty() ? std::vector<wxString>{} : std::vector<wxString>{strMessage},
                          Messages());
                if (nRefusingPort != -1)
                {
                    EXPECT_FALSE(pConfig->HasGroup(nRefusingPort == 0 ? "/COM1" : "/COM2"));
                    continue;
                }
                pConfig->Flush();
            }
            // The reserved value known goes with the entry.
            m_Device.ResetConfiguration();
            EXPECT_TRUE(ReadFile(0));
            EXPECT_TRUE(ReadFile(1));
            EXPECT_EQ(std::vector<wxString>{}, Messages());
            EXPECT_EQ(3, m_Device.m_aBroadcast[0].ui8Mode);
            EXPECT_EQ(1, m_Device.m_aBroadcast[0].ui8TimeReference);
            EXPECT_EQ(0x0A0B, +m_Device.m_aBroadcast[0].ui16Reserved);   // a packed field, copied
            EXPECT_EQ(0, m_Device.m_aBroadcast[1].ui8Mode);
            EXPECT_TRUE(m_Device.m_abBroadcastValid[0] && m_Device.m_abBroadcastValid[1]);
        }
    }
}

// In the window, which asks once about every record whose unshown parts are
// not known, the broadcast record is named once for both ports, by the page
// of the first port holding a half, and left out whole: the Write hands over
// neither port's half, and the Save keeps neither, with every broadcast key
// empty, so the file opens as a record without a value.
TEST_F(CommunicationTabFileTest, ABroadcastRecordWithoutItsUnshownPartsIsNamedOnceAndLeftOutWhole)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void()> enter;
        int nNamingPort;
    };
    const Case cases[] = {
        {"both halves",
         [this]() {
             UserSelect(Mode(), 3);
             UserSelect(TimeReference(), 1);
             UserSelect(Mode(1), 0);
         },
         0},
        {"COM 2's half", [this]() { UserSelect(Mode(1), 4); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        m_Device.ResetConfiguration();
        for (int nPort = 0; nPort < 2; ++nPort)
        {
            Page(nPort)->ClearDialogValues();
            Page(nPort)->SetDialogValues();
        }
        c.enter();
        const std::vector<int> anModes = {Mode(0)->GetSelection(), Mode(1)->GetSelection()};
        GuiTest::ClearDialogs();
        {
            UnknownPartsCollector unknown;
            m_Device.ClearLeftOut();
            EXPECT_TRUE(Page(0)->GetDialogValues());
            EXPECT_TRUE(Page(1)->GetDialogValues());
            ASSERT_EQ(1u, unknown.Records().size());
            EXPECT_EQ(Page(c.nNamingPort), unknown.Records()[0].pPage);
            EXPECT_EQ("COM 1 and COM 2: Broadcast", unknown.Records()[0].strLabel);
            EXPECT_EQ(UnknownPartsCause::eNEVER_GIVEN, unknown.Records()[0].eCause);
            EXPECT_FALSE(m_Device.m_abBroadcastValid[0] || m_Device.m_abBroadcastValid[1]);
        }
        WriteFile("");
        {
            UnknownPartsCollector unknown;
            auto pConfig = OpenConfig();
            EXPECT_TRUE(Page(0)->WriteConfiguration(pConfig.get()));
            EXPECT_TRUE(Page(1)->WriteConfiguration(pConfig.get()));
            ASSERT_EQ(1u, unknown.Records().size());
            EXPECT_EQ(Page(c.nNamingPort), unknown.Records()[0].pPage);
            for (const char* pszGroup : {"/COM1/", "/COM2/"})
                for (const char* pszKey : {"BroadcastMode", "BroadcastTimeReference"})
                    EXPECT_EQ("", pConfig->Read(wxString(pszGroup) + pszKey, "(missing)")) << pszGroup << pszKey;
            pConfig->Flush();
        }
        EXPECT_EQ(std::vector<wxString>{}, Messages());
        m_Device.m_abBroadcastValid[0] = m_Device.m_abBroadcastValid[1] = true;
        EXPECT_TRUE(ReadFile(0));
        EXPECT_TRUE(ReadFile(1));
        EXPECT_FALSE(m_Device.m_abBroadcastValid[0] || m_Device.m_abBroadcastValid[1]);
        // The entries stay on the pages.
        EXPECT_EQ(anModes, (std::vector<int>{Mode(0)->GetSelection(), Mode(1)->GetSelection()}));
    }
}

// After a Verify that did not report them, the pages still know the broadcast
// record's unshown parts and the format string they held: the fields their
// modes hide show none, so that a mode showing them asks for them, and the
// Write leaves the record out, but the Save keeps what the pages held with
// the shown values, as a Save before that Verify did.  A mode that shows the
// field makes what it shows count.
TEST_F(CommunicationTabFileTest, AfterAVerifyThatMissedThemTheSaveKeepsWhatThePagesHeld)
{
    FillDevice(0, 3, 1, 0, 0, 0, 1, "held /h");
    FillDevice(1, 3, 1, 0, 0, 0, 1, "");
    m_Device.m_aBroadcast[0].ui16Reserved = 0x0A0B;
    m_Device.m_aBroadcast[1].ui16Reserved = 0x0C0D;
    m_Device.m_abCustomBroadcastStringValid[1] = false;
    for (int nPort = 0; nPort < 2; ++nPort)
        Page(nPort)->SetDialogValues();
    m_Device.m_abBroadcastValid[0] = m_Device.m_abBroadcastValid[1] = false;
    m_Device.m_abCustomBroadcastStringValid[0] = false;
    for (int nPort = 0; nPort < 2; ++nPort)
        Page(nPort)->SetStatusValues(false);
    EXPECT_EQ(wxNOT_FOUND, TimeReference(0)->GetSelection());
    EXPECT_EQ(wxNOT_FOUND, TimeReference(1)->GetSelection());
    EXPECT_EQ("", Format(0)->GetValue());

    EXPECT_FALSE(Page(0)->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{
                  PageTest::UnknownPartsBox("COM 1 and COM 2: Broadcast", UnknownPartsCause::eVERIFY_MISSED)},
              Messages());
    GuiTest::ClearDialogs();

    typedef std::map<wxString, wxString> Keys;
    const auto Save = [this]() {
        std::vector<Keys> aGroups;
        WriteFile("");
        auto pConfig = OpenConfig();
        if (!Page(0)->WriteConfiguration(pConfig.get()) || !Page(1)->WriteConfiguration(pConfig.get()))
            return aGroups;
        pConfig->Flush();
        for (const char* pszGroup : {"/COM1", "/COM2"})
        {
            pConfig->SetPath(pszGroup);
            Keys keys;
            wxString strKey;
            long nIndex = 0;
            for (bool bMore = pConfig->GetFirstEntry(strKey, nIndex); bMore;
                 bMore = pConfig->GetNextEntry(strKey, nIndex))
                if (strKey.StartsWith("Broadcast") || strKey.StartsWith("Custom"))
                    keys[strKey] = pConfig->Read(strKey, "");
            aGroups.push_back(keys);
        }
        return aGroups;
    };
    EXPECT_EQ((std::vector<Keys>{{{"BroadcastMode", "Interrogate"},
                                  {"BroadcastTimeReference", "Local"},
                                  {"BroadcastReserved", "2571"},
                                  {"CustomMessageFormat", "held /h"}},
                                 {{"BroadcastMode", "Interrogate"},
                                  {"BroadcastTimeReference", "Local"},
                                  {"BroadcastReserved", "3085"}}}),
              Save());
    EXPECT_EQ(std::vector<wxString>{}, Messages());
    // Opened, the file gives the Device what the pages held.
    m_Device.ResetConfiguration();
    ASSERT_TRUE(ReadFile(0));
    ASSERT_TRUE(ReadFile(1));
    EXPECT_EQ((std::vector<int>{1, 0x0A0B, 1, 0x0C0D}),
              (std::vector<int>{m_Device.m_aBroadcast[0].ui8TimeReference, +m_Device.m_aBroadcast[0].ui16Reserved,
                                m_Device.m_aBroadcast[1].ui8TimeReference, +m_Device.m_aBroadcast[1].ui16Reserved}));
    EXPECT_STREQ("held /h", m_Device.m_aszCustomBroadcastString[0]);

    // Shown, the empty fields count: the time reference is asked for, the
    // format string is saved as holding none.
    UserSelect(Mode(0), 8);
    EXPECT_EQ(std::vector<Keys>{}, Save());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for COM 1 Broadcast Time Reference"}, Messages());
    UserSelect(TimeReference(0), 0);
    EXPECT_EQ("", Save().at(0).at("CustomMessageFormat"));
}

// What the page keeps beside its fields goes into the file only where a file
// without it would give something else: the reserved value, an Interrogate
// port's Local time reference and the format string in every mode, an empty
// one marked.  A group with nothing of that is written as it always was.
// Read back, each gives the Device what a Write from the clock's read would.
TEST_F(CommunicationTabFileTest, WhatNoFieldShowsIsSavedOnlyWhereAFileWithoutItDiffers)
{
    typedef std::map<wxString, wxString> Keys;
    struct Case
    {
        const char* pszWhat;
        uint8_t ui8Mode, ui8Reference;
        uint16_t ui16Reserved;
        const char* pszFormat;   // null: no format string
        Keys broadcastKeys;      // of COM1, the port settings left out
        const char* pszReferenceShown;
    };
    const Case cases[] = {
        {"Interrogate, as always", 0, 0, 1, nullptr, {{"BroadcastMode", "Interrogate"}}, ""},
        {"Status, as always", 4, 1, 1, nullptr,
         {{"BroadcastMode", "Status"}, {"BroadcastTimeReference", "Local"}}, "Local"},
        {"Custom, as always", 8, 0, 1, "/h:/m",
         {{"BroadcastMode", "Custom"}, {"BroadcastTimeReference", "UTC"}, {"CustomMessageFormat", "/h:/m"}}, "UTC"},
        {"a reserved value", 4, 0, 0x0A0B, nullptr,
         {{"BroadcastMode", "Status"}, {"BroadcastTimeReference", "UTC"}, {"BroadcastReserved", "2571"}}, "UTC"},
        {"Interrogate in Local time", 0, 1, 0, nullptr,
         {{"BroadcastMode", "Interrogate"}, {"BroadcastTimeReference", "Local"}, {"BroadcastReserved", "0"}},
         "Local"},
        {"a format string beside another mode", 4, 0, 1, "kept",
         {{"BroadcastMode", "Status"}, {"BroadcastTimeReference", "UTC"}, {"CustomMessageFormat", "kept"}}, "UTC"},
        {"an empty format string", 8, 0, 1, "",
         {{"BroadcastMode", "Custom"}, {"BroadcastTimeReference", "UTC"}, {"CustomMessageFormat", ""},
          {"CustomMessageFormatEmpty", "Yes"}},
         "UTC"},
        {"an empty format string beside Interrogate", 0, 0, 1, "",
         {{"BroadcastMode", "Interrogate"}, {"CustomMessageFormat", ""}, {"CustomMessageFormatEmpty", "Yes"}}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        FillDevice(0, 3, 1, 0, 0, c.ui8Mode, c.ui8Reference, c.pszFormat != nullptr ? c.pszFormat : "");
        m_Device.m_aBroadcast[0].ui16Reserved = c.ui16Reserved;
        m_Device.m_abCustomBroadcastStringValid[0] = c.pszFormat != nullptr;
        FillDevice(1, 3, 1, 0, 0, 4, 0, "");
        m_Device.m_abCustomBroadcastStringValid[1] = false;
        m_Device.m_aBroadcast[1].ui16Reserved = 1;
        Page(0)->SetDialogValues();
        Page(1)->SetDialogValues();
        WriteFile("");
        {
            auto pConfig = OpenConfig();
            ASSERT_TRUE(Page(0)->WriteConfiguration(pConfig.get()));
            ASSERT_TRUE(Page(1)->WriteConfiguration(pConfig.get()));
            pConfig->Flush();
            pConfig->SetPath("/COM1");
            Keys written;
            wxString strKey;
            long nIndex = 0;
            for (bool bMore = pConfig->GetFirstEntry(strKey, nIndex); bMore;
                 bMore = pConfig->GetNextEntry(strKey, nIndex))
            {
                if (strKey != "BaudRate" && strKey != "DataBits" && strKey != "Parity" && strKey != "StopBits")
                    written[strKey] = pConfig->Read(strKey, "");
            }
            EXPECT_EQ(c.broadcastKeys, written);
        }

        // What a Write after the clock's read would give the Device.
        ASSERT_TRUE(Page(0)->GetDialogValues());
        ASSERT_TRUE(Page(1)->GetDialogValues());
        Device fromClock;
        std::memcpy(fromClock.m_aBroadcast, m_Device.m_aBroadcast, sizeof fromClock.m_aBroadcast);

        m_Device.ResetConfiguration();
        ASSERT_TRUE(ReadFile(0));
        ASSERT_TRUE(ReadFile(1));
        EXPECT_EQ(std::vector<wxString>{}, Messages());
        for (int nPort = 0; nPort < 2; ++nPort)
        {
            EXPECT_EQ(fromClock.m_aBroadcast[nPort].ui8Mode, m_Device.m_aBroadcast[nPort].ui8Mode);
            EXPECT_EQ(fromClock.m_aBroadcast[nPort].ui8TimeReference,
                      m_Device.m_aBroadcast[nPort].ui8TimeReference);
            EXPECT_EQ(+fromClock.m_aBroadcast[nPort].ui16Reserved, +m_Device.m_aBroadcast[nPort].ui16Reserved);
        }
        EXPECT_EQ(c.pszFormat != nullptr, m_Device.m_abCustomBroadcastStringValid[0]);
        EXPECT_FALSE(m_Device.m_abCustomBroadcastStringValid[1]);
        if (c.pszFormat != nullptr)
        {
            EXPECT_STREQ(c.pszFormat, m_Device.m_aszCustomBroadcastString[0]);
        }
        Page(0)->SetDialogValues();
        EXPECT_EQ(c.pszReferenceShown, TimeReference()->GetStringSelection());
    }
}

// Those keys are optional, and when there they must be valid.  Beside the
// keys an older program may have changed without knowing them, the older
// keys hold.
TEST_F(CommunicationTabFileTest, KeysForWhatNoFieldShowsAreCheckedAndYieldToOlderKeys)
{
    const wxString strPort = "[COM1]\nBaudRate=9600\nDataBits=8\nParity=None\nStopBits=1\n";
    const wxString strStatus = strPort + "BroadcastMode=Status\nBroadcastTimeReference=UTC\n";
    const wxString strInterrogate = strPort + "BroadcastMode=Interrogate\n";
    const wxString strLong(151, 'x');
    const struct
    {
        wxString strFile;
        wxString strMessage;
    } refused[] = {
        {strStatus + "BroadcastReserved=70000\n", "Invalid 'BroadcastReserved' value (70000) in 'COM1' section"},
        {strStatus + "BroadcastReserved=-1\n", "Invalid 'BroadcastReserved' value (-1) in 'COM1' section"},
        {strStatus + "BroadcastReserved=many\n", "Error reading 'BroadcastReserved' value from 'COM1' section"},
        {strStatus + "CustomMessageFormat=\nCustomMessageFormatEmpty=maybe\n",
         "Invalid 'CustomMessageFormatEmpty' value (maybe) in 'COM1' section"},
        // The mark is checked also where the format string does not use it.
        {strStatus + "CustomMessageFormatEmpty=Maybe\n",
         "Invalid 'CustomMessageFormatEmpty' value (Maybe) in 'COM1' section"},
        {strPort + "BroadcastMode=Custom\nBroadcastTimeReference=UTC\nCustomMessageFormat=typed\n"
                   "CustomMessageFormatEmpty=Maybe\n",
         "Invalid 'CustomMessageFormatEmpty' value (Maybe) in 'COM1' section"},
        {strPort + "BroadcastMode=\nBroadcastTimeReference=\nCustomMessageFormat=kept\n"
                   "CustomMessageFormatEmpty=Maybe\n",
         "Invalid 'CustomMessageFormatEmpty' value (Maybe) in 'COM1' section"},
        {strStatus + "CustomMessageFormat=" + strLong + "\n",
         "Invalid 'CustomMessageFormat' value (" + strLong.Left(60) + "...) in 'COM1' section"},
        {strInterrogate + "BroadcastTimeReference=GPS\n",
         "Invalid 'BroadcastTimeReference' value (GPS) in 'COM1' section"},
        // Beside a record saved without a value, a reserved value gives part of it.
        {strPort + "BroadcastMode=\nBroadcastTimeReference=\nBroadcastReserved=5\n",
         "Invalid 'BroadcastMode' value () in 'COM1' section"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.strFile.ToStdString());
        GuiTest::ClearDialogs();
        m_Device.ResetConfiguration();
        WriteFile(c.strFile);
        EXPECT_FALSE(ReadFile());
        EXPECT_EQ(std::vector<wxString>{c.strMessage}, Messages());
        EXPECT_FALSE(m_Device.m_abBroadcastValid[0]);
        EXPECT_FALSE(m_Device.m_abCustomBroadcastStringValid[0]);
    }

    const struct
    {
        wxString strFile;
        uint16_t ui16Reserved;
        const char* pszFormat;   // null: no format string
    } read[] = {
        {strStatus + "BroadcastReserved=\n", 1, nullptr},
        {strStatus + "BroadcastReserved= 513\n", 513, nullptr},
        {strInterrogate + "BroadcastTimeReference=\n", 1, nullptr},
        {strInterrogate + "CustomMessageFormat=x\n", 1, "x"},
        {strStatus + "CustomMessageFormat=\n", 1, nullptr},
        {strStatus + "CustomMessageFormat=\nCustomMessageFormatEmpty=No\n", 1, nullptr},
        // A text typed into the empty format, or the format dropped with
        // another mode, by a program that does not know the mark.
        {strPort + "BroadcastMode=Custom\nBroadcastTimeReference=UTC\nCustomMessageFormat=typed\n"
                   "CustomMessageFormatEmpty=Yes\n",
         1, "typed"},
        {strStatus + "CustomMessageFormatEmpty=Yes\n", 1, nullptr},
        // A group saved without a broadcast value keeps its format string,
        // also an empty one: the mark belongs to the format string.
        {strPort + "BroadcastMode=\nBroadcastTimeReference=\nCustomMessageFormat=kept\n", 1, "kept"},
        {strPort + "BroadcastMode=\nBroadcastTimeReference=\nBroadcastReserved=\nCustomMessageFormat=\n"
                   "CustomMessageFormatEmpty=Yes\n",
         1, ""},
    };
    for (const auto& c : read)
    {
        SCOPED_TRACE(c.strFile.ToStdString());
        GuiTest::ClearDialogs();
        m_Device.ResetConfiguration();
        WriteFile(c.strFile);
        EXPECT_TRUE(ReadFile());
        EXPECT_EQ(std::vector<wxString>{}, Messages());
        EXPECT_EQ(0, m_Device.m_aBroadcast[0].ui8TimeReference);
        EXPECT_EQ(c.ui16Reserved, +m_Device.m_aBroadcast[0].ui16Reserved);
        EXPECT_EQ(c.pszFormat != nullptr, m_Device.m_abCustomBroadcastStringValid[0]);
        if (c.pszFormat != nullptr)
        {
            EXPECT_STREQ(c.pszFormat, m_Device.m_aszCustomBroadcastString[0]);
        }
    }
}

// A file keeps no time reference for a port in Interrogate: once another mode
// is picked, the page asks for one rather than showing UTC as the file's.
TEST_F(CommunicationTabFileTest, AnInterrogatePortFromAFileShowsNoTimeReference)
{
    WriteFile("[COM1]\nBaudRate=9600\nDataBits=8\nParity=None\nStopBits=1\nBroadcastMode=Interrogate\n"
              "[COM2]\nBaudRate=9600\nDataBits=8\nParity=None\nStopBits=1\nBroadcastMode=Status\n"
              "BroadcastTimeReference=Local\n");
    ASSERT_TRUE(ReadFile(0));
    ASSERT_TRUE(ReadFile(1));
    Page(0)->SetDialogValues();
    Page(1)->SetDialogValues();
    EXPECT_EQ("Interrogate", Mode()->GetStringSelection());
    EXPECT_EQ(wxNOT_FOUND, TimeReference()->GetSelection());
    EXPECT_EQ("Local", TimeReference(1)->GetStringSelection());
    // Written as the file gave it.
    EXPECT_TRUE(Page(0)->GetDialogValues());
    EXPECT_TRUE(m_Device.m_abBroadcastValid[0]);

    UserSelect(Mode(), 1);
    EXPECT_FALSE(Page(0)->GetDialogValues());
    EXPECT_EQ(std::vector<wxString>{"Invalid value for COM 1 Broadcast Time Reference"}, Messages());
    UserSelect(TimeReference(), 1);
    EXPECT_TRUE(Page(0)->GetDialogValues());
    EXPECT_EQ(1, m_Device.m_aBroadcast[0].ui8TimeReference);

    // A clock reports the time reference in every mode.
    m_Device.m_aBroadcast[0] = BroadcastConfig{1, 0, 0};
    Page(0)->SetDialogValues();
    EXPECT_EQ("Local", TimeReference()->GetStringSelection());

    // What the page noted is the file's: one read on trial into a model of
    // its own and then dropped leaves nothing of it for the next clock.
    Device trial;
    Page(0)->SetDevice(&trial);
    ASSERT_TRUE(ReadFile(0));
    Page(0)->SetDevice(&m_Device);
    m_Device.m_aBroadcast[0] = BroadcastConfig{1, 3, 0};
    Page(0)->SetDialogValues();
    EXPECT_EQ("Local", TimeReference()->GetStringSelection());
}

TEST_F(CommunicationTabFileTest, ReadAcceptsAnyLetterCaseWithoutBlanks)
{
    WriteFile("[COM1]\nBaudRate=4800\nDataBits=8\nParity=eVeN\nStopBits=1\n"
              "BroadcastMode=asciistandard\nBroadcastTimeReference=LOCAL\n");
    ASSERT_TRUE(ReadFile());
    EXPECT_EQ(2, m_Device.m_aComPortSettings[0].ui8BaudRate);
    EXPECT_EQ(1, m_Device.m_aComPortSettings[0].ui8Parity);
    EXPECT_EQ(1, m_Device.m_aBroadcast[0].ui8Mode);
    EXPECT_EQ(1, m_Device.m_aBroadcast[0].ui8TimeReference);

    // Interrogate needs neither time reference nor format string.
    WriteFile("[COM1]\nBaudRate=4800\nDataBits=8\nParity=None\nStopBits=1\n"
              "BroadcastMode=Interrogate\n");
    EXPECT_TRUE(ReadFile());
    EXPECT_TRUE(GuiTest::Dialogs().empty());
}

TEST_F(CommunicationTabFileTest, ReadErrors)
{
    const wxString strPort = "[COM1]\nBaudRate=9600\nDataBits=8\nParity=None\nStopBits=1\n";
    struct Case
    {
        wxString strFile;
        const char* pszMessage;
        bool bPortValid;
    };
    const wxString strLong(151, 'x');
    const Case cases[] = {
        {"[COM2]\nBaudRate=9600\n", "Error reading 'COM1' section", false},
        {"[COM1]\nBaudRate=460800\nDataBits=8\n", "Invalid 'BaudRate' value (460800) in 'COM1' section", false},
        {"[COM1]\nBaudRate=fast\n", "Error reading 'BaudRate' value from 'COM1' section", false},
        {"[COM1]\nBaudRate=9600\nDataBits=9\n", "Invalid 'DataBits' value (9) in 'COM1' section", false},
        {"[COM1]\nBaudRate=9600\nDataBits=8\nParity=Mark\n", "Invalid 'Parity' value (Mark) in 'COM1' section", false},
        {"[COM1]\nBaudRate=9600\nDataBits=8\nParity=None\n", "Error reading 'StopBits' value from 'COM1' section", false},
        {strPort + "BroadcastMode=ASCII Standard\n", "Invalid 'BroadcastMode' value (ASCII Standard) in 'COM1' section", true},
        {strPort + "BroadcastMode=NMEA183ZDA\n", "Invalid 'BroadcastMode' value (NMEA183ZDA) in 'COM1' section", true},
        {strPort + "BroadcastMode=Status\n", "Error reading 'BroadcastTimeReference' value from 'COM1' section", true},
        {strPort + "BroadcastMode=Status\nBroadcastTimeReference=GPS\n", "Invalid 'BroadcastTimeReference' value (GPS) in 'COM1' section", true},
        {strPort + "BroadcastMode=Custom\nBroadcastTimeReference=UTC\n", "Error reading 'CustomMessageFormat' value from 'COM1' section", true},
        {strPort + "BroadcastMode=Custom\nBroadcastTimeReference=UTC\nCustomMessageFormat=" + strLong + "\n",
         nullptr, true},
    };
    for (const Case& c : cases)
    {
        GuiTest::ClearDialogs();
        m_Device.m_abComPortSettingsValid[0] = true;
        m_Device.m_abBroadcastValid[0] = true;
        m_Device.m_abCustomBroadcastStringValid[0] = true;
        WriteFile(c.strFile);
        EXPECT_FALSE(ReadFile()) << c.strFile;
        const wxString strMessage = c.pszMessage != nullptr
            ? wxString(c.pszMessage)
            : "Invalid 'CustomMessageFormat' value (" + strLong.Left(60) + "...) in 'COM1' section";
        EXPECT_EQ(std::vector<wxString>{strMessage}, Messages()) << c.strFile;
        const bool bGroupMissing = c.strFile.StartsWith("[COM2]");
        // A missing group changes no flag.
        EXPECT_EQ(c.bPortValid || bGroupMissing, m_Device.m_abComPortSettingsValid[0]) << c.strFile;
        EXPECT_EQ(bGroupMissing, m_Device.m_abBroadcastValid[0]) << c.strFile;
        const bool bFormatRead = c.strFile.Contains("BroadcastMode=Custom");
        EXPECT_EQ(!bFormatRead, m_Device.m_abCustomBroadcastStringValid[0]) << c.strFile;
    }
}

// ---------------------------------------------------------------------------
// Warnings

// Answers a rich message box, ticking "Don't show this warning again" or not.
// The scripted answer stands in for the box before it builds its controls,
// so the tick goes to the box itself.
GuiTest::DialogAnswer Answer(int nId, bool bTick)
{
    GuiTest::DialogAnswer answer;
    answer.nId = nId;
    answer.configure = [bTick](wxDialog* pDialog) {
        wxRichMessageDialog* pBox = dynamic_cast<wxRichMessageDialog*>(pDialog);
        ASSERT_NE(nullptr, pBox);
        EXPECT_EQ("Don't show this warning again", pBox->GetCheckBoxText());
        EXPECT_FALSE(pBox->IsCheckBoxChecked());
        pBox->ShowCheckBox(pBox->GetCheckBoxText(), bTick);
    };
    return answer;
}

// Outside the device frame there is no preference to switch off, so a page
// warns every time and only reports the check box; the frame keeps the
// preference (CommunicationTabFrameTest).
TEST_F(CommunicationTabTest, HighBaudRateWarnsAndReportsTheCheckBox)
{
    const wxString strWarning =
        "Baud Rates higher than 115200 may not be supported by all serial interfaces.";
    UserSelect(BaudRate(), 7);  // 115200: no warning
    EXPECT_TRUE(GuiTest::Dialogs().empty());

    GuiTest::ScriptAnswer(Answer(wxID_OK, false));
    UserSelect(BaudRate(), 8);
    GuiTest::ScriptAnswer(Answer(wxID_OK, true));
    UserSelect(BaudRate(1), 8);
    EXPECT_EQ((std::vector<wxString>{strWarning, strWarning}), Messages());
    EXPECT_EQ("Warning", GuiTest::Dialogs()[0].strCaption);
    EXPECT_EQ((std::vector<std::pair<int, long>>{{1, 0}, {0, 0}}), m_aEvents);
    EXPECT_EQ("230400", BaudRate()->GetStringSelection());
}

TEST_F(CommunicationTabTest, SevenDataBitsWarnOnlyOnTheConnectedPort)
{
    // While the connected port is unknown nothing warns.
    UserSelect(DataBits(0), 0);
    UserSelect(DataBits(1), 0);
    EXPECT_TRUE(GuiTest::Dialogs().empty());

    m_Device.m_nConnectedComPort = 1;
    UserSelect(DataBits(0), 0);
    UserSelect(DataBits(1), 1);  // 8 bits never warn
    EXPECT_TRUE(GuiTest::Dialogs().empty());

    GuiTest::ScriptAnswer(Answer(wxID_NO, false));
    UserSelect(DataBits(1), 0);
    ASSERT_EQ(1u, GuiTest::Dialogs().size());
    EXPECT_EQ("Changing this COM Port's Data Bits setting to 7-Bits\nwill prevent this application "
              "from communicating with\nthe device once this setting is applied.\n\nAre you sure "
              "you want do this?",
              GuiTest::Dialogs()[0].strMessage);
    EXPECT_EQ("Warning", GuiTest::Dialogs()[0].strCaption);
    EXPECT_EQ("8-Bits", DataBits(1)->GetStringSelection());

    GuiTest::ScriptAnswer(Answer(wxID_YES, true));
    UserSelect(DataBits(1), 0);
    EXPECT_EQ("7-Bits", DataBits(1)->GetStringSelection());
    EXPECT_EQ(2u, GuiTest::Dialogs().size());
    EXPECT_EQ((std::vector<std::pair<int, long>>{{1, 1}, {0, 1}}), m_aEvents);

    // No on a record without a value leaves it without one: not 8 bits
    // nobody chose, and nothing for the Write to ask about.
    Page(0)->ClearDialogValues();
    m_Device.m_nConnectedComPort = 0;
    GuiTest::ScriptAnswer(Answer(wxID_NO, false));
    UserSelect(DataBits(0), 0);
    EXPECT_EQ(wxNOT_FOUND, DataBits(0)->GetSelection());
    EXPECT_TRUE(Page(0)->GetDialogValues());
    EXPECT_FALSE(m_Device.m_abComPortSettingsValid[0]);
}

// ---------------------------------------------------------------------------
// Format string filter

TEST_F(CommunicationTabTest, FormatStringKeepsPrintableAsciiUpToTheLimit)
{
    const wxString str150(150, 'a');
    UserEdit(Format(), str150 + "b", 151);
    EXPECT_EQ(str150, Format()->GetValue());
    EXPECT_EQ("150 of 150 characters", Counter()->GetLabel());

    // Ten characters pasted at position 100 of 145: the first five stay and
    // the cursor follows them.
    const wxString str145(145, 'a');
    UserEdit(Format(), str145.Left(100) + "0123456789" + str145.Mid(100), 110);
    EXPECT_EQ(str145.Left(100) + "01234" + str145.Mid(100), Format()->GetValue());
    EXPECT_EQ(105, Format()->GetInsertionPoint());

    struct Case { wxString strTyped; long nCursor; wxString strKept; long nKeptCursor; };
    const Case cases[] = {
        {"ab\ncd", 3, "abcd", 2},
        {"a\tb", 2, "ab", 1},
        {wxString::FromUTF8("x\xC3\xA9y"), 3, "xy", 2},
        {wxString("a\x01\x7F") + "b", 4, "ab", 2},
        // A character removed behind the cursor does not move it.
        {"ab\tcd", 1, "abcd", 1},
    };
    for (const Case& c : cases)
    {
        UserEdit(Format(), c.strTyped, c.nCursor);
        EXPECT_EQ(c.strKept, Format()->GetValue());
        EXPECT_EQ(c.nKeptCursor, Format()->GetInsertionPoint()) << c.strKept;
        EXPECT_EQ(wxString::Format("%d of 150 characters", int(c.strKept.length())),
                  Counter()->GetLabel());
    }
}

// ---------------------------------------------------------------------------
// Inside the device frame: the broadcast modes follow the Options page's
// board type.

class CommunicationTabFrameTest : public GuiTest::GuiTestBase
{
protected:
    // Every window inside pFrame, parents before children.
    static std::vector<wxWindow*> AllWindows(wxWindow* pFrame)
    {
        std::vector<wxWindow*> apWindows(pFrame->GetChildren().begin(), pFrame->GetChildren().end());
        for (size_t i = 0; i < apWindows.size(); ++i)
            for (wxWindow* pChild : apWindows[i]->GetChildren())
                apWindows.push_back(pChild);
        return apWindows;
    }

    // The Options page's board-type choice: the choice that offers the
    // "System Time & Frequency" board.
    static wxChoice* BoardType(wxWindow* pFrame)
    {
        for (wxWindow* pWindow : AllWindows(pFrame))
        {
            wxChoice* pChoice = dynamic_cast<wxChoice*>(pWindow);
            if (pChoice != nullptr && pChoice->FindString("System Time & Frequency") != wxNOT_FOUND)
                return pChoice;
        }
        return nullptr;
    }

    static std::vector<wxChoice*> Modes(wxWindow* pFrame)
    {
        std::vector<wxChoice*> apModes;
        for (wxWindow* pWindow : AllWindows(pFrame))
            if (pWindow->GetName() == "ID_CHOICE_BROADCASTMODE")
                apModes.push_back(dynamic_cast<wxChoice*>(pWindow));
        return apModes;
    }
};

TEST_F(CommunicationTabFrameTest, MonitorModeFollowsTheBoardType)
{
    wx5293UtilityFrame* pFrame = GuiTest::StartMainWindow();
    wxChoice* pBoard = BoardType(pFrame);
    if (pBoard == nullptr)
        GTEST_SKIP() << "the Options page has no board-type choice";
    const std::vector<wxChoice*> apModes = Modes(pFrame);
    ASSERT_EQ(2u, apModes.size());

    // Cleared Options page: no board type, the monitor mode is offered; the
    // rebuilt lists show no mode nobody gave.
    pFrame->ClearDialogValues(eTAB_ALL);
    for (wxChoice* pMode : apModes)
    {
        ASSERT_EQ(10u, pMode->GetCount());
        EXPECT_EQ("Time & Frequency Monitor 1PPS", pMode->GetString(9));
        EXPECT_EQ(wxNOT_FOUND, pMode->GetSelection());
    }

    UserSelect(apModes[0], 9);
    UserSelect(pBoard, 4);
    EXPECT_EQ(10u, apModes[0]->GetCount());
    EXPECT_EQ(9, apModes[0]->GetSelection());

    UserSelect(pBoard, 2);
    EXPECT_EQ(9u, apModes[0]->GetCount());
    EXPECT_EQ(9u, apModes[1]->GetCount());
    EXPECT_EQ("Interrogate", apModes[0]->GetStringSelection());
    EXPECT_FALSE(wxWindow::FindWindowByName("ID_CHOICE6", apModes[0]->GetParent())->IsShown());
}

TEST_F(CommunicationTabFrameTest, SwitchedOffWarningReachesTheFramesPreferences)
{
    wx5293UtilityFrame* pFrame = GuiTest::StartMainWindow();
    const std::vector<wxChoice*> apModes = Modes(pFrame);
    ASSERT_EQ(2u, apModes.size());
    wxChoice* pBaudRate = Find<wxChoice>(apModes[1]->GetParent(), "ID_CHOICE1");
    pFrame->SetDialogValues(eTAB_ALL);

    GuiTest::ScriptAnswer(Answer(wxID_OK, true));
    UserSelect(pBaudRate, 8);
    ASSERT_EQ(1u, GuiTest::Dialogs().size());
    ASSERT_TRUE(GuiTest::CloseWindow(pFrame));
    EXPECT_EQ("0", GuiTest::ReadSettings()["WarnHighBaudRate"]);
}

// The frame's two preferences are the only warning switches: what the
// settings file holds, what the Preferences dialog sets and what either COM
// page's "Don't show this warning again" chose all act on both pages.
TEST_F(CommunicationTabFrameTest, WarningPreferencesAreSharedByBothPagesAndKept)
{
    GuiTest::WriteSettings({{"WarnHighBaudRate", "0"}, {"WarnConnectedCOMPortDataBits", "0"}});
    wx5293UtilityFrame* pFrame = GuiTest::StartMainWindow();
    const std::vector<wxChoice*> apModes = Modes(pFrame);
    ASSERT_EQ(2u, apModes.size());
    wxChoice* apBaudRate[2];
    wxChoice* apDataBits[2];
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        apBaudRate[nPort] = Find<wxChoice>(apModes[nPort]->GetParent(), "ID_CHOICE1");
        apDataBits[nPort] = Find<wxChoice>(apModes[nPort]->GetParent(), "ID_CHOICE2");
    }
    pFrame->SetDialogValues(eTAB_ALL);
    const auto SelectOnBothPages = [&]() {
        for (int nPort = 0; nPort < 2; ++nPort)
        {
            pFrame->m_Device.m_nConnectedComPort = nPort;
            UserSelect(apBaudRate[nPort], 8);
            UserSelect(apDataBits[nPort], 0);
        }
    };

    // Stored as off: neither page warns.
    SelectOnBothPages();
    EXPECT_TRUE(GuiTest::Dialogs().empty());

    // The Preferences dialog shows them off; switching them on there makes
    // the pages warn at once.
    GuiTest::DialogAnswer prefs;
    prefs.configure = [](wxDialog* pDialog) {
        Preferences* pPrefs = dynamic_cast<Preferences*>(pDialog);
        ASSERT_NE(nullptr, pPrefs);
        EXPECT_FALSE(pPrefs->GetWarnHighBaudRate());
        EXPECT_FALSE(pPrefs->GetWarnConnectedCOMPortDataBits());
        for (long nId : {Preferences::ID_WARN_HIGH_BAUD_RATE, Preferences::ID_WARN_CONNECTED_DATA_BITS})
            dynamic_cast<wxCheckBox*>(pDialog->FindWindow(nId))->SetValue(true);
    };
    GuiTest::ScriptAnswer(prefs);
    GuiTest::SendCommand(pFrame, wxUtilityFrame::ID_MENU_PREFERENCES);
    GuiTest::ClearDialogs();

    // "Don't show this warning again" on COM 1 silences COM 2 as well.
    pFrame->m_Device.m_nConnectedComPort = 0;
    GuiTest::ScriptAnswer(Answer(wxID_OK, true));
    UserSelect(apBaudRate[0], 8);
    GuiTest::ScriptAnswer(Answer(wxID_NO, true));
    UserSelect(apDataBits[0], 0);
    ASSERT_EQ(2u, GuiTest::Dialogs().size());
    EXPECT_EQ("8-Bits", apDataBits[0]->GetStringSelection());
    SelectOnBothPages();
    EXPECT_EQ(2u, GuiTest::Dialogs().size());
    EXPECT_EQ(0u, GuiTest::PendingAnswers());

    // ... and stays off at the next start.
    ASSERT_TRUE(GuiTest::CloseWindow(pFrame));
    std::map<wxString, wxString> settings = GuiTest::ReadSettings();
    EXPECT_EQ("0", settings["WarnHighBaudRate"]);
    EXPECT_EQ("0", settings["WarnConnectedCOMPortDataBits"]);
}
}

namespace
{
// Text entered through the accessibility interface, as assistive technology
// enters it: the text view's accessible object inserts into the buffer.
template <class F> F ToolkitFunction(const char* pszName)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, pszName));
}

bool InsertAccessibly(wxTextCtrl* pText, const char* pszUtf8, int nPosition)
{
    static const auto pAccessible = ToolkitFunction<void* (*)(void*)>("gtk_widget_get_accessible");
    static const auto pInsert =
        ToolkitFunction<void (*)(void*, const char*, int, int*)>("atk_editable_text_insert_text");
    if (pAccessible == nullptr || pInsert == nullptr)
        return false;
    void* pObject = pAccessible(pText->GetConnectWidget());
    if (pObject == nullptr)
        return false;
    pInsert(pObject, pszUtf8, static_cast<int>(std::strlen(pszUtf8)), &nPosition);
    return true;
}

// GTK still holds an iterator into the text while it reports the change, so
// the filter must not touch the text before the report has returned.
TEST_F(CommunicationTabTest, TextInsertedAccessiblyIsFilteredAndThePageKeepsItsEdits)
{
    struct Case { wxString strBefore; const char* pszInserted; int nPosition; wxString strKept; };
    const wxString str145(145, 'a');
    const Case cases[] = {
        {"", "a\tb", 0, "ab"},
        {"xy", "1\n2\x01" "3", 1, "x123y"},
        {str145, "0123456789", 145, str145 + "01234"},
        {str145, "\t0123456789\t", 0, ""},
    };
    FillDevice(0, 3, 1, 0, 0, 8, 0, "");
    Page()->SetDialogValues();
    UserSelect(BaudRate(), 5);
    UserSelect(Parity(), 2);
    for (const Case& c : cases)
    {
        Format()->ChangeValue(c.strBefore);
        Format()->SetInsertionPoint(c.nPosition);
        ASSERT_TRUE(InsertAccessibly(Format(), c.pszInserted, c.nPosition)) << "no accessible text";
        GuiTest::PumpEvents(20);
        const wxString strText = Format()->GetValue();
        EXPECT_LE(strText.length(), 150u) << c.pszInserted;
        EXPECT_TRUE(std::all_of(strText.begin(), strText.end(),
                                [](wxUniChar ch) { return ch >= 0x20 && ch <= 0x7E; }))
            << c.pszInserted;
        if (!c.strKept.empty())
        {
            EXPECT_EQ(c.strKept, strText) << c.pszInserted;
        }
        EXPECT_EQ(wxString::Format("%d of 150 characters", int(strText.length())), Counter()->GetLabel());
    }
    EXPECT_EQ("38400", BaudRate()->GetStringSelection());
    EXPECT_EQ("Odd", Parity()->GetStringSelection());
    ASSERT_TRUE(Page()->GetDialogValues());
    EXPECT_STREQ(Format()->GetValue().utf8_str(), m_Device.m_aszCustomBroadcastString[0]);
}
}
