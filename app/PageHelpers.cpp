#include "PageHelpers.h"

#include <wx/intl.h>
#include <wx/window.h>
#include <wx/control.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/choice.h>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// Sizing

void SizeControlToStrings(wxWindow* pControl, const wxArrayString& astrSamples)
{
    wxCHECK_RET(pControl != nullptr, "SizeControlToStrings: no control");

    int nMaxWidth = 0;
    int nMaxHeight = 0;
    for (const wxString& strSample : astrSamples)
    {
        int nWidth = 0;
        int nHeight = 0;
        pControl->GetTextExtent(strSample, &nWidth, &nHeight);
        nMaxWidth = std::max(nMaxWidth, nWidth);
        nMaxHeight = std::max(nMaxHeight, nHeight);
    }

    // A checked cast: the toolkit's own macro converts before it checks.
    if (wxStaticText* pStatic = dynamic_cast<wxStaticText*>(pControl))
    {
        // A static text sizes itself to its label, so pad the label until it
        // is as large as the sample.  A static text that does not resize
        // itself (or a font whose blank is narrower than measured) must not
        // keep us here, so the padding is bounded by what the sample can
        // possibly need.
        int nBlankWidth = 0;
        int nLineHeight = 0;
        pStatic->GetTextExtent(" ", &nBlankWidth, nullptr);
        pStatic->GetTextExtent("X", nullptr, &nLineHeight);
        const int nMaxBlanks = nMaxWidth / std::max(nBlankWidth, 1) + 2;
        const int nMaxLines = nMaxHeight / std::max(nLineHeight, 1) + 2;

        // The width compared is the padding's own text width, not the
        // control's: the control adds a border to its text, and a value as
        // wide as the sample needs that border too.
        wxString strLabel;
        pStatic->SetLabel(strLabel);
        int nCurrentWidth = 0;
        int nCurrentHeight = pStatic->GetSize().GetHeight();
        for (int nBlanks = 0; nCurrentWidth < nMaxWidth && nBlanks < nMaxBlanks; ++nBlanks)
        {
            strLabel += ' ';
            pStatic->SetLabel(strLabel);
            pStatic->GetTextExtent(strLabel, &nCurrentWidth, nullptr);
            nCurrentHeight = pStatic->GetSize().GetHeight();
        }
        for (int nLines = 0; nCurrentHeight < nMaxHeight && nLines < nMaxLines; ++nLines)
        {
            strLabel += '\n';
            pStatic->SetLabel(strLabel);
            nCurrentHeight = pStatic->GetSize().GetHeight();
        }
    }
    else if (wxControl* pCtrl = dynamic_cast<wxControl*>(pControl))
    {
        pCtrl->SetSize(pCtrl->GetSizeFromTextSize(nMaxWidth, nMaxHeight));
    }
    else
    {
        pControl->SetSize(pControl->ClientToWindowSize(wxSize(nMaxWidth, nMaxHeight)));
    }

    pControl->SetMinSize(pControl->GetSize());
}

void SizeControlToString(wxWindow* pControl, const wxString& strSample)
{
    wxArrayString astrSamples;
    astrSamples.Add(strSample);
    SizeControlToStrings(pControl, astrSamples);
}

void MatchControlHeight(wxWindow* pCompanion, wxWindow* pTextControl, const wxString& strSample)
{
    if (pCompanion == nullptr || pTextControl == nullptr)
        return;

    if (!strSample.empty())
        SizeControlToString(pTextControl, strSample);

    const wxPoint textPosition = pTextControl->GetPosition();
    const wxSize textSize = pTextControl->GetSize();
    const wxPoint companionPosition = pCompanion->GetPosition();
    const wxSize companionSize = pCompanion->GetSize();

    pCompanion->Move(textPosition.x + textSize.GetWidth(), companionPosition.y);
    pCompanion->SetSize(companionSize.GetWidth(), textSize.GetHeight());

    const wxSize finalSize = pCompanion->GetSize();
    pCompanion->SetMinSize(finalSize);
    pCompanion->SetMaxSize(finalSize);
}

wxArrayString EveryDigitVariant(const wxString& strText)
{
    wxArrayString astrVariants;
    if (strText.find_first_of("0123456789") == wxString::npos)
    {
        astrVariants.Add(strText);
        return astrVariants;
    }
    for (char chDigit = '0'; chDigit <= '9'; ++chDigit)
    {
        wxString strVariant(strText);
        for (wxString::iterator it = strVariant.begin(); it != strVariant.end(); ++it)
            if (*it >= '0' && *it <= '9')
                *it = chDigit;
        astrVariants.Add(strVariant);
    }
    return astrVariants;
}

