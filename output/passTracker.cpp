#include "output/passTracker.h"

#include <cmath>

#include "engine/playback.h"
#include "mixer/voice.h"
#include "output/outputState.h"
#include "output/player.h"
#include "song/fineTunes.h"
#include "song/song.h"

namespace zym::detail {

namespace {

// The state of the song at the start of the row it is about to play: the
// counters as they are before the row is read, the position after the tick
// driver has entered it.
RowState loopCounters(const Player* player) {
    RowState state{};
    int32_t count = playedChannelCount(player->song);
    for (int32_t i = 0; i < count; ++i) {
        uint64_t counter = static_cast<uint64_t>(player->channels[i].loopCount) & 15;
        if (i < 16) state.loopsLow |= counter << (4 * i);
        else state.loopsHigh |= counter << (4 * (i - 16));
    }
    return state;
}

// The position part of a row state: the row the tick driver has entered.
uint32_t enteredPosition(const Song* song) {
    return (static_cast<uint32_t>(song->currentOrder & 0xFF) << 16) |
           static_cast<uint32_t>(song->currentRow & 0xFFFF);
}

// Remembers a row start of this pass; false when it was already there.
bool rememberRow(PassTracker* tracker, RowState state) {
    if (tracker->visited.count(state) != 0) return false;
    if (tracker->visited.size() < MAX_REMEMBERED_ROWS) tracker->visited.insert(state);
    return true;
}

// Records a row start; ends the pass when the row was already started in it.
void noteRowStart(PassTracker* tracker, RowState state, int64_t frame) {
    if (rememberRow(tracker, state)) return;
    tracker->passesDone += 1;
    tracker->visited.clear();
    tracker->visited.insert(state);
    if (tracker->plan.passes > 0 && tracker->passesDone >= tracker->plan.passes) {
        tracker->endFrame.store(frame, std::memory_order_release);
    }
}

// What the song's own pace is before a row: speed, tempo, global volume and
// the frames played so far.
struct Pace {
    int32_t speed;
    int32_t bpm;
    int32_t globalVolume;
    int64_t frames;
};

// The longest a scan to a start position runs: the first 30 minutes of song,
// the length measure's bound.
constexpr int64_t LONGEST_SCAN_SECONDS = 30 * 60;

// Runs the sequencer alone from the song's start until it is about to enter
// order (then gives the pace there, or, with a row above 0, goes on inside
// the order until it is about to enter that row and gives the pace there) or
// comes back to a row it has played or has run for LONGEST_SCAN_SECONDS
// (then gives the start's pace, or the order's when the row was not
// reached); remembers the rows on the way.
Pace scanToOrder(Player* player, PassTracker* tracker, int32_t order, int32_t row) {
    Song* song = player->song;
    Pace start{song->speed, song->bpm, song->globalVolume, 0};
    Pace entered{};
    bool inOrder = false;
    int64_t frames = 0;
    const int64_t limit = LONGEST_SCAN_SECONDS * player->mixRate;
    for (; frames < limit;) {
        bool rowStart = song->currentTick == 0;
        RowState state = loopCounters(player);
        Pace before{song->speed, song->bpm, song->globalVolume, frames};
        tracker->playTick(player);
        frames += song->samplesPerTick;
        if (!rowStart) continue;
        if (inOrder && song->currentOrder != order) return entered;
        if (song->currentOrder == order && !inOrder) {
            if (row == 0) return before;
            inOrder = true;
            entered = before;
        }
        if (inOrder && song->currentRow == row) return before;
        state.position = enteredPosition(song);
        if (!rememberRow(tracker, state) || tracker->visited.size() >= MAX_REMEMBERED_ROWS)
            return inOrder ? entered : start;
    }
    return inOrder ? entered : start;
}

// Puts the song at the plan's start row of its start order with fresh
// channels and voices and the pace the song has there.
void startAtOrder(Player* player, PassTracker* tracker) {
    Song* song = player->song;
    int32_t order = tracker->plan.startOrder;
    // The scan runs the sequencer alone; a length measure that starts here
    // goes on alone after it.
    const bool alone = player->sequencerAlone;
    player->sequencerAlone = true;
    Pace pace = scanToOrder(player, tracker, order, tracker->plan.startRow);
    player->sequencerAlone = alone;
    clearVoices(player);
    startPlayback(player);
    song->speed = pace.speed;
    setTempo(player, pace.bpm);
    song->globalVolume = pace.globalVolume;
    song->elapsedMs = static_cast<int32_t>(pace.frames * 1000 / player->mixRate);
    song->currentOrder = order;
    song->currentRow = tracker->plan.startRow;
    tracker->startFrames = pace.frames;
}

// Zeroes the target levels of both voices of every muted channel, so that
// the mixer keeps them silent.
void silenceMutedChannels(Player* player, uint32_t muted) {
    for (int32_t channel = 0; muted != 0 && channel < CHANNEL_COUNT; ++channel) {
        if ((muted & (uint32_t{1} << channel)) == 0) continue;
        for (Voice* voice : {&player->voices[channel], &player->voices[channel + VOICE_PAIR_DISTANCE]}) {
            voice->leftLevel = 0;
            voice->rightLevel = 0;
        }
    }
}

// Gives both voices of every scaled channel the levels voice control would
// give them (from their volume and panning) times the channel's factor, and
// forgets the channels whose factor has gone back to 1. Muted channels stay
// silent.
void scaleChannels(Player* player, PlayPlan* plan) {
    for (int32_t channel = 0; plan->scaledChannels != 0 && channel < CHANNEL_COUNT; ++channel) {
        const uint32_t bit = uint32_t{1} << channel;
        if ((plan->scaledChannels & bit) == 0 || (plan->mutedChannels & bit) != 0) continue;
        const float gain = plan->channelGains[channel];
        for (Voice* voice : {&player->voices[channel], &player->voices[channel + VOICE_PAIR_DISTANCE]}) {
            const int32_t left = (255 - voice->panning) * voice->volume / 255;
            const int32_t right = voice->panning * voice->volume / 255;
            voice->leftLevel = static_cast<int32_t>(std::lround(static_cast<float>(left) * gain));
            voice->rightLevel = static_cast<int32_t>(std::lround(static_cast<float>(right) * gain));
        }
        if (gain == 1.0f) plan->scaledChannels &= ~bit;
    }
}

// The tick function the tracked song runs: the song's own tick, the muted
// channels silenced after it, and on a row's first tick the check of the
// row being entered.
void trackedTick(Player* player) {
    PassTracker* tracker = player->activeTracker;
    Song* song = player->song;
    if (!tracker->started) {
        tracker->started = true;
        if (tracker->plan.startOrder > 0 || tracker->plan.startRow > 0) startAtOrder(player, tracker);
    }
    bool rowStart = song->currentTick == 0;
    RowState state = loopCounters(player);
    int64_t frame = tracker->nextTickFrame;
    tracker->playTick(player);
    scaleChannels(player, &tracker->plan);
    silenceMutedChannels(player, tracker->plan.mutedChannels);
    tracker->nextTickFrame += song->samplesPerTick;
    if (!rowStart) return;
    RecentRow& recent = tracker->recentRows[tracker->rowsStarted % RECENT_ROWS];
    recent = {frame, song->currentOrder, song->currentRow, 0};
    tracker->rowsStarted += 1;
    if (tracker->endFrame.load(std::memory_order_relaxed) < 0) {
        state.position = enteredPosition(song);
        noteRowStart(tracker, state, frame);
    }
    recent.pass = tracker->passesDone + 1;
}

// Re-arms the tracker for a song at its start, fine tunes as loaded.
void resetTracker(Song* song, PassTracker* tracker) {
    tracker->passesDone = 0;
    tracker->started = false;
    tracker->nextTickFrame = 0;
    tracker->endFrame.store(-1, std::memory_order_relaxed);
    tracker->visited.clear();
    tracker->rowsStarted = 0;
    tracker->startFrames = 0;
    restoreFineTunes(song, tracker->fineTunes);
}

}  // namespace

size_t RowStateHash::operator()(const RowState& state) const {
    uint64_t h = state.position * 0x9E3779B97F4A7C15ULL;
    h ^= state.loopsLow + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h ^= state.loopsHigh + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

void trackPasses(Player* player, PassTracker* tracker, const PlayPlan& plan) {
    if (player->tickFunction != trackedTick) {
        tracker->playTick = player->tickFunction;
        tracker->fineTunes = saveFineTunes(player->song);
    }
    tracker->plan = plan;
    resetTracker(player->song, tracker);
    player->activeTracker = tracker;
    player->tickFunction = trackedTick;
}

void stopTrackingPasses(Player* player, PassTracker* tracker) {
    if (player->tickFunction == trackedTick) player->tickFunction = tracker->playTick;
    if (player->activeTracker == tracker) player->activeTracker = nullptr;
}

// Runs the ticks the render would run, up to the limit or the song's end.
int64_t measureSongFrames(Player* player, PassTracker* tracker, int64_t limitFrames) {
    Song* song = player->song;
    clearVoices(player);
    startPlayback(player);
    resetTracker(song, tracker);
    player->sequencerAlone = true;
    while (tracker->nextTickFrame < limitFrames && tracker->endFrame.load() < 0) {
        player->tickFunction(player);
    }
    player->sequencerAlone = false;
    int64_t end = tracker->endFrame.load();
    int64_t frames = end >= 0 && end < limitFrames ? end : limitFrames;
    clearVoices(player);
    startPlayback(player);
    resetTracker(song, tracker);
    return frames;
}

bool rowAtFrame(const PassTracker* tracker, int64_t frame, int32_t* order, int32_t* row, int32_t* pass) {
    int64_t count = tracker->rowsStarted < RECENT_ROWS ? tracker->rowsStarted : RECENT_ROWS;
    for (int64_t back = 1; back <= count; ++back) {
        const RecentRow& start = tracker->recentRows[(tracker->rowsStarted - back) % RECENT_ROWS];
        if (start.frame > frame) continue;
        *order = start.order;
        *row = start.row;
        if (pass != nullptr) *pass = start.pass;
        return true;
    }
    return false;
}

}  // namespace zym::detail
