// The device layer of a program that links none (zym_sdl or a stand-in):
// there is no device, so the stream never starts. Weak definitions, which a
// linked device layer replaces.
#include "output/soundDevice.h"

namespace zym::detail {

__attribute__((weak)) bool openSoundDevice(const SoundFormat&) {
    return false;
}
__attribute__((weak)) void playSoundRing(const int16_t*, uint32_t) {}
__attribute__((weak)) uint32_t soundDevicePosition() {
    return 0;
}
__attribute__((weak)) uint64_t soundDeviceBytesPlayed() {
    return 0;
}
__attribute__((weak)) uint32_t soundDeviceFramesHeld() {
    return 0;
}
__attribute__((weak)) void resetSoundDevice() {}
__attribute__((weak)) void closeSoundDevice() {}
__attribute__((weak)) void lockSoundRing() {}
__attribute__((weak)) void unlockSoundRing() {}

}  // namespace zym::detail
