// The "Time" page: the offset of local time from UTC (kept in 15-minute
// steps) and the daylight-saving rule (Off, On, or Auto with a start and a
// stop rule such as 02:00 on the second Sunday of March).
//
// The page shows the Device's m_i16LocalOffset and m_DST and hands edits back
// only through the Device's validating setters.  Its configuration-file keys
// are "LocalOffset" in the shared group "Miscellaneous" and the group "DST".
//
// A field holds a value only once the clock or a file gave it one, or the
// technician entered one; an empty field is never read as its spin button's
// position.  What the page holds no value for is neither handed to the
// Device (the record's valid flag is cleared, so a write leaves it out) nor
// saved as a value.
//
// While the mode is Off or On the rules show in no field, yet the clock keeps
// them: they go back as the clock or the file gave them, or as the
// technician entered them under Auto; a field he left without a value is
// not asked for while it is hidden, and keeps the given rules' part.  A mode
// picked for a rule nobody gave is not written until the rules are known
// (read, opened, or entered in full): the window's Write leaves the record
// out, once the technician agrees, and writes the rest.  A file keeps rules beside Off or On whenever
// a file without them would read back other rules, and a record without any
// is saved as holding no value.  After a Verify the rules Off and On hide
// are those of the clock just verified (the rule fields show them, unless
// the technician entered rules); where that Verify did not bring them the
// rule fields are emptied, a Write leaves the record out, and a Save keeps
// the rules the page last held.
#pragma once

#include <wx/panel.h>
#include <wx/arrstr.h>

#include <array>

#include "DeviceRecords.h"
#include "GivenParts.h"

class Device;
class wxConfigBase;
class wxTextCtrl;
class wxSpinButton;
class wxChoice;
class wxStaticText;
class wxStaticBoxSizer;
class wxFlexGridSizer;
class wxCommandEvent;
class wxSpinEvent;
class wxFocusEvent;

class TimeTab : public wxPanel
{
public:
    TimeTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
            Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    bool GetDialogValues();
    void CompareControlValues(wxArrayString& aRows);
    void EnableControls(bool bEnable);
    bool ReadConfiguration(wxConfigBase* pConfig, int nVersion);
    // The model ReadConfiguration reads into; a file is first read into one
    // of its own, so that a file refused part-way changes nothing.
    void SetDevice(Device* pDevice) { m_pDevice = pDevice; }
    bool WriteConfiguration(wxConfigBase* pConfig);
    // After a Verify, also one that stopped part-way: the rules Off and On
    // hide become those of the clock just verified.  Where the Verify did not
    // bring them, the page's rules are not that clock's, unless the write of
    // the same operation (bWritten) just gave the clock the record the page
    // holds; a Save still keeps them.  Hidden rule fields without an entry
    // show the verified clock's rules, or none.
    void SetStatusValues(bool bWritten);

    // Window ids; each control's window name is its id's name.
    static const long ID_STATICTEXT1;
    static const long ID_TEXT_LOCALOFFSET;
    static const long ID_SPINBUTTON1;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE_DSTMODE;
    static const long ID_STATICTEXT3;
    static const long ID_TEXT_DSTSTART;
    static const long ID_SPIN_DSTSTARTTIME;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE2;
    static const long ID_CHOICE3;
    static const long ID_STATICTEXT5;
    static const long ID_CHOICE4;
    static const long ID_STATICTEXT6;
    static const long ID_TEXT_DSTSTOP;
    static const long ID_SPIN_DSTSTOPTIME;
    static const long ID_STATICTEXT7;
    static const long ID_CHOICE5;
    static const long ID_CHOICE6;
    static const long ID_STATICTEXT8;
    static const long ID_CHOICE7;

private:
    void OnDstModeChoice(wxCommandEvent& event);
    void OnDstTimeSpin(wxSpinEvent& event);
    void OnRuleChoice(wxCommandEvent& event);
    void OnTimeTextKillFocus(wxFocusEvent& event);
    void OnLocalOffsetSpinUp(wxSpinEvent& event);
    void OnLocalOffsetSpinDown(wxSpinEvent& event);

    // Shows the rule rows while the shown mode is Auto, hides them otherwise.
    void RefreshRuleRows();
    // Normalises a time field as leaving it would.
    void NormaliseTimeText(long nId);
    // The rule as the fields show it; a field without a value gives hidden's
    // part.
    DSTRule ShownRule(bool bStart, const DSTRule& hidden) const;
    // Shows the rules (start, stop) in the rule fields, or empties them.
    void ShowRules(const DSTRule aRules[2]);
    void ShowNoRules();
    // The item of the first rule field without a value, as the Write names
    // it; empty when every field holds one.
    wxString MissingRulePart() const;

    // What the page knows of the rules that go with a mode.
    enum RulesKnown
    {
        eRULES_KNOWN,        // shown in full, or given beside Off or On
        eRULES_UNKNOWN,      // beside Off or On, neither given nor entered in full
        eRULES_INCOMPLETE    // beside Auto, a rule field without a value
    };
    // The rules a Write sends with nMode, or (bSave) a Save saves with it:
    // beside Auto those shown; beside Off and On those given with the record
    // until the technician enters a rule, then his, with the given rules'
    // part in each field that holds no value.  Set only when the result is
    // eRULES_KNOWN.
    RulesKnown RulesToSend(int nMode, bool bSave, DSTRule* pStart, DSTRule* pStop) const;

    Device* m_pDevice;

    // Whether the offset field and the two rule time fields hold a value,
    // and whether the page holds a daylight-saving rule (a mode read, opened
    // or chosen).
    bool m_bOffsetHeld;
    bool m_bStartHeld;
    bool m_bStopHeld;
    bool m_bDSTHeld;
    // Whether the technician has edited the offset field since the page
    // last showed a record in it: emptied, it is asked for, never left out
    // as a record nobody gave.
    bool m_bOffsetEntered;
    // Whether the technician has entered anything into the rule fields since
    // the clock or a file filled the page.
    bool m_bRulesEntered;
    // What the page knows of the rules Off and On hide: the rules (start,
    // stop) as the clock (read or verified) or a file gave them with the
    // record.  The fields may show others: those of the clock read before a
    // Verify.
    GivenParts<std::array<DSTRule, 2>> m_GivenRules;

    wxStaticText* m_pLabelLocalOffset;
    wxTextCtrl* m_pTextLocalOffset;
    wxSpinButton* m_pSpinLocalOffset;
    wxStaticText* m_pLabelDSTMode;
    wxChoice* m_pChoiceDSTMode;
    wxStaticText* m_pLabelStart;
    wxTextCtrl* m_pTextDSTStart;
    wxSpinButton* m_pSpinDSTStart;
    wxStaticText* m_pLabelStartOn;
    wxChoice* m_pChoiceStartWeek;
    wxChoice* m_pChoiceStartDay;
    wxStaticText* m_pLabelStartOf;
    wxChoice* m_pChoiceStartMonth;
    wxStaticText* m_pLabelStop;
    wxTextCtrl* m_pTextDSTStop;
    wxSpinButton* m_pSpinDSTStop;
    wxStaticText* m_pLabelStopOn;
    wxChoice* m_pChoiceStopWeek;
    wxChoice* m_pChoiceStopDay;
    wxStaticText* m_pLabelStopOf;
    wxChoice* m_pChoiceStopMonth;

    wxStaticBoxSizer* m_pDSTSizer;
    wxFlexGridSizer* m_pRuleGrid;

    wxDECLARE_EVENT_TABLE();
};
