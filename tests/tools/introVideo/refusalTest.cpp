// What intro-video refuses, and what an interrupted or killed export leaves:
// a clear one-line message, its exit status (or, interrupted, death by the
// signal), and no file under the name asked for nor any other beside it, an
// existing file left as it was. Also the progress bar, drawn on a terminal
// only.
#include "tests/tools/toolRunner.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Handed to posix_spawn, so that the export runs in the test's own environment.
extern char** environ;

namespace {

// The names in a folder.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    // Names starting with a dot are listed too, so a hidden leftover would show; the order is
    // unspecified, and a caller comparing several names has to sort them.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A command line that must be refused. `name` becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct Refusal {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the scratch folder
    int exitStatus;
    const char* message;  // a part of the one line on stderr
};

// Lets GoogleTest print the case by name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Refusal& refusal) {
    return out << refusal.name;
}

class Refuses : public testing::TestWithParam<Refusal> {};

// Each case gets a fresh folder already holding a directory and a three-byte file, the targets of
// FolderAsOutput and ExistingFile; whatever the refusal, both must be all that is there
// afterwards.
TEST_P(Refuses, WithOneLineAndNoFile) {
    const Refusal& refusal = GetParam();
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch.file("folder.mkv"));
    writeFile(scratch.file("existing.mkv"), {1, 2, 3});
    std::vector<std::string> args;
    for (const std::string& arg : refusal.args) {
        // "@/intro.avi" becomes the scratch path followed by "/intro.avi"; other arguments pass
        // unchanged.
        args.push_back(arg[0] == '@' ? scratch.path + arg.substr(1) : arg);
    }
    const ToolRun run = runTool(ZYM_INTRO_VIDEO, args);
    EXPECT_EQ(run.exitStatus, refusal.exitStatus) << run.err;
    EXPECT_NE(run.err.find(refusal.message), std::string::npos) << run.err;
    // The first newline must be the last character, which rules out a second line as well as an
    // unfinished one. With nothing on stderr both sides are npos, and it is the message check
    // above that fails.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    std::vector<std::string> names = folderNames(scratch.path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"existing.mkv", "folder.mkv"}));
    EXPECT_EQ(readFile(scratch.file("existing.mkv")), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Status 2 goes with command lines refused for what they ask, 3 with those refused because of the
// file system or the encoders. 3840x2160 is 8294400 pixels, hence the 8.3 million in the message.
// StartPastTheEnd relies on the show's default end coming before 200 s, so a longer show would
// need a later start there.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Refuses,
    testing::Values(
        Refusal{"UnknownExtension", {"@/intro.avi"}, 2, "must end in .mkv, .mp4 or .webm"},
        Refusal{"NoExtension", {"@/intro"}, 2, "must end in .mkv, .mp4 or .webm"},
        Refusal{"LosslessWebM", {"@/intro.webm", "--lossless"}, 2, "--lossless needs .mkv or .mp4"},
        Refusal{"MissingFolder", {"@/missing/intro.mkv"}, 3, "cannot write: No such file or directory"},
        Refusal{"FolderAsOutput", {"@/folder.mkv", "-f"}, 3, "is a directory"},
        Refusal{"PlaceWhereNoFileCanBeMade", {"/sys/intro.mkv", "-f"}, 3, "/sys/intro.mkv: cannot write: "},
        Refusal{"ExistingFile", {"@/existing.mkv", "--seconds", "0.1"}, 3, "already exists (-f replaces it)"},
        Refusal{"MissingVideoEncoder",
                {"@/intro.mp4", "--video-encoder", "no-such-encoder"},
                3,
                "libavcodec has no encoder named no-such-encoder"},
        Refusal{"MissingAudioEncoder",
                {"@/intro.webm", "--audio-encoder", "no-such-encoder"},
                3,
                "libavcodec has no encoder named no-such-encoder"},
        Refusal{"AudioEncoderForPictures",
                {"@/intro.mkv", "--video-encoder", "flac"},
                3,
                "flac is not a video encoder"},
        Refusal{"CodecTheFileCannotHold",
                {"@/intro.webm", "--video-encoder", "libx264"},
                3,
                ".webm files cannot hold libx264's h264"},
        Refusal{"OddSize", {"@/intro.mkv", "--size", "1921x1080"}, 2, "--size: needs WxH with even sides"},
        Refusal{"SizeBeyondMemory", {"@/intro.mp4", "--size", "8192x8192"}, 2, "would take about 5.7 GB"},
        Refusal{"LosslessMatroskaBeyondMemory",
                {"@/intro.mkv", "--lossless", "--size", "3840x2160"},
                2,
                "FFV1 pictures of 8.3 million pixels"},
        Refusal{"UnknownChroma", {"@/intro.mkv", "--chroma", "422"}, 2, "--chroma: needs 420 or 444, not '422'"},
        Refusal{"LosslessChroma", {"@/intro.mkv", "--lossless", "--chroma", "444"}, 2, "--chroma is for lossy"},
        Refusal{"ChromaTheEncoderLacks",
                {"@/intro.mkv", "--chroma", "444", "--video-encoder", "mpeg4"},
                3,
                "mpeg4 cannot encode 4:4:4 pictures"},
        Refusal{"TwoOutputs", {"@/intro.mkv", "@/other.mkv"}, 2, "expected one OUT"},
        Refusal{"NoLength", {"@/intro.mkv", "--seconds", "0"}, 2, "--seconds"},
        Refusal{"StartPastTheEnd", {"@/intro.mkv", "--from", "200"}, 2, "give --seconds too"}),
    [](const testing::TestParamInfo<Refusal>& instance) { return std::string(instance.param.name); });

