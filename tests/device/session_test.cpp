// Sessions and transactions end to end: the real Device and SerialInterface
// talk to the clock simulator over a pseudo-terminal.
#include "ClockSimulator.h"
#include "Device.h"
#include "serial_test_pty.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Thread events and wxThread need the library initialised (and an app
// object, which wxInitializer provides for a console program).
class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_pInit.reset(new wxInitializer); ASSERT_TRUE(m_pInit->IsOk()); }
    void TearDown() override { m_pInit.reset(); }

private:
    std::unique_ptr<wxInitializer> m_pInit;
};
::testing::Environment* const g_pWxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Stands in for the frame: records every report the worker queues and, for a
// password request, answers the way the frame does (pause the worker, store
// the answer, resume).
class ReportLog : public wxEvtHandler
{
public:
    struct Report
    {
        wxString strText;
        int nPercent;
        long lStatus;
    };

    ReportLog() { Bind(wxEVT_THREAD, &ReportLog::OnThreadUpdate, this, ID_WORKER_THREAD); }

    std::vector<Report> aReports;
    std::function<void(const Report&)> onPasswordRequest;

    std::vector<long> PasswordRequests() const
    {
        std::vector<long> aStatus;
        for (const Report& r : aReports)
            if (r.lStatus == ePROGRESS_PASSWORD_REQUIRED || r.lStatus == ePROGRESS_PASSWORD_INVALID)
                aStatus.push_back(r.lStatus);
        return aStatus;
    }

private:
    void OnThreadUpdate(wxThreadEvent& event)
    {
        aReports.push_back({event.GetString(), event.GetInt(), event.GetExtraLong()});
        if ((event.GetExtraLong() == ePROGRESS_PASSWORD_REQUIRED ||
             event.GetExtraLong() == ePROGRESS_PASSWORD_INVALID) &&
            onPasswordRequest)
            onPasswordRequest(aReports.back());
    }
};

class Worker : public wxThread
{
public:
    explicit Worker(std::function<int(wxThread*)> body) : wxThread(wxTHREAD_JOINABLE), m_body(std::move(body)) {}
    std::atomic<int> nResult{INT_MIN};
    std::atomic<bool> bDone{false};

protected:
    ExitCode Entry() override
    {
        nResult = m_body(this);
        bDone = true;
        return nullptr;
    }

private:
    std::function<int(wxThread*)> m_body;
};

std::array<uint8_t, 10> TestKeyFixedPart()
{
    std::array<uint8_t, 10> key{};
    EXPECT_TRUE(ParseKeyFixedPart(TEST_KEY_FIXED_PART, key.data()));
    return key;
}

std::vector<uint16_t> Ids(const std::vector<SimRequest>& frames)
{
    std::vector<uint16_t> ids;
    for (const SimRequest& f : frames)
        ids.push_back(f.id);
    return ids;
}

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Sim.Start();
        SerialInterface::SetSystemPortScan(false);
        SerialInterface::ClearCandidatePortPaths();
        SerialInterface::AddCandidatePortPath(m_Sim.SlavePath());
        m_Serial.EnumerateSerialPorts(false);
        ASSERT_TRUE(m_Serial.SetSerialPortByName(GetPortNameFromPath(m_Sim.SlavePath())));
        m_Device.SetSerialInterface(&m_Serial);
        m_Event.SetInt(-1);
        m_Event.SetExtraLong(-1);
    }

    void TearDown() override { SerialInterface::ClearCandidatePortPaths(); }

    void Dispatch()
    {
        // The console app object keeps the list of handlers with queued
        // events.  It is not a GUI app, so it is reached as what it is.
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }

    // Runs body on a worker thread while this thread dispatches its reports.
    // whileWaiting runs between dispatches and may end the worker itself
    // (returning true then).
    int RunOnWorker(const std::function<int(wxThread*)>& body,
                    const std::function<bool(Worker&)>& whileWaiting = nullptr)
    {
        Worker* pWorker = new Worker(body);
        m_pWorker = pWorker;
        EXPECT_EQ(pWorker->Run(), wxTHREAD_NO_ERROR);
        bool bEnded = false;
        const Clock::time_point tLimit = Clock::now() + 60s;
        while (!pWorker->bDone && !bEnded && Clock::now() < tLimit)
        {
            Dispatch();
            if (whileWaiting)
                bEnded = whileWaiting(*pWorker);
            wxMilliSleep(2);
        }
        if (!bEnded)
            pWorker->Wait();
        Dispatch();
        const int nResult = pWorker->nResult;
        m_pWorker = nullptr;
        delete pWorker;
        return nResult;
    }

    // The frame's answer to a password request.
    void AnswerPasswordsWith(const wxString& strAnswer)
    {
        m_Log.onPasswordRequest = [this, strAnswer](const ReportLog::Report&) {
            m_pWorker->Pause();
            ++m_nPrompts;
            m_Device.SetPassword(strAnswer);
            m_Device.SetAuthState(eAUTH_SEND_PASSWORD);
            m_pWorker->Resume();
        };
    }

    int TransactModel(wxString& strError, ProgressEvent* pEvent = nullptr, wxEvtHandler* pHandler = nullptr,
                      wxThread* pThread = nullptr)
    {
        uint8_t ui8Source = 0;
        uint16_t ui16Id = 256;
        uint16_t ui16Length = 2;
        uint8_t aui8Data[2] = {};
        return m_Device.Transact(0, 0, nullptr, 0, &ui8Source, &ui16Id, aui8Data, &ui16Length, strError,
                                 pEvent, pHandler, pThread);
    }

    // New settings for a clock port (port, baud-rate, data-bits, stop-bits and
    // parity index), acknowledged by the clock.
    int TransactPortChange(const uint8_t (&aui8Settings)[5], wxString& strError)
    {
        uint8_t ui8Source = 0;
        uint16_t ui16Id = 1024;
        uint16_t ui16Length = 0;
        return m_Device.Transact(0, 515, aui8Settings, 5, &ui8Source, &ui16Id, nullptr, &ui16Length, strError);
    }

    ClockSimulator m_Sim;
    SerialInterface m_Serial;
    Device m_Device{TestKeyFixedPart().data()};
    ProgressEvent m_Event{wxEVT_THREAD, ID_WORKER_THREAD};
    ReportLog m_Log;
    Worker* m_pWorker = nullptr;
    int m_nPrompts = 0;
};

