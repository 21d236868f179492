// The embedding interface: loading from memory and from a file, rendering
// both sample formats against the offline renderer however the frames are
// cut, the position and the song length to the frame, starting at an order,
// other output rates, and everything it refuses.
//
// The offline renderer plays a song for ever; so do the replayers these
// tests compare with it (setPasses(0)).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "mixer/mixer.h"
#include "mixer/pcm16.h"
#include "output/offlineRender.h"
#include "output/player.h"
#include "song/memorySource.h"
#include "song/song.h"
#include "song/songMemory.h"
#include "song/xmReader.h"
#include "tests/support/corpus.h"
#include "tests/support/moduleFiles.h"
#include "tests/zym/replayerModules.h"
#include "tools/xmWriter/xmWriter.h"
#include "zym/replayer.h"

using namespace zym::detail;
using namespace replayertest;

namespace fs = std::filesystem;

namespace {

// What the offline renderer gives for bytes at rate: the first frames frames
// as 16-bit PCM and as the float mix, and the record of every block.
struct Reference {
    bool loaded = false;
    std::vector<int16_t> pcm;
    std::vector<float> mix;
    std::vector<BlockInfo> blocks;
};

Reference offlineRender(const std::vector<uint8_t>& bytes, int rate, int64_t frames, const Behaviour& behaviour) {
    Reference reference;
    const ModuleSource source = memorySourceOver(bytes.data(), static_cast<int32_t>(bytes.size()));
    LoadedSong song(createSong(&source));
    auto player = std::make_unique<Player>();
    player->mixRate = rate;
    player->behaviour = behaviour;
    player->song = song.get();
    reference.loaded = song != nullptr && beginOfflineRender(player.get());
    const size_t blockValues = 2 * static_cast<size_t>(player->outputSizes.blockFrames);
    while (reference.loaded && static_cast<int64_t>(reference.pcm.size()) < 2 * frames) {
        BlockInfo info{};
        const int16_t* pcm = renderNextBlock(player.get(), &info);
        const float* mix = lastBlockMix(player.get());
        reference.pcm.insert(reference.pcm.end(), pcm, pcm + blockValues);
        reference.mix.insert(reference.mix.end(), mix, mix + blockValues);
        reference.blocks.push_back(info);
    }
    endOfflineRender(player.get());
    reference.pcm.resize(static_cast<size_t>(2 * frames));
    reference.mix.resize(static_cast<size_t>(2 * frames));
    return reference;
}

// frames frames through the replayer, in calls of the sizes in cuts, taken
// in turn.
template <typename Sample>
std::vector<Sample> renderInCuts(zym::Replayer* replayer, int64_t frames, const std::vector<size_t>& cuts) {
    std::vector<Sample> out(static_cast<size_t>(2 * frames));
    int64_t done = 0;
    for (size_t i = 0; done < frames; ++i) {
        const size_t n = std::min<size_t>(cuts[i % cuts.size()], static_cast<size_t>(frames - done));
        EXPECT_EQ(replayer->render(out.data() + 2 * done, n), n);
        done += static_cast<int64_t>(n);
    }
    return out;
}

// The frames of both formats are the offline renderer's with the profile's
// behaviour, whatever the sizes of the calls: cuts inside, at and across
// block boundaries.
TEST(Replayer, RendersBothFormatsExactlyAsTheOfflineRendererHoweverTheFramesAreCut) {
    const std::vector<uint8_t> bytes = busyModule();
    struct Case {
        int rate;
        zym::Profile profile;
        Behaviour behaviour;
    };
    for (const Case& c :
         {Case{44100, zym::Profile::tracker, TRACKER_BEHAVIOUR},
          Case{22050, zym::Profile::tracker, TRACKER_BEHAVIOUR},
          Case{192000, zym::Profile::tracker, TRACKER_BEHAVIOUR},
          Case{44100, zym::Profile::intro, INTRO_BEHAVIOUR}, Case{22050, zym::Profile::intro, INTRO_BEHAVIOUR}}) {
        const int rate = c.rate;
        SCOPED_TRACE(rate);
        SCOPED_TRACE(c.profile == zym::Profile::intro ? "intro" : "tracker");
        const int64_t frames = rate;  // one second: the song wraps twice
        const Reference reference = offlineRender(bytes, rate, frames, c.behaviour);
        ASSERT_TRUE(reference.loaded);
        zym::Replayer replayer;
        ASSERT_TRUE(replayer.loadMemory(bytes.data(), bytes.size(), zym::LoadOptions{rate, c.profile}))
            << replayer.error();
        EXPECT_EQ(replayer.profile(), c.profile);
        replayer.setPasses(0);
        EXPECT_EQ(renderInCuts<int16_t>(&replayer, frames, {1, 883, 884, 885, 3, 5000}), reference.pcm);

        ASSERT_TRUE(replayer.start(0));
        const std::vector<float> floats = renderInCuts<float>(&replayer, frames, {7, 4096, 1});
        std::vector<float> unscaled(floats.size());
        bool fractional = false;
        for (size_t i = 0; i < floats.size(); ++i) {
            unscaled[i] = floats[i] * 32768.0f;
            fractional = fractional || unscaled[i] != std::floor(unscaled[i]);
        }
        EXPECT_EQ(unscaled, reference.mix) << "float frames are the mix over 32768";
        EXPECT_TRUE(fractional) << "float frames keep what the 16-bit rounding drops";
        std::vector<int16_t> converted(floats.size());
        convertToPcm16(converted.data(), unscaled.data(), static_cast<int32_t>(frames));
        EXPECT_EQ(converted, reference.pcm);
    }
}

// A file and a buffer give the same song; the buffer may go once loaded.
TEST(Replayer, LoadsTheSameSongFromAFileAsFromMemory) {
    const std::vector<uint8_t> bytes = busyModule();
    const TemporaryFile file("replayer-module.xm", bytes);
    zym::Replayer replayer;
    ASSERT_TRUE(replayer.loadFile(file.path.c_str(), 48000)) << replayer.error();
    EXPECT_EQ(replayer.sampleRate(), 48000);
    EXPECT_EQ(replayer.orderCount(), 3);
    EXPECT_EQ(replayer.channelCount(), 2);
    replayer.setPasses(0);
    const std::vector<int16_t> fromFile = renderInCuts<int16_t>(&replayer, 30000, {1000});

    auto copy = std::make_unique<std::vector<uint8_t>>(bytes);
    ASSERT_TRUE(replayer.loadMemory(copy->data(), copy->size(), 48000)) << replayer.error();
    copy.reset();
    replayer.setPasses(0);
    EXPECT_EQ(renderInCuts<int16_t>(&replayer, 30000, {1000}), fromFile);
}

// The position names the row under the next frame to come, to the frame, and
// the time is the frames rendered over the rate; one pass ends where the song
// comes back to a row it has played. At 48,000 Hz every row begins on a block
// boundary, where its row is known only once the next block is mixed.
TEST(Replayer, TellsThePositionAndTheSongLengthToTheFrame) {
    struct Case {
        const char* what;
        std::vector<uint8_t> orders;
        int jumpOrderAtEnd;  // B effect in the last row of the last pattern, or -1
        uint16_t restart;
        int64_t passRows;
        int orderAfterPass;
    };
    const Case cases[] = {
        {"the wrap to order 0", {1, 0}, -1, 0, 8, 0},
        {"the wrap to the restart position", {0, 1, 0}, -1, 1, 12, 1},
        {"a backwards jump", {0, 1, 2}, 1, 0, 12, 1},
    };
    for (int rate : {44100, 48000}) {
        const int64_t rowFrames = 2 * (rate / 50);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(rate));
            XmModule module = toneModule(c.orders, 3);
            module.restartPosition = c.restart;
            if (c.jumpOrderAtEnd >= 0)
                putEffect(&module, c.orders.back(), ROWS - 1, 0xB, static_cast<uint8_t>(c.jumpOrderAtEnd));
            const std::vector<uint8_t> bytes = writeXm(module);
            zym::Replayer replayer;
            ASSERT_TRUE(replayer.loadMemory(bytes.data(), bytes.size(), rate)) << replayer.error();
            EXPECT_EQ(replayer.lengthFrames(), c.passRows * rowFrames);
            EXPECT_DOUBLE_EQ(replayer.lengthSeconds(), static_cast<double>(c.passRows * rowFrames) / double(rate));
            replayer.setPasses(0);  // on past the pass, to the row the song goes on with

            std::vector<int16_t> scratch(static_cast<size_t>(2 * rowFrames));
            int64_t rendered = 0;
            // Before and after every row boundary of the pass, and at its end.
            for (int64_t row = 0; row <= c.passRows; ++row) {
                for (int64_t frame : {row * rowFrames - 1, row * rowFrames}) {
                    if (frame < rendered) continue;
                    replayer.render(scratch.data(), static_cast<size_t>(frame - rendered));
                    rendered = frame;
                    const int64_t rowPlayed = frame / rowFrames;
                    const zym::Position at = replayer.position();
                    const int order = rowPlayed < c.passRows ? static_cast<int>(rowPlayed / ROWS)
                                                             : c.orderAfterPass;
                    EXPECT_EQ(at.order, order) << "frame " << frame;
                    EXPECT_EQ(at.pattern, c.orders[static_cast<size_t>(order)]) << "frame " << frame;
                    EXPECT_EQ(at.row, rowPlayed % ROWS) << "frame " << frame;
                    EXPECT_DOUBLE_EQ(at.seconds, static_cast<double>(frame) / double(rate));
                }
            }
        }
    }
}

