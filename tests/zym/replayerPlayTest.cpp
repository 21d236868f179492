// What a replayer is asked to play and how it sounds: passes, play time, fade
// and bound; gain; seeking to a time and to an order and row; channel mute
// and volume; stereo width and mono frames. Every case is checked against
// the frames of the same song played for ever without the setting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/zym/replayerModules.h"
#include "zym/replayer.h"

using namespace replayertest;

namespace {

constexpr int RATE = 44100;

// Two channels that both play notes: pattern p starts C-4 + p on channel 0
// and G-4 on channel 1 in every row; two patterns.
std::vector<uint8_t> twoVoiceModule() {
    XmModule module = toneModule({0, 1}, 2);
    for (XmPattern& pattern : module.patterns)
        for (int row = 0; row < ROWS; ++row)
            pattern.cells[static_cast<size_t>(row) * 2 + 1] = XmCell{56, 1, 0, 0, 0};
    module.instruments[0].samples[0].panning = 200;
    return writeXm(module);
}

// The song played for ever: frames frames from its start.
template <typename Sample>
std::vector<Sample> forever(const std::vector<uint8_t>& bytes, int64_t frames) {
    zym::Replayer replayer = loaded(bytes);
    replayer.setPasses(0);
    return renderAll<Sample>(&replayer, frames);
}

// The first count values of values.
template <typename Sample>
std::vector<Sample> head(const std::vector<Sample>& values, size_t count) {
    return std::vector<Sample>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
}

double loudness(const std::vector<float>& frames) {
    double sum = 0.0;
    for (float value : frames) sum += std::fabs(value);
    return sum;
}

// How long a render lasts, and that it is what the song played for ever
// gives up to there.
TEST(ReplayerPlan, EndsWhereThePassesThePlayTimeOrTheBoundSay) {
    const std::vector<uint8_t> bytes = twoVoiceModule();
    const int64_t pass = 2 * ROWS * ROW_FRAMES;
    struct Case {
        const char* what;
        int passes;
        double playSeconds;
        double maxSeconds;
        int64_t frames;
        bool cut;
    };
    const Case cases[] = {
        {"one pass, the default", 1, 0.0, 0.0, pass, false},
        {"three passes", 3, 0.0, 0.0, 3 * pass, false},
        {"a play time through the loops", 1, 0.5, 0.0, RATE / 2, false},
        {"a play time ends in the middle of a block", 0, 0.123, 0.0, std::llround(0.123 * RATE), false},
        {"the bound cuts the passes", 2, 0.0, 0.2, std::llround(0.2 * RATE), true},
        {"the bound cuts a play time", 1, 1.0, 0.3, std::llround(0.3 * RATE), true},
    };
    const std::vector<int16_t> reference = forever<int16_t>(bytes, 4 * pass);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zym::Replayer replayer = loaded(bytes);
        EXPECT_EQ(replayer.lengthFrames(), pass);
        replayer.setPasses(c.passes);
        if (c.playSeconds > 0.0) replayer.setPlayTime(c.playSeconds);
        if (c.maxSeconds > 0.0) replayer.setMaxTime(c.maxSeconds);
        ASSERT_TRUE(replayer.seek(0.0));  // the passes take effect from a seek
        const std::vector<int16_t> frames = renderAll<int16_t>(&replayer, 10 * pass, 777);
        EXPECT_EQ(static_cast<int64_t>(frames.size() / 2), c.frames);
        EXPECT_EQ(frames, head(reference, frames.size()));
        EXPECT_TRUE(replayer.ended());
        EXPECT_EQ(replayer.cutShort(), c.cut);
        int16_t more[8];
        EXPECT_EQ(replayer.render(more, 4), 0u) << "nothing after the end";
    }
    zym::Replayer once = loaded(bytes);
    renderAll<int16_t>(&once, 10 * pass);
    const zym::Position last = once.position();
    EXPECT_EQ(last.order, 1) << "an ended song stands at its last row";
    EXPECT_EQ(last.row, ROWS - 1);
    EXPECT_DOUBLE_EQ(last.seconds, static_cast<double>(pass) / RATE);
    zym::Replayer endless = loaded(bytes);
    endless.setPasses(0);
    EXPECT_EQ(renderAll<int16_t>(&endless, 5 * pass).size(), static_cast<size_t>(2 * 5 * pass));
    EXPECT_FALSE(endless.ended());
    EXPECT_FALSE(endless.cutShort());
}

