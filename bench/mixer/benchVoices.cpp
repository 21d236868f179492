/*
 * Builds a looping sample of noise in memory and points a mixer's voices at it, each with its own
 * start, pitch and levels. The sample lives in static storage, so voices from an earlier set-up
 * read whatever a later one with the same kind of loop writes. Targets are moved only after a
 * set-up, which resets every voice.
 */
#include "benchVoices.h"

#include "mixer/voice.h"
#include "song/loopRepeats.h"
#include "song/paddedFrames.h"
#include "song/song.h"
#include "song/songMemory.h"

#include <random>
#include <vector>

using namespace zym::detail;

namespace mixbench {
namespace {

constexpr uint32_t SAMPLE_FRAMES = 20000;

// Sample data of random content with the loop-continuation and guard frames,
// the loop repeats of a short forward loop and the padded views, as the
// reader leaves them.
struct BenchSample {
    std::vector<int16_t> storage;
    Sample sample{};
};

BenchSample* makeSample(uint8_t loopMode, uint32_t loopFrames) {
    static BenchSample samples[2];
    BenchSample& owned = samples[loopMode == LOOP_PINGPONG ? 1 : 0];
    // loopFrames must not exceed SAMPLE_FRAMES, or the unsigned subtraction wraps. 16 gives a loop
    // from 19984 to 20000; 0 gives one from 1000.
    const uint32_t loopStart = loopFrames > 0 ? SAMPLE_FRAMES - loopFrames : 1000;
    // The fixed seed gives every run the same content.
    std::mt19937 random(7);
    owned.storage.assign(SAMPLE_FRAMES + 8, 0);
    for (uint32_t i = 0; i < SAMPLE_FRAMES; ++i) owned.storage[i] = static_cast<int16_t>(random());
    owned.sample.data = owned.storage.data();
    owned.sample.length = SAMPLE_FRAMES;
    owned.sample.loopStart = loopStart;
    owned.sample.loopLength = SAMPLE_FRAMES - loopStart;
    owned.sample.loopMode = loopMode;
    owned.sample.bitsPerSample = 16;
    const uint32_t loopEnd = SAMPLE_FRAMES;
    // The frame past the end repeats what playback reaches next: the last frame when turning back,
    // the loop's first when jumping.
    owned.storage[loopEnd] = loopMode == LOOP_PINGPONG ? owned.storage[loopEnd - 1] : owned.storage[loopStart];
    releaseMemory(owned.sample.loopRepeats);
    releaseMemory(owned.sample.paddedFrames);
    releaseMemory(owned.sample.paddedLoop);
    // Without the memory for them the voices run span by span (or, for the
    // wider interpolations, through their frame functions).
    static_cast<void>(writeLoopRepeats(&owned.sample));
    static_cast<void>(writePaddedFrames(&owned.sample));
    return &owned;
}

}  // namespace

void setUpVoices(Mixer* mixer, int voiceCount, uint8_t loopMode, uint32_t loopFrames, bool silent) {
    Sample* sample = &makeSample(loopMode, loopFrames)->sample;
    for (int i = 0; i < VOICE_COUNT; ++i) {
        Voice& voice = mixer->voices[i];
        voice = Voice{};
        voice.slot = i;
        voice.stepWhole = 1;
        if (i >= voiceCount) continue;
        const uint32_t hertz = 11025 + 1733u * static_cast<uint32_t>(i);  // 0.25 .. 2.7 frames per frame
        voice.sample = sample;
        // The remainder keeps the start inside the loop: voice 1 in a 16-frame loop starts at
        // 19984 + 15.
        voice.positionWhole = static_cast<int32_t>(sample->loopStart +
                                                   271 * static_cast<uint32_t>(i) % sample->loopLength);
        voice.stepWhole = hertz / 44100;
        // 32-bit binary fraction, shifted in 64 bits to avoid overflow: 11025 Hz gives 2^30, a
        // quarter frame.
        voice.stepFraction = static_cast<uint32_t>((uint64_t{hertz % 44100} << 32) / 44100);
        voice.direction = 1;
        voice.leftLevel = voice.latchedLeft = silent ? 0 : 20 + i;
        voice.rightLevel = voice.latchedRight = silent ? 0 : 90 - i;
        voice.currentLeft = voice.leftLevel * 256;
        voice.currentRight = voice.rightLevel * 256;
    }
}

void moveTargets(Mixer* mixer, int voiceCount, bool up) {
    // Repeating the same up leaves the targets unchanged, so callers alternate it.
    for (int i = 0; i < voiceCount; ++i) mixer->voices[i].leftLevel = up ? 100 : 10;
}

}  // namespace mixbench
