// When each timeline frame is due. The timeline stands where a 60 Hz display
// showing one frame per refresh would stand at the moment the listener hears
// the music: frame = frames heard x 60 / the output rate, the frames heard
// being those the sound device has taken less those it still holds. The
// pieces here are pure: the loop feeds them readings of the music's clock
// and steady time.
#pragma once

#include <cstddef>
#include <cstdint>

// Timeline frames per second of music: the display the timeline was made for.
constexpr int TIMELINE_FRAMES_PER_SECOND = 60;

// The timeline frame due when `heardFrames` frames of music at
// `framesPerSecond` have been heard, rounded down.
std::uint64_t dueTimelineFrame(std::uint64_t heardFrames, int framesPerSecond);

// A steady reading of a clock that a sound device moves in bursts (its count
// of frames taken jumps by a whole device buffer every few milliseconds): the
// least-squares line through the readings of the last two seconds (at most
// one every 4 ms unless the count moved). A count that moves far off the line
// (after a stall, a restart) starts the line again from it; readings that stop
// moving while time goes on are left out, so that the line runs on at its
// rate when the device stops counting. Times are seconds of a
// steady clock, positions frames of music.
struct SmoothedClock {
    static constexpr std::size_t CAPACITY = 512;
    double nominalRate = 0.0;  // frames per second assumed until measured
    double seconds[CAPACITY] = {};
    double frames[CAPACITY] = {};
    std::size_t first = 0;  // oldest reading kept
    std::size_t count = 0;
    double lineSeconds = 0.0;  // the line: position lineFrames at lineSeconds,
    double lineFrames = 0.0;   // moving at lineRate frames per second
    double lineRate = 0.0;
    bool hasLine = false;
    double lastMoveSeconds = 0.0;  // when the readings last moved
    double lastFrames = -1.0;
};

// Forgets every reading; `nominalRate` is the clock's rate in frames per
// second until enough readings give its own.
void resetSmoothedClock(SmoothedClock& clock, double nominalRate);

// Takes in a reading of `frames` at `seconds` (not earlier than the last).
void addClockReading(SmoothedClock& clock, double seconds, double frames);

// The clock's smoothed position at `seconds`; 0 before the first reading.
double smoothedFrames(const SmoothedClock& clock, double seconds);

// When the smoothed line reaches `frames`, in seconds; `seconds` itself when
// it stands there already (or has no line yet).
double secondsAtFrames(const SmoothedClock& clock, double frames, double seconds);

// How far, in timeline frames, the clock may stand from the frame after the
// last one drawn for that frame still to be the one drawn: up to half a frame
// early, up to half a frame late. Inside that band a 60 Hz display shows one
// frame per refresh whatever the phase of its refresh; outside it the frame
// is waited for or skipped to.
constexpr double FRAME_TOLERANCE = 0.5;

// The frame to draw next after `lastDrawn` (none yet when `anyDrawn` is
// false) with the clock at `position` timeline frames: the next one when the
// clock is within its tolerance band, the one the clock stands in when it is
// further on, or `lastDrawn` itself when the clock has not yet reached the
// band (the caller waits).
std::uint64_t frameToDraw(std::uint64_t lastDrawn, bool anyDrawn, double position);

// The clock position, in timeline frames, from which the frame after
// `lastDrawn` may be drawn.
double earliestPositionOfNext(std::uint64_t lastDrawn);

// The frame loop's pacing: the music's clock (the device's count of frames
// taken, smoothed, less the frames it still holds; without a device, steady
// time from the moment the music would have started) and the frames drawn so
// far.
struct FramePacer {
    bool readsDevice = false;
    double startSeconds = 0.0;
    double musicRate = 0.0;  // frames of music per second
    SmoothedClock deviceClock;
    double heldFrames = 0.0;  // what the device held at the last reading
    std::uint64_t lastDrawn = 0;
    bool anyDrawn = false;
};

// What the loop does next: draw `frame`, or wait until `waitUntil` seconds.
struct PacerStep {
    bool draw = false;
    std::uint64_t frame = 0;
    double waitUntil = 0.0;
};

// Starts pacing at `seconds`: from the device's count when `readsDevice`,
// else from steady time; the music plays `musicRate` frames per second.
void startPacer(FramePacer& pacer, bool readsDevice, double seconds, double musicRate);

// A reading of the sound device: its count of frames taken from the ring and
// the frames of those it still holds, not yet heard.
struct DeviceReading {
    double takenFrames = 0.0;
    double heldFrames = 0.0;
};

// The music's position at `seconds`, in timeline frames, after taking in the
// device's reading then (ignored without a device): the smoothed count of
// frames taken less the frames held.
double pacerPosition(FramePacer& pacer, double seconds, const DeviceReading& device);

// The step at `seconds` with the device's reading then.
PacerStep pacerStep(FramePacer& pacer, double seconds, const DeviceReading& device);

// Notes that `frame` has been drawn and shown.
void pacerFrameDrawn(FramePacer& pacer, std::uint64_t frame);

// When the frame after `frame` may be drawn, in seconds: the end of the time
// that drawing and showing `frame` may take without making the show late.
double pacerFrameEnd(const FramePacer& pacer, std::uint64_t frame, double seconds);
