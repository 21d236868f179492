/*
 * Builds the samples and voices that tests hand to a mixer, and checks two voices for equality
 * afterwards. A sample's frames and its derived buffers belong to one owner object, and a voice
 * only points at the sample, so the owner must outlive each voice made from it. Positions and
 * steps are passed as single 32.32 numbers and split into the voice's halves.
 */
#include "mixerFixture.h"

#include <gtest/gtest.h>

#include "song/loopRepeats.h"
#include "song/paddedFrames.h"
#include "song/songMemory.h"

using namespace zym::detail;

namespace mixtest {

// Storage is one sentinel, the frames, then eight zeros: 4 frames take 13 values, and data[-1] is
// the sentinel. A loop must lie within the frames, since its end is not checked.
std::unique_ptr<OwnedSample> makeSample(const std::vector<int16_t>& frames, uint8_t loopMode, uint32_t loopStart,
                                        uint32_t loopLength, int16_t sentinel) {
    auto owned = std::make_unique<OwnedSample>();
    const uint32_t length = static_cast<uint32_t>(frames.size());
    if (loopMode == LOOP_NONE) {
        loopStart = 0;
        loopLength = length;
    }
    Sample& sample = owned->sample;
    sample.length = length;
    sample.loopStart = loopStart;
    sample.loopLength = loopLength;
    sample.loopMode = loopMode;
    sample.bitsPerSample = 16;
    sample.volume = 64;
    sample.panning = 128;
    // An empty sample gets no storage, data pointer or views.
    if (length == 0) return owned;
    owned->storage.assign(length + 9, 0);
    owned->storage[0] = sentinel;
    std::copy(frames.begin(), frames.end(), owned->storage.begin() + 1);
    int16_t* data = owned->storage.data() + 1;
    const uint32_t loopEnd = loopStart + loopLength;
    // The frame at the loop's end becomes what follows on playback: with start 2 and length 3,
    // data[5] takes data[2] forward, or data[4] in ping-pong. A loop ending before the sample does
    // overwrites a given frame.
    if (loopMode == LOOP_FORWARD) data[loopEnd] = data[loopStart];
    if (loopMode == LOOP_PINGPONG) data[loopEnd] = data[loopEnd - 1];
    sample.data = data;
    EXPECT_TRUE(writeLoopRepeats(&sample));
    EXPECT_TRUE(writePaddedFrames(&sample));
    return owned;
}

// The frames are not released here, because sample.data points into the vector.
OwnedSample::~OwnedSample() {
    releaseMemory(sample.loopRepeats);
    releaseMemory(sample.paddedFrames);
    releaseMemory(sample.paddedLoop);
}

Voice settledVoice(Sample* sample, uint64_t position, uint64_t step, int32_t left, int32_t right) {
    Voice voice{};
    voice.sample = sample;
    // Position 0x280000000 is 2.5: whole 2, fraction 0x80000000.
    voice.positionWhole = static_cast<int32_t>(position >> 32);
    voice.positionFraction = static_cast<uint32_t>(position);
    voice.stepWhole = static_cast<uint32_t>(step >> 32);
    voice.stepFraction = static_cast<uint32_t>(step);
    voice.direction = 1;
    // Level, latched and current values agree, the current ones scaled by 256 (100 becomes 25600),
    // so nothing is left to ramp.
    voice.leftLevel = voice.latchedLeft = left;
    voice.rightLevel = voice.latchedRight = right;
    voice.currentLeft = left * 256;
    voice.currentRight = right * 256;
    return voice;
}

uint64_t positionOf(const Voice& voice) {
    return (uint64_t{static_cast<uint32_t>(voice.positionWhole)} << 32) | voice.positionFraction;
}

const char* interpolationName(InterpolationMode mode) {
    // The order must follow the enum's values, which index it unchecked.
    const char* names[] = {"nearest", "linear", "cubic", "sinc"};
    return names[static_cast<int>(mode)];
}

std::vector<MixerIsa> availableMixerIsas() {
    std::vector<MixerIsa> isas;
    for (MixerIsa isa : ALL_MIXER_ISAS)
        if (mixerIsaAvailable(isa)) isas.push_back(isa);
    return isas;
}

// EXPECT lets one call report each differing field. Samples compare by address, and a field
// without a line here can differ unnoticed.
void expectSameVoice(const Voice& a, const Voice& e) {
    EXPECT_EQ(a.slot, e.slot) << "slot";
    EXPECT_EQ(a.volumeInfo, e.volumeInfo) << "volumeInfo";
    EXPECT_EQ(a.frequency, e.frequency) << "frequency";
    EXPECT_EQ(a.panningInfo, e.panningInfo) << "panningInfo";
    EXPECT_EQ(a.volume, e.volume) << "volume";
    EXPECT_EQ(a.panning, e.panning) << "panning";
    EXPECT_EQ(a.startOffset, e.startOffset) << "startOffset";
    EXPECT_EQ(a.sample, e.sample) << "sample";
    EXPECT_EQ(a.leftLevel, e.leftLevel) << "leftLevel";
    EXPECT_EQ(a.rightLevel, e.rightLevel) << "rightLevel";
    EXPECT_EQ(a.positionWhole, e.positionWhole) << "positionWhole";
    EXPECT_EQ(a.positionFraction, e.positionFraction) << "positionFraction";
    EXPECT_EQ(a.stepFraction, e.stepFraction) << "stepFraction";
    EXPECT_EQ(a.stepWhole, e.stepWhole) << "stepWhole";
    EXPECT_EQ(a.direction, e.direction) << "direction";
    EXPECT_EQ(a.latchedLeft, e.latchedLeft) << "latchedLeft";
    EXPECT_EQ(a.latchedRight, e.latchedRight) << "latchedRight";
    EXPECT_EQ(a.currentLeft, e.currentLeft) << "currentLeft";
    EXPECT_EQ(a.currentRight, e.currentRight) << "currentRight";
    EXPECT_EQ(a.rampStepLeft, e.rampStepLeft) << "rampStepLeft";
    EXPECT_EQ(a.rampStepRight, e.rampStepRight) << "rampStepRight";
    EXPECT_EQ(a.rampFramesLeft, e.rampFramesLeft) << "rampFramesLeft";
    EXPECT_EQ(a.looped, e.looped) << "looped";
    EXPECT_EQ(a.detached, e.detached) << "detached";
}

}  // namespace mixtest
