// The tick pass, ticks 1.. of a row: envelopes, fade-out, the running part of
// the volume column and of each effect, channel by channel. The tick-0 work
// of the same effects is in rowPass.cpp, under the same effect names.
#include "engine/tickPass.h"

#include "engine/behaviour.h"
#include "engine/channel.h"
#include "engine/channelReset.h"
#include "engine/effects.h"
#include "engine/envelopes.h"
#include "engine/lookUpInstrument.h"
#include "engine/modulators.h"
#include "engine/periods.h"
#include "engine/playback.h"
#include "engine/slides.h"
#include "engine/voiceControl.h"
#include "engine/volumeColumn.h"
#include "song/song.h"

namespace zym::detail {

// Indexed by retrigVolume: 0 keeps the volume and marks nothing; 8 keeps it
// but marks it; the others subtract, add, scale by 2/3 or 3/2, halve or double.
const RetrigVolumeChange retrigVolumeChanges[16] = {
    {0, 1, 1, false}, {-1, 1, 1, true}, {-2, 1, 1, true}, {-4, 1, 1, true}, {-8, 1, 1, true}, {-16, 1, 1, true},
    {0, 2, 3, true},  {0, 1, 2, true},  {0, 1, 1, true},  {1, 1, 1, true},  {2, 1, 1, true},  {4, 1, 1, true},
    {8, 1, 1, true},  {16, 1, 1, true}, {0, 3, 2, true},  {0, 2, 1, true},
};

namespace {

// 0: on ticks 1, 2 modulo 3 the pitch is x or y semitones up, in the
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

// 1: period down by 4 * portaUpSpeed, to 56 at the least; or, where the
// behaviour cuts the note, in the Amiga scale without that floor, a period
// that would fall below 1 silencing the note (the period then stays at 1).
void portamentoUp(const TickContext* tick) {
    Channel* channel = tick->channel;
    channel->period -= 4 * channel->portaUpSpeed;
    channel->changes |= CHANGE_PITCH;
    bool amiga = (tick->song->flags & FLAG_LINEAR_FREQUENCIES) == 0;
    if (!amiga || !tick->playback->behaviour.portamentoUpCutsNote) {
        if (channel->period < 56) channel->period = 56;
        return;
    }
    if (channel->period >= 1) return;
    channel->period = 1;
    channel->volume = 0;
    channel->changes |= CHANGE_VOLUME;
}

// 2: period up by 4 * portaDownSpeed, without limit.
void portamentoDown(Channel* channel) {
    channel->period += 4 * channel->portaDownSpeed;
    channel->changes |= CHANGE_PITCH;
}

// 4 and 6: the offset of position vibPos, then the position moves on.
void vibratoTick(Channel* channel) {
    vibrato(channel);
    advanceVibrato(channel);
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
// other tick the voice gets no pitch, volume, panning or start update. Where
// the behaviour starts it as a row's first tick does, the note played before
// goes on as it was until tick y, the new one's envelopes take their first
// step on tick y and the voice follows it on the ticks after. ED0 is no delay
// and leaves the ticks alone.
void delayedNote(TickContext* tick, uint8_t delay) {
    Channel* channel = tick->channel;
    const Behaviour& behaviour = tick->playback->behaviour;
    if (delay == 0) return;
    if (tick->song->currentTick != delay) {
        if (behaviour.delayedNoteAsRowStart) return;
        channel->changes &= uint8_t(~(CHANGE_PITCH | CHANGE_VOLUME | CHANGE_PANNING | CHANGE_TRIGGER));
        return;
    }
    instrumentReset(channel, tick->sample);
    channel->period = channel->notePeriod;
    channel->changes |= CHANGE_PITCH;
    if (tick->cell->volumeColumn != 0) volumeColumnRow(channel, tick->cell->volumeColumn, behaviour);
    if (behaviour.delayedNoteAsRowStart) stepEnvelopesAndFade(channel, tick->instrument, behaviour);
    channel->changes |= CHANGE_TRIGGER;
}

// Later-tick work of an extended (E) sub-effect: the parameter's high nibble
// picks it, the low nibble is its value.
void extendedTick(TickContext* tick) {
    uint8_t value = tick->cell->parameter & 15;
    switch (tick->cell->parameter >> 4) {
    case EXTENDED_FINE_PORTA_UP: break;     // tick 0 only
    case EXTENDED_FINE_PORTA_DOWN: break;   // tick 0 only
    case EXTENDED_VIBRATO_WAVEFORM: break;  // tick 0 only
    case EXTENDED_SET_FINE_TUNE: break;     // tick 0 only
    case EXTENDED_PATTERN_LOOP: break;      // tick 0 only
    case EXTENDED_TREMOLO_WAVEFORM: break;  // tick 0 only
    case EXTENDED_SET_PANNING: break;       // tick 0 only
    case EXTENDED_RETRIGGER: retrigger(tick->song, tick->channel, value); break;
    case EXTENDED_FINE_VOLUME_UP: break;    // tick 0 only
    case EXTENDED_FINE_VOLUME_DOWN: break;  // tick 0 only
    case EXTENDED_NOTE_CUT: noteCut(tick->song, tick->channel, value); break;
    case EXTENDED_NOTE_DELAY: delayedNote(tick, value); break;
    case EXTENDED_PATTERN_DELAY: break;  // tick 0 only
    default: break;
    }
}

// Kxx, where it waits for tick xx: the note is released on that tick, before
// the envelopes step, as a key-off on tick 0 is.
void keyOffOnItsTick(Playback* playback, Channel* channel, const NoteCell* cell, const Instrument* instrument) {
    if (!playback->behaviour.keyOffOnEffectTick || cell->effect != EFFECT_KEY_OFF) return;
    if (playback->song->currentTick != cell->parameter) return;
    releaseNote(channel, instrument, playback->behaviour);
    silenceReleasedNote(channel, instrument, playback->behaviour);
}

// All of one channel's later-tick work, ending with its voice update.
void processChannel(Playback* playback, Channel* channel, const NoteCell* cell) {
    Song* song = playback->song;
    InstrumentAndSample found = lookUpInstrument(song, channel);
    channel->volumeOffset = 0;
    channel->periodOffset = 0;
    channel->changes = 0;
    keyOffOnItsTick(playback, channel, cell, found.instrument);
    stepEnvelopesAndFade(channel, found.instrument, playback->behaviour);
    volumeColumnTick(channel, cell->volumeColumn);
    TickContext tick = {playback, song, channel, cell, found.instrument, found.sample};
    effectTick(&tick);
    autoVibrato(channel, found.instrument);
    applyVoiceChanges(playback, channel, found.sample);
}

}  // namespace

// Every effect number is listed, those without later-tick work (tick 0 only)
// too; numbers without a meaning do nothing.
void effectTick(TickContext* tick) {
    Channel* channel = tick->channel;
    switch (tick->cell->effect) {
    case EFFECT_ARPEGGIO: arpeggio(tick->song, channel, tick->sample, tick->cell->parameter); break;
    case EFFECT_PORTA_UP: portamentoUp(tick); break;
    case EFFECT_PORTA_DOWN: portamentoDown(channel); break;
    case EFFECT_TONE_PORTA: tonePortamento(channel); break;
    case EFFECT_VIBRATO: vibratoTick(channel); break;
    case EFFECT_TONE_PORTA_VOLUME_SLIDE:
        tonePortamento(channel);
        volumeSlide(channel);
        break;
    case EFFECT_VIBRATO_VOLUME_SLIDE:
        vibratoTick(channel);
        volumeSlide(channel);
        break;
    case EFFECT_TREMOLO: tremolo(channel, tick->playback->behaviour); break;
    case EFFECT_SET_PANNING: break;    // tick 0 only
    case EFFECT_SAMPLE_OFFSET: break;  // tick 0 only
    case EFFECT_VOLUME_SLIDE: volumeSlide(channel); break;
    case EFFECT_POSITION_JUMP: break;  // tick 0 only
    case EFFECT_SET_VOLUME: break;     // tick 0 only
    case EFFECT_PATTERN_BREAK: break;  // tick 0 only
    case EFFECT_EXTENDED: extendedTick(tick); break;
    case EFFECT_SPEED_TEMPO: break;    // tick 0 only
    case EFFECT_GLOBAL_VOLUME: break;  // tick 0 only
    case EFFECT_GLOBAL_VOLUME_SLIDE: globalVolumeSlide(tick->song); break;
    case EFFECT_KEY_OFF: break;            // tick 0 only
    case EFFECT_ENVELOPE_POSITION: break;  // tick 0 only
    case EFFECT_PANNING_SLIDE: panningSlide(channel); break;
    case EFFECT_MULTI_RETRIGGER: multiRetrigger(tick->song, channel); break;
    case EFFECT_TREMOR: tremor(channel); break;
    case EFFECT_EXTRA_FINE_PORTA: break;  // tick 0 only
    default: break;
    }
}

// At most the channel table's 32 channels play. A global volume slide is
// heard by the channels whose volume changes anyway, or, where the behaviour
// says so, by every voice on the tick it moves.
void processTick(Playback* playback, const NoteCell* cells) {
    if (!cells) return;
    const int32_t globalVolumeBefore = playback->song->globalVolume;
    int32_t count = playedChannelCount(playback->song);
    for (int32_t i = 0; i < count; ++i) processChannel(playback, &playback->channels[i], &cells[i]);
    bool moved = playback->song->globalVolume != globalVolumeBefore;
    if (moved && playback->behaviour.globalVolumeReachesEveryVoice) applyGlobalVolume(playback);
}

}  // namespace zym::detail
