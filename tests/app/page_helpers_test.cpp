// Page helpers: time texts, pulse-mode texts, verify rows, sizing and choice
// filling, run inside the GUI test program (the sizing helpers need real
// controls).

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/spinbutt.h>
#include <wx/choice.h>
#include <wx/tokenzr.h>
#include <wx/checkbox.h>

#include <dlfcn.h>

#include "GuiTestSupport.h"
#include "PageHelpers.h"

namespace
{
const uint32_t UNTOUCHED = 0xDEADBEEF;
const uint16_t UNTOUCHED16 = 0xBEEF;

struct ParseCase
{
    const char* text;
    uint8_t digits;
    bool result;
    uint32_t seconds;   // UNTOUCHED: the seconds must keep their value
    uint16_t fraction;  // UNTOUCHED16 likewise
};

// Printed as their text: the toolkit's byte dump of a case holds a pointer,
// so the listed test names would change from run to run.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ParseTimeTextTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTimeTextTest, ReadsFieldsFromTheRight)
{
    const ParseCase& c = GetParam();
    uint32_t ui32Seconds = UNTOUCHED;
    uint16_t ui16Fraction = UNTOUCHED16;
    EXPECT_EQ(c.result, ParseTimeText(c.text, nullptr, &ui32Seconds, &ui16Fraction, c.digits))
        << "text '" << c.text << "'";
    EXPECT_EQ(c.seconds, ui32Seconds) << "text '" << c.text << "'";
    EXPECT_EQ(c.fraction, ui16Fraction) << "text '" << c.text << "'";
}

const uint32_t DAY = 86400;

INSTANTIATE_TEST_SUITE_P(
    Good, ParseTimeTextTest,
    ::testing::Values(
        ParseCase{"1:02:03:04.5", 2, true, DAY + 2 * 3600 + 3 * 60 + 4, 50},
        ParseCase{"12.345", 2, true, 12, 34},
        ParseCase{"12.05", 2, true, 12, 5},
        ParseCase{".5", 2, true, UNTOUCHED, 50},
        ParseCase{"12:ab:30", 2, true, 12 * 3600 + 30, UNTOUCHED16},
        ParseCase{"1:2:3:4:5", 2, true, 2 * DAY + 3 * 3600 + 4 * 60 + 5, UNTOUCHED16},
        ParseCase{"123456789", 2, true, 12345678, UNTOUCHED16},
        ParseCase{"+5", 2, true, 5, UNTOUCHED16},
        ParseCase{"05:30", 0, true, 330, UNTOUCHED16},
        ParseCase{"12:30.75", 0, true, 750, UNTOUCHED16},  // no fraction digits: ".75" dropped
        ParseCase{"00", 2, true, 0, UNTOUCHED16}));

INSTANTIATE_TEST_SUITE_P(
    Unreadable, ParseTimeTextTest,
    ::testing::Values(ParseCase{"", 2, false, UNTOUCHED, UNTOUCHED16},
                      ParseCase{"   ", 2, false, UNTOUCHED, UNTOUCHED16},
                      ParseCase{"abc", 2, false, UNTOUCHED, UNTOUCHED16},
                      ParseCase{"1 2", 2, false, UNTOUCHED, UNTOUCHED16},
                      ParseCase{"+", 2, false, UNTOUCHED, UNTOUCHED16}));

// The sum is computed in 64 bits: the largest count of seconds is accepted,
// one more is refused rather than wrapped into a small time.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ParseTimeTextTest,
    ::testing::Values(
        ParseCase{"49710:06:28:15", 2, true, UINT32_MAX, UNTOUCHED16},
        ParseCase{"49710:06:28:16", 2, false, UNTOUCHED, UNTOUCHED16},
        ParseCase{"49711:00:00:00", 2, false, UNTOUCHED, UNTOUCHED16},  // wrapped to 63104 s before
        ParseCase{"99999999:00:00:00.5", 2, false, UNTOUCHED, UNTOUCHED16},
        ParseCase{"4294967295", 2, true, 42949672, UNTOUCHED16},  // fields are cut to 8 characters
        ParseCase{"71582788:15", 2, true, UINT32_MAX, UNTOUCHED16},
        ParseCase{"71582788:16", 2, false, UNTOUCHED, UNTOUCHED16},
        ParseCase{"5:-3", 2, false, UNTOUCHED, UNTOUCHED16},  // wrapped to 5 - 180 s before
        ParseCase{"-5", 2, false, UNTOUCHED, UNTOUCHED16},    // no sign pointer
        ParseCase{"1.-5", 2, false, UNTOUCHED, UNTOUCHED16},
        ParseCase{"-0:30", 2, false, UNTOUCHED, UNTOUCHED16},  // a minus sign never counts as 0
        ParseCase{".6", 5, true, UNTOUCHED, 60000},
        ParseCase{".7", 5, false, UNTOUCHED, UNTOUCHED16},    // 70000 does not fit 16 bits
        ParseCase{".99999", 5, false, UNTOUCHED, UNTOUCHED16}));

