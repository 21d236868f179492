// The frame loops for AVX2, chosen at run time where the processor has it:
// four frames per pass (the steady loop eight), in exactly the roundings of
// the plain loops (mixer/frameLoops.h). The build itself needs no AVX2.
#pragma once

#include "mixer/frameLoops.h"

namespace zym::detail {

// Null where the build has no AVX2 code (not an x86-64 build).
extern const FrameLoops* const avx2FrameLoops;

}  // namespace zym::detail
