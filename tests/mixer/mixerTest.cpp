// The mixer's behaviour on the cases that shape it: empty calls, voice ends,
// loop wraps and reflections, level ramps, reads at the edges of the sample
// data, and the 16-bit conversion.
#include "mixer/frameLoops.h"
#include "mixer/loopEvents.h"
#include "mixer/mixer.h"
#include "mixer/mixerIsa.h"
#include "mixer/pcm16.h"
#include "mixer/voice.h"
#include "mixerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace zym::detail;

using namespace mixtest;

namespace {

constexpr float K = 1.0f / 255.0f;

class Mixing : public ::testing::Test {
protected:
    void SetUp() override {
        setMixerRate(&mixer, 44100);
        clearVoices(&mixer);
    }
    // Mixes frames into a fresh zeroed span and returns it.
    std::vector<float> mix(int32_t frames) {
        std::vector<float> span(2 * static_cast<size_t>(frames > 0 ? frames : 0) + 2, 0.0f);
        mixVoices(&mixer, span.data(), frames);
        return span;
    }
    zym::detail::Mixer mixer;
    Voice* const voices = mixer.voices;
};

TEST_F(Mixing, RampLengthFollowsTheRate) {
    struct Case {
        int32_t rate;
        int32_t length;
        float scale;
    };
    const Case cases[] = {
        {44100, 128, 1.0f / 128},
        {48000, 139, 1.0f / 139},  // 6144000 / 44100 = 139.3
        {22050, 64, 1.0f / 64},
        {300, 0, 0.0f},  // too slow for a single ramp frame
    };
    for (const Case& c : cases) {
        setMixerRate(&mixer, c.rate);
        EXPECT_EQ(mixer.rampLength, c.length) << c.rate;
        EXPECT_EQ(mixer.rampScale, c.scale) << c.rate;
    }
}

TEST_F(Mixing, ZeroOrNegativeFrameCountsChangeNothing) {
    auto sample = makeSample({100, 200, 300}, LOOP_FORWARD, 0, 3);
    voices[3] = settledVoice(&sample->sample, ONE + ONE / 2, ONE / 3, 40, 60);
    voices[3].leftLevel = 90;  // a pending ramp must not start either
    const Voice before = voices[3];
    for (int32_t frames : {0, -1, -100000}) {
        std::vector<float> span(8, 1.5f);
        mixVoices(&mixer, span.data(), frames);
        for (float value : span) EXPECT_EQ(value, 1.5f);
        expectSameVoice(voices[3], before);
    }
}

TEST_F(Mixing, SamplesWithoutFramesEndInTheirFirstSpan) {
    // The empty sample, and degenerate loops that could neither wrap nor reflect.
    auto forwardEmpty = makeSample({}, LOOP_FORWARD, 0, 0);
    auto pingPongEmpty = makeSample({}, LOOP_PINGPONG, 4, 0);
    for (Sample* sample : {&emptySample, &forwardEmpty->sample, &pingPongEmpty->sample}) {
        voices[0] = settledVoice(sample, 0, ONE, 100, 100);
        voices[0].rampFramesLeft = 0;
        voices[0].currentLeft = 0;  // a ramp would be due
        const std::vector<float> span = mix(16);
        for (float value : span) EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(voices[0].sample, nullptr);
        EXPECT_EQ(voices[0].positionWhole, 0);
        EXPECT_EQ(voices[0].positionFraction, 0u);
    }
}

TEST_F(Mixing, OneShotAtUnitStepAddsEachFrameOnceThenFrees) {
    const std::vector<int16_t> frames = {1000, -2000, 3000, -4000, 32767, -32768, 7};
    auto sample = makeSample(frames, LOOP_NONE);
    voices[9] = settledVoice(&sample->sample, 0, ONE, 127, 51);
    const std::vector<float> span = mix(12);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(span[2 * i], static_cast<float>(frames[i] * static_cast<double>(127 * K))) << i;
        EXPECT_EQ(span[2 * i + 1], static_cast<float>(frames[i] * static_cast<double>(51 * K))) << i;
    }
    for (size_t i = 2 * frames.size(); i < span.size(); ++i) EXPECT_EQ(span[i], 0.0f) << i;
    EXPECT_EQ(voices[9].sample, nullptr);
    EXPECT_EQ(positionOf(voices[9]), 0u);
}

