/*
 * Draws the timeline's frames at a requested size, in one of two modes. At PICTURE_WIDTH x
 * PICTURE_HEIGHT nothing is created and framebuffer 0 is the target; another size needs the
 * picture target and a framebuffer object of that size. openVideoPicture picks the mode,
 * drawVideoFrame makes the same calls in both and only passes the framebuffer name on, and
 * closeVideoPicture ends either. The calls need the OpenGL context current.
 */
#define GL_GLEXT_PROTOTYPES
#include "tools/introVideo/videoPicture.h"

#include "app/presentation.h"
#include "app/timeline.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// A complete framebuffer object with a 5-6-5 renderbuffer of the picture's
// size, bound; false (nothing kept) when the driver refuses it.
bool createFramebuffer(VideoPicture* picture) {
    glGenRenderbuffers(1, &picture->colour);
    glBindRenderbuffer(GL_RENDERBUFFER, picture->colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, picture->width, picture->height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &picture->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, picture->framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture->colour);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Besides deleting both objects this binds framebuffer 0 again, so a refused picture does
        // not leave an incomplete framebuffer bound.
        closeVideoPicture(picture);
        return false;
    }
    return true;
}

}  // namespace

bool openVideoPicture(VideoPicture* picture, int width, int height, std::string* reason) {
    *picture = VideoPicture{};
    picture->width = width;
    picture->height = height;
    if (width == PICTURE_WIDTH && height == PICTURE_HEIGHT) {
        return true;
    }
    if (!createPictureTarget()) {
        *reason = "the OpenGL context offers no framebuffer objects to scale the picture with";
        return false;
    }
    if (!createFramebuffer(picture)) {
        *reason = "the OpenGL driver cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                  " 5-6-5 framebuffer";
        return false;
    }
    return true;
}

void drawVideoFrame(const VideoPicture& picture) {
    beginPicture(picture.width, picture.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFrame();
    presentPicture(picture.framebuffer, picture.width, picture.height);
}

void closeVideoPicture(VideoPicture* picture) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Name 0 means never created, so closing also works in the direct mode and a second time.
    if (picture->framebuffer != 0) {
        glDeleteFramebuffers(1, &picture->framebuffer);
    }
    if (picture->colour != 0) {
        glDeleteRenderbuffers(1, &picture->colour);
    }
    *picture = VideoPicture{};
}
