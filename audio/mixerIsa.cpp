/*
 * Picks the frame loops the mixer runs and keeps the pick in one shared Choice. The first call
 * that needs it finds the best set that both build and processor offer, then applies the
 * environment's request. Later calls reuse that result until setMixerIsa replaces it.
 */
#include "audio/mixerIsa.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/frameLoops.h"
#include "audio/frameLoopsAvx2.h"
#include "audio/frameLoopsSse2.h"

namespace {

// The loops of isa, or null when the build has none for it.
const FrameLoops* loopsFor(MixerIsa isa) {
    switch (isa) {
    case MixerIsa::SCALAR: return &scalarFrameLoops;
    case MixerIsa::SSE2: return sse2FrameLoops;
    case MixerIsa::AVX2: return avx2FrameLoops;
    }
    return nullptr;
}

// True when the processor (and the operating system, for the wider
// registers) supports isa.
bool processorRuns(MixerIsa isa) {
#if defined(__x86_64__)
    if (isa == MixerIsa::AVX2) return __builtin_cpu_supports("avx2");
#endif
    // SSE2 belongs to the x86-64 baseline, so only AVX2 needs a runtime test; other architectures
    // refuse it.
    return isa != MixerIsa::AVX2;
}

struct Choice {
    MixerIsa isa;
    const FrameLoops* loops;
    char requestError[160];
};

// The best available set, then ZYM_MIXER_ISA applied to it.
Choice firstChoice() {
    Choice choice{MixerIsa::SCALAR, &scalarFrameLoops, {}};
    // The list rises from scalar to AVX2, so the last available set wins.
    for (MixerIsa isa : ALL_MIXER_ISAS)
        if (mixerIsaAvailable(isa)) choice = {isa, loopsFor(isa), {}};
    const char* request = std::getenv("ZYM_MIXER_ISA");
    if (request == nullptr || request[0] == '\0') return choice;
    for (MixerIsa isa : ALL_MIXER_ISAS) {
        if (std::strcmp(request, mixerIsaName(isa)) != 0) continue;
        if (mixerIsaAvailable(isa)) return {isa, loopsFor(isa), {}};
        std::snprintf(choice.requestError, sizeof choice.requestError,
                      "ZYM_MIXER_ISA=%s: this %s cannot run the %s mixer", request,
                      loopsFor(isa) == nullptr ? "build" : "processor", request);
        return choice;
    }
    // The request may be any length; cut to 80 characters, the text takes at most 14 + 80 + 52 =
    // 146 of the 160 bytes.
    std::snprintf(choice.requestError, sizeof choice.requestError,
                  "ZYM_MIXER_ISA=%.80s: not a mixer instruction set (scalar, sse2 or avx2)", request);
    return choice;
}

// The static is built once, on first use, so later changes to the environment have no effect.
Choice& choice() {
    static Choice current = firstChoice();
    return current;
}

}  // namespace

const char* mixerIsaName(MixerIsa isa) {
    switch (isa) {
    case MixerIsa::SCALAR: return "scalar";
    case MixerIsa::SSE2: return "sse2";
    case MixerIsa::AVX2: return "avx2";
    }
    return "?";
}

bool mixerIsaAvailable(MixerIsa isa) { return loopsFor(isa) != nullptr && processorRuns(isa); }

MixerIsa activeMixerIsa() { return choice().isa; }

const FrameLoops& activeFrameLoops() { return *choice().loops; }

bool setMixerIsa(MixerIsa isa) {
    if (!mixerIsaAvailable(isa)) return false;
    // Only the set and its loops change; an error text from the first choice stays.
    choice().isa = isa;
    choice().loops = loopsFor(isa);
    return true;
}

const char* mixerIsaRequestError() {
    const char* error = choice().requestError;
    return error[0] == '\0' ? nullptr : error;
}