// start() plays an order as a song that begins there, at the song time the
// order is reached, and the song started again sounds as it did from the
// load, whatever was played in between (the fine tune that E57 writes into
// the sample included).
TEST(Replayer, StartsAtAnOrderAsASongThatBeginsThere) {
    XmModule module = toneModule({0, 1, 2}, 3);
    putEffect(&module, 1, 1, 0xE, 0x57);
    putEffect(&module, 1, 0, 0xF, 0x03);
    const std::vector<uint8_t> whole = writeXm(module);
    module.orders = {1, 2};
    const std::vector<uint8_t> fromOrderOne = writeXm(module);
    const int64_t frames = 2 * ROWS * ROW_FRAMES;

    zym::Replayer replayer;
    ASSERT_TRUE(replayer.loadMemory(fromOrderOne.data(), fromOrderOne.size()));
    replayer.setPasses(0);
    const std::vector<int16_t> expected = renderInCuts<int16_t>(&replayer, frames, {4096});
    ASSERT_TRUE(replayer.loadMemory(whole.data(), whole.size()));
    replayer.setPasses(0);
    const std::vector<int16_t> fromLoad = renderInCuts<int16_t>(&replayer, 3 * frames, {4096});

    ASSERT_TRUE(replayer.start(1)) << replayer.error();
    const zym::Position at = replayer.position();
    EXPECT_EQ(at.order, 1);
    EXPECT_EQ(at.pattern, 1);
    EXPECT_EQ(at.row, 0);
    EXPECT_DOUBLE_EQ(at.seconds, static_cast<double>(ROWS * ROW_FRAMES) / 44100) << "order 0's four rows";
    EXPECT_EQ(renderInCuts<int16_t>(&replayer, frames, {4096}), expected);
    // Four rows of two ticks, then eight of three (F03), from the song's start.
    EXPECT_EQ(replayer.lengthFrames(), (4 * 2 + 8 * 3) * ROW_FRAMES / 2);

    ASSERT_TRUE(replayer.start(0));
    EXPECT_EQ(renderInCuts<int16_t>(&replayer, 3 * frames, {4096}), fromLoad);
}

