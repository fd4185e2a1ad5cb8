// SerialInterface: tables, port names, and the real port code on a
// pseudo-terminal.
#include "serial_interface.h"
#include "serial_test_pty.h"

#include <gtest/gtest.h>
#include <wx/thread.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <sys/file.h>
#include <sys/stat.h>

namespace
{
::testing::Environment* const g_pWxEnvironment = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// Element i holds the value i, so a comparison of whole vectors also shows bytes that were lost,
// swapped or altered, zero and the values above 0x7F included.
std::vector<uint8_t> AllByteValues()
{
    std::vector<uint8_t> aBytes(256);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        aBytes[i] = static_cast<uint8_t>(i);
    return aBytes;
}

// A failed conversion is recorded without stopping the test. SerialStringToBytes empties the
// vector in that case, so a caller's comparison with real bytes fails as well.
std::vector<uint8_t> ToBytes(const wxString& str)
{
    std::vector<uint8_t> aBytes;
    EXPECT_TRUE(SerialStringToBytes(str, aBytes));
    return aBytes;
}

// A port path of exactly nLength characters that names the same device.
wxString LongRouteTo(const wxString& strPath, size_t nLength)
{
    // The padding goes between "/dev" and the rest, so strPath has to begin with "/dev". A path
    // already longer than nLength comes back unchanged.
    wxString strLong = "/dev";
    const wxString strRest = strPath.Mid(4);   // "/pts/N"
    // Each "/." adds two characters and stays in the same directory. For "/dev/pts/3" and a length
    // of 15 the ten characters grow to 12 and then 14.
    while (strLong.length() + strRest.length() + 2 <= nLength)
        strLong += "/.";
    // The loop above leaves a gap of 0 or 1, so at most one slash is added: 14 becomes 15. Doubled
    // slashes count as one when the path is resolved.
    while (strLong.length() + strRest.length() < nLength)
        strLong += "/";
    return strLong + strRest;
}
}  // namespace

// ---------------------------------------------------------------------------
// Tables and conversions

TEST(SerialTables, BaudRates)
{
    // The position in this array is the baud rate index, so it needs an entry for each index below
    // eBAUDRATE_END_LIST; a longer enumeration would read past its end.
    const long rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    for (int i = 0; i < eBAUDRATE_END_LIST; ++i)
    {
        EXPECT_EQ(SerialInterface::ConvertToBaudRateLong(i), rates[i]);
        EXPECT_EQ(SerialInterface::ConvertToBaudRateString(i), wxString::Format("%ld", rates[i]));
        EXPECT_EQ(SerialInterface::ConvertToBaudRateIndex(rates[i]), i);
    }
    EXPECT_EQ(eBAUDRATE_DEFAULT, eBAUDRATE_115200);
    // 11 is the first index past the eleven rates. The number form answers -1 for it and the
    // string form an empty text.
    for (int bad : {-1, 11, 12})
    {
        EXPECT_EQ(SerialInterface::ConvertToBaudRateLong(bad), -1);
        EXPECT_EQ(SerialInterface::ConvertToBaudRateString(bad), "");
    }
    // 300 baud is a real rate that is not in the table. -1 is what ConvertToBaudRateLong returns
    // for a bad index, and it must not turn into a usable index on the way back.
    EXPECT_EQ(SerialInterface::ConvertToBaudRateIndex(300), -1);
    EXPECT_EQ(SerialInterface::ConvertToBaudRateIndex(-1), -1);
}

TEST(SerialTables, DataParityStopBitsAndFraming)
{
    EXPECT_EQ(SerialInterface::ConvertToDataBitsString(0), "7-Bits");
    EXPECT_EQ(SerialInterface::ConvertToDataBitsString(1), "8-Bits");
    EXPECT_EQ(SerialInterface::ConvertToDataBitsString(2), "");
    EXPECT_EQ(SerialInterface::ConvertToDataBitsLong(0), 7);
    EXPECT_EQ(SerialInterface::ConvertToDataBitsLong(1), 8);
    // The failure values differ by direction: a bad index gives 0 bits or an empty text, while an
    // unknown number of bits gives the index -1.
    EXPECT_EQ(SerialInterface::ConvertToDataBitsLong(-1), 0);
    EXPECT_EQ(SerialInterface::ConvertToDataBitsIndex(8), 1);
    EXPECT_EQ(SerialInterface::ConvertToDataBitsIndex(6), -1);

    EXPECT_EQ(SerialInterface::ConvertToParityString(0), "None");
    EXPECT_EQ(SerialInterface::ConvertToParityString(1), "Even");
    EXPECT_EQ(SerialInterface::ConvertToParityString(2), "Odd");
    EXPECT_EQ(SerialInterface::ConvertToParityString(3), "");
    // The second argument asks for a case-sensitive match. Either way the whole word is compared,
    // so the shortened "Ev" and the longer "Evenly" below are both refused.
    EXPECT_EQ(SerialInterface::ConvertToParityIndex("Odd", true), 2);
    EXPECT_EQ(SerialInterface::ConvertToParityIndex("odd", true), -1);
    EXPECT_EQ(SerialInterface::ConvertToParityIndex("odd", false), 2);
    EXPECT_EQ(SerialInterface::ConvertToParityIndex("Ev", false), -1);
    EXPECT_EQ(SerialInterface::ConvertToParityIndex("Evenly", false), -1);

    EXPECT_EQ(SerialInterface::ConvertToStopBitsString(0), "1-Bit");
    EXPECT_EQ(SerialInterface::ConvertToStopBitsString(1), "2-Bits");
    EXPECT_EQ(SerialInterface::ConvertToStopBitsLong(1), 2);
    EXPECT_EQ(SerialInterface::ConvertToStopBitsLong(2), 0);
    // Stop bits are counted from one but indexed from zero: one bit is index 0, two bits index 1.
    EXPECT_EQ(SerialInterface::ConvertToStopBitsIndex(1), 0);
    EXPECT_EQ(SerialInterface::ConvertToStopBitsIndex(3), -1);

    EXPECT_EQ(SerialInterface::ConvertToFramingString(1, 0, 0), "8N1");
    EXPECT_EQ(SerialInterface::ConvertToFramingString(0, 1, 1), "7E2");
    EXPECT_EQ(SerialInterface::ConvertToFramingString(1, 2, 0), "8O1");
    // Bad indexes do not fail here but show in the text. An unknown data bits index prints as 0,
    // and an unknown parity leaves its letter out, so 8 data bits and 1 stop bit become "81".
    EXPECT_EQ(SerialInterface::ConvertToFramingString(5, 0, 1), "0N2");
    EXPECT_EQ(SerialInterface::ConvertToFramingString(1, 7, 0), "81");
}

