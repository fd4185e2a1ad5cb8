// Guards for the simulator's random clock states: a round trip against them
// is only as strong as the fields they vary, and a seed must always name the
// same state.
#include "ClockSimulator.h"
#include "SimRandomState.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
TEST(SimRandomStateTest, ASeedNamesOneStateAndEveryWritableFieldVaries)
{
    // Fields the generator holds on purpose: the numbers that name the port
    // or output, and the IRIG-B output's pulse time and width, which its
    // mode has no room for.
    const std::set<std::string> fixed = {
        "ComPort[0].Port",           "ComPort[1].Port",          "PulseOutput[0].Output",
        "PulseOutput[1].Output",     "PulseOutput[0].TimeSeconds", "PulseOutput[0].TimeHundredths",
        "PulseOutput[0].WidthSeconds", "PulseOutput[0].WidthHundredths"};
    std::map<std::string, std::set<std::vector<uint8_t>>> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        ClockSimulator sim;
        ASSERT_TRUE(SetRandomClockState(sim, seed));
        ClockSimulator again;
        ASSERT_TRUE(SetRandomClockState(again, seed));
        const SimRecordStore store = sim.Records();
        for (const SimRecordDef& def : store.Definitions())
        {
            ASSERT_EQ(store.Bytes(def.name), again.Records().Bytes(def.name)) << def.name << " seed " << seed;
            if (def.writeId == 0)
                continue;
            const std::vector<uint8_t> bytes = store.Bytes(def.name);
            for (const SimFieldDef& field : def.fields)
                seen[field.name].insert(std::vector<uint8_t>(bytes.begin() + static_cast<long>(field.offset),
                                                             bytes.begin() + static_cast<long>(field.offset + field.size)));
        }
    }
    for (const auto& field : seen)
    {
        if (fixed.count(field.first) == 0)
        {
            EXPECT_GT(field.second.size(), 1u) << field.first << " never varies";
        }
    }
}
}  // namespace
