// The memory source: serves an image in memory through the five operations,
// keeping every copy inside the image.
#include "song/memorySource.h"

#include <cstdlib>
#include <cstring>

#include "song/moduleSource.h"

namespace zym::detail {

// Each open allocates its own handle, so streams over the same image keep separate read positions.
void* memorySourceOpen(const ModuleSource* image) {
    auto* source = static_cast<MemorySource*>(std::calloc(1, sizeof(MemorySource)));
    if (source == nullptr) return nullptr;
    source->size = image->originSize;
    source->position = 0;
    source->data = static_cast<const uint8_t*>(image->origin);
    return source;
}

void memorySourceClose(void* handle) {
    std::free(handle);
}

int32_t memorySourceRead(void* destination, int32_t count, void* handle) {
    auto* source = static_cast<MemorySource*>(handle);
    if (count < 0) count = 0;
    // The sum is made in 64 bits so that a large count cannot overflow it. With size 10 and
    // position 8, a count of 5 becomes 2; at position 10 it becomes 0.
    if (static_cast<int64_t>(source->position) + count >= source->size) {
        count = source->size - source->position;
    }
    // An empty source may have null data; its count is 0 here, so memcpy is not called.
    if (count > 0) std::memcpy(destination, source->data + source->position, static_cast<size_t>(count));
    source->position += count;
    return count;
}

void memorySourceSeek(void* handle, int32_t offset, int32_t origin) {
    auto* source = static_cast<MemorySource*>(handle);
    // The result stays within 0 to size, so the bytes left that memorySourceRead works out cannot
    // be negative.
    source->position = seekedPosition(source->position, source->size, offset, origin);
}

int32_t memorySourceTell(void* handle) {
    return static_cast<MemorySource*>(handle)->position;
}

ModuleSource memorySourceOver(const uint8_t* data, int32_t size) {
    ModuleSource source = {};
    source.origin = data;
    // Null data gets size 0 whatever the caller passed, so reads end before touching the pointer.
    source.originSize = (data == nullptr || size < 0) ? 0 : size;
    installModuleSource(&source, memorySourceOpen, memorySourceClose, memorySourceRead, memorySourceSeek,
                        memorySourceTell);
    return source;
}

}  // namespace zym::detail