TEST(SerialSettings, DefaultsAndRefusedValues)
{
    SerialInterface serial;
    EXPECT_EQ(serial.GetBaudRateIndex(), 7);
    EXPECT_EQ(serial.GetDataBitsIndex(), 1);
    EXPECT_EQ(serial.GetParityIndex(), 0);
    EXPECT_EQ(serial.GetStopBitsIndex(), 0);
    EXPECT_EQ(serial.GetFramingString(), "8N1");
    EXPECT_EQ(serial.GetBaudRate(), 115200);
    EXPECT_EQ(serial.GetSerialPortPath(), "");
    EXPECT_EQ(serial.GetSerialPortIndex(), -1);
    EXPECT_FALSE(serial.IsOpen());

    // Index 3 is 9600 baud. It differs from the default 7, so the check after the two refusals
    // shows that a refused value keeps the previous setting and does not restore the default.
    EXPECT_TRUE(serial.SetBaudRateIndex(3));
    EXPECT_FALSE(serial.SetBaudRateIndex(12));   // e.g. a damaged stored setting
    EXPECT_FALSE(serial.SetBaudRateIndex(-1));
    EXPECT_EQ(serial.GetBaudRateIndex(), 3);
    EXPECT_FALSE(serial.SetDataBitsIndex(2));
    EXPECT_TRUE(serial.SetDataBitsIndex(0));
    EXPECT_FALSE(serial.SetParityIndex(3));
    EXPECT_TRUE(serial.SetParityIndex(1));
    EXPECT_FALSE(serial.SetStopBitsIndex(2));
    EXPECT_TRUE(serial.SetStopBitsIndex(1));
    EXPECT_EQ(serial.GetFramingString(), "7E2");
    EXPECT_EQ(serial.GetBaudRateString(), "9600");
    EXPECT_EQ(serial.GetDataBitsString(), "7-Bits");
    EXPECT_EQ(serial.GetParityString(), "Even");
    EXPECT_EQ(serial.GetStopBitsString(), "2-Bits");
    EXPECT_EQ(serial.GetDataBits(), 7);
    EXPECT_EQ(serial.GetStopBits(), 2);

    // Nothing to compare with or change on a closed port.
    EXPECT_EQ(serial.CompareSettings(3, 0, 1, 1), -2);
    // SetBaudRate takes the rate itself, not an index. 19200 is in the table, so -2 comes from the
    // closed port and not from the value.
    EXPECT_EQ(serial.SetBaudRate(19200), -2);
}

