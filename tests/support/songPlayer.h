// Plays a loaded song from its start through the tick driver and the mixer,
// tick by tick or through the block filler, and watches the float mix for values that
// are not finite. Shared by the play fuzz target and the tests that replay
// real modules and regression files.
#pragma once

#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "mixer/interpolation.h"

namespace zym::detail {
struct Song;
}  // namespace zym::detail
using namespace zym::detail;

// Frames mixed per tick at most by playSongTicks. A song at a very slow tempo
// (a tick of up to 110,250 frames) stays quick to play, every tick still runs
// the sequencer, voice control and a mix of every voice, and a level ramp
// (128 frames) runs on across four ticks. Small enough that the busiest input
// (every voice restarted on every tick) plays in a fraction of the fuzzer's
// one-second limit on a slow machine.
constexpr int32_t PLAY_FRAMES_PER_TICK_LIMIT = 32;

// Both play the song the intro's way unless given another behaviour.
//
// Resets voices and playback on a player of its own at 44,100 Hz, then runs `ticks` ticks, each followed by a mix
// of its frames (up to PLAY_FRAMES_PER_TICK_LIMIT) with the interpolation. An
// empty text when every mixed value is finite, else what was found and at
// which tick.
std::string playSongTicks(Song* song, int32_t ticks, const Behaviour& behaviour = INTRO_BEHAVIOUR,
                          InterpolationMode mode = InterpolationMode::LINEAR);

// Renders `blocks` blocks from the song's start, on a player of its own at
// 44,100 Hz, through the offline renderer,
// that is the output stream's block filler, and checks the float mix area of
// every block. An empty text when every mixed value is finite, else what was
// found and where; *audible (when not null) tells whether any was not zero.
std::string renderSongBlocks(Song* song, int32_t blocks, bool* audible,
                             const Behaviour& behaviour = INTRO_BEHAVIOUR);

// The first of `count` floats that is NaN or infinite, or -1 when none is.
int64_t firstNonFinite(const float* values, int64_t count);
