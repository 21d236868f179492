// The channel reset that a cell's instrument number (or a delayed note) causes.
#include "engine/channelReset.h"

#include "engine/channel.h"
#include "song/song.h"

namespace zym::detail {

// Volume and panning from the sample, envelopes, fade-out, key-off,
// auto-vibrato and tremor restarted; the waveform positions restart unless
// their waveform asks to keep running.
void instrumentReset(Channel* channel, const Sample* sample) {
    channel->volume = sample->volume;
    channel->panning = sample->panning;
    channel->volEnvOut = 64;
    channel->volEnvPoint = 0;
    channel->volEnvTick = 0;
    channel->volEnvStep = 0;
    channel->volEnvDone = 0;
    channel->panEnvOut = 32;
    channel->panEnvPoint = 0;
    channel->panEnvTick = 0;
    channel->panEnvStep = 0;
    channel->panEnvDone = 0;
    channel->keyOff = 0;
    channel->fadeVolume = 65536;
    channel->autoVibSweep = 0;
    channel->autoVibPhase = 0;
    if ((channel->waveControl & 15) < 4) channel->vibPos = 0;
    if ((channel->waveControl & 240) < 64) channel->tremPos = 0;
    channel->tremorCount = 0;
    channel->changes |= CHANGE_VOLUME | CHANGE_PANNING;
}

}  // namespace zym::detail
