// Building blocks of the instrument synthesis: additive single-cycle waves,
// a falling-pitch sine drum, filtered noise, and the step that turns a
// buffer of doubles into 8-bit sample frames.
#pragma once

#include <cstdint>
#include <vector>

using SoundBuffer = std::vector<double>;

// Amplitudes of the harmonics of a periodic wave, index 0 the fundamental.
using Harmonics = std::vector<double>;

// Harmonic amplitudes of a band-limited sawtooth with `count` harmonics,
// each one scaled by rolloff^(n-1) on top of the 1/n law.
Harmonics sawHarmonics(int count, double rolloff);

// Harmonic amplitudes of a band-limited pulse of duty `width` (0..1).
Harmonics pulseHarmonics(int count, double width, double rolloff);

// a * first + b * second, harmonic by harmonic.
Harmonics blendHarmonics(const Harmonics& first, double a, const Harmonics& second, double b);

// Adds `cycles` periods of the wave over `frames` frames into buffer,
// starting at frame `start`, at level `level`, with the fundamental's
// phase given in turns. The cycle count need not be whole.
void addWave(SoundBuffer& buffer, int start, int frames, double cycles, const Harmonics& harmonics, double level,
             double phase);

// Adds a periodic wave of period cycleLength frames over the whole buffer
// whose harmonics move linearly from `from` to `to` over the first
// morphFrames frames and stay at `to` afterwards.
void addMorphingWave(SoundBuffer& buffer, int cycleLength, const Harmonics& from, const Harmonics& to,
                     int morphFrames);

// A sine whose frequency falls from startHz to endHz with the time constant
// fallSeconds, at the sample rate `rate`; its level decays with decaySeconds.
SoundBuffer fallingSine(int frames, double rate, double startHz, double endHz, double fallSeconds,
                        double decaySeconds);

// White noise from seed through a one-pole high-pass and low-pass
// (coefficients 0..1: 0 leaves the signal alone, near 1 filters hard).
SoundBuffer filteredNoise(int frames, uint32_t seed, double highPass, double lowPass);

// Band-passed noise: a two-pole resonator at centreHz with the given
// bandwidth in Hz, at the sample rate `rate`.
SoundBuffer resonantNoise(int frames, uint32_t seed, double rate, double centreHz, double bandwidthHz);

// Multiplies every frame from `start` on by exp(-t / seconds).
void applyDecay(SoundBuffer& buffer, int start, double rate, double seconds);

// Fades the last `frames` frames to silence along a half cosine, so a
// one-shot sample ends without a click.
void fadeTail(SoundBuffer& buffer, int frames);

// Soft saturation (tanh-like) with the given drive; 0 leaves it alone.
void saturate(SoundBuffer& buffer, double drive);

// Scales the buffer so its largest magnitude is `peak` (of full scale) and
// quantises it to 8-bit values -128..127.
std::vector<int16_t> toEightBit(const SoundBuffer& buffer, double peak);

// The playback rate of a sample with this relative note, played at C-4.
double rateOfRelativeNote(int relativeNote);
