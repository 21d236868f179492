// The loop repeats of a sample with a short forward loop: the loop's frames
// over and over in a buffer of their own, so that the mixer can play many
// passes of the loop in one run instead of one run per pass.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Sample;

// Frames in a sample's loop repeats (and 8 frames more of the same pattern),
// and the longest loop that gets them: a longer loop ends seldom enough.
constexpr uint32_t LOOP_REPEAT_FRAMES = 4096;
constexpr uint32_t LONGEST_REPEATED_LOOP = 1024;

// Gives a sample with data and a forward loop of at most LONGEST_REPEATED_LOOP
// frames its loopRepeats: frame j is frame loopStart + j mod loopLength of the
// data. Other samples keep null. False when out of memory.
bool writeLoopRepeats(Sample* sample);

}  // namespace zym::detail
