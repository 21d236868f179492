// The row pass, the first tick (tick 0) of every row: each channel's cell is
// read and every effect does its set-up, fills its memory and takes its
// immediate action.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Playback;
struct Song;
struct Channel;
struct NoteCell;
struct Instrument;
struct Sample;

// What one channel's tick-0 effect work sees: the playback and its song, the channel, its
// cell, the looked-up instrument and sample, the period, volume and panning
// the channel had before this row (put back by a note delay), and the row's
// flag that a position jump has been seen in an earlier channel.
struct RowContext {
    Playback* playback;
    Song* song;
    Channel* channel;
    const NoteCell* cell;
    Instrument* instrument;
    Sample* sample;
    int32_t periodBefore;
    int32_t volumeBefore;
    int32_t panningBefore;
    bool* jumpSeen;
};

// Clears the pending position, then plays the row's cells (null for none)
// channel by channel, each ending with its voice update.
void processRow(Playback* playback, const NoteCell* cells);

// Tick-0 work of the cell's effect; numbers without a meaning do nothing.
void effectRow(RowContext* row);

}  // namespace zym::detail
