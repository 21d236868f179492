// How the mixer reads a sample's value between two of its frames.
#pragma once

#include <cstdint>

namespace zym::detail {

enum class InterpolationMode : uint8_t {
    NEAREST,  // the frame at the position's whole part
    LINEAR,   // the straight line between that frame and the next
    CUBIC,    // the 4-point cubic (Catmull-Rom) through the frames around it
    SINC,     // the windowed sinc over 16 frames (mixer/sincTable.h)
};

constexpr int INTERPOLATION_MODES = 4;

}  // namespace zym::detail
