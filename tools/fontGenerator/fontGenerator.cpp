// Redraws the images of the intro's glyph file from a TrueType font.
//   fontGenerator FONT.ttf GLYPHS.txt [PIXELS_PER_EM]
// Keeps each block's code and metrics, replaces its image with the font's
// character fitted to those metrics, and rewrites the file in place.
#include "tools/fontGenerator/glyphFitting.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Used when the third argument is absent; main refuses sizes below 4.
constexpr int DEFAULT_PIXELS_PER_EM = 22;

// Written afresh on each run, since only codes and metrics are carried over from the old file.
// Every line starts with '#', so readMetrics skips this text when the result is read again.
const char* const fileHeader =
    "# The intro's bitmap font: one block per code (ISO 8859-1), in rising order.\n"
    "# Header: glyph CODE x XOFFSET y YOFFSET advance ADVANCE (pixels). Then 26\n"
    "# rows of 32 cells, top row first: '#' set, '.' clear. Ink uses columns 0-28.\n"
    "# The pen moves by XOFFSET + ADVANCE per glyph; the image's bottom row lies\n"
    "# YOFFSET pixels above the baseline (\"<- baseline\" marks the row on it).\n"
    "# Images rendered from DejaVu Sans Bold by tools/fontGenerator; licence in\n"
    "# LICENSE-DejaVu.txt. Letters fill their advance up to an even margin of\n"
    "# 1 to 3 blank columns, widened where narrow (slab serifs on I, i and l;\n"
    "# the accented i's are i with its dot replaced by the accent). The zero has\n"
    "# a dot in its counter, so that it never reads as O.\n"
    "# The images may be edited by hand.\n";

// Reads the code and metrics of every block header in the glyph file.
bool readMetrics(const char* path, std::vector<GlyphMetrics>& glyphs) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. Comments and image rows, which start with '#' or '.', fall through.
        if (line.rfind("glyph ", 0) != 0) {
            continue;
        }
        // Each label is read into word and dropped, so the numbers count by their position. A
        // failed extraction makes the later ones fail too, so one check after the chain covers all
        // four numbers.
        std::istringstream fields(line);
        std::string word;
        GlyphMetrics metrics{};
        fields >> word >> metrics.code >> word >> metrics.xOffset >> word >> metrics.yOffset >> word >>
            metrics.advance;
        if (!fields) {
            return false;
        }
        glyphs.push_back(metrics);
    }
    return !glyphs.empty();
}

// Writes one block: its header and its image, the baseline row marked.
void writeBlock(std::ostream& out, const GlyphMetrics& metrics, const GlyphCells& cells) {
    out << "\nglyph " << metrics.code << " x " << metrics.xOffset << " y " << metrics.yOffset << " advance "
        << metrics.advance << "\n";
    // Row 0 is the top, so an offset of 0 marks the last row, and with 26 rows an offset of -5
    // marks row 25 - 5 = 20. A positive offset matches no row, and the block gets no mark.
    const int baselineRow = CELL_ROWS - 1 + metrics.yOffset;
    for (int row = 0; row < CELL_ROWS; ++row) {
        for (bool set : cells[size_t(row)]) {
            out << (set ? '#' : '.');
        }
        out << (row == baselineRow ? "  <- baseline\n" : "\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: fontGenerator FONT.ttf GLYPHS.txt [PIXELS_PER_EM]\n");
        return 2;
    }
    // Text that is not a number gives 0 here, which the minimum of 4 below rejects.
    const int pixelSize = argc == 4 ? std::atoi(argv[3]) : DEFAULT_PIXELS_PER_EM;
    std::vector<GlyphMetrics> glyphs;
    if (pixelSize < 4 || !readMetrics(argv[2], glyphs)) {
        std::fprintf(stderr, "fontGenerator: no glyph headers in %s (or a bad size)\n", argv[2]);
        return 1;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "fontGenerator: cannot open the font %s\n", argv[1]);
        return 1;
    }
    // The whole file is built in memory, because its metrics come from the same path that is
    // overwritten at the end.
    std::ostringstream out;
    out << fileHeader;
    for (const GlyphMetrics& metrics : glyphs) {
        GlyphCells cells{};
        // A failure here does not end the run: the block is still written, so its code and metrics
        // stay in the file.
        if (!fitGlyph(face, pixelSize, metrics, cells)) {
            std::fprintf(stderr, "fontGenerator: the font has no character %d; left blank\n", metrics.code);
        }
        writeBlock(out, metrics, cells);
    }
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Opening the file empties it, so this comes after all the rendering; the error returns above
    // leave the old file as it was.
    std::ofstream file(argv[2]);
    file << out.str();
    return file ? 0 : 1;
}
