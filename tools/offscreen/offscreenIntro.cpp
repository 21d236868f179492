/*
 * Prepares an off-screen context for drawing the intro, building the font and setting the
 * projection only once the context is current.
 */
#include "tools/offscreen/offscreenIntro.h"

#include "app/font.h"
#include "app/projection.h"
#include "app/window.h"
#include "tools/offscreen/offscreenContext.h"

bool openOffscreenIntro(OffscreenContext* offscreen, std::string* reason) {
    if (!openOffscreenContext(offscreen, INTRO_WIDTH, INTRO_HEIGHT, reason)) {
        return false;
    }
    buildFont();
    setMirroredProjection();
    return true;
}
