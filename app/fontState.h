// The font's run-time state, set when the font is built.
#pragma once

#include <GL/gl.h>

// First name of the 256 list names; the list for code c is fontListBase + c.
// 0 until the font is built.
extern GLuint fontListBase;

// The pixel grid text positions refer to.
extern int textViewWidth;
extern int textViewHeight;
