// Renders a player's song into memory through the output stream's own block
// filler, without a device or a thread. The k-th block rendered holds exactly
// what the device is given as the k-th block after startOutput (the ring is
// primed and refilled by the same fillBlock, block after block).
//
// Uses the player's output buffers, so it cannot run while the player's
// stream does; other players render beside it.
#pragma once

#include <cstdint>

#include "output/outputState.h"

namespace zym::detail {

struct Player;

// Puts the player's song at its start and sets up the buffers, as startOutput
// does. False for a player without a song, while its stream or a render is
// in use (until stopOutput or endOfflineRender), or when memory is short.
// Freeing the song ends the render.
bool beginOfflineRender(Player* player);

// Fills the next block. Returns its outputSizes.blockFrames stereo frames of
// 16-bit PCM (valid until the next call) and, when info is not null, copies
// the block's record (order, row and elapsed time at its end). Null when no
// render has begun.
const int16_t* renderNextBlock(Player* player, BlockInfo* info);

// The float mix of the block renderNextBlock gave last: the same frames before
// the 16-bit conversion, on its scale (32767 is the largest 16-bit value), not
// clipped; valid until the next call. Null when no block has been rendered.
const float* lastBlockMix(const Player* player);

// The two halves of renderNextBlock, for a caller that changes the mix
// before it becomes PCM: mixNextBlockOnly mixes the next block and gives its
// outputSizes.blockFrames stereo float frames (null when no render has
// begun); convertMixedBlock converts that block and gives its PCM (null
// unless a block waits).
float* mixNextBlockOnly(Player* player, BlockInfo* info);
const int16_t* convertMixedBlock(Player* player);

// convertMixedBlock into the caller's memory instead of the ring: the first
// frames frames of the block (at most outputSizes.blockFrames) go to pcm, so a
// writer converts straight into its own buffer. False unless a block waits.
bool convertMixedBlockInto(Player* player, int16_t* pcm, int32_t frames);

// Releases the buffers; the song keeps its playback state.
void endOfflineRender(Player* player);

}  // namespace zym::detail
