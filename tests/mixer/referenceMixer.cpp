#include "referenceMixer.h"

#include "mixer/sincTable.h"
#include "song/song.h"

#include <cmath>

using namespace zym::detail;

namespace reference {
namespace {

// Scales a level so that 255 gives gain 1.
constexpr float K = 1.0f / 255.0f;
constexpr int64_t ONE = int64_t{1} << 32;

int64_t positionOf(const Voice& v) {
    return int64_t{v.positionWhole} * ONE + v.positionFraction;
}

// The shift rounds down, so a position just below frame 0 keeps a positive fraction: -1 is stored
// as whole -1, fraction 0xFFFFFFFF.
void store(Voice& v, int64_t p) {
    v.positionWhole = static_cast<int32_t>(p >> 32);
    v.positionFraction = static_cast<uint32_t>(p & 0xFFFFFFFF);
}

// Frame value at position p; a frame before the data reads as frame 0.
double valueAt(const int16_t* data, int64_t p) {
    int64_t whole = p >> 32;
    uint32_t fraction = static_cast<uint32_t>(p & 0xFFFFFFFF);
    double s0 = data[whole < 0 ? 0 : whole];
    // Interpolation reads one frame ahead, so the frame after the last one played must be readable
    // too.
    double s1 = data[whole + 1 < 0 ? 0 : whole + 1];
    double t = (fraction >> 1) / 2147483648.0;
    return s0 + t * (s1 - s0);
}

bool hasLoop(const Sample& s) {
    return s.data != nullptr && s.loopLength > 0 && (s.loopMode == 2 || s.loopMode == 4);
}

// Frame n of a loop played round and round: forward, frame S + (n - S) mod L;
// ping-pong, mirrored at its end (where the last frame stands once more) and
// at its start.
double loopFrame(const Sample& s, int64_t n) {
    if (!hasLoop(s)) return 0.0;
    const int64_t start = s.loopStart, length = s.loopLength;
    const int64_t period = s.loopMode == 2 ? length : 2 * length;
    const int64_t m = ((n - start) % period + period) % period;
    if (m < length) return s.data[start + m];
    if (m == length) return s.data[start + length - 1];
    return s.data[start + 2 * length - m];
}

// Frame n as a note plays the sample from its start: silence before it, the
// loop's frames for 16 frames after the loop's end, silence after the end.
double noteFrame(const Sample& s, int64_t n) {
    const int64_t loopEnd = int64_t{s.loopStart} + s.loopLength;
    if (s.data == nullptr || n < 0) return 0.0;
    if (n < loopEnd) return s.data[n];
    if (n < loopEnd + 16) return hasLoop(s) ? loopFrame(s, n) : 0.0;
    return n < s.length ? s.data[n] : 0.0;
}

// Whether the voice reads the loop as played round and round: once it has
// been round it (or moves backward) and lies in it.
bool readsLoop(const Voice& v, const Sample& s) {
    const int64_t loopEnd = int64_t{s.loopStart} + s.loopLength;
    return hasLoop(s) && (v.direction != 1 || v.looped != 0) && v.positionWhole >= int64_t{s.loopStart} - 1 &&
           v.positionWhole <= loopEnd;
}

// The sinc table for a step: the cutoffs are 2^(-k/4), and a step serves
// the largest one no larger than 1 / step.
const SincPhase* sincTableFor(uint64_t step) {
    int k = 0;
    while (k < 8 && static_cast<double>(step) > std::floor(4294967296.0 / std::pow(2.0, -k / 4.0))) ++k;
    return sincPhasesOfCutoff(k);
}

// The value of the interpolation at p, reading the loop's or the note's frames.
float viewValue(InterpolationMode mode, const Sample& s, bool loop, int64_t p, const SincPhase* table) {
    const int64_t whole = p >> 32;
    const uint32_t fraction = static_cast<uint32_t>(p & 0xFFFFFFFF);
    auto frame = [&](int64_t n) { return loop ? loopFrame(s, n) : noteFrame(s, n); };
    if (mode == InterpolationMode::NEAREST) return static_cast<float>(frame(whole));
    if (mode == InterpolationMode::CUBIC) {
        // In single precision, t from the fraction's top 24 bits.
        const float a = static_cast<float>(frame(whole - 1)), b = static_cast<float>(frame(whole));
        const float c = static_cast<float>(frame(whole + 1)), d = static_cast<float>(frame(whole + 2));
        const float t = static_cast<float>(fraction / 256) / 16777216.0f;
        const float c1 = (c - a) / 2;
        const float c2 = a - 2.5f * b + 2 * c - d / 2;
        const float c3 = (d - a) / 2 + 1.5f * (b - c);
        return b + t * (c1 + t * (c2 + t * c3));
    }
    const SincPhase& phase = table[fraction >> 24];
    const float between = static_cast<float>((fraction >> 8) & 0xFFFF);
    float products[16];
    for (int j = 0; j < 16; ++j) {
        const float weight = phase.weights[j] + between * phase.slopes[j];
        products[j] = static_cast<float>(frame(whole - 7 + j)) * weight;
    }
    float pairs[8];
    for (int j = 0; j < 8; ++j) pairs[j] = products[j] + products[j + 8];
    float quads[4];
    for (int j = 0; j < 4; ++j) quads[j] = pairs[2 * j] + pairs[2 * j + 1];
    return (quads[0] + quads[1]) + (quads[2] + quads[3]);
}

// Frames to mix in this span and whether they end at the boundary.
void lookAhead(const Voice& v, const Sample& s, int32_t left, int32_t& count, bool& hit) {
    count = left < (1 << 24) ? left : (1 << 24);
    hit = false;
    if (s.data == nullptr) {
        count = 0;
        hit = true;
        return;
    }
    int64_t p = positionOf(v);
    int64_t loopEnd = int64_t{s.loopStart} + s.loopLength;
    int64_t distance;
    if (v.direction == 1) {
        // A voice already past the loop end runs to the sample's end instead.
        int64_t boundary = v.positionWhole > loopEnd ? int64_t{s.length} : loopEnd;
        distance = boundary * ONE - p;
    } else {
        distance = p - int64_t{s.loopStart} * ONE;
    }
    if (distance < 0) {
        count = 0;
        hit = true;
        return;
    }
    if (distance / ONE >= (1 << 24)) return;
    // Distance and step keep 24 fraction bits, and the division rounds up: 10 frames left at a
    // step of 1.5 make 7 frames to mix.
    uint64_t d = static_cast<uint64_t>(distance) / 256;
    uint64_t step = uint64_t{v.stepWhole} * (1 << 24) + v.stepFraction / 256;
    // Keeps the division below from dividing by zero; only the frame count uses this step, not the
    // playback itself.
    if (step == 0) step = 0x017C6F8C / 256;
    uint64_t frames = (d + step - 1) / step;
    // A distance under 256 units was cut to 0 above, yet the current frame still lies before the
    // boundary.
    if (frames == 0 && distance > 0) frames = 1;
    if (frames <= static_cast<uint64_t>(count)) {
        count = static_cast<int32_t>(frames);
        hit = true;
    }
}

// Wraps, reflects or ends the voice; false when it ended.
bool endEvent(Voice& v, const Sample& s) {
    bool loops = s.loopLength > 0 && s.data != nullptr;
    int64_t start = s.loopStart, end = int64_t{s.loopStart} + s.loopLength;
    if (s.loopMode == 2 && loops) {
        while (v.positionWhole >= end) {
            v.positionWhole -= static_cast<int32_t>(s.loopLength);
            v.looped = 1;
        }
        return true;
    }
    if (s.loopMode == 4 && loops) {
        // In 128 bits: twice a loop end near the top of the frame range does
        // not fit 64 bits.
        __extension__ typedef __int128 Wide;  // a GNU type: __extension__ keeps -Wpedantic quiet
        const Wide first = Wide{start} * ONE, last = Wide{end} * ONE;
        Wide p = positionOf(v);
        if (v.direction == 1) {
            p = 2 * last - p - 1;
            v.direction = 2;
        } else {
            p = 2 * first - p - 1;
            v.direction = 1;
        }
        for (;;) {
            if (v.direction != 1 && p < first) {
                p = 2 * first - p - 1;
                v.direction = 1;
            } else if (v.direction == 1 && p >= last) {
                p = 2 * last - p - 1;
                v.direction = 2;
            } else break;
        }
        store(v, static_cast<int64_t>(p));
        v.looped = 1;
        return true;
    }
    v.sample = nullptr;
    v.positionWhole = 0;
    v.positionFraction = 0;
    return false;
}

}  // namespace

void mixVoice(Voice& v, float* span, int32_t frames, int32_t rampLength, float rampScale, InterpolationMode mode) {
    if (v.sample == nullptr) return;
    // A voice the channel has left behind is let go once it is silent with
    // no ramp to come: it would add nothing, and nothing sounds it again.
    const bool rampToCome = v.leftLevel != (v.currentLeft >> 8) || v.rightLevel != (v.currentRight >> 8) ||
                            (v.rampFramesLeft != 0 && v.leftLevel == v.latchedLeft &&
                             v.rightLevel == v.latchedRight);
    if (v.detached != 0 && v.leftLevel == 0 && v.rightLevel == 0 && !rampToCome) {
        v.sample = nullptr;
        v.positionWhole = 0;
        v.positionFraction = 0;
        return;
    }
    const Sample& s = *v.sample;
    float* out = span;
    int32_t left = frames;
    while (left > 0) {
        int32_t count;
        bool hit;
        lookAhead(v, s, left, count, hit);

        int32_t rampFrames = 0;
        float stepL = 0, stepR = 0;
        if (v.rampFramesLeft != 0 && v.leftLevel == v.latchedLeft && v.rightLevel == v.latchedRight) {
            rampFrames = v.rampFramesLeft;
            stepL = v.rampStepLeft;
            stepR = v.rampStepRight;
        } else {
            v.latchedLeft = v.leftLevel;
            v.latchedRight = v.rightLevel;
            int32_t dl = v.leftLevel - (v.currentLeft >> 8);
            int32_t dr = v.rightLevel - (v.currentRight >> 8);
            stepL = static_cast<float>(dl) * K * rampScale;
            stepR = static_cast<float>(dr) * K * rampScale;
            v.rampStepLeft = stepL;
            v.rampStepRight = stepR;
            if (dl != 0 || dr != 0) rampFrames = rampLength;
            else v.rampFramesLeft = 0;
        }
        int32_t planned = count;
        if (rampFrames > 0) {
            v.rampFramesLeft = rampFrames;
            if (count > rampFrames) count = rampFrames;
        }

        float gainL, gainR;
        if (rampFrames > 0) {
            gainL = static_cast<float>(v.currentLeft) * (1.0f / 256.0f) * K;
            gainR = static_cast<float>(v.currentRight) * (1.0f / 256.0f) * K;
        } else {
            gainL = static_cast<float>(v.leftLevel) * K;
            gainR = static_cast<float>(v.rightLevel) * K;
        }
        int64_t p = positionOf(v);
        int64_t step = int64_t{v.stepWhole} * ONE + v.stepFraction;
        const bool loop = readsLoop(v, s);
        const SincPhase* table = sincTableFor(static_cast<uint64_t>(step));
        for (int32_t i = 0; i < count; ++i) {
            if (mode == InterpolationMode::LINEAR) {
                double value = valueAt(s.data, p);
                out[2 * i] = static_cast<float>(out[2 * i] + value * gainL);
                out[2 * i + 1] = static_cast<float>(out[2 * i + 1] + value * gainR);
            } else {
                // The other interpolations add in single precision.
                const float value = viewValue(mode, s, loop, p, table);
                const float toLeft = value * gainL, toRight = value * gainR;
                out[2 * i] += toLeft;
                out[2 * i + 1] += toRight;
            }
            if (rampFrames > 0) {
                gainL += stepL;
                gainR += stepR;
            }
            p = v.direction == 1 ? p + step : p - step;
        }
        store(v, p);

        if (rampFrames > 0) {
            if (count > 0) {
                v.currentLeft = static_cast<int32_t>(std::nearbyint(gainL * 255.0f * 256.0f));
                v.currentRight = static_cast<int32_t>(std::nearbyint(gainR * 255.0f * 256.0f));
            }
            v.rampFramesLeft = rampFrames - count;
            if (v.rampFramesLeft == 0) {
                v.rampStepLeft = 0;
                v.rampStepRight = 0;
                v.currentLeft = v.leftLevel * 256;
                v.currentRight = v.rightLevel * 256;
                if (count < planned) {
                    out += 2 * count;
                    left -= count;
                    continue;
                }
            }
        }
        if (hit && !endEvent(v, s)) return;
        out += 2 * count;
        left -= count;
    }
}

}  // namespace reference
