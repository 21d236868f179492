#include "audio/mixer.h"

#include <cmath>

void convertToPcm16(int16_t* out, const float* in, int32_t frames) {
    if (frames <= 0 || out == nullptr || in == nullptr) return;
    const int64_t count = 2 * int64_t{frames};
    for (int64_t i = 0; i < count; ++i) {
        // Round to nearest, ties to even (the default rounding mode), then clip.
        const float rounded = std::nearbyint(in[i]);
        if (rounded >= 32767.0f)
            out[i] = 32767;
        else if (rounded > -32768.0f)
            out[i] = static_cast<int16_t>(rounded);
        else
            out[i] = -32768;
    }
}
