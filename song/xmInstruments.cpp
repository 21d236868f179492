// Instrument reading: the header with sample map, envelopes and auto-vibrato,
// then the instrument's sample headers and sample data.
#include "song/xmInstruments.h"

#include "song/moduleSource.h"
#include "song/song.h"
#include "song/songMemory.h"
#include "song/xmFormat.h"
#include "song/xmLimits.h"
#include "song/xmReadState.h"
#include "song/xmSamples.h"
#include "song/xmStreamValues.h"

namespace zym::detail {

namespace {

static_assert(SAMPLE_MAP_SIZE == xm::SAMPLE_MAP_LENGTH, "the sample map is read whole");
static_assert(ENVELOPE_POINTS_READ == xm::ENVELOPE_POINTS, "every stored point is read");

// Reads 12 envelope points, tick then value, into the first 12 entries.
void readEnvelope(EnvelopePoint* points, ModuleStream* stream) {
    for (int i = 0; i < ENVELOPE_POINTS_READ; ++i) {
        points[i].tick = readU16(stream);
        points[i].value = readU16(stream);
    }
}

// Reads the header part after the sample count (xm::InstrumentDetails, up to
// the fade-out): map, envelopes, settings. The envelope types are kept as the
// file gives them, also for an envelope of fewer than two points: whether
// such an envelope plays is for the engine to decide.
void readInstrumentDetails(Instrument* instrument, ModuleStream* stream) {
    readU32(stream);  // sample header size, always taken as xm::SAMPLE_HEADER_SIZE
    readBytes(instrument->sampleMap, xm::SAMPLE_MAP_LENGTH, stream);
    readEnvelope(instrument->volumeEnvelope, stream);
    readEnvelope(instrument->panningEnvelope, stream);
    instrument->volumePointCount = readU8(stream);
    instrument->panningPointCount = readU8(stream);
    instrument->volumeSustainPoint = readU8(stream);
    instrument->volumeLoopStart = readU8(stream);
    instrument->volumeLoopEnd = readU8(stream);
    instrument->panningSustainPoint = readU8(stream);
    instrument->panningLoopStart = readU8(stream);
    instrument->panningLoopEnd = readU8(stream);
    instrument->volumeEnvelopeFlags = readU8(stream);
    instrument->panningEnvelopeFlags = readU8(stream);
    instrument->vibratoType = readU8(stream);
    instrument->vibratoSweep = readU8(stream);
    instrument->vibratoDepth = readU8(stream);
    instrument->vibratoRate = readU8(stream);
    instrument->fadeOut = static_cast<uint16_t>(readU16(stream) << 1);
}

// Points the slots from first up to the 16th at emptySample.
void fillEmptySlots(Instrument* instrument, int32_t first) {
    for (int32_t s = first; s < SAMPLES_PER_INSTRUMENT; ++s) instrument->samples[s] = &emptySample;
}

// Allocates and reads the sample headers, then reads each sample's data,
// noting where the module's bytes ran out.
bool readSamples(Song* song, int32_t index, ModuleStream* stream, const XmReadState* state) {
    Instrument* instrument = &song->instruments[index];
    for (int32_t s = 0; s < instrument->sampleCount; ++s) {
        auto* sample = static_cast<Sample*>(allocateZeroed(1, sizeof(Sample)));
        if (sample == nullptr) return false;
        instrument->samples[s] = sample;
        readSampleHeader(sample, stream);
    }
    fillEmptySlots(instrument, instrument->sampleCount);
    bool complete = true;
    for (int32_t s = 0; s < instrument->sampleCount; ++s) {
        if (!readSampleData(instrument->samples[s], stream, state, &complete)) return false;
    }
    if (!complete) noteFileEnd(song, FileEnd::INSIDE_SAMPLE_DATA, index, song->instrumentCount);
    return true;
}

}  // namespace

bool readInstrument(Song* song, int32_t index, ModuleStream* stream, const XmReadState* state) {
    Instrument* instrument = &song->instruments[index];
    const int64_t start = streamTell(stream);
    if (start + int64_t{xm::BARE_INSTRUMENT_HEADER_SIZE} > state->streamSize)
        noteFileEnd(song, FileEnd::INSIDE_INSTRUMENT, index, song->instrumentCount);
    const int64_t headerEnd = start + readU32(stream);
    readBytes(instrument->name, sizeof instrument->name, stream);
    skipBytes(stream, sizeof(xm::InstrumentHeader::type));
    const uint16_t sampleCount = readU16(stream);
    if (sampleCount > SAMPLES_PER_INSTRUMENT) return false;
    instrument->sampleCount = sampleCount;
    if (sampleCount == 0) {
        fillEmptySlots(instrument, 0);
        seekTo(stream, headerEnd);
        return true;
    }
    readInstrumentDetails(instrument, stream);
    clampEnvelopes(instrument);
    if (headerEnd + int64_t{sampleCount} * int64_t{xm::SAMPLE_HEADER_SIZE} > state->streamSize)
        noteFileEnd(song, FileEnd::INSIDE_INSTRUMENT, index, song->instrumentCount);
    seekTo(stream, headerEnd);
    return readSamples(song, index, stream, state);
}

}  // namespace zym::detail
