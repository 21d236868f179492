// Loads arbitrary bytes as a module and, when the load succeeds, plays and
// mixes 2,000 ticks from the song's start: no crash, no undefined behaviour,
// no leak, no value in the mix that is not finite, and no input that takes
// longer than the fuzzer's time limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "song/memorySource.h"
#include "song/xmReader.h"
#include "tests/support/songPlayer.h"

namespace {

constexpr int32_t FUZZ_PLAY_TICKS = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    installMemorySourceOver(data, static_cast<int32_t>(size));
    Song* song = createSong();
    if (song == nullptr) return 0;
    const std::string fault = playSongTicks(song, FUZZ_PLAY_TICKS);
    if (!fault.empty()) {
        std::fprintf(stderr, "the mix holds a value that is not finite: %s\n", fault.c_str());
        std::abort();
    }
    freeSong(song);
    return 0;
}
