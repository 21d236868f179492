// Loads arbitrary bytes as a module and, when the load succeeds, plays and
// mixes 2,000 ticks from the song's start, then renders a few blocks through
// the block filler, in the intro's and in the tracker profile, the ticks mixed
// with the interpolation that the input's last byte picks (its low two bits):
// no crash, no undefined behaviour, no leak, no value in
// the mix that is not finite, and no input that takes longer than the
// fuzzer's time limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "song/memorySource.h"
#include "song/songRelease.h"
#include "song/xmReader.h"
#include "tests/support/songPlayer.h"

using namespace zym::detail;

namespace {

constexpr int32_t FUZZ_PLAY_TICKS = 2000;
// Then a few blocks through the output stream's block filler, from the start.
constexpr int32_t FUZZ_RENDER_BLOCKS = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    const ModuleSource source = memorySourceOver(data, static_cast<int32_t>(size));
    Song* song = createSong(&source);
    if (song == nullptr) return 0;
    const auto mode = static_cast<InterpolationMode>(size > 0 ? data[size - 1] & 3 : 1);
    std::string fault = playSongTicks(song, FUZZ_PLAY_TICKS, INTRO_BEHAVIOUR, mode);
    if (fault.empty()) fault = renderSongBlocks(song, FUZZ_RENDER_BLOCKS, nullptr);
    if (fault.empty()) fault = playSongTicks(song, FUZZ_PLAY_TICKS, TRACKER_BEHAVIOUR, mode);
    if (fault.empty()) fault = renderSongBlocks(song, FUZZ_RENDER_BLOCKS, nullptr, TRACKER_BEHAVIOUR);
    if (!fault.empty()) {
        std::fprintf(stderr, "playback fault: %s\n", fault.c_str());
        std::abort();
    }
    freeSong(song);
    return 0;
}