wxArrayString ValueTableTexts(wxString (*pText)(int))
{
    wxArrayString astrTexts;
    for (int nValue = 0; nValue <= UINT8_MAX; ++nValue)
    {
        const wxString strText = pText(nValue);
        if (!strText.empty() && astrTexts.Index(strText) == wxNOT_FOUND)
            astrTexts.Add(strText);
    }
    return astrTexts;
}

wxString WidestTextSample(const wxWindow* pControl, size_t nChars)
{
    wxCHECK_MSG(pControl != nullptr, wxString(), "WidestTextSample: no control");
    char chWidest = 'W';
    int nWidest = 0;
    for (char ch = ' '; ch <= '~'; ++ch)
    {
        int nWidth = 0;
        pControl->GetTextExtent(wxString(ch), &nWidth, nullptr);
        if (nWidth > nWidest)
        {
            nWidest = nWidth;
            chWidest = ch;
        }
    }
    return wxString(chWidest, nChars);
}

bool FitTextsToValues(wxWindow* pPage, const std::vector<wxWindow*>& apTexts)
{
    wxCHECK_MSG(pPage != nullptr, false, "FitTextsToValues: no page");
    bool bGrown = false;
    for (wxWindow* pText : apTexts)
    {
        // A static text resizes itself to its label; its best size is what
        // the label needs.
        pText->InvalidateBestSize();
        const wxSize needed = pText->GetBestSize();
        const wxSize room = pText->GetMinSize();
        // A text that was never sized takes its best size in any layout.
        if (room == wxDefaultSize)
            continue;
        if (needed.x > room.x || needed.y > room.y)
        {
            pText->SetMinSize(wxSize(std::max(needed.x, room.x), std::max(needed.y, room.y)));
            bGrown = true;
        }
    }
    pPage->InvalidateBestSize();
    if (bGrown)
        pPage->Layout();

    // A row shown since the page was built may need room as well.  Grow
    // only: a window the user made larger keeps its size.
    const wxSize needed = pPage->GetBestSize();
    const wxSize have = pPage->GetSize();
    wxWindow* pTop = wxGetTopLevelParent(pPage);
    if (pTop != nullptr && pTop != pPage && (needed.x > have.x || needed.y > have.y))
    {
        pTop->SetSize(pTop->GetSize() +
                      wxSize(std::max(needed.x - have.x, 0), std::max(needed.y - have.y, 0)));
        pTop->Layout();
    }
    return bGrown;
}

// ---------------------------------------------------------------------------
// Verify rows

namespace
{
// The verify grid splits rows at tabs and drops empty tokens, so a field must
// be neither empty nor hold a tab of its own.
wxString VerifyCell(const wxString& strValue)
{
    wxString strCell(strValue);
    strCell.Replace("\t", " ");
    if (strCell.empty())
        strCell = " ";
    return strCell;
}
} // namespace

wxString VerifyDifferenceRow::Format() const
{
    return wxString::Format(_("%s\t%s\t%s"), VerifyCell(strName), VerifyCell(strProgramValue),
                            VerifyCell(strDeviceValue));
}

bool AddVerifyDifference(wxArrayString& aRows, const wxString& strName,
                         const wxString& strProgramValue, const wxString& strDeviceValue,
                         bool bCaseSensitive)
{
    if (strProgramValue.length() == strDeviceValue.length() &&
        strProgramValue.IsSameAs(strDeviceValue, bCaseSensitive))
        return true;

    const VerifyDifferenceRow row{strName, strProgramValue, strDeviceValue};
    aRows.Add(row.Format());
    return false;
}

// ---------------------------------------------------------------------------
// Time texts

