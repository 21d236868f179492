#include "mixer/frameLoopsSse2.h"

#if defined(__SSE2__)

#include <emmintrin.h>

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

const FrameLoops loops = {
    {scalarFrameLoops.interpolations[0],
     {mixSteadyFramesSse2, mixRampedFramesSse2},
     scalarFrameLoops.interpolations[2],
     scalarFrameLoops.interpolations[3]},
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
