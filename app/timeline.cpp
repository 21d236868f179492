#include "app/timeline.h"

#include "app/credits.h"
#include "app/logo.h"
#include "app/repeatedSum.h"
#include "app/shapes.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

TimelineState timeline;
bool skipCoveredLayers = true;

namespace {

// What one frame adds to the timeline's values: the additions are the same in
// every frame, so skipping frames in bulk can repeat them exactly.
constexpr double POSITION_PER_FRAME = 0.2;
constexpr float SPIN_PER_BLADE = 0.0001f;
constexpr float SPIN_PER_SQUARE = 0.01f;
constexpr float BAR_SHADE_PER_FRAME = -0.01f;
constexpr float SQUARE_PER_FRAME = -0.005f;
constexpr float FADE_UP = 0.03f;
constexpr float FADE_DOWN = -0.045f;
constexpr float CUBE_RED_GREY = -0.03f;
constexpr float CUBE_RED_BLUE = 0.045f;
constexpr float CUBE_GREEN_BLUE = 0.065f;
constexpr float CUBE_BLUE_BLUE = 0.075f;
constexpr float CUBE_PHASE_PER_CUBE = 0.0001f;
constexpr int CUBES_PER_GROUP = 10;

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
            state.spin += SPIN_PER_BLADE;
        }
        glPopMatrix();
        return;
    }
    state.spin = addRepeatedly(state.spin, SPIN_PER_BLADE, std::uint64_t(step));
}

// Step 6: the black square spreading from the corner (2, 2).
void squareLayer(TimelineState& state, Layer layer) {
    if (layer == Layer::drawn) {
        glColor3f(0.0f, 0.0f, 0.0f);
        glRectf(2.0f, 2.0f, state.squareCorner, state.squareCorner);
    }
    state.squareCorner += SQUARE_PER_FRAME;
    state.spin += SPIN_PER_SQUARE;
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
    state.fadeLevel += FADE_UP;
    const float level = state.fadeLevel;
    glClearColor(level, level, level, level);
    if (layer == Layer::drawn) {
        glColor3f(level, level, level);
        drawBackdrop();
    }
    state.cubeRed += CUBE_RED_GREY;
    const float offset = sineOf(0.2f);
    if (layer != Layer::skipped) {
        glTranslatef(offset / 5.0f, offset / 5.0f, offset * 0.5f);
    }
    float wobble = 0.7f;
    for (int i = 0; i < CUBES_PER_GROUP; ++i) {
        if (layer == Layer::drawn) {
            drawCube();
        }
        wobble = state.cubePhase + wobble;
        state.cubePhase += CUBE_PHASE_PER_CUBE;
    }
    return wobble;
}

// Step 9: the blue backdrop and the second ten cubes, moved by the wobble.
void blueLayer(TimelineState& state, float wobble, Layer layer) {
    state.fadeLevel += FADE_DOWN;
    const float level = state.fadeLevel;
    glClearColor(level, level + 0.14f, level + 0.23f, level);
    if (layer == Layer::drawn) {
        glColor3f(level, level + 0.14f, level + 0.23f);
        drawBackdrop();
    }
    state.cubeRed += CUBE_RED_BLUE;
    state.cubeGreen += CUBE_GREEN_BLUE;
    state.cubeBlue += CUBE_BLUE_BLUE;
    const float offset = sineOf(wobble);
    if (layer != Layer::skipped) {
        glTranslatef(offset / 5.0f, offset / 5.0f, offset * 0.5f);
    }
    for (int i = 0; i < CUBES_PER_GROUP; ++i) {
        if (layer == Layer::drawn) {
            drawCube();
        }
        state.cubePhase += CUBE_PHASE_PER_CUBE;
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
    state.timelinePosition += POSITION_PER_FRAME;
    ++state.frame;
    const Layer under = layerFor(step > 335, drawing);
    fanLayer(state, step, under);
    state.barShade += BAR_SHADE_PER_FRAME;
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

// True once every later frame changes the values by the same additions:
// past the last credit window, every logo bar at its limit, and the spin so
// large that a blade's addition no longer moves it (from 2048 on half a unit
// in the last place exceeds it), so that only the square's addition does.
bool settled(const TimelineState& state) {
    int lastCreditStep = 0;
    for (const CreditWindow& window : creditWindows) {
        lastCreditStep = std::max(lastCreditStep, window.lastStep);
    }
    if (!(state.timelinePosition >= double(lastCreditStep + 1)) || !(state.spin >= 2048.0f)) {
        return false;
    }
    for (const LogoBar& bar : logoBars) {
        if (state.*bar.growth <= bar.limit) {
            return false;
        }
    }
    return true;
}

// Advances a settled timeline by `count` frames, each value by its own
// additions repeated, then sets the clear colour the last frame sets.
void skipSettledFrames(TimelineState& state, std::uint64_t count) {
    const double position[] = {POSITION_PER_FRAME};
    const float spin[] = {SPIN_PER_SQUARE};
    const float shade[] = {BAR_SHADE_PER_FRAME};
    const float square[] = {SQUARE_PER_FRAME};
    const float fade[] = {FADE_UP, FADE_DOWN};
    const float red[] = {CUBE_RED_GREY, CUBE_RED_BLUE};
    const float green[] = {CUBE_GREEN_BLUE};
    const float blue[] = {CUBE_BLUE_BLUE};
    float phase[2 * CUBES_PER_GROUP];
    std::fill(std::begin(phase), std::end(phase), CUBE_PHASE_PER_CUBE);
    state.timelinePosition = addRoundsRepeatedly(state.timelinePosition, position, count);
    state.spin = addRoundsRepeatedly(state.spin, spin, count);
    state.barShade = addRoundsRepeatedly(state.barShade, shade, count);
    state.squareCorner = addRoundsRepeatedly(state.squareCorner, square, count);
    state.fadeLevel = addRoundsRepeatedly(state.fadeLevel, fade, count);
    state.cubeRed = addRoundsRepeatedly(state.cubeRed, red, count);
    state.cubeGreen = addRoundsRepeatedly(state.cubeGreen, green, count);
    state.cubeBlue = addRoundsRepeatedly(state.cubeBlue, blue, count);
    state.cubePhase = addRoundsRepeatedly(state.cubePhase, phase, count);
    state.frame += count;
    const float level = state.fadeLevel;
    glClearColor(level, level, level, level);
}

}  // namespace

void drawFrame() {
    runFrame(timeline, true);
}

void skipFrame() {
    runFrame(timeline, false);
}

void skipFrames(std::uint64_t count) {
    for (; count > 0 && !settled(timeline); --count) {
        skipFrame();
    }
    if (count > 0) {
        skipSettledFrames(timeline, count);
    }
}

int nextTimelineStep() {
    return int(timeline.timelinePosition);
}
