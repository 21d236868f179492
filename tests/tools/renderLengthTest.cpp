// Where a render stops: the end of the song after N passes (the wrap to the
// restart position or a backwards jump into rows already played), exactly
// S x 44,100 frames with --seconds, or the --max-minutes bound, whichever
// comes first. Every case is also rendered as a WAV stream on stdout, whose
// length is worked out before rendering, and must give the same bytes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

namespace {

const std::string XMRENDER = ZYM_XMRENDER;

constexpr uint8_t JUMP = 0x0B;
constexpr uint8_t BREAK = 0x0D;
constexpr uint8_t EXTENDED = 0x0E;

struct LengthCase {
    const char* name;
    std::function<XmModule()> module;
    std::vector<std::string> args;
    int64_t frames;
};

// Orders 0 and 1 over two patterns of 4 rows.
XmModule twoOrders(uint16_t restart) {
    XmModule module = toneModule({0, 1}, 2);
    module.restartPosition = restart;
    return module;
}

// Orders 0, 1, 2 whose last pattern jumps back to order 1 at row jumpRow:
// the song never reaches its end, so the jump is its only way round.
XmModule jumpBack(int jumpRow) {
    XmModule module = toneModule({0, 1, 2}, 3);
    putEffect(&module, 2, jumpRow, JUMP, 1);
    return module;
}

// One pattern of 4 rows that loops rows 1 and 2 twice more (E60 at row 1,
// E62 at row 2): rows 0 1 2 1 2 1 2 3, then the wrap.
XmModule patternLoop() {
    XmModule module = toneModule({0}, 1);
    putEffect(&module, 0, 1, EXTENDED, 0x60);
    putEffect(&module, 0, 2, EXTENDED, 0x62);
    return module;
}

// Order 0 breaks to row 2 of order 1 at its row 1; order 1 plays rows 2, 3.
XmModule forwardBreak() {
    XmModule module = toneModule({0, 1}, 2);
    putEffect(&module, 0, 1, BREAK, 0x02);
    return module;
}

// 256 rows in one pattern: about ten seconds.
XmModule longSong() { return toneModule({0}, 1, 256); }

TEST(RenderLength, StopsAtTheEndOfTheSongOrTheLimit) {
    const LengthCase cases[] = {
        {"one pass plays every order once", [] { return twoOrders(0); }, {}, 8 * ROW_FRAMES},
        {"two passes from restart 0 play it twice", [] { return twoOrders(0); }, {"--loops", "2"}, 16 * ROW_FRAMES},
        {"the second pass starts at the restart position", [] { return twoOrders(1); }, {"--loops=2"},
         12 * ROW_FRAMES},
        {"three passes from restart 1", [] { return twoOrders(1); }, {"--loops", "3"}, 16 * ROW_FRAMES},
        {"a jump back at the last row is the only exit", [] { return jumpBack(3); }, {}, 12 * ROW_FRAMES},
        {"the second pass after a jump back replays orders 1 and 2", [] { return jumpBack(3); },
         {"--loops", "2"}, 20 * ROW_FRAMES},
        {"a jump back in mid-pattern ends the pass at the jump", [] { return jumpBack(1); }, {},
         10 * ROW_FRAMES},
        {"a pattern loop repeats rows inside one pass", patternLoop, {}, 8 * ROW_FRAMES},
        {"a forward break skips rows and the pass goes on", forwardBreak, {}, 4 * ROW_FRAMES},
        {"--seconds gives exactly S x 44,100 frames", longSong, {"--seconds", "1"}, 44100},
        {"--seconds cuts inside a block", longSong, {"--seconds", "0.25"}, 11025},
        {"the song's end comes before a long --seconds", [] { return twoOrders(0); }, {"--seconds", "60"},
         8 * ROW_FRAMES},
        {"--seconds ends a pass early", [] { return twoOrders(0); }, {"--loops", "5", "--seconds", "0.5"}, 22050},
        {"--max-minutes bounds the render", longSong, {"--max-minutes", "0.01"}, 26460},
        {"the smaller of --seconds and --max-minutes wins", longSong,
         {"--seconds", "2", "--max-minutes", "0.02"}, 52920},
    };
    ScratchFolder scratch;
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(scratch.file("song.xm"), writeXm(c.module()));
        std::vector<std::string> args = {scratch.file("song.xm"), scratch.file("out.wav")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run = runTool(XMRENDER, args);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(readAudio(scratch.file("out.wav")).frames, c.frames);

        args[1] = "-";
        ToolRun streamed = runTool(XMRENDER, args);
        ASSERT_EQ(streamed.exitStatus, 0) << streamed.err;
        std::vector<uint8_t> file = readFile(scratch.file("out.wav"));
        EXPECT_TRUE(streamed.out == std::string(file.begin(), file.end()));
    }
}

}  // namespace
