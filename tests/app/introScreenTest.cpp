// The intro end to end on screens of other sizes, each an X server of the
// test's own, all watched at once: the picture is shown scaled in the largest centred area of the
// window with black around it, the timeline stands where the music is, and
// no more frames are drawn than the timeline needs.
// gtest before Xlib, whose None macro would clash with it.
#include <gtest/gtest.h>

#include "app/presentation.h"
#include "tests/app/introProcess.h"
#include "tests/app/ownXServer.h"
#include "tests/app/x11Window.h"
#include "tests/support/display.h"

#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Seconds of music at which the frame is captured: frame 1710, inside the
// light-blue backdrop (frames 1704 to 1768) that fills the whole picture and
// changes colour every frame.
constexpr double CAPTURE_SECONDS = 28.5;

// What the probe captured.
struct Capture {
    double secondsBefore = 0;  // music heard when the previous frame had been shown
    double seconds = 0;        // music heard when this one was shown
    double framesPerSecond = 0;
    int width = 0;
    int height = 0;
    std::string pixels;  // RGB, bottom row first
};

// Waits up to `limit` for the probe's capture and parses it.
std::optional<Capture> waitForCapture(const std::string& path, std::chrono::seconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        const std::string data = readFile(path);
        const std::size_t header = data.find('\n');
        if (header != std::string::npos) {
            Capture capture;
            std::istringstream in(data.substr(0, header));
            in >> capture.secondsBefore >> capture.seconds >> capture.framesPerSecond >> capture.width >>
                capture.height;
            capture.pixels = data.substr(header + 1);
            if (in && capture.pixels.size() == std::size_t(capture.width) * std::size_t(capture.height) * 3) {
                return capture;
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// Pixels of the capture outside its picture area that are not black, and
// pixels inside that are not the bright, bluish backdrop or cubes.
void expectPictureInItsArea(const Capture& capture) {
    const PictureArea area = pictureArea(capture.width, capture.height);
    int staleOutside = 0;
    int notPictureInside = 0;
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            const auto* rgb = reinterpret_cast<const unsigned char*>(
                &capture.pixels[std::size_t(y * capture.width + x) * 3]);
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            const bool black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
            staleOutside += !inside && !black;
            notPictureInside += inside && (rgb[0] + rgb[1] + rgb[2] < 300 || rgb[2] < rgb[0] + 20);
        }
    }
    EXPECT_EQ(staleOutside, 0) << "outside the picture area";
    EXPECT_EQ(notPictureInside, 0) << "inside the picture area";
}

// The RGB pixels of a PNG file, bottom row first (as read back from OpenGL).
std::optional<std::string> readPngBottomUp(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    std::string pixels(PNG_IMAGE_SIZE(png), '\0');
    const int rowBytes = -int(PNG_IMAGE_ROW_STRIDE(png));  // negative: bottom row first
    if (png_image_finish_read(&png, nullptr, pixels.data(), rowBytes, nullptr) == 0) {
        return std::nullopt;
    }
    return pixels;
}

// Renders frames `first` to `last` with the headless frame tool on `display`
// into `directory` and gives the one whose pixels equal `pixels`, if any.
std::optional<long> matchingHeadlessFrame(const std::string& display, const std::string& directory, long first,
                                          long last, const std::string& pixels) {
    std::filesystem::create_directories(directory);
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::string command = "DISPLAY=" + display + " ASAN_OPTIONS='" + (sanitizer ? sanitizer : "") +
                          ":detect_leaks=0' " + INTRO_FRAMES_PATH + " " + directory;
    for (long frame = first; frame <= last; ++frame) {
        command += " " + std::to_string(frame);
    }
    std::optional<long> found;
    if (std::system((command + " > /dev/null").c_str()) == 0) {
        for (long frame = first; frame <= last && !found; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%05ld.png", frame);
            const auto headless = readPngBottomUp(directory + name);
            if (headless && *headless == pixels) {
                found = frame;
            }
        }
    }
    std::filesystem::remove_all(directory);
    return found;
}

struct ScreenCase {
    const char* name;
    const char* screen;
    int resizeWidth;  // 0: the window keeps the size it was given
    int resizeHeight;
    bool sound;
    int width;  // the framebuffer the picture is shown in
    int height;
    bool framebufferObjects = true;  // false: the driver is made to offer none
};

const ScreenCase screenCases[] = {
    {"FullHd", "1920x1080x16", 0, 0, true, 1920, 1080},
    {"Hd", "1280x720x16", 0, 0, true, 1280, 720},
    {"FourByThree", "1024x768x16", 0, 0, true, 1024, 768},
    {"OwnSize", "1366x768x16", 0, 0, true, 1366, 768},
    {"OwnSizeWithoutSound", "1366x768x16", 0, 0, false, 1366, 768},
    {"ResizedAfterStart", "1366x768x16", 1366, 600, true, 1366, 600},
    {"FourByThreeWithoutFramebufferObjects", "1024x768x16", 0, 0, true, 1024, 768, false},
};

// What the intro showed on one screen, gathered on a thread of its own and
// checked afterwards on the test's thread.
struct ScreenRun {
    std::string failure;  // why the run stopped short; empty when it went through
    std::optional<Capture> capture;
    long earliest = 0;  // the headless frames the capture was compared with (own size only)
    long latest = 0;
    std::optional<long> matchingFrame;
    std::optional<int> exitStatus;
    std::string output;
};

// Starts the intro on an X server of its own with `screen`'s size, resizes
// its window if the case asks, waits for the probe's capture at
// CAPTURE_SECONDS of music, compares it with the headless frames at the
// picture's own size, and ends the intro with Escape.
ScreenRun watchOnScreen(const ScreenCase& screen) {
    ScreenRun run;
    OwnXServer server(screen.screen);
    if (server.display().empty()) {
        run.failure = server.failure();
        return run;
    }
    const std::string capturePath = temporaryPath(std::string("capture-") + screen.name);
    std::remove(capturePath.c_str());
    std::map<std::string, std::string> environment = {
        {"DISPLAY", server.display()},
        {"ZYM_PROBE_CAPTURE_AT", std::to_string(CAPTURE_SECONDS)},
        {"ZYM_PROBE_CAPTURE_PATH", capturePath},
    };
    if (!screen.sound) {
        environment["SDL_AUDIODRIVER"] = "no-such-driver";
    }
    if (!screen.framebufferObjects) {
        environment["MESA_GL_VERSION_OVERRIDE"] = "2.1";
        environment["MESA_EXTENSION_OVERRIDE"] = "-GL_ARB_framebuffer_object";
    }
    Intro intro(environment, screen.name);
    Display* x = XOpenDisplay(server.display().c_str());
    if (x == nullptr) {
        run.failure = "the test cannot open its own display " + server.display();
        return run;
    }
    FoundWindow window;
    for (const auto end = std::chrono::steady_clock::now() + 20s;
         window.id == 0 && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(20ms);
        window = findWindow(x, "Zymbrantic Intro", intro.processId());
    }
    if (window.id == 0) {
        run.failure = "no window; the intro said: " + intro.output();
        XCloseDisplay(x);
        return run;
    }
    if (screen.resizeWidth > 0) {
        XResizeWindow(x, window.id, unsigned(screen.resizeWidth), unsigned(screen.resizeHeight));
        XFlush(x);
    }

    run.capture = waitForCapture(capturePath, 90s);
    std::remove(capturePath.c_str());
    if (run.capture && screen.width == PICTURE_WIDTH && screen.height == PICTURE_HEIGHT) {
        // The frame was chosen after the previous one was shown and before
        // this one was: the music stood between the two readings then.
        run.earliest = std::lround(std::floor(run.capture->secondsBefore * 60.0)) - 2;
        run.latest = std::lround(std::ceil(run.capture->seconds * 60.0)) + 1;
        run.matchingFrame = matchingHeadlessFrame(server.display(),
                                                  temporaryPath(std::string("frames-") + screen.name),
                                                  run.earliest, run.latest, run.capture->pixels);
    }
    sendEscape(x, window.id);
    run.exitStatus = intro.exitStatus(20s);
    run.output = intro.output();
    XCloseDisplay(x);
    return run;
}

// The screens are X servers of the test's own, but like every display test
// it runs where the test runner offers a display. Each case watches half a
// minute of the intro, mostly waiting for the music to get there, so all of
// them watch at the same time.
TEST(IntroOnScreens, ShowTheirPictureScaledInItsAreaInStepWithTheMusic) {
    ZYM_REQUIRE_DISPLAY();
    ASSERT_NE(XInitThreads(), 0);
    std::vector<std::future<ScreenRun>> runs;
    for (const ScreenCase& screen : screenCases) {
        runs.push_back(std::async(std::launch::async, watchOnScreen, std::cref(screen)));
    }
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const ScreenCase& screen = screenCases[index];
        const ScreenRun run = runs[index].get();
        SCOPED_TRACE(screen.name);
        if (!run.failure.empty()) {
            ADD_FAILURE() << run.failure;
            continue;
        }
        if (!run.capture) {
            ADD_FAILURE() << "no capture; the intro said: " << run.output;
            continue;
        }
        EXPECT_EQ(run.capture->width, screen.width);
        EXPECT_EQ(run.capture->height, screen.height);
        if (run.capture->width == screen.width && run.capture->height == screen.height) {
            expectPictureInItsArea(*run.capture);
        }
        // How many frames a loaded machine manages is no fault; more than the
        // timeline has would be.
        EXPECT_LE(run.capture->framesPerSecond, 66.0) << "no more frames than the timeline has";
        if (screen.width == PICTURE_WIDTH && screen.height == PICTURE_HEIGHT) {
            EXPECT_TRUE(run.matchingFrame.has_value())
                << "no headless frame from " << run.earliest << " to " << run.latest << " equals the capture";
        }
        EXPECT_EQ(run.exitStatus, std::optional<int>(1));
        EXPECT_EQ(run.output, "");
    }
}

}  // namespace
