#include "mixer/sincTable.h"

#include <cmath>
#include <mutex>

namespace zym::detail {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double KAISER_BETA = 10.0;
constexpr int HALF_WIDTH = SINC_TAPS / 2;

// 2^(-k/4), k = 0 .. 8.
constexpr double CUTOFFS[SINC_CUTOFFS] = {
    0x1.0000000000000p+0, 0x1.ae89f995ad3adp-1, 0x1.6a09e667f3bcdp-1, 0x1.306fe0a31b715p-1, 0x1.0000000000000p-1,
    0x1.ae89f995ad3adp-2, 0x1.6a09e667f3bcdp-2, 0x1.306fe0a31b715p-2, 0x1.0000000000000p-2,
};

// The ratios of the series' terms: 1 / (2n (2n + 1)) for n = 1 .. 11 (the
// sine's) and 1 / k^2 for k = 1 .. 40 (I0's).
struct SeriesRatios {
    double sine[12];
    double bessel[41];
    SeriesRatios() {
        for (int n = 1; n <= 11; ++n) sine[n] = 1.0 / (2.0 * n * (2.0 * n + 1.0));
        for (int k = 1; k <= 40; ++k) bessel[k] = 1.0 / (static_cast<double>(k) * k);
    }
};

// sin(pi x): x less the nearest integer k (exact), so that the series runs
// on |y| <= pi / 2, where its terms up to y^23 leave an error below 10^-19;
// the sign follows k.
double sinPi(double x, const SeriesRatios& series) {
    const double k = std::nearbyint(x);
    const double y = (x - k) * PI;
    const double y2 = y * y;
    double sum = 1.0;
    for (int n = 11; n >= 1; --n) sum = 1.0 - y2 * series.sine[n] * sum;
    const double sine = y * sum;
    return (static_cast<int64_t>(k) & 1) != 0 ? -sine : sine;
}

// The modified Bessel function I0 from its series: 40 terms leave an error
// far below a double's precision for arguments up to 10.
double besselI0(double z, const SeriesRatios& series) {
    const double quarterSquare = z * z / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 40; ++k) {
        term = term * quarterSquare * series.bessel[k];
        sum += term;
    }
    return sum;
}

// The distance in frames from the position of phase p to frame j.
double distanceOf(int phase, int j) {
    return (j - SINC_TAPS_BEFORE) - static_cast<double>(phase) / SINC_PHASES;
}

// What every cutoff's table is made from: the series' ratios and the Kaiser
// window at every phase (0 .. SINC_PHASES) and frame, 0 at and beyond the
// half width.
struct Ingredients {
    SeriesRatios series;
    double window[SINC_PHASES + 1][SINC_TAPS];
    Ingredients() {
        const double scale = 1.0 / besselI0(KAISER_BETA, series);
        for (int p = 0; p <= SINC_PHASES; ++p)
            for (int j = 0; j < SINC_TAPS; ++j) {
                const double x = distanceOf(p, j) / HALF_WIDTH;
                const bool outside = x <= -1.0 || x >= 1.0;
                window[p][j] = outside ? 0.0 : besselI0(KAISER_BETA * std::sqrt(1.0 - x * x), series) * scale;
            }
    }
};

const Ingredients& ingredients() {
    static const Ingredients made;
    return made;
}

// Phase p's weights (p = 0 .. SINC_PHASES) of a cutoff: sin(pi c t) / (pi t)
// (c at t = 0) times the window, scaled to sum to 1.
void phaseWeights(double cutoff, int phase, const Ingredients& from, double* weights) {
    double sum = 0.0;
    for (int j = 0; j < SINC_TAPS; ++j) {
        const double t = distanceOf(phase, j);
        const double lowPass = t == 0.0 ? cutoff : sinPi(cutoff * t, from.series) / (PI * t);
        weights[j] = lowPass * from.window[phase][j];
        sum += weights[j];
    }
    const double scale = 1.0 / sum;
    for (int j = 0; j < SINC_TAPS; ++j) weights[j] *= scale;
}

// The phases of one cutoff, each phase's weights and the change to the next.
void makePhases(double cutoff, SincPhase* phases) {
    const Ingredients& from = ingredients();
    double weights[SINC_TAPS];
    double next[SINC_TAPS];
    phaseWeights(cutoff, 0, from, next);
    for (int p = 0; p < SINC_PHASES; ++p) {
        for (int j = 0; j < SINC_TAPS; ++j) weights[j] = next[j];
        phaseWeights(cutoff, p + 1, from, next);
        for (int j = 0; j < SINC_TAPS; ++j) {
            phases[p].weights[j] = static_cast<float>(weights[j]);
            phases[p].slopes[j] = static_cast<float>((next[j] - weights[j]) * 0x1p-16);
        }
    }
}

// The tables, each made when first asked for (a song at 44,100 Hz mostly
// needs one or two of them); the largest step each cutoff serves.
struct SincTables {
    SincPhase phases[SINC_CUTOFFS][SINC_PHASES];
    std::once_flag made[SINC_CUTOFFS];
    uint64_t longestSteps[SINC_CUTOFFS];
    SincTables() {
        for (int k = 0; k < SINC_CUTOFFS; ++k) longestSteps[k] = static_cast<uint64_t>(0x1p32 / CUTOFFS[k]);
    }
};

SincTables& tables() {
    static SincTables all;
    return all;
}

}  // namespace

const SincPhase* sincPhasesOfCutoff(int k) {
    SincTables& all = tables();
    std::call_once(all.made[k], [&all, k] { makePhases(CUTOFFS[k], all.phases[k]); });
    return all.phases[k];
}

const SincPhase* sincPhasesFor(uint64_t step) {
    const SincTables& all = tables();
    int k = 0;
    while (k + 1 < SINC_CUTOFFS && step > all.longestSteps[k]) ++k;
    return sincPhasesOfCutoff(k);
}

}  // namespace zym::detail
