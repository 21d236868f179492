#include "tools/xmrender/progressLine.h"

#include <cstdio>

#include "tools/xmrender/renderOptions.h"

namespace {

constexpr auto REDRAW_PERIOD = std::chrono::milliseconds(100);

// Writes the line over the previous one.
void drawProgress(const ProgressLine* line, int32_t order, int32_t row, int64_t frames) {
    char rendered[32];
    formatRenderTime(frames, rendered, sizeof rendered);
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - line->start;
    double audioSeconds = static_cast<double>(frames) / RENDER_RATE;
    double speed = wall.count() > 0.0 ? audioSeconds / wall.count() : 0.0;
    std::fprintf(stderr, "\rorder %3d/%-3d row %3d  %s rendered  %7.1fx realtime ", order, line->songLength, row,
                 rendered, speed);
    std::fflush(stderr);
}

}  // namespace

void startProgress(ProgressLine* line, bool enabled, int32_t songLength) {
    line->enabled = enabled;
    line->songLength = songLength;
    line->start = std::chrono::steady_clock::now();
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

void formatRenderTime(int64_t frames, char* text, int size) {
    int64_t tenths = frames * 10 / RENDER_RATE;
    std::snprintf(text, size, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
}
