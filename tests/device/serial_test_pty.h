// A pseudo-terminal pair for the serial port tests: the test plays the clock
// on the master side, SerialInterface opens the slave's path.
#pragma once

#include "serial_interface.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

class PtyPair
{
public:
    PtyPair()
    {
        char szName[256] = {};
        if (::openpty(&m_nMaster, &m_nSlave, szName, nullptr, nullptr) != 0)
        {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        termios tio{};
        ::tcgetattr(m_nMaster, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_nMaster, TCSANOW, &tio);
        ::fcntl(m_nMaster, F_SETFL, ::fcntl(m_nMaster, F_GETFL) | O_NONBLOCK);
        m_strSlavePath = szName;
    }
    ~PtyPair()
    {
        CloseMaster();
        if (m_nSlave >= 0)
            ::close(m_nSlave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    wxString SlavePath() const { return wxString(m_strSlavePath); }
    int Slave() const { return m_nSlave; }
    int Master() const { return m_nMaster; }
    void CloseMaster()
    {
        if (m_nMaster >= 0)
            ::close(m_nMaster);
        m_nMaster = -1;
    }

    // The line settings SerialInterface left on the terminal.
    termios SlaveSettings() const
    {
        termios tio{};
        EXPECT_EQ(::tcgetattr(m_nSlave, &tio), 0);
        return tio;
    }

    void WriteToPort(const std::vector<uint8_t>& aBytes) const
    {
        size_t nDone = 0;
        while (nDone < aBytes.size())
        {
            const ssize_t n = ::write(m_nMaster, aBytes.data() + nDone, aBytes.size() - nDone);
            if (n > 0)
                nDone += static_cast<size_t>(n);
            else
            {
                pollfd pfd{m_nMaster, POLLOUT, 0};
                ASSERT_GE(::poll(&pfd, 1, 1000), 1);
            }
        }
    }

    // Reads what the port sent, until nWanted bytes or the time limit.
    std::vector<uint8_t> ReadFromPort(size_t nWanted, int nTimeoutMs = 2000) const
    {
        std::vector<uint8_t> aBytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (aBytes.size() < nWanted && std::chrono::steady_clock::now() < deadline)
        {
            uint8_t aChunk[4096];
            const ssize_t n = ::read(m_nMaster, aChunk, sizeof aChunk);
            if (n > 0)
                aBytes.insert(aBytes.end(), aChunk, aChunk + n);
            else
            {
                pollfd pfd{m_nMaster, POLLIN, 0};
                ::poll(&pfd, 1, 10);
            }
        }
        return aBytes;
    }

private:
    int m_nMaster = -1;
    int m_nSlave = -1;
    std::string m_strSlavePath;
};

// wxWidgets' base library (threads, events) for the whole test program.
class WxBaseEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_pInit = new wxInitializer;
        ASSERT_TRUE(m_pInit->IsOk());
        // The tests never touch the machine's own serial ports.
        SerialInterface::SetSystemPortScan(false);
    }
    void TearDown() override { delete m_pInit; }

private:
    wxInitializer* m_pInit = nullptr;
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs body in a forked child that has given up root for the user "nobody",
// as a technician outside the port's group, and returns the text body made.
// Only this thread lives on in the child: body must not wait for others.
inline std::string RunAsNobody(const std::function<std::string()>& body)
{
    const passwd* pNobody = ::getpwnam("nobody");
    if (pNobody == nullptr)
        return "no user nobody";
    const uid_t uid = pNobody->pw_uid;
    const gid_t gid = pNobody->pw_gid;
    int aPipe[2];
    if (::pipe(aPipe) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(aPipe[0]);
        std::string strOut = "could not become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0)
            strOut = body();
        size_t nDone = 0;
        while (nDone < strOut.size())
        {
            const ssize_t n = ::write(aPipe[1], strOut.data() + nDone, strOut.size() - nDone);
            if (n <= 0)
                break;
            nDone += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(aPipe[1]);
    std::string strOut;
    char aChunk[512];
    ssize_t n;
    while ((n = ::read(aPipe[0], aChunk, sizeof aChunk)) > 0)
        strOut.append(aChunk, static_cast<size_t>(n));
    ::close(aPipe[0]);
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    return pid < 0 ? "no child" : strOut;
}
