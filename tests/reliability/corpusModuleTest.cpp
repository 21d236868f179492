// Every module of the shared corpus, one test per module and behaviour: a
// minute rendered through the output stream's block filler with nothing but
// finite values in the float mix area; truncated copies that load or are
// refused cleanly and then play; load/free cycles through both module sources
// that leave nothing allocated.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "mixer/mixer.h"
#include "output/outputState.h"
#include "output/player.h"
#include "song/fileSource.h"
#include "tests/support/corpus.h"
#include "tests/support/moduleFiles.h"
#include "tests/support/songInvariants.h"
#include "tests/support/songPlayer.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZYM_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZYM_LEAK_CHECKS 1
#endif
#endif
#ifdef ZYM_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr int32_t RENDER_SECONDS = 60;
constexpr int TRUNCATIONS_PER_MODULE = 10;
constexpr int32_t TRUNCATED_PLAY_TICKS = 500;

class CorpusModule : public testing::TestWithParam<fs::path> {
protected:
    void SetUp() override {
        if (GetParam().empty()) {
            const Corpus corpus = findCorpus();
            ZYM_REQUIRE_CORPUS(corpus);
            FAIL() << "the corpus " << corpus.folder << " appeared after the tests were listed";
        }
        bytes = fileBytes(GetParam());
        ASSERT_FALSE(bytes.empty()) << GetParam();
    }
    std::vector<uint8_t> bytes;
};

// A fixed seed per module, from its file name (FNV-1a), so that every run cuts
// the same module at the same points.
uint32_t seedOf(const fs::path& path) {
    uint32_t hash = 2166136261u;
    for (char c : path.filename().string()) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

TEST_P(CorpusModule, RendersAMinuteWithOnlyFiniteMixValues) {
    LoadedSong song(loadBytes(bytes));
    ASSERT_NE(song, nullptr);
    Player sizes;
    computeOutputSizes(&sizes);
    const int32_t blockFrames = sizes.outputSizes.blockFrames;
    const int32_t blocks = (RENDER_SECONDS * sizes.mixRate + blockFrames - 1) / blockFrames;
    bool audible = false;
    EXPECT_EQ(renderSongBlocks(song.get(), blocks, &audible), "");
    // The minute was mixed, not silence from a song that never started.
    EXPECT_TRUE(audible);
}

TEST_P(CorpusModule, TruncatedCopiesLoadOrAreRefusedCleanly) {
    std::mt19937 random(seedOf(GetParam()));
    for (int i = 0; i < TRUNCATIONS_PER_MODULE; ++i) {
        const size_t size = random() % bytes.size();
        SCOPED_TRACE(testing::Message() << "cut at " << size << " of " << bytes.size() << " bytes");
        // An exact-size copy, so that any read past the cut is out of bounds.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        LoadedSong song(loadBytes(prefix));
        if (size < 17) {
            EXPECT_EQ(song, nullptr) << "accepted without a whole signature";
        }
        if (song == nullptr) continue;
        ASSERT_EQ(songInvariantFault(song.get()), "");
        ASSERT_EQ(playSongTicks(song.get(), TRUNCATED_PLAY_TICKS), "");
    }
}

TEST_P(CorpusModule, LoadAndFreeCyclesLeakNothing) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        Song* fromMemory = loadBytes(bytes);
        ASSERT_NE(fromMemory, nullptr);
        EXPECT_EQ(playSongTicks(fromMemory, 50), "");
        EXPECT_TRUE(freeSong(fromMemory));
        ModuleSource source = {};
        ASSERT_TRUE(installFileSource(&source, GetParam().c_str()));
        Song* fromFile = createSong(&source);
        ASSERT_NE(fromFile, nullptr);
        EXPECT_TRUE(freeSong(fromFile));
    }
#ifdef ZYM_LEAK_CHECKS
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory left allocated after freeSong";
#endif
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusModule, testing::ValuesIn(corpusModulesOrPlaceholder()),
                         [](const testing::TestParamInfo<fs::path>& instance) {
                             return instance.param.empty() ? std::string("absent") : testNameOf(instance.param);
                         });

}  // namespace
