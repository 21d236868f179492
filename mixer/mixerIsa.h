// Which instruction set the mixer's frame loops and the 16-bit conversion run
// on. Every choice gives the same bits; the best one this processor has is
// taken unless the environment variable ZYM_MIXER_ISA names another
// (scalar, sse2, avx2 or avx512).
#pragma once

namespace zym::detail {

enum class MixerIsa { SCALAR, SSE2, AVX2, AVX512 };

// In order of preference: the last available one is the default.
constexpr MixerIsa ALL_MIXER_ISAS[] = {MixerIsa::SCALAR, MixerIsa::SSE2, MixerIsa::AVX2, MixerIsa::AVX512};

struct FrameLoops;

// The lower-case name: "scalar", "sse2", "avx2" or "avx512".
const char* mixerIsaName(MixerIsa isa);

// True when this build has the loops for isa and this processor runs them.
bool mixerIsaAvailable(MixerIsa isa);

// The loops in use. On first use they are the ones ZYM_MIXER_ISA names when
// it can be followed, else the best available ones.
MixerIsa activeMixerIsa();
const FrameLoops& activeFrameLoops();

// Uses isa from now on; false, changing nothing, when it is not available.
bool setMixerIsa(MixerIsa isa);

// Chooses the loops as first use does, for the given value of ZYM_MIXER_ISA
// (null or empty: unset): the set it names when that is available, else the
// best available one, keeping the reason for mixerIsaRequestError.
void chooseMixerIsa(const char* request);

// Why the ZYM_MIXER_ISA value could not be followed, as one line (it names no
// set, or one this processor or build lacks); null when it was unset or
// followed. Programs report it and stop rather than run on another set.
const char* mixerIsaRequestError();

}  // namespace zym::detail
