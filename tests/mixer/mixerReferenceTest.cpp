// The optimised mixer, with every interpolation and on every instruction set
// the machine runs, against the plain reference mixer over randomised voice
// set-ups (bit for bit), and the play position over many seconds against the
// exact 64-bit arithmetic of loops and reflections.
#include "mixer/mixer.h"
#include "mixer/mixerIsa.h"
#include "mixer/voice.h"
#include "mixerFixture.h"
#include "referenceMixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace zym::detail;

using namespace mixtest;

namespace {

// The mixer every case mixes with, and one per instruction set for the
// randomised scenarios, which mix each call on every set in turn.
zym::detail::Mixer caseMixer;
Voice* const caseVoices = caseMixer.voices;
zym::detail::Mixer isaMixers[std::size(ALL_MIXER_ISAS)];

using Random = std::mt19937_64;

uint64_t below(Random& random, uint64_t bound) {
    return bound == 0 ? 0 : random() % bound;
}

// A sample of random content and loop, 1..3000 frames.
std::unique_ptr<OwnedSample> randomSample(Random& random) {
    const uint32_t length = 1 + static_cast<uint32_t>(below(random, 3000));
    std::vector<int16_t> frames(length);
    for (int16_t& frame : frames) frame = static_cast<int16_t>(random());
    const uint8_t modes[] = {LOOP_NONE, LOOP_FORWARD, LOOP_PINGPONG, LOOP_PINGPONG, LOOP_FORWARD};
    const uint8_t mode = modes[below(random, 5)];
    const uint32_t loopStart = below(random, 3) == 0 ? 0 : static_cast<uint32_t>(below(random, length));
    const uint32_t loopLength = 1 + static_cast<uint32_t>(below(random, length - loopStart));
    return makeSample(frames, mode, loopStart, loopLength, static_cast<int16_t>(random()));
}

// A step from one of several regimes: realistic pitches, tiny, zero, integer, large.
uint64_t randomStep(Random& random) {
    switch (below(random, 6)) {
    case 0: return 0;
    case 1: return below(random, 1u << 20);
    case 2: return (1 + below(random, 8)) * ONE;
    case 3: return below(random, 40 * ONE);
    default: {
        const uint64_t hertz = 100 + below(random, 200000);
        return (hertz / 44100 << 32) + ((hertz % 44100) << 32) / 44100;
    }
    }
}

// A voice at a random place of its sample, with random levels and ramp state.
Voice randomVoice(Random& random, Sample* sample) {
    const uint32_t loopEnd = sample->loopStart + sample->loopLength;
    uint64_t position = below(random, uint64_t{loopEnd} << 32);
    if (below(random, 8) == 0) position = below(random, uint64_t{sample->length + 1} << 32);
    Voice voice = settledVoice(sample, position, randomStep(random), static_cast<int32_t>(below(random, 128)),
                               static_cast<int32_t>(below(random, 128)));
    if (sample->loopMode == LOOP_PINGPONG && below(random, 2)) voice.direction = 2;
    // Some have been round their loop already (or claim to, wherever they are).
    voice.looped = below(random, 3) == 0 ? 1 : 0;
    if (below(random, 2)) {
        voice.currentLeft = static_cast<int32_t>(below(random, 128 * 256));
        voice.currentRight = static_cast<int32_t>(below(random, 128 * 256));
    }
    if (below(random, 3) == 0) {
        voice.rampFramesLeft = 1 + static_cast<int32_t>(below(random, 128));
        voice.rampStepLeft = static_cast<float>(static_cast<int32_t>(below(random, 255)) - 127) / 255.0f / 128.0f;
        voice.rampStepRight = static_cast<float>(static_cast<int32_t>(below(random, 255)) - 127) / 255.0f / 128.0f;
        if (below(random, 2)) voice.latchedLeft = static_cast<int32_t>(below(random, 128));
    }
    return voice;
}

// Frame counts of a call: mostly block-sized stretches, some tiny or odd ones.
int32_t randomFrames(Random& random) {
    switch (below(random, 4)) {
    case 0: return static_cast<int32_t>(below(random, 4));
    case 1: return static_cast<int32_t>(below(random, 3000));
    default: return static_cast<int32_t>(below(random, 900));
    }
}

// Levels of 0 on both sides, where the mixer only moves the position.
void silence(Voice* voice) {
    voice->leftLevel = voice->rightLevel = 0;
}

// One set-up mixed over 12 calls by the reference mixer and, on every
// instruction set, by the optimised one. With silent, a voice's targets are
// often 0 on both sides, before the first call (as a faded voice that plays
// on) or between calls (ramping to silence, and back out of it). Between calls
// the targets move and, now and then, the pitch.
void runScenario(uint64_t seed, int32_t rate, InterpolationMode mode, bool silent) {
    Random random(seed);
    const std::vector<MixerIsa> isas = availableMixerIsas();
    std::vector<std::unique_ptr<OwnedSample>> samples;
    Voice expected[VOICE_COUNT];
    clearVoices(&caseMixer);
    const int voiceCount = 1 + static_cast<int>(below(random, 6));
    for (int i = 0; i < voiceCount; ++i) {
        samples.push_back(randomSample(random));
        const int slot = static_cast<int>(below(random, VOICE_COUNT));
        Voice& voice = caseVoices[slot];
        voice = randomVoice(random, &samples.back()->sample);
        voice.slot = slot;
        if (silent && below(random, 3) != 0) {
            silence(&voice);
            if (below(random, 2)) voice.latchedLeft = voice.latchedRight = 0;
            if (below(random, 2)) voice.currentLeft = voice.currentRight = 0;
        }
    }
    std::copy(caseVoices, caseVoices + VOICE_COUNT, expected);
    for (size_t k = 0; k < isas.size(); ++k) {
        setMixerRate(&isaMixers[k], rate);
        isaMixers[k].interpolation = mode;
        std::copy(caseVoices, caseVoices + VOICE_COUNT, isaMixers[k].voices);
    }
    for (int call = 0; call < 12; ++call) {
        const int32_t frames = randomFrames(random);
        std::vector<float> reference(2 * static_cast<size_t>(frames) + 2);
        for (float& value : reference)
            value = static_cast<float>(static_cast<int32_t>(below(random, 2001)) - 1000) * 0.25f;
        const std::vector<float> before = reference;
        for (Voice& voice : expected)
            reference::mixVoice(voice, reference.data(), frames, isaMixers[0].rampLength, isaMixers[0].rampScale,
                                mode);
        for (size_t k = 0; k < isas.size(); ++k) {
            SCOPED_TRACE(testing::Message() << mixerIsaName(isas[k]) << " seed " << seed << " call " << call);
            setMixerIsa(isas[k]);
            std::vector<float> span = before;
            mixVoices(&isaMixers[k], span.data(), frames);
            ASSERT_EQ(std::memcmp(span.data(), reference.data(), span.size() * sizeof(float)), 0);
            for (int slot = 0; slot < VOICE_COUNT; ++slot) {
                SCOPED_TRACE(testing::Message() << "slot " << slot);
                expectSameVoice(isaMixers[k].voices[slot], expected[slot]);
            }
            if (testing::Test::HasFailure()) return;
        }
        // Between calls, voice control may move the targets and the pitch.
        for (int slot = 0; slot < VOICE_COUNT; ++slot) {
            if (expected[slot].sample == nullptr || below(random, 3) != 0) continue;
            Voice& voice = expected[slot];
            voice.leftLevel = static_cast<int32_t>(below(random, 128));
            voice.rightLevel = static_cast<int32_t>(below(random, 128));
            if (silent && below(random, 2)) silence(&voice);
            if (below(random, 4) == 0) {
                const uint64_t step = randomStep(random);
                voice.stepWhole = static_cast<uint32_t>(step >> 32);
                voice.stepFraction = static_cast<uint32_t>(step);
            }
            for (size_t k = 0; k < isas.size(); ++k) {
                Voice& copy = isaMixers[k].voices[slot];
                copy.leftLevel = voice.leftLevel;
                copy.rightLevel = voice.rightLevel;
                copy.stepWhole = voice.stepWhole;
                copy.stepFraction = voice.stepFraction;
            }
        }
    }
}

// Runs every scenario of the seeds with the interpolation.
void runEverySeed(uint64_t seeds, InterpolationMode mode, bool silent) {
    const MixerIsa chosen = activeMixerIsa();
    SCOPED_TRACE(interpolationName(mode));
    for (uint64_t seed = 1; seed <= seeds && !testing::Test::HasFailure(); ++seed)
        runScenario(seed, seed % 4 == 0 ? 48000 : 44100, mode, silent);
    setMixerIsa(chosen);
}

TEST(MixerAgainstReference, RandomisedVoicesMixBitForBit) {
    runEverySeed(400, InterpolationMode::LINEAR, false);
}

// The other interpolations read padded views of the sample: at loop wraps,
// ping-pong turns, sample ends, ramps and pitch changes each frame must read
// the frames the reference finds by their definition, and every instruction
// set must round as the plain loops do.
TEST(MixerAgainstReference, EveryInterpolationMixesBitForBit) {
    for (InterpolationMode mode : ALL_INTERPOLATIONS)
        if (mode != InterpolationMode::LINEAR) runEverySeed(150, mode, false);
}

// Silent spans are not mixed; positions, loop wraps, reflections, voice ends
// and the ramps into and out of silence must still come out as mixing gives.
TEST(MixerAgainstReference, SilentVoicesMoveAsMixedOnesDo) {
    runEverySeed(400, InterpolationMode::LINEAR, true);
    runEverySeed(100, InterpolationMode::SINC, true);
}

// The look-ahead counts the frames to a loop's end with 24 fraction bits, so
// with a step whose 8 low bits it drops it can count one frame more than
// reach the end: that frame then reads at the loop's end (the frame after the
// loop in the data, not the loop's first one) and the wrap comes a frame late;
// a call that ends on that frame ends unwrapped. Mixing many passes of a short
// loop at once must give way there. The step is 1/16 frame plus 255 x 2^-32,
// and the voice starts 2000 such steps less 300,000 x 2^-32 before the end, so
// the look-ahead counts 2001 frames where the end comes after 2000.
TEST(MixerAgainstReference, ALookAheadThatCountsPastTheLoopsEndIsFollowed) {
    struct Case {
        int32_t level;
        int32_t frames;
        const char* what;
    };
    const Case cases[] = {
        {64, 2100, "a sounding voice reads at the loop's end"},
        {0, 2000, "a silent voice's call ends before the late wrap"},
    };
    constexpr uint32_t LOOP_START = 50;
    constexpr uint32_t LOOP_LENGTH = 200;
    const uint64_t step = (uint64_t{1} << 28) + 255;
    const uint64_t position = (uint64_t{LOOP_START + LOOP_LENGTH} << 32) - 2000 * step + 300000;
    std::vector<int16_t> frames(300);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i * 97 % 2000 - 1000);
    ASSERT_NE(frames[LOOP_START + LOOP_LENGTH + 1], frames[LOOP_START + 1]);
    auto sample = makeSample(frames, LOOP_FORWARD, LOOP_START, LOOP_LENGTH);
    const MixerIsa chosen = activeMixerIsa();
    setMixerRate(&caseMixer, 44100);
    for (MixerIsa isa : ALL_MIXER_ISAS) {
        if (!setMixerIsa(isa)) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << mixerIsaName(isa) << ": " << c.what);
            clearVoices(&caseMixer);
            caseVoices[0] = settledVoice(&sample->sample, position, step, c.level, c.level);
            Voice expected = caseVoices[0];
            std::vector<float> span(2 * static_cast<size_t>(c.frames), 1.0f);
            std::vector<float> reference = span;
            mixVoices(&caseMixer, span.data(), c.frames);
            reference::mixVoice(expected, reference.data(), c.frames, caseMixer.rampLength, caseMixer.rampScale);
            EXPECT_EQ(std::memcmp(span.data(), reference.data(), span.size() * sizeof(float)), 0);
            expectSameVoice(caseVoices[0], expected);
        }
    }
    setMixerIsa(chosen);
}

