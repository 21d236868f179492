// Time per drawFrame(), its OpenGL work finished, at chosen timeline steps,
// through a hidden 1366 x 768 window (Mesa's software renderer under Xvfb).
// The fan gains a blade per step; from step 336 on the backdrop hides it, so
// the cost should stay flat however long the intro has run.
#include "app/credits.h"
#include "app/hiddenWindow.h"
#include "app/timeline.h"
#include "app/window.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Each iteration draws the first `frames` frames from the start of the step
// (cleared, drawn and finished one by one, then the state is put back);
// per_frame is the mean time per frame. Five frames are the step itself. 942
// frames span three rises and falls of the second cube group at step 1,500
// and about three and a half at step 150,000: its distance, and with it the
// area it fills, follows the sine of the wobble, so steps are compared over
// whole cycles of it.
void drawFrameAtStep(benchmark::State& state) {
    const int step = int(state.range(0));
    const int frames = int(state.range(1));
    advanceTo(step);
    const TimelineState start = timeline;
    const float startPhase = textPhase;
    for (auto _ : state) {
        timeline = start;
        textPhase = startPhase;
        for (int frame = 0; frame < frames; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawFrame();
            glFinish();
        }
    }
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(drawFrameAtStep)
    ->ArgNames({"step", "frames"})
    ->Args({300, 5})
    ->Args({1500, 5})
    ->Args({15000, 5})
    ->Args({150000, 5})
    ->Args({1500, 942})
    ->Args({15000, 942})
    ->Args({150000, 942})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GLFWwindow* window = openHiddenIntroWindow("frame cost");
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
