// The built-in bitmap font: one display list per glyph, a line of text per call.
#pragma once

// Compiles the glyph display lists; needs a current OpenGL context.
void buildFont();

// Draws text with its first pen position at window pixel (x, y), origin lower
// left, in the current colour. Leaves both matrices and the list base as found.
void drawText(const char* text, int x, int y);
