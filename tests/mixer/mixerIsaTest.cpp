// The choice of instruction set for the mixer: what the processor runs, and
// ZYM_MIXER_ISA followed where it can be and refused with a reason where not.
#include "mixer/mixerIsa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace zym::detail;

namespace {

// The last set in ALL_MIXER_ISAS that is available: the one used by default.
MixerIsa bestAvailable() {
    MixerIsa best = MixerIsa::SCALAR;
    for (MixerIsa isa : ALL_MIXER_ISAS)
        if (mixerIsaAvailable(isa)) best = isa;
    return best;
}

TEST(MixerIsa, AvailabilityFollowsTheProcessor) {
    EXPECT_TRUE(mixerIsaAvailable(MixerIsa::SCALAR));
#if defined(__x86_64__)
    EXPECT_TRUE(mixerIsaAvailable(MixerIsa::SSE2));
    EXPECT_EQ(mixerIsaAvailable(MixerIsa::AVX2), __builtin_cpu_supports("avx2") != 0);
    // Each of the four parts of AVX-512 the loops use is required.
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    EXPECT_EQ(mixerIsaAvailable(MixerIsa::AVX512), avx512);
#endif
    for (MixerIsa isa : ALL_MIXER_ISAS) {
        SCOPED_TRACE(mixerIsaName(isa));
        const MixerIsa before = activeMixerIsa();
        EXPECT_EQ(setMixerIsa(isa), mixerIsaAvailable(isa));
        EXPECT_EQ(activeMixerIsa(), mixerIsaAvailable(isa) ? isa : before);
    }
    chooseMixerIsa(std::getenv("ZYM_MIXER_ISA"));
}

TEST(MixerIsa, RequestsAreFollowedOrRefusedWithAReason) {
    const bool avx2 = mixerIsaAvailable(MixerIsa::AVX2);
    const bool avx512 = mixerIsaAvailable(MixerIsa::AVX512);
    struct Case {
        const char* request;
        MixerIsa chosen;
        const char* reason;  // a part of the error line; null when followed
    };
    const Case cases[] = {
        {nullptr, bestAvailable(), nullptr},
        {"", bestAvailable(), nullptr},
        {"scalar", MixerIsa::SCALAR, nullptr},
        {"sse2", mixerIsaAvailable(MixerIsa::SSE2) ? MixerIsa::SSE2 : bestAvailable(),
         mixerIsaAvailable(MixerIsa::SSE2) ? nullptr : "the sse2 mixer is not available on this"},
        {"avx2", avx2 ? MixerIsa::AVX2 : bestAvailable(),
         avx2 ? nullptr : "the avx2 mixer is not available on this"},
        {"avx512", avx512 ? MixerIsa::AVX512 : bestAvailable(),
         avx512 ? nullptr : "the avx512 mixer is not available on this"},
        {"AVX2", bestAvailable(), "'AVX2' is not a mixer instruction set (scalar, sse2, avx2 or avx512)"},
        {"avx512f", bestAvailable(), "'avx512f' is not a mixer instruction set"},
        {" sse2", bestAvailable(), "' sse2' is not a mixer instruction set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request == nullptr ? "(unset)" : c.request);
        chooseMixerIsa(c.request);
        EXPECT_EQ(activeMixerIsa(), c.chosen);
        const char* error = mixerIsaRequestError();
        if (c.reason == nullptr) {
            EXPECT_EQ(error, nullptr);
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_NE(std::string(error).find(std::string("ZYM_MIXER_ISA: ") + c.reason), std::string::npos)
                << error;
        }
    }
    chooseMixerIsa(std::getenv("ZYM_MIXER_ISA"));
}

}  // namespace
