#include "mixer/frameLoopsAvx512.h"

#if defined(__x86_64__)

// g++ 12's AVX-512 header starts many intrinsics from a deliberately
// undefined vector, which its own flow analysis then reports as maybe used
// uninitialized; the reports are about the header, not this code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <initializer_list>

#include "mixer/frameLoopsAvx2.h"

namespace zym::detail {

// Eight frames 0..7 per pass, held in the 64-bit lanes of 512-bit vectors in
// the order 0, 4, 1, 5, 2, 6, 3, 7, so that unpacking a vector of values with
// itself gives [v0 v0 v1 v1 v2 v2 v3 v3] and the same of frames 4..7: the
// layout of the output's frames. Each lane's value is formed as the integer
// 2^32 v (exact, as the AVX2 steady loop explains) and converted to a double
// exactly; each product and sum is then rounded once, as in the plain loops.
// Every function here is compiled for AVX-512 and runs only where the
// processor and the operating system have it.
#define AVX512_CODE __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
// The same for the helpers of the loops below, always inlined into them.
#define AVX512_INLINE __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), always_inline)) inline

namespace {

// The 32.32 positions of the eight frames from a first one, in lane order.
AVX512_INLINE __m512i lanePositions(uint64_t first, uint64_t step) {
    auto at = [first, step](uint64_t k) { return static_cast<long long>(first + k * step); };
    return _mm512_setr_epi64(at(0), at(4), at(1), at(5), at(2), at(6), at(3), at(7));
}

// True when the frames the eight positions of a pass read (from the first
// position's frame to one after the last's) always lie within 32 frames:
// the step is below four frames either way.
inline bool readsFitWindow(uint64_t step) {
    return step + (uint64_t{4} << 32) < (uint64_t{8} << 32);
}

// The frame pairs at the eight positions, each in its 64-bit lane as the
// 16-bit values [s0 s1 s0 s0], from the frames low .. high + 1 that a pass
// reads (at most 30): one masked load of them (nothing past them is read)
// and one permute of 16-bit values, whose indices are the low words of the
// positions' whole parts counted from low.
AVX512_INLINE __m512i windowPairs(const int16_t* data, __m512i positions, int64_t low, int64_t high) {
    const uint32_t reads = static_cast<uint32_t>((uint64_t{1} << (high + 2 - low)) - 1);
    const __m512i window = _mm512_maskz_loadu_epi16(reads, data + low);
    const __m512i relative = _mm512_sub_epi64(positions, _mm512_set1_epi64(static_cast<long long>(
                                                             static_cast<uint64_t>(low) << 32)));
    // Words 0, 2 and 3 of a lane pick s0, word 1 the frame after it.
    const __m512i wholes = _mm512_shuffle_epi8(relative, _mm512_set4_epi32(0x0D0C'0D0C, 0x0D0C'0D0C, 0x0504'0504,
                                                                           0x0504'0504));
    return _mm512_permutexvar_epi16(_mm512_add_epi16(wholes, _mm512_set1_epi64(0x1'0000)), window);
}

// 2^32 v of the eight frames as doubles, from their pairs and positions: with
// k the top 31 bits of the fraction, s0 x 2^32 + k x 2(s1 - s0), formed
// exactly and below 2^49, so that the conversion is exact too.
AVX512_INLINE __m512d scaledValues(__m512i pairs, __m512i positions) {
    // One multiply-add of [s0 s1 s0 s0] by [-2 2 0 1] gives 2(s1 - s0) in
    // the low half of each lane and s0 in the high half.
    const __m512i both = _mm512_madd_epi16(pairs, _mm512_set1_epi64(0x0001'0000'0002'FFFE));
    const __m512i first = _mm512_and_si512(both, _mm512_set1_epi64(~int64_t{0xFFFF'FFFF}));
    const __m512i product = _mm512_mul_epi32(_mm512_srli_epi32(positions, 1), both);
    return _mm512_cvtepi64_pd(_mm512_add_epi64(first, product));
}

// Adds the eight frames' values (lane order) times the gains of frames 0..3
// and 4..7 ([left right] four times each) to the output in double precision,
// each sum stored back as single precision.
AVX512_INLINE void addEightFrames(float* out, __m512d values, __m512d gainsLow, __m512d gainsHigh) {
    const __m512d low = _mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(out)),
                                      _mm512_mul_pd(_mm512_unpacklo_pd(values, values), gainsLow));
    const __m512d high = _mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(out + 8)),
                                       _mm512_mul_pd(_mm512_unpackhi_pd(values, values), gainsHigh));
    _mm256_storeu_ps(out, _mm512_cvtpd_ps(low));
    _mm256_storeu_ps(out + 8, _mm512_cvtpd_ps(high));
}

// The pairs of a pass whose first frame is at position; positions holds the
// eight positions in lane order.
AVX512_INLINE __m512i passPairs(const int16_t* data, uint64_t position, uint64_t step, __m512i positions) {
    const int64_t first = static_cast<int64_t>(position) >> 32;
    const int64_t last = static_cast<int64_t>(position + 7 * step) >> 32;
    return first < last ? windowPairs(data, positions, first, last) : windowPairs(data, positions, last, first);
}

// Constant gains, eight frames per pass, then the last ones one by one.
AVX512_CODE void mixSteadyEights(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const __m512d gains = _mm512_mul_pd(_mm512_setr4_pd(run->gainLeft, run->gainRight, run->gainLeft,
                                                        run->gainRight),
                                        _mm512_set1_pd(0x1p-32));
    __m512i positions = lanePositions(position, step);
    const __m512i eightSteps = _mm512_set1_epi64(static_cast<long long>(8 * step));
    for (int32_t pass = 0; pass < count >> 3; ++pass, out += 16) {
        const __m512d v = scaledValues(passPairs(data, position, step, positions), positions);
        positions = _mm512_add_epi64(positions, eightSteps);
        position += 8 * step;
        addEightFrames(out, v, gains, gains);
    }
    for (int32_t i = 0; i < (count & 7); ++i, out += 2) {
        addFrame(out, interpolateFrame(data, position), run->gainLeft, run->gainRight);
        position += step;
    }
    run->position = position;
}

AVX512_CODE void mixSteadyFramesAvx512(float* out, int32_t count, FrameRun* run) {
    if (readsFitWindow(run->step)) mixSteadyEights(out, count, run);
    else avx2FrameLoops->interpolations[static_cast<int>(InterpolationMode::LINEAR)].steady(out, count, run);
}

// The gains of two frames, [left right 0 0] each, as [left right left right].
AVX512_INLINE __m128 twoGains(__m128 first, __m128 second) {
    return _mm_movelh_ps(first, second);
}

// Gains as floats [left right 0 0], stepped once per frame in order; each
// pass widens the gains of frames 0..3 and 4..7 to doubles.
AVX512_CODE void mixRampedEights(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    __m512i positions = lanePositions(position, step);
    const __m512i eightSteps = _mm512_set1_epi64(static_cast<long long>(8 * step));
    for (int32_t pass = 0; pass < count >> 3; ++pass, out += 16) {
        const __m512d v = _mm512_mul_pd(scaledValues(passPairs(data, position, step, positions), positions),
                                        _mm512_set1_pd(0x1p-32));
        positions = _mm512_add_epi64(positions, eightSteps);
        position += 8 * step;
        const __m128 g1 = _mm_add_ps(gains, ramp), g2 = _mm_add_ps(g1, ramp), g3 = _mm_add_ps(g2, ramp);
        const __m128 g4 = _mm_add_ps(g3, ramp), g5 = _mm_add_ps(g4, ramp), g6 = _mm_add_ps(g5, ramp);
        const __m128 g7 = _mm_add_ps(g6, ramp);
        const __m512d low = _mm512_cvtps_pd(_mm256_set_m128(twoGains(g2, g3), twoGains(gains, g1)));
        const __m512d high = _mm512_cvtps_pd(_mm256_set_m128(twoGains(g6, g7), twoGains(g4, g5)));
        gains = _mm_add_ps(g7, ramp);
        addEightFrames(out, v, low, high);
    }
    float gainLeft = _mm_cvtss_f32(gains);
    float gainRight = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, _MM_SHUFFLE(1, 1, 1, 1)));
    for (int32_t i = 0; i < (count & 7); ++i, out += 2) {
        addFrame(out, interpolateFrame(data, position), gainLeft, gainRight);
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        position += step;
    }
    run->position = position;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

AVX512_CODE void mixRampedFramesAvx512(float* out, int32_t count, FrameRun* run) {
    if (readsFitWindow(run->step)) mixRampedEights(out, count, run);
    else avx2FrameLoops->interpolations[static_cast<int>(InterpolationMode::LINEAR)].ramped(out, count, run);
}

// Adds the eight frames' values of two voices (lane order) times their gains
// to the output as addEightFrames does for each in turn, keeping the first
// voice's sums, rounded to single precision, in registers for the second.
AVX512_INLINE void addEightFramesOfTwo(float* out, __m512d first, __m512d firstLow, __m512d firstHigh,
                                       __m512d second, __m512d secondLow, __m512d secondHigh) {
    const __m256 low = _mm512_cvtpd_ps(_mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(out)),
                                                     _mm512_mul_pd(_mm512_unpacklo_pd(first, first), firstLow)));
    const __m256 high = _mm512_cvtpd_ps(_mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(out + 8)),
                                                      _mm512_mul_pd(_mm512_unpackhi_pd(first, first), firstHigh)));
    _mm256_storeu_ps(out,
                     _mm512_cvtpd_ps(_mm512_add_pd(_mm512_cvtps_pd(low),
                                                   _mm512_mul_pd(_mm512_unpacklo_pd(second, second), secondLow))));
    _mm256_storeu_ps(out + 8, _mm512_cvtpd_ps(
                                  _mm512_add_pd(_mm512_cvtps_pd(high),
                                                _mm512_mul_pd(_mm512_unpackhi_pd(second, second), secondHigh))));
}

// One voice's run of a pair, eight frames at a time.
struct PairVoice {
    const int16_t* data;
    uint64_t step;
    uint64_t position;  // the pass's first frame
    __m512i positions;  // the pass's eight, in lane order
    __m512i eightSteps;
};

AVX512_INLINE PairVoice pairVoice(const FrameRun& run) {
    return {run.data, run.step, run.position, lanePositions(run.position, run.step),
            _mm512_set1_epi64(static_cast<long long>(8 * run.step))};
}

// The voice's values of the pass as doubles, v itself; moves it on by eight frames.
AVX512_INLINE __m512d nextEightValues(PairVoice* voice) {
    const __m512d v = _mm512_mul_pd(
        scaledValues(passPairs(voice->data, voice->position, voice->step, voice->positions), voice->positions),
        _mm512_set1_pd(0x1p-32));
    voice->positions = _mm512_add_epi64(voice->positions, voice->eightSteps);
    voice->position += 8 * voice->step;
    return v;
}

// Two voices' gains as floats [left right left' right'], stepped once per
// frame in order, one addition stepping both voices' gains; each pass forms
// both voices' values of eight frames and adds the first voice's, then the
// second's, to each frame.
AVX512_CODE void mixRampedPairEights(float* out, int32_t count, FrameRun* first, FrameRun* second) {
    PairVoice a = pairVoice(*first);
    PairVoice b = pairVoice(*second);
    const __m128 ramp = _mm_setr_ps(first->rampLeft, first->rampRight, second->rampLeft, second->rampRight);
    __m128 gains = _mm_setr_ps(first->gainLeft, first->gainRight, second->gainLeft, second->gainRight);
    for (int32_t pass = 0; pass < count >> 3; ++pass, out += 16) {
        const __m512d va = nextEightValues(&a);
        const __m512d vb = nextEightValues(&b);
        const __m128 g1 = _mm_add_ps(gains, ramp), g2 = _mm_add_ps(g1, ramp), g3 = _mm_add_ps(g2, ramp);
        const __m128 g4 = _mm_add_ps(g3, ramp), g5 = _mm_add_ps(g4, ramp), g6 = _mm_add_ps(g5, ramp);
        const __m128 g7 = _mm_add_ps(g6, ramp);
        // movelh gives the first voice's gains of two frames, movehl the second's.
        const __m512d aLow = _mm512_cvtps_pd(_mm256_set_m128(_mm_movelh_ps(g2, g3), _mm_movelh_ps(gains, g1)));
        const __m512d aHigh = _mm512_cvtps_pd(_mm256_set_m128(_mm_movelh_ps(g6, g7), _mm_movelh_ps(g4, g5)));
        const __m512d bLow = _mm512_cvtps_pd(_mm256_set_m128(_mm_movehl_ps(g3, g2), _mm_movehl_ps(g1, gains)));
        const __m512d bHigh = _mm512_cvtps_pd(_mm256_set_m128(_mm_movehl_ps(g7, g6), _mm_movehl_ps(g5, g4)));
        gains = _mm_add_ps(g7, ramp);
        addEightFramesOfTwo(out, va, aLow, aHigh, vb, bLow, bHigh);
    }
    alignas(16) float g[4];
    _mm_store_ps(g, gains);
    first->gainLeft = g[0];
    first->gainRight = g[1];
    second->gainLeft = g[2];
    second->gainRight = g[3];
    first->position = a.position;
    second->position = b.position;
    for (int32_t i = 0; i < (count & 7); ++i, out += 2) {
        for (FrameRun* run : {first, second}) {
            addFrame(out, interpolateFrame(run->data, run->position), run->gainLeft, run->gainRight);
            run->gainLeft += run->rampLeft;
            run->gainRight += run->rampRight;
            run->position += run->step;
        }
    }
}

AVX512_CODE void mixRampedPairAvx512(float* out, int32_t count, FrameRun* first, FrameRun* second) {
    if (readsFitWindow(first->step) && readsFitWindow(second->step)) {
        mixRampedPairEights(out, count, first, second);
        return;
    }
    mixRampedFramesAvx512(out, count, first);
    mixRampedFramesAvx512(out, count, second);
}

// True when the frames sixteen positions of a cubic pass read (from one
// before the lowest position's frame to two after the highest's) lie within
// 32 frames: the step is below 28/15 frames either way.
inline bool cubicReadsFitWindow(uint64_t step) {
    constexpr uint64_t most = (uint64_t{28} << 32) / 15;
    return step + most < 2 * most;
}

// Sixteen frames 0..15 per pass, in natural lane order. The two position
// vectors hold frames 0..7 and 8..15 (32.32 bits); the fractions are
// stepped apart in 32-bit lanes. Each pass reads the 32 view frames from one
// before its lowest frame with two masked loads (nothing past the frames
// the plain loop reads), and picks the four columns a, b, c, d from them by
// permutes whose indices are the whole parts counted from there.
struct CubicPass {
    __m512i positionsLow, positionsHigh;
    __m512i sixteenSteps;
    __m512i fractions;
    __m512i fractionStep;
    uint64_t position;  // frame 0's
    uint64_t step;
};

AVX512_INLINE CubicPass cubicPass(uint64_t position, uint64_t step) {
    auto at = [position, step](uint64_t k) { return static_cast<long long>(position + k * step); };
    auto fraction = [position, step](uint64_t k) {
        return static_cast<int>(static_cast<uint32_t>(position + k * step));
    };
    CubicPass pass;
    pass.positionsLow = _mm512_setr_epi64(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
    pass.positionsHigh = _mm512_setr_epi64(at(8), at(9), at(10), at(11), at(12), at(13), at(14), at(15));
    pass.sixteenSteps = _mm512_set1_epi64(static_cast<long long>(16 * step));
    pass.fractions = _mm512_setr_epi32(fraction(0), fraction(1), fraction(2), fraction(3), fraction(4),
                                       fraction(5), fraction(6), fraction(7), fraction(8), fraction(9),
                                       fraction(10), fraction(11), fraction(12), fraction(13), fraction(14),
                                       fraction(15));
    pass.fractionStep = _mm512_set1_epi32(static_cast<int>(static_cast<uint32_t>(16 * step)));
    pass.position = position;
    pass.step = step;
    return pass;
}

// The Catmull-Rom values of the pass's sixteen frames, as cubicFrame
// computes each; moves the pass on by sixteen frames.
AVX512_INLINE __m512 cubicSixteen(const float* frames, CubicPass* pass) {
    const int64_t first = static_cast<int64_t>(pass->position) >> 32;
    const int64_t last = static_cast<int64_t>(pass->position + 15 * pass->step) >> 32;
    const int64_t low = (first < last ? first : last) - CUBIC_REACH.before;
    const int64_t high = (first < last ? last : first) + CUBIC_REACH.after;
    const uint32_t reads = static_cast<uint32_t>((uint64_t{1} << (high - low + 1)) - 1);
    const __m512 lower = _mm512_maskz_loadu_ps(static_cast<__mmask16>(reads), frames + low);
    const __m512 upper = _mm512_maskz_loadu_ps(static_cast<__mmask16>(reads >> 16), frames + low + 16);
    // The whole parts counted from low: the high halves of the positions
    // less low's.
    const __m512i base = _mm512_set1_epi64(static_cast<long long>(static_cast<uint64_t>(low) << 32));
    const __m512i wholes = _mm512_permutex2var_epi32(_mm512_sub_epi64(pass->positionsLow, base),
                                                     _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23,
                                                                       25, 27, 29, 31),
                                                     _mm512_sub_epi64(pass->positionsHigh, base));
    const __m512i one = _mm512_set1_epi32(1);
    const __m512 a = _mm512_permutex2var_ps(lower, _mm512_sub_epi32(wholes, one), upper);
    const __m512 b = _mm512_permutex2var_ps(lower, wholes, upper);
    const __m512 c = _mm512_permutex2var_ps(lower, _mm512_add_epi32(wholes, one), upper);
    const __m512 d = _mm512_permutex2var_ps(lower, _mm512_add_epi32(wholes, _mm512_set1_epi32(2)), upper);
    const __m512 t = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(pass->fractions, 8)),
                                   _mm512_set1_ps(0x1p-24f));
    pass->positionsLow = _mm512_add_epi64(pass->positionsLow, pass->sixteenSteps);
    pass->positionsHigh = _mm512_add_epi64(pass->positionsHigh, pass->sixteenSteps);
    pass->fractions = _mm512_add_epi32(pass->fractions, pass->fractionStep);
    pass->position += 16 * pass->step;
    const __m512 half = _mm512_set1_ps(0.5f);
    const __m512 c1 = _mm512_mul_ps(half, _mm512_sub_ps(c, a));
    const __m512 c2 = _mm512_sub_ps(_mm512_add_ps(_mm512_sub_ps(a, _mm512_mul_ps(_mm512_set1_ps(2.5f), b)),
                                                  _mm512_mul_ps(_mm512_set1_ps(2.0f), c)),
                                    _mm512_mul_ps(half, d));
    const __m512 c3 = _mm512_add_ps(_mm512_mul_ps(half, _mm512_sub_ps(d, a)),
                                    _mm512_mul_ps(_mm512_set1_ps(1.5f), _mm512_sub_ps(b, c)));
    __m512 v = _mm512_add_ps(c2, _mm512_mul_ps(t, c3));
    v = _mm512_add_ps(c1, _mm512_mul_ps(t, v));
    return _mm512_add_ps(b, _mm512_mul_ps(t, v));
}

// Constant gains, sixteen frames per pass, each value times the gains added
// to its output frame in single precision; then the last frames one by one.
AVX512_CODE void mixCubicSixteens(float* out, int32_t count, FrameRun* run) {
    const float* frames = run->frames;
    CubicPass pass = cubicPass(run->position, run->step);
    const __m512 gains = _mm512_castpd_ps(
        _mm512_set1_pd(_mm_cvtsd_f64(_mm_castps_pd(_mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f)))));
    const __m512i firstEight = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i lastEight = _mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16, out += 32) {
        const __m512 v = cubicSixteen(frames, &pass);
        _mm512_storeu_ps(out, _mm512_add_ps(_mm512_loadu_ps(out),
                                            _mm512_mul_ps(_mm512_permutexvar_ps(firstEight, v), gains)));
        _mm512_storeu_ps(out + 16, _mm512_add_ps(_mm512_loadu_ps(out + 16),
                                                 _mm512_mul_ps(_mm512_permutexvar_ps(lastEight, v), gains)));
    }
    uint64_t position = pass.position;
    for (; i < count; ++i, out += 2) {
        addFrameSingle(out, cubicFrame(frames, position), run->gainLeft, run->gainRight);
        position += run->step;
    }
    run->position = position;
}

