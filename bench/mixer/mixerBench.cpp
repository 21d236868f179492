// mixVoices throughput with each interpolation on every instruction set this
// machine runs, reported
// as time per voice-frame (one voice adding one output frame) and as an
// estimate of core cycles per voice-frame: 64 looping voices forward and
// ping-pong, steady or ramping on every frame; 4 voices; 64 voices on loops of
// 16 frames (a span ends every few frames: the per-span cost); and 64 silent
// voices (spans that only move the position).
//
//   taskset -c 3 build/bench/mixer/mixerBench --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true
//
// Repeated runs report their median and, as "min", their fastest.
//
// The cycle estimate multiplies the time by the core's clock, measured once
// at the start with a chain of dependent additions (one cycle each); it is an
// estimate where no cycle counter can be read.
#include "mixer/mixer.h"
#include "mixer/mixerIsa.h"
#include "benchVoices.h"
#include "song/song.h"

#include <memory>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using namespace zym::detail;

namespace {

// Cycles per second of the core the benchmark runs on.
double clockHertz() {
    constexpr int64_t ROUNDS = 100'000'000;
    uint64_t value = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < ROUNDS; ++i)
        asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(value));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return 4.0 * ROUNDS / seconds.count();
}

double coreHertz = 0.0;

struct Workload {
    const char* name;
    int voices;
    uint8_t loopMode;
    bool ramps;           // every call moves every target, so each frame lies in a ramp
    uint32_t loopFrames;  // 0: a long loop
    bool silent;
};

// Mixes calls of 882 frames (rampLength frames with ramps) on isa with the
// interpolation.
void mixBenchmark(benchmark::State& state, MixerIsa isa, InterpolationMode mode, Workload work) {
    setMixerIsa(isa);
    auto mixer = std::make_unique<Mixer>();
    setMixerRate(mixer.get(), 44100);
    mixer->interpolation = mode;
    mixbench::setUpVoices(mixer.get(), work.voices, work.loopMode, work.loopFrames, work.silent);
    const int32_t frames = work.ramps ? mixer->rampLength : 882;
    std::vector<float> span(2 * static_cast<size_t>(frames));
    int32_t flip = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (work.ramps) mixbench::moveTargets(mixer.get(), work.voices, flip ^= 1);
        mixVoices(mixer.get(), span.data(), frames);
        benchmark::DoNotOptimize(span.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Time per voice-frame as an inverted rate (printed in seconds with an SI
    // prefix), and the cycles of the measured clock that this time holds.
    const double voiceFrames = static_cast<double>(work.voices) * frames;
    state.counters["per-voice-frame"] = benchmark::Counter(voiceFrames,
                                                           benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
    const double mixed = voiceFrames * static_cast<double>(state.iterations());
    state.counters["cycles-per-voice-frame"] = mixed > 0 ? elapsed.count() * coreHertz / mixed : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    coreHertz = clockHertz();
    benchmark::AddCustomContext("core clock (dependent additions)", std::to_string(coreHertz / 1e9) + " GHz");
    const Workload workloads[] = {
        {"Forward64", 64, LOOP_FORWARD, false, 0, false},
        {"PingPong64", 64, LOOP_PINGPONG, false, 0, false},
        {"Forward64Ramped", 64, LOOP_FORWARD, true, 0, false},
        {"PingPong64Ramped", 64, LOOP_PINGPONG, true, 0, false},
        {"Forward4", 4, LOOP_FORWARD, false, 0, false},
        {"ShortLoops64", 64, LOOP_FORWARD, false, 16, false},
        {"Silent64", 64, LOOP_FORWARD, false, 0, true},
    };
    const std::pair<InterpolationMode, const char*> modes[] = {{InterpolationMode::LINEAR, "linear"},
                                                               {InterpolationMode::NEAREST, "nearest"},
                                                               {InterpolationMode::CUBIC, "cubic"},
                                                               {InterpolationMode::SINC, "sinc"}};
    for (const auto& [mode, modeName] : modes)
        for (MixerIsa isa : ALL_MIXER_ISAS) {
            if (!mixerIsaAvailable(isa)) continue;
            for (const Workload& work : workloads)
                benchmark::RegisterBenchmark(
                    (std::string(work.name) + "/" + mixerIsaName(isa) + "/" + modeName).c_str(), mixBenchmark, isa,
                    mode, work)
                    // With repetitions, the fastest one too: on a shared machine
                    // the least disturbed run.
                    ->ComputeStatistics("min", [](const std::vector<double>& values) {
                        return *std::min_element(values.begin(), values.end());
                    });
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