namespace
{
enum class FieldResult
{
    eNOT_READ,    // empty, not a number, or beyond 32 bits: skipped
    eREAD,
    eNEGATIVE     // a number with a minus sign: no time field may hold one
};

// One field as an unsigned decimal number: leading white space and one sign
// are allowed, every further character must be a digit.
FieldResult ConvertField(const wxString& strField, uint64_t* pValue)
{
    size_t nPos = 0;
    const size_t nLength = strField.length();
    while (nPos < nLength && wxIsspace(strField[nPos]))
        ++nPos;

    bool bNegative = false;
    if (nPos < nLength && (strField[nPos] == '+' || strField[nPos] == '-'))
    {
        bNegative = (strField[nPos] == '-');
        ++nPos;
    }

    if (nPos == nLength)
        return FieldResult::eNOT_READ;

    uint64_t ui64Value = 0;
    for (; nPos < nLength; ++nPos)
    {
        const wxUniChar ch = strField[nPos];
        if (ch < '0' || ch > '9')
            return FieldResult::eNOT_READ;
        ui64Value = ui64Value * 10 + static_cast<uint64_t>(ch.GetValue() - '0');
        if (ui64Value > UINT32_MAX)
            return FieldResult::eNOT_READ;
    }

    // A time field is never negative; "-0" would silently drop the sign of
    // the whole text.
    if (bNegative)
        return FieldResult::eNEGATIVE;

    *pValue = ui64Value;
    return FieldResult::eREAD;
}

enum class TimeParseResult
{
    eNOTHING_READ,
    eREAD,
    eNEGATIVE,     // a field with a minus sign: below every range
    eOUT_OF_RANGE
};

TimeParseResult ParseTimeTextChecked(wxString strText, bool* pbPositive, uint32_t* pSeconds,
                                     uint16_t* pFraction, uint8_t nFractionDigits)
{
    static const uint64_t aui64Weights[] = {1, 60, 3600, 86400};
    const size_t nFieldChars = 8;

    strText.Trim(true).Trim(false);

    if (pbPositive != nullptr)
    {
        const bool bNegative = strText.StartsWith("-");
        if (bNegative)
            strText.erase(0, 1);
        *pbPositive = !bNegative;
    }

    if (strText.empty())
        return TimeParseResult::eNOTHING_READ;

    bool bFractionRead = false;
    size_t nFractionLength = 0;
    uint64_t ui64Fraction = 0;
    bool bTimeRead = false;
    uint64_t ui64Seconds = 0;

    // Step 0: the fraction after the last '.'.
    const int nDot = strText.Find('.', true);
    if (nDot != wxNOT_FOUND)
    {
        const wxString strField = strText.Mid(nDot + 1, nFractionDigits);
        strText.Truncate(nDot);
        nFractionLength = strField.length();
        switch (ConvertField(strField, &ui64Fraction))
        {
        case FieldResult::eREAD:
            bFractionRead = true;
            break;
        case FieldResult::eNEGATIVE:
            return TimeParseResult::eNEGATIVE;
        case FieldResult::eNOT_READ:
            break;
        }
    }

    // Steps 1 to 4: seconds, minutes, hours and days, each left of the last
    // ':'.  Whatever stands left of a fifth field is ignored.
    for (size_t nStep = 0; nStep < WXSIZEOF(aui64Weights) && !strText.empty(); ++nStep)
    {
        wxString strField;
        const int nColon = strText.Find(':', true);
        if (nColon != wxNOT_FOUND)
        {
            strField = strText.Mid(nColon + 1);
            strText.Truncate(nColon);
        }
        else
        {
            strField = strText;
            strText.clear();
        }

        uint64_t ui64Value = 0;
        switch (ConvertField(strField.Left(nFieldChars), &ui64Value))
        {
        case FieldResult::eREAD:
            bTimeRead = true;
            ui64Seconds += ui64Value * aui64Weights[nStep];
            break;
        case FieldResult::eNEGATIVE:
            return TimeParseResult::eNEGATIVE;
        case FieldResult::eNOT_READ:
            break;
        }
    }

    // Scale the fraction to nFractionDigits digits: with two digits ".5" is 50
    // hundredths and ".05" is 5.
    if (bFractionRead)
    {
        for (size_t n = nFractionLength; n < nFractionDigits; ++n)
        {
            ui64Fraction *= 10;
            if (ui64Fraction > UINT16_MAX)
                return TimeParseResult::eOUT_OF_RANGE;
        }
        if (ui64Fraction > UINT16_MAX)
            return TimeParseResult::eOUT_OF_RANGE;
    }
    if (bTimeRead && ui64Seconds > UINT32_MAX)
        return TimeParseResult::eOUT_OF_RANGE;

    if (bFractionRead && pFraction != nullptr)
        *pFraction = static_cast<uint16_t>(ui64Fraction);
    if (bTimeRead && pSeconds != nullptr)
        *pSeconds = static_cast<uint32_t>(ui64Seconds);

    return (bFractionRead || bTimeRead) ? TimeParseResult::eREAD : TimeParseResult::eNOTHING_READ;
}
} // namespace

