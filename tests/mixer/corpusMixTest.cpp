// Real modules played through the sequencer: at every stretch between two
// ticks the optimised mixer, on every instruction set the machine runs, and
// the plain reference mixer produce the same floats and leave the voices in
// the same state.
#include "mixer/mixer.h"
#include "mixer/mixerIsa.h"
#include "mixer/voice.h"
#include "engine/playback.h"
#include "engine/tickDriver.h"
#include "mixerFixture.h"
#include "referenceMixer.h"
#include "song/fileSource.h"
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

// Plays the song for `frames` output frames, mixing each stretch with both
// mixers; false (with a test failure) at the first difference.
bool playAndCompare(Playback* player, int32_t frames) {
    Song* song = player->song;
    Voice* const voices = player->voices;
    std::vector<float> span(2 * 4096);
    std::vector<float> expectedSpan(span.size());
    Voice expected[VOICE_COUNT];
    for (int32_t done = 0; done < frames;) {
        if (song->samplesLeft == 0) {
            playTick(player);
            song->samplesLeft = std::max(song->samplesPerTick, 1);
        }
        const int32_t n = std::min({song->samplesLeft, frames - done, 4096});
        std::fill(span.begin(), span.end(), 0.0f);
        std::fill(expectedSpan.begin(), expectedSpan.end(), 0.0f);
        std::copy(voices, voices + VOICE_COUNT, expected);
        mixVoices(player, span.data(), n);
        for (Voice& voice : expected)
            reference::mixVoice(voice, expectedSpan.data(), n, player->rampLength, player->rampScale);
        if (std::memcmp(span.data(), expectedSpan.data(), 2 * sizeof(float) * static_cast<size_t>(n)) != 0) {
            ADD_FAILURE() << "mix differs at frame " << done;
            return false;
        }
        for (int slot = 0; slot < VOICE_COUNT; ++slot) {
            SCOPED_TRACE(testing::Message() << "frame " << done << " slot " << slot);
            mixtest::expectSameVoice(voices[slot], expected[slot]);
        }
        if (testing::Test::HasFailure()) return false;
        song->samplesLeft -= n;
        done += n;
    }
    return true;
}

TEST(CorpusMix, RealSongsMixBitForBitLikeTheReference) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    const MixerIsa chosen = activeMixerIsa();
    for (MixerIsa isa : ALL_MIXER_ISAS) {
        if (!setMixerIsa(isa)) continue;
        for (const fs::path& path : corpus.modules) {
            SCOPED_TRACE(path.filename().string() + " on " + mixerIsaName(isa));
            auto player = std::make_unique<Playback>();
            ModuleSource source = {};
            ASSERT_TRUE(installFileSource(&source, path.c_str()));
            player->song = createSong(&source);
            ASSERT_NE(player->song, nullptr);
            clearVoices(player.get());
            startPlayback(player.get());
            const bool same = playAndCompare(player.get(), 3 * 44100);
            freeSong(player->song);
            if (!same) break;
        }
    }
    setMixerIsa(chosen);
}

}  // namespace
