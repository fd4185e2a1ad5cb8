#include "TimeTab.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ConfigGroups.h"
#include "Device.h"
#include "PageHelpers.h"
#include "UnknownParts.h"

const long TimeTab::ID_STATICTEXT1 = wxNewId();
const long TimeTab::ID_TEXT_LOCALOFFSET = wxNewId();
const long TimeTab::ID_SPINBUTTON1 = wxNewId();
const long TimeTab::ID_STATICTEXT2 = wxNewId();
const long TimeTab::ID_CHOICE_DSTMODE = wxNewId();
const long TimeTab::ID_STATICTEXT3 = wxNewId();
const long TimeTab::ID_TEXT_DSTSTART = wxNewId();
const long TimeTab::ID_SPIN_DSTSTARTTIME = wxNewId();
const long TimeTab::ID_STATICTEXT4 = wxNewId();
const long TimeTab::ID_CHOICE2 = wxNewId();
const long TimeTab::ID_CHOICE3 = wxNewId();
const long TimeTab::ID_STATICTEXT5 = wxNewId();
const long TimeTab::ID_CHOICE4 = wxNewId();
const long TimeTab::ID_STATICTEXT6 = wxNewId();
const long TimeTab::ID_TEXT_DSTSTOP = wxNewId();
const long TimeTab::ID_SPIN_DSTSTOPTIME = wxNewId();
const long TimeTab::ID_STATICTEXT7 = wxNewId();
const long TimeTab::ID_CHOICE5 = wxNewId();
const long TimeTab::ID_CHOICE6 = wxNewId();
const long TimeTab::ID_STATICTEXT8 = wxNewId();
const long TimeTab::ID_CHOICE7 = wxNewId();

wxBEGIN_EVENT_TABLE(TimeTab, wxPanel)
wxEND_EVENT_TABLE()

