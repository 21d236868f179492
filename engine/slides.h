// Volume changes clamped to 0..64 and the memory-driven volume slide that
// effects A, 5 and 6 share, used by both channel passes.
#pragma once

#include <cstdint>

struct Channel;

// volume + amount, at most 64; marks the volume changed.
void raiseVolume(Channel* channel, int32_t amount);

// volume - amount, not below 0; marks the volume changed.
void lowerVolume(Channel* channel, int32_t amount);

// One tick of the volumeSlide memory: up by its high nibble when that is not
// 0, else down by its low nibble; always marks the volume changed.
void volumeSlide(Channel* channel);
