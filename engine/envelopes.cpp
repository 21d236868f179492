// The volume and panning envelopes: where their state lives in a channel,
// where their shape lives in an instrument, one tick of either, the fade-out
// and the jump of effect L.
#include "engine/envelopes.h"

#include "engine/behaviour.h"
#include "engine/channel.h"
#include "song/song.h"

namespace zym::detail {

namespace {

// Points that may be read: the count, never more than the table holds.
int32_t usablePointCount(const EnvelopeShape& shape) {
    return shape.pointCount < ENVELOPE_CAPACITY ? shape.pointCount : ENVELOPE_CAPACITY;
}

// A 16.16 value of an envelope level, kept defined for any 16-bit level.
int32_t fixedLevel(uint16_t level) {
    return int32_t(uint32_t(level) << 16);
}

// 16.16 step per tick from one point to the next; 0 between points on the
// same tick. The rise is taken in 64 bits, the step kept to its low 32 bits.
int32_t segmentStep(const EnvelopePoint& from, const EnvelopePoint& to) {
    int32_t width = int32_t(to.tick) - int32_t(from.tick);
    int64_t rise = int64_t(to.value) * 65536 - int64_t(from.value) * 65536;
    return width == 0 ? 0 : int32_t(uint32_t(rise / width));
}

// Sum that wraps instead of overflowing (a bad envelope may run on for ever).
int32_t wrappingAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

// At a point: follows the loop, stops at the last point, holds at the
// sustain point until key-off, or starts the segment to the next point.
// Returns false when the envelope stops this tick without advancing.
bool reachPoint(Channel* channel, EnvelopeState state, const EnvelopeShape& shape, int32_t count) {
    bool looping = (shape.flags & ENVELOPE_LOOP) != 0;
    if (looping && *state.point == shape.loopEnd && shape.loopStart < count) {
        *state.point = shape.loopStart;
        *state.tick = shape.points[shape.loopStart].tick;
    }
    const EnvelopePoint& from = shape.points[*state.point];
    if (*state.point == count - 1) {
        *state.out = from.value;
        *state.done = 1;
        return false;
    }
    bool sustaining = (shape.flags & ENVELOPE_SUSTAIN) != 0;
    if (sustaining && *state.point == shape.sustainPoint && !channel->keyOff) {
        *state.out = from.value;
        return false;
    }
    *state.step = segmentStep(from, shape.points[*state.point + 1]);
    *state.value = fixedLevel(from.value);
    *state.point += 1;
    return true;
}

}  // namespace

// The channel's six volume-envelope fields.
EnvelopeState volumeEnvelopeState(Channel* channel) {
    return {&channel->volEnvTick, &channel->volEnvPoint, &channel->volEnvValue,
            &channel->volEnvOut,  &channel->volEnvStep,  &channel->volEnvDone};
}

// The channel's six panning-envelope fields.
EnvelopeState panningEnvelopeState(Channel* channel) {
    return {&channel->panEnvTick, &channel->panEnvPoint, &channel->panEnvValue,
            &channel->panEnvOut,  &channel->panEnvStep,  &channel->panEnvDone};
}

// The instrument's volume envelope definition.
EnvelopeShape volumeEnvelopeShape(const Instrument* instrument) {
    return {instrument->volumeEnvelope,     instrument->volumePointCount, instrument->volumeEnvelopeFlags,
            instrument->volumeSustainPoint, instrument->volumeLoopStart,  instrument->volumeLoopEnd};
}

// The instrument's panning envelope definition.
EnvelopeShape panningEnvelopeShape(const Instrument* instrument) {
    return {instrument->panningEnvelope,     instrument->panningPointCount, instrument->panningEnvelopeFlags,
            instrument->panningSustainPoint, instrument->panningLoopStart,  instrument->panningLoopEnd};
}

// The file's envelope type is kept as read; fewer than two points make no
// envelope, unless the one-point switch lets a single point hold its level.
bool volumeEnvelopeOn(const Instrument* instrument, const Behaviour& behaviour) {
    const int32_t fewest = behaviour.onePointEnvelopes ? 1 : 2;
    return (instrument->volumeEnvelopeFlags & ENVELOPE_ON) != 0 && instrument->volumePointCount >= fewest;
}

bool panningEnvelopeOn(const Instrument* instrument, const Behaviour& behaviour) {
    const int32_t fewest = behaviour.onePointEnvelopes ? 1 : 2;
    return (instrument->panningEnvelopeFlags & ENVELOPE_ON) != 0 && instrument->panningPointCount >= fewest;
}

// One tick: at a point, loop / stop / hold / start the next segment;
// between points, add the step; then output the value and move on one tick.
void envelopeStep(Channel* channel, EnvelopeState state, EnvelopeShape shape, uint8_t changeBit) {
    channel->changes |= changeBit;
    int32_t count = usablePointCount(shape);
    bool onPoint = *state.point >= 0 && *state.point < count;
    if (onPoint && *state.tick == shape.points[*state.point].tick) {
        if (!reachPoint(channel, state, shape, count)) return;
    } else if (onPoint) {
        *state.value = wrappingAdd(*state.value, *state.step);
    }
    *state.out = int16_t(uint32_t(*state.value) >> 16);
    *state.tick = wrappingAdd(*state.tick, 1);
}

void releaseNote(Channel* channel, const Instrument* instrument, const Behaviour& behaviour) {
    channel->keyOff = 1;
    if (!behaviour.keyOffZeroesVolume || volumeEnvelopeOn(instrument, behaviour)) return;
    channel->volume = 0;
    channel->changes |= CHANGE_VOLUME;
}

void silenceReleasedNote(Channel* channel, const Instrument* instrument, const Behaviour& behaviour) {
    if (channel->keyOff && !volumeEnvelopeOn(instrument, behaviour) && !behaviour.keyOffZeroesVolume)
        channel->volEnvOut = 0;
}

// A note without key-off keeps its fade volume.
void fadeOutReleasedNote(Channel* channel, const Instrument* instrument) {
    if (channel->keyOff) {
        int32_t faded = channel->fadeVolume - instrument->fadeOut;
        channel->fadeVolume = faded < 0 ? 0 : faded;
        channel->changes |= CHANGE_VOLUME;
    }
}

// Both envelopes first, the fade-out last.
void stepEnvelopesAndFade(Channel* channel, const Instrument* instrument, const Behaviour& behaviour) {
    if (volumeEnvelopeOn(instrument, behaviour) && !channel->volEnvDone)
        envelopeStep(channel, volumeEnvelopeState(channel), volumeEnvelopeShape(instrument), CHANGE_VOLUME);
    if (panningEnvelopeOn(instrument, behaviour) && !channel->panEnvDone)
        envelopeStep(channel, panningEnvelopeState(channel), panningEnvelopeShape(instrument), CHANGE_PANNING);
    fadeOutReleasedNote(channel, instrument);
}

// Finds the segment that holds the position: past the last segment the
// envelope stops on its last point; inside one it continues from the
// interpolated value. A running volume envelope only.
void setEnvelopePosition(Channel* channel, const Instrument* instrument, const Behaviour& behaviour,
                         uint8_t position) {
    int32_t count = usablePointCount(volumeEnvelopeShape(instrument));
    if (!volumeEnvelopeOn(instrument, behaviour) || count == 0) return;
    const EnvelopePoint* points = instrument->volumeEnvelope;
    int32_t segment = 0;
    while (segment < count && !(segment + 1 < count && position <= points[segment + 1].tick)) ++segment;
    channel->volEnvPoint = segment;
    if (segment >= count - 1) {
        channel->volEnvOut = points[count - 1].value;
        channel->volEnvDone = 1;
        return;
    }
    const EnvelopePoint& from = points[segment];
    channel->volEnvDone = 0;
    channel->volEnvTick = position;
    channel->volEnvStep = segmentStep(from, points[segment + 1]);
    channel->volEnvPoint = segment + 1;
    int64_t value = int64_t(fixedLevel(from.value)) + int64_t(position - int32_t(from.tick)) * channel->volEnvStep;
    channel->volEnvValue = int32_t(uint32_t(value));
    channel->volEnvOut = channel->volEnvValue >> 16;
}

}  // namespace zym::detail
