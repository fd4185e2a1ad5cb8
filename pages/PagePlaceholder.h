// Layout of a notebook page whose controls are not built yet: the page's
// title, centred.  Each page drops it when it gets its real controls.
#pragma once

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

inline void BuildPagePlaceholder(wxPanel* pPage, const wxString& strTitle)
{
    wxBoxSizer* pSizer = new wxBoxSizer(wxVERTICAL);
    wxStaticText* pText = new wxStaticText(pPage, wxID_ANY, strTitle, wxDefaultPosition,
                                           wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "wxID_ANY");
    pText->Disable();
    pSizer->AddStretchSpacer();
    pSizer->Add(pText, 0, wxALIGN_CENTRE | wxALL, 40);
    pSizer->AddStretchSpacer();
    // Roughly the size of a finished page, so the window shows every tab.
    pSizer->SetMinSize(wxSize(900, 460));
    pPage->SetSizer(pSizer);
    pSizer->SetSizeHints(pPage);
}