// A voice the channel has left behind fades out and is then let go, at the
// start of the next call; a channel's own voice at level 0 keeps its place
// and moves on, since a volume change may make it sound again.
TEST_F(Mixing, ADetachedVoiceIsLetGoOnceItsFadeHasEnded) {
    auto sample = makeSample(std::vector<int16_t>(1000, 300), LOOP_FORWARD, 0, 1000);
    voices[3] = settledVoice(&sample->sample, 10 * ONE, ONE, 0, 0);
    voices[3].currentLeft = voices[3].currentRight = 90 * 256;  // fading from 90
    voices[3].detached = 1;
    voices[4] = settledVoice(&sample->sample, 10 * ONE, ONE, 0, 0);
    mix(200);  // the fade takes the first 128 frames
    EXPECT_EQ(voices[3].sample, &sample->sample) << "let go during its fade";
    EXPECT_EQ(voices[3].currentLeft, 0);
    mix(10);
    EXPECT_EQ(voices[3].sample, nullptr);
    EXPECT_EQ(voices[3].positionWhole, 0);
    EXPECT_EQ(voices[4].sample, &sample->sample);
    EXPECT_EQ(voices[4].positionWhole, 220);
}

TEST_F(Mixing, ZeroStepStaysPutAndEndsWhereTheSubstituteStepWouldReachTheEnd) {
    // One frame from the end, a voice that does not move is treated by the
    // look-ahead as moving 0x017C6F8C / 2^32 per frame: 2^24 / 0x17C6F = 172.3,
    // so it mixes 173 frames of the same value and then ends.
    auto sample = makeSample({0, 0, 500}, LOOP_NONE);
    voices[0] = settledVoice(&sample->sample, 2 * ONE, 0, 255, 255);
    const std::vector<float> span = mix(200);
    const float value = static_cast<float>(500.0 * (255 * K));
    for (size_t i = 0; i < 173; ++i) EXPECT_EQ(span[2 * i], value) << i;
    EXPECT_EQ(span[2 * 173], 0.0f);
    EXPECT_EQ(voices[0].sample, nullptr);
}

TEST_F(Mixing, ForwardLoopWrapsByWholeLoopLengthsKeepingTheFraction) {
    // Loop 5..15, step 25: every frame overshoots the end by more than a loop.
    std::vector<int16_t> frames(15);
    for (size_t i = 0; i < 15; ++i) frames[i] = static_cast<int16_t>(100 * i);
    auto sample = makeSample(frames, LOOP_FORWARD, 5, 10);
    const uint64_t half = ONE / 2;
    voices[0] = settledVoice(&sample->sample, 3 * ONE + half, 25 * ONE, 255, 0);
    // 3.5 -> 28.5 -> 8.5; 33.5 -> 13.5; 38.5 -> 8.5; ...
    const uint64_t expected[] = {8 * ONE + half, 13 * ONE + half, 8 * ONE + half, 13 * ONE + half};
    const double read[] = {350, 850, 1350, 850};
    for (int i = 0; i < 4; ++i) {
        const std::vector<float> span = mix(1);
        EXPECT_EQ(positionOf(voices[0]), expected[i]) << i;
        EXPECT_EQ(span[0], static_cast<float>(read[i] * static_cast<double>(255 * K))) << i;
    }
    voices[0] = settledVoice(&sample->sample, 3 * ONE + half, 25 * ONE, 255, 0);
    mix(4);
    EXPECT_EQ(positionOf(voices[0]), expected[3]);
}

TEST_F(Mixing, ForwardLoopJustShortOfItsEndStillAdvances) {
    // 100 / 2^32 frame before the loop end the 24-bit look-ahead sees no
    // distance; the voice must still take its frame and wrap, not stall.
    auto sample = makeSample({1, 2, 3, 4}, LOOP_FORWARD, 0, 4);
    voices[0] = settledVoice(&sample->sample, 4 * ONE - 100, ONE, 255, 255);
    mix(3);
    EXPECT_EQ(positionOf(voices[0]), 3 * ONE - 100);
}

