// The looping output ring, its block filler and the refill thread.
#pragma once

#include <atomic>

struct Song;

bool startOutput();
bool stopOutput(Song* song);
void fillBlock();

// Raised by the refill thread while it fills a block.
extern std::atomic<bool> refillBusy;
