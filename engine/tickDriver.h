// The tick driver: one tick of the song, and the cells of the row it plays.
#pragma once

namespace zym::detail {

struct Song;
struct NoteCell;

// Advances the song by one tick; stored in Song::tickFunction.
void playTick(Song* song);

// The cells of row currentRow of the pattern at currentOrder, or null when
// that pattern has no cells or the song has no channels.
const NoteCell* currentRowCells(const Song* song);

}  // namespace zym::detail
