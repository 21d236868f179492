// The keys xmplay listens to: the terminal on standard input is put into
// key-at-a-time mode without echo while the module plays, and put back as it
// was on every way out (normal end, error, interrupt, termination, crash).
#pragma once

#include <vector>

// Puts the terminal into key mode and installs the handlers that restore it;
// does nothing (and gives false) when standard input is no terminal.
bool enterKeyMode();

// Restores the terminal; safe to call any number of times.
void leaveKeyMode();

// The keys the player acts on.
enum class Key {
    quit,            // q, Q or Escape on its own
    pause,           // space: pauses and resumes
    nextOrder,       // right arrow
    previousOrder,   // left arrow
    nextModule,      // n, N
    previousModule,  // p, P
};

// Waits up to timeoutMs for keys and gives those pressed, in order. Other
// keys, and cursor or function keys other than left and right, are passed
// over. Once standard input has ended it only waits.
std::vector<Key> readKeys(int timeoutMs);

// The signal that asked the player to stop (interrupt, hang-up,
// termination), or 0. The player ends as after q, then dies of it.
int stopSignal();
