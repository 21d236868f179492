// The software mixer: adds every active voice into a float stereo span with
// linear interpolation, loops and level ramps; and the 16-bit conversion.
#pragma once

#include <cstdint>

// Level-ramp length in output frames and its reciprocal; set from mixRate
// before the first mix (setMixerRate).
extern int32_t rampLength;
extern float rampScale;
void setMixerRate(int32_t rate);

// Adds every voice with a sample into span (frames stereo float pairs).
void mixVoices(float* span, int32_t frames);

// Rounds (ties to even) and clips 2 x frames floats into 16-bit PCM.
void convertToPcm16(int16_t* out, const float* in, int32_t frames);
