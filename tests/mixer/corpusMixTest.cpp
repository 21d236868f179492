// Real modules played through the sequencer: at every stretch between two
// ticks the optimised mixer, with each interpolation and on every instruction
// set the machine runs, and the plain reference mixer produce the same floats
// and leave the voices in the same state.
#include "mixer/mixer.h"
#include "mixer/mixerIsa.h"
#include "mixer/voice.h"
#include "engine/playback.h"
#include "engine/tickDriver.h"
#include "mixerFixture.h"
#include "referenceMixer.h"
#include "song/fileSource.h"
#include "song/paddedFrames.h"
#include "song/song.h"
#include "song/songRelease.h"
#include "song/xmReader.h"

#include <gtest/gtest.h>

#include "tests/support/corpus.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace zym::detail;

namespace {

namespace fs = std::filesystem;

// Plays the song for `frames` output frames, mixing each stretch with the
// reference mixer and, from the same voices, with the optimised one on every
// instruction set; false (with a test failure) at the first difference.
bool playAndCompare(Playback* player, int32_t frames) {
    Song* song = player->song;
    Voice* const voices = player->voices;
    const std::vector<MixerIsa> isas = mixtest::availableMixerIsas();
    std::vector<float> span(2 * 4096);
    std::vector<float> expectedSpan(span.size());
    Voice before[VOICE_COUNT];
    Voice expected[VOICE_COUNT];
    for (int32_t done = 0; done < frames;) {
        if (song->samplesLeft == 0) {
            playTick(player);
            song->samplesLeft = std::max(song->samplesPerTick, 1);
        }
        const int32_t n = std::min({song->samplesLeft, frames - done, 4096});
        std::fill(expectedSpan.begin(), expectedSpan.end(), 0.0f);
        std::copy(voices, voices + VOICE_COUNT, before);
        std::copy(voices, voices + VOICE_COUNT, expected);
        for (Voice& voice : expected)
            reference::mixVoice(voice, expectedSpan.data(), n, player->rampLength, player->rampScale,
                                player->interpolation);
        for (MixerIsa isa : isas) {
            SCOPED_TRACE(testing::Message() << mixerIsaName(isa) << ", frame " << done);
            setMixerIsa(isa);
            std::copy(before, before + VOICE_COUNT, voices);
            std::fill(span.begin(), span.end(), 0.0f);
            mixVoices(player, span.data(), n);
            if (std::memcmp(span.data(), expectedSpan.data(), 2 * sizeof(float) * static_cast<size_t>(n)) != 0) {
                ADD_FAILURE() << "the mix differs";
                return false;
            }
            for (int slot = 0; slot < VOICE_COUNT; ++slot) {
                SCOPED_TRACE(testing::Message() << "slot " << slot);
                mixtest::expectSameVoice(voices[slot], expected[slot]);
            }
            if (testing::Test::HasFailure()) return false;
        }
        song->samplesLeft -= n;
        done += n;
    }
    return true;
}

// Each module of the corpus played for seconds with the interpolation, with
// the float views that the interpolations other than linear read, or (as
// when there was no memory for them) without.
void playTheCorpus(const Corpus& corpus, InterpolationMode mode, double seconds, bool views = true) {
    const MixerIsa chosen = activeMixerIsa();
    for (const fs::path& path : corpus.modules) {
        SCOPED_TRACE(path.filename().string());
        auto player = std::make_unique<Playback>();
        player->interpolation = mode;
        ModuleSource source = {};
        ASSERT_TRUE(installFileSource(&source, path.c_str()));
        player->song = createSong(&source);
        ASSERT_NE(player->song, nullptr);
        if (mode != InterpolationMode::LINEAR && views) {
            ASSERT_TRUE(writeSongPaddedFrames(player->song));
        }
        clearVoices(player.get());
        startPlayback(player.get());
        const bool same = playAndCompare(player.get(), static_cast<int32_t>(seconds * 44100));
        freeSong(player->song);
        if (!same) break;
    }
    setMixerIsa(chosen);
}

TEST(CorpusMix, RealSongsMixBitForBitLikeTheReference) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    playTheCorpus(corpus, InterpolationMode::LINEAR, 3.0);
}

// Real songs' notes, loops, turns, ramps and pitch changes, read by the
// interpolations that use the padded views.
TEST(CorpusMix, EveryInterpolationMixesRealSongsLikeTheReference) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    for (InterpolationMode mode :
         {InterpolationMode::NEAREST, InterpolationMode::CUBIC, InterpolationMode::SINC}) {
        SCOPED_TRACE(mixtest::interpolationName(mode));
        playTheCorpus(corpus, mode, 2.0);
        if (testing::Test::HasFailure()) return;
    }
}

// Without the views every frame is read from the data, to the same bits.
TEST(CorpusMix, WithoutTheFloatViewsEveryInterpolationMixesTheSame) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    for (InterpolationMode mode :
         {InterpolationMode::NEAREST, InterpolationMode::CUBIC, InterpolationMode::SINC}) {
        SCOPED_TRACE(mixtest::interpolationName(mode));
        playTheCorpus(corpus, mode, 1.0, false);
        if (testing::Test::HasFailure()) return;
    }
}

}  // namespace
