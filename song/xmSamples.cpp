// Sample reading: the 40-byte header with lengths turned into frames, and the
// data widened to 16 bits, delta-decoded and given its loop-continuation frame
// and its loop repeats.
#include "song/xmSamples.h"

#include <bit>

#include "song/loopRepeats.h"
#include "song/moduleSource.h"
#include "song/song.h"
#include "song/songMemory.h"
#include "song/xmFormat.h"
#include "song/xmLimits.h"
#include "song/xmReadState.h"
#include "song/xmStreamValues.h"

namespace zym::detail {

namespace {

constexpr uint32_t SPARE_FRAMES = 8;

// Turns the bytes read in place into 16-bit frames: 8-bit values move into
// the high byte (working from the end, so no byte is overwritten unread),
// 16-bit values are taken little-endian.
void widenFrames(Sample* sample) {
    int16_t* frames = sample->data;
    const auto* bytes = reinterpret_cast<const uint8_t*>(sample->data);
    if (sample->bitsPerSample == 8) {
        for (uint32_t i = sample->length; i-- > 0;) {
            frames[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] << 8));
        }
        sample->bitsPerSample = 16;
        return;
    }
    // On a little-endian machine the bytes already are the frames.
    if constexpr (std::endian::native == std::endian::little) return;
    for (uint32_t i = 0; i < sample->length; ++i) {
        const uint16_t value = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        frames[i] = static_cast<int16_t>(value);
    }
}

// Replaces each frame by the running 16-bit sum of the frames up to it.
void decodeDeltas(Sample* sample) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < sample->length; ++i) {
        sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(sample->data[i]));
        sample->data[i] = static_cast<int16_t>(sum);
    }
}

// Writes the frame after the loop, which interpolation reads at the loop's end.
void writeLoopContinuation(Sample* sample) {
    const uint32_t after = sample->loopStart + sample->loopLength;
    if (sample->loopMode == LOOP_FORWARD) sample->data[after] = sample->data[sample->loopStart];
    if (sample->loopMode == LOOP_PINGPONG) sample->data[after] = sample->data[after - 1];
}

}  // namespace

// The fields of xm::SampleHeader in their order.
void readSampleHeader(Sample* sample, ModuleStream* stream) {
    sample->length = readU32(stream);
    sample->loopStart = readU32(stream);
    sample->loopLength = readU32(stream);
    sample->volume = readU8(stream);
    sample->fineTune = static_cast<int8_t>(readU8(stream));
    sample->bitsPerSample = 8;
    sample->loopMode = LOOP_NONE;
    const uint8_t type = readU8(stream);
    if ((type & xm::SAMPLE_LOOP_FORWARD) != 0) sample->loopMode = LOOP_FORWARD;
    if ((type & xm::SAMPLE_LOOP_PINGPONG) != 0) sample->loopMode = LOOP_PINGPONG;
    if ((type & xm::SAMPLE_16_BIT) != 0) sample->bitsPerSample = 16;
    if (sample->loopMode == LOOP_NONE) {
        sample->loopStart = 0;
        sample->loopLength = sample->length;
    }
    if (sample->bitsPerSample == 16) {
        sample->length >>= 1;
        sample->loopStart >>= 1;
        sample->loopLength >>= 1;
    }
    if (sample->loopLength == 0) {
        sample->loopStart = 0;
        sample->loopLength = sample->length;
        sample->loopMode = LOOP_NONE;
    }
    sample->panning = readU8(stream);
    sample->relativeNote = static_cast<int8_t>(readU8(stream));
    skipBytes(stream, sizeof(xm::SampleHeader::reserved));
    readBytes(sample->name, sizeof sample->name, stream);
}

bool readSampleData(Sample* sample, ModuleStream* stream, const XmReadState* state, bool* complete) {
    const uint32_t declared = sample->length;
    clampSampleLength(sample, static_cast<int64_t>(state->streamSize) - streamTell(stream));
    if (sample->length < declared) *complete = false;
    clampSampleLoop(sample);
    if (sample->length == 0) return true;
    const size_t frames = static_cast<size_t>(sample->length) + SPARE_FRAMES;
    sample->data = static_cast<int16_t*>(allocateZeroed(frames, sizeof(int16_t)));
    if (sample->data == nullptr) return false;
    readBytes(sample->data, static_cast<int32_t>(sample->length * (sample->bitsPerSample / 8)), stream);
    widenFrames(sample);
    decodeDeltas(sample);
    writeLoopContinuation(sample);
    return writeLoopRepeats(sample);
}

}  // namespace zym::detail
