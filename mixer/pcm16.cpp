/*
 * Passes the stereo floats to the active instruction set's conversion loop.
 */
#include "mixer/pcm16.h"

#include "mixer/frameLoops.h"
#include "mixer/mixerIsa.h"

namespace zym::detail {

void convertToPcm16(int16_t* out, const float* in, int32_t frames) {
    if (frames <= 0 || out == nullptr || in == nullptr) return;
    // Widened before doubling, as 2^30 frames would overflow 32 bits.
    activeFrameLoops().convert(out, in, 2 * int64_t{frames});
}

}  // namespace zym::detail
