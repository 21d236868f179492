// A program that links no sound-device layer: the stream refuses to start,
// leaves nothing behind, and the song still renders offline afterwards.
#include <gtest/gtest.h>

#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "output/outputStream.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

using namespace zym::detail;

namespace {

TEST(NoSoundDevice, StreamDoesNotStartAndTheSongStillRendersOffline) {
    installMemorySource();
    Song* song = createSong();
    ASSERT_NE(song, nullptr);
    loadedSong = song;
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(startOutput());
        EXPECT_EQ(pcmRing, nullptr);
        EXPECT_EQ(mixArea, nullptr);
        BlockInfo none = {};
        EXPECT_FALSE(heardBlockInfo(&none));
    }
    // What the failed start set up is released by the next stop.
    EXPECT_TRUE(stopOutput(song));
    EXPECT_EQ(playingSong, nullptr);
    EXPECT_EQ(blockInfos, nullptr);

    ASSERT_TRUE(beginOfflineRender(song));
    EXPECT_NE(renderNextBlock(nullptr), nullptr);
    endOfflineRender();
    loadedSong = nullptr;
    EXPECT_TRUE(freeSong(song));
}

}  // namespace
