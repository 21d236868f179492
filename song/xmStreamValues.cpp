// Little-endian values from the module stream; reads past the end give zeros.
#include "song/xmStreamValues.h"

#include <cstring>

#include "song/moduleSource.h"

namespace zym::detail {

// Builds integers byte by byte on readBytes, so the host's byte order does not matter; the integer
// readers drop its result, and only a direct readBytes call reports a short read.
bool readBytes(void* destination, int32_t count, ModuleStream* stream) {
    // A negative count would become a huge size_t in the memset.
    if (count <= 0) return true;
    std::memset(destination, 0, static_cast<size_t>(count));
    return streamRead(destination, count, stream) >= count;
}

uint8_t readU8(ModuleStream* stream) {
    uint8_t byte = 0;
    readBytes(&byte, 1, stream);
    return byte;
}

uint16_t readU16(ModuleStream* stream) {
    uint8_t bytes[2];
    readBytes(bytes, 2, stream);
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t readU32(ModuleStream* stream) {
    uint8_t bytes[4];
    readBytes(bytes, 4, stream);
    // Widening before the shift keeps a high top byte out of int's sign bit: 01 02 00 80 gives
    // 0x80000201.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void seekTo(ModuleStream* stream, int64_t position) {
    if (position < 0) position = 0;
    // Without this cap the narrowing cast could turn a large position negative.
    if (position > INT32_MAX) position = INT32_MAX;
    streamSeek(stream, static_cast<int32_t>(position), 0);
}

void skipBytes(ModuleStream* stream, int32_t count) {
    streamSeek(stream, count, 1);
}

}  // namespace zym::detail
