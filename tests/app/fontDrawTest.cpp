// Font building and text drawing on a real OpenGL context: which lists exist,
// where the pen ends, where each image lands, and what state survives.
#include "app/font.h"
#include "app/fontState.h"
#include "app/projection.h"
#include "assets/font/fontTables.h"
#include "tests/app/glContext.h"
#include "tests/support/display.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// State seen around the one buildFont() of the process.
struct BuildObservation {
    GLint alignmentAfter = 0;
    GLint matrixModeAfter = 0;
};
// Filled once by SetUpTestSuite, before the first test, and only read afterwards.
BuildObservation build;

// Builds the font once for the whole suite, then gives each test an identity model-view matrix and
// a black window. Tests may therefore leave the model-view matrix changed, but other state they
// alter carries over to the next test.
class FontOnContext : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without a context, or with lists already built, nothing is done here. In the first case
        // fontListBase stays 0, and SetUp reports it for each test.
        if (!openTestContext() || fontListBase != 0) {
            return;
        }
        // Neither value is OpenGL's default (4 and GL_MODELVIEW), so a build that reset the state
        // to defaults instead of restoring it would be noticed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glMatrixMode(GL_PROJECTION);
        buildFont();
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &build.alignmentAfter);
        glGetIntegerv(GL_MATRIX_MODE, &build.matrixModeAfter);
        // Only after both values are recorded, since setMirroredProjection changes the matrix mode
        // itself.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        setMirroredProjection();
    }
    void SetUp() override {
        ZYM_REQUIRE_DISPLAY();
        ASSERT_NE(fontListBase, 0u) << "no OpenGL window on DISPLAY=" << displayName();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The pen's window position after drawing `text` from (100, 100).
std::array<float, 2> penAfter(const std::string& text) {
    // Moves the raster position first, so that a pen left by an earlier call cannot pass for the
    // result of this one.
    glRasterPos2i(0, 0);
    drawText(text.c_str(), 100, 100);
    GLfloat position[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    return {position[0], position[1]};
}

// Bitmaps and metrics are stored only for codes that have a glyph, so the index is the number of
// such codes before this one. As 64 has none, 'A' gets the same index as '@' would. The result
// means something only for a code with a glyph.
int glyphIndexOf(int code) {
    int index = 0;
    for (int c = FONT_FIRST_CODE; c < code; ++c) {
        index += glyphPresent[c - FONT_FIRST_CODE];
    }
    return index;
}

// The leftmost pixel is the highest bit: column 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
// Row 0 is the bottom row, as in the pixels read back from OpenGL.
bool glyphPixel(int index, int column, int row) {
    return (glyphBitmaps[index][row * GLYPH_ROW_BYTES + column / 8] & (0x80 >> (column % 8))) != 0;
}

TEST_F(FontOnContext, BuildLeavesPixelStoreAndMatrixModeAsFound) {
    EXPECT_EQ(build.alignmentAfter, 8);
    EXPECT_EQ(build.matrixModeAfter, GL_PROJECTION);
    EXPECT_EQ(textViewWidth, 1366);
    EXPECT_EQ(textViewHeight, 768);
}

// Each byte on its own: a code with a glyph moves the pen by its x-offset
// plus advance and leaves it on the baseline; any other byte moves nothing.
TEST_F(FontOnContext, EveryByteMovesThePenByItsGlyphsMetrics) {
    int index = 0;
    // Starts at 1 because a zero byte would end the string passed to drawText.
    for (int code = 1; code < 256; ++code) {
        // The range test comes first, as a lower code would index before the table.
        const bool present = code >= FONT_FIRST_CODE && glyphPresent[code - FONT_FIRST_CODE] != 0;
        const float dx = present ? float(glyphXOffset[index] + glyphAdvance[index]) : 0.0f;
        // Advanced after the metrics are read, so index is the number of glyphs before this code,
        // as in glyphIndexOf.
        index += present ? 1 : 0;
        // From 128 on the char is negative where char is signed, so this also covers how drawText
        // turns bytes into codes.
        const auto pen = penAfter(std::string(1, char(code)));
        EXPECT_FLOAT_EQ(pen[0], 100.0f + dx) << "code " << code;
        EXPECT_FLOAT_EQ(pen[1], 100.0f) << "code " << code;
    }
}

TEST_F(FontOnContext, PenMovesByOffsetPlusAdvanceAndSkipsBytesWithoutGlyphs) {
    struct Case {
        const char* text;
        float dx;
        const char* why;
    };
    // The literal with \x05 is split before its B because a hex escape takes every hex digit that
    // follows, and B is one.
    const Case cases[] = {
        {"", 0, "an empty string draws nothing"},
        {" ", 7, "a space: x-offset -1 plus advance 8, back on the baseline"},
        {"   ", 21, "three spaces"},
        {"g", 13, "a descender returns to the baseline"},
        {"@", 0, "64 has no glyph"},
        {"\x7f", 0, "127 has no glyph"},
        {"\x01\x09\x0a\x1f", 0, "control bytes have none"},
        {"A@B", 39, "A (22) and B (17) with no gap for the @"},
        {"A\x7f\x05"
         "B",
         39, "nor for 127 and 5"},
        {"\xa0\xc1\xff", 15, "160 and 193 skipped, 255 moves 15"},
        {"!\"#", 11 + 16 + 15, "punctuation with x-offsets 3, 3, 0"},
    };
    for (const Case& c : cases) {
        const auto pen = penAfter(c.text);
        EXPECT_FLOAT_EQ(pen[0], 100.0f + c.dx) << c.why;
        EXPECT_FLOAT_EQ(pen[1], 100.0f) << c.why;
    }
}

// The image of `code` lands with its lower-left corner at (x, y), in the
// current colour, and nothing else in the 32 x 26 cell is touched.
void expectGlyphAt(int code, int x, int y, const char* why) {
    const int index = glyphIndexOf(code);
    const auto pixels = readPixels(x, y, GLYPH_WIDTH, GLYPH_HEIGHT);
    int mismatches = 0;
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
        for (int column = 0; column < GLYPH_WIDTH; ++column) {
            // Three bytes per pixel without row padding: row 1, column 2 starts at (32 + 2) * 3 =
            // 102.
            const unsigned char* rgb = &pixels[size_t((row * GLYPH_WIDTH + column) * 3)];
            const bool set = glyphPixel(index, column, row);
            const bool red = rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 0;
            const bool black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
            // Set pixels must be pure red and the others pure black. Mismatches are counted, so a
            // misplaced image gives one failure instead of up to 832.
            mismatches += (set ? red : black) ? 0 : 1;
        }
    }
    EXPECT_EQ(mismatches, 0) << why;
}

TEST_F(FontOnContext, ImagesLandAtPenPlusOffsetsInTheCurrentColour) {
    struct Case {
        const char* text;
        int code;
        int x;
        int y;
        const char* why;
    };
    // Positions add up the pen moves before the glyph and its own offsets: in "A@g" the A moves 22
    // and the @ nothing, so g is at x = 122, and its bottom row is at 100 - 7 = 93. In "g x" the
    // moves are 13 and 7, giving 120.
    const Case cases[] = {
        {"A", 'A', 100, 100, "no offsets: the image starts at the pen"},
        {"!", '!', 103, 100, "x-offset 3"},
        {"g", 'g', 100, 93, "a descender's bottom row is 7 below the baseline"},
        {"\"", '"', 103, 112, "a quote floats 12 above it"},
        {"A@g", 'g', 122, 93, "after A, with the @ skipped"},
        {"g x", 'x', 120, 100, "the pen is back on the baseline after g and a space"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since the cells overlap and pixels of an earlier glyph would
        // count as mismatches.
        glClear(GL_COLOR_BUFFER_BIT);
        // Must come before drawText: OpenGL takes the bitmap's colour when the raster position is
        // set, not when the bitmap is drawn.
        glColor3f(1.0f, 0.0f, 0.0f);
        drawText(c.text, 100, 100);
        expectGlyphAt(c.code, c.x, c.y, c.why);
    }
}

TEST_F(FontOnContext, DrawingLeavesMatricesModeAndListBaseAsFound) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A matrix that is not the identity, so that a drawText which reset it instead of restoring it
    // would show. The list base of 7 serves the same end.
    glTranslatef(0.25f, -0.5f, -4.0f);
    glRotatef(33.0f, 0.0f, 0.0f, 1.0f);
    glListBase(7);
    GLdouble modelViewBefore[16], projectionBefore[16], modelViewAfter[16], projectionAfter[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelViewBefore);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);

    drawText("Thanks for watching!", 562, 404);

    GLint mode = 0, base = 0, modelViewDepth = 0, projectionDepth = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_LIST_BASE, &base);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelViewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelViewAfter);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
    // Back to the default once the value has been read, so that later tests do not inherit the 7.
    glListBase(0);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(base, 7);
    // A depth of 1 means that every matrix pushed while drawing was popped again.
    EXPECT_EQ(modelViewDepth, 1);
    EXPECT_EQ(projectionDepth, 1);
    for (int i = 0; i < 16; ++i) {
        // Compared exactly, because a pushed and popped matrix comes back unchanged, while one
        // undone by arithmetic could differ by rounding.
        EXPECT_EQ(modelViewAfter[i], modelViewBefore[i]) << "model-view element " << i;
        EXPECT_EQ(projectionAfter[i], projectionBefore[i]) << "projection element " << i;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The frustum's matrix: x mirrored (left +0.5, right -0.5), the vertical
// extent of a 1366 x 768 screen, near 1 and far 50.
TEST_F(FontOnContext, ProjectionIsTheMirroredFrustum) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Spoils the projection first: if setMirroredProjection multiplied onto it instead of
    // replacing it, element 0 would be -6 rather than -2.
    glScalef(3.0f, 3.0f, 3.0f);
    // Starts from a mode that is neither the one the function must write to nor the one it must
    // end in.
    glMatrixMode(GL_TEXTURE);
    setMirroredProjection();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // Half of 768 / 1366 in single precision, as the half width is 0.5.
    const double top = 0.2811127305030823;
    // In OpenGL's column order, so each group of four is a column. With near 1 and far 50, element
    // 0 is 2 / (-0.5 - 0.5) = -2, and the depth terms are -51 / 49 and -100 / 49.
    const double expected[16] = {
        -2.0, 0,         0,
        0,  // column 0: 2n / (r - l) with r < l
        0,    1.0 / top, 0,
        0,  // column 1: 2n / (t - b)
        0,    0,         -51.0 / 49.0,
        -1,  // column 2: -(f + n) / (f - n)
        0,    0,         -100.0 / 49.0,
        0,  // column 3: -2fn / (f - n)
    };
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m[i], expected[i], 1e-6) << "element " << i;
    }
}

}  // namespace
