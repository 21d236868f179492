// The tick driver: one tick of the song, and the choice of the next row and
// order position. Every position it makes current lies inside the order
// table and inside its pattern, whatever the song's counts say. It hands the
// current row's cells to the row pass (tick 0) or the tick pass (later ticks).
#include "engine/tickDriver.h"

#include "engine/playback.h"
#include "engine/rowPass.h"
#include "engine/tickPass.h"
#include "song/song.h"

namespace zym::detail {

namespace {

// Order positions that may be played: songLength, kept inside the table.
int32_t playableOrderCount(const Song* song) {
    if (song->songLength < 1) return 1;
    return song->songLength < ORDER_TABLE_SIZE ? song->songLength : ORDER_TABLE_SIZE;
}

// The pattern named at an order position, or null when the position or the
// pattern does not exist.
const Pattern* patternAtOrder(const Song* song, int32_t order) {
    if (order < 0 || order >= ORDER_TABLE_SIZE || !song->patterns) return nullptr;
    int32_t number = song->orderTable[order];
    return number < song->patternCount ? &song->patterns[number] : nullptr;
}

// Rows of the pattern at an order position; 0 for a missing pattern.
int32_t rowCountAtOrder(const Song* song, int32_t order) {
    const Pattern* pattern = patternAtOrder(song, order);
    return pattern && pattern->rowCount > 0 ? pattern->rowCount : 0;
}

// The order position played after the last one: restartPosition, or 0 when
// that lies outside the played part of the table.
int32_t wrapOrder(const Song* song) {
    int32_t restart = song->restartPosition;
    return restart >= 0 && restart < playableOrderCount(song) ? restart : 0;
}

// Takes over (and clears) a pending row and order, then holds them inside the table and
// the pattern: an order past the played part wraps, a row past the end of a
// shorter pattern becomes row 0.
void enterPendingPosition(Song* song) {
    if (song->nextOrder >= 0) song->currentOrder = song->nextOrder;
    if (song->nextRow >= 0) song->currentRow = song->nextRow;
    song->nextOrder = -1;
    song->nextRow = -1;
    if (song->currentOrder < 0 || song->currentOrder >= playableOrderCount(song))
        song->currentOrder = wrapOrder(song);
    if (song->currentRow < 0 || song->currentRow >= rowCountAtOrder(song, song->currentOrder))
        song->currentRow = 0;
}

// After a row has been read: when no jump is pending, the next row, or row 0
// of the next order position (restartPosition after the last one).
void chooseNextPosition(Song* song) {
    if (song->nextRow != -1) return;
    song->nextRow = song->currentRow + 1;
    if (song->nextRow < rowCountAtOrder(song, song->currentOrder)) return;
    int32_t next = song->currentOrder + 1;
    song->nextOrder = next < playableOrderCount(song) ? next : wrapOrder(song);
    song->nextRow = 0;
}

}  // namespace

// One tick: the row pass on a row's first tick (moving to the pending
// position first), the tick pass on later ticks; a row lasts
// speed + patternDelay ticks, and at least one.
void playTick(Playback* playback) {
    Song* song = playback->song;
    if (song->currentTick == 0) {
        enterPendingPosition(song);
        processRow(playback, currentRowCells(song));
        chooseNextPosition(song);
    } else {
        processTick(playback, currentRowCells(song));
    }
    song->currentTick += 1;
    if (song->currentTick >= song->speed + song->patternDelay) {
        song->patternDelay = 0;
        song->currentTick = 0;
    }
}

// The cells of the current row, or null when the position names no pattern,
// no row of it, or the pattern has no cells or the song no channels.
const NoteCell* currentRowCells(const Song* song) {
    if (song->channelCount <= 0) return nullptr;
    const Pattern* pattern = patternAtOrder(song, song->currentOrder);
    if (!pattern || !pattern->cells) return nullptr;
    if (song->currentRow < 0 || song->currentRow >= pattern->rowCount) return nullptr;
    return pattern->cells + int64_t(song->currentRow) * song->channelCount;
}

}  // namespace zym::detail