namespace
{
const int DST_MODE_AUTO = 2;
const long LOCAL_OFFSET_LIMIT = 720;     // minutes either side of UTC
const long LAST_MINUTE_OF_DAY = 1439;
const long OFFSET_STEP = 15;             // the clock keeps offsets in quarter hours

const char* const MISC_GROUP = "Miscellaneous";
const char* const DST_GROUP = "DST";

// The eight keys of a daylight-saving rule pair, in file order: start time,
// week, day and month, then the same for the stop.  The item names the value
// in "Invalid value for %s" and in the save-error box.
struct RuleKey
{
    const char* pszKey;
    const char* pszItem;
    int (*pFromText)(const wxString&, bool, bool);   // null for the times
    bool (Device::*pSetter)(long);
};

const RuleKey RULE_KEYS[] = {
    {"StartTime", "DST Start Time", nullptr, &Device::SetDSTStartMinute},
    {"StartWeekOfMonth", "DST Start Week of Month", &Device::GetWeekOfMonthFromText,
     &Device::SetDSTStartWeek},
    {"StartDayOfWeek", "DST Start Day of Week", &Device::GetDayOfWeekFromText,
     &Device::SetDSTStartDayOfWeek},
    {"StartMonth", "DST Start Month", &Device::GetMonthFromText, &Device::SetDSTStartMonth},
    {"StopTime", "DST Stop Time", nullptr, &Device::SetDSTStopMinute},
    {"StopWeekOfMonth", "DST Stop Week of Month", &Device::GetWeekOfMonthFromText,
     &Device::SetDSTStopWeek},
    {"StopDayOfWeek", "DST Stop Day of Week", &Device::GetDayOfWeekFromText,
     &Device::SetDSTStopDayOfWeek},
    {"StopMonth", "DST Stop Month", &Device::GetMonthFromText, &Device::SetDSTStopMonth},
};
const size_t RULE_FIELDS = 4;   // time, week, day, month

// hh:mm of a minute count.
wxString MinuteText(long nMinutes)
{
    return FormatTime(static_cast<uint32_t>(std::labs(nMinutes)) * 60, 0, true, false, false, false,
                      0, true);
}

// [+-]hh:mm of a signed minute count; zero is "+".
wxString SignedOffsetText(long nMinutes)
{
    return FormatTime(static_cast<uint32_t>(std::labs(nMinutes)) * 60, 0, nMinutes >= 0, true,
                      false, false, 0, true);
}

// Reads [-]hh:mm (or a plain minute count) as signed minutes.  The count is
// kept wide so that a huge entry is refused by the range checks instead of
// wrapping into a small one.
bool ParseMinutes(const wxString& strText, bool bSigned, long long* pllMinutes)
{
    bool bPositive = true;
    uint32_t ui32Minutes = 0;
    if (!ParseTimeText(strText, bSigned ? &bPositive : nullptr, &ui32Minutes, nullptr, 0))
        return false;
    *pllMinutes = bPositive ? static_cast<long long>(ui32Minutes)
                            : -static_cast<long long>(ui32Minutes);
    return true;
}

// Week of month as files keep it: First, Second, Third, Last, SecondToLast,
// ThirdToLast (empty without a selection).
wxString WeekFileText(int nWeek)
{
    wxString strText = Device::GetWeekOfMonthText(nWeek).Lower();
    if (!strText.empty())
        strText[0] = wxToupper(strText[0]);
    strText.Replace(" to last", "ToLast");
    return strText;
}

wxTextCtrl* CreateTimeField(wxWindow* pParent, long nId, const char* pszName,
                            const wxString& strChars)
{
    wxTextCtrl* pText = new wxTextCtrl(pParent, nId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       0, wxDefaultValidator, pszName);
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(strChars);
    pText->SetValidator(validator);
    return pText;
}

wxSpinButton* CreateSpin(wxWindow* pParent, long nId, const char* pszName)
{
    return new wxSpinButton(pParent, nId, wxDefaultPosition, wxDefaultSize,
                            wxSP_VERTICAL | wxSP_ARROW_KEYS, pszName);
}

wxChoice* CreateChoice(wxWindow* pParent, long nId, const char* pszName)
{
    return new wxChoice(pParent, nId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, pszName);
}

wxStaticText* CreateLabel(wxWindow* pParent, long nId, const wxString& strLabel,
                          const char* pszName)
{
    return new wxStaticText(pParent, nId, strLabel, wxDefaultPosition, wxDefaultSize, 0, pszName);
}

void AppendTexts(wxChoice* pChoice, wxString (*pText)(int), int nCount)
{
    for (int n = 0; n < nCount; ++n)
        pChoice->Append(pText(n));
}

// A time field and its spin button touch: no border between them.
void AddTimeField(wxSizer* pSizer, wxWindow* pText, wxWindow* pSpin)
{
    pSizer->Add(pText, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    pSizer->Add(pSpin, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
}

void AddCell(wxSizer* pSizer, wxWindow* pWindow, int nProportion)
{
    pSizer->Add(pWindow, nProportion, wxALL | wxALIGN_CENTER_VERTICAL, 5);
}
} // namespace

TimeTab::TimeTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 Device* pDevice)
    : m_pDevice(nullptr),
      m_bOffsetHeld(false),
      m_bStartHeld(false),
      m_bStopHeld(false),
      m_bDSTHeld(false),
      m_bOffsetEntered(false),
      m_bRulesEntered(false)
{
    Create(pParent, id, pos, size, wxTAB_TRAVERSAL, "wxID_ANY");

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* pLocalSizer = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Local Time"));
    m_pLabelLocalOffset = CreateLabel(this, ID_STATICTEXT1, _("Offset from UTC"), "ID_STATICTEXT1");
    AddCell(pLocalSizer, m_pLabelLocalOffset, 0);
    m_pTextLocalOffset = CreateTimeField(this, ID_TEXT_LOCALOFFSET, "ID_TEXT_LOCALOFFSET",
                                         "0123456789:+-");
    m_pSpinLocalOffset = CreateSpin(this, ID_SPINBUTTON1, "ID_SPINBUTTON1");
    AddTimeField(pLocalSizer, m_pTextLocalOffset, m_pSpinLocalOffset);
    pTopSizer->Add(pLocalSizer, 0, wxALL, 5);

    m_pDSTSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Daylight Saving Time"));
    wxBoxSizer* pModeSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pLabelDSTMode = CreateLabel(this, ID_STATICTEXT2, _("Mode"), "ID_STATICTEXT2");
    AddCell(pModeSizer, m_pLabelDSTMode, 1);
    m_pChoiceDSTMode = CreateChoice(this, ID_CHOICE_DSTMODE, "ID_CHOICE_DSTMODE");
    AddCell(pModeSizer, m_pChoiceDSTMode, 1);
    m_pDSTSizer->Add(pModeSizer, 0, 0, 0);

    m_pRuleGrid = new wxFlexGridSizer(2, 8, 0, 0);
    m_pLabelStart = CreateLabel(this, ID_STATICTEXT3, _("Start"), "ID_STATICTEXT3");
    AddCell(m_pRuleGrid, m_pLabelStart, 1);
    m_pTextDSTStart = CreateTimeField(this, ID_TEXT_DSTSTART, "ID_TEXT_DSTSTART", "0123456789:");
    m_pSpinDSTStart = CreateSpin(this, ID_SPIN_DSTSTARTTIME, "ID_SPIN_DSTSTARTTIME");
    AddTimeField(m_pRuleGrid, m_pTextDSTStart, m_pSpinDSTStart);
    m_pLabelStartOn = CreateLabel(this, ID_STATICTEXT4, _("on"), "ID_STATICTEXT4");
    AddCell(m_pRuleGrid, m_pLabelStartOn, 1);
    m_pChoiceStartWeek = CreateChoice(this, ID_CHOICE2, "ID_CHOICE2");
    AddCell(m_pRuleGrid, m_pChoiceStartWeek, 1);
    m_pChoiceStartDay = CreateChoice(this, ID_CHOICE3, "ID_CHOICE3");
    AddCell(m_pRuleGrid, m_pChoiceStartDay, 1);
    m_pLabelStartOf = CreateLabel(this, ID_STATICTEXT5, _("of"), "ID_STATICTEXT5");
    AddCell(m_pRuleGrid, m_pLabelStartOf, 1);
    m_pChoiceStartMonth = CreateChoice(this, ID_CHOICE4, "ID_CHOICE4");
    AddCell(m_pRuleGrid, m_pChoiceStartMonth, 1);

    m_pLabelStop = CreateLabel(this, ID_STATICTEXT6, _("Stop"), "ID_STATICTEXT6");
    AddCell(m_pRuleGrid, m_pLabelStop, 1);
    m_pTextDSTStop = CreateTimeField(this, ID_TEXT_DSTSTOP, "ID_TEXT_DSTSTOP", "0123456789:");
    m_pSpinDSTStop = CreateSpin(this, ID_SPIN_DSTSTOPTIME, "ID_SPIN_DSTSTOPTIME");
    AddTimeField(m_pRuleGrid, m_pTextDSTStop, m_pSpinDSTStop);
    m_pLabelStopOn = CreateLabel(this, ID_STATICTEXT7, _("on"), "ID_STATICTEXT7");
    AddCell(m_pRuleGrid, m_pLabelStopOn, 1);
    m_pChoiceStopWeek = CreateChoice(this, ID_CHOICE5, "ID_CHOICE5");
    AddCell(m_pRuleGrid, m_pChoiceStopWeek, 1);
    m_pChoiceStopDay = CreateChoice(this, ID_CHOICE6, "ID_CHOICE6");
    AddCell(m_pRuleGrid, m_pChoiceStopDay, 1);
    m_pLabelStopOf = CreateLabel(this, ID_STATICTEXT8, _("of"), "ID_STATICTEXT8");
    AddCell(m_pRuleGrid, m_pLabelStopOf, 1);
    m_pChoiceStopMonth = CreateChoice(this, ID_CHOICE7, "ID_CHOICE7");
    AddCell(m_pRuleGrid, m_pChoiceStopMonth, 1);
    m_pDSTSizer->Add(m_pRuleGrid, 0, 0, 0);
    pTopSizer->Add(m_pDSTSizer, 0, wxALL, 5);

    SetSizer(pTopSizer);
    pTopSizer->Fit(this);
    pTopSizer->SetSizeHints(this);

    Bind(wxEVT_SPIN_UP, &TimeTab::OnLocalOffsetSpinUp, this, ID_SPINBUTTON1);
    Bind(wxEVT_SPIN_DOWN, &TimeTab::OnLocalOffsetSpinDown, this, ID_SPINBUTTON1);
    Bind(wxEVT_CHOICE, &TimeTab::OnDstModeChoice, this, ID_CHOICE_DSTMODE);
    Bind(wxEVT_SPIN, &TimeTab::OnDstTimeSpin, this, ID_SPIN_DSTSTARTTIME);
    Bind(wxEVT_SPIN, &TimeTab::OnDstTimeSpin, this, ID_SPIN_DSTSTOPTIME);
    for (long nId : {ID_CHOICE2, ID_CHOICE3, ID_CHOICE4, ID_CHOICE5, ID_CHOICE6, ID_CHOICE7})
        Bind(wxEVT_CHOICE, &TimeTab::OnRuleChoice, this, nId);

    wxASSERT_MSG(pDevice != nullptr, "TimeTab needs the Device");
    m_pDevice = pDevice;

    m_pSpinLocalOffset->SetRange(-LOCAL_OFFSET_LIMIT, LOCAL_OFFSET_LIMIT);
    MatchControlHeight(m_pSpinLocalOffset, m_pTextLocalOffset, "+00:00");
    m_pTextLocalOffset->Bind(wxEVT_KILL_FOCUS, &TimeTab::OnTimeTextKillFocus, this);
    FollowEntries(m_pTextLocalOffset, &m_bOffsetEntered);

    AppendTexts(m_pChoiceDSTMode, &Device::GetDSTModeText, 3);

    m_pSpinDSTStart->SetRange(0, LAST_MINUTE_OF_DAY);
    MatchControlHeight(m_pSpinDSTStart, m_pTextDSTStart, "00:00");
    m_pTextDSTStart->Bind(wxEVT_KILL_FOCUS, &TimeTab::OnTimeTextKillFocus, this);

    for (wxChoice* pChoice : {m_pChoiceStartWeek, m_pChoiceStopWeek})
        AppendTexts(pChoice, &Device::GetWeekOfMonthText, 6);
    for (wxChoice* pChoice : {m_pChoiceStartDay, m_pChoiceStopDay})
        AppendTexts(pChoice, &Device::GetDayOfWeekText, 7);
    for (wxChoice* pChoice : {m_pChoiceStartMonth, m_pChoiceStopMonth})
        AppendTexts(pChoice, &Device::GetMonthText, 12);

    m_pSpinDSTStop->SetRange(0, LAST_MINUTE_OF_DAY);
    MatchControlHeight(m_pSpinDSTStop, m_pTextDSTStop, "00:00");
    m_pTextDSTStop->Bind(wxEVT_KILL_FOCUS, &TimeTab::OnTimeTextKillFocus, this);

    // With both rule rows shown the group has its largest size; keeping it
    // stops the page from jumping when the mode hides the rows.
    Layout();
    m_pDSTSizer->SetMinSize(m_pDSTSizer->GetMinSize());
    pTopSizer->SetSizeHints(this);

    RefreshRuleRows();
    EnableControls(false);
}

// ---------------------------------------------------------------------------
// Handlers

void TimeTab::RefreshRuleRows()
{
    m_pRuleGrid->ShowItems(m_pChoiceDSTMode->GetSelection() == DST_MODE_AUTO);
    // The group keeps its size; shown rows only need their places back.
    Layout();
}

// Only the technician chooses through this handler: from now on the page
// holds a rule, complete or not.
void TimeTab::OnDstModeChoice(wxCommandEvent& WXUNUSED(event))
{
    m_bDSTHeld = true;
    RefreshRuleRows();
}

void TimeTab::OnDstTimeSpin(wxSpinEvent& event)
{
    const bool bStart = (event.GetId() == ID_SPIN_DSTSTARTTIME);
    (bStart ? m_pTextDSTStart : m_pTextDSTStop)->ChangeValue(MinuteText(event.GetPosition()));
    (bStart ? m_bStartHeld : m_bStopHeld) = true;
    m_bRulesEntered = true;
}

void TimeTab::OnRuleChoice(wxCommandEvent& WXUNUSED(event))
{
    m_bRulesEntered = true;
}

void TimeTab::NormaliseTimeText(long nId)
{
    wxFocusEvent event(wxEVT_KILL_FOCUS, static_cast<int>(nId));
    OnTimeTextKillFocus(event);
}

DSTRule TimeTab::ShownRule(bool bStart, const DSTRule& hidden) const
{
    DSTRule rule = hidden;
    if (bStart ? m_bStartHeld : m_bStopHeld)
        rule.ui16Minute =
            static_cast<uint16_t>((bStart ? m_pSpinDSTStart : m_pSpinDSTStop)->GetValue());
    const struct
    {
        const wxChoice* pChoice;
        uint8_t* pui8Part;
    } aParts[] = {{bStart ? m_pChoiceStartWeek : m_pChoiceStopWeek, &rule.ui8WeekOfMonth},
                  {bStart ? m_pChoiceStartDay : m_pChoiceStopDay, &rule.ui8DayOfWeek},
                  {bStart ? m_pChoiceStartMonth : m_pChoiceStopMonth, &rule.ui8Month}};
    for (const auto& part : aParts)
        if (part.pChoice->GetSelection() != wxNOT_FOUND)
            *part.pui8Part = static_cast<uint8_t>(part.pChoice->GetSelection());
    return rule;
}

wxString TimeTab::MissingRulePart() const
{
    const wxChoice* const apChoices[] = {m_pChoiceStartWeek, m_pChoiceStartDay, m_pChoiceStartMonth,
                                         m_pChoiceStopWeek,  m_pChoiceStopDay,  m_pChoiceStopMonth};
    for (size_t n = 0; n < WXSIZEOF(RULE_KEYS); ++n)
    {
        const size_t nRule = n / RULE_FIELDS;
        const size_t nField = n % RULE_FIELDS;
        const bool bHeld = nField == 0 ? (nRule == 0 ? m_bStartHeld : m_bStopHeld)
                                       : apChoices[nRule * (RULE_FIELDS - 1) + nField - 1]
                                                 ->GetSelection() != wxNOT_FOUND;
        if (!bHeld)
            return RULE_KEYS[n].pszItem;
    }
    return wxString();
}

TimeTab::RulesKnown TimeTab::RulesToSend(int nMode, bool bSave, DSTRule* pStart, DSTRule* pStop) const
{
    // Beside Off and On, until the technician enters a rule, they are the
    // rules given with the record: for a Write those of the clock it goes
    // to, for a Save those the page last held.  Rules he entered are his,
    // once whole.
    const bool bHeld = m_GivenRules.Holds(bSave);
    if (nMode != DST_MODE_AUTO && !m_bRulesEntered)
    {
        if (!bHeld)
            return eRULES_UNKNOWN;
        *pStart = m_GivenRules.parts[0];
        *pStop = m_GivenRules.parts[1];
        return eRULES_KNOWN;
    }
    // A rule field without a value is asked for only where Auto shows it.
    // Off and On hide the fields: one the technician emptied or never
    // filled there holds the given rules' part, as every rule field does
    // until he enters rules.  Where the page holds none of the clock's, that
    // part is what nobody gave.
    if (!MissingRulePart().empty())
    {
        if (nMode == DST_MODE_AUTO)
            return eRULES_INCOMPLETE;
        if (!bHeld)
            return eRULES_UNKNOWN;
    }
    *pStart = ShownRule(true, m_GivenRules.parts[0]);
    *pStop = ShownRule(false, m_GivenRules.parts[1]);
    return eRULES_KNOWN;
}

void TimeTab::OnTimeTextKillFocus(wxFocusEvent& event)
{
    // The focus change itself must go on whatever the entry holds.
    event.Skip();

    const long nId = event.GetId();
    const bool bOffset = (nId == ID_TEXT_LOCALOFFSET);
    wxTextCtrl* pText = nullptr;
    wxSpinButton* pSpin = nullptr;
    bool* pbHeld = nullptr;
    if (bOffset)
    {
        pText = m_pTextLocalOffset;
        pSpin = m_pSpinLocalOffset;
        pbHeld = &m_bOffsetHeld;
    }
    else if (nId == ID_TEXT_DSTSTART)
    {
        pText = m_pTextDSTStart;
        pSpin = m_pSpinDSTStart;
        pbHeld = &m_bStartHeld;
    }
    else if (nId == ID_TEXT_DSTSTOP)
    {
        pText = m_pTextDSTStop;
        pSpin = m_pSpinDSTStop;
        pbHeld = &m_bStopHeld;
    }
    else
        return;

    // Emptied, the field holds no value and stays empty: it is asked for,
    // not filled in again.  An emptied rule time is an entry into the rules.
    if (pText->GetValue().empty())
    {
        if (*pbHeld && !bOffset)
            m_bRulesEntered = true;
        *pbHeld = false;
        return;
    }

    // An unreadable or out-of-range entry leaves the spin button as it was,
    // and the field is then rewritten from it: the last good value returns.
    // A field that never held a value has none to return to and stays empty.
    long long llMinutes = 0;
    bool bAccepted = false;
    if (ParseMinutes(pText->GetValue(), true, &llMinutes))
    {
        if (bOffset)
        {
            // An entry that still says what the spin button holds stays as it
            // is: the clock may keep an offset between quarter hours, and an
            // offset left alone must not move.  Nearest quarter hour
            // otherwise; a whole minute count is never halfway.
            const long long llMagnitude = llMinutes < 0 ? -llMinutes : llMinutes;
            long long llRounded = (llMagnitude + OFFSET_STEP / 2) / OFFSET_STEP * OFFSET_STEP;
            if (llMinutes < 0)
                llRounded = -llRounded;
            if (*pbHeld && llMinutes == pSpin->GetValue())
                llRounded = llMinutes;
            bAccepted = llRounded >= -LOCAL_OFFSET_LIMIT && llRounded <= LOCAL_OFFSET_LIMIT;
            if (bAccepted)
                pSpin->SetValue(static_cast<int>(llRounded));
        }
        else
        {
            bAccepted = llMinutes >= 0 && llMinutes <= LAST_MINUTE_OF_DAY;
            if (bAccepted && (!*pbHeld || llMinutes != pSpin->GetValue()))
                m_bRulesEntered = true;
            if (bAccepted)
                pSpin->SetValue(static_cast<int>(llMinutes));
        }
    }
    if (bAccepted)
        *pbHeld = true;

    if (!*pbHeld)
        pText->ChangeValue(wxEmptyString);
    else
        pText->ChangeValue(bOffset ? SignedOffsetText(pSpin->GetValue())
                                   : MinuteText(pSpin->GetValue()));
}

// The arrows move the offset by whole quarter hours: a value between two
// quarters goes to the neighbouring one in the arrow's direction.  The event
// carries the position after a step of one; wxGTK has already applied that
// step when the handler runs, so the handler sets the quarter itself.
void TimeTab::OnLocalOffsetSpinUp(wxSpinEvent& event)
{
    const long nPosition = static_cast<int16_t>(event.GetPosition());
    long nRemainder = nPosition % OFFSET_STEP;
    if (nRemainder < 0)
        nRemainder += OFFSET_STEP;
    const long nQuarter = (nRemainder == 0) ? nPosition : nPosition + OFFSET_STEP - nRemainder;
    m_pSpinLocalOffset->SetValue(static_cast<int>(nQuarter));
    m_pTextLocalOffset->ChangeValue(SignedOffsetText(nQuarter));
    m_bOffsetHeld = true;
}

void TimeTab::OnLocalOffsetSpinDown(wxSpinEvent& event)
{
    const long nPosition = static_cast<int16_t>(event.GetPosition());
    long nRemainder = nPosition % OFFSET_STEP;
    if (nRemainder < 0)
        nRemainder += OFFSET_STEP;
    const long nQuarter = nPosition - nRemainder;
    m_pSpinLocalOffset->SetValue(static_cast<int>(nQuarter));
    m_pTextLocalOffset->ChangeValue(SignedOffsetText(nQuarter));
    m_bOffsetHeld = true;
}

// ---------------------------------------------------------------------------
// Page operations

void TimeTab::EnableControls(bool bEnable)
{
    wxWindow* const apControls[] = {
        m_pTextLocalOffset, m_pSpinLocalOffset, m_pChoiceDSTMode,
        m_pTextDSTStart,    m_pSpinDSTStart,    m_pChoiceStartWeek,
        m_pChoiceStartDay,  m_pChoiceStartMonth, m_pTextDSTStop,
        m_pSpinDSTStop,     m_pChoiceStopWeek,  m_pChoiceStopDay,
        m_pChoiceStopMonth};
    for (wxWindow* pControl : apControls)
        pControl->Enable(bEnable);
}

void TimeTab::ClearDialogValues()
{
    // The spin buttons go back to 0 as well: an arrow on an emptied field
    // must not start from the last clock's value.
    m_bOffsetHeld = m_bDSTHeld = false;
    m_bRulesEntered = false;
    m_bOffsetEntered = false;
    m_GivenRules = GivenParts<std::array<DSTRule, 2>>();
    m_pSpinLocalOffset->SetValue(0);
    m_pTextLocalOffset->ChangeValue(wxEmptyString);
    m_pChoiceDSTMode->SetSelection(wxNOT_FOUND);
    RefreshRuleRows();
    ShowNoRules();
}

void TimeTab::SetDialogValues()
{
    wxCHECK_RET(m_pDevice != nullptr, "TimeTab has no Device");

    Freeze();
    if (m_pDevice->m_bLocalOffsetValid)
    {
        m_pTextLocalOffset->ChangeValue(SignedOffsetText(m_pDevice->m_i16LocalOffset));
        m_pSpinLocalOffset->SetValue(m_pDevice->m_i16LocalOffset);
        m_bOffsetHeld = true;
        m_bOffsetEntered = false;
    }
    if (m_pDevice->m_bDSTValid)
    {
        m_bDSTHeld = true;
        m_bRulesEntered = false;
        const DSTConfig& dst = m_pDevice->m_DST;
        m_GivenRules.Take({dst.Start, dst.Stop});
        SelectChoiceItem(m_pChoiceDSTMode, dst.ui8Mode);
        RefreshRuleRows();
        ShowRules(m_GivenRules.parts.data());
    }
    EnableControls(true);
    Thaw();
}

void TimeTab::ShowRules(const DSTRule aRules[2])
{
    const DSTRule& start = aRules[0];
    const DSTRule& stop = aRules[1];
    m_pTextDSTStart->ChangeValue(MinuteText(start.ui16Minute));
    m_pSpinDSTStart->SetValue(start.ui16Minute);
    SelectChoiceItem(m_pChoiceStartWeek, start.ui8WeekOfMonth);
    SelectChoiceItem(m_pChoiceStartDay, start.ui8DayOfWeek);
    SelectChoiceItem(m_pChoiceStartMonth, start.ui8Month);
    m_pTextDSTStop->ChangeValue(MinuteText(stop.ui16Minute));
    m_pSpinDSTStop->SetValue(stop.ui16Minute);
    SelectChoiceItem(m_pChoiceStopWeek, stop.ui8WeekOfMonth);
    SelectChoiceItem(m_pChoiceStopDay, stop.ui8DayOfWeek);
    SelectChoiceItem(m_pChoiceStopMonth, stop.ui8Month);
    m_bStartHeld = m_bStopHeld = true;
}

void TimeTab::ShowNoRules()
{
    // The spin buttons go back to 0 as well: an arrow on an emptied field
    // must not start from the last clock's value.
    m_bStartHeld = m_bStopHeld = false;
    for (wxSpinButton* pSpin : {m_pSpinDSTStart, m_pSpinDSTStop})
        pSpin->SetValue(0);
    for (wxTextCtrl* pText : {m_pTextDSTStart, m_pTextDSTStop})
        pText->ChangeValue(wxEmptyString);
    for (wxChoice* pChoice : {m_pChoiceStartWeek, m_pChoiceStartDay, m_pChoiceStartMonth,
                              m_pChoiceStopWeek, m_pChoiceStopDay, m_pChoiceStopMonth})
        pChoice->SetSelection(wxNOT_FOUND);
}

void TimeTab::SetStatusValues(bool bWritten)
{
    if (m_pDevice == nullptr)
        return;
    // The clock holds the rules it reported, or those the write just gave it.
    // Otherwise the page's rules are not this clock's; the page still knows
    // them, and a Save keeps them with the mode they go with.
    const bool bGiven = m_pDevice->m_bDSTValid || (bWritten && m_bDSTHeld && m_GivenRules.bGiven);
    if (bGiven)
        m_GivenRules.Take({m_pDevice->m_DST.Start, m_pDevice->m_DST.Stop});
    else
        m_GivenRules.bGiven = false;

    // Rule fields that the mode hides (Off, On, or none chosen) and that hold
    // no entry of the technician's show the clock's rules, so that Auto
    // picked later starts from them; where the page does not know them, they
    // are emptied, so that Auto asks for them.  Shown or entered rules are
    // the settings under edit and stay.
    if (m_bRulesEntered || m_pChoiceDSTMode->GetSelection() == DST_MODE_AUTO)
        return;
    if (m_GivenRules.bGiven)
        ShowRules(m_GivenRules.parts.data());
    else
        ShowNoRules();
}

bool TimeTab::GetDialogValues()
{
    if (m_pDevice == nullptr)
        return false;

    auto Refused = [](const wxString& strItem) {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), strItem));
        return false;
    };

    // A record the page holds no value for is left out of the write; an
    // offset the technician emptied is asked for.
    NormaliseTimeText(ID_TEXT_LOCALOFFSET);
    if (!m_bOffsetHeld && m_bOffsetEntered)
        return Refused("Local Offset");
    m_pDevice->m_bLocalOffsetValid = m_bOffsetHeld;
    if (m_bOffsetHeld && !m_pDevice->SetLocalOffset(m_pSpinLocalOffset->GetValue()))
        return Refused("Local Offset");
    m_pDevice->m_bDSTValid = m_bDSTHeld;
    if (!m_bDSTHeld)
        return true;
    const int nMode = m_pChoiceDSTMode->GetSelection();
    if (nMode != DST_MODE_AUTO)
    {
        // Off and On show no rules, yet the record carries them: those the
        // clock or the file gave (or the last Verify brought), or those the
        // technician entered, with the given part in a field he left without
        // a value, which he cannot see to fill.  Any other would be made up,
        // or be an earlier clock's: without them the record is left out,
        // before any of it is handed over, once the window's Write agrees.
        NormaliseTimeText(ID_TEXT_DSTSTART);
        NormaliseTimeText(ID_TEXT_DSTSTOP);
        DSTRule aRules[2];
        const RulesKnown eRules = RulesToSend(nMode, false, &aRules[0], &aRules[1]);
        if (eRules == eRULES_UNKNOWN)
        {
            if (!LeaveOutUnknownParts(this, _("Daylight Saving Time"),
                                      m_GivenRules.bKnown ? UnknownPartsCause::eVERIFY_MISSED
                                                          : UnknownPartsCause::eNEVER_GIVEN,
                                      UnknownPartsAction::eWRITE))
                return false;
            m_pDevice->LeaveOutOfWrite(m_pDevice->m_bDSTValid);
            return true;
        }
        if (!m_pDevice->SetDSTMode(nMode))
            return Refused("DST Mode");
        for (size_t n = 0; n < WXSIZEOF(RULE_KEYS); ++n)
        {
            const DSTRule& rule = aRules[n / RULE_FIELDS];
            const long anValues[RULE_FIELDS] = {rule.ui16Minute, rule.ui8WeekOfMonth,
                                                rule.ui8DayOfWeek, rule.ui8Month};
            if (!(m_pDevice->*RULE_KEYS[n].pSetter)(anValues[n % RULE_FIELDS]))
                return Refused(RULE_KEYS[n].pszItem);
        }
        return true;
    }
    if (!m_pDevice->SetDSTMode(nMode))
        return Refused("DST Mode");

    // Each rule is normalised just before its values are handed over.
    wxSpinButton* const apSpins[] = {m_pSpinDSTStart, m_pSpinDSTStop};
    const long anTextIds[] = {ID_TEXT_DSTSTART, ID_TEXT_DSTSTOP};
    const bool* const apbHeld[] = {&m_bStartHeld, &m_bStopHeld};
    wxChoice* const apChoices[][RULE_FIELDS - 1] = {
        {m_pChoiceStartWeek, m_pChoiceStartDay, m_pChoiceStartMonth},
        {m_pChoiceStopWeek, m_pChoiceStopDay, m_pChoiceStopMonth}};
    for (size_t nRule = 0; nRule < 2; ++nRule)
    {
        NormaliseTimeText(anTextIds[nRule]);
        for (size_t nField = 0; nField < RULE_FIELDS; ++nField)
        {
            const RuleKey& key = RULE_KEYS[nRule * RULE_FIELDS + nField];
            // An empty time is refused like an empty choice.
            if (nField == 0 && !*apbHeld[nRule])
                return Refused(key.pszItem);
            const long nValue = (nField == 0) ? apSpins[nRule]->GetValue()
                                              : apChoices[nRule][nField - 1]->GetSelection();
            if (!(m_pDevice->*key.pSetter)(nValue))
                return Refused(key.pszItem);
        }
    }
    return true;
}