// Tempo, pitch and length follow the rate: a pass lasts as many ticks at
// every rate, each tick truncate(rate / 50) frames at 125 BPM, and the tone
// has the same frequency.
TEST(Replayer, FollowsTheSampleRate) {
    // One note held over a pattern of 64 rows (2.56 seconds).
    XmModule module = toneModule({0}, 1);
    module.patterns[0].rowCount = 64;
    module.patterns[0].cells.assign(64 * 2, XmCell{});
    module.patterns[0].cells[0] = XmCell{49, 1, 0, 0, 0};
    const std::vector<uint8_t> bytes = writeXm(module);
    const int ticks = 64 * 2;
    auto cyclesPerSecond = [](const std::vector<int16_t>& frames, int rate) {
        int rises = 0;
        for (size_t i = 2; i < frames.size(); i += 2) rises += frames[i - 2] < 0 && frames[i] >= 0;
        return rises * static_cast<double>(rate) / static_cast<double>(frames.size() / 2);
    };
    // C-4 in the linear table: 8,363 frames a second of a 32-frame loop.
    const double tone = 8363.0 / 32;
    for (int rate : {8000, 11025, 22050, 44100, 48000, 96000, 192000}) {
        SCOPED_TRACE(rate);
        zym::Replayer replayer;
        ASSERT_TRUE(replayer.loadMemory(bytes.data(), bytes.size(), rate)) << replayer.error();
        EXPECT_EQ(replayer.lengthFrames(), ticks * static_cast<int64_t>(rate / 50));
        const std::vector<int16_t> second = renderInCuts<int16_t>(&replayer, rate,
                                                                  {static_cast<size_t>(rate / 7)});
        EXPECT_NEAR(cyclesPerSecond(second, rate), tone, 1.5);
    }
}

