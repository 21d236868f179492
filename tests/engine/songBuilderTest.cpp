// The test fixture that builds songs must itself produce the reader's layout.
#include "tests/support/songBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zym::detail;

using namespace testsong;

TEST(SongBuilder, ParsesCellText) {
    struct Case {
        const char* text;
        NoteCell expected;
    };
    const Case cases[] = {
        {"C-4 01 50 F03", {49, 1, 0x50, 15, 0x03}},  // C-0 is note 1, so C-4 is 49
        {"C#0 .. .. ...", {2, 0, 0, 0, 0}},
        {"B-7 80 C8 E62", {96, 0x80, 0xC8, 14, 0x62}},
        {"=== .. .. X1F", {255, 0, 0, 33, 0x1F}},  // key-off, effect X is 33
        {"--- 0a", {0, 10, 0, 0, 0}},              // trailing tokens may be left out
        {"#120", {120, 0, 0, 0, 0}},               // a raw out-of-range note
        {"", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        NoteCell cell = parseCell(c.text);
        EXPECT_EQ(cell.note, c.expected.note) << c.text;
        EXPECT_EQ(cell.instrument, c.expected.instrument) << c.text;
        EXPECT_EQ(cell.volumeColumn, c.expected.volumeColumn) << c.text;
        EXPECT_EQ(cell.effect, c.expected.effect) << c.text;
        EXPECT_EQ(cell.parameter, c.expected.parameter) << c.text;
    }
    for (const char* bad : {"H-4", "C-4 0x", "C-4 01 50 F3", "C-4 01 50 F03 00", "C-4 01 50 f03"})
        EXPECT_THROW(parseCell(bad), std::invalid_argument) << bad;
}

TEST(SongBuilder, LaysOutPatternsAndSamplesLikeTheReader) {
    SongRecipe recipe;
    recipe.channelCount = 2;
    recipe.orders = {1, 0};
    recipe.patterns = {{{"C-4 01"}, 4}, {{"--- .. .. ... | D-4 02", "=== "}}, {{}, 8, true}};
    InstrumentRecipe forward;
    forward.samples = {{{10, 20, 30, 40}, LOOP_FORWARD, 1, 2}};
    InstrumentRecipe pingPong;
    pingPong.samples = {{{10, 20, 30, 40}, LOOP_PINGPONG, 1, 3}, {{5, 6}}};
    recipe.instruments = {forward, pingPong};
    SongPointer song = makeSong(recipe);

    EXPECT_EQ(song->songLength, 2);
    EXPECT_EQ(song->patternCount, 3);
    EXPECT_EQ(song->usedPatternCount, 2);
    EXPECT_EQ(song->patterns[0].rowCount, 4);
    EXPECT_EQ(song->patterns[0].cells[0].note, 49);
    EXPECT_EQ(song->patterns[0].cells[7].note, 0);  // rows beyond the text stay empty
    EXPECT_EQ(song->patterns[1].cells[1].note, 51);
    EXPECT_EQ(song->patterns[1].cells[2].note, 255);
    EXPECT_EQ(song->patterns[2].cells, nullptr);

    const Sample* loop = song->instruments[0].samples[0];
    EXPECT_EQ(loop->data[3], 20);  // forward: the frame at the loop end repeats the loop start
    EXPECT_EQ(loop->data[4], 0);
    EXPECT_EQ(loop->bitsPerSample, 16);
    const Sample* bounce = song->instruments[1].samples[0];
    EXPECT_EQ(bounce->data[4], 40);  // ping-pong: the frame after the loop repeats its last frame
    const Sample* plain = song->instruments[1].samples[1];
    EXPECT_EQ(plain->loopStart, 0u);
    EXPECT_EQ(plain->loopLength, 2u);
    EXPECT_EQ(plain->data[2], 0);
    EXPECT_EQ(song->instruments[1].samples[2], &emptySample);
}
