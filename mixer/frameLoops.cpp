/*
 * Adds runs of one voice's frames into an interleaved stereo float buffer, one frame at a time,
 * and gathers these loops in a table indexed by interpolation. Linear loops read the 16-bit sample
 * data and compute in double precision; nearest, cubic and sinc share one template that reads the
 * float view in single precision. Each loop advances the run's position and any ramped gains, so a
 * later call with the same run carries on where this one stopped.
 */
#include "mixer/frameLoops.h"

namespace zym::detail {

namespace {

// Constant gains, one frame per pass.
void mixSteadyFramesScalar(float* out, int32_t count, FrameRun* run) {
    uint64_t position = run->position;
    for (int32_t i = 0; i < count; ++i, out += 2) {
        addFrame(out, interpolateFrame(run->data, position), run->gainLeft, run->gainRight);
        // Backward play relies on unsigned wraparound: from position 5 x 2^32, a step of 2^64 -
        // 2^32 gives 4 x 2^32, one frame earlier.
        position += run->step;
    }
    run->position = position;
}

// Gains moved by the ramp steps after every frame, one frame per pass.
void mixRampedFramesScalar(float* out, int32_t count, FrameRun* run) {
    uint64_t position = run->position;
    // Stores through out are floats and might alias the run's float fields; local copies spare a
    // reload after each one.
    float gainLeft = run->gainLeft;
    float gainRight = run->gainRight;
    for (int32_t i = 0; i < count; ++i, out += 2) {
        addFrame(out, interpolateFrame(run->data, position), gainLeft, gainRight);
        // The gain moves after its use: from 0.5 with a ramp step of 0.25, two frames get 0.5 and
        // 0.75, and 1.0 is left for the next run.
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        position += run->step;
    }
    run->position = position;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

// The two runs in turn, which adds each frame's values in the same order.
void mixRampedPairScalar(float* out, int32_t count, FrameRun* first, FrameRun* second) {
    // Every sum is rounded to float, so swapping the runs could change the last bits.
    mixRampedFramesScalar(out, count, first);
    mixRampedFramesScalar(out, count, second);
}

// The values of an interpolation over a view, added one frame per pass; with
// RAMPED the gains move by the ramp steps after every frame.
template <bool RAMPED, typename Value>
void mixViewFrames(float* out, int32_t count, FrameRun* run, Value value) {
    uint64_t position = run->position;
    float gainLeft = run->gainLeft;
    float gainRight = run->gainRight;
    for (int32_t i = 0; i < count; ++i, out += 2) {
        addFrameSingle(out, value(position), gainLeft, gainRight);
        if (RAMPED) {
            gainLeft += run->rampLeft;
            gainRight += run->rampRight;
        }
        position += run->step;
    }
    run->position = position;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

template <bool RAMPED>
void mixCubicFramesScalar(float* out, int32_t count, FrameRun* run) {
    const float* frames = run->frames;
    mixViewFrames<RAMPED>(out, count, run, [frames](uint64_t position) { return cubicFrame(frames, position); });
}

template <bool RAMPED>
void mixSincFramesScalar(float* out, int32_t count, FrameRun* run) {
    const float* frames = run->frames;
    const SincPhase* phases = run->phases;
    mixViewFrames<RAMPED>(out, count, run,
                          [frames, phases](uint64_t position) { return sincFrame(frames, position, phases); });
}

// One value per pass.
void convertToPcm16Scalar(int16_t* out, const float* in, int64_t count) {
    // Nothing is scaled, so the input must already be in 16-bit units: 1.5 and 2.5 both give 2,
    // and 40000 gives 32767.
    for (int64_t i = 0; i < count; ++i) out[i] = pcm16Value(in[i]);
}

}  // namespace

template <bool RAMPED>
void mixNearestFrames(float* out, int32_t count, FrameRun* run) {
    const float* frames = run->frames;
    mixViewFrames<RAMPED>(out, count, run, [frames](uint64_t position) { return nearestFrame(frames, position); });
}

// The header only declares the template; these instantiations give other source files something to
// link to.
template void mixNearestFrames<false>(float* out, int32_t count, FrameRun* run);
template void mixNearestFrames<true>(float* out, int32_t count, FrameRun* run);

const FrameLoops scalarFrameLoops = {
    {{mixNearestFrames<false>, mixNearestFrames<true>, nullptr},
     {mixSteadyFramesScalar, mixRampedFramesScalar, mixRampedPairScalar},
     {mixCubicFramesScalar<false>, mixCubicFramesScalar<true>, nullptr},
     {mixSincFramesScalar<false>, mixSincFramesScalar<true>, nullptr}},
    convertToPcm16Scalar,
};

void mixClampedFrames(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    for (int32_t i = 0; i < count; ++i) {
        // The signed whole part rounds down: position -0.5 gives whole -1 and fraction one half,
        // both reads take frame 0, and the value is exactly data[0]. Only the low end is clamped,
        // so the caller must keep whole + 1 inside the data.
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

}  // namespace zym::detail
