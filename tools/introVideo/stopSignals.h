// What intro-video does when told to stop (interrupt, termination, hang-up or
// a closed pipe): the first such signal asks the export to stop at the next
// frame, after which the partial file is removed and the program dies of
// that signal, as a shell expects; a second one removes the partial file at
// once and dies of it.
#pragma once

#include <atomic>

// The first stop signal received, 0 while none has come.
extern std::atomic<int> stopSignal;

// Installs the handlers; call once, before the partial file is created.
void handleStopSignals();

// Holds the stop signals back (true) until released (false): around the
// partial file's creation and its registration with removeOnStop.
void holdStopSignals(bool held);

// The partial file a second signal removes (copied; null for none). Call
// with the signals held back.
void removeOnStop(const char* path);

// Dies of the signal that stopped the export, with its default action.
[[noreturn]] void dieOfStopSignal();
