// The conversion of the float mix into the 16-bit PCM the device plays.
#pragma once

#include <cstdint>

namespace zym::detail {

// Rounds (ties to even) and clips 2 x frames floats into 16-bit PCM.
void convertToPcm16(int16_t* out, const float* in, int32_t frames);

}  // namespace zym::detail
