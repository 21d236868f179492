// Writing an 8-bit RGB image as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `rows` (width * height * 3 bytes, the top row first) to `path`.
// Returns false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rows);
