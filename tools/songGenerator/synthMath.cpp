/*
 * Computes sines, powers, rounding and noise from basic arithmetic plus floor and ldexp. Sine and
 * power arguments are first reduced to a small range where a short series is accurate.
 */
#include "tools/songGenerator/synthMath.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double LN2 = 0.69314718055994530942;

// Taylor series of sin(x) for |x| <= pi/2, evaluated by Horner's rule.
double sineNearZero(double x) {
    double square = x * x;
    double sum = 1.0;
    for (int k = 12; k >= 1; --k) {
        sum = 1.0 - sum * square / ((2.0 * k) * (2.0 * k + 1.0));
    }
    return x * sum;
}

}  // namespace

double sineOfTurns(double turns) {
    double reduced = turns - std::floor(turns + 0.5);  // -0.5 .. 0.5
    // Fold into -0.25 .. 0.25, where the series converges fastest.
    if (reduced > 0.25) {
        // Uses sin(pi - a) = sin(a): 0.4 turns becomes 0.1.
        reduced = 0.5 - reduced;
    } else if (reduced < -0.25) {
        reduced = -0.5 - reduced;
    }
    return sineNearZero(2.0 * PI * reduced);
}

double powerOfTwo(double x) {
    double whole = std::floor(x);
    double fraction = (x - whole) * LN2;  // e^fraction with fraction in [0, ln 2)
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 18; ++k) {
        term = term * fraction / k;
        sum = sum + term;
    }
    // For x = -0.5, whole is -1 and the sum is about 1.414, which ldexp halves to 0.707.
    return std::ldexp(sum, static_cast<int>(whole));
}

double exponential(double x) {
    return powerOfTwo(x / LN2);
}

int64_t roundToInteger(double value) {
    // Negatives are mirrored so that halves round away from zero: -2.5 gives -3.
    return value < 0.0 ? -static_cast<int64_t>(std::floor(-value + 0.5))
                       : static_cast<int64_t>(std::floor(value + 0.5));
}

double nextNoise(NoiseSource& noise) {
    // A zero state would stay zero under the shifts, so it is replaced.
    uint32_t x = noise.state == 0 ? 0x9E3779B9u : noise.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    noise.state = x;
    return static_cast<double>(x) / 2147483648.0 - 1.0;
}
