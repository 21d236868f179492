// Time per drawFrame(), its OpenGL work finished, at chosen timeline steps,
// through a hidden 1366 x 768 window (Mesa's software renderer under Xvfb).
// The fan gains a blade per step; from step 336 on the backdrop hides it, so
// the cost should stay flat however long the intro has run. Then the cost of
// a frame drawn into the off-screen picture and shown scaled on screens of
// other sizes, and the cost of catching up after a stall: skipping the
// frames a stall has passed, from different points of the show.
#define GL_GLEXT_PROTOTYPES
#include "app/credits.h"
#include "app/hiddenWindow.h"
#include "app/presentation.h"
#include "app/timeline.h"
#include "app/window.h"

#include <GL/gl.h>
#include <GL/glext.h>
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
    state.counters["per_frame"] = benchmark::Counter(double(frames),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// A framebuffer object of the given size with a 5-6-5 colour buffer,
// standing in for a window of that size.
struct Screen {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    Screen(int width, int height) {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
    ~Screen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
    }
};

// Each iteration draws the five frames of `step` into the picture and shows
// each on a screen of width x height, finished; per_frame as above. (The
// intro draws a window of the picture's own size into straight; here the
// copy is measured at that size too.)
void presentFrameAtStep(benchmark::State& state) {
    const int step = int(state.range(0));
    const int width = int(state.range(1));
    const int height = int(state.range(2));
    if (!createPictureTarget()) {
        state.SkipWithError("no framebuffer objects");
        return;
    }
    Screen screen(width, height);
    advanceTo(step);
    const TimelineState start = timeline;
    const float startPhase = textPhase;
    for (auto _ : state) {
        timeline = start;
        textPhase = startPhase;
        for (int frame = 0; frame < 5; ++frame) {
            beginPicture(width, height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawFrame();
            presentPicture(screen.framebuffer, width, height);
            glFinish();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    state.counters["per_frame"] = benchmark::Counter(5.0, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

// Catching up after a stall at frame `from`: skipping the `count` frames it
// has passed (600 for 10 s).
void skipFramesAfterStall(benchmark::State& state) {
    const std::uint64_t from = std::uint64_t(state.range(0));
    const std::uint64_t count = std::uint64_t(state.range(1));
    timeline = TimelineState{};
    textPhase = 1.0f;
    skipFrames(from);
    const TimelineState start = timeline;
    for (auto _ : state) {
        timeline = start;
        skipFrames(count);
        benchmark::DoNotOptimize(timeline);
    }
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

BENCHMARK(presentFrameAtStep)
    ->ArgNames({"step", "width", "height"})
    ->Args({342, 1366, 768})
    ->Args({342, 1920, 1080})
    ->Args({342, 1280, 720})
    ->Args({342, 3840, 2160})
    ->Args({1500, 1366, 768})
    ->Args({1500, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

BENCHMARK(skipFramesAfterStall)
    ->ArgNames({"from", "frames"})
    ->Args({1000, 600})
    ->Args({7000, 600})
    ->Args({12000, 600})
    ->Args({20000, 600})
    ->Args({1000000, 600})
    ->Args({0, 216000})
    ->Args({0, 100000000})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

}  // namespace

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
