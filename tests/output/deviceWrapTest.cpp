// The device's byte count past 2^32 bytes (about 6 h 46 min at 44,100 Hz):
// the ring reader every device layer uses, on a small ring and under the real
// output stream, where a device that reads the ring as the sound card does
// must receive exactly the offline render across the wrap. Also the offline
// render converting into the caller's memory, as a file writer has it do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/module/embeddedSource.h"
#include "output/deviceRing.h"
#include "output/offlineRender.h"
#include "output/outputStream.h"
#include "output/player.h"
#include "output/soundDevice.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"
#include "tests/output/ringDevice.h"

using namespace zym::detail;

namespace {

constexpr uint64_t TWO_TO_32 = uint64_t{1} << 32;

// A ring of 12 bytes holding 0 to 11; the largest multiple of 12 that fits in
// 32 bits is 2^32 - 4.
TEST(DeviceRing, ReadsWrapAtTheRingsEndAndThePositionAtAMultipleOfTheRing) {
    struct Case {
        uint64_t alreadyPlayed;
        uint32_t length;
        std::vector<uint8_t> bytes;  // what the read hands out
        uint32_t position;           // reported after the read
        const char* what;
    };
    const uint64_t wrap = TWO_TO_32 - 4;
    const Case cases[] = {
        {0, 5, {0, 1, 2, 3, 4}, 5, "from the ring's first byte"},
        {10, 5, {10, 11, 0, 1, 2}, 15, "over the ring's end"},
        {wrap - 4, 8, {8, 9, 10, 11, 0, 1, 2, 3}, 4, "the position wraps where the ring starts again"},
        {TWO_TO_32 - 2, 4, {2, 3, 4, 5}, 6, "past 2^32 the count and the ring go on together"},
        {3 * wrap + 1,
         26,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2},
         27,
         "a read longer than the ring, three wraps later"},
    };
    int16_t pcm[6];
    for (uint8_t i = 0; i < 12; ++i) {
        reinterpret_cast<uint8_t*>(pcm)[i] = i;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceRing ring;
        attachDeviceRing(&ring, pcm, sizeof pcm, c.alreadyPlayed);
        std::vector<uint8_t> out(c.length);
        readDeviceRing(&ring, out.data(), c.length);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(deviceRingPosition(&ring), c.position);
        EXPECT_EQ(deviceRingBytesPlayed(&ring), c.alreadyPlayed + c.length);
        // Without a ring the device hears silence and counts nothing.
        detachDeviceRing(&ring);
        readDeviceRing(&ring, out.data(), c.length);
        EXPECT_EQ(out, std::vector<uint8_t>(c.length, 0));
        EXPECT_EQ(deviceRingBytesPlayed(&ring), c.alreadyPlayed + c.length);
    }
}

constexpr uint32_t BLOCK_FRAMES = 884;
constexpr uint32_t BLOCK_BYTES = BLOCK_FRAMES * 4;
constexpr uint32_t RING_BYTES = 100 * BLOCK_BYTES;
// Where the reported position wraps: 12,146 rings, 141,696 bytes (40.07
// blocks) short of 2^32.
constexpr uint64_t POSITION_WRAP = TWO_TO_32 / RING_BYTES * RING_BYTES;
// The device reads 512 frames at a time, as SDL's callback does by default.
constexpr uint32_t READ_BYTES = 512 * 4;

// The first `blocks` blocks of the song's offline render.
std::vector<int16_t> offlineRender(Song* song, uint32_t blocks) {
    std::vector<int16_t> pcm;
    Player player;
    player.song = song;
    if (!beginOfflineRender(&player)) return pcm;
    for (uint32_t b = 0; b < blocks; ++b) {
        const int16_t* block = renderNextBlock(&player, nullptr);
        pcm.insert(pcm.end(), block, block + 2 * BLOCK_FRAMES);
    }
    endOfflineRender(&player);
    return pcm;
}

// The first stereo frame at which heard and expected differ, or -1.
int64_t firstDifference(const std::vector<int16_t>& heard, const int16_t* expected) {
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] != expected[i]) return static_cast<int64_t>(i / 2);
    }
    return -1;
}