TEST_F(Mixing, PingPongReflectsOneUnitBelowTheMirrorImage) {
    // Loop 100..200; 199.75 + 0.5 reaches 200.25 and turns into 199.75 - 2^-32.
    auto sample = makeSample(std::vector<int16_t>(300, 1), LOOP_PINGPONG, 100, 100);
    voices[0] = settledVoice(&sample->sample, 199 * ONE + 3 * ONE / 4, ONE / 2, 255, 255);
    mix(1);
    EXPECT_EQ(voices[0].positionWhole, 199);
    EXPECT_EQ(voices[0].positionFraction, 0xBFFFFFFFu);
    EXPECT_EQ(voices[0].direction, 2);
    // On the way back the loop start reflects in the same way.
    voices[0] = settledVoice(&sample->sample, 100 * ONE + ONE / 4, ONE / 2, 255, 255);
    voices[0].direction = 2;
    mix(1);
    EXPECT_EQ(voices[0].positionWhole, 100);
    EXPECT_EQ(voices[0].positionFraction, 0x3FFFFFFFu);
    EXPECT_EQ(voices[0].direction, 1);
}

TEST_F(Mixing, BackwardVoiceBelowTheLoopIsReflectedIntoItAtOnce) {
    // Rewound to 0 while moving backward through loop 100..150: reflected at
    // the start (to 200 - 2^-32), then at the end (to exactly 100, backward),
    // then at the start again (to 100 - 2^-32, forward), all before a frame.
    std::vector<int16_t> frames(150);
    for (size_t i = 0; i < 150; ++i) frames[i] = static_cast<int16_t>(i);
    auto sample = makeSample(frames, LOOP_PINGPONG, 100, 50);
    voices[0] = settledVoice(&sample->sample, 0, ONE, 255, 255);
    voices[0].direction = 2;
    const std::vector<float> span = mix(1);
    EXPECT_EQ(positionOf(voices[0]), 101 * ONE - 1);
    EXPECT_EQ(voices[0].direction, 1);
    EXPECT_GT(span[0], 99.99f);  // read between frames 99 and 100
    EXPECT_LE(span[0], 100.0f);
}

TEST_F(Mixing, PingPongReflectsNearTheTopOfThePositionRange) {
    // A loop of frames 2^30 .. 2^31 - 1, as a sample of 2^31 - 1 frames can
    // hold: twice its start or end no longer fits a signed 64-bit 32.32 value,
    // so the reflections must not be computed as 2 x E - P - 1 directly. The
    // event alone is checked; no frame is read.
    int16_t frame = 0;
    Sample sample{};
    sample.data = &frame;
    sample.length = 0x7FFFFFFF;
    sample.loopStart = 0x40000000;
    sample.loopLength = 0x3FFFFFFF;
    sample.loopMode = LOOP_PINGPONG;
    struct Case {
        uint64_t position;
        int32_t direction;
        uint64_t reflected;
        int32_t newDirection;
    };
    const uint64_t start = uint64_t{0x40000000} * ONE;
    const uint64_t end = uint64_t{0x7FFFFFFF} * ONE;
    const Case cases[] = {
        {end + ONE / 4, 1, end - ONE / 4 - 1, 2},            // a quarter past the end
        {start - ONE / 4, 2, start + ONE / 4 - 1, 1},        // a quarter before the start
        {0, 2, 2 * (end - start), 2},                        // rewound: start, then end
        {(uint64_t{1} << 63) + 7, 2, end - 3 * ONE + 7, 2},  // from the lowest position
    };
    for (const Case& c : cases) {
        Voice voice = settledVoice(&sample, c.position, ONE, 255, 255);
        voice.direction = c.direction;
        ASSERT_TRUE(boundaryEvent(&voice, sample));
        EXPECT_EQ(positionOf(voice), c.reflected) << std::hex << c.position;
        EXPECT_EQ(voice.direction, c.newDirection) << std::hex << c.position;
    }
}

