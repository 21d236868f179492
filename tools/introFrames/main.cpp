// intro-frames OUTDIR FRAME...
// Renders the listed frame numbers of the intro's timeline through a real,
// hidden 1366 x 768 OpenGL window and writes each as OUTDIR/frame-NNNNN.png.
// Frames in between are advanced without drawing; the credit lines' 10 ms
// pauses are skipped. Nothing else about the frames changes. OUTDIR is
// created when missing; each written file's path is printed.
#include "tools/introFrames/pngFile.h"

#include "app/credits.h"
#include "app/hiddenWindow.h"
#include "app/timeline.h"
#include "app/window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int width = INTRO_WIDTH;
constexpr int height = INTRO_HEIGHT;

// Parses a frame number: decimal digits only, at most 99,999,999.
bool parseFrame(const char* text, long& frame) {
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, frame);
    return error == std::errc() && rest == end && text != end && frame >= 0 && frame <= 99'999'999;
}

// Reads the back buffer, top row first.
std::vector<std::uint8_t> readFrame() {
    std::vector<std::uint8_t> bottomUp(std::size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = std::size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(topDown.data() + std::size_t(y) * row, bottomUp.data() + std::size_t(height - 1 - y) * row, row);
    }
    return topDown;
}

// Runs the timeline up to the last wanted frame, writing the wanted ones.
bool renderFrames(const std::string& outDir, const std::set<long>& frames) {
    const long last = *frames.rbegin();
    for (long frame = 0; frame <= last; ++frame) {
        if (frames.count(frame) == 0) {
            skipFrame();
            continue;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFrame();
        glFinish();
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05ld.png", frame);
        const std::string path = outDir + name;
        if (!writePng(path, width, height, readFrame())) {
            std::fprintf(stderr, "intro-frames: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s\n", path.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: intro-frames OUTDIR FRAME...\n");
        return 2;
    }
    std::set<long> frames;
    for (int i = 2; i < argc; ++i) {
        long frame = 0;
        if (!parseFrame(argv[i], frame)) {
            std::fprintf(stderr, "intro-frames: not a frame number: %s\n", argv[i]);
            return 2;
        }
        frames.insert(frame);
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "intro-frames: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    GLFWwindow* window = openHiddenIntroWindow("intro-frames");
    if (window == nullptr) {
        std::fprintf(stderr, "intro-frames: cannot open a %d x %d OpenGL window\n", width, height);
        glfwTerminate();
        return 1;
    }
    creditPauseEnabled = false;
    const bool written = renderFrames(argv[1], frames);
    glfwDestroyWindow(window);
    glfwTerminate();
    return written ? 0 : 1;
}
