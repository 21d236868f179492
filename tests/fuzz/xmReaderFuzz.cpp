// Loads arbitrary bytes as a module: the load must either be refused or give
// a song that keeps every playback invariant, and must release cleanly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "song/memorySource.h"
#include "song/songRelease.h"
#include "song/xmReader.h"
#include "tests/support/songInvariants.h"

using namespace zym::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    const ModuleSource source = memorySourceOver(data, static_cast<int32_t>(size));
    Song* song = createSong(&source);
    if (song == nullptr) return 0;
    const std::string fault = songInvariantFault(song);
    if (!fault.empty()) {
        std::fprintf(stderr, "loaded song breaks an invariant: %s\n", fault.c_str());
        std::abort();
    }
    freeSong(song);
    return 0;
}
