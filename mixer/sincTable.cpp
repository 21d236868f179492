#include "mixer/sincTable.h"

#include <cmath>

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

// sin(pi x): x less the nearest integer k (exact), so that the series runs
// on |y| <= pi / 2, where its terms up to y^23 leave an error below 10^-19;
// the sign follows k.
double sinPi(double x) {
    const double k = std::nearbyint(x);
    const double y = (x - k) * PI;
    const double y2 = y * y;
    double series = 1.0;
    for (int n = 11; n >= 1; --n) series = 1.0 - y2 / (2.0 * n * (2.0 * n + 1.0)) * series;
    const double sine = y * series;
    return (static_cast<int64_t>(k) & 1) != 0 ? -sine : sine;
}

// The modified Bessel function I0 from its series: 40 terms leave an error
// far below a double's precision for arguments up to 10.
double besselI0(double z) {
    const double quarterSquare = z * z / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 40; ++k) {
        term = term * quarterSquare / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The Kaiser window at t frames from the centre, 0 at and beyond the half width.
double kaiser(double t) {
    const double x = t / HALF_WIDTH;
    if (x <= -1.0 || x >= 1.0) return 0.0;
    return besselI0(KAISER_BETA * std::sqrt(1.0 - x * x)) / besselI0(KAISER_BETA);
}

// sin(pi c t) / (pi t), the ideal low-pass of cutoff c at t frames.
double lowPass(double cutoff, double t) {
    if (t == 0.0) return cutoff;
    return sinPi(cutoff * t) / (PI * t);
}

struct SincTables {
    SincPhase phases[SINC_CUTOFFS][SINC_PHASES];
    uint64_t longestSteps[SINC_CUTOFFS];  // the largest step each cutoff serves

    SincTables();
};

// Phase p's weights (p = 0 .. SINC_PHASES) of cutoff c, scaled to sum to 1.
void phaseWeights(double cutoff, int phase, double* weights) {
    double sum = 0.0;
    for (int j = 0; j < SINC_TAPS; ++j) {
        const double t = (j - SINC_TAPS_BEFORE) - static_cast<double>(phase) / SINC_PHASES;
        weights[j] = lowPass(cutoff, t) * kaiser(t);
        sum += weights[j];
    }
    for (int j = 0; j < SINC_TAPS; ++j) weights[j] /= sum;
}

SincTables::SincTables() {
    for (int k = 0; k < SINC_CUTOFFS; ++k) {
        longestSteps[k] = static_cast<uint64_t>(0x1p32 / CUTOFFS[k]);
        double weights[SINC_TAPS];
        double next[SINC_TAPS];
        phaseWeights(CUTOFFS[k], 0, next);
        for (int p = 0; p < SINC_PHASES; ++p) {
            for (int j = 0; j < SINC_TAPS; ++j) weights[j] = next[j];
            phaseWeights(CUTOFFS[k], p + 1, next);
            SincPhase& phase = phases[k][p];
            for (int j = 0; j < SINC_TAPS; ++j) {
                phase.weights[j] = static_cast<float>(weights[j]);
                phase.slopes[j] = static_cast<float>((next[j] - weights[j]) * 0x1p-16);
            }
        }
    }
}

const SincTables& tables() {
    static const SincTables made;
    return made;
}

}  // namespace

const SincPhase* sincPhasesFor(uint64_t step) {
    const SincTables& made = tables();
    int k = 0;
    while (k + 1 < SINC_CUTOFFS && step > made.longestSteps[k]) ++k;
    return made.phases[k];
}

const SincPhase* sincPhasesOfCutoff(int k) {
    return tables().phases[k];
}

}  // namespace zym::detail
