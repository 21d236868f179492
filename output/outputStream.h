// The looping output ring on the sound device and the refill thread that
// keeps it filled ahead of the device. The device is the process's one sound
// card (output/soundDevice.h), so one player at a time streams to it; the
// stream's state is the player's own (output/player.h).
#pragma once

#include <cstdint>

#include "output/outputState.h"

namespace zym::detail {

struct Player;
struct Song;

// Starts the stream for the player's song: opens the device, primes the whole
// ring on the calling thread, starts the device and the refill thread. True
// when the stream runs. Freeing the song stops it.
bool startOutput(Player* player);

// Ends the player's stream: the thread, the device and the buffers. False
// for a player without a song (which is only a guard), else true.
bool stopOutput(Player* player);

// What freeSong calls first for a streamed song (the stream registers it as
// the song's release hook, song/songRelease.h): waits while the refill thread
// fills a block, then stops the stream of the player owner, so that no block
// is mixed from a song being released.
void stopOutputForRelease(Song* song, void* owner);

// The refill thread's body: every 5 ms fills the blocks the play cursor has left.
int refillThread(Player* player);

// The record of the block under the play cursor (what is being heard now),
// copied into info; false when no stream runs. Called by the thread that
// starts and stops the stream, while the refill thread runs beside it.
bool heardBlockInfo(Player* player, BlockInfo* info);

// Frames of the song the device has taken: its count of bytes taken from the
// ring since playback began, over 4 (what is heard lags behind by the frames
// the device still holds). The ring starts with the
// song's first frame and is kept filled ahead of the device, so the frame the
// device takes is the song's frame of that number; the ring's lead is ahead
// of it, not behind. False when no stream runs. Called by the thread that
// starts and stops the stream.
bool heardFrames(Player* player, uint64_t* frames);

}  // namespace zym::detail
