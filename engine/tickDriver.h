// The tick driver: one tick of the song, and the cells of the row it plays.
#pragma once

namespace zym::detail {

struct Playback;
struct Song;
struct NoteCell;

// Advances the playback's song by one tick.
void playTick(Playback* playback);

// The cells of row currentRow of the pattern at currentOrder, or null when
// that pattern has no cells or the song has no channels.
const NoteCell* currentRowCells(const Song* song);

}  // namespace zym::detail
