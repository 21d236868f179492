#include "tools/introVideo/progressBar.h"

#include "tools/introVideo/videoSpan.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr auto REDRAW_PERIOD = std::chrono::milliseconds(100);
// The bar and its figures stay within 80 columns for the longest export.
constexpr int BAR_WIDTH = 16;

// Seconds since the bar started.
double elapsedSeconds(const ProgressBar* bar) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - bar->start).count();
}

// The bar's text for `done` of `total` frames after `seconds` of work.
std::string progressText(std::int64_t done, std::int64_t total, double seconds) {
    const double part = total > 0 ? double(done) / double(total) : 1.0;
    const int filled = int(part * BAR_WIDTH);
    std::string text = "[" + std::string(std::size_t(filled), '#');
    text += std::string(std::size_t(BAR_WIDTH - filled), '-') + "]";
    const double rate = seconds > 0.0 ? double(done) / seconds : 0.0;
    char figures[128];
    std::snprintf(figures, sizeof figures, " %lld/%lld frames %.1f fps %.2fx real time",
                  static_cast<long long>(done), static_cast<long long>(total), rate, rate / VIDEO_RATE);
    text += figures;
    if (rate > 0.0 && done < total) {
        const long long left = std::llround(double(total - done) / rate);
        std::snprintf(figures, sizeof figures, " %lld:%02lld left", left / 60, left % 60);
        text += figures;
    }
    return text;
}

// Writes the bar over the previous one and clears what is left of that.
void drawBar(const ProgressBar* bar, std::int64_t done) {
    std::fprintf(stderr, "\r%s\033[K", progressText(done, bar->total, elapsedSeconds(bar)).c_str());
    std::fflush(stderr);
}

}  // namespace

void startProgressBar(ProgressBar* bar, bool enabled, std::int64_t totalFrames) {
    bar->enabled = enabled;
    bar->total = totalFrames;
    bar->start = std::chrono::steady_clock::now();
    bar->lastDrawn = bar->start;
}

void updateProgressBar(ProgressBar* bar, std::int64_t done) {
    if (!bar->enabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - bar->lastDrawn < REDRAW_PERIOD) {
        return;
    }
    bar->lastDrawn = now;
    drawBar(bar, done);
}

void finishProgressBar(ProgressBar* bar, std::int64_t done) {
    if (!bar->enabled) {
        return;
    }
    drawBar(bar, done);
    std::fputc('\n', stderr);
}