TEST_F(SessionTest, FullSessionOpensQueriesAndCloses)
{
    m_Sim.SetConnectedPort(1);
    wxString strError;
    const int nResult = RunOnWorker([&](wxThread* pThread) {
        int n = m_Device.EstablishCommunications("", strError, &m_Event, &m_Log, pThread);
        if (n == eRESULT_OK)
            n = m_Device.EndSession(&m_Event, &m_Log, pThread, true);
        return n;
    });
    EXPECT_EQ(nResult, eRESULT_OK) << strError;

    const std::vector<SimRequest> frames = m_Sim.ReceivedFrames();
    EXPECT_EQ(Ids(frames), (std::vector<uint16_t>{529, 529, 0, 10, 22, 530}));
    ASSERT_GE(frames.size(), 2u);
    // The simulator stamps a frame when its own thread has read it, which
    // under load may be a few milliseconds late for the first one.
    EXPECT_GE(frames[1].time - frames[0].time, 480ms);
    for (const SimRequest& f : frames)
    {
        EXPECT_EQ(f.dst, 0);
        EXPECT_EQ(f.src, 7);
        EXPECT_FALSE(f.hasPasswordBlock);
    }
    EXPECT_EQ(m_Device.m_nConnectedComPort, 1);
    EXPECT_FALSE(m_Serial.IsOpen());
    EXPECT_FALSE(m_Sim.InSession());

    ASSERT_FALSE(m_Log.aReports.empty());
    EXPECT_EQ(m_Log.aReports[0].strText, "Establishing Communications");
    EXPECT_EQ(m_Log.aReports[0].nPercent, -1);
    EXPECT_EQ(m_Log.aReports[0].lStatus, ePROGRESS_INDETERMINATE);
}

TEST_F(SessionTest, EstablishingStopsAtTheFirstRefusal)
{
    struct Case
    {
        const char* name;
        std::function<void(ClockSimulator&)> arrange;
        int nExpected;
        const char* pszError;
        std::vector<uint16_t> ids;
    };
    const std::vector<Case> cases = {
        {"wrong model", [](ClockSimulator& s) { s.SetModelNumber(5294); }, eRESULT_WRONG_MODEL,
         "Device is not a model 5293", {529, 529, 0}},
        {"NAK 2 is not retried", [](ClockSimulator& s) { s.AddFault(0, 0, SimFault::NakCode(2)); }, eRESULT_NAK_2,
         "Communication Receive Error", {529, 529, 0}},
        {"NAK 9", [](ClockSimulator& s) { s.AddFault(10, 0, SimFault::NakCode(9)); }, eRESULT_NAK_OTHER,
         "Communication Receive Error", {529, 529, 0, 10}},
        {"other response id", [](ClockSimulator& s) { s.AddFault(22, 0, SimFault::AnswerId(279)); },
         eRESULT_UNEXPECTED_RESPONSE, "Communication Receive Error", {529, 529, 0, 10, 22}},
        {"bad connected port", [](ClockSimulator& s) { s.SetConnectedPort(2); }, 0,
         "Unexpected Connected COM Port [2]", {529, 529, 0, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Sim.ClearFaults();
        m_Sim.SetModelNumber(5293);
        m_Sim.SetConnectedPort(0);
        c.arrange(m_Sim);
        m_Sim.ClearLog();
        wxString strError;
        EXPECT_EQ(m_Device.EstablishCommunications("", strError), c.nExpected);
        EXPECT_EQ(strError, c.pszError);
        EXPECT_EQ(Ids(m_Sim.ReceivedFrames()), c.ids);
        // The port stays open for EndSession, which closes it.
        EXPECT_TRUE(m_Serial.IsOpen());
        EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, false), eRESULT_OK);
        EXPECT_FALSE(m_Serial.IsOpen());
    }
}

