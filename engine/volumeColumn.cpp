// The volume column's commands, on the first tick of a row and on the later
// ticks. Commands not named for a pass do nothing in it.
#include "engine/volumeColumn.h"

#include "engine/behaviour.h"
#include "engine/channel.h"
#include "engine/effects.h"
#include "engine/modulators.h"
#include "engine/slides.h"

namespace zym::detail {

// Bytes 0x10..0x50 set the volume; other bytes below 0x60 do nothing. The
// fine slides move the volume once here, and so do the plain slides unless
// the behaviour keeps them to the later ticks.
void volumeColumnRow(Channel* channel, uint8_t volumeColumn, const Behaviour& behaviour) {
    int32_t y = volumeColumn & 15;
    bool plainSlides = !behaviour.volumeColumnSlidesSkipTickZero;
    if (volumeColumn >= VOLUME_COLUMN_SET_FIRST && volumeColumn <= VOLUME_COLUMN_SET_LAST) {
        channel->volume = volumeColumn - VOLUME_COLUMN_SET_FIRST;
        channel->changes |= CHANGE_VOLUME;
        return;
    }
    switch (volumeColumn >> 4) {
    case VOLUME_COLUMN_SLIDE_DOWN:
        if (plainSlides) lowerVolume(channel, y);
        break;
    case VOLUME_COLUMN_SLIDE_UP:
        if (plainSlides) raiseVolume(channel, y);
        break;
    case VOLUME_COLUMN_FINE_DOWN: lowerVolume(channel, y); break;
    case VOLUME_COLUMN_FINE_UP: raiseVolume(channel, y); break;
    case VOLUME_COLUMN_VIBRATO_SPEED: channel->vibSpeed = uint8_t(y); break;
    case VOLUME_COLUMN_VIBRATO_DEPTH: channel->vibDepth = uint8_t(y); break;
    case VOLUME_COLUMN_SET_PANNING:
        channel->panning = y * 16;
        channel->changes |= CHANGE_PANNING;
        break;
    case VOLUME_COLUMN_PANNING_LEFT: movePanning(channel, -y); break;
    case VOLUME_COLUMN_PANNING_RIGHT: movePanning(channel, y); break;
    case VOLUME_COLUMN_TONE_PORTA:
        if (y != 0) channel->portaSpeed = uint8_t(y * 16);
        channel->portaTarget = channel->notePeriod;
        channel->changes &= uint8_t(~CHANGE_TRIGGER);
        break;
    default: break;
    }
}

// The depth command also runs the vibrato with the speed last set; the speed,
// set-panning and fine-slide commands have no later-tick work.
void volumeColumnTick(Channel* channel, uint8_t volumeColumn) {
    int32_t y = volumeColumn & 15;
    switch (volumeColumn >> 4) {
    case VOLUME_COLUMN_SLIDE_DOWN: lowerVolume(channel, y); break;
    case VOLUME_COLUMN_SLIDE_UP: raiseVolume(channel, y); break;
    case VOLUME_COLUMN_VIBRATO_DEPTH:
        channel->vibDepth = uint8_t(y);
        vibrato(channel);
        advanceVibrato(channel);
        break;
    case VOLUME_COLUMN_PANNING_LEFT: movePanning(channel, -y); break;
    case VOLUME_COLUMN_PANNING_RIGHT: movePanning(channel, y); break;
    case VOLUME_COLUMN_TONE_PORTA: tonePortamento(channel); break;
    default: break;
    }
}

}  // namespace zym::detail