// The profile is chosen at load and sets the pace: at 126 BPM the intro's
// ticks are 874 frames (single precision), the trackers' 875, both in the
// length and in the frames rendered; the default is the trackers'.
TEST(Replayer, TheProfileChosenAtLoadSetsTheTicks) {
    XmModule module = toneModule({0}, 1);
    module.defaultBpm = 126;
    const std::vector<uint8_t> bytes = writeXm(module);
    const int64_t ticks = ROWS * 2;
    struct Case {
        zym::LoadOptions options;
        int64_t tickFrames;
    };
    for (const Case& c : {Case{{44100, zym::Profile::intro}, 874}, Case{{44100, zym::Profile::tracker}, 875},
                          Case{zym::LoadOptions{}, 875}}) {
        SCOPED_TRACE(c.tickFrames);
        zym::Replayer replayer;
        ASSERT_TRUE(replayer.loadMemory(bytes.data(), bytes.size(), c.options)) << replayer.error();
        EXPECT_EQ(replayer.profile(), c.options.profile);
        EXPECT_EQ(replayer.lengthFrames(), ticks * c.tickFrames);
        std::vector<int16_t> frames(2 * static_cast<size_t>(ticks * c.tickFrames + 100));
        EXPECT_EQ(replayer.render(frames.data(), frames.size() / 2), static_cast<size_t>(ticks * c.tickFrames));
    }
}

