// What xmrender's sound options do to the mix: --mute and --solo silence
// exactly their channels, --gain scales every frame, --fade follows half a
// cosine down to silence, and --start-order plays the song from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

using namespace zym::detail;

namespace {

// Three channels, each starting its own note (C-4, G-4, C-5) at row 0 of a
// 16-row pattern; only the channels whose bits are in kept have their note.
XmModule threeChannels(uint32_t kept) {
    XmModule module = toneModule({0}, 1, 16);
    module.channelCount = 3;
    module.patterns[0].cells.assign(16 * 3, XmCell{});
    const uint8_t notes[3] = {49, 56, 61};
    for (size_t channel = 0; channel < 3; ++channel) {
        if ((kept & (1u << channel)) == 0) continue;
        module.patterns[0].cells[channel].note = notes[channel];
        module.patterns[0].cells[channel].instrument = 1;
    }
    return module;
}

class RenderSound : public ::testing::Test {
protected:
    ScratchFolder scratch;

    // Renders module with args into a WAV file and reads its samples back.
    std::vector<int16_t> render(const XmModule& module, std::vector<std::string> args) {
        writeFile(scratch.file("song.xm"), writeXm(module));
        args.insert(args.begin(), {scratch.file("song.xm"), scratch.file("out.wav"), "-f"});
        ToolRun run = runTool(XMRENDER, args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return readAudio(scratch.file("out.wav")).samples;
    }
};

TEST_F(RenderSound, MuteAndSoloSilenceExactlyTheirChannels) {
    struct Case {
        std::vector<std::string> args;
        uint32_t kept;  // the channels a module holding only them renders the same
    } cases[] = {
        {{"--mute", "2"}, 0b101},
        {{"--solo", "1,3"}, 0b101},
        {{"--solo", "2-3"}, 0b110},
        {{"--mute", "1-3"}, 0b000},
        {{"--solo", "2", "--mute", "2"}, 0b000},
        {{"--mute", "3,1"}, 0b010},
        {{"--mute", "4-32"}, 0b111},  // channels the module does not have
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seconds", "0.5"});
        std::vector<int16_t> muted = render(threeChannels(0b111), args);
        std::vector<int16_t> reference = render(threeChannels(c.kept), {"--seconds", "0.5"});
        ASSERT_EQ(muted.size(), 2u * 22050);
        EXPECT_TRUE(muted == reference);
    }
}

TEST_F(RenderSound, GainScalesEveryFrame) {
    std::vector<int16_t> plain = render(threeChannels(0b111), {"--seconds", "0.5"});
    struct Case {
        const char* decibels;
        double factor;
    } cases[] = {{"0", 1.0}, {"-6.0206", 0.5}, {"-20", 0.1}, {"6.0206", 2.0}, {"-60", 0.001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decibels);
        std::vector<int16_t> scaled = render(threeChannels(0b111), {"--seconds", "0.5", "--gain", c.decibels});
        ASSERT_EQ(scaled.size(), plain.size());
        // Each PCM value was rounded once before and once after the gain.
        double tolerance = c.factor == 1.0 ? 0.0 : 0.5 + 0.5 * c.factor + 1e-9;
        double worst = 0.0;
        for (size_t i = 0; i < plain.size(); ++i) {
            double expected = std::clamp(plain[i] * c.factor, -32768.0, 32767.0);
            worst = std::max(worst, std::fabs(scaled[i] - expected));
        }
        EXPECT_LE(worst, tolerance);
    }
}

TEST_F(RenderSound, FadeFollowsHalfACosineToSilence) {
    XmModule module = toneModule({0}, 1, 256);
    std::vector<int16_t> plain = render(module, {"--seconds", "2"});
    std::vector<int16_t> faded = render(module, {"--seconds", "1", "--fade", "1"});
    ASSERT_EQ(plain.size(), 2u * 88200);
    ASSERT_EQ(faded.size(), plain.size());
    EXPECT_TRUE(std::equal(faded.begin(), faded.begin() + 2 * 44100, plain.begin()));  // untouched before
    double worst = 0.0;
    for (int64_t k = 0; k < 44100; ++k) {
        double level = 0.5 * (1.0 + std::cos(std::numbers::pi * static_cast<double>(k + 1) / 44100.0));
        for (int side = 0; side < 2; ++side) {
            size_t at = static_cast<size_t>(2 * (44100 + k) + side);
            worst = std::max(worst, std::fabs(faded[at] - plain[at] * level));
        }
    }
    EXPECT_LE(worst, 1.0);
    EXPECT_EQ(faded[faded.size() - 2], 0);
    EXPECT_EQ(faded.back(), 0);
}

// The pitch does not change with the rate: the square wave crosses zero as
// often in a second at every rate.
TEST_F(RenderSound, PitchFollowsTheSampleRate) {
    XmModule module = toneModule({0}, 1, 256);
    auto crossings = [&](const char* rate) {
        std::vector<int16_t> samples = render(module, {"--seconds", "1", "-r", rate});
        int count = 0;
        for (size_t i = 2; i < samples.size(); i += 2) count += (samples[i] >= 0) != (samples[i - 2] >= 0);
        return count;
    };
    int reference = crossings("44100");
    EXPECT_GT(reference, 400);  // C-4 of a 32-frame square: about 261 Hz
    for (const char* rate : {"8000", "22050", "48000", "192000"}) {
        SCOPED_TRACE(rate);
        EXPECT_NEAR(crossings(rate), reference, 4);
    }
}

// From order 1 the render is the full render's second half, once the note
// that order 0 left sounding has faded out (128 frames) in the full one.
TEST_F(RenderSound, StartOrderPlaysTheSongFromThere) {
    XmModule module = toneModule({0, 1}, 2, 16);
    std::vector<int16_t> full = render(module, {});
    std::vector<int16_t> second = render(module, {"--start-order", "1"});
    const size_t ramp = 2 * 128, half = 2 * 16 * ROW_FRAMES;
    ASSERT_EQ(full.size(), 2 * half);
    ASSERT_EQ(second.size(), half);
    EXPECT_TRUE(std::equal(second.begin() + ramp, second.end(), full.begin() + half + ramp));
}

}  // namespace
