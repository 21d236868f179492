/*
 * Reports a render's position and speed on one stderr line drawn over itself. startProgress has to
 * run first, because it sets the rate that drawings divide by and the time they measure from;
 * updateProgress limits how often the line is redrawn, while finishProgress draws regardless of
 * the time passed.
 */
#include "tools/xmrender/progressLine.h"

#include <cstdio>

#include "tools/moduleTools/moduleInfo.h"

namespace {

constexpr auto REDRAW_PERIOD = std::chrono::milliseconds(100);

// Writes the line over the previous one.
void drawProgress(const ProgressLine* line, int32_t order, int32_t row, int64_t frames) {
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - line->start;
    // At a rate of 44100, 441000 frames are 10 s of audio; after 2 s of work the speed reads 5.0x.
    double audioSeconds = static_cast<double>(frames) / line->rate;
    double speed = wall.count() > 0.0 ? audioSeconds / wall.count() : 0.0;
    std::fprintf(stderr, "\rorder %3d/%-3d row %3d  %s rendered  %7.1fx realtime ", order, line->songLength, row,
                 formatPlayTime(frames, line->rate).c_str(), speed);
    std::fflush(stderr);
}

}  // namespace

void startProgress(ProgressLine* line, bool enabled, int32_t songLength, int32_t rate) {
    line->enabled = enabled;
    line->songLength = songLength;
    line->rate = rate;
    line->start = std::chrono::steady_clock::now();
    // Counting from the start, a render that ends within 100 ms draws only its final line.
    line->lastDrawn = line->start;
}

void updateProgress(ProgressLine* line, int32_t order, int32_t row, int64_t frames) {
    if (!line->enabled) return;
    auto now = std::chrono::steady_clock::now();
    if (now - line->lastDrawn < REDRAW_PERIOD) return;
    line->lastDrawn = now;
    drawProgress(line, order, row, frames);
}

void finishProgress(ProgressLine* line, int32_t order, int32_t row, int64_t frames) {
    if (!line->enabled) return;
    drawProgress(line, order, row, frames);
    std::fputc('\n', stderr);
}
