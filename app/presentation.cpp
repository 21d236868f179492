// The framebuffer-object calls are declared by glext.h only on request; the
// request must come before any header includes gl.h.
#define GL_GLEXT_PROTOTYPES
#include "app/presentation.h"

#include "app/fontState.h"
#include "app/projection.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>

namespace {

GLuint targetFramebuffer = 0;
GLuint targetColour = 0;
// Whether the frame being drawn goes straight into the bound framebuffer
// (no target, or a window of exactly the picture's size and colour bits).
bool drawingStraight = false;

// True when the current context has framebuffer objects with blits: OpenGL
// 3.0 or later, or the extension that brought them.
bool framebufferObjectsOffered() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != nullptr && std::atoi(version) >= 3) {
        return true;
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_ARB_framebuffer_object") != nullptr;
}

// Clears `width` x `height` of the bound draw framebuffer to black outside
// `area` (the bars, when there are any), keeping the clear colour that the
// timeline has set for its next frame. Leaves the viewport on the whole.
void clearBars(int width, int height, const PictureArea& area) {
    glViewport(0, 0, width, height);
    const PictureArea bars[4] = {
        {0, 0, width, area.y},                                                    // below
        {0, area.y + area.height, width, height - area.y - area.height},          // above
        {0, area.y, area.x, area.height},                                         // left
        {area.x + area.width, area.y, width - area.x - area.width, area.height},  // right
    };
    GLfloat kept[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, kept);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    for (const PictureArea& bar : bars) {
        if (bar.width > 0 && bar.height > 0) {
            glScissor(bar.x, bar.y, bar.width, bar.height);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(kept[0], kept[1], kept[2], kept[3]);
}

// True when the bound draw framebuffer is a window's (name 0) of exactly
// the picture's size and 5-6-5 colour: drawing straight into it gives the
// very pixels the target would, without the copy.
bool windowIsThePicture(int width, int height) {
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    GLint red = 0;
    GLint green = 0;
    GLint blue = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    return bound == 0 && width == PICTURE_WIDTH && height == PICTURE_HEIGHT && red == 5 && green == 6 && blue == 5;
}

}  // namespace

PictureArea pictureArea(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const long long wide = static_cast<long long>(width) * PICTURE_HEIGHT;
    const long long tall = static_cast<long long>(height) * PICTURE_WIDTH;
    PictureArea area;
    if (wide <= tall) {
        area.width = width;
        area.height = int((wide + PICTURE_WIDTH / 2) / PICTURE_WIDTH);
    } else {
        area.height = height;
        area.width = int((tall + PICTURE_HEIGHT / 2) / PICTURE_HEIGHT);
    }
    // Within a pixel of the whole framebuffer (1920 x 1080 rounds to 1079
    // rows, since 1366 : 768 is a hair wider than 16 : 9): the whole, rather
    // than a lone black row or column.
    if (width - area.width <= 1 && height - area.height <= 1) {
        area.width = width;
        area.height = height;
    }
    area.x = (width - area.width) / 2;
    area.y = (height - area.height) / 2;
    return area;
}

bool createPictureTarget() {
    if (targetFramebuffer != 0) {
        return true;
    }
    if (!framebufferObjectsOffered()) {
        return false;
    }
    glGenRenderbuffers(1, &targetColour);
    glBindRenderbuffer(GL_RENDERBUFFER, targetColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, PICTURE_WIDTH, PICTURE_HEIGHT);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &targetFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColour);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &targetFramebuffer);
        glDeleteRenderbuffers(1, &targetColour);
        targetFramebuffer = 0;
        targetColour = 0;
    }
    return complete;
}

bool pictureTargetExists() {
    return targetFramebuffer != 0;
}

void beginPicture(int width, int height) {
    drawingStraight = targetFramebuffer == 0 || windowIsThePicture(width, height);
    if (!drawingStraight) {
        glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
        glViewport(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
        setUpsideDownProjection();
        textUpsideDown = true;
        return;
    }
    const PictureArea area = pictureArea(width, height);
    clearBars(width, height, area);
    glViewport(area.x, area.y, area.width, area.height);
    glScissor(area.x, area.y, area.width, area.height);
    glEnable(GL_SCISSOR_TEST);
}

void presentPicture(unsigned int framebuffer, int width, int height) {
    if (drawingStraight) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        return;
    }
    setMirroredProjection();
    textUpsideDown = false;
    const PictureArea area = pictureArea(width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    clearBars(width, height, area);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFramebuffer);
    const bool sameSize = area.width == PICTURE_WIDTH && area.height == PICTURE_HEIGHT;
    glBlitFramebuffer(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, area.x, area.y + area.height, area.x + area.width,
                      area.y, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}
