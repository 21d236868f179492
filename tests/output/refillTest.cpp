// The output stream against the stand-in device: start-up and priming, the
// refill thread's choice of blocks for a given play position, and stopping.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "output/outputStream.h"
#include "output/player.h"
#include "song/moduleSource.h"
#include "song/song.h"
#include "tests/output/dummySource.h"
#include "tests/output/standInDevice.h"
#include "tests/output/tickRecorder.h"

using namespace zym::detail;

namespace {

constexpr uint32_t BLOCK_BYTES = 884 * 4;
constexpr uint32_t RING_BYTES = 100 * BLOCK_BYTES;
// The device reports its byte count modulo this multiple of the ring.
constexpr uint32_t POSITION_WRAP = static_cast<uint32_t>((uint64_t{1} << 32) / RING_BYTES * RING_BYTES);

class OutputStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installDummySource(&player.source));
        resetStandIn();
        resetTickRecorder(884);
        song = makeRecordingSong();
        recordTicksOf(&player, &song);
    }
    void TearDown() override { stopOutput(&player); }
    Song song = {};
    Player player;
};

// The blocks count blocks from first on, wrapping from 99 to 0.
std::vector<int32_t> blockRun(int32_t first, int32_t count) {
    std::vector<int32_t> blocks;
    for (int32_t i = 0; i < count; ++i) {
        blocks.push_back((first + i) % 100);
    }
    return blocks;
}

TEST_F(OutputStream, StartPrimesEveryBlockOnceFromTheSongsFirstTick) {
    ASSERT_TRUE(startOutput(&player));
    EXPECT_EQ(player.fillIndex, 0);
    EXPECT_EQ(blocksTickedFrom(0), blockRun(0, 100));
    // The first tick comes before anything is mixed.
    EXPECT_EQ(tickAt(0).elapsedMs, 0);
    EXPECT_EQ(tickAt(0).samplesLeft, 0);

    StandInState device = standInState();
    EXPECT_EQ(device.opens, 1);
    EXPECT_EQ(device.plays, 1);
    EXPECT_EQ(device.framesPerSecond, 44100);
    EXPECT_EQ(device.ring, player.pcmRing);
    EXPECT_EQ(device.ringBytes, RING_BYTES);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(player.mixArea) % 16, 0u);
    EXPECT_EQ(player.outputSizes.blockFrames, 884);
    EXPECT_EQ(player.outputSizes.ringFrames, 88400);
    EXPECT_EQ(player.outputSizes.blockCount, 100);
}

// One stream, the play position moved step by step; each row lists the blocks
// the refill thread must fill for it, in order.
TEST_F(OutputStream, RefillFillsUpToButNotIncludingTheCursorsBlock) {
    struct Step {
        uint32_t position;
        int32_t firstBlock;
        int32_t blockCount;
        const char* what;
    };
    const Step steps[] = {
        {0, 0, 0, "cursor in block 0 with fillIndex 0: nothing"},
        {BLOCK_BYTES, 0, 1, "cursor enters block 1: block 0 only"},
        {2 * BLOCK_BYTES - 4, 0, 0, "last frame of block 1: nothing more"},
        {5 * BLOCK_BYTES + 8, 1, 4, "a jump to block 5 fills 1 to 4"},
        {99 * BLOCK_BYTES, 5, 94, "up to block 99"},
        {RING_BYTES + 2 * BLOCK_BYTES, 99, 3, "round the ring: 99, 0, 1"},
        {POSITION_WRAP - 4, 2, 97, "the last frame before the device's position wraps lies in block 99"},
        {0x10u, 99, 1, "the position wrapped at a multiple of the ring: the cursor goes on into block 0"},
        {0x10u + RING_BYTES + 3 * BLOCK_BYTES, 0, 3,
         "more than a ring later (a stall): only the cursor's place in the ring counts"},
    };
    ASSERT_TRUE(startOutput(&player));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        int32_t before = tickCount();
        setStandInPosition(step.position);
        ASSERT_TRUE(waitForRefillPoll());
        EXPECT_EQ(blocksTickedFrom(before), blockRun(step.firstBlock, step.blockCount));
    }
}

TEST_F(OutputStream, BlockRecordsHoldTheSongPositionAtEachBlocksEnd) {
    // Two ticks per block: the record shows the second tick's row and order.
    resetTickRecorder(442);
    ASSERT_TRUE(startOutput(&player));
    setStandInPosition(3 * BLOCK_BYTES);
    ASSERT_TRUE(waitForRefillPoll());
    // The refill has rewritten blocks 0 to 2 with ticks 200 to 205.
    BlockInfo heard = {};
    ASSERT_TRUE(heardBlockInfo(&player, &heard));
    EXPECT_EQ(heard.row, 7);             // block 3 still holds ticks 6 and 7
    EXPECT_EQ(heard.order, 0x07);        // 0x1207, low 8 bits
    EXPECT_EQ(heard.elapsedMs, 4 * 20);  // 4 x 884 frames, 20 ms each
    setStandInPosition(4 * BLOCK_BYTES + 12);
    ASSERT_TRUE(waitForRefillPoll());
    ASSERT_TRUE(heardBlockInfo(&player, &heard));
    EXPECT_EQ(heard.row, 9);
    EXPECT_EQ(heard.elapsedMs, 5 * 20);
    setStandInPosition(RING_BYTES + 12);
    ASSERT_TRUE(waitForRefillPoll());
    ASSERT_TRUE(heardBlockInfo(&player, &heard));
    EXPECT_EQ(heard.row, 201);  // block 0 was refilled with ticks 200, 201
    EXPECT_EQ(heard.elapsedMs, 101 * 20);
}