// Every refusal gives false with a reason, and leaves nothing loaded: no
// frames, no position, no length.
TEST(Replayer, RefusesWhatItCannotPlayAndSaysWhy) {
    const std::vector<uint8_t> bytes = writeXm(toneModule({0}, 1));
    const std::vector<uint8_t> garbage(600, 0x5A);
    const TemporaryFile missing("replayer-missing.xm");
    fs::remove(missing.path);
    const TemporaryFile directory("replayer-folder");
    fs::remove(directory.path);
    fs::create_directory(directory.path);
    const TemporaryFile fifo("replayer-fifo");
    fs::remove(fifo.path);
    ASSERT_EQ(mkfifo(fifo.path.c_str(), 0600), 0);

    struct Case {
        const char* what;
        std::function<bool(zym::Replayer&)> load;
    };
    const Case cases[] = {
        {"a rate below 8000", [&](zym::Replayer& r) { return r.loadMemory(bytes.data(), bytes.size(), 7999); }},
        {"a rate above 192000",
         [&](zym::Replayer& r) { return r.loadMemory(bytes.data(), bytes.size(), 192001); }},
        {"no bytes", [](zym::Replayer& r) { return r.loadMemory(nullptr, 100); }},
        {"zero bytes", [&](zym::Replayer& r) { return r.loadMemory(bytes.data(), 0); }},
        {"bytes that are no module",
         [&](zym::Replayer& r) { return r.loadMemory(garbage.data(), garbage.size()); }},
        {"no file name", [](zym::Replayer& r) { return r.loadFile(nullptr); }},
        {"a missing file", [&](zym::Replayer& r) { return r.loadFile(missing.path.c_str()); }},
        {"a directory", [&](zym::Replayer& r) { return r.loadFile(directory.path.c_str()); }},
        {"a fifo, which must not block", [&](zym::Replayer& r) { return r.loadFile(fifo.path.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zym::Replayer replayer;
        ASSERT_TRUE(replayer.loadMemory(bytes.data(), bytes.size()));
        EXPECT_FALSE(c.load(replayer));
        EXPECT_STRNE(replayer.error(), "");
        EXPECT_FALSE(replayer.isLoaded()) << "a failed load unloads the song held before";
        int16_t frames[8] = {};
        EXPECT_EQ(replayer.render(frames, 4), 0u);
        EXPECT_EQ(replayer.lengthFrames(), 0);
        EXPECT_EQ(replayer.position().seconds, 0.0);
        EXPECT_FALSE(replayer.start(0));
    }
}

// A restart that finds too little memory (for the length measure, or a seek)
// leaves the replayer rendering nothing rather than reading freed buffers;
// the seek says why.
TEST(Replayer, ARestartWithoutMemoryRendersNothing) {
    const std::vector<uint8_t> bytes = writeXm(toneModule({0, 0}, 1));
    struct Case {
        const char* what;
        std::function<void(zym::Replayer&)> restart;
    };
    const Case cases[] = {
        {"the length, measured after frames were rendered", [](zym::Replayer& r) { r.lengthFrames(); }},
        {"a seek to an order",
         [](zym::Replayer& r) {
             EXPECT_FALSE(r.seekOrder(1, 0));
             EXPECT_STREQ(r.error(), "not enough memory to render");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zym::Replayer replayer;
        ASSERT_TRUE(replayer.loadMemory(bytes.data(), bytes.size()));
        std::vector<int16_t> frames(2 * 256);
        ASSERT_EQ(replayer.render(frames.data(), 256), 256u);
        allocationsBeforeFailure = 0;
        c.restart(replayer);
        const bool failed = allocationsBeforeFailure == -1;  // the countdown was reached
        allocationsBeforeFailure = -1;
        ASSERT_TRUE(failed) << "the restart allocated nothing";
        EXPECT_EQ(replayer.render(frames.data(), 256), 0u);
        EXPECT_TRUE(replayer.ended() || !replayer.isLoaded());
    }
}

// Two replayers hold songs at the same time and unload on their own; orders
// outside the song are refused.
TEST(Replayer, TwoHoldSongsAtOnceAndRefuseOrdersOutsideThem) {
    const std::vector<uint8_t> bytes = writeXm(toneModule({0, 0}, 1));
    zym::Replayer second;
    {
        zym::Replayer first;
        ASSERT_TRUE(first.loadMemory(bytes.data(), bytes.size()));
        ASSERT_TRUE(second.loadMemory(bytes.data(), bytes.size(), 48000)) << second.error();
        for (int order : {-1, 2}) {
            EXPECT_FALSE(first.start(order)) << order;
            EXPECT_STRNE(first.error(), "");
            EXPECT_TRUE(first.isLoaded());
        }
        EXPECT_EQ(first.render(static_cast<int16_t*>(nullptr), 10), 0u);
        first.unload();
        EXPECT_FALSE(first.isLoaded());
        EXPECT_TRUE(second.isLoaded()) << "unloading one leaves the other";
        EXPECT_EQ(second.sampleRate(), 48000);
    }
    EXPECT_TRUE(second.isLoaded());
    EXPECT_STREQ(second.error(), "");
}

// Real songs, with their tempo changes, jumps and loops: the frames are the
// offline renderer's, and the position at a block's last frame is the one
// the block filler records for that block.
TEST(ReplayerCorpus, RealSongsRenderAndTellTheirPositionLikeTheBlockFiller) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    constexpr int blocks = 500;  // ten seconds
    constexpr int64_t blockFrames = 884;
    int rendered = 0;
    for (const fs::path& path : corpus.modules) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> bytes = fileBytes(path);
        ASSERT_FALSE(bytes.empty()) << "a corpus file that cannot be read";
        const Reference reference = offlineRender(bytes, 44100, blocks * blockFrames, TRACKER_BEHAVIOUR);
        if (!reference.loaded) continue;  // refused files are the reader tests' business
        rendered += 1;
        zym::Replayer replayer;
        ASSERT_TRUE(replayer.loadFile(path.c_str())) << replayer.error();
        replayer.setPasses(0);
        std::vector<int16_t> frames(2 * blocks * blockFrames);
        for (int block = 0; block < blocks; ++block) {
            int16_t* blockStart = frames.data() + 2 * block * blockFrames;
            ASSERT_EQ(replayer.render(blockStart, blockFrames - 1), size_t{blockFrames - 1});
            const zym::Position at = replayer.position();
            ASSERT_EQ(at.order & 0xFF, reference.blocks[static_cast<size_t>(block)].order) << "block " << block;
            ASSERT_EQ(at.row & 0xFF, reference.blocks[static_cast<size_t>(block)].row) << "block " << block;
            ASSERT_EQ(replayer.render(blockStart + 2 * (blockFrames - 1), 1), 1u);
        }
        EXPECT_EQ(frames, reference.pcm);
    }
    EXPECT_GT(rendered, 0) << "the reader refused every module of the corpus";
}

}  // namespace
