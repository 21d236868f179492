// The pluggable source of module bytes: five operations and what they serve,
// held in one record per load, and the thin stream layer the reader uses on
// top of them.
#pragma once

#include <cstdint>

namespace zym::detail {

struct ModuleSource;

using SourceOpen = void* (*)(const ModuleSource* source);
using SourceClose = void (*)(void* handle);
using SourceRead = int32_t (*)(void* destination, int32_t count, void* handle);
using SourceSeek = void (*)(void* handle, int32_t offset, int32_t origin);
using SourceTell = int32_t (*)(void* handle);

// The five operations, and what open is to serve: a memory source's image
// (origin, originSize bytes), a file source's path (origin). The record is
// the caller's; what origin points at must outlive every stream opened on it.
struct ModuleSource {
    SourceOpen open;
    SourceClose close;
    SourceRead read;
    SourceSeek seek;
    SourceTell tell;
    const void* origin;
    int32_t originSize;
};

// Stores the five operations in source; if any is null, clears all five
// instead. What the source serves (origin, originSize) is left alone.
void installModuleSource(ModuleSource* source, SourceOpen open, SourceClose close, SourceRead read,
                         SourceSeek seek, SourceTell tell);

// True when all five operations of source are set (false for null).
bool moduleSourceInstalled(const ModuleSource* source);

struct ModuleStream {
    const ModuleSource* source;
    void* handle;
};

// Opens a stream on an installed source; null when it is not installed or
// its open fails.
ModuleStream* openModuleStream(const ModuleSource* source);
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
