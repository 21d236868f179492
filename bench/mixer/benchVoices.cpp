#include "benchVoices.h"

#include "audio/voice.h"
#include "song/song.h"

#include <random>
#include <vector>

namespace mixbench {
namespace {

constexpr uint32_t SAMPLE_FRAMES = 20000;

// Sample data of random content with the loop-continuation and guard frames.
struct BenchSample {
    std::vector<int16_t> storage;
    Sample sample{};
};

BenchSample* makeSample(uint8_t loopMode) {
    static BenchSample samples[2];
    BenchSample& owned = samples[loopMode == LOOP_PINGPONG ? 1 : 0];
    std::mt19937 random(7);
    owned.storage.assign(SAMPLE_FRAMES + 8, 0);
    for (uint32_t i = 0; i < SAMPLE_FRAMES; ++i) owned.storage[i] = static_cast<int16_t>(random());
    owned.sample.data = owned.storage.data();
    owned.sample.length = SAMPLE_FRAMES;
    owned.sample.loopStart = 1000;
    owned.sample.loopLength = SAMPLE_FRAMES - 1000;
    owned.sample.loopMode = loopMode;
    owned.sample.bitsPerSample = 16;
    const uint32_t loopEnd = SAMPLE_FRAMES;
    owned.storage[loopEnd] = loopMode == LOOP_PINGPONG ? owned.storage[loopEnd - 1] : owned.storage[1000];
    return &owned;
}

}  // namespace

void setUpVoices(int voiceCount, uint8_t loopMode) {
    Sample* sample = &makeSample(loopMode)->sample;
    for (int i = 0; i < VOICE_COUNT; ++i) {
        Voice& voice = voices[i];
        voice = Voice{};
        voice.slot = i;
        voice.stepWhole = 1;
        if (i >= voiceCount) continue;
        const uint32_t hertz = 11025 + 1733u * static_cast<uint32_t>(i);  // 0.25 .. 2.7 frames per frame
        voice.sample = sample;
        voice.positionWhole = static_cast<int32_t>(1000 + 271 * i);
        voice.stepWhole = hertz / 44100;
        voice.stepFraction = static_cast<uint32_t>((uint64_t{hertz % 44100} << 32) / 44100);
        voice.direction = 1;
        voice.leftLevel = voice.latchedLeft = 20 + i;
        voice.rightLevel = voice.latchedRight = 90 - i;
        voice.currentLeft = voice.leftLevel * 256;
        voice.currentRight = voice.rightLevel * 256;
    }
}

void moveTargets(int voiceCount, bool up) {
    for (int i = 0; i < voiceCount; ++i) voices[i].leftLevel = up ? 100 : 10;
}

}  // namespace mixbench
