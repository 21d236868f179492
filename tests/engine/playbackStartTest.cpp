// The tempo formula and the start values of playback.
#include "mixer/voice.h"
#include "engine/channel.h"
#include "song/song.h"
#include "tests/support/songBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zym::detail;

using namespace testsong;

namespace {

// Checks how a tempo becomes a tick length and what state playback begins from. A Playback points
// to its Song and holds the channel and voice tables itself. setTempo writes the tempo and the
// frames per tick into the song; startPlayback sets the song's counters and start values and ties
// each channel in use to its voice. The song pointer has to be set before either call.
TEST(Tempo, FramesPerTickInSinglePrecision) {
    struct Case {
        int32_t bpm;
        int32_t samplesPerTick;
    };
    // The length is 110250 / BPM, truncated: 110250 / 128 = 861.3 gives 861. For 63, 126 and 225
    // the quotient is whole, but single precision lands just below it and truncation drops a
    // frame.
    const Case cases[] = {
        {125, 882},  {128, 861}, {32, 3445}, {255, 432},
        {63, 1749},  {126, 874}, {225, 489},  // one fewer than the exact quotient
        {1, 110250},
    };
    Song song{};
    Playback playback;
    playback.song = &song;
    for (const Case& c : cases) {
        setTempo(&playback, c.bpm);
        EXPECT_EQ(song.bpm, c.bpm);
        EXPECT_EQ(song.samplesPerTick, c.samplesPerTick) << c.bpm << " BPM";
    }
}

TEST(Tempo, NoTempoFallsBackTo125AndATickIsNeverEmpty) {
    Song song{};
    Playback playback;
    playback.song = &song;
    for (int32_t bpm : {0, -5}) {
        setTempo(&playback, bpm);
        EXPECT_EQ(song.bpm, 125);
        EXPECT_EQ(song.samplesPerTick, 882);
    }
    // 110250 / 2000000000 truncates to 0, so the length has to be held at one frame or more.
    setTempo(&playback, 2000000000);
    EXPECT_GE(song.samplesPerTick, 1);
}

TEST(StartPlayback, SetsTheStartValuesAndClearsTheChannels) {
    SongRecipe recipe;
    recipe.channelCount = 3;
    recipe.speed = 4;
    recipe.bpm = 126;
    recipe.initialGlobalVolume = 40;
    recipe.patterns = {{{"C-4 01"}}};
    SongPointer song = makeSong(recipe);
    // Values that differ from the expected ones, so that each check below proves a write.
    song->currentRow = song->currentOrder = song->currentTick = 7;
    song->samplesLeft = song->patternDelay = song->elapsedMs = 7;
    song->nextRow = song->nextOrder = 3;
    song->globalVolumeSlide = 0x21;
    Playback playback;
    playback.song = song.get();
    Channel* const channels = playback.channels;
    Voice* const voices = playback.voices;
    std::memset(channels, 0x5A, sizeof(playback.channels));

    startPlayback(&playback);

    EXPECT_EQ(song->nextOrder, -1);
    EXPECT_EQ(song->nextRow, -1);
    EXPECT_EQ(song->globalVolume, 40);
    EXPECT_EQ(song->globalVolumeSlide, 0x21) << "kept";
    for (int32_t field : {song->currentRow, song->currentOrder, song->samplesLeft, song->currentTick,
                          song->patternDelay, song->elapsedMs})
        EXPECT_EQ(field, 0);
    EXPECT_EQ(song->speed, 4);
    EXPECT_EQ(song->bpm, 126);
    // The start tempo goes through the same single-precision formula, hence 874 and not 110250 /
    // 126 = 875.
    EXPECT_EQ(song->samplesPerTick, 874);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(channels[i].voice, &voices[i]);
        Channel expected;
        // memcmp also compares padding bytes, so the expected channel is zeroed with memset before
        // its voice is set.
        std::memset(&expected, 0, sizeof(Channel));
        expected.voice = &voices[i];
        EXPECT_EQ(std::memcmp(&channels[i], &expected, sizeof(Channel)), 0) << "channel " << i << " not all zero";
    }
    // Index 3 is the first channel not in use; its four bytes still hold the 0x5A fill.
    EXPECT_EQ(channels[3].volume, 0x5A5A5A5A) << "channels past channelCount are left alone";
}

// The song's channelCount must not decide how far the set-up loop runs; the table size,
// CHANNEL_COUNT, is the upper limit, and its last entry is still tied to a voice.
TEST(StartPlayback, NeverWritesPastTheChannelTable) {
    SongRecipe recipe;
    recipe.channelCount = 40;
    recipe.patterns = {{{""}}};
    SongPointer song = makeSong(recipe);
    Playback playback;
    playback.song = song.get();
    startPlayback(&playback);
    EXPECT_EQ(playback.channels[CHANNEL_COUNT - 1].voice, &playback.voices[CHANNEL_COUNT - 1]);
}

}  // namespace
