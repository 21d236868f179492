// Samples and voices for the mixer and voice-control tests.
#pragma once

#include "mixer/interpolation.h"
#include "mixer/mixerIsa.h"
#include "mixer/voice.h"
#include "song/song.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace zym::detail;

namespace mixtest {

constexpr uint64_t ONE = uint64_t{1} << 32;

// A sample laid out as the reader leaves it: length + 8 frames with the
// loop-continuation frame, preceded by one sentinel frame that no read may
// reach (a read of it shows up in the mix), a short forward loop's loop
// repeats and the padded views.
struct OwnedSample {
    OwnedSample() = default;
    OwnedSample(const OwnedSample&) = delete;
    OwnedSample& operator=(const OwnedSample&) = delete;
    ~OwnedSample();
    std::vector<int16_t> storage;
    Sample sample{};
};

// loopMode LOOP_NONE ignores loopStart / loopLength (0 and the length).
std::unique_ptr<OwnedSample> makeSample(const std::vector<int16_t>& frames, uint8_t loopMode,
                                        uint32_t loopStart = 0, uint32_t loopLength = 0, int16_t sentinel = 32767);

// A playing voice with settled levels (no ramp pending) at a 32.32 position.
Voice settledVoice(Sample* sample, uint64_t position, uint64_t step, int32_t left, int32_t right);

// The voice's 32.32 position.
uint64_t positionOf(const Voice& voice);

// Every interpolation, and the name of one ("nearest", "linear", ...).
constexpr InterpolationMode ALL_INTERPOLATIONS[] = {InterpolationMode::NEAREST, InterpolationMode::LINEAR,
                                                    InterpolationMode::CUBIC, InterpolationMode::SINC};
const char* interpolationName(InterpolationMode mode);

// The instruction sets this machine runs.
std::vector<MixerIsa> availableMixerIsas();

// Adds a GoogleTest failure for every field in which the two voices differ.
void expectSameVoice(const Voice& actual, const Voice& expected);

}  // namespace mixtest
