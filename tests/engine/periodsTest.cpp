// Both period scales against their check values.
#include "engine/periods.h"

#include <gtest/gtest.h>

using namespace zym::detail;

namespace {

struct PeriodCase {
    int32_t note;
    int32_t fineTune;
    int32_t period;
};

TEST(Periods, LinearScale) {
    const PeriodCase cases[] = {
        {48, 0, 4608},    {48, 127, 4545},                            // 127 / 2 truncates to 63
        {48, -128, 4672}, {48, -16, 4616},           {48, -1, 4608},  // -1 / 2 truncates towards zero, not down
        {0, 0, 7680},     {255, 0, 7680 - 64 * 255},
    };
    for (const PeriodCase& c : cases)
        EXPECT_EQ(linearPeriod(c.note, c.fineTune), c.period) << c.note << "," << c.fineTune;
}

TEST(Periods, AmigaScale) {
    const PeriodCase cases[] = {
        {48, 0, 1712},   {47, 0, 1813},    {49, 0, 1615},
        {0, 0, 27392},   {48, 16, 1700},    // a fraction of the way to note 49
        {48, -16, 1724},                    // a fraction of the way to note 47
        {48, 127, 1616}, {48, -128, 1813},  // a whole semitone down
        {0, -64, 28161},                    // note 0 with a negative fine-tune uses the distance to note 1
    };
    for (const PeriodCase& c : cases)
        EXPECT_EQ(amigaPeriod(c.note, c.fineTune), c.period) << c.note << "," << c.fineTune;
}

}  // namespace
