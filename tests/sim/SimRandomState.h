// A seeded random clock state: every record of the simulator's store set to a
// value the clock may report and the program may keep, so that a test can run
// the program against a clock that is not at the simulator's defaults.
//
// "In range" means: the program accepts the response (its checks on reading),
// the Device's validating setters accept the value, and a page can show it.
// Combinations a page cannot show (Galileo on a receiver without it, ...)
// are left out here; the round-trip test lists what may still differ and
// why.
//
// The clock port the PC is cabled to keeps the link's own settings (as a real
// clock's must, or the PC could not be talking to it).
#pragma once

#include <cstdint>

class ClockSimulator;

struct SimRandomStateOptions
{
    long linkBaudIndex = 7;   // BaudRateIndex of the PC link (7: 115200)
    int linkDataBits = 1;     // DataBitsIndex (1: 8 bits)
    int linkStopBits = 0;     // StopBitsIndex (0: 1 stop bit)
    int linkParity = 0;       // ParityIndex (0: none)
};

// Sets every field of the simulator's store from `seed`; the same seed gives
// the same state.  Returns false when a field could not be set (a name the
// store no longer has), which a test should treat as a failure.
bool SetRandomClockState(ClockSimulator& sim, uint32_t seed,
                         const SimRandomStateOptions& options = SimRandomStateOptions());
