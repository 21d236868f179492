#include "tools/fontGenerator/glyphFitting.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Signs and digits: columns kept clear between the ink and the next pen
// position, and the largest blank margin put left of the ink.
constexpr int GAP_AFTER_INK = 1;
constexpr int MAX_LEFT_MARGIN = 3;

// Letters: the blank columns between the pen positions and the ink, left and
// right together, lie in this range and are split evenly (the left side gets
// the smaller half), so that words read as words whatever the advances.
constexpr int LEAST_LETTER_BLANK = 1;
constexpr int MOST_LETTER_BLANK = 3;
// The widest horizontal stretch of a letter's rendering, against its height.
constexpr double MOST_STRETCH = 1.6;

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
    if (FT_Get_Char_Index(face, FT_ULong(code)) == 0 ||
        FT_Set_Pixel_Sizes(face, FT_UInt(ppemX), FT_UInt(ppemY)) != 0) {
        return false;
    }
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return false;
    }
    ink = trimmedInk(face->glyph->bitmap, face->glyph->bitmap_top);
    return true;
}

// True for the letters of the code set: A-Z, a-z and the accented letters
// of ISO 8859-1 (not its multiplication and division signs).
bool isLetter(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
           (code >= 192 && code <= 255 && code != 215 && code != 247);
}

// The widest ink a glyph may have: for a letter, its pen advance less the
// least blank; for any other glyph, inside its advance with a gap after it.
// Always inside the usable columns.
int allowedWidth(const GlyphMetrics& metrics) {
    const int blank = isLetter(metrics.code) ? LEAST_LETTER_BLANK - metrics.xOffset : GAP_AFTER_INK;
    return std::max(1, std::min(INK_COLUMNS, metrics.advance - blank));
}

