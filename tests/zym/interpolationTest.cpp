// How clean each interpolation plays a pure tone through the replayer: a
// 16-bit sine of 8 frames a period, played as a long C-4 (upsampled about
// 5.3 times at 44,100 Hz), measured over one second as the tone's energy over
// everything else, in dB. The tone is found by a least-squares fit of its
// known frequency (and of the known shape of any level ramp or pitch change),
// so that everything the fit leaves over counts against the interpolation:
// images, aliases, and any frame read wrong at a loop's wrap, a ping-pong
// turn, a ramp or a pitch change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/xmWriter/xmWriter.h"
#include "zym/replayer.h"

// Named, so that nothing here meets a name of the other replayer tests
// compiled into the same unit.
namespace interpolationProbe {

constexpr int RATE = 44100;
constexpr int SPEED = 4;               // ticks a row
constexpr int64_t TICK = 882;          // frames a tick at 125 BPM
constexpr int64_t ROW = SPEED * TICK;  // frames a row
constexpr int CHANGE_ROW = 12;         // the row of a volume or pitch change: 0.96 s in
constexpr int AMPLITUDE = 20000;
constexpr double PI = 3.14159265358979323846;

// n frames of a sine of 8 frames a period (with cosine, a cosine: from its
// peak).
std::vector<int16_t> tone(int n, bool cosine = false) {
    std::vector<int16_t> frames;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * PI * i / 8;
        frames.push_back(
            static_cast<int16_t>(std::lround(AMPLITUDE * (cosine ? std::cos(angle) : std::sin(angle)))));
    }
    return frames;
}

// n frames of loud noise: read where the loop should be read, it shows.
std::vector<int16_t> noise(int n) {
    std::mt19937 random(5);
    std::vector<int16_t> frames;
    for (int i = 0; i < n; ++i) frames.push_back(static_cast<int16_t>(static_cast<int>(random() % 40001) - 20000));
    return frames;
}

// A module of two channels playing one 16-bit sample as a C-4 at volume 64
// from row 0, in one pattern of 256 rows at speed 4 (20 s), with an optional
// cell on channel 0 at CHANGE_ROW.
std::vector<uint8_t> toneModule(std::vector<int16_t> frames, XmLoop loop, uint32_t loopStart, uint32_t loopLength,
                                XmCell change = {}) {
    XmSample sample;
    sample.sixteenBit = true;
    sample.frames = std::move(frames);
    sample.loop = loop;
    sample.loopStart = loopStart;
    sample.loopLength = loopLength;
    XmInstrument instrument;
    instrument.samples.push_back(sample);
    XmPattern pattern;
    pattern.rowCount = 256;
    pattern.cells.resize(2 * 256);
    pattern.cells[0] = XmCell{49, 1, 0x10 + 64, 0, 0};
    pattern.cells[2 * CHANGE_ROW] = change;
    XmModule module;
    module.channelCount = 2;
    module.flags = 1;
    module.defaultSpeed = SPEED;
    module.orders = {0};
    module.patterns.push_back(pattern);
    module.instruments.push_back(instrument);
    return writeXm(module);
}

// The left channel of the first frames frames, as the replayer renders them
// in float (or, with pcm16, in 16-bit) with the interpolation (null: as
// loaded).
std::vector<double> render(const std::vector<uint8_t>& module, const zym::Interpolation* interpolation,
                           int64_t frames, bool pcm16 = false) {
    zym::Replayer replayer;
    EXPECT_TRUE(replayer.loadMemory(module.data(), module.size(), RATE)) << replayer.error();
    if (interpolation != nullptr) replayer.setInterpolation(*interpolation);
    std::vector<double> left;
    std::vector<float> floats(2 * static_cast<size_t>(frames));
    std::vector<int16_t> shorts(2 * static_cast<size_t>(frames));
    const size_t count = static_cast<size_t>(frames);
    EXPECT_EQ(pcm16 ? replayer.render(shorts.data(), count) : replayer.render(floats.data(), count), count);
    for (size_t i = 0; i < count; ++i) left.push_back(pcm16 ? shorts[2 * i] : floats[2 * i]);
    return left;
}

