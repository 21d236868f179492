#include "app/repeatedSum.h"

#include <cmath>

namespace {

// Adds `increment` `count` times, one rounding at a time.
float addOneByOne(float value, float increment, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        value += increment;
    }
    return value;
}

// How many additions from `value` (>= increment > 0, normal) all move it by the
// same amount and stay inside its power-of-two interval, with a one-unit margin
// before the interval's end; 0 when the rounding of the increment is a tie,
// whose direction depends on the last bit of the value.
std::uint64_t uniformRun(float value, float increment, double step) {
    const int exponent = std::ilogb(value);
    const double unit = std::ldexp(1.0, exponent - 23);
    const double ratio = double(increment) / unit;
    if (ratio - std::floor(ratio) == 0.5) {
        return 0;
    }
    const double end = std::ldexp(1.0, exponent + 1);
    const double room = end - unit - double(increment) - double(value);
    if (room < step) {
        return 0;
    }
    return std::uint64_t(std::floor(room / step));
}

} // namespace

float addRepeatedly(float value, float increment, std::uint64_t count) {
    if (!(value >= 0.0f) || !(increment > 0.0f) || !std::isfinite(value) || !std::isfinite(increment)) {
        return addOneByOne(value, increment, count);
    }
    while (count > 0) {
        const float next = value + increment;
        --count;
        if (next == value) {
            return value;
        }
        const bool large = value >= increment && std::isnormal(value);
        value = next;
        if (!large || count == 0 || !(value >= increment)) {
            continue;
        }
        // Within one power-of-two interval every sum rounds the increment to
        // the same multiple of the unit in the last place.
        const double step = double(value + increment) - double(value);
        if (!(step > 0.0)) {
            continue;
        }
        std::uint64_t run = uniformRun(value, increment, step);
        if (run > count) {
            run = count;
        }
        value = float(double(value) + double(run) * step);
        count -= run;
    }
    return value;
}
