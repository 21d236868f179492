// Pattern reading: the pattern table, the stored patterns and the missing ones.
#pragma once

namespace zym::detail {

struct ModuleStream;
struct Song;
struct XmReadState;

// Pattern table, stored patterns and missing patterns; false when out of memory
// or when the patterns would take more cells than a song may hold.
bool readPatterns(Song* song, ModuleStream* stream, const XmReadState* state);

}  // namespace zym::detail
