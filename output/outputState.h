// The output buffers of a player: the sizes derived from its mixRate, the
// PCM ring, the float mix area and the per-block records (the fields are the
// Player's, output/player.h). The live stream and the offline renderer both
// work on them.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Player;

// What a block holds, taken when the block was finished.
struct alignas(8) BlockInfo {
    uint8_t order;      // low 8 bits of the song's currentOrder
    uint8_t row;        // low 8 bits of the song's currentRow
    int32_t elapsedMs;  // the song's elapsedMs
};
static_assert(sizeof(BlockInfo) == 8, "a block record is read and written as one word");

// Sizes of the ring, all derived from mixRate by computeOutputSizes.
struct OutputSizes {
    float secondsPerFrame;  // 1 / mixRate
    int32_t blockFrames;    // 20 ms rounded up to a multiple of 4 frames
    int32_t ringFrames;     // 100 blocks
    int32_t blockCount;     // ringFrames / blockFrames
};

constexpr int32_t RING_BLOCKS = 100;
constexpr int32_t BYTES_PER_FRAME = 4;  // 16-bit stereo

// Sets the player's outputSizes from its mixRate, and the mixer's ramp
// length and scale.
void computeOutputSizes(Player* player);

// Allocates the zero-filled block records; false when memory is short.
bool allocateBlockInfos(Player* player);
// Allocates the zero-filled PCM ring; false when memory is short.
bool allocatePcmRing(Player* player);
// Allocates the zero-filled mix area of one block at a 16-byte boundary;
// false when memory is short.
bool allocateMixArea(Player* player);

void releaseMixArea(Player* player);
void releasePcmRing(Player* player);
void releaseBlockInfos(Player* player);

}  // namespace zym::detail
