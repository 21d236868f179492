// Small modules for the tool tests, built with the module writer, and the
// rendered audio read back through libsndfile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/xmWriter/xmWriter.h"

// Speed 2 at 125 BPM: 882 frames per tick, 1764 per row.
constexpr int64_t TICK_FRAMES = 882;
constexpr int64_t ROW_FRAMES = 2 * TICK_FRAMES;

// A two-channel module with one instrument (a looping 8-bit square wave) and
// patternCount patterns of rows rows, each starting a note on channel 0;
// the order table is orders.
XmModule toneModule(const std::vector<uint8_t>& orders, int patternCount, uint16_t rows = 4);

// A module whose one pattern of rows rows starts a note on each of 32
// channels: hours of it keep xmrender busy far longer than a loaded machine
// may take between seeing a render under way and sending it a signal.
XmModule busyModule(uint16_t rows);

// Puts an effect into a cell of channel 1.
void putEffect(XmModule* module, int pattern, int row, uint8_t effect, uint8_t parameter);

// What libsndfile reads from an audio file.
struct AudioFile {
    bool opened = false;
    int format = 0;  // SF_FORMAT_* major | subtype
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples;  // interleaved
};
AudioFile readAudio(const std::string& path);
