#include "output/threadPriority.h"

#include <sched.h>
#include <sys/resource.h>

#include <initializer_list>

namespace zym::detail {

namespace {

// Tries policy at priority; true when the system accepted it.
bool trySchedule(pthread_t handle, int policy, int priority) {
    if (priority <= 0) {
        return false;
    }
    sched_param parameter = {};
    parameter.sched_priority = priority;
    return pthread_setschedparam(handle, policy, &parameter) == 0;
}

// The highest real-time priority an unprivileged process may take (0: none).
int grantedRealTimePriority(int policy) {
    rlimit limit = {};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0) {
        return 0;
    }
    int highest = sched_get_priority_max(policy);
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= static_cast<rlim_t>(highest)) {
        return highest;
    }
    return static_cast<int>(limit.rlim_cur);
}

}  // namespace

// First-in-first-out real-time scheduling, then round robin, each at the
// system's top priority and then at the limit granted to this process.
void raiseToHighestPriority(pthread_t handle) {
    for (int policy : {SCHED_FIFO, SCHED_RR}) {
        if (trySchedule(handle, policy, sched_get_priority_max(policy)) ||
            trySchedule(handle, policy, grantedRealTimePriority(policy))) {
            return;
        }
    }
}

}  // namespace zym::detail
