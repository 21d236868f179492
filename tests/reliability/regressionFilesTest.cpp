// The regression files kept from fuzzing, one test each: every file loads
// and plays 2,000 ticks and 8 blocks exactly as the play fuzz target did when
// it found the fault, or is refused; either way it is released without a leak.
// Through the library's interface each is measured, started half-way through
// its orders and rendered there, as the interface's fuzz target does.
#include <gtest/gtest.h>

#include "tests/support/moduleFiles.h"
#include "tests/support/songInvariants.h"
#include "tests/support/songPlayer.h"
#include "zym/replayer.h"

using namespace zym::detail;

namespace {

namespace fs = std::filesystem;

constexpr int32_t REPLAY_TICKS = 2000;
constexpr int32_t REPLAY_BLOCKS = 8;

std::vector<fs::path> regressionFilesOrNone() {
    std::vector<fs::path> files = moduleFilesIn(ZYM_TEST_DATA);
    if (files.empty()) files.push_back(fs::path());
    return files;
}

class RegressionFile : public testing::TestWithParam<fs::path> {};

TEST_P(RegressionFile, LoadsAndPlaysOrIsRefused) {
    ASSERT_FALSE(GetParam().empty()) << "no regression files in " << ZYM_TEST_DATA;
    const std::vector<uint8_t> bytes = fileBytes(GetParam());
    Song* song = loadBytes(bytes);
    if (song == nullptr) return;
    EXPECT_EQ(songInvariantFault(song), "");
    EXPECT_EQ(playSongTicks(song, REPLAY_TICKS), "");
    EXPECT_EQ(renderSongBlocks(song, REPLAY_BLOCKS, nullptr), "");
    EXPECT_EQ(playSongTicks(song, REPLAY_TICKS, TRACKER_BEHAVIOUR), "") << "tracker profile";
    EXPECT_EQ(renderSongBlocks(song, REPLAY_BLOCKS, nullptr, TRACKER_BEHAVIOUR), "") << "tracker profile";
    EXPECT_TRUE(freeSong(song));

    zym::Replayer replayer;
    ASSERT_TRUE(replayer.loadMemory(bytes.data(), bytes.size())) << replayer.error();
    EXPECT_GT(replayer.lengthFrames(), 0);
    EXPECT_TRUE(replayer.seekOrder(replayer.orderCount() / 2, 0)) << replayer.error();
    float frames[2 * 512];
    EXPECT_EQ(replayer.render(frames, 512), 512u);
}

INSTANTIATE_TEST_SUITE_P(Data, RegressionFile, testing::ValuesIn(regressionFilesOrNone()),
                         [](const testing::TestParamInfo<fs::path>& instance) {
                             return instance.param.empty() ? std::string("none") : testNameOf(instance.param);
                         });

}  // namespace
