// Free helpers shared by the notebook pages: fixed sizes for value fields,
// verify difference rows, time texts, the programmable-pulse output, choice
// filling and values quoted in messages.  None of them keeps state or shows
// a message; all run on the GUI thread.
#pragma once

#include <wx/string.h>
#include <wx/arrstr.h>
#include <cstdint>
#include <functional>
#include <vector>

class wxWindow;
class wxTextCtrl;
class wxChoice;
class wxCheckBox;
class wxSpinCtrl;

// ---------------------------------------------------------------------------
// Sizing

// Gives the control the size of the widest and tallest string (measured with
// the control's own font) and makes that its minimum size.  A static text is
// padded with blanks and new-lines until it is that large, so the layout does
// not jump when a value arrives.
void SizeControlToStrings(wxWindow* pControl, const wxArrayString& astrSamples);
void SizeControlToString(wxWindow* pControl, const wxString& strSample);

// Places the companion (a spin button) right of the text control, with the
// text control's height, and fixes its size.  The text control is first sized
// to the sample when the sample is not empty.
void MatchControlHeight(wxWindow* pCompanion, wxWindow* pTextControl, const wxString& strSample);

// Samples for sizing a value field to the widest text it can hold.  A number
// is as wide as its widest digits, which differ from font to font, so every
// digit of strText is replaced by each digit in turn: ten samples (or
// strText alone when it has no digit).
wxArrayString EveryDigitVariant(const wxString& strText);

// Every text of a value table of the clock: the texts of the values 0 to 255
// that have one, each once.
wxArrayString ValueTableTexts(wxString (*pText)(int));

// nChars of the widest character the clock's 8-bit texts usually hold
// (printable ASCII), measured with the control's own font: the sample for a
// free text field of the clock of that many bytes.
wxString WidestTextSample(const wxWindow* pControl, size_t nChars);

// Called after values were set: each text that came out wider or taller than
// the room it was sized to gets that room, so that it is neither cut off nor
// drawn over its neighbours.  The page is then laid out again, and the window
// around it grows when the page no longer fits (also for rows shown since the
// page was built).  Returns whether a text grew.  The room is never given
// back, so the page does not jump to and fro as values change.  Texts without
// a fixed size are left alone: they take their best size anyway.
bool FitTextsToValues(wxWindow* pPage, const std::vector<wxWindow*>& apTexts);

// ---------------------------------------------------------------------------
// Verify rows

// One difference found by Verify Device: the setting's name, the program's
// text and the device's text.  As text it is the three fields joined by tab
// characters, an empty field written as a single blank, so that splitting at
// tabs always yields exactly three non-empty cells.
struct VerifyDifferenceRow
{
    wxString strName;
    wxString strProgramValue;
    wxString strDeviceValue;

    // The row text.  Tabs inside a field become blanks, so a device text that
    // holds a tab cannot shift the cells.
    wxString Format() const;
};

// Appends a row to aRows unless the two texts are equal.  Returns true when
// they are equal (nothing added), false when a row was appended.
bool AddVerifyDifference(wxArrayString& aRows, const wxString& strName,
                         const wxString& strProgramValue, const wxString& strDeviceValue,
                         bool bCaseSensitive);

// ---------------------------------------------------------------------------
// Time texts

// Reads [-][[[days:]hours:]minutes:]seconds[.fraction] from the right.
// pbPositive receives the sign (a leading '-' is removed), pSeconds the sum of
// the fields read (days x 86400 + hours x 3600 + minutes x 60 + seconds),
// pFraction the fraction scaled to nFractionDigits digits.  Unreadable fields
// are skipped; returns true when at least one field was read.
//
// A text whose value does not fit (a field with a minus sign, a total beyond
// 32 bits, a fraction beyond 16 bits) is refused as a whole: the result is false and
// nothing is stored but the sign.  Each field is cut to 8 characters.
bool ParseTimeText(wxString strText, bool* pbPositive, uint32_t* pSeconds, uint16_t* pFraction,
                   uint8_t nFractionDigits);

// Whether ParseTimeText reads all of a time text from a file: an optional
// sign, one to four colon-separated fields of one to eight digits and, with
// bFraction, an optional point followed by digits (blanks around the text
// and its fields allowed).  A field it would skip or cut, which the
// keystroke filters keep out of typed entries, would otherwise make another
// time out of a hand-edited one.
bool IsWholeTimeText(const wxString& strText, bool bFraction);

// Whether strText is one to nMaxLength digits 0-9 and nothing else (no sign,
// no blanks).
bool IsDigitText(const wxString& strText, size_t nMaxLength);

// Writes a count of seconds (and a fraction) as [sign][ddd:]hh:mm[:ss][.ff]
// in the colon form, or as words ("%3d days %2d hours %2d minutes %2d.ff
// seconds") otherwise.  Hours are taken modulo 24.
wxString FormatTime(uint32_t ui32Seconds, uint16_t ui16Fraction, bool bPositive, bool bShowSign,
                    bool bDays, bool bSeconds, int nFractionDigits, bool bColon);

// ---------------------------------------------------------------------------
// Programmable pulse output

bool PulseModeHasPolarity(unsigned nMode);
bool PulseModeHasTime(unsigned nMode);
bool PulseModeHasWidth(unsigned nMode);
bool PulseModeHasTimeReference(unsigned nMode);
bool PulseModeHasC37(unsigned nMode);

// The name of the time field of a pulse mode: with units on a second line
// (bUnits, bNewLine), with or without blanks (configuration-file keys have
// none) and with or without the ".ss" fraction.  Empty for modes without a
// time field.
wxString PulseTimeLabel(unsigned nMode, bool bUnits, bool bBlanks, bool bNewLine, bool bFraction);

