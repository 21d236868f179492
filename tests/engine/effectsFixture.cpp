// Song building and tick recording for the effect tests.
#include "tests/engine/effectsFixture.h"

#include "output/outputState.h"
#include "engine/channel.h"
#include "engine/tickDriver.h"

using namespace zym::detail;

namespace effects {

// Builds one-pattern songs from recipes and plays them tick by tick, copying the state after each
// tick. The sample holds one constant level and loops over its whole length, so it does not run
// out during a test.
testsong::SampleRecipe loopingSample(uint32_t frames, uint8_t volume, int32_t panning) {
    testsong::SampleRecipe sample;
    sample.frames.assign(frames, 1000);
    sample.loopMode = LOOP_FORWARD;
    sample.loopStart = 0;
    sample.loopLength = frames;
    sample.volume = volume;
    sample.panning = panning;
    return sample;
}

testsong::InstrumentRecipe instrumentWith(const testsong::SampleRecipe& sample) {
    testsong::InstrumentRecipe instrument;
    instrument.samples = {sample};
    return instrument;
}

testsong::SongRecipe songOf(std::vector<std::string> rows, int16_t speed, int16_t channels) {
    testsong::SongRecipe recipe;
    recipe.channelCount = channels;
    recipe.speed = speed;
    recipe.patterns = {{rows}};
    recipe.instruments = {instrumentWith(loopingSample(1000))};
    return recipe;
}

// Uses the shared test playback, so each run first sets its song and behaviour and clears the
// voices.
std::vector<Step> play(Song* song, int ticks, const Behaviour& behaviour) {
    Playback& playback = testsong::testPlayback();
    playback.song = song;
    playback.behaviour = behaviour;
    clearVoices(&playback);
    startPlayback(&playback);
    std::vector<Step> steps;
    for (int i = 0; i < ticks; ++i) {
        // Advancing one tick at a time lets the voices be copied before the next tick changes
        // them.
        Step step{testsong::continueTicks(song, 1).front(), {}};
        for (int c = 0; c < playedChannelCount(song); ++c) step.voices.push_back(*playback.channels[c].voice);
        steps.push_back(step);
    }
    // Restored so that a test's special behaviour does not leak into later users of the shared
    // playback.
    playback.behaviour = INTRO_BEHAVIOUR;
    return steps;
}

int32_t linearNote(int32_t n) {
    // Each semitone lowers the period by 64: note 48 gives 7680 - 3072 = 4608.
    return 7680 - 64 * n;
}

}  // namespace effects
