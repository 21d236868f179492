// mixVoices throughput, reported as nanoseconds per voice-frame (one voice
// adding one output frame): 64 looping voices forward and ping-pong, steady or
// ramping on every frame, and 4 voices.
#include "audio/mixer.h"
#include "benchVoices.h"
#include "song/song.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Mixes calls of `frames` frames; with ramps, every call moves every target
// so that each frame lies in a ramp.
void mixBenchmark(benchmark::State& state, int voiceCount, uint8_t loopMode, bool ramps) {
    setMixerRate(44100);
    mixbench::setUpVoices(voiceCount, loopMode);
    const int32_t frames = ramps ? rampLength : 882;
    std::vector<float> span(2 * static_cast<size_t>(frames));
    int32_t flip = 0;
    for (auto _ : state) {
        if (ramps) mixbench::moveTargets(voiceCount, flip ^= 1);
        mixVoices(span.data(), frames);
        benchmark::DoNotOptimize(span.data());
        benchmark::ClobberMemory();
    }
    // Inverted rate: time per voice-frame (printed in seconds with an SI prefix).
    state.counters["per-voice-frame"] = benchmark::Counter(
        static_cast<double>(voiceCount) * frames,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Forward64(benchmark::State& state) { mixBenchmark(state, 64, LOOP_FORWARD, false); }
void BM_PingPong64(benchmark::State& state) { mixBenchmark(state, 64, LOOP_PINGPONG, false); }
void BM_Forward64Ramped(benchmark::State& state) { mixBenchmark(state, 64, LOOP_FORWARD, true); }
void BM_PingPong64Ramped(benchmark::State& state) { mixBenchmark(state, 64, LOOP_PINGPONG, true); }
void BM_Forward4(benchmark::State& state) { mixBenchmark(state, 4, LOOP_FORWARD, false); }

BENCHMARK(BM_Forward64);
BENCHMARK(BM_PingPong64);
BENCHMARK(BM_Forward64Ramped);
BENCHMARK(BM_PingPong64Ramped);
BENCHMARK(BM_Forward4);

}  // namespace

BENCHMARK_MAIN();
