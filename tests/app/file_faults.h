// Faults that the tests bring about on purpose: a full disk, a folder or
// file whose permissions the process must respect even when it runs as root,
// and a file shaped to bring down the toolkit's parser.
#pragma once

#include <csignal>
#include <string>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root reads and writes whatever the permissions say, and CI runs as root.
// For as long as it lives this gives up, on the calling thread only, the
// capabilities that let it, so root meets permissions as any user does;
// they stay in the permitted set and come back at the end.
class FolderPermissionsHold
{
public:
    FolderPermissionsHold()
    {
        m_bHeld = ::syscall(SYS_capget, &m_Header, m_aSaved) == 0;
        __user_cap_data_struct aReduced[2] = {m_aSaved[0], m_aSaved[1]};
        aReduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_bHeld = m_bHeld && ::syscall(SYS_capset, &m_Header, aReduced) == 0;
    }
    ~FolderPermissionsHold()
    {
        if (m_bHeld)
            ::syscall(SYS_capset, &m_Header, m_aSaved);
    }
    bool IsHeld() const { return m_bHeld; }

private:
    __user_cap_header_struct m_Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_aSaved[2]{};
    bool m_bHeld;
};

// Stands for a full disk: files of this process cannot grow beyond a few
// bytes, and writing further fails instead of ending the process.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        m_pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_Saved);
        struct rlimit limit = m_Saved;
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_pOldHandler);
    }

private:
    struct rlimit m_Saved;
    void (*m_pOldHandler)(int);
};

// A group header 250,000 levels deep, 500 KB: the toolkit's parser took it
// apart again by recursion, about 130,000 frames deep, and crashed.
inline std::string DeeplyNestedGroupHeader()
{
    std::string header = "[a";
    for (int i = 1; i < 250000; ++i)
        header += "/a";
    return header + "]\n";
}
