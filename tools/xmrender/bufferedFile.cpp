/*
 * Gathers writes in memory and passes them to the descriptor in large blocks. The buffer holds the
 * bytes that belong at bufferStart onwards, while position is where the next read or write
 * happens. The first error is kept and makes later writes and flushes fail. The owner must flush
 * at the end and close the descriptor itself.
 */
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
        // A write of 0 bytes sets no errno and would repeat forever, so it counts as EIO.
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
    // The buffer never grows past this size and clear keeps the memory, so gathering does not
    // reallocate.
    file->buffer.reserve(WRITE_BLOCK_BYTES);
}

bool flushBuffered(BufferedFile* file) {
    if (file->error != 0) return false;
    bool written = writeAll(file, file->buffer.data(), file->buffer.size(), file->bufferStart);
    file->bufferStart += static_cast<int64_t>(file->buffer.size());
    file->buffer.clear();
    return written;
}

// A write that does not continue the gathered bytes starts a new gathering.
bool writeBuffered(BufferedFile* file, const void* data, size_t bytes) {
    if (file->error != 0) return false;
    // After 1000 bytes from the start and a seek to 0, the gathered end is 1000 but position is 0:
    // the 1000 bytes go out first, then gathering restarts at 0.
    if (file->position != file->bufferStart + static_cast<int64_t>(file->buffer.size())) {
        if (!flushBuffered(file)) return false;
        file->bufferStart = file->position;
    }
    const uint8_t* next = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        if (file->buffer.size() == WRITE_BLOCK_BYTES && !flushBuffered(file)) return false;
        size_t piece = std::min(bytes, WRITE_BLOCK_BYTES - file->buffer.size());
        file->buffer.insert(file->buffer.end(), next, next + piece);
        next += piece;
        bytes -= piece;
        file->position += static_cast<int64_t>(piece);
    }
    // Rewriting earlier bytes, such as a header, leaves the length as it was.
    file->length = std::max(file->length, file->position);
    return true;
}

bool seekBuffered(BufferedFile* file, int64_t position) {
    if (!file->seekable || position < 0) return false;
    // Nothing is flushed here; the next write notices that position has moved.
    file->position = position;
    return true;
}

int64_t readBuffered(BufferedFile* file, void* data, size_t bytes) {
    // Gathered bytes must reach the file first, or pread would miss them.
    if (!file->seekable || !flushBuffered(file)) return -1;
    ssize_t count;
    do {
        count = pread(file->fd, data, bytes, file->position);
    } while (count < 0 && errno == EINTR);
    if (count < 0) return -1;
    file->position += count;
    return count;
}
