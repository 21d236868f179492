// The volume and panning envelopes: where their state lives in a channel,
// where their shape lives in an instrument, one tick of either with the
// fade-out, and the jump of effect L.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Behaviour;
struct Channel;
struct Instrument;
struct EnvelopePoint;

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

// Whether the instrument's volume or panning envelope plays: switched on and
// of two points or more (one is enough under the one-point switch).
bool volumeEnvelopeOn(const Instrument* instrument, const Behaviour& behaviour);
bool panningEnvelopeOn(const Instrument* instrument, const Behaviour& behaviour);

// One tick of one envelope; sets changeBit in the channel's changes.
void envelopeStep(Channel* channel, EnvelopeState state, EnvelopeShape shape, uint8_t changeBit);

// Releases the note (key-off): its envelopes go on past their sustain points
// and it fades out. One without a volume envelope falls silent: here its
// volume becomes 0 where the behaviour says so (a later volume brings it
// back); otherwise its envelope level does, where the passes step it.
void releaseNote(Channel* channel, const Instrument* instrument, const Behaviour& behaviour);

// A released note without a volume envelope falls silent at once: its
// envelope level becomes 0 (unless the behaviour set its volume to 0 when
// it was released instead).
void silenceReleasedNote(Channel* channel, const Instrument* instrument, const Behaviour& behaviour);

// Once the note is released, lowers fadeVolume by the instrument's fade-out
// step, not below 0, and marks the volume changed.
void fadeOutReleasedNote(Channel* channel, const Instrument* instrument);

// One tick of both running envelopes (those switched on and not done), then
// the fade-out of a released note.
void stepEnvelopesAndFade(Channel* channel, const Instrument* instrument, const Behaviour& behaviour);

// Moves a running volume envelope to tick position `position` (effect L).
void setEnvelopePosition(Channel* channel, const Instrument* instrument, const Behaviour& behaviour,
                         uint8_t position);

}  // namespace zym::detail
