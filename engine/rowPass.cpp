// The row pass, tick 0 of every row: reads each channel's cell, selects
// instrument and sample, starts or releases the note, applies the volume
// column, steps the envelopes and the fade-out, and does the effect's tick-0
// work: its set-up, its memory and its immediate action. The later ticks of
// the same effects are in tickPass.cpp, under the same effect names.
#include "engine/rowPass.h"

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

namespace {

constexpr uint8_t NOTE_KEY_OFF = 255;
constexpr uint8_t HIGHEST_NOTE = 96;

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

// 7: non-zero nibbles set speed and depth; the tracker tremolo also gives
// tick 0 the offset of the current position (which stays).
void setUpTremolo(Channel* channel, uint8_t parameter, const Behaviour& behaviour) {
    if (parameter >> 4) channel->tremSpeed = uint8_t(parameter >> 4);
    if (parameter & 15) channel->tremDepth = uint8_t(parameter & 15);
    if (behaviour.trackerTremolo) tremoloOffset(channel, behaviour);
}

// 8 and C: the level is the parameter as it stands.
void setLevel(Channel* channel, int32_t* level, uint8_t parameter, uint8_t changeBit) {
    *level = parameter;
    channel->changes |= changeBit;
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

// B: nextRow 0; nextOrder the parameter, or 0 past the played orders. Song
// effects take effect in channel order within the row.
void positionJump(RowContext* row) {
    Song* song = row->song;
    int32_t order = row->cell->parameter;
    song->nextRow = 0;
    song->nextOrder = order < song->songLength ? order : 0;
    *row->jumpSeen = true;
}

// D: the parameter read as two decimal digits (0 above 63); the next order
// position unless an earlier channel jumped; past the played orders order 0.
void patternBreak(RowContext* row) {
    Song* song = row->song;
    uint8_t parameter = row->cell->parameter;
    int32_t target = 10 * (parameter >> 4) + (parameter & 15);
    song->nextRow = target > 63 ? 0 : target;
    if (!*row->jumpSeen) song->nextOrder = song->currentOrder + 1;
    if (song->nextOrder >= song->songLength) song->nextOrder = 0;
}

// F: below 32 the ticks per row (0 included), from 32 on the tempo.
void setSpeedOrTempo(Playback* playback, uint8_t parameter) {
    if (parameter < 32) playback->song->speed = parameter;
    else setTempo(playback, parameter);
}

// G: at most 64; only this channel's voice takes it at once.
void setGlobalVolume(Song* song, Channel* channel, uint8_t parameter) {
    song->globalVolume = parameter > 64 ? 64 : parameter;
    channel->changes |= CHANGE_VOLUME;
}

// P: a non-zero parameter fills the memory and marks the panning changed.
void setUpPanningSlide(Channel* channel, uint8_t parameter) {
    if (parameter == 0) return;
    channel->panningSlide = parameter;
    channel->changes |= CHANGE_PANNING;
}

// R: both nibbles together, only from a non-zero parameter.
void setUpMultiRetrigger(Channel* channel, uint8_t parameter) {
    if (parameter == 0) return;
    channel->retrigVolume = uint8_t(parameter >> 4);
    channel->retrigInterval = uint8_t(parameter & 15);
}

// T: on time x + 1 and off time y + 1 from a non-zero parameter, then a tick
// of tremor, unless the tremor counts the later ticks only.
void setUpTremor(Channel* channel, uint8_t parameter, const Behaviour& behaviour) {
    if (parameter != 0) {
        channel->tremorOn = uint8_t((parameter >> 4) + 1);
        channel->tremorOff = uint8_t((parameter & 15) + 1);
    }
    if (!behaviour.tremorSkipsTickZero) tremor(channel);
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

// E1y / E2y: the period moves by four times the memory once.
void finePortamento(Channel* channel, uint8_t* memory, uint8_t value, int32_t direction) {
    remember(memory, value);
    channel->period += direction * 4 * *memory;
}

// E5y as a fine-tune on the scale of a sample's stored one: (y - 8) x 16, so
// E58 is in tune, E50 a semitone down (-128) and E5F +112.
int8_t fineTuneOfParameter(uint8_t value) {
    return int8_t((value - 8) * 16);
}

// E5y: the fine-tune of the shared sample, for every later note that
// computes a period from it; the stand-in empty sample stays all zero. When
// E5y tunes its own row's note instead (readNote), the sample is left alone.
void setFineTune(const RowContext* row, uint8_t value) {
    if (row->playback->behaviour.fineTuneForOwnNote) return;
    if (row->sample != &emptySample) row->sample->fineTune = fineTuneOfParameter(value);
}

// E6y: E60 marks the loop start; E6y (y > 0) plays back to it y more times.
void patternLoop(Song* song, Channel* channel, uint8_t value) {
    if (value == 0) {
        channel->loopRow = song->currentRow;
        return;
    }
    channel->loopCount = channel->loopCount == 0 ? value : channel->loopCount - 1;
    if (channel->loopCount != 0) song->nextRow = channel->loopRow;
}

// EDy: the note waits for tick y; the channel keeps its earlier pitch, volume
// and panning and its voice gets no update on this tick, or, where the
// delayed note starts as a row's first tick does, the playing note goes on
// as it was. ED0 is no delay: the note plays at once, as the cell without the
// effect would.
void noteDelay(RowContext* row, uint8_t delay) {
    if (delay == 0) return;
    Channel* channel = row->channel;
    channel->period = row->periodBefore;
    channel->volume = row->volumeBefore;
    channel->panning = row->panningBefore;
    if (row->playback->behaviour.delayedNoteAsRowStart) channel->changes &= uint8_t(~CHANGE_TRIGGER);
    else channel->changes &= uint8_t(~(CHANGE_PITCH | CHANGE_VOLUME | CHANGE_PANNING | CHANGE_TRIGGER));
}

// Tick-0 work of an extended (E) sub-effect: the parameter's high nibble
// picks it, the low nibble is its value.
void extendedRow(RowContext* row) {
    Channel* channel = row->channel;
    uint8_t value = row->cell->parameter & 15;
    switch (row->cell->parameter >> 4) {
    case EXTENDED_FINE_PORTA_UP: finePortamento(channel, &channel->finePortaUp, value, -1); break;
    case EXTENDED_FINE_PORTA_DOWN: finePortamento(channel, &channel->finePortaDown, value, 1); break;
    case EXTENDED_VIBRATO_WAVEFORM: channel->waveControl = uint8_t((channel->waveControl & 0xF0) | value); break;
    case EXTENDED_SET_FINE_TUNE: setFineTune(row, value); break;
    case EXTENDED_PATTERN_LOOP: patternLoop(row->song, channel, value); break;
    case EXTENDED_TREMOLO_WAVEFORM:
        channel->waveControl = uint8_t((channel->waveControl & 0x0F) | (value << 4));
        break;
    case EXTENDED_SET_PANNING: setLevel(channel, &channel->panning, uint8_t(value * 16), CHANGE_PANNING); break;
    case EXTENDED_RETRIGGER: break;  // later ticks only
    case EXTENDED_FINE_VOLUME_UP:
        remember(&channel->fineVolumeSlide, value);
        raiseVolume(channel, channel->fineVolumeSlide);
        break;
    case EXTENDED_FINE_VOLUME_DOWN:
        remember(&channel->fineVolumeSlide, value);
        lowerVolume(channel, channel->fineVolumeSlide);
        break;
    case EXTENDED_NOTE_CUT: break;  // later ticks only
    case EXTENDED_NOTE_DELAY: noteDelay(row, value); break;
    case EXTENDED_PATTERN_DELAY: row->song->patternDelay = value * row->song->speed; break;
    default: break;
    }
}

// A note that plays: 1..96. Key-off (255) releases; every other value
// (97..254, stored as read) is treated as no note, so a note index never
// leaves the 96 sample-map entries.
bool playsNote(uint8_t note) {
    return note >= 1 && note <= HIGHEST_NOTE;
}

// Effects 3 and 5 slide to the cell's note instead of starting it.
bool tonePortamentoInForce(const NoteCell& cell) {
    return cell.effect == EFFECT_TONE_PORTA || cell.effect == EFFECT_TONE_PORTA_VOLUME_SLIDE;
}

// The fine-tune the cell's note plays with: the sample's, or the cell's own
// E5y where E5y tunes the note of its row.
int32_t fineTuneOfNote(const RowContext& row) {
    const NoteCell& cell = *row.cell;
    bool ownFineTune = cell.effect == EFFECT_EXTENDED && (cell.parameter >> 4) == EXTENDED_SET_FINE_TUNE;
    if (ownFineTune && row.playback->behaviour.fineTuneForOwnNote) return fineTuneOfParameter(cell.parameter & 15);
    return row.sample->fineTune;
}

// Period of a 0-based note in the song's scale with a fine-tune.
int32_t notePeriodOf(const Song* song, uint8_t realNote, int32_t fineTune) {
    if (song->flags & FLAG_LINEAR_FREQUENCIES) return linearPeriod(realNote, fineTune);
    return amigaPeriod(realNote, fineTune);
}

// Tick 0 of a row that goes on with tremor, when the tremor counts the later
// ticks only, keeps the level of the tick before (silent in the off phase)
// unless the cell gives a note, an instrument or a volume.
bool holdsTremorLevel(const RowContext& row) {
    const NoteCell& cell = *row.cell;
    if (!row.playback->behaviour.tremorSkipsTickZero) return false;
    if (cell.effect != EFFECT_TREMOR || row.channel->lastEffect != EFFECT_TREMOR) return false;
    return cell.note == 0 && cell.instrument == 0 && cell.volumeColumn == 0;
}

// Takes the cell's instrument and note into the channel (unless tone
// portamento keeps the playing ones), looks them up and notes what the
// channel had before the row.
RowContext selectInstrument(Playback* playback, Channel* channel, const NoteCell* cell, bool* jumpSeen) {
    Song* song = playback->song;
    bool porta = tonePortamentoInForce(*cell);
    if (cell->instrument != 0 && !porta) channel->instrumentIndex = uint8_t(cell->instrument - 1);
    if (playsNote(cell->note) && !porta) channel->noteIndex = uint8_t(cell->note - 1);
    InstrumentAndSample found = lookUpInstrument(song, channel);
    return {playback,         song,         channel,         cell,
            found.instrument, found.sample, channel->period, channel->volume,
            channel->panning, jumpSeen};
}

// Keeps the last tremolo offset in the volume when tremolo ends (not the
// tracker tremolo), and the trackers' tremor its off phase (the note stays
// silent until a volume is set); clears the per-row state and computes the
// cell's note period (the portamento target under tone portamento, the new
// pitch otherwise).
void readNote(const RowContext& row) {
    Channel* channel = row.channel;
    const NoteCell& cell = *row.cell;
    const Behaviour& behaviour = row.playback->behaviour;
    bool tremoloEnds = channel->lastEffect == EFFECT_TREMOLO && cell.effect != EFFECT_TREMOLO;
    bool tremorEnds = channel->lastEffect == EFFECT_TREMOR && cell.effect != EFFECT_TREMOR;
    if (tremoloEnds && !behaviour.trackerTremolo) channel->volume += channel->volumeOffset;
    if (tremorEnds && behaviour.tremorSkipsTickZero) channel->volume += channel->volumeOffset;
    if (!holdsTremorLevel(row)) channel->volumeOffset = 0;
    channel->lastEffect = cell.effect;
    channel->changes = 0;
    if (playsNote(cell.note)) {
        channel->realNote = uint8_t(cell.note - 1 + row.sample->relativeNote);
        channel->notePeriod = notePeriodOf(row.song, channel->realNote, fineTuneOfNote(row));
        if (!tonePortamentoInForce(cell)) channel->period = channel->notePeriod;
        channel->changes = CHANGE_TRIGGER;
    }
    channel->periodOffset = 0;
    channel->changes |= CHANGE_PITCH | CHANGE_VOLUME;
}

// Kxx releases on tick 0, or only K00 when Kxx waits for tick xx (tickPass.cpp).
bool keyOffEffectNow(const RowContext& row) {
    if (row.cell->effect != EFFECT_KEY_OFF) return false;
    return !row.playback->behaviour.keyOffOnEffectTick || row.cell->parameter == 0;
}

// Whether the cell's instrument and volume wait for the tick of its note
// delay, as they do where a delayed note starts as a row's first tick does.
bool settingsWaitForDelay(const RowContext& row) {
    const NoteCell& cell = *row.cell;
    bool delayed = cell.effect == EFFECT_EXTENDED && (cell.parameter >> 4) == EXTENDED_NOTE_DELAY &&
                   (cell.parameter & 15) != 0;
    return delayed && row.playback->behaviour.delayedNoteAsRowStart;
}

// Instrument reset, volume column and key-off of the cell.
void applyCellSettings(const RowContext& row) {
    Channel* channel = row.channel;
    const NoteCell& cell = *row.cell;
    bool waiting = settingsWaitForDelay(row);
    if (cell.instrument != 0 && !waiting) instrumentReset(channel, row.sample);
    if (cell.volumeColumn != 0 && !waiting) volumeColumnRow(channel, cell.volumeColumn, row.playback->behaviour);
    if (cell.note == NOTE_KEY_OFF || keyOffEffectNow(row))
        releaseNote(channel, row.instrument, row.playback->behaviour);
}

// A released note without a volume envelope falls silent at once; then
// both envelopes step and a released note fades out.
void stepEnvelopesOfRow(Channel* channel, const Instrument* instrument, const Behaviour& behaviour) {
    silenceReleasedNote(channel, instrument, behaviour);
    stepEnvelopesAndFade(channel, instrument, behaviour);
}

// All of one channel's tick-0 work, ending with its voice update.
void processChannel(Playback* playback, Channel* channel, const NoteCell* cell, bool* jumpSeen) {
    RowContext row = selectInstrument(playback, channel, cell, jumpSeen);
    readNote(row);
    applyCellSettings(row);
    stepEnvelopesOfRow(channel, row.instrument, playback->behaviour);
    effectRow(&row);
    autoVibrato(channel, row.instrument);
    applyVoiceChanges(playback, channel, row.sample);
}

}  // namespace

// Every effect number is listed, those without tick-0 work too; numbers
// without a meaning do nothing.
void effectRow(RowContext* row) {
    Channel* channel = row->channel;
    uint8_t parameter = row->cell->parameter;
    switch (row->cell->effect) {
    case EFFECT_ARPEGGIO: break;  // later ticks only
    case EFFECT_PORTA_UP: remember(&channel->portaUpSpeed, parameter); break;
    case EFFECT_PORTA_DOWN: remember(&channel->portaDownSpeed, parameter); break;
    case EFFECT_TONE_PORTA:
        remember(&channel->portaSpeed, parameter);
        setUpTonePortamento(channel);
        break;
    case EFFECT_VIBRATO: setUpVibrato(channel, parameter); break;
    case EFFECT_TONE_PORTA_VOLUME_SLIDE:
        setUpTonePortamento(channel);
        remember(&channel->volumeSlide, parameter);
        break;
    case EFFECT_VIBRATO_VOLUME_SLIDE:
        remember(&channel->volumeSlide, parameter);
        vibrato(channel);
        break;
    case EFFECT_TREMOLO: setUpTremolo(channel, parameter, row->playback->behaviour); break;
    case EFFECT_SET_PANNING: setLevel(channel, &channel->panning, parameter, CHANGE_PANNING); break;
    case EFFECT_SAMPLE_OFFSET: sampleOffset(row); break;
    case EFFECT_VOLUME_SLIDE: remember(&channel->volumeSlide, parameter); break;
    case EFFECT_POSITION_JUMP: positionJump(row); break;
    case EFFECT_SET_VOLUME: setLevel(channel, &channel->volume, parameter, CHANGE_VOLUME); break;
    case EFFECT_PATTERN_BREAK: patternBreak(row); break;
    case EFFECT_EXTENDED: extendedRow(row); break;
    case EFFECT_SPEED_TEMPO: setSpeedOrTempo(row->playback, parameter); break;
    case EFFECT_GLOBAL_VOLUME: setGlobalVolume(row->song, channel, parameter); break;
    case EFFECT_GLOBAL_VOLUME_SLIDE: remember(&row->song->globalVolumeSlide, parameter); break;
    case EFFECT_KEY_OFF: break;  // taken with the note, in applyCellSettings
    case EFFECT_ENVELOPE_POSITION:
        setEnvelopePosition(channel, row->instrument, row->playback->behaviour, parameter);
        break;
    case EFFECT_PANNING_SLIDE: setUpPanningSlide(channel, parameter); break;
    case EFFECT_MULTI_RETRIGGER: setUpMultiRetrigger(channel, parameter); break;
    case EFFECT_TREMOR: setUpTremor(channel, parameter, row->playback->behaviour); break;
    case EFFECT_EXTRA_FINE_PORTA: extraFinePortamento(channel, parameter); break;
    default: break;
    }
}

// At most the channel table's 32 channels play. A global volume set by G
// reaches the channels after it in the row (they all change their volume on
// tick 0), or, where the behaviour says so, every voice at once.
void processRow(Playback* playback, const NoteCell* cells) {
    Song* song = playback->song;
    song->nextRow = -1;
    song->nextOrder = -1;
    bool jumpSeen = false;
    if (!cells) return;
    const int32_t globalVolumeBefore = song->globalVolume;
    int32_t count = playedChannelCount(song);
    for (int32_t i = 0; i < count; ++i) processChannel(playback, &playback->channels[i], &cells[i], &jumpSeen);
    bool changed = song->globalVolume != globalVolumeBefore;
    if (changed && playback->behaviour.globalVolumeReachesEveryVoice) applyGlobalVolume(playback);
}

}  // namespace zym::detail
