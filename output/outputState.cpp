#include "output/outputState.h"

#include "mixer/mixer.h"
#include "output/player.h"
#include "song/songMemory.h"

namespace zym::detail {

namespace {

// What the mix area's allocation holds beyond the area, so that the area can
// start at its first 16-byte boundary.
constexpr size_t MIX_AREA_SLACK = 256;

}  // namespace

// Sizes from mixRate in integer arithmetic; the frame time in single precision.
void computeOutputSizes(Player* player) {
    const int32_t mixRate = player->mixRate;
    OutputSizes& sizes = player->outputSizes;
    sizes.secondsPerFrame = 1.0f / static_cast<float>(mixRate);
    sizes.blockFrames = (mixRate * 20 / 1000 + 3) & ~3;
    sizes.ringFrames = sizes.blockFrames * RING_BLOCKS;
    sizes.blockCount = sizes.ringFrames / sizes.blockFrames;
    setMixerRate(player, mixRate);
}

// One record per block, zero-filled.
bool allocateBlockInfos(Player* player) {
    player->blockInfos = static_cast<BlockInfo*>(
        allocateZeroed(static_cast<size_t>(player->outputSizes.blockCount), sizeof(BlockInfo)));
    return player->blockInfos != nullptr;
}

// Two 16-bit values per frame, zero-filled (silence).
bool allocatePcmRing(Player* player) {
    player->pcmRing = static_cast<int16_t*>(
        allocateZeroed(static_cast<size_t>(player->outputSizes.ringFrames) * 2, sizeof(int16_t)));
    return player->pcmRing != nullptr;
}

// Two floats per frame of a block, in a zero-filled allocation 256 bytes
// larger than needed, so that the area can start at a 16-byte boundary in it.
bool allocateMixArea(Player* player) {
    size_t bytes = static_cast<size_t>(player->outputSizes.blockFrames) * 2 * sizeof(float) + MIX_AREA_SLACK;
    player->mixAllocation = allocateZeroed(bytes, 1);
    if (player->mixAllocation == nullptr) {
        return false;
    }
    uintptr_t address = reinterpret_cast<uintptr_t>(player->mixAllocation);
    player->mixArea = reinterpret_cast<float*>((address + 15) & ~static_cast<uintptr_t>(15));
    return true;
}

void releaseMixArea(Player* player) {
    releaseMemory(player->mixAllocation);
    player->mixAllocation = nullptr;
    player->mixArea = nullptr;
}

void releasePcmRing(Player* player) {
    releaseMemory(player->pcmRing);
    player->pcmRing = nullptr;
}

void releaseBlockInfos(Player* player) {
    releaseMemory(player->blockInfos);
    player->blockInfos = nullptr;
}

}  // namespace zym::detail
