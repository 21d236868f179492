// The later ticks of a row followed tick by tick: arpeggio, portamento,
// vibrato, slides and their shared memories, retriggers, note cut, note
// delay, tremor and panning slide.
#include "engine/channel.h"
#include "engine/tickPass.h"
#include "tests/engine/effectsFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zym::detail;

using namespace testsong;
using effects::linearNote;
using effects::play;
using effects::songOf;
using effects::Step;

namespace {

// One channel field over the ticks played.
std::vector<int32_t> field(const std::vector<Step>& steps, const std::function<int32_t(const Channel&)>& get) {
    std::vector<int32_t> values;
    for (const Step& step : steps) values.push_back(get(step.state.channels[0]));
    return values;
}

std::vector<int32_t> periodOffsets(const std::vector<Step>& steps) {
    return field(steps, [](const Channel& c) { return c.periodOffset; });
}
std::vector<int32_t> volumes(const std::vector<Step>& steps) {
    return field(steps, [](const Channel& c) { return c.volume; });
}
std::vector<int32_t> triggers(const std::vector<Step>& steps) {
    return field(steps, [](const Channel& c) { return c.changes & CHANGE_TRIGGER ? 1 : 0; });
}

// Plays one channel's rows at a speed and gives the steps.
std::vector<Step> run(std::vector<std::string> rows, int16_t speed, int ticks,
                      uint16_t flags = FLAG_LINEAR_FREQUENCIES) {
    SongRecipe recipe = songOf(rows, speed);
    recipe.flags = flags;
    SongPointer song = makeSong(recipe);
    return play(song.get(), ticks);
}

TEST(TickEffects, ArpeggioCyclesBaseThirdAndFifthInBothScales) {
    // Ticks 1 and 4 three semitones up, 2 and 5 seven up, 0 and 3 the base note.
    EXPECT_EQ(periodOffsets(run({"C-4 01 .. 037"}, 6, 6)), (std::vector<int32_t>{0, 192, 448, 0, 192, 448}));
    // Amiga periods: note 51 is 1439 and note 55 is 1142 against 1712.
    EXPECT_EQ(periodOffsets(run({"C-4 01 .. 037"}, 6, 6, 0)),
              (std::vector<int32_t>{0, -273, -570, 0, -273, -570}));
    std::vector<Step> steps = run({"C-4 01 .. 037"}, 6, 2);
    EXPECT_GT(steps[1].voices[0].frequency, steps[0].voices[0].frequency) << "the voice plays it higher";
    EXPECT_EQ(periodOffsets(run({"C-4 01 .. 000"}, 3, 3)), (std::vector<int32_t>{0, 0, 0}));
}

TEST(TickEffects, PortamentoUpStopsAt56AndDownHasNoLimit) {
    auto periods = [](const std::vector<Step>& steps) {
        return field(steps, [](const Channel& c) { return c.period; });
    };
    EXPECT_EQ(periods(run({"C-4 01 .. 1FF", "--- .. .. 100"}, 3, 6)),
              (std::vector<int32_t>{4608, 3588, 2568, 2568, 1548, 528}));
    EXPECT_EQ(periods(run({"C-4 01 .. 1FF", "--- .. .. 100"}, 6, 7)),
              (std::vector<int32_t>{4608, 3588, 2568, 1548, 528, 56, 56}));
    EXPECT_EQ(periods(run({"C-4 01 .. 2FF", "--- .. .. 200"}, 4, 8)),
              (std::vector<int32_t>{4608, 5628, 6648, 7668, 7668, 8688, 9708, 10728}));
}

TEST(TickEffects, VibratoRunsItsPositionFromTheSecondTick) {
    // Depth 15, sine: tick 0 uses position 0 without moving it; later ticks
    // use 0, 8, 16, 24, -32 and move on by 8.
    EXPECT_EQ(periodOffsets(run({"C-4 01 .. 48F"}, 6, 6)), (std::vector<int32_t>{0, 0, -84, -116, -84, 0}));
}

TEST(TickEffects, VolumeSlidesShareTheirMemories) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<int32_t> volumes;
    };
    const Case cases[] = {
        // A12: up by 1 per later tick, the 2 is hidden; 5 and 6 reuse A's memory.
        {{"C-4 01 30 A12", "--- .. .. 500", "--- .. .. 600", "--- .. .. A0F"},
         {32, 33, 34, 35, 35, 36, 37, 38, 38, 39, 40, 41, 41, 26, 11, 0}},
        // Volume column: 6y/7y on tick 0 and every later tick, 8y/9y on tick 0 only.
        {{"C-4 01", "--- .. 62", "--- .. 75", "--- .. 84", "--- .. 92"},
         {64, 64, 64, 64, 62, 60, 58, 56, 61, 64, 64, 64, 60, 60, 60, 60, 62, 62, 62, 62}},
        // EA/EB share one memory; E fine slides work on tick 0 only.
        {{"C-4 01 30 EA3", "--- .. .. EB0", "--- .. .. EB0"}, {35, 35, 35, 35, 32, 32, 32, 32, 29, 29, 29, 29}},
    };
    for (const Case& c : cases) EXPECT_EQ(volumes(run(c.rows, 4, int(c.volumes.size()))), c.volumes) << c.rows[0];
}

