// The pluggable source of module bytes: five operations held in five global
// slots, and the thin stream layer the reader uses on top of them.
#pragma once

#include <cstdint>

namespace zym::detail {

using SourceOpen = void* (*)(const char* name);
using SourceClose = void (*)(void* handle);
using SourceRead = int32_t (*)(void* destination, int32_t count, void* handle);
using SourceSeek = void (*)(void* handle, int32_t offset, int32_t origin);
using SourceTell = int32_t (*)(void* handle);

// Stores the five operations; if any is null, clears all five instead.
void installModuleSource(SourceOpen open, SourceClose close, SourceRead read, SourceSeek seek, SourceTell tell);

// True when all five slots are set.
bool moduleSourceInstalled();

struct ModuleStream {
    void* handle;
};

ModuleStream* openModuleStream();
void closeModuleStream(ModuleStream* stream);
int32_t streamRead(void* destination, int32_t count, ModuleStream* stream);
void streamSeek(ModuleStream* stream, int32_t offset, int32_t origin);
int32_t streamTell(ModuleStream* stream);

// Where a seek leaves a source of size bytes that stands at position: origin
// 0 counts offset from the start, 1 from position, 2 from the end (only the
// low 8 bits of origin count; any other origin stays put), and the result is
// held inside 0..size so that no later copy can leave the source's bytes.
int32_t seekedPosition(int32_t position, int32_t size, int32_t offset, int32_t origin);

}  // namespace zym::detail
