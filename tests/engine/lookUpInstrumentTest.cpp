// The instrument and sample lookup: every index that points outside a table
// falls back to the stand-in records instead of reading past it.
#include "engine/channel.h"
#include "engine/lookUpInstrument.h"
#include "tests/engine/effectsFixture.h"

#include <gtest/gtest.h>

using namespace zym::detail;

using namespace testsong;

namespace {

TEST(LookUpInstrument, HoldsEveryIndexInsideItsTable) {
    SongRecipe recipe = effects::songOf({""});
    InstrumentRecipe two;
    two.samples = {effects::loopingSample(10), effects::loopingSample(20)};
    two.sampleMap = {1, 0, 2, 16, 255};  // slot 2 is unset (emptySample), 16 and 255 are past the table
    recipe.instruments.push_back(two);
    SongPointer song = makeSong(recipe);
    Instrument* second = &song->instruments[1];
    struct Case {
        uint8_t instrumentIndex;
        uint8_t noteIndex;
        Instrument* instrument;
        Sample* sample;
    };
    const Case cases[] = {
        {1, 0, second, second->samples[1]},  // the map picks slot 1
        {1, 1, second, second->samples[0]},
        {1, 2, second, &emptySample},   // a slot the instrument does not own
        {1, 3, second, &emptySample},   // map entry 16
        {1, 4, second, &emptySample},   // map entry 255
        {1, 96, second, &emptySample},  // note index past the map
        {1, 255, second, &emptySample},
        {2, 0, &emptyInstrument, &emptySample},  // instrument above instrumentCount
        {255, 0, &emptyInstrument, &emptySample},
        {0, 5, &song->instruments[0], song->instruments[0].samples[0]},
    };
    for (const Case& c : cases) {
        Channel channel{};
        channel.instrumentIndex = c.instrumentIndex;
        channel.noteIndex = c.noteIndex;
        InstrumentAndSample found = lookUpInstrument(song.get(), &channel);
        EXPECT_EQ(found.instrument, c.instrument) << int(c.instrumentIndex) << "/" << int(c.noteIndex);
        EXPECT_EQ(found.sample, c.sample) << int(c.instrumentIndex) << "/" << int(c.noteIndex);
    }
}

TEST(LookUpInstrument, ASongWithoutInstrumentsGivesTheStandIns) {
    SongRecipe recipe = effects::songOf({""});
    recipe.instruments.clear();
    SongPointer song = makeSong(recipe);
    Channel channel{};
    InstrumentAndSample found = lookUpInstrument(song.get(), &channel);
    EXPECT_EQ(found.instrument, &emptyInstrument);
    EXPECT_EQ(found.sample, &emptySample);
}

}  // namespace
