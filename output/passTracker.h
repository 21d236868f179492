// The end-of-song rule shared by the tools. A pass ends when playback comes
// back to a row it has already started in this pass from the same state:
// the same order position and row, reached with the same pattern-loop
// counters on every channel. That is what the wrap to the restart position
// or a backwards jump into played ground does; a pattern loop revisits its
// rows with other counters and so stays inside the pass.
//
// The tracker sits in the player's tickFunction, in front of the tick driver,
// and counts frames the way the block filler does, so it knows the frame at
// which the repeating row would begin. It also starts the song at an order
// position and keeps muted channels silent. One tracker is active per player.
// The embedding interface (zym/replayer.h) measures song lengths with it.
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace zym::detail {

struct Player;

// What the tools ask of a song's playback.
struct PlayPlan {
    int32_t passes = 1;          // passes before the song ends; 0: it never ends
    int32_t startOrder = 0;      // the order position playback starts at
    int32_t startRow = 0;        // and the row of it
    uint32_t mutedChannels = 0;  // bit c set: channel c + 1 is silent
    // Each channel's level factor; a channel at 1 keeps the levels voice
    // control gave it. scaledChannels has bit c set for every channel whose
    // factor is not 1 or was changed since the last tick (so that its
    // voices' levels are worked out afresh).
    float channelGains[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                              1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t scaledChannels = 0;
};

// A row start: order and row, and the pattern-loop counter of each channel
// (4 bits each; 32 channels).
struct RowState {
    uint32_t position;   // order << 16 | row
    uint64_t loopsLow;   // channels 0..15
    uint64_t loopsHigh;  // channels 16..31
    bool operator==(const RowState&) const = default;
};

struct RowStateHash {
    size_t operator()(const RowState& state) const;
};

// Distinct row starts remembered per pass; past this many a pass keeps
// playing until another limit ends it, so memory stays bounded.
constexpr size_t MAX_REMEMBERED_ROWS = size_t(1) << 21;

// Where a row began, for telling which row a frame belongs to.
struct RecentRow {
    int64_t frame;
    int32_t order;
    int32_t row;
    int32_t pass;  // the pass it belongs to, from 1
};
constexpr int32_t RECENT_ROWS = 16;

struct PassTracker {
    void (*playTick)(Player* player);  // the player's own tick function
    PlayPlan plan;
    int32_t passesDone;
    bool started;                   // false until the first tick has run
    int64_t nextTickFrame;          // the frame at which the next tick begins
    std::atomic<int64_t> endFrame;  // frame where the last pass ends; -1 before
    std::unordered_set<RowState, RowStateHash> visited;
    std::vector<int8_t> fineTunes;      // every sample's fine tune as loaded
    RecentRow recentRows[RECENT_ROWS];  // the last row starts, oldest overwritten
    int64_t rowsStarted;
    int64_t startFrames;  // song frames before the start position
};

// Puts tracker in front of the player's tick function for plan and arms it
// for the player's song at its start (the first tick begins at frame 0). Arming it again
// puts the samples' fine tunes back as they were loaded, which the
// set-fine-tune effect changes while the song plays.
//
// With a start order N above 0 (or a start row R above 0), the first tick
// first runs the sequencer alone from the song's start until it is about to
// enter order N, then on inside N until it is about to enter row R (or its
// first pass ends without reaching them, or 30 minutes of song have gone by);
// playback then starts at row R of N
// with fresh channels but the speed, tempo, global volume and elapsed time
// found there (those where N was entered when R is not reached), and the rows
// played on the way count as played in the pass. The frames the sequencer
// took to get there are in startFrames.
void trackPasses(Player* player, PassTracker* tracker, const PlayPlan& plan);

// Gives the player its own tick function back.
void stopTrackingPasses(Player* player, PassTracker* tracker);

// The frame count of a render of at most limitFrames frames that stops where
// the tracked song ends: runs the sequencer alone from the song's start
// (no voice control, no mixing) and puts the song back at its start values
// afterwards, fine tunes included. The tracker must be installed.
int64_t measureSongFrames(Player* player, PassTracker* tracker, int64_t limitFrames);

// The order and row that frame belongs to, among the last RECENT_ROWS row
// starts, and (when pass is not null) the pass; false when frame lies before
// all of them.
bool rowAtFrame(const PassTracker* tracker, int64_t frame, int32_t* order, int32_t* row, int32_t* pass = nullptr);

}  // namespace zym::detail
