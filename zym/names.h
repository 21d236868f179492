// The names a module stores (title, tracker, instruments, samples) as UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace zym::detail {

// The name in the size bytes at bytes, up to the first zero byte, decoded as
// code page 437 when trackerName (20 bytes, as stored) says FastTracker 2
// wrote the file, else as Latin-1; control characters become spaces and
// trailing spaces are removed.
std::string decodeName(const char* bytes, std::size_t size, const char* trackerName);

}  // namespace zym::detail
