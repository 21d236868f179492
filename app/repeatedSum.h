// Repeated single-precision addition without the loop.
#pragma once

#include <cstdint>

// The value of `value` after `count` times `value += increment` in single
// precision, rounding after every addition. For value >= 0 and increment > 0
// it takes a few steps per power of two crossed instead of `count` steps.
float addRepeatedly(float value, float increment, std::uint64_t count);
