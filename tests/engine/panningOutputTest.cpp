// Where a channel is heard: the right output's share of the rendered sound for
// each way a module sets panning. 0 is hard left, 255 hard right, 128 the
// middle; the slides, the volume column and the envelope keep that direction.
#include "output/offlineRender.h"
#include "output/outputState.h"
#include "output/player.h"
#include "tests/engine/effectsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace zym::detail;

using namespace testsong;

namespace {

struct Loudness {
    int64_t left = 0;
    int64_t right = 0;
};

// Sum of |left| and |right| over blocks 17 to 19 of the song's render: well
// after the slides of the first row's ticks have reached their ends.
Loudness renderedLoudness(Song* song) {
    Loudness sum;
    auto player = std::make_unique<Player>();
    player->song = song;
    if (!beginOfflineRender(player.get())) return sum;
    for (int block = 0; block < 20; ++block) {
        const int16_t* pcm = renderNextBlock(player.get(), nullptr);
        if (pcm == nullptr || block < 17) continue;
        for (int32_t frame = 0; frame < player->outputSizes.blockFrames; ++frame) {
            sum.left += std::abs(pcm[2 * frame]);
            sum.right += std::abs(pcm[2 * frame + 1]);
        }
    }
    endOfflineRender(player.get());
    return sum;
}

TEST(PanningOutput, ZeroIsLeftAndTwoFiftyFiveIsRight) {
    struct Case {
        const char* cell;
        int32_t samplePanning;
        int envelope;     // the panning envelope's constant value, or -1 for none
        int32_t heardAt;  // the panning the sound is heard at
    };
    const Case cases[] = {
        {"C-4 01", 0, -1, 0},           {"C-4 01", 255, -1, 255},        {"C-4 01", 128, -1, 128},
        {"C-4 01 .. 800", 128, -1, 0},  {"C-4 01 .. 8FF", 128, -1, 255}, {"C-4 01 .. 8C0", 0, -1, 192},
        {"C-4 01 .. E84", 128, -1, 64}, {"C-4 01 C0", 255, -1, 0},        // volume column: set panning 0
        {"C-4 01 CF", 0, -1, 240},      {"C-4 01 .. PF0", 128, -1, 255},  // slide right until the end
        {"C-4 01 .. P0F", 128, -1, 0},                                    // slide left
        {"C-4 01 EF", 128, -1, 255},                                      // volume column slide right
        {"C-4 01 DF", 128, -1, 0},                                        // volume column slide left
        {"C-4 01", 128, 64, 255},                                         // envelope at the top: right
        {"C-4 01", 128, 0, 0},                                            // envelope at the bottom: left
        {"C-4 01", 128, 40, 160},                                         // 128 + 8 x 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + ", sample panning " + std::to_string(c.samplePanning) + ", envelope " +
                     std::to_string(c.envelope));
        SongRecipe recipe = effects::songOf({c.cell}, 31);
        InstrumentRecipe& instrument = recipe.instruments[0];
        instrument.samples[0].panning = c.samplePanning;
        if (c.envelope >= 0) {
            const uint16_t value = static_cast<uint16_t>(c.envelope);
            instrument.panningEnvelope.points = {{0, value}, {100, value}};
            instrument.panningEnvelope.flags = ENVELOPE_ON;
        }
        SongPointer song = makeSong(recipe);
        const Loudness heard = renderedLoudness(song.get());
        ASSERT_GT(heard.left + heard.right, 0);
        if (c.heardAt == 0) {
            EXPECT_EQ(heard.right, 0);
        }
        if (c.heardAt == 255) {
            EXPECT_EQ(heard.left, 0);
        }
        const double share = static_cast<double>(heard.right) / static_cast<double>(heard.left + heard.right);
        EXPECT_NEAR(share, c.heardAt / 255.0, 0.01);
    }
}

}  // namespace
