// Builds a Song from a module source (freeSong, in song/songRelease.h,
// releases it).
#pragma once

namespace zym::detail {

struct Song;
struct ModuleStream;
struct ModuleSource;

// Reads the module the source serves; null when it is not installed, cannot
// be opened, or the module is refused.
Song* createSong(const ModuleSource* source);
bool readExtendedModule(Song* song, ModuleStream* stream);

}  // namespace zym::detail