TEST_F(SessionTest, DamagedFramesAreSkipped)
{
    // Before the model answer: a frame with a bad checksum and a response
    // whose payload is too short to hold its tail.
    m_Sim.SetRequestHandler([](const SimRequest& rq, ClockSimulator& s) {
        if (rq.id != 0)
            return false;
        std::vector<uint8_t> bad = simcodec::BuildFrame(7, 0, 256, {0xAD, 0x14, 1, 2, 3, 4, 5, 6});
        bad.back() ^= 0x55;
        s.SendRaw(bad);
        s.SendRaw(simcodec::BuildFrame(7, 0, 256, {0xAD, 0x14, 1}));
        s.SendResponse(256, 0, {0xAD, 0x14});
        return true;
    });
    wxString strError;
    const Clock::time_point tStart = Clock::now();
    EXPECT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    EXPECT_LT(Clock::now() - tStart, 2900ms);
    EXPECT_TRUE(m_Device.m_bModelValid);
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_OK);
}

TEST_F(SessionTest, ResponseLongerThanExpectedIsReceivedWholeAndRefused)
{
    m_Sim.AddFault(0, 0, SimFault::Longer(100));
    wxString strError;
    EXPECT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_RESPONSE_TOO_LONG);
    EXPECT_EQ(strError, "Communication Receive Error");
    // The whole long frame was taken in, so its tail is the key tail now: a
    // password sent next is enciphered under it.
    m_Sim.RequirePassword(10, SimRole::Operator);
    ASSERT_TRUE(m_Device.SetPassword("Oper5293"));
    m_Device.SetAuthState(eAUTH_SEND_PASSWORD);
    uint8_t ui8Source = 0;
    uint16_t ui16Id = 266;
    uint16_t ui16Length = 1;
    uint8_t ui8Port = 0xFF;
    EXPECT_EQ(m_Device.Transact(0, 10, nullptr, 0, &ui8Source, &ui16Id, &ui8Port, &ui16Length, strError),
              eRESULT_OK)
        << strError;
    EXPECT_EQ(ui8Port, 0);
}

TEST_F(SessionTest, ShorterAnswerHandsOnOnlyItsOwnDataBytes)
{
    // The model answer carries one data byte instead of two: the byte that
    // would follow it is the key tail, which must not reach the caller.
    m_Sim.SetRequestHandler([](const SimRequest& rq, ClockSimulator& s) {
        if (rq.id != 0)
            return false;
        s.SendResponse(256, 0, {0xAD});
        return true;
    });
    wxString strError;
    ASSERT_TRUE(m_Serial.Reopen());
    uint8_t ui8Source = 0;
    uint16_t ui16Id = 256;
    uint16_t ui16Length = 2;
    uint8_t aData[2] = {0xEE, 0xEE};
    EXPECT_EQ(m_Device.Transact(0, 0, nullptr, 0, &ui8Source, &ui16Id, aData, &ui16Length, strError),
              eRESULT_OK)
        << strError;
    EXPECT_EQ(ui16Length, 1);
    EXPECT_EQ(aData[0], 0xAD);
    EXPECT_EQ(aData[1], 0x00);
    m_Serial.Close(true);
}

TEST_F(SessionTest, HeldPasswordIsSentAtOnceUnderTheNaksTail)
{
    wxString strError;
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    m_Sim.RequirePassword(0, SimRole::Operator);
    ASSERT_TRUE(m_Device.SetPassword("Oper5293"));
    m_Device.SetAuthState(eAUTH_PASSWORD_HELD);
    m_Sim.ClearLog();

    const int nResult = RunOnWorker([&](wxThread* pThread) { return TransactModel(strError, &m_Event, &m_Log, pThread); });
    EXPECT_EQ(nResult, eRESULT_OK) << strError;
    EXPECT_TRUE(m_Log.PasswordRequests().empty());
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_SEND_PASSWORD);

    const std::vector<SimRequest> frames = m_Sim.FramesWithId(0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FALSE(frames[0].hasPasswordBlock);
    ASSERT_TRUE(frames[1].hasPasswordBlock);
    EXPECT_EQ(frames[1].PasswordText(), "Oper5293");
    // The block is the password enciphered under the NAK's tail, zero padded.
    std::array<uint8_t, 16> plain{};
    std::memcpy(plain.data(), "Oper5293", 8);
    EXPECT_EQ(simcodec::AesEncrypt(simcodec::MakeKey(TestKeyFixedPart(), frames[1].keyTail), plain),
              frames[1].passwordBlock);
    EXPECT_LT(frames[1].time - frames[0].time, 500ms);

    // The session ends without the block; the clock did not ask for it.
    m_Sim.ClearLog();
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_OK);
    const std::vector<SimRequest> ends = m_Sim.FramesWithId(530);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].hasPasswordBlock);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_PASSWORD_HELD);
}

