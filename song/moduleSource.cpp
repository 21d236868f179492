// The five source slots and the stream layer that forwards to them.
#include "song/moduleSource.h"

#include <cstdlib>

namespace zym::detail {

namespace {

SourceOpen openSlot = nullptr;
SourceClose closeSlot = nullptr;
SourceRead readSlot = nullptr;
SourceSeek seekSlot = nullptr;
SourceTell tellSlot = nullptr;

}  // namespace

void installModuleSource(SourceOpen open, SourceClose close, SourceRead read, SourceSeek seek, SourceTell tell) {
    const bool complete = open && close && read && seek && tell;
    openSlot = complete ? open : nullptr;
    closeSlot = complete ? close : nullptr;
    readSlot = complete ? read : nullptr;
    seekSlot = complete ? seek : nullptr;
    tellSlot = complete ? tell : nullptr;
}

bool moduleSourceInstalled() {
    return openSlot && closeSlot && readSlot && seekSlot && tellSlot;
}

ModuleStream* openModuleStream() {
    if (!moduleSourceInstalled()) return nullptr;
    auto* stream = static_cast<ModuleStream*>(std::calloc(1, sizeof(ModuleStream)));
    if (stream == nullptr) return nullptr;
    stream->handle = openSlot("!");
    if (stream->handle == nullptr) {
        std::free(stream);
        return nullptr;
    }
    return stream;
}

void closeModuleStream(ModuleStream* stream) {
    if (stream == nullptr) return;
    if (closeSlot) closeSlot(stream->handle);
    std::free(stream);
}

int32_t streamRead(void* destination, int32_t count, ModuleStream* stream) {
    if (stream == nullptr || readSlot == nullptr) return 0;
    return readSlot(destination, count, stream->handle);
}

void streamSeek(ModuleStream* stream, int32_t offset, int32_t origin) {
    if (stream == nullptr || seekSlot == nullptr) return;
    seekSlot(stream->handle, offset, origin);
}

int32_t streamTell(ModuleStream* stream) {
    if (stream == nullptr || tellSlot == nullptr) return 0;
    return tellSlot(stream->handle);
}

int32_t seekedPosition(int32_t position, int32_t size, int32_t offset, int32_t origin) {
    int64_t target = position;
    const int32_t from = origin & 0xFF;
    if (from == 0) target = offset;
    if (from == 1) target = int64_t(position) + offset;
    if (from == 2) target = int64_t(size) + offset;
    if (target < 0) return 0;
    return target > size ? size : static_cast<int32_t>(target);
}

}  // namespace zym::detail
