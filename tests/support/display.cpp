#include "tests/support/display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Opens the display, trying a few times over about a second. An X server
// that lost its last client resets and refuses connections for a moment:
// that must not fail a test by chance, while a display that is not there
// fails it within the second.
Display* openWithRetries(const std::string& name) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (Display* display = XOpenDisplay(name.c_str())) return display;
    }
    return nullptr;
}

}  // namespace

std::string displayName() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

TestDisplay testDisplay() {
    // The connection stays open until the process ends, so that the server
    // does not reset between the connections the test itself makes.
    static Display* held = nullptr;
    static const TestDisplay answer = [] {
        const std::string name = displayName();
        if (name.empty()) return TestDisplay::Unset;
        held = openWithRetries(name);
        return held != nullptr ? TestDisplay::Usable : TestDisplay::Unusable;
    }();
    return answer;
}