// The position counts the passes: each begins where the song comes back to
// a row it has played, and the last frame of the last one is in the last.
TEST(ReplayerPlan, ThePositionCountsThePasses) {
    const std::vector<uint8_t> bytes = twoVoiceModule();
    const int64_t pass = 2 * ROWS * ROW_FRAMES;
    zym::Replayer replayer = loaded(bytes);
    replayer.setPasses(3);
    ASSERT_TRUE(replayer.seek(0.0));
    std::vector<int16_t> frames(2 * static_cast<size_t>(pass));
    for (int expected : {1, 2, 3}) {
        EXPECT_EQ(replayer.position().pass, expected);
        ASSERT_EQ(replayer.render(frames.data(), static_cast<size_t>(pass - 1)), static_cast<size_t>(pass - 1));
        EXPECT_EQ(replayer.position().pass, expected) << "the pass's last frame";
        ASSERT_EQ(replayer.render(frames.data(), 1), 1u);
    }
    EXPECT_TRUE(replayer.ended());
    EXPECT_EQ(replayer.position().pass, 3);
}

// The fade follows the part it ends: until its start the frames are the
// song's own, then they fall smoothly to exactly 0 at its last frame.
TEST(ReplayerPlan, FadesOutAfterThePassesToExactSilence) {
    const std::vector<uint8_t> bytes = twoVoiceModule();
    const int64_t pass = 2 * ROWS * ROW_FRAMES;
    const int64_t fade = std::llround(0.1 * RATE);
    const std::vector<float> reference = forever<float>(bytes, pass + fade);
    zym::Replayer replayer = loaded(bytes);
    replayer.setFade(0.1);
    const std::vector<float> frames = renderAll<float>(&replayer, 10 * pass);
    ASSERT_EQ(static_cast<int64_t>(frames.size() / 2), pass + fade);
    EXPECT_EQ(head(frames, static_cast<size_t>(2 * pass)), head(reference, static_cast<size_t>(2 * pass)));
    EXPECT_EQ(frames[frames.size() - 1], 0.0f);
    EXPECT_EQ(frames[frames.size() - 2], 0.0f);
    auto windowLoudness = [&](const std::vector<float>& values, int64_t from) {
        return loudness(std::vector<float>(values.begin() + 2 * from, values.begin() + 2 * (from + 400)));
    };
    const double before = windowLoudness(reference, pass + fade / 2 - 200);
    const double halfway = windowLoudness(frames, pass + fade / 2 - 200);
    EXPECT_NEAR(halfway / before, 0.5, 0.05) << "half a cosine is at half its height halfway";
    EXPECT_LT(windowLoudness(frames, pass + fade - 400), 0.05 * before);
}

// Gain scales every float frame by the factor of its decibels, and is held
// to -60 .. 24 dB.
TEST(ReplayerPlan, GainScalesTheMix) {
    const std::vector<uint8_t> bytes = twoVoiceModule();
    const std::vector<float> reference = forever<float>(bytes, 20000);
    for (double decibels : {-6.0, 3.5, 40.0, -100.0}) {
        SCOPED_TRACE(decibels);
        zym::Replayer replayer = loaded(bytes);
        replayer.setPasses(0);
        replayer.setGain(decibels);
        const std::vector<float> frames = renderAll<float>(&replayer, 20000);
        const double held = decibels > 24.0 ? 24.0 : (decibels < -60.0 ? -60.0 : decibels);
        const float factor = static_cast<float>(std::pow(10.0, held / 20.0));
        ASSERT_EQ(frames.size(), reference.size());
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(frames[i], reference[i] * 32768.0f * factor / 32768.0f) << "value " << i;
    }
}

