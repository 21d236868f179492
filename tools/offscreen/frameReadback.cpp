#include "tools/offscreen/frameReadback.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

std::vector<std::uint8_t> readFrameRgb(int width, int height) {
    std::vector<std::uint8_t> bottomUp(std::size_t(width) * std::size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = std::size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(topDown.data() + std::size_t(y) * row, bottomUp.data() + std::size_t(height - 1 - y) * row,
                    row);
    }
    return topDown;
}

namespace {

// Bytes of one 5-6-5 frame.
GLsizeiptr frameBytes(const FrameReadback* readback) {
    return GLsizeiptr(readback->width) * readback->height * 2;
}

}  // namespace

void startFrameReadback(FrameReadback* readback, int width, int height, int depth) {
    *readback = FrameReadback{};
    readback->width = width;
    readback->height = height;
    readback->depth = depth < 1 ? 1 : depth > FrameReadback::MAX_DEPTH ? FrameReadback::MAX_DEPTH : depth;
    glGenBuffers(readback->depth, readback->buffers);
    for (int i = 0; i < readback->depth; ++i) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, readback->buffers[i]);
        glBufferData(GL_PIXEL_PACK_BUFFER, frameBytes(readback), nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

// The 5-6-5 layout read is the buffer's own, so the driver copies rows as
// they are; the expansion to 8 bits is left to the frame's consumer. The
// frame comes from the read framebuffer's own read buffer: the back buffer
// of a window or pixel buffer, the colour attachment of a framebuffer
// object.
void requestFrame(FrameReadback* readback) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback->buffers[readback->requested % readback->depth]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, readback->width, readback->height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    ++readback->requested;
}

bool readbackFull(const FrameReadback* readback) {
    return readback->requested - readback->collected >= readback->depth;
}

bool readbackPending(const FrameReadback* readback) {
    return readback->requested > readback->collected;
}

bool collectFrame(FrameReadback* readback, std::uint16_t* pixels) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback->buffers[readback->collected % readback->depth]);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, frameBytes(readback), GL_MAP_READ_BIT);
    if (mapped != nullptr) {
        std::memcpy(pixels, mapped, std::size_t(frameBytes(readback)));
    }
    const bool unmapped = mapped != nullptr && glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    ++readback->collected;
    return unmapped;
}

void stopFrameReadback(FrameReadback* readback) {
    if (readback->depth > 0) {
        glDeleteBuffers(readback->depth, readback->buffers);
    }
    *readback = FrameReadback{};
}
