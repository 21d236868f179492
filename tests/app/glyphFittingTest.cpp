// The font generator's fitting, on the font the glyph file is drawn from:
// every letter fills its pen advance up to a small, even margin, inside the
// image and on its baseline.
#include "tools/fontGenerator/glyphFitting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The code and metrics of every block of the glyph file.
std::vector<GlyphMetrics> glyphFileMetrics() {
    std::ifstream file(ZYM_GLYPH_FILE);
    std::vector<GlyphMetrics> glyphs;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("glyph ", 0) == 0) {
            std::istringstream fields(line);
            std::string word;
            GlyphMetrics metrics{};
            fields >> word >> metrics.code >> word >> metrics.xOffset >> word >> metrics.yOffset >> word >>
                metrics.advance;
            glyphs.push_back(metrics);
        }
    }
    return glyphs;
}

// The leftmost and rightmost inked columns of an image and its lowest inked
// row counted from the bottom; -1 for a blank image.
struct InkBounds {
    int left = -1;
    int right = -1;
    int bottom = -1;
};

InkBounds boundsOf(const GlyphCells& cells) {
    InkBounds bounds;
    for (int row = 0; row < CELL_ROWS; ++row) {
        for (int column = 0; column < CELL_COLUMNS; ++column) {
            if (cells[size_t(row)][size_t(column)]) {
                bounds.left = bounds.left < 0 ? column : std::min(bounds.left, column);
                bounds.right = std::max(bounds.right, column);
                bounds.bottom = CELL_ROWS - 1 - row;
            }
        }
    }
    return bounds;
}

bool isBasicLetter(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

TEST(GlyphFitting, EveryLetterFillsItsAdvanceUpToAnEvenMargin) {
    if (!std::filesystem::exists(ZYM_SOURCE_FONT)) {
        GTEST_SKIP() << "the source font " << ZYM_SOURCE_FONT << " is not installed";
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, ZYM_SOURCE_FONT, 0, &face), 0);
    int letters = 0;
    for (const GlyphMetrics& metrics : glyphFileMetrics()) {
        if (!isBasicLetter(metrics.code)) {
            continue;
        }
        ++letters;
        GlyphCells cells{};
        ASSERT_TRUE(fitGlyph(face, 22, metrics, cells)) << char(metrics.code);
        const InkBounds ink = boundsOf(cells);
        ASSERT_GE(ink.left, 0) << char(metrics.code) << " is blank";
        EXPECT_LE(ink.right, INK_COLUMNS - 1) << char(metrics.code);
        // Blank columns from the pen position to the ink, and from the ink to
        // the next pen position.
        const int left = metrics.xOffset + ink.left;
        const int right = metrics.advance - 1 - ink.right;
        EXPECT_GE(left + right, 1) << char(metrics.code);
        EXPECT_LE(left + right, 4) << char(metrics.code);
        EXPECT_LE(std::abs(left - right), 1)
            << char(metrics.code) << ": " << left << " left, " << right << " right";
        const bool descends = metrics.yOffset < 0 &&
                              std::string("gjpqyQJ").find(char(metrics.code)) != std::string::npos;
        if (!descends) {
            EXPECT_EQ(ink.bottom, -metrics.yOffset) << char(metrics.code) << " stands on its baseline";
        }
    }
    EXPECT_EQ(letters, 52);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace
