// The module source over the intro's own song, the image compiled into the
// program. Kept out of the replayer library: only the programs that play
// that song link it (zym_module_image).
#pragma once

#include "song/moduleSource.h"

// The memory source over the embedded module image.
zym::detail::ModuleSource embeddedModuleSource();
