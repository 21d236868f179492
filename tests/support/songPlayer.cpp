// Playback tick by tick and block by block, with a finiteness check on every
// mixed span.
#include "tests/support/songPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <memory>

#include "mixer/mixer.h"
#include "output/offlineRender.h"
#include "output/outputState.h"
#include "output/player.h"
#include "song/paddedFrames.h"
#include "song/song.h"

using namespace zym::detail;

// The index counts floats, not frames: in a stereo mix, 5 is the second value of frame 2.
int64_t firstNonFinite(const float* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return i;
    }
    return -1;
}

std::string playSongTicks(Song* song, int32_t ticks, const Behaviour& behaviour, InterpolationMode mode) {
    auto player = std::make_unique<Player>();
    player->song = song;
    player->behaviour = behaviour;
    player->interpolation = mode;
    // The views are written into the caller's song, and only for modes other than LINEAR, which
    // skips the call altogether.
    if (mode != InterpolationMode::LINEAR && !writeSongPaddedFrames(song)) return "no memory for the float views";
    setMixerRate(player.get(), player->mixRate);
    clearVoices(player.get());
    startPlayback(player.get());
    std::vector<float> span(2 * PLAY_FRAMES_PER_TICK_LIMIT);
    for (int32_t tick = 0; tick < ticks; ++tick) {
        player->tickFunction(player.get());
        // Read anew after each tick's run, and held to what the span can take: a tick of 735
        // frames is mixed for 32, filling all 64 floats.
        const int32_t frames = std::clamp(song->samplesPerTick, 0, PLAY_FRAMES_PER_TICK_LIMIT);
        // Clears what the tick before left, so that a value found below belongs to this tick.
        std::fill(span.begin(), span.end(), 0.0f);
        mixVoices(player.get(), span.data(), frames);
        const int64_t bad = firstNonFinite(span.data(), 2 * static_cast<int64_t>(frames));
        if (bad >= 0) {
            return "value " + std::to_string(span[static_cast<size_t>(bad)]) + " at float " + std::to_string(bad) +
                   " of tick " + std::to_string(tick);
        }
    }
    return {};
}

std::string renderSongBlocks(Song* song, int32_t blocks, bool* audible, const Behaviour& behaviour) {
    // Set before the first return, so the caller has an answer even when the render does not
    // begin.
    if (audible != nullptr) *audible = false;
    auto player = std::make_unique<Player>();
    player->song = song;
    player->behaviour = behaviour;
    if (!beginOfflineRender(player.get())) return "the offline render did not begin";
    const int64_t floats = 2 * static_cast<int64_t>(player->outputSizes.blockFrames);
    std::string fault;
    // A fault ends the loop instead of returning, so that endOfflineRender still runs.
    for (int32_t b = 0; b < blocks && fault.empty(); ++b) {
        renderNextBlock(player.get(), nullptr);
        const float* span = player->mixArea;
        const int64_t bad = firstNonFinite(span, floats);
        if (bad >= 0) {
            // The order and row are read once the block is finished, so they tell where the song
            // stands by then, which may be later than where the value arose.
            fault = "value " + std::to_string(span[bad]) + " at float " + std::to_string(bad) + " of block " +
                    std::to_string(b) + " (order " + std::to_string(song->currentOrder) + ", row " +
                    std::to_string(song->currentRow) + ")";
        }
        // Stops at the first value that is not zero and stays true for later blocks. A NaN also
        // counts as audible, since it compares unequal to 0.
        for (int64_t i = 0; audible != nullptr && !*audible && i < floats; ++i) *audible = span[i] != 0.0f;
    }
    endOfflineRender(player.get());
    return fault;
}
