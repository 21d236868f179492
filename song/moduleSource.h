// The pluggable source of module bytes: five operations held in five global
// slots, and the thin stream layer the reader uses on top of them.
#pragma once

#include <cstdint>

using SourceOpen = void* (*)(const char* name);
using SourceClose = void (*)(void* handle);
using SourceRead = int32_t (*)(void* destination, int32_t count, void* handle);
using SourceSeek = void (*)(void* handle, int32_t offset, int32_t origin);
using SourceTell = int32_t (*)(void* handle);

// Stores the five operations; if any is null, clears all five instead.
void installModuleSource(SourceOpen open, SourceClose close, SourceRead read,
                         SourceSeek seek, SourceTell tell);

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
