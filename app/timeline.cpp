#include "app/timeline.h"

#include "app/credits.h"
#include "app/logo.h"
#include "app/repeatedSum.h"
#include "app/shapes.h"

#include <GL/gl.h>

#include <cmath>

TimelineState timeline;
bool skipCoveredLayers = true;

namespace {

// How a layer reaches OpenGL in this frame: drawn; covered by a later
// backdrop, so only its matrix operations are sent; or not at all.
enum class Layer { drawn, covered, skipped };

// The double-precision sine of a single-precision value, rounded to single.
float sineOf(float angle) {
    return float(std::sin(double(angle)));
}

// Step 1: the scene's base matrix, turned by the spin.
void placeScene(const TimelineState& state, Layer layer) {
    if (layer == Layer::skipped) {
        return;
    }
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -4.0f);
    glRotatef(state.spin * 20.0f, 0.0f, 0.0f, 1.0f);
}

// Step 3: s blades spread evenly about the centre, each adding to the spin.
// The s turns add up to a whole turn, so the matrix is saved before them and
// restored after: the scene goes on exactly where the whole turn would leave
// it, without the rounding that s single-precision rotations pile up, and a
// covered fan needs no matrix work at all, however many blades it has.
void fanLayer(TimelineState& state, int step, Layer layer) {
    if (step == 0) {
        return;
    }
    if (layer == Layer::drawn) {
        const float turn = float(360.0 / double(step));
        glPushMatrix();
        for (int i = 0; i < step; ++i) {
            glColor3f(0.0f, 1.0f, 0.6f);
            glRotatef(turn, 0.0f, 0.0f, 1.0f);
            drawFanShape();
            state.spin += 0.0001f;
        }
        glPopMatrix();
        return;
    }
    state.spin = addRepeatedly(state.spin, 0.0001f, std::uint64_t(step));
}

// Step 6: the black square spreading from the corner (2, 2).
void squareLayer(TimelineState& state, Layer layer) {
    if (layer == Layer::drawn) {
        glColor3f(0.0f, 0.0f, 0.0f);
        glRectf(2.0f, 2.0f, state.squareCorner, state.squareCorner);
    }
    state.squareCorner -= 0.005f;
    state.spin += 0.01f;
}

// Step 7: three passes of 51 thin black vertical stripes.
void stripesLayer(Layer layer) {
    if (layer != Layer::drawn) {
        return;
    }
    constexpr float edges[3][2] = {{0.06f, 0.055f}, {0.08f, 0.075f}, {0.096f, 0.085f}};
    for (const auto& edge : edges) {
        float x = -2.0f;
        for (int i = 0; i < 51; ++i) {
            glColor3f(0.0f, 0.0f, 0.0f);
            glRectf(x + edge[0], 1.15f, x + edge[1], -1.0f);
            x += 0.08f;
        }
    }
}

// The whole-screen rectangle in the current colour.
void drawBackdrop() {
    glRecti(-1366, -768, 1366, 768);
}

// Step 8: the grey backdrop and the first ten cubes; gives the wobble.
float greyLayer(TimelineState& state, Layer layer) {
    state.fadeLevel += 0.03f;
    const float level = state.fadeLevel;
    glClearColor(level, level, level, level);
    if (layer == Layer::drawn) {
        glColor3f(level, level, level);
        drawBackdrop();
    }
    state.cubeRed -= 0.03f;
    const float offset = sineOf(0.2f);
    if (layer != Layer::skipped) {
        glTranslatef(offset / 5.0f, offset / 5.0f, offset * 0.5f);
    }
    float wobble = 0.7f;
    for (int i = 0; i < 10; ++i) {
        if (layer == Layer::drawn) {
            drawCube();
        }
        wobble = state.cubePhase + wobble;
        state.cubePhase += 0.0001f;
    }
    return wobble;
}

// Step 9: the blue backdrop and the second ten cubes, moved by the wobble.
void blueLayer(TimelineState& state, float wobble, Layer layer) {
    state.fadeLevel -= 0.045f;
    const float level = state.fadeLevel;
    glClearColor(level, level + 0.14f, level + 0.23f, level);
    if (layer == Layer::drawn) {
        glColor3f(level, level + 0.14f, level + 0.23f);
        drawBackdrop();
    }
    state.cubeRed += 0.045f;
    state.cubeGreen += 0.065f;
    state.cubeBlue += 0.075f;
    const float offset = sineOf(wobble);
    if (layer != Layer::skipped) {
        glTranslatef(offset / 5.0f, offset / 5.0f, offset * 0.5f);
    }
    for (int i = 0; i < 10; ++i) {
        if (layer == Layer::drawn) {
            drawCube();
        }
        state.cubePhase += 0.0001f;
    }
}

// How a layer that a backdrop drawn later in the frame covers reaches OpenGL.
Layer layerFor(bool covered, bool drawing) {
    if (!drawing) {
        return Layer::skipped;
    }
    return covered && skipCoveredLayers ? Layer::covered : Layer::drawn;
}

// One frame of the sequence; `drawing` false sends only the clear colour.
void runFrame(TimelineState& state, bool drawing) {
    placeScene(state, layerFor(false, drawing));
    const int step = int(state.timelinePosition);
    state.timelinePosition += 0.2;
    const Layer under = layerFor(step > 335, drawing);
    fanLayer(state, step, under);
    state.barShade -= 0.01f;
    if (step > 85) {
        drawLogo(state, step, under == Layer::drawn);
    }
    if (step > 255) {
        squareLayer(state, under);
    }
    stripesLayer(under);
    if (step > 335) {
        const float wobble = greyLayer(state, layerFor(step > 340, drawing));
        if (step > 340) {
            blueLayer(state, wobble, layerFor(false, drawing));
        }
    }
    if (step > 345) {
        const float level = state.fadeLevel;
        glClearColor(level, level, level, level);
        if (drawing) {
            drawCredits(step);
        } else {
            skipCredits(step);
        }
    }
}

} // namespace

void drawFrame() {
    runFrame(timeline, true);
}

void skipFrame() {
    runFrame(timeline, false);
}

int nextTimelineStep() {
    return int(timeline.timelinePosition);
}
