// Serialises an XmModule into the Extended Module byte layout: fixed header,
// packed patterns, instruments with their sample headers, delta-coded data.
#include "tools/xmWriter/xmWriter.h"

#include <algorithm>
#include <cstddef>

using namespace zym::detail;

namespace {

constexpr size_t ENVELOPE_POINTS = xm::ENVELOPE_POINTS;
constexpr size_t MAX_SONG_LENGTH = xm::ORDER_TABLE_LENGTH;

using Bytes = std::vector<uint8_t>;

// Appends one byte.
void put8(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
}

// Appends a little-endian 16-bit value.
void put16(Bytes& out, uint32_t value) {
    put8(out, value & 0xFF);
    put8(out, (value >> 8) & 0xFF);
}

// Appends a little-endian 32-bit value.
void put32(Bytes& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Appends text cut or zero-padded to exactly width bytes.
void putText(Bytes& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        put8(out, i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}

// Appends count zero bytes.
void putZeros(Bytes& out, size_t count) {
    out.insert(out.end(), count, 0);
}

// Writes the fixed header (xm::FileIntro), the song settings and the
// 256-entry order table (xm::SongHeader).
void writeModuleHeader(Bytes& out, const XmModule& module) {
    putText(out, xm::SIGNATURE, xm::SIGNATURE_LENGTH);
    putText(out, module.name, sizeof(xm::FileIntro::name));
    put8(out, xm::INTRO_MARKER);
    putText(out, module.trackerName, sizeof(xm::FileIntro::trackerName));
    put16(out, module.version);
    put32(out, xm::SONG_HEADER_SIZE);
    size_t songLength = std::min(module.orders.size(), MAX_SONG_LENGTH);
    put16(out, static_cast<uint32_t>(songLength));
    put16(out, module.restartPosition);
    put16(out, module.channelCount);
    put16(out, static_cast<uint32_t>(module.patterns.size()));
    put16(out, static_cast<uint32_t>(module.instruments.size()));
    put16(out, module.flags);
    put16(out, module.defaultSpeed);
    put16(out, module.defaultBpm);
    for (size_t i = 0; i < MAX_SONG_LENGTH; ++i) {
        put8(out, i < songLength ? module.orders[i] : 0);
    }
}

// Appends one cell, in the mask form when that is shorter than five bytes
// (and always when the note has its top bit, which the plain form cannot hold).
void packCell(Bytes& out, const XmCell& cell) {
    const uint8_t fields[xm::CELL_FIELDS] = {cell.note, cell.instrument, cell.volumeColumn, cell.effect,
                                             cell.parameter};
    uint8_t mask = xm::CELL_PACKED;
    size_t present = 0;
    for (int bit = 0; bit < xm::CELL_FIELDS; ++bit) {
        if (fields[bit] != 0) {
            mask |= static_cast<uint8_t>(1u << bit);
            ++present;
        }
    }
    if (1 + present < xm::CELL_FIELDS || (cell.note & xm::CELL_PACKED) != 0) {
        put8(out, mask);
        for (uint8_t field : fields) {
            if (field != 0) put8(out, field);
        }
        return;
    }
    out.insert(out.end(), fields, fields + xm::CELL_FIELDS);
}

// Appends one pattern; a pattern without any non-empty cell gets no cell data.
void writePattern(Bytes& out, const XmPattern& pattern, uint16_t channelCount) {
    const size_t cellCount = static_cast<size_t>(pattern.rowCount) * channelCount;
    Bytes packed;
    bool anyContent = false;
    const XmCell empty{};
    for (size_t i = 0; i < cellCount; ++i) {
        const XmCell& cell = i < pattern.cells.size() ? pattern.cells[i] : empty;
        anyContent = anyContent || cell.note || cell.instrument || cell.volumeColumn || cell.effect ||
                     cell.parameter;
        packCell(packed, cell);
    }
    if (!anyContent) packed.clear();
    put32(out, xm::PATTERN_HEADER_SIZE);
    put8(out, 0);
    put16(out, pattern.rowCount);
    put16(out, static_cast<uint32_t>(std::min<size_t>(packed.size(), 0xFFFF)));
    out.insert(out.end(), packed.begin(), packed.end());
}

// Appends 12 envelope points (missing ones zero).
void writeEnvelopePoints(Bytes& out, const XmEnvelope& envelope) {
    for (size_t i = 0; i < ENVELOPE_POINTS; ++i) {
        const bool present = i < envelope.points.size();
        put16(out, present ? envelope.points[i].first : 0);
        put16(out, present ? envelope.points[i].second : 0);
    }
}

// Bytes per frame of a sample's data.
uint32_t frameBytes(const XmSample& sample) {
    return sample.sixteenBit ? 2 : 1;
}

// Appends one sample header (xm::SampleHeader); lengths and loop points in bytes.
void writeSampleHeader(Bytes& out, const XmSample& sample) {
    const uint32_t width = frameBytes(sample);
    put32(out, static_cast<uint32_t>(sample.frames.size()) * width);
    put32(out, sample.loopStart * width);
    put32(out, sample.loopLength * width);
    put8(out, sample.volume);
    put8(out, static_cast<uint8_t>(sample.fineTune));
    put8(out, static_cast<uint32_t>(sample.loop) | (sample.sixteenBit ? xm::SAMPLE_16_BIT : 0));
    put8(out, sample.panning);
    put8(out, static_cast<uint8_t>(sample.relativeNote));
    put8(out, 0);
    putText(out, sample.name, sizeof(xm::SampleHeader::name));
}

// Appends a sample's frames as deltas of 8 or 16 bits.
void writeSampleData(Bytes& out, const XmSample& sample) {
    int32_t previous = 0;
    for (int16_t frame : sample.frames) {
        const uint32_t delta = static_cast<uint32_t>(frame - previous);
        if (sample.sixteenBit) {
            put16(out, delta & 0xFFFF);
        } else {
            put8(out, delta & 0xFF);
        }
        previous = frame;
    }
}

// Appends the part of an instrument header that follows the sample count.
void writeInstrumentDetails(Bytes& out, const XmInstrument& instrument) {
    put32(out, xm::SAMPLE_HEADER_SIZE);
    out.insert(out.end(), instrument.sampleMap.begin(), instrument.sampleMap.end());
    writeEnvelopePoints(out, instrument.volumeEnvelope);
    writeEnvelopePoints(out, instrument.panningEnvelope);
    const XmEnvelope& volume = instrument.volumeEnvelope;
    const XmEnvelope& panning = instrument.panningEnvelope;
    put8(out, static_cast<uint32_t>(std::min(volume.points.size(), ENVELOPE_POINTS)));
    put8(out, static_cast<uint32_t>(std::min(panning.points.size(), ENVELOPE_POINTS)));
    put8(out, volume.sustainPoint);
    put8(out, volume.loopStart);
    put8(out, volume.loopEnd);
    put8(out, panning.sustainPoint);
    put8(out, panning.loopStart);
    put8(out, panning.loopEnd);
    put8(out, volume.flags);
    put8(out, panning.flags);
    put8(out, instrument.vibratoType);
    put8(out, instrument.vibratoSweep);
    put8(out, instrument.vibratoDepth);
    put8(out, instrument.vibratoRate);
    put16(out, instrument.fadeOut);
}

// Appends one instrument: header, sample headers, then every sample's data.
void writeInstrument(Bytes& out, const XmInstrument& instrument) {
    const size_t start = out.size();
    const bool hasSamples = !instrument.samples.empty();
    put32(out, hasSamples ? xm::INSTRUMENT_HEADER_SIZE : xm::BARE_INSTRUMENT_HEADER_SIZE);
    putText(out, instrument.name, sizeof(xm::InstrumentHeader::name));
    put8(out, 0);
    put16(out, static_cast<uint32_t>(instrument.samples.size()));
    if (!hasSamples) return;
    writeInstrumentDetails(out, instrument);
    putZeros(out, start + xm::INSTRUMENT_HEADER_SIZE - out.size());
    for (const XmSample& sample : instrument.samples) writeSampleHeader(out, sample);
    for (const XmSample& sample : instrument.samples) writeSampleData(out, sample);
}

}  // namespace

std::vector<uint8_t> writeXm(const XmModule& module) {
    Bytes out;
    writeModuleHeader(out, module);
    for (const XmPattern& pattern : module.patterns) {
        writePattern(out, pattern, module.channelCount);
    }
    for (const XmInstrument& instrument : module.instruments) writeInstrument(out, instrument);
    return out;
}
