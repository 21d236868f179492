// Effect L: moves the volume envelope to a tick position.
#include "engine/rowEffects.h"

#include "engine/channel.h"
#include "song/song.h"

namespace {

// The envelope's usable points: its count, never more than the table holds.
int32_t usablePoints(const Instrument* instrument) {
    return instrument->volumePointCount < ENVELOPE_CAPACITY ? instrument->volumePointCount : ENVELOPE_CAPACITY;
}

// 16.16 level of an envelope point value.
int64_t fixedLevel(uint16_t value) {
    return int64_t(value) * 65536;
}

}  // namespace

// Finds the segment that holds the position: past the last segment the
// envelope stops on its last point; inside one it continues from the
// interpolated value. A running volume envelope only.
void setEnvelopePosition(Channel* channel, const Instrument* instrument, uint8_t position) {
    int32_t count = usablePoints(instrument);
    if (!(instrument->volumeEnvelopeFlags & ENVELOPE_ON) || count == 0) return;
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
    const EnvelopePoint& to = points[segment + 1];
    int32_t width = int32_t(to.tick) - int32_t(from.tick);
    int64_t rise = fixedLevel(to.value) - fixedLevel(from.value);
    channel->volEnvDone = 0;
    channel->volEnvTick = position;
    channel->volEnvStep = width == 0 ? 0 : int32_t(uint32_t(rise / width));
    channel->volEnvPoint = segment + 1;
    int64_t value = fixedLevel(from.value) + int64_t(position - int32_t(from.tick)) * channel->volEnvStep;
    channel->volEnvValue = int32_t(uint32_t(value));
    channel->volEnvOut = channel->volEnvValue >> 16;
}
