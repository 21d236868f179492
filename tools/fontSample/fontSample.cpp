// Draws lines of text with drawText in a 1366 x 768 window and saves the
// part of the screen they cover as a PNG, each pixel enlarged SCALE times.
//   fontSample OUTPUT.png SCALE LINE...
// Needs an X display.
#include "app/font.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int WIDTH = 1366;
constexpr int HEIGHT = 768;
constexpr int LINE_HEIGHT = 34;
constexpr int MARGIN = 8;

// An RGB picture, rows top first.
struct Picture {
    int width;
    int height;
    std::vector<unsigned char> rgb;
};

// Reads the rectangle with lower-left (x, y) from the back buffer, scaled up.
Picture readScaled(int x, int y, int width, int height, int scale) {
    std::vector<unsigned char> pixels(size_t(width * height * 3));
    // The default alignment of 4 would pad each row: at width 101 a row takes 303 bytes but would
    // be stored as 304, skewing the picture and running past the end of `pixels`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    Picture picture{width * scale, height * scale, {}};
    picture.rgb.resize(size_t(picture.width * picture.height * 3));
    for (int row = 0; row < picture.height; ++row) {
        // OpenGL returns the bottom row first, so the order is turned over here. With height 42
        // and scale 2, picture rows 0 and 1 take source row 41, and rows 82 and 83 take row 0.
        const int sourceRow = height - 1 - row / scale;
        for (int column = 0; column < picture.width; ++column) {
            for (int channel = 0; channel < 3; ++channel) {
                picture.rgb[size_t((row * picture.width + column) * 3 + channel)] =
                    pixels[size_t((sourceRow * width + column / scale) * 3 + channel)];
            }
        }
    }
    return picture;
}

// Writes the picture as an 8-bit RGB PNG; false on failure.
bool writePng(const char* path, const Picture& picture) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called; a libpng error in a later call jumps back here with a
    // nonzero value, so this must come before the writing calls.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < picture.height; ++row) {
        png_write_row(png, &picture.rgb[size_t(row * picture.width * 3)]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a disk that fills up at the very end still
    // counts as a failure.
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fontSample OUTPUT.png SCALE LINE...\n");
        return 2;
    }
    // Text that is not a number gives 0 and is raised to 1, which also keeps the divisions by
    // `scale` in readScaled valid.
    const int scale = std::max(1, std::atoi(argv[2]));
    const int lines = argc - 3;
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "fontSample: no display\n");
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(WIDTH, HEIGHT, "font sample", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "fontSample: cannot open a window\n");
        glfwTerminate();
        return 1;
    }
    // OpenGL calls act on the current context, so this comes before any of them.
    glfwMakeContextCurrent(window);
    buildFont();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    int widest = 0;
    for (int i = 0; i < lines; ++i) {
        // The first line gets the largest y: three lines are drawn at 84, 50 and 16, within the
        // 110 rows read back below.
        drawText(argv[3 + i], MARGIN, MARGIN + 8 + (lines - 1 - i) * LINE_HEIGHT);
        GLfloat pen[4] = {};
        // The raster position is in window pixels; its x after drawing is taken as the line's
        // right end, which sets how wide the saved part is.
        glGetFloatv(GL_CURRENT_RASTER_POSITION, pen);
        widest = std::max(widest, int(pen[0]));
    }
    const int width = std::min(WIDTH, widest + MARGIN);
    // The frame is never swapped, so it is still in the back buffer; it must be read before
    // glfwTerminate destroys the context.
    const Picture picture = readScaled(0, 0, width, lines * LINE_HEIGHT + MARGIN, scale);
    const bool written = writePng(argv[1], picture);
    glfwTerminate();
    if (!written) {
        std::fprintf(stderr, "fontSample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