// The narrowest ink a letter should have: its pen advance less the most
// blank, or the allowed width where the usable columns end first.
int leastLetterWidth(const GlyphMetrics& metrics) {
    return std::clamp(metrics.xOffset + metrics.advance - MOST_LETTER_BLANK, 1, allowedWidth(metrics));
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

// Renders a letter wider, more pixels per em across than down, until its ink
// is at least `least` columns wide; keeps the first rendering that is, if it
// also fits the allowed width. False, with `ink` untouched, when no stretch up
// to MOST_STRETCH gives a fitting width.
bool renderWidened(FT_Face face, int pixelSize, const GlyphMetrics& metrics, int least, Ink& ink) {
    for (int ppemX = pixelSize + 1; ppemX <= int(pixelSize * MOST_STRETCH); ++ppemX) {
        Ink wider;
        if (!renderInk(face, metrics.code, ppemX, pixelSize, wider) || wider.width > allowedWidth(metrics)) {
            return false;
        }
        if (wider.width >= least) {
            ink = wider;
            return true;
        }
    }
    return false;
}

// How a letter with one narrow stem is widened: slabs across its top and
// foot (I), or a spur left of the stem's top and a slab across its foot
// (i and l; the accented i's are drawn from i).
enum class Serifs { none, slabs, spurAndFoot };

Serifs serifsFor(int code) {
    if (code == 'I') {
        return Serifs::slabs;
    }
    if (code == 'i' || code == 'l') {
        return Serifs::spurAndFoot;
    }
    return Serifs::none;
}

// The first row, from the top, of the stem: the unbroken run of inked rows
// that ends at the ink's bottom (below an i's dot or accent).
int stemTop(const Ink& ink) {
    int row = ink.rows - 1;
    while (row > 0) {
        bool inked = false;
        for (int column = 0; column < ink.width; ++column) {
            inked = inked || ink.at(column, row - 1);
        }
        if (!inked) {
            break;
        }
        --row;
    }
    return row;
}

// The ink centred in `width` columns with serifs drawn at its stem, each as
// thick as half the stem. The width is the allowed one, or one less when
// that would centre the stem off the pixel grid.
Ink withSerifs(const Ink& ink, Serifs style, int width) {
    if ((width - ink.width) % 2 != 0) {
        --width;
    }
    Ink out;
    out.width = width;
    out.rows = ink.rows;
    out.top = ink.top;
    out.pixels.assign(size_t(width * ink.rows), false);
    const int offset = (width - ink.width) / 2;
    auto set = [&](int column, int row) { out.pixels[size_t(row * width + column)] = true; };
    for (int row = 0; row < ink.rows; ++row) {
        for (int column = 0; column < ink.width; ++column) {
            if (ink.at(column, row)) {
                set(offset + column, row);
            }
        }
    }
    const int thickness = std::max(2, (ink.width + 1) / 2);
    const int top = stemTop(ink);
    for (int layer = 0; layer < thickness; ++layer) {
        const int topRow = top + layer;
        const int footRow = ink.rows - 1 - layer;
        for (int column = 0; column < width; ++column) {
            set(column, footRow);
            if (style == Serifs::slabs || column < offset) {
                set(column, topRow);
            }
        }
    }
    return out;
}

// Brings a letter's ink to at least its least width: by serifs where the
// letter has them, else by a wider rendering.
void widenLetter(FT_Face face, int pixelSize, const GlyphMetrics& metrics, Ink& ink) {
    const int least = leastLetterWidth(metrics);
    if (ink.width == 0 || ink.width >= least) {
        return;
    }
    const Serifs style = serifsFor(metrics.code);
    if (style != Serifs::none) {
        ink = withSerifs(ink, style, allowedWidth(metrics) - 1);
        return;
    }
    renderWidened(face, pixelSize, metrics, least, ink);
}

// The column the ink starts at: a letter's blank split evenly, the smaller
// half left; any other glyph's spare room halved, at most MAX_LEFT_MARGIN.
int leftColumnFor(const GlyphMetrics& metrics, const Ink& ink) {
    if (isLetter(metrics.code)) {
        const int blank = metrics.xOffset + metrics.advance - ink.width;
        return std::clamp(blank / 2 - metrics.xOffset, 0, std::max(0, INK_COLUMNS - ink.width));
    }
    const int spare = allowedWidth(metrics) - ink.width;
    return std::clamp(spare / 2, 0, MAX_LEFT_MARGIN);
}

// Copies the ink into the image at the glyph's metrics: on its baseline (or
// as low as fits), from the column leftColumnFor gives.
void placeInk(const GlyphMetrics& metrics, const Ink& ink, GlyphCells& cells) {
    // Rows counted from the image's bottom: the baseline is at row -yOffset.
    int bottomRow = -metrics.yOffset + ink.top - ink.rows;
    bottomRow = std::clamp(bottomRow, 0, std::max(0, CELL_ROWS - ink.rows));
    const int leftColumn = leftColumnFor(metrics, ink);
    for (int row = 0; row < std::min(ink.rows, CELL_ROWS); ++row) {
        const int cellRow = CELL_ROWS - 1 - (bottomRow + ink.rows - 1 - row);
        for (int column = 0; column < std::min(ink.width, INK_COLUMNS - leftColumn); ++column) {
            cells[size_t(cellRow)][size_t(leftColumn + column)] = ink.at(column, row);
        }
    }
}

// The blank run of `column` around `row` of the image: its first and last
// rows; first > last when the cell itself is set.
std::pair<int, int> blankRunAround(const GlyphCells& cells, int column, int row) {
    auto blank = [&](int r) { return r >= 0 && r < CELL_ROWS && !cells[size_t(r)][size_t(column)]; };
    int first = row;
    int last = row - 1;
    if (blank(row)) {
        last = row;
        while (blank(first - 1)) --first;
        while (blank(last + 1)) ++last;
    }
    return {first, last};
}

// The zero gets a dot in the middle of its counter, a third of the counter's
// height tall and a column narrower than the counter on each side, so that
// it never reads as O (whose counter stays open) nor as the slashed O.
void dotTheZero(GlyphCells& cells) {
    int left = CELL_COLUMNS, right = -1, top = CELL_ROWS, bottom = -1;
    for (int row = 0; row < CELL_ROWS; ++row) {
        for (int column = 0; column < CELL_COLUMNS; ++column) {
            if (cells[size_t(row)][size_t(column)]) {
                left = std::min(left, column), right = std::max(right, column);
                top = std::min(top, row), bottom = std::max(bottom, row);
            }
        }
    }
    const int middleRow = (top + bottom) / 2;
    const int middleColumn = (left + right) / 2;
    const auto [counterTop, counterBottom] = blankRunAround(cells, middleColumn, middleRow);
    int counterLeft = middleColumn, counterRight = middleColumn;
    while (counterLeft > left && !cells[size_t(middleRow)][size_t(counterLeft - 1)]) --counterLeft;
    while (counterRight < right && !cells[size_t(middleRow)][size_t(counterRight + 1)]) ++counterRight;
    const int dotWidth = std::max(1, counterRight - counterLeft - 1);
    const int dotHeight = std::max(1, (counterBottom - counterTop + 1) / 3);
    const int dotLeft = counterLeft + (counterRight - counterLeft + 1 - dotWidth) / 2;
    const int dotTop = counterTop + (counterBottom - counterTop + 1 - dotHeight) / 2;
    for (int row = dotTop; row < dotTop + dotHeight; ++row) {
        for (int column = dotLeft; column < dotLeft + dotWidth; ++column) {
            cells[size_t(row)][size_t(column)] = true;
        }
    }
}

// The first image row of the stem: the unbroken run of inked rows that ends
// on `baselineRow`.
int cellsStemTop(const GlyphCells& cells, int baselineRow) {
    auto inked = [&](int row) {
        return std::any_of(cells[size_t(row)].begin(), cells[size_t(row)].end(), [](bool set) { return set; });
    };
    int row = baselineRow;
    while (row > 0 && inked(row - 1)) --row;
    return row;
}

// The first inked column of image row `row`; -1 when it is blank.
int firstInkedColumn(const GlyphCells& cells, int row) {
    for (int column = 0; column < CELL_COLUMNS; ++column) {
        if (cells[size_t(row)][size_t(column)]) return column;
    }
    return -1;
}

// The first inked column of ink row `row`.
int firstInkColumn(const Ink& ink, int row) {
    for (int column = 0; column < ink.width; ++column) {
        if (ink.at(column, row)) return column;
    }
    return 0;
}

bool fitAccentedI(FT_Face face, int pixelSize, const GlyphMetrics& metrics, GlyphCells& cells);

}  // namespace

