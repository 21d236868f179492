// The generated song: the figures the intro was designed around, the
// instrument features and effects it is meant to exercise, the limits the
// reader relies on, and the committed module being exactly what the score
// and the synthesis produce.
#include "tools/songGenerator/songModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

using namespace zym::detail;

namespace {

// ZYM_SOURCE_DIR has to expand to a string literal, since the compiler joins it with the literal
// that follows.
const std::string SCORE_DIRECTORY = ZYM_SOURCE_DIR "/tools/songGenerator/score";
const std::string COMMITTED_MODULE = ZYM_SOURCE_DIR "/assets/zymbrantic.xm";

// Builds the song on first use and hands the same object to every test in this file. The built
// flag is set only on success, so after a failed build each later call tries again and reports the
// error in the test that made it, then still returns whatever the attempt left in module.
const XmModule& songModule() {
    static XmModule module;
    static bool built = false;
    if (!built) {
        std::string error;
        built = buildSongModule(SCORE_DIRECTORY, module, error);
        EXPECT_TRUE(built) << error;
    }
    return module;
}

// A file that cannot be opened gives an empty vector rather than an error, so a missing module
// shows up as a size mismatch in the comparison below.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(IntroSongModule, HasTheDesignedFigures) {
    const XmModule& module = songModule();
    EXPECT_EQ(module.orders.size(), 26u);
    EXPECT_EQ(module.restartPosition, 0);
    EXPECT_EQ(module.channelCount, 4);
    EXPECT_EQ(module.flags & 1, 0);  // Amiga periods
    EXPECT_EQ(module.defaultSpeed, 3);
    EXPECT_EQ(module.defaultBpm, 125);
    ASSERT_EQ(module.patterns.size(), 18u);
    // Collecting the order list into a set drops repeats: 26 positions may name a pattern several
    // times, but each of the 18 has to occur at least once.
    std::set<uint8_t> played(module.orders.begin(), module.orders.end());
    for (size_t i = 0; i < module.patterns.size(); ++i) {
        EXPECT_EQ(module.patterns[i].rowCount, 64) << "pattern " << i;
        EXPECT_EQ(module.patterns[i].cells.size(), 64u * 4) << "pattern " << i;
        EXPECT_TRUE(played.count(static_cast<uint8_t>(i))) << "pattern " << i << " is never played";
    }
    ASSERT_EQ(module.instruments.size(), 8u);
    for (const XmInstrument& instrument : module.instruments) {
        // The assertion ends the test when the count is not one, so samples[0] below is always
        // there.
        ASSERT_EQ(instrument.samples.size(), 1u) << instrument.name;
        const XmSample& sample = instrument.samples[0];
        EXPECT_FALSE(sample.sixteenBit) << instrument.name;
        EXPECT_FALSE(sample.frames.empty()) << instrument.name;
        // Frames are held as int16_t even for 8-bit samples, so the type does not keep them in
        // range: 128 would fit here but not in a signed byte.
        for (int16_t frame : sample.frames) {
            ASSERT_TRUE(frame >= -128 && frame <= 127) << instrument.name;
        }
    }
}

// Envelope points the reader takes: at most 12, ticks rising, and the
// sustain and loop points among them.
void expectEnvelopeWithinLimits(const XmEnvelope& envelope, const std::string& what) {
    // Bit 0 switches the envelope on. One that is off passes unchecked, whatever its points hold.
    if ((envelope.flags & 1) == 0) {
        return;
    }
    size_t count = envelope.points.size();
    // A failed ASSERT leaves only this helper. The calling test carries on with the next envelope.
    ASSERT_GE(count, 2u) << what;
    EXPECT_LE(count, 12u) << what;
    // The comparison is strict, so two points on the same tick fail as well.
    for (size_t i = 1; i < count; ++i) {
        EXPECT_GT(envelope.points[i].first, envelope.points[i - 1].first) << what << " point " << i;
    }
    for (const auto& point : envelope.points) {
        EXPECT_LE(point.second, 64) << what;
    }
    // Bit 1 enables the sustain point and bit 2 the loop. The points are indexes from 0, so with
    // 12 points the highest valid one is 11.
    if (envelope.flags & 2) {
        EXPECT_LT(envelope.sustainPoint, count) << what;
    }
    if (envelope.flags & 4) {
        // With the start below the end and the end below count, both loop indexes are in range.
        EXPECT_LT(envelope.loopStart, envelope.loopEnd) << what;
        EXPECT_LT(envelope.loopEnd, count) << what;
    }
}

TEST(IntroSongModule, InstrumentsStayWithinTheReadersLimits) {
    for (const XmInstrument& instrument : songModule().instruments) {
        expectEnvelopeWithinLimits(instrument.volumeEnvelope, instrument.name + " volume");
        expectEnvelopeWithinLimits(instrument.panningEnvelope, instrument.name + " panning");
        for (const XmSample& sample : instrument.samples) {
            EXPECT_LE(sample.volume, 64) << instrument.name;
            // A loop may run right up to the end of the sample: start 100 and length 28 fit 128
            // frames, while length 29 does not.
            if (sample.loop != XmLoop::none) {
                EXPECT_GT(sample.loopLength, 0u) << instrument.name;
                EXPECT_LE(sample.loopStart + sample.loopLength, sample.frames.size()) << instrument.name;
            }
        }
    }
}

