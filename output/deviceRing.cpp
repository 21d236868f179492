/*
 * Feeds a device bytes from a circular PCM buffer. Attaching sets buffer, offset and count; reads
 * advance offset and count together; the position comes from the count alone. Only the count and
 * the wrap are atomic, so the other fields rely on the device's lock.
 */
#include "output/deviceRing.h"

#include <cstring>

namespace zym::detail {

void attachDeviceRing(DeviceRing* ring, const int16_t* pcm, uint32_t bytes, uint64_t alreadyPlayed) {
    constexpr uint64_t range = uint64_t{1} << 32;
    ring->bytes = reinterpret_cast<const uint8_t*>(pcm);
    ring->length = pcm == nullptr ? 0 : bytes;
    ring->offset = ring->length == 0 ? 0 : static_cast<uint32_t>(alreadyPlayed % ring->length);
    // For length 12000 this is 357913 * 12000 = 4294956000, so wrapping lands on ring offset 0.
    ring->positionWrap.store(ring->length == 0 ? range : range / ring->length * ring->length,
                             std::memory_order_relaxed);
    // Released last: a reader that acquires this count also sees the wrap stored above.
    ring->played.store(alreadyPlayed, std::memory_order_release);
}

void detachDeviceRing(DeviceRing* ring) {
    ring->bytes = nullptr;
    ring->length = 0;
    ring->offset = 0;
}

void readDeviceRing(DeviceRing* ring, uint8_t* out, uint32_t length) {
    if (ring->bytes == nullptr || ring->length == 0) {
        std::memset(out, 0, length);
        return;
    }
    uint32_t remaining = length;
    while (remaining > 0) {
        // With length 12000, offset 11000 and 2000 wanted, copies 1000, then 1000 from the start.
        uint32_t piece = ring->length - ring->offset;
        piece = piece < remaining ? piece : remaining;
        std::memcpy(out, ring->bytes + ring->offset, piece);
        out += piece;
        remaining -= piece;
        ring->offset += piece;
        if (ring->offset == ring->length) ring->offset = 0;
    }
    ring->played.store(ring->played.load(std::memory_order_relaxed) + length, std::memory_order_release);
}

uint32_t deviceRingPosition(const DeviceRing* ring) {
    const uint64_t played = ring->played.load(std::memory_order_acquire);
    return static_cast<uint32_t>(played % ring->positionWrap.load(std::memory_order_relaxed));
}

uint64_t deviceRingBytesPlayed(const DeviceRing* ring) {
    return ring->played.load(std::memory_order_acquire);
}

}  // namespace zym::detail
