// How xmrender treats files: a render goes into a file that gets its name
// only when it is complete, so a stop signal, a kill or a write failure
// leaves no file behind (and an existing one as it was); -o DIR renders
// several modules, in parallel with -j, with one line per file, and its
// renders end with it however it ends; a failed write names its cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

using namespace zym::detail;

namespace {

// The files in folder whose names end in suffix.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            found.push_back(entry.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Waits until each of the processes has written more than a megabyte into
// a file in folder, which shows the renders are well under way.
bool waitForRenders(const std::vector<pid_t>& pids, const std::string& folder) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        size_t grown = 0;
        for (pid_t pid : pids) {
            if (bytesBeingWritten(pid, folder) > (1 << 20)) grown += 1;
        }
        if (grown == pids.size()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits until count children of parent have started; gives them.
std::vector<pid_t> waitForChildren(pid_t parent, size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<pid_t> children = childrenOf(parent);
    while (children.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        children = childrenOf(parent);
    }
    return children;
}

class RenderFiles : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::string song = scratch.file("song.xm");
    std::string longSong = scratch.file("long.xm");
    const std::vector<uint8_t> oldBytes = {'o', 'l', 'd'};

    void SetUp() override {
        writeFile(song, writeXm(toneModule({0, 1}, 2)));
        writeFile(longSong, writeXm(busyModule(256)));
    }

    // The bytes of a render of module into a file of its own.
    std::vector<uint8_t> renderAlone(const std::string& module, const std::string& extension) {
        std::string alone = scratch.file("alone" + extension);
        EXPECT_EQ(runTool(XMRENDER, {module, alone, "-f"}).exitStatus, 0);
        return readFile(alone);
    }
};

// Killed outright (SIGKILL) the tool has no say, so the file must have no
// name until it is complete.
TEST_F(RenderFiles, AStopSignalOrAKillLeavesNoFileBehind) {
    const std::pair<int, const char*> cases[] = {{SIGINT, "out.wav"},
                                                 {SIGTERM, "out.wav"},
                                                 {SIGPIPE, "out.wav"},
                                                 {SIGKILL, "out.wav"},
                                                 {SIGKILL, "out.flac"}};
    for (const auto& [signal, name] : cases) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", " + name +
                         (existing ? ", over an existing file" : ""));
            std::string out = scratch.file(name);
            if (existing) writeFile(out, oldBytes);
            pid_t pid = startTool(XMRENDER, {longSong, out, "--seconds", "21600", "-f"}, "/dev/null",
                                  scratch.file("stderr"));
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(waitForRenders({pid}, scratch.path));
            kill(pid, signal);
            ToolRun run = waitForTool(pid);
            EXPECT_EQ(run.signal, signal);
            std::vector<std::string> expected = {longSong, song, scratch.file("stderr")};
            if (existing) expected.push_back(out);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(filesEndingIn(scratch.path, ""), expected);
            if (existing) {
                EXPECT_EQ(readFile(out), oldBytes);
            }
            std::filesystem::remove(out);
        }
    }
}

TEST_F(RenderFiles, ACompleteRenderReplacesAFileOnlyWithForce) {
    std::string out = scratch.file("out.flac");
    writeFile(out, oldBytes);
    ToolRun refused = runTool(XMRENDER, {song, out});
    EXPECT_EQ(refused.exitStatus, 3);
    EXPECT_EQ(readFile(out), oldBytes);
    ToolRun forced = runTool(XMRENDER, {song, out, "--force"});
    EXPECT_EQ(forced.exitStatus, 0) << forced.err;
    EXPECT_EQ(readFile(out), renderAlone(song, ".flac"));
    EXPECT_EQ(filesEndingIn(scratch.path, ""),
              (std::vector<std::string>{scratch.file("alone.flac"), longSong, out, song}));
}

