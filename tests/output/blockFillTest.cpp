// The block filler through the offline renderer: the tick/mix alternation,
// the elapsed time in single precision and the carry of samplesLeft; and the
// renderer's guard against a running stream.
#include <gtest/gtest.h>

#include <cstdint>

#include "mixer/mixer.h"
#include "output/offlineRender.h"
#include "output/outputStream.h"
#include "output/player.h"
#include "song/song.h"
#include "tests/output/dummySource.h"
#include "tests/output/standInDevice.h"
#include "tests/output/tickRecorder.h"

using namespace zym::detail;

namespace {

// The sizes for a few output rates: a block is 20 ms rounded up to a
// multiple of 4 frames, the ring 100 blocks, the level ramp 128 frames at
// 44,100 Hz and in proportion otherwise.
TEST(OutputSizes, FollowTheOutputRate) {
    struct Case {
        int32_t rate;
        int32_t blockFrames;
        int32_t rampFrames;
        const char* what;
    };
    const Case cases[] = {
        {44100, 884, 128, "882 frames rounded up to 884"},
        {48000, 960, 139, "960 frames, already a multiple of 4"},
        {22050, 444, 64, "441 frames rounded up to 444"},
        {4410, 88, 12, "exactly 88 frames"},
        {11025, 220, 32, "220.5 frames: the integer 220 is a multiple of 4"},
    };
    Player player;
    const OutputSizes& outputSizes = player.outputSizes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.mixRate = c.rate;
        computeOutputSizes(&player);
        EXPECT_EQ(outputSizes.blockFrames, c.blockFrames);
        EXPECT_EQ(outputSizes.ringFrames, 100 * c.blockFrames);
        EXPECT_EQ(outputSizes.blockCount, 100);
        EXPECT_EQ(outputSizes.secondsPerFrame, 1.0f / static_cast<float>(c.rate));
        EXPECT_EQ(player.rampLength, c.rampFrames);
        EXPECT_EQ(player.rampScale, 1.0f / static_cast<float>(c.rampFrames));
    }
    player.mixRate = 44100;
    computeOutputSizes(&player);
    EXPECT_EQ(outputSizes.secondsPerFrame, 2.2675737e-05f);
    EXPECT_EQ(player.rampScale, 0.0078125f);
}

TEST(BlockFill, ABlockWith300FramesLeftMixesThemThenRunsOneTick) {
    resetTickRecorder(1000);
    Song song = makeRecordingSong();
    Player player;
    recordTicksOf(&player, &song);
    ASSERT_TRUE(beginOfflineRender(&player));
    song.samplesLeft = 300;
    BlockInfo info = {};
    ASSERT_NE(renderNextBlock(&player, &info), nullptr);
    ASSERT_EQ(tickCount(), 1);
    EXPECT_EQ(tickAt(0).block, 0);
    EXPECT_EQ(tickAt(0).elapsedMs, 6);  // 300 frames: 6.80 ms, truncated
    EXPECT_EQ(song.samplesLeft, 416);   // 1000 - 584 carried into the next block
    EXPECT_EQ(song.elapsedMs, 19);      // 6 + 13 (584 frames: 13.24 ms)
    EXPECT_EQ(info.elapsedMs, 19);
    EXPECT_EQ(info.row, 0);
    EXPECT_EQ(info.order, 0x00);  // currentOrder 0x1200: low 8 bits
    endOfflineRender(&player);
}

