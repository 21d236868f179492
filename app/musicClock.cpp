/*
 * Turns either steady time or the output device's frame count into a position in timeline frames,
 * and back into a time. startMusicClock picks the source and must run before the two conversions.
 */
#include "app/musicClock.h"

#include "app/timelineClock.h"
#include "audio/mixRate.h"
#include "audio/outputStream.h"

#include <chrono>

namespace {

bool readsDevice = false;
double startSeconds = 0.0;
SmoothedClock deviceClock;

// Music frames per timeline frame.
double framesPerTimelineFrame() {
    return double(mixRate) / TIMELINE_FRAMES_PER_SECOND;
}

} // namespace

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void startMusicClock(bool streamRuns) {
    readsDevice = streamRuns;
    startSeconds = steadySeconds();
    resetSmoothedClock(deviceClock, double(mixRate));
    if (readsDevice) {
        // Takes a first reading at the start time; the reset must come before it.
        musicClockPosition(startSeconds);
    }
}

double musicClockPosition(double seconds) {
    if (!readsDevice) {
        return (seconds - startSeconds) * TIMELINE_FRAMES_PER_SECOND;
    }
    uint64_t frames = 0;
    if (heardFrames(&frames)) {
        addClockReading(deviceClock, seconds, double(frames));
    }
    // Without a new reading, the position still comes from the smoothed clock's earlier ones.
    return smoothedFrames(deviceClock, seconds) / framesPerTimelineFrame();
}

double secondsAtPosition(double position, double seconds) {
    if (!readsDevice) {
        const double at = startSeconds + position / TIMELINE_FRAMES_PER_SECOND;
        // A position already passed gives now, never a past time.
        return at > seconds ? at : seconds;
    }
    return secondsAtFrames(deviceClock, position * framesPerTimelineFrame(), seconds);
}
