// The two period scales a song may use: linear (64 units per semitone) and Amiga.
#pragma once

#include <cstdint>

namespace zym::detail {

// Linear period of a 0-based note with a sample fine-tune (-128..127).
int32_t linearPeriod(int32_t note, int32_t fineTune);

// Amiga period of a 0-based note with a sample fine-tune (-128..127).
int32_t amigaPeriod(int32_t note, int32_t fineTune);

}  // namespace zym::detail
