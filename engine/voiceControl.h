// The bridge from a channel's pending changes to its voice.
#pragma once

namespace zym::detail {

struct Channel;
struct Sample;
struct Song;

// Hands the channel's pending changes (CHANGE_* bits) to its voice: a note
// start on `sample`, then volume, panning, pitch and a rewind, in that order.
void applyVoiceChanges(Channel* channel, Sample* sample, Song* song);

}  // namespace zym::detail
