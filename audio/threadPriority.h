// Scheduling priority for the time-critical refill thread.
#pragma once

#include <thread>

// Gives thread the highest priority the system grants without special
// rights: real-time scheduling when allowed, else it stays as it is.
void raiseToHighestPriority(std::thread& thread);
