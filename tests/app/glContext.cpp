#include "tests/app/glContext.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

namespace {

GLFWwindow* testWindow = nullptr;

}  // namespace

// Under the leak checker: the display lists and driver state live in the GL
// driver until the process ends, as they do in the intro.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libLLVM\n";
}

bool openTestContext() {
    if (testWindow != nullptr) {
        return true;
    }
    if (glfwInit() != GLFW_TRUE) {
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    testWindow = glfwCreateWindow(1366, 768, "font test", nullptr, nullptr);
    if (testWindow == nullptr) {
        return false;
    }
    glfwMakeContextCurrent(testWindow);
    glViewport(0, 0, 1366, 768);
    return true;
}

std::vector<unsigned char> readPixels(int x, int y, int width, int height) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
