// The channel's instrument and sample, with every table access held in range.
#include "engine/lookUpInstrument.h"

#include "engine/channel.h"
#include "song/song.h"

namespace zym::detail {

// Entry instrumentIndex of the song's instruments and the sample its map
// names for noteIndex; emptyInstrument / emptySample wherever the instrument,
// the map entry or the slot does not exist.
InstrumentAndSample lookUpInstrument(Song* song, Channel* channel) {
    if (!song->instruments || channel->instrumentIndex >= song->instrumentCount)
        return {&emptyInstrument, &emptySample};
    Instrument* instrument = &song->instruments[channel->instrumentIndex];
    if (channel->noteIndex >= SAMPLE_MAP_SIZE) return {instrument, &emptySample};
    uint8_t slot = instrument->sampleMap[channel->noteIndex];
    if (slot >= SAMPLES_PER_INSTRUMENT || !instrument->samples[slot]) return {instrument, &emptySample};
    return {instrument, instrument->samples[slot]};
}

}  // namespace zym::detail
