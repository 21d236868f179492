// A write-behind buffer in front of a file descriptor: writes that follow
// one another are gathered and reach the file in whole blocks of
// WRITE_BLOCK_BYTES (the last one shorter), so a long render costs a few
// hundred system calls, not one per 20 ms of audio. A seek (a header
// rewritten at the end) flushes what was gathered. The first failure is kept with its errno for the message.
//
// The buffer's memory is left untouched until bytes are gathered in it, so a
// short render pays only for the pages it fills. A page's first touch is dear
// (on a virtual machine above all), so the buffer is no larger than writes
// need to be cheap: 256 KiB pieces cost the kernel hardly more than 1 MiB
// ones, and a 16 s song renders about 15 % sooner than through 1 MiB.
//
// Once a file holds DISK_RESERVE_START bytes, its disk space is reserved
// ahead of the writes without changing its length, each time as much as it
// holds (at most DISK_RESERVE_MOST): the file system then has much less to do
// per page written (a 20 MB render is written in about a third less time).
// trimBuffered gives back what the writes did not use; giving back costs a
// little, which a file of a few megabytes does not earn back, so a short
// render reserves nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr size_t WRITE_BLOCK_BYTES = size_t(1) << 18;
// The most bytes one reservation may take.
constexpr size_t RESERVE_BYTES = size_t(1) << 16;
// The file length from which disk space is reserved, and the most reserved at a time.
constexpr int64_t DISK_RESERVE_START = int64_t(2) << 20;
constexpr int64_t DISK_RESERVE_MOST = int64_t(8) << 20;

struct BufferedFile {
    int fd = -1;
    bool seekable = false;              // a file (seek and read allowed), not a pipe
    std::unique_ptr<uint8_t[]> buffer;  // WRITE_BLOCK_BYTES + RESERVE_BYTES, allocated uninitialised
    size_t gathered = 0;                // bytes in buffer, not yet written
    int64_t bufferStart = 0;            // file offset of buffer[0]
    int64_t position = 0;               // where the next write or read goes
    int64_t length = 0;                 // the file's length, gathered bytes included
    int64_t diskReserved = 0;           // the file's disk space is reserved up to here (0: none yet)
    bool reservingDisk = false;         // seekable, and the file system has taken every reservation
    int error = 0;                      // errno of the first failure; 0 while all is well
};

// Puts file in front of fd (which it does not own) at offset 0.
void attachBufferedFile(BufferedFile* file, int fd, bool seekable);

// Writes bytes at the position; false (with file->error set) on a failure.
bool writeBuffered(BufferedFile* file, const void* data, size_t bytes);

// Room for bytes (at most RESERVE_BYTES) at the position, in the buffer, for
// a caller that makes its bytes in place; commitBuffered then counts them as
// written. Null or false (with file->error set) on a failure.
uint8_t* reserveBuffered(BufferedFile* file, size_t bytes);
bool commitBuffered(BufferedFile* file, size_t bytes);

// Moves the position of a seekable file; false for a negative position.
bool seekBuffered(BufferedFile* file, int64_t position);

// Reads up to bytes at the position of a seekable file; the count read, or
// -1 on a failure.
int64_t readBuffered(BufferedFile* file, void* data, size_t bytes);

// Writes out what is gathered; false (with file->error set) on a failure.
bool flushBuffered(BufferedFile* file);

// Gives back the disk space reserved past the file's end, once everything is
// written; false (with file->error set) on a failure.
bool trimBuffered(BufferedFile* file);
