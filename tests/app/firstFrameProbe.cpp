// Preloaded into the intro by the end-to-end tests: at the first buffer swap
// it writes what the test cannot see from outside (the granted colour, depth
// and stencil bits, the projection matrix, the pointer mode and the pixels
// of the frame about to be shown) to the file named by ZYM_PROBE_PATH, then
// swaps as usual.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using SwapBuffers = void (*)(GLFWwindow*);
bool probed = false;

// Writes the probe file for the window about to present its first frame.
void writeProbe(GLFWwindow* window, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    const GLenum bits[] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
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
    std::vector<unsigned char> pixels(size_t(viewport[2]) * size_t(viewport[3]) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);
}

} // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    static const SwapBuffers realSwap = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    const char* path = std::getenv("ZYM_PROBE_PATH");
    if (!probed && path != nullptr) {
        probed = true;
        writeProbe(window, path);
    }
    realSwap(window);
}
