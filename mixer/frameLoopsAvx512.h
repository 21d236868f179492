// The frame loops for AVX-512 (F, BW, DQ and VL), chosen at run time where
// the processor and the operating system have it, in exactly the roundings
// of the plain loops (mixer/frameLoops.h): linear interpolation eight frames
// per pass, the steady cubic loop sixteen and the steady sinc loop eight,
// and the 16-bit conversion; the rest (nearest interpolation, the ramped
// cubic and sinc loops, and steps too long for a pass's reads to fit the
// loops' windows) are the AVX2 loops. The build itself needs no AVX-512.
#pragma once

#include "mixer/frameLoops.h"

namespace zym::detail {

// Null where the build has no AVX-512 code (not an x86-64 build).
const FrameLoops* avx512FrameLoops();

}  // namespace zym::detail
