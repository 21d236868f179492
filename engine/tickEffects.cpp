// Ticks 1.. of a row: envelopes, fade-out, the running part of the volume
// column and of each effect, channel by channel.
#include "engine/engine.h"
#include "engine/rowEffects.h"

#include "engine/voiceControl.h"
#include "engine/channel.h"
#include "engine/modulators.h"
#include "engine/slides.h"
#include "engine/tickEffects.h"
#include "song/song.h"

// Indexed by retrigVolume: 0 keeps the volume and marks nothing; 8 keeps it
// but marks it; the others subtract, add, scale by 2/3 or 3/2, halve or double.
const RetrigVolumeChange retrigVolumeChanges[16] = {
    {0, 1, 1, false}, {-1, 1, 1, true}, {-2, 1, 1, true}, {-4, 1, 1, true},
    {-8, 1, 1, true}, {-16, 1, 1, true}, {0, 2, 3, true}, {0, 1, 2, true},
    {0, 1, 1, true},  {1, 1, 1, true},   {2, 1, 1, true},  {4, 1, 1, true},
    {8, 1, 1, true},  {16, 1, 1, true},  {0, 3, 2, true},  {0, 2, 1, true},
};

namespace {

// Arpeggio: on ticks 1, 2 modulo 3 the pitch is x or y semitones up, in the
// song's scale; on the others it is the base note.
void arpeggio(Song* song, Channel* channel, const Sample* sample, uint8_t parameter) {
    if (parameter == 0) return;
    int32_t phase = song->currentTick % 3;
    int32_t semitones = phase == 1 ? parameter >> 4 : parameter & 15;
    if (phase != 0) {
        if (song->flags & FLAG_LINEAR_FREQUENCIES) {
            channel->periodOffset = 64 * semitones;
        } else {
            channel->periodOffset = amigaPeriod(channel->realNote + semitones, sample->fineTune) -
                                    amigaPeriod(channel->realNote, sample->fineTune);
        }
    }
    channel->changes |= CHANGE_PITCH;
}

// Portamento up (period down to 56 at the least) or down (no limit).
void portamento(Channel* channel, int32_t amount) {
    channel->period += amount;
    if (channel->period < 56) channel->period = 56;
    channel->changes |= CHANGE_PITCH;
}

// H: up by the memory's high nibble when it is not 0, else down by its low
// nibble, within 0..64; the voices take it with their next volume change.
void globalVolumeSlide(Song* song) {
    int32_t up = song->globalVolumeSlide >> 4;
    int32_t down = song->globalVolumeSlide & 15;
    if (up != 0) song->globalVolume = song->globalVolume + up > 64 ? 64 : song->globalVolume + up;
    else if (down != 0) song->globalVolume = song->globalVolume - down < 0 ? 0 : song->globalVolume - down;
}

// P: up by the memory's high nibble when it is not 0, else down by its low
// nibble, within 0..255.
void panningSlide(Channel* channel) {
    int32_t up = channel->panningSlide >> 4;
    int32_t down = channel->panningSlide & 15;
    if (up != 0) channel->panning = channel->panning + up > 255 ? 255 : channel->panning + up;
    else if (down != 0) channel->panning = channel->panning - down < 0 ? 0 : channel->panning - down;
    channel->changes |= CHANGE_PANNING;
}

// R: every retrigInterval ticks, change the volume by the table and restart the note.
void multiRetrigger(Song* song, Channel* channel) {
    if (channel->retrigInterval == 0 || song->currentTick % channel->retrigInterval != 0) return;
    const RetrigVolumeChange& change = retrigVolumeChanges[channel->retrigVolume & 15];
    if (change.setsVolume) {
        int32_t volume = (channel->volume + change.add) * change.multiply / change.divide;
        channel->volume = volume > 64 ? 64 : (volume < 0 ? 0 : volume);
        channel->changes |= CHANGE_VOLUME;
    }
    channel->changes |= CHANGE_TRIGGER;
}

// Steps the running envelopes and fades out a released note.
void stepEnvelopesAndFade(Channel* channel, const Instrument* instrument) {
    if ((instrument->volumeEnvelopeFlags & ENVELOPE_ON) && !channel->volEnvDone)
        envelopeStep(channel, volumeEnvelopeState(channel), volumeEnvelopeShape(instrument), CHANGE_VOLUME);
    if ((instrument->panningEnvelopeFlags & ENVELOPE_ON) && !channel->panEnvDone)
        envelopeStep(channel, panningEnvelopeState(channel), panningEnvelopeShape(instrument), CHANGE_PANNING);
    fadeOutReleasedNote(channel, instrument);
}

// panning + amount, without limit.
void movePanning(Channel* channel, int32_t amount) {
    channel->panning += amount;
    channel->changes |= CHANGE_PANNING;
}

// The running part of the volume column: slides, vibrato depth, panning
// slides and portamento repeat on every later tick.
void runVolumeColumn(Channel* channel, uint8_t volumeColumn) {
    int32_t y = volumeColumn & 15;
    switch (volumeColumn >> 4) {
    case 0x6: lowerVolume(channel, y); break;
    case 0x7: raiseVolume(channel, y); break;
    case 0xB:
        channel->vibDepth = uint8_t(y);
        vibrato(channel);
        advanceVibrato(channel);
        break;
    case 0xD: movePanning(channel, -y); break;
    case 0xE: movePanning(channel, y); break;
    case 0xF: tonePortamento(channel); break;
    default: break;
    }
}

// The effects whose later-tick work moves pitch or levels.
bool channelTickEffect(TickContext* tick) {
    Channel* channel = tick->channel;
    switch (tick->cell->effect) {
    case EFFECT_ARPEGGIO: arpeggio(tick->song, channel, tick->sample, tick->cell->parameter); return true;
    case EFFECT_PORTA_UP: portamento(channel, -4 * channel->portaUpSpeed); return true;
    case EFFECT_PORTA_DOWN:
        channel->period += 4 * channel->portaDownSpeed;
        channel->changes |= CHANGE_PITCH;
        return true;
    case EFFECT_TONE_PORTA: tonePortamento(channel); return true;
    case EFFECT_VIBRATO:
        vibrato(channel);
        advanceVibrato(channel);
        return true;
    default: return false;
    }
}

// All of one channel's later-tick work, ending with its voice update.
void processChannel(Song* song, Channel* channel, const NoteCell* cell) {
    InstrumentAndSample found = lookUpInstrument(song, channel);
    channel->volumeOffset = 0;
    channel->periodOffset = 0;
    channel->changes = 0;
    stepEnvelopesAndFade(channel, found.instrument);
    runVolumeColumn(channel, cell->volumeColumn);
    TickContext tick = {song, channel, cell, found.sample};
    tickEffect(&tick);
    autoVibrato(channel, found.instrument);
    applyVoiceChanges(channel, found.sample, song);
}

}  // namespace

