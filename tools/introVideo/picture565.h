// The 5-6-5 pixels read back from OpenGL widened to 8-bit BGR the way the
// driver widens them for an 8-bit read (each field's high bits repeated into
// its low bits), so a frame converted here equals the frame tool's PNG.
#pragma once

#include <cstdint>

// The 8-bit value of a 5-bit and of a 6-bit field.
constexpr std::uint8_t widen5(unsigned field) {
    return std::uint8_t((field << 3) | (field >> 2));
}
constexpr std::uint8_t widen6(unsigned field) {
    return std::uint8_t((field << 2) | (field >> 4));
}

// Writes width x height pixels given bottom row first (as OpenGL reads them)
// into `bgr` top row first, 3 bytes per pixel (blue, green, red), rows
// `stride` bytes apart.
void widenToBgr(const std::uint16_t* pixels, int width, int height, std::uint8_t* bgr, int stride);
