// The mixer's inner frame loops. Each adds a run of frames of one voice into a
// float stereo span; the caller has already cut the run so that it holds no
// boundary, loop or ramp end.
//
// Linear interpolation computes, for every frame and in double precision,
// v = s0 + t x (s1 - s0) with s0, s1 the frames at and after the position and
// t the top 31 bits of the fraction. The other interpolations read a padded
// view of the sample (song/paddedFrames.h): nearest takes the frame at the
// position, cubic and sinc compute v in single precision as the functions
// below do. Each adds v x gain to each float of the output frame and stores
// the sum back as single precision. The loops of every instruction set do exactly these
// operations with the same roundings, so they give the same bits; this file's
// plain loops are the pattern the others follow.
#pragma once

#include <cmath>
#include <cstdint>

#include "mixer/interpolation.h"
#include "mixer/sincTable.h"

namespace zym::detail {

// Working values of one run of frames.
struct FrameRun {
    const int16_t* data;      // linear: the sample's frames
    const float* frames;      // the others: the view's frames, frames[k] at whole position k
    const SincPhase* phases;  // sinc: the phase table for the voice's step
    uint64_t position;        // 32.32 play position: the bits of a signed 64-bit value
    uint64_t step;            // added per frame (the negated step when moving backward)
    float gainLeft;           // gains applied to the next frame
    float gainRight;
    float rampLeft;  // gain change per frame (ramps only)
    float rampRight;
};

// Constant gains; every read lies inside the sample data (or view).
using SteadyLoop = void (*)(float* out, int32_t count, FrameRun* run);
// Gains change by the ramp steps after every frame; every read lies inside
// the sample data (or view).
using RampedLoop = void (*)(float* out, int32_t count, FrameRun* run);
// Two ramped runs over the same count frames, each frame taking the first
// run's value, then the second's, as two RampedLoop calls in turn give them.
using RampedPairLoop = void (*)(float* out, int32_t count, FrameRun* first, FrameRun* second);
// Rounds (ties to even) and clips count floats into 16-bit values.
using PcmLoop = void (*)(int16_t* out, const float* in, int64_t count);

// The loops of one interpolation; the pair loop only for linear
// interpolation (null for the others).
struct InterpolationLoops {
    SteadyLoop steady;
    RampedLoop ramped;
    RampedPairLoop rampedPair;
};

// The loops built for one instruction set.
struct FrameLoops {
    InterpolationLoops interpolations[INTERPOLATION_MODES];  // by InterpolationMode
    PcmLoop convert;
};

// Plain loops, one frame (or value) at a time.
extern const FrameLoops scalarFrameLoops;

// The plain loops of nearest interpolation, which every instruction set uses
// (one frame read and two products a frame: little for vectors to gain);
// with RAMPED the gains move by the ramp steps after every frame.
template <bool RAMPED>
void mixNearestFrames(float* out, int32_t count, FrameRun* run);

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

// The frames each interpolation of a view reads around a position's frame.
struct FrameReach {
    int32_t before;
    int32_t after;
};
constexpr FrameReach NEAREST_REACH = {0, 0};
constexpr FrameReach CUBIC_REACH = {1, 2};
constexpr FrameReach SINC_REACH = {SINC_TAPS_BEFORE, SINC_TAPS - 1 - SINC_TAPS_BEFORE};

// The frame of a view at the position's whole part.
inline float nearestFrame(const float* frames, uint64_t position) {
    return frames[position >> 32];
}

// The Catmull-Rom cubic through the frames a, b, c, d before, at and after
// the position, in single precision: b + t (c1 + t (c2 + t c3)) with t the
// top 24 bits of the fraction. Frames of 16-bit values make c1, c2 and c3
// exact, in whatever order their terms are added.
inline float cubicFrame(const float* frames, uint64_t position) {
    const float* x = frames + (position >> 32) - CUBIC_REACH.before;
    const float a = x[0], b = x[1], c = x[2], d = x[3];
    const float t = static_cast<float>(static_cast<uint32_t>(position) >> 8) * 0x1p-24f;
    const float c1 = 0.5f * (c - a);
    const float c2 = a - 2.5f * b + 2.0f * c - 0.5f * d;
    const float c3 = 0.5f * (d - a) + 1.5f * (b - c);
    return b + t * (c1 + t * (c2 + t * c3));
}

// The position's phase in a sinc table and the fraction's bits below it.
inline const SincPhase& sincPhaseAt(const SincPhase* phases, uint64_t position) {
    return phases[static_cast<uint32_t>(position) >> (32 - SINC_PHASE_BITS)];
}
inline float sincBetween(uint64_t position) {
    constexpr int shift = 32 - SINC_PHASE_BITS - SINC_BETWEEN_BITS;
    return static_cast<float>((static_cast<uint32_t>(position) >> shift) & ((1u << SINC_BETWEEN_BITS) - 1));
}

// The windowed sinc at the position, in single precision: weight j is
// w_j + between x s_j of the position's phase, p_j = x_j x weight j for the
// 16 frames x_j from 7 before the position's frame, l_j = p_j + p_(j+8), and
// the value is ((l_0 + l_1) + (l_2 + l_3)) + ((l_4 + l_5) + (l_6 + l_7)).
inline float sincFrame(const float* frames, uint64_t position, const SincPhase* phases) {
    const float* x = frames + (position >> 32) - SINC_REACH.before;
    const SincPhase& phase = sincPhaseAt(phases, position);
    const float between = sincBetween(position);
    float l[8];
    for (int j = 0; j < 8; ++j) {
        const float low = x[j] * (phase.weights[j] + between * phase.slopes[j]);
        const float high = x[j + 8] * (phase.weights[j + 8] + between * phase.slopes[j + 8]);
        l[j] = low + high;
    }
    return ((l[0] + l[1]) + (l[2] + l[3])) + ((l[4] + l[5]) + (l[6] + l[7]));
}

// Adds v x gains to one output frame, each sum stored back as single precision.
inline void addFrame(float* out, double v, double gainLeft, double gainRight) {
    out[0] = static_cast<float>(out[0] + v * gainLeft);
    out[1] = static_cast<float>(out[1] + v * gainRight);
}

// The same in single precision: each product rounded, then each sum.
inline void addFrameSingle(float* out, float v, float gainLeft, float gainRight) {
    out[0] = out[0] + v * gainLeft;
    out[1] = out[1] + v * gainRight;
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
