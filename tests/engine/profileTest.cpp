// The two playback profiles, switch by switch: for each behaviour switch a
// tiny song, followed tick by tick, with what the intro's replayer and what
// the tracker profile give. Each switch alone turns the intro's values into
// the tracker's, and the tracker profile without it gives the intro's, so no
// other switch has a hand in it.
#include "engine/behaviour.h"
#include "engine/channel.h"
#include "tests/engine/effectsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zym::detail;

using namespace testsong;
using effects::play;
using effects::songOf;
using effects::Step;

namespace {

using Field = std::function<int32_t(const Step&)>;

// What the channel (or the first channel's voice) shows after each tick.
const Field samplesPerTick = [](const Step& s) { return s.state.samplesPerTick; };
const Field keyOff = [](const Step& s) { return int32_t(s.state.channels[0].keyOff); };
const Field volume = [](const Step& s) { return s.state.channels[0].volume; };
const Field heardVolume = [](const Step& s) {
    return s.state.channels[0].volume + s.state.channels[0].volumeOffset;
};
const Field period = [](const Step& s) { return s.state.channels[0].period; };
const Field voiceVolume = [](const Step& s) { return s.voices[0].volume; };
const Field voicePanning = [](const Step& s) { return s.voices[0].panning; };

// The song of songOf with instrument 1's volume envelope and fade-out.
SongRecipe withEnvelope(SongRecipe recipe, EnvelopeRecipe envelope, uint16_t fadeOut = 0) {
    recipe.instruments[0].volumeEnvelope = std::move(envelope);
    recipe.instruments[0].fadeOut = fadeOut;
    return recipe;
}

// The song of songOf with instrument 1's panning envelope a single point at
// the far left.
SongRecipe withPanningEnvelope(SongRecipe recipe) {
    recipe.instruments[0].panningEnvelope = {{{0, 0}}, ENVELOPE_ON};
    return recipe;
}

SongRecipe atTempo(SongRecipe recipe, int16_t bpm) {
    recipe.bpm = bpm;
    return recipe;
}

SongRecipe inAmigaScale(SongRecipe recipe) {
    recipe.flags = 0;
    return recipe;
}

const EnvelopeRecipe SUSTAINED = {{{0, 64}, {8, 32}}, ENVELOPE_ON | ENVELOPE_SUSTAIN, 0};

struct SwitchCase {
    const char* what;
    bool Behaviour::*flag;
    SongRecipe song;
    Field field;
    std::vector<int32_t> intro;
    std::vector<int32_t> tracker;
};

std::vector<int32_t> followed(const SwitchCase& c, const Behaviour& behaviour) {
    SongPointer song = makeSong(c.song);
    std::vector<int32_t> values;
    for (const Step& step : play(song.get(), static_cast<int>(c.intro.size()), behaviour))
        values.push_back(c.field(step));
    return values;
}

std::vector<SwitchCase> switchCases() {
    return {
        // 126 BPM: single precision gives 874 frames, whole numbers 875; F3F
        // (63 BPM) on row 1 gives 1749 against 1750, FE1 (225) 489 against 490.
        {"tempo",
         &Behaviour::exactTempo,
         atTempo(songOf({"C-4 01", "... .. .. F3F", "... .. .. FE1"}, 2), 126),
         samplesPerTick,
         {874, 874, 1749, 1749, 489, 489},
         {875, 875, 1750, 1750, 490, 490}},
        // K03: the intro releases on tick 0, the trackers on tick 3.
        {"Kxx",
         &Behaviour::keyOffOnEffectTick,
         withEnvelope(songOf({"C-4 01 .. K03"}, 6), SUSTAINED),
         keyOff,
         {1, 1, 1, 1, 1, 1},
         {0, 0, 0, 1, 1, 1}},
        // K00 is tick 0 in both.
        {"K00",
         &Behaviour::keyOffOnEffectTick,
         withEnvelope(songOf({"C-4 01 .. K00"}, 3), SUSTAINED),
         keyOff,
         {1, 1, 1},
         {1, 1, 1}},
        // Key-off without a volume envelope, then volume 32 from the volume
        // column: silent for good in the intro (its envelope level is 0), back
        // at 32 x 127.5 / 64 in the trackers' (its volume was 0).
        {"key-off without envelope",
         &Behaviour::keyOffZeroesVolume,
         songOf({"C-4 01", "=== .. ..", "... .. 30"}, 2),
         voiceVolume,
         {127, 127, 0, 0, 0, 0},
         {127, 127, 0, 0, 63, 63}},
        // One point at level 48 and a fade-out: the intro has no envelope
        // (full level, and the key-off silences the note), the trackers hold
        // 48 (95 of 127) and fade it out after the key-off.
        {"one-point envelope",
         &Behaviour::onePointEnvelopes,
         withEnvelope(songOf({"C-4 01", "==="}, 3), {{{0, 48}}, ENVELOPE_ON}, 8192),
         voiceVolume,
         {127, 127, 127, 0, 0, 0},
         {95, 95, 95, 83, 71, 59}},
        // A panning envelope of one point, at the far left: the intro has
        // none (the sample's centre), the trackers' voice sits at the left.
        {"one-point panning envelope",
         &Behaviour::onePointEnvelopes,
         withPanningEnvelope(songOf({"C-4 01"}, 2)),
         voicePanning,
         {128, 128},
         {0, 0}},
        // Volume-column slide 65 from volume 32 at speed 3: the intro slides on
        // all three ticks, the trackers on ticks 1 and 2.
        {"volume column 6x",
         &Behaviour::volumeColumnSlidesSkipTickZero,
         songOf({"C-4 01 30", "... .. 65"}, 3),
         volume,
         {32, 32, 32, 27, 22, 17},
         {32, 32, 32, 32, 27, 22}},
        {"volume column 7x",
         &Behaviour::volumeColumnSlidesSkipTickZero,
         songOf({"C-4 01 10", "... .. 74"}, 3),
         volume,
         {0, 0, 0, 4, 8, 12},
         {0, 0, 0, 0, 4, 8}},
        // H04 on channel 2 while channel 1 holds its note: the intro's voice
        // takes the global volume at row starts only (stairs), the trackers'
        // on every tick it moves (64, 60, 56, 52, 48 give 127, 119, 111, 103, 95).
        {"Hxy",
         &Behaviour::globalVolumeReachesEveryVoice,
         songOf({"C-4 01 | ... .. .. H04", "... | ... .. .. H00"}, 3, 2),
         voiceVolume,
         {127, 127, 127, 111, 111, 111},
         {127, 119, 111, 111, 103, 95}},
        // G20 on channel 2 on row 1: the intro's channel 1 takes it on the
        // next row start, the trackers' on the tick it is set.
        {"Gxx",
         &Behaviour::globalVolumeReachesEveryVoice,
         songOf({"C-4 01 | ...", "... | ... .. .. G20", "... | ..."}, 2, 2),
         voiceVolume,
         {127, 127, 127, 127, 63, 63},
         {127, 127, 63, 63, 63, 63}},
        // E5F with a note: the intro plays it untuned and tunes the sample
        // for the next note (+112 is 56 period units); the trackers tune this
        // note only.
        {"E5y",
         &Behaviour::fineTuneForOwnNote,
         songOf({"C-4 01 .. E5F", "C-4 01"}, 2),
         period,
         {4608, 4608, 4552, 4552},
         {4552, 4552, 4608, 4608}},
        // Sine tremolo 748 / 740 at volume 16, speed 3: the trackers' tick 0
        // takes the offset of the current position (22 at position 8) instead
        // of none, and the row after ends it without keeping the last offset
        // (29) in the volume.
        {"tremolo sine",
         &Behaviour::trackerTremolo,
         songOf({"C-4 01 20", "... .. .. 748", "... .. .. 740", "..."}, 3),
         heardVolume,
         {16, 16, 16, 16, 16, 28, 16, 38, 45, 45, 45, 45},
         {16, 16, 16, 16, 16, 28, 38, 38, 45, 16, 16, 16}},
        // Ramp tremolo (E71), depth 8: the intro's rises from the volume, the
        // trackers' falls from the top (amplitude 255, 223, 191, 159).
        {"tremolo ramp",
         &Behaviour::trackerTremolo,
         songOf({"C-4 01 20 E71", "... .. .. 748", "... .. .. 740"}, 3),
         heardVolume,
         {16, 16, 16, 16, 16, 20, 16, 24, 28},
         {16, 16, 16, 47, 47, 43, 39, 39, 35}},
        // T11 at speed 4 (on 2 ticks, off 2): the intro counts tick 0 too, so
        // the cycle is one row; the trackers count ticks 1 to 3 and tick 0
        // keeps the level before it (off on row 1).
        {"Txy",
         &Behaviour::tremorSkipsTickZero,
         songOf({"C-4 01 .. T11", "... .. .. T00"}, 4),
         heardVolume,
         {64, 64, 0, 0, 64, 64, 0, 0},
         {64, 64, 64, 0, 0, 0, 64, 64}},
        // T11 at speed 3 ending in its off phase: the trackers' note stays
        // silent until the volume column sets 32; the intro's sounds at once.
        {"Txy ending",
         &Behaviour::tremorSkipsTickZero,
         songOf({"C-4 01 .. T11", "... .. .. T00", "...", "... .. 30"}, 3),
         heardVolume,
         {64, 64, 0, 0, 64, 64, 64, 64, 64, 32, 32, 32},
         {64, 64, 64, 64, 0, 0, 0, 0, 0, 32, 32, 32}},
        // 120 from C-6 (Amiga period 428): the intro stops at 56, the
        // trackers go on to 44 and cut the note where the period would pass 0.
        {"1xx period",
         &Behaviour::portamentoUpCutsNote,
         inAmigaScale(songOf({"C-6 01 .. 120"}, 6)),
         period,
         {428, 300, 172, 56, 56, 56},
         {428, 300, 172, 44, 1, 1}},
        {"1xx volume",
         &Behaviour::portamentoUpCutsNote,
         inAmigaScale(songOf({"C-6 01 .. 120"}, 6)),
         volume,
         {64, 64, 64, 64, 64, 64},
         {64, 64, 64, 64, 0, 0}},
        // The linear scale keeps its floor at 56 in both.
        {"1xx linear",
         &Behaviour::portamentoUpCutsNote,
         songOf({"C-4 01 .. 1FF", "... .. .. 100"}, 6),
         period,
         {4608, 3588, 2568, 1548, 528, 56, 56},
         {4608, 3588, 2568, 1548, 528, 56, 56}},
        // ED2 under an envelope rising 8, 22, 36, 50 to 64: the intro resets
        // the channel on tick 0, freezes the voice until tick 2 and then holds
        // the reset level (64) for the rest of the row; the trackers let the
        // old note go on (64 on tick 4 of it) and start the new one at 8, 22.
        {"EDy",
         &Behaviour::delayedNoteAsRowStart,
         withEnvelope(songOf({"C-4 01", "C-4 01 .. ED2"}, 4), {{{0, 8}, {4, 64}}, ENVELOPE_ON}),
         voiceVolume,
         {15, 43, 71, 99, 99, 99, 127, 127},
         {15, 43, 71, 99, 127, 127, 15, 43}},
    };
}

TEST(PlaybackProfiles, EachSwitchAloneMakesTheTrackersBehaviour) {
    for (const SwitchCase& c : switchCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(followed(c, INTRO_BEHAVIOUR), c.intro) << "intro profile";
        EXPECT_EQ(followed(c, TRACKER_BEHAVIOUR), c.tracker) << "tracker profile";
        Behaviour only = INTRO_BEHAVIOUR;
        only.*c.flag = true;
        EXPECT_EQ(followed(c, only), c.tracker) << "the intro with this switch alone";
        Behaviour without = TRACKER_BEHAVIOUR;
        without.*c.flag = false;
        EXPECT_EQ(followed(c, without), c.intro) << "the trackers without this switch";
    }
}

// E5y in the tracker profile leaves the shared sample as it was loaded, so
// another channel's note of the same sample is not retuned.
TEST(PlaybackProfiles, TheTrackersFineTuneLeavesTheSampleAlone) {
    SongPointer song = makeSong(songOf({"C-4 01 .. E5F | ...", "... | C-4 01"}, 2, 2));
    std::vector<Step> steps = play(song.get(), 4, TRACKER_BEHAVIOUR);
    EXPECT_EQ(song->instruments[0].samples[0]->fineTune, 0);
    EXPECT_EQ(steps[2].state.channels[1].period, 4608);
    steps = play(song.get(), 4, INTRO_BEHAVIOUR);
    EXPECT_EQ(song->instruments[0].samples[0]->fineTune, 112);
    EXPECT_EQ(steps[2].state.channels[1].period, 4552) << "the intro's shared sample retunes the other channel";
}

}  // namespace
