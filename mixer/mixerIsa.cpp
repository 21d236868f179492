#include "mixer/mixerIsa.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#if __has_include(<sys/platform/x86.h>)
// The C library's header spells its boolean type the C way, which not every
// C++ compiler accepts.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <cpuid.h>
#endif
#endif

#include "mixer/frameLoops.h"
#include "mixer/frameLoopsAvx2.h"
#include "mixer/frameLoopsAvx512.h"
#include "mixer/frameLoopsSse2.h"

namespace zym::detail {

namespace {

// The loops of isa, or null when the build has none for it.
const FrameLoops* loopsFor(MixerIsa isa) {
    switch (isa) {
    case MixerIsa::SCALAR: return &scalarFrameLoops;
    case MixerIsa::SSE2: return sse2FrameLoops;
    case MixerIsa::AVX2: return avx2FrameLoops;
    case MixerIsa::AVX512: return avx512FrameLoops();
    }
    return nullptr;
}

#if defined(__x86_64__)
// The vector extensions a set needs from the processor and the operating
// system: the processor's feature bits, and the registers the system saves
// on a switch (XCR0: bits 1 and 2 for the 256-bit registers, 5 to 7 for the
// mask registers and the 512-bit ones).
struct Extensions {
    bool avx2;
    bool avx512;  // F, DQ, BW and VL
};

#if __has_include(<sys/platform/x86.h>)
// Read from what the C library found when the program started: on a virtual
// machine each processor query traps to the host (several microseconds
// each), which a short render would feel.
Extensions processorExtensions() {
    const bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
    const bool avx512 = avx2 && CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512DQ) &&
                        CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512VL);
    return {avx2, avx512};
}
#else
// Asked directly, with as few queries as it takes.
Extensions processorExtensions() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return {};
    const unsigned osSavesRegisters = 1u << 27, avx = 1u << 28;
    if ((c & (osSavesRegisters | avx)) != (osSavesRegisters | avx)) return {};
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6u) != 6u) return {};
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return {};
    const bool avx2 = (b & (1u << 5)) != 0;
    const unsigned avx512Bits = (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);
    const bool avx512 = avx2 && (b & avx512Bits) == avx512Bits && (low & 0xE0u) == 0xE0u;
    return {avx2, avx512};
}
#endif
#endif

// True when the processor (and, for the wider registers, the operating
// system) supports isa.
bool processorRuns(MixerIsa isa) {
#if defined(__x86_64__)
    static const Extensions extensions = processorExtensions();
    if (isa == MixerIsa::AVX2) return extensions.avx2;
    if (isa == MixerIsa::AVX512) return extensions.avx512;
    return true;
#else
    return isa == MixerIsa::SCALAR;
#endif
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
    std::snprintf(reason, size, "'%.40s' is not a mixer instruction set (scalar, sse2, avx2 or avx512)", name);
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
    case MixerIsa::AVX512: return "avx512";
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
