// What happens to a voice when the mixer finds it at its boundary: a forward
// loop wraps, a ping-pong loop reflects, any other voice ends.
#pragma once

#include <cstdint>

#include "mixer/voice.h"

namespace zym::detail {

struct Sample;

// The voice's 32.32 play position as one signed 64-bit value.
inline int64_t voicePosition(const Voice& voice) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(voice.positionWhole)) << 32 |
                                voice.positionFraction);
}

// The voice's 32.32 step per output frame as one unsigned 64-bit value.
inline uint64_t voiceStep(const Voice& voice) {
    return (uint64_t{voice.stepWhole} << 32) | voice.stepFraction;
}

// Stores a signed 64-bit 32.32 position into positionWhole / positionFraction.
inline void setVoicePosition(Voice* voice, int64_t position) {
    voice->positionWhole = static_cast<int32_t>(position >> 32);
    voice->positionFraction = static_cast<uint32_t>(position);
}

// Handles the boundary event; returns false when the voice has ended (its
// sample is cleared and its position set to 0).
bool boundaryEvent(Voice* voice, const Sample& sample);

}  // namespace zym::detail
