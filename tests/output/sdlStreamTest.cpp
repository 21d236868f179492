// The output stream on SDL's dummy audio driver, whose device plays in real
// time without a sound card: repeated starts and stops, a long stall of the
// refill thread, and freeing the song while it plays. Meant for the
// ThreadSanitizer run as much as for the plain one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "assets/module/embeddedSource.h"
#include "mixer/mixer.h"
#include "output/outputStream.h"
#include "output/sdl/sdlSoundDevice.h"
#include "output/player.h"
#include "output/soundDevice.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"
#include "tests/output/dummySource.h"
#include "tests/output/tickRecorder.h"

using namespace zym::detail;

namespace {

using std::chrono::milliseconds;

constexpr uint32_t BLOCK_BYTES = 884 * 4;

class DummyDriverStream : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(installDummySource(&player.source));
        resetTickRecorder(884);
        song = makeRecordingSong();
        recordTicksOf(&player, &song);
    }
    void TearDown() override {
        stopOutput(&player);
        setSoundDeviceBufferFrames(512);
    }
    Song song = {};
    Player player;
};

// The block under the device's play cursor.
int32_t cursorBlockNow() {
    return static_cast<int32_t>((soundDevicePosition() / 4) % 88400 / 884);
}

TEST_F(DummyDriverStream, AThousandStartsAndStops) {
    // Each start primes the whole ring and each close waits for up to two
    // device buffers: a low rate and short buffers keep the thousand quick
    // while every step of starting and stopping still runs.
    player.mixRate = 4410;
    setSoundDeviceBufferFrames(4);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_TRUE(startOutput(&player)) << "cycle " << cycle;
        ASSERT_TRUE(stopOutput(&player)) << "cycle " << cycle;
    }
    EXPECT_EQ(player.playingSong, nullptr);
    BlockInfo none = {};
    EXPECT_FALSE(heardBlockInfo(&player, &none));
}

TEST_F(DummyDriverStream, KeepsTheRingFilledBehindTheCursor) {
    ASSERT_TRUE(startOutput(&player));
    std::this_thread::sleep_for(milliseconds(300));
    // About 15 blocks have been played and refilled; the refill is at most a
    // poll and a device buffer behind the cursor.
    int32_t filled = tickCount() - 100;
    EXPECT_GE(filled, 5);
    EXPECT_LE(filled, 30);
    int32_t behind = (cursorBlockNow() - blocksTickedFrom(tickCount() - 1).front() + 100) % 100;
    EXPECT_LE(behind, 3);
}

TEST_F(DummyDriverStream, AStallLongerThanTheRingRecovers) {
    ASSERT_TRUE(startOutput(&player));
    std::this_thread::sleep_for(milliseconds(100));
    // The next block's tick sleeps for 2.5 s while the device plays on: the
    // cursor laps the 2-second ring.
    stallNextTick(2500);
    uint64_t before = soundDeviceBytesPlayed();
    std::this_thread::sleep_for(milliseconds(2700));
    EXPECT_GT(soundDeviceBytesPlayed() - before, 100 * BLOCK_BYTES);

    // Caught up again and carrying on: blocks refilled in ring order at the
    // device's pace (50 a second), right behind the cursor.
    int32_t first = tickCount();
    std::this_thread::sleep_for(milliseconds(600));
    std::vector<int32_t> blocks = blocksTickedFrom(first);
    EXPECT_GE(blocks.size(), 20u);
    EXPECT_LE(blocks.size(), 40u);
    for (size_t i = 1; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i], (blocks[i - 1] + 1) % 100) << "at refill " << i;
    }
    int32_t behind = (cursorBlockNow() - blocksTickedFrom(tickCount() - 1).front() + 100) % 100;
    EXPECT_LE(behind, 3);
}

// freeSong may meet the refill thread in the middle of a block: it has to end
// the stream before the song's memory goes.
TEST(DummyDriverSong, FreeSongWhileTheStreamRuns) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Player player;
    player.source = embeddedModuleSource();
    Song* song = createSong(&player.source);
    ASSERT_NE(song, nullptr) << "the embedded song cannot be loaded";
    player.song = song;
    ASSERT_TRUE(startOutput(&player));
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_TRUE(freeSong(song));
    EXPECT_EQ(player.playingSong, nullptr);
    BlockInfo none = {};
    EXPECT_FALSE(heardBlockInfo(&player, &none));
}

}  // namespace
