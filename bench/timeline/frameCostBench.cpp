// Time per drawFrame(), its OpenGL work finished, at chosen timeline steps,
// through a hidden 1366 x 768 window (Mesa's software renderer under Xvfb).
// The fan gains a blade per step; from step 336 on the backdrop hides it, so
// the cost should stay flat however long the intro has run.
#include "app/credits.h"
#include "app/font.h"
#include "app/projection.h"
#include "app/timeline.h"
#include "app/window.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Brings the timeline to the first frame of `step` without drawing (step 0
// has only four frames; the steps measured here have five).
void advanceTo(int step) {
    timeline = TimelineState{};
    textPhase = 1.0f;
    while (nextTimelineStep() < step) {
        skipFrame();
    }
}

// One frame per iteration, cycling through the five frames of the step, so
// that the time is the step's mean frame cost (the cubes move from frame to
// frame, and with them the area they fill).
void drawFrameAtStep(benchmark::State& state) {
    const int step = int(state.range(0));
    advanceTo(step);
    const TimelineState start = timeline;
    const float startPhase = textPhase;
    int frameInStep = 0;
    for (auto _ : state) {
        if (frameInStep == 0) {
            timeline = start;
            textPhase = startPhase;
        }
        frameInStep = (frameInStep + 1) % 5;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFrame();
        glFinish();
    }
    state.counters["step"] = double(step);
}

BENCHMARK(drawFrameAtStep)->Arg(300)->Arg(1500)->Arg(15000)->Arg(150000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A hidden window with the intro's pixel format, font and projection.
GLFWwindow* openHiddenWindow() {
    if (glfwInit() != GLFW_TRUE) {
        return nullptr;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, INTRO_RED_BITS);
    glfwWindowHint(GLFW_GREEN_BITS, INTRO_GREEN_BITS);
    glfwWindowHint(GLFW_BLUE_BITS, INTRO_BLUE_BITS);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(INTRO_WIDTH, INTRO_HEIGHT, "frame cost", nullptr, nullptr);
    if (window != nullptr) {
        glfwMakeContextCurrent(window);
        buildFont();
        setMirroredProjection();
    }
    return window;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GLFWwindow* window = openHiddenWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "frame-cost benchmark: cannot open an OpenGL window (is DISPLAY set?)\n");
        glfwTerminate();
        return 1;
    }
    std::printf("OpenGL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
