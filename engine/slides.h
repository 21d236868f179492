// The slides both channel passes and the volume column share: clamped volume
// changes, the volume slide of effects A, 5 and 6, panning moves and slides,
// and the global volume slide.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Channel;
struct Song;

// volume + amount, at most 64; marks the volume changed.
void raiseVolume(Channel* channel, int32_t amount);

// volume - amount, not below 0; marks the volume changed.
void lowerVolume(Channel* channel, int32_t amount);

// One tick of the volumeSlide memory: up by its high nibble when that is not
// 0, else down by its low nibble; always marks the volume changed.
void volumeSlide(Channel* channel);

// panning + amount, without limit; marks the panning changed.
void movePanning(Channel* channel, int32_t amount);

// One tick of the panningSlide memory (P): up by its high nibble when that is
// not 0, else down by its low nibble, within 0..255; marks the panning changed.
void panningSlide(Channel* channel);

// One tick of the song's globalVolumeSlide memory (H): up by its high nibble
// when that is not 0, else down by its low nibble, within 0..64. The voices
// take it with their next volume change.
void globalVolumeSlide(Song* song);

}  // namespace zym::detail
