// Little-endian values from the module stream. Every read zero-fills its
// destination first, so that a read past the end of the module gives zeros.
#pragma once

#include <cstdint>

namespace zym::detail {

struct ModuleStream;

// Reads count bytes; false when the module ended before all of them.
bool readBytes(void* destination, int32_t count, ModuleStream* stream);
uint8_t readU8(ModuleStream* stream);
uint16_t readU16(ModuleStream* stream);
uint32_t readU32(ModuleStream* stream);
// Seeks to an absolute position, held inside the 32-bit range of the source.
void seekTo(ModuleStream* stream, int64_t position);
// Moves count bytes forward from the current position.
void skipBytes(ModuleStream* stream, int32_t count);

}  // namespace zym::detail
