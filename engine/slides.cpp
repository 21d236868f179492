// Clamped volume changes, the shared volume slide, panning moves and slides
// and the global volume slide.
#include "engine/slides.h"

#include "engine/channel.h"
#include "song/song.h"

namespace zym::detail {

namespace {

// value moved by a slide memory: up by its high nibble, else down by its low
// one, kept within 0..highest.
int32_t slidByNibbles(int32_t value, uint8_t memory, int32_t highest) {
    const int32_t up = memory >> 4;
    const int32_t down = memory & 15;
    if (up != 0) return value + up > highest ? highest : value + up;
    if (down != 0) return value - down < 0 ? 0 : value - down;
    return value;
}

}  // namespace

// volume + amount, at most 64.
void raiseVolume(Channel* channel, int32_t amount) {
    int32_t volume = channel->volume + amount;
    channel->volume = volume > 64 ? 64 : volume;
    channel->changes |= CHANGE_VOLUME;
}

// volume - amount, not below 0.
void lowerVolume(Channel* channel, int32_t amount) {
    int32_t volume = channel->volume - amount;
    channel->volume = volume < 0 ? 0 : volume;
    channel->changes |= CHANGE_VOLUME;
}

// An up-nibble hides the down-nibble.
void volumeSlide(Channel* channel) {
    int32_t up = channel->volumeSlide >> 4;
    int32_t down = channel->volumeSlide & 15;
    if (up != 0) raiseVolume(channel, up);
    else if (down != 0) lowerVolume(channel, down);
    channel->changes |= CHANGE_VOLUME;
}

// No clamp: the voice clamps the panning it is given.
void movePanning(Channel* channel, int32_t amount) {
    channel->panning += amount;
    channel->changes |= CHANGE_PANNING;
}

// An up-nibble hides the down-nibble; the panning is marked changed even when
// the memory is 0.
void panningSlide(Channel* channel) {
    channel->panning = slidByNibbles(channel->panning, channel->panningSlide, 255);
    channel->changes |= CHANGE_PANNING;
}

// An up-nibble hides the down-nibble; no channel is marked.
void globalVolumeSlide(Song* song) {
    song->globalVolume = slidByNibbles(song->globalVolume, song->globalVolumeSlide, 64);
}

}  // namespace zym::detail
