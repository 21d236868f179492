// The memory source: serves an image in memory through the five operations,
// keeping every copy inside the image.
#include "song/memorySource.h"

#include <cstdlib>
#include <cstring>

#include "assets/module/embeddedModule.h"
#include "song/moduleSource.h"

namespace {

// The image that the next open serves.
const uint8_t* imageData = nullptr;
int32_t imageSize = 0;

// Limits a position to the image: not before its start, not past its end.
int32_t clampPosition(int64_t position, int32_t size) {
    if (position < 0) return 0;
    return position > size ? size : static_cast<int32_t>(position);
}

} // namespace

void* memorySourceOpen(const char*) {
    auto* source = static_cast<MemorySource*>(std::calloc(1, sizeof(MemorySource)));
    if (source == nullptr) return nullptr;
    source->size = imageSize;
    source->position = 0;
    source->data = imageData;
    return source;
}

void memorySourceClose(void* handle) { std::free(handle); }

int32_t memorySourceRead(void* destination, int32_t count, void* handle) {
    auto* source = static_cast<MemorySource*>(handle);
    if (count < 0) count = 0;
    if (static_cast<int64_t>(source->position) + count >= source->size) {
        count = source->size - source->position;
    }
    if (count > 0) std::memcpy(destination, source->data + source->position, count);
    source->position += count;
    return count;
}

void memorySourceSeek(void* handle, int32_t offset, int32_t origin) {
    auto* source = static_cast<MemorySource*>(handle);
    int64_t position = source->position;
    switch (origin & 0xFF) {
    case 0: position = offset; break;
    case 1: position += offset; break;
    case 2: position = static_cast<int64_t>(source->size) + offset; break;
    default: break;
    }
    source->position = clampPosition(position, source->size);
}

int32_t memorySourceTell(void* handle) { return static_cast<MemorySource*>(handle)->position; }

void installMemorySourceOver(const uint8_t* data, int32_t size) {
    imageData = data;
    imageSize = (data == nullptr || size < 0) ? 0 : size;
    installModuleSource(memorySourceOpen, memorySourceClose, memorySourceRead,
                        memorySourceSeek, memorySourceTell);
}

void installMemorySource() { installMemorySourceOver(embeddedModule, embeddedModuleSize); }
