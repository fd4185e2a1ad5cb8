#include "SimRandomState.h"

#include "ClockSimulator.h"

#include <random>
#include <string>

namespace
{
class Draw
{
public:
    explicit Draw(uint32_t seed) : m_engine(seed) {}

    // Whole number from lo to hi, both included.
    int64_t Int(int64_t lo, int64_t hi)
    {
        // Done by hand: the standard distributions may differ between
        // libraries, and a seed must name the same state everywhere.
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        const uint64_t raw = (static_cast<uint64_t>(m_engine()) << 32) | m_engine();
        return lo + static_cast<int64_t>(span == 0 ? raw : raw % span);
    }
    bool Coin() { return Int(0, 1) == 1; }
    double Float(double lo, double hi)
    {
        return lo + (hi - lo) * static_cast<double>(Int(0, 1000000)) / 1000000.0;
    }
    // Printable ASCII, blanks included.
    std::string Text(size_t minLength, size_t maxLength)
    {
        std::string text;
        const size_t n = static_cast<size_t>(Int(static_cast<int64_t>(minLength), static_cast<int64_t>(maxLength)));
        for (size_t i = 0; i < n; ++i)
            text.push_back(static_cast<char>(Int(0x20, 0x7E)));
        return text;
    }

    // Characters of the clock's Windows-1252 texts: printable ASCII and the
    // upper half's characters, the euro sign among them.
    std::string Cp1252Text(size_t maxLength)
    {
        std::string text;
        const size_t n = static_cast<size_t>(Int(0, static_cast<int64_t>(maxLength)));
        for (size_t i = 0; i < n; ++i)
        {
            const int64_t c = Int(0, 8) == 0 ? Int(0xA0, 0x100) : Int(0x20, 0x7E);
            text.push_back(static_cast<char>(c == 0x100 ? 0x80 : c));
        }
        return text;
    }

private:
    std::mt19937 m_engine;
};

struct Setter
{
    ClockSimulator& sim;
    bool ok = true;
    void Num(const std::string& name, double value) { ok = sim.SetField(name, value) && ok; }
    void Text(const std::string& name, const std::string& text) { ok = sim.SetText(name, text) && ok; }
};

// A firmware version the program accepts against its minimum
// major.minor.0: a release build of the minimum, or anything newer.
void Version(Setter& set, Draw& draw, const std::string& record, int minMajor, int minMinor)
{
    int major = static_cast<int>(draw.Int(minMajor, minMajor + 2));
    int minor = static_cast<int>(draw.Int(major == minMajor ? minMinor : 0, 99));
    int build = (major == minMajor && minor == minMinor) ? 0 : static_cast<int>(draw.Int(0, 99));
    set.Num(record + ".Major", major);
    set.Num(record + ".Minor", minor);
    set.Num(record + ".Build", build);
}

// Pulse time and width in hundredths for a programmable pulse mode, within
// the ranges the program allows for that mode.
void PulseTimes(Draw& draw, int mode, uint64_t* time, uint64_t* width)
{
    switch (mode)
    {
    case 1:
        *time = static_cast<uint64_t>(draw.Int(100, 6000000));
        *width = static_cast<uint64_t>(draw.Int(1, std::min<int64_t>(60000, std::max<int64_t>(1, *time / 2))));
        return;
    case 2:
        *time = static_cast<uint64_t>(draw.Int(0, 359900));
        *width = static_cast<uint64_t>(draw.Int(1, 60000));
        return;
    case 3:
        *time = static_cast<uint64_t>(draw.Int(0, 8639999));
        *width = static_cast<uint64_t>(draw.Int(1, 60000));
        return;
    case 4:
        *time = static_cast<uint64_t>(draw.Int(0, 3162239999LL));
        *width = 1;
        return;
    default:
        *time = 0;
        *width = 1;
        return;
    }
}

void PulseOutput(Setter& set, Draw& draw, int output, int mode)
{
    const std::string record = "PulseOutput[" + std::to_string(output) + "]";
    uint64_t time = 0;
    uint64_t width = 1;
    PulseTimes(draw, mode, &time, &width);
    // Bit 4 is not used by the program; the clock may still hold it.
    const int modeByte = mode | static_cast<int>(draw.Int(0, 15)) << 4;
    set.Num(record + ".ModeByte", modeByte);
    set.Num(record + ".TimeSeconds", static_cast<double>(time / 100));
    set.Num(record + ".TimeHundredths", static_cast<double>(time % 100));
    set.Num(record + ".WidthSeconds", static_cast<double>(width / 100));
    set.Num(record + ".WidthHundredths", static_cast<double>(width % 100));
}
}  // namespace

