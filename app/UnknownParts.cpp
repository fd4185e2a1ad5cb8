/*
 * Decides what becomes of a record whose hidden parts a page does not know, steered by one
 * file-level pointer to the active collector. While that pointer is set, LeaveOutUnknownParts
 * appends the record to the collector and lets the page go on; otherwise it shows a message at
 * once and tells the page to refuse. After the pages have run, the collector's owner calls
 * AskToGoOnWithout, which turns the gathered records into a single question. Both routes get their
 * wording from UnknownPartsText.
 */
#include "UnknownParts.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "ConfigGroups.h"

namespace
{
// Not owned: the active collector sets it in its constructor and clears it in its destructor.
UnknownPartsCollector* s_pCollector = nullptr;

wxString CauseText(UnknownPartsCause eCause)
{
    return eCause == UnknownPartsCause::eVERIFY_MISSED ? _("the last Verify did not read it")
                                                       : _("not read from the clock or opened from a file");
}
} // namespace

// A collector made while another is active does not register and stays empty. m_bActive remembers
// that, so its destructor leaves the first one's registration alone.
UnknownPartsCollector::UnknownPartsCollector() : m_bActive(s_pCollector == nullptr)
{
    wxASSERT_MSG(m_bActive, "records with unknown parts are already collected");
    if (m_bActive)
        s_pCollector = this;
}

UnknownPartsCollector::~UnknownPartsCollector()
{
    if (m_bActive)
        s_pCollector = nullptr;
}

bool UnknownPartsCollector::AskToGoOnWithout(UnknownPartsAction eAction) const
{
    if (m_aRecords.empty())
        return true;
    // The No button, relabelled Cancel, is the default, so a hasty Enter does not leave records
    // out.
    wxMessageDialog dialog(nullptr, UnknownPartsText(m_aRecords, eAction, true), _("Message"),
                           wxYES_NO | wxNO_DEFAULT | wxCENTRE);
    dialog.SetYesNoLabels(eAction == UnknownPartsAction::eWRITE ? _("Write Without Them") : _("Save Without Them"),
                          _("Cancel"));
    return dialog.ShowModal() == wxID_YES;
}

bool LeaveOutUnknownParts(wxWindow* pPage, const wxString& strLabel, UnknownPartsCause eCause,
                          UnknownPartsAction eAction)
{
    if (s_pCollector != nullptr)
    {
        // The page is kept as a plain pointer, so it must outlive the record; the frame uses it to
        // bring that page to the front after a Cancel.
        s_pCollector->m_aRecords.push_back(UnknownPartsRecord{pPage, strLabel, eCause});
        return true;
    }
    ShowPageMessage(UnknownPartsText({UnknownPartsRecord{pPage, strLabel, eCause}}, eAction, false));
    return false;
}

wxString UnknownPartsText(const std::vector<UnknownPartsRecord>& aRecords, UnknownPartsAction eAction, bool bAsk)
{
    const bool bWrite = eAction == UnknownPartsAction::eWRITE;
    wxString strText = _("These settings hold values of the clock's own that no field shows exactly.") + " ";
    strText += bWrite ? _("The program does not know what this clock holds for them:")
                      : _("The program does not know them, so the file cannot keep them:");
    strText += "\n";
    // A label "Rules" with eVERIFY_MISSED gives the line "Rules (the last Verify did not read
    // it)".
    for (const UnknownPartsRecord& record : aRecords)
        strText += "\n" + wxString::Format(_("%s (%s)"), record.strLabel, CauseText(record.eCause));
    strText += "\n\n";
    // Each way forward says what it does to the entries: an Open replaces
    // them as a Read does.
    strText += bWrite ? _("Your entries are kept. To write these settings as well, Verify the clock again once it "
                          "answers: a Verify keeps your entries. Opening a file that holds them, or a Read, gets "
                          "them too, but replaces your entries with the file's or the clock's settings.")
                      : _("Your entries are kept. To save these settings as well, Verify the clock: a Verify keeps "
                          "your entries. Opening a file that holds them, or a Read, gets them too, but replaces "
                          "your entries with the file's or the clock's settings.");
    if (bAsk)
        strText += "\n\n" + (bWrite ? _("Write the other settings now, and leave these out?")
                                    : _("Save the other settings now, with these saved as holding no value?"));
    return strText;
}
