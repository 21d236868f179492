// Ticks of a 32-channel song in which every channel starts notes and runs
// effects on every row, with volume and panning envelopes and auto-vibrato:
// the row pass and the tick pass together, voice control included, in the
// intro profile (argument 0) and the tracker profile (1).
#include "output/outputState.h"
#include "engine/behaviour.h"
#include "engine/tickDriver.h"
#include "tests/support/songBuilder.h"

#include <memory>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace zym::detail;

namespace {

// Effects that run on later ticks, cycled over rows and channels.
const char* const RUNNING_EFFECTS[] = {"037", "104", "204", "308", "48F", "502", "621", "74F",
                                       "A12", "E93", "R41", "T12", "P20", "EC4", "ED2", "H01"};

testsong::SongRecipe busySong() {
    testsong::SongRecipe recipe;
    recipe.channelCount = 32;
    recipe.speed = 6;
    std::vector<std::string> rows;
    for (int r = 0; r < 64; ++r) {
        std::string row;
        for (int c = 0; c < 32; ++c) {
            const char* note = (r + c) % 4 == 0 ? "C-4 01" : "--- ..";
            row += std::string(c ? " | " : "") + note + " 68 " + RUNNING_EFFECTS[(r + c) % 16];
        }
        rows.push_back(row);
    }
    recipe.patterns = {{rows}};
    testsong::InstrumentRecipe instrument;
    testsong::SampleRecipe sample;
    sample.frames.assign(4096, 1000);
    sample.loopMode = LOOP_FORWARD;
    sample.loopLength = 4096;
    instrument.samples = {sample};
    instrument.volumeEnvelope = {{{0, 64}, {20, 32}, {40, 48}, {80, 0}}, ENVELOPE_ON | ENVELOPE_LOOP, 0, 1, 2};
    instrument.panningEnvelope = {{{0, 0}, {30, 64}}, ENVELOPE_ON};
    instrument.vibratoDepth = 8;
    instrument.vibratoRate = 4;
    instrument.vibratoSweep = 16;
    recipe.instruments = {instrument};
    return recipe;
}

void busyTicks(benchmark::State& state) {
    testsong::SongPointer song = testsong::makeSong(busySong());
    auto playback = std::make_unique<Playback>();
    playback->song = song.get();
    playback->behaviour = state.range(0) == 0 ? INTRO_BEHAVIOUR : TRACKER_BEHAVIOUR;
    clearVoices(playback.get());
    startPlayback(playback.get());
    for (auto _ : state) {
        playTick(playback.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 32);  // channel ticks
}
BENCHMARK(busyTicks)->Arg(0)->Arg(1);

}  // namespace
