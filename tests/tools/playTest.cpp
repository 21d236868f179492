// xmplay on SDL's dummy sound driver: its errors, the end of the song, a list
// of modules, and the keys on a terminal (pause, order and module changes),
// which must get its settings back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

using namespace zym::detail;

namespace {

const std::string XMPLAY = ZYM_XMPLAY;

// SDL opens the session bus when a display is set, and with no bus running
// the bus library loses a buffer: a sanitizer build of the player would
// report it as a leak of its own. The player inherits this setting.
const bool leakSuppressionsSet = setenv("LSAN_OPTIONS",
                                        "suppressions=" ZYM_LSAN_SUPPRESSIONS ":print_suppressions=0", 0) == 0;

// The time heard ("m:ss.t") on the live line that begins at offset at, in
// seconds; -1 when there is none.
double timeHeardIn(const std::string& screen, size_t at) {
    if (at == std::string::npos) return -1.0;
    size_t slash = screen.find(" / ", at);
    size_t start = slash == std::string::npos ? std::string::npos : screen.rfind(' ', slash - 1);
    if (start == std::string::npos) return -1.0;
    int minutes = 0;
    double seconds = 0.0;
    if (std::sscanf(screen.c_str() + start + 1, "%d:%lf", &minutes, &seconds) != 2) return -1.0;
    return minutes * 60.0 + seconds;
}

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
        {{}, 2, "expected at least one INPUT.xm"},
        {{shortSong, "--repeat"}, 2, "not expected: --repeat"},
        {{shortSong, "-r", "1000"}, 2, "--samplerate: needs a whole number from 8000 to 192000, not '1000'"},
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

TEST_F(Play, PlaysSeveralModulesOneAfterAnother) {
    std::string broken = scratch.file("broken.xm");
    writeFile(broken, {'n', 'o'});
    ToolRun run = runTool(XMPLAY, {shortSong, broken, shortSong}, "/dev/null", 10);
    EXPECT_EQ(run.exitStatus, 1);  // one of them could not be played
    EXPECT_EQ(run.err,
              "xmplay: " + broken + ": not an XM module (it does not begin with \"Extended Module: \")\n");
    std::string shown = "tool test\n2 channels, 1 patterns, 1 instruments\n";
    EXPECT_NE(run.out.find("[1/3] " + shortSong + "\n" + shown + "[3/3] " + shortSong + "\n" + shown),
              std::string::npos)
        << run.out;
}

TEST_F(Play, AFileThatEndsEarlyIsPlayedWithOneLineSayingSo) {
    std::vector<uint8_t> bytes = writeXm(toneModule({0}, 1));
    bytes.resize(336 + 19 + 10);  // inside the instrument's header
    const std::string cut = scratch.file("cut.xm");
    writeFile(cut, bytes);
    ToolRun run = runTool(XMPLAY, {cut}, "/dev/null", 10);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "xmplay: " + cut + ": the file ends inside instrument 1 of 1; playing what is there\n");
}

