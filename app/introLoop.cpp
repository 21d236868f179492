#include "app/introLoop.h"

#include "app/credits.h"
#include "app/musicClock.h"
#include "app/presentation.h"
#include "app/timeline.h"
#include "app/timelineClock.h"
#include "app/window.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

// The longest single wait for window events while a frame is not yet due.
constexpr double LONGEST_WAIT_SECONDS = 0.05;
// Time kept free at the end of a frame for showing it.
constexpr double PRESENT_MARGIN_SECONDS = 0.002;

// What the loop knows of the frames drawn so far.
struct Progress {
    std::uint64_t lastDrawn = 0;
    bool anyDrawn = false;
};

// Waits until a frame after the last one drawn is due and gives it; false
// when the intro is asked to end meanwhile.
bool waitForDueFrame(const Progress& progress, std::uint64_t* frame) {
    for (;;) {
        const double now = steadySeconds();
        *frame = frameToDraw(progress.lastDrawn, progress.anyDrawn, musicClockPosition(now));
        if (!progress.anyDrawn || *frame != progress.lastDrawn) {
            return true;
        }
        const double due = secondsAtPosition(earliestPositionOfNext(progress.lastDrawn), now);
        waitForIntroEvents(std::min(due - now, LONGEST_WAIT_SECONDS));
        if (introEndRequested()) {
            return false;
        }
    }
}

// The steady-clock moment by which the frame after `frame` may be drawn,
// less the time kept for presenting: the end of the credit pause's room.
std::chrono::steady_clock::time_point frameEnd(std::uint64_t frame) {
    const double now = steadySeconds();
    const double end = secondsAtPosition(earliestPositionOfNext(frame), now) - PRESENT_MARGIN_SECONDS;
    const auto room = std::chrono::duration<double>(std::max(end - now, 0.0));
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(room);
}

} // namespace

void runIntroLoop(bool musicPlays) {
    startMusicClock(musicPlays);
    Progress progress;
    for (;;) {
        std::uint64_t frame = 0;
        if (!waitForDueFrame(progress, &frame)) {
            return;
        }
        skipFrames(frame - timeline.frame);
        creditPauseDeadline = frameEnd(frame);
        int width = 0;
        int height = 0;
        introFramebufferSize(&width, &height);
        beginPicture(width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFrame();
        // Tested before presenting: the frame that sees the request is never shown.
        if (introEndRequested()) {
            return;
        }
        presentPicture(0, width, height);
        presentFrame();
        progress.lastDrawn = frame;
        progress.anyDrawn = true;
    }
}
