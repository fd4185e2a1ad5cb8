// Small helpers for the page tests: the user's actions on a page's controls
// (found by their window names), the message boxes shown, and configuration
// files held in memory, including one whose writes fail.
#pragma once

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>

#include <memory>
#include <utility>
#include <vector>

#include "Device.h"
#include "GuiTestSupport.h"
#include "UnknownParts.h"

namespace PageTest
{
// The texts of the dialogs shown so far, oldest first.
inline std::vector<wxString> Messages()
{
    std::vector<wxString> astrMessages;
    for (const GuiTest::DialogRecord& record : GuiTest::Dialogs())
        astrMessages.push_back(record.strMessage);
    return astrMessages;
}

// Their captions.
inline std::vector<wxString> Captions()
{
    std::vector<wxString> astrCaptions;
    for (const GuiTest::DialogRecord& record : GuiTest::Dialogs())
        astrCaptions.push_back(record.strCaption);
    return astrCaptions;
}

// The text of the box about records whose settings that no field shows are
// unknown, the records by label and cause in the order named; with bAsk, as
// the window's question ends.  Spelt out here, so that a change to the
// program's wording shows.
inline wxString UnknownPartsWording(const std::vector<std::pair<wxString, UnknownPartsCause>>& aRecords,
                                    UnknownPartsAction eAction, bool bAsk)
{
    const bool bWrite = eAction == UnknownPartsAction::eWRITE;
    wxString strText = "These settings hold values of the clock's own that no field shows exactly. ";
    strText += bWrite ? "The program does not know what this clock holds for them:\n"
                      : "The program does not know them, so the file cannot keep them:\n";
    for (const auto& record : aRecords)
        strText += "\n" + record.first +
                   (record.second == UnknownPartsCause::eVERIFY_MISSED ? " (the last Verify did not read it)"
                                                                       : " (not read from the clock or opened "
                                                                         "from a file)");
    strText += bWrite ? "\n\nYour entries are kept. To write these settings as well, Verify the clock again once "
                        "it answers: a Verify keeps your entries. Opening a file that holds them, or a Read, gets "
                        "them too, but replaces your entries with the file's or the clock's settings."
                      : "\n\nYour entries are kept. To save these settings as well, Verify the clock: a Verify "
                        "keeps your entries. Opening a file that holds them, or a Read, gets them too, but "
                        "replaces your entries with the file's or the clock's settings.";
    if (bAsk)
        strText += bWrite ? "\n\nWrite the other settings now, and leave these out?"
                          : "\n\nSave the other settings now, with these saved as holding no value?";
    return strText;
}

// The box a page on its own shows for a record whose settings that no field
// shows it does not know, and which it therefore refuses to write or save.
inline wxString UnknownPartsBox(const wxString& strLabel, UnknownPartsCause eCause,
                                UnknownPartsAction eAction = UnknownPartsAction::eWRITE)
{
    return UnknownPartsWording({{strLabel, eCause}}, eAction, false);
}

// A control of the page by its window name; a test fails when it is missing.
template <class T> T* Find(wxWindow* pPage, const char* pszName)
{
    T* pWindow = dynamic_cast<T*>(wxWindow::FindWindowByName(pszName, pPage));
    EXPECT_NE(nullptr, pWindow) << pszName;
    return pWindow;
}

// A click on a check box: the box changes, then its event runs.  A click
// also ends a three-state box's undetermined state, as the toolkit's does.
inline void Click(wxCheckBox* pBox, bool bValue)
{
    if (pBox->Is3State())
        pBox->Set3StateValue(bValue ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    else
        pBox->SetValue(bValue);
    wxCommandEvent event(wxEVT_CHECKBOX, pBox->GetId());
    event.SetEventObject(pBox);
    event.SetInt(bValue ? 1 : 0);
    pBox->GetEventHandler()->ProcessEvent(event);
}

// The user picks entry n of a choice.
inline void Choose(wxChoice* pChoice, int n)
{
    pChoice->SetSelection(n);
    wxCommandEvent event(wxEVT_CHOICE, pChoice->GetId());
    event.SetEventObject(pChoice);
    event.SetInt(n);
    pChoice->GetEventHandler()->ProcessEvent(event);
}

// The user types into a text field and leaves it.
inline void Type(wxTextCtrl* pText, const wxString& strText)
{
    pText->ChangeValue(strText);
    wxFocusEvent event(wxEVT_KILL_FOCUS, pText->GetId());
    event.SetEventObject(pText);
    pText->GetEventHandler()->ProcessEvent(event);
}

// A configuration file held in memory, read from INI text.
inline std::unique_ptr<wxFileConfig> ConfigFromText(const wxString& strText)
{
    wxStringInputStream stream(strText);
    return std::unique_ptr<wxFileConfig>(new wxFileConfig(stream));
}

// The configuration file at strPath, as a configuration file of the program
// is opened; written back when it goes.
inline std::unique_ptr<wxFileConfig> OpenFile(const wxString& strPath)
{
    return std::unique_ptr<wxFileConfig>(new wxFileConfig(wxEmptyString, wxEmptyString, strPath,
                                                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
}

// strBase with the line strOld replaced by strNew (removed when strNew is
// empty); a test fails unless strOld stands in it exactly once.
inline wxString ReplaceLine(const wxString& strBase, const wxString& strOld, const wxString& strNew)
{
    wxString strText(strBase);
    EXPECT_EQ(1u, strText.Replace(strOld + "\n", strNew.empty() ? wxString() : strNew + "\n"))
        << strOld;
    return strText;
}

// One page in a frame of its own, with a freshly reset Device.
template <class TPage> class PageFixture : public GuiTest::GuiTestBase
{
protected:
    void SetUp() override
    {
        GuiTest::GuiTestBase::SetUp();
        m_pDevice.reset(new Device());
        m_pDevice->ResetConfiguration();
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Page");
        m_pPage = new TPage(m_pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, m_pDevice.get());
        // Sized to the page, so that no control is squeezed below its minimum.
        wxBoxSizer* pSizer = new wxBoxSizer(wxVERTICAL);
        pSizer->Add(m_pPage, 1, wxEXPAND);
        m_pFrame->SetSizerAndFit(pSizer);
        m_pFrame->Show();
    }

    void TearDown() override
    {
        GuiTest::GuiTestBase::TearDown();
        for (const wxString& strPath : m_astrTempFiles)
            wxRemoveFile(strPath);
    }

public:
    template <class T> T* Find(const char* pszName) { return PageTest::Find<T>(m_pPage, pszName); }
    TPage* Page() { return m_pPage; }

    // The rows a verify lists for the page as it stands.
    std::vector<wxString> VerifyRows()
    {
        wxArrayString aRows;
        m_pPage->CompareControlValues(aRows);
        return std::vector<wxString>(aRows.begin(), aRows.end());
    }

    // A new temporary file, removed after the test.
    wxString TempPath()
    {
        const wxString strPath = wxFileName::CreateTempFileName("pagetest");
        m_astrTempFiles.push_back(strPath);
        return strPath;
    }

protected:
    std::vector<wxString> m_astrTempFiles;
    std::unique_ptr<Device> m_pDevice;
    wxFrame* m_pFrame = nullptr;
    TPage* m_pPage = nullptr;
};

// An empty configuration in memory whose write of one key fails, as a full
// disk would.
class FailingConfig : public wxFileConfig
{
public:
    explicit FailingConfig(const wxString& strFailKey)
        : FailingConfig(wxStringInputStream(wxEmptyString), strFailKey)
    {
    }

protected:
    bool DoWriteString(const wxString& strKey, const wxString& strValue) override
    {
        if (strKey == m_strFailKey)
            return false;
        return wxFileConfig::DoWriteString(strKey, strValue);
    }

private:
    FailingConfig(wxInputStream&& stream, const wxString& strFailKey)
        : wxFileConfig(stream), m_strFailKey(strFailKey)
    {
    }

    wxString m_strFailKey;
};
}
