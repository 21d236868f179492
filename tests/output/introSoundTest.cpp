// The intro itself, on the test runner's X display: what its sound device is
// given, captured through SDL's disk driver, equals the offline render of the
// embedded song byte for byte; and without a sound device it runs without a
// word on the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "output/player.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"
#include "tests/support/childProcess.h"
#include "tests/support/display.h"

using namespace zym::detail;

namespace {

using std::chrono::milliseconds;

constexpr size_t BYTES_PER_SECOND = 44100 * 4;

std::string temporaryPath(const char* name) {
    const char* directory = std::getenv("TMPDIR");
    return std::string(directory != nullptr ? directory : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

std::vector<char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

size_t fileSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file ? static_cast<size_t>(file.tellg()) : 0;
}

// The intro as a child process with the given environment changes (an empty
// value removes the variable) and its stdout and stderr going to outputPath.
class RunningIntro {
public:
    RunningIntro(const std::map<std::string, std::string>& changes, const std::string& outputPath) {
        pid = spawnWithEnvironment(ZYM_INTRO_PATH, changes, outputPath);
    }
    ~RunningIntro() { stop(); }

    bool started() const { return pid > 0; }

    // True while the process has not ended by itself.
    bool running() {
        if (pid <= 0) {
            return false;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        return true;
    }

    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }

private:
    pid_t pid = -1;
};

// The embedded song rendered offline from its start, at least bytes long.
std::vector<char> renderEmbeddedSong(size_t bytes) {
    std::vector<char> pcm;
    Player player;
    player.source = embeddedModuleSource();
    Song* song = createSong(&player.source);
    player.song = song;
    if (song == nullptr || !beginOfflineRender(&player)) {
        freeSong(song);
        return pcm;
    }
    while (pcm.size() < bytes) {
        const int16_t* block = renderNextBlock(&player, nullptr);
        const char* first = reinterpret_cast<const char*>(block);
        pcm.insert(pcm.end(), first, first + player.outputSizes.blockFrames * 4);
    }
    endOfflineRender(&player);
    freeSong(song);
    return pcm;
}

size_t firstNonZero(const std::vector<char>& bytes) {
    size_t i = 0;
    while (i < bytes.size() && bytes[i] == 0) {
        ++i;
    }
    return i;
}

class Intro : public ::testing::Test {
protected:
    void SetUp() override { ZYM_REQUIRE_DISPLAY(); }
};

TEST_F(Intro, TheDeviceReceivesExactlyTheOfflineRenderOfTheSong) {
    const std::vector<char> rendered = renderEmbeddedSong(8 * BYTES_PER_SECOND);
    ASSERT_FALSE(rendered.empty()) << "the embedded song cannot be loaded";
    const std::string capturePath = temporaryPath("zym-intro-capture");
    const std::string outputPath = temporaryPath("zym-intro-output");
    {
        RunningIntro intro({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capturePath}}, outputPath);
        ASSERT_TRUE(intro.started());
        // The disk driver writes in real time: wait for three seconds of sound.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fileSize(capturePath) < 3 * BYTES_PER_SECOND && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(intro.running()) << readFile(outputPath).data();
            std::this_thread::sleep_for(milliseconds(50));
        }
    }
    const std::vector<char> captured = readFile(capturePath);
    std::remove(capturePath.c_str());
    std::remove(outputPath.c_str());
    ASSERT_GE(captured.size(), 3 * BYTES_PER_SECOND);

    // The driver writes silence while the device is paused, before the ring
    // plays: line the two up at their first sound.
    const size_t renderedStart = firstNonZero(rendered);
    const size_t capturedStart = firstNonZero(captured);
    ASSERT_LT(renderedStart, rendered.size()) << "the song renders to silence";
    ASSERT_GE(capturedStart, renderedStart) << "the device got sound the song does not start with";
    const size_t offset = capturedStart - renderedStart;
    EXPECT_EQ(offset % 4, 0u);
    const size_t length = captured.size() - offset;
    ASSERT_GE(length, 2 * BYTES_PER_SECOND) << "too little of the stream was captured";
    ASSERT_LE(length, rendered.size());
    size_t mismatch = 0;
    while (mismatch < length && captured[offset + mismatch] == rendered[mismatch]) {
        ++mismatch;
    }
    EXPECT_EQ(mismatch, length) << "first difference at frame " << mismatch / 4 << " of the stream";
}

TEST_F(Intro, RunsWithoutAWordWhenThereIsNoSoundDevice) {
    // ALSA with a configuration that defines no device: it reports that on
    // stderr unless the device layer has silenced it.
    const std::string configPath = temporaryPath("zym-no-sound.conf");
    std::ofstream(configPath).close();
    const std::string outputPath = temporaryPath("zym-intro-output");
    {
        RunningIntro intro({{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", configPath}}, outputPath);
        ASSERT_TRUE(intro.started());
        std::this_thread::sleep_for(milliseconds(1500));
        EXPECT_TRUE(intro.running()) << "the intro ended by itself";
    }
    const std::vector<char> output = readFile(outputPath);
    std::remove(configPath.c_str());
    std::remove(outputPath.c_str());
    EXPECT_EQ(std::string(output.begin(), output.end()), "");
}

}  // namespace
