#include "tools/fontGenerator/glyphFitting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Columns kept clear between a glyph's ink and the next pen position.
constexpr int GAP_AFTER_INK = 1;
// Largest blank margin put left of the ink when the advance leaves room.
constexpr int MAX_LEFT_MARGIN = 3;

// The set pixels of a rendered character, trimmed to its ink, with the
// baseline-relative row of its top (the first row lies top - 1 .. above).
struct Ink {
    int width = 0;
    int rows = 0;
    int top = 0;
    std::vector<bool> pixels;
    bool at(int column, int row) const { return pixels[size_t(row * width + column)]; }
};

// True when columns a and b of the ink hold the same pixels.
bool sameColumn(const Ink& ink, int a, int b) {
    for (int row = 0; row < ink.rows; ++row) {
        if (ink.at(a, row) != ink.at(b, row)) {
            return false;
        }
    }
    return true;
}

// Narrows the ink by one pixel without thinning a stroke: removes the inner
// column nearest the middle that repeats its left neighbour. False when no
// column repeats.
bool dropRepeatedColumn(Ink& ink) {
    int best = -1;
    for (int column = 1; column < ink.width - 1; ++column) {
        const bool nearer = best < 0 || std::abs(2 * column - ink.width) < std::abs(2 * best - ink.width);
        if (nearer && sameColumn(ink, column, column - 1)) {
            best = column;
        }
    }
    if (best < 0) {
        return false;
    }
    std::vector<bool> kept;
    for (int row = 0; row < ink.rows; ++row) {
        for (int column = 0; column < ink.width; ++column) {
            if (column != best) {
                kept.push_back(ink.at(column, row));
            }
        }
    }
    ink.pixels = kept;
    --ink.width;
    return true;
}

// Copies the set pixels of a one-bit FreeType bitmap, trimmed to the ink.
Ink trimmedInk(const FT_Bitmap& bitmap, int bitmapTop) {
    auto set = [&](int column, int row) {
        const unsigned char byte = bitmap.buffer[row * bitmap.pitch + column / 8];
        return (byte & (0x80 >> (column % 8))) != 0;
    };
    int left = int(bitmap.width), right = -1, top = int(bitmap.rows), bottom = -1;
    for (int row = 0; row < int(bitmap.rows); ++row) {
        for (int column = 0; column < int(bitmap.width); ++column) {
            if (set(column, row)) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    Ink ink;
    if (right < 0) {
        return ink;
    }
    ink.width = right - left + 1;
    ink.rows = bottom - top + 1;
    ink.top = bitmapTop - top;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            ink.pixels.push_back(set(column, row));
        }
    }
    return ink;
}

// Renders `code` hinted in one-bit mode at the given pixels per em across
// and down; false when the font has no such character or rendering fails.
bool renderInk(FT_Face face, int code, int ppemX, int ppemY, Ink& ink) {
    if (FT_Get_Char_Index(face, FT_ULong(code)) == 0 || FT_Set_Pixel_Sizes(face, FT_UInt(ppemX), FT_UInt(ppemY)) != 0) {
        return false;
    }
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return false;
    }
    ink = trimmedInk(face->glyph->bitmap, face->glyph->bitmap_top);
    return true;
}

// The widest ink a glyph may have: inside its advance with a gap after it,
// and inside the usable columns.
int allowedWidth(const GlyphMetrics& metrics) {
    return std::max(1, std::min(INK_COLUMNS, metrics.advance - GAP_AFTER_INK));
}

// Renders at `pixelSize` and fits the ink to the allowed width and the image
// height: first by dropping repeated columns (at most two), then by
// narrowing or flattening the em; false when nothing renders.
bool renderFitted(FT_Face face, int pixelSize, const GlyphMetrics& metrics, Ink& ink) {
    int ppemX = pixelSize, ppemY = pixelSize;
    while (renderInk(face, metrics.code, ppemX, ppemY, ink)) {
        for (int dropped = 0; dropped < 2 && ink.width > allowedWidth(metrics); ++dropped) {
            if (!dropRepeatedColumn(ink)) {
                break;
            }
        }
        const bool tooWide = ink.width > allowedWidth(metrics);
        const bool tooTall = ink.rows > CELL_ROWS;
        if ((!tooWide && !tooTall) || ppemX <= 4 || ppemY <= 4) {
            return true;
        }
        ppemX -= tooWide ? 1 : 0;
        ppemY -= tooTall ? 1 : 0;
    }
    return false;
}

} // namespace

bool fitGlyph(FT_Face face, int pixelSize, const GlyphMetrics& metrics, GlyphCells& cells) {
    for (auto& row : cells) {
        row.fill(false);
    }
    Ink ink;
    if (!renderFitted(face, pixelSize, metrics, ink)) {
        return false;
    }
    if (ink.width == 0) {
        return true;
    }
    // Rows counted from the image's bottom: the baseline is at row -yOffset.
    int bottomRow = -metrics.yOffset + ink.top - ink.rows;
    bottomRow = std::clamp(bottomRow, 0, std::max(0, CELL_ROWS - ink.rows));
    const int spare = allowedWidth(metrics) - ink.width;
    const int leftColumn = std::clamp(spare / 2, 0, MAX_LEFT_MARGIN);
    for (int row = 0; row < std::min(ink.rows, CELL_ROWS); ++row) {
        const int cellRow = CELL_ROWS - 1 - (bottomRow + ink.rows - 1 - row);
        for (int column = 0; column < std::min(ink.width, INK_COLUMNS - leftColumn); ++column) {
            cells[size_t(cellRow)][size_t(leftColumn + column)] = ink.at(column, row);
        }
    }
    return true;
}
