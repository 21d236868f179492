// The credit lines: 34 windows of timeline steps, one centred line each.
#pragma once

#include <chrono>

// One window: the steps it covers (inclusive), its line, the change of
// textPhase per frame and the height the line bobs by, in pixels.
struct CreditWindow {
    int firstStep;
    int lastStep;
    const char* text;
    float phaseChange;
    int amplitude;
};

// The 34 windows in the order they are tested; they do not overlap.
extern const CreditWindow creditWindows[34];

// Drives the colour and height of every line; starts at 1 and is never reset.
extern float textPhase;

// Whether a frame that shows a line then pauses for 10 ms (the intro always
// does; the frame tool turns it off).
extern bool creditPauseEnabled;

// The latest moment a frame's 10 ms pause may last to: the loop sets it to
// when the next frame falls due, so that the pause never makes the show late.
// The far future by default (the whole pause is taken).
extern std::chrono::steady_clock::time_point creditPauseDeadline;

// How many frames have shown a line and so owed the 10 ms pause, whether it
// was taken or turned off.
extern unsigned long creditPausesOwed;

// Draws the line of the window holding `step`, if any, then pauses 10 ms or
// until creditPauseDeadline, whichever comes first.
// Leaves the matrices as found.
void drawCredits(int step);

// Changes textPhase as drawCredits(step) would, drawing nothing and not pausing.
void skipCredits(int step);

// The window holding `step`, or null in the gaps.
const CreditWindow* creditWindowAt(int step);
