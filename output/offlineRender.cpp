#include "output/offlineRender.h"

#include <cstddef>

#include "output/fillBlock.h"
#include "output/outputState.h"
#include "engine/channel.h"

namespace zym::detail {

namespace {

bool rendering = false;
// The block mixed last, or -1; mixed and not yet converted while waiting is
// true (between mixNextBlockOnly and convertMixedBlock).
int32_t lastBlock = -1;
bool waiting = false;

}  // namespace

// The start-up of the stream without the device: sizes, voices, song start,
// block records, ring and mix area.
bool beginOfflineRender(Song* song) {
    if (song == nullptr || playingSong != nullptr) {
        return false;
    }
    computeOutputSizes();
    clearVoices();
    startPlayback(song);
    playingSong = song;
    fillIndex = 0;
    rendering = true;
    if (!allocateBlockInfos() || !allocatePcmRing() || !allocateMixArea()) {
        endOfflineRender();
        return false;
    }
    return true;
}

// One block as fillBlock makes it; its PCM stays in the ring until the ring
// comes round.
const int16_t* renderNextBlock(BlockInfo* info) {
    if (mixNextBlockOnly(info) == nullptr) {
        return nullptr;
    }
    return convertMixedBlock();
}

// mixBlock alone: the block's floats wait in the mix area (which holds one
// block) for storeBlock.
float* mixNextBlockOnly(BlockInfo* info) {
    if (!rendering) {
        return nullptr;
    }
    lastBlock = fillIndex;
    waiting = true;
    mixBlock();
    if (info != nullptr) {
        *info = blockInfos[lastBlock];
    }
    return mixArea;
}

// storeBlock for the block mixNextBlockOnly left.
const int16_t* convertMixedBlock() {
    if (!rendering || !waiting) {
        return nullptr;
    }
    storeBlock();
    waiting = false;
    return pcmRing + static_cast<size_t>(lastBlock) * static_cast<size_t>(outputSizes.blockFrames) * 2;
}

bool convertMixedBlockInto(int16_t* pcm, int32_t frames) {
    if (!rendering || !waiting) {
        return false;
    }
    storeBlockInto(pcm, frames < outputSizes.blockFrames ? frames : outputSizes.blockFrames);
    waiting = false;
    return true;
}

// The mix area, which holds the last block mixed; the conversion only reads it.
const float* lastBlockMix() {
    if (!rendering || lastBlock < 0 || waiting) {
        return nullptr;
    }
    return mixArea;
}

// Does nothing unless a render has begun, so a running stream is never touched.
void endOfflineRender() {
    if (!rendering) {
        return;
    }
    releaseMixArea();
    releasePcmRing();
    releaseBlockInfos();
    playingSong = nullptr;
    fillIndex = 0;
    lastBlock = -1;
    waiting = false;
    rendering = false;
}

}  // namespace zym::detail
