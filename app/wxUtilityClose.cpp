// wxUtilityFrame: closing the window, also while a password prompt is open
// or a worker runs, and the prompt bookkeeping that close relies on.
#include "wxUtilityMain.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

// ---------------------------------------------------------------------------
// Closing

int wxUtilityFrame::ShowPasswordPrompt(wxDialog& dlg)
{
    wxDialog* pOuter = m_pActivePrompt;
    m_pActivePrompt = &dlg;
    const int nResult = dlg.ShowModal();
    m_pActivePrompt = pOuter;
    return nResult;
}

void wxUtilityFrame::OnClose(wxCloseEvent& event)
{
    // A close request while a password prompt is open arrives inside the
    // prompt's own modal loop, with the prompt handler (and the paused
    // worker) waiting below us.  Cancel the prompt, so that handler answers
    // "cancelled" and resumes the worker, and close once it has returned.
    if (m_pActivePrompt)
    {
        if (m_pActivePrompt->IsModal())
            m_pActivePrompt->EndModal(wxID_CANCEL);
        if (!m_bClosing)
            ScheduleClose();
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // Already closing: the first request is waiting for the worker.
    if (m_bClosing)
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    if (IsInsideNestedLoop())
    {
        ScheduleClose();
        if (event.CanVeto())
            event.Veto();
        return;
    }
    m_bClosing = true;
    StopWorkerForClose(true);
    FinishClose();
}

bool wxUtilityFrame::IsInsideNestedLoop() const
{
    // A progress dialog's Update yields to the event loop; a close served
    // from there would destroy the dialog under its own Update.
    if (m_nThreadUpdateDepth > 0)
        return true;
    const wxEventLoopBase* pActive = wxEventLoopBase::GetActive();
    if (pActive && pActive->IsYielding())
        return true;
    const wxEventLoopBase* pMain = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return pActive && pMain && pActive != pMain;
}

void wxUtilityFrame::ScheduleClose()
{
    if (!m_CloseRetryTimer.IsRunning())
        m_CloseRetryTimer.StartOnce(20);
}

void wxUtilityFrame::OnCloseRetryTimer(wxTimerEvent& /*event*/)
{
    Close(true);
}

void wxUtilityFrame::StopWorkerForClose(bool bServeEvents)
{
    wxThread* pThread = nullptr;
    {
        wxCriticalSectionLocker lock(m_critSection);
        pThread = m_thread;
    }
    if (!pThread)
        return;

    // Paused without a prompt to answer: tell the worker its password request
    // was cancelled and let it run to its end.
    if (pThread->IsPaused())
    {
        if ((m_Device.GetAuthState() & 0xFF) == eAUTH_PROMPTING)
            m_Device.SetAuthState(eAUTH_CANCELLED);
        pThread->Resume();
    }

    if (bServeEvents && pThread->IsAlive())
    {
        // Serve the worker's remaining events (progress, prompts, the final
        // report) until it has ended.
        wxGUIEventLoop loop;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!pThread->IsAlive() && loop.IsRunning())
                loop.Exit();
        });
        timer.Start(20);
        if (pThread->IsAlive())
            loop.Run();
        timer.Stop();
    }
    pThread->Wait();
    // The thread object stays with the helper, which deletes it.

    // Reports the worker queued just before it ended (its final event above
    // all) are handled before the window goes, so the operation ends as it
    // would have without the close.
    if (bServeEvents && wxTheApp)
        wxTheApp->ProcessPendingEvents();
}

void wxUtilityFrame::FinishClose()
{
    SaveConfig();
    delete m_pConfig;
    m_pConfig = nullptr;
    Destroy();
}