TEST(SerialPortNames, NamesAndNaturalOrder)
{
    // The leading "/dev/" or "./" is dropped but a subdirectory stays, giving "pts/3" rather than
    // "3". A bare name passes through unchanged.
    EXPECT_EQ(GetPortNameFromPath(""), "");
    EXPECT_EQ(GetPortNameFromPath("/dev/ttyUSB0"), "ttyUSB0");
    EXPECT_EQ(GetPortNameFromPath("/dev/pts/3"), "pts/3");
    EXPECT_EQ(GetPortNameFromPath("./ttyX1"), "ttyX1");
    EXPECT_EQ(GetPortNameFromPath("ttyS4"), "ttyS4");

    wxArrayString aPaths;
    for (const char* psz : {"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyACM1", "/dev/ttyS1", "/dev/ttyS"})
        aPaths.Add(psz);
    aPaths.Sort(ComparePortNames);
    // Runs of digits compare as numbers, so 2 comes before 10, and a name without a number comes
    // before the same name with one.
    const char* const sorted[] = {"/dev/ttyACM1", "/dev/ttyS", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"};
    ASSERT_EQ(aPaths.size(), 6u);
    for (size_t i = 0; i < aPaths.size(); ++i)
        EXPECT_EQ(aPaths[i], sorted[i]) << i;

    EXPECT_EQ(ComparePortNames("/dev/ttyS3", "/dev/ttyS3"), 0);
    EXPECT_LT(ComparePortNames("/dev/ttyS9", "/dev/ttyS10"), 0);
    // Both numbers are too large for a 64-bit integer, so converting them would lose the order. A
    // plain text comparison would also fail, since '1' sorts before '9'.
    EXPECT_GT(ComparePortNames("/dev/ttyS100000000000000000000", "/dev/ttyS99999999999999999999"), 0);
    // With equal numbers the text behind them decides.
    EXPECT_LT(ComparePortNames("/dev/ttyS1a", "/dev/ttyS1b"), 0);
}

TEST(SerialBytes, EveryByteValueSurvivesTheStringForm)
{
    const std::vector<uint8_t> aAll = AllByteValues();
    const wxString str = SerialBytesToString(aAll.data(), aAll.size());
    // The first byte is zero, so a conversion that stopped at a terminator would give length 0
    // here.
    ASSERT_EQ(str.length(), 256u);
    // Each character has the code of its byte, also above 0x7F, where a conversion through UTF-8
    // or the locale would give something else.
    for (size_t i = 0; i < 256; ++i)
        EXPECT_EQ(str[i].GetValue(), i);
    EXPECT_EQ(ToBytes(str), aAll);

    // The vector starts with two bytes so that the check below can tell an emptied result from an
    // untouched one. 0x100 is the first code that does not fit in a byte.
    std::vector<uint8_t> aBytes = {1, 2};
    EXPECT_FALSE(SerialStringToBytes(wxString(wxUniChar(0x100)), aBytes));
    EXPECT_TRUE(aBytes.empty());
}

// ---------------------------------------------------------------------------
// The port, on a pseudo-terminal

TEST(SerialPort, OpenSetsExactlyTheLineSettingsAskedFor)
{
    struct Case
    {
        // The first four fields are table indexes as Open takes them; speed and size are the
        // termios values that must result from them.
        int baud, data, parity, stop;
        speed_t speed;
        tcflag_t size;
    };
    const Case cases[] = {
        {eBAUDRATE_9600, eDATABITS_7, ePARITY_EVEN, eSTOPBITS_2, B9600, CS7},
        {eBAUDRATE_115200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1, B115200, CS8},
        {eBAUDRATE_1200, eDATABITS_8, ePARITY_ODD, eSTOPBITS_1, B1200, CS8},
        {eBAUDRATE_921600, eDATABITS_7, ePARITY_NONE, eSTOPBITS_2, B921600, CS7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SerialInterface::ConvertToBaudRateString(c.baud) + " "
                     + SerialInterface::ConvertToFramingString(c.data, c.parity, c.stop));
        // A new terminal for each case keeps settings of the previous one from making a check
        // pass.
        PtyPair pty;
        SerialInterface serial;
        ASSERT_EQ(serial.Open(pty.SlavePath(), c.baud, c.data, c.parity, c.stop), 0);
        const termios tio = pty.SlaveSettings();
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ((tio.c_cflag & PARENB) != 0, c.parity != ePARITY_NONE);
        // PARODD must be clear for no parity as well as for even parity, not merely be without
        // effect.
        EXPECT_EQ((tio.c_cflag & PARODD) != 0, c.parity == ePARITY_ODD);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stop == eSTOPBITS_2);
        // CLOCAL makes the port ignore the modem control lines and CREAD turns the receiver on.
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        // Any of these input flags could swallow, change or add bytes of binary data: XON/XOFF
        // takes 0x11 and 0x13 out of the stream, ICRNL turns 0x0D into 0x0A, and ISTRIP clears the
        // top bit.
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        // With ICANON set, input would be held back until a line end; ISIG would turn some byte
        // values into signals.
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
        // VMIN and VTIME both 0 make read return at once with whatever is there, so waiting has to
        // be done outside read.
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);

        // Opening again changes nothing.
        EXPECT_EQ(serial.Open(pty.SlavePath(), eBAUDRATE_2400, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);
        // The second Open asked for 2400 baud, which none of the cases uses, so a changed port
        // would show here. It still returned 0: an open port counts as success, whatever settings
        // are passed.
        const termios after = pty.SlaveSettings();
        EXPECT_EQ(cfgetospeed(&after), c.speed);
    }
}

