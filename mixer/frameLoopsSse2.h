// The frame loops for SSE2, which every x86-64 processor has: two frames per
// pass (cubic and sinc four), in exactly the roundings of the plain loops
// (mixer/frameLoops.h).
#pragma once

#include "mixer/frameLoops.h"

namespace zym::detail {

// Null where the build has no SSE2 (not an x86-64 build).
extern const FrameLoops* const sse2FrameLoops;

}  // namespace zym::detail