TEST(IntroSongModule, OneShotSamplesEndWithoutAClick) {
    // The mixer stops a one-shot voice at its last frame without a ramp.
    for (const XmInstrument& instrument : songModule().instruments) {
        // Needs one sample with at least one frame per instrument, which HasTheDesignedFigures
        // checks.
        const XmSample& sample = instrument.samples[0];
        if (sample.loop == XmLoop::none) {
            EXPECT_LE(std::abs(sample.frames.back()), 1) << instrument.name;
        }
    }
}

// The flags gather over all instruments, so one instrument showing a feature is enough for it to
// count.
TEST(IntroSongModule, InstrumentsUseEveryKindOfLoopAndEnvelope) {
    std::set<XmLoop> loops;
    bool sustainWithFadeOut = false;
    bool panningEnvelope = false;
    bool leadVibrato = false;
    for (const XmInstrument& instrument : songModule().instruments) {
        loops.insert(instrument.samples[0].loop);
        uint8_t flags = instrument.volumeEnvelope.flags;
        // Both bits must be set, envelope on and sustain: flags 7 count, flags 1 or 2 do not. The
        // fade-out must belong to the same instrument.
        sustainWithFadeOut |= (flags & 3) == 3 && instrument.fadeOut > 0;
        panningEnvelope |= (instrument.panningEnvelope.flags & 1) != 0;
        leadVibrato |= instrument.name == "lead" && instrument.vibratoDepth > 0 && instrument.vibratoRate > 0;
    }
    // Set equality demands all three loop kinds, not just some of them.
    EXPECT_EQ(loops, (std::set<XmLoop>{XmLoop::none, XmLoop::forward, XmLoop::pingPong}));
    EXPECT_TRUE(sustainWithFadeOut);
    EXPECT_TRUE(panningEnvelope);
    EXPECT_TRUE(leadVibrato);
}

TEST(IntroSongModule, ScoreUsesTheEffectsOfTheReplayer) {
    std::set<std::string> used;
    for (const XmPattern& pattern : songModule().patterns) {
        for (const XmCell& cell : pattern.cells) {
            // Effect 14 keeps its sub-command in the high four bits of the parameter: 0xC2 gives x
            // = 12, a note cut, with 2 as its value.
            int x = cell.parameter >> 4;
            if (cell.note == 97) used.insert("key-off");
            // Volumes 0 to 64 are stored as 0x10 to 0x50; higher values are other volume-column
            // commands.
            if (cell.volumeColumn >= 0x10 && cell.volumeColumn <= 0x50) used.insert("set volume");
            // Effect 0 with parameter 0 is what an empty cell holds, so it must not count as an
            // arpeggio.
            if (cell.effect == 0 && cell.parameter != 0) used.insert("arpeggio");
            if (cell.effect == 1) used.insert("portamento up");
            if (cell.effect == 2) used.insert("portamento down");
            if (cell.effect == 3) used.insert("tone portamento");
            if (cell.effect == 4) used.insert("vibrato");
            if (cell.effect == 8) used.insert("panning");
            if (cell.effect == 9) used.insert("sample offset");
            if (cell.effect == 10) used.insert("volume slide");
            if (cell.effect == 13) used.insert("pattern break");
            if (cell.effect == 14 && x == 9) used.insert("retrigger");
            if (cell.effect == 14 && x == 12) used.insert("note cut");
            if (cell.effect == 14 && x == 13) used.insert("note delay");
            if (cell.effect == 16 || cell.effect == 17) used.insert("global volume");
        }
    }
    const char* expected[] = {"key-off",         "set volume", "arpeggio", "portamento up", "portamento down",
                              "tone portamento", "vibrato",    "panning",  "sample offset", "volume slide",
                              "pattern break",   "retrigger",  "note cut", "note delay",    "global volume"};
    // The check goes one way: every listed effect must occur, while effects outside the list pass
    // unnoticed.
    for (const char* effect : expected) {
        EXPECT_TRUE(used.count(effect)) << effect;
    }
}

TEST(IntroSongModule, CommittedModuleIsWhatTheGeneratorWrites) {
    std::vector<uint8_t> committed = readBytes(COMMITTED_MODULE);
    std::vector<uint8_t> generated = writeXm(songModule());
    // These bounds apply to the fresh output, so a score change that shifts the size too far fails
    // even after the committed file is rebuilt.
    EXPECT_GT(generated.size(), 15000u);  // about 18 KB, like the image the intro was made for
    EXPECT_LT(generated.size(), 21000u);
    ASSERT_EQ(committed.size(), generated.size())
        << "assets/zymbrantic.xm is stale: rebuild it with the regenerate-song target";
    EXPECT_TRUE(committed == generated)
        << "assets/zymbrantic.xm is stale: rebuild it with the regenerate-song target";
}

}  // namespace
