/*
 * Writes an RGB image to disk as a PNG through libpng. writePng checks the size of the pixel data
 * and owns the file handle, while encode drives libpng on the open file.
 */
#include "tools/introFrames/pngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Encodes into an open file; false when libpng reports an error.
bool encode(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // When a libpng call below fails, it jumps back here and setjmp returns nonzero, so this block
    // does the clean-up for them all.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows.data() + std::size_t(y) * std::size_t(width) * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rows) {
    if (width <= 0 || height <= 0 || rows.size() != std::size_t(width) * std::size_t(height) * 3) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool encoded = encode(file, width, height, rows);
    // Closing flushes buffered bytes, so a full disk may show only here; the file is closed even
    // after a failed encode.
    const bool closed = std::fclose(file) == 0;
    return encoded && closed;
}
