// The font tables as built from the glyph file: the fixed set of codes and
// metrics, the bit layout of the images, and the limits the artwork keeps.
#include "assets/font/fontTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ExpectedGlyph {
    int code;
    int xOffset;
    int yOffset;
    int advance;
};

// Every code that has a glyph, with its x-offset, y-offset and advance.
// Codes not listed (64, 127-160, 162-170, ... 253, 254) have none.
const ExpectedGlyph expectedGlyphs[] = {
    {32, -1, -7, 8},  {33, 3, 0, 8},    {34, 3, 12, 13},  {35, 0, 3, 15},   {36, 2, -2, 13},  {37, 2, 0, 20},
    {38, 2, 0, 22},   {39, 3, 12, 8},   {40, 2, -2, 12},  {41, 3, -2, 12},  {42, 3, 10, 17},  {43, 2, 3, 15},
    {44, 3, -3, 10},  {45, 2, 8, 15},   {46, 3, 0, 10},   {47, 2, -2, 13},  {48, 2, 0, 13},   {49, 3, 0, 13},
    {50, 0, 0, 13},   {51, 0, 0, 13},   {52, 0, 0, 15},   {53, 2, 0, 13},   {54, 2, 0, 13},   {55, 0, 0, 13},
    {56, 2, 0, 13},   {57, 2, 0, 13},   {58, 3, 0, 8},    {59, 3, -3, 8},   {60, 2, 2, 12},   {61, 2, 5, 13},
    {62, 2, 2, 12},   {63, 2, 0, 15},   {65, 0, 0, 22},   {66, 0, 0, 17},   {67, 0, 0, 13},   {68, 0, 0, 19},
    {69, 0, 0, 17},   {70, 0, 0, 15},   {71, 0, 0, 17},   {72, 0, 0, 20},   {73, 0, 0, 13},   {74, 0, -7, 12},
    {75, 0, 0, 20},   {76, 0, 0, 15},   {77, 0, 0, 24},   {78, 0, 0, 20},   {79, 0, 0, 15},   {80, 0, 0, 17},
    {81, 0, -3, 15},  {82, 0, 0, 20},   {83, 0, 0, 13},   {84, 0, 0, 15},   {85, 0, 0, 19},   {86, 0, 0, 17},
    {87, 0, 0, 22},   {88, 0, 0, 22},   {89, 0, -7, 17},  {90, 0, 0, 15},   {91, 2, -2, 10},  {92, 2, -2, 13},
    {93, 2, -2, 10},  {94, 2, 10, 13},  {95, 0, 0, 15},   {96, 2, 13, 8},   {97, 0, 0, 15},   {98, 0, 0, 13},
    {99, 0, 0, 12},   {100, 0, 0, 17},  {101, 0, 0, 12},  {102, 0, -7, 12}, {103, 0, -7, 13}, {104, 0, 0, 15},
    {105, 0, 0, 10},  {106, 0, -7, 10}, {107, 0, 0, 15},  {108, 0, 0, 8},   {109, 0, 0, 25},  {110, 0, 0, 17},
    {111, 0, 0, 13},  {112, 0, -7, 15}, {113, 0, -7, 13}, {114, 0, 0, 12},  {115, 0, 0, 12},  {116, 0, 0, 10},
    {117, 0, 0, 17},  {118, 0, 0, 15},  {119, 0, 0, 24},  {120, 0, 0, 17},  {121, 0, -7, 15}, {122, 0, 0, 13},
    {123, 2, -3, 12}, {124, 3, -3, 8},  {125, 3, -3, 12}, {126, 2, 19, 13}, {161, 2, 0, 8},   {171, 2, 0, 17},
    {187, 3, 0, 17},  {191, 2, 0, 15},  {192, 0, 0, 22},  {195, 0, 0, 22},  {196, 0, 0, 22},  {197, 0, 0, 22},
    {198, 0, 0, 35},  {199, 0, -5, 13}, {201, 0, 0, 17},  {209, 0, 0, 20},  {213, 0, 0, 15},  {214, 0, 0, 15},
    {216, 0, 0, 15},  {220, 0, 0, 19},  {223, 0, 0, 17},  {224, 0, 0, 15},  {225, 0, 0, 15},  {226, 0, 0, 15},
    {227, 0, 0, 15},  {228, 0, 0, 15},  {229, 0, 0, 15},  {230, 0, 0, 20},  {231, 0, -5, 12}, {232, 0, 0, 12},
    {233, 0, 0, 12},  {234, 0, 0, 12},  {235, 0, 0, 12},  {236, 0, 0, 10},  {237, 0, 0, 10},  {238, 0, 0, 10},
    {239, 0, 0, 10},  {241, 0, 0, 17},  {242, 0, 0, 13},  {243, 0, 0, 13},  {244, 0, 0, 13},  {245, 0, 0, 13},
    {246, 0, 0, 13},  {248, 0, 0, 13},  {249, 0, 0, 17},  {250, 0, 0, 17},  {251, 0, 0, 17},  {252, 0, 0, 17},
    {255, 0, -7, 15},
};

