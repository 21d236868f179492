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
    uint32_t tickFraction = 0;              // exact tempo: the part of a frame carried on, in 2^-32 frames
};

// Stores bpm and recomputes samplesPerTick: in single precision and truncated,
// or with the exact tempo the whole frames of one tick at that tempo.
void setTempo(Playback* playback, int32_t bpm);

// Sets samplesPerTick to the length of the tick just played: as setTempo
// left it, or with the exact tempo one tick of the current bpm plus the
// fraction carried on from the ticks before.
void measureTick(Playback* playback);

// Channels the passes play: the song's count, at most the table's CHANNEL_COUNT.
int32_t playedChannelCount(const Song* song);

// Puts the song at its start and binds channel i to voice i.
void startPlayback(Playback* playback);

}  // namespace zym::detail
