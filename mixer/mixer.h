// The software mixer: adds every active voice into a float stereo span with
// linear interpolation, loops and level ramps.
#pragma once

#include <cstdint>

namespace zym::detail {

// Output frames per second; fixed before output starts.
extern int32_t mixRate;

// Level-ramp length in output frames and its reciprocal; set from mixRate
// before the first mix (setMixerRate).
extern int32_t rampLength;
extern float rampScale;
void setMixerRate(int32_t rate);

// Adds every voice with a sample into span (frames stereo float pairs).
void mixVoices(float* span, int32_t frames);

}  // namespace zym::detail
