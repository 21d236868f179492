#pragma once

#include <cstdint>

// Output frames per second; fixed before output starts.
extern int32_t mixRate;
