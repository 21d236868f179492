// The bridge from a channel's pending changes to its voice.
#pragma once

struct Channel;
struct Sample;
struct Song;

void applyVoiceChanges(Channel* channel, Sample* sample, Song* song);
