// Writes Extended Module files from a description in memory: used by the song
// generator and by the tests, which build small modules in code instead of
// keeping binaries. Cells are packed, samples delta-coded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "song/xmFormat.h"

struct XmCell {
    uint8_t note = 0;        // 0 none, 1..96, 97 key-off (as stored in the file)
    uint8_t instrument = 0;  // 0 none, 1..128
    uint8_t volumeColumn = 0;
    uint8_t effect = 0;
    uint8_t parameter = 0;
};

struct XmPattern {
    uint16_t rowCount = 64;
    std::vector<XmCell> cells;  // rowCount x channelCount, row after row; missing cells are empty
};

struct XmEnvelope {
    std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value), at most 12 written
    uint8_t sustainPoint = 0;
    uint8_t loopStart = 0;
    uint8_t loopEnd = 0;
    uint8_t flags = 0;  // bit 0 on, bit 1 sustain, bit 2 loop
};

enum class XmLoop : uint8_t {
    none = 0,
    forward = zym::detail::xm::SAMPLE_LOOP_FORWARD,
    pingPong = zym::detail::xm::SAMPLE_LOOP_PINGPONG
};

struct XmSample {
    std::string name;
    bool sixteenBit = false;
    std::vector<int16_t> frames;  // decoded values: -128..127 for 8-bit samples
    uint32_t loopStart = 0;       // frames
    uint32_t loopLength = 0;      // frames
    XmLoop loop = XmLoop::none;
    uint8_t volume = 64;
    int8_t fineTune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
};

struct XmInstrument {
    std::string name;
    std::array<uint8_t, 96> sampleMap{};
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeOut = 0;  // as stored in the file
    std::vector<XmSample> samples;
};

struct XmModule {
    std::string name;
    std::string trackerName = "zymbrantic xmWriter";
    uint16_t version = 0x0104;
    uint16_t restartPosition = 0;
    uint16_t channelCount = 4;
    uint16_t flags = 0;  // bit 0: linear frequency table
    uint16_t defaultSpeed = 6;
    uint16_t defaultBpm = 125;
    std::vector<uint8_t> orders;  // song length = orders.size() (at most 256 written)
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// The complete module file, byte for byte deterministic.
std::vector<uint8_t> writeXm(const XmModule& module);
