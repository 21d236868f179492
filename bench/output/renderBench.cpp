// Renders the embedded song offline, block by block, through the same block
// filler that feeds the sound device; reports the speed as times real time.
#include <benchmark/benchmark.h>

#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "output/player.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

using namespace zym::detail;

namespace {

void renderEmbeddedSong(benchmark::State& state) {
    Player player;
    player.source = embeddedModuleSource();
    Song* song = createSong(&player.source);
    player.song = song;
    if (song == nullptr || !beginOfflineRender(&player)) {
        state.SkipWithError("the embedded song cannot be loaded");
        freeSong(song);
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderNextBlock(&player, nullptr));
        frames += player.outputSizes.blockFrames;
    }
    endOfflineRender(&player);
    freeSong(song);
    state.SetItemsProcessed(frames);
    state.counters["xRealtime"] = benchmark::Counter(static_cast<double>(frames) / 44100.0,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(renderEmbeddedSong)->Unit(benchmark::kMicrosecond);

}  // namespace
