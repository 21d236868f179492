// Tone portamento, vibrato, tremolo, tremor and auto-vibrato on one channel.
#include "engine/behaviour.h"
#include "engine/channel.h"
#include "engine/modulators.h"
#include "song/song.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zym::detail;

namespace {

// Runs each channel modulator directly on a zeroed channel, with no song or player behind it. A
// test fills in the few fields a modulator reads, calls it once per simulated tick, then checks
// the offset or period it left and the change bits it raised. Vibrato, tremolo, tremor and
// auto-vibrato work through the temporary offsets, while tone portamento moves the period itself.
// Positions, phases and counters live in the channel, so repeated calls on one channel follow a
// whole cycle.
Channel blankChannel() {
    Channel channel{};
    return channel;
}

// One call moves the period by 4 * speed towards the target and stops there if the step would pass
// it: 1080 + 40 is 1120, so the result is 1100. A channel already on its target keeps its period.
TEST(TonePortamento, StopsOnTheTargetFromEitherSide) {
    struct Case {
        int32_t period, target;
        uint8_t speed;
        int32_t after;
    };
    const Case cases[] = {
        {1000, 1100, 10, 1040},                          // up by 4 * speed
        {1080, 1100, 10, 1100},                          // would pass the target
        {1100, 1000, 10, 1060},                          // down
        {1020, 1000, 10, 1000}, {1000, 1000, 10, 1000},  // on target: unchanged, pitch still marked
    };
    for (const Case& c : cases) {
        Channel channel = blankChannel();
        channel.period = c.period;
        channel.portaTarget = c.target;
        channel.portaSpeed = c.speed;
        tonePortamento(&channel);
        EXPECT_EQ(channel.period, c.after) << c.period << "->" << c.target;
        // Tested for equality, not with a mask: the blank channel starts without change bits, so
        // this also shows that no other bit was raised.
        EXPECT_EQ(channel.changes, CHANGE_PITCH);
    }
}

// The offset is waveform * depth >> 5 with the low two bits cleared, subtracted for positions from
// 0 up and added for negative ones. Ramp 248 at depth 8 gives 62, then 60, and position 31 makes
// that -60. Low bits are cleared before the sign is applied, so both halves have the same size.
TEST(Vibrato, OffsetByWaveformAndPosition) {
    struct Case {
        uint8_t waveControl;
        int8_t position;
        uint8_t depth;
        int32_t offset;
    };
    const Case cases[] = {
        {0, 16, 15, -116},                                      // sine peak: 255 * 15 >> 5 = 119, low bits cleared
        {0, -16, 15, 116},                                      // negative positions raise the offset
        {0, 0, 15, 0},        {0, -32, 15, 0}, {0, 8, 8, -44},  // sine 181: 181 * 8 >> 5 = 45 -> 44
        {1, 31, 8, -60},                                        // ramp 248
        {1, -32, 8, 60},                                        // ramp 255 at -32
        {1, -1, 15, 0},                                         // ramp 7: 7 * 15 >> 5 = 3 -> 0
        {2, 1, 4, -28},                                         // square 255
        {3, 1, 4, -28},                                         // 3 is a square too
        {0xF4, 16, 15, -116},                                   // the tremolo nibble does not matter
    };
    for (const Case& c : cases) {
        Channel channel = blankChannel();
        channel.waveControl = c.waveControl;
        channel.vibPos = c.position;
        channel.vibDepth = c.depth;
        channel.periodOffset = 1000;  // set, not added to
        vibrato(&channel);
        // The casts make the 8-bit fields print as numbers; streamed as they are, they would come
        // out as characters.
        EXPECT_EQ(channel.periodOffset, c.offset) << int(c.waveControl) << " at " << int(c.position);
        EXPECT_EQ(channel.vibPos, c.position) << "vibrato leaves the position to its caller";
        EXPECT_EQ(channel.changes, CHANGE_PITCH);
    }
}

// Positions run from -32 to 31, a cycle of 64. A sum above 31 comes back 64 lower: 28 + 4 = 32
// becomes -32, and 31 + 15 = 46 becomes -18. Crossing from -1 to 0 needs no wrap.
TEST(Vibrato, AdvanceWrapsIntoItsCycle) {
    struct Case {
        int8_t position;
        uint8_t speed;
        int8_t after;
    };
    const Case cases[] = {{0, 4, 4}, {28, 4, -32}, {31, 15, -18}, {-32, 15, -17}, {-1, 1, 0}};
    for (const Case& c : cases) {
        Channel channel = blankChannel();
        channel.vibPos = c.position;
        channel.vibSpeed = c.speed;
        advanceVibrato(&channel);
        EXPECT_EQ(channel.vibPos, c.after) << int(c.position) << "+" << int(c.speed);
    }
}

// The offset is waveform * depth >> 6, cut so that volume plus offset stays within 0 to 64. At
// depth 15 the peak is 255 * 15 >> 6 = 59: volume 60 leaves room for only 4, and volume 32 can
// fall by only 32. Unlike vibrato, tremolo also advances its own position, in the same cycle of
// 64.
TEST(Tremolo, KeepsVolumeInsideItsRangeAndMovesOn) {
    struct Case {
        uint8_t waveControl;
        int8_t position;
        uint8_t depth, speed;
        int32_t volume;
        int32_t offset;
        int8_t nextPosition;
    };
    const Case cases[] = {
        {0x00, 16, 15, 4, 60, 4, 20},                                        // 59 would pass 64
        {0x00, 16, 15, 4, 4, 59, 20},     {0x00, -16, 15, 4, 32, -32, -12},  // 59 would pass 0
        {0x00, -16, 15, 4, 60, -59, -12}, {0x30, 16, 15, 4, 4, 59, 20},      // 3 is a sine for tremolo
        {0x10, 31, 8, 1, 0, 31, -32},                                        // ramp 248 * 8 >> 6 = 31; wraps
        {0x20, 0, 8, 0, 0, 31, 0},                                           // square 255 * 8 >> 6 = 31
        {0x03, 16, 15, 4, 4, 59, 20},                                        // the vibrato nibble does not matter
    };
    for (const Case& c : cases) {
        Channel channel = blankChannel();
        channel.waveControl = c.waveControl;
        channel.tremPos = c.position;
        channel.tremDepth = c.depth;
        channel.tremSpeed = c.speed;
        channel.volume = c.volume;
        // The profile matters here because the ramp differs between them: the intro's rises from
        // the volume, which gives +31 at position 31.
        tremolo(&channel, INTRO_BEHAVIOUR);
        EXPECT_EQ(channel.volumeOffset, c.offset) << int(c.waveControl) << " at " << int(c.position);
        EXPECT_EQ(channel.tremPos, c.nextPosition);
        // The channel volume must stay untouched during tremolo; only the offset carries the
        // effect.
        EXPECT_EQ(channel.volume, c.volume);
        EXPECT_EQ(channel.changes, CHANGE_VOLUME);
    }
}

// Silence is an offset of minus the volume, here -40, so the volume itself survives the off phase.
// The counter is kept in the channel, and ten calls cover the cycle of 2 + 3 ticks twice.
TEST(Tremor, SoundsOnTicksThenSilentOffTicks) {
    Channel channel = blankChannel();
    channel.volume = 40;
    channel.tremorOn = 2;   // T12: 2 ticks on
    channel.tremorOff = 3;  // 3 ticks off
    std::vector<int32_t> offsets;
    for (int tick = 0; tick < 10; ++tick) {
        // Cleared before each call so that a -40 from the previous tick cannot show up in an on
        // tick's entry.
        channel.volumeOffset = 0;
        tremor(&channel);
        offsets.push_back(channel.volumeOffset);
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 0, -40, -40, -40, 0, 0, -40, -40, -40}));
    EXPECT_EQ(channel.changes, CHANGE_VOLUME);
}

