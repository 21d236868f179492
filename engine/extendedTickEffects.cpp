// Later-tick work of the extended (E) sub-effects: retrigger, note cut and
// note delay.
#include "engine/tickEffects.h"

#include "engine/channel.h"
#include "engine/modulators.h"
#include "engine/rowEffects.h"
#include "song/song.h"

namespace {

// E9y: restarts the note on every tick that is a multiple of y.
void retrigger(const Song* song, Channel* channel, uint8_t interval) {
    if (interval != 0 && song->currentTick % interval == 0)
        channel->changes |= CHANGE_PITCH | CHANGE_VOLUME | CHANGE_TRIGGER;
}

// ECy: silences the channel on tick y.
void noteCut(const Song* song, Channel* channel, uint8_t cutTick) {
    if (song->currentTick != cutTick) return;
    channel->volume = 0;
    channel->changes |= CHANGE_VOLUME;
}

// EDy: on tick y the row's note starts as a new instrument would; on every
// other tick the voice gets no pitch, volume, panning or start update. ED0 is
// no delay and leaves the ticks alone.
void delayedNote(TickContext* tick, uint8_t delay) {
    Channel* channel = tick->channel;
    if (delay == 0) return;
    if (tick->song->currentTick != delay) {
        channel->changes &= uint8_t(~(CHANGE_PITCH | CHANGE_VOLUME | CHANGE_PANNING | CHANGE_TRIGGER));
        return;
    }
    instrumentReset(channel, tick->sample);
    channel->period = channel->notePeriod;
    channel->changes |= CHANGE_PITCH;
    if (tick->cell->volumeColumn != 0) applyVolumeColumn(channel, tick->cell->volumeColumn);
    channel->changes |= CHANGE_TRIGGER;
}

}  // namespace

// Every other sub-effect has no later-tick work.
void extendedTickEffect(TickContext* tick) {
    uint8_t kind = tick->cell->parameter >> 4;
    uint8_t value = tick->cell->parameter & 15;
    if (kind == EXTENDED_RETRIGGER) retrigger(tick->song, tick->channel, value);
    if (kind == EXTENDED_NOTE_CUT) noteCut(tick->song, tick->channel, value);
    if (kind == EXTENDED_NOTE_DELAY) delayedNote(tick, value);
}
