#include "tools/songGenerator/instruments.h"

#include "tools/songGenerator/synthesis.h"

#include <utility>

using namespace zym::detail;

namespace {

// Volume-envelope flags as stored in the module.
constexpr uint8_t ENVELOPE_ON = 1;
constexpr uint8_t ENVELOPE_SUSTAIN = 2;
constexpr uint8_t ENVELOPE_LOOP = 4;

// The frames of a periodic wave that tracker notes play at concert pitch:
// a cycle of 64 frames played at relative note +12 sounds C-4 as middle C.
constexpr int CYCLE = 64;
constexpr int CONCERT_NOTE = 12;

// Everything a sample needs besides its frames.
struct SampleSettings {
    const char* name;
    int relativeNote;
    uint8_t volume;
    uint8_t panning;
    XmLoop loop;
    uint32_t loopStart;  // frames; the loop runs to the sample's end
};

// An instrument of one sample with these settings and frames; a loop runs
// from loopStart to the sample's end.
XmInstrument makeInstrument(const SampleSettings& settings, std::vector<int16_t> frames) {
    XmSample sample;
    sample.name = settings.name;
    sample.frames = std::move(frames);
    sample.loop = settings.loop;
    if (settings.loop != XmLoop::none) {
        sample.loopStart = settings.loopStart;
        sample.loopLength = static_cast<uint32_t>(sample.frames.size()) - settings.loopStart;
    }
    sample.volume = settings.volume;
    sample.panning = settings.panning;
    sample.relativeNote = static_cast<int8_t>(settings.relativeNote);
    XmInstrument instrument;
    instrument.name = settings.name;
    instrument.samples.push_back(std::move(sample));
    return instrument;
}

// An envelope of (tick, value) points with its flags and special points.
XmEnvelope envelope(std::vector<std::pair<uint16_t, uint16_t>> points, uint8_t flags, uint8_t sustainPoint = 0,
                    uint8_t loopStart = 0, uint8_t loopEnd = 0) {
    XmEnvelope result;
    result.points = std::move(points);
    result.flags = flags;
    result.sustainPoint = sustainPoint;
    result.loopStart = loopStart;
    result.loopEnd = loopEnd;
    return result;
}

// Kick: a sine falling from 170 Hz to 46 Hz with a short noise click,
// lightly saturated; a one-shot sample at two thirds of the C-4 rate.
XmInstrument kick() {
    const SampleSettings settings{"kick", -7, 64, 128, XmLoop::none, 0};
    double rate = rateOfRelativeNote(settings.relativeNote);
    SoundBuffer body = fallingSine(900, rate, 170.0, 46.0, 0.028, 0.075);
    SoundBuffer click = filteredNoise(64, 0x4B1C, 0.0, 0.3);
    for (size_t i = 0; i < click.size(); ++i) {
        body[i] += 0.35 * click[i] * (1.0 - static_cast<double>(i) / static_cast<double>(click.size()));
    }
    saturate(body, 1.8);
    fadeTail(body, 240);
    return makeInstrument(settings, toEightBit(body, 1.0));
}

// Snare: a short falling tone over noise; the noise tail loops forward and
// the volume envelope shapes the decay.
XmInstrument snare() {
    const SampleSettings settings{"snare", 5, 60, 128, XmLoop::forward, 256};
    double rate = rateOfRelativeNote(settings.relativeNote);
    SoundBuffer sound = filteredNoise(1024, 0x5AA5, 0.55, 0.15);
    for (double& value : sound) {
        value *= 0.8;
    }
    SoundBuffer body = fallingSine(256, rate, 320.0, 185.0, 0.012, 0.02);
    for (size_t i = 0; i < 256; ++i) {
        double fade = 1.0 - static_cast<double>(i) / 256.0;  // the tone is gone before the loop starts
        sound[i] += 1.1 * body[i] * fade + 0.5 * sound[i] * fade;
    }
    XmInstrument instrument = makeInstrument(settings, toEightBit(sound, 1.0));
    instrument.volumeEnvelope = envelope({{0, 64}, {2, 42}, {5, 20}, {9, 7}, {14, 0}}, ENVELOPE_ON);
    return instrument;
}

// Hi-hat: bright high-passed noise with a fast decay, one-shot. Played an
// octave up it is shorter and brighter: the closed hat.
XmInstrument hiHat() {
    const SampleSettings settings{"hi-hat", 12, 40, 96, XmLoop::none, 0};
    double rate = rateOfRelativeNote(settings.relativeNote);
    SoundBuffer sound = filteredNoise(1000, 0x3C3C, 0.35, 0.0);
    applyDecay(sound, 0, rate, 0.014);
    fadeTail(sound, 120);
    return makeInstrument(settings, toEightBit(sound, 1.0));
}

// Bass: one cycle of a warm sawtooth, looped; the envelope holds while the
// note is held and falls after a key-off.
XmInstrument bass() {
    const SampleSettings settings{"bass", CONCERT_NOTE, 40, 128, XmLoop::forward, 0};
    SoundBuffer cycle(CYCLE, 0.0);
    addWave(cycle, 0, CYCLE, 1.0, blendHarmonics(sawHarmonics(20, 0.84), 1.0, pulseHarmonics(20, 0.5, 0.8), 0.4),
            1.0, 0.0);
    saturate(cycle, 1.2);
    XmInstrument instrument = makeInstrument(settings, toEightBit(cycle, 1.0));
    instrument.volumeEnvelope = envelope({{0, 64}, {3, 56}, {8, 48}, {14, 0}}, ENVELOPE_ON | ENVELOPE_SUSTAIN, 2);
    instrument.fadeOut = 0x0800;
    return instrument;
}

// Lead: one cycle of a narrow pulse mixed with a sawtooth, looped; a
// sustained envelope with fade-out and a slowly growing auto-vibrato.
XmInstrument lead() {
    const SampleSettings settings{"lead", CONCERT_NOTE, 56, 144, XmLoop::forward, 0};
    SoundBuffer cycle(CYCLE, 0.0);
    addWave(cycle, 0, CYCLE, 1.0, blendHarmonics(pulseHarmonics(26, 0.3, 0.93), 1.0, sawHarmonics(26, 0.9), 0.6),
            1.0, 0.0);
    XmInstrument instrument = makeInstrument(settings, toEightBit(cycle, 1.0));
    instrument.volumeEnvelope = envelope({{0, 40}, {1, 64}, {6, 50}, {28, 0}}, ENVELOPE_ON | ENVELOPE_SUSTAIN, 2);
    instrument.fadeOut = 0x0300;
    instrument.vibratoType = 0;  // sine
    instrument.vibratoSweep = 30;
    instrument.vibratoDepth = 3;
    instrument.vibratoRate = 20;
    return instrument;
}

// Pad: three slightly detuned soft sawtooths over sixteen cycles, looped back
// and forth so the beating never jumps; slow swell, fade-out after key-off,
// and a looping panning envelope that drifts it between the speakers.
XmInstrument pad() {
    const SampleSettings settings{"pad", CONCERT_NOTE, 48, 128, XmLoop::pingPong, 0};
    const int frames = 16 * CYCLE;
    SoundBuffer sound(frames, 0.0);
    Harmonics soft = sawHarmonics(12, 0.72);
    addWave(sound, 0, frames, 16.0, soft, 1.0, 0.0);
    addWave(sound, 0, frames, 16.5, soft, 0.7, 0.31);
    addWave(sound, 0, frames, 15.5, soft, 0.7, 0.67);
    XmInstrument instrument = makeInstrument(settings, toEightBit(sound, 1.0));
    instrument.volumeEnvelope = envelope({{0, 0}, {12, 48}, {24, 40}, {60, 0}}, ENVELOPE_ON | ENVELOPE_SUSTAIN, 2);
    instrument.fadeOut = 0x0100;
    instrument.panningEnvelope = envelope({{0, 32}, {32, 14}, {64, 50}, {96, 32}}, ENVELOPE_ON | ENVELOPE_LOOP, 0,
                                          0, 3);
    return instrument;
}

// Pluck: a bright sawtooth that mellows into a rounder wave over three
// cycles, whose last cycle loops; the envelope falls to a quiet hold, which
// suits chords played as fast arpeggios.
XmInstrument pluck() {
    const SampleSettings settings{"pluck", CONCERT_NOTE, 48, 112, XmLoop::forward, 3 * CYCLE};
    const int frames = 4 * CYCLE;
    Harmonics bright = sawHarmonics(28, 0.97);
    Harmonics round = blendHarmonics(pulseHarmonics(14, 0.5, 0.86), 1.0, sawHarmonics(14, 0.8), 0.5);
    SoundBuffer sound(frames, 0.0);
    addMorphingWave(sound, CYCLE, bright, round, 3 * CYCLE);
    XmInstrument instrument = makeInstrument(settings, toEightBit(sound, 1.0));
    instrument.volumeEnvelope = envelope({{0, 64}, {3, 44}, {10, 30}, {24, 22}}, ENVELOPE_ON);
    instrument.fadeOut = 0x0400;
    return instrument;
}

// Noise sweep: band-passed noise looped back and forth; portamento moves
// its band up or down, so it serves for risers and falls.
XmInstrument noiseSweep() {
    const SampleSettings settings{"noise sweep", 0, 36, 128, XmLoop::pingPong, 0};
    double rate = rateOfRelativeNote(settings.relativeNote);
    SoundBuffer sound = resonantNoise(1024, 0x7E57, rate, 1400.0, 500.0);
    XmInstrument instrument = makeInstrument(settings, toEightBit(sound, 1.0));
    instrument.volumeEnvelope = envelope({{0, 0}, {8, 64}, {24, 0}}, ENVELOPE_ON | ENVELOPE_SUSTAIN, 1);
    instrument.fadeOut = 0x0200;
    return instrument;
}

}  // namespace

std::vector<XmInstrument> buildInstruments() {
    std::vector<XmInstrument> instruments;
    instruments.push_back(kick());
    instruments.push_back(snare());
    instruments.push_back(hiHat());
    instruments.push_back(bass());
    instruments.push_back(lead());
    instruments.push_back(pad());
    instruments.push_back(pluck());
    instruments.push_back(noiseSweep());
    return instruments;
}
