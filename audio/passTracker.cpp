#include "audio/passTracker.h"

#include <vector>

#include "audio/outputState.h"
#include "engine/channel.h"
#include "song/fineTunes.h"
#include "song/song.h"

namespace {

PassTracker* activeTracker = nullptr;

// The state of the song at the start of the row it is about to play: the
// counters as they are before the row is read, the position after the tick
// driver has entered it.
RowState loopCounters(const Song* song) {
    RowState state{};
    int32_t count = song->channelCount < CHANNEL_COUNT ? song->channelCount : CHANNEL_COUNT;
    for (int32_t i = 0; i < count; ++i) {
        uint64_t counter = static_cast<uint64_t>(channels[i].loopCount) & 15;
        if (i < 16) state.loopsLow |= counter << (4 * i);
        else state.loopsHigh |= counter << (4 * (i - 16));
    }
    return state;
}

// Records a row start; ends the pass when the row was already started in it.
void noteRowStart(PassTracker* tracker, RowState state, int64_t frame) {
    if (tracker->visited.count(state) == 0) {
        if (tracker->visited.size() < MAX_REMEMBERED_ROWS) tracker->visited.insert(state);
        return;
    }
    tracker->passesDone += 1;
    tracker->visited.clear();
    tracker->visited.insert(state);
    if (tracker->passesDone >= tracker->passesWanted) {
        tracker->endFrame.store(frame, std::memory_order_release);
    }
}

// The tick function the tracked song runs: the song's own tick, and on a
// row's first tick the check of the row being entered.
void trackedTick(Song* song) {
    PassTracker* tracker = activeTracker;
    bool rowStart = song->currentTick == 0;
    RowState state = loopCounters(song);
    int64_t frame = tracker->nextTickFrame;
    tracker->playTick(song);
    tracker->nextTickFrame += song->samplesPerTick;
    if (!rowStart || tracker->endFrame.load(std::memory_order_relaxed) >= 0) return;
    state.position = (static_cast<uint32_t>(song->currentOrder & 0xFF) << 16) |
                     static_cast<uint32_t>(song->currentRow & 0xFFFF);
    noteRowStart(tracker, state, frame);
}

// Re-arms the tracker for a song at its start.
void resetTracker(PassTracker* tracker) {
    tracker->passesDone = 0;
    tracker->nextTickFrame = 0;
    tracker->endFrame.store(-1, std::memory_order_relaxed);
    tracker->visited.clear();
}

}  // namespace

size_t RowStateHash::operator()(const RowState& state) const {
    uint64_t h = state.position * 0x9E3779B97F4A7C15ULL;
    h ^= state.loopsLow + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h ^= state.loopsHigh + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

void trackPasses(Song* song, PassTracker* tracker, int32_t passes) {
    if (song->tickFunction != trackedTick) tracker->playTick = song->tickFunction;
    tracker->passesWanted = passes < 1 ? 1 : passes;
    resetTracker(tracker);
    activeTracker = tracker;
    song->tickFunction = trackedTick;
}

void stopTrackingPasses(Song* song, PassTracker* tracker) {
    if (song->tickFunction == trackedTick) song->tickFunction = tracker->playTick;
    if (activeTracker == tracker) activeTracker = nullptr;
}

// Runs the ticks the render would run, up to the limit or the song's end.
int64_t measureSongFrames(Song* song, PassTracker* tracker, int64_t limitFrames) {
    std::vector<int8_t> fineTunes = saveFineTunes(song);
    clearVoices();
    startPlayback(song);
    resetTracker(tracker);
    while (tracker->nextTickFrame < limitFrames && tracker->endFrame.load() < 0) {
        song->tickFunction(song);
    }
    int64_t end = tracker->endFrame.load();
    int64_t frames = end >= 0 && end < limitFrames ? end : limitFrames;
    restoreFineTunes(song, fineTunes);
    clearVoices();
    startPlayback(song);
    resetTracker(tracker);
    return frames;
}
