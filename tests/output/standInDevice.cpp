#include "tests/output/standInDevice.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/soundDevice.h"

namespace {

StandInState state = {};
bool refuseOpen = false;
std::atomic<uint32_t> position{0};
// Position queries so far: the refill thread makes one at the start of each poll.
std::atomic<uint32_t> polls{0};

}  // namespace

void resetStandIn() {
    state = {};
    refuseOpen = false;
    position.store(0, std::memory_order_release);
}

void refuseStandInOpen(bool refuse) { refuseOpen = refuse; }

StandInState standInState() { return state; }

void setStandInPosition(uint32_t bytes) { position.store(bytes, std::memory_order_release); }

// A poll that starts after this call is complete once the one after it begins.
bool waitForRefillPoll() {
    uint32_t start = polls.load(std::memory_order_acquire);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (polls.load(std::memory_order_acquire) - start < 2) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool openSoundDevice(const SoundFormat& format) {
    if (refuseOpen || state.open) {
        return false;
    }
    state.open = true;
    state.opens += 1;
    state.framesPerSecond = format.framesPerSecond;
    return true;
}

void playSoundRing(const int16_t* ring, uint32_t bytes) {
    state.plays += 1;
    state.playing = true;
    state.ring = ring;
    state.ringBytes = bytes;
}

uint32_t soundDevicePosition() {
    polls.fetch_add(1, std::memory_order_acq_rel);
    return position.load(std::memory_order_acquire);
}

uint64_t soundDeviceBytesPlayed() { return position.load(std::memory_order_acquire); }

void resetSoundDevice() {
    state.resets += 1;
    state.playing = false;
    state.ring = nullptr;
}

void closeSoundDevice() {
    if (state.open) {
        state.open = false;
        state.closes += 1;
    }
}

void lockSoundRing() {}
void unlockSoundRing() {}
