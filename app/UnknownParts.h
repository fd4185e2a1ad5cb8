// Records some of whose parts show in no field (the fault words' bits
// without a row, the rules of a daylight-saving mode that hides them, the
// broadcast record's reserved words, ...).  A page writes such a record to a
// clock only with that clock's own parts, and saves it only with parts it
// was given: an entry alone, or an earlier clock's parts, would give the
// clock or the file values that nobody gave it.
//
// Where a page cannot write or save such a record whole, it does not refuse
// the rest: a Write or Save of the whole window collects every such record,
// and asks the technician once, naming them all, whether to go on without
// them.  The entries stay on the pages either way.
#pragma once

#include <wx/string.h>

#include <vector>

class wxWindow;

// Why a page does not know the parts of a record that no field shows.
enum class UnknownPartsCause
{
    // It knew them, but the last Verify, of the clock the Write now goes to,
    // did not read them.
    eVERIFY_MISSED,
    // Nothing gave them: the clock did not report the record, or the record
    // was entered without one.
    eNEVER_GIVEN
};

struct UnknownPartsRecord
{
    wxWindow* pPage;
    wxString strLabel;
    UnknownPartsCause eCause;
};

// What the box asks about the records.
enum class UnknownPartsAction
{
    eWRITE,
    eSAVE
};

// While one exists, LeaveOutUnknownParts collects the records instead of
// refusing them.  GUI thread only; not nested.
class UnknownPartsCollector
{
public:
    UnknownPartsCollector();
    ~UnknownPartsCollector();
    UnknownPartsCollector(const UnknownPartsCollector&) = delete;
    UnknownPartsCollector& operator=(const UnknownPartsCollector&) = delete;

    const std::vector<UnknownPartsRecord>& Records() const { return m_aRecords; }

    // With records collected: asks whether to write or save the rest without
    // them, naming every one.  True when there is nothing to ask, or the
    // technician chose to go on.
    bool AskToGoOnWithout(UnknownPartsAction eAction) const;

private:
    friend bool LeaveOutUnknownParts(wxWindow* pPage, const wxString& strLabel, UnknownPartsCause eCause,
                                     UnknownPartsAction eAction);
    std::vector<UnknownPartsRecord> m_aRecords;
    bool m_bActive;
};

// For a page whose Write or Save holds a record whose parts that no field
// shows it does not know.  With a collector active the record is collected,
// and the page leaves it out (writes nothing of it, saves it as holding no
// value) and goes on: true.  A page on its own shows the box that names the
// record and says how to get its parts: false, and the page refuses.
bool LeaveOutUnknownParts(wxWindow* pPage, const wxString& strLabel, UnknownPartsCause eCause,
                          UnknownPartsAction eAction);

// The box's text.  With bAsk it ends with the question whether to go on
// without the records.
wxString UnknownPartsText(const std::vector<UnknownPartsRecord>& aRecords, UnknownPartsAction eAction,
                          bool bAsk);
