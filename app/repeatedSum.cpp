#include "app/repeatedSum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One round: each increment added in turn, rounding after every addition.
template <typename Real>
Real addOneRound(Real value, std::span<const Real> increments) {
    for (Real increment : increments) {
        value += increment;
    }
    return value;
}

// Rounds that move `value` by the same whole number of units in the last
// place, found by working in units of the value's power-of-two interval.
struct UniformRun {
    std::uint64_t rounds = 0;  // 0: take the next round one addition at a time
    std::int64_t unitsPerRound = 0;
};

// How many rounds from `value` keep every partial sum, and every exact sum
// before its rounding, inside the value's power-of-two interval with a margin
// of one unit, so that each addition rounds its increment to the same
// multiple of the unit. A tie in any of those roundings (its direction
// depends on the last bit) or an increment too large for the interval gives
// no run. `rounds` is the count's maximum when a round leaves the value
// where it was.
template <typename Real>
UniformRun uniformRun(Real value, std::span<const Real> increments) {
    constexpr int digits = std::numeric_limits<Real>::digits;
    const Real magnitude = std::fabs(value);
    if (!std::isnormal(value) ||
        magnitude < std::ldexp(Real(1), std::numeric_limits<Real>::min_exponent + digits)) {
        return {};
    }
    const int exponent = std::ilogb(magnitude);
    const Real unit = std::ldexp(Real(1), exponent - (digits - 1));
    const Real sign = value < 0 ? Real(-1) : Real(1);
    const std::int64_t low = std::int64_t(1) << (digits - 1);
    const std::int64_t high = (std::int64_t(1) << digits) - 1;
    std::int64_t position = std::int64_t(magnitude / unit);
    std::int64_t lowest = position;
    std::int64_t highest = position;
    std::int64_t widest = 0;
    for (Real increment : increments) {
        const Real units = sign * increment / unit;
        if (!std::isfinite(units) || std::fabs(units) > Real(low / 8)) {
            return {};
        }
        if (std::fabs(units - std::trunc(units)) == Real(0.5)) {
            return {};
        }
        const std::int64_t rounded = std::int64_t(std::nearbyint(units));
        widest = std::max(widest, std::int64_t(std::ceil(std::fabs(units))));
        position += rounded;
        lowest = std::min(lowest, position);
        highest = std::max(highest, position);
    }
    const std::int64_t floor = low + widest + 1;
    const std::int64_t ceiling = high - widest - 1;
    const std::int64_t start = std::int64_t(magnitude / unit);
    const std::int64_t delta = position - start;
    if (lowest < floor || highest > ceiling) {
        return {};
    }
    if (delta == 0) {
        return {std::numeric_limits<std::uint64_t>::max(), 0};
    }
    // Round r spans [lowest, highest] + r * delta; the last one must stay inside.
    const std::int64_t room = delta > 0 ? ceiling - highest : lowest - floor;
    return {std::uint64_t(room / std::abs(delta)) + 1, delta};
}

// Moves `value` by `units` units in the last place of its interval; the
// caller has made sure the result stays inside the interval.
template <typename Real>
Real moveByUnits(Real value, std::int64_t units) {
    constexpr int digits = std::numeric_limits<Real>::digits;
    const Real magnitude = std::fabs(value);
    const int exponent = std::ilogb(magnitude);
    const std::int64_t position = std::int64_t(std::ldexp(magnitude, (digits - 1) - exponent)) + units;
    const Real moved = std::ldexp(Real(position), exponent - (digits - 1));
    return value < 0 ? -moved : moved;
}

template <typename Real>
Real addRounds(Real value, std::span<const Real> increments, std::uint64_t rounds) {
    while (rounds > 0) {
        const UniformRun run = uniformRun(value, increments);
        if (run.rounds == 0) {
            const Real next = addOneRound(value, increments);
            --rounds;
            // A round that leaves the value as it was leaves it so for good.
            if (next == value || std::isnan(next)) {
                return next;
            }
            value = next;
            continue;
        }
        if (run.unitsPerRound == 0) {
            return value;
        }
        const std::uint64_t taken = std::min(run.rounds, rounds);
        value = moveByUnits(value, run.unitsPerRound * std::int64_t(taken));
        rounds -= taken;
    }
    return value;
}

}  // namespace

float addRoundsRepeatedly(float value, std::span<const float> increments, std::uint64_t rounds) {
    return addRounds(value, increments, rounds);
}

double addRoundsRepeatedly(double value, std::span<const double> increments, std::uint64_t rounds) {
    return addRounds(value, increments, rounds);
}

float addRepeatedly(float value, float increment, std::uint64_t count) {
    const float increments[1] = {increment};
    return addRounds(value, std::span<const float>(increments), count);
}