bool ParseTimeText(wxString strText, bool* pbPositive, uint32_t* pSeconds, uint16_t* pFraction,
                   uint8_t nFractionDigits)
{
    return ParseTimeTextChecked(strText, pbPositive, pSeconds, pFraction, nFractionDigits) ==
           TimeParseResult::eREAD;
}

bool IsDigitText(const wxString& strText, size_t nMaxLength)
{
    if (strText.empty() || strText.length() > nMaxLength)
        return false;
    for (const wxUniChar ch : strText)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

bool IsWholeTimeText(const wxString& strText, bool bFraction)
{
    auto IsDigits = [](wxString strField, size_t nMaxLength) {
        return IsDigitText(strField.Trim(true).Trim(false), nMaxLength);
    };
    wxString strRest(strText);
    strRest.Trim(true).Trim(false);
    if (strRest.StartsWith("+") || strRest.StartsWith("-"))
        strRest.erase(0, 1);
    const int nDot = strRest.Find('.');
    if (nDot != wxNOT_FOUND)
    {
        if (!bFraction || !IsDigits(strRest.Mid(nDot + 1), strRest.length()))
            return false;
        strRest.Truncate(nDot);
    }
    const wxArrayString astrFields = wxSplit(strRest, ':', '\0');
    if (astrFields.empty() || astrFields.size() > 4)
        return false;
    for (const wxString& strField : astrFields)
        if (!IsDigits(strField, 8))
            return false;
    return true;
}

wxString FormatTime(uint32_t ui32Seconds, uint16_t ui16Fraction, bool bPositive, bool bShowSign,
                    bool bDays, bool bSeconds, int nFractionDigits, bool bColon)
{
    const int nDays = static_cast<int>(ui32Seconds / 86400);
    const int nHours = static_cast<int>((ui32Seconds / 3600) % 24);
    const int nMinutes = static_cast<int>((ui32Seconds / 60) % 60);
    const int nSecs = static_cast<int>(ui32Seconds % 60);

    wxString strTime;
    if (bShowSign)
        strTime += wxString::Format("%c", bPositive ? '+' : '-');
    if (bDays)
        strTime += wxString::Format(bColon ? wxString("%03d:") : _("%3d days "), nDays);
    strTime += wxString::Format(bColon ? wxString("%02d:%02d") : _("%2d hours %2d minutes"), nHours,
                                nMinutes);
    if (bSeconds)
        strTime += wxString::Format(bColon ? ":%02d" : " %2d", nSecs);
    if (nFractionDigits > 0)
    {
        const wxString strFraction =
            wxString::Format("%0*u", nFractionDigits, static_cast<unsigned>(ui16Fraction))
                .Left(static_cast<size_t>(nFractionDigits));
        strTime += wxString::Format(".%s", strFraction);
    }
    if (!bColon && bSeconds)
        strTime += _(" seconds");
    return strTime;
}

// ---------------------------------------------------------------------------
// Programmable pulse output

bool PulseModeHasPolarity(unsigned nMode)
{
    return (nMode >= 1 && nMode <= 4) || nMode == 6 || nMode == 7;
}

bool PulseModeHasTime(unsigned nMode)
{
    return nMode >= 1 && nMode <= 4;
}

bool PulseModeHasWidth(unsigned nMode)
{
    return nMode >= 1 && nMode <= 3;
}

bool PulseModeHasTimeReference(unsigned nMode)
{
    return (nMode >= 1 && nMode <= 6) || nMode == 8;
}

bool PulseModeHasC37(unsigned nMode)
{
    return nMode == 5 || nMode == 8;
}

wxString PulseTimeLabel(unsigned nMode, bool bUnits, bool bBlanks, bool bNewLine, bool bFraction)
{
    const wxString strFraction = bFraction ? ".ss" : "";
    wxString strLabel;
    switch (nMode)
    {
    case 1:
        strLabel = _("Seconds Per Pulse\n(seconds)");
        break;
    case 2:
        strLabel = _("Seconds After Hour\n(seconds)");
        break;
    case 3:
        strLabel = wxString::Format(_("Pulse Time\n(hh:mm:ss%s)"), strFraction);
        break;
    case 4:
        strLabel = wxString::Format(_("Trigger Time\n(day:hh:mm:ss%s)"), strFraction);
        break;
    default:
        return wxString();
    }

    if (!bUnits)
        strLabel = strLabel.BeforeFirst('\n');
    if (!bNewLine)
        strLabel.Replace("\n", " ");
    if (!bBlanks)
        strLabel.Replace(" ", "");
    return strLabel;
}

uint32_t GetTimeFromText(wxTextCtrl* pControl, unsigned nMode, bool WXUNUSED(bTime))
{
    if (pControl == nullptr)
        return 0;

    const wxString strText = pControl->GetValue();
    uint32_t ui32Seconds = 0;
    uint16_t ui16Fraction = 0;
    switch (ParseTimeTextChecked(strText, nullptr, &ui32Seconds, &ui16Fraction, 2))
    {
    case TimeParseResult::eNOTHING_READ:
    case TimeParseResult::eNEGATIVE:
        return 0;
    case TimeParseResult::eOUT_OF_RANGE:
        return TIME_TEXT_OUT_OF_RANGE;
    case TimeParseResult::eREAD:
        break;
    }

    // A trigger time counts its days from 1, so a text without a day (or with
    // day 0) names no time the clock can take.  It is read like any other
    // unreadable text, not wrapped or clamped into a trigger a year ahead.
    int64_t i64Seconds = ui32Seconds;
    if (nMode == 4 && strText.Find(':') != wxNOT_FOUND)
        i64Seconds -= 86400;
    if (i64Seconds < 0)
        return 0;

    const int64_t i64Hundredths = i64Seconds * 100 + ui16Fraction;
    if (i64Hundredths > static_cast<int64_t>(UINT32_MAX))
        return TIME_TEXT_OUT_OF_RANGE;
    return static_cast<uint32_t>(i64Hundredths);
}

void SetTimeText(wxTextCtrl* pControl, uint32_t ui32Hundredths, int nMode)
{
    if (pControl == nullptr)
        return;

    wxString strText;
    switch (nMode)
    {
    case -1:
        strText = wxString::Format("%0.02f", ui32Hundredths / 100.0);
        break;
    case 3:
        strText = FormatTime(ui32Hundredths / 100, static_cast<uint16_t>(ui32Hundredths % 100), true,
                             false, false, true, 2, true);
        break;
    case 4:
    {
        // Shown with the day counted from 1.
        const uint64_t ui64Shown = static_cast<uint64_t>(ui32Hundredths) + 8640000;
        strText = FormatTime(static_cast<uint32_t>(ui64Shown / 100),
                             static_cast<uint16_t>(ui64Shown % 100), true, false, true, true, 2, true);
        break;
    }
    default:
        strText = SecondsText(ui32Hundredths);
        break;
    }
    pControl->SetValue(strText);
}

wxString SecondsText(uint32_t ui32Hundredths)
{
    if (ui32Hundredths % 100 == 0)
        return wxString::Format("%u", ui32Hundredths / 100);
    return wxString::Format("%u.%02u", ui32Hundredths / 100, ui32Hundredths % 100);
}

// ---------------------------------------------------------------------------
// Choices

void FillChoiceRange(wxChoice* pChoice, const std::function<wxString(int)>& fmtFn, int nEnd,
                     int nSelection, int nStart, int nStep)
{
    if (pChoice == nullptr || !fmtFn)
        return;

    if (nStep > 0)
    {
        for (int64_t v = nStart; v < nEnd; v += nStep)
            pChoice->Append(fmtFn(static_cast<int>(v)));
    }

    if (nSelection >= -1 && nSelection < static_cast<int>(pChoice->GetCount()))
        pChoice->SetSelection(nSelection);
}

wxString ChoiceItemText(const wxChoice* pChoice, long n)
{
    return n >= 0 && n < static_cast<long>(pChoice->GetCount()) ? pChoice->GetString(static_cast<unsigned>(n))
                                                                 : wxString();
}

wxString SelectedChoiceText(const wxChoice* pChoice)
{
    return ChoiceItemText(pChoice, pChoice->GetSelection());
}

void SelectChoiceItem(wxChoice* pChoice, long n)
{
    pChoice->SetSelection(n >= 0 && n < static_cast<long>(pChoice->GetCount()) ? static_cast<int>(n)
                                                                               : wxNOT_FOUND);
}

wxString EnabledText(bool bEnabled)
{
    return bEnabled ? "Enabled" : "Disabled";
}

// ---------------------------------------------------------------------------
// Records without a value

void ShowBoxNoValue(wxCheckBox* pBox)
{
    wxCHECK_RET(pBox != nullptr && pBox->Is3State(), "ShowBoxNoValue: no three-state box");
    pBox->Set3StateValue(wxCHK_UNDETERMINED);
    // Undetermined, the toolkit's box stays "active", so a click would clear
    // it; inactive, the first click ticks it, as the technician expects.
    pBox->SetValue(false);
}

void ShowBoxValue(wxCheckBox* pBox, bool bTicked)
{
    wxCHECK_RET(pBox != nullptr, "ShowBoxValue: no box");
    if (pBox->Is3State())
        pBox->Set3StateValue(bTicked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    else
        pBox->SetValue(bTicked);
}

bool BoxHoldsValue(const wxCheckBox* pBox)
{
    return pBox != nullptr && (!pBox->Is3State() || pBox->Get3StateValue() != wxCHK_UNDETERMINED);
}

bool BoxTicked(const wxCheckBox* pBox)
{
    if (pBox == nullptr)
        return false;
    return pBox->Is3State() ? pBox->Get3StateValue() == wxCHK_CHECKED : pBox->GetValue();
}

void ShowSpinNoValue(wxSpinCtrl* pSpin)
{
    wxCHECK_RET(pSpin != nullptr, "ShowSpinNoValue: no spin control");
    pSpin->SetValue(pSpin->GetMin());
    pSpin->SetValue(wxString());
}

void KeepEmptiedSpinEmpty(wxSpinCtrl* pSpin)
{
    wxCHECK_RET(pSpin != nullptr, "KeepEmptiedSpinEmpty: no spin control");
    // The control still holds the number it showed before; it is changed
    // after the edit, not while the toolkit is still handling it, and only
    // while the field is still empty by then.  A call still pending when
    // the control goes is dropped with it.
    pSpin->Bind(wxEVT_TEXT, [pSpin](wxCommandEvent& event) {
        event.Skip();
        if (pSpin->GetTextValue().empty())
            pSpin->CallAfter([pSpin]() {
                if (pSpin->GetTextValue().empty())
                    ShowSpinNoValue(pSpin);
            });
    });
}

void FollowEntries(wxWindow* pField, bool* pbEntered)
{
    wxCHECK_RET(pField != nullptr && pbEntered != nullptr, "FollowEntries: no field");
    // The page sets a text field's text unmodified, and a spin control's
    // with its events held back: only his edits get here as such.
    pField->Bind(wxEVT_TEXT, [pField, pbEntered](wxCommandEvent& event) {
        event.Skip();
        const wxTextCtrl* pText = dynamic_cast<const wxTextCtrl*>(pField);
        if (pText == nullptr || pText->IsModified())
            *pbEntered = true;
    });
}

namespace
{
// Marks that combine with the character before them (the combining
// diacritical blocks); cutting before one would strip a letter of its accent.
bool IsCombiningMark(wxUint32 ch)
{
    return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x1AB0 && ch <= 0x1AFF) ||
           (ch >= 0x1DC0 && ch <= 0x1DFF) || (ch >= 0x20D0 && ch <= 0x20FF) ||
           (ch >= 0xFE20 && ch <= 0xFE2F);
}

wxString ShownCharacter(wxUint32 ch)
{
    switch (ch)
    {
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\t': return "\\t";
    default: break;
    }
    // The line and paragraph separators break the message's line as LF
    // does, and the direction marks and overrides reorder the rest of it.
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0x061C || ch == 0x200E ||
        ch == 0x200F || ch == 0x2028 || ch == 0x2029 || (ch >= 0x202A && ch <= 0x202E) ||
        (ch >= 0x2066 && ch <= 0x2069))
        return wxString::Format(ch > 0xFF ? "\\x%04X" : "\\x%02X", static_cast<unsigned>(ch));
    return wxString(wxUniChar(ch));
}
} // namespace

wxString QuotedValue(const wxString& strValue)
{
    wxString strShown;
    // Where the text may end: before a character that is not a combining mark.
    size_t nCut = 0;
    for (wxString::const_iterator it = strValue.begin(); it != strValue.end(); ++it)
    {
        const wxUint32 ch = static_cast<wxUint32>((*it).GetValue());
        if (!IsCombiningMark(ch))
            nCut = strShown.length();
        strShown += ShownCharacter(ch);
        if (strShown.length() > QUOTED_VALUE_MAX_CHARS)
            return strShown.Left(nCut) + "...";
    }
    return strShown;
}
