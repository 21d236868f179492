#include "referenceMixer.h"

#include "song/song.h"

#include <cmath>

using namespace zym::detail;

namespace reference {
namespace {

constexpr float K = 1.0f / 255.0f;
constexpr int64_t ONE = int64_t{1} << 32;

int64_t positionOf(const Voice& v) {
    return int64_t{v.positionWhole} * ONE + v.positionFraction;
}

void store(Voice& v, int64_t p) {
    v.positionWhole = static_cast<int32_t>(p >> 32);
    v.positionFraction = static_cast<uint32_t>(p & 0xFFFFFFFF);
}

// Frame value at position p; a frame before the data reads as frame 0.
double valueAt(const int16_t* data, int64_t p) {
    int64_t whole = p >> 32;
    uint32_t fraction = static_cast<uint32_t>(p & 0xFFFFFFFF);
    double s0 = data[whole < 0 ? 0 : whole];
    double s1 = data[whole + 1 < 0 ? 0 : whole + 1];
    double t = (fraction >> 1) / 2147483648.0;
    return s0 + t * (s1 - s0);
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
    uint64_t d = static_cast<uint64_t>(distance) / 256;
    uint64_t step = uint64_t{v.stepWhole} * (1 << 24) + v.stepFraction / 256;
    if (step == 0) step = 0x017C6F8C / 256;
    uint64_t frames = (d + step - 1) / step;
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
        while (v.positionWhole >= end) v.positionWhole -= static_cast<int32_t>(s.loopLength);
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
        return true;
    }
    v.sample = nullptr;
    v.positionWhole = 0;
    v.positionFraction = 0;
    return false;
}

}  // namespace

void mixVoice(Voice& v, float* span, int32_t frames, int32_t rampLength, float rampScale) {
    if (v.sample == nullptr) return;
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
        for (int32_t i = 0; i < count; ++i) {
            double value = valueAt(s.data, p);
            out[2 * i] = static_cast<float>(out[2 * i] + value * gainL);
            out[2 * i + 1] = static_cast<float>(out[2 * i + 1] + value * gainR);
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
