// Renders the embedded song offline, block by block, through the same block
// filler that feeds the sound device; reports the speed as times real time.
#include <benchmark/benchmark.h>

#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

using namespace zym::detail;

namespace {

void renderEmbeddedSong(benchmark::State& state) {
    installMemorySource();
    Song* song = createSong();
    if (song == nullptr || !beginOfflineRender(song)) {
        state.SkipWithError("the embedded song cannot be loaded");
        freeSong(song);
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderNextBlock(nullptr));
        frames += outputSizes.blockFrames;
    }
    endOfflineRender();
    freeSong(song);
    state.SetItemsProcessed(frames);
    state.counters["xRealtime"] = benchmark::Counter(static_cast<double>(frames) / 44100.0,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(renderEmbeddedSong)->Unit(benchmark::kMicrosecond);

}  // namespace
