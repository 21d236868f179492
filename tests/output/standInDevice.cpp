/*
 * Notes what the stream does to its device in one state record and reports a position that moves
 * only when a test sets it. The device functions update the record, and tests read it back as a
 * copy through standInState. resetStandIn has to run between tests, because the record, the
 * refusal flag and the position are all file-wide.
 */
#include "tests/output/standInDevice.h"

#include <atomic>

#include "output/soundDevice.h"
#include "tests/output/refillPolls.h"

using namespace zym::detail;

namespace {

StandInState state = {};
bool refuseOpen = false;
// The release store pairs with the acquire loads below, so a thread that sees a new position also
// sees what the test wrote before setting it.
std::atomic<uint32_t> position{0};

}  // namespace

void resetStandIn() {
    state = {};
    refuseOpen = false;
    position.store(0, std::memory_order_release);
}

void refuseStandInOpen(bool refuse) {
    refuseOpen = refuse;
}

StandInState standInState() {
    return state;
}

void setStandInPosition(uint32_t bytes) {
    position.store(bytes, std::memory_order_release);
}

// The device layer, in place of the sound card's.
namespace zym::detail {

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
    countPositionQuery();
    return position.load(std::memory_order_acquire);
}

uint64_t soundDeviceBytesPlayed() {
    return position.load(std::memory_order_acquire);
}

void resetSoundDevice() {
    state.resets += 1;
    state.playing = false;
    state.ring = nullptr;
}

void closeSoundDevice() {
    // A repeated close is not counted, so closes never exceeds opens.
    if (state.open) {
        state.open = false;
        state.closes += 1;
    }
}

void lockSoundRing() {}
void unlockSoundRing() {}

}  // namespace zym::detail