// Glyph index of `code` from the presence flags; -1 when it has no glyph.
int glyphIndexOf(int code) {
    if (glyphPresent[code - FONT_FIRST_CODE] == 0) {
        return -1;
    }
    int index = 0;
    for (int c = FONT_FIRST_CODE; c < code; ++c) {
        index += glyphPresent[c - FONT_FIRST_CODE];
    }
    return index;
}

// Pixel (column, row) of glyph `index`, row 0 the bottom row.
bool glyphPixel(int index, int column, int row) {
    const uint8_t byte = glyphBitmaps[index][row * GLYPH_ROW_BYTES + column / 8];
    return (byte & (0x80 >> (column % 8))) != 0;
}

TEST(FontTables, PresenceAndMetricsAreTheFixedOnes) {
    std::map<int, ExpectedGlyph> expected;
    for (const ExpectedGlyph& glyph : expectedGlyphs) {
        expected[glyph.code] = glyph;
    }
    ASSERT_EQ(expected.size(), size_t(FONT_GLYPH_COUNT));
    int index = 0;
    for (int code = FONT_FIRST_CODE; code < FONT_FIRST_CODE + FONT_CODE_COUNT; ++code) {
        const bool present = expected.count(code) != 0;
        ASSERT_EQ(glyphPresent[code - FONT_FIRST_CODE], present ? 1 : 0) << "code " << code;
        if (!present) {
            continue;
        }
        EXPECT_EQ(glyphXOffset[index], expected[code].xOffset) << "code " << code;
        EXPECT_EQ(glyphYOffset[index], expected[code].yOffset) << "code " << code;
        EXPECT_EQ(glyphAdvance[index], expected[code].advance) << "code " << code;
        ++index;
    }
}

// The images keep to columns 0-28, stay inside their advance, and only the
// space is blank.
TEST(FontTables, ImagesKeepToTheirCellAndAdvance) {
    for (int index = 0; index < FONT_GLYPH_COUNT; ++index) {
        int rightmost = -1;
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                if (glyphPixel(index, column, row)) {
                    rightmost = std::max(rightmost, column);
                }
            }
        }
        if (index == 0) {
            EXPECT_EQ(rightmost, -1) << "the space draws nothing";
            continue;
        }
        EXPECT_GE(rightmost, 0) << "glyph " << index << " is blank";
        EXPECT_LE(rightmost, 28) << "glyph " << index;
        EXPECT_LT(rightmost, glyphAdvance[index]) << "glyph " << index << " overhangs its advance";
    }
}

// Words read as words: every letter's ink fills its pen advance up to a
// small margin, the blank columns between the pen position and the ink
// (left) and between the ink and the next pen position (right) adding up to
// 1 to 4 and differing by at most 1.
TEST(FontTables, LettersFillTheirAdvanceUpToAnEvenMargin) {
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    for (char c = 'a'; c <= 'z'; ++c) letters += c;
    for (char letter : letters) {
        const int index = glyphIndexOf(letter);
        ASSERT_GE(index, 0) << letter;
        int leftmost = GLYPH_WIDTH;
        int rightmost = -1;
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                if (glyphPixel(index, column, row)) {
                    leftmost = std::min(leftmost, column);
                    rightmost = std::max(rightmost, column);
                }
            }
        }
        ASSERT_GE(rightmost, 0) << letter << " is blank";
        const int left = glyphXOffset[index] + leftmost;
        const int right = glyphAdvance[index] - 1 - rightmost;
        EXPECT_GE(left + right, 1) << letter;
        EXPECT_LE(left + right, 4) << letter << ": " << left << " left, " << right << " right";
        EXPECT_LE(std::abs(left - right), 1) << letter << ": " << left << " left, " << right << " right";
    }
}

