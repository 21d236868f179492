#include "app/font.h"

#include "app/fontState.h"
#include "assets/font/fontTables.h"

#include <GL/gl.h>

#include <cstring>

GLuint fontListBase = 0;
GLuint upsideDownListBase = 0;
bool textUpsideDown = false;
int textViewWidth = 0;
int textViewHeight = 0;

namespace {

// The "image" of the move-only bitmaps. A 0 x 0 bitmap reads no pixels, but
// Mesa leaves a bitmap with a null image out of a display list altogether,
// so the moves are given a valid pointer.
const GLubyte noImage[1] = {0};

// Compiles the list of glyph `index` under the name for `code`: a move to the
// image's lower-left corner, then the image with the move back to the
// baseline and on by the advance.
void compileGlyph(int code, int index) {
    glNewList(fontListBase + GLuint(code), GL_COMPILE);
    glBitmap(0, 0, 0.0f, 0.0f, float(glyphXOffset[index]), float(glyphYOffset[index]), noImage);
    glBitmap(GLYPH_WIDTH, GLYPH_HEIGHT, 0.0f, 0.0f, float(glyphAdvance[index]), float(-glyphYOffset[index]),
             glyphBitmaps[index]);
    glEndList();
}

// Compiles the upside-down list of glyph `index` under the name for `code`:
// the same moves mirrored, and the image with its rows reversed hung from the
// raster position instead of standing on it.
void compileUpsideDownGlyph(int code, int index) {
    GLubyte reversed[GLYPH_HEIGHT * GLYPH_ROW_BYTES];
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
        std::memcpy(reversed + row * GLYPH_ROW_BYTES,
                    glyphBitmaps[index] + (GLYPH_HEIGHT - 1 - row) * GLYPH_ROW_BYTES, GLYPH_ROW_BYTES);
    }
    glNewList(upsideDownListBase + GLuint(code), GL_COMPILE);
    glBitmap(0, 0, 0.0f, 0.0f, float(glyphXOffset[index]), float(-glyphYOffset[index]), noImage);
    glBitmap(GLYPH_WIDTH, GLYPH_HEIGHT, 0.0f, float(GLYPH_HEIGHT), float(glyphAdvance[index]),
             float(glyphYOffset[index]), reversed);
    glEndList();
}

}  // namespace

void buildFont() {
    textViewWidth = 1366;
    textViewHeight = 768;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    fontListBase = glGenLists(256);
    upsideDownListBase = glGenLists(256);
    int index = 0;
    for (int code = FONT_FIRST_CODE; code < FONT_FIRST_CODE + FONT_CODE_COUNT; ++code) {
        if (glyphPresent[code - FONT_FIRST_CODE] == 0) {
            continue;
        }
        compileGlyph(code, index);
        compileUpsideDownGlyph(code, index);
        ++index;
    }
    glPopClientAttrib();
}

void drawText(const char* text, int x, int y) {
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (textUpsideDown) {
        glOrtho(0.0, double(textViewWidth), double(textViewHeight), 0.0, -1.0, 1.0);
    } else {
        glOrtho(0.0, double(textViewWidth), 0.0, double(textViewHeight), -1.0, 1.0);
    }
    glRasterPos2i(x, y);
    glPushAttrib(GL_LIST_BIT);
    glListBase(textUpsideDown ? upsideDownListBase : fontListBase);
    glCallLists(GLsizei(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
