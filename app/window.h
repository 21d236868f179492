// The full-screen intro window on GLFW 3 and the process exit.
#pragma once

// Requested window: size in pixels and colour bits (5-6-5, no alpha, depth or
// stencil buffer).
constexpr int INTRO_WIDTH = 1366;
constexpr int INTRO_HEIGHT = 768;
constexpr int INTRO_RED_BITS = 5;
constexpr int INTRO_GREEN_BITS = 6;
constexpr int INTRO_BLUE_BITS = 5;

// The window title.
extern const char* const introTitle;

// Asks the window library for the intro's framebuffer: double-buffered 5-6-5
// colour with no alpha, depth or stencil, for the next window created.
void requestIntroFramebuffer();

// Opens the full-screen window with a current OpenGL context, sets the title,
// hides the pointer, builds the font, sets the mirrored projection and makes
// the off-screen picture target; on any failure to open ends the process
// through fatalExit(1).
void openIntroWindow();

// True once Escape is down (or was tapped since the last look) or the window
// system has asked the window to close.
bool introEndRequested();

// Presents the back buffer and takes in pending window events.
void presentFrame();

// The size in pixels of the window's framebuffer now: what was granted, and
// what it has become if the window was resized since.
void introFramebufferSize(int* width, int* height);

// Waits up to `seconds` for window events (a key, a close request, a resize)
// and takes them in; returns at once when some are pending.
void waitForIntroEvents(double seconds);

// Shuts the window library down and ends the process with `status`.
[[noreturn]] void fatalExit(int status);
