// Small modules written with the module writer, loaded through the memory
// source, and byte offsets for patching what the writer would not produce.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "song/song.h"
#include "song/xmFormat.h"
#include "song/xmReader.h"
#include "tools/xmWriter/xmWriter.h"

#include "tests/support/moduleFiles.h"

using namespace zym::detail;

using SongPointer = LoadedSong;

// Loads the module bytes through the memory source; null when refused.
SongPointer loadModule(const std::vector<uint8_t>& bytes);

// Two channels, one 4-row pattern with a note, one instrument with one
// looping 8-bit sample of 8 frames.
XmModule smallModule();

// An 8-bit sample with the given frames and no loop.
XmSample eightBitSample(std::vector<int16_t> frames);

// Offset of the first instrument in the written module.
size_t instrumentsOffset(const XmModule& module);
// Offset of sample header s of the first instrument (which must have samples).
size_t sampleHeaderOffset(const XmModule& module, size_t s);

void patch16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);
void patch32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// Byte offsets in the module header.
constexpr size_t SONG_LENGTH_AT = xm::songHeaderField(offsetof(xm::SongHeader, songLength));
constexpr size_t RESTART_AT = xm::songHeaderField(offsetof(xm::SongHeader, restartPosition));
constexpr size_t CHANNELS_AT = xm::songHeaderField(offsetof(xm::SongHeader, channelCount));
constexpr size_t PATTERNS_AT = xm::songHeaderField(offsetof(xm::SongHeader, patternCount));
constexpr size_t INSTRUMENTS_AT = xm::songHeaderField(offsetof(xm::SongHeader, instrumentCount));
constexpr size_t BPM_AT = xm::songHeaderField(offsetof(xm::SongHeader, defaultBpm));
constexpr size_t FIRST_PATTERN_AT = xm::FIRST_PATTERN_OFFSET;
// Offsets within an instrument header and a sample header.
constexpr size_t VOLUME_POINT_COUNT_AT = xm::instrumentDetailsField(
    offsetof(xm::InstrumentDetails, volumePointCount));
constexpr size_t VOLUME_SUSTAIN_AT = xm::instrumentDetailsField(
    offsetof(xm::InstrumentDetails, volumeSustainPoint));
constexpr size_t SAMPLE_LOOP_START_AT = offsetof(xm::SampleHeader, loopStart);
constexpr size_t SAMPLE_LOOP_LENGTH_AT = offsetof(xm::SampleHeader, loopLength);