// The first block of a song for a range of tick lengths.
TEST(BlockFill, TicksAndElapsedTimeFollowTheTickLength) {
    struct Case {
        int32_t tickFrames;
        int32_t ticks;
        int32_t elapsedMs;
        int32_t samplesLeft;
        const char* what;
    };
    const Case cases[] = {
        {884, 1, 20, 0, "one tick per block"},
        {882, 2, 20, 880, "882 frames add 20 ms, the 2 after them add 0"},
        {442, 2, 20, 0, "two ticks of 10 ms"},
        {300, 3, 18, 16, "300 + 300 + 284 frames, 6 ms each"},
        {2, 442, 0, 0, "every 2-frame piece truncates to 0 ms"},
        {100000, 1, 20, 99116, "a tick longer than the block carries on"},
        {0, 884, 0, 0, "a tick of no length counts as one frame"},
        {-5, 884, 0, 0, "so does a negative one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTickRecorder(c.tickFrames);
        Song song = makeRecordingSong();
        Player player;
        recordTicksOf(&player, &song);
        ASSERT_TRUE(beginOfflineRender(&player));
        BlockInfo info = {};
        ASSERT_NE(renderNextBlock(&player, &info), nullptr);
        EXPECT_EQ(tickCount(), c.ticks);
        EXPECT_EQ(tickAt(0).elapsedMs, 0);  // the song's first tick comes first
        EXPECT_EQ(song.elapsedMs, c.elapsedMs);
        EXPECT_EQ(info.elapsedMs, c.elapsedMs);
        EXPECT_EQ(song.samplesLeft, c.samplesLeft);
        endOfflineRender(&player);
    }
}

// A stream that never ends passes 2^31 ms after about 24.8 days: the count
// wraps round as a 32-bit value instead of overflowing.
TEST(BlockFill, ElapsedTimeWrapsAfterTwoToThe31Milliseconds) {
    resetTickRecorder(884);
    Song song = makeRecordingSong();
    Player player;
    recordTicksOf(&player, &song);
    ASSERT_TRUE(beginOfflineRender(&player));
    song.elapsedMs = INT32_MAX - 5;
    song.samplesLeft = 884;
    BlockInfo info = {};
    ASSERT_NE(renderNextBlock(&player, &info), nullptr);
    EXPECT_EQ(song.elapsedMs, INT32_MIN + 14);  // 20 ms on from 2^31 - 6
    EXPECT_EQ(info.elapsedMs, INT32_MIN + 14);
    endOfflineRender(&player);
}

TEST(BlockFill, RenderGoesRoundTheRingBlockAfterBlock) {
    resetTickRecorder(884);
    Song song = makeRecordingSong();
    Player player;
    recordTicksOf(&player, &song);
    ASSERT_TRUE(beginOfflineRender(&player));
    const int16_t* first = renderNextBlock(&player, nullptr);
    for (int i = 1; i < 100; ++i) {
        ASSERT_EQ(renderNextBlock(&player, nullptr), first + i * 884 * 2);
    }
    BlockInfo info = {};
    EXPECT_EQ(renderNextBlock(&player, &info), first);
    EXPECT_EQ(info.row, 100);
    EXPECT_EQ(info.elapsedMs, 101 * 20);
    EXPECT_EQ(tickAt(100).block, 0);
    endOfflineRender(&player);
    EXPECT_EQ(renderNextBlock(&player, nullptr), nullptr);
}

TEST(OfflineRender, RefusesAPlayerWithoutASongAndLeavesItsRunningStreamAlone) {
    Player player;
    EXPECT_FALSE(beginOfflineRender(&player));
    ASSERT_TRUE(installDummySource(&player.source));
    resetStandIn();
    resetTickRecorder(884);
    Song song = makeRecordingSong();
    recordTicksOf(&player, &song);
    ASSERT_TRUE(startOutput(&player));
    EXPECT_FALSE(beginOfflineRender(&player));
    endOfflineRender(&player);
    EXPECT_NE(player.pcmRing, nullptr);
    EXPECT_EQ(player.playingSong, &song);
    Song other = makeRecordingSong();
    Player another;
    recordTicksOf(&another, &other);
    EXPECT_TRUE(beginOfflineRender(&another)) << "another player renders beside the stream";
    endOfflineRender(&another);
    EXPECT_TRUE(stopOutput(&player));
    EXPECT_TRUE(beginOfflineRender(&player));
    endOfflineRender(&player);
}

}  // namespace
