// Buffers that held a password or a password block are overwritten before
// they go back to the heap.  This executable replaces the global allocation
// functions so that every block freed while a test watches is searched for
// the secret, in the byte form that travels on the line and in the character
// form of a wxString.
#include "Device.h"
#include "OperationRunner.h"
#include "SimFirmware.h"
#include "firmware_test_data.h"
#include "serial_test_pty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>

namespace
{
// The secret being watched for, in both forms; set only while no test
// thread frees memory.
std::atomic<bool> g_bWatching{false};
std::atomic<int> g_nFreedWithSecret{0};
uint8_t g_aSecretBytes[64];
size_t g_nSecretBytes = 0;
uint8_t g_aSecretChars[64 * sizeof(wchar_t)];
size_t g_nSecretChars = 0;

bool Holds(const uint8_t* pBlock, size_t nBlock, const uint8_t* pSecret, size_t nSecret)
{
    if (nSecret == 0 || nBlock < nSecret)
        return false;
    for (size_t i = 0; i + nSecret <= nBlock; ++i)
        if (pBlock[i] == pSecret[0] && std::memcmp(pBlock + i, pSecret, nSecret) == 0)
            return true;
    return false;
}

void CheckFreed(void* p)
{
    if (p == nullptr || !g_bWatching.load())
        return;
    const uint8_t* pBlock = static_cast<const uint8_t*>(p);
    const size_t nBlock = malloc_usable_size(p);
    if (Holds(pBlock, nBlock, g_aSecretBytes, g_nSecretBytes) ||
        Holds(pBlock, nBlock, g_aSecretChars, g_nSecretChars))
        ++g_nFreedWithSecret;
}

// Watches for the secret from construction to destruction.
class SecretWatch
{
public:
    // bBytes false: only the character form counts (a test whose clock
    // simulator keeps the deciphered bytes of what it received).
    explicit SecretWatch(const std::vector<uint8_t>& aSecret, bool bBytes = true)
    {
        g_nSecretBytes = bBytes ? aSecret.size() : 0;
        std::memcpy(g_aSecretBytes, aSecret.data(), aSecret.size());
        std::memset(g_aSecretChars, 0, sizeof g_aSecretChars);
        for (size_t i = 0; i < aSecret.size(); ++i)
        {
            const wchar_t ch = static_cast<wchar_t>(aSecret[i]);
            std::memcpy(g_aSecretChars + i * sizeof(wchar_t), &ch, sizeof ch);
        }
        g_nSecretChars = aSecret.size() * sizeof(wchar_t);
        g_nFreedWithSecret = 0;
        g_bWatching = true;
    }
    ~SecretWatch() { g_bWatching = false; }
    int FreedWithSecret() const { return g_nFreedWithSecret.load(); }
};
}  // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return std::malloc(n != 0 ? n : 1);
}

void operator delete(void* p) noexcept
{
    CheckFreed(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    CheckFreed(p);
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    CheckFreed(p);
    std::free(p);
}

namespace
{
// 16 bytes as a password block would be; none of them 0 or a sync byte, so
// that nothing else on the heap looks like it.
const std::vector<uint8_t> kBlock = {0xC4, 0x5B, 0x91, 0xE2, 0x3F, 0xA7, 0x68, 0xD9,
                                     0x14, 0x8C, 0xF0, 0x27, 0xBE, 0x53, 0x7A, 0xE6};

TEST(SecretWipe, ByteStringConversionLeavesNoCopy)
{
    // The result is built in place and outlives the watch.
    std::unique_ptr<wxString> pBlock;
    {
        SecretWatch watch(kBlock);
        pBlock.reset(new wxString(SerialBytesToString(kBlock.data(), kBlock.size())));
        EXPECT_EQ(watch.FreedWithSecret(), 0);
    }
    ASSERT_EQ(pBlock->length(), kBlock.size());
}

TEST(SecretWipe, SendLeavesNoCopyOfTheBlock)
{
    PtyPair pty;
    SerialInterface serial;
    ASSERT_EQ(serial.Open(pty.SlavePath(), eBAUDRATE_115200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);
    const wxString strBlock = SerialBytesToString(kBlock.data(), kBlock.size());
    {
        SecretWatch watch(kBlock);
        EXPECT_EQ(serial.Send(strBlock), 16);
        serial.Close(false);
        EXPECT_EQ(serial.Send(strBlock), 0);   // a closed port, the other way out
        EXPECT_EQ(watch.FreedWithSecret(), 0);
    }
    EXPECT_EQ(pty.ReadFromPort(16), kBlock);
}

// A held password the clock refused is dropped at the end of a firmware
// upload whose prompt was cancelled; it leaves no copy behind.
TEST(SecretWipe, HeldPasswordDroppedAfterARefusalLeavesNoCopy)
{
    OperationRunner run;
    SimFirmware fw(run.sim);
    ASSERT_TRUE(LoadFirmwareData(run.device, "5293_kvx.hex", "5293_kvx.hex"));
    run.device.SetOperationKind(eKIND_SECONDARY_FIRMWARE);
    run.device.SetOperationMode(eOPERATION_WRITE);
    run.sim.RequirePassword(785, SimRole::Administrator);
    const std::string strHeld = "NotTheAdmin";
    ASSERT_TRUE(run.device.SetPassword(wxString(strHeld)));
    {
        SecretWatch watch(std::vector<uint8_t>(strHeld.begin(), strHeld.end()), false);
        // The held password is refused, and the prompt that follows cancelled.
        EXPECT_FALSE(run.Run(&Device::UploadVerifyKVXFirmwareThread));
        EXPECT_EQ(watch.FreedWithSecret(), 0);
    }
    EXPECT_EQ(run.strFinalText, "Authentication Required");
    EXPECT_FALSE(run.device.HasPassword());
}

// A bulk password change holds the password that authorised it again once the
// clock has the new one, with or without a verify after the write; the texts
// it is kept in meanwhile are overwritten too.
TEST(SecretWipe, PasswordKeptThroughABulkChangeLeavesNoCopy)
{
    for (uint16_t ui16After : {0, static_cast<int>(eOPERATION_VERIFY)})
    {
        OperationRunner run;
        run.sim.SetSecurityLevel(0);
        run.sim.RequirePassword(512, SimRole::Administrator);
        const std::string strOld = "KeptAcrossIt";
        run.sim.SetPasswords(strOld, "Oper5293");
        ASSERT_TRUE(run.device.SetPassword(wxString(strOld)));
        ASSERT_TRUE(run.device.SetNewAdministratorPassword("NewOne"));
        run.bRememberPreviousAdministratorPassword = true;
        run.device.SetOperationMode(eOPERATION_WRITE | ui16After);
        run.device.SetOperationKind(eKIND_CONFIGURATION);
        std::vector<OperationRunner::Body> aBodies = {&Device::WriteDeviceConfigurationThread};
        if (ui16After != 0)
            aBodies.push_back(&Device::ReadDeviceConfigurationThread);
        {
            SecretWatch watch(std::vector<uint8_t>(strOld.begin(), strOld.end()), false);
            EXPECT_TRUE(run.RunSequence(aBodies)) << run.strFinalText;
            EXPECT_EQ(watch.FreedWithSecret(), 0) << ui16After;
        }
        EXPECT_EQ(run.sim.AdministratorPassword(), "NewOne");
        EXPECT_TRUE(run.device.HasPassword());
    }
}
}  // namespace
