#include "app/window.h"

#include "app/font.h"
#include "app/presentation.h"
#include "app/projection.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

const char* const introTitle = "Zymbrantic Intro";

namespace {

GLFWwindow* introWindow = nullptr;

// Swallows the window library's error reports: the intro prints nothing.
void ignoreGlfwError(int, const char*) {}

// Creates the full-screen window on the primary monitor with a current
// context presenting once per display refresh; false when that fails.
bool createFullScreenWindow() {
    requestIntroFramebuffer();
    introWindow = glfwCreateWindow(INTRO_WIDTH, INTRO_HEIGHT, "", glfwGetPrimaryMonitor(), nullptr);
    if (introWindow == nullptr) {
        return false;
    }
    glfwMakeContextCurrent(introWindow);
    // Presenting in step with the display keeps frames whole (no tearing);
    // the pace of the timeline comes from the music's clock.
    glfwSwapInterval(1);
    return true;
}

}  // namespace

void openIntroWindow() {
    glfwSetErrorCallback(ignoreGlfwError);
    if (glfwInit() != GLFW_TRUE) {
        fatalExit(1);
    }
    if (!createFullScreenWindow()) {
        fatalExit(1);
    }
    glfwSetWindowTitle(introWindow, introTitle);
    glfwSetInputMode(introWindow, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    // A tap of Escape that starts and ends between two event polls still counts.
    glfwSetInputMode(introWindow, GLFW_STICKY_KEYS, GLFW_TRUE);
    buildFont();
    setMirroredProjection();
    // Without framebuffer objects the picture is drawn straight into the window.
    createPictureTarget();
}

bool introEndRequested() {
    return glfwGetKey(introWindow, GLFW_KEY_ESCAPE) == GLFW_PRESS || glfwWindowShouldClose(introWindow);
}

void presentFrame() {
    glfwSwapBuffers(introWindow);
    glfwPollEvents();
}

void introFramebufferSize(int* width, int* height) {
    glfwGetFramebufferSize(introWindow, width, height);
}

void waitForIntroEvents(double seconds) {
    if (seconds > 0.0) {
        glfwWaitEventsTimeout(seconds);
    } else {
        glfwPollEvents();
    }
}

void fatalExit(int status) {
    glfwTerminate();
    std::exit(status);
}

void requestIntroFramebuffer() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, INTRO_RED_BITS);
    glfwWindowHint(GLFW_GREEN_BITS, INTRO_GREEN_BITS);
    glfwWindowHint(GLFW_BLUE_BITS, INTRO_BLUE_BITS);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
}
