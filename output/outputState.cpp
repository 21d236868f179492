#include "output/outputState.h"

#include <cstdlib>
#include <cstring>

#include "mixer/mixer.h"
#include "mixer/voice.h"
#include "output/outputStream.h"
#include "song/songRelease.h"

namespace zym::detail {

OutputSizes outputSizes = {};
int16_t* pcmRing = nullptr;
float* mixArea = nullptr;
BlockInfo* blockInfos = nullptr;
int32_t fillIndex = 0;
Song* playingSong = nullptr;

namespace {

// Set before main runs, in every program that holds output state: from then
// on freeSong stops the output before it releases anything of a song.
[[maybe_unused]] const bool releaseHookSet = (setSongReleaseHook(stopOutputForRelease), true);

// The allocation behind mixArea, which starts at its first 16-byte boundary.
void* mixAllocation = nullptr;
constexpr size_t MIX_AREA_SLACK = 256;

}  // namespace

// Sizes from mixRate in integer arithmetic; the frame time in single precision.
void computeOutputSizes() {
    outputSizes.secondsPerFrame = 1.0f / static_cast<float>(mixRate);
    outputSizes.blockFrames = (mixRate * 20 / 1000 + 3) & ~3;
    outputSizes.ringFrames = outputSizes.blockFrames * RING_BLOCKS;
    outputSizes.blockCount = outputSizes.ringFrames / outputSizes.blockFrames;
    setMixerRate(mixRate);
}

// Every voice silent and free, numbered, with a step of exactly one frame.
void clearVoices() {
    std::memset(voices, 0, sizeof voices);
    for (int i = 0; i < VOICE_COUNT; ++i) {
        voices[i].slot = i;
        voices[i].stepWhole = 1;
    }
}

// One record per block, zero-filled.
bool allocateBlockInfos() {
    blockInfos = static_cast<BlockInfo*>(
        std::calloc(static_cast<size_t>(outputSizes.blockCount), sizeof(BlockInfo)));
    return blockInfos != nullptr;
}

// Two 16-bit values per frame, zero-filled (silence).
bool allocatePcmRing() {
    pcmRing = static_cast<int16_t*>(std::calloc(static_cast<size_t>(outputSizes.ringFrames) * 2, sizeof(int16_t)));
    return pcmRing != nullptr;
}

// Two floats per frame of a block, in a zero-filled allocation 256 bytes
// larger than needed, so that the area can start at a 16-byte boundary in it.
bool allocateMixArea() {
    size_t bytes = static_cast<size_t>(outputSizes.blockFrames) * 2 * sizeof(float) + MIX_AREA_SLACK;
    mixAllocation = std::calloc(bytes, 1);
    if (mixAllocation == nullptr) {
        return false;
    }
    uintptr_t address = reinterpret_cast<uintptr_t>(mixAllocation);
    mixArea = reinterpret_cast<float*>((address + 15) & ~static_cast<uintptr_t>(15));
    return true;
}

void releaseMixArea() {
    std::free(mixAllocation);
    mixAllocation = nullptr;
    mixArea = nullptr;
}

void releasePcmRing() {
    std::free(pcmRing);
    pcmRing = nullptr;
}

void releaseBlockInfos() {
    std::free(blockInfos);
    blockInfos = nullptr;
}

}  // namespace zym::detail