TEST(ParseTimeText, SignIsStoredAndRemoved)
{
    bool bPositive = true;
    uint32_t ui32Seconds = UNTOUCHED;
    EXPECT_TRUE(ParseTimeText("  -05:30  ", &bPositive, &ui32Seconds, nullptr, 0));
    EXPECT_FALSE(bPositive);
    EXPECT_EQ(330u, ui32Seconds);

    EXPECT_TRUE(ParseTimeText("+02:00", &bPositive, &ui32Seconds, nullptr, 0));
    EXPECT_TRUE(bPositive);
    EXPECT_EQ(120u, ui32Seconds);

    bPositive = true;
    EXPECT_FALSE(ParseTimeText("-", &bPositive, &ui32Seconds, nullptr, 0));
    EXPECT_FALSE(bPositive);
    EXPECT_EQ(120u, ui32Seconds);
}

struct FormatCase
{
    uint32_t seconds;
    uint16_t fraction;
    bool positive, showSign, days, withSeconds;
    int digits;
    bool colon;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << '"' << c.expected << '"';
}

class FormatTimeTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatTimeTest, Writes)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(wxString(c.expected), FormatTime(c.seconds, c.fraction, c.positive, c.showSign, c.days,
                                               c.withSeconds, c.digits, c.colon));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTimeTest,
    ::testing::Values(
        FormatCase{3723, 45, true, false, false, true, 2, true, "01:02:03.45"},
        FormatCase{86400, 0, true, false, true, true, 2, true, "001:00:00:00.00"},
        FormatCase{19800, 0, false, true, false, false, 0, true, "-05:30"},
        FormatCase{19800, 0, true, true, false, false, 0, true, "+05:30"},
        FormatCase{19800, 0, false, false, false, false, 0, true, "05:30"},
        FormatCase{7200, 0, true, false, false, false, 0, true, "02:00"},
        FormatCase{100000, 0, true, false, true, true, 0, false, "  1 days  3 hours 46 minutes 40 seconds"},
        FormatCase{DAY + 2 * 3600 + 3 * 60 + 4, 0, true, false, false, true, 0, true, "02:03:04"},
        FormatCase{DAY + 3600 + 60 + 1, 5, true, false, true, true, 2, true, "001:01:01:01.05"},
        FormatCase{5, 123, true, false, false, true, 2, true, "00:00:05.12"},
        FormatCase{65, 5, true, false, false, true, 2, false, " 0 hours  1 minutes  5.05 seconds"},
        FormatCase{UINT32_MAX, 0, true, false, true, true, 0, false,
                   "49710 days  6 hours 28 minutes 15 seconds"},
        FormatCase{0, 0, true, false, false, false, 0, true, "00:00"},
        FormatCase{0, 0, true, false, false, false, 0, false, " 0 hours  0 minutes"}));

TEST(PulseMode, Predicates)
{
    // mode: polarity, time, width, time reference, C37.118.1
    const bool table[10][5] = {
        {false, false, false, false, false}, {true, true, true, true, false},
        {true, true, true, true, false},     {true, true, true, true, false},
        {true, true, false, true, false},    {false, false, false, true, true},
        {true, false, false, true, false},   {true, false, false, false, false},
        {false, false, false, true, true},   {false, false, false, false, false}};
    for (unsigned nMode = 0; nMode < 10; ++nMode)
    {
        SCOPED_TRACE(nMode);
        EXPECT_EQ(table[nMode][0], PulseModeHasPolarity(nMode));
        EXPECT_EQ(table[nMode][1], PulseModeHasTime(nMode));
        EXPECT_EQ(table[nMode][2], PulseModeHasWidth(nMode));
        EXPECT_EQ(table[nMode][3], PulseModeHasTimeReference(nMode));
        EXPECT_EQ(table[nMode][4], PulseModeHasC37(nMode));
    }
    EXPECT_FALSE(PulseModeHasTimeReference(0xFFFFFFFFu));
}

