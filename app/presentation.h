// The intro's picture on a screen of any size: every frame is drawn at
// 1366 x 768 into an off-screen 5-6-5 target and then shown scaled, with its
// aspect ratio kept, in the largest centred area of the window; everything
// outside that area is black.
#pragma once

// The picture's own size in pixels: what every frame is drawn at.
constexpr int PICTURE_WIDTH = 1366;
constexpr int PICTURE_HEIGHT = 768;

// A rectangle of a framebuffer in pixels, origin at the lower left.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest centred area of the picture's aspect ratio inside a framebuffer
// of `width` x `height` (bars above and below, or left and right, of at most
// half a pixel's difference); the whole framebuffer when that area is within
// a pixel of it both ways; empty for an empty framebuffer.
PictureArea pictureArea(int width, int height);

// Creates the off-screen picture target in the current context (a 5-6-5
// renderbuffer behind a framebuffer object). False, with nothing created,
// when the context offers no framebuffer objects; frames are then drawn
// straight into the window's picture area (the scenes scale, the bitmap text
// keeps its size).
bool createPictureTarget();

// True once createPictureTarget has succeeded in this process.
bool pictureTargetExists();

// Makes the next drawing go to the picture at 1366 x 768: into the target,
// or without one into the picture area of the bound framebuffer, which is
// `width` x `height` (its bars are cleared black, then drawing is held inside
// the area). A window of exactly 1366 x 768 in 5-6-5 colour is drawn into
// straight, sparing the copy: its pixels are the target's. The target is drawn upside down (the projection and the text are
// turned over until presentPicture), because Mesa draws into a window's
// framebuffer that way: drawn alike, shapes land on exactly the same pixels
// as in a 1366 x 768 window, where one drawn the right way up into a
// framebuffer object differs at a few pixels on their edges. The clear colour
// and the model-view matrix are left as they are.
void beginPicture(int width, int height);

// Shows the finished picture in framebuffer `framebuffer` (0: the window),
// `width` x `height` pixels: draws the target, turned the right way up,
// scaled into the picture area (filtered linearly; pixel for pixel when the
// sizes agree) and clears everything outside the area black. A picture drawn
// straight into the bound framebuffer is already there. Puts the projection
// back, and leaves `framebuffer` bound for drawing and reading and the clear
// colour as it was.
void presentPicture(unsigned int framebuffer, int width, int height);
