// Voice control: levels from volume and panning, the step from the period,
// note starts with the voice-pair swap, and rewinds.
#include "mixer/mixer.h"
#include "mixer/voice.h"
#include "engine/voiceControl.h"
#include "engine/channel.h"
#include "engine/playback.h"
#include "mixerFixture.h"
#include "song/song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zym::detail;

using namespace mixtest;

namespace {

// Each test puts values on a channel that plays slot 5, runs the changes through applyVoiceChanges
// and reads the outcome from the voices. Apart from the mix in the empty sample test nothing is
// rendered, so what is checked is the state a voice holds before its next mix.
class VoiceControl : public ::testing::Test {
protected:
    // The starting values are neutral: channel volume, envelope, fade and global volume are all at
    // full scale, and an envelope value of 32 leaves the panning of 128 where it is. A test then
    // changes only the factors it is about. The sample has 5000 frames and loops from 1000 up to
    // 4000, so its loop end and its length can be told apart.
    void SetUp() override {
        setMixerRate(&playback, 44100);
        clearVoices(&playback);
        playback.song = &song;
        channel = Channel{};
        channel.voice = &voices[5];
        channel.volume = 64;
        channel.volEnvOut = 64;
        channel.fadeVolume = 65536;
        channel.panning = 128;
        channel.panEnvOut = 32;
        song = Song{};
        song.globalVolume = 64;
        song.flags = FLAG_LINEAR_FREQUENCIES;
        sample = makeSample(std::vector<int16_t>(5000, 100), LOOP_FORWARD, 1000, 3000);
    }
    // Replaces the channel's pending changes instead of adding to them, so each call acts on
    // exactly the bits given. It always passes the fixture's sample; a test that needs another one
    // calls applyVoiceChanges itself.
    void apply(uint8_t changes) {
        channel.changes = changes;
        applyVoiceChanges(&playback, &channel, &sample->sample);
    }
    Playback playback;
    // Has to stay below playback, since members are initialised in the order they are declared and
    // this one reads playback.
    Voice* const voices = playback.voices;
    Channel channel;
    Song song;
    // Voices keep plain pointers into this object, so it must stay alive for as long as a test
    // uses them.
    std::unique_ptr<OwnedSample> sample;
};

TEST_F(VoiceControl, VolumeSplitsWithTheVoicePanning) {
    struct Case {
        int32_t volume, offset, envelope, fade, global, voicePanning;
        int32_t expectedVolume, left, right;
    };
    // The volume is (volume + offset) x envelope x fade x global x 255 / 2^35, truncated. The
    // levels are then (255 - panning) x volume / 255 and panning x volume / 255, each truncated by
    // itself, so they may add up to less than the volume: 95 + 31 = 126 for 127.
    const Case cases[] = {
        {64, 0, 64, 65536, 64, 128, 127, 63, 63},  // 127.5 truncated; 16129/255, 16256/255
        {64, 0, 64, 65536, 0, 128, 0, 0, 0},       // global volume 0
        {32, 0, 64, 65536, 64, 255, 63, 0, 63},    // 63.75; fully right
        {40, -8, 32, 32768, 64, 0, 15, 15, 0},     // 32 x 32 x 32768 x 64 x 255 / 2^35 = 15.9; fully left
        {64, 0, 64, 65536, 64, 64, 127, 95, 31},   // a quarter of the way from the left
        {64, 0, 64, 1, 64, 128, 0, 0, 0},          // fade nearly out
    };
    for (const Case& c : cases) {
        channel.volume = c.volume;
        channel.volumeOffset = c.offset;
        channel.volEnvOut = c.envelope;
        channel.fadeVolume = c.fade;
        song.globalVolume = c.global;
        // Set on the voice, while the channel's panning stays at 128: a volume change alone splits
        // by the panning the voice already has and does not work it out again.
        voices[5].panning = c.voicePanning;
        apply(CHANGE_VOLUME);
        EXPECT_EQ(voices[5].volume, c.expectedVolume) << c.volume << " " << c.global;
        EXPECT_EQ(voices[5].volumeInfo, c.expectedVolume);
        EXPECT_EQ(voices[5].leftLevel, c.left) << c.volume << " " << c.global;
        EXPECT_EQ(voices[5].rightLevel, c.right) << c.volume << " " << c.global;
    }
}

TEST_F(VoiceControl, PanningEnvelopeReachShrinksTowardsTheSides) {
    struct Case {
        int32_t panning, envelope, expected;
    };
    // The result is panning + (envelope - 32) x reach, where reach is (128 - |panning - 128|) / 32
    // in whole numbers. For 100 and 40 that is 100 / 32 = 3, then 100 + 8 x 3 = 124. The shrinking
    // reach keeps the envelope from pushing past the sides, save for the one step at the centre
    // that needs the limit.
    const Case cases[] = {
        {0, 0, 0},      {0, 64, 0},                   // reach 0 at the sides
        {255, 0, 255},  {255, 64, 255}, {128, 0, 0},  // 128 - 32 x 4
        {128, 64, 255},                               // 256 limited to 255
        {128, 32, 128},                               // centre of the envelope
        {100, 40, 124},                               // reach (128 - 28) / 32 = 3
        {40, 10, 18},                                 // reach 1: 40 - 22
    };
    // Written to the voice directly, as a panning change must split the stored volume anew without
    // recomputing it from the channel.
    voices[5].volume = 100;
    for (const Case& c : cases) {
        channel.panning = c.panning;
        channel.panEnvOut = c.envelope;
        apply(CHANGE_PANNING);
        EXPECT_EQ(voices[5].panning, c.expected) << c.panning << " " << c.envelope;
        EXPECT_EQ(voices[5].panningInfo, c.expected);
        EXPECT_EQ(voices[5].leftLevel, (255 - c.expected) * 100 / 255);
        EXPECT_EQ(voices[5].rightLevel, 100 * c.expected / 255);
    }
}

TEST_F(VoiceControl, VolumeAndPanningTogetherUseBothNewValues) {
    // Old values that would show in the levels if either were used: panning 128 would leave sound
    // on the left, and volume 10 would give 10 on the right instead of 127.
    voices[5].panning = 128;
    voices[5].volume = 10;
    channel.panning = 255;
    apply(CHANGE_VOLUME | CHANGE_PANNING);
    EXPECT_EQ(voices[5].volume, 127);
    EXPECT_EQ(voices[5].panning, 255);
    EXPECT_EQ(voices[5].leftLevel, 0);
    EXPECT_EQ(voices[5].rightLevel, 127);
}

TEST_F(VoiceControl, PeriodsBecomeFrequencyAndStep) {
    struct Case {
        bool linear;
        int32_t period, offset;
        int32_t frequency;  // as stored, before the floor
        uint32_t stepWhole;
        uint32_t stepFraction;
    };
    // The step is frequency / 44100 as a 32.32 fixed-point number, truncated. Here the whole part
    // is 0 and the fraction 9739154.
    const uint32_t hundredHz = static_cast<uint32_t>((uint64_t{100} << 32) / 44100);
    // On the linear scale the frequency is 8363 x 2^((4608 - period + offset) / 768), so a
    // positive offset raises the pitch. On the other scale a constant is divided by period +
    // offset, so it lowers it: 400 with 28 equals 428 with 0. For period -3072 the exponent is
    // 7680 / 768 = 10, and 8563712 / 44100 gives 194 whole frames with 8312 left over for the
    // fraction.
    const Case cases[] = {
        {true, 4608, 0, 8363, 0, static_cast<uint32_t>((uint64_t{8363} << 32) / 44100)},
        {true, 4608, 768, 16726, 0, static_cast<uint32_t>((uint64_t{16726} << 32) / 44100)},  // +octave
        {true, 3072, 0, 33452, 0, static_cast<uint32_t>((uint64_t{33452} << 32) / 44100)},    // 2^2 x 8363
        {true, -3072, 0, 8563712, 194, static_cast<uint32_t>((uint64_t{8563712 % 44100} << 32) / 44100)},  // 2^10
        {false, 428, 0, 33451, 0, static_cast<uint32_t>((uint64_t{33451} << 32) / 44100)},
        {false, 400, 28, 33451, 0, static_cast<uint32_t>((uint64_t{33451} << 32) / 44100)},
        {false, 238617, 0, 60, 0, hundredHz},    // 60 Hz plays as 100 Hz
        {false, -5, 0, -2863411, 0, hundredHz},  // negative: the floor as well
        {true, -200000, 0, INT32_MAX, INT32_MAX / 44100u,
         static_cast<uint32_t>((uint64_t{INT32_MAX % 44100u} << 32) / 44100)},  // saturated
    };
    for (const Case& c : cases) {
        song.flags = c.linear ? FLAG_LINEAR_FREQUENCIES : 0;
        channel.period = c.period;
        channel.periodOffset = c.offset;
        apply(CHANGE_PITCH);
        // The stored frequency keeps the unlimited value, even 60 or a negative one; the floor of
        // 100 Hz shows only in the step.
        EXPECT_EQ(voices[5].frequency, c.frequency) << c.period;
        EXPECT_EQ(voices[5].stepWhole, c.stepWhole) << c.period;
        EXPECT_EQ(voices[5].stepFraction, c.stepFraction) << c.period;
    }
}

// Frequencies on the linear scale are remembered by pitch: over thousands of
// pitches, met in order and again in another order (so that remembered ones
// are both found and pushed out), each gives what the formula gives.
TEST_F(VoiceControl, RememberedLinearPitchesGiveTheFormulasFrequency) {
    // The exponent is rounded to single precision before the power is taken in double, and the
    // result is truncated; another order of rounding could differ by one. No upper limit is needed
    // here, as the largest exponent is below 9.
    auto formula = [](int32_t period, int32_t offset) {
        const float exponent = (4608.0f - static_cast<float>(period) + static_cast<float>(offset)) / 768.0f;
        return static_cast<int32_t>(std::pow(2.0, static_cast<double>(exponent)) * 8363.0);
    };
    // Passes 0 and 2 climb from -2000 to 11999 and pass 1 descends from 12000. The offset pattern
    // shifts by 11 each pass, so a period comes back with a different offset.
    for (int pass = 0; pass < 3; ++pass) {
        for (int32_t i = 0; i < 14000; ++i) {
            const int32_t period = pass == 1 ? 12000 - i : i - 2000;
            const int32_t offset = (i * 37 + pass * 11) % 129 - 64;  // a vibrato's swing
            // A dropped pitch leaves the previous frequency on the voice, which the comparison
            // below would take for a wrong result.
            if (period + offset == 0) continue;                      // dropped, as the next test shows
            channel.period = period;
            channel.periodOffset = offset;
            apply(CHANGE_PITCH);
            ASSERT_EQ(voices[5].frequency, formula(period, offset)) << "period " << period << " offset " << offset;
        }
    }
}

// Only the pitch bit is taken out of the changes; the volume bit survives. The odd values 3 and 77
// show that step and frequency are left untouched.
TEST_F(VoiceControl, PitchIsDroppedWhenPeriodAndOffsetCancel) {
    song.flags = 0;  // the Amiga division would divide by zero
    voices[5].stepWhole = 3;
    voices[5].frequency = 77;
    channel.period = 20;
    channel.periodOffset = -20;
    apply(CHANGE_PITCH | CHANGE_VOLUME);
    EXPECT_EQ(channel.changes, CHANGE_VOLUME);
    EXPECT_EQ(voices[5].stepWhole, 3u);
    EXPECT_EQ(voices[5].frequency, 77);
}

// Slots 5 and 37 form a pair, 32 apart. The old note keeps its sample and position with its levels
// set to 0, so the mixer can ramp it out while the new note starts on the other slot.
TEST_F(VoiceControl, NoteStartOnASoundingVoiceSwapsToItsPairAndFadesTheOld) {
    auto old = makeSample(std::vector<int16_t>(100, 5), LOOP_FORWARD, 0, 100);
    voices[5] = settledVoice(&old->sample, 42 * ONE + 7, ONE / 3, 60, 70);
    // The assignment above replaces the whole voice, slot number included, so the number is put
    // back.
    voices[5].slot = 5;
    voices[5].volume = voices[5].volumeInfo = 90;
    voices[5].panning = voices[5].panningInfo = 128;
    // The offset waits on the sounding voice and must reach its partner, which starts at frame
    // 2500 and clears its own copy.
    voices[5].startOffset = 2500;
    voices[5].looped = 1;  // it has been round its loop
    const Voice before = voices[5];
    apply(CHANGE_TRIGGER | CHANGE_VOLUME | CHANGE_PITCH);
    ASSERT_EQ(channel.voice, &voices[37]);
    Voice fading = before;
    fading.volume = fading.volumeInfo = 0;
    fading.leftLevel = fading.rightLevel = 0;
    fading.detached = 1;  // no channel plays it any more
    expectSameVoice(voices[5], fading);
    const Voice& fresh = voices[37];
    EXPECT_EQ(fresh.slot, 37);
    EXPECT_EQ(fresh.sample, &sample->sample);
    EXPECT_EQ(fresh.positionWhole, 2500);
    EXPECT_EQ(fresh.positionFraction, 0u);
    EXPECT_EQ(fresh.startOffset, 0u);
    EXPECT_EQ(fresh.direction, 1);
    EXPECT_EQ(fresh.looped, 0);  // a note plays its sample from the start
    EXPECT_EQ(fresh.detached, 0);
    EXPECT_EQ(fresh.currentLeft, 0);
    EXPECT_EQ(fresh.rampFramesLeft, 0);
    EXPECT_EQ(fresh.latchedLeft, 60);  // copied; the next mix ramps from 0
    EXPECT_EQ(fresh.leftLevel, 63);
    // A later note while 37 still sounds moves the channel back to 5.
    apply(CHANGE_TRIGGER);
    // Nothing has been mixed in between, so slot 5 is still fading when it is taken over: a pair
    // holds one fading note at most, and a quick third note cuts the first one short.
    EXPECT_EQ(channel.voice, &voices[5]);
    EXPECT_EQ(voices[5].slot, 5);
    EXPECT_EQ(voices[37].leftLevel, 0);
    EXPECT_EQ(voices[37].sample, &sample->sample);
    EXPECT_EQ(voices[37].detached, 1);
    EXPECT_EQ(voices[5].detached, 0);
}

// Without a sample on the voice there is nothing to fade out, so no swap is needed.
TEST_F(VoiceControl, NoteStartOnAFreeVoiceStaysOnItsSlot) {
    apply(CHANGE_TRIGGER);
    EXPECT_EQ(channel.voice, &voices[5]);
    EXPECT_EQ(voices[5].sample, &sample->sample);
    EXPECT_EQ(voices[37].sample, nullptr);
}

TEST_F(VoiceControl, StartOffsetAtOrPastTheLoopEndStartsFromTheBeginning) {
    struct Case {
        uint32_t offset;
        int32_t position;
    };
    // The limit is the loop end, not the sample's length: 4000 is a valid frame of the 5000 but
    // falls back to 0, while 3999 is kept.
    const Case cases[] = {{5000, 0}, {4000, 0}, {3999, 3999}, {10, 10}};  // loop ends at 4000
    for (const Case& c : cases) {
        // Without this the voice from the previous round would still be sounding, and the trigger
        // would swap to slot 37.
        clearVoices(&playback);
        channel.voice = &voices[5];
        voices[5].startOffset = c.offset;
        apply(CHANGE_TRIGGER);
        EXPECT_EQ(voices[5].positionWhole, c.position) << c.offset;
        EXPECT_EQ(voices[5].startOffset, 0u);
    }
}

TEST_F(VoiceControl, EmptySampleIsSetAndFreedByTheMixer) {
    auto old = makeSample(std::vector<int16_t>(100, 5), LOOP_FORWARD, 0, 100);
    voices[5] = settledVoice(&old->sample, 0, ONE, 60, 70);
    voices[5].slot = 5;
    channel.changes = CHANGE_TRIGGER | CHANGE_VOLUME;
    // The empty sample is a real object, not a null pointer, so the trigger swaps voices as usual
    // and the old note gets its fade. The voice is released only when the mixer finds no data to
    // play.
    applyVoiceChanges(&playback, &channel, &emptySample);
    ASSERT_EQ(channel.voice, &voices[37]);
    EXPECT_EQ(voices[37].sample, &emptySample);
    std::vector<float> span(64);
    mixVoices(&playback, span.data(), 32);
    EXPECT_EQ(voices[37].sample, nullptr);
    EXPECT_EQ(voices[5].sample, &old->sample);  // still fading out
    // The fade takes 128 frames at this rate, and the 64 floats above hold 32 stereo frames, so 96
    // remain.
    EXPECT_EQ(voices[5].rampFramesLeft, 128 - 32);
}

// The sample plays from its start again, as after a note start, but the
// direction stays.
TEST_F(VoiceControl, RewindClearsThePositionOnly) {
    voices[5] = settledVoice(&sample->sample, 1234 * ONE + 99, ONE, 60, 70);
    voices[5].direction = 2;
    // A rewind throws a waiting offset away and goes to frame 0, unlike a note start, which would
    // begin at 700.
    voices[5].startOffset = 700;
    voices[5].looped = 1;
    apply(CHANGE_REWIND);
    EXPECT_EQ(positionOf(voices[5]), 0u);
    EXPECT_EQ(voices[5].startOffset, 0u);
    EXPECT_EQ(voices[5].looped, 0);
    EXPECT_EQ(voices[5].direction, 2);
    EXPECT_EQ(voices[5].sample, &sample->sample);
}

}  // namespace
