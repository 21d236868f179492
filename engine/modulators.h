// The small operations that the row pass and the tick pass share: period
// scales, portamento, vibrato, tremolo, tremor, auto-vibrato, envelopes, the
// volume column's first-tick decoder and the instrument reset.
#pragma once

#include <cstdint>

struct Channel;
struct Instrument;
struct Sample;
struct EnvelopePoint;

int32_t linearPeriod(int32_t note, int32_t fineTune);
int32_t amigaPeriod(int32_t note, int32_t fineTune);

void tonePortamento(Channel* channel);
void vibrato(Channel* channel);
void advanceVibrato(Channel* channel);
void tremolo(Channel* channel);
void tremor(Channel* channel);
void autoVibrato(Channel* channel, const Instrument* instrument);

// One envelope's running state inside a Channel (the six fields).
struct EnvelopeState {
    int32_t* tick;
    int32_t* point;
    int32_t* value;
    int32_t* out;
    int32_t* step;
    uint8_t* done;
};
// One envelope's definition inside an Instrument.
struct EnvelopeShape {
    const EnvelopePoint* points;
    uint8_t pointCount;
    uint8_t flags;
    uint8_t sustainPoint;
    uint8_t loopStart;
    uint8_t loopEnd;
};
EnvelopeState volumeEnvelopeState(Channel* channel);
EnvelopeState panningEnvelopeState(Channel* channel);
EnvelopeShape volumeEnvelopeShape(const Instrument* instrument);
EnvelopeShape panningEnvelopeShape(const Instrument* instrument);

// One tick of one envelope; sets changeBit in the channel's changes.
void envelopeStep(Channel* channel, EnvelopeState state, EnvelopeShape shape, uint8_t changeBit);

// Once the note is released, lowers fadeVolume by the instrument's fade-out
// step, not below 0, and marks the volume changed.
void fadeOutReleasedNote(Channel* channel, const Instrument* instrument);

void applyVolumeColumn(Channel* channel, uint8_t volumeColumn);
void instrumentReset(Channel* channel, const Sample* sample);
