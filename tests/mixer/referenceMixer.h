// A plain, frame-by-frame mixer written for the tests, to pin the optimised
// mixer's output bit for bit. It follows the same span scheme (look-ahead,
// ramps, wraps, reflections, safety rules) without any of its shortcuts.
#pragma once

#include "mixer/voice.h"

#include <cstdint>

namespace reference {

// Adds one voice into span (frames stereo float pairs) and advances it.
void mixVoice(Voice& voice, float* span, int32_t frames, int32_t rampLength, float rampScale);

}  // namespace reference
