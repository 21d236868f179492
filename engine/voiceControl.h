// The bridge from a channel's pending changes to its voice.
#pragma once

namespace zym::detail {

struct Playback;
struct Channel;
struct Sample;

// Hands the channel's pending changes (CHANGE_* bits) to its voice: a note
// start on `sample`, then volume, panning, pitch and a rewind, in that order.
// Nothing while the playback's sequencer runs alone.
void applyVoiceChanges(Playback* playback, Channel* channel, Sample* sample);

// Gives the voice of every played channel its volume afresh, for a global
// volume that has just moved.
void applyGlobalVolume(Playback* playback);

}  // namespace zym::detail
