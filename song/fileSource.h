// A module source that serves a file from disk, for the command-line tools.
#pragma once

#include <cstdint>

namespace zym::detail {

// Installs the five file-source operations over the file at path. Gives false,
// and leaves no source installed, when the file cannot be opened for reading
// or is too large (2 GiB or more) for the sources' 32-bit positions.
bool installFileSource(const char* path);

}  // namespace zym::detail