TEST(PulseMode, TimeLabel)
{
    EXPECT_EQ("Seconds Per Pulse\n(seconds)", PulseTimeLabel(1, true, true, true, true));
    EXPECT_EQ("Pulse Time\n(hh:mm:ss.ss)", PulseTimeLabel(3, true, true, true, true));
    EXPECT_EQ("Trigger Time\n(day:hh:mm:ss)", PulseTimeLabel(4, true, true, true, false));
    EXPECT_EQ("Pulse Time (hh:mm:ss.ss)", PulseTimeLabel(3, true, true, false, true));
    EXPECT_EQ("Seconds Per Pulse", PulseTimeLabel(1, false, true, true, true));
    // Configuration-file keys.
    EXPECT_EQ("SecondsPerPulse", PulseTimeLabel(1, false, false, true, true));
    EXPECT_EQ("SecondsAfterHour", PulseTimeLabel(2, false, false, true, true));
    EXPECT_EQ("PulseTime", PulseTimeLabel(3, false, false, true, true));
    EXPECT_EQ("TriggerTime", PulseTimeLabel(4, false, false, true, true));
    for (int nFlags = 0; nFlags < 16; ++nFlags)
    {
        EXPECT_EQ("", PulseTimeLabel(5, nFlags & 1, nFlags & 2, nFlags & 4, nFlags & 8));
        EXPECT_EQ("", PulseTimeLabel(0, nFlags & 1, nFlags & 2, nFlags & 4, nFlags & 8));
    }
}

// ---------------------------------------------------------------------------
// Verify rows

wxArrayString Cells(const wxString& strRow)
{
    // As the verify grid splits them.
    return wxStringTokenize(strRow, "\t");
}

TEST(AddVerifyDifference, EqualTextsAddNothing)
{
    wxArrayString aRows;
    EXPECT_TRUE(AddVerifyDifference(aRows, "DST Mode", "Off", "Off", true));
    EXPECT_TRUE(AddVerifyDifference(aRows, "DST Mode", "", "", true));
    EXPECT_TRUE(AddVerifyDifference(aRows, "DST Mode", "OFF", "off", false));
    EXPECT_TRUE(aRows.empty());
}

TEST(AddVerifyDifference, RowsHaveThreeNonEmptyCells)
{
    struct Case
    {
        const char* name;
        const char* program;
        const char* device;
        const char* row;
    } cases[] = {
        {"DST Mode", "", "On", "DST Mode\t \tOn"},
        {"DST Mode", "Off", "", "DST Mode\tOff\t "},
        {"", "a", "b", " \ta\tb"},
        {"Parity", "Odd", "odd", "Parity\tOdd\todd"},  // pages compare case-sensitively
        // A tab inside a device text would move the device value into a
        // fourth cell; it is shown as a blank.
        {"COM 1 Broadcast Custom Format", "a b", "a\tb", "COM 1 Broadcast Custom Format\ta b\ta b"},
        {"Name\twith tab", "\t", "x", "Name with tab\t \tx"},
    };
    for (const Case& c : cases)
    {
        wxArrayString aRows;
        EXPECT_FALSE(AddVerifyDifference(aRows, c.name, c.program, c.device, true)) << c.row;
        ASSERT_EQ(1u, aRows.size());
        EXPECT_EQ(wxString(c.row), aRows[0]);
        EXPECT_EQ(3u, Cells(aRows[0]).size()) << c.row;
    }
}

TEST(AddVerifyDifference, AppendsInCallOrder)
{
    wxArrayString aRows;
    AddVerifyDifference(aRows, "A", "1", "2", true);
    AddVerifyDifference(aRows, "B", "1", "1", true);
    AddVerifyDifference(aRows, "C", "x", "y", true);
    ASSERT_EQ(2u, aRows.size());
    EXPECT_EQ("A\t1\t2", aRows[0]);
    EXPECT_EQ("C\tx\ty", aRows[1]);
}

