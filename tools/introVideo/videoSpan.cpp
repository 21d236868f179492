/*
 * Converts seconds to counts of video frames and counts back to text, with defaultEndFrame
 * supplying the end when no length is given.
 */
#include "tools/introVideo/videoSpan.h"

#include "app/credits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::int64_t defaultEndFrame() {
    int lastStep = 0;
    for (const CreditWindow& window : creditWindows) {
        lastStep = std::max(lastStep, window.lastStep);
    }
    // Step s is shown in frames 5s - 1 to 5s + 3.
    const std::int64_t lastCreditFrame = 5 * std::int64_t(lastStep) + 3;
    // An exclusive end: for a last step of 100 the last credit frame is 503, and 503 + 1 + 3 * 60
    // gives 684.
    return lastCreditFrame + 1 + CLOSING_SECONDS * VIDEO_RATE;
}

bool videoSpanFor(double from, double seconds, VideoSpan* span, std::string* reason) {
    span->firstFrame = std::llround(from * VIDEO_RATE);
    if (seconds >= 0.0) {
        span->frameCount = std::max<std::int64_t>(1, std::llround(seconds * VIDEO_RATE));
        return true;
    }
    span->frameCount = defaultEndFrame() - span->firstFrame;
    if (span->frameCount <= 0) {
        *reason = "--from " + formatVideoTime(span->firstFrame) + " is past the default end at " +
                  formatVideoTime(defaultEndFrame()) + "; give --seconds too";
        return false;
    }
    return true;
}

std::string formatVideoTime(std::int64_t frames) {
    // Rounding before the split lets it carry into the minutes: 3599 frames give 36020 / 60 = 600
    // tenths, printed as 1:00.0 rather than 0:60.0.
    const std::int64_t tenths = (frames * 10 + VIDEO_RATE / 2) / VIDEO_RATE;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                  static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    return text;
}
