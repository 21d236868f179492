// The credit lines over the whole run, as the intro draws them.
#include "tests/app/timelineFixture.h"

#include <algorithm>
#include <cmath>

namespace {

// Each window as the frames it covers, the spaces around its text and the
// height it bobs by.
struct WindowFrames {
    int firstFrame;
    int lastFrame;
    int leadingSpaces;
    int trailingSpaces;
    int amplitude;
};
// Both end frames count as drawn, so 1754 to 1873 is 120 frames. The rows rise and never overlap,
// so a frame belongs to one window at most. The last row has its own check by index in the test
// below.
constexpr WindowFrames windowFrames[34] = {
    {1754, 1873, 6, 10, 24}, {1879, 1998, 6, 10, 24}, {2004, 2123, 2, 10, 24}, {2129, 2248, 2, 10, 24},
    {2254, 2373, 6, 10, 24}, {2379, 2498, 6, 10, 24}, {2504, 2623, 6, 10, 24}, {2629, 2748, 6, 10, 24},
    {2754, 2873, 3, 10, 24}, {2879, 2998, 3, 10, 24}, {3129, 3248, 0, 10, 24}, {3254, 3373, 0, 10, 24},
    {3379, 3498, 0, 10, 24}, {3504, 3623, 1, 10, 24}, {3629, 3748, 0, 10, 24}, {3754, 3873, 0, 10, 24},
    {4004, 4123, 0, 10, 24}, {4129, 4248, 0, 10, 24}, {4254, 4373, 0, 10, 24}, {4379, 4498, 0, 10, 24},
    {4504, 4623, 0, 10, 24}, {4629, 4748, 0, 10, 24}, {4754, 4873, 0, 10, 24}, {4879, 4998, 0, 10, 24},
    {5004, 5123, 1, 10, 24}, {5129, 5248, 1, 10, 24}, {5254, 5373, 3, 10, 24}, {5379, 5498, 3, 10, 24},
    {5504, 5623, 0, 10, 24}, {5629, 5748, 0, 10, 24}, {5754, 5873, 0, 10, 24}, {5879, 5998, 0, 10, 24},
    {7004, 7123, 0, 10, 48}, {7279, 7373, 0, 9, 48},
};

// Null means that no line may be drawn, as in the gap from 1874 to 1878.
const WindowFrames* windowOfFrame(int frame) {
    for (const WindowFrames& w : windowFrames) {
        if (w.firstFrame <= frame && frame <= w.lastFrame) {
            return &w;
        }
    }
    return nullptr;
}

// The index of the first other character equals the number of spaces before it. The text must hold
// a character that is not a space, or the result is no count.
int spacesAtStart(const std::string& text) {
    return int(text.find_first_not_of(' '));
}

int spacesAtEnd(const std::string& text) {
    // For "ab" and two spaces: 4 - 1 - 1 = 2.
    return int(text.size() - 1 - text.find_last_not_of(' '));
}

// Exact textPhase values reached after the given frames.
struct PhaseRow {
    int frame;
    float textPhase;
    const char* what;
};
// Rows must stay in frame order, since the test waits for one row at a time. The values fit steps
// of 0.1 per drawn frame: 120 frames take 1 down to -11, and the second window of a pair climbs
// back, short of 1 by rounding.
constexpr PhaseRow phaseRows[] = {
    {1753, 1.0f, "untouched before the first window"},
    {1873, -11.000006f, "the end of the first window: the lowest value"},
    {1998, 0.99999994f, "back after the first pair"},
    {2998, 0.99999994f, "back after the fifth pair"},
    {5998, 0.99999994f, "back after the sixteenth pair"},
    {7373, -1.5000004f, "after the last window"},
    {7500, -1.5000004f, "and for the rest of the run"},
};

TEST_F(TimelineTest, CreditLinesShowOnlyInTheirWindows) {
    // With the pause switched off, creditPausesOwed is still expected to grow by one for each
    // frame that shows a line.
    creditPauseEnabled = false;
    float lowestPhase = textPhase;
    const PhaseRow* nextPhase = phaseRows;
    for (int frame = 0; frame <= 7500; ++frame) {
        const unsigned long pausesBefore = creditPausesOwed;
        drawFrame();
        const FrameLog log = takeFrame();
        // Taken on every frame, because the rows of phaseRows look at a few frames only and would
        // miss a dip between them.
        lowestPhase = std::min(lowestPhase, textPhase);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::vector<TextLine> lines = log.lines();
        const WindowFrames* window = windowOfFrame(frame);
        // Fatal on a mismatch, because lines[0] is read below.
        ASSERT_EQ(lines.size(), window ? 1u : 0u);
        ASSERT_EQ(creditPausesOwed - pausesBefore, window ? 1u : 0u);
        if (window != nullptr) {
            const TextLine& line = lines[0];
            EXPECT_EQ(spacesAtStart(line.text), window->leadingSpaces);
            EXPECT_EQ(spacesAtEnd(line.text), window->trailingSpaces);
            EXPECT_GE(line.y, 384 - window->amplitude);
            EXPECT_LE(line.y, 384 + window->amplitude);
            // At exactly 384 the rounded height does not tell which side of the middle the line is
            // on, so x is left unchecked.
            if (line.y != 384) {
                EXPECT_EQ(line.x, line.y > 384 ? 562 : 563) << "x moves left while the line is high";
            }
            if (window == &windowFrames[33]) {
                // Colours at or below zero are drawn as black, so it is enough that the largest
                // channel is not positive.
                EXPECT_LE(std::max({line.colour[0], line.colour[1], line.colour[2]}), 0.0f) << "black throughout";
            }
        }
        if (nextPhase != std::end(phaseRows) && nextPhase->frame == frame) {
            EXPECT_EQ(textPhase, nextPhase->textPhase) << nextPhase->what;
            ++nextPhase;
        }
    }
    // Fails if a row was never reached, which would otherwise pass unnoticed.
    EXPECT_EQ(nextPhase, std::end(phaseRows));
    EXPECT_EQ(lowestPhase, -11.000006f);
}

// Single frames of the first and last windows.
struct LineRow {
    int frame;
    Colour colour;
    int x;
    int y;
    const char* what;
};
// Red is the phase plus 0.1, green and blue are the phase before the frame's own step: frame 7373
// draws -1.6 and leaves -1.5. The heights fit 384 + amplitude * sin(phase), cut to a whole number:
// 384 + 24 * sin(1) = 404.19 gives 404, and 384 + 24 * sin(-0.1) = 381.6 gives 381.
constexpr LineRow lineRows[] = {
    {1754, {1.1f, 1.0f, 1.0f}, 562, 404, "first frame: white, above the middle"},
    {1765, {0.0f, -0.1f, -0.1f}, 563, 381, "twelfth frame: black, below the middle"},
    {7279, {-10.900005f, -11.000006f, -11.000006f}, 562, 431, "the last window starts near the top"},
    {7373, {-1.5f, -1.6f, -1.6f}, 563, 336, "and ends at the bottom"},
};

TEST_F(TimelineTest, CreditLinesTakeColourAndPlaceFromThePhase) {
    const LineRow* row = lineRows;
    // Every frame from 0 on is drawn, even those without a row, because the phase builds up over
    // the earlier windows. The loop ends with the last row, so the rows must be in frame order.
    for (int frame = 0; row != std::end(lineRows); ++frame) {
        drawFrame();
        const FrameLog log = takeFrame();
        if (frame != row->frame) {
            continue;
        }
        SCOPED_TRACE(row->what);
        const std::vector<TextLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(lines[0].colour[c], row->colour[c], 1e-5f);
        }
        EXPECT_EQ(lines[0].x, row->x);
        EXPECT_EQ(lines[0].y, row->y);
        ++row;
    }
}

}  // namespace
