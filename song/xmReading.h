// The pieces of the Extended Module reader, shared between its files.
#pragma once

#include <cstdint>

struct ModuleStream;
struct Song;
struct Pattern;
struct Instrument;
struct Sample;

// What the reader needs while reading and does not keep in the song.
struct XmReadState {
    int32_t fileChannelCount;    // cells per row in the file's pattern data
    int32_t storedPatternCount;  // patterns stored in the file
    int32_t streamSize;          // bytes in the module
};

// Stream values. Every read zero-fills its destination first, so that a read
// past the end of the module gives zeros.
// Reads count bytes; false when the module ended before all of them.
bool readBytes(void* destination, int32_t count, ModuleStream* stream);
uint8_t readU8(ModuleStream* stream);
uint16_t readU16(ModuleStream* stream);
uint32_t readU32(ModuleStream* stream);
// Seeks to an absolute position, held inside the 32-bit range of the source.
void seekTo(ModuleStream* stream, int64_t position);
// Moves count bytes forward from the current position.
void skipBytes(ModuleStream* stream, int32_t count);

// Limits: every value the file gives that would let playback leave a table or
// buffer is clamped here, and nowhere else.
// Song settings, right after the header is read (before anything is allocated).
void clampSongHeader(Song* song, XmReadState* state);
// True when the stream stands at the module's end: nothing more is read.
bool moduleEnded(ModuleStream* stream, const XmReadState* state);
// The rows a stored pattern gets for the row count in its header.
int32_t clampRowCount(int32_t fileRowCount);
// True while the cells of all patterns read so far stay within what a song
// may take; beyond it the module is refused.
bool patternCellsWithinLimit(int64_t totalCells);
// Envelope point counts and the sustain and loop points.
void clampEnvelopes(Instrument* instrument);
// A sample's length, cut to the frames the module still holds.
void clampSampleLength(Sample* sample, int64_t bytesLeft);
// A sample's loop, held inside the sample.
void clampSampleLoop(Sample* sample);

// Pattern table, stored patterns and missing patterns; false when out of memory
// or when the patterns would take more cells than a song may hold.
bool readPatterns(Song* song, ModuleStream* stream, const XmReadState* state);
// One instrument with its samples; false when refused or out of memory.
bool readInstrument(Instrument* instrument, ModuleStream* stream, const XmReadState* state);
// The fields of one 40-byte sample header.
void readSampleHeader(Sample* sample, ModuleStream* stream);
// One sample's data, decoded to 16-bit frames; false when out of memory.
bool readSampleData(Sample* sample, ModuleStream* stream, const XmReadState* state);
