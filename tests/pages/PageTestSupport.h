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

// The box a page on its own shows for a record whose settings that no field
// shows it does not know, and which it therefore refuses to write or save.
inline wxString UnknownPartsBox(const wxString& strLabel, UnknownPartsCause eCause,
                                UnknownPartsAction eAction = UnknownPartsAction::eWRITE)
{
    return UnknownPartsText({UnknownPartsRecord{nullptr, strLabel, eCause}}, eAction, false);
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
