// The tick driver's walk through rows and order positions, followed tick by
// tick as (tick, row, order) rows.
#include "engine/tickDriver.h"
#include "song/song.h"
#include "tests/support/songBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace zym::detail;

using namespace testsong;

namespace {

using Position = std::array<int32_t, 3>;  // tick played, row, order

std::vector<Position> positions(const std::vector<TickState>& states) {
    std::vector<Position> walk;
    for (const TickState& state : states) walk.push_back({state.tick, state.row, state.order});
    return walk;
}

// Empty patterns of the given row counts, one channel.
SongRecipe emptySong(std::vector<int32_t> rowCounts, std::vector<uint8_t> orders, int16_t speed) {
    SongRecipe recipe;
    recipe.speed = speed;
    // Order bytes go in unchecked, so a case may name a pattern that was never added; a row count
    // of 0 is passed on as it is too.
    recipe.orders = orders;
    for (int32_t rows : rowCounts) recipe.patterns.push_back({{}, rows});
    return recipe;
}

TEST(TickDriver, WalksRowsAndOrdersAndWrapsToTheRestartPosition) {
    SongRecipe recipe = emptySong({2, 3}, {0, 1, 0}, 3);
    // Differs from 0 so that a wrap to the restart position can be told from a wrap to the start.
    // One pass takes (2 + 3 + 2) * 3 = 21 ticks, and the last two entries lie beyond it.
    recipe.restartPosition = 1;
    SongPointer song = makeSong(recipe);
    const std::vector<Position> expected = {
        {0, 0, 0}, {1, 0, 0}, {2, 0, 0},  // row 0 on tick 0, later ticks on 1 and 2
        {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1},  // next order position, pattern 1
        {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {0, 2, 1}, {1, 2, 1}, {2, 2, 1},
        {0, 0, 2}, {1, 0, 2}, {2, 0, 2},                        // the last order position plays pattern 0 again
        {0, 1, 2}, {1, 1, 2}, {2, 1, 2}, {0, 0, 1}, {1, 0, 1},  // after the last position: the restart position
    };
    EXPECT_EQ(positions(runTicks(song.get(), int(expected.size()))), expected);
}

TEST(TickDriver, PatternDelayLengthensOnlyItsRow) {
    SongPointer song = makeSong(emptySong({3}, {0}, 3));
    EXPECT_EQ(positions(runTicks(song.get(), 4)),
              (std::vector<Position>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}));
    // The delay is counted in extra ticks: 2 * 3 = 6 on top of the speed of 3 gives 9, of which
    // tick 0 has been played and 1 to 8 remain.
    song->patternDelay = 2 * song->speed;  // what EE2 does on the row's first tick
    const std::vector<Position> expected = {
        {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {8, 1, 0},  // 9 ticks
        {0, 2, 0}, {1, 2, 0}, {2, 2, 0},  // normal length again
        {0, 0, 0},
    };
    std::vector<TickState> states = continueTicks(song.get(), int(expected.size()));
    EXPECT_EQ(positions(states), expected);
    // Entry 7 is tick 8, the row's last. A delay still set after it would lengthen row 2 as well.
    EXPECT_EQ(states[7].patternDelay, 0) << "cleared when the row ends";
}

TEST(TickDriver, SpeedZeroReadsARowOnEveryTick) {
    // With speed 0 no row has later ticks, so five ticks are five rows: two of pattern 0, one of
    // pattern 1, then two again from order 0.
    SongPointer song = makeSong(emptySong({2, 1}, {0, 1}, 0));
    const std::vector<Position> expected = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(positions(runTicks(song.get(), 5)), expected);
}

TEST(TickDriver, PendingPositionsAreTakenAtTheNextRowStart) {
    SongPointer song = makeSong(emptySong({4, 2}, {0, 1}, 2));
    runTicks(song.get(), 1);  // row 0, tick 0
    song->nextRow = 3;        // a pattern loop back or forth: same order position
    EXPECT_EQ(positions(continueTicks(song.get(), 3)), (std::vector<Position>{{1, 0, 0}, {0, 3, 0}, {1, 3, 0}}));
    // Row 3 is the last of pattern 0 and would lead to row 0 of order 1 by itself; asking for row
    // 1 shows that the pending row is used.
    song->nextRow = 1;  // a break into order 1
    song->nextOrder = 1;
    EXPECT_EQ(positions(continueTicks(song.get(), 1)), (std::vector<Position>{{0, 1, 1}}));
}

// Positions that would lie outside the song are held inside it.
TEST(TickDriver, HoldsEveryPositionInsideItsPattern) {
    struct Case {
        const char* what;
        SongRecipe recipe;
        int32_t nextRow, nextOrder;  // forced after the first tick, -1 for none
        std::vector<Position> expected;
    };
    SongRecipe restartOut = emptySong({1, 1}, {0, 1}, 1);
    restartOut.restartPosition = 9;
    SongRecipe restartNegative = restartOut;
    restartNegative.restartPosition = -3;
    const Case cases[] = {
        {"a row past the end of a shorter pattern becomes row 0",
         emptySong({4, 2}, {0, 1}, 1),
         3,
         1,
         {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 0, 0}}},
        {"an order past the song's length wraps",
         emptySong({2}, {0, 0}, 1),
         1,
         7,
         {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"an order naming a missing pattern plays one empty row",
         emptySong({2, 1}, {0, 5, 1}, 1),
         -1,
         -1,
         {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 0}}},
        {"a pattern of no rows plays one empty row",
         emptySong({1, 0}, {0, 1}, 1),
         -1,
         -1,
         {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}}},
        {"a restart position past the song's length restarts at 0",
         restartOut,
         -1,
         -1,
         {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}}},
        {"a negative restart position restarts at 0", restartNegative, -1, -1, {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}}},
        {"a song of no orders replays position 0",
         emptySong({2}, {}, 1),
         -1,
         -1,
         {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SongPointer song = makeSong(c.recipe);
        // The first tick comes from runTicks, then the pending fields are overwritten and
        // continueTicks goes on from there, which is why it is asked for one tick fewer. For order
        // 7 in a song of two orders this gives row 1 of order 0: the order wraps and the pending
        // row is kept.
        std::vector<TickState> states = runTicks(song.get(), 1);
        if (c.nextRow >= 0) song->nextRow = c.nextRow;
        if (c.nextOrder >= 0) song->nextOrder = c.nextOrder;
        std::vector<TickState> more = continueTicks(song.get(), int(c.expected.size()) - 1);
        states.insert(states.end(), more.begin(), more.end());
        EXPECT_EQ(positions(states), c.expected) << c.what;
        // The order is an index into a table of ORDER_TABLE_SIZE entries, so it must stay within
        // it even when the song has no orders.
        for (const TickState& state : states) {
            EXPECT_GE(state.order, 0) << c.what;
            EXPECT_LT(state.order, ORDER_TABLE_SIZE) << c.what;
        }
    }
}