void TimeTab::CompareControlValues(wxArrayString& aRows)
{
    wxCHECK_RET(m_pDevice != nullptr, "TimeTab has no Device");

    // Only what the verify read is compared; the page's side of a value it
    // holds none for is empty.
    if (m_pDevice->m_bLocalOffsetValid)
        AddVerifyDifference(aRows, "Local Offset",
                            m_bOffsetHeld ? SignedOffsetText(m_pSpinLocalOffset->GetValue())
                                          : wxString(),
                            SignedOffsetText(m_pDevice->m_i16LocalOffset), true);
    if (!m_pDevice->m_bDSTValid)
        return;

    const DSTConfig& dst = m_pDevice->m_DST;
    const int nMode = m_pChoiceDSTMode->GetSelection();
    AddVerifyDifference(aRows, "DST Mode", ChoiceItemText(m_pChoiceDSTMode, nMode),
                        ChoiceItemText(m_pChoiceDSTMode, dst.ui8Mode), true);
    if (nMode != DST_MODE_AUTO || dst.ui8Mode != DST_MODE_AUTO)
        return;

    // The field's text as it stands is compared, not the spin button.
    // Parts without a value leave no blanks behind: a rule nobody gave is
    // compared as an empty text.
    auto RuleText = [](const wxString& strTime, wxChoice* pWeek, long nWeek, wxChoice* pDay,
                       long nDay, wxChoice* pMonth, long nMonth) {
        return wxString::Format("%s %s %s %s", strTime, ChoiceItemText(pWeek, nWeek),
                                ChoiceItemText(pDay, nDay), ChoiceItemText(pMonth, nMonth))
            .Trim(true)
            .Trim(false);
    };
    AddVerifyDifference(
        aRows, "DST Start",
        RuleText(m_pTextDSTStart->GetValue(), m_pChoiceStartWeek,
                 m_pChoiceStartWeek->GetSelection(), m_pChoiceStartDay,
                 m_pChoiceStartDay->GetSelection(), m_pChoiceStartMonth,
                 m_pChoiceStartMonth->GetSelection()),
        RuleText(MinuteText(dst.Start.ui16Minute), m_pChoiceStartWeek, dst.Start.ui8WeekOfMonth,
                 m_pChoiceStartDay, dst.Start.ui8DayOfWeek, m_pChoiceStartMonth,
                 dst.Start.ui8Month),
        true);
    AddVerifyDifference(
        aRows, "DST Stop",
        RuleText(m_pTextDSTStop->GetValue(), m_pChoiceStopWeek, m_pChoiceStopWeek->GetSelection(),
                 m_pChoiceStopDay, m_pChoiceStopDay->GetSelection(), m_pChoiceStopMonth,
                 m_pChoiceStopMonth->GetSelection()),
        RuleText(MinuteText(dst.Stop.ui16Minute), m_pChoiceStopWeek, dst.Stop.ui8WeekOfMonth,
                 m_pChoiceStopDay, dst.Stop.ui8DayOfWeek, m_pChoiceStopMonth, dst.Stop.ui8Month),
        true);
}

