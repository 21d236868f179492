// Builds a Song from the installed module source (freeSong, in
// song/songRelease.h, releases it).
#pragma once

namespace zym::detail {

struct Song;
struct ModuleStream;

Song* createSong();
bool readExtendedModule(Song* song, ModuleStream* stream);

}  // namespace zym::detail