// What the listener has heard is the device's byte count over 4, past the
// end of the ring too; without a stream there is nothing to tell.
TEST_F(OutputStream, HeardFramesAreTheDevicesBytesOverFour) {
    uint64_t frames = 7;
    EXPECT_FALSE(heardFrames(&player, &frames));
    ASSERT_TRUE(startOutput(&player));
    const struct {
        uint32_t bytes;
        uint64_t frames;
    } readings[] = {
        {0, 0}, {3, 0}, {4, 1}, {3 * BLOCK_BYTES + 12, 3 * 884 + 3}, {5 * RING_BYTES + 8, 5 * 88400 + 2}};
    for (const auto& reading : readings) {
        setStandInPosition(reading.bytes);
        ASSERT_TRUE(heardFrames(&player, &frames));
        EXPECT_EQ(frames, reading.frames) << reading.bytes << " bytes";
    }
    EXPECT_FALSE(heardFrames(&player, nullptr));
    stopOutput(&player);
    EXPECT_FALSE(heardFrames(&player, &frames));
}

TEST_F(OutputStream, StartWithoutASongOpensNoDevice) {
    player.song = nullptr;
    EXPECT_FALSE(startOutput(&player));
    EXPECT_EQ(standInState().opens, 0);
    EXPECT_EQ(tickCount(), 0);
}

TEST_F(OutputStream, StartFailsCleanlyWithoutADevice) {
    song.samplesLeft = 77;
    refuseStandInOpen(true);
    EXPECT_FALSE(startOutput(&player));
    EXPECT_EQ(standInState().opens, 0);
    EXPECT_EQ(tickCount(), 0);  // nothing primed
    // What was set up before the device was asked for stays until stopOutput:
    // the song put at its start, the playing song and the block records.
    EXPECT_EQ(song.samplesLeft, 0);
    EXPECT_EQ(player.playingSong, &song);
    EXPECT_NE(player.blockInfos, nullptr);
    BlockInfo none = {};
    EXPECT_FALSE(heardBlockInfo(&player, &none));
    EXPECT_TRUE(stopOutput(&player));
    EXPECT_EQ(standInState().closes, 0);
    EXPECT_EQ(player.blockInfos, nullptr);
}

// Without a module source the start fails, but only after it has ended the
// stream that was running; no device is opened and the song is not touched.
TEST_F(OutputStream, StartWithoutAModuleSourceEndsTheRunningStreamAndFails) {
    ASSERT_TRUE(startOutput(&player));
    installModuleSource(&player.source, nullptr, nullptr, nullptr, nullptr, nullptr);
    int32_t ticksBefore = tickCount();
    EXPECT_FALSE(startOutput(&player));
    ASSERT_TRUE(installDummySource(&player.source));
    StandInState device = standInState();
    EXPECT_EQ(device.opens, 1);
    EXPECT_EQ(device.closes, 1);
    EXPECT_FALSE(device.playing);
    EXPECT_EQ(player.playingSong, nullptr);
    EXPECT_EQ(player.blockInfos, nullptr);
    EXPECT_EQ(tickCount(), ticksBefore);
}

// Stopping a player that holds no song is refused, and the running stream
// of another player goes on.
TEST_F(OutputStream, StopOfAPlayerWithoutASongChangesNothing) {
    ASSERT_TRUE(startOutput(&player));
    Player idle;
    EXPECT_FALSE(stopOutput(&idle));
    StandInState device = standInState();
    EXPECT_TRUE(device.open);
    EXPECT_TRUE(device.playing);
    // The refill thread still runs.
    int32_t before = tickCount();
    setStandInPosition(2 * BLOCK_BYTES);
    ASSERT_TRUE(waitForRefillPoll());
    EXPECT_EQ(blocksTickedFrom(before), blockRun(0, 2));
}

TEST_F(OutputStream, StopReleasesEverythingOnceAndStopsTheRefill) {
    ASSERT_TRUE(startOutput(&player));
    EXPECT_TRUE(stopOutput(&player));
    StandInState device = standInState();
    EXPECT_FALSE(device.open);
    EXPECT_EQ(device.resets, 1);
    EXPECT_EQ(device.closes, 1);
    EXPECT_EQ(player.pcmRing, nullptr);
    EXPECT_EQ(player.mixArea, nullptr);
    EXPECT_EQ(player.blockInfos, nullptr);
    EXPECT_EQ(player.playingSong, nullptr);
    EXPECT_EQ(player.fillIndex, 0);
    BlockInfo none = {};
    EXPECT_FALSE(heardBlockInfo(&player, &none));

    // With nothing running it releases nothing and still gives true.
    EXPECT_TRUE(stopOutput(&player));
    EXPECT_EQ(standInState().resets, 1);
    EXPECT_EQ(standInState().closes, 1);
}

TEST_F(OutputStream, StartEndsARunningStreamFirst) {
    ASSERT_TRUE(startOutput(&player));
    setStandInPosition(10 * BLOCK_BYTES);
    ASSERT_TRUE(waitForRefillPoll());
    resetTickRecorder(884);
    ASSERT_TRUE(startOutput(&player));
    StandInState device = standInState();
    EXPECT_EQ(device.opens, 2);
    EXPECT_EQ(device.closes, 1);
    // The new stream primes a fresh ring from the song's start (its refill
    // thread may already have gone on to the blocks behind the cursor).
    std::vector<int32_t> primed = blocksTickedFrom(0);
    ASSERT_GE(primed.size(), 100u);
    primed.resize(100);
    EXPECT_EQ(primed, blockRun(0, 100));
    EXPECT_EQ(tickAt(0).elapsedMs, 0);
}

}  // namespace
