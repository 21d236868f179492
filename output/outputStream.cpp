#include "output/outputStream.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "mixer/mixer.h"
#include "output/fillBlock.h"
#include "output/soundDevice.h"
#include "output/threadPriority.h"
#include "engine/channel.h"
#include "song/moduleSource.h"

namespace zym::detail {

Song* loadedSong = nullptr;
std::atomic<bool> stopRequested{false};
std::atomic<bool> refillBusy{false};
std::atomic<bool> refillFinished{false};

namespace {

constexpr auto POLL_PERIOD = std::chrono::milliseconds(5);
constexpr auto STOP_POLL_PERIOD = std::chrono::milliseconds(10);

// The refill thread, when one exists. A plain handle: the process may end
// while the thread runs, and nothing may be torn down under it then.
pthread_t refillHandle;
bool refillExists = false;
bool deviceOpen = false;

// Lets the sleeps of the poll and of the stop end early: the refill thread
// wakes at once when a stop is requested, and the stop as soon as the thread
// has finished. It guards no data. Made once and never destroyed, because the
// refill thread may still sleep on it while the process exits.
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

// The thread's entry: runs refillThread.
void* runRefillThread(void*) {
    refillThread();
    return nullptr;
}

// The block under the play cursor for a device position in bytes.
int32_t cursorBlock(uint32_t bytes) {
    uint32_t frame = bytes / BYTES_PER_FRAME;
    return static_cast<int32_t>(frame % static_cast<uint32_t>(outputSizes.ringFrames)) / outputSizes.blockFrames;
}

// Opens the device for 16-bit stereo at mixRate.
bool openDevice() {
    SoundFormat format = {mixRate, 2, 16};
    deviceOpen = openSoundDevice(format);
    return deviceOpen;
}

// Creates the refill thread and raises its priority; false when it cannot start.
bool startRefillThread() {
    stopRequested.store(false, std::memory_order_release);
    refillFinished.store(false, std::memory_order_release);
    if (pthread_create(&refillHandle, nullptr, runRefillThread, nullptr) != 0) {
        return false;
    }
    refillExists = true;
    raiseToHighestPriority(refillHandle);
    return true;
}

// Fills every block from fillIndex up to, not including, the cursor's block;
// the device waits only while a finished block is copied into the ring.
void refillUpToCursor() {
    int32_t target = cursorBlock(soundDevicePosition());
    while (fillIndex != target) {
        refillBusy.store(true, std::memory_order_release);
        mixBlock();
        lockSoundRing();
        storeBlock();
        unlockSoundRing();
        refillBusy.store(false, std::memory_order_release);
    }
}

// Waits for the refill thread to finish and forgets it.
void endRefillThread() {
    if (!refillExists) {
        return;
    }
    while (!refillFinished.load(std::memory_order_acquire)) {
        sleepUnlessRaised(refillFinished, STOP_POLL_PERIOD);
    }
    pthread_join(refillHandle, nullptr);
    refillExists = false;
}

// Stops the device, after which it no longer reads the ring, and releases the ring.
void releaseDeviceAndRing() {
    if (deviceOpen) {
        resetSoundDevice();
    }
    releasePcmRing();
}

}  // namespace

// Opens the device, primes the ring with the song's first two seconds on this
// thread, starts the device looping it and starts the refill thread.
bool startOutput() {
    Song* song = loadedSong;
    if (song == nullptr) {
        return false;
    }
    stopOutput(song);
    if (!moduleSourceInstalled()) {
        return false;
    }
    computeOutputSizes();
    clearVoices();
    startPlayback(song);
    playingSong = song;
    if (!allocateBlockInfos()) {
        stopOutput(song);
        return false;
    }
    if (!openDevice()) {
        return false;
    }
    if (!allocatePcmRing() || !allocateMixArea()) {
        stopOutput(song);
        return false;
    }
    for (int32_t i = 0; i < outputSizes.blockCount; ++i) {
        fillBlock();
    }
    playSoundRing(pcmRing, static_cast<uint32_t>(outputSizes.ringFrames) * BYTES_PER_FRAME);
    if (!startRefillThread()) {
        stopOutput(song);
        return false;
    }
    return true;
}

// Asks the refill thread to stop, waits for it, then releases the mix area,
// the device's ring, the block records and the device, in that order.
bool stopOutput(Song* song) {
    if (song == nullptr) {
        return false;
    }
    raiseAndWake(stopRequested);
    while (refillBusy.load(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
    endRefillThread();
    releaseMixArea();
    releaseDeviceAndRing();
    playingSong = nullptr;
    releaseBlockInfos();
    if (deviceOpen) {
        closeSoundDevice();
        deviceOpen = false;
    }
    fillIndex = 0;
    return true;
}

void stopOutputForRelease(Song* song) {
    while (refillBusy.load()) {
        // The refill thread is filling a block from this song: wait for it.
    }
    stopOutput(song);
}

// Reads the record under the cursor atomically: the refill thread may be
// writing another block's record at the same time.
bool heardBlockInfo(BlockInfo* info) {
    if (!refillExists || info == nullptr) {
        return false;
    }
    int32_t block = cursorBlock(soundDevicePosition());
    *info = std::atomic_ref<BlockInfo>(blockInfos[block]).load(std::memory_order_acquire);
    return true;
}

bool heardFrames(uint64_t* frames) {
    if (!refillExists || frames == nullptr) {
        return false;
    }
    *frames = soundDeviceBytesPlayed() / BYTES_PER_FRAME;
    return true;
}

// Polls the device every 5 ms and fills the blocks its cursor has left,
// until a stop is requested.
int refillThread() {
    refillFinished.store(false, std::memory_order_release);
    while (!stopRequested.load(std::memory_order_acquire)) {
        refillUpToCursor();
        sleepUnlessRaised(stopRequested, POLL_PERIOD);
    }
    raiseAndWake(refillFinished);
    return 0;
}

}  // namespace zym::detail
