/*
 * Flips the picture while widening each 16-bit pixel to three bytes; 0xF800, full red, becomes 0,
 * 0, 255.
 */
#include "tools/introVideo/picture565.h"

void widenToBgr(const std::uint16_t* pixels, int width, int height, std::uint8_t* bgr, int stride) {
    for (int row = 0; row < height; ++row) {
        // Output row 0 reads the last input row; the 64-bit product keeps large offsets from
        // overflowing.
        const std::uint16_t* in = pixels + std::int64_t(height - 1 - row) * width;
        std::uint8_t* out = bgr + std::int64_t(row) * stride;
        for (int x = 0; x < width; ++x) {
            const unsigned value = in[x];
            out[3 * x] = widen5(value & 31u);
            out[3 * x + 1] = widen6((value >> 5) & 63u);
            out[3 * x + 2] = widen5(value >> 11);
        }
    }
}
