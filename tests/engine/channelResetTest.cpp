// The volume column's first-tick work and the instrument reset.
#include "engine/behaviour.h"
#include "engine/channel.h"
#include "engine/channelReset.h"
#include "engine/volumeColumn.h"
#include "song/song.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zym::detail;

namespace {

// Checks how one volume-column byte changes a channel and what an instrument reset puts back. Each
// test fills a zeroed Channel by hand, makes the call directly without a song or ticks, then
// compares the fields. The changes bits are checked as well as the values, since a byte may add a
// bit, leave them alone or clear the trigger. Volume-column results are those under
// INTRO_BEHAVIOUR.
TEST(VolumeColumn, FirstTickWork) {
    struct Case {
        uint8_t byte;
        int32_t volume, panning;  // after, starting from volume 30, panning 100
        uint8_t vibSpeed, vibDepth;
        uint8_t changes;  // starting from CHANGE_TRIGGER
        const char* what;
    };
    const uint8_t T = CHANGE_TRIGGER, V = CHANGE_VOLUME, P = CHANGE_PANNING;
    // The high digit picks the command and the low digit is its amount. Set volume subtracts 0x10,
    // so 0x50 gives 64 and 0x55 falls outside. Panning is set to the digit times 16: 0xC8 gives 8
    // * 16 = 128. Vibrato bytes store their digit and add no change bit.
    const Case cases[] = {
        {0x05, 30, 100, 0, 0, T, "no meaning"},        {0x10, 0, 100, 0, 0, T | V, "set volume 0"},
        {0x50, 64, 100, 0, 0, T | V, "set volume 64"}, {0x55, 30, 100, 0, 0, T, "past set volume: no meaning"},
        {0x6F, 15, 100, 0, 0, T | V, "slide down"},    {0x7F, 45, 100, 0, 0, T | V, "slide up"},
        {0x8F, 15, 100, 0, 0, T | V, "fine down"},     {0x9F, 45, 100, 0, 0, T | V, "fine up"},
        {0xA7, 30, 100, 7, 0, T, "vibrato speed"},     {0xB9, 30, 100, 0, 9, T, "vibrato depth"},
        {0xC8, 30, 128, 0, 0, T | P, "set panning"},   {0xCF, 30, 240, 0, 0, T | P, "set panning, top"},
        {0xD5, 30, 95, 0, 0, T | P, "panning left"},   {0xE5, 30, 105, 0, 0, T | P, "panning right"},
    };
    for (const Case& c : cases) {
        // A fresh channel for each case keeps one byte's vibrato values and change bits out of the
        // next.
        Channel channel{};
        channel.volume = 30;
        channel.panning = 100;
        channel.changes = CHANGE_TRIGGER;
        volumeColumnRow(&channel, c.byte, INTRO_BEHAVIOUR);
        EXPECT_EQ(channel.volume, c.volume) << c.what;
        EXPECT_EQ(channel.panning, c.panning) << c.what;
        EXPECT_EQ(channel.vibSpeed, c.vibSpeed) << c.what;
        EXPECT_EQ(channel.vibDepth, c.vibDepth) << c.what;
        EXPECT_EQ(channel.changes, c.changes) << c.what;
    }
}

TEST(VolumeColumn, SlidesStopAtTheirLimits) {
    struct Case {
        uint8_t byte;
        int32_t before, after;
    };
    // 3 - 5 stops at 0 and 62 + 5 stops at 64. The last case starts above the limit: 80 + 1 is
    // also brought down to 64.
    const Case cases[] = {{0x65, 3, 0}, {0x85, 3, 0}, {0x75, 62, 64}, {0x95, 62, 64}, {0x71, 80, 64}};
    for (const Case& c : cases) {
        Channel channel{};
        channel.volume = c.before;
        volumeColumnRow(&channel, c.byte, INTRO_BEHAVIOUR);
        // The cast makes the byte print as a hex number; a uint8_t would print as a character.
        EXPECT_EQ(channel.volume, c.after) << std::hex << int(c.byte);
    }
    Channel panned{};
    panned.panning = 3;
    volumeColumnRow(&panned, 0xD5, INTRO_BEHAVIOUR);
    EXPECT_EQ(panned.panning, -2) << "panning slides have no limit";
}

// The byte copies notePeriod into portaTarget and clears only the trigger bit, so the pitch bit
// set beside it must survive.
TEST(VolumeColumn, PortamentoTargetsTheNoteAndCancelsTheStart) {
    Channel channel{};
    channel.notePeriod = 4608;
    channel.portaSpeed = 3;
    channel.changes = CHANGE_TRIGGER | CHANGE_PITCH;
    volumeColumnRow(&channel, 0xF0, INTRO_BEHAVIOUR);
    EXPECT_EQ(channel.portaSpeed, 3) << "F0 keeps the stored speed";
    EXPECT_EQ(channel.portaTarget, 4608);
    EXPECT_EQ(channel.changes, CHANGE_PITCH);
    // A non-zero digit replaces the speed kept by the first call: 4 * 16 = 64.
    volumeColumnRow(&channel, 0xF4, INTRO_BEHAVIOUR);
    EXPECT_EQ(channel.portaSpeed, 64);
}

// Fields are first given values that differ from the expected ones, so a field the reset skips
// shows up.
TEST(InstrumentReset, StartsTheChannelFromTheSample) {
    Sample sample{};
    sample.volume = 48;
    sample.panning = 200;
    Channel channel{};
    channel.volEnvPoint = 3;
    channel.volEnvTick = 40;
    channel.volEnvStep = 9;
    channel.volEnvDone = 1;
    channel.volEnvValue = 12345;
    channel.panEnvPoint = 2;
    channel.panEnvTick = 7;
    channel.panEnvDone = 1;
    channel.panEnvValue = 54321;
    channel.keyOff = 1;
    channel.fadeVolume = 100;
    channel.autoVibSweep = 5;
    channel.autoVibPhase = 77;
    channel.vibPos = 12;
    channel.tremPos = -5;
    channel.tremorCount = 3;
    instrumentReset(&channel, &sample);
    EXPECT_EQ(channel.volume, 48);
    EXPECT_EQ(channel.panning, 200);
    // The output was 0 in the zeroed channel, so 64 has to come from the reset, as does 32 for
    // panning below.
    EXPECT_EQ((std::vector<int32_t>{channel.volEnvOut, channel.volEnvPoint, channel.volEnvTick, channel.volEnvStep,
                                    channel.volEnvDone}),
              (std::vector<int32_t>{64, 0, 0, 0, 0}));
    EXPECT_EQ((std::vector<int32_t>{channel.panEnvOut, channel.panEnvPoint, channel.panEnvTick, channel.panEnvStep,
                                    channel.panEnvDone}),
              (std::vector<int32_t>{32, 0, 0, 0, 0}));
    EXPECT_EQ(channel.volEnvValue, 12345) << "the first envelope step sets the value";
    EXPECT_EQ(channel.panEnvValue, 54321);
    EXPECT_EQ(channel.keyOff, 0);
    EXPECT_EQ(channel.fadeVolume, 65536);
    EXPECT_EQ(channel.autoVibSweep, 0);
    EXPECT_EQ(channel.autoVibPhase, 0);
    EXPECT_EQ(channel.vibPos, 0);
    EXPECT_EQ(channel.tremPos, 0);
    EXPECT_EQ(channel.tremorCount, 0);
    // changes started at 0, so this also shows that the reset itself asks for no trigger.
    EXPECT_EQ(channel.changes, CHANGE_VOLUME | CHANGE_PANNING);
}

// The low digit of waveControl governs vibPos and the high digit tremPos. A digit of 4 or more
// keeps its position, so 0x04 keeps 12 but sets tremPos to 0.
TEST(InstrumentReset, WaveformsFromFourOnKeepTheirPositions) {
    struct Case {
        uint8_t waveControl;
        int8_t vibPos, tremPos;
    };
    const Case cases[] = {
        {0x33, 0, 0},
        {0x04, 12, 0},  // vibrato keeps running
        {0x40, 0, -5},  // tremolo keeps running
        {0x77, 12, -5},
    };
    Sample sample{};
    for (const Case& c : cases) {
        Channel channel{};
        channel.waveControl = c.waveControl;
        channel.vibPos = 12;
        channel.tremPos = -5;
        instrumentReset(&channel, &sample);
        EXPECT_EQ(channel.vibPos, c.vibPos) << std::hex << int(c.waveControl);
        EXPECT_EQ(channel.tremPos, c.tremPos) << std::hex << int(c.waveControl);
    }
}

}  // namespace