// ---------------------------------------------------------------------------
// Values quoted in messages

wxString Chars(std::initializer_list<int> codes)
{
    wxString strText;
    for (int code : codes)
        strText += wxUniChar(code);
    return strText;
}

TEST(QuotedValue, KeepsSixtyCharactersAndShowsControlCharactersAsEscapes)
{
    const wxString a59(wxUniChar('a'), 59);
    const wxString a60(wxUniChar('a'), 60);
    const wxString eAcute(wxUniChar(0x00E9));
    const wxString combiningAcute(wxUniChar(0x0301));
    wxString eAcute61;
    for (int i = 0; i < 61; ++i)
        eAcute61 += eAcute;
    const struct
    {
        const char* pszCase;
        wxString strValue;
        wxString strQuoted;
    } aCases[] = {
        {"empty", "", ""},
        {"sixty", a60, a60},
        {"sixty-one", a60 + "b", a60 + "..."},
        {"long", wxString(wxUniChar('x'), 5000), wxString(wxUniChar('x'), 60) + "..."},
        // Characters are counted, not the bytes of their encoding.
        {"non-ASCII", eAcute61, eAcute61.Left(60) + "..."},
        // An accent written as a mark of its own stays with its letter: both
        // go when they do not fit together.
        {"combining at the cut", a59 + "e" + combiningAcute + "z", a59 + "..."},
        {"combining within", "e" + combiningAcute, "e" + combiningAcute},
        {"line breaks and tab", "a\rb\nc\td", "a\\rb\\nc\\td"},
        {"other controls", wxString("a") + wxUniChar(0x01) + wxUniChar(0x7F) + wxUniChar(0x85),
         "a\\x01\\x7F\\x85"},
        {"NUL", wxString("a\0b", 3), "a\\x00b"},
        // Separators that break the line as LF does, and the marks and
        // overrides that reorder what follows them; their neighbours are
        // ordinary punctuation and spaces.
        {"separators and direction controls", Chars({0x2028, 0x2029, 0x200E, 0x200F, 0x202A,
                                                      0x202E, 0x2066, 0x2069, 0x061C}),
         "\\x2028\\x2029\\x200E\\x200F\\x202A\\x202E\\x2066\\x2069\\x061C"},
        {"their neighbours", Chars({0x200D, 0x2027, 0x202F, 0x206A}),
         Chars({0x200D, 0x2027, 0x202F, 0x206A})},
        // An escape counts with all its characters and is never cut.
        {"escape at the cut", a59 + "\n", a59 + "..."},
        {"escape fits", a59.Left(58) + "\n", a59.Left(58) + "\\n"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(c.strQuoted, QuotedValue(c.strValue)) << c.pszCase;
}

// ---------------------------------------------------------------------------
// Helpers on controls

class ControlsTest : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "page helpers");
        m_pFrame->Show();
    }
    wxFrame* m_pFrame = nullptr;
};

TEST_F(ControlsTest, TimeTextRoundTrips)
{
    wxTextCtrl* pText = new wxTextCtrl(m_pFrame, wxID_ANY);
    struct Case
    {
        int mode;
        uint32_t hundredths;
        const char* text;
        uint32_t back;  // what GetTimeFromText reads from the text
    } cases[] = {
        {4, 0, "001:00:00:00.00", 0},
        {4, 3162239999u, "366:23:59:59.99", 3162239999u},
        {3, 8639999, "23:59:59.99", 8639999},
        {3, 372345, "01:02:03.45", 372345},
        // Modes 1 and 2: whole seconds, with hundredths only where there are any.
        {1, 150, "1.50", 150},
        {1, 1005, "10.05", 1005},
        {2, 359900, "3599", 359900},
        {-1, 150, "1.50", 150},
        {-1, 6000000, "60000.00", 6000000},
    };
    for (const Case& c : cases)
    {
        SetTimeText(pText, c.hundredths, c.mode);
        EXPECT_EQ(wxString(c.text), pText->GetValue()) << "mode " << c.mode;
        const bool bTime = c.mode != -1;
        const unsigned nMode = c.mode == -1 ? 1u : static_cast<unsigned>(c.mode);
        EXPECT_EQ(c.back, GetTimeFromText(pText, nMode, bTime)) << c.text;
    }
}

