// The block filler: mixes one block of a player's ring from its playingSong,
// running the song's ticks as the frames need them, and stores it as 16-bit
// PCM.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Player;

// The two halves of fillBlock: mixBlock mixes block fillIndex into the mix
// area (which holds one block: a block's floats are dead once converted, and
// one small area stays in the cache) and records it; storeBlock converts it
// into the ring and advances fillIndex. The refill thread keeps the device
// off the ring for storeBlock only, so a slow mix never holds up the device.
void mixBlock(Player* player);
void storeBlock(Player* player);

// storeBlock into pcm instead of the ring: the block's first frames frames.
void storeBlockInto(Player* player, int16_t* pcm, int32_t frames);

// Fills block fillIndex from playingSong and advances fillIndex: both halves,
// one after the other.
void fillBlock(Player* player);

}  // namespace zym::detail
