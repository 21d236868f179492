// Reading the frame tool's PNG files for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel
};

// Reads an 8-bit RGB PNG; false when it cannot be read.
bool readPngImage(const std::string& path, PngImage* image);
