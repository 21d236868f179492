#include "output/offlineRender.h"

#include <cstddef>

#include "engine/playback.h"
#include "output/fillBlock.h"
#include "output/outputState.h"
#include "output/player.h"
#include "song/songRelease.h"

namespace zym::detail {

namespace {

// What freeSong calls for a song being rendered: the render ends first.
void endRenderForRelease(Song*, void* owner) {
    endOfflineRender(static_cast<Player*>(owner));
}

}  // namespace

// The start-up of the stream without the device: sizes, voices, song start,
// block records, ring and mix area.
bool beginOfflineRender(Player* player) {
    Song* song = player->song;
    if (song == nullptr || player->playingSong != nullptr) {
        return false;
    }
    computeOutputSizes(player);
    clearVoices(player);
    startPlayback(player);
    player->playingSong = song;
    player->fillIndex = 0;
    player->rendering = true;
    setSongReleaseHook(song, endRenderForRelease, player);
    if (!allocateBlockInfos(player) || !allocatePcmRing(player) || !allocateMixArea(player)) {
        endOfflineRender(player);
        return false;
    }
    return true;
}

// One block as fillBlock makes it; its PCM stays in the ring until the ring
// comes round.
const int16_t* renderNextBlock(Player* player, BlockInfo* info) {
    if (mixNextBlockOnly(player, info) == nullptr) {
        return nullptr;
    }
    return convertMixedBlock(player);
}

// mixBlock alone: the block's floats wait in the mix area (which holds one
// block) for storeBlock.
float* mixNextBlockOnly(Player* player, BlockInfo* info) {
    if (!player->rendering) {
        return nullptr;
    }
    player->lastBlock = player->fillIndex;
    player->waiting = true;
    mixBlock(player);
    if (info != nullptr) {
        *info = player->blockInfos[player->lastBlock];
    }
    return player->mixArea;
}

// storeBlock for the block mixNextBlockOnly left.
const int16_t* convertMixedBlock(Player* player) {
    if (!player->rendering || !player->waiting) {
        return nullptr;
    }
    storeBlock(player);
    player->waiting = false;
    return player->pcmRing +
           static_cast<size_t>(player->lastBlock) * static_cast<size_t>(player->outputSizes.blockFrames) * 2;
}

bool convertMixedBlockInto(Player* player, int16_t* pcm, int32_t frames) {
    if (!player->rendering || !player->waiting) {
        return false;
    }
    const int32_t blockFrames = player->outputSizes.blockFrames;
    storeBlockInto(player, pcm, frames < blockFrames ? frames : blockFrames);
    player->waiting = false;
    return true;
}

// The mix area, which holds the last block mixed; the conversion only reads it.
const float* lastBlockMix(const Player* player) {
    if (!player->rendering || player->lastBlock < 0 || player->waiting) {
        return nullptr;
    }
    return player->mixArea;
}

// Does nothing unless a render has begun, so a running stream is never touched.
void endOfflineRender(Player* player) {
    if (!player->rendering) {
        return;
    }
    releaseMixArea(player);
    releasePcmRing(player);
    releaseBlockInfos(player);
    if (player->playingSong != nullptr) setSongReleaseHook(player->playingSong, nullptr, nullptr);
    player->playingSong = nullptr;
    player->fillIndex = 0;
    player->lastBlock = -1;
    player->waiting = false;
    player->rendering = false;
}

}  // namespace zym::detail
