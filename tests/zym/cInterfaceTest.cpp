// The C interface over the replayer: what a C program sees of a failed open
// (the reason, kept per thread), of a player's strings and figures, and of
// calls on no player at all.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/zym/replayerModules.h"
#include "zym/zym.h"

using namespace replayertest;

namespace {

TEST(CInterface, AFailedOpenGivesNullAndItsReasonOnItsOwnThread) {
    const std::vector<uint8_t> bytes = writeXm(toneModule({0}, 1));
    // The path does not exist, so the reason should carry the system's own message for a missing
    // file.
    EXPECT_EQ(zym_open_file("/nonexistent/song.xm", 44100), nullptr);
    const std::string reason = zym_open_error();
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
    std::string otherThread;
    // The join comes before otherThread is read, so the two threads do not touch the string at
    // once, and bytes outlives its use there.
    std::thread([&] {
        zym_player* player = zym_open_memory(bytes.data(), bytes.size(), 44100);
        otherThread = zym_open_error();
        zym_close(player);
    }).join();
    EXPECT_EQ(otherThread, "") << "a success on another thread";
    EXPECT_EQ(zym_open_error(), reason) << "leaves this thread's reason";
    // The bytes are the ones that opened at 44100, so the rate of 1000 is what gets refused, and
    // its reason replaces the earlier one on this thread.
    EXPECT_EQ(zym_open_memory(bytes.data(), bytes.size(), 1000), nullptr);
    EXPECT_NE(std::string(zym_open_error()).find("sample rate"), std::string::npos);
}

TEST(CInterface, APlayerRendersAndTellsItsSong) {
    // One pattern listed twice in the order table: the song has two orders to play and seek
    // between.
    XmModule module = toneModule({0, 0}, 1);
    module.name = "c title";
    module.instruments[0].name = "saw";
    const std::vector<uint8_t> bytes = writeXm(module);
    zym_player* player = zym_open_memory_as(bytes.data(), bytes.size(), 48000, ZYM_PROFILE_INTRO);
    ASSERT_NE(player, nullptr) << zym_open_error();
    EXPECT_STREQ(zym_title(player), "c title");
    EXPECT_STREQ(zym_instrument_name(player, 0), "saw");
    EXPECT_EQ(zym_instrument_count(player), 1);
    EXPECT_EQ(zym_sample_count(player), 1);
    EXPECT_EQ(zym_order_count(player), 2);
    EXPECT_EQ(zym_channel_count(player), 2);
    EXPECT_EQ(zym_sample_rate(player), 48000);
    EXPECT_STREQ(zym_warning(player), "");
    const int64_t length = zym_length_frames(player);
    // Two orders of ROWS rows, 2 ticks a row, 960 frames a tick: the 882 frames of a tick at 44100
    // Hz become 882 * 48000 / 44100 = 960.
    EXPECT_EQ(length, 2 * ROWS * 2 * 960);
    // Room for 1024 stereo frames. The loop below adds up the frames given until a call returns 0,
    // so a short last block still counts.
    std::vector<float> frames(2 * 1024);
    int64_t total = 0;
    while (size_t count = zym_render_float(player, frames.data(), 1024)) total += static_cast<int64_t>(count);
    EXPECT_EQ(total, length);
    EXPECT_EQ(zym_ended(player), 1);
    // Seeking works again after the song has ended. Orders count from 0, so 1 is the last of the
    // two and 2 is refused, leaving an error text.
    EXPECT_EQ(zym_seek_order(player, 1, 0), 1);
    EXPECT_EQ(zym_get_position(player).order, 1);
    EXPECT_EQ(zym_seek_order(player, 2, 0), 0);
    EXPECT_STRNE(zym_error(player), "");
    zym_close(player);
}

TEST(CInterface, NoPlayerIsHarmless) {
    int16_t frames[4] = {};
    EXPECT_EQ(zym_render_int16(nullptr, frames, 2), 0u);
    EXPECT_EQ(zym_ended(nullptr), 0);
    EXPECT_EQ(zym_seek(nullptr, 1.0), 0);
    EXPECT_EQ(zym_length_frames(nullptr), 0);
    // EXPECT_STREQ tells a null pointer from an empty string, so these calls must give a real,
    // empty string.
    EXPECT_STREQ(zym_title(nullptr), "");
    EXPECT_STREQ(zym_error(nullptr), "");
    // These two return nothing to compare; the check is that the test gets past them.
    zym_set_passes(nullptr, 3);
    zym_close(nullptr);
    EXPECT_STREQ(zym_version(), ZYM_VERSION);
}

}  // namespace