// Short loops whose length is nearly a whole number of steps, with steps
// whose 8 low bits the look-ahead drops: each wrap leaves the voice a little
// nearer the loop's start, so that some pass after the first one lands where
// the look-ahead counts one frame too many. Mixing the
// passes at once must take each such pass as the spans would.
TEST(MixerAgainstReference, LaterPassesOfAShortLoopWrapAsTheSpansWould) {
    Random random(7);
    const MixerIsa chosen = activeMixerIsa();
    setMixerRate(&caseMixer, 44100);
    std::vector<int16_t> frames(400);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i * 389 % 3001 - 1500);
    for (int trial = 0; trial < 300; ++trial) {
        const uint32_t loopStart = static_cast<uint32_t>(below(random, 100));
        const uint32_t loopLength = 2 + static_cast<uint32_t>(below(random, 63));
        auto sample = makeSample(frames, LOOP_FORWARD, loopStart, loopLength);
        const uint64_t passFrames = 1 + below(random, 40);
        // A step a little short of a whole fraction of the loop: from just
        // after the loop's start, each wrap leaves the voice nearer to it.
        const uint64_t step = ((uint64_t{loopLength} << 32) / passFrames - below(random, 1024)) | 0x81;
        const uint64_t position = (uint64_t{loopStart} << 32) + below(random, uint64_t{1} << 22);
        const int32_t count = 200 + static_cast<int32_t>(below(random, 1800));
        for (MixerIsa isa : ALL_MIXER_ISAS) {
            if (!setMixerIsa(isa)) continue;
            SCOPED_TRACE(testing::Message() << mixerIsaName(isa) << ", trial " << trial);
            clearVoices(&caseMixer);
            caseVoices[0] = settledVoice(&sample->sample, position, step, 64, 32);
            Voice expected = caseVoices[0];
            std::vector<float> span(2 * static_cast<size_t>(count), 0.5f);
            std::vector<float> reference = span;
            mixVoices(&caseMixer, span.data(), count);
            reference::mixVoice(expected, reference.data(), count, caseMixer.rampLength, caseMixer.rampScale);
            ASSERT_EQ(std::memcmp(span.data(), reference.data(), span.size() * sizeof(float)), 0);
            expectSameVoice(caseVoices[0], expected);
            if (testing::Test::HasFailure()) break;
        }
        if (testing::Test::HasFailure()) break;
    }
    setMixerIsa(chosen);
}

