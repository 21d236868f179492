// The reader's limits: every value the file gives that would let playback
// leave a table or buffer is clamped here, and nowhere else.
#pragma once

#include <cstdint>

namespace zym::detail {

struct ModuleStream;
struct Song;
struct Instrument;
struct Sample;
struct XmReadState;
enum class FileEnd : uint8_t;

// Song settings, right after the header is read (before anything is allocated).
void clampSongHeader(Song* song, XmReadState* state);
// True when the stream stands at the module's end: nothing more is read.
bool moduleEnded(ModuleStream* stream, const XmReadState* state);
// Notes in the song where the module's bytes ran out, unless an earlier
// place was noted.
void noteFileEnd(Song* song, FileEnd where, int32_t index, int32_t count);
// The rows a stored pattern gets for the row count in its header.
int32_t clampRowCount(int32_t fileRowCount);
// True while the cells of all patterns read so far stay within what a song
// may take; beyond it the module is refused.
bool patternCellsWithinLimit(int64_t totalCells);
// Envelope point counts, point values and the sustain and loop points.
void clampEnvelopes(Instrument* instrument);
// A sample's length, cut to the frames the module still holds.
void clampSampleLength(Sample* sample, int64_t bytesLeft);
// A sample's loop, held inside the sample.
void clampSampleLoop(Sample* sample);

}  // namespace zym::detail
