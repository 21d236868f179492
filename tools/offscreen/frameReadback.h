// Reading drawn frames back from the current OpenGL context.
#pragma once

#include <cstdint>
#include <vector>

// The colour buffer's width x height pixels as 8-bit RGB, the top row first.
std::vector<std::uint8_t> readFrameRgb(int width, int height);

// A ring of pixel-pack buffers that the frames' 5-6-5 pixels are read into,
// so that a frame's read-back is asked for after it is drawn and collected
// only `depth` frames later, while the driver works on the frames between.
struct FrameReadback {
    static constexpr int MAX_DEPTH = 4;
    unsigned buffers[MAX_DEPTH] = {};
    int depth = 0;
    int width = 0;
    int height = 0;
    std::int64_t requested = 0;  // frames asked for so far
    std::int64_t collected = 0;  // frames taken out so far
};

// Sets up `depth` (1 to MAX_DEPTH) buffers for frames of width x height.
void startFrameReadback(FrameReadback* readback, int width, int height, int depth);

// Asks for the frame just drawn into the bound read framebuffer. Call only
// while the ring has room (readbackFull is false).
void requestFrame(FrameReadback* readback);

// True when every buffer holds a frame not yet collected.
bool readbackFull(const FrameReadback* readback);

// True when some frame asked for has not been collected.
bool readbackPending(const FrameReadback* readback);

// Copies the oldest frame asked for into `pixels` (width * height 5-6-5
// values, the bottom row first), waiting for the driver if needed. False
// when the driver cannot give the buffer back.
bool collectFrame(FrameReadback* readback, std::uint16_t* pixels);

// Releases the buffers; frames not collected are dropped.
void stopFrameReadback(FrameReadback* readback);
