/*
 * Makes and shapes sounds as buffers of doubles, then quantises them. Harmonic lists feed the wave
 * functions, which add into an existing buffer so that layers can be mixed; the drum and noise
 * functions return a new buffer. Decay, fade and saturation work in place. toEightBit normalises,
 * so overall level matters before it only to saturate, whose curve depends on absolute values.
 */
#include "tools/songGenerator/synthesis.h"

#include "tools/songGenerator/synthMath.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double C4_RATE = 8363.0;  // playback rate of C-4 at relative note 0

}  // namespace

Harmonics sawHarmonics(int count, double rolloff) {
    Harmonics harmonics;
    double weight = 1.0;
    for (int n = 1; n <= count; ++n) {
        // With rolloff 0.5 the first three amplitudes are 1, 0.25 and 0.083.
        harmonics.push_back(weight / n);
        weight *= rolloff;
    }
    return harmonics;
}

Harmonics pulseHarmonics(int count, double width, double rolloff) {
    Harmonics harmonics;
    double weight = 1.0;
    for (int n = 1; n <= count; ++n) {
        // At width 0.5 the second harmonic takes the sine of half a turn, which is zero, so even
        // harmonics vanish as in a square wave.
        harmonics.push_back(weight * 2.0 / (n * PI) * sineOfTurns(n * width / 2.0));
        weight *= rolloff;
    }
    return harmonics;
}

Harmonics blendHarmonics(const Harmonics& first, double a, const Harmonics& second, double b) {
    Harmonics blend(first.size() > second.size() ? first.size() : second.size(), 0.0);
    for (size_t n = 0; n < blend.size(); ++n) {
        double x = n < first.size() ? first[n] : 0.0;
        double y = n < second.size() ? second[n] : 0.0;
        blend[n] = a * x + b * y;
    }
    return blend;
}

void addWave(SoundBuffer& buffer, int start, int frames, double cycles, const Harmonics& harmonics, double level,
             double phase) {
    // start must not be negative. A wave running past the buffer's end is cut off, not squeezed,
    // because the phase step stays cycles / frames.
    for (int i = 0; i < frames && start + i < static_cast<int>(buffer.size()); ++i) {
        double turns = phase + cycles * i / frames;
        double value = 0.0;
        for (size_t n = 0; n < harmonics.size(); ++n) {
            value += harmonics[n] * sineOfTurns(turns * static_cast<double>(n + 1));
        }
        buffer[static_cast<size_t>(start + i)] += level * value;
    }
}

void addMorphingWave(SoundBuffer& buffer, int cycleLength, const Harmonics& from, const Harmonics& to,
                     int morphFrames) {
    for (size_t i = 0; i < buffer.size(); ++i) {
        // A morphFrames of 0 skips the division and uses the target at once.
        double mix = static_cast<int>(i) < morphFrames ? static_cast<double>(i) / morphFrames : 1.0;
        Harmonics now = blendHarmonics(from, 1.0 - mix, to, mix);
        double turns = static_cast<double>(i) / cycleLength;
        double value = 0.0;
        for (size_t n = 0; n < now.size(); ++n) {
            value += now[n] * sineOfTurns(turns * static_cast<double>(n + 1));
        }
        buffer[i] += value;
    }
}

SoundBuffer fallingSine(int frames, double rate, double startHz, double endHz, double fallSeconds,
                        double decaySeconds) {
    SoundBuffer buffer(static_cast<size_t>(frames), 0.0);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        double t = i / rate;
        double hz = endHz + (startHz - endHz) * exponential(-t / fallSeconds);
        buffer[static_cast<size_t>(i)] = sineOfTurns(phase) * exponential(-t / decaySeconds);
        // Summing the phase step by step keeps the pitch right while hz changes; sineOfTurns(hz *
        // t) would bend it.
        phase += hz / rate;
    }
    return buffer;
}

SoundBuffer filteredNoise(int frames, uint32_t seed, double highPass, double lowPass) {
    SoundBuffer buffer(static_cast<size_t>(frames), 0.0);
    NoiseSource noise{seed};
    double low = 0.0;
    double slow = 0.0;
    for (int i = 0; i < frames; ++i) {
        double white = nextNoise(noise);
        low = low + (1.0 - lowPass) * (white - low);
        slow = slow + (1.0 - highPass) * (low - slow);
        // With highPass 0, slow equals low and the difference would be silence, so low is used
        // directly.
        buffer[static_cast<size_t>(i)] = highPass > 0.0 ? low - slow : low;
    }
    return buffer;
}

SoundBuffer resonantNoise(int frames, uint32_t seed, double rate, double centreHz, double bandwidthHz) {
    SoundBuffer buffer(static_cast<size_t>(frames), 0.0);
    NoiseSource noise{seed};
    // A positive bandwidth keeps the radius below 1, so the ringing dies out; a narrower band
    // rings longer and louder.
    double radius = exponential(-PI * bandwidthHz / rate);
    double a1 = 2.0 * radius * sineOfTurns(0.25 + centreHz / rate);  // 2r cos(w)
    double a2 = -radius * radius;
    double y1 = 0.0;
    double y2 = 0.0;
    for (int i = 0; i < frames; ++i) {
        double y = nextNoise(noise) + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        buffer[static_cast<size_t>(i)] = y;
    }
    return buffer;
}

void applyDecay(SoundBuffer& buffer, int start, double rate, double seconds) {
    const size_t first = static_cast<size_t>(start);
    for (size_t i = first; i < buffer.size(); ++i) {
        buffer[i] *= exponential(-static_cast<double>(i - first) / rate / seconds);
    }
}

void fadeTail(SoundBuffer& buffer, int frames) {
    int size = static_cast<int>(buffer.size());
    // A buffer shorter than the fade is faded whole.
    int start = size > frames ? size - frames : 0;
    for (int i = start; i < size; ++i) {
        // The + 1 makes progress reach 1 on the last frame, so its factor is 0.
        double progress = static_cast<double>(i - start + 1) / (size - start);
        buffer[static_cast<size_t>(i)] *= 0.5 + 0.5 * sineOfTurns(0.25 + 0.5 * progress);  // cos from 1 to -1
    }
}

void saturate(SoundBuffer& buffer, double drive) {
    if (drive <= 0.0) {
        return;
    }
    for (double& value : buffer) {
        double x = value * drive;
        double e = exponential(2.0 * x);
        // Small values pass almost unchanged, while large ones level off at 1 / drive.
        value = (e - 1.0) / (e + 1.0) / drive;  // tanh(x) / drive
    }
}

std::vector<int16_t> toEightBit(const SoundBuffer& buffer, double peak) {
    double largest = 0.0;
    for (double value : buffer) {
        largest = std::fabs(value) > largest ? std::fabs(value) : largest;
    }
    // A silent buffer gets scale 0, avoiding a division by zero. With peak 0.5 and largest 2.0 the
    // scale is 31.75, so 2.0 is stored as 64.
    double scale = largest > 0.0 ? peak * 127.0 / largest : 0.0;
    std::vector<int16_t> frames;
    frames.reserve(buffer.size());
    for (double value : buffer) {
        int64_t q = roundToInteger(value * scale);
        frames.push_back(static_cast<int16_t>(q > 127 ? 127 : (q < -128 ? -128 : q)));
    }
    return frames;
}

double rateOfRelativeNote(int relativeNote) {
    // Twelve semitones double the rate: 12 gives 16726 Hz and -12 gives 4181.5.
    return C4_RATE * powerOfTwo(relativeNote / 12.0);
}
