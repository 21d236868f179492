// Every module of the corpus rendered whole (one pass, as xmrender renders
// it) through the block filler on every instruction set this machine runs:
// each gives the same 16-bit output, block for block; and the first minute
// of it with each of the other interpolations. One test per module.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mixer/interpolation.h"
#include "mixer/mixerIsa.h"
#include "output/offlineRender.h"
#include "output/passTracker.h"
#include "output/player.h"
#include "song/paddedFrames.h"
#include "tests/support/corpus.h"
#include "tests/support/moduleFiles.h"

using namespace zym::detail;

namespace {

namespace fs = std::filesystem;

// Longer songs are cut here, so that one test stays short on the slow builds;
// with the interpolations other than linear, shorter.
constexpr int64_t MAX_FRAMES = int64_t{6} * 60 * 44100;
constexpr int64_t MAX_OTHER_FRAMES = int64_t{60} * 44100;

// FNV-1a over the bytes of one block.
uint64_t blockHash(const int16_t* values, size_t count) {
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (size_t i = 0; i < count * sizeof(int16_t); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The hashes of the blocks of one pass of the song (at most maxFrames),
// rendered on isa with the interpolation.
std::vector<uint64_t> renderedBlocks(Song* song, MixerIsa isa, InterpolationMode mode, int64_t maxFrames) {
    EXPECT_TRUE(setMixerIsa(isa));
    auto player = std::make_unique<Player>();
    player->song = song;
    player->interpolation = mode;
    if (mode != InterpolationMode::LINEAR) {
        EXPECT_TRUE(writeSongPaddedFrames(song));
    }
    PassTracker tracker;
    trackPasses(player.get(), &tracker, PlayPlan{});
    const int64_t frames = measureSongFrames(player.get(), &tracker, maxFrames);
    std::vector<uint64_t> hashes;
    if (!beginOfflineRender(player.get())) {
        ADD_FAILURE() << "the offline render did not begin";
        return hashes;
    }
    const int32_t blockFrames = player->outputSizes.blockFrames;
    const size_t values = 2 * static_cast<size_t>(blockFrames);
    for (int64_t done = 0; done < frames; done += blockFrames)
        hashes.push_back(blockHash(renderNextBlock(player.get(), nullptr), values));
    endOfflineRender(player.get());
    stopTrackingPasses(player.get(), &tracker);
    return hashes;
}

class EveryMixerPath : public testing::TestWithParam<fs::path> {};

TEST_P(EveryMixerPath, RendersTheCorpusToTheSameBytes) {
    if (GetParam().empty()) {
        const Corpus corpus = findCorpus();
        ZYM_REQUIRE_CORPUS(corpus);
    }
    const std::vector<uint8_t> bytes = fileBytes(GetParam());
    LoadedSong song(loadBytes(bytes));
    ASSERT_NE(song, nullptr);
    const MixerIsa chosen = activeMixerIsa();
    const char* names[] = {"nearest", "linear", "cubic", "sinc"};
    for (InterpolationMode mode : {InterpolationMode::LINEAR, InterpolationMode::NEAREST, InterpolationMode::CUBIC,
                                   InterpolationMode::SINC}) {
        SCOPED_TRACE(names[static_cast<int>(mode)]);
        const int64_t maxFrames = mode == InterpolationMode::LINEAR ? MAX_FRAMES : MAX_OTHER_FRAMES;
        std::vector<uint64_t> expected = renderedBlocks(song.get(), MixerIsa::SCALAR, mode, maxFrames);
        ASSERT_FALSE(expected.empty());
        for (MixerIsa isa : ALL_MIXER_ISAS) {
            if (isa == MixerIsa::SCALAR || !mixerIsaAvailable(isa)) continue;
            const std::vector<uint64_t> actual = renderedBlocks(song.get(), isa, mode, maxFrames);
            ASSERT_EQ(actual.size(), expected.size()) << mixerIsaName(isa);
            for (size_t block = 0; block < expected.size(); ++block)
                ASSERT_EQ(actual[block], expected[block])
                    << mixerIsaName(isa) << " differs from scalar in block " << block;
        }
    }
    setMixerIsa(chosen);
}

INSTANTIATE_TEST_SUITE_P(Corpus, EveryMixerPath, testing::ValuesIn(corpusModulesOrPlaceholder()),
                         [](const testing::TestParamInfo<fs::path>& instance) {
                             return instance.param.empty() ? std::string("absent") : testNameOf(instance.param);
                         });

}  // namespace
