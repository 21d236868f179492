#include "tools/xmrender/bufferedFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Writes all bytes at offset (or at the descriptor's own position when the
// file cannot seek), through partial writes and interruptions.
bool writeAll(BufferedFile* file, const uint8_t* data, size_t bytes, int64_t offset) {
    while (bytes > 0) {
        ssize_t written = file->seekable ? pwrite(file->fd, data, bytes, offset) : write(file->fd, data, bytes);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (file->error == 0) file->error = written < 0 ? errno : EIO;
            return false;
        }
        data += written;
        bytes -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

}  // namespace

void attachBufferedFile(BufferedFile* file, int fd, bool seekable) {
    *file = BufferedFile{};
    file->fd = fd;
    file->seekable = seekable;
    file->buffer.reset(new uint8_t[WRITE_BLOCK_BYTES]);
}

bool flushBuffered(BufferedFile* file) {
    if (file->error != 0) return false;
    bool written = writeAll(file, file->buffer.get(), file->gathered, file->bufferStart);
    file->bufferStart += static_cast<int64_t>(file->gathered);
    file->gathered = 0;
    return written;
}

// A write that does not continue the gathered bytes starts a new gathering.
bool writeBuffered(BufferedFile* file, const void* data, size_t bytes) {
    const uint8_t* next = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        size_t piece = std::min(bytes, WRITE_BLOCK_BYTES);
        uint8_t* room = reserveBuffered(file, piece);
        if (room == nullptr) return false;
        std::memcpy(room, next, piece);
        commitBuffered(file, piece);
        next += piece;
        bytes -= piece;
    }
    return file->error == 0;
}

// The gathered bytes go out first when the room would not follow them or
// not fit after them.
uint8_t* reserveBuffered(BufferedFile* file, size_t bytes) {
    if (file->error != 0 || bytes > WRITE_BLOCK_BYTES) return nullptr;
    if (file->position != file->bufferStart + static_cast<int64_t>(file->gathered) ||
        file->gathered + bytes > WRITE_BLOCK_BYTES) {
        if (!flushBuffered(file)) return nullptr;
        file->bufferStart = file->position;
    }
    return file->buffer.get() + file->gathered;
}

void commitBuffered(BufferedFile* file, size_t bytes) {
    file->gathered += bytes;
    file->position += static_cast<int64_t>(bytes);
    file->length = std::max(file->length, file->position);
}

bool seekBuffered(BufferedFile* file, int64_t position) {
    if (!file->seekable || position < 0) return false;
    file->position = position;
    return true;
}

int64_t readBuffered(BufferedFile* file, void* data, size_t bytes) {
    if (!file->seekable || !flushBuffered(file)) return -1;
    ssize_t count;
    do {
        count = pread(file->fd, data, bytes, file->position);
    } while (count < 0 && errno == EINTR);
    if (count < 0) return -1;
    file->position += count;
    return count;
}
