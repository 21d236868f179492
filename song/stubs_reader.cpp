// Placeholder until the module source and reader land.
#include "song/memorySource.h"
#include "song/moduleSource.h"
#include "song/xmReader.h"

// Discards the operations, so moduleSourceInstalled stays false whatever is passed in.
void installModuleSource(SourceOpen, SourceClose, SourceRead, SourceSeek, SourceTell) {}
bool moduleSourceInstalled() { return false; }
// Gives null, the same result as opening with no source installed.
ModuleStream* openModuleStream() { return nullptr; }
void closeModuleStream(ModuleStream*) {}
int32_t streamRead(void*, int32_t, ModuleStream*) { return 0; }
void streamSeek(ModuleStream*, int32_t, int32_t) {}
int32_t streamTell(ModuleStream*) { return 0; }
Song* createSong() { return nullptr; }
bool readExtendedModule(Song*, ModuleStream*) { return false; }
// Keeps the result rule, false only for a null song, but releases nothing.
bool freeSong(Song* song) { return song != nullptr; }
void installMemorySource() {}
