// The sequencer's state for one song: the song, its channels and the mixer
// whose voices they play; the song's start values and its tempo formula.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"
#include "engine/channel.h"
#include "mixer/mixer.h"

namespace zym::detail {

struct Song;

// What the engine works on. Each player has one, so any number of songs may
// play at once, each from its own thread.
struct Playback : Mixer {
    Song* song = nullptr;  // the song played; the engine never frees it
    Channel channels[CHANNEL_COUNT] = {};
    Behaviour behaviour = INTRO_BEHAVIOUR;  // how the song is played
    // True while the sequencer runs alone, to measure where the song goes:
    // voice control, which decides nothing of the song's course, is left out.
    bool sequencerAlone = false;
};

// Stores bpm and recomputes samplesPerTick: in single precision, or with the
// exact tempo in whole numbers; truncated either way.
void setTempo(Playback* playback, int32_t bpm);

// Channels the passes play: the song's count, at most the table's CHANNEL_COUNT.
int32_t playedChannelCount(const Song* song);

// Puts the song at its start and binds channel i to voice i.
void startPlayback(Playback* playback);

}  // namespace zym::detail
