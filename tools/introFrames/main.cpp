// intro-frames [--window] OUTDIR FRAME...
// Renders the listed frame numbers of the intro's timeline at 1366 x 768 and
// writes each as OUTDIR/frame-NNNNN.png. Frames are drawn off screen through
// EGL (no display server needed) into a 5-6-5 buffer like the intro's window;
// --window draws through a hidden window on the X display instead, the way
// the intro itself does. Both give the same pixels. Frames in between are
// advanced without drawing; the credit lines' 10 ms pauses are skipped.
// Nothing else about the frames changes. OUTDIR is created when missing; each
// written file's path is printed.
#include "tools/introFrames/pngFile.h"

#include "app/credits.h"
#include "app/hiddenWindow.h"
#include "app/timeline.h"
#include "app/window.h"
#include "tools/offscreen/frameReadback.h"
#include "tools/offscreen/offscreenContext.h"
#include "tools/offscreen/offscreenIntro.h"
#include "zym/version.h"

#include <CLI/CLI.hpp>
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr long LAST_FRAME = 99'999'999;

struct FrameOptions {
    std::string outDir;
    std::vector<long> frames;
    bool window = false;
};

// Parses the command line; gives -1 to go on, else the status to exit with
// (0 after --help or --version).
int parseOptions(int argc, char** argv, FrameOptions* options) {
    CLI::App app{"Renders frames of the intro's timeline (1366 x 768, 16-bit colour) to PNG files.", "intro-frames"};
    app.set_version_flag("--version", std::string("intro-frames ") + ZYM_VERSION);
    app.add_option("OUTDIR", options->outDir, "directory for the frame-NNNNN.png files (created when missing)")
        ->required();
    app.add_option("FRAME", options->frames, "frame numbers, 0 to 99999999, counted from the first frame")
        ->required()
        ->check(CLI::Range(0L, LAST_FRAME));
    app.add_flag("--window", options->window,
                 "draw through a hidden window on the X display, as the intro does, instead of off screen");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "intro-frames: %s (see intro-frames --help)\n", error.what());
        return EXIT_USAGE;
    }
    return -1;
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
        if (!writePng(path, INTRO_WIDTH, INTRO_HEIGHT, readFrameRgb(INTRO_WIDTH, INTRO_HEIGHT))) {
            std::fprintf(stderr, "intro-frames: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s\n", path.c_str());
    }
    return true;
}

// Renders through a hidden window on the X display.
int renderInWindow(const std::string& outDir, const std::set<long>& frames) {
    GLFWwindow* window = openHiddenIntroWindow("intro-frames");
    if (window == nullptr) {
        std::fprintf(stderr, "intro-frames: cannot open a %d x %d OpenGL window (is DISPLAY set?)\n", INTRO_WIDTH,
                     INTRO_HEIGHT);
        glfwTerminate();
        return EXIT_FAILED;
    }
    const bool written = renderFrames(outDir, frames);
    glfwDestroyWindow(window);
    glfwTerminate();
    return written ? EXIT_DONE : EXIT_FAILED;
}

// Renders into an off-screen buffer.
int renderOffscreen(const std::string& outDir, const std::set<long>& frames) {
    OffscreenContext offscreen;
    std::string reason;
    if (!openOffscreenIntro(&offscreen, &reason)) {
        std::fprintf(stderr, "intro-frames: cannot draw off screen: %s\n", reason.c_str());
        return EXIT_FAILED;
    }
    const bool written = renderFrames(outDir, frames);
    closeOffscreenContext(&offscreen);
    return written ? EXIT_DONE : EXIT_FAILED;
}

} // namespace

int main(int argc, char** argv) {
    FrameOptions options;
    const int status = parseOptions(argc, argv, &options);
    if (status >= 0) {
        return status;
    }
    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    if (error) {
        std::fprintf(stderr, "intro-frames: cannot create %s: %s\n", options.outDir.c_str(), error.message().c_str());
        return EXIT_FAILED;
    }
    creditPauseEnabled = false;
    const std::set<long> frames(options.frames.begin(), options.frames.end());
    return options.window ? renderInWindow(options.outDir, frames) : renderOffscreen(options.outDir, frames);
}
