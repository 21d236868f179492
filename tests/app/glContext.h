// A hidden 1366 x 768 window with a current OpenGL context for tests that
// draw and read the result back. Needs an X display.
#pragma once

#include <vector>

// Opens the window once per process; false when there is no display.
bool openTestContext();

// The RGB pixels of the back buffer's rectangle with lower-left (x, y), rows
// bottom first.
std::vector<unsigned char> readPixels(int x, int y, int width, int height);
