/*
 * Loads the scenes' perspective projection, upright or flipped, replacing whatever projection was
 * there.
 */
#include "app/projection.h"

#include <GL/gl.h>

void setMirroredProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(PROJECTION_LEFT, PROJECTION_RIGHT, PROJECTION_BOTTOM, PROJECTION_TOP, PROJECTION_NEAR,
              PROJECTION_FAR);
    glMatrixMode(GL_MODELVIEW);
}

void setUpsideDownProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Issued before glFrustum, the scale applies after it to a vertex, negating the projected y.
    glScalef(1.0f, -1.0f, 1.0f);
    glFrustum(PROJECTION_LEFT, PROJECTION_RIGHT, PROJECTION_BOTTOM, PROJECTION_TOP, PROJECTION_NEAR,
              PROJECTION_FAR);
    glMatrixMode(GL_MODELVIEW);
}
