// What xmrender does when it is told to stop (interrupt, termination, hang-up
// or a closed pipe): it removes the partly written file it was rendering
// into where that has a name (an unnamed one goes with the process), asks
// the renders it started in other processes to stop and waits for them,
// then dies of the same signal, as the shell expects.
#pragma once

#include <sys/types.h>

// Installs the handlers; call once, before anything is written.
void handleStopSignals();

// Holds the stop signals back (true) until released (false): around the
// creation of a file and its registration with removeOnStop.
void holdStopSignals(bool held);

// The partly written file the handlers remove; null when there is none.
// The path is copied.
void removeOnStop(const char* path);

// Renders running in child processes, which a stop is passed on to.
void forwardStopTo(pid_t child);
void forgetChild(pid_t child);

// Drops the parent's children and its file: for a freshly forked child.
void becomeRenderChild();
