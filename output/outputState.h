// The output stream's state: the sizes derived from mixRate, the PCM ring,
// the float mix area, the per-block records and the fill position. One set
// for the process; the live stream and the offline renderer both work on it.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Song;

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

extern OutputSizes outputSizes;
extern int16_t* pcmRing;       // ringFrames stereo 16-bit frames
extern float* mixArea;         // blockFrames stereo float frames, 16-byte aligned
extern BlockInfo* blockInfos;  // blockCount records
extern int32_t fillIndex;      // the next block to fill
extern Song* playingSong;      // null when stopped

// Sets outputSizes from mixRate and the mixer's ramp length and scale.
void computeOutputSizes();

// Zeroes all voices, then gives each its slot index and a whole step of 1.
void clearVoices();

// Allocates the zero-filled block records; false when memory is short.
bool allocateBlockInfos();
// Allocates the zero-filled PCM ring; false when memory is short.
bool allocatePcmRing();
// Allocates the zero-filled mix area of one block at a 16-byte boundary;
// false when memory is short.
bool allocateMixArea();

void releaseMixArea();
void releasePcmRing();
void releaseBlockInfos();

}  // namespace zym::detail
