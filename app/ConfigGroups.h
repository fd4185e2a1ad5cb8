// How a page keeps its settings in configuration-file groups.
//
// Writing: each group is selected by its absolute path; keys are written in
// the page's fixed order, and a key is written only while every earlier
// write of the same call has succeeded.  A key that could not be saved is
// reported with "There was an error saving the %s value".
//
// Reading: a missing group or key, a text that is not a value, or a value the
// Device setter refuses each shows one box and ends the read; values handed to
// the Device before that stay there.
//
// A record the page held no value for is saved with each of its keys present
// and empty; such a record is read as holding no value, with no box.
//
// All boxes have the caption "Message", an OK button, are centred and have
// no parent.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <cstdint>
#include <vector>

class wxConfigBase;

// Shows a page's error box: caption "Message", OK, centred, no parent.
void ShowPageMessage(const wxString& strText);

// While one exists, ShowPageMessage keeps its texts instead of showing them:
// a file read on trial says nothing until it is known whether the real read,
// which says it all again, follows.  GUI thread only; not nested.
class PageMessageHold
{
public:
    PageMessageHold();
    ~PageMessageHold();
    PageMessageHold(const PageMessageHold&) = delete;
    PageMessageHold& operator=(const PageMessageHold&) = delete;

    // Ends the hold and shows what it kept, in order.
    void ShowHeld();

private:
    friend void ShowPageMessage(const wxString& strText);
    wxArrayString m_aHeld;
    bool m_bActive;
};

class ConfigGroupWriter
{
public:
    explicit ConfigGroupWriter(wxConfigBase* pConfig);

    // True while every write of this writer has succeeded (and the
    // configuration object exists).
    bool IsOk() const { return m_bOk; }

    // Selects "/" + strGroup.
    void SelectGroup(const wxString& strGroup);

    // Each returns true when the key was written.  strLabel names the value
    // in the error box.
    bool WriteString(const wxString& strKey, const wxString& strValue, const wxString& strLabel);
    bool WriteLong(const wxString& strKey, long nValue, const wxString& strLabel);
    // "Enable" or "Disable".
    bool WriteEnable(const wxString& strKey, bool bValue, const wxString& strLabel);
    // A choice's display text, written without blanks.
    bool WriteChoice(const wxString& strKey, const wxString& strDisplayText, const wxString& strLabel);

    // Removes a key that does not apply to the current settings or is
    // obsolete.  A missing key is not an error.
    void DeleteEntry(const wxString& strKey);

    // A choice's display text as files keep it: every blank removed.
    static wxString ChoiceText(const wxString& strDisplayText);

private:
    bool BeginWrite(const wxString& strLabel);
    bool EndWrite(bool bWritten, const wxString& strLabel);

    wxConfigBase* m_pConfig;
    bool m_bOk;
};

class ConfigGroupReader
{
public:
    explicit ConfigGroupReader(wxConfigBase* pConfig);

    // Selects the group; without it shows "Error reading '%s' section" and
    // returns false.  strGroup may be given with or without the leading '/';
    // the box names it as given.
    bool SelectGroup(const wxString& strGroup);

    // Read a key of the selected group.  A missing key, and a number key
    // whose text is not a number, show "Error reading '%s' value from '%s'
    // section"; a text that is not an on/off word shows "Invalid '%s' value
    // (%s) in '%s' section".  Each returns false.
    // A free text (a format string) exactly as stored, blanks included.
    bool ReadString(const wxString& strKey, wxString* pValue);
    // A word or a number kept as text (a choice's list text, a time): the
    // key's text without the blanks around it, as numbers are read.
    bool ReadWord(const wxString& strKey, wxString* pValue);
    bool ReadLong(const wxString& strKey, long* pValue);
    // A number that must lie in nMin..nMax (for instance because the setter
    // takes 8 bits); outside it shows the "(%ld)" form of the invalid box.
    bool ReadLong(const wxString& strKey, long* pValue, long nMin, long nMax);
    bool ReadDouble(const wxString& strKey, double* pValue);
    // An on/off word ("Enabled", "Enable", "True", ... or the false words),
    // case and the blanks around it ignored.
    bool ReadEnable(const wxString& strKey, bool* pbValue);

    // Report a value that the Device setter refused (or that could not be
    // used).  Each shows "Invalid '%s' value (...) in '%s' section" with the
    // value in the given form and returns false, so a page can write
    // `return reader.Invalid(...)`.
    bool Invalid(const wxString& strKey, const wxString& strValueText);
    bool Invalid(const wxString& strKey, int nValue);
    bool Invalid(const wxString& strKey, long nValue);
    bool Invalid(const wxString& strKey, double dValue);
    bool InvalidThreeDecimals(const wxString& strKey, double dValue);

    // Whether the selected group keeps no value for a record: every key of
    // astrKeys is present and empty, and every key of astrOptional is empty
    // or missing.  Shows nothing: a record with a key missing or holding a
    // text is left to the reads above and their boxes.
    bool HoldsNoValue(const std::vector<wxString>& astrKeys,
                      const std::vector<wxString>& astrOptional = {}) const;

    const wxString& GetGroup() const { return m_strGroup; }

private:
    // Shows the box for a key that is missing or cannot be read; false.
    bool Unreadable(const wxString& strKey);
    bool ReadText(const wxString& strKey, wxString* pValue);
    // The key's text as stored, without expanding anything; false when the
    // key is missing.
    bool ReadRaw(const wxString& strKey, wxString* pValue) const;

    wxConfigBase* m_pConfig;
    wxString m_strGroup;
};
