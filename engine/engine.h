// The sequencer's entry points: the tick driver and its two channel passes.
#pragma once

#include <cstdint>

struct Song;
struct Channel;
struct Instrument;
struct Sample;

// Advances the song by one tick; stored in Song::tickFunction.
void playTick(Song* song);

// Tick 0 of a row: reads every channel's cell and does the effects' first-tick work.
void processRow(Song* song);

// Ticks 1.. of a row: continues envelopes, the volume column and running effects.
void processTickEffects(Song* song);

// The channel's instrument and sample, falling back to emptyInstrument / emptySample.
struct InstrumentAndSample {
    Instrument* instrument;
    Sample* sample;
};
InstrumentAndSample lookUpInstrument(Song* song, Channel* channel);

struct NoteCell;

// The cells of row currentRow of the pattern at currentOrder, or null when
// that pattern has no cells or the song has no channels.
const NoteCell* currentRowCells(const Song* song);
