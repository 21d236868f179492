// The first-tick decoder of the volume column and the channel reset that a
// cell's instrument number (or a delayed note) causes.
#include "engine/modulators.h"

#include "engine/channel.h"
#include "song/song.h"

namespace {

// volume - amount, not below 0.
void volumeDown(Channel* channel, int32_t amount) {
    channel->volume = channel->volume - amount < 0 ? 0 : channel->volume - amount;
    channel->changes |= CHANGE_VOLUME;
}

// volume + amount, at most 64.
void volumeUp(Channel* channel, int32_t amount) {
    channel->volume = channel->volume + amount > 64 ? 64 : channel->volume + amount;
    channel->changes |= CHANGE_VOLUME;
}

// panning + amount, without limit.
void panningBy(Channel* channel, int32_t amount) {
    channel->panning += amount;
    channel->changes |= CHANGE_PANNING;
}

}  // namespace

// Tick-0 work of a volume-column byte: set volume, slides, vibrato settings,
// set panning, panning slides and the tone-portamento setup.
void applyVolumeColumn(Channel* channel, uint8_t volumeColumn) {
    int32_t y = volumeColumn & 15;
    if (volumeColumn >= 0x10 && volumeColumn <= 0x50) {
        channel->volume = volumeColumn - 16;
        channel->changes |= CHANGE_VOLUME;
        return;
    }
    switch (volumeColumn >> 4) {
    case 0x6: volumeDown(channel, y); break;
    case 0x7: volumeUp(channel, y); break;
    case 0x8: volumeDown(channel, y); break;
    case 0x9: volumeUp(channel, y); break;
    case 0xA: channel->vibSpeed = uint8_t(y); break;
    case 0xB: channel->vibDepth = uint8_t(y); break;
    case 0xC:
        channel->panning = y * 16;
        channel->changes |= CHANGE_PANNING;
        break;
    case 0xD: panningBy(channel, -y); break;
    case 0xE: panningBy(channel, y); break;
    case 0xF:
        if (y != 0) channel->portaSpeed = uint8_t(y * 16);
        channel->portaTarget = channel->notePeriod;
        channel->changes &= uint8_t(~CHANGE_TRIGGER);
        break;
    default: break;
    }
}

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
