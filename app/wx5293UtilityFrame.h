// wx5293UtilityFrame: the main window of the model 5293 utility.  It adds the
// eleven notebook pages to the generic frame and fans each page hook out over
// the pages a TabMask names, in the fixed order of each operation.
#pragma once

#include <functional>

#include "wxUtilityMain.h"

class StatusTab;
class VersionTab;
class PerformanceTab;
class FaultsTab;
class CommunicationTab;
class TimeTab;
class OutputsTab;
class MiscellaneousTab;
class OptionTab;
class SecurityTab;

class wx5293UtilityFrame : public wxUtilityFrame
{
public:
    // An empty title becomes "5293 Utility".
    wx5293UtilityFrame(wxWindow* pParent, wxWindowID id = wxID_ANY,
                       const wxString& strTitle = wxEmptyString);

    void UpdateConnectionIcons() override;
    void ClearDialogValues(TabMask eTabs) override;
    void SetDialogValues(TabMask eTabs) override;
    void SetStatusValues() override;
    bool GetDialogValues(TabMask eTabs) override;
    void CompareControlValues(wxArrayString& aRows) override;
    void EnableControls(bool bEnable, TabMask eTabs) override;
    TabMask ReadConfiguration(wxConfigBase* pConfig) override;
    bool TryReadConfiguration(wxConfigBase* pConfig) override;
    TabMask WriteConfiguration(wxConfigBase* pConfig) override;

    // Called back by the pages (a page reaches the frame as its parent's
    // parent): the board type selected on the Options page (-1 none, 0..7;
    // 8 without an Options page), and the refill of both COM pages'
    // broadcast-mode choices after the board type changed.
    int GetSelectedBoardType(uint8_t ui8Unused = 0);
    void UpdateBroadcastModeChoices();
    // The event-input record is shared: its third field, the time and
    // frequency monitor's time reference, is the Options page's (-1 none),
    // for a Write or (bSave) a Save, and the page saves it in the monitor
    // board's group while it saves that board; whether the Misc page holds
    // the record's own two fields.
    int GetMonitorTimeReference(bool bSave = false);
    bool BoardGroupKeepsMonitorTimeReference();
    bool MiscHoldsEventInput();

    // The frame that holds a notebook page, or null when the page is not (or
    // not yet) in the frame's notebook.
    static wx5293UtilityFrame* FromPage(wxWindow* pPage);

    // For tests: called with the page's bit and the operation's name just
    // before the frame calls a page operation.  Kept because the order of a
    // fan-out leaves no trace in the pages (their operations are plain member
    // functions that only show or enable values), so only here can it be seen.
    typedef std::function<void(TabMask eTab, const wxString& strOperation)> PageCallObserver;
    void SetPageCallObserver(const PageCallObserver& observer) { m_PageCallObserver = observer; }

protected:
    StatusTab* m_pStatusTab;
    VersionTab* m_pVersionTab;
    PerformanceTab* m_pPerformanceTab;
    FaultsTab* m_pFaultsTab;
    CommunicationTab* m_pCommunicationTab[2];  // index = clock port
    TimeTab* m_pTimeTab;
    OutputsTab* m_pOutputsTab;
    MiscellaneousTab* m_pMiscellaneousTab;
    OptionTab* m_pOptionTab;
    SecurityTab* m_pSecurityTab;

private:
    void CreatePages();
    // True when eTab is among eTabs; then tells the observer that the page's
    // operation is about to run.
    bool Calls(TabMask eTabs, TabMask eTab, const wxString& strOperation);
    // Makes the page current after it refused a value.
    void ShowRefusingPage(wxWindow* pPage);

    PageCallObserver m_PageCallObserver;
};
