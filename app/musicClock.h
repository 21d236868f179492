// The music's clock as the intro's loop reads it: where the listener is in
// the song, in timeline frames. While the output stream runs it is the
// device's count of frames taken, smoothed over its bursts; without a stream
// it is steady time from the moment the music would have started.
#pragma once

// Starts the clock now; `streamRuns` tells whether the output stream started.
void startMusicClock(bool streamRuns);

// Seconds of the steady clock (the time base of the two functions below).
double steadySeconds();

// The clock's position at `seconds` (now), in timeline frames; takes a new
// reading of the device when the stream runs.
double musicClockPosition(double seconds);

// When, in steady seconds, the clock reaches `position` timeline frames;
// `seconds` (now) when it stands there already.
double secondsAtPosition(double position, double seconds);