// Disk space is reserved ahead of the writes; a finished file keeps only what
// it holds (a whole block at most past its end) and the same bytes as the
// render to standard output, which reserves nothing. 60 s of the busy module
// are over 10 MB, more than one reservation.
TEST_F(RenderFiles, AFileKeepsOnlyTheDiskSpaceItsBytesNeed) {
    ToolRun streamed = runTool(XMRENDER, {longSong, "-", "--seconds", "60"});
    ASSERT_EQ(streamed.exitStatus, 0) << streamed.err;
    for (const char* name : {"out.wav", "out.flac"}) {
        SCOPED_TRACE(name);
        std::string out = scratch.file(name);
        ToolRun run = runTool(XMRENDER, {longSong, out, "--seconds", "60"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        struct stat status {};
        ASSERT_EQ(stat(out.c_str(), &status), 0);
        const int64_t blockBytes = std::max<int64_t>(status.st_blksize, 4096);
        EXPECT_LE(int64_t{status.st_blocks} * 512, status.st_size + blockBytes) << "bytes " << status.st_size;
        if (std::string(name) == "out.wav") {
            EXPECT_TRUE(readFile(out) == std::vector<uint8_t>(streamed.out.begin(), streamed.out.end()));
        }
    }
}

// A file-size limit makes every write past it fail with EFBIG, as a full
// disk fails with ENOSPC; the shell ignores SIGXFSZ for the tool.
TEST_F(RenderFiles, AFailedWriteNamesItsCauseAndLeavesNothing) {
    struct Case {
        const char* output;
        const char* redirect;  // for standard output
        const char* subject;
    } cases[] = {
        {"out.wav", "", "out.wav"},
        {"out.flac", "", "out.flac"},
        {"-", " > \"$1/stream.wav\"", "standard output"},
    };
    std::vector<std::string> expected = {longSong, song};  // and what each case leaves as it was
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::string out = std::string(c.output) == "-" ? "-" : scratch.file(c.output);
        expected.push_back(out == "-" ? scratch.file("stream.wav") : out);
        std::sort(expected.begin(), expected.end());
        if (out != "-") writeFile(out, oldBytes);
        std::string script = std::string(
                                 "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$1/long.xm\" \"$2\" --seconds 60 -f") +
                             c.redirect;
        ToolRun run = runTool("/bin/sh", {"-c", script, XMRENDER, scratch.path, out});
        EXPECT_EQ(run.exitStatus, 3);
        EXPECT_EQ(run.err,
                  "xmrender: " + (out == "-" ? std::string(c.subject) : out) + ": cannot write: file too large\n");
        if (out != "-") {
            EXPECT_EQ(readFile(out), oldBytes);
        }
        EXPECT_EQ(filesEndingIn(scratch.path, ""), expected);
    }
}

TEST_F(RenderFiles, AFolderGetsOneFilePerModuleAndOneLinePerFile) {
    std::string other = scratch.file("other.xm"), broken = scratch.file("broken.xm");
    writeFile(other, writeXm(toneModule({0, 0, 0}, 1)));
    writeFile(broken, {'n', 'o'});
    std::filesystem::create_directory(scratch.file("out"));
    for (const char* jobs : {"1", "3"}) {
        for (const char* format : {"wav", "flac"}) {
            SCOPED_TRACE(std::string("-j ") + jobs + " --format " + format);
            ToolRun run = runTool(XMRENDER, {"-o", scratch.file("out"), "-j", jobs, "--format", format, "-f", song,
                                             broken, other});
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_EQ(run.err, "xmrender: " + broken +
                                   ": not an XM module (it does not begin with \"Extended "
                                   "Module: \")\n");
            std::string extension = std::string(".") + format;
            std::string songOut = scratch.file("out/song" + extension),
                        otherOut = scratch.file("out/other" + extension);
            EXPECT_EQ(readFile(songOut), renderAlone(song, extension));
            EXPECT_EQ(readFile(otherOut), renderAlone(other, extension));
            EXPECT_FALSE(fileExists(scratch.file("out/broken" + extension)));
            // One line per rendered file, in the order they finish.
            std::string songLine = song + " -> " + songOut + ": 0:00.3\n";
            std::string otherLine = other + " -> " + otherOut + ": 0:00.4\n";
            EXPECT_TRUE(run.out == songLine + otherLine || run.out == otherLine + songLine) << run.out;
        }
    }
    ToolRun quiet = runTool(XMRENDER, {"-o", scratch.file("out"), "--quiet", "-f", song});
    EXPECT_EQ(quiet.exitStatus, 0);
    EXPECT_TRUE(quiet.out.empty());
    ToolRun refused = runTool(XMRENDER, {"-o", scratch.file("out"), "-j", "2", song, other});
    EXPECT_EQ(refused.exitStatus, 3);
    EXPECT_NE(refused.err.find("song.wav: already exists"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("other.wav: already exists"), std::string::npos) << refused.err;
}

// A stop signal is passed on to the renders; a parent killed outright
// cannot pass anything on, and its renders end by themselves.
TEST_F(RenderFiles, TheParallelRendersEndWithTheirParent) {
    std::vector<std::string> args = {"-o", scratch.file("out"), "-j", "4", "--seconds", "21600"};
    for (const char* name : {"a.xm", "b.xm", "c.xm", "d.xm"}) {
        writeFile(scratch.file(name), writeXm(busyModule(128)));
        args.push_back(scratch.file(name));
    }
    std::string folder = scratch.file("out");
    std::filesystem::create_directory(folder);
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        pid_t pid = startTool(XMRENDER, args, "/dev/null", scratch.file("stderr"));
        ASSERT_GT(pid, 0);
        std::vector<pid_t> children = waitForChildren(pid, 4);
        ASSERT_EQ(children.size(), 4u);
        ASSERT_TRUE(waitForRenders(children, folder));
        kill(pid, signal);
        ToolRun run = waitForTool(pid);
        EXPECT_EQ(run.signal, signal);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::any_of(children.begin(), children.end(), processRunning) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (pid_t child : children) {
            EXPECT_FALSE(processRunning(child)) << "render " << child << " outlived its parent";
            if (processRunning(child)) kill(child, SIGKILL);
        }
        EXPECT_EQ(filesEndingIn(folder, ""), std::vector<std::string>{});
    }
}

}  // namespace