bool SetRandomClockState(ClockSimulator& sim, uint32_t seed, const SimRandomStateOptions& options)
{
    Draw draw(seed);
    Setter set{sim};

    // Session and identity.
    const int connected = static_cast<int>(draw.Int(0, 1));
    set.Num("ConnectedComPort", connected);
    set.Num("ProtocolVersion", static_cast<double>(draw.Int(19, 400)));
    Version(set, draw, "FirmwareVersion", 1, 16);
    Version(set, draw, "PrimaryFirmwareVersion", 1, 16);
    Version(set, draw, "SecondaryFirmwareVersion", 1, 13);
    set.Num("ModelVersion", static_cast<double>(draw.Int(0, 1)));
    set.Text("SerialNumber", draw.Text(1, 9));
    set.Num("OscillatorType", static_cast<double>(draw.Int(0, 2)));
    for (int i = 0; i < 13; ++i)
        set.Num("HoldoverTable.Term" + std::to_string(i), draw.Float(-1000.0, 1000.0));
    set.Num("HoldoverTable.Base", draw.Float(0.0, 10.0));
    set.Text("VersionDate", draw.Text(12, 12));

    // The receiver: the newer kind (Galileo offered), an older one of the
    // same kind, or one of the other kind.
    const int receiver = static_cast<int>(draw.Int(0, 2));
    set.Num("GNSSReceiverInfo.Kind", receiver == 2 ? static_cast<double>(draw.Int(1, 3)) : 0);
    if (receiver == 0)
        set.Text("GNSSReceiverInfo.FirmwareText",
                 std::to_string(draw.Int(3, 9)) + "." + std::to_string(draw.Int(10, 99)) + draw.Text(0, 3));
    else if (receiver == 1)
        set.Text("GNSSReceiverInfo.FirmwareText",
                 std::to_string(draw.Int(1, 2)) + "." + std::to_string(draw.Int(10, 99)));
    else
        set.Text("GNSSReceiverInfo.FirmwareText", draw.Text(30, 30));
    set.Text("GNSSReceiverInfo.HardwareText", draw.Text(0, 22));

    // GNSS sources: at least one named source, Galileo never alone (also on
    // a receiver that lacks it, which the clock may still report); the bits
    // without a name may be anything.
    int mask = 0;
    do
    {
        mask = static_cast<int>(draw.Int(0, 15));
    } while (mask == 0 || mask == 0x04);
    mask |= static_cast<int>(draw.Int(0, 15)) << 4;
    set.Num("GNSSSource.Parameter", static_cast<double>(draw.Int(0, 255)));
    set.Num("GNSSSource.Mask", mask);

    // Front panel, local time, daylight saving.
    // Backlight: Off, On, Auto, or a value between that the choice shows as Off.
    const int64_t backlight = draw.Int(0, 3);
    set.Num("LCDBacklight", backlight == 0 ? 0 : backlight == 1 ? 254 : backlight == 2 ? 30 : draw.Int(1, 29));
    set.Num("CDisplayFormat", static_cast<double>(draw.Int(0, 2)));
    set.Num("KeylockMode", static_cast<double>(draw.Int(0, 2)));
    set.Num("LocalOffset", static_cast<double>(draw.Int(-720, 720)));
    set.Num("DST.Mode", static_cast<double>(draw.Int(0, 2)));
    for (const char* rule : {"Start", "Stop"})
    {
        const std::string r = std::string("DST.") + rule;
        set.Num(r + "DayOfWeek", static_cast<double>(draw.Int(0, 6)));
        set.Num(r + "Minute", static_cast<double>(draw.Int(0, 1439)));
        set.Num(r + "Month", static_cast<double>(draw.Int(0, 11)));
        set.Num(r + "Week", static_cast<double>(draw.Int(0, 5)));
    }

    // Reception, antenna, event input, out-of-lock detection.
    set.Num("OutOfLockTime", draw.Coin() ? 0 : static_cast<double>(draw.Int(1, 5940)));
    set.Num("TimeQuality", draw.Float(0.0, 1000.0));
    set.Num("CableDelay.Parameter", static_cast<double>(draw.Int(0, 255)));
    set.Num("CableDelay.Nanoseconds", static_cast<double>(draw.Int(0, 999999)));
    set.Num("EventInput.EventTimeReference", static_cast<double>(draw.Int(0, 1)));
    set.Num("EventInput.EventMode", static_cast<double>(draw.Int(0, 1)));
    set.Num("EventInput.MonitorTimeReference", static_cast<double>(draw.Int(0, 1)));
    set.Num("EventInput.Reserved", static_cast<double>(draw.Int(0, 255)));
    set.Num("AntennaVoltage.Parameter", static_cast<double>(draw.Int(0, 255)));
    // Mostly whole hundredths of a volt (the float nearest), sometimes finer.
    set.Num("AntennaVoltage.Volts", draw.Coin() ? static_cast<double>(static_cast<float>(draw.Int(100, 600) / 100.0))
                                                : draw.Float(1.0, 6.0));

    // Options board and power supply.
    const int64_t boardType = draw.Int(0, 7);
    set.Num("AuxBoard.Type", static_cast<double>(boardType));
    set.Num("AuxBoard.Flags", static_cast<double>(draw.Int(0, 255)));
    set.Num("AuxBoardTimeDeviation", static_cast<double>(draw.Int(-999999, 999999)));
    set.Num("PowerSupply", static_cast<double>(draw.Int(1, 3)));

    // Serial ports and broadcast output; broadcast mode 9 belongs to the
    // time and frequency monitor board, yet a clock may report it with any
    // board.
    for (int port = 0; port < 2; ++port)
    {
        const std::string p = std::to_string(port + 1);
        set.Num("Broadcast.Com" + p + "TimeReference", static_cast<double>(draw.Int(0, 1)));
        set.Num("Broadcast.Com" + p + "Mode", static_cast<double>(draw.Int(0, 9)));
        set.Num("Broadcast.Com" + p + "Reserved", static_cast<double>(draw.Int(0, 0xFFFF)));
        set.Text("CustomBroadcast[" + std::to_string(port) + "]", draw.Cp1252Text(150));

        const std::string record = "ComPort[" + std::to_string(port) + "]";
        set.Num(record + ".Port", port);
        const bool link = port == connected;
        set.Num(record + ".BaudRate", link ? options.linkBaudIndex : static_cast<double>(draw.Int(0, 8)));
        set.Num(record + ".DataBits", link ? options.linkDataBits : static_cast<double>(draw.Int(0, 1)));
        set.Num(record + ".StopBits", link ? options.linkStopBits : static_cast<double>(draw.Int(0, 1)));
        set.Num(record + ".Parity", link ? options.linkParity : static_cast<double>(draw.Int(0, 2)));
    }

    // Outputs and status relay: the IRIG-B output stays in its one mode.
    PulseOutput(set, draw, 1, static_cast<int>(draw.Int(0, 7)));
    PulseOutput(set, draw, 0, 5);
    set.Num("PulseOutput[1].Output", 1);
    set.Num("PulseOutput[0].Output", 0);
    set.Num("RelayConfig", static_cast<double>(draw.Int(0, 15)));

    // Status and performance.
    set.Num("SlewRate.Rate", static_cast<double>(draw.Int(2000, 10000000)));
    set.Num("SlewRate.Limit", static_cast<double>(draw.Int(0, 250000000)));
    set.Num("AccuracyConfidenceFactor", draw.Float(1.0, 6.0));
    set.Num("RunTime.PowerCycles", static_cast<double>(draw.Int(0, 0xFFFF)));
    set.Num("RunTime.Current", static_cast<double>(draw.Int(0, 99999999)));
    set.Num("RunTime.Previous", static_cast<double>(draw.Int(0, 99999999)));
    set.Num("RunTime.Total", static_cast<double>(draw.Int(0, 999999999)));
    set.Num("PowerSupplyVoltage.A", draw.Float(0.0, 30.0));
    set.Num("PowerSupplyVoltage.B", draw.Float(0.0, 30.0));
    set.Num("AntennaStatus.Status", static_cast<double>(draw.Int(0, 5)));
    set.Num("AntennaStatus.Voltage", draw.Float(0.0, 6.0));
    set.Num("AntennaStatus.Current", draw.Float(0.0, 100.0));
    set.Num("Position.Longitude", static_cast<double>(draw.Int(-648000000, 648000000)));
    set.Num("Position.Latitude", static_cast<double>(draw.Int(-324000000, 324000000)));
    set.Num("Position.Elevation", static_cast<double>(draw.Int(-100000, 900000)));
    for (const char* system : {"Gps", "Glonass", "Galileo", "Beidou"})
    {
        set.Num(std::string("Position.") + system + "Satellites", static_cast<double>(draw.Int(0, 20)));
        set.Num(std::string("SignalToNoise.") + system, static_cast<double>(draw.Int(0, 60)));
    }
    set.Num("PositionLearn.Mode", static_cast<double>(draw.Int(0, 5)));
    set.Num("PositionLearn.Count", static_cast<double>(draw.Int(0, 3600)));
    set.Num("PositionLearn.Total", static_cast<double>(draw.Int(0, 3600)));
    set.Num("PositionLock.Mode", static_cast<double>(draw.Int(0, 5)));
    set.Num("PositionLock.Lock", static_cast<double>(draw.Int(0, 3)));
    set.Num("DeviceTime.Seconds", static_cast<double>(draw.Int(0, 999999999)));
    set.Num("DeviceTime.FaultDetail", static_cast<double>(draw.Int(0, 255)));

    // Faults: 0xFFFF is the clock's "none" answer for the mask and latch,
    // which the program reads as another value on purpose.
    set.Num("FaultStatus", static_cast<double>(draw.Int(0, 0xFFFF)));
    set.Num("FaultMask", static_cast<double>(draw.Int(0, 0xFFFE)));
    set.Num("FaultLatch", static_cast<double>(draw.Int(0, 0xFFFE)));

    // Security and spoofing, within the ranges the Security page offers.
    set.Num("SecurityLevel", static_cast<double>(draw.Int(0, 5)));
    set.Num("SpoofState", static_cast<double>(draw.Int(0, 1)));
    set.Num("SpoofStatus.Figure", static_cast<double>(draw.Int(0, 0xFFFF)));
    set.Num("SpoofStatus.Detector", static_cast<double>(draw.Int(0, 1)));
    set.Num("SpoofDetection.Enable", static_cast<double>(draw.Int(0, 1)));
    set.Num("SpoofDetection.Threshold", static_cast<double>(draw.Int(0, 400)));
    set.Num("SpoofAutoRelock", draw.Coin() ? 0 : static_cast<double>(draw.Int(1, 8553600)));
    set.Num("SpoofRelock", static_cast<double>(draw.Int(0, 1)));

    // Now and then a value beyond what a page offers, in a record whose
    // response the program takes as it comes: a spoofing threshold above
    // 400, an automatic re-lock beyond 99 days, a monitor time deviation
    // beyond 999.999 s either way.  Drawn last, so that every other field
    // keeps the value its seed gave it before.
    if (draw.Int(0, 3) == 0)
        set.Num("SpoofDetection.Threshold", static_cast<double>(draw.Int(401, 0xFFFF)));
    if (draw.Int(0, 3) == 0)
        set.Num("SpoofAutoRelock", static_cast<double>(draw.Int(8553601, 0x7FFFFFFF)));
    if (draw.Int(0, 3) == 0)
        set.Num("AuxBoardTimeDeviation", static_cast<double>(draw.Coin() ? draw.Int(1000000, 0x7FFFFFFF)
                                                                         : draw.Int(-0x80000000LL, -1000000)));
    return set.ok;
}