TEST_F(Mixing, ReadsNeverReachBeforeTheSampleData) {
    // A ping-pong loop starting at frame 0. Frame 0 holds 0 and the sentinel
    // before the data 32767, so any read of it would leave a trace in the mix.
    auto sample = makeSample({0, 1000, 2000, 3000}, LOOP_PINGPONG, 0, 4, 32767);
    // Rewound to 0 while moving backward: reflected to 2^-32 before frame 0.
    voices[0] = settledVoice(&sample->sample, 0, ONE / 2, 255, 255);
    voices[0].direction = 2;
    std::vector<float> span = mix(2);
    EXPECT_EQ(span[0], 0.0f);
    EXPECT_EQ(positionOf(voices[0]), ONE - 1);
    // Moving backward at 100 Hz, whose step loses 147 / 2^32 in the 24-bit
    // look-ahead: the third frame lies 10 / 2^32 before frame 0.
    const uint64_t step = 9739155;
    voices[0] = settledVoice(&sample->sample, 2 * step - 10, step, 255, 255);
    voices[0].direction = 2;
    span = mix(3);
    EXPECT_EQ(span[4], 0.0f);
    EXPECT_EQ(voices[0].direction, 1);
}

// At a step of exactly one frame from a whole position the wider
// interpolations read a sample's frames straight through, on every
// instruction set: the first pass of a loop, its wraps and the note's end
// each give frame k x gain at output frame k, and nothing after the end.
TEST_F(Mixing, WholePositionsGiveTheFramesThemselvesWithEveryInterpolation) {
    std::vector<int16_t> frames(40);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i * 1237 % 4001 - 2000);
    auto looped = makeSample(frames, LOOP_FORWARD, 10, 30);
    auto oneShot = makeSample(frames, LOOP_NONE);
    const MixerIsa chosen = activeMixerIsa();
    for (InterpolationMode mode : {InterpolationMode::NEAREST, InterpolationMode::CUBIC, InterpolationMode::SINC})
        for (MixerIsa isa : availableMixerIsas()) {
            SCOPED_TRACE(testing::Message() << interpolationName(mode) << " on " << mixerIsaName(isa));
            setMixerIsa(isa);
            mixer.interpolation = mode;
            clearVoices(&mixer);
            voices[0] = settledVoice(&looped->sample, 0, ONE, 51, 51);
            voices[1] = settledVoice(&oneShot->sample, 0, ONE, 0, 102);
            const std::vector<float> span = mix(100);
            for (size_t k = 0; k < 100; ++k) {
                const float frame = frames[k < 40 ? k : 10 + (k - 10) % 30];
                const float end = k < 40 ? static_cast<float>(frames[k]) : 0.0f;
                ASSERT_EQ(span[2 * k], frame * (51 * K)) << k;
                ASSERT_EQ(span[2 * k + 1], frame * (51 * K) + end * (102 * K)) << k;
            }
            EXPECT_EQ(voices[1].sample, nullptr);
        }
    setMixerIsa(chosen);
    mixer.interpolation = InterpolationMode::LINEAR;
}

// The level in dB of the tone the voice in slot 0 plays at step, with the
// interpolation: 4096 frames of the left channel after the note's start,
// against a tone of amplitude 10,000 at full gain.
double playedLevel(zym::detail::Mixer* mixer, Sample* sample, uint64_t step, InterpolationMode mode) {
    mixer->interpolation = mode;
    clearVoices(mixer);
    mixer->voices[0] = settledVoice(sample, 0, step, 255, 255);
    std::vector<float> span(2 * 4096);
    mixVoices(mixer, span.data(), 64);
    std::fill(span.begin(), span.end(), 0.0f);
    mixVoices(mixer, span.data(), 4096);
    double energy = 0;
    for (size_t k = 0; k < 4096; ++k) energy += static_cast<double>(span[2 * k]) * span[2 * k];
    mixer->interpolation = InterpolationMode::LINEAR;
    return 10 * std::log10(energy / 4096 / (10000.0 * 10000 / 2));
}

