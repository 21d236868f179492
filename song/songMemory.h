// Zero-filled allocation for everything a song owns, with a countdown that
// lets tests make any one allocation fail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zym::detail {

// Gives count × size zero bytes, or null when the allocation fails.
void* allocateZeroed(size_t count, size_t size);

// Releases what allocateZeroed gave; null is ignored.
void releaseMemory(void* memory);

// Test hook: when 0 or more, the allocation after that many successful ones
// fails (and the countdown stops at -1 again). -1, the default, fails none.
extern int32_t allocationsBeforeFailure;

}  // namespace zym::detail
