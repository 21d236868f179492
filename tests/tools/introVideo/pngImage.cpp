/*
 * Reads a PNG into memory through libpng's simplified API, which converts the pixels to 8-bit RGB.
 */
#include "tests/tools/introVideo/pngImage.h"

#include <png.h>

bool readPngImage(const std::string& path, PngImage* image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    // Must precede PNG_IMAGE_SIZE, which computes from it.
    png.format = PNG_FORMAT_RGB;
    image->width = int(png.width);
    image->height = int(png.height);
    image->rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
}