// ---------------------------------------------------------------------------
// Configuration file

bool TimeTab::WriteConfiguration(wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return false;

    // An entry typed but not yet left is saved as leaving it would show it.
    NormaliseTimeText(ID_TEXT_LOCALOFFSET);
    NormaliseTimeText(ID_TEXT_DSTSTART);
    NormaliseTimeText(ID_TEXT_DSTSTOP);
    if (!m_bOffsetHeld && m_bOffsetEntered)
    {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), "Local Offset"));
        return false;
    }

    // Which rules go into the file: those the Write would send.  Beside Auto
    // the rules shown, all of them; a field without a value is refused as
    // the Write refuses it, since the file would not open again, and saved
    // as no rule the entry would be lost.  Beside Off and On the rules the
    // page last held, also after a Verify that did not bring them, or those
    // entered, with the held part in a field left without a value.  Where
    // nobody gave any, Off or On alone would open as a reset Device's rules,
    // which the page never held: the record is saved as holding no value,
    // once the window's Save agrees.
    int nMode = m_bDSTHeld ? m_pChoiceDSTMode->GetSelection() : wxNOT_FOUND;
    DSTRule aRules[2] = {};
    const RulesKnown eRules =
        nMode == wxNOT_FOUND ? eRULES_UNKNOWN : RulesToSend(nMode, true, &aRules[0], &aRules[1]);
    if (eRules == eRULES_UNKNOWN && nMode != wxNOT_FOUND)
    {
        if (!LeaveOutUnknownParts(this, _("Daylight Saving Time"), UnknownPartsCause::eNEVER_GIVEN,
                                  UnknownPartsAction::eSAVE))
            return false;
        nMode = wxNOT_FOUND;
    }
    if (eRules == eRULES_INCOMPLETE)
    {
        ShowPageMessage(wxString::Format(_("Invalid value for %s"), MissingRulePart()));
        return false;
    }

    // A field without a value is saved empty, as a choice without a
    // selection is.
    ConfigGroupWriter writer(pConfig);
    writer.SelectGroup(MISC_GROUP);
    writer.WriteString("LocalOffset",
                       m_bOffsetHeld ? SignedOffsetText(m_pSpinLocalOffset->GetValue()) : wxString(),
                       "Local Offset");

    writer.SelectGroup(DST_GROUP);
    writer.WriteChoice("Mode", Device::GetDSTModeText(nMode), "DST Mode");

    // Beside Off and On the rule keys stay out of the file while a file
    // without them reads back the same rules: those of a reset Device, which
    // is what an Open starts from.  Rules that differ go into the file, where
    // readers that know no rules beside Off and On do not look.
    bool bRuleKeys = (eRules == eRULES_KNOWN);
    if (bRuleKeys && nMode != DST_MODE_AUTO)
    {
        const DSTConfig reset = Device::ResetDST();
        bRuleKeys = memcmp(&aRules[0], &reset.Start, sizeof(DSTRule)) != 0 ||
                    memcmp(&aRules[1], &reset.Stop, sizeof(DSTRule)) != 0;
    }
    if (!bRuleKeys)
    {
        for (const RuleKey& key : RULE_KEYS)
            writer.DeleteEntry(key.pszKey);
        return writer.IsOk();
    }

    for (size_t nRule = 0; nRule < 2; ++nRule)
    {
        const DSTRule& rule = aRules[nRule];
        const wxString astrValues[RULE_FIELDS] = {MinuteText(rule.ui16Minute),
                                                  WeekFileText(rule.ui8WeekOfMonth),
                                                  Device::GetDayOfWeekText(rule.ui8DayOfWeek),
                                                  Device::GetMonthText(rule.ui8Month)};
        for (size_t nField = 0; nField < RULE_FIELDS; ++nField)
        {
            const RuleKey& key = RULE_KEYS[nRule * RULE_FIELDS + nField];
            writer.WriteString(key.pszKey, astrValues[nField], key.pszItem);
        }
    }
    return writer.IsOk();
}