TEST(SerialPort, OpenErrorCodesLeaveThePortClosed)
{
    // The same terminal serves the refusals and the successful open at the end, so a refusal that
    // kept hold of the port would show there.
    PtyPair pty;
    struct Case
    {
        const char* what;
        wxString path;
        int baud, data, parity, stop;
        int result;
    };
    // The indexes 7, 1, 0, 0 mean 115200 baud and 8N1 and are valid, so in each row just the named
    // item is wrong. An unusable path gives -2 whether it is missing, too long or holds a zero
    // character.
    const Case cases[] = {
        {"empty path", "", 7, 1, 0, 0, -1},
        {"no such device", "/dev/pts/does-not-exist", 7, 1, 0, 0, -2},
        {"path of 600", LongRouteTo(pty.SlavePath(), 600), 7, 1, 0, 0, -2},
        {"path of 512", LongRouteTo(pty.SlavePath(), 512), 7, 1, 0, 0, -2},
        // Cut to 511 characters this would name the port: it must not be cut.
        {"port path with a tail", LongRouteTo(pty.SlavePath(), 511) + "zz", 7, 1, 0, 0, -2},
        {"path with NUL", pty.SlavePath() + wxString(wxUniChar(0)) + "x", 7, 1, 0, 0, -2},
        {"baud index", pty.SlavePath(), 11, 1, 0, 0, -3},
        {"baud index -1", pty.SlavePath(), -1, 1, 0, 0, -3},
        {"parity index", pty.SlavePath(), 7, 1, 3, 0, -4},
        {"data bits index", pty.SlavePath(), 7, 2, 0, 0, -5},
        {"not a terminal", "/dev/null", 7, 1, 0, 0, -6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SerialInterface serial;
        EXPECT_EQ(serial.Open(c.path, c.baud, c.data, c.parity, c.stop), c.result);
        EXPECT_FALSE(serial.IsOpen());
    }

    // A long route below the limit opens: the refusals above are the limit.
    SerialInterface serial;
    const wxString strRoute = LongRouteTo(pty.SlavePath(), 511);
    // Ties the literal 511 to the constant: the limit of 512 is itself refused. If the constant
    // changes, this stops the test before the lengths above lose their meaning.
    ASSERT_EQ(strRoute.length(), SERIAL_PORT_PATH_LIMIT - 1);
    EXPECT_EQ(serial.Open(strRoute, 7, 1, 0, 0), 0);
}

TEST(SerialPort, OnlyOneUserAtATime)
{
    PtyPair pty;
    SerialInterface first, second;
    ASSERT_EQ(first.Open(pty.SlavePath(), 7, 1, 0, 0), 0);
    // Both objects live in one process, so the exclusion has to work between two users here and
    // not just between programs. The code is the same -2 as for a missing device.
    EXPECT_EQ(second.Open(pty.SlavePath(), 7, 1, 0, 0), -2);
    EXPECT_FALSE(second.IsOpen());
    first.Close(true);
    EXPECT_FALSE(first.IsOpen());
    // The object that was refused can be used again once the first has let go of the port.
    EXPECT_EQ(second.Open(pty.SlavePath(), 7, 1, 0, 0), 0);
}

TEST(SerialPort, EveryByteValueRoundTripsBothWays)
{
    PtyPair pty;
    SerialInterface serial;
    ASSERT_EQ(serial.Open(pty.SlavePath(), eBAUDRATE_115200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);
    const std::vector<uint8_t> aAll = AllByteValues();

    // Clock to PC.
    pty.WriteToPort(aAll);
    wxString strRx = "\x01";   // what is already there counts towards the expected length
    // The expected length is for the whole text, 1 character present plus 256 to come, while the
    // result counts just the new bytes. Reaching 257 ends the wait before the 2 s are up.
    EXPECT_EQ(serial.Receive(strRx, true, 257, 2000), 256);
    ASSERT_EQ(strRx.length(), 257u);
    EXPECT_EQ(ToBytes(strRx.Mid(1)), aAll);

    // PC to clock.
    EXPECT_EQ(serial.Send(SerialBytesToString(aAll.data(), aAll.size())), 256);
    EXPECT_EQ(pty.ReadFromPort(256), aAll);
}

TEST(SerialPort, ReceiveTimeOutsAndEarlyReturn)
{
    PtyPair pty;
    SerialInterface serial;
    ASSERT_EQ(serial.Open(pty.SlavePath(), eBAUDRATE_115200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);
    wxString strRx;

    // Nothing arrives: the computed time-out is at least 25 ms.
    auto start = std::chrono::steady_clock::now();
    // A time-out of 0 asks for the computed one. -12 is the result when no byte came.
    EXPECT_EQ(serial.Receive(strRx, true, 0, 0), -12);
    double ms = MillisecondsSince(start);
    EXPECT_GE(ms, 25.0);
    EXPECT_LT(ms, 250.0);

    start = std::chrono::steady_clock::now();
    // A time-out that is given is waited out in full. The upper bounds in this test leave room for
    // a busy machine.
    EXPECT_EQ(serial.Receive(strRx, true, 1, 120), -12);
    ms = MillisecondsSince(start);
    EXPECT_GE(ms, 120.0);
    EXPECT_LT(ms, 400.0);
    EXPECT_TRUE(strRx.empty());

    // Bytes that arrive during the wait end it at once.
    std::thread writer([&pty] {
        // The delay gives Receive time to be waiting already when the bytes come; otherwise they
        // would just be found there.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        pty.WriteToPort({0x1E, 0x1E, 0x07});
    });
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(serial.Receive(strRx, true, 3, 2000), 3);
    ms = MillisecondsSince(start);
    // The thread has to be joined before it goes out of scope, or the program is terminated. The
    // check above is therefore an EXPECT, which does not leave the function on failure.
    writer.join();
    // The clock starts after the thread was created, so part of its 40 ms may already have passed;
    // hence 35.
    EXPECT_GE(ms, 35.0);
    EXPECT_LT(ms, 600.0);   // far below the 2 s time-out
    EXPECT_EQ(ToBytes(strRx), (std::vector<uint8_t>{0x1E, 0x1E, 0x07}));

    // Fewer bytes than expected: what came is returned at the time-out.
    strRx.clear();
    pty.WriteToPort({0xAA, 0xBB});
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(serial.Receive(strRx, true, 5, 100), 2);
    EXPECT_GE(MillisecondsSince(start), 100.0);
    EXPECT_EQ(ToBytes(strRx), (std::vector<uint8_t>{0xAA, 0xBB}));

    // A text that already holds the expected length wants nothing more.
    strRx = "abcdef";
    pty.WriteToPort({0x31});
    // The text has six characters and three are expected, so the waiting byte is not taken and the
    // result is the same -12 as for silence.
    EXPECT_EQ(serial.Receive(strRx, true, 3, 50), -12);
    EXPECT_EQ(strRx, "abcdef");
}

TEST(SerialPort, ReceiveTextModeAndVanishedPort)
{
    PtyPair pty;
    SerialInterface serial;
    ASSERT_EQ(serial.Open(pty.SlavePath(), eBAUDRATE_115200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);

    // Text mode: up to the first zero byte, trimmed, each byte one character.
    pty.WriteToPort({' ', 'O', 'K', 0xE9, ' ', 0x00, 'x', 'y'});
    wxString strRx = ">";
    // The result counts the raw bytes taken from the port, all 8 of them, although just "OK" and
    // 0xE9 reach the text. The expected 9 again includes the ">" already present.
    EXPECT_EQ(serial.Receive(strRx, false, 9, 200), 8);
    // Trimming applies to the received part: the space between ">" and "OK" is gone and the old
    // text is kept. 0xE9 stays one character.
    EXPECT_EQ(strRx, wxString(">OK") + wxUniChar(0xE9));

    // The far end goes away (an adapter pulled out): reads and writes say
    // so at once, and keep saying so, instead of timing out.
    pty.CloseMaster();
    strRx.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(serial.Receive(strRx, true, 1, 1000), eSERIAL_PORT_LOST);
    EXPECT_EQ(serial.Receive(strRx, true, 0, 0), eSERIAL_PORT_LOST);
    EXPECT_EQ(serial.Send("abc", 1000), eSERIAL_PORT_LOST);
    EXPECT_EQ(serial.SendRepeated("abc", nullptr, nullptr, nullptr, 1000, 5), eSERIAL_PORT_LOST);
    // Waiting out the given time-outs would take 1 s for the first Receive, 1 s for Send and up to
    // 5 s for the five attempts, so under 100 ms shows that the loss was noticed without waiting.
    EXPECT_LT(MillisecondsSince(start), 100.0);
    EXPECT_TRUE(strRx.empty());

    // A closed port reads and writes nothing.
    serial.Close(true);
    // After Close the special code for a lost port is gone: Receive reports silence and Send
    // reports zero bytes.
    EXPECT_EQ(serial.Receive(strRx, true, 1, 10), -12);
    EXPECT_EQ(serial.Send("abc"), 0);
}

TEST(SerialPort, ShortFramesGoOutAtTheHighestRates)
{
    // 9 bytes at 460800 and 921600 baud compute to a 0 ms time-out.
    const std::vector<uint8_t> aFrame = {0x1E, 0x1E, 0x00, 0x07, 0x11, 0x02, 0x00, 0x00, 0x14};
    // At ten bits a byte the frame takes about 0.8 ms at 115200 baud and about 0.1 ms at 921600.
    // The lower rate is here for comparison.
    for (int nBaud : {eBAUDRATE_460800, eBAUDRATE_921600, eBAUDRATE_115200})
    {
        PtyPair pty;
        SerialInterface serial;
        // The index is stored as well as passed to Open, so the two agree whichever of them the
        // computed time-out is taken from.
        serial.SetBaudRateIndex(nBaud);
        ASSERT_EQ(serial.Open(pty.SlavePath(), nBaud, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);
        // The last argument 0 asks for the computed time-out. Even when that rounds down to 0 ms,
        // the complete frame has to be written.
        EXPECT_EQ(serial.Send(SerialBytesToString(aFrame.data(), aFrame.size()), 0), 9) << nBaud;
        EXPECT_EQ(pty.ReadFromPort(9), aFrame) << nBaud;
    }
}

TEST(SerialPort, SendRefusesCharactersThatAreNotBytes)
{
    PtyPair pty;
    SerialInterface serial;
    ASSERT_EQ(serial.Open(pty.SlavePath(), 7, 1, 0, 0), 0);
    EXPECT_EQ(serial.Send(wxString("ab") + wxUniChar(0x20AC)), -11);
    // The "a" and "b" in front of the bad character must not go out either, so the text has to be
    // checked as a whole before the first byte is written.
    EXPECT_TRUE(pty.ReadFromPort(1, 50).empty());
}

TEST(SerialPort, BaudRateChangeAndSettingsComparison)
{
    PtyPair pty;
    SerialInterface serial;
    ASSERT_TRUE(serial.SetParityIndex(ePARITY_ODD));
    ASSERT_EQ(serial.Open(pty.SlavePath(), 7, 1, 2, 0), 0);

    // -9 means no difference and 1 means at least one. An argument of -1 leaves its item out of
    // the comparison, so four of them find no difference.
    EXPECT_EQ(serial.CompareSettings(7, 1, 2, 0), -9);
    EXPECT_EQ(serial.CompareSettings(-1, -1, -1, -1), -9);
    EXPECT_EQ(serial.CompareSettings(-1, 0, -1, -1), 1);
    EXPECT_EQ(serial.CompareSettings(3, -1, -1, -1), 1);

    // The three outcomes: the rate is already set (-7), the rate is not in the table (-6), or the
    // new rate itself on success.
    EXPECT_EQ(serial.SetBaudRate(115200), -7);
    EXPECT_EQ(serial.SetBaudRate(12345), -6);
    EXPECT_EQ(serial.SetBaudRate(9600), 9600);
    // The stored index follows the port; otherwise a later Reopen would go back to the old rate.
    EXPECT_EQ(serial.GetBaudRateIndex(), eBAUDRATE_9600);
    const termios tio = pty.SlaveSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD), tcflag_t(PARENB | PARODD));   // the rest stays
}

TEST(SerialPort, OpenPortTakesNewSettingsAtOnceAndKeepsThem)
{
    PtyPair pty;
    SerialInterface serial;
    // All four values are valid, so -2 is due to the closed port, and the stored rate must stay at
    // its default.
    EXPECT_EQ(serial.SetOpenPortSettings(eBAUDRATE_57600, eDATABITS_8, ePARITY_EVEN, eSTOPBITS_2), -2);
    EXPECT_EQ(serial.GetBaudRateIndex(), eBAUDRATE_DEFAULT);
    ASSERT_EQ(serial.Open(pty.SlavePath(), eBAUDRATE_115200, eDATABITS_8, ePARITY_NONE, eSTOPBITS_1), 0);

    // An index outside its table changes neither the port nor the settings.
    struct Case
    {
        int baud, data, parity, stop;
        int result;
    };
    // The valid indexes beside the bad one ask for another rate, parity or number of stop bits
    // than the port has, so settings applied halfway would show. The codes belong to the call: -6
    // means the stop bits index here, but an unknown rate in SetBaudRate and no terminal in Open.
    const Case refused[] = {
        {11, 1, 1, 1, -3}, {6, 1, 3, 1, -4}, {6, 2, 1, 1, -5}, {6, 1, 1, 2, -6}, {-1, 1, 1, 1, -3}};
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(serial.SetOpenPortSettings(c.baud, c.data, c.parity, c.stop), c.result);
        EXPECT_EQ(serial.GetBaudRate(), 115200);
        EXPECT_EQ(serial.GetFramingString(), "8N1");
        const termios tio = pty.SlaveSettings();
        EXPECT_EQ(cfgetospeed(&tio), speed_t(B115200));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    }

    EXPECT_EQ(serial.SetOpenPortSettings(eBAUDRATE_57600, eDATABITS_8, ePARITY_EVEN, eSTOPBITS_2), 0);
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_EQ(serial.GetBaudRate(), 57600);
    EXPECT_EQ(serial.GetFramingString(), "8E2");
    const termios tio = pty.SlaveSettings();
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B57600));
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B57600));
    // PARODD is in the mask but not in the expected value, so the parity has to be even and not
    // just switched on.
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), tcflag_t(CS8 | PARENB | CSTOPB));
    EXPECT_EQ(tio.c_cc[VMIN], 0);   // still raw and non-blocking
    EXPECT_EQ(tio.c_lflag & ICANON, 0u);
}

