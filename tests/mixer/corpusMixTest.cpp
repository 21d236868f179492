// Real modules played through the sequencer: at every stretch between two
// ticks the optimised mixer, on every instruction set the machine runs, and
// the plain reference mixer produce the same floats and leave the voices in
// the same state.
#include "mixer/mixer.h"
#include "mixer/mixerIsa.h"
#include "mixer/voice.h"
#include "engine/channel.h"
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
#include <vector>

using namespace zym::detail;

namespace {

namespace fs = std::filesystem;

// Plays the song for `frames` output frames, mixing each stretch with both
// mixers; false (with a test failure) at the first difference.
bool playAndCompare(Song* song, int32_t frames) {
    std::vector<float> span(2 * 4096);
    std::vector<float> expectedSpan(span.size());
    Voice expected[VOICE_COUNT];
    for (int32_t done = 0; done < frames;) {
        if (song->samplesLeft == 0) {
            song->tickFunction(song);
            song->samplesLeft = std::max(song->samplesPerTick, 1);
        }
        const int32_t n = std::min({song->samplesLeft, frames - done, 4096});
        std::fill(span.begin(), span.end(), 0.0f);
        std::fill(expectedSpan.begin(), expectedSpan.end(), 0.0f);
        std::copy(voices, voices + VOICE_COUNT, expected);
        mixVoices(span.data(), n);
        for (Voice& voice : expected) reference::mixVoice(voice, expectedSpan.data(), n, rampLength, rampScale);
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
    mixRate = 44100;
    setMixerRate(44100);
    const MixerIsa chosen = activeMixerIsa();
    for (MixerIsa isa : ALL_MIXER_ISAS) {
        if (!setMixerIsa(isa)) continue;
        for (const fs::path& path : corpus.modules) {
            SCOPED_TRACE(path.filename().string() + " on " + mixerIsaName(isa));
            ASSERT_TRUE(installFileSource(path.c_str()));
            Song* song = createSong();
            ASSERT_NE(song, nullptr);
            mixtest::clearVoices();
            startPlayback(song);
            const bool same = playAndCompare(song, 3 * 44100);
            freeSong(song);
            if (!same) break;
        }
    }
    setMixerIsa(chosen);
}

}  // namespace
