// The channel's instrument and sample, with every table access held in range.
#pragma once

namespace zym::detail {

struct Song;
struct Channel;
struct Instrument;
struct Sample;

// The channel's instrument and sample, falling back to emptyInstrument / emptySample.
struct InstrumentAndSample {
    Instrument* instrument;
    Sample* sample;
};
InstrumentAndSample lookUpInstrument(Song* song, Channel* channel);

}  // namespace zym::detail
