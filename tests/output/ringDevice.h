// A sound device for tests that reads the ring as the sound card's audio
// thread does, through the same ring reader and under the same ring lock, but
// only when the test tells it to. Linked instead of zym_sdl.
#pragma once

#include <cstdint>

#include "tests/output/refillPolls.h"

// The byte count the next playSoundRing starts from, as if the device had
// already played that much: the count of a device that has run for hours.
void startRingDeviceCountAt(uint64_t bytes);

// The device takes the next `bytes` bytes of the ring into out, as one audio
// callback does; silence while it is not playing.
void playRingDevice(uint8_t* out, uint32_t bytes);

// The position the device reports, read without counting as a refill poll.
uint32_t ringDevicePosition();
