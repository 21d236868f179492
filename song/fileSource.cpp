// The file source: the five operations over a file read through stdio, with
// the same bounds as the memory source (positions held inside the file). The
// reader reads field by field; the stream is its own, so its reads take no
// lock.
#include "song/fileSource.h"

#include <cstdio>
#include <cstdlib>

#include "song/moduleSource.h"

namespace zym::detail {

namespace {

// What one open handle owns: the stdio file and its measured size. The position mirrors stdio's
// own and stays within 0..size, so bounds checks and tell need no stdio call.
struct FileSource {
    std::FILE* file;
    int32_t size;
    int32_t position;
};

// The longest way forward that a seek reads past instead of seeking.
constexpr int32_t SKIP_BY_READING = 4096;

// Opens path and measures it; null when it cannot be read or is too large.
std::FILE* openMeasured(const char* path, int32_t* size) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    // Stays -1 when the seek fails, so the one check below covers a failed seek, a failed ftell
    // and a file too long for int32_t. That check also rewinds, which reads rely on to start at
    // byte 0.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length < 0 || length > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    *size = static_cast<int32_t>(length);
    return file;
}

void* fileSourceOpen(const ModuleSource* path) {
    int32_t size = 0;
    std::FILE* file = openMeasured(static_cast<const char*>(path->origin), &size);
    if (file == nullptr) return nullptr;
    auto* source = static_cast<FileSource*>(std::calloc(1, sizeof(FileSource)));
    if (source == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    source->file = file;
    source->size = size;
    return source;
}

void fileSourceClose(void* handle) {
    auto* source = static_cast<FileSource*>(handle);
    std::fclose(source->file);
    std::free(source);
}

int32_t fileSourceRead(void* destination, int32_t count, void* handle) {
    auto* source = static_cast<FileSource*>(handle);
    if (count < 0) count = 0;
    if (static_cast<int64_t>(source->position) + count >= source->size) {
        count = source->size - source->position;
    }
    const size_t copied = count > 0 ? fread_unlocked(destination, 1, static_cast<size_t>(count), source->file) : 0;
    source->position += static_cast<int32_t>(copied);
    return static_cast<int32_t>(copied);
}

// Skips up to count bytes by reading them: stdio serves them from its
// buffer, where a seek would cost a system call (the reader seeks past every
// name and to every header's end, mostly where it already is).
void skipByReading(FileSource* source, int32_t count) {
    char scratch[512];
    while (count > 0) {
        const size_t piece = count < static_cast<int32_t>(sizeof scratch) ? static_cast<size_t>(count)
                                                                          : sizeof scratch;
        const size_t copied = fread_unlocked(scratch, 1, piece, source->file);
        source->position += static_cast<int32_t>(copied);
        count -= static_cast<int32_t>(copied);
        if (copied < piece) return;
    }
}

// A short way forward is read past; any other seek goes to stdio.
void fileSourceSeek(void* handle, int32_t offset, int32_t origin) {
    auto* source = static_cast<FileSource*>(handle);
    const int32_t position = seekedPosition(source->position, source->size, offset, origin);
    if (position >= source->position && position - source->position <= SKIP_BY_READING) {
        skipByReading(source, position - source->position);
        if (source->position == position) return;
    }
    if (std::fseek(source->file, static_cast<long>(position), SEEK_SET) == 0) {
        source->position = position;
    }
}

int32_t fileSourceTell(void* handle) {
    return static_cast<FileSource*>(handle)->position;
}

}  // namespace

bool installFileSource(ModuleSource* source, const char* path) {
    installModuleSource(source, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (path == nullptr) return false;
    int32_t size = 0;
    std::FILE* probe = openMeasured(path, &size);
    if (probe == nullptr) return false;
    std::fclose(probe);
    source->origin = path;
    installModuleSource(source, fileSourceOpen, fileSourceClose, fileSourceRead, fileSourceSeek, fileSourceTell);
    return true;
}

}  // namespace zym::detail
