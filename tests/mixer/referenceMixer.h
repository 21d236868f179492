// A plain, frame-by-frame mixer written for the tests, to pin the optimised
// mixer's output bit for bit. It follows the same span scheme (look-ahead,
// ramps, wraps, reflections, safety rules) without any of its shortcuts, and
// reads the frames the nearest, cubic and sinc interpolations see straight
// from the sample's 16-bit data by their definition, not from padded copies.
#pragma once

#include "mixer/interpolation.h"
#include "mixer/voice.h"

#include <cstdint>

namespace reference {

// Adds one voice into span (frames stereo float pairs) and advances it.
void mixVoice(Voice& voice, float* span, int32_t frames, int32_t rampLength, float rampScale,
              zym::detail::InterpolationMode mode = zym::detail::InterpolationMode::LINEAR);

}  // namespace reference
