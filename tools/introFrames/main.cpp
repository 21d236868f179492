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
#include "tools/moduleTools/commandLine.h"
#include "tools/offscreen/offscreenIntro.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const char TOOL[] = "intro-frames";
constexpr long LAST_FRAME = 99'999'999;

const char USAGE[] =
    "Usage: intro-frames [OPTIONS] OUTDIR FRAME...\n"
    "\n"
    "Draws the listed frames of the intro's timeline (counted from 0, the first\n"
    "frame shown) at 1366 x 768 in the intro's 16-bit colour and writes each as\n"
    "OUTDIR/frame-NNNNN.png, printing its path. Frames are drawn off screen, with\n"
    "no display server needed; OUTDIR is created when missing.\n";

const char NOTES[] =
    "Examples:\n"
    "  intro-frames frames 4 1754 7373\n"
    "  intro-frames --window frames 1760\n"
    "\n"
    "Exit status: 0 done, 1 the frames cannot be drawn or written, 2 wrong command\n"
    "line.\n";

struct FrameOptions {
    std::string outDir;
    std::vector<long> frames;
    bool window = false;
};

// Parses the command line; gives -1 to go on, else the status to exit with
// (0 after --help or --version).
int parseOptions(int argc, char** argv, FrameOptions* options) {
    CLI::App app;
    prepareCommandLine(&app, TOOL, USAGE, NOTES);
    app.add_flag("--window", options->window,
                 "draw through a hidden window on the X display, as the intro does, instead of off screen (the "
                 "pixels are the same)");
    std::vector<std::string> arguments;
    app.add_option("arguments", arguments)->group("");
    const int status = parseCommandLine(&app, argc, argv, TOOL);
    if (status >= 0) {
        return status;
    }
    if (arguments.size() < 2) {
        return commandLineError(TOOL, "expected OUTDIR and at least one FRAME");
    }
    options->outDir = arguments[0];
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::int64_t frame = 0;
        if (!readWholeNumber(arguments[i], &frame) || frame < 0 || frame > LAST_FRAME) {
            return commandLineError(TOOL, "FRAME needs a whole number from 0 to " + std::to_string(LAST_FRAME) +
                                              ", not '" + arguments[i] + "'");
        }
        options->frames.push_back(long(frame));
    }
    return -1;
}

// Runs the timeline up to the last wanted frame, writing the wanted ones;
// the frames between are skipped at the timeline's bounded cost.
bool renderFrames(const std::string& outDir, const std::set<long>& frames) {
    long next = 0;  // the frame the timeline stands at
    for (const long frame : frames) {
        skipFrames(std::uint64_t(frame - next));
        next = frame + 1;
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
        return EXIT_BAD_INPUT;
    }
    const bool written = renderFrames(outDir, frames);
    glfwDestroyWindow(window);
    glfwTerminate();
    return written ? EXIT_DONE : EXIT_BAD_INPUT;
}

// Renders into an off-screen buffer.
int renderOffscreen(const std::string& outDir, const std::set<long>& frames) {
    OffscreenContext offscreen;
    std::string reason;
    if (!openOffscreenIntro(&offscreen, &reason)) {
        std::fprintf(stderr, "intro-frames: cannot draw off screen: %s\n", reason.c_str());
        return EXIT_BAD_INPUT;
    }
    const bool written = renderFrames(outDir, frames);
    closeOffscreenContext(&offscreen);
    return written ? EXIT_DONE : EXIT_BAD_INPUT;
}

}  // namespace

int main(int argc, char** argv) {
    FrameOptions options;
    const int status = parseOptions(argc, argv, &options);
    if (status >= 0) {
        return status;
    }
    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    if (error) {
        std::fprintf(stderr, "intro-frames: cannot create %s: %s\n", options.outDir.c_str(),
                     error.message().c_str());
        return EXIT_BAD_INPUT;
    }
    creditPauseEnabled = false;
    const std::set<long> frames(options.frames.begin(), options.frames.end());
    return options.window ? renderInWindow(options.outDir, frames) : renderOffscreen(options.outDir, frames);
}
