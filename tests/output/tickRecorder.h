// A song without patterns played through a tick function that records, for every tick, the
// block being filled and the song's state, and sets the tick length the test
// chose. Ticks are logged on whichever thread fills blocks; read the log only
// up to tickCount() (an acquire load), which the filling thread raises after
// each entry.
#pragma once

#include <cstdint>
#include <vector>

#include "song/song.h"

using namespace zym::detail;

struct TickRecord {
    int32_t block;        // fillIndex while the tick ran
    int32_t elapsedMs;    // the song's elapsedMs when the tick began
    int32_t samplesLeft;  // the song's samplesLeft when the tick began
};

namespace zym::detail {
struct Player;
}  // namespace zym::detail

// A zeroed song for recordTicksOf: no channels, 125 BPM.
Song makeRecordingSong();

// Gives the player song, to be played through the recording tick function.
void recordTicksOf(Player* player, Song* song);

// Clears the log; every later tick lasts frames frames.
void resetTickRecorder(int32_t frames);

// The tick length from the next tick on.
void setTickFrames(int32_t frames);

// Makes the next tick sleep for milliseconds before it returns.
void stallNextTick(int32_t milliseconds);

int32_t tickCount();
TickRecord tickAt(int32_t index);

// The blocks in which the ticks from index first on fell, in order.
std::vector<int32_t> blocksTickedFrom(int32_t first);
