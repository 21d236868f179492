// The refill thread's polls as the test devices see them: it asks for the play
// position once at the start of every poll.
#pragma once

// Counts one position query; the test devices call it from soundDevicePosition.
void countPositionQuery();

// Waits until the refill thread has made a whole poll that began after this
// call, so that every block due for the current position is filled. False if
// no poll came within two seconds.
bool waitForRefillPoll();