bool TimeTab::ReadConfiguration(wxConfigBase* pConfig, int WXUNUSED(nVersion))
{
    if (pConfig == nullptr || m_pDevice == nullptr)
        return false;

    ConfigGroupReader reader(pConfig);
    if (!reader.SelectGroup(MISC_GROUP))
        return false;

    // The file's offset is taken as it is (no rounding to quarter hours);
    // only the clock's range applies.  An empty key is a record saved
    // without a value: its flag stays clear.
    wxString strText;
    long long llMinutes = 0;
    m_pDevice->m_bLocalOffsetValid = false;
    if (!reader.HoldsNoValue({"LocalOffset"}))
    {
        if (!reader.ReadString("LocalOffset", &strText))
            return false;
        if (!IsWholeTimeText(strText, false) || !ParseMinutes(strText, true, &llMinutes) ||
            llMinutes < -LOCAL_OFFSET_LIMIT || llMinutes > LOCAL_OFFSET_LIMIT ||
            !m_pDevice->SetLocalOffset(static_cast<long>(llMinutes)))
            return reader.Invalid("LocalOffset", strText);
        m_pDevice->m_bLocalOffsetValid = true;
    }

    if (!reader.SelectGroup(DST_GROUP))
        return false;

    // A record saved without a value has an empty mode and no rule; an
    // empty mode beside a rule is a record only partly empty, which the
    // mode's box reports.
    m_pDevice->m_bDSTValid = false;
    std::vector<wxString> astrRuleKeys;
    for (const RuleKey& key : RULE_KEYS)
        astrRuleKeys.push_back(key.pszKey);
    if (reader.HoldsNoValue({"Mode"}, astrRuleKeys))
        return true;
    if (!reader.ReadWord("Mode", &strText))
        return false;
    const int nMode = Device::GetDSTModeFromText(strText, true, true);
    if (!m_pDevice->SetDSTMode(nMode))
        return reader.Invalid("Mode", strText);

    // Beside Off and On a file holds rules only when they differ from a
    // reset Device's; without any rule key the Device keeps those.
    bool bRules = (nMode == DST_MODE_AUTO);
    for (const wxString& strKey : astrRuleKeys)
        bRules = bRules || pConfig->HasEntry(strKey);
    if (bRules)
    {
        for (size_t n = 0; n < WXSIZEOF(RULE_KEYS); ++n)
        {
            const RuleKey& key = RULE_KEYS[n];
            if (!reader.ReadWord(key.pszKey, &strText))
                return false;
            long long llValue = 0;
            if (key.pFromText != nullptr)
                llValue = key.pFromText(strText, true, true);
            else if (!IsWholeTimeText(strText, false) || !ParseMinutes(strText, false, &llValue) ||
                     llValue > LAST_MINUTE_OF_DAY)
                return reader.Invalid(key.pszKey, strText);
            if (!(m_pDevice->*key.pSetter)(static_cast<long>(llValue)))
                return reader.Invalid(key.pszKey, strText);
        }
    }
    m_pDevice->m_bDSTValid = true;
    return true;
}