// ---------------------------------------------------------------------------
// Port list

TEST(SerialPortList, EnumerationFindsCandidatesAndSelects)
{
    PtyPair ptyA, ptyB;
    // The candidate list is static and shared by all SerialInterface objects, so entries left by
    // another test would change the counts below.
    SerialInterface::ClearCandidatePortPaths();
    SerialInterface::AddCandidatePortPath(ptyB.SlavePath());
    SerialInterface::AddCandidatePortPath("/dev/pts/no-such-port");
    SerialInterface::AddCandidatePortPath(ptyA.SlavePath());
    SerialInterface::AddCandidatePortPath(ptyA.SlavePath());   // listed once

    SerialInterface serial;
    // Four paths were added: the missing one is dropped and the repeated one counts once, which
    // leaves 2.
    ASSERT_EQ(serial.EnumerateSerialPorts(true), 2);
    EXPECT_EQ(serial.GetNumberOfAvailableSerialPorts(), 2);
    EXPECT_FALSE(serial.IsOpen());
    const wxString strNameA = GetPortNameFromPath(ptyA.SlavePath());
    const wxString strNameB = GetPortNameFromPath(ptyB.SlavePath());
    // The system assigns the terminal numbers, so which port sorts first is known only at run
    // time. The expected order comes from the same comparison that sorts the list.
    const bool bAFirst = ComparePortNames(ptyA.SlavePath(), ptyB.SlavePath()) < 0;
    EXPECT_EQ(serial.GetAvailableSerialPortName(0), bAFirst ? strNameA : strNameB);
    EXPECT_EQ(serial.GetAvailableSerialPortName(1), bAFirst ? strNameB : strNameA);
    EXPECT_EQ(serial.GetAvailableSerialPortName(2), "");
    EXPECT_EQ(serial.GetAvailableSerialPortName(-1), "");
    // The true passed to EnumerateSerialPorts selects a port, here the first one in the list.
    EXPECT_EQ(serial.GetSerialPortIndex(), 0);

    // Selection by name is exact and case-sensitive.
    EXPECT_TRUE(serial.SetSerialPortByName(strNameB));
    EXPECT_EQ(serial.GetSerialPortName(), strNameB);
    EXPECT_EQ(serial.GetSerialPortPath(), ptyB.SlavePath());
    // A refused name or index keeps the earlier selection, which is checked after the four
    // refusals.
    EXPECT_FALSE(serial.SetSerialPortByName(strNameB.Upper()));
    EXPECT_FALSE(serial.SetSerialPortByName(""));
    EXPECT_FALSE(serial.SetSerialPortByIndex(-1));
    EXPECT_FALSE(serial.SetSerialPortByIndex(2));
    EXPECT_EQ(serial.GetSerialPortName(), strNameB);
    EXPECT_TRUE(serial.SetSerialPortByIndex(bAFirst ? 0 : 1));
    EXPECT_EQ(serial.GetSerialPortName(), strNameA);

    // Reopen uses the selection and the stored settings.
    serial.SetBaudRateIndex(eBAUDRATE_4800);
    serial.SetDataBitsIndex(eDATABITS_7);
    ASSERT_TRUE(serial.Reopen());
    const termios tio = ptyA.SlaveSettings();
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B4800));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS7));
    // Reopen on a port that is already open succeeds too.
    EXPECT_TRUE(serial.Reopen());
    serial.Close(false);

    // Without the flag the selection stays, even when its port has gone.
    SerialInterface::ClearCandidatePortPaths();
    EXPECT_EQ(serial.EnumerateSerialPorts(false), 0);
    EXPECT_EQ(serial.GetSerialPortName(), strNameA);
    // The selection is kept by path, so the name survives while the index, a position in the now
    // empty list, becomes -1.
    EXPECT_EQ(serial.GetSerialPortIndex(), -1);
}

