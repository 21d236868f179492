#include "output/fillBlock.h"

#include <atomic>
#include <cstring>

#include "mixer/mixer.h"
#include "mixer/pcm16.h"
#include "output/outputState.h"
#include "output/player.h"
#include "song/song.h"

namespace zym::detail {

namespace {

// Milliseconds that n frames add to elapsedMs: single precision, truncated.
int32_t framesToMs(const OutputSizes& sizes, int32_t frames) {
    return static_cast<int32_t>(static_cast<float>(frames) * sizes.secondsPerFrame * 1000.0f);
}

}  // namespace

// Mixes block fillIndex from playingSong into its span of the mix area,
// running a tick whenever the current one is used up, and records the block's
// position.
void mixBlock(Player* player) {
    Song* song = player->playingSong;
    const int32_t blockFrames = player->outputSizes.blockFrames;
    float* span = player->mixArea;
    std::memset(span, 0, static_cast<size_t>(blockFrames) * 2 * sizeof(float));

    int32_t done = 0;
    int32_t left = song->samplesLeft;
    while (done < blockFrames) {
        if (left == 0) {
            player->tickFunction(player);
            left = song->samplesPerTick;
            // A tick of no length would never let the block fill up.
            if (left < 1) {
                left = 1;
            }
        }
        int32_t n = left < blockFrames - done ? left : blockFrames - done;
        mixVoices(player, span + static_cast<size_t>(done) * 2, n);
        // Added as 32-bit unsigned values: the count wraps round after about
        // 24.8 days of playback instead of overflowing.
        song->elapsedMs = static_cast<int32_t>(static_cast<uint32_t>(song->elapsedMs) +
                                               static_cast<uint32_t>(framesToMs(player->outputSizes, n)));
        done += n;
        left -= n;
    }

    BlockInfo info = {};
    info.order = static_cast<uint8_t>(song->currentOrder);
    info.row = static_cast<uint8_t>(song->currentRow);
    info.elapsedMs = song->elapsedMs;
    // Stored whole and atomically: a player may read the record of the block
    // being heard while the refill thread writes others.
    std::atomic_ref<BlockInfo>(player->blockInfos[player->fillIndex]).store(info, std::memory_order_release);
    song->samplesLeft = left;
}

// Converts block fillIndex from the mix area into the ring and moves fillIndex
// on to the next block.
void storeBlock(Player* player) {
    const size_t firstValue = static_cast<size_t>(player->fillIndex) *
                              static_cast<size_t>(player->outputSizes.blockFrames) * 2;
    storeBlockInto(player, player->pcmRing + firstValue, player->outputSizes.blockFrames);
}

void storeBlockInto(Player* player, int16_t* pcm, int32_t frames) {
    convertToPcm16(pcm, player->mixArea, frames);
    player->fillIndex += 1;
    if (player->fillIndex == player->outputSizes.blockCount) {
        player->fillIndex = 0;
    }
}

// Both halves, one after the other.
void fillBlock(Player* player) {
    mixBlock(player);
    storeBlock(player);
}

}  // namespace zym::detail
