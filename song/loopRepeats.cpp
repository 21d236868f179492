/*
 * Unrolls a short forward loop into its own buffer by copying the loop's frames cyclically.
 */
#include "song/loopRepeats.h"

#include "song/song.h"
#include "song/songMemory.h"

namespace zym::detail {

bool writeLoopRepeats(Sample* sample) {
    sample->loopRepeats = nullptr;
    // A zero length has to leave here: the wrap below would never match it, and k would run on
    // past the loop start.
    if (sample->data == nullptr || sample->loopMode != LOOP_FORWARD || sample->loopLength == 0 ||
        sample->loopLength > LONGEST_REPEATED_LOOP)
        return true;
    constexpr uint32_t frames = LOOP_REPEAT_FRAMES + 8;
    auto* repeats = static_cast<int16_t*>(allocateZeroed(frames, sizeof(int16_t)));
    if (repeats == nullptr) return false;
    const int16_t* loop = sample->data + sample->loopStart;
    for (uint32_t j = 0, k = 0; j < frames; ++j) {
        repeats[j] = loop[k];
        // With loopLength 3, k goes 0, 1, 2, 0; with 1 it stays 0.
        k = k + 1 == sample->loopLength ? 0 : k + 1;
    }
    sample->loopRepeats = repeats;
    return true;
}

}  // namespace zym::detail
