// The ring as a sound device reads it: the device's read offset in the ring
// and the bytes it has taken since playback began. Every device layer reads
// through it from its audio thread, while the refill thread asks for the
// position; the ring and offset are swapped only under the device's lock.
#pragma once

#include <atomic>
#include <cstdint>

namespace zym::detail {

struct DeviceRing {
    const uint8_t* bytes = nullptr;  // null: nothing to play
    uint32_t length = 0;
    uint32_t offset = 0;  // the next byte to hand out
    // Bytes handed out since playback began, written by the reading thread.
    std::atomic<uint64_t> played{0};
    // Where the reported position wraps: a multiple of the ring's length.
    std::atomic<uint64_t> positionWrap{uint64_t{1} << 32};
};

// Gives the reader the ring pcm, bytes long, counting alreadyPlayed bytes as
// played and reading on from where that count leaves off in the ring (a device
// that starts now passes 0 and reads from the first byte).
void attachDeviceRing(DeviceRing* ring, const int16_t* pcm, uint32_t bytes, uint64_t alreadyPlayed);

// Takes the ring away: later reads give silence and count nothing.
void detachDeviceRing(DeviceRing* ring);

// Copies the next length bytes of the ring into out, wrapping at the ring's
// end, and counts them as played; silence when no ring is attached.
void readDeviceRing(DeviceRing* ring, uint8_t* out, uint32_t length);

// The bytes played modulo the largest multiple of the ring's length that fits
// in 32 bits, so the offset inside the ring it gives never jumps.
uint32_t deviceRingPosition(const DeviceRing* ring);

// The bytes played, as a 64-bit count.
uint64_t deviceRingBytesPlayed(const DeviceRing* ring);

}  // namespace zym::detail