AVX512_CODE void mixCubicFramesAvx512(float* out, int32_t count, FrameRun* run) {
    if (cubicReadsFitWindow(run->step)) mixCubicSixteens(out, count, run);
    else avx2FrameLoops->interpolations[static_cast<int>(InterpolationMode::CUBIC)].steady(out, count, run);
}

// One frame's 16 products folded to 8 lanes, as the AVX2 loop folds them
// (lane j holds p_j + p_(j+8)), from one vector of each: frames, weights and
// slopes; between holds the frame's value in every lane.
AVX512_INLINE __m256 sincLanes16(const float* frames, uint64_t position, const SincPhase* phases, __m512 between) {
    const float* x = frames + (position >> 32) - SINC_REACH.before;
    const SincPhase& phase = sincPhaseAt(phases, position);
    const __m512 weights = _mm512_add_ps(_mm512_load_ps(phase.weights),
                                         _mm512_mul_ps(between, _mm512_load_ps(phase.slopes)));
    const __m512 products = _mm512_mul_ps(_mm512_loadu_ps(x), weights);
    return _mm256_add_ps(_mm512_castps512_ps256(products), _mm512_extractf32x8_ps(products, 1));
}

// The lanes of frame k of a pass whose frame 0 is at position, with its
// "between" value taken from lane k of betweens.
AVX512_INLINE __m256 sincLanesOf(const float* frames, uint64_t position, uint64_t step, const SincPhase* phases,
                                 __m512 betweens, int k) {
    return sincLanes16(frames, position + static_cast<uint64_t>(k) * step, phases,
                       _mm512_permutexvar_ps(_mm512_set1_epi32(k), betweens));
}

