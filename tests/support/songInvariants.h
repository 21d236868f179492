// Checks the promises a loaded song makes to playback: every index the engine
// and the mixer take from the song stays inside its table or buffer.
#pragma once

#include <string>

namespace zym::detail {
struct Song;
}  // namespace zym::detail
using namespace zym::detail;

// An empty text when the song keeps every promise, else the first one broken.
std::string songInvariantFault(const Song* song);
