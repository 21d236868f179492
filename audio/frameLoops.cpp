#include "audio/frameLoops.h"

namespace {

// The interpolated sample value at a 32.32 position, in double precision;
// t keeps the top 31 bits of the fraction.
inline double interpolate(const int16_t* data, uint64_t position) {
    const int32_t whole = static_cast<int32_t>(position >> 32);
    const uint32_t fraction = static_cast<uint32_t>(position);
    const double s0 = data[whole];
    const double s1 = data[whole + 1];
    const double t = static_cast<double>(fraction >> 1) * 0x1p-31;
    return s0 + t * (s1 - s0);
}

// Adds v x gains to one output frame, each sum stored back as single precision.
inline void addFrame(float* out, double v, double gainLeft, double gainRight) {
    out[0] = static_cast<float>(out[0] + v * gainLeft);
    out[1] = static_cast<float>(out[1] + v * gainRight);
}

}  // namespace

void mixSteadyFrames(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const double gainLeft = run->gainLeft;
    const double gainRight = run->gainRight;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    for (int32_t pairs = count >> 1; pairs > 0; --pairs) {
        addFrame(out, interpolate(data, position), gainLeft, gainRight);
        position += step;
        addFrame(out + 2, interpolate(data, position), gainLeft, gainRight);
        position += step;
        out += 4;
    }
    if (count & 1) {
        addFrame(out, interpolate(data, position), gainLeft, gainRight);
        position += step;
    }
    run->position = position;
}

void mixRampedFrames(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    float gainLeft = run->gainLeft;
    float gainRight = run->gainRight;
    for (int32_t i = 0; i < count; ++i) {
        addFrame(out, interpolate(data, position), gainLeft, gainRight);
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        position += step;
        out += 2;
    }
    run->position = position;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

void mixClampedFrames(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t whole = static_cast<int32_t>(run->position >> 32);
        const uint32_t fraction = static_cast<uint32_t>(run->position);
        const double s0 = data[whole < 0 ? 0 : whole];
        const double s1 = data[whole + 1 < 0 ? 0 : whole + 1];
        const double t = static_cast<double>(fraction >> 1) * 0x1p-31;
        addFrame(out, s0 + t * (s1 - s0), run->gainLeft, run->gainRight);
        run->gainLeft += run->rampLeft;
        run->gainRight += run->rampRight;
        run->position += run->step;
        out += 2;
    }
}
