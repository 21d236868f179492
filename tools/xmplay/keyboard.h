// The keys xmplay listens to: the terminal on standard input is put into
// key-at-a-time mode without echo while the module plays, and put back as it
// was on every way out (normal end, error, interrupt, termination, crash).
#pragma once

// Puts the terminal into key mode and installs the handlers that restore it;
// does nothing (and gives false) when standard input is no terminal.
bool enterKeyMode();

// Restores the terminal; safe to call any number of times.
void leaveKeyMode();

// Waits up to timeoutMs for keys; true when q, Q or a lone Escape was pressed.
// Once standard input has ended it only waits.
bool waitForQuitKey(int timeoutMs);

// The signal that asked the player to stop (interrupt, hang-up,
// termination), or 0. The player ends as after q, then dies of it.
int stopSignal();
