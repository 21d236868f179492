// Cost of the per-tick modulator work of a full channel table: vibrato,
// tremolo, auto-vibrato and both envelopes on 32 channels, and the Amiga
// period that arpeggio computes twice per tick.
#include "engine/behaviour.h"
#include "engine/channel.h"
#include "engine/envelopes.h"
#include "engine/modulators.h"
#include "engine/periods.h"
#include "song/song.h"

#include <benchmark/benchmark.h>

using namespace zym::detail;

namespace {

// Both envelopes get the same four points and loop from point 1 to point 2, that is between x = 20
// and x = 40; point 3 at x = 80 lies past the loop end.
Instrument envelopedInstrument() {
    Instrument instrument{};
    const EnvelopePoint points[] = {{0, 64}, {20, 32}, {40, 48}, {80, 0}};
    for (int i = 0; i < 4; ++i) instrument.volumeEnvelope[i] = instrument.panningEnvelope[i] = points[i];
    instrument.volumePointCount = instrument.panningPointCount = 4;
    instrument.volumeEnvelopeFlags = instrument.panningEnvelopeFlags = ENVELOPE_ON | ENVELOPE_LOOP;
    instrument.volumeLoopStart = instrument.panningLoopStart = 1;
    instrument.volumeLoopEnd = instrument.panningLoopEnd = 2;
    instrument.vibratoDepth = 8;
    instrument.vibratoRate = 9;
    instrument.vibratoSweep = 16;
    return instrument;
}

// One iteration is one tick of the whole table, so the reported time covers CHANNEL_COUNT
// channels, not one. The table is set up once, outside the timed loop, and whatever the calls
// change in it carries into the next iteration.
void allChannelModulators(benchmark::State& state) {
    Instrument instrument = envelopedInstrument();
    Channel table[CHANNEL_COUNT] = {};
    for (Channel& channel : table) {
        channel.vibSpeed = 5;
        channel.vibDepth = 9;
        channel.tremSpeed = 3;
        channel.tremDepth = 7;
        channel.volume = 40;
    }
    for (auto _ : state) {
        for (Channel& channel : table) {
            vibrato(&channel);
            advanceVibrato(&channel);
            tremolo(&channel, INTRO_BEHAVIOUR);
            envelopeStep(&channel, volumeEnvelopeState(&channel), volumeEnvelopeShape(&instrument), CHANGE_VOLUME);
            envelopeStep(&channel, panningEnvelopeState(&channel), panningEnvelopeShape(&instrument),
                         CHANGE_PANNING);
            autoVibrato(&channel, &instrument);
        }
        // Makes the table count as used, so the compiler cannot drop the work whose results
        // nothing else reads.
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(allChannelModulators);

// Each iteration makes two period lookups, for a note and for the one seven above it, and keeps
// their difference.
void amigaArpeggioPeriods(benchmark::State& state) {
    int32_t note = 0;
    for (auto _ : state) {
        int32_t offset = amigaPeriod(note + 7, -32) - amigaPeriod(note, -32);
        benchmark::DoNotOptimize(offset);
        // Steps the input through 0 to 95, so the higher lookup reaches 102 before the wrap back
        // to 0.
        note = (note + 1) % 96;
    }
}
BENCHMARK(amigaArpeggioPeriods);

}  // namespace
