/*
 * Keeps one status line on stderr current while frames are rendered. startProgress must come
 * first, since it stores the figures and the clock readings that later calls measure against.
 * updateProgress then redraws at a limited rate, and finishProgress draws once more regardless of
 * it and ends the line.
 */
#include "tools/xmrender/progressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/moduleTools/moduleInfo.h"

namespace {

constexpr auto REDRAW_PERIOD = std::chrono::milliseconds(100);

// "  42%  0:00.4 left" for frames of the planned ones rendered in wall
// seconds; empty when the plan is not known.
std::string shareAndTimeLeft(const ProgressFigures& figures, int64_t frames, double wall) {
    if (figures.plannedFrames <= 0) return "";
    // A render that outruns its plan raises the plan to match, so the share stops at 100 % and the
    // time left never turns negative.
    const int64_t planned = std::max(figures.plannedFrames, frames);
    const int64_t percent = frames * 100 / planned;
    // The time left at the speed so far, in tenths of a second.
    const double left = frames > 0 ? wall * static_cast<double>(planned - frames) / static_cast<double>(frames)
                                   : 0;
    // With 420 of 1000 frames done in 0.29 s, left is 0.29 * 580 / 420, about 0.4 s, passed on as
    // 4 tenths.
    char text[64];
    std::snprintf(text, sizeof text, "  %3lld%%  %6s left", static_cast<long long>(percent),
                  formatPlayTime(std::llround(left * 10.0), 10).c_str());
    return text;
}

// "  pass 2/3" when several passes are asked for.
std::string passText(const ProgressFigures& figures, const zym::Position& at) {
    if (figures.passes <= 1) return "";
    return "  pass " + std::to_string(std::clamp(at.pass, 1, figures.passes)) + "/" +
           std::to_string(figures.passes);
}

// Writes the line over the previous one.
void drawProgress(const ProgressLine* line, const zym::Position& at, int64_t frames) {
    const ProgressFigures& figures = line->figures;
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - line->start;
    double audioSeconds = static_cast<double>(frames) / figures.rate;
    double speed = wall.count() > 0.0 ? audioSeconds / wall.count() : 0.0;
    // The carriage return, with no newline, lets the next drawing overwrite this one.
    std::fprintf(stderr, "\rorder %3d/%-3d row %3d  %s rendered%s%s  %7.1fx realtime ", at.order,
                 figures.songLength, at.row, formatPlayTime(frames, figures.rate).c_str(),
                 shareAndTimeLeft(figures, frames, wall.count()).c_str(), passText(figures, at).c_str(), speed);
    std::fflush(stderr);
}

}  // namespace

void startProgress(ProgressLine* line, bool enabled, const ProgressFigures& figures) {
    line->enabled = enabled;
    line->figures = figures;
    line->start = std::chrono::steady_clock::now();
    // Counting from the start holds the first drawing back by a full REDRAW_PERIOD.
    line->lastDrawn = line->start;
}

void updateProgress(ProgressLine* line, const zym::Position& at, int64_t frames) {
    if (!line->enabled) return;
    auto now = std::chrono::steady_clock::now();
    if (now - line->lastDrawn < REDRAW_PERIOD) return;
    // Moved only when drawing, so frequent calls cannot keep postponing the next redraw.
    line->lastDrawn = now;
    drawProgress(line, at, frames);
}

void finishProgress(ProgressLine* line, const zym::Position& at, int64_t frames) {
    if (!line->enabled) return;
    drawProgress(line, at, frames);
    std::fputc('\n', stderr);
}
