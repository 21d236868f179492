#include "tests/support/display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Tries to open the display a few times over about a second: a server that
// is busy accepting other clients must not fail a test by chance, while one
// that is not there fails it within the second.
bool displayOpens(const std::string& name) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (Display* display = XOpenDisplay(name.c_str())) {
            XCloseDisplay(display);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string displayName() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

TestDisplay testDisplay() {
    static const TestDisplay answer = [] {
        const std::string name = displayName();
        if (name.empty()) return TestDisplay::Unset;
        return displayOpens(name) ? TestDisplay::Usable : TestDisplay::Unusable;
    }();
    return answer;
}
