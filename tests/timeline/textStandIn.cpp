// Until the bitmap font is part of the build, text drawing is stood in for
// by the two calls that matter to the credits: the raster position and the
// list call carrying the line.
#include "app/font.h"

#include <GL/gl.h>

#include <cstring>

void drawText(const char* text, int x, int y) {
    glRasterPos2i(x, y);
    glCallLists(GLsizei(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}
