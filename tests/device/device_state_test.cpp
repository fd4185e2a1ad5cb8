// The Device's state words, the session password and the Windows-1252 codec.
#include "Cp1252.h"
#include "Device.h"

#include <gtest/gtest.h>
#include <wx/init.h>

namespace
{
class DeviceStateTest : public ::testing::Test
{
protected:
    // Declared before the Device so that wxWidgets is initialised before the Device is constructed
    // and shut down only after it is destroyed. Swapping the two members would break that order.
    wxInitializer m_Init;
    Device m_Device;
};

TEST_F(DeviceStateTest, StartsIdleWithoutPassword)
{
    EXPECT_EQ(m_Device.GetOperationMode(), 0);
    EXPECT_EQ(m_Device.GetOperationKind(), 0);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_NONE);
    EXPECT_EQ(m_Device.GetAuthState(true), 0);
    EXPECT_EQ(m_Device.GetPhase(), ePHASE_IDLE);
    EXPECT_FALSE(m_Device.HasPassword());
}

TEST_F(DeviceStateTest, OperationWordsSetOrOrIn)
{
    m_Device.SetOperationMode(eOPERATION_READ);
    // With true the bits are added to those already set, giving 0x05. The plain call further down
    // replaces the whole word, so only 0x04 is left.
    m_Device.SetOperationMode(eOPERATION_VERIFY, true);
    EXPECT_EQ(m_Device.GetOperationMode(), 0x05);
    m_Device.SetOperationMode(eOPERATION_VERIFY);
    EXPECT_EQ(m_Device.GetOperationMode(), 0x04);

    m_Device.SetOperationKind(eKIND_PRIMARY_FIRMWARE);
    m_Device.SetOperationKind(eKIND_SECONDARY_FIRMWARE, true);
    EXPECT_EQ(m_Device.GetOperationKind(), 0x0C);
    // Firmware work can be recognised through the mask without asking which of the two images is
    // involved.
    EXPECT_NE(m_Device.GetOperationKind() & eKIND_FIRMWARE_MASK, 0);

    m_Device.SetPhase(ePHASE_WRITING);
    EXPECT_EQ(m_Device.GetPhase(), ePHASE_WRITING);
}

// The state is one word with two bytes: the default calls work on the low byte, and those with
// true on the high byte. Setting one must leave the other as it was.
TEST_F(DeviceStateTest, AuthStateBytesAreIndependent)
{
    m_Device.SetAuthState(eAUTH_SEND_PASSWORD);
    m_Device.SetAuthState(eAUTH_ADMIN_PASSWORD_CHANGED, true);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_SEND_PASSWORD);
    EXPECT_EQ(m_Device.GetAuthState(true), eAUTH_ADMIN_PASSWORD_CHANGED);

    m_Device.SetAuthState(eAUTH_PROMPTING);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_PROMPTING);
    EXPECT_EQ(m_Device.GetAuthState(true), eAUTH_ADMIN_PASSWORD_CHANGED);

    // Only the byte asked for is taken from the value.
    m_Device.SetAuthState(0x0104);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_FAILED);
    m_Device.SetAuthState(0x0005, true);
    EXPECT_EQ(m_Device.GetAuthState(true), 0);
    EXPECT_EQ(m_Device.GetAuthState(), eAUTH_FAILED);
}

TEST_F(DeviceStateTest, PasswordThatCannotBeSentAsTypedIsRefusedAndTheOldOneKept)
{
    EXPECT_FALSE(m_Device.SetPassword(""));
    EXPECT_FALSE(m_Device.HasPassword());

    // A password has to be in place first, otherwise HasPassword in the loop could not show that a
    // refused one leaves the old one set.
    ASSERT_TRUE(m_Device.SetPassword("Oper5293"));
    // The last entry passes its length explicitly, since a plain C string would end at the zero
    // and be accepted as "ab".
    const wxString aRefused[] = {
        "",
        "0123456789ABCDEF",                  // 16 characters
        wxString::FromUTF8("Пароль"),       // no Windows-1252 bytes
        wxString::FromUTF8("pass\xE2\x82\xAD"),  // U+20AD: outside the code page
        wxString("ab\0cd", 5),              // a zero byte would end it early
    };
    for (const wxString& str : aRefused)
    {
        EXPECT_FALSE(m_Device.SetPassword(str)) << str.utf8_str();
        EXPECT_TRUE(m_Device.HasPassword());
    }

    EXPECT_TRUE(m_Device.SetPassword("0123456789ABCDE"));                     // 15 characters
    // The limit counts encoded characters, not UTF-8 bytes, and characters outside ASCII are fine
    // when the code page has them: the euro sign is 0x80 and "ü" is 0xFC.
    EXPECT_TRUE(m_Device.SetPassword(wxString::FromUTF8("\xE2\x82\xAC" "uro\xC3\xBC")));  // "€uroü"
    m_Device.ClearPassword();
    EXPECT_FALSE(m_Device.HasPassword());
    // Clearing when no password is set must do no harm.
    m_Device.ClearPassword();
    EXPECT_FALSE(m_Device.HasPassword());
}

TEST(Cp1252Test, EveryDefinedByteRoundTrips)
{
    // All 256 values are tried, so bytes to which Windows-1252 assigns no printable character,
    // such as 0x81, must also decode to exactly one character and encode back to themselves.
    for (unsigned int b = 0; b < 256; ++b)
    {
        const uint8_t ui8Byte = static_cast<uint8_t>(b);
        const wxString str = DecodeCp1252(&ui8Byte, 1);
        ASSERT_EQ(str.length(), 1u);
        std::string strBytes;
        ASSERT_TRUE(EncodeCp1252(str, strBytes)) << b;
        ASSERT_EQ(strBytes.size(), 1u);
        EXPECT_EQ(static_cast<uint8_t>(strBytes[0]), ui8Byte);
    }
}

TEST(Cp1252Test, KnownCharacters)
{
    struct Case
    {
        const char* pszUtf8;
        std::string strBytes;
    };
    // The first three rows lie in 0x80 to 0x9F, where Windows-1252 differs from Latin-1, so a
    // codec that merely copied the low byte of the code point would fail there. "é" has the same
    // value in both.
    const Case cases[] = {
        {"\xE2\x82\xAC", "\x80"},  // €
        {"\xE2\x80\x94", "\x97"},  // em dash
        {"\xC5\xB8", "\x9F"},      // Ÿ
        {"\xC3\xA9", "\xE9"},      // é
        {"A~", "A~"},
    };
    for (const Case& c : cases)
    {
        std::string strBytes;
        EXPECT_TRUE(EncodeCp1252(wxString::FromUTF8(c.pszUtf8), strBytes)) << c.pszUtf8;
        EXPECT_EQ(strBytes, c.strBytes);
        EXPECT_EQ(DecodeCp1252(reinterpret_cast<const uint8_t*>(c.strBytes.data()), c.strBytes.size()),
                  wxString::FromUTF8(c.pszUtf8));
    }
    // The "a" before the rouble sign can be encoded, so the preset text shows that the output is
    // written only when the whole string succeeds and never left half filled.
    std::string strBytes = "kept";
    EXPECT_FALSE(EncodeCp1252(wxString::FromUTF8("a\xE2\x82\xBD"), strBytes));  // ₽
    EXPECT_EQ(strBytes, "kept");
}
}  // namespace