// A voice stepping more than a frame per output frame plays through a sinc
// table whose cutoff lies at or below the output's Nyquist frequency: a tone
// at 0.45 cycles a frame, which the output cannot hold at these steps, comes
// out far below its level instead of folded back, as linear interpolation
// folds it.
TEST_F(Mixing, SincFiltersWhatAStepAboveOneFrameWouldFoldBack) {
    std::vector<int16_t> frames(2000);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<int16_t>(
            std::lround(10000 * std::sin(2 * 3.14159265358979 * 0.45 * static_cast<double>(i))));
    auto sample = makeSample(frames, LOOP_FORWARD, 0, 2000);
    struct Case {
        uint64_t step;
        double most;  // dB, with sinc
    };
    const Case cases[] = {{3 * ONE / 2, -40}, {2 * ONE, -80}, {3 * ONE, -80}, {4 * ONE + 12345, -80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step);
        EXPECT_LE(playedLevel(&mixer, &sample->sample, c.step, InterpolationMode::SINC), c.most);
        EXPECT_GE(playedLevel(&mixer, &sample->sample, c.step, InterpolationMode::LINEAR), -6);
    }
}

TEST_F(Mixing, FreshVoiceRampsUpOverExactly128Frames) {
    auto sample = makeSample(std::vector<int16_t>(400, 1000), LOOP_FORWARD, 0, 400);
    voices[0] = settledVoice(&sample->sample, 0, ONE, 100, 50);
    voices[0].currentLeft = voices[0].currentRight = 0;  // as a note start leaves it
    voices[0].latchedLeft = voices[0].latchedRight = 0;
    const std::vector<float> span = mix(200);
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    const float stepLeft = 100.0f * K * (1.0f / 128);
    const float stepRight = 50.0f * K * (1.0f / 128);
    for (size_t i = 0; i < 128; ++i) {
        EXPECT_EQ(span[2 * i], static_cast<float>(1000.0 * gainLeft)) << i;
        EXPECT_EQ(span[2 * i + 1], static_cast<float>(1000.0 * gainRight)) << i;
        gainLeft += stepLeft;
        gainRight += stepRight;
    }
    for (size_t i = 128; i < 200; ++i) {
        EXPECT_EQ(span[2 * i], static_cast<float>(1000.0 * (100 * K))) << i;
        EXPECT_EQ(span[2 * i + 1], static_cast<float>(1000.0 * (50 * K))) << i;
    }
    EXPECT_EQ(voices[0].currentLeft, 25600);
    EXPECT_EQ(voices[0].currentRight, 12800);
    EXPECT_EQ(voices[0].rampFramesLeft, 0);
    EXPECT_EQ(voices[0].rampStepLeft, 0.0f);
}

TEST_F(Mixing, RampCutByTheEndOfACallResumesFromTheStoredLevels) {
    auto sample = makeSample(std::vector<int16_t>(400, 1000), LOOP_FORWARD, 0, 400);
    voices[0] = settledVoice(&sample->sample, 0, ONE, 100, 50);
    voices[0].currentLeft = voices[0].currentRight = 0;
    mix(50);
    const float stepLeft = 100.0f * K * (1.0f / 128);
    float gain = 0.0f;
    for (int i = 0; i < 50; ++i) gain += stepLeft;
    EXPECT_EQ(voices[0].rampFramesLeft, 78);
    EXPECT_EQ(voices[0].rampStepLeft, stepLeft);
    EXPECT_EQ(voices[0].currentLeft, std::nearbyint(gain * 255.0f * 256.0f));
    const int32_t stored = voices[0].currentLeft;
    const std::vector<float> span = mix(100);
    gain = static_cast<float>(stored) * (1.0f / 256) * K;
    for (size_t i = 0; i < 78; ++i) {
        EXPECT_EQ(span[2 * i], static_cast<float>(1000.0 * gain)) << i;
        gain += stepLeft;
    }
    for (size_t i = 78; i < 100; ++i) EXPECT_EQ(span[2 * i], static_cast<float>(1000.0 * (100 * K))) << i;
    EXPECT_EQ(voices[0].rampFramesLeft, 0);
}