TEST_F(ControlsTest, TimeTextThatDoesNotFitIsRefused)
{
    wxTextCtrl* pText = new wxTextCtrl(m_pFrame, wxID_ANY);
    struct Case
    {
        const char* text;
        unsigned mode;
        bool time;
        uint32_t expected;
    } cases[] = {
        {"", 3, true, 0},              // unreadable: 0, the setter decides
        {"abc", 3, true, 0},
        {"42949672", 2, true, 4294967200u},
        {"42949672.94", 3, true, 4294967294u},
        // Beyond 32 bits: refused instead of wrapped into a small time.
        {"42949673", 2, true, TIME_TEXT_OUT_OF_RANGE},
        {"49710:06:28:16", 3, true, TIME_TEXT_OUT_OF_RANGE},
        // Negative: below every range, never above it.
        {"-1", 1, true, 0},
        {"-0.50", 1, false, 0},
        {"1:-5", 3, true, 0},
        // A trigger time counts days from 1; without a day (or with day 0)
        // it names no time and reads as unreadable, not as a wrapped value.
        {"12:00:00", 4, true, 0},
        {"000:00:00:05.00", 4, true, 0},
        {"1:00:00:05", 4, true, 500},
        {"5", 4, true, 500},           // no ':' so no day offset
        {"5.7", 1, true, 570},         // a time keeps its hundredths in modes 1 and 2
        {"5.7", 2, true, 570},
        {"5.7", 1, false, 570},        // and so does a width
    };
    for (const Case& c : cases)
    {
        pText->ChangeValue(c.text);
        EXPECT_EQ(c.expected, GetTimeFromText(pText, c.mode, c.time)) << c.text;
    }
    EXPECT_EQ(0u, GetTimeFromText(nullptr, 3, true));
    SetTimeText(nullptr, 100, 3);
}

TEST_F(ControlsTest, SetTimeTextRaisesTextEvent)
{
    wxTextCtrl* pText = new wxTextCtrl(m_pFrame, wxID_ANY);
    int nEvents = 0;
    pText->Bind(wxEVT_TEXT, [&nEvents](wxCommandEvent&) { ++nEvents; });
    SetTimeText(pText, 250, -1);
    EXPECT_EQ(1, nEvents);
}

TEST_F(ControlsTest, StaticTextIsPaddedToTheSample)
{
    wxStaticText* pText = new wxStaticText(m_pFrame, wxID_ANY, "x");
    const wxString strSample = "-123.4567 dBHz";
    SizeControlToString(pText, strSample);

    const wxString strLabel = pText->GetLabel();
    EXPECT_FALSE(strLabel.empty());
    EXPECT_EQ(wxString::npos, strLabel.find_first_not_of(" \n"));
    const wxSize extent = pText->GetTextExtent(strSample);
    EXPECT_GE(pText->GetSize().GetWidth(), extent.GetWidth());
    EXPECT_GE(pText->GetSize().GetHeight(), extent.GetHeight());
    EXPECT_EQ(pText->GetSize(), pText->GetMinSize());
}

TEST_F(ControlsTest, PaddingEndsForATextThatDoesNotResize)
{
    // A static text that keeps its size would never reach the sample's width.
    wxStaticText* pText = new wxStaticText(m_pFrame, wxID_ANY, "", wxDefaultPosition, wxSize(5, 5),
                                           wxST_NO_AUTORESIZE);
    wxArrayString astrSamples;
    astrSamples.Add("a long sample text that is much wider than five pixels");
    astrSamples.Add("two\nlines");
    SizeControlToStrings(pText, astrSamples);
    EXPECT_EQ(pText->GetSize(), pText->GetMinSize());
    EXPECT_LT(pText->GetLabel().length(), 200u);
}

TEST_F(ControlsTest, TextControlIsSizedToTheWidestSample)
{
    wxTextCtrl* pText = new wxTextCtrl(m_pFrame, wxID_ANY);
    wxArrayString astrSamples;
    astrSamples.Add("12");
    astrSamples.Add("366:23:59:59.99");
    SizeControlToStrings(pText, astrSamples);
    EXPECT_GE(pText->GetSize().GetWidth(), pText->GetTextExtent("366:23:59:59.99").GetWidth());
    EXPECT_EQ(pText->GetSize(), pText->GetMinSize());
}

