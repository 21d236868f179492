/*
 * Sends the fan blade and the cube to OpenGL as immediate-mode quads, leaving placement to the
 * matrix the caller has already set.
 */
#include "app/shapes.h"

#include "app/timeline.h"

#include <GL/gl.h>

namespace {

// The cube's six faces, four corners each, in drawing order.
constexpr float cubeCorners[24][3] = {
    {0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},    {0.5f, -0.5f, 0.5f},
    {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f},
    {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},   {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
    {0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
    {0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, 0.5f},    {0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, -0.5f},
};

}  // namespace

// Sets no colour, so the caller's last glColor3f shows.
void drawFanShape() {
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.75f);
    glVertex2f(-0.2f, 0.25f);
    glVertex2f(0.5f, 0.25f);
    glVertex2f(-0.2f, -0.5f);
    glEnd();
}

void drawCube() {
    glBegin(GL_QUADS);
    // Set once, the colour holds for all 24 corners and stays current afterwards; greyLayer and
    // blueLayer change these values before their cubes.
    glColor3f(timeline.cubeRed, timeline.cubeGreen, timeline.cubeBlue);
    // Every four corners in turn close one face, so their order matters.
    for (const auto& corner : cubeCorners) {
        glVertex3f(corner[0], corner[1], corner[2]);
    }
    glEnd();
}
