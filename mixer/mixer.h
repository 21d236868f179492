// The software mixer: adds every active voice into a float stereo span with
// interpolation (linear unless the mixer says otherwise), loops and level
// ramps.
#pragma once

#include <cstdint>

#include "mixer/interpolation.h"
#include "mixer/voice.h"

namespace zym::detail {

// The mixer of one player: its output rate, the level-ramp length that
// follows from it, how it interpolates, and the voices. Voice i and voice i + 32 form the pair of
// channel i; clearVoices (below) numbers them.
struct Mixer {
    int32_t mixRate = 44100;       // output frames per second; fixed before output starts
    int32_t rampLength = 128;      // level-ramp length in output frames
    float rampScale = 1.0f / 128;  // its reciprocal, 0 when no ramp fits
    InterpolationMode interpolation = InterpolationMode::LINEAR;  // may change between two mixes
    Voice voices[VOICE_COUNT] = {};
};

// Sets the output rate and the ramp length and scale that follow from it.
void setMixerRate(Mixer* mixer, int32_t rate);

// Zeroes all voices, then gives each its slot index and a whole step of 1.
void clearVoices(Mixer* mixer);

// Adds every voice with a sample into span (frames stereo float pairs).
void mixVoices(Mixer* mixer, float* span, int32_t frames);

}  // namespace zym::detail
