// The scenes frame by frame, in the sequence as written (every layer drawn),
// checked against the schedule the timeline's rules give.
#include "tests/app/timelineFixture.h"

#include <functional>
#include <map>

namespace {

// One expectation about one frame.
struct FrameRow {
    // Counted from 0, so a row for frame 3 is checked on the fourth drawFrame() call. Rows may
    // share a frame and need not be in order.
    int frame;
    const char* what;
    // Called only after sceneRows() has returned, so it must not hold references to that
    // function's locals.
    std::function<void(const FrameLog&)> check;
};

// Colours built by many single-precision sums: equal to a few units in the
// last place.
void expectColour(const Colour& actual, float r, float g, float b) {
    // The tolerance is far below the 0.015 or more that a fading colour moves per frame, so a fade
    // one frame early or late still fails.
    EXPECT_NEAR(actual[0], r, 1e-5f);
    EXPECT_NEAR(actual[1], g, 1e-5f);
    EXPECT_NEAR(actual[2], b, 1e-5f);
}

std::function<void(const FrameLog&)> fanOf(int shapes) {
    return [shapes](const FrameLog& f) { EXPECT_EQ(f.fanShapes(), shapes); };
}

// Bars first drawn at their limit in the given frame, still growing before it.
struct LimitRow {
    // Each letter is a bar of its own: "AB" means that bars A and B both reach their limits in
    // that frame.
    const char* bars;
    int frame;
};
constexpr LimitRow firstAtLimit[] = {
    {"C", 654},   {"AB", 679}, {"D", 767},  {"E", 816},  {"FG", 929},
    {"IJ", 1054}, {"K", 1055}, {"H", 1075}, {"L", 1229},
};

std::vector<FrameRow> sceneRows() {
    // Step 0 takes four frames and the rows count five for a later step, so step n starts at frame
    // 5n - 1: step 86 at 429, step 336 at 1679, step 346 at 1729.
    std::vector<FrameRow> rows = {
        {0, "step 0 draws no fan", fanOf(0)},
        {3, "the first step lasts four frames", fanOf(0)},
        {4, "one blade from step 1", fanOf(1)},
        {8, "step 1 ends", fanOf(1)},
        {9, "two blades from step 2", fanOf(2)},
        {14, "three blades a third of a turn apart, the turns undone after them",
         [](const FrameLog& f) {
             // Three blades stand 360 / 3 = 120 degrees apart. The turns appear among all calls
             // but must be missing from the state calls, or they would carry over to what is drawn
             // next.
             int thirds = 0;
             for (const GlCall& c : f.calls) thirds += c.op == GlOp::rotate && c.f[0] == 120.0f;
             EXPECT_EQ(thirds, 3);
             EXPECT_TRUE(f.matrixStackBalanced());
             for (const GlCall& c : f.stateCalls()) EXPECT_NE(c.f[0], 120.0f);
         }},
        {3, "step 0 draws the 153 stripes only",
         [](const FrameLog& f) {
             int rects = 0;
             for (const GlCall& c : f.calls) rects += c.op == GlOp::rectf;
             EXPECT_EQ(rects, 153);
         }},
        {428, "no logo before step 86", [](const FrameLog& f) { EXPECT_FALSE(f.barColour()); }},
        {429, "bar A starts at 0 in black (shade -3.3)",
         [](const FrameLog& f) {
             EXPECT_EQ(f.barEdge(barNamed('A')), 0.0f);
             // Tests that the bar is absent, not that its edge is zero: bar A's edge of 0 above
             // counts as drawn.
             EXPECT_FALSE(f.barEdge(barNamed('B')));
             ASSERT_TRUE(f.barColour());
             // The log keeps the colour as it was passed; OpenGL clamps the negative value to 0,
             // hence black.
             EXPECT_NEAR((*f.barColour())[0], -3.3f, 1e-4f);
         }},
        {753, "bar E not yet drawn", [](const FrameLog& f) { EXPECT_FALSE(f.barEdge(barNamed('E'))); }},
        {754, "bar E starts where bar D has grown it",
         [](const FrameLog& f) {
             EXPECT_NEAR(*f.barEdge(barNamed('D')), 0.175f, 1e-5f);
             // E lies 0.001 past D within one frame, a hundred times the tolerance, so two equal
             // edges would fail.
             EXPECT_NEAR(*f.barEdge(barNamed('E')), 0.176f, 1e-5f);
         }},
        {955, "bars I and J share one variable: 0.002 per frame",
         [](const FrameLog& f) {
             EXPECT_NEAR(*f.barEdge(barNamed('I')), 0.002f, 1e-6f);
             EXPECT_NEAR(*f.barEdge(barNamed('J')), 0.003f, 1e-6f);
         }},
        {1278, "the last frame of step 255", [](const FrameLog& f) { EXPECT_EQ(f.fanShapes(), 255); }},
        {1279, "the square starts at corner 1",
         [](const FrameLog& f) {
             // One matching rectangle is enough, since other layers send rectangles too.
             bool found = false;
             for (const GlCall& c : f.calls) {
                 found |= c.op == GlOp::rectf && c.f[0] == 2.0f && c.f[1] == 2.0f && c.f[2] == 1.0f &&
                          c.f[3] == 1.0f;
             }
             EXPECT_TRUE(found);
         }},
        {1678, "no backdrop before step 336", [](const FrameLog& f) { EXPECT_TRUE(f.backdrops().empty()); }},
        {1679, "grey backdrop, ten cubes, the first cube offset",
         [](const FrameLog& f) {
             // A failed ASSERT leaves only this lambda: it guards the index below, and the other
             // rows still run.
             ASSERT_EQ(f.backdrops().size(), 1u);
             expectColour(f.backdrops()[0], 0.03f, 0.03f, 0.03f);
             EXPECT_EQ(f.cubes().size(), 10u);
             // The offset has to be the last state call of the frame. Its values are compared
             // exactly, unlike the summed colours.
             const GlCall t = f.stateCalls().back();
             ASSERT_EQ(t.op, GlOp::translate);
             EXPECT_EQ(t.f[0], 0.039733864f);
             EXPECT_EQ(t.f[1], 0.039733864f);
             EXPECT_EQ(t.f[2], 0.099334665f);
         }},
        {1703, "grey at 0.75, first cubes' red at 0.25",
         [](const FrameLog& f) {
             // The grey gains 0.03 a frame, starting with 0.03 at frame 1679, so the 25th value is
             // 0.75. The cubes' red is the rest up to 1.
             expectColour(f.backdrops().at(0), 0.75f, 0.75f, 0.75f);
             EXPECT_NEAR(f.clearColours().back()[0], 0.75f, 1e-5f);
             expectColour(f.cubes().at(0), 0.25f, 1.0f, 1.0f);
         }},
        {1704, "grey at 0.78 under the blue backdrop; twenty cubes",
         [](const FrameLog& f) {
             ASSERT_EQ(f.backdrops().size(), 2u);
             // The grey rises to 0.75 + 0.03 = 0.78, then 0.045 comes off for the second
             // backdrop's red: 0.735. The eleventh cube's red runs the other way: 0.25 - 0.03 +
             // 0.045 = 0.265.
             expectColour(f.backdrops()[0], 0.78f, 0.78f, 0.78f);
             expectColour(f.backdrops()[1], 0.735f, 0.875f, 0.965f);
             const auto clear = f.clearColours().back();
             EXPECT_NEAR(clear[1], 0.875f, 1e-5f);
             EXPECT_NEAR(clear[3], 0.735f, 1e-5f);
             ASSERT_EQ(f.cubes().size(), 20u);
             expectColour(f.cubes()[10], 0.265f, 1.065f, 1.075f);
         }},
        {1752, "second cubes not yet white", [](const FrameLog& f) { EXPECT_LT(f.cubes().at(10)[0], 1.0f); }},
        {1753, "second cubes white", [](const FrameLog& f) { EXPECT_GE(f.cubes().at(10)[0], 1.0f); }},
        {1755, "first cubes not yet white", [](const FrameLog& f) { EXPECT_LT(f.cubes().at(0)[0], 1.0f); }},
        {1756, "first cubes white",
         [](const FrameLog& f) {
             // Red gains a net 0.015 a frame. From 0.22 in frame 1704 the first cubes need 52 more
             // frames, to 1756; the second cubes, from 0.265, need 49, to 1753. The local list
             // keeps the colour alive through the loop.
             const auto cubes = f.cubes();
             for (float c : cubes.at(0)) EXPECT_GE(c, 1.0f);
         }},
        {1728, "no credit clear colour before step 346",
         [](const FrameLog& f) { EXPECT_NE(f.clearColours().back()[0], f.clearColours().back()[1]); }},
        {1729, "from step 346 the frame ends on a grey clear colour",
         [](const FrameLog& f) {
             const auto clear = f.clearColours().back();
             EXPECT_EQ(clear[0], clear[1]);
             EXPECT_EQ(clear[0], clear[2]);
         }},
        {1768, "the blue backdrop still shows a trace of blue",
         [](const FrameLog& f) { EXPECT_GT(f.backdrops().at(1)[2], 0.0f); }},
        {1769, "the backdrop is black",
         [](const FrameLog& f) {
             // Blue falls by 0.015 a frame from 0.965 in frame 1704: 0.005 is left at 1768, and
             // -0.01 at 1769. Red and green start lower, so they are below zero by then.
             const auto backdrops = f.backdrops();
             for (float c : backdrops.at(1)) EXPECT_LE(c, 0.0f);
         }},
    };
    // Adds three rows a bar: C, at its limit from frame 654, is checked at 653, 654 and 754.
    for (const LimitRow& limit : firstAtLimit) {
        for (const char* name = limit.bars; *name != '\0'; ++name) {
            // The checks keep this reference after the function returns, so barNamed() must give a
            // bar that outlives it.
            const LogoBar& bar = barNamed(*name);
            rows.push_back({limit.frame - 1, "still growing", [&bar](const FrameLog& f) {
                                SCOPED_TRACE(bar.name);
                                ASSERT_TRUE(f.barEdge(bar));
                                EXPECT_LT(*f.barEdge(bar), bar.limit);
                            }});
            rows.push_back({limit.frame, "first frame at the limit", [&bar](const FrameLog& f) {
                                SCOPED_TRACE(bar.name);
                                // No tolerance: the edge has to be the limit itself, so an
                                // overshoot fails, and so does a bar that is not drawn.
                                EXPECT_EQ(f.barEdge(bar), bar.limit);
                            }});
            rows.push_back({limit.frame + 100, "stays at the limit", [&bar](const FrameLog& f) {
                                SCOPED_TRACE(bar.name);
                                EXPECT_EQ(f.barEdge(bar), bar.limit);
                            }});
        }
    }
    return rows;
}

TEST_F(TimelineTest, ScenesFollowTheSchedule) {
    // The rows count covered layers too, such as both backdrops and all twenty cubes of frame
    // 1704.
    skipCoveredLayers = false;
    std::multimap<int, const FrameRow*> byFrame;
    const std::vector<FrameRow> rows = sceneRows();
    for (const FrameRow& row : rows) {
        // The map points into the vector, which must not grow or go away from here on.
        byFrame.emplace(row.frame, &row);
    }
    const int lastFrame = byFrame.rbegin()->first;
    for (int frame = 0; frame <= lastFrame; ++frame) {
        // Frames without rows are drawn as well, since each frame's values build on the one
        // before.
        drawFrame();
        // Taken in every frame, so that a log holds the calls of one frame only.
        const FrameLog log = takeFrame();
        // Several rows can share a frame: 754 has the start of bar E and the later check of bar C.
        const auto [from, to] = byFrame.equal_range(frame);
        for (auto it = from; it != to; ++it) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << ": " << it->second->what);
            it->second->check(log);
        }
    }
}

}  // namespace
