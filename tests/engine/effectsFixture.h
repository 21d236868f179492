// Tiny songs for the effect tests, and a runner that records, after every
// tick, the song's playback fields, the channel table and each channel's voice.
#pragma once

#include "engine/behaviour.h"
#include "mixer/voice.h"
#include "tests/support/songBuilder.h"

#include <string>
#include <vector>

using namespace zym::detail;

namespace effects {

// A looping sample of `frames` frames (loop over the whole sample).
testsong::SampleRecipe loopingSample(uint32_t frames, uint8_t volume = 64, int32_t panning = 128);

// One instrument playing `sample` for every note.
testsong::InstrumentRecipe instrumentWith(const testsong::SampleRecipe& sample);

// Song of one pattern with the given rows, `channels` channels, instrument 1
// from loopingSample(1000), at the given speed.
testsong::SongRecipe songOf(std::vector<std::string> rows, int16_t speed = 6, int16_t channels = 1);

struct Step {
    testsong::TickState state;  // after the tick
    std::vector<Voice> voices;  // each channel's voice after the tick
};

// Clears the voices, starts playback and plays `ticks` ticks with the
// behaviour given (the intro's unless a test asks for another).
std::vector<Step> play(Song* song, int ticks, const Behaviour& behaviour = INTRO_BEHAVIOUR);

// The period of 0-based note n with fine-tune 0 in the linear scale.
int32_t linearNote(int32_t n);

}  // namespace effects
