// What the end-to-end tests ask of the X server: find the intro's window by
// its title, read its size, and send it keys or a close request as a user or
// window manager would.
#pragma once

#include <X11/Xlib.h>

#include <string>

struct FoundWindow {
    Window id = 0;
    int width = 0;
    int height = 0;
};

// Opens the display named by DISPLAY; null when there is none.
Display* openTestDisplay();

// The first mapped window of process `pid` titled `title` (searched below the
// root), or id 0.
FoundWindow findWindow(Display* display, const std::string& title, long pid);

// Sends a press and release of Escape to `window`.
void sendEscape(Display* display, Window window);

// Asks `window` to close through the window-manager protocol.
void sendCloseRequest(Display* display, Window window);
