#include "tools/xmrender/bufferedFile.h"

#include <fcntl.h>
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

// Reserves disk space up to at least end before bytes are written there,
// once the file is long enough. A file system that refuses a reservation (one
// without them, or a disk near full) gets none after it: the writes
// themselves then say what is wrong.
void reserveDiskAhead(BufferedFile* file, int64_t end) {
    if (!file->reservingDisk) return;
    if (file->diskReserved == 0) {
        if (file->length < DISK_RESERVE_START) return;
        file->diskReserved = file->length;
    }
    while (end > file->diskReserved) {
        const int64_t bytes = std::min(file->diskReserved, DISK_RESERVE_MOST);
        if (fallocate(file->fd, FALLOC_FL_KEEP_SIZE, file->diskReserved, bytes) != 0) {
            file->reservingDisk = false;
            return;
        }
        file->diskReserved += bytes;
    }
}

// As writeAll, reserving the disk space first.
bool writeReserved(BufferedFile* file, const uint8_t* data, size_t bytes, int64_t offset) {
    reserveDiskAhead(file, offset + static_cast<int64_t>(bytes));
    return writeAll(file, data, bytes, offset);
}

}  // namespace

void attachBufferedFile(BufferedFile* file, int fd, bool seekable) {
    *file = BufferedFile{};
    file->fd = fd;
    file->seekable = seekable;
    file->reservingDisk = seekable;
    file->buffer.reset(new uint8_t[WRITE_BLOCK_BYTES + RESERVE_BYTES]);
}

bool flushBuffered(BufferedFile* file) {
    if (file->error != 0) return false;
    bool written = writeReserved(file, file->buffer.get(), file->gathered, file->bufferStart);
    file->bufferStart += static_cast<int64_t>(file->gathered);
    file->gathered = 0;
    return written;
}

// Cutting the file at its own length frees the blocks reserved past it.
bool trimBuffered(BufferedFile* file) {
    if (file->error != 0) return false;
    if (file->diskReserved == 0 || ftruncate(file->fd, file->length) == 0) return true;
    file->error = errno;
    return false;
}

bool writeBuffered(BufferedFile* file, const void* data, size_t bytes) {
    const uint8_t* next = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        size_t piece = std::min(bytes, RESERVE_BYTES);
        uint8_t* room = reserveBuffered(file, piece);
        if (room == nullptr) return false;
        std::memcpy(room, next, piece);
        if (!commitBuffered(file, piece)) return false;
        next += piece;
        bytes -= piece;
    }
    return file->error == 0;
}

// A reservation that does not continue the gathered bytes starts a new
// gathering. Fewer than WRITE_BLOCK_BYTES are gathered between calls, so the
// room always fits.
uint8_t* reserveBuffered(BufferedFile* file, size_t bytes) {
    if (file->error != 0 || bytes > RESERVE_BYTES) return nullptr;
    if (file->position != file->bufferStart + static_cast<int64_t>(file->gathered)) {
        if (!flushBuffered(file)) return nullptr;
        file->bufferStart = file->position;
    }
    return file->buffer.get() + file->gathered;
}

// A full block goes out whole and the bytes past it move to the front: the
// file is written in pieces of exactly WRITE_BLOCK_BYTES at multiples of it,
// which the kernel takes in whole pages (a piece that ends inside a page
// costs it about a fifth more).
bool commitBuffered(BufferedFile* file, size_t bytes) {
    file->gathered += bytes;
    file->position += static_cast<int64_t>(bytes);
    file->length = std::max(file->length, file->position);
    if (file->gathered < WRITE_BLOCK_BYTES) return true;
    uint8_t* start = file->buffer.get();
    bool written = writeReserved(file, start, WRITE_BLOCK_BYTES, file->bufferStart);
    file->gathered -= WRITE_BLOCK_BYTES;
    file->bufferStart += static_cast<int64_t>(WRITE_BLOCK_BYTES);
    std::memmove(start, start + WRITE_BLOCK_BYTES, file->gathered);
    return written;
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
