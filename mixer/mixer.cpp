#include "mixer/mixer.h"

#include "mixer/frameLoops.h"
#include "mixer/loopEvents.h"
#include "mixer/mixerIsa.h"
#include "mixer/sincTable.h"
#include "mixer/voice.h"
#include "song/loopRepeats.h"
#include "song/paddedFrames.h"
#include "song/song.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace zym::detail {

namespace {

// For the steps of a voice's span loop, which is called from more than one
// place: kept in the loop's body, where the compiler would otherwise make
// calls of them.
#define ALWAYS_INLINE [[gnu::always_inline]] inline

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
ALWAYS_INLINE SpanPlan lookAhead(const Voice& voice, const Sample& sample, int32_t available,
                                 LookAheadStep* step) {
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

// True when setUpRamp would start no ramp: the applied levels' whole parts
// are the targets, and no ramp runs towards them (a running one towards
// other targets ends there).
ALWAYS_INLINE bool settledForGood(const Voice& voice) {
    if (voice.leftLevel != voice.currentLeft >> 8 || voice.rightLevel != voice.currentRight >> 8) return false;
    return voice.rampFramesLeft == 0 || voice.leftLevel != voice.latchedLeft ||
           voice.rightLevel != voice.latchedRight;
}

// What setUpRamp records for a voice that settledForGood finds settled.
ALWAYS_INLINE void settleRamp(Voice* voice) {
    voice->latchedLeft = voice->leftLevel;
    voice->latchedRight = voice->rightLevel;
    voice->rampStepLeft = voice->rampStepRight = 0.0f;
    voice->rampFramesLeft = 0;
}

// Continues the running ramp, or latches new targets and starts a ramp from
// the applied levels when a target differs from their whole part.
ALWAYS_INLINE RampPlan setUpRamp(const Mixer& mixer, Voice* voice) {
    if (voice->rampFramesLeft != 0 && voice->leftLevel == voice->latchedLeft &&
        voice->rightLevel == voice->latchedRight)
        return {voice->rampFramesLeft, voice->rampStepLeft, voice->rampStepRight};
    // Mostly the levels have settled on their targets: nothing to compute.
    if (settledForGood(*voice)) {
        settleRamp(voice);
        return {0, 0.0f, 0.0f};
    }
    voice->latchedLeft = voice->leftLevel;
    voice->latchedRight = voice->rightLevel;
    const int32_t deltaLeft = voice->leftLevel - (voice->currentLeft >> 8);
    const int32_t deltaRight = voice->rightLevel - (voice->currentRight >> 8);
    voice->rampStepLeft = static_cast<float>(deltaLeft) * LEVEL_TO_GAIN * mixer.rampScale;
    voice->rampStepRight = static_cast<float>(deltaRight) * LEVEL_TO_GAIN * mixer.rampScale;
    return {mixer.rampLength, voice->rampStepLeft, voice->rampStepRight};
}

// Frees a detached voice that is silent for good (levels 0, no ramp to
// come), as a sample's end frees it; true when it did. Such a voice adds
// nothing to any frame and nothing reads it again.
bool letGo(Voice* voice) {
    if (voice->detached == 0 || voice->leftLevel != 0 || voice->rightLevel != 0 || !settledForGood(*voice))
        return false;
    voice->sample = nullptr;
    voice->positionWhole = 0;
    voice->positionFraction = 0;
    return true;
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
    const InterpolationLoops& linear = loops.interpolations[static_cast<int>(InterpolationMode::LINEAR)];
    if (head == 0 && tail == 0) {
        if (ramped) linear.ramped(out, count, run);
        else linear.steady(out, count, run);
        return;
    }
    const float rampLeft = run->rampLeft;
    const float rampRight = run->rampRight;
    if (!ramped) run->rampLeft = run->rampRight = 0.0f;
    mixClampedFrames(out, head, run);
    const int32_t body = count - head - tail;
    if (ramped) linear.ramped(out + 2 * head, body, run);
    else linear.steady(out + 2 * head, body, run);
    mixClampedFrames(out + 2 * (head + body), tail, run);
    run->rampLeft = rampLeft;
    run->rampRight = rampRight;
}

// Where a padded view's buffer lies: its frames and the frame number of its
// first one, and how many it holds (no buffer: none).
struct PaddedView {
    const float* frames;
    bool loop;  // the loop view, else the note view
    int64_t first;
    int64_t size;
};

// The view the voice reads: the loop view once it has been round its loop
// (or moves backward, which only a turn makes it do) while it lies in the
// loop, else the note view.
PaddedView viewFor(const Voice& voice, const Sample& sample) {
    const int64_t loopStart = sample.loopStart;
    const int64_t loopEnd = loopStart + sample.loopLength;
    const uint32_t loopFrames = loopViewFrames(sample);
    const bool roundTheLoop = voice.direction != 1 || voice.looped != 0;
    if (loopFrames > 0 && roundTheLoop && voice.positionWhole >= loopStart - 1 && voice.positionWhole <= loopEnd)
        return {sample.paddedLoop, true, loopStart - PADDING_FRAMES, sample.paddedLoop ? loopFrames : 0};
    const int64_t noteFrames = int64_t{sample.length} + 2 * PADDING_FRAMES;
    return {sample.paddedFrames, false, -int64_t{PADDING_FRAMES}, sample.paddedFrames ? noteFrames : 0};
}

FrameReach reachOf(InterpolationMode mode) {
    switch (mode) {
    case InterpolationMode::NEAREST: return NEAREST_REACH;
    case InterpolationMode::CUBIC: return CUBIC_REACH;
    default: return SINC_REACH;
    }
}

// True when every frame the count frames of the run read lies in the view's
// buffer; the run's position is still the voice's.
bool readsInside(const PaddedView& view, const FrameRun& run, int32_t count, FrameReach reach) {
    __extension__ typedef __int128 Wide;
    const Wide first = static_cast<int64_t>(run.position);
    const Wide last = first + Wide{static_cast<int64_t>(run.step)} * (count - 1);
    const Wide low = (first < last ? first : last) >> 32;
    const Wide high = (first < last ? last : first) >> 32;
    return low - reach.before >= view.first && high + reach.after < view.first + view.size;
}

// The value of an interpolation at the position from the frames gathered
// around it by the view's frame function, as the loops compute it there.
float gatheredValue(InterpolationMode mode, const PaddedView& view, const Sample& sample, const FrameRun& run) {
    const FrameReach reach = reachOf(mode);
    const int64_t whole = static_cast<int64_t>(run.position) >> 32;
    float frames[SINC_TAPS];
    for (int32_t j = 0; j <= reach.before + reach.after; ++j) {
        const int64_t n = whole - reach.before + j;
        frames[j] = view.loop ? loopViewFrame(sample, n) : noteViewFrame(sample, n);
    }
    const uint64_t local = (uint64_t{static_cast<uint32_t>(reach.before)} << 32) |
                           static_cast<uint32_t>(run.position);
    switch (mode) {
    case InterpolationMode::NEAREST: return nearestFrame(frames, local);
    case InterpolationMode::CUBIC: return cubicFrame(frames, local);
    default: return sincFrame(frames, local, run.phases);
    }
}

// Mixes count frames of a view frame by frame through the view's frame
// function: for a sample without padded views (they are made when an
// interpolation that reads them is chosen, and a sample whose views could
// not be made keeps none), and for a run some of whose reads would leave the
// buffer, which no voice that the sequencer and the mixer move makes (a
// guard against a voice put anywhere by other code).
void mixGathered(InterpolationMode mode, const PaddedView& view, const Sample& sample, float* out, int32_t count,
                 FrameRun* run) {
    for (int32_t i = 0; i < count; ++i, out += 2) {
        addFrameSingle(out, gatheredValue(mode, view, sample, *run), run->gainLeft, run->gainRight);
        run->gainLeft += run->rampLeft;
        run->gainRight += run->rampRight;
        run->position += run->step;
    }
}

// Mixes count frames with an interpolation over a padded view: the voice's
// view, read by the instruction set's loop where every read lies in its
// buffer.
void mixViewRun(const FrameLoops& loops, InterpolationMode mode, const Voice& voice, const Sample& sample,
                float* out, int32_t count, FrameRun* run, bool ramped) {
    const PaddedView view = viewFor(voice, sample);
    if (!readsInside(view, *run, count, reachOf(mode))) {
        mixGathered(mode, view, sample, out, count, run);
        return;
    }
    const uint64_t origin = static_cast<uint64_t>(view.first) << 32;
    run->frames = view.frames;
    run->position -= origin;
    const InterpolationLoops& chosen = loops.interpolations[static_cast<int>(mode)];
    if (ramped) chosen.ramped(out, count, run);
    else chosen.steady(out, count, run);
    run->position += origin;
}

// The run of a span of the voice: its data, position, step, and gains (the
// applied levels and the ramp's steps during a ramp, else the targets).
ALWAYS_INLINE FrameRun spanRun(const Voice& voice, const Sample& sample, const RampPlan& ramp) {
    FrameRun run{};
    run.data = sample.data;
    const uint64_t step = voiceStep(voice);
    run.step = voice.direction == 1 ? step : 0 - step;
    run.position = static_cast<uint64_t>(voicePosition(voice));
    if (ramp.frames > 0) {
        run.gainLeft = static_cast<float>(voice.currentLeft) * 0x1p-8f * LEVEL_TO_GAIN;
        run.gainRight = static_cast<float>(voice.currentRight) * 0x1p-8f * LEVEL_TO_GAIN;
    } else {
        run.gainLeft = static_cast<float>(voice.leftLevel) * LEVEL_TO_GAIN;
        run.gainRight = static_cast<float>(voice.rightLevel) * LEVEL_TO_GAIN;
    }
    run.rampLeft = ramp.stepLeft;
    run.rampRight = ramp.stepRight;
    return run;
}

// Stores where a mixed run left the voice: its position and, during a ramp,
// the applied levels.
ALWAYS_INLINE void storeRunEnd(Voice* voice, const FrameRun& run, const RampPlan& ramp) {
    setVoicePosition(voice, static_cast<int64_t>(run.position));
    if (ramp.frames > 0) {
        voice->currentLeft = static_cast<int32_t>(std::nearbyint(run.gainLeft * 255.0f * 256.0f));
        voice->currentRight = static_cast<int32_t>(std::nearbyint(run.gainRight * 255.0f * 256.0f));
    }
}

// Mixes one span of count frames from the voice's position and stores the
// position (and, during a ramp, the applied levels) back. A span without a
// ramp whose levels are both 0 only moves the position: adding v x 0 leaves
// every float of a cleared span as it is (a sum with +0 or -0 never turns a
// float other than -0 into another, and a span cleared to +0 never holds -0).
ALWAYS_INLINE void mixSpan(const FrameLoops& loops, InterpolationMode mode, Voice* voice, const Sample& sample,
                           float* out, int32_t count, const RampPlan& ramp) {
    if (count == 0) return;
    if (ramp.frames == 0 && voice->leftLevel == 0 && voice->rightLevel == 0) {
        const uint64_t step = voiceStep(*voice);
        const uint64_t moved = (voice->direction == 1 ? step : 0 - step) * static_cast<uint32_t>(count);
        setVoicePosition(voice, static_cast<int64_t>(static_cast<uint64_t>(voicePosition(*voice)) + moved));
        return;
    }
    FrameRun run = spanRun(*voice, sample, ramp);
    if (mode == InterpolationMode::LINEAR) {
        mixRun(loops, out, count, &run, ramp.frames > 0);
    } else {
        const uint64_t step = voiceStep(*voice);
        run.phases = mode == InterpolationMode::SINC ? sincPhasesFor(step) : nullptr;
        mixViewRun(loops, mode, *voice, sample, out, count, &run, ramp.frames > 0);
    }
    storeRunEnd(voice, run, ramp);
}

// Ends the ramp bookkeeping of a span; returns true when the ramp ended before
// the span's planned end, so the voice goes on with a new span.
ALWAYS_INLINE bool finishRamp(Voice* voice, const RampPlan& ramp, int32_t count, int32_t planned) {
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

// True when the look-ahead from a pass's start, length frames short of the
// loop's end (32.32), counts the pass's exact frames or one fewer (then a
// span of one frame reaches the end); any other count (past the end: a read
// at the loop's end and a wrap one frame late) gives false.
// perLookAheadStep is the reciprocal of lookAheadStep.
bool lookAheadAgrees(uint64_t length, uint64_t exact, uint64_t lookAheadStep, double perLookAheadStep) {
    uint64_t counted = quotientRoundingUp(length >> 8, lookAheadStep, perLookAheadStep);
    if (counted == 0) counted = 1;
    return counted <= exact && counted + 1 >= exact;
}

// The position in which mixVoice's spans leave a voice after frames steady
// frames in a forward loop, found pass by pass instead of span by span, the
// passes (the wraps on the way), and whether they read only frames before the
// loop's end. Pass k ends at the first frame at or past k loop lengths from
// the start, where mixVoice wraps, provided that the look-ahead agrees
// (lookAheadAgrees); a step out of the look-ahead's reach gives false.
//
// Each pass's frames and the offset into the loop after its wrap follow from
// the last one's without a division: with the loop L = q x step + m, a pass
// from offset o (below the step) takes q frames when o >= m, else q + 1. The
// look-ahead drops the step's low 8 bits (s0) and the distance's, which
// can only make it count more: not more than the exact frames n of a pass
// whose wrap leaves an offset of at least n x s0. Only the other passes are
// counted again as the look-ahead counts them.
bool followLoopPasses(const Voice& voice, const Sample& sample, int32_t frames, uint64_t* end, uint64_t* wraps) {
    const uint64_t start = static_cast<uint64_t>(voicePosition(voice));
    const uint64_t loopStart = uint64_t{sample.loopStart} << 32;
    const uint64_t loopLength = uint64_t{sample.loopLength} << 32;
    const uint64_t step = voiceStep(voice);
    const uint64_t lookAheadStep = step >> 8;
    if (voicePosition(voice) < 0 || start < loopStart || start >= loopStart + loopLength) return false;
    if (lookAheadStep == 0 || step >= loopLength || sample.loopLength >= (1u << 23) || frames >= SPAN_LIMIT)
        return false;
    if (static_cast<UnsignedWide>(step) * static_cast<uint32_t>(frames) >= (UnsignedWide{1} << 61)) return false;
    const uint64_t q = loopLength / step;
    const uint64_t m = loopLength - q * step;
    const uint64_t dropped = step & 0xFF;
    const double perLookAheadStep = 1.0 / static_cast<double>(static_cast<int64_t>(lookAheadStep));
    uint64_t offset = start - loopStart;
    uint64_t exact = quotientRoundingUp(loopLength - offset, step, 1.0 / static_cast<double>(step));
    uint64_t done = 0;
    uint64_t passes = 0;
    while (done + exact <= static_cast<uint64_t>(frames)) {
        const uint64_t next = offset + exact * step - loopLength;
        if (next < exact * dropped &&
            !lookAheadAgrees(loopLength - offset, exact, lookAheadStep, perLookAheadStep))
            return false;
        done += exact;
        passes += 1;
        offset = next;
        exact = offset >= m ? q : q + 1;
    }
    *end = loopStart + offset + (static_cast<uint64_t>(frames) - done) * step;
    *wraps = passes;
    return true;
}

// True when a run of frames steady frames from offset (32.32, from the loop's
// start) reads only frames that the loop repeats hold (linear) or that the
// loop view holds as mixVoice's spans would read them: a voice that has not
// been round its loop yet reads the note view, which before the loop's start
// holds the sample's own frames.
bool repeatsHoldRun(InterpolationMode mode, const Voice& voice, const Sample& sample, uint64_t offset,
                    int32_t frames) {
    const uint64_t step = voiceStep(voice);
    const UnsignedWide lastRead = offset + static_cast<UnsignedWide>(step) * static_cast<uint32_t>(frames - 1);
    if (mode == InterpolationMode::LINEAR) return (lastRead >> 32) + 1 < LOOP_REPEAT_FRAMES;
    const FrameReach reach = reachOf(mode);
    if (sample.paddedLoop == nullptr || loopViewFrames(sample) != LOOP_REPEAT_FRAMES + 2 * PADDING_FRAMES)
        return false;
    if (voice.looped == 0 && (offset >> 32) < static_cast<uint64_t>(reach.before)) return false;
    return (lastRead >> 32) + static_cast<uint32_t>(reach.after) < LOOP_REPEAT_FRAMES + PADDING_FRAMES;
}

// Mixes a steady voice in a short forward loop in one run over the sample's
// loop repeats (or its loop view) instead of one run per pass of the loop (a
// silent one only moves on), when followLoopPasses finds mixVoice's spans
// reading only frames before the loop's end and the run stays inside the
// repeats: every frame then reads and adds what it would. False, with nothing
// changed, otherwise.
bool mixAcrossLoopPasses(const Mixer& mixer, const FrameLoops& loops, Voice* voice, const Sample& sample,
                         float* out, int32_t frames) {
    if (voice->direction != 1 || sample.loopMode != LOOP_FORWARD || sample.data == nullptr) return false;
    const InterpolationMode mode = mixer.interpolation;
    const bool silent = voice->leftLevel == 0 && voice->rightLevel == 0;
    const uint64_t offset = static_cast<uint64_t>(voicePosition(*voice)) - (uint64_t{sample.loopStart} << 32);
    const uint64_t step = voiceStep(*voice);
    if (!silent && !repeatsHoldRun(mode, *voice, sample, offset, frames)) return false;
    uint64_t end = 0;
    uint64_t wraps = 0;
    // Levels settled and no ramp running: every span of the call is steady.
    if (!settledForGood(*voice) || !followLoopPasses(*voice, sample, frames, &end, &wraps)) return false;
    settleRamp(voice);
    if (!silent) {
        FrameRun run{};
        run.step = step;
        run.gainLeft = static_cast<float>(voice->leftLevel) * LEVEL_TO_GAIN;
        run.gainRight = static_cast<float>(voice->rightLevel) * LEVEL_TO_GAIN;
        run.rampLeft = run.rampRight = 0.0f;
        if (mode == InterpolationMode::LINEAR) {
            run.data = sample.loopRepeats;
            run.position = offset;
        } else {
            run.frames = sample.paddedLoop;
            run.position = offset + (uint64_t{PADDING_FRAMES} << 32);
            run.phases = mode == InterpolationMode::SINC ? sincPhasesFor(step) : nullptr;
        }
        loops.interpolations[static_cast<int>(mode)].steady(out, frames, &run);
    }
    setVoicePosition(voice, static_cast<int64_t>(end));
    if (wraps > 0) voice->looped = 1;
    return true;
}

// The next span of a voice: how far it may go, its ramp, and the frames it
// mixes (no further than the ramp).
struct NextSpan {
    SpanPlan plan;
    RampPlan ramp;
    int32_t count;
};

// Sets up the ramp of the voice's next span, whose plan is given, and
// returns the frames the span mixes.
ALWAYS_INLINE int32_t spanFrames(const Mixer& mixer, Voice* voice, const SpanPlan& plan, RampPlan* ramp) {
    *ramp = setUpRamp(mixer, voice);
    if (ramp->frames == 0) return plan.count;
    voice->rampFramesLeft = ramp->frames;
    return plan.count < ramp->frames ? plan.count : ramp->frames;
}

// Ends a mixed span of count frames: the ramp's bookkeeping, then the
// boundary's event, and moves out and frames past it; once a ramp has ended,
// many passes of a short forward loop at once when the voice is steady.
// False when the voice has nothing more to mix in this call (it ended, or it
// is mixed to the end).
ALWAYS_INLINE bool finishSpan(const Mixer& mixer, const FrameLoops& loops, Voice* voice, const Sample& sample,
                              const SpanPlan& plan, const RampPlan& ramp, int32_t count, float** out,
                              int32_t* frames) {
    const bool rampCut = ramp.frames > 0 && finishRamp(voice, ramp, count, plan.count);
    if (plan.boundaryHit && !rampCut && !boundaryEvent(voice, sample)) return false;
    *out += 2 * count;
    *frames -= count;
    const bool rampEnded = ramp.frames > 0 && voice->rampFramesLeft == 0;
    return !(rampEnded && *frames > 0 && sample.loopRepeats != nullptr &&
             mixAcrossLoopPasses(mixer, loops, voice, sample, *out, *frames));
}

// Adds the voice into the span, span by span, until the frames are used up or
// the voice ends.
void mixSpans(const Mixer& mixer, const FrameLoops& loops, Voice* voice, float* out, int32_t frames,
              LookAheadStep step) {
    const Sample& sample = *voice->sample;
    while (frames > 0) {
        const SpanPlan plan = lookAhead(*voice, sample, frames, &step);
        RampPlan ramp;
        const int32_t count = spanFrames(mixer, voice, plan, &ramp);
        mixSpan(loops, mixer.interpolation, voice, sample, out, count, ramp);
        if (!finishSpan(mixer, loops, voice, sample, plan, ramp, count, &out, &frames)) return;
    }
}

// Adds one voice into the span; in a short forward loop, many passes at once
// whenever the voice is steady (at the start, and once a ramp has ended).
void mixVoice(const Mixer& mixer, const FrameLoops& loops, Voice* voice, float* out, int32_t frames) {
    const Sample& sample = *voice->sample;
    if (sample.loopRepeats != nullptr && mixAcrossLoopPasses(mixer, loops, voice, sample, out, frames)) return;
    mixSpans(mixer, loops, voice, out, frames, lookAheadStep(*voice));
}

// A voice whose call begins with a ramp, its first span planned but not yet
// mixed.
struct RampStart {
    Voice* voice;
    NextSpan span;
    LookAheadStep step;
    bool pairable;  // the span's frames can be mixed beside another voice's
};

// Plans the first span of a voice with linear interpolation that begins the
// call with a ramp (mixVoice would plan the same span: no steady start, so
// no loop passes at once); false, with nothing changed, for any other voice.
// The span is pairable when its frames all read inside the sample data.
bool planRampStart(const Mixer& mixer, Voice* voice, int32_t frames, RampStart* start) {
    if (mixer.interpolation != InterpolationMode::LINEAR || settledForGood(*voice)) return false;
    const Sample& sample = *voice->sample;
    start->voice = voice;
    start->step = lookAheadStep(*voice);
    start->span.plan = lookAhead(*voice, sample, frames, &start->step);
    start->span.count = spanFrames(mixer, voice, start->span.plan, &start->span.ramp);
    const int32_t count = start->span.count;
    const int64_t position = voicePosition(*voice);
    const uint64_t step = voiceStep(*voice);
    start->pairable = count > 0 && position >= 0 &&
                      (voice->direction == 1 ||
                       framesInside(static_cast<uint64_t>(position), step, count) >= count);
    return true;
}

// Mixes a planned first span and the rest of the call after it.
void mixFromRampStart(const Mixer& mixer, const FrameLoops& loops, RampStart start, float* out, int32_t frames) {
    Voice* voice = start.voice;
    const Sample& sample = *voice->sample;
    mixSpan(loops, mixer.interpolation, voice, sample, out, start.span.count, start.span.ramp);
    if (finishSpan(mixer, loops, voice, sample, start.span.plan, start.span.ramp, start.span.count, &out, &frames))
        mixSpans(mixer, loops, voice, out, frames, start.step);
}

// Mixes the first spans of two voices, of the same frames and pairable,
// with the ramped pair loop (the first voice's frame, then the second's, as
// mixing them in turn adds them), then the rest of each voice's call.
void mixRampPair(const Mixer& mixer, const FrameLoops& loops, RampStart first, RampStart second, float* out,
                 int32_t frames) {
    FrameRun firstRun = spanRun(*first.voice, *first.voice->sample, first.span.ramp);
    FrameRun secondRun = spanRun(*second.voice, *second.voice->sample, second.span.ramp);
    loops.interpolations[static_cast<int>(InterpolationMode::LINEAR)].rampedPair(out, first.span.count, &firstRun,
                                                                                 &secondRun);
    for (const auto& [start, run] : {std::pair{first, firstRun}, std::pair{second, secondRun}}) {
        Voice* voice = start.voice;
        const Sample& sample = *voice->sample;
        storeRunEnd(voice, run, start.span.ramp);
        float* rest = out;
        int32_t left = frames;
        if (finishSpan(mixer, loops, voice, sample, start.span.plan, start.span.ramp, start.span.count, &rest,
                       &left))
            mixSpans(mixer, loops, voice, rest, left, start.step);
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

// Voices are added in slot order, each frame of the span taking the voices'
// values one after another. Where two voices that follow one another both
// begin the call with a ramp of the same frames, those frames are mixed by
// one loop that steps both voices' gains together: each voice's gains take
// the same additions as alone, and each frame the same sums in the same
// order, while the additions of the two voices' gains overlap.
void mixVoices(Mixer* mixer, float* span, int32_t frames) {
    if (frames <= 0 || span == nullptr) return;
    const FrameLoops& loops = activeFrameLoops();
    RampStart held{};
    bool holding = false;
    // The sounding voices, listed without a branch per slot (which voices
    // sound follows no pattern a branch predictor could learn).
    int32_t sounding[VOICE_COUNT];
    int32_t count = 0;
    for (int32_t slot = 0; slot < VOICE_COUNT; ++slot) {
        sounding[count] = slot;
        count += mixer->voices[slot].sample != nullptr ? 1 : 0;
    }
    for (int32_t k = 0; k < count; ++k) {
        Voice& voice = mixer->voices[sounding[k]];
        if (letGo(&voice)) continue;
        RampStart start;
        const bool ramps = planRampStart(*mixer, &voice, frames, &start);
        if (holding && ramps && start.pairable && start.span.count == held.span.count) {
            mixRampPair(*mixer, loops, held, start, span, frames);
            holding = false;
            continue;
        }
        if (holding) mixFromRampStart(*mixer, loops, held, span, frames);
        holding = ramps && start.pairable;
        if (holding) held = start;
        else if (ramps) mixFromRampStart(*mixer, loops, start, span, frames);
        else mixVoice(*mixer, loops, &voice, span, frames);
    }
    if (holding) mixFromRampStart(*mixer, loops, held, span, frames);
}

}  // namespace zym::detail
