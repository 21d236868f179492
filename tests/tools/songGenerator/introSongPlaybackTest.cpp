// The intro's song as the program holds and plays it: the embedded image is
// the committed module, it loads with the figures the intro was designed
// around, and one pass through the project's own renderer lasts the 26
// order positions and neither clips nor sounds timid.
#include "assets/module/embeddedSource.h"
#include "output/offlineRender.h"
#include "output/player.h"
#include "song/memorySource.h"
#include "song/moduleSource.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using namespace zym::detail;

namespace {

const char* const COMMITTED_MODULE = ZYM_SOURCE_DIR "/assets/zymbrantic.xm";

std::vector<uint8_t> readBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed file, loaded through the same reader as the embedded image.
Song* loadCommittedModule() {
    const std::vector<uint8_t> bytes = readBytes(COMMITTED_MODULE);
    const ModuleSource source = memorySourceOver(bytes.data(), static_cast<int32_t>(bytes.size()));
    return createSong(&source);
}

// Every byte the embedded memory source serves.
std::vector<uint8_t> embeddedImage() {
    const ModuleSource source = embeddedModuleSource();
    std::vector<uint8_t> bytes;
    ModuleStream* stream = openModuleStream(&source);
    if (stream == nullptr) {
        return bytes;
    }
    uint8_t chunk[4096];
    for (int32_t got; (got = streamRead(chunk, sizeof chunk, stream)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    closeModuleStream(stream);
    return bytes;
}

TEST(IntroSongPlayback, EmbeddedImageIsTheCommittedModule) {
    std::vector<uint8_t> committed = readBytes(COMMITTED_MODULE);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(embeddedImage() == committed) << "the program embeds a different module than assets/zymbrantic.xm";
}

TEST(IntroSongPlayback, EmbeddedImageLoadsWithTheDesignedFigures) {
    const ModuleSource source = embeddedModuleSource();
    Song* song = createSong(&source);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->songLength, 26);
    EXPECT_EQ(song->restartPosition, 0);
    EXPECT_EQ(song->channelCount, 4);
    EXPECT_EQ(song->patternCount, 18);
    for (int i = 0; i < song->patternCount; ++i) {
        EXPECT_EQ(song->patterns[i].rowCount, 64) << "pattern " << i;
    }
    EXPECT_EQ(song->instrumentCount, 8);
    for (int i = 0; i < song->instrumentCount; ++i) {
        const Instrument& instrument = song->instruments[i];
        ASSERT_EQ(instrument.sampleCount, 1) << "instrument " << i;
        const Sample& sample = *instrument.samples[0];
        EXPECT_GT(sample.length, 0u) << "instrument " << i;
        EXPECT_LE(sample.loopStart + sample.loopLength, sample.length) << "instrument " << i;
        EXPECT_LE(instrument.volumePointCount, 12) << "instrument " << i;
        EXPECT_LE(instrument.panningPointCount, 12) << "instrument " << i;
    }
    EXPECT_EQ(song->flags & FLAG_LINEAR_FREQUENCIES, 0);
    EXPECT_EQ(song->defaultSpeed, 3);
    EXPECT_EQ(song->defaultBpm, 125);
    freeSong(song);
}

// Rows that one pass plays: every order position's pattern from its first
// row to its end or to the row of its pattern break, whose target row the
// next position starts at.
int64_t rowsInOnePass(const Song& song) {
    int64_t rows = 0;
    int startRow = 0;
    for (int order = 0; order < song.songLength; ++order) {
        const Pattern& pattern = song.patterns[song.orderTable[order]];
        int row = startRow;
        startRow = 0;
        for (; row < pattern.rowCount; ++row) {
            ++rows;
            bool broken = false;
            for (int channel = 0; channel < song.channelCount; ++channel) {
                const NoteCell& cell = pattern.cells[row * song.channelCount + channel];
                EXPECT_NE(cell.effect, 15) << "a speed or tempo change would alter the timing";
                EXPECT_NE(cell.effect, 11) << "a position jump would alter the order";
                if (cell.effect == 13) {
                    broken = true;
                    startRow = (cell.parameter >> 4) * 10 + (cell.parameter & 15);
                    startRow = startRow > 63 ? 0 : startRow;
                }
            }
            if (broken) {
                break;
            }
        }
    }
    return rows;
}

TEST(IntroSongPlayback, OnePassLastsTheWholeOrderListAtSafeLevels) {
    Song* song = loadCommittedModule();
    ASSERT_NE(song, nullptr);
    const int64_t rows = rowsInOnePass(*song);
    Player player;
    player.song = song;
    ASSERT_TRUE(beginOfflineRender(&player));
    const int64_t passFrames = rows * song->defaultSpeed * song->samplesPerTick;
    const int32_t blockFrames = player.outputSizes.blockFrames;

    // Render until the order position comes back to the restart position
    // after the last one; measure the frames of the pass itself.
    int64_t frames = 0;
    int64_t framesBeforeWrap = -1;
    bool reachedLast = false;
    int peak = 0;
    double sumOfSquares = 0.0;
    BlockInfo info{};
    while (frames < passFrames + 50 * blockFrames) {
        const int16_t* pcm = renderNextBlock(&player, &info);
        ASSERT_NE(pcm, nullptr);
        for (int32_t i = 0; i < blockFrames && frames + i < passFrames; ++i) {
            for (int side = 0; side < 2; ++side) {
                int value = pcm[2 * i + side];
                peak = std::abs(value) > peak ? std::abs(value) : peak;
                sumOfSquares += static_cast<double>(value) * value;
            }
        }
        reachedLast |= info.order == song->songLength - 1;
        if (reachedLast && info.order == song->restartPosition) {
            framesBeforeWrap = frames;
            break;
        }
        frames += blockFrames;
    }
    endOfflineRender(&player);
    freeSong(song);

    // The tick that starts the next pass falls inside the block that first
    // reports the restart position.
    ASSERT_GE(framesBeforeWrap, 0) << "the song never came back to its start";
    EXPECT_LE(framesBeforeWrap, passFrames);
    EXPECT_GT(framesBeforeWrap + blockFrames, passFrames);
    double seconds = static_cast<double>(passFrames) / 44100.0;
    EXPECT_GT(seconds, 90.0);   // 26 order positions of 64 rows at speed 3 and 125 BPM,
    EXPECT_LT(seconds, 100.0);  // less what the pattern break skips

    double peakDb = 20.0 * std::log10(peak / 32768.0);
    double rmsDb = 10.0 * std::log10(sumOfSquares / (2.0 * static_cast<double>(passFrames))) -
                   20.0 * std::log10(32768.0);
    EXPECT_LT(peakDb, -0.5) << "the song clips";
    EXPECT_GT(rmsDb, -20.0) << "the song is too quiet";
    EXPECT_LT(rmsDb, -12.0) << "the song is too loud";
    RecordProperty("peak_dbfs", std::to_string(peakDb));
    RecordProperty("rms_dbfs", std::to_string(rmsDb));
}

}  // namespace