// Every glyph's ink rests on its baseline, image row -yOffset counted from
// the bottom; descenders reach below it. A misplaced baseline shows here.
TEST(FontTables, InkRestsOnTheBaseline) {
    struct Case {
        int code;
        bool descends;
    };
    const Case cases[] = {
        {'A', false}, {'x', false}, {'.', false}, {'8', false},  // on the image's bottom row
        {'g', true},  {'p', true},  {'y', true},  {'j', true},   // baseline at row 7
        {'Q', true},  {',', true},                               // baseline at row 3
        {0xE7, true},                                            // c cedilla, baseline at row 5
    };
    for (const Case& c : cases) {
        const int index = glyphIndexOf(c.code);
        ASSERT_GE(index, 0) << "code " << c.code;
        const int baselineRow = -glyphYOffset[index];
        int lowest = GLYPH_HEIGHT;
        bool inkOnBaseline = false;
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                if (glyphPixel(index, column, row)) {
                    lowest = std::min(lowest, row);
                    inkOnBaseline = inkOnBaseline || row == baselineRow;
                }
            }
        }
        EXPECT_TRUE(inkOnBaseline) << "code " << c.code;
        if (c.descends) {
            EXPECT_LT(lowest, baselineRow) << "code " << c.code;
        } else {
            EXPECT_EQ(lowest, baselineRow) << "code " << c.code;
        }
    }
}

// The inked rectangle of a glyph's image (rows counted from the bottom).
struct InkBox {
    int left = GLYPH_WIDTH;
    int right = -1;
    int bottom = GLYPH_HEIGHT;
    int top = -1;
};

InkBox inkBoxOf(int index) {
    InkBox box;
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
        for (int column = 0; column < GLYPH_WIDTH; ++column) {
            if (glyphPixel(index, column, row)) {
                box.left = std::min(box.left, column);
                box.right = std::max(box.right, column);
                box.bottom = std::min(box.bottom, row);
                box.top = std::max(box.top, row);
            }
        }
    }
    return box;
}

// The pixels of glyph `index` joined to (column, row) through neighbours
// (up, down, left, right) that are set alike: the stroke or the blank region
// around that pixel.
std::vector<std::pair<int, int>> regionAround(int index, int column, int row) {
    const bool set = glyphPixel(index, column, row);
    std::vector<std::pair<int, int>> region{{column, row}};
    std::vector<bool> seen(GLYPH_WIDTH * GLYPH_HEIGHT, false);
    seen[size_t(row * GLYPH_WIDTH + column)] = true;
    for (size_t next = 0; next < region.size(); ++next) {
        const auto [c, r] = region[next];
        const std::pair<int, int> around[] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& [nc, nr] : around) {
            if (nc >= 0 && nc < GLYPH_WIDTH && nr >= 0 && nr < GLYPH_HEIGHT &&
                !seen[size_t(nr * GLYPH_WIDTH + nc)] && glyphPixel(index, nc, nr) == set) {
                seen[size_t(nr * GLYPH_WIDTH + nc)] = true;
                region.emplace_back(nc, nr);
            }
        }
    }
    return region;
}

// True when every pixel of the region lies strictly inside the box.
bool strictlyInside(const std::vector<std::pair<int, int>>& region, const InkBox& box) {
    return std::all_of(region.begin(), region.end(), [&](const std::pair<int, int>& pixel) {
        return pixel.first > box.left && pixel.first < box.right && pixel.second > box.bottom &&
               pixel.second < box.top;
    });
}