TEST_F(SessionTest, WrongPasswordsEndAsAuthenticationFailureAfterTwoPrompts)
{
    wxString strError;
    m_Device.SetPhase(ePHASE_ESTABLISHING);
    m_Device.SetOperationMode(eOPERATION_READ);
    m_Device.SetOperationKind(eKIND_CONFIGURATION);
    m_Sim.RequirePassword(529, SimRole::Operator);
    AnswerPasswordsWith("NotIt");

    const int nResult = RunOnWorker([&](wxThread* pThread) {
        return m_Device.EstablishCommunications("", strError, &m_Event, &m_Log, pThread);
    });
    EXPECT_EQ(nResult, eRESULT_AUTHENTICATION_FAILED);
    EXPECT_EQ(strError, "Authentication Failed");
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_FAILED);
    // NAK 3, then NAK 4; the third refusal leaves no attempt for an answer,
    // so no third prompt is shown.
    EXPECT_EQ(m_Log.PasswordRequests(), (std::vector<long>{ePROGRESS_PASSWORD_REQUIRED, ePROGRESS_PASSWORD_INVALID}));
    EXPECT_EQ(m_nPrompts, 2);
    // The first start message is not answered-for; the second is tried three times.
    EXPECT_EQ(Ids(m_Sim.ReceivedFrames()), (std::vector<uint16_t>{529, 529, 529, 529}));
    for (const ReportLog::Report& r : m_Log.aReports)
    {
        if (r.lStatus < -1)
        {
            EXPECT_EQ(r.strText,
                      "Reading the device configuration requires at least an Operator password.\n"
                      "CANCEL will abort the operation.");
        }
    }
    // After every prompt the interrupted report comes back.
    ASSERT_FALSE(m_Log.aReports.empty());
    EXPECT_EQ(m_Log.aReports.back().strText, "Establishing Communications");

    m_Sim.ClearLog();
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_AUTHENTICATION_FAILED);
    EXPECT_TRUE(m_Sim.ReceivedFrames().empty());
    EXPECT_FALSE(m_Serial.IsOpen());
}

TEST_F(SessionTest, PasswordAnsweredOnThePromptIsSentAndKept)
{
    wxString strError;
    m_Sim.RequirePassword(0, SimRole::Administrator);
    AnswerPasswordsWith("Admin5293");
    const int nResult = RunOnWorker([&](wxThread* pThread) {
        return m_Device.EstablishCommunications("", strError, &m_Event, &m_Log, pThread);
    });
    EXPECT_EQ(nResult, eRESULT_OK) << strError;
    EXPECT_EQ(m_nPrompts, 1);
    EXPECT_EQ(m_Log.PasswordRequests(), std::vector<long>{ePROGRESS_PASSWORD_REQUIRED});
    // Once sent, the password goes with every request of the session.
    for (uint16_t id : {10, 22})
    {
        const std::vector<SimRequest> frames = m_Sim.FramesWithId(id);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].PasswordText(), "Admin5293");
    }
    EXPECT_TRUE(m_Device.HasPassword());
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_OK);
}

TEST_F(SessionTest, CancelledPromptEndsTheTransaction)
{
    wxString strError;
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    m_Sim.RequirePassword(0, SimRole::Operator);
    m_Sim.ClearLog();

    m_Log.onPasswordRequest = [this](const ReportLog::Report&) { m_Device.SetAuthState(eAUTH_CANCELLED); };
    EXPECT_EQ(RunOnWorker([&](wxThread* pThread) { return TransactModel(strError, &m_Event, &m_Log, pThread); }),
              eRESULT_PASSWORD_CANCELLED);
    EXPECT_EQ(m_Sim.FramesWithId(0).size(), 1u);

    // Without a worker the shell's prompter asks; no prompter is a cancel too.
    EXPECT_EQ(TransactModel(strError), eRESULT_PASSWORD_CANCELLED);
    int nAsked = 0;
    m_Device.SetPasswordPrompter([&](const wxString& strPrompt, wxString&) {
        ++nAsked;
        EXPECT_EQ(strPrompt, "Please enter a valid password");
        return false;
    });
    EXPECT_EQ(TransactModel(strError), eRESULT_PASSWORD_CANCELLED);
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_CANCELLED);

    m_Device.SetPasswordPrompter([](const wxString&, wxString& strAnswer) {
        strAnswer = "Oper5293";
        return true;
    });
    m_Device.SetAuthState(eAUTH_NONE);
    EXPECT_EQ(TransactModel(strError), eRESULT_OK) << strError;
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_SEND_PASSWORD);
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_OK);
}

