// One sounding sample: where it is in the sample data, how fast and in which
// direction it moves, and how loud it is in each output channel.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Sample;

// Fields in record order; every field but `sample` is 32 bits wide.
struct Voice {
    int32_t slot;          // own index 0..63 in voices
    int32_t volumeInfo;    // copy of volume as last set by voice control
    int32_t frequency;     // Hz as last computed, before the 100 Hz floor
    int32_t panningInfo;   // copy of panning as last set
    int32_t volume;        // 0..127
    int32_t panning;       // 0..255
    uint32_t startOffset;  // frame at which the next note start begins
    Sample* sample;        // null: the voice is free
    int32_t leftLevel;     // target levels, 255 = unity gain
    int32_t rightLevel;
    int32_t positionWhole;  // 32.32 play position
    uint32_t positionFraction;
    uint32_t stepFraction;  // 32.32 step per output frame
    uint32_t stepWhole;
    int32_t direction;    // 1 forward, anything else backward
    int32_t latchedLeft;  // targets as they stood when the ramp was set up
    int32_t latchedRight;
    int32_t currentLeft;  // applied levels, 8.8 fixed point
    int32_t currentRight;
    float rampStepLeft;  // gain change per output frame during a ramp
    float rampStepRight;
    int32_t rampFramesLeft;  // 0: no ramp running
    // 1 once the mixer has wrapped or turned the voice at a loop boundary, 0
    // from a note start or a rewind: the wider interpolations then read the
    // loop's own frames around it, not the frames a note plays from its start.
    int32_t looped;
    // 1 once the channel has handed its notes to the other voice of the
    // pair: nothing raises this voice's levels again, so the mixer lets it
    // go once it is silent (levels 0, no ramp).
    int32_t detached;
};

constexpr int VOICE_COUNT = 64;
constexpr int VOICE_PAIR_DISTANCE = 32;

}  // namespace zym::detail
