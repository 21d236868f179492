// What each video frame is drawn into. At the intro's own 1366 x 768 the
// frame goes straight into the off-screen pixel buffer, as into a window of
// that size; at any other size it is drawn into the intro's picture target
// and shown scaled and letterboxed in a 5-6-5 framebuffer object of the
// video's size, exactly as the intro shows it in a window of that size.
#pragma once

#include <string>

struct VideoPicture {
    int width = 0;
    int height = 0;
    unsigned framebuffer = 0;  // 0: the pixel buffer itself
    unsigned colour = 0;       // the framebuffer object's renderbuffer
};

// Sets up pictures of width x height in the current off-screen intro
// context; false with a reason when the context cannot make them.
bool openVideoPicture(VideoPicture* picture, int width, int height, std::string* reason);

// Draws the timeline's next frame (advancing it) into the picture, leaving
// the picture bound for reading.
void drawVideoFrame(const VideoPicture& picture);

// Releases the framebuffer object, if any.
void closeVideoPicture(VideoPicture* picture);