// The embedded song through the output stream to a device whose count starts
// ten blocks before the reported position wraps, read on until twenty blocks
// past 2^32. The cursor moves on by exactly what the device read at every
// step, and what the device received is the offline render from the place in
// the ring where it started.
TEST(DeviceWrap, TheDeviceHearsTheOfflineRenderAcrossTheWrap) {
    Player player;
    player.source = embeddedModuleSource();
    Song* song = createSong(&player.source);
    ASSERT_NE(song, nullptr);
    player.song = song;
    const uint64_t start = POSITION_WRAP - 10 * BLOCK_BYTES;
    const uint64_t end = TWO_TO_32 + 20 * BLOCK_BYTES;
    startRingDeviceCountAt(start);
    ASSERT_TRUE(startOutput(&player));
    std::vector<int16_t> heard;
    std::vector<int16_t> chunk(READ_BYTES / 2);
    uint64_t played = start;
    while (played < end) {
        ASSERT_TRUE(waitForRefillPoll()) << "at byte " << played;
        playRingDevice(reinterpret_cast<uint8_t*>(chunk.data()), READ_BYTES);
        played += READ_BYTES;
        heard.insert(heard.end(), chunk.begin(), chunk.end());
        ASSERT_EQ(ringDevicePosition(), played % POSITION_WRAP) << "at byte " << played;
        ASSERT_EQ(soundDeviceBytesPlayed(), played);
    }
    EXPECT_TRUE(stopOutput(&player));

    // The device began at block 90 of the primed ring.
    const uint32_t firstFrame = static_cast<uint32_t>(start % RING_BYTES) / 4;
    ASSERT_EQ(firstFrame, 90 * BLOCK_FRAMES);
    const uint32_t frames = static_cast<uint32_t>(heard.size() / 2);
    std::vector<int16_t> expected = offlineRender(song, (firstFrame + frames) / BLOCK_FRAMES + 1);
    ASSERT_GE(expected.size(), 2 * size_t{firstFrame + frames});
    EXPECT_NE(heard, std::vector<int16_t>(heard.size(), 0)) << "the song is not silent here";
    const int64_t differs = firstDifference(heard, expected.data() + 2 * size_t{firstFrame});
    EXPECT_EQ(differs, -1) << "frame " << differs << " of " << frames << " heard, "
                           << (start + 4 * static_cast<uint64_t>(differs)) << " bytes into playback";
    EXPECT_TRUE(freeSong(song));
}

// Blocks converted into the caller's memory, whole or cut short, hold what the
// ring would, and blocks converted into the ring between them take the ring's
// slots in turn; nothing is converted unless a block waits.
TEST(OfflineRender, ConvertsIntoTheCallersMemoryAsIntoTheRing) {
    Player player;
    player.source = embeddedModuleSource();
    Song* song = createSong(&player.source);
    ASSERT_NE(song, nullptr);
    player.song = song;
    const uint32_t blocks = 120;  // past the ring's end
    std::vector<int16_t> expected = offlineRender(song, blocks);
    ASSERT_EQ(expected.size(), size_t{blocks} * BLOCK_FRAMES * 2);
    ASSERT_TRUE(beginOfflineRender(&player));
    int16_t none[4] = {7, 7, 7, 7};
    EXPECT_FALSE(convertMixedBlockInto(&player, none, 1));
    EXPECT_EQ(none[0], 7);
    const int16_t* ring = nullptr;
    std::vector<int16_t> pcm(BLOCK_FRAMES * 2 + 2, 0x5555);
    for (uint32_t b = 0; b < blocks; ++b) {
        SCOPED_TRACE(b);
        ASSERT_NE(mixNextBlockOnly(&player, nullptr), nullptr);
        const int16_t* want = expected.data() + size_t{b} * BLOCK_FRAMES * 2;
        if (b % 4 == 3) {
            const int16_t* block = convertMixedBlock(&player);
            if (ring == nullptr) ring = block - size_t{b} * BLOCK_FRAMES * 2;
            EXPECT_EQ(block, ring + size_t{b % 100} * BLOCK_FRAMES * 2);
            EXPECT_TRUE(std::equal(want, want + BLOCK_FRAMES * 2, block));
            continue;
        }
        // Every other block cut short; a count past the block converts it whole.
        const uint32_t asked = b % 2 == 0 ? BLOCK_FRAMES + 1 : 1 + b * 7 % BLOCK_FRAMES;
        const uint32_t frames = asked > BLOCK_FRAMES ? BLOCK_FRAMES : asked;
        std::fill(pcm.begin(), pcm.end(), 0x5555);
        ASSERT_TRUE(convertMixedBlockInto(&player, pcm.data(), static_cast<int32_t>(asked)));
        EXPECT_TRUE(std::equal(want, want + frames * 2, pcm.begin()));
        EXPECT_EQ(pcm[frames * 2], 0x5555) << "nothing past the frames asked for";
        EXPECT_FALSE(convertMixedBlockInto(&player, pcm.data(), 1));
    }
    EXPECT_NE(expected, std::vector<int16_t>(expected.size(), 0)) << "the song is not silent here";
    endOfflineRender(&player);
    EXPECT_TRUE(freeSong(song));
}

}  // namespace