bool fitGlyph(FT_Face face, int pixelSize, const GlyphMetrics& metrics, GlyphCells& cells) {
    if (metrics.code >= 236 && metrics.code <= 239) {
        return fitAccentedI(face, pixelSize, metrics, cells);
    }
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
    if (isLetter(metrics.code)) {
        widenLetter(face, pixelSize, metrics, ink);
    }
    placeInk(metrics, ink, cells);
    if (metrics.code == '0') {
        dotTheZero(cells);
    }
    return true;
}

namespace {

// The accented i's (236 to 239) drawn from i: the image of i, serifs and
// all, with its dot replaced by the accent of the font's own accented letter,
// placed over the stem as the font places it.
bool fitAccentedI(FT_Face face, int pixelSize, const GlyphMetrics& metrics, GlyphCells& cells) {
    GlyphMetrics plain = metrics;
    plain.code = 'i';
    Ink accented;
    if (!fitGlyph(face, pixelSize, plain, cells) || !renderFitted(face, pixelSize, metrics, accented) ||
        accented.width == 0) {
        return false;
    }
    const int baselineRow = CELL_ROWS - 1 + metrics.yOffset;
    const int stemRow = cellsStemTop(cells, baselineRow);
    for (int row = 0; row < stemRow; ++row) {
        cells[size_t(row)].fill(false);
    }
    // The stem's left edge in the image (halfway down, below any spur) and in
    // the rendering (its bottom row): the accent keeps its place over it.
    const int shift = firstInkedColumn(cells, (stemRow + baselineRow) / 2) -
                      firstInkColumn(accented, accented.rows - 1);
    for (int row = 0; row < stemTop(accented); ++row) {
        const int cellRow = baselineRow - (accented.top - 1 - row);
        for (int column = 0; column < accented.width; ++column) {
            const int cellColumn = column + shift;
            if (accented.at(column, row) && cellRow >= 0 && cellRow < stemRow - 1 && cellColumn >= 0 &&
                cellColumn < INK_COLUMNS) {
                cells[size_t(cellRow)][size_t(cellColumn)] = true;
            }
        }
    }
    return true;
}

}  // namespace
