#include "tools/offscreen/offscreenContext.h"

#include "app/window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace {

// "what failed (EGL error 0x300n)" for the last EGL call.
std::string eglFailure(const char* what) {
    char code[32];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

// True when the space-separated extension list names `extension`.
bool hasExtension(const char* list, const char* extension) {
    const std::size_t length = std::strlen(extension);
    for (const char* at = list; at != nullptr && (at = std::strstr(at, extension)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

// An initialised display on Mesa's surfaceless platform, else on the first
// EGL device that initialises; EGL_NO_DISPLAY when there is none.
EGLDisplay openDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
            return display;
        }
    }
    if (!hasExtension(clientExtensions, "EGL_EXT_platform_device")) {
        return EGL_NO_DISPLAY;
    }
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (queryDevices == nullptr || queryDevices(16, devices, &count) != EGL_TRUE) {
        return EGL_NO_DISPLAY;
    }
    for (EGLint i = 0; i < count; ++i) {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
            return display;
        }
    }
    return EGL_NO_DISPLAY;
}

// The value of one attribute of `config`.
EGLint configValue(EGLDisplay display, EGLConfig config, EGLint attribute) {
    EGLint value = -1;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}

// A pixel-buffer config for desktop OpenGL with exactly the intro's colour
// bits and no alpha, depth or stencil; null when the display has none.
EGLConfig introConfig(EGLDisplay display) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,  EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,   EGL_RED_SIZE,     INTRO_RED_BITS,
                             EGL_GREEN_SIZE,   INTRO_GREEN_BITS, EGL_BLUE_SIZE,
                             INTRO_BLUE_BITS,  EGL_NONE};
    EGLConfig configs[256];
    EGLint count = 0;
    if (eglChooseConfig(display, wanted, configs, 256, &count) != EGL_TRUE) {
        return nullptr;
    }
    // The chosen list prefers deeper colour; only an exact match will do.
    for (EGLint i = 0; i < count; ++i) {
        const EGLConfig config = configs[i];
        if (configValue(display, config, EGL_RED_SIZE) == INTRO_RED_BITS &&
            configValue(display, config, EGL_GREEN_SIZE) == INTRO_GREEN_BITS &&
            configValue(display, config, EGL_BLUE_SIZE) == INTRO_BLUE_BITS &&
            configValue(display, config, EGL_ALPHA_SIZE) == 0 &&
            configValue(display, config, EGL_DEPTH_SIZE) == 0 &&
            configValue(display, config, EGL_STENCIL_SIZE) == 0) {
            return config;
        }
    }
    return nullptr;
}

// Creates the buffer and the context on an open display and makes them
// current; false with a reason.
bool createOnDisplay(OffscreenContext* offscreen, EGLDisplay display, std::string* reason) {
    const EGLConfig config = introConfig(display);
    if (config == nullptr) {
        *reason = "the EGL display has no 5-6-5 pixel buffer for OpenGL";
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, offscreen->width, EGL_HEIGHT, offscreen->height, EGL_NONE};
    offscreen->surface = eglCreatePbufferSurface(display, config, size);
    if (offscreen->surface == EGL_NO_SURFACE) {
        *reason = eglFailure("cannot create the pixel buffer");
        return false;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE ||
        (offscreen->context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr)) == EGL_NO_CONTEXT) {
        *reason = eglFailure("cannot create an OpenGL context");
        return false;
    }
    if (eglMakeCurrent(display, offscreen->surface, offscreen->surface, offscreen->context) != EGL_TRUE) {
        *reason = eglFailure("cannot make the OpenGL context current");
        return false;
    }
    return true;
}

}  // namespace

bool openOffscreenContext(OffscreenContext* offscreen, int width, int height, std::string* reason) {
    *offscreen = OffscreenContext{};
    offscreen->width = width;
    offscreen->height = height;
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        *reason = "no EGL display without a window system (surfaceless or device platform)";
        return false;
    }
    offscreen->display = display;
    if (!createOnDisplay(offscreen, display, reason)) {
        closeOffscreenContext(offscreen);
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

void closeOffscreenContext(OffscreenContext* offscreen) {
    if (offscreen->display == nullptr) {
        return;
    }
    eglMakeCurrent(offscreen->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (offscreen->context != nullptr) {
        eglDestroyContext(offscreen->display, offscreen->context);
    }
    if (offscreen->surface != nullptr) {
        eglDestroySurface(offscreen->display, offscreen->surface);
    }
    // The display stays initialised (a later open finds it so): terminating
    // it unloads Mesa's driver, and the little the driver keeps until the
    // process ends would then be reported by a leak checker as lost from an
    // unknown module.
    eglReleaseThread();
    *offscreen = OffscreenContext{};
}