// Exact position of a forward loop after n frames from p0 inside the loop.
uint64_t exactForward(uint64_t p0, uint64_t step, uint64_t n, uint64_t start, uint64_t length) {
    return start + (p0 - start + n * step) % length;
}

// Position and direction on the doubled lattice q = 2p + 1, where reflecting
// at a loop edge e (p -> 2e - p - 1) is plain mirroring at 2e.
struct Folded {
    uint64_t q;
    bool forward;
};

Folded exactPingPong(uint64_t p0, uint64_t step, uint64_t n, uint64_t start, uint64_t length) {
    const uint64_t a = 2 * start;
    const uint64_t r = (2 * p0 + 1 - a + 2 * n * step) % (4 * length);
    if (r < 2 * length) return {a + r, true};
    return {a + 4 * length - r, false};
}

// The voice's position on the doubled lattice, mirrored back if it lies past
// an edge whose reflection is still due.
Folded foldedVoice(const Voice& voice, uint64_t start, uint64_t length) {
    Folded folded{2 * positionOf(voice) + 1, voice.direction == 1};
    const uint64_t a = 2 * start;
    const uint64_t b = 2 * (start + length);
    if (folded.q > b) folded = {2 * b - folded.q, !folded.forward};
    if (folded.q < a) folded = {2 * a - folded.q, !folded.forward};
    return folded;
}

