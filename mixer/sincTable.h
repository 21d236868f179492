// The kernel of the sinc interpolation: a windowed sinc over 16 frames, the
// 7 before a position's frame, that frame and the 8 after it, tabled at 256
// phases of a frame with the change to the next phase, so that a position
// between two phases reads the weights between theirs. Each table has one
// cutoff: a voice stepping more than a frame per output frame plays from a
// table whose cutoff lies at or below the output's Nyquist frequency, so that
// what the output cannot hold is filtered out rather than folded back.
//
// The weights are sinc(c t) c x w(t / 8), t the distance in frames and c the
// cutoff as a fraction of the sample's Nyquist frequency, with w the Kaiser
// window of beta 10; each phase's 16 weights are then scaled to sum to 1.
// They are computed once, in double precision with additions,
// multiplications, divisions and square roots only (each rounded as IEEE 754
// prescribes, so every compiler and processor gives the same bits), and
// rounded to single precision.
#pragma once

#include <cstdint>

namespace zym::detail {

constexpr int SINC_TAPS = 16;
constexpr int SINC_TAPS_BEFORE = 7;  // frames read before the position's frame
constexpr int SINC_PHASE_BITS = 8;
constexpr int SINC_PHASES = 1 << SINC_PHASE_BITS;
// Bits of the fraction below the phase that move between two phases' weights.
constexpr int SINC_BETWEEN_BITS = 16;

// The weights at one phase, for the frames whole - 7 .. whole + 8.
struct alignas(64) SincPhase {
    float weights[SINC_TAPS];
    // (the next phase's weight - this one's) x 2^-16: the change per unit
    // of the fraction's 16 bits below the phase.
    float slopes[SINC_TAPS];
};

// Cutoffs 2^(-k/4) for k = 0 .. 8: 1 (the sample's own Nyquist frequency)
// down to 1/4.
constexpr int SINC_CUTOFFS = 9;

// The SINC_PHASES phases of the table for a step (32.32 frames per output
// frame): cutoff 1 for a step of at most one frame, else the largest cutoff
// at most 1 / step (for steps above 4, the lowest). Each table is made when
// first asked for, once, whichever threads ask.
const SincPhase* sincPhasesFor(uint64_t step);

// The phases of cutoff k (0 .. SINC_CUTOFFS - 1).
const SincPhase* sincPhasesOfCutoff(int k);

}  // namespace zym::detail
