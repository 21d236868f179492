#include "audio/offlineRender.h"

#include "audio/outputStream.h"
#include "engine/channel.h"

namespace {

bool rendering = false;
// The block renderNextBlock filled last, or -1.
int32_t lastBlock = -1;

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

// One fillBlock; the block's PCM stays in the ring until the ring comes round.
const int16_t* renderNextBlock(BlockInfo* info) {
    if (!rendering) {
        return nullptr;
    }
    int32_t block = fillIndex;
    fillBlock();
    lastBlock = block;
    if (info != nullptr) {
        *info = blockInfos[block];
    }
    return pcmRing + static_cast<size_t>(block) * outputSizes.blockFrames * 2;
}

// The mix area, which holds the last block mixed; the conversion only reads it.
const float* lastBlockMix() {
    if (!rendering || lastBlock < 0) {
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
    rendering = false;
}