// Solves the n x n system a x = b (row-major) by elimination with partial pivoting.
std::vector<double> solve(std::vector<double> a, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
        for (size_t k = 0; k < n; ++k) std::swap(a[c * n + k], a[pivot * n + k]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < n; ++r) {
            const double factor = a[r * n + c] / a[c * n + c];
            for (size_t k = c; k < n; ++k) a[r * n + k] -= factor * a[c * n + k];
            b[r] -= factor * b[c];
        }
    }
    std::vector<double> x(n);
    for (size_t r = n; r-- > 0;) {
        double sum = b[r];
        for (size_t k = r + 1; k < n; ++k) sum -= a[r * n + k] * x[k];
        x[r] = sum / a[r * n + r];
    }
    return x;
}

// What the tone is made of at frame n: its basis functions (all but the
// last are the tone's; the last is a constant, which does not count).
using Basis = std::vector<double> (*)(int64_t n);

// The tone's energy over what a least-squares fit of the basis leaves over,
// in dB, over frames [first, first + RATE).
double toneFigure(const std::vector<double>& signal, int64_t first, Basis basis) {
    const size_t k = basis(first).size();
    std::vector<double> normal(k * k), right(k);
    for (int64_t n = first; n < first + RATE; ++n) {
        const std::vector<double> f = basis(n);
        for (size_t i = 0; i < k; ++i) {
            right[i] += f[i] * signal[static_cast<size_t>(n)];
            for (size_t j = 0; j < k; ++j) normal[i * k + j] += f[i] * f[j];
        }
    }
    const std::vector<double> c = solve(normal, right);
    double toneEnergy = 0, restEnergy = 0;
    for (int64_t n = first; n < first + RATE; ++n) {
        const std::vector<double> f = basis(n);
        double toneValue = 0;
        for (size_t i = 0; i + 1 < k; ++i) toneValue += c[i] * f[i];
        const double rest = signal[static_cast<size_t>(n)] - toneValue - c[k - 1] * f[k - 1];
        toneEnergy += toneValue * toneValue;
        restEnergy += rest * rest;
    }
    return 10 * std::log10(toneEnergy / restEnergy);
}

// The tone's angle per output frame at a sample rate in Hz: the 32.32 step
// of the voice (truncated as the mixer steps) over the 8 frames of a period.
double angleOf(uint64_t hertz) {
    const uint64_t step = (hertz << 32) / RATE;
    return 2 * PI * static_cast<double>(step) / 0x1p32 / 8;
}

// C-4 plays the sample at 8,363 Hz, C-5 at 16,726 Hz.
const double C4 = angleOf(8363);
const double C5 = angleOf(16726);

std::vector<double> steadyTone(int64_t n) {
    const double t = static_cast<double>(n);
    return {std::cos(C4 * t), std::sin(C4 * t), 1.0};
}

// Volume 64 to 32 at the change row: levels 63 to 31 on the left, over a
// ramp of 128 frames that starts there.
std::vector<double> rampedTone(int64_t n) {
    const int64_t start = CHANGE_ROW * ROW;
    const double from = 63, to = 31, t = static_cast<double>(n);
    const double ramped = from + (to - from) * static_cast<double>(n - start) / 128.0;
    const double level = n < start ? from : n >= start + 128 ? to : ramped;
    return {level * std::cos(C4 * t), level * std::sin(C4 * t), 1.0};
}

// C-4, then C-5 from the change row's second tick (a tone portamento that
// gets there in one tick), in phase where it changes.
std::vector<double> retunedTone(int64_t n) {
    const bool after = n >= CHANGE_ROW * ROW + TICK;
    const double t = static_cast<double>(n);
    return {after ? 0.0 : std::cos(C4 * t), after ? 0.0 : std::sin(C4 * t), after ? std::cos(C5 * t) : 0.0,
            after ? std::sin(C5 * t) : 0.0, 1.0};
}

