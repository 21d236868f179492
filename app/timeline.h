// The frame-counted visual sequence.
#pragma once

#include <cstdint>

// The timeline's process-wide values; a value-initialised record holds the
// start of the sequence. Everything but the position is single precision.
struct TimelineState {
    double timelinePosition = 0.3;
    std::uint64_t frame = 0;  // frames drawn or skipped since the start
    float spin = 0.0f;
    float barShade = 1.0f;
    float growA = 0.0f;
    float growB = 0.0f;
    float growC = 0.0f;
    float growDE = 0.0f;
    float growFG = 0.0f;
    float growH = 0.255f;
    float growIJ = 0.0f;
    float growK = 0.45f;
    float growL = 0.0f;
    float squareCorner = 1.0f;
    float fadeLevel = 0.0f;
    float cubeRed = 1.0f;
    float cubeGreen = 1.0f;
    float cubeBlue = 1.0f;
    float cubePhase = 2.0f;
};

// The one timeline the intro runs; only the main thread touches it.
extern TimelineState timeline;

// When true (the default), frames from step 336 on send no drawing for the
// layers that the full-screen backdrop covers; their values, and the matrix
// they leave for the layers drawn after them, are exactly as if they were
// drawn.
extern bool skipCoveredLayers;

// Draws one frame of the timeline and advances it by one frame.
void drawFrame();

// Advances the timeline by one frame exactly as drawFrame does, sending
// nothing to OpenGL but the clear colour that the frame sets.
void skipFrame();

// Advances the timeline by `count` frames, leaving every value and the clear
// colour exactly as `count` calls of skipFrame would. Costs at most a few
// thousand single skips (until the layers settle into the same additions
// every frame), then a few operations per power of two the values cross,
// however large `count` is.
void skipFrames(std::uint64_t count);

// The timeline step of the next frame: the position truncated.
int nextTimelineStep();
