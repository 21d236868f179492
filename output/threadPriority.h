// Scheduling priority for the time-critical refill thread.
#pragma once

#include <pthread.h>

namespace zym::detail {

// Gives thread the highest priority the system grants without special
// rights: real-time scheduling when allowed, else it stays as it is.
void raiseToHighestPriority(pthread_t thread);

}  // namespace zym::detail