// The probe: the sine looped forward over the whole sample, wrapped four
// times in the measured second. Each interpolation reaches its figure, each
// cleaner than the last; sinc's is above 95 dB (the cleanest peer's is
// 83.5 dB) in float and, in 16-bit, at the 16-bit rounding's own floor. A
// replayer that is not asked plays linear.
TEST(Interpolation, ThePureToneProbeComesOutCleanerWithEachInterpolation) {
    const std::vector<uint8_t> probe = toneModule(tone(2048), XmLoop::forward, 0, 2048);
    struct Case {
        zym::Interpolation interpolation;
        const char* name;
        double least;  // dB
    };
    const Case cases[] = {
        {zym::Interpolation::nearest, "nearest", 12.5},
        {zym::Interpolation::linear, "linear", 32.0},
        {zym::Interpolation::cubic, "cubic", 43.5},
        {zym::Interpolation::sinc, "sinc", 95.0},
    };
    double previous = 0;
    for (const Case& c : cases) {
        const double figure = toneFigure(render(probe, &c.interpolation, 2 * RATE), RATE / 2, steadyTone);
        EXPECT_GE(figure, c.least) << c.name;
        EXPECT_GT(figure, previous) << c.name << " is no cleaner than the one before";
        previous = figure;
    }
    const zym::Interpolation sinc = zym::Interpolation::sinc, linear = zym::Interpolation::linear;
    EXPECT_GE(toneFigure(render(probe, &sinc, 2 * RATE, true), RATE / 2, steadyTone), 80.0) << "sinc in 16-bit";
    EXPECT_EQ(render(probe, nullptr, RATE), render(probe, &linear, RATE)) << "linear is the default";
}

// Sinc stays above 95 dB where the sample's frames around a position are not
// simply its neighbours in the data: the loop's wrap after loud noise before
// it (the frames before the loop's start must be its end), through the loop
// repeats of a short loop too; a ping-pong turn at the loop's start (the
// frames before it must be the loop mirrored), measured over a second that
// holds a turn at the start and none at the end; a level ramp; and a pitch
// change that falls between two frames of a span.
TEST(Interpolation, SincStaysCleanAtWrapsTurnsRampsAndPitchChanges) {
    auto withLeadIn = [](std::vector<int16_t> loop) {
        std::vector<int16_t> frames = noise(1000);
        frames.insert(frames.end(), loop.begin(), loop.end());
        return frames;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> module;
        int64_t first;  // the first frame measured
        Basis basis;
    };
    const Case cases[] = {
        {"a forward loop of 2048 frames after noise",
         toneModule(withLeadIn(tone(2048)), XmLoop::forward, 1000, 2048), RATE / 2, steadyTone},
        {"a forward loop of 512 frames after noise", toneModule(withLeadIn(tone(512)), XmLoop::forward, 1000, 512),
         RATE / 2, steadyTone},
        {"a ping-pong loop turning at its start",
         toneModule(withLeadIn(tone(8192, true)), XmLoop::pingPong, 1000, 8192), RATE * 8 / 5, steadyTone},
        {"a level ramp", toneModule(tone(2048), XmLoop::forward, 0, 2048, XmCell{0, 0, 0x10 + 32, 0, 0}), RATE / 2,
         rampedTone},
        {"a pitch change", toneModule(tone(2048), XmLoop::forward, 0, 2048, XmCell{61, 0, 0, 0x3, 0xFF}), RATE / 2,
         retunedTone},
    };
    const zym::Interpolation sinc = zym::Interpolation::sinc;
    for (const Case& c : cases) {
        const std::vector<double> signal = render(c.module, &sinc, c.first + RATE + 1);
        EXPECT_GE(toneFigure(signal, c.first, c.basis), 95.0) << c.what;
    }
}

}  // namespace interpolationProbe
