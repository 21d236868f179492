/*
 * Replaces a player's tick function with one that logs each tick and marks the song with the
 * tick's number. The thread that fills blocks writes the log, and other threads learn how much of
 * it is ready from the atomic tick count. Tick length and stalls travel the other way, from the
 * test to the next tick, through atomics.
 */
#include "tests/output/tickRecorder.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "output/outputState.h"
#include "output/player.h"

using namespace zym::detail;

namespace {

constexpr int32_t LOG_CAPACITY = 1 << 16;

TickRecord tickLog[LOG_CAPACITY];
std::atomic<int32_t> ticks{0};
std::atomic<int32_t> tickFrames{884};
std::atomic<int32_t> stallMs{0};

// Logs the tick, stalls if asked, gives the row and order a recognisable
// value and sets the tick length.
void recordTick(Player* player) {
    Song* song = player->song;
    // Relaxed is enough while one thread does the ticking: it reads back its own last store.
    int32_t index = ticks.load(std::memory_order_relaxed);
    // Ticks beyond the capacity are still counted but not logged, so a tickAt index must be below
    // both tickCount() and LOG_CAPACITY.
    if (index < LOG_CAPACITY) {
        tickLog[index] = {player->fillIndex, song->elapsedMs, song->samplesLeft};
    }
    // The exchange clears the request as it takes it, so one request stalls one tick.
    int32_t stall = stallMs.exchange(0, std::memory_order_acq_rel);
    if (stall > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(stall));
    }
    song->currentRow = index;
    // Tick 3 leaves row 3 and order 0x1203.
    song->currentOrder = 0x1200 + index;
    song->samplesPerTick = tickFrames.load(std::memory_order_acquire);
    ticks.store(index + 1, std::memory_order_release);
}

}  // namespace

void recordTicksOf(Player* player, Song* song) {
    player->song = song;
    player->tickFunction = recordTick;
}

Song makeRecordingSong() {
    Song song = {};
    song.songLength = 1;
    song.defaultSpeed = 6;
    song.defaultBpm = 125;
    song.initialGlobalVolume = 64;
    return song;
}

void resetTickRecorder(int32_t frames) {
    ticks.store(0, std::memory_order_release);
    tickFrames.store(frames, std::memory_order_release);
    stallMs.store(0, std::memory_order_release);
}

void setTickFrames(int32_t frames) {
    tickFrames.store(frames, std::memory_order_release);
}

void stallNextTick(int32_t milliseconds) {
    stallMs.store(milliseconds, std::memory_order_release);
}

int32_t tickCount() {
    return ticks.load(std::memory_order_acquire);
}

TickRecord tickAt(int32_t index) {
    return tickLog[index];
}

std::vector<int32_t> blocksTickedFrom(int32_t first) {
    std::vector<int32_t> blocks;
    int32_t count = tickCount();
    for (int32_t i = first; i < count && i < LOG_CAPACITY; ++i) {
        blocks.push_back(tickLog[i].block);
    }
    return blocks;
}
