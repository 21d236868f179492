// A module source that serves a file from disk, for the command-line tools.
#pragma once

#include <cstdint>

#include "song/moduleSource.h"

namespace zym::detail {

// Installs the five file-source operations in source, serving the file at
// path (which must outlive every stream opened on it). Gives false, and
// leaves source uninstalled, when the file cannot be opened for reading or
// is too large (2 GiB or more) for the sources' 32-bit positions.
bool installFileSource(ModuleSource* source, const char* path);

}  // namespace zym::detail
