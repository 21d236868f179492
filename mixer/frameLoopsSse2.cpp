#include "mixer/frameLoopsSse2.h"

#if defined(__SSE2__)

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstring>

namespace zym::detail {

// Two frames a and b per pass. Their positions are stepped as integers, which
// give the frames to read; their fractions are stepped in a vector as the low
// mantissa bits of 2^20, where they read as doubles without a conversion.
// The integer conversions and t are exact, and each product and sum is
// rounded once, as in the plain loops.

namespace {

// Exponent bits of 2^20, whose last mantissa bit is worth 2^-32.
constexpr int64_t FRACTION_BIAS = 0x4130'0000'0000'0000;

// The two frames at and after the position's whole part, as 16-bit values in
// the low 32 bits.
inline __m128i loadFramePair(const int16_t* data, uint64_t position) {
    int32_t bits;
    std::memcpy(&bits, data + (position >> 32), sizeof bits);
    return _mm_cvtsi32_si128(bits);
}

// Lanes [2^20 + fraction of a x 2^-32, the same for b] as double bits; adding
// to the low 32 bits of a lane steps its fraction modulo 1.
inline __m128i biasedFractions(uint64_t a, uint64_t b) {
    return _mm_set_epi64x(FRACTION_BIAS | static_cast<uint32_t>(b), FRACTION_BIAS | static_cast<uint32_t>(a));
}

// Interpolated values [va, vb] from the frames s0a s1a s0b s1b and the
// biased fractions of a and b.
inline __m128d interpolatePair(__m128i frames, __m128i fractions) {
    // pmaddwd gives s0 (x [1, 0]) and s1 - s0 (x [-1, 1]) exactly.
    const __m128d s0 = _mm_cvtepi32_pd(_mm_madd_epi16(frames, _mm_set1_epi32(0x0000'0001)));
    const __m128d d = _mm_cvtepi32_pd(_mm_madd_epi16(frames, _mm_set1_epi32(0x0001'FFFF)));
    // t = the fraction with bit 0 cleared, x 2^-32: 2^20 taken off (exact).
    const __m128i cleared = _mm_and_si128(fractions, _mm_set1_epi64x(~int64_t{1}));
    const __m128d t = _mm_sub_pd(_mm_castsi128_pd(cleared), _mm_set1_pd(0x1p20));
    return _mm_add_pd(s0, _mm_mul_pd(t, d));
}

// One output frame's floats as doubles [left, right].
inline __m128d loadFrame(const float* out) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out))));
}

// Stores frames a and b, each [left, right] in doubles, as four floats.
inline void storeFrames(float* out, __m128d frameA, __m128d frameB) {
    _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(frameA), _mm_cvtpd_ps(frameB)));
}

// Constant gains: each pass adds [va, va] x [left, right] and [vb, vb] x
// [left, right] to the two output frames.
void mixSteadyFramesSse2(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t pairStep = 2 * run->step;
    uint64_t a = run->position;
    uint64_t b = a + run->step;
    const __m128d gains = _mm_setr_pd(run->gainLeft, run->gainRight);
    const __m128i fractionStep = _mm_set1_epi64x(static_cast<uint32_t>(pairStep));
    __m128i fractions = biasedFractions(a, b);
    for (int32_t pair = 0; pair < count >> 1; ++pair, out += 4) {
        const __m128d v = interpolatePair(_mm_unpacklo_epi32(loadFramePair(data, a), loadFramePair(data, b)),
                                          fractions);
        fractions = _mm_add_epi32(fractions, fractionStep);
        a += pairStep;
        b += pairStep;
        const __m128d frameA = _mm_add_pd(loadFrame(out), _mm_mul_pd(_mm_unpacklo_pd(v, v), gains));
        const __m128d frameB = _mm_add_pd(loadFrame(out + 2), _mm_mul_pd(_mm_unpackhi_pd(v, v), gains));
        storeFrames(out, frameA, frameB);
    }
    if (count & 1) {
        addFrame(out, interpolateFrame(data, a), run->gainLeft, run->gainRight);
        a += run->step;
    }
    run->position = a;
}

// Gains as floats [left, right, 0, 0], stepped once per frame in order; frame
// b uses the gains of a plus one step.
void mixRampedFramesSse2(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t pairStep = 2 * run->step;
    uint64_t a = run->position;
    uint64_t b = a + run->step;
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    const __m128i fractionStep = _mm_set1_epi64x(static_cast<uint32_t>(pairStep));
    __m128i fractions = biasedFractions(a, b);
    for (int32_t pair = 0; pair < count >> 1; ++pair, out += 4) {
        const __m128d v = interpolatePair(_mm_unpacklo_epi32(loadFramePair(data, a), loadFramePair(data, b)),
                                          fractions);
        fractions = _mm_add_epi32(fractions, fractionStep);
        a += pairStep;
        b += pairStep;
        const __m128 gainsB = _mm_add_ps(gains, ramp);
        const __m128d frameA = _mm_add_pd(loadFrame(out), _mm_mul_pd(_mm_unpacklo_pd(v, v), _mm_cvtps_pd(gains)));
        const __m128d frameB = _mm_add_pd(loadFrame(out + 2),
                                          _mm_mul_pd(_mm_unpackhi_pd(v, v), _mm_cvtps_pd(gainsB)));
        storeFrames(out, frameA, frameB);
        gains = _mm_add_ps(gainsB, ramp);
    }
    float gainLeft = _mm_cvtss_f32(gains);
    float gainRight = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, _MM_SHUFFLE(1, 1, 1, 1)));
    if (count & 1) {
        addFrame(out, interpolateFrame(data, a), gainLeft, gainRight);
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        a += run->step;
    }
    run->position = a;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

