// The source record and the stream layer that forwards to its operations.
#include "song/moduleSource.h"

#include <cstdlib>

namespace zym::detail {

// The operations go in as a full set or not at all: a single null argument clears all five, which
// is also how a source is uninstalled. The origin fields are left alone.
void installModuleSource(ModuleSource* source, SourceOpen open, SourceClose close, SourceRead read,
                         SourceSeek seek, SourceTell tell) {
    const bool complete = open && close && read && seek && tell;
    source->open = complete ? open : nullptr;
    source->close = complete ? close : nullptr;
    source->read = complete ? read : nullptr;
    source->seek = complete ? seek : nullptr;
    source->tell = complete ? tell : nullptr;
}

bool moduleSourceInstalled(const ModuleSource* source) {
    return source && source->open && source->close && source->read && source->seek && source->tell;
}

ModuleStream* openModuleStream(const ModuleSource* source) {
    if (!moduleSourceInstalled(source)) return nullptr;
    auto* stream = static_cast<ModuleStream*>(std::calloc(1, sizeof(ModuleStream)));
    if (stream == nullptr) return nullptr;
    // The stream keeps the pointer, not a copy, so source must stay in place and installed until
    // closeModuleStream has run.
    stream->source = source;
    stream->handle = source->open(source);
    if (stream->handle == nullptr) {
        // With no handle there is nothing for the source to close; only the stream record is
        // released.
        std::free(stream);
        return nullptr;
    }
    return stream;
}

void closeModuleStream(ModuleStream* stream) {
    if (stream == nullptr) return;
    if (stream->source->close) stream->source->close(stream->handle);
    std::free(stream);
}

// A null stream reads as 0 bytes, just like the end of the data.
int32_t streamRead(void* destination, int32_t count, ModuleStream* stream) {
    if (stream == nullptr || stream->source->read == nullptr) return 0;
    return stream->source->read(destination, count, stream->handle);
}

void streamSeek(ModuleStream* stream, int32_t offset, int32_t origin) {
    if (stream == nullptr || stream->source->seek == nullptr) return;
    stream->source->seek(stream->handle, offset, origin);
}

int32_t streamTell(ModuleStream* stream) {
    if (stream == nullptr || stream->source->tell == nullptr) return 0;
    return stream->source->tell(stream->handle);
}

int32_t seekedPosition(int32_t position, int32_t size, int32_t offset, int32_t origin) {
    int64_t target = position;
    // Only the low byte selects the base: 0 the start, 1 the current position, 2 the end. With
    // another value the offset is ignored and the position stays.
    const int32_t from = origin & 0xFF;
    if (from == 0) target = offset;
    // The 64-bit sum cannot overflow before it is clamped. With size 100 and position 90, offset
    // 20 gives 110, returned as 100.
    if (from == 1) target = int64_t(position) + offset;
    if (from == 2) target = int64_t(size) + offset;
    if (target < 0) return 0;
    return target > size ? size : static_cast<int32_t>(target);
}

}  // namespace zym::detail
