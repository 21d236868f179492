// Placeholder until row processing and the per-tick effects land.
#include "engine/channel.h"
#include "engine/engine.h"
#include "song/song.h"

void processRow(Song*) {}
void processTickEffects(Song*) {}
InstrumentAndSample lookUpInstrument(Song*, Channel*) { return {&emptyInstrument, &emptySample}; }