// The sinc values of four frames from their lanes, in the plain loop's order
// of additions (three horizontal additions and one across the halves).
AVX512_INLINE __m128 sincFourValues(__m256 l0, __m256 l1, __m256 l2, __m256 l3) {
    const __m256 quads = _mm256_hadd_ps(_mm256_hadd_ps(l0, l1), _mm256_hadd_ps(l2, l3));
    return _mm_add_ps(_mm256_castps256_ps128(quads), _mm256_extractf128_ps(quads, 1));
}

// Constant gains, eight frames per pass, the eight frames' "between" values
// from one vector of their fractions; then the last frames one by one.
AVX512_CODE void mixSincFramesAvx512(float* out, int32_t count, FrameRun* run) {
    constexpr int shift = 32 - SINC_PHASE_BITS - SINC_BETWEEN_BITS;
    const float* frames = run->frames;
    const SincPhase* phases = run->phases;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    auto fraction = [position, step](uint64_t k) {
        return static_cast<int32_t>(static_cast<uint32_t>(position + k * step));
    };
    __m256i fractions = _mm256_setr_epi32(fraction(0), fraction(1), fraction(2), fraction(3), fraction(4),
                                          fraction(5), fraction(6), fraction(7));
    const __m256i fractionStep = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(8 * step)));
    const __m256i betweenMask = _mm256_set1_epi32((1 << SINC_BETWEEN_BITS) - 1);
    const __m512 gains = _mm512_castpd_ps(
        _mm512_set1_pd(_mm_cvtsd_f64(_mm_castps_pd(_mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f)))));
    const __m512i eachTwice = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, out += 16) {
        const __m512 betweens = _mm512_castps256_ps512(
            _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(fractions, shift), betweenMask)));
        fractions = _mm256_add_epi32(fractions, fractionStep);
        const __m128 first = sincFourValues(sincLanesOf(frames, position, step, phases, betweens, 0),
                                            sincLanesOf(frames, position, step, phases, betweens, 1),
                                            sincLanesOf(frames, position, step, phases, betweens, 2),
                                            sincLanesOf(frames, position, step, phases, betweens, 3));
        const __m128 second = sincFourValues(sincLanesOf(frames, position, step, phases, betweens, 4),
                                             sincLanesOf(frames, position, step, phases, betweens, 5),
                                             sincLanesOf(frames, position, step, phases, betweens, 6),
                                             sincLanesOf(frames, position, step, phases, betweens, 7));
        position += 8 * step;
        const __m512 values = _mm512_castps256_ps512(_mm256_set_m128(second, first));
        _mm512_storeu_ps(out, _mm512_add_ps(_mm512_loadu_ps(out),
                                            _mm512_mul_ps(_mm512_permutexvar_ps(eachTwice, values), gains)));
    }
    for (; i < count; ++i, out += 2) {
        addFrameSingle(out, sincFrame(frames, position, phases), run->gainLeft, run->gainRight);
        position += step;
    }
    run->position = position;
}

