#include "mixer/mixer.h"

#include "mixer/frameLoops.h"
#include "mixer/loopEvents.h"
#include "mixer/mixerIsa.h"
#include "mixer/voice.h"
#include "song/loopRepeats.h"
#include "song/song.h"

#include <cmath>
#include <cstring>

namespace zym::detail {

namespace {

// 128-bit products, which g++ and clang offer as an extension.
__extension__ typedef unsigned __int128 UnsignedWide;

// Unity gain is level 255.
constexpr float LEVEL_TO_GAIN = 1.0f / 255.0f;
// Step used by the look-ahead for a voice that does not move: 256 Hz at 44,100 Hz.
constexpr uint64_t ZERO_STEP_SUBSTITUTE = 0x017C6F8C;
// At most this many frames per span, so that the look-ahead's dropped step
// bits add up to less than one frame however long the call is.
constexpr int32_t SPAN_LIMIT = 1 << 24;

// One span of a voice: frames to mix and whether they reach the boundary.
struct SpanPlan {
    int32_t count;
    bool boundaryHit;
};

// The ramp of one span: frames left in it (0: no ramp) and its gain steps.
struct RampPlan {
    int32_t frames;
    float stepLeft;
    float stepRight;
};

// The step of a voice in the look-ahead's units (24 fraction bits), and its
// reciprocal, found at the first span that needs it: a voice on a short loop
// counts the frames to the boundary many times with the same step, and a
// multiplication is much quicker than a division.
struct LookAheadStep {
    uint64_t s;
    double inverse;  // 1 / s, or 0 until needed
};

LookAheadStep lookAheadStep(const Voice& voice) {
    uint64_t s = (uint64_t{voice.stepWhole} << 24) | (voice.stepFraction >> 8);
    if (s == 0) s = ZERO_STEP_SUBSTITUTE >> 8;
    return {s, 0.0};
}

// d / s rounded up, for d up to s x 2^24 and s from 1 to 2^56. The product of
// d (exact) and the rounded reciprocal is within a few parts in 2^53 of the
// quotient, which is at most 2^24: its whole part is the whole quotient or
// one off, which one integer step either way corrects.
uint64_t dividedRoundingUp(uint64_t d, LookAheadStep* step) {
    const uint64_t s = step->s;
    if (step->inverse == 0.0) step->inverse = 1.0 / static_cast<double>(static_cast<int64_t>(s));
    const double approximate = static_cast<double>(static_cast<int64_t>(d)) * step->inverse;
    uint64_t quotient = static_cast<uint64_t>(static_cast<int64_t>(approximate));
    if (quotient * s > d) quotient -= 1;
    else if ((quotient + 1) * s <= d) quotient += 1;
    return quotient + (quotient * s != d ? 1 : 0);
}

// Frames from the position to the boundary: the loop end (or the sample end
// once past the loop end) moving forward, the loop start moving backward;
// computed with 24 fraction bits and rounded up.
SpanPlan lookAhead(const Voice& voice, const Sample& sample, int32_t available, LookAheadStep* step) {
    const int32_t limit = available < SPAN_LIMIT ? available : SPAN_LIMIT;
    // A sample without data has nothing to play: it ends at once.
    if (sample.data == nullptr) return {0, true};
    const uint64_t position = static_cast<uint64_t>(voicePosition(voice));
    uint64_t difference;
    if (voice.direction == 1) {
        const int64_t loopEnd = int64_t{sample.loopStart} + sample.loopLength;
        const uint64_t boundary = voice.positionWhole > loopEnd ? sample.length : static_cast<uint64_t>(loopEnd);
        difference = (boundary << 32) - position;
    } else {
        difference = position - (uint64_t{sample.loopStart} << 32);
    }
    const int64_t distance = static_cast<int64_t>(difference);
    if (distance < 0) return {0, true};
    if ((distance >> 32) >= (1 << 24)) return {limit, false};
    const uint64_t d = static_cast<uint64_t>(distance) >> 8;
    // Mostly the boundary lies beyond the frames asked for (d / s rounded up
    // exceeds limit exactly when d > s x limit): one product, no division.
    if (d > static_cast<UnsignedWide>(step->s) * static_cast<uint32_t>(limit)) return {limit, false};
    uint64_t frames = dividedRoundingUp(d, step);
    // A position short of the boundary by less than 2^-24 frame still needs a frame.
    if (frames == 0 && distance > 0) frames = 1;
    if (frames > static_cast<uint64_t>(limit)) return {limit, false};
    return {static_cast<int32_t>(frames), true};
}

// Continues the running ramp, or latches new targets and starts a ramp from
// the applied levels when a target differs from their whole part.
RampPlan setUpRamp(const Mixer& mixer, Voice* voice) {
    if (voice->rampFramesLeft != 0 && voice->leftLevel == voice->latchedLeft &&
        voice->rightLevel == voice->latchedRight)
        return {voice->rampFramesLeft, voice->rampStepLeft, voice->rampStepRight};
    // Mostly the levels have settled on their targets: nothing to compute.
    if (voice->rampFramesLeft == 0 && voice->leftLevel == voice->currentLeft >> 8 &&
        voice->rightLevel == voice->currentRight >> 8) {
        voice->latchedLeft = voice->leftLevel;
        voice->latchedRight = voice->rightLevel;
        voice->rampStepLeft = voice->rampStepRight = 0.0f;
        return {0, 0.0f, 0.0f};
    }
    voice->latchedLeft = voice->leftLevel;
    voice->latchedRight = voice->rightLevel;
    const int32_t deltaLeft = voice->leftLevel - (voice->currentLeft >> 8);
    const int32_t deltaRight = voice->rightLevel - (voice->currentRight >> 8);
    voice->rampStepLeft = static_cast<float>(deltaLeft) * LEVEL_TO_GAIN * mixer.rampScale;
    voice->rampStepRight = static_cast<float>(deltaRight) * LEVEL_TO_GAIN * mixer.rampScale;
    if (deltaLeft == 0 && deltaRight == 0) {
        voice->rampFramesLeft = 0;
        return {0, 0.0f, 0.0f};
    }
    return {mixer.rampLength, voice->rampStepLeft, voice->rampStepRight};
}

// Frames of a run moving backward (by step per frame) from position that
// read at or after the first frame of the data; the rest lie before it.
int64_t framesInside(uint64_t position, uint64_t backwardStep, int32_t count) {
    // Mostly the whole run stays inside: checked without a division.
    if (static_cast<UnsignedWide>(backwardStep) * static_cast<uint32_t>(count - 1) <= position) return count;
    return static_cast<int64_t>(position / backwardStep) + 1;
}

// Mixes count frames with the given loops, sending frames whose position lies
// before the sample data through the clamped loop so that no read leaves the
// buffer.
void mixRun(const FrameLoops& loops, float* out, int32_t count, FrameRun* run, bool ramped) {
    const int64_t position = static_cast<int64_t>(run->position);
    const int64_t step = static_cast<int64_t>(run->step);
    int32_t head = 0;
    int32_t tail = 0;
    if (position < 0) {
        const int64_t before = step <= 0 ? count : (-position + step - 1) / step;
        head = before < count ? static_cast<int32_t>(before) : count;
    } else if (step < 0) {
        const int64_t inside = framesInside(static_cast<uint64_t>(position), static_cast<uint64_t>(-step), count);
        tail = inside < count ? count - static_cast<int32_t>(inside) : 0;
    }
    if (head == 0 && tail == 0) {
        if (ramped) loops.ramped(out, count, run);
        else loops.steady(out, count, run);
        return;
    }
    const float rampLeft = run->rampLeft;
    const float rampRight = run->rampRight;
    if (!ramped) run->rampLeft = run->rampRight = 0.0f;
    mixClampedFrames(out, head, run);
    const int32_t body = count - head - tail;
    if (ramped) loops.ramped(out + 2 * head, body, run);
    else loops.steady(out + 2 * head, body, run);
    mixClampedFrames(out + 2 * (head + body), tail, run);
    run->rampLeft = rampLeft;
    run->rampRight = rampRight;
}

// Mixes one span of count frames from the voice's position and stores the
// position (and, during a ramp, the applied levels) back. A span without a
// ramp whose levels are both 0 only moves the position: adding v x 0 leaves
// every float of a cleared span as it is (a sum with +0 or -0 never turns a
// float other than -0 into another, and a span cleared to +0 never holds -0).
void mixSpan(const FrameLoops& loops, Voice* voice, const Sample& sample, float* out, int32_t count,
             const RampPlan& ramp) {
    FrameRun run;
    run.data = sample.data;
    const uint64_t step = (uint64_t{voice->stepWhole} << 32) | voice->stepFraction;
    run.step = voice->direction == 1 ? step : 0 - step;
    run.position = static_cast<uint64_t>(voicePosition(*voice));
    if (ramp.frames > 0) {
        run.gainLeft = static_cast<float>(voice->currentLeft) * 0x1p-8f * LEVEL_TO_GAIN;
        run.gainRight = static_cast<float>(voice->currentRight) * 0x1p-8f * LEVEL_TO_GAIN;
    } else {
        run.gainLeft = static_cast<float>(voice->leftLevel) * LEVEL_TO_GAIN;
        run.gainRight = static_cast<float>(voice->rightLevel) * LEVEL_TO_GAIN;
    }
    run.rampLeft = ramp.stepLeft;
    run.rampRight = ramp.stepRight;
    if (count == 0) return;
    if (ramp.frames == 0 && voice->leftLevel == 0 && voice->rightLevel == 0)
        run.position += run.step * static_cast<uint32_t>(count);
    else mixRun(loops, out, count, &run, ramp.frames > 0);
    setVoicePosition(voice, static_cast<int64_t>(run.position));
    if (ramp.frames > 0) {
        voice->currentLeft = static_cast<int32_t>(std::nearbyint(run.gainLeft * 255.0f * 256.0f));
        voice->currentRight = static_cast<int32_t>(std::nearbyint(run.gainRight * 255.0f * 256.0f));
    }
}

// Ends the ramp bookkeeping of a span; returns true when the ramp ended before
// the span's planned end, so the voice goes on with a new span.
bool finishRamp(Voice* voice, const RampPlan& ramp, int32_t count, int32_t planned) {
    voice->rampFramesLeft = ramp.frames - count;
    if (voice->rampFramesLeft != 0) return false;
    voice->rampStepLeft = 0.0f;
    voice->rampStepRight = 0.0f;
    voice->currentLeft = voice->leftLevel * 256;
    voice->currentRight = voice->rightLevel * 256;
    return count < planned;
}

// n / d rounded up, for quotients below 2^50 and n, d below 2^62: the product
// of n and the rounded reciprocal of d is within a few parts in 2^53 of the
// quotient, so its whole part is off by at most one, which one integer step
// either way corrects.
uint64_t quotientRoundingUp(uint64_t n, uint64_t d, double reciprocal) {
    uint64_t quotient = static_cast<uint64_t>(static_cast<double>(static_cast<int64_t>(n)) * reciprocal);
    if (quotient * d > n) quotient -= 1;
    else if ((quotient + 1) * d <= n) quotient += 1;
    return quotient + (quotient * d != n ? 1 : 0);
}

// The position in which mixVoice's spans leave a voice after frames steady
// frames in a forward loop, found pass by pass instead of span by span, and
// whether they read only frames before the loop's end. Pass k ends at the
// first frame at or past k loop lengths from the start, where mixVoice wraps,
// provided that the look-ahead from where the pass begins counts the pass's
// frames, or one fewer (then a span of one frame reaches the end). Any other
// count (past the end: a read at the loop's end and a wrap one frame late) or
// a step out of the look-ahead's reach gives false.
bool followLoopPasses(const Voice& voice, const Sample& sample, int32_t frames, uint64_t* end) {
    const uint64_t start = static_cast<uint64_t>(voicePosition(voice));
    const uint64_t loopStart = uint64_t{sample.loopStart} << 32;
    const uint64_t loopLength = uint64_t{sample.loopLength} << 32;
    const uint64_t loopEnd = loopStart + loopLength;
    const uint64_t step = (uint64_t{voice.stepWhole} << 32) | voice.stepFraction;
    const uint64_t lookAheadStep = step >> 8;
    if (voicePosition(voice) < 0 || start < loopStart || start >= loopEnd) return false;
    if (lookAheadStep == 0 || step >= loopLength || sample.loopLength >= (1u << 23) || frames >= SPAN_LIMIT)
        return false;
    if (static_cast<UnsignedWide>(step) * static_cast<uint32_t>(frames) >= (UnsignedWide{1} << 61)) return false;
    const double perStep = 1.0 / static_cast<double>(static_cast<int64_t>(step));
    const double perLookAheadStep = 1.0 / static_cast<double>(static_cast<int64_t>(lookAheadStep));
    const uint64_t offset = start - loopStart;
    uint64_t passStart = 0;
    uint64_t passes = 0;
    for (;;) {
        const uint64_t passEnd = quotientRoundingUp((passes + 1) * loopLength - offset, step, perStep);
        if (passEnd > static_cast<uint64_t>(frames)) break;
        const uint64_t from = start + passStart * step - passes * loopLength;
        uint64_t counted = quotientRoundingUp((loopEnd - from) >> 8, lookAheadStep, perLookAheadStep);
        if (counted == 0) counted = 1;
        const uint64_t exact = passEnd - passStart;
        if (counted > exact || counted + 1 < exact) return false;
        passStart = passEnd;
        passes += 1;
    }
    *end = start + static_cast<uint64_t>(frames) * step - passes * loopLength;
    return true;
}

// Mixes a steady voice in a short forward loop in one run over the sample's
// loop repeats instead of one run per pass of the loop (a silent one only
// moves on), when followLoopPasses finds mixVoice's spans reading only frames
// before the loop's end and the run stays inside the repeats: every frame
// then reads and adds what it would. False, with nothing changed, otherwise.
bool mixAcrossLoopPasses(const Mixer& mixer, const FrameLoops& loops, Voice* voice, const Sample& sample,
                         float* out, int32_t frames) {
    if (voice->direction != 1 || sample.loopMode != LOOP_FORWARD || sample.data == nullptr) return false;
    const bool silent = voice->leftLevel == 0 && voice->rightLevel == 0;
    const uint64_t offset = static_cast<uint64_t>(voicePosition(*voice)) - (uint64_t{sample.loopStart} << 32);
    const uint64_t step = (uint64_t{voice->stepWhole} << 32) | voice->stepFraction;
    const UnsignedWide lastRead = offset + static_cast<UnsignedWide>(step) * static_cast<uint32_t>(frames - 1);
    if (!silent && (lastRead >> 32) + 1 >= LOOP_REPEAT_FRAMES) return false;
    Voice copy = *voice;
    uint64_t end = 0;
    // Levels settled and no ramp running: every span of the call is steady.
    if (setUpRamp(mixer, &copy).frames != 0 || !followLoopPasses(copy, sample, frames, &end)) return false;
    if (!silent) {
        FrameRun run;
        run.data = sample.loopRepeats;
        run.step = step;
        run.position = offset;
        run.gainLeft = static_cast<float>(voice->leftLevel) * LEVEL_TO_GAIN;
        run.gainRight = static_cast<float>(voice->rightLevel) * LEVEL_TO_GAIN;
        run.rampLeft = run.rampRight = 0.0f;
        loops.steady(out, frames, &run);
    }
    setVoicePosition(&copy, static_cast<int64_t>(end));
    *voice = copy;
    return true;
}

// Adds one voice into the span, span by span, until the frames are used up or
// the voice ends; in a short forward loop, many passes at once whenever the
// voice is steady (at the start, and once a ramp has ended).
void mixVoice(const Mixer& mixer, const FrameLoops& loops, Voice* voice, float* out, int32_t frames) {
    const Sample& sample = *voice->sample;
    if (sample.loopRepeats != nullptr && mixAcrossLoopPasses(mixer, loops, voice, sample, out, frames)) return;
    LookAheadStep step = lookAheadStep(*voice);
    while (frames > 0) {
        const SpanPlan plan = lookAhead(*voice, sample, frames, &step);
        const RampPlan ramp = setUpRamp(mixer, voice);
        int32_t count = plan.count;
        if (ramp.frames > 0) {
            voice->rampFramesLeft = ramp.frames;
            if (count > ramp.frames) count = ramp.frames;
        }
        mixSpan(loops, voice, sample, out, count, ramp);
        const bool rampCut = ramp.frames > 0 && finishRamp(voice, ramp, count, plan.count);
        if (plan.boundaryHit && !rampCut && !boundaryEvent(voice, sample)) return;
        out += 2 * count;
        frames -= count;
        const bool rampEnded = ramp.frames > 0 && voice->rampFramesLeft == 0;
        if (rampEnded && frames > 0 && sample.loopRepeats != nullptr &&
            mixAcrossLoopPasses(mixer, loops, voice, sample, out, frames))
            return;
    }
}

}  // namespace

void setMixerRate(Mixer* mixer, int32_t rate) {
    mixer->mixRate = rate;
    mixer->rampLength = static_cast<int32_t>(int64_t{rate} * 128 / 44100);
    // A rate too low for a ramp frame gives no ramps (and no infinite scale).
    mixer->rampScale = mixer->rampLength > 0 ? 1.0f / static_cast<float>(mixer->rampLength) : 0.0f;
}

// Every voice silent and free, numbered, with a step of exactly one frame.
void clearVoices(Mixer* mixer) {
    std::memset(mixer->voices, 0, sizeof mixer->voices);
    for (int i = 0; i < VOICE_COUNT; ++i) {
        mixer->voices[i].slot = i;
        mixer->voices[i].stepWhole = 1;
    }
}

void mixVoices(Mixer* mixer, float* span, int32_t frames) {
    if (frames <= 0 || span == nullptr) return;
    const FrameLoops& loops = activeFrameLoops();
    for (Voice& voice : mixer->voices)
        if (voice.sample != nullptr) mixVoice(*mixer, loops, &voice, span, frames);
}

}  // namespace zym::detail
