// Placeholder until the channel state, modulators and tick driver land.
#include "engine/channel.h"
#include "engine/engine.h"
#include "engine/modulators.h"
#include "song/song.h"

// Gives the channel table and the fallback instrument their storage; the functions ignore their
// arguments and change no state, so playback does not advance through them.
Channel channels[CHANNEL_COUNT];
// One shared object: lookUpInstrument hands out its address, so a write through it would reach
// every channel.
Instrument emptyInstrument = {};
void setTempo(Song*, int32_t) {}
void startPlayback(Song*) {}
void playTick(Song*) {}
int32_t linearPeriod(int32_t, int32_t) { return 0; }
// Arpeggio subtracts two of these results, so its Amiga-scale periodOffset is 0 - 0 = 0.
int32_t amigaPeriod(int32_t, int32_t) { return 0; }
void tonePortamento(Channel*) {}
void vibrato(Channel*) {}
void advanceVibrato(Channel*) {}
void tremolo(Channel*) {}
void tremor(Channel*) {}
void autoVibrato(Channel*, const Instrument*) {}
EnvelopeState volumeEnvelopeState(Channel*) { return {}; }
EnvelopeState panningEnvelopeState(Channel*) { return {}; }
EnvelopeShape volumeEnvelopeShape(const Instrument*) { return {}; }
EnvelopeShape panningEnvelopeShape(const Instrument*) { return {}; }
void envelopeStep(Channel*, EnvelopeState, EnvelopeShape, uint8_t) {}
void applyVolumeColumn(Channel*, uint8_t) {}
void instrumentReset(Channel*, const Sample*) {}
// Null makes processTickEffects return before it touches a channel.
const NoteCell* currentRowCells(const Song*) { return nullptr; }