// After seek(t) the frames are those from frame t x rate of a render from the
// start, whether the seek goes forward, back, or from another start order.
TEST(ReplayerSeek, GoesOnExactlyAsARenderFromTheStart) {
    const std::vector<uint8_t> bytes = busyModule();
    const int64_t total = 3 * RATE;
    const std::vector<int16_t> reference = forever<int16_t>(bytes, total);
    zym::Replayer replayer = loaded(bytes);
    replayer.setPasses(0);
    const double times[] = {0.5, 0.25, 1.7334, 0.0, 2.0, 1.0};
    for (double seconds : times) {
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(replayer.seek(seconds)) << replayer.error();
        const int64_t first = std::llround(seconds * RATE);
        EXPECT_DOUBLE_EQ(replayer.position().seconds, static_cast<double>(first) / RATE);
        const std::vector<int16_t> frames = renderAll<int16_t>(&replayer, 20000, 883);
        EXPECT_EQ(frames,
                  std::vector<int16_t>(reference.begin() + 2 * first, reference.begin() + 2 * (first + 20000)));
    }
    ASSERT_TRUE(replayer.start(2));
    ASSERT_TRUE(replayer.seek(0.3));
    const std::vector<int16_t> afterStart = renderAll<int16_t>(&replayer, 5000);
    const int64_t first = std::llround(0.3 * RATE);
    EXPECT_EQ(afterStart,
              std::vector<int16_t>(reference.begin() + 2 * first, reference.begin() + 2 * (first + 5000)))
        << "a seek counts song time from the song's start";
    for (double refused : {-1.0, std::nan(""), static_cast<double>(INFINITY)}) {
        EXPECT_FALSE(replayer.seek(refused)) << refused;
        EXPECT_STRNE(replayer.error(), "");
    }
    zym::Replayer empty;
    EXPECT_FALSE(empty.seek(1.0));
}

// A seek beyond the end of the song ends it; a seek back begins it again.
TEST(ReplayerSeek, PastTheEndEndsTheSong) {
    const std::vector<uint8_t> bytes = twoVoiceModule();
    zym::Replayer replayer = loaded(bytes);
    ASSERT_TRUE(replayer.seek(100.0));
    EXPECT_TRUE(replayer.ended());
    int16_t frames[8];
    EXPECT_EQ(replayer.render(frames, 4), 0u);
    ASSERT_TRUE(replayer.seek(0.0));
    EXPECT_FALSE(replayer.ended());
    EXPECT_EQ(replayer.render(frames, 4), 4u);
}

// seekOrder starts at a row with the pace the song has there: F03 in order 0
// makes the rows of order 1 three ticks long.
TEST(ReplayerSeek, StartsAtAnOrderAndRowWithTheSongsPaceThere) {
    XmModule module = toneModule({0, 1, 1}, 2);
    putEffect(&module, 0, 1, 0xF, 0x03);
    const std::vector<uint8_t> bytes = writeXm(module);
    zym::Replayer replayer = loaded(bytes);
    ASSERT_TRUE(replayer.seekOrder(1, 2)) << replayer.error();
    zym::Position at = replayer.position();
    EXPECT_EQ(at.order, 1);
    EXPECT_EQ(at.row, 2);
    // Order 0: one row of 2 ticks, three of 3; then rows 0 and 1 of order 1.
    const int64_t tick = ROW_FRAMES / 2;
    EXPECT_DOUBLE_EQ(at.seconds, static_cast<double>((2 + 3 * 3 + 2 * 3) * tick) / RATE);
    std::vector<int16_t> frames(2 * static_cast<size_t>(3 * tick));
    ASSERT_EQ(replayer.render(frames.data(), static_cast<size_t>(3 * tick - 1)),
              static_cast<size_t>(3 * tick - 1));
    EXPECT_EQ(replayer.position().row, 2) << "a row of order 1 lasts three ticks";
    ASSERT_EQ(replayer.render(frames.data(), 1), 1u);
    EXPECT_EQ(replayer.position().row, 3);

    struct Refusal {
        int order;
        int row;
    };
    for (const Refusal& r : {Refusal{-1, 0}, Refusal{3, 0}, Refusal{1, -1}, Refusal{1, ROWS}}) {
        SCOPED_TRACE(std::to_string(r.order) + ", " + std::to_string(r.row));
        EXPECT_FALSE(replayer.seekOrder(r.order, r.row));
        EXPECT_STRNE(replayer.error(), "");
        EXPECT_TRUE(replayer.isLoaded());
    }
}