// What a technician sees of four ports: one free, one locked by another
// program, one in use by another instance, one only root may open.  Each
// listed port as "name access open-result failure-access", after the port
// selected first.
std::string DescribePorts()
{
    SerialInterface serial;
    const int nPorts = serial.EnumerateSerialPorts(true);
    std::string strOut = "selected " + serial.GetSerialPortName().ToStdString() + "\n";
    for (int i = 0; i < nPorts; ++i)
    {
        serial.SetSerialPortByIndex(i);
        const int nOpen = serial.Open(serial.GetSerialPortPath(), 7, 1, 0, 0);
        // Prints the access found while listing next to the one found by the failed open, so a
        // disagreement between the two shows up in the comparison.
        strOut += wxString::Format("%s %d %d %d\n", serial.GetAvailableSerialPortName(i),
                                   serial.GetAvailableSerialPortAccess(i), nOpen, serial.GetOpenFailureAccess())
                      .ToStdString();
        // Open on an open object returns 0 without looking at the new path, so without this Close
        // the next port would be reported as opened.
        serial.Close(false);
    }
    return strOut;
}

TEST(SerialPortList, PortsRefusedOrInUseAreListedWithTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    PtyPair ptyLocked, ptyHeld, ptyRootOnly, ptyFree;   // the usable port last
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of this process.
    const int nLockFd = ::open(ptyLocked.SlavePath().fn_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nLockFd, 0);
    // The lock belongs to this open descriptor, so it stays in force until the close at the end,
    // through both runs of DescribePorts.
    ASSERT_EQ(::flock(nLockFd, LOCK_EX), 0);
    SerialInterface other;
    ASSERT_EQ(other.Open(ptyHeld.SlavePath(), 7, 1, 0, 0), 0);
    // Everyone may open these three, so for them the other user meets a lock and not a permission
    // error. That keeps "in use" apart from "denied".
    for (const PtyPair* pPty : {&ptyFree, &ptyLocked, &ptyHeld})
        ASSERT_EQ(::chmod(pPty->SlavePath().fn_str(), 0666), 0);
    ASSERT_EQ(::chmod(ptyRootOnly.SlavePath().fn_str(), 0600), 0);

    SerialInterface::ClearCandidatePortPaths();
    std::vector<const PtyPair*> aSorted = {&ptyFree, &ptyLocked, &ptyHeld, &ptyRootOnly};
    for (const PtyPair* pPty : aSorted)
        SerialInterface::AddCandidatePortPath(pPty->SlavePath());
    std::sort(aSorted.begin(), aSorted.end(), [](const PtyPair* a, const PtyPair* b) {
        return ComparePortNames(a->SlavePath(), b->SlavePath()) < 0;
    });
    // Builds the text DescribePorts should give. The two users differ in one port: root passes the
    // 0600 mode, anyone else is denied.
    const auto expected = [&](bool bRoot) {
        std::string strOut;
        std::string strSelected;
        for (const PtyPair* pPty : aSorted)
        {
            int nAccess = eSERIAL_ACCESS_OK;
            if (pPty == &ptyLocked || pPty == &ptyHeld)
                nAccess = eSERIAL_ACCESS_IN_USE;
            else if (pPty == &ptyRootOnly && !bRoot)
                nAccess = eSERIAL_ACCESS_DENIED;
            // The first usable port in sorted order is the selected one. For root that can be the
            // free or the root-only port, for the other user just the free one.
            if (nAccess == eSERIAL_ACCESS_OK && strSelected.empty())
                strSelected = GetPortNameFromPath(pPty->SlavePath()).ToStdString();
            const int nOpen = nAccess == eSERIAL_ACCESS_OK ? eSERIAL_OK : eSERIAL_OPEN_FAILED;
            strOut += wxString::Format("%s %d %d %d\n", GetPortNameFromPath(pPty->SlavePath()), nAccess, nOpen,
                                       nAccess)
                          .ToStdString();
        }
        return "selected " + strSelected + "\n" + strOut;
    };

    EXPECT_EQ(DescribePorts(), expected(true));
    // The same function runs again under another user, with the same candidates and the locks
    // still held.
    EXPECT_EQ(RunAsNobody(DescribePorts), expected(false));
    SerialInterface::ClearCandidatePortPaths();
    ::close(nLockFd);
}