TEST_F(SessionTest, WorkerAskedToEndWhileWaitingForAPasswordEndsPromptly)
{
    wxString strError;
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    m_Sim.RequirePassword(0, SimRole::Operator);

    // The frame pauses the worker for its prompt, and the window closes
    // before the user answers.
    std::atomic<bool> bPrompted{false};
    m_Log.onPasswordRequest = [&](const ReportLog::Report&) {
        m_pWorker->Pause();
        bPrompted = true;
    };
    Clock::time_point tDelete;
    Worker* pWorker = new Worker([&](wxThread* pThread) { return TransactModel(strError, &m_Event, &m_Log, pThread); });
    m_pWorker = pWorker;
    ASSERT_EQ(pWorker->Run(), wxTHREAD_NO_ERROR);
    const Clock::time_point tLimit = Clock::now() + 10s;
    while (!bPrompted && Clock::now() < tLimit)
    {
        Dispatch();
        wxMilliSleep(2);
    }
    ASSERT_TRUE(bPrompted);
    tDelete = Clock::now();
    EXPECT_EQ(pWorker->Delete(), wxTHREAD_NO_ERROR);
    EXPECT_LT(Clock::now() - tDelete, 2500ms);
    EXPECT_TRUE(pWorker->bDone);
    EXPECT_EQ(pWorker->nResult, eRESULT_PASSWORD_CANCELLED);
    delete pWorker;
    m_pWorker = nullptr;
}

TEST_F(SessionTest, PromptWordingFollowsThePhase)
{
    struct Case
    {
        int nPhase;
        uint16_t ui16Mode;
        uint16_t ui16Kind;
        uint8_t ui8SecurityLevel;
        uint16_t ui16RequestId;
        const char* pszPrompt;
    };
    const std::vector<Case> cases = {
        {ePHASE_ESTABLISHING, eOPERATION_WRITE, eKIND_CONFIGURATION, 0, 0,
         "Writing the device configuration requires an Administrator password.\nCANCEL will abort the operation."},
        {ePHASE_ESTABLISHING, eOPERATION_VERIFY | eOPERATION_READ, eKIND_CONFIGURATION, 0, 0,
         "Verifying the device configuration requires at least an Operator password.\nCANCEL will abort the "
         "operation."},
        {ePHASE_ESTABLISHING, eOPERATION_WRITE, eKIND_PRIMARY_FIRMWARE, 0, 0,
         "Uploading firmware requires an Administrator password.\nCANCEL will abort the operation."},
        {ePHASE_ESTABLISHING, eOPERATION_RELOCK, 0, 0, 0,
         "Re-lock requires a password.\nCANCEL will abort the operation."},
        {ePHASE_ESTABLISHING, eOPERATION_VERIFY, eKIND_SECONDARY_FIRMWARE, 0, 0,
         "Verifying firmware requires a password.\nCANCEL will abort the operation."},
        {ePHASE_FIRMWARE_VERIFYING, eOPERATION_VERIFY, eKIND_PRIMARY_FIRMWARE, 0, 0,
         "Verifying firmware requires a password.\nCANCEL will abort the operation."},
        {ePHASE_WRITING, eOPERATION_START_LEARN, 0, 2, 518,
         "Start Learn Mode requires an Administrator password.\nCANCEL will abort the operation."},
        {ePHASE_WRITING, eOPERATION_RESUME_DEMO_LEARN, 0, 0, 519,
         "Resume Demo Learn Mode requires an Administrator password.\nCANCEL will skip this step and continue the "
         "operation."},
        {ePHASE_WRITING, eOPERATION_WRITE, eKIND_CONFIGURATION, 1, 539,
         "Writing the device configuration requires an Administrator password.\nCANCEL will abort the operation."},
        {ePHASE_WRITING, eOPERATION_WRITE, eKIND_CONFIGURATION, 0, 539,
         "Setting the Security Level requires an Administrator password.\nCANCEL will skip this step and continue "
         "the operation."},
        {ePHASE_WRITING, eOPERATION_WRITE, eKIND_CONFIGURATION, 0, 525,
         "The current step requires an Administrator password.\nCANCEL will skip this step and continue the "
         "operation."},
        {ePHASE_FIRMWARE_WRITING, eOPERATION_WRITE, eKIND_SECONDARY_FIRMWARE, 0, 0,
         "Uploading firmware requires an Administrator password.\nCANCEL will abort the operation."},
        {ePHASE_READING, eOPERATION_READ, eKIND_CONFIGURATION, 0, 0,
         "Reading the device configuration requires at least an Operator password.\nCANCEL will abort the operation."},
        {ePHASE_READING, eOPERATION_WRITE | eOPERATION_VERIFY, eKIND_CONFIGURATION, 0, 0,
         "Verifying the device configuration requires at least an Operator password.\nCANCEL will abort the operation."},
    };
    wxString strAsked;
    m_Device.SetPasswordPrompter([&](const wxString& strPrompt, wxString&) {
        strAsked = strPrompt;
        return false;
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszPrompt);
        m_Sim.SetSecurityLevel(c.ui8SecurityLevel);
        m_Sim.ClearPasswordPolicy();
        m_Device.SetAuthState(eAUTH_NONE);
        wxString strError;
        ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
        m_Sim.RequirePassword(c.ui16RequestId, SimRole::Administrator);
        m_Device.SetPhase(c.nPhase);
        m_Device.SetOperationMode(c.ui16Mode);
        m_Device.SetOperationKind(c.ui16Kind);
        strAsked.clear();
        uint8_t ui8Source = 0;
        uint16_t ui16Id = c.ui16RequestId < 256 ? c.ui16RequestId + 256 : 1024;
        uint16_t ui16Length = 0;
        uint8_t aui8Data[8] = {};
        const uint8_t aui8Request[1] = {0};
        EXPECT_EQ(m_Device.Transact(0, c.ui16RequestId, aui8Request, c.ui16RequestId < 256 ? 0 : 1, &ui8Source,
                                    &ui16Id, aui8Data, &ui16Length, strError),
                  eRESULT_PASSWORD_CANCELLED);
        EXPECT_EQ(strAsked, c.pszPrompt);
        m_Device.EndSession(nullptr, nullptr, nullptr, false);
    }
}