// The gains of two frames in a row as [left right left right]; with RAMPED
// the second is the first plus the ramp steps, and gains ([left right 0 0])
// moves on by two frames.
template <bool RAMPED>
inline __m128 nextTwoGains(__m128* gains, __m128 ramp) {
    if (!RAMPED) return _mm_movelh_ps(*gains, *gains);
    const __m128 gainsB = _mm_add_ps(*gains, ramp);
    const __m128 two = _mm_movelh_ps(*gains, gainsB);
    *gains = _mm_add_ps(gainsB, ramp);
    return two;
}

// Adds four frames' values (in order) times their gains to the output, in
// single precision: [v0 v0 v1 v1] and [v2 v2 v3 v3] times two frames' gains.
template <bool RAMPED>
inline void addFourValues(float* out, __m128 values, __m128* gains, __m128 ramp) {
    const __m128 first = _mm_mul_ps(_mm_unpacklo_ps(values, values), nextTwoGains<RAMPED>(gains, ramp));
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), first));
    const __m128 second = _mm_mul_ps(_mm_unpackhi_ps(values, values), nextTwoGains<RAMPED>(gains, ramp));
    _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), second));
}

// The last frames of a run one by one, with scalar gains from the vector
// ones, through value; stores the position and gains back.
template <typename Value>
inline void finishRun(float* out, int32_t count, FrameRun* run, uint64_t position, __m128 gains, Value value) {
    float gainLeft = _mm_cvtss_f32(gains);
    float gainRight = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, _MM_SHUFFLE(1, 1, 1, 1)));
    for (int32_t i = 0; i < count; ++i, out += 2) {
        addFrameSingle(out, value(position), gainLeft, gainRight);
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        position += run->step;
    }
    run->position = position;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

// The 32-bit fraction of a position, as the bits of a signed lane.
inline int32_t fractionBits(uint64_t position) {
    return static_cast<int32_t>(static_cast<uint32_t>(position));
}

// The Catmull-Rom values of four frames in a row, in single precision as the
// plain loop computes them: one row of four frames per position, turned into
// the columns a, b, c, d; c1, c2 and c3 (exact), then the polynomial in t.
inline __m128 cubicFour(const float* frames, uint64_t p, uint64_t step, __m128i fractions) {
    __m128 a = _mm_loadu_ps(frames + (p >> 32) - 1);
    __m128 b = _mm_loadu_ps(frames + ((p + step) >> 32) - 1);
    __m128 c = _mm_loadu_ps(frames + ((p + 2 * step) >> 32) - 1);
    __m128 d = _mm_loadu_ps(frames + ((p + 3 * step) >> 32) - 1);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 c1 = _mm_mul_ps(half, _mm_sub_ps(c, a));
    const __m128 c2 = _mm_sub_ps(_mm_add_ps(_mm_sub_ps(a, _mm_mul_ps(_mm_set1_ps(2.5f), b)),
                                            _mm_mul_ps(_mm_set1_ps(2.0f), c)),
                                 _mm_mul_ps(half, d));
    const __m128 c3 = _mm_add_ps(_mm_mul_ps(half, _mm_sub_ps(d, a)),
                                 _mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(b, c)));
    const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions, 8)), _mm_set1_ps(0x1p-24f));
    __m128 v = _mm_add_ps(c2, _mm_mul_ps(t, c3));
    v = _mm_add_ps(c1, _mm_mul_ps(t, v));
    return _mm_add_ps(b, _mm_mul_ps(t, v));
}

