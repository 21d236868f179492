// The built-in bitmap font's tables, generated at build time from glyphs.txt.
#pragma once

#include <cstdint>

constexpr int FONT_FIRST_CODE = 32;
constexpr int FONT_CODE_COUNT = 224;
constexpr int FONT_GLYPH_COUNT = 139;
constexpr int GLYPH_WIDTH = 32;
constexpr int GLYPH_HEIGHT = 26;
constexpr int GLYPH_ROW_BYTES = 4;
constexpr int GLYPH_BYTES = GLYPH_ROW_BYTES * GLYPH_HEIGHT;

// One flag per code 32..255: 1 where the font has a glyph.
extern const uint8_t glyphPresent[FONT_CODE_COUNT];

// Per glyph index (present codes numbered in rising order): the raster move
// before the image, the vertical part undone after it, and the move after it.
extern const int8_t glyphXOffset[FONT_GLYPH_COUNT];
extern const int8_t glyphYOffset[FONT_GLYPH_COUNT];
extern const int8_t glyphAdvance[FONT_GLYPH_COUNT];

// Per glyph index: 26 rows of 4 bytes, bottom row first, most significant bit
// of a row's first byte leftmost.
extern const uint8_t glyphBitmaps[FONT_GLYPH_COUNT][GLYPH_BYTES];
