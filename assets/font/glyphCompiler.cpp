// Build-time tool: turns the ASCII-art glyph file into the font's C++ tables.
//   glyphCompiler GLYPHS.txt OUTPUT.cpp
// A block is a header line "glyph CODE x XOFF y YOFF advance ADV" followed by
// 26 rows of 32 cells, top row first, '#' set and '.' clear; anything after
// the 32 cells (after white space) is a comment. Lines starting with '#' and
// blank lines between blocks are ignored. Codes must rise.
#include "assets/font/fontTables.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct GlyphBlock {
    int code = 0;
    int xOffset = 0;
    int yOffset = 0;
    int advance = 0;
    uint8_t image[GLYPH_BYTES] = {};
};

struct Reader {
    std::ifstream in;
    int lineNumber = 0;
    std::string error;
};

// Reads the next line into `line`; false at the end of the file.
bool nextLine(Reader& reader, std::string& line) {
    if (!std::getline(reader.in, line)) {
        return false;
    }
    ++reader.lineNumber;
    return true;
}

// Records an error at the current line; always false.
bool fail(Reader& reader, const std::string& message) {
    reader.error = "line " + std::to_string(reader.lineNumber) + ": " + message;
    return false;
}

// Parses a header line; false with an error when it is not one.
bool parseHeader(Reader& reader, const std::string& line, GlyphBlock& block) {
    std::istringstream fields(line);
    std::string glyph, x, y, advance, rest;
    fields >> glyph >> block.code >> x >> block.xOffset >> y >> block.yOffset >> advance >> block.advance;
    if (!fields || glyph != "glyph" || x != "x" || y != "y" || advance != "advance" || (fields >> rest)) {
        return fail(reader, "expected \"glyph CODE x XOFF y YOFF advance ADV\"");
    }
    if (block.code < FONT_FIRST_CODE || block.code >= FONT_FIRST_CODE + FONT_CODE_COUNT) {
        return fail(reader, "code out of range 32..255");
    }
    for (int value : {block.xOffset, block.yOffset, block.advance}) {
        if (value < -128 || value > 127) {
            return fail(reader, "metric out of signed 8-bit range");
        }
    }
    return true;
}

// Parses one image row (row 0 = top) into the block's bottom-first image.
bool parseRow(Reader& reader, const std::string& line, int row, GlyphBlock& block) {
    if (line.size() < GLYPH_WIDTH || (line.size() > GLYPH_WIDTH && line[GLYPH_WIDTH] != ' ')) {
        return fail(reader, "an image row has exactly 32 cells");
    }
    uint8_t* bytes = block.image + (GLYPH_HEIGHT - 1 - row) * GLYPH_ROW_BYTES;
    for (int column = 0; column < GLYPH_WIDTH; ++column) {
        const char cell = line[static_cast<size_t>(column)];
        if (cell != '#' && cell != '.') {
            return fail(reader, "image cells are '#' or '.'");
        }
        if (cell == '#') {
            bytes[column / 8] |= uint8_t(0x80u >> (column % 8));
        }
    }
    return true;
}

// Reads every block of the file into `blocks`; false with an error on any fault.
bool readBlocks(Reader& reader, std::vector<GlyphBlock>& blocks) {
    std::string line;
    while (nextLine(reader, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        GlyphBlock block;
        if (!parseHeader(reader, line, block)) {
            return false;
        }
        if (!blocks.empty() && block.code <= blocks.back().code) {
            return fail(reader, "codes must rise");
        }
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            if (!nextLine(reader, line)) {
                return fail(reader, "the file ends inside an image");
            }
            if (!parseRow(reader, line, row, block)) {
                return false;
            }
        }
        blocks.push_back(block);
    }
    return true;
}

// Writes one signed metric table.
void writeMetric(std::ostream& out, const char* name, const std::vector<GlyphBlock>& blocks,
                 int GlyphBlock::*field) {
    out << "const int8_t " << name << "[FONT_GLYPH_COUNT] = {";
    for (size_t i = 0; i < blocks.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << blocks[i].*field << ",";
    }
    out << "\n};\n\n";
}

// Writes the presence flags, the metrics and the images as C++ definitions.
void writeTables(std::ostream& out, const std::vector<GlyphBlock>& blocks) {
    out << "// Generated from glyphs.txt by glyphCompiler; edit the glyph file instead.\n"
        << "#include \"assets/font/fontTables.h\"\n\n"
        << "const uint8_t glyphPresent[FONT_CODE_COUNT] = {";
    std::vector<int> present(FONT_CODE_COUNT, 0);
    for (const GlyphBlock& block : blocks) {
        present[static_cast<size_t>(block.code - FONT_FIRST_CODE)] = 1;
    }
    for (int i = 0; i < FONT_CODE_COUNT; ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << present[static_cast<size_t>(i)] << ",";
    }
    out << "\n};\n\n";
    writeMetric(out, "glyphXOffset", blocks, &GlyphBlock::xOffset);
    writeMetric(out, "glyphYOffset", blocks, &GlyphBlock::yOffset);
    writeMetric(out, "glyphAdvance", blocks, &GlyphBlock::advance);
    out << "const uint8_t glyphBitmaps[FONT_GLYPH_COUNT][GLYPH_BYTES] = {\n";
    char hex[8];
    for (const GlyphBlock& block : blocks) {
        out << "    { // code " << block.code;
        for (int i = 0; i < GLYPH_BYTES; ++i) {
            std::snprintf(hex, sizeof hex, "0x%02x,", block.image[i]);
            out << (i % GLYPH_ROW_BYTES == 0 ? "\n        " : " ") << hex;
        }
        out << "\n    },\n";
    }
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glyphCompiler GLYPHS.txt OUTPUT.cpp\n");
        return 2;
    }
    Reader reader;
    reader.in.open(argv[1]);
    if (!reader.in) {
        std::fprintf(stderr, "glyphCompiler: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<GlyphBlock> blocks;
    if (!readBlocks(reader, blocks)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], reader.error.c_str());
        return 1;
    }
    if (blocks.size() != FONT_GLYPH_COUNT) {
        std::fprintf(stderr, "%s: %zu glyphs, the font has %d\n", argv[1], blocks.size(), FONT_GLYPH_COUNT);
        return 1;
    }
    std::ofstream out(argv[2]);
    writeTables(out, blocks);
    return out ? 0 : 1;
}
