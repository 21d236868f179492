// Skipping covered layers and skipping whole frames must leave every value,
// every state-changing call and everything visible as drawing all would.
#include "tests/app/timelineFixture.h"

#include "app/repeatedSum.h"

#include <cstring>
#include <span>
#include <vector>

namespace {

// What one frame leaves behind, for comparing runs.
struct FrameOutcome {
    // The values as they stand after the frame, ready for the next one.
    TimelineState state;
    float textPhase;
    std::vector<GlCall> stateCalls;
    bool balanced;
    // Compared only between the two drawing runs, as a skipped frame draws nothing.
    std::vector<GlCall> visibleTail;
    // The colour in force after the frame, which an earlier frame may have set.
    std::array<float, 4> clearColour;
};

bool sameState(const TimelineState& a, const TimelineState& b) {
    // Compares bytes, so a new plain field is covered without a change here. It is stricter than
    // ==: 0.0 and -0.0 differ. A member that points elsewhere would be compared by address, not by
    // content.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs `frames` frames from the start with `advance`, keeping each outcome.
template <typename Advance>
std::vector<FrameOutcome> runFrames(int frames, Advance advance) {
    // The credits' phase lives outside TimelineState, so both have to be reset for the runs to
    // start alike.
    timeline = TimelineState{};
    textPhase = 1.0f;
    // Black with zero alpha is also OpenGL's initial clear colour.
    std::array<float, 4> clearColour{0, 0, 0, 0};
    std::vector<FrameOutcome> outcomes;
    for (int frame = 0; frame < frames; ++frame) {
        advance();
        const FrameLog log = takeFrame();
        const auto clears = log.clearColours();
        // A frame that sets no clear colour keeps the previous one, as the OpenGL state does.
        if (!clears.empty()) {
            clearColour = clears.back();
        }
        outcomes.push_back(
            {timeline, textPhase, log.stateCalls(), log.matrixStackBalanced(), log.visibleTail(), clearColour});
    }
    return outcomes;
}

TEST_F(TimelineTest, SkippingCoveredLayersChangesNothingVisible) {
    constexpr int frames = 2010;  // through the grey and blue backdrops and the first credit pair
    // The first run draws every layer and is the reference for the other two, so the flag has to
    // be off before it and on after it.
    skipCoveredLayers = false;
    const auto drawn = runFrames(frames, drawFrame);
    skipCoveredLayers = true;
    const auto skipping = runFrames(frames, drawFrame);
    const auto skipped = runFrames(frames, skipFrame);
    for (size_t frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const FrameOutcome& want = drawn[frame];
        // The state is checked first: once it differs, later frames differ as well, and the ASSERT
        // stops at the first bad frame.
        ASSERT_TRUE(sameState(skipping[frame].state, want.state));
        ASSERT_TRUE(sameState(skipped[frame].state, want.state));
        ASSERT_EQ(skipping[frame].textPhase, want.textPhase);
        ASSERT_EQ(skipped[frame].textPhase, want.textPhase);
        ASSERT_TRUE(want.balanced && skipping[frame].balanced && skipped[frame].balanced);
        // This includes the clear colours, so the drawing run needs no separate check of its final
        // one.
        ASSERT_TRUE(sameCalls(skipping[frame].stateCalls, want.stateCalls))
            << "matrix operations or clear colours";
        ASSERT_TRUE(sameCalls(skipping[frame].visibleTail, want.visibleTail))
            << "what the backdrop leaves visible";
        // Skipped frames leave out the matrix calls, so only the resulting clear colour can be
        // compared.
        ASSERT_EQ(skipped[frame].clearColour, want.clearColour);
    }
}

TEST_F(TimelineTest, SkippingSendsNoDrawingUnderTheBackdrop) {
    for (int frame = 0; frame < 1705; ++frame) {
        drawFrame();
        const FrameLog log = takeFrame();
        // The first frames of the grey and of the blue backdrop.
        if (frame == 1679 || frame == 1704) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            EXPECT_EQ(log.fanShapes(), 0);
            EXPECT_EQ(log.rotations(), 1) << "only the spin: a covered fan needs no turns";
            // Drawing everything gives two backdrops and twenty cubes in frame 1704. Here the grey
            // backdrop and its ten cubes lie under the blue one and are left out.
            EXPECT_EQ(log.backdrops().size(), 1u);
            EXPECT_EQ(log.cubes().size(), 10u);
            int rects = 0;
            for (const GlCall& call : log.calls) rects += call.op == GlOp::rectf;
            EXPECT_EQ(rects, 0) << "no bars, square or stripes";
        }
    }
    // The loop drew frames 0 to 1704, so this skips frame 1705, with the blue backdrop already
    // there.
    skipFrame();
    const FrameLog skipped = takeFrame();
    for (const GlCall& call : skipped.calls) {
        EXPECT_EQ(call.op, GlOp::clearColor) << "a skipped frame sets only the clear colour";
    }
}

// The clear colour the recorder saw set last, or black when none was set.
std::array<float, 4> lastClearColour() {
    const auto clears = takeFrame().clearColours();
    // back() on an empty list would be undefined, hence the test.
    return clears.empty() ? std::array<float, 4>{0, 0, 0, 0} : clears.back();
}

// Skipping frames in bulk, across the settling of the layers and far beyond
// it, against skipping them one by one: every value, the credits' phase and
// the clear colour agree at every checkpoint.
TEST_F(TimelineTest, SkippingManyFramesAtOnceMatchesSkippingOneByOne) {
    // Must be in ascending order: the loop below only moves forward, and the unsigned differences
    // further down would wrap around.
    const std::uint64_t checkpoints[] = {1, 4, 1729, 7373, 7400, 12'000, 20'000, 60'000, 3'000'000};
    std::vector<TimelineState> states;
    std::vector<float> phases;
    std::vector<std::array<float, 4>> clears;
    std::uint64_t done = 0;
    for (std::uint64_t checkpoint : checkpoints) {
        for (; done < checkpoint; ++done) {
            // Keeps the log to a single frame; otherwise it would grow over three million frames.
            glRecorderClear();
            skipFrame();
        }
        states.push_back(timeline);
        phases.push_back(textPhase);
        clears.push_back(lastClearColour());
    }
    for (std::size_t from = 0; from < std::size(checkpoints); ++from) {
        // Starts at `from` itself, so a skip of zero frames is covered too. Nine checkpoints give
        // 45 pairs.
        for (std::size_t to = from; to < std::size(checkpoints); ++to) {
            SCOPED_TRACE(testing::Message() << "from frame " << checkpoints[from] << " to " << checkpoints[to]);
            // Restores everything the skip starts from; the phase is not part of the timeline's
            // state.
            timeline = states[from];
            textPhase = phases[from];
            skipFrames(checkpoints[to] - checkpoints[from]);
            EXPECT_TRUE(sameState(timeline, states[to]));
            // Ties the result to the absolute frame number, which two runs with the same miscount
            // would not show.
            EXPECT_EQ(timeline.frame, checkpoints[to]);
            EXPECT_EQ(textPhase, phases[to]);
            // Skipping no frames need not set a clear colour, so there is nothing to compare.
            if (to != from) {
                EXPECT_EQ(lastClearColour(), clears[to]);
            }
        }
    }
}

// Repeated sums: the shortcut against the plain loop.
struct SumRow {
    float start;
    float increment;
    std::uint64_t count;
    const char* what;
};
const SumRow sumRows[] = {
    {0.0f, 0.0001f, 0, "no additions"},
    {0.0f, 0.0001f, 1, "one addition"},
    {0.0f, 0.0001f, 3'000'000, "the fan's increment from zero across many powers of two"},
    {1.0f, 0.0001f, 10'000'000, "past 1024 and on to where the sum stops moving"},
    {2047.99f, 0.0001f, 100, "stuck at once: half a unit exceeds the increment"},
    {0.25f, 0.01f, 2'000'000, "the square's spin step, until it stops"},
    {1.0f, 3.0f * 0x1p-24f, 1000, "every sum a tie: rounding to even alternates"},
    {1.0f, 0x1p-24f, 1000, "exactly half a unit: ties keep the value"},
    {0.0f, 0x1p-140f, 5000, "a subnormal increment"},
    {-1.0f, 0.0001f, 20000, "a negative start"},
};

TEST(RepeatedSum, MatchesAddingOneByOne) {
    for (const SumRow& row : sumRows) {
        float plain = row.start;
        for (std::uint64_t i = 0; i < row.count; ++i) {
            // Rounds after every addition, and the shortcut has to give the same rounded result,
            // not the exact product. With 1 and 2^-24 each sum is a tie that rounds back to 1, so
            // a thousand additions change nothing.
            plain += row.increment;
        }
        EXPECT_EQ(addRepeatedly(row.start, row.increment, row.count), plain) << row.what;
    }
}

// Rounds of several additions, in both precisions, against the plain loop.
template <typename Real>
struct RoundsRow {
    Real start;
    // Added in this order in every round. The order matters, as each addition rounds; an empty
    // list leaves the start value as it is.
    std::vector<Real> increments;
    std::uint64_t rounds;
    const char* what;
};

template <typename Real>
void expectRoundsMatchOneByOne(const std::vector<RoundsRow<Real>>& rows) {
    for (const RoundsRow<Real>& row : rows) {
        Real plain = row.start;
        for (std::uint64_t round = 0; round < row.rounds; ++round) {
            for (Real increment : row.increments) {
                // Going through the list inside each round keeps the rounding of the real
                // sequence; adding the round's total at once could round differently.
                plain += increment;
            }
        }
        const Real fast = addRoundsRepeatedly(row.start, std::span<const Real>(row.increments), row.rounds);
        // Exact equality also holds for infinity, which the overflow row reaches in its first
        // round. A row ending in NaN could not pass, as NaN never equals itself.
        EXPECT_EQ(fast, plain) << row.what;
    }
}

TEST(RepeatedSum, RoundsOfSeveralAdditionsMatchAddingOneByOne) {
    // The type is named because it cannot be deduced from a braced list. The fade row's first
    // round is 0.75 + 0.03 - 0.045 = 0.735.
    expectRoundsMatchOneByOne<float>({
        {0.75f, {0.03f, -0.045f}, 3'000'000, "the fade: up, then further down, through zero and on"},
        {0.25f, {-0.03f, 0.045f}, 3'000'000, "the cube's red: down, then further up"},
        {2.0f, std::vector<float>(20, 0.0001f), 1'000'000, "twenty small steps a round"},
        {1.0f, {1e-3f, -1e-3f}, 100'000, "additions that undo each other"},
        {1e30f, {1.0f}, 1000, "additions far below the last place"},
        {-3.0f, {}, 10, "no additions at all"},
        {1.0f, {3e38f, 3e38f}, 3, "overflow to infinity"},
    });
    // Doubles need a tie of their own: next to 1 their spacing is 2^-52, so half a unit is 2^-53.
    expectRoundsMatchOneByOne<double>({
        {0.3, {0.2}, 20'000'000, "the timeline's position"},
        {-7.0, {0.1, -0.3}, 1'000'000, "a negative start moving away from zero"},
        {1.0, {0x1p-53}, 1000, "exactly half a unit: ties keep the value"},
    });
}

}  // namespace
