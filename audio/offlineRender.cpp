#include "audio/offlineRender.h"

#include "audio/outputStream.h"
#include "engine/channel.h"

namespace {

bool rendering = false;
// The block mixed and not yet converted, or -1.
int32_t mixedBlock = -1;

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
    if (mixNextBlock(info) == nullptr) {
        return nullptr;
    }
    return finishNextBlock();
}

// mixBlock alone: the block's floats wait in the mix area for storeBlock.
float* mixNextBlock(BlockInfo* info) {
    if (!rendering) {
        return nullptr;
    }
    mixedBlock = fillIndex;
    mixBlock();
    if (info != nullptr) {
        *info = blockInfos[mixedBlock];
    }
    return mixArea + static_cast<size_t>(mixedBlock) * outputSizes.blockFrames * 2;
}

// storeBlock for the block mixNextBlock left.
const int16_t* finishNextBlock() {
    if (!rendering || mixedBlock < 0) {
        return nullptr;
    }
    storeBlock();
    const int16_t* pcm = pcmRing + static_cast<size_t>(mixedBlock) * outputSizes.blockFrames * 2;
    mixedBlock = -1;
    return pcm;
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
    mixedBlock = -1;
    rendering = false;
}
