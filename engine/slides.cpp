// Clamped volume changes, the shared volume slide, panning moves and slides
// and the global volume slide.
#include "engine/slides.h"

#include "engine/channel.h"
#include "song/song.h"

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
    int32_t up = channel->panningSlide >> 4;
    int32_t down = channel->panningSlide & 15;
    if (up != 0) channel->panning = channel->panning + up > 255 ? 255 : channel->panning + up;
    else if (down != 0) channel->panning = channel->panning - down < 0 ? 0 : channel->panning - down;
    channel->changes |= CHANGE_PANNING;
}

// An up-nibble hides the down-nibble; no channel is marked.
void globalVolumeSlide(Song* song) {
    int32_t up = song->globalVolumeSlide >> 4;
    int32_t down = song->globalVolumeSlide & 15;
    if (up != 0) song->globalVolume = song->globalVolume + up > 64 ? 64 : song->globalVolume + up;
    else if (down != 0) song->globalVolume = song->globalVolume - down < 0 ? 0 : song->globalVolume - down;
}
