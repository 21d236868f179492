// The first tick of every row: reads each channel's cell, selects instrument
// and sample, starts or releases the note, applies the volume column, steps
// the envelopes and the fade-out, and does the effect's tick-0 work.
#include "engine/engine.h"

#include "engine/voiceControl.h"
#include "engine/channel.h"
#include "engine/modulators.h"
#include "engine/rowEffects.h"
#include "song/song.h"

namespace {

constexpr uint8_t NOTE_KEY_OFF = 255;
constexpr uint8_t HIGHEST_NOTE = 96;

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

// Period of a 0-based note in the song's scale with the sample's fine-tune.
int32_t notePeriodOf(const Song* song, uint8_t realNote, const Sample* sample) {
    if (song->flags & FLAG_LINEAR_FREQUENCIES) return linearPeriod(realNote, sample->fineTune);
    return amigaPeriod(realNote, sample->fineTune);
}

// Takes the cell's instrument and note into the channel (unless tone
// portamento keeps the playing ones), looks them up and notes what the
// channel had before the row.
RowContext selectInstrument(Song* song, Channel* channel, const NoteCell* cell, bool* jumpSeen) {
    bool porta = tonePortamentoInForce(*cell);
    if (cell->instrument != 0 && !porta) channel->instrumentIndex = uint8_t(cell->instrument - 1);
    if (playsNote(cell->note) && !porta) channel->noteIndex = uint8_t(cell->note - 1);
    InstrumentAndSample found = lookUpInstrument(song, channel);
    return {song, channel, cell, found.instrument, found.sample,
            channel->period, channel->volume, channel->panning, jumpSeen};
}

// Keeps the last tremolo offset when tremolo ends, clears the per-row state
// and computes the cell's note period (the portamento target under tone
// portamento, the new pitch otherwise).
void readNote(const RowContext& row) {
    Channel* channel = row.channel;
    const NoteCell& cell = *row.cell;
    if (channel->lastEffect == EFFECT_TREMOLO && cell.effect != EFFECT_TREMOLO) channel->volume += channel->volumeOffset;
    channel->volumeOffset = 0;
    channel->lastEffect = cell.effect;
    channel->changes = 0;
    if (playsNote(cell.note)) {
        channel->realNote = uint8_t(cell.note - 1 + row.sample->relativeNote);
        channel->notePeriod = notePeriodOf(row.song, channel->realNote, row.sample);
        if (!tonePortamentoInForce(cell)) channel->period = channel->notePeriod;
        channel->changes = CHANGE_TRIGGER;
    }
    channel->periodOffset = 0;
    channel->changes |= CHANGE_PITCH | CHANGE_VOLUME;
}

// Instrument reset, volume column and key-off of the cell.
void applyCellSettings(const RowContext& row) {
    Channel* channel = row.channel;
    const NoteCell& cell = *row.cell;
    if (cell.instrument != 0) instrumentReset(channel, row.sample);
    if (cell.volumeColumn != 0) applyVolumeColumn(channel, cell.volumeColumn);
    if (cell.note == NOTE_KEY_OFF || cell.effect == EFFECT_KEY_OFF) channel->keyOff = 1;
}

// Steps both envelopes; a released note without a volume envelope falls
// silent at once, and a released note fades out.
void stepEnvelopesAndFade(Channel* channel, const Instrument* instrument) {
    if (instrument->volumeEnvelopeFlags & ENVELOPE_ON) {
        if (!channel->volEnvDone)
            envelopeStep(channel, volumeEnvelopeState(channel), volumeEnvelopeShape(instrument), CHANGE_VOLUME);
    } else if (channel->keyOff) {
        channel->volEnvOut = 0;
    }
    if ((instrument->panningEnvelopeFlags & ENVELOPE_ON) && !channel->panEnvDone)
        envelopeStep(channel, panningEnvelopeState(channel), panningEnvelopeShape(instrument), CHANGE_PANNING);
    fadeOutReleasedNote(channel, instrument);
}

// All of one channel's tick-0 work, ending with its voice update.
void processChannel(Song* song, Channel* channel, const NoteCell* cell, bool* jumpSeen) {
    RowContext row = selectInstrument(song, channel, cell, jumpSeen);
    readNote(row);
    applyCellSettings(row);
    stepEnvelopesAndFade(channel, row.instrument);
    rowEffect(&row);
    autoVibrato(channel, row.instrument);
    applyVoiceChanges(channel, row.sample, song);
}

}  // namespace

// Clears the pending position, then works through the current row's cells
// channel by channel (at most the channel table's 32).
void processRow(Song* song) {
    song->nextRow = -1;
    song->nextOrder = -1;
    bool jumpSeen = false;
    const NoteCell* cells = currentRowCells(song);
    if (!cells) return;
    int32_t count = song->channelCount < CHANNEL_COUNT ? song->channelCount : CHANNEL_COUNT;
    for (int32_t i = 0; i < count; ++i) processChannel(song, &channels[i], &cells[i], &jumpSeen);
}
