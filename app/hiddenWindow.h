// An invisible window with the intro's framebuffer, for programs that render
// timeline frames without showing them (the frame tool, the frame benchmark).
#pragma once

struct GLFWwindow;

// Initialises the window library and opens an invisible INTRO_WIDTH x
// INTRO_HEIGHT window with the intro's pixel format and a current context,
// then builds the font and sets the mirrored projection as the intro does.
// Null when the window cannot be opened or its framebuffer has another size.
GLFWwindow* openHiddenIntroWindow(const char* title);
