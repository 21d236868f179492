// Preloaded into the intro by the end-to-end tests, to look from inside at
// what the test cannot see from outside:
// - at the first buffer swap it writes the granted colour, depth and stencil
//   bits, the viewport, the pointer mode, the projection matrix and the
//   pixels of the frame about to be shown to the file named by
//   ZYM_PROBE_PATH;
// - with ZYM_PROBE_CAPTURE_AT=S and ZYM_PROBE_CAPTURE_PATH set, at the first
//   swap once S seconds of music have been heard it writes a capture: the
//   seconds of music heard when the previous swap returned (before which the
//   frame was not chosen) and now, the frames presented per second since the
//   first second, the framebuffer's size and its pixels. The music's seconds are
//   the sound device's count of frames taken (the probe wraps the device's
//   callback to count them) over 44,100; when the sound library refuses to
//   start, the seconds since it refused (the moment the music would have
//   started).
// Then it swaps as usual.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using SwapBuffers = void (*)(GLFWwindow*);
using OpenAudioDevice = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
using InitSubSystem = int (*)(Uint32);
using Clock = std::chrono::steady_clock;

bool probed = false;
bool captured = false;
bool deviceOpened = false;
SDL_AudioCallback deviceCallback = nullptr;
std::atomic<std::uint64_t> bytesTaken{0};
int bytesPerFrame = 4;
int deviceRate = 44100;
Clock::time_point firstSwap;
bool soundRefused = false;
Clock::time_point refusal;
std::uint64_t swaps = 0;
double secondsAfterLastSwap = 0.0;
// The swaps counted and the moment counting began, once a second had passed.
std::uint64_t swapsAtOneSecond = 0;
Clock::time_point oneSecond;
bool pastOneSecond = false;

// The device's callback, counting what it hands over.
void countingCallback(void* user, Uint8* stream, int length) {
    deviceCallback(user, stream, length);
    bytesTaken.fetch_add(std::uint64_t(length), std::memory_order_relaxed);
}

// Seconds of music heard so far.
double musicSeconds() {
    if (deviceOpened) {
        return double(bytesTaken.load(std::memory_order_relaxed) / std::uint64_t(bytesPerFrame)) / deviceRate;
    }
    return std::chrono::duration<double>(Clock::now() - (soundRefused ? refusal : firstSwap)).count();
}

// The RGB pixels of the back buffer's lower-left width x height, rows bottom first.
std::vector<unsigned char> backBuffer(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Writes the first-frame probe for the window about to present its first frame.
void writeProbe(GLFWwindow* window, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    const GLenum bits[] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                           GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (GLenum name : bits) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        std::fprintf(file, "%d ", value);
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::fprintf(file, "%d %d %d\n", viewport[2], viewport[3], glfwGetInputMode(window, GLFW_CURSOR));
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (GLdouble value : projection) {
        std::fprintf(file, "%.9g ", value);
    }
    std::fprintf(file, "\n");
    const auto pixels = backBuffer(viewport[2], viewport[3]);
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);
}

// Writes the capture of the frame about to be shown, through a temporary
// name so that the test never reads half of it.
void writeCapture(GLFWwindow* window, const char* path, double seconds) {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    const double counted = std::chrono::duration<double>(Clock::now() - oneSecond).count();
    const double perSecond = pastOneSecond && counted > 0 ? double(swaps - swapsAtOneSecond) / counted : 0.0;
    const std::string partial = std::string(path) + ".partial";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "%.6f %.6f %.3f %d %d\n", secondsAfterLastSwap, seconds, perSecond, width, height);
    const auto pixels = backBuffer(width, height);
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);
    std::rename(partial.c_str(), path);
}

// Counts the swap and writes whatever is due at it.
void observeSwap(GLFWwindow* window) {
    if (swaps++ == 0) {
        firstSwap = Clock::now();
    }
    const double seconds = musicSeconds();
    if (!pastOneSecond && seconds >= 1.0) {
        pastOneSecond = true;
        swapsAtOneSecond = swaps;
        oneSecond = Clock::now();
    }
    const char* path = std::getenv("ZYM_PROBE_PATH");
    if (!probed && path != nullptr) {
        probed = true;
        writeProbe(window, path);
    }
    const char* at = std::getenv("ZYM_PROBE_CAPTURE_AT");
    const char* capturePath = std::getenv("ZYM_PROBE_CAPTURE_PATH");
    if (!captured && at != nullptr && capturePath != nullptr && seconds >= std::atof(at)) {
        captured = true;
        writeCapture(window, capturePath, seconds);
    }
}

}  // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    static const SwapBuffers realSwap = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    observeSwap(window);
    realSwap(window);
    secondsAfterLastSwap = musicSeconds();
}

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int capture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int changes) {
    static const OpenAudioDevice realOpen = reinterpret_cast<OpenAudioDevice>(
        dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
    SDL_AudioSpec counted = *desired;
    deviceCallback = desired->callback;
    counted.callback = countingCallback;
    const SDL_AudioDeviceID id = realOpen(device, capture, &counted, obtained, changes);
    if (id != 0) {
        deviceOpened = true;
        bytesPerFrame = desired->channels * int(SDL_AUDIO_BITSIZE(desired->format)) / 8;
        deviceRate = desired->freq;
    }
    return id;
}

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    static const InitSubSystem realInit = reinterpret_cast<InitSubSystem>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    const int result = realInit(flags);
    if (result != 0 && (flags & SDL_INIT_AUDIO) != 0 && !soundRefused) {
        soundRefused = true;
        refusal = Clock::now();
    }
    return result;
}
