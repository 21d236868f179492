#include "audio/frameLoops.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every frame computes, in double precision, v = s0 + t x (s1 - s0) with
// s0, s1 the frames at and after the position and t the top 31 bits of the
// fraction, then adds v x gain to each float of the output frame and stores
// the sum back as single precision. The vector loops below do exactly these
// operations for two frames at once, with the same roundings: the integer
// conversions and t are exact, and each product and sum is rounded once.

namespace {

// The interpolated sample value at a 32.32 position.
inline double interpolate(const int16_t* data, uint64_t position) {
    const int32_t whole = static_cast<int32_t>(position >> 32);
    const uint32_t fraction = static_cast<uint32_t>(position);
    const double s0 = data[whole];
    const double s1 = data[whole + 1];
    const double t = static_cast<double>(fraction >> 1) * 0x1p-31;
    return s0 + t * (s1 - s0);
}

// Adds v x gains to one output frame, each sum stored back as single precision.
inline void addFrame(float* out, double v, double gainLeft, double gainRight) {
    out[0] = static_cast<float>(out[0] + v * gainLeft);
    out[1] = static_cast<float>(out[1] + v * gainRight);
}

#if defined(__SSE2__)

// The two frames at and after `whole` (never negative here), as 16-bit values
// in the low 32 bits.
inline __m128i loadFramePair(const int16_t* data, uint32_t whole) {
    int32_t bits;
    std::memcpy(&bits, data + whole, sizeof bits);
    return _mm_cvtsi32_si128(bits);
}

// Interpolated values [va, vb] at the two 32.32 positions held in the lanes of
// `positions`.
inline __m128d interpolatePair(const int16_t* data, __m128i positions) {
    const uint32_t wholeA = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(positions, 1)));
    const uint32_t wholeB = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(positions, 3)));
    // s0a s1a s0b s1b; pmaddwd gives s0 (x [1, 0]) and s1 - s0 (x [-1, 1]) exactly.
    const __m128i frames = _mm_unpacklo_epi32(loadFramePair(data, wholeA), loadFramePair(data, wholeB));
    const __m128d s0 = _mm_cvtepi32_pd(_mm_madd_epi16(frames, _mm_set1_epi32(0x0000'0001)));
    const __m128d d = _mm_cvtepi32_pd(_mm_madd_epi16(frames, _mm_set1_epi32(0x0001'FFFF)));
    // t = (fraction with bit 0 cleared) x 2^-32: placed in the mantissa of
    // 2^20, whose last bit is worth 2^-32, and 2^20 taken off again (exact).
    const __m128i fractionBits = _mm_and_si128(positions, _mm_set1_epi64x(0xFFFF'FFFE));
    const __m128d biased = _mm_castsi128_pd(_mm_or_si128(fractionBits, _mm_set1_epi64x(0x4130'0000'0000'0000)));
    const __m128d t = _mm_sub_pd(biased, _mm_set1_pd(0x1p20));
    return _mm_add_pd(s0, _mm_mul_pd(t, d));
}

// Adds [va, vb] x gains to two output frames: gains given as [left a, left b]
// and [right a, right b].
inline void addFramePair(float* out, __m128d v, __m128d gainsLeft, __m128d gainsRight) {
    const __m128 frames = _mm_loadu_ps(out);                           // La Ra Lb Rb
    const __m128 split = _mm_shuffle_ps(frames, frames, _MM_SHUFFLE(3, 1, 2, 0));  // La Lb Ra Rb
    const __m128d left = _mm_add_pd(_mm_cvtps_pd(split), _mm_mul_pd(v, gainsLeft));
    const __m128d right = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(split, split)), _mm_mul_pd(v, gainsRight));
    _mm_storeu_ps(out, _mm_unpacklo_ps(_mm_cvtpd_ps(left), _mm_cvtpd_ps(right)));
}

// Lanes [position, position + step].
inline __m128i positionPair(uint64_t position, uint64_t step) {
    return _mm_set_epi64x(static_cast<int64_t>(position + step), static_cast<int64_t>(position));
}

#endif

}  // namespace

void mixSteadyFrames(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const int32_t pairs = count >> 1;
#if defined(__SSE2__)
    const __m128d gainsLeft = _mm_set1_pd(run->gainLeft);
    const __m128d gainsRight = _mm_set1_pd(run->gainRight);
    const __m128i pairStep = _mm_set1_epi64x(static_cast<int64_t>(2 * step));
    __m128i positions = positionPair(position, step);
    // Counts up from -4 x pairs to 0 so the loop test is the counter's own flags.
    out += 4 * static_cast<ptrdiff_t>(pairs);
    for (ptrdiff_t i = -4 * static_cast<ptrdiff_t>(pairs); i != 0; i += 4) {
        addFramePair(out + i, interpolatePair(data, positions), gainsLeft, gainsRight);
        positions = _mm_add_epi64(positions, pairStep);
    }
    position += 2 * step * static_cast<uint64_t>(pairs);
#else
    for (int32_t i = 0; i < pairs; ++i, out += 4) {
        addFrame(out, interpolate(data, position), run->gainLeft, run->gainRight);
        addFrame(out + 2, interpolate(data, position + step), run->gainLeft, run->gainRight);
        position += 2 * step;
    }
#endif
    if (count & 1) {
        addFrame(out, interpolate(data, position), run->gainLeft, run->gainRight);
        position += step;
    }
    run->position = position;
}

void mixRampedFrames(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    const uint64_t step = run->step;
    uint64_t position = run->position;
    const int32_t pairs = count >> 1;
#if defined(__SSE2__)
    // Gains as [left, right, -, -]; each frame adds the steps once, in order.
    const __m128 ramp = _mm_setr_ps(run->rampLeft, run->rampRight, 0.0f, 0.0f);
    __m128 gains = _mm_setr_ps(run->gainLeft, run->gainRight, 0.0f, 0.0f);
    const __m128i pairStep = _mm_set1_epi64x(static_cast<int64_t>(2 * step));
    __m128i positions = positionPair(position, step);
    out += 4 * static_cast<ptrdiff_t>(pairs);
    for (ptrdiff_t i = -4 * static_cast<ptrdiff_t>(pairs); i != 0; i += 4) {
        const __m128 gainsB = _mm_add_ps(gains, ramp);
        const __m128 split = _mm_unpacklo_ps(gains, gainsB);  // La Lb Ra Rb
        const __m128 rights = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(split), _MM_SHUFFLE(3, 2, 3, 2)));
        addFramePair(out + i, interpolatePair(data, positions), _mm_cvtps_pd(split), _mm_cvtps_pd(rights));
        gains = _mm_add_ps(gainsB, ramp);
        positions = _mm_add_epi64(positions, pairStep);
    }
    position += 2 * step * static_cast<uint64_t>(pairs);
    float gainLeft = _mm_cvtss_f32(gains);
    float gainRight = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, _MM_SHUFFLE(1, 1, 1, 1)));
#else
    float gainLeft = run->gainLeft;
    float gainRight = run->gainRight;
    for (int32_t i = 0; i < 2 * pairs; ++i, out += 2) {
        addFrame(out, interpolate(data, position), gainLeft, gainRight);
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        position += step;
    }
#endif
    if (count & 1) {
        addFrame(out, interpolate(data, position), gainLeft, gainRight);
        gainLeft += run->rampLeft;
        gainRight += run->rampRight;
        position += step;
    }
    run->position = position;
    run->gainLeft = gainLeft;
    run->gainRight = gainRight;
}

void mixClampedFrames(float* out, int32_t count, FrameRun* run) {
    const int16_t* data = run->data;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t whole = static_cast<int32_t>(run->position >> 32);
        const uint32_t fraction = static_cast<uint32_t>(run->position);
        const double s0 = data[whole < 0 ? 0 : whole];
        const double s1 = data[whole + 1 < 0 ? 0 : whole + 1];
        const double t = static_cast<double>(fraction >> 1) * 0x1p-31;
        addFrame(out, s0 + t * (s1 - s0), run->gainLeft, run->gainRight);
        run->gainLeft += run->rampLeft;
        run->gainRight += run->rampRight;
        run->position += run->step;
        out += 2;
    }
}
