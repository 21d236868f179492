// The channel reset that a cell's instrument number (or a delayed note) causes.
#pragma once

namespace zym::detail {

struct Channel;
struct Sample;

// Volume and panning from the sample; envelopes, fade-out, key-off,
// auto-vibrato and tremor restarted; marks volume and panning changed.
void instrumentReset(Channel* channel, const Sample* sample);

}  // namespace zym::detail