TEST(MixerAgainstReference, LoopsNeverDriftOverManySeconds) {
    struct Case {
        uint32_t loopStart;
        uint32_t loopLength;
        uint64_t step;
        uint64_t start;  // 32.32, inside the loop
    };
    const Case cases[] = {
        {0, 1000, 0x0C2A'4F3Bull, 17},                             // about 2,000 Hz, loop from 0
        {1234, 777, 0x0001'B1C9'F0A3ull, uint64_t{1500} << 32},    // about 74,900 Hz
        {10, 3, 0x0000'0000'0094'9F93ull, uint64_t{11} << 32},     // 100 Hz in a 3-frame loop
        {5000, 12345, 0x0005'3A8C'0001ull, uint64_t{9000} << 32},  // 5.2 frames per frame
        {300, 1, 0x0000'7F3E'0DC1'2B07ull >> 20, uint64_t{300} << 32},
    };
    setMixerRate(&caseMixer, 44100);
    const int32_t blocks[] = {882, 881, 883, 1, 3445};
    for (const Case& c : cases) {
        // Level 0: a silent voice is only moved, never mixed, and must move alike.
        for (const auto& [mode, level] :
             {std::pair{LOOP_FORWARD, 64}, {LOOP_PINGPONG, 64}, {LOOP_FORWARD, 0}, {LOOP_PINGPONG, 0}}) {
            SCOPED_TRACE(testing::Message() << "loop " << c.loopStart << "+" << c.loopLength << " mode "
                                            << int{mode} << " level " << level);
            auto sample = makeSample(std::vector<int16_t>(c.loopStart + c.loopLength, 1), mode, c.loopStart,
                                     c.loopLength);
            clearVoices(&caseMixer);
            caseVoices[0] = settledVoice(&sample->sample, c.start, c.step, level, level);
            const uint64_t start = uint64_t{c.loopStart} << 32;
            const uint64_t length = uint64_t{c.loopLength} << 32;
            std::vector<float> span(2 * 3445);
            uint64_t mixed = 0;
            for (int block = 0; mixed < 30ull * 44100; ++block) {
                const int32_t frames = blocks[block % 5];
                mixVoices(&caseMixer, span.data(), frames);
                mixed += static_cast<uint64_t>(frames);
                if (mode == LOOP_FORWARD) {
                    uint64_t position = positionOf(caseVoices[0]);
                    while (position >= start + length) position -= length;
                    ASSERT_EQ(position, exactForward(c.start, c.step, mixed, start, length)) << mixed;
                } else {
                    const Folded actual = foldedVoice(caseVoices[0], start, length);
                    const Folded exact = exactPingPong(c.start, c.step, mixed, start, length);
                    ASSERT_EQ(actual.q, exact.q) << mixed;
                    ASSERT_EQ(actual.forward, exact.forward) << mixed;
                }
            }
        }
    }
}

}  // namespace
