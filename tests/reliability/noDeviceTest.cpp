// A program that links no sound-device layer: the stream refuses to start,
// leaves nothing behind, and the song still renders offline afterwards.
#include <gtest/gtest.h>

#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "output/outputStream.h"
#include "output/player.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

using namespace zym::detail;

namespace {

TEST(NoSoundDevice, StreamDoesNotStartAndTheSongStillRendersOffline) {
    Player player;
    player.source = embeddedModuleSource();
    Song* song = createSong(&player.source);
    ASSERT_NE(song, nullptr);
    player.song = song;
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(startOutput(&player));
        EXPECT_EQ(player.pcmRing, nullptr);
        EXPECT_EQ(player.mixArea, nullptr);
        BlockInfo none = {};
        EXPECT_FALSE(heardBlockInfo(&player, &none));
    }
    // What the failed start set up is released by the next stop.
    EXPECT_TRUE(stopOutput(&player));
    EXPECT_EQ(player.playingSong, nullptr);
    EXPECT_EQ(player.blockInfos, nullptr);

    ASSERT_TRUE(beginOfflineRender(&player));
    EXPECT_NE(renderNextBlock(&player, nullptr), nullptr);
    endOfflineRender(&player);
    EXPECT_TRUE(freeSong(song));
}

}  // namespace
