// Renders one character with FreeType and fits it into a 32 x 26 glyph image
// at the font's fixed metrics.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

constexpr int CELL_COLUMNS = 32;
constexpr int CELL_ROWS = 26;
// Ink may use columns 0..28 only.
constexpr int INK_COLUMNS = 29;

// A glyph image, rows top first, true = set.
using GlyphCells = std::array<std::array<bool, CELL_COLUMNS>, CELL_ROWS>;

// The fixed placement of one glyph.
struct GlyphMetrics {
    int code;
    int xOffset;
    int yOffset;
    int advance;
};

// Renders `metrics.code` (ISO 8859-1) from `face` at `pixelSize` pixels per
// em into `cells`, its ink on the baseline at image row -yOffset (counted
// from the bottom), lowered or narrowed where it would not fit. A letter
// fills its pen advance up to an even margin: 1 to 3 blank columns between
// the pen positions and the ink in all, split evenly with the smaller half on
// the left; a letter too narrow for that is widened, by a wider rendering or,
// for I, i and l, by slab serifs; the accented i's are i with its dot
// replaced by the accent. The zero gets a dot in its counter, so that it
// never reads as O. Any other glyph keeps a column clear after its ink and up
// to 3 before it. False when the font lacks the code.
bool fitGlyph(FT_Face face, int pixelSize, const GlyphMetrics& metrics, GlyphCells& cells);
