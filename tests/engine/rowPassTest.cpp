// The first tick of a row followed on tiny songs: instrument and note
// selection, tone portamento, key-off and the release, the tremolo
// carry-over, the sample offset, fine-tune and envelope position.
#include "engine/channel.h"
#include "tests/engine/effectsFixture.h"

#include <gtest/gtest.h>

using namespace zym::detail;

using namespace testsong;
using effects::linearNote;
using effects::play;
using effects::songOf;
using effects::Step;

namespace {

// Instrument 1 and 2 with distinguishable samples: volume 40 / 20,
// panning 60 / 200, the second one an octave up.
SongRecipe twoInstrumentSong(std::vector<std::string> rows, int16_t speed) {
    SongRecipe recipe = songOf(rows, speed);
    SampleRecipe second = effects::loopingSample(500, 20, 200);
    // Twelve semitones, so C-4 (48) played with this sample sounds as note 60.
    second.relativeNote = 12;
    // Replaces the instruments songOf put in. Cells count from 1 and the table from 0: instrument
    // 02 in a cell is instruments[1].
    recipe.instruments = {effects::instrumentWith(effects::loopingSample(1000, 40, 60)),
                          effects::instrumentWith(second)};
    return recipe;
}

TEST(RowProcessing, ANoteStartsItsSampleWithTheSampleDefaults) {
    SongPointer song = makeSong(twoInstrumentSong({"C-4 02", "D-4 01 20"}, 2));
    // play returns one step per tick. At speed 2 the second row begins at steps[2], so three ticks
    // are enough to see its tick 0.
    std::vector<Step> steps = play(song.get(), 3);
    const Channel& first = steps[0].state.channels[0];
    EXPECT_EQ(first.noteIndex, 48);
    EXPECT_EQ(first.realNote, 60) << "relative note added";
    EXPECT_EQ(first.period, linearNote(60));
    EXPECT_EQ(first.volume, 20);
    EXPECT_EQ(first.panning, 200);
    EXPECT_EQ(first.changes & CHANGE_TRIGGER, CHANGE_TRIGGER);
    EXPECT_EQ(steps[0].voices[0].sample, song->instruments[1].samples[0]);
    const Channel& second = steps[2].state.channels[0];
    EXPECT_EQ(second.instrumentIndex, 0);
    EXPECT_EQ(second.period, linearNote(50));
    // Instrument 1 first sets 40, then volume column 20 sets 0x20 - 0x10 = 16. In the other order
    // the sample's 40 would win.
    EXPECT_EQ(second.volume, 16) << "volume column after the instrument reset";
    EXPECT_EQ(steps[2].voices[0].sample, song->instruments[0].samples[0]);
    // Each start moves the channel to the other voice of its pair, 0 to 32 and back. The slot
    // therefore tells a restarted note from one that only changed pitch, and later tests rely on
    // this.
    EXPECT_EQ(steps[2].voices[0].slot, 32) << "the sounding voice is handed over to its pair";
}

TEST(RowProcessing, TonePortamentoSlidesWithoutChangingTheSample) {
    // Row 1 names another instrument and note under tone portamento: only the
    // target changes, the playing sample stays. Row 2 (3 with 0) goes on at
    // the stored speed towards the same target.
    SongPointer song = makeSong(twoInstrumentSong({"C-4 01 20", "D-4 02 .. 302", "--- .. .. 300"}, 3));
    // Speed 3 puts the row starts at ticks 0, 3 and 6. Nine ticks cover all three rows.
    std::vector<Step> steps = play(song.get(), 9);
    Sample* playing = song->instruments[0].samples[0];
    struct Row {
        size_t tick;
        int32_t period;
    };
    const Row expected[] = {
        {3, linearNote(48)},                                 // tick 0 of the portamento row: the pitch stays
        {4, linearNote(48) - 8},                             // 4 x speed 2 per tick
        {5, linearNote(48) - 16}, {6, linearNote(48) - 16},  // 300: tick 0 keeps the pitch
        {7, linearNote(48) - 24}, {8, linearNote(48) - 32},
    };
    for (const Row& row : expected) {
        const Channel& channel = steps[row.tick].state.channels[0];
        EXPECT_EQ(channel.period, row.period) << "tick " << row.tick;
        // With the second sample's relative note the target would be note 62; 50 shows that the
        // cell's instrument has no say in it.
        EXPECT_EQ(channel.portaTarget, linearNote(50)) << "D-4 with the playing sample's relative note";
        EXPECT_EQ(channel.instrumentIndex, 0);
        EXPECT_EQ(channel.noteIndex, 48);
        EXPECT_EQ(channel.changes & CHANGE_TRIGGER, 0);
        EXPECT_EQ(steps[row.tick].voices[0].sample, playing);
        EXPECT_EQ(steps[row.tick].voices[0].slot, 0) << "never restarted";
    }
    // Row 0 left the volume at 16. The 40 comes from the playing sample, not the 20 of the
    // instrument named in the cell.
    EXPECT_EQ(steps[3].state.channels[0].volume, 40) << "the instrument number resets from the playing sample";
}

TEST(RowProcessing, TonePortamentoStopsOnItsTarget) {
    // At speed 8 the second row begins at tick 8, which does not slide. Speed 0x10 moves 4 * 16 =
    // 64 units per tick, exactly one semitone on the linear scale.
    SongPointer song = makeSong(songOf({"C-4 01", "C#4 .. .. 310"}, 8));
    std::vector<Step> steps = play(song.get(), 16);
    // 64 units to go at 64 per tick: there on tick 1, and it stays.
    for (size_t tick = 9; tick < 16; ++tick)
        EXPECT_EQ(steps[tick].state.channels[0].period, linearNote(49)) << tick;
}

TEST(RowProcessing, VolumeColumnPortamentoSharesTheSpeedWithEffect3) {
    // F2 stores speed 32 (128 per tick) and targets the note at once; 300 then reuses 32.
    SongPointer song = makeSong(songOf({"C-4 01", "--- .. F2", "C-5 .. .. 300"}, 2));
    // Rows begin at ticks 0, 2 and 4, so tick 5 is the only sliding tick of the 300 row.
    std::vector<Step> steps = play(song.get(), 6);
    EXPECT_EQ(steps[2].state.channels[0].portaSpeed, 32);
    // One slide of 4 * 32 = 128. C-5 is 768 units away, so the target does not cut the step short.
    EXPECT_EQ(steps[5].state.channels[0].period, linearNote(48) - 128);
}

// The order inside the row counts: the instrument number first restores the sample's volume, then
// the key-off releases the note. The volume field stays at 64 and the silence comes from the
// envelope level.
TEST(RowProcessing, KeyOffWithAnInstrumentResetsThenReleases) {
    SongRecipe recipe = songOf({"C-4 01 20", "=== 01"}, 2);
    recipe.instruments[0].fadeOut = 1000;
    SongPointer song = makeSong(recipe);
    std::vector<Step> steps = play(song.get(), 4);
    const Channel& released = steps[2].state.channels[0];
    EXPECT_EQ(released.volume, 64) << "reset from the sample first";
    EXPECT_EQ(released.keyOff, 1);
    EXPECT_EQ(released.volEnvOut, 0) << "no volume envelope: silent at once";
    // The fade already takes its first step on the tick of the release, and one more on each tick
    // after it.
    EXPECT_EQ(released.fadeVolume, 65536 - 1000);
    EXPECT_EQ(steps[2].voices[0].volume, 0);
    EXPECT_EQ(steps[3].state.channels[0].fadeVolume, 65536 - 2000);
    // Volume 16 of 64 on the voice's scale is 16 * 127.5 / 64 = 31.9, truncated to 31.
    EXPECT_EQ(steps[0].voices[0].volume, 31) << "before the release: volume 16";
}

TEST(RowProcessing, KeyOffLetsTheVolumeEnvelopeGoPastItsSustainAndFades) {
    SongRecipe recipe = songOf({"C-4 01", "", "===", ""}, 4);
    // The final 1 is the index of the sustain point, the one at tick 4 with level 32. Both
    // segments fall by 32 over 4 ticks, 8 per tick.
    recipe.instruments[0].volumeEnvelope = {{{0, 64}, {4, 32}, {8, 0}}, ENVELOPE_ON | ENVELOPE_SUSTAIN, 1};
    recipe.instruments[0].fadeOut = 4096;
    SongPointer song = makeSong(recipe);
    // The key-off row starts at tick 8, and the envelope needs four more ticks to reach its last
    // point at step 12. By then the fade has been taken off five times: 65536 - 5 * 4096 = 45056.
    std::vector<Step> steps = play(song.get(), 13);
    struct Row {
        size_t tick;
        int32_t envelope;
        int32_t fade;
    };
    const Row expected[] = {
        {0, 64, 65536}, {1, 56, 65536}, {2, 48, 65536},  {3, 40, 65536},  // towards the sustain point
        {4, 32, 65536}, {7, 32, 65536},                                   // held while the key is down
        {8, 32, 61440}, {9, 24, 57344}, {10, 16, 53248}, {11, 8, 49152},  // released: on down, fading
        {12, 0, 45056},                                                   // last point
    };
    for (const Row& row : expected) {
        const Channel& channel = steps[row.tick].state.channels[0];
        EXPECT_EQ(channel.volEnvOut, row.envelope) << "tick " << row.tick;
        EXPECT_EQ(channel.fadeVolume, row.fade) << "tick " << row.tick;
    }
    // Reaching the last point marks the envelope as finished; it does not wait for the fade to run
    // out.
    EXPECT_EQ(steps[12].state.channels[0].volEnvDone, 1);
}

TEST(RowProcessing, AnInstrumentAboveTheCountPlaysTheSilentStandIn) {
    SongPointer song = makeSong(songOf({"C-4 05"}, 2));
    std::vector<Step> steps = play(song.get(), 2);
    // The channel keeps the number the cell asked for, 5 - 1 = 4, although no such instrument
    // exists. Only the lookup is replaced, so code that indexes the instrument table with this
    // field must check it against the count.
    EXPECT_EQ(steps[0].state.channels[0].instrumentIndex, 4);
    EXPECT_EQ(steps[0].voices[0].sample, &emptySample);
    EXPECT_EQ(steps[0].voices[0].volume, 0);
}

TEST(RowProcessing, ANoteOutsideTheNoteRangeIsNoNote) {
    // Notes 97..254 neither select a sample nor start one; the cell's
    // instrument, volume column and effect still work.
    for (const char* note : {"#97", "#98", "#200", "#254"}) {
        SongPointer song = makeSong(songOf({"C-4 01 20", std::string(note) + " 01 .. C30"}, 1));
        std::vector<Step> steps = play(song.get(), 2);
        const Channel& channel = steps[1].state.channels[0];
        EXPECT_EQ(channel.noteIndex, 48) << note;
        EXPECT_EQ(channel.period, linearNote(48)) << note;
        EXPECT_EQ(channel.changes & CHANGE_TRIGGER, 0) << note;
        // Row 0 left 16 and the instrument number brings back the sample's volume, so 0x30 can
        // only come from the C30 effect, which runs last.
        EXPECT_EQ(channel.volume, 0x30) << note;
        EXPECT_EQ(steps[1].voices[0].slot, 0) << note;
    }
}

TEST(RowProcessing, SetVolumeIsNotLimited) {
    SongPointer song = makeSong(songOf({"C-4 01 .. C80"}, 1));
    // 0x80 is 128, twice the full volume of 64. The channel stores it unchanged, so whatever reads
    // this field has to cope with values above 64.
    EXPECT_EQ(play(song.get(), 1)[0].state.channels[0].volume, 0x80);
}

TEST(RowProcessing, TheLastTremoloOffsetStaysInTheVolume) {
    SongPointer song = makeSong(songOf({"C-4 01 30 74F", "--- .. .. 74F", "", ""}, 4));
    std::vector<Step> steps = play(song.get(), 12);
    // Row 1 covers ticks 4 to 7, so this is the offset of the last tremolo tick. Row 2 has no
    // tremolo, and its first tick adds this offset to the volume and clears it.
    int32_t lastOffset = steps[7].state.channels[0].volumeOffset;
    // A zero offset would let the carry-over checks below pass without showing anything.
    ASSERT_NE(lastOffset, 0);
    EXPECT_EQ(steps[4].state.channels[0].volume, 32) << "tremolo goes on: no carry-over";
    EXPECT_EQ(steps[8].state.channels[0].volume, 32 + lastOffset);
    EXPECT_EQ(steps[8].state.channels[0].volumeOffset, 0);
    EXPECT_EQ(steps[11].state.channels[0].volume, 32 + lastOffset) << "only once";
}

TEST(RowProcessing, SampleOffsetStartsInsideTheLoopAndRefusesPastIt) {
    SongRecipe recipe = songOf({"C-4 01 .. 902", "C-4 01 .. 900", "C-4 01 .. 904", "--- .. .. 901", "C-4 01"}, 1);
    // 1024 frames put the loop end at exactly 4 * 256, so 904 tests the first offset that is
    // refused and 902 one well inside.
    recipe.instruments[0].samples[0] = effects::loopingSample(1024);
    SongPointer song = makeSong(recipe);
    // At speed 1 each step is a whole row, and steps[row] matches the table entry of the same
    // index.
    std::vector<Step> steps = play(song.get(), 5);
    struct Row {
        int32_t slot;
        int32_t position;
        bool started;
        bool rewound;
        uint32_t waiting;  // startOffset left in the voice
    };
    const Row expected[] = {
        {0, 512, true, false, 0},    // 2 x 256 frames
        {32, 512, true, false, 0},   // 900 reuses the memory
        {32, 0, false, true, 0},     // 1024 frames: exactly the loop end, so no start, rewind
        {32, 0, false, false, 256},  // no note: the offset waits in the voice
        {0, 256, true, false, 0},    // the next note starts there
    };
    for (size_t row = 0; row < 5; ++row) {
        const Step& step = steps[row];
        // A refused offset keeps the voice where it is: rows 2 and 3 stay on slot 32, and only the
        // note of row 4 moves back to slot 0.
        EXPECT_EQ(step.voices[0].slot, expected[row].slot) << "row " << row;
        EXPECT_EQ(step.voices[0].positionWhole, expected[row].position) << "row " << row;
        // A start uses the waiting offset up. Row 3 leaves 256 in the voice, row 4 begins there
        // without an effect of its own, and the field is 0 again.
        EXPECT_EQ(step.voices[0].startOffset, expected[row].waiting) << "row " << row;
        EXPECT_EQ((step.state.channels[0].changes & CHANGE_TRIGGER) != 0, expected[row].started) << "row " << row;
        // Start and rewind exclude each other in these rows: the refused note sets only the rewind
        // bit, and the row without a note sets neither.
        EXPECT_EQ((step.state.channels[0].changes & CHANGE_REWIND) != 0, expected[row].rewound) << "row " << row;
    }
}

TEST(RowProcessing, FineTuneChangesLaterNotesOfTheSampleOnEveryChannel) {
    SongPointer song = makeSong(songOf({"C-4 01 .. E57 | ---", "--- | C-4 01", "C-4 01 | ---"}, 1, 2));
    std::vector<Step> steps = play(song.get(), 3);
    EXPECT_EQ(steps[0].state.channels[0].period, linearNote(48)) << "the row's own note was computed before";
    // (7 - 8) * 16 = -16, written into the song's own sample and not into the channel. Every later
    // note of this sample reads it, whichever channel plays it.
    EXPECT_EQ(song->instruments[0].samples[0]->fineTune, -16);
    // Half of the fine-tune is taken off the linear period: -16 / 2 = -8 makes it 8 units longer,
    // which is lower in pitch.
    EXPECT_EQ(steps[1].state.channels[1].period, linearNote(48) + 8);
    EXPECT_EQ(steps[2].state.channels[0].period, linearNote(48) + 8);
}

// E5y sets fine-tune (y - 8) x 16, the scale of a sample's stored fine-tune
// (128 units to a semitone): the period of the next C-4 in both scales.
TEST(RowProcessing, FineTuneYEightIsInTuneAndEachStepIsASixteenthOfASemitone) {
    struct Case {
        const char* effect;
        int8_t fineTune;
        int32_t linear;
        int32_t amiga;
    };
    // The linear period moves by fineTune / 2, so 112 gives -56. The Amiga period takes that share
    // of the distance to the neighbouring note, truncated: up to C#4 it is 1712 - 1615 = 97, and
    // 97 * 112 / 128 = 84 leaves 1628.
    const Case cases[] = {
        {"E50", -128, linearNote(47), 1813},      // exactly the semitone below (B-3)
        {"E54", -64, linearNote(48) + 32, 1762},  // half-way down
        {"E57", -16, linearNote(48) + 8, 1724},
        {"E58", 0, linearNote(48), 1712},  // no change
        {"E59", 16, linearNote(48) - 8, 1700},
        {"E5F", 112, linearNote(48) - 56, 1628},  // 7/8 of the way up to C#4
    };
    for (const Case& c : cases) {
        for (const bool linear : {true, false}) {
            SCOPED_TRACE(std::string(c.effect) + (linear ? " linear" : " Amiga"));
            SongRecipe recipe = songOf({std::string("C-4 01 .. ") + c.effect, "C-4 01"}, 1);
            recipe.flags = linear ? FLAG_LINEAR_FREQUENCIES : 0;
            // Built anew for every case, because E5y changes the sample and the next case would
            // otherwise start from a tuned one.
            SongPointer song = makeSong(recipe);
            std::vector<Step> steps = play(song.get(), 2);
            EXPECT_EQ(song->instruments[0].samples[0]->fineTune, c.fineTune);
            // Step 1 is the second C-4; the first was computed before its own row's effect and is
            // still in tune.
            EXPECT_EQ(steps[1].state.channels[0].period, linear ? c.linear : c.amiga);
        }
    }
}

TEST(RowProcessing, FineTuneNeverWritesTheSharedEmptySample) {
    SongPointer song = makeSong(songOf({"C-4 07 .. E57"}, 1));
    play(song.get(), 1);
    EXPECT_EQ(emptySample.fineTune, 0);
}

TEST(RowProcessing, EnvelopePositionJumpsInsideTheVolumeEnvelope) {
    struct Case {
        const char* effect;
        int32_t out;      // on the row's tick 0
        int32_t nextOut;  // on tick 1
        uint8_t done;
    };
    // The level changes by 6.4 per tick and fractions are cut: L05 gives 32 and tick 6 gives 25.6,
    // so 25. On the rising side the slope itself is rounded down first, so five ticks reach 31 and
    // not 32.
    const Case cases[] = {
        {"L05", 32, 25, 0},  // half-way down the first segment
        {"L0F", 31, 38, 0},  // half-way up the second segment
        {"L19", 64, 64, 1},  // past the last point: stops there
        {"L00", 64, 57, 0},  // the start
    };
    for (const Case& c : cases) {
        SongRecipe recipe = songOf({std::string("C-4 01 .. ") + c.effect}, 2);
        recipe.instruments[0].volumeEnvelope = {{{0, 64}, {10, 0}, {20, 64}}, ENVELOPE_ON};
        SongPointer song = makeSong(recipe);
        std::vector<Step> steps = play(song.get(), 2);
        // Tick 0 shows the level at the position the effect names, and moving on begins with tick
        // 1. L19 is position 25, past the last point at 20, so it stays at that point's level.
        EXPECT_EQ(steps[0].state.channels[0].volEnvOut, c.out) << c.effect;
        EXPECT_EQ(steps[1].state.channels[0].volEnvOut, c.nextOut) << c.effect;
        EXPECT_EQ(steps[0].state.channels[0].volEnvDone, c.done) << c.effect;
    }
}

TEST(RowProcessing, EnvelopePositionLeavesAnEnvelopeThatIsOff) {
    SongRecipe recipe = songOf({"C-4 01 .. L05"}, 1);
    recipe.instruments[0].volumeEnvelope = {{{0, 64}, {10, 0}}, 0};
    SongPointer song = makeSong(recipe);
    // Taken as a copy because the list play returns is a temporary here; a reference into it would
    // dangle after this line.
    const Channel channel = play(song.get(), 1)[0].state.channels[0];
    // An envelope that is off counts as full level. Had the effect moved it, position 5 on this
    // slope would give 32.
    EXPECT_EQ(channel.volEnvOut, 64);
    EXPECT_EQ(channel.volEnvTick, 0);
}

TEST(RowProcessing, EnvelopePositionWithABadPointCountStaysInTheTable) {
    SongRecipe recipe = songOf({"C-4 01 .. LFF", "C-4 01 .. L05"}, 1);
    // The final 255 overrides the point count although only two points are given. The count comes
    // from song data, so the code must limit it to the table's size before it looks for a
    // position.
    recipe.instruments[0].volumeEnvelope = {{{0, 64}, {10, 0}}, ENVELOPE_ON, 0, 0, 0, 255};
    SongPointer song = makeSong(recipe);
    std::vector<Step> steps = play(song.get(), 2);
    EXPECT_EQ(steps[0].state.channels[0].volEnvDone, 1);
    // The opposite extreme: with no points there is no last point to stop at, so the effect must
    // leave position and point at 0.
    recipe.instruments[0].volumeEnvelope.pointCount = 0;
    SongPointer empty = makeSong(recipe);
    const Channel channel = play(empty.get(), 1)[0].state.channels[0];
    EXPECT_EQ(channel.volEnvTick, 0) << "no points: no envelope runs";
    EXPECT_EQ(channel.volEnvPoint, 0);
}

}  // namespace
