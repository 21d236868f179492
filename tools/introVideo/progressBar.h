// The progress bar intro-video draws on stderr when it is a terminal: a bar,
// frames encoded of all, speed in frames per second and as times real time,
// and the time left, redrawn in place a few times a second.
#pragma once

#include <chrono>
#include <cstdint>

struct ProgressBar {
    bool enabled = false;
    std::int64_t total = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
};

// Starts the clock; draws nothing unless enabled.
void startProgressBar(ProgressBar* bar, bool enabled, std::int64_t totalFrames);

// Redraws the bar for `done` frames when a tenth of a second has passed.
void updateProgressBar(ProgressBar* bar, std::int64_t done);

// Draws the bar a last time and ends its line.
void finishProgressBar(ProgressBar* bar, std::int64_t done);
