// Tick-0 work of the effects that act on the whole song: position jump,
// pattern break, speed or tempo and global volume. They take effect in
// channel order within the row.
#include "engine/rowEffects.h"

#include "engine/channel.h"
#include "song/song.h"

// nextRow 0; nextOrder the parameter, or 0 past the played orders.
void positionJump(RowContext* row) {
    Song* song = row->song;
    int32_t order = row->cell->parameter;
    song->nextRow = 0;
    song->nextOrder = order < song->songLength ? order : 0;
    *row->jumpSeen = true;
}

// The parameter read as two decimal digits; the next order position unless
// an earlier channel jumped; past the played orders order 0.
void patternBreak(RowContext* row) {
    Song* song = row->song;
    uint8_t parameter = row->cell->parameter;
    int32_t target = 10 * (parameter >> 4) + (parameter & 15);
    song->nextRow = target > 63 ? 0 : target;
    if (!*row->jumpSeen) song->nextOrder = song->currentOrder + 1;
    if (song->nextOrder >= song->songLength) song->nextOrder = 0;
}

// Below 32 the ticks per row (0 included), from 32 on the tempo.
void setSpeedOrTempo(RowContext* row) {
    uint8_t parameter = row->cell->parameter;
    if (parameter < 32) row->song->speed = parameter;
    else setTempo(row->song, parameter);
}

// At most 64; only this channel's voice takes it at once.
void setGlobalVolume(RowContext* row) {
    uint8_t parameter = row->cell->parameter;
    row->song->globalVolume = parameter > 64 ? 64 : parameter;
    row->channel->changes |= CHANGE_VOLUME;
}