TEST_F(SessionTest, ProgressIsRepostedWhileWaitingForAnAnswer)
{
    m_Sim.AddFault(0, 0, SimFault::DelayMs(1100));
    wxString strError;
    const int nResult = RunOnWorker([&](wxThread* pThread) {
        return m_Device.EstablishCommunications("Reading", strError, &m_Event, &m_Log, pThread);
    });
    EXPECT_EQ(nResult, eRESULT_OK) << strError;
    size_t nRepeats = 0;
    for (const ReportLog::Report& r : m_Log.aReports)
        if (r.strText == "Reading")
            ++nRepeats;
    // One first report, then one per quarter second of waiting.
    EXPECT_GE(nRepeats, 3u);
    EXPECT_LE(nRepeats, 9u);
    m_Device.EndSession(nullptr, nullptr, nullptr, true);
}

double ThreadCpuMilliseconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

TEST_F(SessionTest, APortLostMidExchangeEndsAtOnceInWords)
{
    wxString strError;
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    const wxString strLost = "Lost the connection to serial port " + GetPortNameFromPath(m_Sim.SlavePath());

    // The clock is quiet while the request waits for its answer; then the
    // adapter is pulled out.
    m_Sim.SetSilent(true);
    m_Sim.ClearLog();
    int nResult = 0;
    double dWallMs = 0.0;
    double dCpuMs = 0.0;
    std::thread exchange([&] {
        const double dCpuStart = ThreadCpuMilliseconds();
        const Clock::time_point tStart = Clock::now();
        nResult = TransactModel(strError);
        dWallMs = std::chrono::duration<double, std::milli>(Clock::now() - tStart).count();
        dCpuMs = ThreadCpuMilliseconds() - dCpuStart;
    });
    ASSERT_TRUE(m_Sim.WaitForFrames(1, 2000ms));
    std::this_thread::sleep_for(300ms);
    m_Sim.HangUp();
    exchange.join();
    EXPECT_EQ(nResult, eRESULT_PORT_LOST);
    EXPECT_EQ(strError, strLost);
    // Neither the 3-second budget is waited out nor the dead port polled.
    EXPECT_GE(dWallMs, 250.0);
    EXPECT_LT(dWallMs, 1500.0);
    EXPECT_LT(dCpuMs, dWallMs / 10.0) << "wall " << dWallMs << " ms";

    // A request sent after the loss says the same at once.
    Clock::time_point tStart = Clock::now();
    EXPECT_EQ(TransactModel(strError), eRESULT_PORT_LOST);
    EXPECT_EQ(strError, strLost);
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_PORT_LOST);
    EXPECT_LT(Clock::now() - tStart, 500ms);
    EXPECT_FALSE(m_Serial.IsOpen());

    // The next operation finds the port gone.
    EXPECT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_PORT_NOT_OPEN);
    EXPECT_EQ(strError, "Unable to open serial port " + GetPortNameFromPath(m_Sim.SlavePath()));
}

// The adapter is pulled out while the prompt is open and the user then gives
// the right password: the refusal before the prompt is no verdict on it, and
// no clock has accepted it either, so the session's end drops it.
TEST_F(SessionTest, APortLostWhileThePromptIsOpenIsNamedNotCalledAFailedPassword)
{
    wxString strError;
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    m_Sim.RequirePassword(0, SimRole::Operator);
    m_Sim.ClearLog();
    m_Log.onPasswordRequest = [this](const ReportLog::Report&) {
        m_pWorker->Pause();
        ++m_nPrompts;
        m_Sim.HangUp();
        m_Device.SetPassword("Oper5293");
        m_Device.SetAuthState(eAUTH_SEND_PASSWORD);
        m_pWorker->Resume();
    };

    const int nResult = RunOnWorker([&](wxThread* pThread) { return TransactModel(strError, &m_Event, &m_Log, pThread); });
    EXPECT_EQ(nResult, eRESULT_PORT_LOST);
    EXPECT_EQ(strError, "Lost the connection to serial port " + GetPortNameFromPath(m_Sim.SlavePath()));
    EXPECT_EQ(m_nPrompts, 1);

    // The session's end says the same, not that authentication failed, and
    // holds what was held before the prompt: nothing.
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_PORT_LOST);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_NONE);
    EXPECT_FALSE(m_Device.HasPassword());
    EXPECT_FALSE(m_Serial.IsOpen());
}

