// The block filler: mixes one block of the ring from playingSong, running
// the song's ticks as the frames need them, and stores it as 16-bit PCM.
#pragma once

#include <cstdint>

namespace zym::detail {

// The two halves of fillBlock: mixBlock mixes block fillIndex into the mix
// area (which holds one block: a block's floats are dead once converted, and
// one small area stays in the cache) and records it; storeBlock converts it
// into the ring and advances fillIndex. The refill thread keeps the device
// off the ring for storeBlock only, so a slow mix never holds up the device.
void mixBlock();
void storeBlock();

// storeBlock into pcm instead of the ring: the block's first frames frames.
void storeBlockInto(int16_t* pcm, int32_t frames);

// Fills block fillIndex from playingSong and advances fillIndex: both halves,
// one after the other.
void fillBlock();

}  // namespace zym::detail
