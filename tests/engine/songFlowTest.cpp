// The song-wide effects followed through the rows they move to: jumps,
// breaks, pattern loops, pattern delay, speed and tempo, global volume.
#include "engine/channel.h"
#include "tests/engine/effectsFixture.h"

#include <gtest/gtest.h>

#include <utility>

using namespace zym::detail;

using namespace testsong;
using effects::play;
using effects::songOf;
using effects::Step;

namespace {

using Position = std::pair<int32_t, int32_t>;  // order, row

// The (order, row) of every row played, in the order played.
std::vector<Position> rowsPlayed(const std::vector<Step>& steps) {
    std::vector<Position> rows;
    // A row is counted once, at its tick 0. The ticks of a delayed row run on past the speed
    // instead of returning to 0, so such a row still gives one entry.
    for (const Step& step : steps)
        if (step.state.tick == 0) rows.push_back({step.state.order, step.state.row});
    return rows;
}

// Patterns of `rows` rows each, with cell text placed at (pattern, row).
struct Placed {
    int pattern;
    int row;
    std::string text;
};
SongRecipe flowSong(int patternCount, int rows, std::vector<uint8_t> orders, std::vector<Placed> cells,
                    int16_t channels = 1) {
    SongRecipe recipe = songOf({}, 1, channels);
    recipe.orders = std::move(orders);
    // Each row gets an empty string first, because the placements below write by index and would
    // run past an empty vector. A placement must therefore stay below both given counts.
    recipe.patterns.assign(size_t(patternCount), PatternRecipe{std::vector<std::string>(size_t(rows)), rows});
    for (const Placed& cell : cells) recipe.patterns[size_t(cell.pattern)].rows[size_t(cell.row)] = cell.text;
    return recipe;
}

// The row count is passed on as a number of ticks, which fits only because flowSong sets speed 1;
// at speed 3 the same call would return a third as many rows.
std::vector<Position> walk(const SongRecipe& recipe, int rows) {
    SongPointer song = makeSong(recipe);
    return rowsPlayed(play(song.get(), rows));
}

TEST(SongFlow, BreaksAndJumpsLandOnTheirRowAndOrder) {
    struct Case {
        const char* what;
        SongRecipe recipe;
        std::vector<Position> expected;
    };
    const Case cases[] = {
        {"D12 breaks to row 12 of the next order",
         flowSong(2, 16, {0, 1}, {{0, 1, "--- .. .. D12"}}),
         {{0, 0}, {0, 1}, {1, 12}, {1, 13}}},
        {"D70 reads as 70, above 63: row 0",
         flowSong(2, 16, {0, 1}, {{0, 1, "--- .. .. D70"}}),
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"D on the last order goes to order 0, not to the restart position",
         [] {
             SongRecipe s = flowSong(2, 4, {0, 1}, {{1, 1, "--- .. .. D02"}});
             // Set to 1 so that the two possible targets differ: order 0 gives {0, 2}, while the
             // restart position would give {1, 2}.
             s.restartPosition = 1;
             return s;
         }(),
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {0, 2}, {0, 3}}},
        {"B05 with five orders goes to order 0",
         flowSong(1, 4, {0, 0, 0, 0, 0}, {{0, 1, "--- .. .. B05"}}),
         {{0, 0}, {0, 1}, {0, 0}, {0, 1}}},
        {"B02 then D10: order 2 at row 10",
         flowSong(3, 16, {0, 1, 2}, {{0, 0, "--- .. .. B02 | --- .. .. D10"}}, 2),
         {{0, 0}, {2, 10}, {2, 11}}},
        {"D10 then B02: the jump sets the row back to 0",
         flowSong(3, 16, {0, 1, 2}, {{0, 0, "--- .. .. D10 | --- .. .. B02"}}, 2),
         {{0, 0}, {2, 0}, {2, 1}}},
        {"E60 on row 8 and E62 on row 15 play rows 8..15 three times",
         flowSong(1, 17, {0}, {{0, 8, "--- .. .. E60"}, {0, 15, "--- .. .. E62"}}),
         [] {
             // E62 asks for two repeats after the first pass, so rows 8 to 15 appear three times:
             // 8 + 3 * 8 + 1 + 1 = 34 entries.
             std::vector<Position> rows;
             for (int r = 0; r < 8; ++r) rows.push_back({0, r});
             for (int pass = 0; pass < 3; ++pass)
                 for (int r = 8; r < 16; ++r) rows.push_back({0, r});
             rows.push_back({0, 16});
             rows.push_back({0, 0});
             return rows;
         }()},
        {"a loop without a start mark goes back to row 0",
         flowSong(1, 3, {0}, {{0, 1, "--- .. .. E61"}}),
         {{0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(walk(c.recipe, int(c.expected.size())), c.expected) << c.what;
}

TEST(SongFlow, SpeedAndTempoSetByF) {
    struct Case {
        const char* effect;
        int32_t speed;
        int32_t bpm;
        int32_t samplesPerTick;
    };
    // Parameters up to 1F set the speed and those from 20 the tempo, while the other value keeps
    // its start of 6 or 125. The tick lengths follow 110250 / bpm without the fraction, as in
    // 110250 / 32 = 3445.3 giving 3445. At 126 the exact quotient is 875 but 874 is expected, so
    // the formula can be one off.
    const Case cases[] = {
        {"F00", 0, 125, 882}, {"F1F", 31, 125, 882}, {"F20", 6, 32, 3445},
        {"F7E", 6, 126, 874}, {"FFF", 6, 255, 432},
    };
    for (const Case& c : cases) {
        SongPointer song = makeSong(songOf({std::string("--- .. .. ") + c.effect}));
        const TickState state = play(song.get(), 1)[0].state;
        EXPECT_EQ(state.speed, c.speed) << c.effect;
        EXPECT_EQ(state.bpm, c.bpm) << c.effect;
        EXPECT_EQ(state.samplesPerTick, c.samplesPerTick) << c.effect << ": the same tick's length";
    }
}

TEST(SongFlow, PatternDelayRepeatsTheRowsTicksWithoutReadingItAgain) {
    // At speed 4, EE2 adds two more row lengths: 4 + 2 * 4 = 12 ticks, steps 0 to 11. Row 1 then
    // takes steps 12 to 15 and row 2 begins at step 16, hence 17 ticks.
    SongPointer song = makeSong(songOf({"C-4 01 .. EE2", "--- .. .. A01", ""}, 4));
    std::vector<Step> steps = play(song.get(), 17);
    for (int tick = 0; tick < 12; ++tick) {
        EXPECT_EQ(steps[size_t(tick)].state.row, 0) << tick;
        EXPECT_EQ(steps[size_t(tick)].state.tick, tick);
    }
    EXPECT_EQ(steps[12].state.row, 1);
    EXPECT_EQ(steps[16].state.row, 2) << "the next row has its normal length";
    // A restart would hand the sounding voice over to another slot, so slot 0 on the last delayed
    // tick means a single start.
    EXPECT_EQ(steps[11].voices[0].slot, 0) << "the note was not started again";
}

TEST(SongFlow, GlobalVolumeSetAndSlid) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<int32_t> volumes;  // globalVolume after each tick
    };
    const Case cases[] = {
        {{"--- .. .. G64", "--- .. .. G10"}, {64, 64, 16, 16}},  // G100 is held at 64
        {{"--- .. .. G20", "--- .. .. H31"}, {32, 32, 32, 35}},  // both nibbles: up only
        {{"--- .. .. G20", "--- .. .. H03"}, {32, 32, 32, 29}},  // down
        {{"--- .. .. G3E", "--- .. .. H50"}, {62, 62, 62, 64}},  // up stops at 64
        {{"--- .. .. G02", "--- .. .. H0F"}, {2, 2, 2, 0}},      // down stops at 0
        {{"--- .. .. H02", "--- .. .. H00"}, {64, 62, 62, 60}},  // H00 reuses the memory
    };
    for (const Case& c : cases) {
        // Two ticks per row: entries 0 and 1 belong to the first row, 2 and 3 to the second.
        // Slides run on the later tick only, so H31 leaves entry 2 at 32 and makes entry 3 32 + 3
        // = 35.
        SongPointer song = makeSong(songOf(c.rows, 2));
        std::vector<Step> steps = play(song.get(), 4);
        for (size_t i = 0; i < c.volumes.size(); ++i)
            EXPECT_EQ(steps[i].state.globalVolume, c.volumes[i]) << c.rows[1] << " tick " << i;
    }
}

TEST(SongFlow, SetGlobalVolumeReachesOnlyItsOwnChannelAtOnce) {
    // Channel 0 has had its turn in the row when channel 1 sets the global volume.
    SongPointer song = makeSong(songOf({"C-4 01 | C-4 01", "--- | --- .. .. G00"}, 2, 2));
    std::vector<Step> steps = play(song.get(), 4);
    // Channel 1 works out its voice volume after reading G00, so it falls silent on the same tick.
    EXPECT_EQ(steps[2].voices[1].volume, 0);
    EXPECT_EQ(steps[2].voices[0].volume, 127);
    EXPECT_EQ(steps[3].voices[0].volume, 127) << "no volume change on channel 0 yet";
}

}  // namespace
