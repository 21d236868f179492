// The sound device for xmplay, opened once for all its modules: a looping
// ring of 20 ms blocks that a thread keeps filled from the module's replayer
// just behind the device's play cursor, as the intro's output stream does.
// Each block remembers where in the song its first frame lies, so that what
// is being heard can be told. Moving to another order or module rewrites the
// ring ahead of the cursor: the device goes on without a break.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zym/replayer.h"

// What a block of the ring holds: the song's position at its first frame, or
// none (before a song, or after its end).
struct HeardBlock {
    bool song;      // the block holds frames of the song
    bool ended;     // the block lies past the end of the song
    int32_t order;  // the song's position at the block's first frame
    int32_t row;
    double seconds;
};

struct RingPlayer {
    int32_t rate = 0;
    int32_t blockFrames = 0;
    std::vector<int16_t> ring;  // blockCount blocks of stereo 16-bit frames
    std::vector<HeardBlock> blocks;
    std::mutex lock;                    // the replayer, the blocks and fillIndex
    zym::Replayer* replayer = nullptr;  // the module being played, or null
    int32_t fillIndex = 0;              // the next block to fill
    std::atomic<bool> stopRequested{false};
    std::thread refill;
};

// Opens the device at rate frames per second and starts it on a silent ring;
// false with SDL's reason (or ours) when it cannot.
bool openRingPlayer(RingPlayer* player, int32_t rate, std::string* reason);

// Plays replayer (null: silence) from the next block after the cursor on.
// The replayer is the player's until the next call; the caller holds the
// lock (lockRingPlayer) to use it meanwhile, and replays from where it
// stands after its own seeks with restartRingAhead.
void playOnRing(RingPlayer* player, zym::Replayer* replayer);

// Fills the ring anew from the block after the cursor on, from where the
// replayer stands; the caller holds the lock.
void restartRingAhead(RingPlayer* player);

// The block being heard: under the device's play cursor, less the frames the
// device still holds.
HeardBlock heardBlock(RingPlayer* player);

// Holds or releases playback (the cursor stands still while held).
void holdRingPlayer(bool held);

// Stops the refill thread and closes the device.
void closeRingPlayer(RingPlayer* player);
