// Real modules: every module of the shared corpus, every regression file kept
// from fuzzing, and the embedded image load into songs that keep the
// playback invariants; the file source reads them exactly as the memory
// source does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets/module/embeddedSource.h"
#include "song/fileSource.h"
#include "tests/song/moduleFixture.h"
#include "tests/support/corpus.h"
#include "tests/support/moduleFiles.h"
#include "tests/support/songInvariants.h"

using namespace zym::detail;

namespace {

namespace fs = std::filesystem;

// A running hash of everything the reader stores for playback.
uint64_t songDigest(const Song& song) {
    // Each byte is xored in and then multiplied through, so the order of the bytes changes the
    // digest as well as their values.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    mix(song.orderTable, sizeof song.orderTable);
    for (int p = 0; p < song.patternCount; ++p) {
        const Pattern& pattern = song.patterns[p];
        // Cells are hashed as one run of rows times channels: 64 rows of 4 channels make 256
        // cells.
        mix(pattern.cells,
            sizeof(NoteCell) * static_cast<size_t>(pattern.rowCount) * static_cast<size_t>(song.channelCount));
    }
    for (int i = 0; i < song.instrumentCount; ++i) {
        for (int s = 0; s < song.instruments[i].sampleCount; ++s) {
            const Sample& sample = *song.instruments[i].samples[s];
            // The length goes in even when there is no data, so samples that differ only in length
            // still change the digest.
            mix(&sample.length, sizeof sample.length);
            // The hash covers 8 frames beyond the length as well, so a sample of 100 frames
            // contributes 216 bytes. This relies on the loader allocating those extra frames for
            // every sample; shrinking that padding would make this read run off the buffer.
            if (sample.data) mix(sample.data, sizeof(int16_t) * (sample.length + 8));
        }
    }
    return hash;
}

TEST(ModuleFiles, EveryCorpusModuleLoadsThroughBothSources) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    for (const fs::path& path : corpus.modules) {
        SCOPED_TRACE(path.filename().string());
        ModuleSource source = {};
        ASSERT_TRUE(installFileSource(&source, path.c_str()));
        SongPointer fromFile(createSong(&source));
        ASSERT_NE(fromFile, nullptr);
        EXPECT_EQ(songInvariantFault(fromFile.get()), "");
        EXPECT_GT(fromFile->instrumentCount, 0);
        // The same file is loaded a second time from memory while the first song is still alive.
        // The digests follow the pointers to cells and frames, because the addresses themselves
        // differ between two loads.
        const std::vector<uint8_t> bytes = fileBytes(path);
        SongPointer fromMemory = loadModule(bytes);
        ASSERT_NE(fromMemory, nullptr);
        EXPECT_EQ(songDigest(*fromFile), songDigest(*fromMemory));
    }
}

TEST(ModuleFiles, RegressionFilesLoadSafelyOrAreRefused) {
    // With no files here the loop does not run and the test passes; the RegressionFile tests are
    // the ones that fail on an empty folder.
    for (const fs::path& path : moduleFilesIn(ZYM_TEST_DATA)) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> bytes = fileBytes(path);
        SongPointer song = loadModule(bytes);
        // A refusal is an accepted outcome, so only a song that did load has to keep the
        // invariants.
        if (song) {
            EXPECT_EQ(songInvariantFault(song.get()), "");
        }
    }
}

TEST(ModuleFiles, EmbeddedImageLoadsWithTheIntroSongsFigures) {
    const ModuleSource source = embeddedModuleSource();
    SongPointer song(createSong(&source));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(songInvariantFault(song.get()), "");
    EXPECT_EQ(song->songLength, 26);
    EXPECT_EQ(song->restartPosition, 0);
    EXPECT_EQ(song->channelCount, 4);
    EXPECT_EQ(song->patternCount, 18);
    EXPECT_EQ(song->flags & FLAG_LINEAR_FREQUENCIES, 0);
    EXPECT_EQ(song->defaultSpeed, 3);
    EXPECT_EQ(song->defaultBpm, 125);
    // Fatal on a mismatch, because the last loop indexes eight instruments and must not run on a
    // song with fewer.
    ASSERT_EQ(song->instrumentCount, 8);
    for (int p = 0; p < 18; ++p) EXPECT_EQ(song->patterns[p].rowCount, 64) << "pattern " << p;
    for (int i = 0; i < 8; ++i) {
        // Reported counting from 1, as pattern cells number instruments, so index 0 appears as
        // instrument 1.
        EXPECT_EQ(song->instruments[i].sampleCount, 1) << "instrument " << i + 1;
    }
}

}  // namespace