// Cubic interpolation, four frames per pass; with RAMPED the gains step once
// per frame, else they stay.
template <bool RAMPED>
void mixCubicFramesSse2(float* out, int32_t count, FrameRun* run) {
    const float* frames = run->frames;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    __m128i fractions = _mm_setr_epi32(fractionBits(position), fractionBits(position + step),
                                       fractionBits(position + 2 * step), fractionBits(position + 3 * step));
    const __m128i fractionStep = _mm_set1_epi32(fractionBits(4 * step));
    for (int32_t pass = 0; pass < count >> 2; ++pass, out += 8) {
        const __m128 v = cubicFour(frames, position, step, fractions);
        fractions = _mm_add_epi32(fractions, fractionStep);
        position += 4 * step;
        addFourValues<RAMPED>(out, v, &gains, ramp);
    }
    finishRun(out, count & 3, run, position, gains, [frames](uint64_t p) { return cubicFrame(frames, p); });
}

// The sinc value of one frame in lane 0, summed in the plain loop's order:
// the 16 products in four groups, l_j = p_j + p_(j+8), the pairs
// (l_0 + l_1) .. (l_6 + l_7), then the quads and their sum.
inline __m128 sincValue(const float* frames, uint64_t position, const SincPhase* phases) {
    const float* x = frames + (position >> 32) - SINC_REACH.before;
    const SincPhase& phase = sincPhaseAt(phases, position);
    const __m128 between = _mm_set1_ps(sincBetween(position));
    __m128 products[4];
    for (int g = 0; g < 4; ++g) {
        const __m128 weights = _mm_add_ps(_mm_load_ps(phase.weights + 4 * g),
                                          _mm_mul_ps(between, _mm_load_ps(phase.slopes + 4 * g)));
        products[g] = _mm_mul_ps(_mm_loadu_ps(x + 4 * g), weights);
    }
    const __m128 low = _mm_add_ps(products[0], products[2]);
    const __m128 high = _mm_add_ps(products[1], products[3]);
    const __m128 pairs = _mm_add_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)),
                                    _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128 quads = _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_add_ss(quads, _mm_movehl_ps(quads, quads));
}

// Sinc interpolation, four frames per pass; with RAMPED the gains step once
// per frame, else they stay.
template <bool RAMPED>
void mixSincFramesSse2(float* out, int32_t count, FrameRun* run) {
    const float* frames = run->frames;
    const SincPhase* phases = run->phases;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    for (int32_t pass = 0; pass < count >> 2; ++pass, out += 8) {
        const __m128 v0 = sincValue(frames, position, phases);
        const __m128 v1 = sincValue(frames, position + step, phases);
        const __m128 v2 = sincValue(frames, position + 2 * step, phases);
        const __m128 v3 = sincValue(frames, position + 3 * step, phases);
        position += 4 * step;
        const __m128 values = _mm_movelh_ps(_mm_unpacklo_ps(v0, v1), _mm_unpacklo_ps(v2, v3));
        addFourValues<RAMPED>(out, values, &gains, ramp);
    }
    finishRun(out, count & 3, run, position, gains,
              [frames, phases](uint64_t p) { return sincFrame(frames, p, phases); });
}

// Eight values per pass: clipped in floats first (a NaN becomes -32768, as
// maxps returns its second operand), so the rounding conversion and the
// saturating pack never see a value out of range.
void convertToPcm16Sse2(int16_t* out, const float* in, int64_t count) {
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i first = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(in + i), low), high));
        const __m128i second = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(in + i + 4), low), high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(first, second));
    }
    for (; i < count; ++i) out[i] = pcm16Value(in[i]);
}

// The two runs in turn, which adds each frame's values in the same order.
void mixRampedPairSse2(float* out, int32_t count, FrameRun* first, FrameRun* second) {
    mixRampedFramesSse2(out, count, first);
    mixRampedFramesSse2(out, count, second);
}

const FrameLoops loops = {
    {{mixNearestFrames<false>, mixNearestFrames<true>, nullptr},
     {mixSteadyFramesSse2, mixRampedFramesSse2, mixRampedPairSse2},
     {mixCubicFramesSse2<false>, mixCubicFramesSse2<true>, nullptr},
     {mixSincFramesSse2<false>, mixSincFramesSse2<true>, nullptr}},
    convertToPcm16Sse2,
};

}  // namespace

const FrameLoops* const sse2FrameLoops = &loops;

}  // namespace zym::detail

#else

namespace zym::detail {

const FrameLoops* const sse2FrameLoops = nullptr;

}  // namespace zym::detail

#endif