TEST_F(Play, ADeviceThatCannotOpenIsNamedWithSdlsReason) {
    const char* driver = getenv("SDL_AUDIODRIVER");
    std::string saved = driver != nullptr ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ToolRun run = runTool(XMPLAY, {shortSong}, "/dev/null", 10);
    if (driver != nullptr) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.err.rfind("xmplay: sound device: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("no-such-driver"), std::string::npos) << run.err;  // SDL's own reason
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// The sound card receives at another rate exactly what xmrender renders at
// that rate: SDL's disk driver writes what the device was given to a file,
// after the silence it plays before playback starts. The player stops the
// device once it has taken the song's last frame, and the driver may drop
// the buffers it still held then, so the song's last 1,024 frames are left out.
TEST_F(Play, PlaysAtTheSampleRateAskedFor) {
    std::string song = scratch.file("sixteen.xm");
    writeFile(song, writeXm(toneModule({0}, 1, 16)));
    ToolRun rendered = runTool(ZYM_XMRENDER, {song, "-", "-r", "22050"});
    ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
    std::string heard = scratch.file("heard.raw");
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    ToolRun played = runTool(XMPLAY, {song, "--samplerate", "22050"}, "/dev/null", 10);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(played.exitStatus, 0) << played.err;
    std::vector<uint8_t> device = readFile(heard);
    std::string frames = rendered.out.substr(44);  // after the WAV header
    ASSERT_EQ(frames.size(), 16u * 2 * 441 * 4);   // 16 rows of 2 ticks of 441 frames
    frames.resize(frames.size() - 1024 * 4);
    std::vector<uint8_t> expected(frames.begin(), frames.end());
    EXPECT_NE(std::search(device.begin(), device.end(), expected.begin(), expected.end()), device.end());
}

// The device is opened once for the whole list: the disk driver's file,
// which a new open would start afresh, holds every module played.
TEST_F(Play, KeepsOneSoundDeviceForTheWholeList) {
    std::string first = scratch.file("first.xm"), second = scratch.file("second.xm");
    writeFile(first, writeXm(toneModule({0}, 1, 16)));
    XmModule other = toneModule({0}, 1, 16);
    other.patterns[0].cells[0].note = 61;
    writeFile(second, writeXm(other));
    std::vector<std::vector<uint8_t>> expected;
    for (const std::string& song : {first, second}) {
        ToolRun rendered = runTool(ZYM_XMRENDER, {song, "-", "-r", "22050"});
        ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
        std::string frames = rendered.out.substr(44, 8 * 441 * 4);  // the first 8 rows
        expected.emplace_back(frames.begin(), frames.end());
    }
    std::string heard = scratch.file("heard.raw");
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    ToolRun played = runTool(XMPLAY, {first, second, "--samplerate", "22050"}, "/dev/null", 10);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(played.exitStatus, 0) << played.err;
    std::vector<uint8_t> device = readFile(heard);
    auto firstHeard = std::search(device.begin(), device.end(), expected[0].begin(), expected[0].end());
    EXPECT_NE(firstHeard, device.end()) << "the first module is not in what the device was given";
    EXPECT_NE(std::search(firstHeard, device.end(), expected[1].begin(), expected[1].end()), device.end())
        << "the second module does not follow the first on the same device";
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
        EXPECT_NE(done.out.find("order   0/1    row"), std::string::npos) << done.out;  // the live line
        EXPECT_NE(done.out.find(" / 0:10.2 "), std::string::npos) << done.out;          // the song's length
    }
}

// Four orders of 64 rows (2.56 s each) in one module, a second module after it.
TEST_F(Play, KeysPauseChangeTheOrderAndChangeTheModule) {
    XmModule first = toneModule({0, 1, 2, 3}, 4, 64);
    first.name = "first song";
    XmModule second = toneModule({0}, 1, 256);
    second.name = "second song";
    writeFile(scratch.file("first.xm"), writeXm(first));
    writeFile(scratch.file("second.xm"), writeXm(second));
    TerminalRun run = startPlaying({scratch.file("first.xm"), scratch.file("second.xm")});
    ASSERT_TRUE(waitForScreen(&run, "order   0/4 ", 0, 5.0)) << run.screen;
    struct Step {
        const char* name;
        std::string keys;
        std::vector<std::string> shown;  // all appear in what the player writes next
        double heardFrom = -1.0;         // the first live line then shows a time from this
    } steps[] = {
        {"right arrow", "\x1b[C", {"order   1/4 "}, 2.56},
        {"right arrow in application mode", "\x1bOC", {"order   2/4 "}, 5.12},
        {"left arrow", "\x1b[D", {"order   1/4 "}, 2.56},
        {"space", " ", {"  paused "}},
        {"space again", " ", {"         "}},
        {"n", "n", {"[2/2] " + scratch.file("second.xm"), "second song", "order   0/1    row", " / 0:10.2 "}},
        {"p", "p", {"[1/2] " + scratch.file("first.xm"), "first song", "order   0/4    row"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        size_t since = run.screen.size();
        ASSERT_EQ(write(run.master, step.keys.data(), step.keys.size()), static_cast<ssize_t>(step.keys.size()));
        for (const std::string& text : step.shown) {
            EXPECT_TRUE(waitForScreen(&run, text, since, 5.0)) << run.screen.substr(since);
        }
        if (step.heardFrom >= 0.0) {
            // The order starts over at its first row: within a few rows of its start.
            double heard = timeHeardIn(run.screen, run.screen.find(step.shown[0], since));
            EXPECT_GE(heard, step.heardFrom - 0.1) << run.screen.substr(since);
            EXPECT_LT(heard, step.heardFrom + 0.5) << run.screen.substr(since);
        }
        if (std::string(step.name) == "space") {
            std::string whilePaused = readScreenFor(&run, 0.4);
            EXPECT_TRUE(whilePaused.empty()) << "the time heard moved on while paused: " << whilePaused;
        }
    }
    ASSERT_EQ(write(run.master, "q", 1), 1);
    EXPECT_TRUE(waitForTerminalMode(run, true, 5.0));
    EXPECT_EQ(finishOnTerminal(&run).exitStatus, 0);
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
