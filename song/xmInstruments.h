// Instrument reading: one instrument header with its samples.
#pragma once

#include <cstdint>

namespace zym::detail {

struct ModuleStream;
struct Song;
struct XmReadState;

// Instrument index of the song with its samples, noting in the song where
// the module's bytes ran out inside it; false when refused or out of memory.
bool readInstrument(Song* song, int32_t index, ModuleStream* stream, const XmReadState* state);

}  // namespace zym::detail
