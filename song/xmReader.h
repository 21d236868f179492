// Builds a Song from the installed module source, and releases it.
#pragma once

struct Song;
struct ModuleStream;

Song* createSong();
bool readExtendedModule(Song* song, ModuleStream* stream);
bool freeSong(Song* song);
