// The mixer's inner frame loops. Each adds a run of frames of one voice into a
// float stereo span with linear interpolation; the caller has already cut the
// run so that it holds no boundary, loop or ramp end.
#pragma once

#include <cstdint>

// Working values of one run of frames.
struct FrameRun {
    const int16_t* data;  // the sample's frames
    uint64_t position;    // 32.32 play position: the bits of a signed 64-bit value
    uint64_t step;        // added per frame (the negated step when moving backward)
    float gainLeft;       // gains applied to the next frame
    float gainRight;
    float rampLeft;       // gain change per frame (ramps only)
    float rampRight;
};

// Constant gains; every read lies inside the sample data. Two frames per pass.
void mixSteadyFrames(float* out, int32_t count, FrameRun* run);

// Gains change by the ramp steps after every frame; every read lies inside
// the sample data.
void mixRampedFrames(float* out, int32_t count, FrameRun* run);

// As the two above (ramp steps of 0 for constant gains), for frames whose
// position lies before the first frame: a read before the data takes frame 0.
void mixClampedFrames(float* out, int32_t count, FrameRun* run);
