// A sound device for tests: it plays nothing, and its byte position is
// whatever the test sets. Linked instead of zym_sdl.
#pragma once

#include <cstdint>

#include "tests/output/refillPolls.h"

// What the stream has done with the device.
struct StandInState {
    int opens;  // successful opens
    int closes;
    int resets;
    int plays;
    bool open;
    bool playing;
    const int16_t* ring;  // the ring given to playSoundRing
    uint32_t ringBytes;
    int32_t framesPerSecond;
};

// Forgets everything; the next open succeeds and the position is 0.
void resetStandIn();

// Makes the next opens fail (true) or succeed (false).
void refuseStandInOpen(bool refuse);

StandInState standInState();

// The byte count the device reports from now on.
void setStandInPosition(uint32_t bytes);
