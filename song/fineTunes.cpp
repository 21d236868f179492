/*
 * Copies the samples' fine tunes into a flat list and back, pairing entries with samples by
 * walking order alone, so the song's instruments and sample counts must stay the same in between.
 */
#include "song/fineTunes.h"

#include <cstddef>

#include "song/song.h"

namespace zym::detail {

std::vector<int8_t> saveFineTunes(const Song* song) {
    std::vector<int8_t> saved;
    // A song without an instrument table gives an empty list.
    for (int32_t i = 0; song->instruments != nullptr && i < song->instrumentCount; ++i) {
        const Instrument& instrument = song->instruments[i];
        for (int32_t s = 0; s < instrument.sampleCount; ++s) saved.push_back(instrument.samples[s]->fineTune);
    }
    return saved;
}

// Walks the samples in the order saveFineTunes took them; never reads past
// what was saved.
void restoreFineTunes(Song* song, const std::vector<int8_t>& saved) {
    std::size_t next = 0;
    for (int32_t i = 0; song->instruments != nullptr && i < song->instrumentCount; ++i) {
        Instrument& instrument = song->instruments[i];
        // If the list runs out early, the remaining samples keep their current values.
        for (int32_t s = 0; s < instrument.sampleCount && next < saved.size(); ++s) {
            instrument.samples[s]->fineTune = saved[next++];
        }
    }
}

}  // namespace zym::detail
