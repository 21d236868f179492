// xmplay on SDL's dummy sound driver: its errors, the end of the song, and
// the keys on a terminal, which must get its settings back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

namespace {

const std::string XMPLAY = ZYM_XMPLAY;

// SDL opens the session bus when a display is set, and with no bus running
// the bus library loses a buffer: a sanitizer build of the player would
// report it as a leak of its own. The player inherits this setting.
const bool leakSuppressionsSet = setenv("LSAN_OPTIONS", "suppressions=" ZYM_LSAN_SUPPRESSIONS ":print_suppressions=0", 0) == 0;

class Play : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::string shortSong = scratch.file("short.xm");  // 4 rows: 0.16 s
    std::string longSong = scratch.file("long.xm");    // 256 rows: 10 s

    void SetUp() override {
        writeFile(shortSong, writeXm(toneModule({0}, 1)));
        writeFile(longSong, writeXm(toneModule({0}, 1, 256)));
    }

    // Starts the player on a terminal and waits until it reads single keys.
    TerminalRun startPlaying(std::vector<std::string> args) {
        TerminalRun run = startOnTerminal(XMPLAY, args);
        EXPECT_GT(run.pid, 0);
        EXPECT_TRUE(waitForTerminalMode(run, false, 5.0)) << "the player never took the keys";
        return run;
    }
};

TEST_F(Play, ErrorsGiveOneLineAndTheirStatus) {
    writeFile(scratch.file("text.xm"), {'n', 'o', 'p', 'e'});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{scratch.file("missing.xm")}, 1, "missing.xm: no such file or directory"},
        {{scratch.file("text.xm")}, 1, "text.xm: not an XM module"},
        {{}, 2, "expected one INPUT.xm"},
        {{shortSong, longSong}, 2, "expected one INPUT.xm"},
        {{shortSong, "--repeat"}, 2, "unknown option '--repeat'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ToolRun run = runTool(XMPLAY, c.args);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.err.rfind("xmplay: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(Play, ShowsTheModuleAndQuitsAtTheEndOfTheSong) {
    ToolRun run = runTool(XMPLAY, {shortSong}, "/dev/null", 10);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("tool test\n2 channels, 1 patterns, 1 instruments\n"), std::string::npos) << run.out;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(Play, QuitKeysEndPlaybackAndRestoreTheTerminal) {
    for (std::string key : {"q", "\x1b"}) {
        SCOPED_TRACE(key == "q" ? "q" : "Escape");
        TerminalRun run = startPlaying({longSong});
        ASSERT_EQ(write(run.master, "\x1b[A", 3), 3);  // a cursor key is not Escape
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(stillRunning(run));
        ASSERT_EQ(write(run.master, key.data(), key.size()), static_cast<ssize_t>(key.size()));
        EXPECT_TRUE(waitForTerminalMode(run, true, 5.0));
        ToolRun done = finishOnTerminal(&run);
        EXPECT_EQ(done.exitStatus, 0);
        EXPECT_NE(done.out.find("order   0/1"), std::string::npos) << done.out;  // the live line
    }
}

TEST_F(Play, TerminationRestoresTheTerminalAndEndsWithTheSignal) {
    TerminalRun run = startPlaying({longSong});
    kill(run.pid, SIGTERM);
    EXPECT_TRUE(waitForTerminalMode(run, true, 5.0));
    ToolRun done = finishOnTerminal(&run);
    EXPECT_EQ(done.signal, SIGTERM);
}

TEST_F(Play, EndsBySelfOnATerminalButLoopsWithLoop) {
    TerminalRun once = startPlaying({shortSong});
    ToolRun ended = finishOnTerminal(&once);
    EXPECT_EQ(ended.exitStatus, 0);

    TerminalRun looping = startPlaying({shortSong, "--loop"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // five times the song
    EXPECT_TRUE(stillRunning(looping));
    ASSERT_EQ(write(looping.master, "q", 1), 1);
    EXPECT_TRUE(waitForTerminalMode(looping, true, 5.0));
    EXPECT_EQ(finishOnTerminal(&looping).exitStatus, 0);
}

}  // namespace
