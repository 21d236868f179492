// Loading a module and measuring one pass of it, as xmrender --info and the
// start of xmplay do: a crafted module whose header tempo asks for ticks of
// three frames with 32 channels of pattern loops that never repeat (before
// the reader held the tempo to 255 this took about 20 s), and the intro's
// song for comparison.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zym/replayer.h"

namespace {

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void loadAndMeasure(benchmark::State& state, const std::string& path) {
    const std::vector<char> bytes = fileBytes(path);
    for (auto _ : state) {
        zym::Replayer replayer;
        if (!replayer.loadMemory(bytes.data(), bytes.size())) {
            state.SkipWithError("the module cannot be loaded");
            return;
        }
        benchmark::DoNotOptimize(replayer.lengthFrames());
    }
}

BENCHMARK_CAPTURE(loadAndMeasure, fastHeaderTempoAndEndlessLoops,
                  std::string(ZYM_TEST_DATA "/slow-length-bpm32767-pattern-loops.xm"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadAndMeasure, introSong, std::string(ZYM_SOURCE_DIR "/assets/zymbrantic.xm"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
