#include "tests/support/display.h"

#include <X11/Xlib.h>

#include <cstdlib>

std::string displayName() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

TestDisplay testDisplay() {
    static const TestDisplay answer = [] {
        const std::string name = displayName();
        if (name.empty()) return TestDisplay::Unset;
        Display* display = XOpenDisplay(name.c_str());
        if (display == nullptr) return TestDisplay::Unusable;
        XCloseDisplay(display);
        return TestDisplay::Usable;
    }();
    return answer;
}
