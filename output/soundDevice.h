// The sound device behind the output stream: it plays one ring of 16-bit
// stereo PCM over and over and counts the bytes it has played.
//
// The implementation is chosen when a program is linked: the intro and the
// player link zym_sdl (the sound card through SDL2, an object library, linked
// to the executable itself); tests link a stand-in whose position they set.
// A program that links neither gets a device layer without a device, so
// startOutput gives false there.
#pragma once

#include <cstdint>

namespace zym::detail {

// The PCM format asked of the device.
struct SoundFormat {
    int32_t framesPerSecond;
    int16_t channels;       // 2: left first
    int16_t bitsPerSample;  // 16: signed, native byte order
};

// Opens the default output device for format, not yet playing. False when
// there is no device or it refuses the format.
bool openSoundDevice(const SoundFormat& format);

// Starts playing ring (bytes long) from its first byte and repeats it without
// end; the byte count starts again from 0.
void playSoundRing(const int16_t* ring, uint32_t bytes);

// Bytes played since playback began, modulo the largest multiple of the ring's
// length that fits in 32 bits: the play offset inside the ring it gives stays
// continuous when the count wraps.
uint32_t soundDevicePosition();

// Bytes played since playback began, as a 64-bit count (it would take millions
// of years to wrap): the clock of what the listener has heard.
uint64_t soundDeviceBytesPlayed();

// Frames the device has taken from the ring (and counted as played) that the
// listener has not heard yet, on average: the buffer it fills from the ring
// and plays out behind the one playing, and the latency its sound system
// reports where it does. 0 when no device is open, and for a device that is
// done with frames once it has taken them (one writing them to a file, one
// playing to nowhere).
uint32_t soundDeviceFramesHeld();

// Stops playback; afterwards the device no longer reads the ring.
void resetSoundDevice();

// Closes the device; does nothing when none is open.
void closeSoundDevice();

// Keeps the device from reading the ring while part of it is rewritten. Held
// only for the few microseconds of one block's refill.
void lockSoundRing();
void unlockSoundRing();

}  // namespace zym::detail
