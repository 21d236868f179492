// Export speed in video frames per second (60 make real time), off screen on
// whatever OpenGL EGL gives (Mesa's software renderer on a build server):
//   drawFrames          drawing alone, each frame finished;
//   drawAndReadBack     drawing with the read-back ring the export uses;
//   encodeFrames        widening, conversion and encoding of frames already
//                       read back, with their sound, per kind of file;
//   exportFrames        the whole export (the stages overlapped), per kind,
//                       at the intro's 1366 x 768 and scaled to 1920 x 1080
//                       and 3840 x 2160 (`height`).
// Each iteration covers `frames` frames from frame `first` of the show: 900
// lies in the fan's busiest stretch before the backdrop covers it, 1710 takes
// in the backdrops and the first credit line, 3000 the credits; the exports
// run 240 frames from 1710.
#include "app/credits.h"
#include "app/timeline.h"
#include "app/window.h"
#include "tools/introVideo/exportMemory.h"
#include "tools/introVideo/exportPipeline.h"
#include "tools/introVideo/introAudio.h"
#include "tools/introVideo/mediaPlan.h"
#include "tools/introVideo/mediaWriter.h"
#include "tools/introVideo/videoPicture.h"
#include "tools/introVideo/videoSpan.h"
#include "tools/offscreen/frameReadback.h"
#include "tools/offscreen/offscreenContext.h"
#include "tools/offscreen/offscreenIntro.h"

extern "C" {
#include <libavutil/log.h>
}

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t PIXELS = std::size_t(INTRO_WIDTH) * INTRO_HEIGHT;

// The kinds of file, by the arguments' index.
struct FileKind {
    const char* extension;
    bool lossless;
};
const FileKind fileKinds[] = {{".mkv", false}, {".mp4", false}, {".webm", false}, {".mkv", true}, {".mp4", true}};

// Puts the timeline back at its start and runs it to `frame` without drawing.
void startTimelineAt(std::int64_t frame) {
    timeline = TimelineState{};
    textPhase = 1.0f;
    for (std::int64_t k = 0; k < frame; ++k) {
        skipFrame();
    }
}

// A scratch file name for one kind of file.
std::string scratchPath(const FileKind& kind) {
    return (std::filesystem::temp_directory_path() / ("intro-video-bench-" + std::to_string(getpid()) +
                                                      (kind.lossless ? "-lossless" : "") + kind.extension))
        .string();
}

// Seconds of processor time the whole process (every thread) has used.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Reports frames per second of wall-clock time, times real time, and the
// processor time all threads spent per frame (what a busy machine feels).
void reportRate(benchmark::State& state, std::int64_t frames, double processorSeconds) {
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["xRealtime"] = benchmark::Counter(double(frames) / VIDEO_RATE, benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = frames > 0 ? processorSeconds * 1e3 / double(frames) : 0.0;
}

void drawFrames(benchmark::State& state) {
    const std::int64_t first = state.range(0);
    const std::int64_t frames = state.range(1);
    const double startCpu = processSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        startTimelineAt(first);
        state.ResumeTiming();
        for (std::int64_t k = 0; k < frames; ++k) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawFrame();
            glFinish();
        }
    }
    reportRate(state, std::int64_t(state.iterations()) * frames, processSeconds() - startCpu);
}

void drawAndReadBack(benchmark::State& state) {
    const std::int64_t first = state.range(0);
    const std::int64_t frames = state.range(1);
    std::vector<std::uint16_t> pixels(PIXELS);
    FrameReadback readback;
    startFrameReadback(&readback, INTRO_WIDTH, INTRO_HEIGHT, 2);
    const double startCpu = processSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        startTimelineAt(first);
        state.ResumeTiming();
        for (std::int64_t k = 0; k < frames; ++k) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawFrame();
            if (readbackFull(&readback)) {
                collectFrame(&readback, pixels.data());
            }
            requestFrame(&readback);
        }
        while (readbackPending(&readback)) {
            collectFrame(&readback, pixels.data());
        }
    }
    stopFrameReadback(&readback);
    reportRate(state, std::int64_t(state.iterations()) * frames, processSeconds() - startCpu);
}

// `frames` frames from frame 1710, read back once for every run.
const std::vector<std::vector<std::uint16_t>>& capturedFrames(std::int64_t frames) {
    static std::vector<std::vector<std::uint16_t>> captured;
    if (std::int64_t(captured.size()) != frames) {
        captured.assign(std::size_t(frames), std::vector<std::uint16_t>(PIXELS));
        FrameReadback readback;
        startFrameReadback(&readback, INTRO_WIDTH, INTRO_HEIGHT, 1);
        startTimelineAt(1710);
        for (auto& frame : captured) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawFrame();
            requestFrame(&readback);
            collectFrame(&readback, frame.data());
        }
        stopFrameReadback(&readback);
    }
    return captured;
}

