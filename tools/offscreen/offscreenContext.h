// An OpenGL context with no window: an EGL pixel buffer of 5-6-5 colour with
// no alpha, depth or stencil, the intro's framebuffer, on Mesa's surfaceless
// platform (or the first EGL device), so frames can be drawn on a machine
// without a display server.
#pragma once

#include <string>

struct OffscreenContext {
    void* display = nullptr;  // EGLDisplay
    void* context = nullptr;  // EGLContext
    void* surface = nullptr;  // EGLSurface
    int width = 0;
    int height = 0;
};

// Opens a compatibility-profile context on a width x height pixel buffer,
// makes it current on this thread and sets the viewport to the whole buffer.
// False with a one-line reason when no EGL display offers such a buffer.
bool openOffscreenContext(OffscreenContext* offscreen, int width, int height, std::string* reason);

// Releases the context and the buffer (the EGL display stays initialised);
// does nothing for one never opened.
void closeOffscreenContext(OffscreenContext* offscreen);