// A muted channel sounds as if its cells were empty; volume 0 is mute, 1 the
// channel as it is, and a half is quieter; unmuted, it sounds again.
TEST(ReplayerChannels, MuteAndVolumeShapeOneChannel) {
    const std::vector<uint8_t> bytes = twoVoiceModule();
    XmModule silent = toneModule({0, 1}, 2);
    silent.instruments[0].samples[0].panning = 200;
    const std::vector<uint8_t> withoutChannelOne = writeXm(silent);
    const int64_t frames = 2 * ROWS * ROW_FRAMES;
    const std::vector<float> all = forever<float>(bytes, frames);
    const std::vector<float> alone = forever<float>(withoutChannelOne, frames);

    auto rendered = [&](bool muted, double volume) {
        zym::Replayer replayer = loaded(bytes);
        replayer.setPasses(0);
        replayer.setChannelMuted(1, muted);
        replayer.setChannelVolume(1, volume);
        return renderAll<float>(&replayer, frames);
    };
    EXPECT_EQ(rendered(true, 1.0), alone);
    EXPECT_EQ(rendered(false, 0.0), alone);
    EXPECT_EQ(rendered(false, 1.0), all);
    const double half = loudness(rendered(false, 0.5));
    EXPECT_GT(half, loudness(alone) * 1.05);
    EXPECT_LT(half, loudness(all) * 0.95);

    zym::Replayer replayer = loaded(bytes);
    replayer.setPasses(0);
    replayer.setChannelMuted(1, true);
    EXPECT_EQ(renderAll<float>(&replayer, frames / 2), head(alone, static_cast<size_t>(frames)));
    replayer.setChannelMuted(1, false);
    const std::vector<float> later = renderAll<float>(&replayer, frames / 2);
    const std::vector<float> aloneLater(alone.begin() + frames, alone.end());
    EXPECT_GT(loudness(later), loudness(aloneLater) * 1.05) << "the channel sounds again";
}

// Separation 0 gives both sides the mid signal, 100 the song's own panning and
// 200 twice its side signal; one output channel gives the mean of the two.
TEST(ReplayerChannels, StereoWidthAndMonoFrames) {
    const std::vector<uint8_t> bytes = twoVoiceModule();
    constexpr size_t frames = 20000;
    const std::vector<float> stereo = forever<float>(bytes, frames);
    auto widened = [&](int percent) {
        zym::Replayer replayer = loaded(bytes);
        replayer.setPasses(0);
        replayer.setStereoSeparation(percent);
        return renderAll<float>(&replayer, frames);
    };
    EXPECT_EQ(widened(100), stereo);
    const std::vector<float> narrow = widened(0);
    const std::vector<float> wide = widened(200);
    double side = 0.0, wideSide = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(narrow[2 * i], narrow[2 * i + 1]) << "frame " << i;
        EXPECT_NEAR(narrow[2 * i], (stereo[2 * i] + stereo[2 * i + 1]) / 2, 1e-6);
        side += std::fabs(stereo[2 * i] - stereo[2 * i + 1]);
        wideSide += std::fabs(wide[2 * i] - wide[2 * i + 1]);
    }
    EXPECT_GT(side, 1.0);
    EXPECT_NEAR(wideSide / side, 2.0, 1e-3);

    zym::Replayer mono = loaded(bytes);
    mono.setPasses(0);
    mono.setOutputChannels(1);
    EXPECT_EQ(mono.outputChannels(), 1);
    const std::vector<float> floats = renderAll<float>(&mono, frames, 333);
    ASSERT_TRUE(mono.seek(0.0));
    const std::vector<int16_t> pcm = renderAll<int16_t>(&mono, frames, 1000);
    ASSERT_EQ(floats.size(), frames);
    ASSERT_EQ(pcm.size(), frames);
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(floats[i], (stereo[2 * i] + stereo[2 * i + 1]) * 0.5f) << "frame " << i;
        ASSERT_EQ(pcm[i], static_cast<int16_t>(std::nearbyint(floats[i] * 32768.0f))) << "frame " << i;
    }
}

}  // namespace
