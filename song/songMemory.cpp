// Zero-filled allocation with the failure countdown used by the tests.
#include "song/songMemory.h"

#include <cstdlib>

namespace zym::detail {

int32_t allocationsBeforeFailure = -1;

void* allocateZeroed(size_t count, size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        return nullptr;
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    return std::calloc(count, size);
}

void releaseMemory(void* memory) {
    std::free(memory);
}

}  // namespace zym::detail