TEST_F(SessionTest, NakAfterSwitchingTheConnectedPortToSevenBitsIsARefusal)
{
    wxString strError;
    m_Sim.SetConnectedPort(0);
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    // The clock refuses the new settings before it switches.
    m_Sim.SetRequestHandler([](const SimRequest& rq, ClockSimulator& s) {
        if (rq.id != 515)
            return false;
        s.SendNak(2);
        return true;
    });
    m_Sim.ClearLog();
    // COM 1 (the connected port), 115200 baud, 7 data bits, 1 stop bit, no parity.
    const uint8_t aui8Settings[5] = {0, eBAUDRATE_115200, eDATABITS_7, eSTOPBITS_1, ePARITY_NONE};
    EXPECT_EQ(TransactPortChange(aui8Settings, strError), eRESULT_NAK_2);
    EXPECT_EQ(strError, "Communication Receive Error");
    // The clock's session was ended first.
    EXPECT_EQ(Ids(m_Sim.ReceivedFrames()), (std::vector<uint16_t>{530, 515}));
}
// New settings with 8 data bits for the clock port the PC is cabled to: the
// clock answers at the old settings and then changes; the PC's port follows,
// for the rest of the session and for the sessions after it.
TEST_F(SessionTest, PcPortFollowsNewSettingsOfTheConnectedClockPort)
{
    const SimLineSettings before{115200, 8, 'N', 1};
    const SimLineSettings after{57600, 8, 'E', 2};
    for (uint8_t ui8Connected : {0, 1})
    {
        SCOPED_TRACE(ui8Connected);
        ASSERT_TRUE(m_Serial.SetBaudRateIndex(eBAUDRATE_115200) && m_Serial.SetParityIndex(ePARITY_NONE) &&
                    m_Serial.SetStopBitsIndex(eSTOPBITS_1));
        m_Sim.SetClockLineSettings(std::nullopt);
        m_Sim.SetConnectedPort(ui8Connected);
        wxString strError;
        ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
        m_Sim.ClearLog();

        // The other port's settings leave the PC's alone.
        const uint8_t aui8Other[5] = {static_cast<uint8_t>(1 - ui8Connected), eBAUDRATE_9600, eDATABITS_8,
                                      eSTOPBITS_1, ePARITY_ODD};
        ASSERT_EQ(TransactPortChange(aui8Other, strError), eRESULT_OK) << strError;
        EXPECT_EQ(m_Serial.GetBaudRate(), 115200);
        EXPECT_EQ(m_Sim.PcLineSettings(), before);

        const uint8_t aui8Connected[5] = {ui8Connected, eBAUDRATE_57600, eDATABITS_8, eSTOPBITS_2, ePARITY_EVEN};
        EXPECT_EQ(TransactPortChange(aui8Connected, strError), eRESULT_OK);
        EXPECT_TRUE(strError.empty()) << strError;
        EXPECT_EQ(m_Serial.GetBaudRate(), 57600);
        EXPECT_EQ(m_Serial.GetFramingString(), "8E2");
        EXPECT_EQ(m_Sim.PcLineSettings(), after);

        EXPECT_EQ(TransactModel(strError), eRESULT_OK) << strError;
        EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_OK);
        ASSERT_TRUE(m_Device.EstablishCommunications("", strError) == eRESULT_OK) << strError;
        EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_OK);

        // Every frame after the change went out at the new settings, the
        // session's end among them, and none was lost on the clock.
        const std::vector<SimRequest> frames = m_Sim.ReceivedFrames();
        ASSERT_EQ(Ids(frames), (std::vector<uint16_t>{515, 515, 0, 530, 529, 529, 0, 10, 22, 530}));
        for (size_t i = 0; i < frames.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].line, i < 2 ? before : after);
            EXPECT_FALSE(frames[i].lineMismatch);
        }
    }
}

TEST_F(SessionTest, PortThatCannotFollowTheClocksNewSettingsIsClosedAndTheSettingsNamed)
{
    m_Sim.SetConnectedPort(0);
    wxString strError;
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    m_Sim.RefusePcBaudRate(57600);
    m_Sim.ClearLog();
    const uint8_t aui8Settings[5] = {0, eBAUDRATE_57600, eDATABITS_8, eSTOPBITS_1, ePARITY_NONE};
    EXPECT_EQ(TransactPortChange(aui8Settings, strError), eRESULT_PORT_NOT_OPEN);
    EXPECT_EQ(strError, "The clock's COM 1 now runs at 57600 baud, 8N1, but this PC's serial port " +
                            GetPortNameFromPath(m_Sim.SlavePath()) +
                            " could not be switched to these settings.\nChoose Baud Rate 57600, Parity None and "
                            "Stop Bits 1-Bit in Serial Port Settings to reach the clock again.");
    // The program's settings stay what the PC's port can do; nothing more
    // goes out at settings the clock no longer reads.
    EXPECT_FALSE(m_Serial.IsOpen());
    EXPECT_EQ(m_Serial.GetBaudRate(), 115200);
    EXPECT_EQ(m_Serial.GetFramingString(), "8N1");
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_PORT_NOT_OPEN);
    EXPECT_EQ(Ids(m_Sim.ReceivedFrames()), (std::vector<uint16_t>{515}));
}

