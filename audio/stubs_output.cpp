// Placeholder until the output stream lands.
#include "audio/outputStream.h"

bool startOutput() { return false; }
bool stopOutput(Song* song) { return song != nullptr; }
void fillBlock() {}
std::atomic<bool> refillBusy{false};