// Auto-vibrato with depth 64 and no sweep adds exactly the waveform value.
int32_t autoVibratoAt(uint8_t type, int32_t phase) {
    Instrument instrument{};
    instrument.vibratoType = type;
    // The waveform value is multiplied by the depth and shifted right by 6, so 64 cancels out. The
    // sweep and rate left at zero give full depth on this first call.
    instrument.vibratoDepth = 64;
    Channel channel = blankChannel();
    channel.autoVibPhase = phase;
    autoVibrato(&channel, &instrument);
    return channel.periodOffset;
}

// The phase runs from 0 to 255. Both ramps halve and round down: type 3 at phase 255 stands half a
// unit below zero and gives -1, while type 2 there stands half a unit above and gives 0.
TEST(AutoVibrato, WaveformValues) {
    struct Case {
        uint8_t type;
        int32_t phase;
        int32_t value;
    };
    const Case cases[] = {
        {0, 0, 0},     {0, 64, 63},   {0, 192, -63}, {0, 32, 45},  {1, 0, 64},  {1, 127, 64},
        {1, 128, -64}, {2, 0, 0},     {2, 127, -64}, {2, 128, 64}, {2, 255, 0}, {3, 0, 0},
        {3, 128, 64},  {3, 129, -64}, {3, 255, -1},  {4, 64, 0},   {255, 0, 0},  // types without a waveform add nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoVibratoAt(c.type, c.phase), c.value) << "type " << int(c.type) << " phase " << c.phase;
}

TEST(AutoVibrato, SweepGrowsTheDepthAndPhaseWraps) {
    Instrument instrument{};
    instrument.vibratoType = 1;  // square: +64 for the first half cycle
    instrument.vibratoDepth = 16;
    instrument.vibratoSweep = 4;
    instrument.vibratoRate = 100;
    Channel channel = blankChannel();
    struct Step {
        int32_t offset, sweep, phase;
    };
    // d = 16 * 64 = 1024, scaled by sweep / 4, then >> 6.
    const Step steps[] = {
        {0, 1, 100},                  // sweep 0 of 4
        {4, 2, 200},                  // 1024 / 4 >> 6
        {-8, 3, 44},                  // phase 200 is in the negative half; 300 wraps to 44
        {12, 4, 144}, {-16, 4, 244},  // full depth, the sweep counter holds
    };
    for (const Step& step : steps) {
        // autoVibrato adds to the offset, so without this the third step would show 4 - 8 = -4
        // instead of -8.
        channel.periodOffset = 0;
        autoVibrato(&channel, &instrument);
        EXPECT_EQ(channel.periodOffset, step.offset);
        // The offset uses the sweep and phase as they were before the call, and both move on
        // afterwards. That is why the first step gives 0 although the counter already reads 1.
        EXPECT_EQ(channel.autoVibSweep, step.sweep);
        EXPECT_EQ(channel.autoVibPhase, step.phase);
    }
}

TEST(AutoVibrato, NoSweepAppliesFullDepthAtOnceAndAddsToTheOffset) {
    Instrument instrument{};
    instrument.vibratoType = 1;
    instrument.vibratoDepth = 16;
    Channel channel = blankChannel();
    channel.periodOffset = 64;  // e.g. an arpeggio offset of this tick
    autoVibrato(&channel, &instrument);
    // Square value 64 * depth 16 >> 6 = 16, on top of the 64 already there. Overwriting would lose
    // the other effect's offset.
    EXPECT_EQ(channel.periodOffset, 64 + 16);
    EXPECT_EQ(channel.autoVibSweep, 0);
    EXPECT_EQ(channel.changes, CHANGE_PITCH);

    // Depth 0 still marks the pitch: voice control runs on every tick.
    Channel still = blankChannel();
    autoVibrato(&still, &emptyInstrument);
    EXPECT_EQ(still.periodOffset, 0);
    EXPECT_EQ(still.changes, CHANGE_PITCH);
}

}  // namespace
