#include "app/timelineClock.h"

#include <algorithm>
#include <cmath>

namespace {

// Readings older than this behind the newest are dropped from the line.
constexpr double WINDOW_SECONDS = 2.0;
// Below this span of readings the line keeps the nominal rate.
constexpr double RATE_SPAN_SECONDS = 0.5;
// A reading this far off the line, in seconds of music, starts it again.
constexpr double RESTART_SECONDS = 0.25;
// Readings that have not moved for this long are left out of the line.
constexpr double STILL_SECONDS = 0.25;
// A reading that has not moved this soon after the last one kept adds nothing.
constexpr double READING_GAP_SECONDS = 0.004;

// The time of the newest reading kept; the clock holds at least one.
double newestSeconds(const SmoothedClock& clock) {
    return clock.seconds[(clock.first + clock.count - 1) % SmoothedClock::CAPACITY];
}

// Drops the oldest reading.
void dropOldest(SmoothedClock& clock) {
    clock.first = (clock.first + 1) % SmoothedClock::CAPACITY;
    --clock.count;
}

// Appends a reading, dropping the oldest when full and those that have
// fallen out of the window.
void keepReading(SmoothedClock& clock, double seconds, double frames) {
    if (clock.count == SmoothedClock::CAPACITY) {
        dropOldest(clock);
    }
    const std::size_t slot = (clock.first + clock.count) % SmoothedClock::CAPACITY;
    clock.seconds[slot] = seconds;
    clock.frames[slot] = frames;
    ++clock.count;
    while (clock.count > 1 && clock.seconds[clock.first] < seconds - WINDOW_SECONDS) {
        dropOldest(clock);
    }
}

// Fits the line through the kept readings, anchored at the newest one's time:
// least squares once they span enough time, else the nominal rate through
// their mean.
void fitLine(SmoothedClock& clock) {
    const std::size_t last = (clock.first + clock.count - 1) % SmoothedClock::CAPACITY;
    const double anchor = clock.seconds[last];
    double meanSeconds = 0.0;
    double meanFrames = 0.0;
    for (std::size_t i = 0; i < clock.count; ++i) {
        const std::size_t slot = (clock.first + i) % SmoothedClock::CAPACITY;
        meanSeconds += clock.seconds[slot] - anchor;
        meanFrames += clock.frames[slot];
    }
    meanSeconds /= double(clock.count);
    meanFrames /= double(clock.count);
    double rate = clock.nominalRate;
    if (anchor - clock.seconds[clock.first] >= RATE_SPAN_SECONDS) {
        double across = 0.0;
        double spread = 0.0;
        for (std::size_t i = 0; i < clock.count; ++i) {
            const std::size_t slot = (clock.first + i) % SmoothedClock::CAPACITY;
            const double dt = clock.seconds[slot] - anchor - meanSeconds;
            across += dt * (clock.frames[slot] - meanFrames);
            spread += dt * dt;
        }
        rate = std::clamp(across / spread, 0.5 * clock.nominalRate, 2.0 * clock.nominalRate);
    }
    clock.lineSeconds = anchor;
    clock.lineFrames = meanFrames - rate * meanSeconds;
    clock.lineRate = rate;
    clock.hasLine = true;
}

// Once the count has stood still too long: drops the readings taken since it
// last moved but the first, so that the line runs on at the rate it moved at.
void dropStillReadings(SmoothedClock& clock) {
    bool dropped = false;
    while (clock.count > 1) {
        const std::size_t last = (clock.first + clock.count - 1) % SmoothedClock::CAPACITY;
        const std::size_t before = (clock.first + clock.count - 2) % SmoothedClock::CAPACITY;
        if (clock.frames[before] != clock.frames[last]) {
            break;
        }
        --clock.count;
        dropped = true;
    }
    if (dropped) {
        fitLine(clock);
    }
}

}  // namespace

std::uint64_t dueTimelineFrame(std::uint64_t heardFrames, int framesPerSecond) {
    if (framesPerSecond <= 0) {
        return 0;
    }
    return heardFrames * TIMELINE_FRAMES_PER_SECOND / std::uint64_t(framesPerSecond);
}