// GetTimeFromText's answer for a text whose value does not fit 32 bits.  It
// is above every pulse time and width range, so the Device setters refuse it.
// A negative entry is below every range instead; it reads as 0.
constexpr uint32_t TIME_TEXT_OUT_OF_RANGE = 0xFFFFFFFFu;

// The pulse time (bTime) or width of the control's text in hundredths of a
// second.  Both read alike, with up to two digits of hundredths in every
// mode, so that the value is what the field shows.  An unreadable text, a
// negative one or a null control gives 0; a value that does not fit gives
// TIME_TEXT_OUT_OF_RANGE.  In mode 4 a text with ':' counts days from 1, and
// one without a day (or with day 0) is unreadable: 0.
uint32_t GetTimeFromText(wxTextCtrl* pControl, unsigned nMode, bool bTime);

// Shows hundredths of a second in the control as the mode wants it; mode -1
// is the width field.  Does nothing for a null control.
void SetTimeText(wxTextCtrl* pControl, uint32_t ui32Hundredths, int nMode);

// A pulse time of the whole-second modes (1 and 2): the seconds, followed by
// a point and two digits of hundredths only when there are any.  The field,
// the verify rows and the configuration file all show it so.
wxString SecondsText(uint32_t ui32Hundredths);

// ---------------------------------------------------------------------------
// Choices

// Appends fmtFn(v) for v = nStart, nStart + nStep, ... while v < nEnd, then
// selects item nSelection.  A step that is not positive appends nothing.
void FillChoiceRange(wxChoice* pChoice, const std::function<wxString(int)>& fmtFn, int nEnd,
                     int nSelection, int nStart, int nStep);

// The choice's item n, empty when n names no item (no selection, or a value
// from the clock outside the list).
wxString ChoiceItemText(const wxChoice* pChoice, long n);

// The text of the selected item, empty without a selection.
wxString SelectedChoiceText(const wxChoice* pChoice);

// Selects item n, or nothing when n names no item.
void SelectChoiceItem(wxChoice* pChoice, long n);

// A switch as verify rows show it: "Enabled" or "Disabled".
wxString EnabledText(bool bEnabled);

// ---------------------------------------------------------------------------
// Records without a value
//
// A page shows a record it holds no value for (nothing was read, opened or
// entered) as no value at all: text fields empty, choices without a
// selection, check boxes undetermined.  A check box that can stand for such
// a record is made with wxCHK_3STATE and is set and read through these
// helpers only: the toolkit's own value of an undetermined box is not
// "unticked", and its plain setter leaves the box undetermined.

// Shows the box undetermined.  The next click ticks it.
void ShowBoxNoValue(wxCheckBox* pBox);
// Shows the box ticked or unticked (and no longer undetermined).
void ShowBoxValue(wxCheckBox* pBox, bool bTicked);
// Whether the box shows a value, ticked or unticked.
bool BoxHoldsValue(const wxCheckBox* pBox);
// Whether the box is ticked; an undetermined box is not.
bool BoxTicked(const wxCheckBox* pBox);

// A text or spin field shows such a record as an empty text.  The toolkit
// takes the text of a spin control in when the focus leaves it, an empty
// text as the lowest number of its range, and shows that number unless the
// control holds it already.  Empties a spin control so that it stays empty:
// it is set to its minimum first.
void ShowSpinNoValue(wxSpinCtrl* pSpin);

// A field the technician empties is his entry, not a record nobody gave: a
// Write and a Save ask for it ("Invalid value for ..."), and nothing fills it
// in behind his back, neither the toolkit as the focus leaves it nor a check
// of the field nor a Verify.
//
// Keeps a spin control the technician empties empty, as ShowSpinNoValue
// keeps one the page empties.
void KeepEmptiedSpinEmpty(wxSpinCtrl* pSpin);
// Sets *pbEntered at each edit the technician makes in a text or spin
// field; the page's own changes of the text leave it alone.  The page clears
// it wherever it shows a record's value, or no value, in the field: while
// it is set, an empty field is one he emptied.
void FollowEntries(wxWindow* pField, bool* pbEntered);

// A file keeps a value the older keys of its record cannot hold whole under
// a key of its own, beside those keys, which a program that does not know
// the whole value may have changed since.  The whole value stands while the
// older keys read as it gives them, both seen through what those keys hold
// (seen(whole) == seen(older)); older keys that say otherwise were changed
// after the whole value was saved, and hold.
template <typename T, typename Seen> T WholeValueWhileOlderKeysAgree(T older, T whole, Seen seen)
{
    return seen(whole) == seen(older) ? whole : older;
}

// ---------------------------------------------------------------------------
// Messages

// How many characters of a value a message quotes at most.
constexpr size_t QUOTED_VALUE_MAX_CHARS = 60;

// A value read from a file or received from the clock, as a message quotes
// it.  Such a value can be thousands of characters long or hold line breaks,
// and quoted as it stands it makes the box wider or taller than the screen.
// A longer value keeps its first QUOTED_VALUE_MAX_CHARS characters followed
// by "..."; a character is never parted from the accents that follow it.
// Control characters are shown as escapes, so the value stays on the
// message's line: CR, LF and tab as "\r", "\n" and "\t" (as configuration
// files write them), any other as "\xHH".  So are the line and paragraph
// separators and the bidirectional marks, embeddings, overrides and
// isolates, as "\x2028" and the like.  An escape counts with all of its
// characters and is never cut.
wxString QuotedValue(const wxString& strValue);
