// Repeated floating-point additions without the loop.
#pragma once

#include <cstdint>
#include <span>

// The value of `value` after `count` times `value += increment` in single
// precision, rounding after every addition. Takes a few steps per power of
// two crossed instead of `count` steps.
float addRepeatedly(float value, float increment, std::uint64_t count);

// The value of `value` after `rounds` rounds of adding each of `increments`
// in turn, rounding to the value's type after every single addition. Inside
// one power-of-two interval every round moves the value by the same number
// of units in the last place, so the cost is a few rounds per interval
// crossed instead of `rounds` (all rounds one by one only for increments
// whose every sum is a rounding tie).
float addRoundsRepeatedly(float value, std::span<const float> increments, std::uint64_t rounds);
double addRoundsRepeatedly(double value, std::span<const double> increments, std::uint64_t rounds);
