// Which frames of the show an export holds: by default from the first frame
// until the last credit line (frames 7279 to 7373) has gone, then three
// seconds of the closing layers; --from and --seconds rounded to whole
// frames at 60 per second.
#include "tools/introVideo/videoSpan.h"

#include <gtest/gtest.h>

namespace {

struct SpanCase {
    double from;
    double seconds;  // negative: not given
    bool accepted;
    std::int64_t firstFrame;
    std::int64_t frameCount;
};

TEST(VideoSpan, FollowsTheCreditsAndRoundsToWholeFrames) {
    const SpanCase cases[] = {
        {0.0, -1.0, true, 0, 7374 + 180}, {10.0, -1.0, true, 600, 7554 - 600},
        {28.5, 2.0, true, 1710, 120},     {0.0, 0.01, true, 0, 1},        // shorter than a frame: one frame
        {0.2, 1.0 / 60.0, true, 12, 1},   {0.0083, 0.025, true, 0, 2},    // 0.498 and 1.5 frames, to the nearest
        {125.9, -1.0, false, 0, 0},                                       // starts exactly at the default end
        {300.0, -1.0, false, 0, 0},       {300.0, 1.0, true, 18000, 60},  // past the end with a length given
    };
    for (const SpanCase& test : cases) {
        VideoSpan span;
        std::string reason;
        const bool accepted = videoSpanFor(test.from, test.seconds, &span, &reason);
        ASSERT_EQ(accepted, test.accepted) << "from " << test.from << " for " << test.seconds;
        if (accepted) {
            EXPECT_EQ(span.firstFrame, test.firstFrame) << "from " << test.from;
            EXPECT_EQ(span.frameCount, test.frameCount) << "from " << test.from << " for " << test.seconds;
        } else {
            EXPECT_NE(reason.find("give --seconds too"), std::string::npos) << reason;
        }
    }
}

}  // namespace
