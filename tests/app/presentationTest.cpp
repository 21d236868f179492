// The picture on framebuffers of any size: the area it is shown in, the
// off-screen target against drawing straight into the window, and what a
// presented frame leaves inside and outside its area.
#include "app/credits.h"
#include "app/font.h"
#include "app/hiddenWindow.h"
#include "app/presentation.h"
#include "app/timeline.h"
#include "tests/support/display.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

// Under the leak checker: the window, its display lists and the driver's
// state live until the process ends, as they do in the intro.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libLLVM\n";
}

namespace {

struct AreaRow {
    int width;
    int height;
    PictureArea area;
    const char* what;
};
const AreaRow areaRows[] = {
    {1366, 768, {0, 0, 1366, 768}, "the picture's own size"},
    {2732, 1536, {0, 0, 2732, 1536}, "twice the size"},
    {1920, 1080, {0, 0, 1920, 1080}, "16:9, a hair wider than the picture: 1079 rows stretched to fill it"},
    {3840, 2160, {0, 0, 3840, 2160}, "16:9 at twice that: 2159 rows stretched to fill it"},
    {1366, 769, {0, 0, 1366, 769}, "one row more than the picture: filled"},
    {1367, 768, {0, 0, 1367, 768}, "one column more than the picture: filled"},
    {1366, 770, {0, 1, 1366, 768}, "two rows more: a bar of one row above and below"},
    {1280, 720, {0, 0, 1280, 720}, "16:9 smaller: fills it after rounding"},
    {1024, 768, {0, 96, 1024, 576}, "4:3: bars above and below"},
    {1366, 600, {149, 0, 1067, 600}, "wider: bars left and right"},
    {3840, 1600, {497, 0, 2846, 1600}, "ultra-wide"},
    {800, 1280, {0, 415, 800, 450}, "portrait"},
    {1, 1, {0, 0, 1, 1}, "one pixel"},
    {0, 768, {0, 0, 0, 0}, "no width"},
    {1366, -1, {0, 0, 0, 0}, "a negative height"},
};

TEST(PictureArea, IsTheLargestCentredAreaOfThePicturesShape) {
    for (const AreaRow& row : areaRows) {
        const PictureArea area = pictureArea(row.width, row.height);
        EXPECT_EQ(area.x, row.area.x) << row.what;
        EXPECT_EQ(area.y, row.area.y) << row.what;
        EXPECT_EQ(area.width, row.area.width) << row.what;
        EXPECT_EQ(area.height, row.area.height) << row.what;
    }
}

// The RGB pixels of the bound read framebuffer, rows bottom first.
std::vector<unsigned char> readRgb(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A framebuffer object of any size with a 5-6-5 colour buffer, standing in
// for a window of that size.
struct Destination {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    Destination(int width, int height) {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
    ~Destination() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
    }
};

class PictureOnContext : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = openHiddenIntroWindow("picture test");
        if (window != nullptr) {
            targetMade = createPictureTarget();
        }
    }
    void SetUp() override {
        ZYM_REQUIRE_DISPLAY();
        ASSERT_NE(window, nullptr) << "no OpenGL window on DISPLAY=" << displayName();
        ASSERT_TRUE(targetMade) << "the context offers framebuffer objects, yet no target was made";
        timeline = TimelineState{};
        textPhase = 1.0f;
        creditPauseEnabled = false;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // Brings the timeline to `frame` and draws it into the picture target, to
    // be shown in `destination` (width x height), bound meanwhile.
    static void drawPictureOf(std::uint64_t frame, const Destination& destination, int width, int height) {
        skipFrames(frame - timeline.frame);
        glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
        beginPicture(width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFrame();
    }

    static GLFWwindow* window;
    static bool targetMade;
};
GLFWwindow* PictureOnContext::window = nullptr;
bool PictureOnContext::targetMade = false;

// Drawn through the target and shown at its own size, a frame has exactly the
// pixels of the same frame drawn straight into a 1366 x 768 window: shapes,
// text and colours.
TEST_F(PictureOnContext, TargetAtItsOwnSizeGivesTheWindowsPixels) {
    const std::uint64_t frames[] = {4,   240,  475,  476,  477,  478,  479,  480, 481,
                                    482, 1240, 1450, 1700, 1712, 1760, 1990, 7300};
    for (std::uint64_t frame : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        skipFrames(frame - timeline.frame);
        const TimelineState state = timeline;
        const float phase = textPhase;
        GLfloat clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFrame();
        const auto direct = readRgb(PICTURE_WIDTH, PICTURE_HEIGHT);

        // Shown in a framebuffer object of the picture's size, the target
        // itself is copied (in the window it would be drawn into straight).
        timeline = state;
        textPhase = phase;
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        Destination ownSize(PICTURE_WIDTH, PICTURE_HEIGHT);
        drawPictureOf(frame, ownSize, PICTURE_WIDTH, PICTURE_HEIGHT);
        presentPicture(ownSize.framebuffer, PICTURE_WIDTH, PICTURE_HEIGHT);
        const auto presented = readRgb(PICTURE_WIDTH, PICTURE_HEIGHT);
        ASSERT_TRUE(direct == presented);
    }
}

// On framebuffers of other shapes, over stale grey: the picture area is
// covered to its edges by the light-blue backdrop and cyan cubes of frame
// 1712, everything outside it is black.
TEST_F(PictureOnContext, PresentedPictureFillsItsAreaAndLeavesTheRestBlack) {
    const int sizes[][2] = {{1920, 1080}, {1280, 720}, {1024, 768}, {1366, 600}, {800, 1280}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        Destination destination(width, height);
        glViewport(0, 0, width, height);
        glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        timeline = TimelineState{};
        textPhase = 1.0f;
        drawPictureOf(1712, destination, width, height);
        presentPicture(destination.framebuffer, width, height);
        const auto pixels = readRgb(width, height);
        const PictureArea area = pictureArea(width, height);
        int staleOutside = 0;
        int notPictureInside = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* rgb = &pixels[std::size_t(y * width + x) * 3];
                const bool black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
                const bool inside = x >= area.x && x < area.x + area.width && y >= area.y &&
                                    y < area.y + area.height;
                staleOutside += !inside && !black;
                // The backdrop and the cubes are bright and bluer than red; the stale grey is neither.
                notPictureInside += inside && (rgb[0] + rgb[1] + rgb[2] < 300 || rgb[2] < rgb[0] + 20);
            }
        }
        EXPECT_EQ(staleOutside, 0);
        EXPECT_EQ(notPictureInside, 0);
    }
}

