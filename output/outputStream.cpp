#include "output/outputStream.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/playback.h"
#include "output/fillBlock.h"
#include "output/player.h"
#include "output/soundDevice.h"
#include "output/threadPriority.h"
#include "song/moduleSource.h"
#include "song/songRelease.h"

namespace zym::detail {

namespace {

constexpr auto POLL_PERIOD = std::chrono::milliseconds(5);
constexpr auto STOP_POLL_PERIOD = std::chrono::milliseconds(10);

// Lets the sleeps of the poll and of the stop end early: the refill thread
// wakes at once when a stop is requested, and the stop as soon as the thread
// has finished. It guards no data, so the streams of all players share it.
// Made once and never destroyed, because the refill thread may still sleep on
// it while the process exits.
struct WakeSignal {
    std::mutex mutex;
    std::condition_variable signal;
};
WakeSignal& wake() {
    static WakeSignal* const instance = new WakeSignal;
    return *instance;
}

// Raises flag under the wake mutex and wakes whoever sleeps on it.
void raiseAndWake(std::atomic<bool>& flag) {
    WakeSignal& signal = wake();
    {
        std::lock_guard<std::mutex> lock(signal.mutex);
        flag.store(true, std::memory_order_release);
    }
    signal.signal.notify_all();
}

// Sleeps for period or until flag is raised, whichever comes first.
void sleepUnlessRaised(const std::atomic<bool>& flag, std::chrono::milliseconds period) {
    WakeSignal& signal = wake();
    std::unique_lock<std::mutex> lock(signal.mutex);
    signal.signal.wait_for(lock, period, [&flag] { return flag.load(std::memory_order_acquire); });
}

// The thread's entry: runs refillThread for its player.
void* runRefillThread(void* player) {
    refillThread(static_cast<Player*>(player));
    return nullptr;
}

// The block under the play cursor for a device position in bytes.
int32_t cursorBlock(const OutputSizes& sizes, uint32_t bytes) {
    uint32_t frame = bytes / BYTES_PER_FRAME;
    return static_cast<int32_t>(frame % static_cast<uint32_t>(sizes.ringFrames)) / sizes.blockFrames;
}

// Opens the device for 16-bit stereo at the player's mixRate.
bool openDevice(Player* player) {
    SoundFormat format = {player->mixRate, 2, 16};
    player->deviceOpen = openSoundDevice(format);
    return player->deviceOpen;
}

// Creates the refill thread and raises its priority; false when it cannot start.
bool startRefillThread(Player* player) {
    player->stopRequested.store(false, std::memory_order_release);
    player->refillFinished.store(false, std::memory_order_release);
    if (pthread_create(&player->refillHandle, nullptr, runRefillThread, player) != 0) {
        return false;
    }
    player->refillExists = true;
    raiseToHighestPriority(player->refillHandle);
    return true;
}

// Fills every block from fillIndex up to, not including, the cursor's block;
// the device waits only while a finished block is copied into the ring.
void refillUpToCursor(Player* player) {
    int32_t target = cursorBlock(player->outputSizes, soundDevicePosition());
    while (player->fillIndex != target) {
        player->refillBusy.store(true, std::memory_order_release);
        mixBlock(player);
        lockSoundRing();
        storeBlock(player);
        unlockSoundRing();
        player->refillBusy.store(false, std::memory_order_release);
    }
}

// Waits for the refill thread to finish and forgets it.
void endRefillThread(Player* player) {
    if (!player->refillExists) {
        return;
    }
    while (!player->refillFinished.load(std::memory_order_acquire)) {
        sleepUnlessRaised(player->refillFinished, STOP_POLL_PERIOD);
    }
    pthread_join(player->refillHandle, nullptr);
    player->refillExists = false;
}

// Stops the device, after which it no longer reads the ring, and releases the ring.
void releaseDeviceAndRing(Player* player) {
    if (player->deviceOpen) {
        resetSoundDevice();
    }
    releasePcmRing(player);
}

}  // namespace

// Opens the device, primes the ring with the song's first two seconds on this
// thread, starts the device looping it and starts the refill thread.
bool startOutput(Player* player) {
    Song* song = player->song;
    if (song == nullptr) {
        return false;
    }
    stopOutput(player);
    if (!moduleSourceInstalled(&player->source)) {
        return false;
    }
    computeOutputSizes(player);
    clearVoices(player);
    startPlayback(player);
    player->playingSong = song;
    setSongReleaseHook(song, stopOutputForRelease, player);
    if (!allocateBlockInfos(player)) {
        stopOutput(player);
        return false;
    }
    if (!openDevice(player)) {
        return false;
    }
    if (!allocatePcmRing(player) || !allocateMixArea(player)) {
        stopOutput(player);
        return false;
    }
    for (int32_t i = 0; i < player->outputSizes.blockCount; ++i) {
        fillBlock(player);
    }
    playSoundRing(player->pcmRing, static_cast<uint32_t>(player->outputSizes.ringFrames) * BYTES_PER_FRAME);
    if (!startRefillThread(player)) {
        stopOutput(player);
        return false;
    }
    return true;
}

// Asks the refill thread to stop, waits for it, then releases the mix area,
// the device's ring, the block records and the device, in that order.
bool stopOutput(Player* player) {
    if (player->song == nullptr) {
        return false;
    }
    raiseAndWake(player->stopRequested);
    while (player->refillBusy.load(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
    endRefillThread(player);
    releaseMixArea(player);
    releaseDeviceAndRing(player);
    if (player->playingSong != nullptr) setSongReleaseHook(player->playingSong, nullptr, nullptr);
    player->playingSong = nullptr;
    releaseBlockInfos(player);
    if (player->deviceOpen) {
        closeSoundDevice();
        player->deviceOpen = false;
    }
    player->fillIndex = 0;
    return true;
}

void stopOutputForRelease(Song*, void* owner) {
    Player* player = static_cast<Player*>(owner);
    while (player->refillBusy.load()) {
        // The refill thread is filling a block from this song: wait for it.
    }
    stopOutput(player);
}

// Reads the record under the cursor atomically: the refill thread may be
// writing another block's record at the same time.
bool heardBlockInfo(Player* player, BlockInfo* info) {
    if (!player->refillExists || info == nullptr) {
        return false;
    }
    int32_t block = cursorBlock(player->outputSizes, soundDevicePosition());
    *info = std::atomic_ref<BlockInfo>(player->blockInfos[block]).load(std::memory_order_acquire);
    return true;
}

bool heardFrames(Player* player, uint64_t* frames) {
    if (!player->refillExists || frames == nullptr) {
        return false;
    }
    *frames = soundDeviceBytesPlayed() / BYTES_PER_FRAME;
    return true;
}

// Polls the device every 5 ms and fills the blocks its cursor has left,
// until a stop is requested.
int refillThread(Player* player) {
    player->refillFinished.store(false, std::memory_order_release);
    while (!player->stopRequested.load(std::memory_order_acquire)) {
        refillUpToCursor(player);
        sleepUnlessRaised(player->stopRequested, POLL_PERIOD);
    }
    raiseAndWake(player->refillFinished);
    return 0;
}

}  // namespace zym::detail
