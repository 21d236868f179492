#include "app/introLoop.h"

#include "app/credits.h"
#include "app/presentation.h"
#include "app/timeline.h"
#include "app/timelineClock.h"
#include "app/window.h"
#include "output/outputStream.h"
#include "output/player.h"
#include "output/soundDevice.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

using namespace zym::detail;

namespace {

// The longest single wait for window events while a frame is not yet due.
constexpr double LONGEST_WAIT_SECONDS = 0.05;
// Time kept free at the end of a frame for showing it.
constexpr double PRESENT_MARGIN_SECONDS = 0.002;

using SteadyClock = std::chrono::steady_clock;

// Seconds of the steady clock.
double steadySeconds() {
    return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

// The device's count of frames taken and the frames it still holds; both 0
// when the player's stream does not run.
DeviceReading readDevice(Player* player) {
    std::uint64_t frames = 0;
    DeviceReading reading;
    if (heardFrames(player, &frames)) {
        reading.takenFrames = double(frames);
        reading.heldFrames = double(soundDeviceFramesHeld());
    }
    return reading;
}

// Waits, taking in window events, until a frame after the last one drawn is
// due, and gives it; false when the intro is asked to end meanwhile.
bool waitForDueFrame(Player* player, FramePacer& pacer, std::uint64_t* frame) {
    for (;;) {
        const double now = steadySeconds();
        const PacerStep step = pacerStep(pacer, now, readDevice(player));
        if (step.draw) {
            *frame = step.frame;
            return true;
        }
        waitForIntroEvents(std::min(step.waitUntil - now, LONGEST_WAIT_SECONDS));
        if (introEndRequested()) {
            return false;
        }
    }
}

// The steady-clock moment by which `frame` must be ready to show.
SteadyClock::time_point frameDeadline(const FramePacer& pacer, std::uint64_t frame) {
    const double now = steadySeconds();
    const double room = std::max(pacerFrameEnd(pacer, frame, now) - now - PRESENT_MARGIN_SECONDS, 0.0);
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(room));
}

}  // namespace

void runIntroLoop(Player* player, bool musicPlays) {
    FramePacer pacer;
    startPacer(pacer, musicPlays, steadySeconds(), double(player->mixRate));
    for (;;) {
        std::uint64_t frame = 0;
        if (!waitForDueFrame(player, pacer, &frame)) {
            return;
        }
        if (frame > timeline.frame) {
            skipFrames(frame - timeline.frame);
        }
        creditPauseDeadline = frameDeadline(pacer, frame);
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
        pacerFrameDrawn(pacer, frame);
    }
}
