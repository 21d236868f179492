// Voice set-ups shared by the mixer benchmark and the fixed profiling run.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"

namespace mixbench {

// Sets up voiceCount playing voices of mixer on one 20,000-frame looping sample with
// settled levels and pitches from 0.25 to 2.7 frames per output frame; the
// other voices are free. With loopFrames above 0 the loop is that short
// instead (almost every few frames a span ends), and with silent the levels
// are 0 on both sides (spans that are skipped, not mixed).
void setUpVoices(zym::detail::Mixer* mixer, int voiceCount, uint8_t loopMode, uint32_t loopFrames = 0,
                 bool silent = false);

// Moves the left target of the first voiceCount voices, so the next mix ramps.
void moveTargets(zym::detail::Mixer* mixer, int voiceCount, bool up);

}  // namespace mixbench
