/*
 * Opens an invisible window and readies its OpenGL context for drawing intro frames, giving null
 * if a step it checks fails.
 */
#include "app/hiddenWindow.h"

#include "app/font.h"
#include "app/projection.h"
#include "app/window.h"

#include <GLFW/glfw3.h>

GLFWwindow* openHiddenIntroWindow(const char* title) {
    if (glfwInit() != GLFW_TRUE) {
        return nullptr;
    }
    requestIntroFramebuffer();
    // Window hints affect only windows created after them.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(INTRO_WIDTH, INTRO_HEIGHT, title, nullptr, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    int drawableWidth = 0;
    int drawableHeight = 0;
    // The framebuffer can differ from the requested window size, for example under display
    // scaling.
    glfwGetFramebufferSize(window, &drawableWidth, &drawableHeight);
    if (drawableWidth != INTRO_WIDTH || drawableHeight != INTRO_HEIGHT) {
        glfwDestroyWindow(window);
        return nullptr;
    }
    buildFont();
    setMirroredProjection();
    return window;
}