// Starts intro-video with args, its output going to `log`; -1 on failure.
pid_t startExport(const std::vector<std::string>& args, const std::string& log) {
    // The pointers borrow the strings of `args`, which outlive the call; posix_spawn takes
    // non-const pointers but does not write through them. By convention the program itself comes
    // first, and a null pointer must end the list.
    std::vector<char*> argv = {const_cast<char*>(ZYM_INTRO_VIDEO)};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 2 is redirected, so the log holds what the export says on stderr; its
    // standard output stays the test's own.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than -1, and on failure the pid it leaves is
    // unspecified, so it is set back.
    if (posix_spawn(&pid, ZYM_INTRO_VIDEO, &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits until the export has written `bytes` into its file in folder (or 60
// s have passed); false when it never did.
bool waitForExport(pid_t pid, const std::string& folder, std::int64_t bytes) {
    // A steady clock keeps the limit at 60 s even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (bytesBeingWritten(pid, folder) >= bytes) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A stop signal sent once (the export stops at the next frame) or twice in
// a row (the second ends it at once), or SIGKILL, which ends it with no say.
struct Stop {
    // What a case sends: `signal` is also the one the export must be seen to die of, `times` how
    // often it is sent without a pause.
    int signal;
    int times;
};

std::ostream& operator<<(std::ostream& out, const Stop& stop) {
    return out << strsignal(stop.signal) << " x" << stop.times;
}

class Interrupted : public testing::TestWithParam<Stop> {};

// Interrupts a full-length export midway. The log lies beside the "out" folder, not in it, so that
// folder must be empty once the export is dead.
TEST_P(Interrupted, ExportLeavesNoFileAndDiesOfTheSignal) {
    const Stop& stop = GetParam();
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch.file("out"));
    const pid_t pid = startExport({scratch.file("out/intro.mp4")}, scratch.file("log"));
    ASSERT_GT(pid, 0);
    // Waiting for 16 KiB makes sure that the signal meets an export with a file under way, not one
    // still starting, where an empty folder would prove nothing.
    const bool started = waitForExport(pid, scratch.file("out"), 16 * 1024);
    for (int i = 0; i < stop.times; ++i) {
        // An export that never got going is killed outright, so that waitpid below cannot block on
        // it. The child is not reaped until then, so its pid stays valid for a second signal even
        // if the first has ended it.
        kill(pid, started ? stop.signal : SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Checked only after waitpid, so that a failure here leaves no child behind.
    ASSERT_TRUE(started) << "the export never wrote 16 KiB";
    // Death by the signal differs from exiting with a status such as 130: only the former lets a
    // calling shell see that the program was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), stop.signal);
    EXPECT_EQ(folderNames(scratch.file("out")), std::vector<std::string>{});
    // Only a single signal that can be caught leaves the export time for its message; SIGKILL
    // cannot be caught, and a second signal may end it before it writes anything.
    if (stop.times == 1 && stop.signal != SIGKILL) {
        const std::vector<std::uint8_t> log = readFile(scratch.file("log"));
        EXPECT_NE(std::string(log.begin(), log.end()).find("interrupted; "), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         testing::Values(Stop{SIGINT, 1}, Stop{SIGTERM, 1}, Stop{SIGHUP, 1}, Stop{SIGINT, 2},
                                         Stop{SIGKILL, 1}));

TEST(VideoTools, ReplaceAnExistingFileWhenForced) {
    ScratchFolder scratch;
    writeFile(scratch.file("intro.webm"), {1, 2, 3});
    const ToolRun run = runTool(ZYM_INTRO_VIDEO, {scratch.file("intro.webm"), "--seconds", "0.1", "--force"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // More than 1000 bytes cannot be the three written above, so the file was truly replaced; the
    // folder check after it shows that no temporary name remained.
    EXPECT_GT(readFile(scratch.file("intro.webm")).size(), 1000u);
    EXPECT_EQ(folderNames(scratch.path), std::vector<std::string>{"intro.webm"});
}

// Half a second at 60 frames per second is 30 frames, so the finished bar reads 30/30.
TEST(VideoTools, DrawTheProgressBarOnATerminal) {
    ScratchFolder scratch;
    TerminalRun terminal = startOnTerminal(ZYM_INTRO_VIDEO, {scratch.file("intro.mkv"), "--seconds", "0.5"});
    ASSERT_GT(terminal.pid, 0);
    const ToolRun run = finishOnTerminal(&terminal, 60);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    EXPECT_NE(run.out.find("30/30 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" fps"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("x real time"), std::string::npos) << run.out;
    EXPECT_TRUE(fileExists(scratch.file("intro.mkv")));
}

}  // namespace
