#include "mixer/frameLoopsAvx2.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

namespace zym::detail {

// Four frames 0..3 per pass, held in the lanes of 256-bit vectors in the
// order 0, 2 | 1, 3, so that unpacking a vector of values with itself gives
// [v0 v0 | v1 v1] and [v2 v2 | v3 v3]: the layout of frames 0, 1 and 2, 3 in
// the output. Positions are stepped as integers, which give the frames to
// read; fractions are stepped in a vector as the low mantissa bits of 2^20,
// where they read as doubles without a conversion (the ramped loop) or give
// the integer factor of an exact integer interpolation (the steady loop). The
// interpolation is exact either way, and each product and sum is rounded once,
// as in the plain loops. Every function here is compiled for AVX2 and runs
// only where the processor has it.
#define AVX2_CODE __attribute__((target("avx2")))
// The same for the helpers of the loops below, always inlined into them.
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace {

// Exponent bits of 2^20, whose last mantissa bit is worth 2^-32.
constexpr int64_t FRACTION_BIAS = 0x4130'0000'0000'0000;

// Positions of four frames in a row from a first one.
struct FourPositions {
    uint64_t p0, p1, p2, p3;
};

// The frame pairs (s0 s1, 16 bits each) at the four positions, in lane order
// 0, 2, 1, 3.
AVX2_CODE inline __m128i loadFramePairs(const int16_t* data, const FourPositions& at) {
    int32_t pairs[4];
    std::memcpy(&pairs[0], data + (at.p0 >> 32), 4);
    std::memcpy(&pairs[1], data + (at.p2 >> 32), 4);
    std::memcpy(&pairs[2], data + (at.p1 >> 32), 4);
    std::memcpy(&pairs[3], data + (at.p3 >> 32), 4);
    const __m128i low = _mm_unpacklo_epi32(_mm_cvtsi32_si128(pairs[0]), _mm_cvtsi32_si128(pairs[1]));
    const __m128i high = _mm_unpacklo_epi32(_mm_cvtsi32_si128(pairs[2]), _mm_cvtsi32_si128(pairs[3]));
    return _mm_unpacklo_epi64(low, high);
}

// Lanes 2^20 + fraction x 2^-32 of the four positions as double bits, in
// lane order 0, 2, 1, 3; adding to the low 32 bits of a lane steps its
// fraction modulo 1.
AVX2_CODE inline __m256i biasedFractions(const FourPositions& at) {
    return _mm256_setr_epi64x(FRACTION_BIAS | static_cast<uint32_t>(at.p0),
                              FRACTION_BIAS | static_cast<uint32_t>(at.p2),
                              FRACTION_BIAS | static_cast<uint32_t>(at.p1),
                              FRACTION_BIAS | static_cast<uint32_t>(at.p3));
}

// Interpolated values [v0 v2 | v1 v3] from the frame pairs and the biased
// fractions, both in lane order 0, 2, 1, 3.
AVX2_CODE inline __m256d interpolateFour(__m128i pairs, __m256i fractions) {
    // pmaddwd gives s0 (x [1, 0]) and s1 - s0 (x [-1, 1]) exactly.
    const __m256d s0 = _mm256_cvtepi32_pd(_mm_madd_epi16(pairs, _mm_set1_epi32(0x0000'0001)));
    const __m256d d = _mm256_cvtepi32_pd(_mm_madd_epi16(pairs, _mm_set1_epi32(0x0001'FFFF)));
    // t = the fraction with bit 0 cleared, x 2^-32: 2^20 taken off (exact).
    const __m256i cleared = _mm256_and_si256(fractions, _mm256_set1_epi64x(~int64_t{1}));
    const __m256d t = _mm256_sub_pd(_mm256_castsi256_pd(cleared), _mm256_set1_pd(0x1p20));
    return _mm256_add_pd(s0, _mm256_mul_pd(t, d));
}

// Adds [v v | v' v'] x gains to the two output frames at out; gains holds
// [left right | left right] for the two frames.
AVX2_CODE inline void addTwoFrames(float* out, __m256d values, __m256d gains) {
    const __m256d sums = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(out)), _mm256_mul_pd(values, gains));
    _mm_storeu_ps(out, _mm256_cvtpd_ps(sums));
}

// Moves the four positions on by four frames.
AVX2_CODE inline void advance(FourPositions* at, uint64_t fourSteps) {
    at->p0 += fourSteps;
    at->p1 += fourSteps;
    at->p2 += fourSteps;
    at->p3 += fourSteps;
}

// The frame pairs at the four positions, one in the low half of each 64-bit
// lane (the high half 0), in lane order 0, 2, 1, 3.
AVX2_CODE inline __m256i loadFramePairLanes(const int16_t* data, const FourPositions& at) {
    int32_t pairs[4];
    std::memcpy(&pairs[0], data + (at.p0 >> 32), 4);
    std::memcpy(&pairs[1], data + (at.p2 >> 32), 4);
    std::memcpy(&pairs[2], data + (at.p1 >> 32), 4);
    std::memcpy(&pairs[3], data + (at.p3 >> 32), 4);
    const __m128i low = _mm_unpacklo_epi64(_mm_cvtsi32_si128(pairs[0]), _mm_cvtsi32_si128(pairs[1]));
    const __m128i high = _mm_unpacklo_epi64(_mm_cvtsi32_si128(pairs[2]), _mm_cvtsi32_si128(pairs[3]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// 2^32 v of the four frames as doubles [0 2 | 1 3], from the pair lanes and
// the fractions (in the low half of each lane). With k the top 31 bits of the
// fraction, s0 + t x (s1 - s0) is (s0 x 2^31 + k x (s1 - s0)) x 2^-31: the
// product and the sum of the plain loops are exact, since the integer stays
// below 2^49. So the integer s0 x 2^32 + k x 2(s1 - s0) is formed exactly
// (pmuldq) and read as a double by adding it to the bits of 1.5 x 2^52 and
// taking that double off, which is exact below 2^51.
AVX2_CODE inline __m256d scaledInterpolateFour(__m256i pairLanes, __m256i fractions) {
    const __m256i twiceDifference = _mm256_madd_epi16(pairLanes, _mm256_set1_epi64x(0x0002'FFFE));
    const __m256i first = _mm256_slli_epi64(_mm256_madd_epi16(pairLanes, _mm256_set1_epi64x(0x0000'0001)), 32);
    const __m256i product = _mm256_mul_epi32(_mm256_srli_epi32(fractions, 1), twiceDifference);
    const __m256i biased = _mm256_add_epi64(_mm256_add_epi64(first, product),
                                            _mm256_set1_epi64x(0x4338'0000'0000'0000));
    return _mm256_sub_pd(_mm256_castsi256_pd(biased), _mm256_set1_pd(0x1.8p52));
}

// 2^32 v of the four frames at the positions, as scaledInterpolateFour gives
// them; moves the positions and fractions on by four frames.
AVX2_CODE inline __m256d nextFourValues(const int16_t* data, FourPositions* at, __m256i* fractions,
                                        uint64_t step) {
    const __m256d v = scaledInterpolateFour(loadFramePairLanes(data, *at), *fractions);
    *fractions = _mm256_add_epi32(*fractions, _mm256_set1_epi64x(static_cast<uint32_t>(4 * step)));
    advance(at, 4 * step);
    return v;
}

// Adds four frames' 2^32 v [0 2 | 1 3] with the gains [left right left right]
// taken 2^-32 times (exact), so that each product rounds as v x gain.
AVX2_CODE inline void addFourFrames(float* out, __m256d v, __m256d gains) {
    addTwoFrames(out, _mm256_unpacklo_pd(v, v), gains);
    addTwoFrames(out + 4, _mm256_unpackhi_pd(v, v), gains);
}

// Constant gains, eight frames per pass (both fours read before either is
// added, which the processor overlaps better), then four, then the last one
// to three one by one.
AVX2_CODE void mixSteadyFramesAvx2(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t step = run->step;
    FourPositions at = {run->position, run->position + step, run->position + 2 * step, run->position + 3 * step};
    const __m256d gains = _mm256_mul_pd(_mm256_setr_pd(run->gainLeft, run->gainRight, run->gainLeft,
                                                       run->gainRight),
                                        _mm256_set1_pd(0x1p-32));
    __m256i fractions = biasedFractions(at);
    int32_t fours = count >> 2;
    for (; fours >= 2; fours -= 2, out += 16) {
        const __m256d first = nextFourValues(data, &at, &fractions, step);
        const __m256d second = nextFourValues(data, &at, &fractions, step);
        addFourFrames(out, first, gains);
        addFourFrames(out + 8, second, gains);
    }
    if (fours == 1) {
        addFourFrames(out, nextFourValues(data, &at, &fractions, step), gains);
        out += 8;
    }
    for (int32_t i = 0; i < (count & 3); ++i, out += 2) {
        addFrame(out, interpolateFrame(data, at.p0), run->gainLeft, run->gainRight);
        at.p0 += step;
    }
    run->position = at.p0;
}

// Gains as floats [left right 0 0], stepped once per frame in order; each
// pass widens the gains of frames 0, 1 and of 2, 3 to doubles.
AVX2_CODE void mixRampedFramesAvx2(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t step = run->step;
    FourPositions at = {run->position, run->position + step, run->position + 2 * step, run->position + 3 * step};
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    const __m256i fractionStep = _mm256_set1_epi64x(static_cast<uint32_t>(4 * step));
    __m256i fractions = biasedFractions(at);
    for (int32_t pass = 0; pass < count >> 2; ++pass, out += 8) {
        const __m256d v = interpolateFour(loadFramePairs(data, at), fractions);
        fractions = _mm256_add_epi32(fractions, fractionStep);
        advance(&at, 4 * step);
        const __m128 gains1 = _mm_add_ps(gains, ramp);
        const __m128 gains2 = _mm_add_ps(gains1, ramp);
        const __m128 gains3 = _mm_add_ps(gains2, ramp);
        addTwoFrames(out, _mm256_unpacklo_pd(v, v), _mm256_cvtps_pd(_mm_movelh_ps(gains, gains1)));
        addTwoFrames(out + 4, _mm256_unpackhi_pd(v, v), _mm256_cvtps_pd(_mm_movelh_ps(gains2, gains3)));
        gains = _mm_add_ps(gains3, ramp);
    }
    float gainLeft = _mm_cvtss_f32(gains);
    float gainRight = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, _MM_SHUFFLE(1, 1, 1, 1)));
    for (int32_t i = 0; i < (count & 3); ++i, out += 2) {
        addFrame(out, interpolateFrame(data, at.p0), gainLeft, gainRight);
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        at.p0 += step;
    }
    run->position = at.p0;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

// The gains of four frames in a row from [left right 0 0], each the last
// one's plus the ramp steps, as [left right left right | ...] for frames 0 to
// 3; gains moves on by four frames.
AVX2_INLINE __m256 nextFourGains(__m128* gains, __m128 ramp) {
    const __m128 gains1 = _mm_add_ps(*gains, ramp);
    const __m128 gains2 = _mm_add_ps(gains1, ramp);
    const __m128 gains3 = _mm_add_ps(gains2, ramp);
    const __m256 four = _mm256_set_m128(_mm_movelh_ps(gains2, gains3), _mm_movelh_ps(*gains, gains1));
    *gains = _mm_add_ps(gains3, ramp);
    return four;
}

// Constant gains [left right 0 0] as four frames' gains.
AVX2_INLINE __m256 steadyGains(__m128 gains) {
    const __m128 both = _mm_movelh_ps(gains, gains);
    return _mm256_set_m128(both, both);
}

// The four values in lanes first .. first + 3 of values, each twice:
// [v v v' v' | ...], the layout of four output frames.
AVX2_INLINE __m256 eachTwice(__m256 values, int first) {
    return _mm256_permutevar8x32_ps(values, _mm256_setr_epi32(first, first, first + 1, first + 1, first + 2,
                                                              first + 2, first + 3, first + 3));
}

// Adds four frames' values, each twice ([v0 v0 v1 v1 | v2 v2 v3 v3]), times
// their gains to the output, in single precision.
AVX2_INLINE void addFourValues(float* out, __m256 twice, __m256 gains) {
    _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), _mm256_mul_ps(twice, gains)));
}

// The last frames of a run one by one, with scalar gains from the vector
// ones, through value; stores the position and gains back.
template <typename Value>
AVX2_INLINE void finishRun(float* out, int32_t count, FrameRun* run, uint64_t position, __m128 gains,
                           Value value) {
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

// The fractions of the eight positions from a first one by a step as 32-bit
// lanes; adding to a lane steps its fraction modulo 1.
AVX2_INLINE __m256i fractionLanes(uint64_t first, uint64_t step) {
    auto f = [first, step](uint64_t k) { return static_cast<int32_t>(static_cast<uint32_t>(first + k * step)); };
    return _mm256_setr_epi32(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7));
}

// The four frames from one before each of two positions, as [first | second].
AVX2_INLINE __m256 twoRows(const float* frames, uint64_t first, uint64_t second) {
    return _mm256_set_m128(_mm_loadu_ps(frames + (second >> 32) - 1), _mm_loadu_ps(frames + (first >> 32) - 1));
}

// The Catmull-Rom values of eight frames in a row, in single precision as
// the plain loop computes them: one row of four frames per position, turned
// into the columns a, b, c, d; c1, c2 and c3 (exact), then the polynomial in t.
AVX2_INLINE __m256 cubicEight(const float* frames, uint64_t p, uint64_t step, __m256i fractions) {
    const __m256 r0 = twoRows(frames, p, p + 4 * step);
    const __m256 r1 = twoRows(frames, p + step, p + 5 * step);
    const __m256 r2 = twoRows(frames, p + 2 * step, p + 6 * step);
    const __m256 r3 = twoRows(frames, p + 3 * step, p + 7 * step);
    const __m256d low01 = _mm256_castps_pd(_mm256_unpacklo_ps(r0, r1));
    const __m256d low23 = _mm256_castps_pd(_mm256_unpacklo_ps(r2, r3));
    const __m256d high01 = _mm256_castps_pd(_mm256_unpackhi_ps(r0, r1));
    const __m256d high23 = _mm256_castps_pd(_mm256_unpackhi_ps(r2, r3));
    const __m256 a = _mm256_castpd_ps(_mm256_unpacklo_pd(low01, low23));
    const __m256 b = _mm256_castpd_ps(_mm256_unpackhi_pd(low01, low23));
    const __m256 c = _mm256_castpd_ps(_mm256_unpacklo_pd(high01, high23));
    const __m256 d = _mm256_castpd_ps(_mm256_unpackhi_pd(high01, high23));
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 c1 = _mm256_mul_ps(half, _mm256_sub_ps(c, a));
    const __m256 c2 = _mm256_sub_ps(_mm256_add_ps(_mm256_sub_ps(a, _mm256_mul_ps(_mm256_set1_ps(2.5f), b)),
                                                  _mm256_mul_ps(_mm256_set1_ps(2.0f), c)),
                                    _mm256_mul_ps(half, d));
    const __m256 c3 = _mm256_add_ps(_mm256_mul_ps(half, _mm256_sub_ps(d, a)),
                                    _mm256_mul_ps(_mm256_set1_ps(1.5f), _mm256_sub_ps(b, c)));
    const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fractions, 8)), _mm256_set1_ps(0x1p-24f));
    __m256 v = _mm256_add_ps(c2, _mm256_mul_ps(t, c3));
    v = _mm256_add_ps(c1, _mm256_mul_ps(t, v));
    return _mm256_add_ps(b, _mm256_mul_ps(t, v));
}

// Cubic interpolation, eight frames per pass; with RAMPED the gains step once
// per frame, else they stay (no chain of additions to wait on).
template <bool RAMPED>
AVX2_CODE void mixCubicFramesAvx2(float* out, int32_t count, FrameRun* run) {
    const float* frames = run->frames;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    const __m256 steady = steadyGains(gains);
    const __m256i fractionStep = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(8 * step)));
    __m256i fractions = fractionLanes(position, step);
    for (int32_t pass = 0; pass < count >> 3; ++pass, out += 16) {
        const __m256 v = cubicEight(frames, position, step, fractions);
        fractions = _mm256_add_epi32(fractions, fractionStep);
        position += 8 * step;
        addFourValues(out, eachTwice(v, 0), RAMPED ? nextFourGains(&gains, ramp) : steady);
        addFourValues(out + 8, eachTwice(v, 4), RAMPED ? nextFourGains(&gains, ramp) : steady);
    }
    finishRun(out, count & 7, run, position, gains, [frames](uint64_t p) { return cubicFrame(frames, p); });
}

// One frame's 16 products folded to 8 lanes: lane j holds p_j + p_(j+8),
// the weights stepped by between (broadcast in every lane) from the phase's.
AVX2_INLINE __m256 sincLanes(const float* frames, uint64_t position, const SincPhase* phases, __m256 between) {
    const float* x = frames + (position >> 32) - SINC_REACH.before;
    const SincPhase& phase = sincPhaseAt(phases, position);
    const __m256 low = _mm256_add_ps(_mm256_load_ps(phase.weights),
                                     _mm256_mul_ps(between, _mm256_load_ps(phase.slopes)));
    const __m256 high = _mm256_add_ps(_mm256_load_ps(phase.weights + 8),
                                      _mm256_mul_ps(between, _mm256_load_ps(phase.slopes + 8)));
    return _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(x), low), _mm256_mul_ps(_mm256_loadu_ps(x + 8), high));
}

// Lane k of values in every lane.
AVX2_INLINE __m256 broadcastLane(__m256 values, int k) {
    return _mm256_permutevar8x32_ps(values, _mm256_set1_epi32(k));
}

// The sinc values of four frames from their lanes, in lanes 0 .. 3, summed in
// the plain loop's order by three horizontal additions and one across the
// halves: ((l_0 + l_1) + (l_2 + l_3)) + ((l_4 + l_5) + (l_6 + l_7)).
AVX2_INLINE __m256 sincFour(__m256 l0, __m256 l1, __m256 l2, __m256 l3) {
    const __m256 quads = _mm256_hadd_ps(_mm256_hadd_ps(l0, l1), _mm256_hadd_ps(l2, l3));
    return _mm256_castps128_ps256(_mm_add_ps(_mm256_castps256_ps128(quads), _mm256_extractf128_ps(quads, 1)));
}

// Sinc interpolation, four frames per pass; with RAMPED the gains step once
// per frame, else they stay. The four frames' "between" values come from one
// vector of their fractions.
template <bool RAMPED>
AVX2_CODE void mixSincFramesAvx2(float* out, int32_t count, FrameRun* run) {
    constexpr int shift = 32 - SINC_PHASE_BITS - SINC_BETWEEN_BITS;
    const float* frames = run->frames;
    const SincPhase* phases = run->phases;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    const __m256 steady = steadyGains(gains);
    auto fraction = [](uint64_t p) { return static_cast<int32_t>(static_cast<uint32_t>(p)); };
    __m128i fractions = _mm_setr_epi32(fraction(position), fraction(position + step),
                                       fraction(position + 2 * step), fraction(position + 3 * step));
    const __m128i fractionStep = _mm_set1_epi32(fraction(4 * step));
    const __m128i betweenMask = _mm_set1_epi32((1 << SINC_BETWEEN_BITS) - 1);
    for (int32_t pass = 0; pass < count >> 2; ++pass, out += 8) {
        const __m256 betweens = _mm256_castps128_ps256(
            _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(fractions, shift), betweenMask)));
        fractions = _mm_add_epi32(fractions, fractionStep);
        const __m256 l0 = sincLanes(frames, position, phases, broadcastLane(betweens, 0));
        const __m256 l1 = sincLanes(frames, position + step, phases, broadcastLane(betweens, 1));
        const __m256 l2 = sincLanes(frames, position + 2 * step, phases, broadcastLane(betweens, 2));
        const __m256 l3 = sincLanes(frames, position + 3 * step, phases, broadcastLane(betweens, 3));
        position += 4 * step;
        addFourValues(out, eachTwice(sincFour(l0, l1, l2, l3), 0), RAMPED ? nextFourGains(&gains, ramp) : steady);
    }
    finishRun(out, count & 3, run, position, gains,
              [frames, phases](uint64_t p) { return sincFrame(frames, p, phases); });
}

// Sixteen values per pass, clipped in floats first (a NaN becomes -32768, as
// maxps returns its second operand) so that the rounding conversion and the
// saturating pack never see a value out of range; the pack works within
// 128-bit halves, and a permute puts its quarters back in order.
AVX2_CODE void convertToPcm16Avx2(int16_t* out, const float* in, int64_t count) {
    const __m256 low = _mm256_set1_ps(-32768.0f);
    const __m256 high = _mm256_set1_ps(32767.0f);
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i first = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(in + i), low), high));
        const __m256i second = _mm256_cvtps_epi32(
            _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(in + i + 8), low), high));
        const __m256i packed = _mm256_packs_epi32(first, second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    for (; i < count; ++i) out[i] = pcm16Value(in[i]);
}

// The two runs in turn, which adds each frame's values in the same order.
AVX2_CODE void mixRampedPairAvx2(float* out, int32_t count, FrameRun* first, FrameRun* second) {
    mixRampedFramesAvx2(out, count, first);
    mixRampedFramesAvx2(out, count, second);
}

const FrameLoops loops = {
    {{mixNearestFrames<false>, mixNearestFrames<true>, nullptr},
     {mixSteadyFramesAvx2, mixRampedFramesAvx2, mixRampedPairAvx2},
     {mixCubicFramesAvx2<false>, mixCubicFramesAvx2<true>, nullptr},
     {mixSincFramesAvx2<false>, mixSincFramesAvx2<true>, nullptr}},
    convertToPcm16Avx2,
};

}  // namespace

const FrameLoops* const avx2FrameLoops = &loops;

}  // namespace zym::detail

#else

namespace zym::detail {

const FrameLoops* const avx2FrameLoops = nullptr;

}  // namespace zym::detail

#endif
