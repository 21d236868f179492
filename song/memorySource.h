// The module source over a byte image in memory: any buffer a program, tool
// or test provides (the intro's own image is installed by
// assets/module/embeddedSource.h).
#pragma once

#include <cstdint>

#include "song/moduleSource.h"

namespace zym::detail {

// The handle of the memory source: the image and the read position.
struct MemorySource {
    int32_t size;
    int32_t position;
    const uint8_t* data;
};

// The memory source over size bytes at data (a negative size counts as 0).
// The buffer is not copied: it must outlive every stream opened on it.
ModuleSource memorySourceOver(const uint8_t* data, int32_t size);

// The five operations, as installed; exposed for the source's own tests.
void* memorySourceOpen(const ModuleSource* source);
void memorySourceClose(void* handle);
int32_t memorySourceRead(void* destination, int32_t count, void* handle);
void memorySourceSeek(void* handle, int32_t offset, int32_t origin);
int32_t memorySourceTell(void* handle);

}  // namespace zym::detail