TEST_F(SessionTest, PasswordGoesOutAsWindows1252ZeroPadded)
{
    // 15 characters, each one byte in Windows-1252 whatever the PC's locale.
    const char* pszPassword = "\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9\xE2\x82\xAC\xE2\x80\xA6" "123456";
    const std::array<uint8_t, 16> expected = {0xDC, 'n', 0xEF, 'c', 0xF6, 'd', 0xE9, 0x80, 0x85,
                                              '1',  '2', '3',  '4', '5',  '6', 0};
    m_Sim.SetPasswords("Admin5293", pszPassword);
    wxString strError;
    ASSERT_EQ(m_Device.EstablishCommunications("", strError), eRESULT_OK) << strError;
    m_Sim.RequirePassword(0, SimRole::Operator);
    ASSERT_TRUE(m_Device.SetPassword(wxString::FromUTF8(pszPassword)));
    m_Device.SetAuthState(eAUTH_PASSWORD_HELD);
    EXPECT_EQ(TransactModel(strError), eRESULT_OK) << strError;
    const std::vector<SimRequest> frames = m_Sim.FramesWithId(0);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames.back().passwordDeciphered, expected);
    EXPECT_EQ(m_Device.EndSession(nullptr, nullptr, nullptr, true), eRESULT_OK);
}
}  // namespace

TEST(SessionWithoutPort, AMissingPortIsReportedInWords)
{
    wxInitializer init;
    Device device;
    SerialInterface serial;
    SerialInterface::SetSystemPortScan(false);
    SerialInterface::ClearCandidatePortPaths();
    serial.EnumerateSerialPorts(false);
    device.SetSerialInterface(&serial);
    wxString strError;
    EXPECT_EQ(device.EstablishCommunications("", strError), eRESULT_PORT_NOT_OPEN);
    EXPECT_EQ(strError, "No serial port is selected");

    // A port that was listed and then vanished (an unplugged adapter).
    {
        ClockSimulator sim;
        sim.Start();
        SerialInterface::AddCandidatePortPath(sim.SlavePath());
        serial.EnumerateSerialPorts(false);
        ASSERT_TRUE(serial.SetSerialPortByName(GetPortNameFromPath(sim.SlavePath())));
    }
    EXPECT_EQ(device.EstablishCommunications("", strError), eRESULT_PORT_NOT_OPEN);
    EXPECT_TRUE(strError.StartsWith("Unable to open serial port ")) << strError;
    SerialInterface::ClearCandidatePortPaths();
}

// The open message of a port this user may not open, and of one another
// program holds: what stands in the way, and what to do about it.
std::string EstablishOn(const wxString& strPath)
{
    Device device;
    SerialInterface serial;
    SerialInterface::ClearCandidatePortPaths();
    SerialInterface::AddCandidatePortPath(strPath);
    serial.EnumerateSerialPorts(true);
    device.SetSerialInterface(&serial);
    wxString strError;
    const int nResult = device.EstablishCommunications("", strError);
    SerialInterface::ClearCandidatePortPaths();
    return wxString::Format("%d %s", nResult, strError).ToStdString();
}

TEST(SessionWithoutPort, APortRefusedOrInUseIsExplained)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    wxInitializer init;
    SerialInterface::SetSystemPortScan(false);
    PtyPair ptyRootOnly, ptyLocked;
    ASSERT_EQ(::chmod(ptyRootOnly.SlavePath().fn_str(), 0600), 0);
    const int nLockFd = ::open(ptyLocked.SlavePath().fn_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nLockFd, 0);
    ASSERT_EQ(::flock(nLockFd, LOCK_EX), 0);

    const wxString strRootOnly = GetPortNameFromPath(ptyRootOnly.SlavePath());
    EXPECT_EQ(RunAsNobody([&] { return EstablishOn(ptyRootOnly.SlavePath()); }),
              "-3 Unable to open serial port " + strRootOnly +
                  ". Permission denied: add your user to the group that owns " + ptyRootOnly.SlavePath() +
                  " (usually dialout) and log in again.");
    EXPECT_EQ(EstablishOn(ptyLocked.SlavePath()),
              "-3 Unable to open serial port " + GetPortNameFromPath(ptyLocked.SlavePath()) +
                  ". It is in use by another program: close that program and try again.");
    ::close(nLockFd);
}
