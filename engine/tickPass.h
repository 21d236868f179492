// The tick pass, ticks 1.. of a row: envelopes, fade-out, the running part of
// the volume column and of each effect, channel by channel; and the
// multi-retrigger volume table.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Playback;
struct Song;
struct Channel;
struct NoteCell;
struct Instrument;
struct Sample;

// What one channel's later-tick effect work sees.
struct TickContext {
    Playback* playback;
    Song* song;
    Channel* channel;
    const NoteCell* cell;
    Instrument* instrument;  // the looked-up instrument
    Sample* sample;          // and sample
};

// How effect R changes the volume before it restarts the note: volume + add,
// then times multiply, divided by divide (truncating). An entry with
// setsVolume false leaves the volume alone and marks no volume change.
struct RetrigVolumeChange {
    int8_t add;
    uint8_t multiply;
    uint8_t divide;
    bool setsVolume;
};

// Indexed by retrigVolume (0..15).
extern const RetrigVolumeChange retrigVolumeChanges[16];

// Plays the row's cells (null for none) again channel by channel, each ending
// with its voice update; the row position is left alone.
void processTick(Playback* playback, const NoteCell* cells);

// Later-tick work of the cell's effect; numbers without such work do nothing.
void effectTick(TickContext* tick);

}  // namespace zym::detail