TEST(SerialPortList, EnumerationLeavesPortsAsTheyWere)
{
    // A terminal in someone else's use, with its own settings and unread data.
    PtyPair pty;
    termios before = pty.SlaveSettings();
    cfsetspeed(&before, B4800);
    before.c_lflag |= ICANON | ECHO;
    before.c_oflag |= OPOST;
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &before), 0);
    // Read back because tcsetattr may succeed without taking over every flag; the comparison needs
    // what the terminal really holds.
    before = pty.SlaveSettings();
    // In ICANON mode input becomes readable once a line is complete, so the newline is needed for
    // the poll below.
    pty.WriteToPort({'h', 'i', '\n'});

    SerialInterface::ClearCandidatePortPaths();
    SerialInterface::AddCandidatePortPath(pty.SlavePath());
    SerialInterface serial;
    ASSERT_EQ(serial.EnumerateSerialPorts(false), 1);
    SerialInterface::ClearCandidatePortPaths();

    const termios after = pty.SlaveSettings();
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    pollfd pfd{pty.Slave(), POLLIN, 0};
    // Checked before reading because a read on an empty terminal could block for good.
    ASSERT_EQ(poll(&pfd, 1, 500), 1) << "the unread line was purged";
    char aLine[8] = {};
    // The three bytes are 'h', 'i' and the newline; a canonical read hands over the line with its
    // end.
    EXPECT_EQ(read(pty.Slave(), aLine, sizeof aLine), 3);
}

