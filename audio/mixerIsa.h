// Which instruction set the mixer's frame loops and the 16-bit conversion run
// on. Every choice gives the same bits; the best one this processor has is
// taken unless the environment variable ZYM_MIXER_ISA names another
// (scalar, sse2 or avx2).
#pragma once

enum class MixerIsa { SCALAR, SSE2, AVX2 };

constexpr MixerIsa ALL_MIXER_ISAS[] = {MixerIsa::SCALAR, MixerIsa::SSE2, MixerIsa::AVX2};

struct FrameLoops;

// The lower-case name: "scalar", "sse2" or "avx2".
const char* mixerIsaName(MixerIsa isa);

// True when this build has the loops for isa and this processor runs them.
bool mixerIsaAvailable(MixerIsa isa);

// The loops in use. Chosen on first use: the one ZYM_MIXER_ISA names when it
// is available, else the best available.
MixerIsa activeMixerIsa();
const FrameLoops& activeFrameLoops();

// Uses isa from now on; false, changing nothing, when it is not available.
bool setMixerIsa(MixerIsa isa);

// Why ZYM_MIXER_ISA was not followed (it names no instruction set, or one
// this processor or build lacks), as one line of text; null when it is unset
// or was followed. Programs report it and stop rather than run on another set.
const char* mixerIsaRequestError();