// The ink bounds of a white line of text on black, in the bound read
// framebuffer: left, bottom, right, top (inclusive).
std::array<int, 4> inkBounds(int width, int height) {
    const auto pixels = readRgb(width, height);
    std::array<int, 4> bounds = {width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[std::size_t(y * width + x) * 3 + 1] > 127) {
                bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x),
                          std::max(bounds[3], y)};
            }
        }
    }
    return bounds;
}

// Bitmap text grows with the picture: shown at twice the size, a line covers
// twice the pixels in each direction.
TEST_F(PictureOnContext, TextScalesWithThePicture) {
    Destination ownSize(PICTURE_WIDTH, PICTURE_HEIGHT);
    glBindFramebuffer(GL_FRAMEBUFFER, ownSize.framebuffer);
    beginPicture(PICTURE_WIDTH, PICTURE_HEIGHT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText("VORN Presents", 500, 380);
    presentPicture(ownSize.framebuffer, PICTURE_WIDTH, PICTURE_HEIGHT);
    const auto own = inkBounds(PICTURE_WIDTH, PICTURE_HEIGHT);
    ASSERT_GE(own[2], own[0]) << "no text drawn";
    Destination twice(2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT);
    presentPicture(twice.framebuffer, 2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT);
    const auto scaled = inkBounds(2 * PICTURE_WIDTH, 2 * PICTURE_HEIGHT);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(scaled[i], 2 * own[i] + (i >= 2 ? 1 : 0), 1) << "bound " << i;
    }
}

}  // namespace
