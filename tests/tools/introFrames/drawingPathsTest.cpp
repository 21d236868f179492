// The off-screen pixel buffer gives the same PNG files, byte for byte, as a
// hidden 1366 x 768 window with the intro's 5-6-5 framebuffer: the first fan
// blade, fan and logo frames whose blade edges fall exactly on pixel centres
// (429, 1500: drawn into an upright framebuffer object they differ there by a
// pixel), the backdrops, credit lines and the last one.
#include "tests/support/display.h"
#include "tests/tools/toolRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The window library unloads the OpenGL driver as it ends, and the little
// the driver keeps until then is reported by a sanitizer build's leak checker
// as lost from an unknown module: the leak check stays off for the window's
// run (address and undefined-behaviour checks stay on). The off-screen run,
// which keeps its driver loaded to the end, is checked for leaks.
void turnLeakCheckOffForChildren() {
    const char* options = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(options != nullptr ? options : "") + ":detect_leaks=0").c_str(), 1);
}

const std::vector<std::string> frames = {"4", "429", "1500", "1704", "1760", "2010", "3130", "7373"};

TEST(FrameTool, DrawsTheSamePixelsOffScreenAsInAWindow) {
    ZYM_REQUIRE_DISPLAY();
    ScratchFolder scratch;
    std::vector<std::string> offscreen = {scratch.file("offscreen")};
    std::vector<std::string> window = {"--window", scratch.file("window")};
    offscreen.insert(offscreen.end(), frames.begin(), frames.end());
    window.insert(window.end(), frames.begin(), frames.end());
    const ToolRun drawnOffscreen = runTool(ZYM_INTRO_FRAMES, offscreen, "/dev/null", 120);
    turnLeakCheckOffForChildren();
    const ToolRun drawnInWindow = runTool(ZYM_INTRO_FRAMES, window, "/dev/null", 120);
    ASSERT_EQ(drawnOffscreen.exitStatus, 0) << drawnOffscreen.err;
    ASSERT_EQ(drawnInWindow.exitStatus, 0) << drawnInWindow.err;
    for (const std::string& frame : frames) {
        const std::string name = "/frame-" + std::string(5 - frame.size(), '0') + frame + ".png";
        const std::vector<std::uint8_t> fromBuffer = readFile(scratch.file("offscreen") + name);
        ASSERT_FALSE(fromBuffer.empty()) << name;
        EXPECT_TRUE(fromBuffer == readFile(scratch.file("window") + name)) << name << " differs";
    }
}

}  // namespace