// Opens a writer of width x height pictures for the kind of file; false (the
// benchmark skipped) when it cannot be made here.
bool openScratchWriter(benchmark::State& state, const FileKind& kind, int width, int height, MediaWriter* writer) {
    MediaPlan plan;
    std::string reason;
    const std::string path = scratchPath(kind);
    if (!planMedia(path, kind.lossless, &plan, &reason) || !chooseEncoders(&plan, "", "", &reason)) {
        state.SkipWithError(reason.c_str());
        return false;
    }
    plan.video.threads = encoderThreadsFor(plan.video, double(width) * double(height),
                                           int(std::thread::hardware_concurrency()));
    if (!openMediaWriter(writer, plan, path, width, height, &reason)) {
        closeMediaWriter(writer);
        state.SkipWithError(reason.c_str());
        return false;
    }
    return true;
}

void encodeFrames(benchmark::State& state) {
    const FileKind& kind = fileKinds[state.range(0)];
    const auto& frames = capturedFrames(state.range(1));
    std::vector<std::int16_t> sound(std::size_t(AUDIO_FRAMES_PER_VIDEO_FRAME) * 2);
    const double startCpu = processSeconds();
    for (auto _ : state) {
        MediaWriter writer;
        std::string reason;
        if (!openScratchWriter(state, kind, INTRO_WIDTH, INTRO_HEIGHT, &writer)) {
            break;
        }
        for (const auto& frame : frames) {
            writeMediaFrame(&writer, frame.data(), sound.data(), AUDIO_FRAMES_PER_VIDEO_FRAME, &reason);
        }
        finishMediaWriter(&writer, &reason);
        closeMediaWriter(&writer);
    }
    std::filesystem::remove(scratchPath(kind));
    state.SetLabel(std::string(kind.extension) + (kind.lossless ? " lossless" : ""));
    reportRate(state, std::int64_t(state.iterations()) * std::int64_t(frames.size()), processSeconds() - startCpu);
}

// The width that goes with a height in the benchmark's sizes.
int widthFor(int height) {
    return height == INTRO_HEIGHT ? INTRO_WIDTH : height * 16 / 9;
}

void exportFrames(benchmark::State& state) {
    const FileKind& kind = fileKinds[state.range(0)];
    const int height = int(state.range(1));
    const VideoSpan span{1710, 240};
    VideoPicture picture;
    std::string reason;
    if (!openVideoPicture(&picture, widthFor(height), height, &reason)) {
        state.SkipWithError(reason.c_str());
        return;
    }
    const double startCpu = processSeconds();
    for (auto _ : state) {
        MediaWriter writer;
        IntroAudio audio;
        timeline = TimelineState{};
        textPhase = 1.0f;
        if (!openScratchWriter(state, kind, picture.width, picture.height, &writer) ||
            !openIntroAudio(&audio, span.firstFrame * AUDIO_FRAMES_PER_VIDEO_FRAME, &reason)) {
            break;
        }
        const ExportJob job{span, &picture, &writer, &audio, nullptr, nullptr};
        if (runExport(job, &reason) != ExportOutcome::complete) {
            state.SkipWithError(reason.c_str());
        }
        closeMediaWriter(&writer);
        closeIntroAudio(&audio);
    }
    closeVideoPicture(&picture);
    std::filesystem::remove(scratchPath(kind));
    state.SetLabel(std::string(kind.extension) + (kind.lossless ? " lossless" : ""));
    reportRate(state, std::int64_t(state.iterations()) * span.frameCount, processSeconds() - startCpu);
}

BENCHMARK(drawFrames)
    ->ArgNames({"first", "frames"})
    ->Args({900, 120})
    ->Args({1710, 120})
    ->Args({3000, 120})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(drawAndReadBack)
    ->ArgNames({"first", "frames"})
    ->Args({900, 120})
    ->Args({1710, 120})
    ->Args({3000, 120})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(encodeFrames)
    ->ArgNames({"kind", "frames"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {120}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(exportFrames)
    ->ArgNames({"kind", "height"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {INTRO_HEIGHT}})
    ->Args({1, 1080})
    ->Args({1, 2160})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    OffscreenContext offscreen;
    std::string reason;
    if (!openOffscreenIntro(&offscreen, &reason)) {
        std::fprintf(stderr, "export benchmark: cannot draw off screen: %s\n", reason.c_str());
        return 1;
    }
    creditPauseEnabled = false;
    std::printf("OpenGL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeOffscreenContext(&offscreen);
    return 0;
}