// Thirty-two values per pass, clipped in floats first (a NaN becomes -32768,
// as maxps returns its second operand) so that the rounding conversion and
// the narrowing with saturation never see a value out of range.
AVX512_CODE void convertToPcm16Avx512(int16_t* out, const float* in, int64_t count) {
    const __m512 low = _mm512_set1_ps(-32768.0f);
    const __m512 high = _mm512_set1_ps(32767.0f);
    int64_t i = 0;
    for (; i + 32 <= count; i += 32) {
        for (int half = 0; half < 2; ++half) {
            const __m512 clipped = _mm512_min_ps(_mm512_max_ps(_mm512_loadu_ps(in + i + 16 * half), low), high);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16 * half),
                                _mm512_cvtsepi32_epi16(_mm512_cvtps_epi32(clipped)));
        }
    }
    for (; i < count; ++i) out[i] = pcm16Value(in[i]);
}

// The AVX2 table with the linear loops, the steady cubic and sinc loops and
// the 16-bit conversion replaced.
FrameLoops buildLoops() {
    FrameLoops loops = *avx2FrameLoops;
    loops.interpolations[static_cast<int>(InterpolationMode::LINEAR)] = {mixSteadyFramesAvx512,
                                                                         mixRampedFramesAvx512,
                                                                         mixRampedPairAvx512};
    loops.interpolations[static_cast<int>(InterpolationMode::CUBIC)].steady = mixCubicFramesAvx512;
    loops.interpolations[static_cast<int>(InterpolationMode::SINC)].steady = mixSincFramesAvx512;
    loops.convert = convertToPcm16Avx512;
    return loops;
}

}  // namespace

const FrameLoops* avx512FrameLoops() {
    static const FrameLoops loops = buildLoops();
    return &loops;
}

}  // namespace zym::detail

#else

namespace zym::detail {

const FrameLoops* avx512FrameLoops() {
    return nullptr;
}

}  // namespace zym::detail

#endif
