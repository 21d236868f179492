// The frame loop's pacing against simulated displays and sound devices: the
// timeline stays with the music heard on every refresh rate, with or without
// vertical sync, after a stall and behind whatever the device still holds; a
// 60 Hz display shows one frame per refresh; nothing is drawn faster than the
// timeline moves.
#include "app/timelineClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double RATE = 44100.0;

TEST(TimelineClock, DueFrameIsFramesHeardTimesSixtyOverTheRate) {
    struct Row {
        std::uint64_t heard;
        int rate;
        std::uint64_t frame;
    };
    const Row rows[] = {
        {0, 44100, 0},
        {734, 44100, 0},
        {735, 44100, 1},
        {44100, 44100, 60},
        {44100ull * 3600 * 24, 44100, 60ull * 3600 * 24},
        {48000, 48000, 60},
        {799, 48000, 0},
        {1000, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(dueTimelineFrame(row.heard, row.rate), row.frame) << row.heard << " at " << row.rate;
    }
}

TEST(TimelineClock, NextFrameIsTheOneAfterWithinHalfAFrameElseWhereTheClockStands) {
    struct Row {
        std::uint64_t last;
        bool any;
        double position;
        std::uint64_t frame;
        const char* what;
    };
    const Row rows[] = {
        {0, false, 0.0, 0, "the first frame at the start"},
        {0, false, -2.0, 0, "the first frame before the music"},
        {0, false, 7.9, 7, "the first frame late"},
        {10, true, 10.49, 10, "too early for the next: wait"},
        {10, true, 10.5, 11, "half a frame early"},
        {10, true, 12.49, 11, "almost half a frame late"},
        {10, true, 12.5, 12, "later: skip to where the clock stands"},
        {10, true, 610.7, 610, "after a stall"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(frameToDraw(row.last, row.any, row.position), row.frame) << row.what;
    }
}

// A sound device that takes `burst` frames at a time at `rate` frames per
// second from time 0, stops taking any at `stopsAt`, and reports that it
// holds `held` of the frames taken (its buffers, its sound server's
// latency). Its count is the music's position in steps of a burst: the music
// taken stands, as far as anyone can know, at the middle of those steps, and
// the listener hears it `held` frames later.
struct Device {
    double rate = RATE;
    double burst = 512;
    double stopsAt = 1e9;
    double held = 0;
    double count(double seconds) const { return std::floor(std::min(seconds, stopsAt) * rate / burst) * burst; }
    double music(double seconds) const { return std::min(seconds, stopsAt) * rate - burst / 2 - held; }
    DeviceReading reading(double seconds) const { return {count(seconds), held}; }
};

// One simulated run: a display refreshing `refreshHz` times a second with
// swaps waiting for the refresh (0: no vertical sync, a swap returns at once),
// frames taking `drawSeconds` to draw, and one frame that takes
// `stallSeconds` at `stallAt`.
struct Scenario {
    const char* what;
    double refreshHz;
    double drawSeconds;
    Device device;
    double stallAt = 1e9;
    double stallSeconds = 0.0;
    bool onePerRefresh = false;  // after the first second, every refresh shows the next frame
};

struct Shown {
    double seconds;       // when the frame reached the screen
    std::uint64_t frame;  // the timeline frame drawn
    double due;           // the frame the music stood at when drawing began
};

// Runs the loop for `seconds` of simulated time with the pacer in charge.
std::vector<Shown> simulate(const Scenario& scenario, double seconds) {
    FramePacer pacer;
    startPacer(pacer, true, 0.0, RATE);
    const double refresh = scenario.refreshHz > 0 ? 1.0 / scenario.refreshHz : 0.0;
    const double firstRefresh = refresh * 0.37;  // an arbitrary phase
    bool stalled = false;
    std::vector<Shown> shown;
    for (double now = 0.0; now < seconds;) {
        const PacerStep step = pacerStep(pacer, now, scenario.device.reading(now));
        if (!step.draw) {
            now = std::max(step.waitUntil, now) + 0.0002;  // woken a little late
            continue;
        }
        const double due = scenario.device.music(now) / (RATE / 60.0);
        now += scenario.drawSeconds;
        if (!stalled && now >= scenario.stallAt) {
            stalled = true;
            now += scenario.stallSeconds;
        }
        if (refresh > 0) {
            now = firstRefresh + std::ceil((now - firstRefresh) / refresh) * refresh;
        }
        shown.push_back({now, step.frame, due});
        now += 0.0001;
        pacerFrameDrawn(pacer, step.frame);
    }
    return shown;
}

const Scenario scenarios[] = {
    {"60 Hz with vertical sync", 60.0, 0.004, {}, 1e9, 0.0, true},
    {"60 Hz, slow frames that still fit", 60.0, 0.014, {}, 1e9, 0.0, true},
    {"59.94 Hz", 59.94, 0.004, {}},
    {"75 Hz", 75.0, 0.004, {}},
    {"120 Hz", 120.0, 0.004, {}},
    {"144 Hz", 144.0, 0.004, {}},
    {"240 Hz", 240.0, 0.004, {}},
    {"30 Hz: every other frame skipped", 30.0, 0.004, {}},
    {"no vertical sync", 0.0, 0.004, {}},
    {"no vertical sync, frames slower than a refresh", 0.0, 0.021, {}},
    {"a device taking 4096 frames at a time", 60.0, 0.004, {RATE, 4096}},
    {"a device running 3 % fast", 0.0, 0.004, {RATE * 1.03, 512}},
    {"a device holding one buffer of 512 frames", 60.0, 0.004, {RATE, 512, 1e9, 512}, 1e9, 0.0, true},
    {"a device and sound server holding 2048 frames", 60.0, 0.004, {RATE, 512, 1e9, 2048}, 1e9, 0.0, true},
    {"a wireless headset's 8192 frames, no vertical sync", 0.0, 0.004, {RATE, 1024, 1e9, 8192}},
    {"a stall of 10 s", 60.0, 0.004, {}, 20.0, 10.0},
    {"a stall of 10 s without vertical sync", 0.0, 0.004, {}, 20.0, 10.0},
};

TEST(FramePacing, StaysWithTheMusicOnEveryDisplay) {
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        const auto shown = simulate(scenario, 60.0);
        ASSERT_GT(shown.size(), 100u);
        int late = 0;
        int early = 0;
        for (const Shown& frame : shown) {
            if (frame.seconds < 1.0) {
                continue;
            }
            late += double(frame.frame) < frame.due - 2.0;
            early += double(frame.frame) > frame.due + 1.0;
        }
        EXPECT_EQ(late, 0) << "frames more than two behind the music";
        EXPECT_EQ(early, 0) << "frames more than one ahead of the music";
        const double drawnPerSecond = double(shown.size()) / 60.0;
        EXPECT_LE(drawnPerSecond, 60.0 * scenario.device.rate / RATE + 0.5) << "no faster than the timeline";
        for (std::size_t i = 1; i < shown.size(); ++i) {
            ASSERT_GT(shown[i].frame, shown[i - 1].frame) << "a frame drawn twice";
        }
    }
}

TEST(FramePacing, ShowsOneFramePerRefreshAtSixtyHertz) {
    for (const Scenario& scenario : scenarios) {
        if (!scenario.onePerRefresh) {
            continue;
        }
        SCOPED_TRACE(scenario.what);
        const auto shown = simulate(scenario, 120.0);
        int irregular = 0;
        for (std::size_t i = 1; i < shown.size(); ++i) {
            if (shown[i].seconds < 1.0) {
                continue;
            }
            const bool nextRefresh = std::fabs(shown[i].seconds - shown[i - 1].seconds - 1.0 / 60.0) < 1e-6;
            irregular += !nextRefresh || shown[i].frame != shown[i - 1].frame + 1;
        }
        EXPECT_EQ(irregular, 0);
    }
}

// The mean of shown frame less the frame of the music heard, after the first second.
double meanLead(const std::vector<Shown>& shown) {
    double sum = 0.0;
    int count = 0;
    for (const Shown& frame : shown) {
        if (frame.seconds >= 1.0) {
            sum += double(frame.frame) - frame.due;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// The frames a device holds put the picture behind its count by as many
// frames of music, so that it stays where the music is heard: the same lead
// on the music heard whatever the device holds, at 60 Hz and without
// vertical sync.
TEST(FramePacing, KeepsBehindTheDevicesCountByTheFramesItHolds) {
    for (const double refreshHz : {60.0, 0.0}) {
        Scenario holdingNone{"holding nothing", refreshHz, 0.004, {RATE, 512, 1e9, 0}};
        const double lead = meanLead(simulate(holdingNone, 30.0));
        for (const double held : {512.0, 2048.0, 8192.0, 44100.0}) {
            SCOPED_TRACE(testing::Message() << held << " frames held at " << refreshHz << " Hz");
            Scenario holding{"holding", refreshHz, 0.004, {RATE, 512, 1e9, held}};
            const auto shown = simulate(holding, 30.0);
            EXPECT_NEAR(meanLead(shown), lead, 0.05) << "timeline frames ahead of the music heard";
        }
    }
}

// When the device stops counting (a device lost, a driver stuck), the
// timeline goes on at the rate the device had.
TEST(FramePacing, GoesOnWhenTheDeviceStopsCounting) {
    Scenario scenario{"a device that stops at 20 s", 0.0, 0.004, {RATE, 512, 20.0}};
    const auto shown = simulate(scenario, 40.0);
    ASSERT_FALSE(shown.empty());
    EXPECT_NEAR(double(shown.back().frame), 40.0 * 60.0, 3.0);
}

// The smoothed clock between two device bursts: steady, close to the music.
TEST(SmoothedClock, FollowsABurstyCountWithinAFewMilliseconds) {
    SmoothedClock clock;
    resetSmoothedClock(clock, RATE);
    const Device device;
    double worst = 0.0;
    for (double now = 0.0; now < 30.0; now += 0.0167) {
        addClockReading(clock, now, device.count(now));
        if (now > 1.0) {
            worst = std::max(worst, std::fabs(smoothedFrames(clock, now) - device.music(now)));
        }
    }
    EXPECT_LT(worst, 0.002 * RATE) << "within 2 ms";
}

}  // namespace
