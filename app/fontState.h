// The font's run-time state, set when the font is built.
#pragma once

#include <GL/gl.h>

// First name of the 256 list names; the list for code c is fontListBase + c.
// 0 until the font is built.
extern GLuint fontListBase;

// First name of the 256 list names of the same glyphs for a picture drawn
// upside down (see textUpsideDown); 0 until the font is built.
extern GLuint upsideDownListBase;

// True while text goes into a picture drawn upside down: drawText then mirrors
// its positions and uses the upside-down glyphs, so that the picture, turned
// the right way up, shows the text exactly as drawn the right way up.
extern bool textUpsideDown;

// The pixel grid text positions refer to.
extern int textViewWidth;
extern int textViewHeight;
