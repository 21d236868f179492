// The fine tunes of a song's samples, which the set-fine-tune effect changes
// while the song plays: saved once and put back, so that playback started
// again sounds as it did the first time.
#pragma once

#include <cstdint>
#include <vector>

namespace zym::detail {

struct Song;

// The fine tune of every sample the song owns, instrument after instrument.
std::vector<int8_t> saveFineTunes(const Song* song);

// Puts back what saveFineTunes gave for the same song.
void restoreFineTunes(Song* song, const std::vector<int8_t>& saved);

}  // namespace zym::detail