void resetSmoothedClock(SmoothedClock& clock, double nominalRate) {
    clock = SmoothedClock{};
    clock.nominalRate = nominalRate;
}

void addClockReading(SmoothedClock& clock, double seconds, double frames) {
    if (frames == clock.lastFrames) {
        if (seconds - clock.lastMoveSeconds > STILL_SECONDS) {
            dropStillReadings(clock);
            return;
        }
        if (clock.count > 0 && seconds - newestSeconds(clock) < READING_GAP_SECONDS) {
            return;
        }
    } else {
        clock.lastFrames = frames;
        clock.lastMoveSeconds = seconds;
        // Only a count that moves can show the line to be wrong.
        if (clock.hasLine &&
            std::fabs(frames - smoothedFrames(clock, seconds)) > RESTART_SECONDS * clock.nominalRate) {
            clock.count = 0;
            clock.first = 0;
        }
    }
    keepReading(clock, seconds, frames);
    fitLine(clock);
}

double smoothedFrames(const SmoothedClock& clock, double seconds) {
    if (!clock.hasLine) {
        return 0.0;
    }
    return clock.lineFrames + clock.lineRate * (seconds - clock.lineSeconds);
}

double secondsAtFrames(const SmoothedClock& clock, double frames, double seconds) {
    if (!clock.hasLine || clock.lineRate <= 0.0 || smoothedFrames(clock, seconds) >= frames) {
        return seconds;
    }
    return clock.lineSeconds + (frames - clock.lineFrames) / clock.lineRate;
}

std::uint64_t frameToDraw(std::uint64_t lastDrawn, bool anyDrawn, double position) {
    if (!anyDrawn) {
        return position > 0.0 ? std::uint64_t(position) : 0;
    }
    const double next = double(lastDrawn + 1);
    if (position < next - FRAME_TOLERANCE) {
        return lastDrawn;
    }
    if (position < next + 1.0 + FRAME_TOLERANCE) {
        return lastDrawn + 1;
    }
    return std::uint64_t(position);
}

double earliestPositionOfNext(std::uint64_t lastDrawn) {
    return double(lastDrawn + 1) - FRAME_TOLERANCE;
}

void startPacer(FramePacer& pacer, bool readsDevice, double seconds, double musicRate) {
    pacer = FramePacer{};
    pacer.readsDevice = readsDevice;
    pacer.startSeconds = seconds;
    pacer.musicRate = musicRate;
    resetSmoothedClock(pacer.deviceClock, musicRate);
}

double pacerPosition(FramePacer& pacer, double seconds, const DeviceReading& device) {
    if (!pacer.readsDevice) {
        return (seconds - pacer.startSeconds) * TIMELINE_FRAMES_PER_SECOND;
    }
    addClockReading(pacer.deviceClock, seconds, device.takenFrames);
    pacer.heldFrames = device.heldFrames;
    const double heard = smoothedFrames(pacer.deviceClock, seconds) - pacer.heldFrames;
    return heard * TIMELINE_FRAMES_PER_SECOND / pacer.musicRate;
}

PacerStep pacerStep(FramePacer& pacer, double seconds, const DeviceReading& device) {
    const double position = pacerPosition(pacer, seconds, device);
    PacerStep step;
    step.frame = frameToDraw(pacer.lastDrawn, pacer.anyDrawn, position);
    step.draw = !pacer.anyDrawn || step.frame != pacer.lastDrawn;
    step.waitUntil = step.draw ? seconds : pacerFrameEnd(pacer, pacer.lastDrawn, seconds);
    return step;
}

void pacerFrameDrawn(FramePacer& pacer, std::uint64_t frame) {
    pacer.lastDrawn = frame;
    pacer.anyDrawn = true;
}

double pacerFrameEnd(const FramePacer& pacer, std::uint64_t frame, double seconds) {
    const double position = earliestPositionOfNext(frame);
    if (!pacer.readsDevice) {
        return std::max(seconds, pacer.startSeconds + position / TIMELINE_FRAMES_PER_SECOND);
    }
    const double taken = position * pacer.musicRate / TIMELINE_FRAMES_PER_SECOND + pacer.heldFrames;
    return secondsAtFrames(pacer.deviceClock, taken, seconds);
}
