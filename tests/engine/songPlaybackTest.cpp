// A small song played through the row and tick passes, followed per tick as
// (tick, row, order, period, volume) rows.
#include "engine/channel.h"
#include "song/song.h"
#include "tests/support/songBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace zym::detail;

using namespace testsong;

namespace {

using TickRow = std::array<int32_t, 5>;  // tick, row, order, period, volume

TEST(SongPlayback, RowsEffectsDelayAndWrapTickByTick) {
    SongRecipe recipe;
    recipe.speed = 3;
    recipe.orders = {0, 1};
    recipe.restartPosition = 1;
    recipe.patterns = {
        {{"C-4 01 .. ...", "--- .. .. A02", "--- .. .. EE1"}},
        {{"D-4 .. 20 ...", "--- .. .. 102"}},
    };
    InstrumentRecipe instrument;
    instrument.samples = {{std::vector<int16_t>(16, 1000)}};
    instrument.samples[0].volume = 48;
    recipe.instruments = {instrument};
    SongPointer song = makeSong(recipe);

    const std::vector<TickRow> expected = {
        {0, 0, 0, 4608, 48},  // C-4 with instrument 1: the sample's volume
        {1, 0, 0, 4608, 48}, {2, 0, 0, 4608, 48}, {0, 1, 0, 4608, 48},  // A02 slides on later ticks only
        {1, 1, 0, 4608, 46}, {2, 1, 0, 4608, 44}, {0, 2, 0, 4608, 44},  // EE1 at speed 3: the row lasts 6 ticks
        {1, 2, 0, 4608, 44}, {2, 2, 0, 4608, 44}, {3, 2, 0, 4608, 44}, {4, 2, 0, 4608, 44},
        {5, 2, 0, 4608, 44}, {0, 0, 1, 4480, 16},  // D-4 without instrument, volume column 0x20
        {1, 0, 1, 4480, 16}, {2, 0, 1, 4480, 16}, {0, 1, 1, 4480, 16},  // 102: the period falls by 8 per later tick
        {1, 1, 1, 4472, 16}, {2, 1, 1, 4464, 16}, {0, 0, 1, 4480, 16},  // past the last position: the restart position
    };
    std::vector<TickRow> played;
    for (const TickState& state : runTicks(song.get(), int(expected.size())))
        played.push_back({state.tick, state.row, state.order, state.channels[0].period, state.channels[0].volume});
    EXPECT_EQ(played, expected);
}

}  // namespace
