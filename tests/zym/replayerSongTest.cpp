// What a replayer tells of its song: the names as UTF-8 from either
// character set, the figures, and the warning for a file that ends early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zym/replayerModules.h"
#include "zym/replayer.h"

using namespace replayertest;

namespace {

// A module whose names hold the given bytes, made by the given tracker.
std::vector<uint8_t> namedModule(const std::string& tracker, const std::string& title,
                                 const std::string& instrument, const std::string& sample) {
    // Three orders over two patterns, so that a mixed-up order count and pattern count would show.
    XmModule module = toneModule({0, 1, 0}, 2);
    module.trackerName = tracker;
    module.name = title;
    module.restartPosition = 1;
    module.instruments[0].name = instrument;
    module.instruments[0].samples[0].name = sample;
    XmInstrument second = sawInstrument();
    second.name = "bass";
    // push_back may be given an element of its own vector. The second instrument ends with two
    // samples, which makes three in the module.
    second.samples.push_back(second.samples[0]);
    second.samples[0].name = "low";
    second.samples[1].name = "high  ";
    module.instruments.push_back(second);
    return writeXm(module);
}

// Names decode as code page 437 from FastTracker 2's files and as Latin-1
// from others' ; control bytes turn into spaces, a zero byte ends a name and
// trailing blanks go.
TEST(ReplayerSong, NamesAreUtf8FromTheFilesCharacterSet) {
    // The names are std::string so that a title can carry a zero byte in its middle.
    struct Case {
        const char* what;
        std::string tracker;
        std::string title;
        std::string expected;
    };
    // The tracker name picks the character set: byte 0xB0 must become a shade block from
    // FastTracker but a degree sign from MilkyTracker. The zero byte case passes its length, 3 + 1
    // + 7 = 11, because a plain literal would stop at the zero.
    const Case cases[] = {
        {"code page 437", "FastTracker v2.00", "caf\x82 \xb0\xdb\xe1",
         "caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x88\xc3\x9f"},
        {"Latin-1", "MilkyTracker 1.03", "caf\xe9 \xb0\xdf", "caf\xc3\xa9 \xc2\xb0\xc3\x9f"},
        {"a Latin-1 control byte", "OpenMPT 1.31", "a\x85z", "a z"},
        {"control bytes and trailing blanks", "FastTracker v2.00", "\x01tab\tbed   ", " tab bed"},
        {"a zero byte ends the name", "FastTracker v2.00", std::string("end\0garbage", 11), "end"},
        {"a blank name", "FastTracker v2.00", "     ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = namedModule(c.tracker, c.title, c.title, c.title);
        zym::Replayer replayer = loaded(bytes);
        EXPECT_EQ(replayer.title(), c.expected);
        EXPECT_EQ(replayer.instrumentName(0), c.expected);
        EXPECT_EQ(replayer.sampleName(0), c.expected);
        EXPECT_EQ(replayer.trackerName(), c.tracker);
    }
}

// Sample numbers run through the whole song, not within one instrument: 0 is the lead's saw, 1 and
// 2 are the bass's low and high.
TEST(ReplayerSong, CountsAndFiguresAreTheSongs) {
    const std::vector<uint8_t> bytes = namedModule("FastTracker v2.00", "figures", "lead", "saw");
    zym::Replayer replayer = loaded(bytes);
    EXPECT_EQ(replayer.instrumentCount(), 2);
    EXPECT_EQ(replayer.instrumentName(1), "bass");
    EXPECT_EQ(replayer.sampleCount(), 3);
    const std::vector<std::string> samples = {replayer.sampleName(0), replayer.sampleName(1),
                                              replayer.sampleName(2)};
    EXPECT_EQ(samples, (std::vector<std::string>{"saw", "low", "high"}));
    for (int outside : {-1, 3}) EXPECT_EQ(replayer.sampleName(outside), "") << outside;
    EXPECT_EQ(replayer.instrumentName(2), "");
    EXPECT_EQ(replayer.orderCount(), 3);
    EXPECT_EQ(replayer.restartPosition(), 1);
    EXPECT_EQ(replayer.channelCount(), 2);
    EXPECT_EQ(replayer.patternCount(), 2);
    EXPECT_EQ(replayer.orderPattern(1), 1);
    // An order outside the song gives -1, since 0 is a real pattern number.
    EXPECT_EQ(replayer.orderPattern(3), -1);
    EXPECT_EQ(replayer.patternRows(0), ROWS);
    EXPECT_EQ(replayer.patternRows(2), 0);
    EXPECT_TRUE(replayer.linearFrequencies());
    EXPECT_EQ(replayer.initialSpeed(), 2);
    EXPECT_EQ(replayer.initialTempo(), 125);
    // This is the default of loaded; loadMemory's own default options give the tracker profile.
    EXPECT_EQ(replayer.profile(), zym::Profile::intro);
    EXPECT_STREQ(replayer.warning(), "");

    zym::Replayer empty;
    EXPECT_EQ(empty.title(), "");
    EXPECT_EQ(empty.instrumentCount(), 0);
    EXPECT_EQ(empty.sampleCount(), 0);
    EXPECT_STREQ(empty.warning(), "");
}

// A file cut short still plays what it holds, and the warning names the part
// where it ends.
TEST(ReplayerSong, AFileThatEndsEarlyPlaysWithAWarning) {
    XmModule module = toneModule({0, 1, 2}, 3);
    module.instruments.push_back(sawInstrument());
    const std::vector<uint8_t> whole = writeXm(module);
    // In an XM file the order table starts at byte 80 and takes 256 bytes, so the patterns begin
    // at 80 + 256 = 336. The case of 100 bytes therefore ends 20 bytes into the table.
    const size_t patternsStart = 336;
    struct Case {
        const char* what;
        size_t size;
        const char* warning;
    };
    // The warnings count patterns from 0 but instruments from 1. Twelve bytes into a pattern is
    // past its 9-byte header, 3 bytes into the packed cells.
    const Case cases[] = {
        {"inside the order table", 100, "the file ends inside its song header"},
        {"before the first pattern", patternsStart, "the file ends before pattern 0 of 3"},
        {"inside the first pattern", patternsStart + 12, "the file ends inside pattern 0 of 3"},
        {"inside the last instrument's sample data", whole.size() - 5,
         "the file ends inside the sample data of instrument 2 of 2"},
        {"complete", whole.size(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.size));
        zym::Replayer replayer;
        ASSERT_TRUE(replayer.loadMemory(cut.data(), cut.size())) << replayer.error();
        EXPECT_STREQ(replayer.warning(), c.warning);
        float frames[64];
        // Even the file cut in its header must give every frame asked for. As 32 frames are far
        // fewer than the 882 of one tick, this shows that playback starts, not that it gets past
        // the cut.
        EXPECT_EQ(replayer.render(frames, 32), 32u);
    }
}

}  // namespace