// Effects 8, 9, B, C, D, F, G, K, L, X and every number without a meaning
// have no later-tick work.
void tickEffect(TickContext* tick) {
    if (channelTickEffect(tick)) return;
    Channel* channel = tick->channel;
    switch (tick->cell->effect) {
    case EFFECT_TONE_PORTA_VOLUME_SLIDE:
        tonePortamento(channel);
        volumeSlide(channel);
        break;
    case EFFECT_VIBRATO_VOLUME_SLIDE:
        vibrato(channel);
        advanceVibrato(channel);
        volumeSlide(channel);
        break;
    case EFFECT_TREMOLO: tremolo(channel); break;
    case EFFECT_VOLUME_SLIDE: volumeSlide(channel); break;
    case EFFECT_EXTENDED: extendedTickEffect(tick); break;
    case EFFECT_GLOBAL_VOLUME_SLIDE: globalVolumeSlide(tick->song); break;
    case EFFECT_PANNING_SLIDE: panningSlide(channel); break;
    case EFFECT_MULTI_RETRIGGER: multiRetrigger(tick->song, channel); break;
    case EFFECT_TREMOR: tremor(channel); break;
    default: break;
    }
}

// The same row as tick 0, channel by channel (at most the table's 32); the
// row position is left alone.
void processTickEffects(Song* song) {
    const NoteCell* cells = currentRowCells(song);
    if (!cells) return;
    int32_t count = song->channelCount < CHANNEL_COUNT ? song->channelCount : CHANNEL_COUNT;
    for (int32_t i = 0; i < count; ++i) processChannel(song, &channels[i], &cells[i]);
}