TEST_F(ControlsTest, SpinButtonSitsRightOfItsText)
{
    wxTextCtrl* pText = new wxTextCtrl(m_pFrame, wxID_ANY, "", wxPoint(10, 20));
    wxSpinButton* pSpin = new wxSpinButton(m_pFrame, wxID_ANY, wxPoint(0, 25));
    MatchControlHeight(pSpin, pText, "+00:00");

    EXPECT_EQ(pText->GetPosition().x + pText->GetSize().GetWidth(), pSpin->GetPosition().x);
    EXPECT_EQ(25, pSpin->GetPosition().y);
    EXPECT_EQ(pText->GetSize().GetHeight(), pSpin->GetSize().GetHeight());
    EXPECT_EQ(pSpin->GetSize(), pSpin->GetMinSize());
    EXPECT_EQ(pSpin->GetSize(), pSpin->GetMaxSize());

    MatchControlHeight(nullptr, pText, "x");
    MatchControlHeight(pSpin, nullptr, "x");
}

// A box of a record without a value shows undetermined and reads as
// neither ticked nor holding a value; the technician's first real click (the
// toolkit's own, not a synthesised event) ticks it.
TEST_F(ControlsTest, UndeterminedBoxTicksAtTheFirstClick)
{
    typedef void (*ClickFunction)(void*);
    const ClickFunction pClicked =
        reinterpret_cast<ClickFunction>(dlsym(RTLD_DEFAULT, "gtk_button_clicked"));
    ASSERT_NE(nullptr, pClicked);

    wxCheckBox* pBox = new wxCheckBox(m_pFrame, wxID_ANY, "box", wxDefaultPosition, wxDefaultSize,
                                      wxCHK_3STATE);
    int nEvents = 0;
    int nLastInt = -1;
    pBox->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& event) {
        ++nEvents;
        nLastInt = event.GetInt();
    });
    for (bool bTickedBefore : {false, true})
    {
        ShowBoxValue(pBox, bTickedBefore);
        ShowBoxNoValue(pBox);
        EXPECT_FALSE(BoxHoldsValue(pBox));
        EXPECT_FALSE(BoxTicked(pBox));
        EXPECT_FALSE(pBox->GetValue());
        pClicked(pBox->GetHandle());
        EXPECT_TRUE(BoxHoldsValue(pBox));
        EXPECT_TRUE(BoxTicked(pBox));
        EXPECT_EQ(wxCHK_CHECKED, nLastInt);
    }
    EXPECT_EQ(2, nEvents);

    ShowBoxValue(pBox, false);
    EXPECT_TRUE(BoxHoldsValue(pBox));
    EXPECT_FALSE(BoxTicked(pBox));
    pClicked(pBox->GetHandle());
    EXPECT_TRUE(BoxTicked(pBox));

    // A two-state box always holds its value.
    wxCheckBox* pPlain = new wxCheckBox(m_pFrame, wxID_ANY, "plain");
    ShowBoxValue(pPlain, true);
    EXPECT_TRUE(BoxHoldsValue(pPlain));
    EXPECT_TRUE(BoxTicked(pPlain));
}

TEST_F(ControlsTest, FillChoiceRange)
{
    wxChoice* pChoice = new wxChoice(m_pFrame, wxID_ANY);
    auto fmt = [](int v) { return wxString::Format("%d s", v); };
    FillChoiceRange(pChoice, fmt, 10, 2, 0, 3);
    ASSERT_EQ(4u, pChoice->GetCount());
    EXPECT_EQ("0 s", pChoice->GetString(0));
    EXPECT_EQ("9 s", pChoice->GetString(3));
    EXPECT_EQ(2, pChoice->GetSelection());

    // A step that never reaches the end adds nothing instead of looping.
    wxChoice* pOther = new wxChoice(m_pFrame, wxID_ANY);
    FillChoiceRange(pOther, fmt, 10, 0, 0, 0);
    FillChoiceRange(pOther, fmt, 10, 0, 0, -1);
    EXPECT_EQ(0u, pOther->GetCount());

    // The loop does not overflow near the top of the int range.
    FillChoiceRange(pOther, fmt, INT_MAX, -1, INT_MAX - 5, 4);
    EXPECT_EQ(2u, pOther->GetCount());
}
} // namespace
