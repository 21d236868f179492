// The synthesis helpers: the library-free sine and power agree with the C
// library to high precision, and the 8-bit conversion scales and rounds.
#include "tools/songGenerator/synthMath.h"
#include "tools/songGenerator/synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zym::detail;

namespace {

TEST(SynthMath, SineAndPowerMatchTheLibraryOverTheirRange) {
    for (int i = -3000; i <= 3000; ++i) {
        double turns = i * 0.00731;  // crosses many periods, off the grid of quarter turns
        EXPECT_NEAR(sineOfTurns(turns), std::sin(2.0 * std::numbers::pi * turns), 1e-11) << turns;
    }
    for (int i = -400; i <= 400; ++i) {
        double x = i * 0.0537;
        EXPECT_NEAR(powerOfTwo(x) / std::exp2(x), 1.0, 1e-13) << x;
        EXPECT_NEAR(exponential(x) / std::exp(x), 1.0, 1e-12) << x;
    }
    EXPECT_DOUBLE_EQ(sineOfTurns(0.25), 1.0);
    EXPECT_EQ(powerOfTwo(3.0), 8.0);
}

TEST(SynthMath, RoundsHalfAwayFromZeroAndNoiseStaysInRange) {
    EXPECT_EQ(roundToInteger(2.5), 3);
    EXPECT_EQ(roundToInteger(-2.5), -3);
    EXPECT_EQ(roundToInteger(2.49), 2);
    EXPECT_EQ(roundToInteger(-0.2), 0);
    NoiseSource noise{0};  // a zero seed must not stick at zero
    double low = 0.0;
    double high = 0.0;
    for (int i = 0; i < 10000; ++i) {
        double value = nextNoise(noise);
        ASSERT_GE(value, -1.0);
        ASSERT_LT(value, 1.0);
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    EXPECT_LT(low, -0.99);
    EXPECT_GT(high, 0.99);
}

TEST(Synthesis, EightBitConversionScalesToThePeak) {
    SoundBuffer buffer = {0.0, 0.5, -1.0, 0.25, 1e-9};
    std::vector<int16_t> frames = toEightBit(buffer, 1.0);
    EXPECT_EQ(frames, (std::vector<int16_t>{0, 64, -127, 32, 0}));
    EXPECT_EQ(toEightBit(buffer, 0.5)[2], -64);
    EXPECT_EQ(toEightBit(SoundBuffer(3, 0.0), 1.0), (std::vector<int16_t>{0, 0, 0}));  // silence stays silent
}

TEST(Synthesis, FadedTailEndsInSilenceAndLeavesTheRestAlone) {
    SoundBuffer buffer(100, 1.0);
    fadeTail(buffer, 20);
    EXPECT_EQ(buffer[79], 1.0);
    EXPECT_NEAR(buffer[99], 0.0, 1e-12);
    for (size_t i = 80; i < 100; ++i) {
        EXPECT_LT(buffer[i], buffer[i - 1]) << i;
    }
}

TEST(Synthesis, WavesHaveThePeriodTheyAreAskedFor) {
    // Four cycles of a band-limited saw over 256 frames repeat every 64 frames,
    // and the falling sine starts at its start frequency.
    SoundBuffer wave(256, 0.0);
    addWave(wave, 0, 256, 4.0, sawHarmonics(20, 1.0), 1.0, 0.0);
    for (size_t i = 0; i < 192; ++i) {
        EXPECT_NEAR(wave[i], wave[i + 64], 1e-9) << i;
    }
    EXPECT_NEAR(rateOfRelativeNote(12), 2 * 8363.0, 1e-9);
    EXPECT_NEAR(rateOfRelativeNote(-12), 8363.0 / 2, 1e-9);
}

}  // namespace
