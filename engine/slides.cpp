// Clamped volume changes and the shared volume slide.
#include "engine/slides.h"

#include "engine/channel.h"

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
