// The intro binary end to end under the test runner's X display: its window,
// its first frame, the ways out and its silence.
// gtest before Xlib, whose None macro would clash with it.
#include <gtest/gtest.h>

#include "tests/app/introProcess.h"
#include "tests/app/x11Window.h"
#include "tests/support/display.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 1366;
constexpr int HEIGHT = 768;

// What the probe saw at the first swap.
struct FirstFrame {
    int bits[6] = {};  // red, green, blue, alpha, depth, stencil
    int width = 0;
    int height = 0;
    int cursorMode = 0;
    double projection[16] = {};
    std::string pixels;
};

// Waits for the probe file to hold a whole frame, then parses it.
std::optional<FirstFrame> readFirstFrame(const std::string& path) {
    const auto end = Clock::now() + 20s;
    while (Clock::now() < end) {
        const std::string data = readFile(path);
        std::istringstream in(data);
        FirstFrame frame;
        for (int& value : frame.bits) {
            in >> value;
        }
        in >> frame.width >> frame.height >> frame.cursorMode;
        for (double& value : frame.projection) {
            in >> value;
        }
        in.ignore(1 << 20, '\n');
        const size_t header = in ? size_t(in.tellg()) : data.size();
        if (in && frame.width > 0 && data.size() >= header + size_t(frame.width * frame.height * 3)) {
            frame.pixels = data.substr(header, size_t(frame.width * frame.height * 3));
            return frame;
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// Waits up to 20 s for the window of `intro` to be mapped. Other tests may
// run intros on the same display at the same time: the process id tells
// them apart.
FoundWindow waitForWindow(Display* display, const Intro& intro) {
    const auto end = Clock::now() + 20s;
    FoundWindow found;
    while (found.id == 0 && Clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        found = findWindow(display, "Zymbrantic Intro", intro.processId());
    }
    return found;
}

class IntroOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ZYM_REQUIRE_DISPLAY();
        display = openTestDisplay();
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    Display* display = nullptr;
};

// Without a usable display the intro ends at once with status 1: no word on
// the terminal and no frame presented.
TEST(IntroWithoutDisplay, ExitsWithOneSilentlyBeforeDrawing) {
    const std::map<std::string, std::string> environments[] = {
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},     // no display at all
        {{"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}},  // a display nobody serves
    };
    for (const auto& environment : environments) {
        Intro intro(environment);
        EXPECT_EQ(intro.exitStatus(20s), std::optional<int>(1)) << "DISPLAY=" << environment.at("DISPLAY");
        EXPECT_EQ(intro.output(), "");
        EXPECT_FALSE(intro.probeWritten());
    }
}

TEST_F(IntroOnDisplay, OpensItsWindowShowsABlackFirstFrameAndEndsOnEscape) {
    Intro intro({});
    const FoundWindow window = waitForWindow(display, intro);
    ASSERT_NE(window.id, 0u) << "no window titled \"Zymbrantic Intro\"";
    EXPECT_EQ(window.width, WIDTH);
    EXPECT_EQ(window.height, HEIGHT);

    const auto frame = readFirstFrame(intro.probe());
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->bits[0], 5);
    EXPECT_EQ(frame->bits[1], 6);
    EXPECT_EQ(frame->bits[2], 5);
    EXPECT_EQ(frame->bits[3], 0) << "no alpha";
    EXPECT_EQ(frame->bits[4], 0) << "no depth buffer";
    EXPECT_EQ(frame->bits[5], 0) << "no stencil buffer";
    EXPECT_EQ(frame->width, WIDTH);
    EXPECT_EQ(frame->height, HEIGHT);
    EXPECT_EQ(frame->cursorMode, GLFW_CURSOR_HIDDEN);
    EXPECT_NEAR(frame->projection[0], -2.0, 1e-6) << "x is mirrored";
    EXPECT_NEAR(frame->projection[5], 1.0 / 0.2811127305030823, 1e-5);
    EXPECT_EQ(frame->pixels.find_first_not_of('\0'), std::string::npos) << "the first frame is black";

    sendEscape(display, window.id);
    EXPECT_EQ(intro.exitStatus(20s), std::optional<int>(1));
    EXPECT_EQ(intro.output(), "");
}

TEST_F(IntroOnDisplay, ACloseRequestEndsItLikeEscape) {
    Intro intro({});
    const FoundWindow window = waitForWindow(display, intro);
    ASSERT_NE(window.id, 0u);
    ASSERT_FALSE(intro.exitStatus(300ms).has_value()) << "it runs until asked to stop";
    sendCloseRequest(display, window.id);
    EXPECT_EQ(intro.exitStatus(20s), std::optional<int>(1));
    EXPECT_EQ(intro.output(), "");
}

}  // namespace
