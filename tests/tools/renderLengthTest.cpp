// Where a render stops: the end of the song after N passes (the wrap to the
// restart position or a backwards jump into rows already played), exactly
// S x rate frames with --seconds (which plays on through the song's loop), or
// the --max-minutes bound, whichever comes first, then --fade's seconds.
// Every case is also rendered as a WAV stream on stdout, whose length is
// worked out before rendering, and must give the same bytes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

using namespace zym::detail;

namespace {

constexpr uint8_t JUMP = 0x0B;
constexpr uint8_t BREAK = 0x0D;
constexpr uint8_t EXTENDED = 0x0E;
constexpr uint8_t SET_SPEED = 0x0F;

struct LengthCase {
    const char* name;
    std::function<XmModule()> module;
    std::vector<std::string> args;
    int64_t frames;
    bool cut = false;  // the bound ends the render before what was asked, and a line says so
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

// Orders 0 and 1, the first setting speed 3 (F03) and 80 BPM (F50): 1378
// frames a tick from then on.
XmModule paceChange() {
    XmModule module = toneModule({0, 1}, 2);
    putEffect(&module, 0, 0, SET_SPEED, 0x03);
    putEffect(&module, 0, 1, SET_SPEED, 0x50);
    return module;
}

// 256 rows in one pattern: about ten seconds.
XmModule longSong() {
    return toneModule({0}, 1, 256);
}

TEST(RenderLength, StopsAtTheEndOfTheSongOrTheLimit) {
    const LengthCase cases[] = {
        {"one pass plays every order once", [] { return twoOrders(0); }, {}, 8 * ROW_FRAMES},
        {"two passes from restart 0 play it twice",
         [] { return twoOrders(0); },
         {"--loops", "2"},
         16 * ROW_FRAMES},
        {"the second pass starts at the restart position",
         [] { return twoOrders(1); },
         {"--loops=2"},
         12 * ROW_FRAMES},
        {"three passes from restart 1", [] { return twoOrders(1); }, {"--loops", "3"}, 16 * ROW_FRAMES},
        {"a jump back at the last row is the only exit", [] { return jumpBack(3); }, {}, 12 * ROW_FRAMES},
        {"the second pass after a jump back replays orders 1 and 2",
         [] { return jumpBack(3); },
         {"--loops", "2"},
         20 * ROW_FRAMES},
        {"a jump back in mid-pattern ends the pass at the jump", [] { return jumpBack(1); }, {}, 10 * ROW_FRAMES},
        {"a pattern loop repeats rows inside one pass", patternLoop, {}, 8 * ROW_FRAMES},
        {"a forward break skips rows and the pass goes on", forwardBreak, {}, 4 * ROW_FRAMES},
        {"--seconds gives exactly S x 44,100 frames", longSong, {"--seconds", "1"}, 44100},
        {"--seconds cuts inside a block", longSong, {"--seconds", "0.25"}, 11025},
        {"--seconds plays on through the song's loop", [] { return twoOrders(0); }, {"--seconds", "1"}, 44100},
        {"--seconds wins over fewer --loops",
         [] { return twoOrders(1); },
         {"--loops", "1", "--seconds", "0.5"},
         22050},
        {"--seconds wins over more --loops",
         [] { return twoOrders(0); },
         {"--loops", "5", "--seconds", "0.5"},
         22050},
        {"--max-minutes bounds the render", longSong, {"--max-minutes", "0.01"}, 26460, true},
        {"the smaller of --seconds and --max-minutes wins",
         longSong,
         {"--seconds", "2", "--max-minutes", "0.02"},
         52920,
         true},
        {"--max-minutes longer than the song changes nothing",
         [] { return twoOrders(0); },
         {"--max-minutes", "1"},
         8 * ROW_FRAMES},
        {"--fade adds its seconds after the passes",
         [] { return twoOrders(0); },
         {"--fade", "0.5"},
         8 * ROW_FRAMES + 22050},
        {"--fade adds its seconds after --seconds", longSong, {"--seconds", "1", "--fade", "0.25"}, 44100 + 11025},
        {"--fade follows a cut by the bound",
         longSong,
         {"--max-minutes", "0.01", "--fade", "1"},
         26460 + 44100,
         true},
        // 22,050 Hz: 441 frames a tick; 48,000 Hz: 960; 8,000 Hz: 160.
        {"one pass at 22,050 Hz", [] { return twoOrders(0); }, {"-r", "22050"}, 8 * 2 * 441},
        {"one pass at 48,000 Hz", [] { return twoOrders(0); }, {"--samplerate", "48000"}, 8 * 2 * 960},
        {"--seconds at 8,000 Hz", longSong, {"-r", "8000", "--seconds", "1.5"}, 12000},
        {"--fade at 192,000 Hz",
         [] { return twoOrders(0); },
         {"-r", "192000", "--fade", "0.01"},
         8 * 2 * 3840 + 1920},
        // The rows played before the start order count as played.
        {"--start-order 1 plays to the end of the song",
         [] { return twoOrders(0); },
         {"--start-order", "1"},
         4 * ROW_FRAMES},
        {"a second pass from the start order plays the whole song",
         [] { return twoOrders(0); },
         {"--start-order", "1", "--loops", "2"},
         12 * ROW_FRAMES},
        {"a jump back to an order before the start ends the pass",
         [] { return jumpBack(3); },
         {"--start-order", "2"},
         4 * ROW_FRAMES},
        {"the start order keeps the speed and tempo set before it",
         paceChange,
         {"--start-order", "1"},
         4 * 3 * 1378},
        {"a restart after the start order ends the pass on its second visit",
         [] { return twoOrders(1); },
         {"--start-order", "1", "--loops", "2"},
         8 * ROW_FRAMES},
    };
    ScratchFolder scratch;
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(scratch.file("song.xm"), writeXm(c.module()));
        std::vector<std::string> args = {scratch.file("song.xm"), scratch.file("out.wav"), "--force"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun run = runTool(XMRENDER, args);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(readAudio(scratch.file("out.wav")).frames, c.frames);
        EXPECT_EQ(run.err.find("the --max-minutes bound") != std::string::npos, c.cut) << run.err;

        args[1] = "-";
        ToolRun streamed = runTool(XMRENDER, args);
        ASSERT_EQ(streamed.exitStatus, 0) << streamed.err;
        EXPECT_EQ(streamed.err, run.err);
        std::vector<uint8_t> file = readFile(scratch.file("out.wav"));
        EXPECT_TRUE(streamed.out == std::string(file.begin(), file.end()));
    }
}

}  // namespace
