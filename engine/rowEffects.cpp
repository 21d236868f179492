// Tick-0 work of the channel effects: effect memories, one-shot changes,
// the portamento and vibrato set-up and the sample offset.
#include "engine/rowEffects.h"

#include "mixer/voice.h"
#include "engine/channel.h"
#include "engine/modulators.h"
#include "song/song.h"

namespace {

// Stores a non-zero parameter in an effect memory.
void remember(uint8_t* memory, uint8_t parameter) {
    if (parameter != 0) *memory = parameter;
}

// 3 and 5: slide towards the cell's note without restarting the sample.
void setUpTonePortamento(Channel* channel) {
    channel->portaTarget = channel->notePeriod;
    channel->changes &= uint8_t(~(CHANGE_PITCH | CHANGE_TRIGGER));
}

// 4: non-zero nibbles set speed and depth; the offset of position vibPos.
void setUpVibrato(Channel* channel, uint8_t parameter) {
    if (parameter >> 4) channel->vibSpeed = uint8_t(parameter >> 4);
    if (parameter & 15) channel->vibDepth = uint8_t(parameter & 15);
    vibrato(channel);
}

// 7: non-zero nibbles set speed and depth.
void setUpTremolo(Channel* channel, uint8_t parameter) {
    if (parameter >> 4) channel->tremSpeed = uint8_t(parameter >> 4);
    if (parameter & 15) channel->tremDepth = uint8_t(parameter & 15);
}

// 9: an offset inside the sample's loop end waits in the voice for the next
// note start; one at or past it cancels this row's note and rewinds the voice.
void sampleOffset(RowContext* row) {
    Channel* channel = row->channel;
    if (row->cell->parameter != 0) channel->sampleOffset = row->cell->parameter;
    uint64_t offset = uint64_t(uint32_t(channel->sampleOffset)) * 256;
    uint64_t loopEnd = uint64_t(row->sample->loopStart) + row->sample->loopLength;
    if (offset < loopEnd) {
        channel->voice->startOffset = uint32_t(offset);
        return;
    }
    channel->changes &= uint8_t(~CHANGE_TRIGGER);
    channel->changes |= CHANGE_REWIND;
}

// R: both nibbles together, only from a non-zero parameter.
void setUpMultiRetrigger(Channel* channel, uint8_t parameter) {
    if (parameter == 0) return;
    channel->retrigVolume = uint8_t(parameter >> 4);
    channel->retrigInterval = uint8_t(parameter & 15);
}

// T: on time x + 1 and off time y + 1 from a non-zero parameter, then a tick of tremor.
void setUpTremor(Channel* channel, uint8_t parameter) {
    if (parameter != 0) {
        channel->tremorOn = uint8_t((parameter >> 4) + 1);
        channel->tremorOff = uint8_t((parameter & 15) + 1);
    }
    tremor(channel);
}

// X1y / X2y: the period moves by the stored amount once; other x nothing.
void extraFinePortamento(Channel* channel, uint8_t parameter) {
    uint8_t kind = parameter >> 4;
    uint8_t amount = parameter & 15;
    if (kind == 1) {
        remember(&channel->extraFineUp, amount);
        channel->period -= channel->extraFineUp;
    } else if (kind == 2) {
        remember(&channel->extraFineDown, amount);
        channel->period += channel->extraFineDown;
    }
}

// The effects that work on the channel's pitch.
bool pitchEffect(RowContext* row) {
    Channel* channel = row->channel;
    uint8_t parameter = row->cell->parameter;
    switch (row->cell->effect) {
    case EFFECT_PORTA_UP: remember(&channel->portaUpSpeed, parameter); return true;
    case EFFECT_PORTA_DOWN: remember(&channel->portaDownSpeed, parameter); return true;
    case EFFECT_TONE_PORTA:
        remember(&channel->portaSpeed, parameter);
        setUpTonePortamento(channel);
        return true;
    case EFFECT_VIBRATO: setUpVibrato(channel, parameter); return true;
    case EFFECT_TONE_PORTA_VOLUME_SLIDE:
        setUpTonePortamento(channel);
        remember(&channel->volumeSlide, parameter);
        return true;
    case EFFECT_VIBRATO_VOLUME_SLIDE:
        remember(&channel->volumeSlide, parameter);
        vibrato(channel);
        return true;
    case EFFECT_EXTRA_FINE_PORTA: extraFinePortamento(channel, parameter); return true;
    default: return false;
    }
}

// The effects that work on the channel's volume, panning or sample.
bool levelEffect(RowContext* row) {
    Channel* channel = row->channel;
    uint8_t parameter = row->cell->parameter;
    switch (row->cell->effect) {
    case EFFECT_TREMOLO: setUpTremolo(channel, parameter); return true;
    case EFFECT_SET_PANNING:
        channel->panning = parameter;
        channel->changes |= CHANGE_PANNING;
        return true;
    case EFFECT_SAMPLE_OFFSET: sampleOffset(row); return true;
    case EFFECT_VOLUME_SLIDE: remember(&channel->volumeSlide, parameter); return true;
    case EFFECT_SET_VOLUME:
        channel->volume = parameter;
        channel->changes |= CHANGE_VOLUME;
        return true;
    case EFFECT_PANNING_SLIDE:
        if (parameter != 0) {
            channel->panningSlide = parameter;
            channel->changes |= CHANGE_PANNING;
        }
        return true;
    case EFFECT_MULTI_RETRIGGER: setUpMultiRetrigger(channel, parameter); return true;
    case EFFECT_TREMOR: setUpTremor(channel, parameter); return true;
    default: return false;
    }
}

// The effects that work on the song or the envelopes.
void songEffect(RowContext* row) {
    uint8_t parameter = row->cell->parameter;
    switch (row->cell->effect) {
    case EFFECT_POSITION_JUMP: positionJump(row); break;
    case EFFECT_PATTERN_BREAK: patternBreak(row); break;
    case EFFECT_EXTENDED: extendedRowEffect(row); break;
    case EFFECT_SPEED_TEMPO: setSpeedOrTempo(row); break;
    case EFFECT_GLOBAL_VOLUME: setGlobalVolume(row); break;
    case EFFECT_GLOBAL_VOLUME_SLIDE: remember(&row->song->globalVolumeSlide, parameter); break;
    case EFFECT_ENVELOPE_POSITION: setEnvelopePosition(row->channel, row->instrument, parameter); break;
    default: break;
    }
}

}  // namespace

// Arpeggio and key-off have no tick-0 work of their own (key-off is taken
// with the note); every number without a meaning does nothing.
void rowEffect(RowContext* row) {
    if (pitchEffect(row)) return;
    if (levelEffect(row)) return;
    songEffect(row);
}
