// The looping output ring on the sound device and the refill thread that
// keeps it filled ahead of the device.
#pragma once

#include <atomic>
#include <cstdint>

#include "output/outputState.h"

namespace zym::detail {

struct Song;

// The process-wide loaded song, written at start-up and read by startOutput.
extern Song* loadedSong;

// Starts the stream for loadedSong: opens the device, primes the whole ring on
// the calling thread, starts the device and the refill thread. True when the
// stream runs.
bool startOutput();

// Ends the stream: the thread, the device and the buffers. False for a null
// song (which is only a guard), else true.
bool stopOutput(Song* song);

// What freeSong calls first (the output registers it as the song release
// hook, song/songRelease.h): waits while the refill thread fills a block, then
// stops the stream, so that no block is mixed from a song being released.
void stopOutputForRelease(Song* song);

// The refill thread's body: every 5 ms fills the blocks the play cursor has left.
int refillThread();

// The record of the block under the play cursor (what is being heard now),
// copied into info; false when no stream runs. Called by the thread that
// starts and stops the stream, while the refill thread runs beside it.
bool heardBlockInfo(BlockInfo* info);

// Frames of the song the listener has reached: the device's count of bytes
// taken from the ring since playback began, over 4. The ring starts with the
// song's first frame and is kept filled ahead of the device, so the frame the
// device takes is the song's frame of that number; the ring's lead is ahead
// of it, not behind. False when no stream runs. Called by the thread that
// starts and stops the stream.
bool heardFrames(uint64_t* frames);

// Raised by stopOutput, lowered by startOutput before the thread exists.
extern std::atomic<bool> stopRequested;
// Raised by the refill thread while it fills a block.
extern std::atomic<bool> refillBusy;
// Raised by the refill thread as its last act.
extern std::atomic<bool> refillFinished;

}  // namespace zym::detail