TEST_F(Mixing, LeftOnlyRampKeepsTheRightGainOverEverySpan) {
    // A loop of 7 frames at step 1.5 cuts the ramp into many spans.
    auto sample = makeSample(std::vector<int16_t>(20, 1000), LOOP_FORWARD, 3, 7);
    for (int16_t& frame : sample->storage) frame = 1000;  // guard frames too
    voices[0] = settledVoice(&sample->sample, 0, ONE + ONE / 2, 50, 80);
    voices[0].leftLevel = 120;
    const std::vector<float> span = mix(300);
    const float right = static_cast<float>(1000.0 * (80 * K));
    for (size_t i = 0; i < 300; ++i) EXPECT_EQ(span[2 * i + 1], right) << i;
    EXPECT_LT(span[0], span[2 * 127]);
    EXPECT_EQ(span[2 * 128], static_cast<float>(1000.0 * (120 * K)));
    EXPECT_EQ(voices[0].currentRight, 80 * 256);
}

TEST_F(Mixing, TargetsChangedDuringARampRestartItFromTheAppliedLevel) {
    auto sample = makeSample(std::vector<int16_t>(400, 1000), LOOP_FORWARD, 0, 400);
    voices[0] = settledVoice(&sample->sample, 0, ONE, 100, 100);
    voices[0].currentLeft = voices[0].currentRight = 0;
    mix(64);
    const int32_t applied = voices[0].currentLeft;
    // New targets equal to the applied whole parts: the ramp stops there.
    voices[0].leftLevel = applied >> 8;
    voices[0].rightLevel = voices[0].currentRight >> 8;
    std::vector<float> span = mix(4);
    EXPECT_EQ(voices[0].rampFramesLeft, 0);
    EXPECT_EQ(span[0], static_cast<float>(1000.0 * (static_cast<float>(applied >> 8) * K)));
    // Any other change starts a fresh ramp of the full length.
    voices[0].leftLevel = 0;
    mix(1);
    EXPECT_EQ(voices[0].rampFramesLeft, 127);
    EXPECT_EQ(voices[0].rampStepLeft, static_cast<float>(-(applied >> 8)) * K * (1.0f / 128));
}

TEST_F(Mixing, ConversionRoundsTiesToEvenAndClips) {
    const float in[] = {2.5f,  3.5f,     -2.5f,    40000.0f,  -40000.0f, 0.49999997f,
                        -0.5f, 32766.5f, 32767.4f, -32768.4f, -32767.5f, 1.5f};
    const int16_t expected[] = {2, 4, -2, 32767, -32768, 0, 0, 32766, 32767, -32768, -32768, 2};
    int16_t out[12] = {};
    convertToPcm16(out, in, 6);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    int16_t untouched[2] = {9, 9};
    convertToPcm16(untouched, in, 0);
    convertToPcm16(untouched, in, -3);
    convertToPcm16(nullptr, in, 1);
    convertToPcm16(untouched, nullptr, 1);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_EQ(untouched[1], 9);
}

// Every instruction set's conversion gives what the plain rule gives, value
// by value: through the vector passes and the values left after them, for
// ties, values out of range, infinities and NaN.
TEST(Conversion, EveryInstructionSetConvertsAsThePlainRule) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> wide(-40000.0f, 40000.0f);
    std::vector<float> in(1000);
    for (size_t i = 0; i < in.size(); ++i) {
        switch (i % 5) {
        case 0: in[i] = wide(random); break;
        case 1: in[i] = std::floor(wide(random)) + 0.5f; break;
        case 2: in[i] = static_cast<float>(static_cast<int>(random() % 65536) - 32768) + 0.5f; break;
        default: in[i] = wide(random) * 0.001f; break;
        }
    }
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             -0.0f,
                             32767.5f,
                             -32768.5f,
                             32766.5f};
    for (size_t k = 0; k < std::size(special); ++k) in[37 * k + 3] = special[k];
    const MixerIsa chosen = activeMixerIsa();
    for (MixerIsa isa : availableMixerIsas()) {
        SCOPED_TRACE(mixerIsaName(isa));
        setMixerIsa(isa);
        for (size_t count : {size_t{1000}, size_t{97}, size_t{31}, size_t{16}, size_t{5}}) {
            std::vector<int16_t> out(in.size() + 1, 7);
            activeFrameLoops().convert(out.data(), in.data(), static_cast<int64_t>(count));
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(out[i], pcm16Value(in[i])) << "value " << i << " of " << count;
            EXPECT_EQ(out[count], 7) << "past the end";
        }
    }
    setMixerIsa(chosen);
}

}  // namespace
