// The progress line on stderr while xmrender works: position, time rendered
// and speed as times real time, redrawn in place a few times a second.
#pragma once

#include <chrono>
#include <cstdint>

struct ProgressLine {
    bool enabled = false;
    int32_t songLength = 0;
    int32_t rate = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
};

// Starts the clock; draws nothing unless enabled.
void startProgress(ProgressLine* line, bool enabled, int32_t songLength, int32_t rate);

// Redraws the line when a tenth of a second has passed since the last time.
void updateProgress(ProgressLine* line, int32_t order, int32_t row, int64_t frames);

// Draws the final figures, the position being that of the last frame
// written, and ends the line.
void finishProgress(ProgressLine* line, int32_t order, int32_t row, int64_t frames);
