// The volume column of a cell: its first-tick work and its later-tick work.
#pragma once

#include <cstdint>

namespace zym::detail {

struct Behaviour;
struct Channel;

// First-tick work of a volume-column byte: set volume, slides (the plain
// slides not under the switch that keeps them off tick 0), vibrato settings,
// set panning, panning slides and the tone-portamento set-up.
void volumeColumnRow(Channel* channel, uint8_t volumeColumn, const Behaviour& behaviour);

// Later-tick work of a volume-column byte: the slides, the vibrato, the
// panning slides and the tone portamento repeat on every later tick.
void volumeColumnTick(Channel* channel, uint8_t volumeColumn);

}  // namespace zym::detail
