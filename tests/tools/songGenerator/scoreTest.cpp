// The score notation: cells decode to the bytes a tracker stores, mistakes
// are reported with their place, and patterns land at the right rows.
#include "tools/songGenerator/score.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace zym::detail;

namespace {

struct CellCase {
    const char* text;
    XmCell expected;  // note, instrument, volume column, effect, parameter
};

TEST(ScoreCell, DecodesTrackerNotation) {
    const CellCase cases[] = {
        {"C-4 01 .. ...", {49, 1, 0, 0, 0}},        // middle C is note 49
        {"C#4 05 30 4A2", {50, 5, 0x40, 4, 0xA2}},  // set volume 0x30 is stored as 0x40
        {"C-0 80 00 D00", {1, 128, 0x10, 13, 0}},   // lowest note, highest instrument, volume 0
        {"B-7 .. 40 ...", {96, 0, 0x50, 0, 0}},     // highest note, full volume
        {"=== .. .. ...", {97, 0, 0, 0, 0}},        // key-off as stored in the file
        {"... .. -3 A0F", {0, 0, 0x63, 10, 0x0F}},  // volume-column slide down
        {"... .. +f 000", {0, 0, 0x7F, 0, 0}},      // slide up
        {"... .. <1 ...", {0, 0, 0x81, 0, 0}},      // fine down
        {"... .. >2 ...", {0, 0, 0x92, 0, 0}},      // fine up
        {"... .. s4 ...", {0, 0, 0xA4, 0, 0}},      // vibrato speed
        {"... .. v5 ...", {0, 0, 0xB5, 0, 0}},      // vibrato depth
        {"... .. p8 ...", {0, 0, 0xC8, 0, 0}},      // panning
        {"... .. l2 ...", {0, 0, 0xD2, 0, 0}},      // pan slide left
        {"... .. r3 ...", {0, 0, 0xE3, 0, 0}},      // pan slide right
        {"A-4 .. m4 K00", {58, 0, 0xF4, 20, 0}},    // portamento column, effect K is 20
        {"... .. .. X1f", {0, 0, 0, 33, 0x1F}},     // effect X is 33, hex digits in either case
        {"  ", {0, 0, 0, 0, 0}},                    // a blank cell is empty
    };
    for (const CellCase& c : cases) {
        XmCell cell{};
        std::string error;
        ASSERT_TRUE(parseCell(c.text, cell, error)) << c.text << ": " << error;
        EXPECT_EQ(cell.note, c.expected.note) << c.text;
        EXPECT_EQ(cell.instrument, c.expected.instrument) << c.text;
        EXPECT_EQ(cell.volumeColumn, c.expected.volumeColumn) << c.text;
        EXPECT_EQ(cell.effect, c.expected.effect) << c.text;
        EXPECT_EQ(cell.parameter, c.expected.parameter) << c.text;
    }
}

TEST(ScoreCell, RefusesMalformedFields) {
    const char* bad[] = {
        "H-4 01 .. ...",    // no such note letter
        "E#4 01 .. ...",    // no E sharp
        "C-8 01 .. ...",    // above the top octave
        "C-4 81 .. ...",    // instrument above 128
        "C-4 1 .. ...",     // instrument needs two digits
        "C-4 01 41 ...",    // volume above 0x40
        "C-4 01 z1 ...",    // unknown volume command
        "C-4 01 .. 4",      // effect too short
        "C-4 01 .. a12",    // effect letters are capitals
        "C-4 01 ..",        // a field missing
        "C-4 01 .. ... 5",  // a field too many
    };
    for (const char* text : bad) {
        XmCell cell{};
        std::string error;
        EXPECT_FALSE(parseCell(text, cell, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ScorePattern, PlacesRowsAndChannels) {
    Score score;
    score.channelCount = 3;
    std::string error;
    const char* text =
        "# a comment line\n"
        "pattern 1  a title # and a comment\n"
        "00 | C-4 01 .. ... | | D#2 02 20 ...\n"
        "63 | ... .. .. F06\n"  // cells left out at the end are empty
        "end\n";
    ASSERT_TRUE(parsePatternText(text, "test.txt", score, error)) << error;
    ASSERT_EQ(score.patterns.size(), 2u);
    EXPECT_TRUE(score.patterns[0].cells.empty());  // not defined here
    const XmPattern& pattern = score.patterns[1];
    EXPECT_EQ(pattern.rowCount, 64);
    ASSERT_EQ(pattern.cells.size(), 64u * 3);
    EXPECT_EQ(pattern.cells[0].note, 49);
    EXPECT_EQ(pattern.cells[1].note, 0);
    EXPECT_EQ(pattern.cells[2].note, 28);
    EXPECT_EQ(pattern.cells[2].volumeColumn, 0x30);
    EXPECT_EQ(pattern.cells[63 * 3].effect, 15);
    EXPECT_EQ(pattern.cells[63 * 3].parameter, 6);
    for (size_t i = 3; i < 63 * 3; ++i) {
        EXPECT_EQ(pattern.cells[i].note | pattern.cells[i].effect, 0) << "cell " << i;
    }
}

TEST(ScorePattern, ReportsWhereTheScoreIsWrong) {
    struct Case {
        const char* text;
        const char* message;  // expected to appear in the error
    };
    const Case cases[] = {
        {"pattern 0\n05 | C-4 01 .. ...\n04 | C-4 01 .. ...\nend\n", "test.txt:3:"},  // rows must rise
        {"pattern 0\n64 | C-4 01 .. ...\nend\n", "bad row number"},
        {"pattern 0\n00 | | | | | |\nend\n", "more cells than channels"},
        {"pattern 0\n00 | C-4 01 .. ...\n", "no end"},
        {"00 | C-4 01 .. ...\n", "outside a pattern"},
        {"pattern 0\nend\npattern 0\nend\n", "defined twice"},
        {"pattern 0\n00 | Q-4 01 .. ...\nend\n", "channel 1: bad note"},
    };
    for (const Case& c : cases) {
        Score score;
        std::string error;
        EXPECT_FALSE(parsePatternText(c.text, "test.txt", score, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

// A score directory in the test's temporary area.
class ScoreDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() /
                    ("zym-score-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }
    void write(const std::string& name, const std::string& text) { std::ofstream(directory / name) << text; }
    std::filesystem::path directory;
};

TEST_F(ScoreDirectory, ReadsHeaderOrdersAndPatternFiles) {
    write("song.txt",
          "name  Little tune\nchannels 2\nspeed 3\nbpm 140\nrestart 1\n"
          "patterns a.txt\norder 00 01\norder 01\n");
    write("a.txt", "pattern 0\n00 | C-4 01 .. ...\nend\npattern 1\nend\n");
    Score score;
    std::string error;
    ASSERT_TRUE(readScore(directory.string(), score, error)) << error;
    EXPECT_EQ(score.name, "Little tune");
    EXPECT_EQ(score.channelCount, 2);
    EXPECT_EQ(score.speed, 3);
    EXPECT_EQ(score.bpm, 140);
    EXPECT_EQ(score.restart, 1);
    EXPECT_EQ(score.orders, (std::vector<uint8_t>{0, 1, 1}));
    ASSERT_EQ(score.patterns.size(), 2u);
    EXPECT_EQ(score.patterns[0].cells.size(), 128u);
}

TEST_F(ScoreDirectory, RefusesGapsAndDanglingOrders) {
    struct Case {
        const char* header;
        const char* patterns;
        const char* message;
    };
    const Case cases[] = {
        {"patterns a.txt\norder 00\n", "pattern 1\nend\n", "pattern 0 is missing"},
        {"patterns a.txt\norder 00 02\n", "pattern 0\nend\n", "names pattern 2"},
        {"patterns a.txt\nrestart 1\norder 00\n", "pattern 0\nend\n", "restart"},
        {"patterns a.txt\n", "pattern 0\nend\n", "order list"},
        {"patterns b.txt\norder 00\n", "", "b.txt: cannot read"},
        {"tempo 3\n", "", "song.txt:1: cannot read 'tempo 3'"},
    };
    for (const Case& c : cases) {
        write("song.txt", c.header);
        write("a.txt", c.patterns);
        Score score;
        std::string error;
        EXPECT_FALSE(readScore(directory.string(), score, error)) << c.header;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.header << " gave: " << error;
    }
}

}  // namespace