// Zero and capital O have the same pen move, so they differ by shape: the
// zero's counter holds a dot at its centre, clear of the ring all round; O's
// centre is blank, inside a closed counter, and O is as wide as its advance
// lets a letter be (one blank column in all).
TEST(FontTables, ZeroHasADotInItsCounterAndCapitalOStaysOpenAndRound) {
    const int zero = glyphIndexOf('0');
    const int o = glyphIndexOf('O');
    ASSERT_GE(zero, 0);
    ASSERT_GE(o, 0);
    EXPECT_EQ(glyphXOffset[zero] + glyphAdvance[zero], glyphXOffset[o] + glyphAdvance[o]) << "the same pen move";
    for (const int index : {zero, o}) {
        const bool isZero = index == zero;
        SCOPED_TRACE(isZero ? "0" : "O");
        const InkBox box = inkBoxOf(index);
        // The centre: the one or two middle columns and rows of the ink.
        for (int column = (box.left + box.right) / 2; column <= (box.left + box.right + 1) / 2; ++column) {
            for (int row = (box.bottom + box.top) / 2; row <= (box.bottom + box.top + 1) / 2; ++row) {
                EXPECT_EQ(glyphPixel(index, column, row), isZero) << "centre pixel " << column << ", " << row;
                EXPECT_TRUE(strictlyInside(regionAround(index, column, row), box))
                    << (isZero ? "the dot touches the ring" : "the counter is open to the outside");
            }
        }
        if (!isZero) {
            const int blankColumns = glyphXOffset[index] + box.left + glyphAdvance[index] - 1 - box.right;
            EXPECT_EQ(blankColumns, 1) << "O narrower than its advance allows";
            const int column = (box.left + box.right) / 2;
            const int row = (box.bottom + box.top) / 2;
            EXPECT_GE(regionAround(index, column, row).size(),
                      size_t((box.right - box.left) * (box.top - box.bottom) / 4))
                << "O's counter holds at least a quarter of its box";
        }
    }
}

// The accented i's are drawn from i: the same stem, spur and foot, pixel for
// pixel, from the top of the stem down, and above it only their accent, at
// least one blank row clear of the stem.
TEST(FontTables, AccentedIsAreIWithItsDotReplacedByTheAccent) {
    const int i = glyphIndexOf('i');
    ASSERT_GE(i, 0);
    // The stem's top: the highest row of the inked run that ends on the baseline.
    int stemTop = -glyphYOffset[i];
    auto inkedRow = [](int index, int row) {
        for (int column = 0; column < GLYPH_WIDTH; ++column) {
            if (glyphPixel(index, column, row)) return true;
        }
        return false;
    };
    while (stemTop + 1 < GLYPH_HEIGHT && inkedRow(i, stemTop + 1)) ++stemTop;
    for (const int code : {0xEC, 0xED, 0xEE, 0xEF}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const int accented = glyphIndexOf(code);
        ASSERT_GE(accented, 0);
        EXPECT_EQ(glyphXOffset[accented], glyphXOffset[i]);
        EXPECT_EQ(glyphAdvance[accented], glyphAdvance[i]);
        for (int row = 0; row <= stemTop; ++row) {
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                ASSERT_EQ(glyphPixel(accented, column, row), glyphPixel(i, column, row))
                    << "column " << column << " row " << row;
            }
        }
        EXPECT_FALSE(inkedRow(accented, stemTop + 1)) << "the accent touches the stem";
        bool accent = false;
        for (int row = stemTop + 2; row < GLYPH_HEIGHT; ++row) accent = accent || inkedRow(accented, row);
        EXPECT_TRUE(accent) << "no accent above the stem";
        const InkBox box = inkBoxOf(accented);
        const InkBox plain = inkBoxOf(i);
        EXPECT_GE(box.left, plain.left) << "the accent reaches past i's ink";
        EXPECT_LE(box.right, plain.right) << "the accent reaches past i's ink";
    }
}

// The tables hold exactly the images of the glyph file: rows stored bottom
// first, the leftmost pixel in the top bit of a row's first byte.
TEST(FontTables, ImagesMatchTheGlyphFile) {
    std::ifstream file(ZYM_GLYPH_FILE);
    ASSERT_TRUE(file) << ZYM_GLYPH_FILE;
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.rfind("glyph ", 0) != 0) {
            continue;
        }
        const int code = std::stoi(line.substr(6));
        const int index = glyphIndexOf(code);
        ASSERT_GE(index, 0) << "code " << code;
        for (int row = GLYPH_HEIGHT - 1; row >= 0; --row) {
            ASSERT_TRUE(std::getline(file, line));
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                ASSERT_EQ(glyphPixel(index, column, row), line[size_t(column)] == '#')
                    << "code " << code << " column " << column << " row " << row;
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, FONT_GLYPH_COUNT);
}

}  // namespace