// ---------------------------------------------------------------------------
// Repeated sending on the worker thread

namespace
{
// A joinable worker that sends only after its deletion was requested, so SendRepeated meets the
// request on entry and not at some random moment.
class DeletedWorker : public wxThread
{
public:
    DeletedWorker(SerialInterface& serial, bool bPassSelf)
        : wxThread(wxTHREAD_JOINABLE), m_serial(serial), m_bPassSelf(bPassSelf)
    {
    }
    // Starts at 0, which differs from the expected -13, so a worker that never got to the call is
    // noticed.
    std::atomic<long> m_lResult{0};

protected:
    ExitCode Entry() override
    {
        // TestDestroy turns true once Delete has been called from the other thread.
        while (!TestDestroy())
            wxMilliSleep(1);
        // Given no thread, SendRepeated has to find the calling wxThread by itself and honour its
        // deletion just the same.
        m_lResult = m_serial.SendRepeated("abc", m_bPassSelf ? this : nullptr, nullptr, nullptr, 0, 1);
        return nullptr;
    }

private:
    // Held by reference, so the port object must outlive the thread; the test declares it before
    // the worker.
    SerialInterface& m_serial;
    bool m_bPassSelf;
};
}  // namespace

TEST(SerialSendRepeated, CountsAndMainThread)
{
    PtyPair pty;
    SerialInterface serial;
    ASSERT_EQ(serial.Open(pty.SlavePath(), 7, 1, 0, 0), 0);
    // Fewer than one attempt is refused with -1, which differs from the 0 for an empty text that
    // was sent as asked.
    EXPECT_EQ(serial.SendRepeated("abc", nullptr, nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(serial.SendRepeated("abc", nullptr, nullptr, nullptr, 0, -3), -1);
    EXPECT_EQ(serial.SendRepeated("", nullptr, nullptr, nullptr, 0, 1), 0);
    // No thread is given and the caller is the main thread, so there is no deletion to look for
    // and the text goes out normally.
    EXPECT_EQ(serial.SendRepeated("abc", nullptr, nullptr, nullptr, 0, 1), 3);
    EXPECT_EQ(pty.ReadFromPort(3), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(SerialSendRepeated, StopsWhenTheWorkerIsDeleted)
{
    for (bool bPassSelf : {true, false})
    {
        SCOPED_TRACE(bPassSelf ? "thread given" : "calling thread");
        PtyPair pty;
        SerialInterface serial;
        ASSERT_EQ(serial.Open(pty.SlavePath(), 7, 1, 0, 0), 0);
        DeletedWorker worker(serial, bPassSelf);
        ASSERT_EQ(worker.Run(), wxTHREAD_NO_ERROR);
        // Delete on a joinable thread also waits for it to finish, so the result read next is
        // final.
        worker.Delete();
        EXPECT_EQ(worker.m_lResult.load(), -13);
        // The deletion has to be noticed before the first attempt, so not one byte may reach the
        // line.
        EXPECT_TRUE(pty.ReadFromPort(1, 50).empty());
    }
}
