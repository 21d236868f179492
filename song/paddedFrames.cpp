/*
 * Computes single frames of a sample's two views and fills float buffers with them, so a buffered
 * read and a computed one agree. The song-wide pass hands each sample still lacking buffers to the
 * per-sample writer, which sizes them and takes every value from the frame functions.
 */
#include "song/paddedFrames.h"

#include "song/loopRepeats.h"
#include "song/song.h"
#include "song/songMemory.h"

namespace zym::detail {

namespace {

// True when the sample's end event wraps or reflects: a forward or ping-pong
// loop of at least one frame over data.
bool hasLoop(const Sample& sample) {
    return sample.data != nullptr && sample.loopLength > 0 &&
           (sample.loopMode == LOOP_FORWARD || sample.loopMode == LOOP_PINGPONG);
}

// a mod b for b above 0, in 0 .. b - 1 whatever the sign of a.
int64_t floorModulo(int64_t a, int64_t b) {
    const int64_t r = a % b;
    // The remainder takes the sign of a: -1 % 4 is -1, which becomes 3.
    return r < 0 ? r + b : r;
}

}  // namespace

float noteViewFrame(const Sample& sample, int64_t n) {
    const int64_t loopEnd = int64_t{sample.loopStart} + sample.loopLength;
    if (n < 0 || sample.data == nullptr) return 0.0f;
    if (n < loopEnd) return sample.data[n];
    if (n < loopEnd + PADDING_FRAMES) return hasLoop(sample) ? loopViewFrame(sample, n) : 0.0f;
    return n < sample.length ? sample.data[n] : 0.0f;
}

float loopViewFrame(const Sample& sample, int64_t n) {
    if (!hasLoop(sample)) return 0.0f;
    const int64_t start = sample.loopStart;
    const int64_t length = sample.loopLength;
    if (sample.loopMode == LOOP_FORWARD) return sample.data[start + floorModulo(n - start, length)];
    const int64_t m = floorModulo(n - start, 2 * length);
    if (m < length) return sample.data[start + m];
    // Without this case the last return would read start + length, one frame past the loop. For
    // start 10 and length 4, frames 13 to 18 read data 13, 13, 13, 12, 11, 10.
    if (m == length) return sample.data[start + length - 1];
    return sample.data[start + 2 * length - m];
}

uint32_t loopViewFrames(const Sample& sample) {
    if (!hasLoop(sample)) return 0;
    const bool repeated = sample.loopMode == LOOP_FORWARD && sample.loopLength <= LONGEST_REPEATED_LOOP;
    return (repeated ? LOOP_REPEAT_FRAMES : sample.loopLength) + 2 * PADDING_FRAMES;
}

// Both pointers are overwritten without a release, so the sample must not own buffers yet.
bool writePaddedFrames(Sample* sample) {
    sample->paddedFrames = nullptr;
    sample->paddedLoop = nullptr;
    if (sample->data == nullptr) return true;
    const size_t noteFrames = size_t{sample->length} + 2 * PADDING_FRAMES;
    auto* note = static_cast<float*>(allocateZeroed(noteFrames, sizeof(float)));
    if (note == nullptr) return false;
    // Frame n lands at index n + PADDING_FRAMES; index 0 holds frame -16.
    for (size_t i = 0; i < noteFrames; ++i)
        note[i] = noteViewFrame(*sample, static_cast<int64_t>(i) - PADDING_FRAMES);
    // Stored before the second allocation, so that a failure there leaves this buffer for freeSong
    // to release.
    sample->paddedFrames = note;
    const uint32_t loopFrames = loopViewFrames(*sample);
    if (loopFrames == 0) return true;
    auto* loop = static_cast<float*>(allocateZeroed(loopFrames, sizeof(float)));
    if (loop == nullptr) return false;
    const int64_t first = int64_t{sample->loopStart} - PADDING_FRAMES;
    for (uint32_t i = 0; i < loopFrames; ++i) loop[i] = loopViewFrame(*sample, first + i);
    sample->paddedLoop = loop;
    return true;
}

bool writeSongPaddedFrames(Song* song) {
    bool written = true;
    for (int32_t i = 0; i < song->instrumentCount; ++i) {
        const Instrument& instrument = song->instruments[i];
        for (int32_t s = 0; s < instrument.sampleCount; ++s) {
            Sample* sample = instrument.samples[s];
            // emptySample is shared by all empty slots and never released, so it must not receive
            // buffers.
            if (sample == &emptySample || sample->paddedFrames != nullptr || sample->data == nullptr) continue;
            // The call stands left of && so that later samples are still written after one fails.
            written = writePaddedFrames(sample) && written;
        }
    }
    return written;
}

}  // namespace zym::detail
