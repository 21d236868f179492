#include "mixer/mixerIsa.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "mixer/frameLoops.h"
#include "mixer/frameLoopsAvx2.h"
#include "mixer/frameLoopsSse2.h"

namespace zym::detail {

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

#if defined(__x86_64__)
// True when the processor has AVX2 and the operating system saves the 256-bit
// registers (XCR0 bits 1 and 2). Asked directly: the compiler's own feature
// detection queries every leaf there is at start-up, and on a virtual machine
// each query traps to the host, which costs a short render a few per cent.
bool processorHasAvx2() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const unsigned osSavesRegisters = 1u << 27, avx = 1u << 28;
    if ((c & (osSavesRegisters | avx)) != (osSavesRegisters | avx)) return false;
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6u) != 6u) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 5)) != 0;
}
#endif

// True when the processor (and, for the wider registers, the operating
// system) supports isa.
bool processorRuns(MixerIsa isa) {
#if defined(__x86_64__)
    if (isa == MixerIsa::AVX2) {
        static const bool hasAvx2 = processorHasAvx2();
        return hasAvx2;
    }
#endif
    return isa != MixerIsa::AVX2;
}

struct Choice {
    MixerIsa isa;
    const FrameLoops* loops;
    char requestError[160];  // empty when ZYM_MIXER_ISA was unset or followed
};

// The set a name asks for; false with the reason in `reason` (size bytes)
// when it names none or one that is not available.
bool parseRequest(const char* name, MixerIsa* isa, char* reason, size_t size) {
    for (MixerIsa candidate : ALL_MIXER_ISAS) {
        if (std::strcmp(name, mixerIsaName(candidate)) != 0) continue;
        *isa = candidate;
        if (mixerIsaAvailable(candidate)) return true;
        std::snprintf(reason, size, "the %s mixer is not available on this %s", name,
                      loopsFor(candidate) == nullptr ? "build" : "processor");
        return false;
    }
    std::snprintf(reason, size, "'%.40s' is not a mixer instruction set (scalar, sse2 or avx2)", name);
    return false;
}

// The best available set, or the one request names where it can be followed.
Choice choiceFor(const char* request) {
    Choice chosen{MixerIsa::SCALAR, &scalarFrameLoops, {}};
    for (MixerIsa isa : ALL_MIXER_ISAS)
        if (mixerIsaAvailable(isa)) chosen = {isa, loopsFor(isa), {}};
    if (request == nullptr || request[0] == '\0') return chosen;
    char reason[128];
    MixerIsa requested;
    if (parseRequest(request, &requested, reason, sizeof reason)) return {requested, loopsFor(requested), {}};
    std::snprintf(chosen.requestError, sizeof chosen.requestError, "ZYM_MIXER_ISA: %s", reason);
    return chosen;
}

Choice& choice() {
    static Choice current = choiceFor(std::getenv("ZYM_MIXER_ISA"));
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

bool mixerIsaAvailable(MixerIsa isa) {
    return loopsFor(isa) != nullptr && processorRuns(isa);
}

MixerIsa activeMixerIsa() {
    return choice().isa;
}

const FrameLoops& activeFrameLoops() {
    return *choice().loops;
}

bool setMixerIsa(MixerIsa isa) {
    if (!mixerIsaAvailable(isa)) return false;
    choice().isa = isa;
    choice().loops = loopsFor(isa);
    return true;
}

void chooseMixerIsa(const char* request) {
    choice() = choiceFor(request);
}

const char* mixerIsaRequestError() {
    const char* error = choice().requestError;
    return error[0] == '\0' ? nullptr : error;
}

}  // namespace zym::detail