TEST(TickEffects, FinePortamentosMoveOnceAndKeepTheirMemories) {
    auto periods = [](const std::vector<Step>& steps) {
        return field(steps, [](const Channel& c) { return c.period; });
    };
    EXPECT_EQ(periods(run({"C-4 01 .. E12", "--- .. .. E10", "--- .. .. E23", "--- .. .. E20"}, 2, 8)),
              (std::vector<int32_t>{4600, 4600, 4592, 4592, 4604, 4604, 4616, 4616}));
    EXPECT_EQ(periods(run({"C-4 01 .. X15", "--- .. .. X10", "--- .. .. X23", "--- .. .. X20", "--- .. .. X35"}, 1,
                          5)),
              (std::vector<int32_t>{4603, 4598, 4601, 4604, 4604}));
}

TEST(TickEffects, RetriggersRestartTheNoteOnTheirTicks) {
    std::vector<Step> steps = run({"C-4 01 .. E92"}, 6, 6);
    EXPECT_EQ(triggers(steps), (std::vector<int32_t>{1, 0, 1, 0, 1, 0}));
    const int32_t slots[] = {0, 0, 32, 32, 0, 0};  // each restart hands the sounding voice over
    for (int tick = 0; tick < 6; ++tick) EXPECT_EQ(steps[size_t(tick)].voices[0].slot, slots[tick]) << tick;
    EXPECT_EQ(triggers(run({"C-4 01 .. E90"}, 3, 3)), (std::vector<int32_t>{1, 0, 0}));

    steps = run({"C-4 01 .. R43", "--- .. .. R00"}, 6, 12);
    EXPECT_EQ(triggers(steps), (std::vector<int32_t>{1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(volumes(steps), (std::vector<int32_t>{64, 64, 64, 56, 56, 56, 56, 56, 56, 48, 48, 48}));
}

TEST(TickEffects, MultiRetriggerVolumeTable) {
    struct Case {
        uint8_t kind;
        int32_t before;
        int32_t after;
        bool marked;  // CHANGE_VOLUME on the retrigger tick
    };
    const Case cases[] = {
        {0, 40, 40, false}, {1, 40, 39, true},  {2, 40, 38, true},  {3, 40, 36, true},  {4, 40, 32, true},
        {5, 40, 24, true},  {6, 40, 26, true},  {7, 40, 20, true},  {8, 40, 40, true},  {9, 40, 41, true},
        {10, 40, 42, true}, {11, 40, 44, true}, {12, 40, 48, true}, {13, 40, 56, true}, {14, 40, 60, true},
        {15, 40, 64, true}, {5, 10, 0, true},  // held at 0
        {14, 50, 64, true},                    // held at 64
        {15, 64, 64, true},
    };
    for (const Case& c : cases) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "C-4 01 %02X R%X1", 0x10 + c.before, c.kind);
        std::vector<Step> steps = run({cell}, 2, 2);
        EXPECT_EQ(steps[1].state.channels[0].volume, c.after) << cell;
        EXPECT_EQ((steps[1].state.channels[0].changes & CHANGE_VOLUME) != 0, c.marked) << cell;
        EXPECT_EQ(steps[1].state.channels[0].changes & CHANGE_TRIGGER, CHANGE_TRIGGER) << cell;
    }
    EXPECT_FALSE(retrigVolumeChanges[0].setsVolume);
}

TEST(TickEffects, NoteCutSilencesFromItsTick) {
    EXPECT_EQ(volumes(run({"C-4 01 .. EC3"}, 6, 6)), (std::vector<int32_t>{64, 64, 64, 0, 0, 0}));
    EXPECT_EQ(volumes(run({"C-4 01 .. EC0"}, 6, 6)), (std::vector<int32_t>{64, 64, 64, 64, 64, 64}));
    EXPECT_EQ(volumes(run({"C-4 01 .. EC6"}, 6, 6)), (std::vector<int32_t>{64, 64, 64, 64, 64, 64}));
}

TEST(TickEffects, NoteDelayStartsTheNoteOnItsTickOnly) {
    // Row 0 plays at volume 16 and panning 0x28; row 1 delays a note of a
    // sample with volume 64 and panning 200 by two ticks.
    SongRecipe recipe = songOf({"C-4 01 20 828", "E-4 01 .. ED2"}, 6);
    recipe.instruments[0].samples[0].panning = 200;
    SongPointer song = makeSong(recipe);
    std::vector<Step> steps = play(song.get(), 12);
    struct Row {
        int tick;
        int32_t period;
        int32_t volume;
        int32_t panning;
        int32_t voiceSlot;
        int32_t voiceVolume;
        uint8_t bits;  // the change bits besides pitch
    };
    const Row expected[] = {
        {6, linearNote(48), 16, 0x28, 0, 31, 0},  // tick 0: the old note goes on untouched
        {7, linearNote(48), 16, 0x28, 0, 31, 0},
        {8, linearNote(52), 64, 200, 32, 127, CHANGE_VOLUME | CHANGE_PANNING | CHANGE_TRIGGER},
        {9, linearNote(52), 64, 200, 32, 127, 0},  // no volume or panning updates after
        {11, linearNote(52), 64, 200, 32, 127, 0},
    };
    for (const Row& row : expected) {
        const Step& step = steps[size_t(row.tick)];
        const Channel& channel = step.state.channels[0];
        EXPECT_EQ(channel.period, row.period) << "tick " << row.tick;
        EXPECT_EQ(channel.volume, row.volume) << "tick " << row.tick;
        EXPECT_EQ(channel.panning, row.panning) << "tick " << row.tick;
        EXPECT_EQ(channel.changes & ~CHANGE_PITCH, row.bits) << "tick " << row.tick;
        EXPECT_EQ(step.voices[0].slot, row.voiceSlot) << "tick " << row.tick;
        EXPECT_EQ(step.voices[0].volume, row.voiceVolume) << "tick " << row.tick;
    }
    EXPECT_EQ(steps[7].voices[0].panning, 0x28);
    EXPECT_EQ(steps[8].voices[0].panning, 200);
}

TEST(TickEffects, NoteDelayAtOrPastTheRowLengthNeverStarts) {
    for (const char* effect : {"ED6", "ED9", "EDF"}) {
        std::vector<Step> steps = run({std::string("C-4 01 .. ") + effect}, 6, 6);
        EXPECT_EQ(triggers(steps), (std::vector<int32_t>(6, 0))) << effect;
        for (const Step& step : steps) EXPECT_EQ(step.voices[0].sample, nullptr) << effect;
    }
}

TEST(TickEffects, NoteDelayZeroPlaysTheNoteAtOnce) {
    std::vector<Step> steps = run({"C-4 01 .. ED0"}, 3, 3);
    EXPECT_EQ(triggers(steps), (std::vector<int32_t>{1, 0, 0}));
    EXPECT_NE(steps[0].voices[0].sample, nullptr);
    EXPECT_EQ(steps[0].voices[0].volume, 127);
}

TEST(TickEffects, TremorAlternatesSoundAndSilence) {
    // T12: on for 2 ticks, off for 3, counted from the instrument reset.
    EXPECT_EQ(field(run({"C-4 01 .. T12"}, 6, 6), [](const Channel& c) { return c.volumeOffset; }),
              (std::vector<int32_t>{0, 0, -64, -64, -64, 0}));
}

TEST(TickEffects, PanningSlideStopsAtTheEnds) {
    auto pannings = [](const std::vector<Step>& steps) {
        return field(steps, [](const Channel& c) { return c.panning; });
    };
    EXPECT_EQ(pannings(run({"C-4 01 .. 8FA", "--- .. .. P20", "--- .. .. P00"}, 6, 14)),
              (std::vector<int32_t>{250, 250, 250, 250, 250, 250, 250, 252, 254, 255, 255, 255, 255, 255}));
    EXPECT_EQ(pannings(run({"C-4 01 .. 803", "--- .. .. P02"}, 4, 8)),
              (std::vector<int32_t>{3, 3, 3, 3, 3, 1, 0, 0}));
}

TEST(TickEffects, VolumeColumnVibratoAndPanningSlidesRepeatOnLaterTicks) {
    auto pannings = [](const std::vector<Step>& steps) {
        return field(steps, [](const Channel& c) { return c.panning; });
    };
    struct Case {
        std::vector<std::string> rows;
        std::vector<int32_t> pannings;
    };
    const Case cases[] = {
        // Dy/Ey move the panning by y on tick 0 and again on every later tick.
        {{"C-4 01 D3"}, {125, 122, 119, 116}},
        {{"C-4 01 E5"}, {133, 138, 143, 148}},
        // Without limit on the later ticks: past 255 and below 0 (effect 8 runs after tick 0's slide).
        {{"C-4 01 EF 8FA"}, {250, 265, 280, 295}},
        {{"C-4 01 D8 804"}, {4, -4, -12, -20}},
    };
    for (const Case& c : cases) EXPECT_EQ(pannings(run(c.rows, 4, 4)), c.pannings) << c.rows[0];

    // By sets the depth on tick 0 only; on later ticks it runs the vibrato at
    // the stored speed and moves the position on, then effect 4 does the same
    // again and its offset is the one that stays. Depth 15, speed 8; the
    // positions (column, effect) per tick: (-, 0), (0, 8), (16, 24), (-32, -24).
    std::vector<Step> steps = run({"C-4 01 BF 480"}, 4, 4);
    EXPECT_EQ(periodOffsets(steps), (std::vector<int32_t>{0, -84, -84, 84}));
    EXPECT_EQ(steps[3].state.channels[0].vibPos, -16);
    // Alone, the column's vibrato starts on the second tick from position 0.
    EXPECT_EQ(periodOffsets(run({"C-4 01 A8", "--- .. BF"}, 4, 8)),
              (std::vector<int32_t>{0, 0, 0, 0, 0, 0, -84, -116}));
}

}  // namespace