TEST(CurrentRowCells, FindsTheRowOrNothing) {
    SongRecipe recipe;
    recipe.channelCount = 2;
    recipe.orders = {0, 1, 7};
    recipe.patterns = {{{"C-4 | D-4", "E-4 | F-4"}}, {{}, 4, true}};
    SongPointer song = makeSong(recipe);
    song->currentOrder = 0;
    song->currentRow = 1;
    // The result points at channel 0's cell and the other channels follow it. Row 1 of a
    // two-channel pattern starts at cell 1 * 2 = 2, which is E-4, note 4 * 12 + 4 + 1 = 53.
    const NoteCell* row = currentRowCells(song.get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0].note, 53);  // E-4
    EXPECT_EQ(row[1].note, 54);  // F-4
    song->currentRow = 2;
    EXPECT_EQ(currentRowCells(song.get()), nullptr) << "past the pattern's rows";
    // Back to a valid row, so that the null results below can come only from the pattern.
    song->currentRow = 0;
    song->currentOrder = 1;
    EXPECT_EQ(currentRowCells(song.get()), nullptr) << "a pattern without cells";
    song->currentOrder = 2;
    EXPECT_EQ(currentRowCells(song.get()), nullptr) << "a missing pattern";
    // Order 0 with row 0 would find cells again, which leaves the channel count as the only cause
    // of the null.
    song->currentOrder = 0;
    song->channelCount = 0;
    EXPECT_EQ(currentRowCells(song.get()), nullptr) << "no channels";
}

}  // namespace
