/*
 * Stands in for the sound card with one DeviceRing that moves only when a test pulls bytes from
 * it. playSoundRing attaches the stream's PCM to the ring, playRingDevice copies bytes out of it,
 * and resetSoundDevice detaches it, each under ringLock. The position functions look at the same
 * ring, so the stream sees exactly the progress the test has made.
 */
#include "tests/output/ringDevice.h"

#include <mutex>

#include "output/deviceRing.h"
#include "output/soundDevice.h"

using namespace zym::detail;

namespace {

bool deviceOpen = false;
// Kept across reset and close: a test that raises it has to set it back to 0 for the next one.
uint64_t startCount = 0;
DeviceRing ring;
// Held while the device reads and while the refill thread stores a block.
std::mutex ringLock;

}  // namespace

void startRingDeviceCountAt(uint64_t bytes) {
    startCount = bytes;
}

void playRingDevice(uint8_t* out, uint32_t bytes) {
    std::lock_guard<std::mutex> lock(ringLock);
    readDeviceRing(&ring, out, bytes);
}

uint32_t ringDevicePosition() {
    return deviceRingPosition(&ring);
}

// The device layer, in place of the sound card's.
namespace zym::detail {

bool openSoundDevice(const SoundFormat&) {
    if (deviceOpen) {
        return false;
    }
    deviceOpen = true;
    return true;
}

void playSoundRing(const int16_t* pcm, uint32_t bytes) {
    std::lock_guard<std::mutex> lock(ringLock);
    attachDeviceRing(&ring, pcm, bytes, startCount);
}

uint32_t soundDevicePosition() {
    countPositionQuery();
    return deviceRingPosition(&ring);
}

uint64_t soundDeviceBytesPlayed() {
    return deviceRingBytesPlayed(&ring);
}

void resetSoundDevice() {
    std::lock_guard<std::mutex> lock(ringLock);
    detachDeviceRing(&ring);
}

void closeSoundDevice() {
    deviceOpen = false;
}

void lockSoundRing() {
    // std::mutex is not recursive, so the holder must not call playSoundRing, playRingDevice or
    // resetSoundDevice before unlocking.
    ringLock.lock();
}
void unlockSoundRing() {
    ringLock.unlock();
}

}  // namespace zym::detail
