// The mixer's inner frame loops. Each adds a run of frames of one voice into a
// float stereo span with linear interpolation; the caller has already cut the
// run so that it holds no boundary, loop or ramp end.
//
// Every frame computes, in double precision, v = s0 + t x (s1 - s0) with s0,
// s1 the frames at and after the position and t the top 31 bits of the
// fraction, then adds v x gain to each float of the output frame and stores
// the sum back as single precision. The loops of every instruction set do
// exactly these operations with the same roundings, so they give the same
// bits; this file's plain loops are the pattern the others follow.
#pragma once

#include <cmath>
#include <cstdint>

namespace zym::detail {

// Working values of one run of frames.
struct FrameRun {
    const int16_t* data;  // the sample's frames
    uint64_t position;    // 32.32 play position: the bits of a signed 64-bit value
    uint64_t step;        // added per frame (the negated step when moving backward)
    float gainLeft;       // gains applied to the next frame
    float gainRight;
    float rampLeft;  // gain change per frame (ramps only)
    float rampRight;
};

// Constant gains; every read lies inside the sample data.
using SteadyLoop = void (*)(float* out, int32_t count, FrameRun* run);
// Gains change by the ramp steps after every frame; every read lies inside
// the sample data.
using RampedLoop = void (*)(float* out, int32_t count, FrameRun* run);
// Rounds (ties to even) and clips count floats into 16-bit values.
using PcmLoop = void (*)(int16_t* out, const float* in, int64_t count);

// The loops built for one instruction set.
struct FrameLoops {
    SteadyLoop steady;
    RampedLoop ramped;
    PcmLoop convert;
};

// Plain loops, one frame (or value) at a time.
extern const FrameLoops scalarFrameLoops;

// As the steady and ramped loops (ramp steps of 0 for constant gains), for
// frames whose position lies before the first frame: a read before the data
// takes frame 0. Rare, and the same on every instruction set.
void mixClampedFrames(float* out, int32_t count, FrameRun* run);

// The interpolated sample value at a 32.32 position inside the data.
inline double interpolateFrame(const int16_t* data, uint64_t position) {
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

// One float as a 16-bit value: rounded to nearest, ties to even (the default
// rounding mode), then clipped; a NaN gives -32768.
inline int16_t pcm16Value(float value) {
    const float rounded = std::nearbyint(value);
    if (rounded >= 32767.0f) return 32767;
    if (rounded > -32768.0f) return static_cast<int16_t>(rounded);
    return -32768;
}

}  // namespace zym::detail
