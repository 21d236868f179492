// The progress line on stderr while xmrender works: position, time
// rendered, the share done and the time left, the pass (when several are
// asked for) and the speed as times real time, redrawn in place a few times
// a second.
#pragma once

#include <chrono>
#include <cstdint>

#include "zym/replayer.h"

// What the line is drawn against.
struct ProgressFigures {
    int32_t songLength;     // order positions
    int32_t rate;           // frames per second
    int64_t plannedFrames;  // the frames the render will give; -1 when not known (no share, no time left)
    int32_t passes;         // passes asked for; the pass is shown when above 1
};

struct ProgressLine {
    bool enabled = false;
    ProgressFigures figures{};
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
};

// Starts the clock; draws nothing unless enabled.
void startProgress(ProgressLine* line, bool enabled, const ProgressFigures& figures);

// Redraws the line when a tenth of a second has passed since the last time,
// at position at after frames frames.
void updateProgress(ProgressLine* line, const zym::Position& at, int64_t frames);

// Draws the final figures, the position being that of the last frame
// written, and ends the line.
void finishProgress(ProgressLine* line, const zym::Position& at, int64_t frames);
